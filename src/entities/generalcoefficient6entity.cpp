/*
 * Constructs the row, passing the parent to NormativeEntity; it adds no fields.
 */
#include "generalcoefficient6entity.h"

GeneralCoefficient6Entity::GeneralCoefficient6Entity(QObject *parent)
    : NormativeEntity(parent)
{
}
