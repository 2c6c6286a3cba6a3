/*
 * Constructs a PrivateCoefficient6Entity directly on BaseEntity, not on PrivateCoefficientEntity.
 */
#include "privatecoefficient6entity.h"

PrivateCoefficient6Entity::PrivateCoefficient6Entity(QObject *parent)
    : BaseEntity(parent)
{
}
