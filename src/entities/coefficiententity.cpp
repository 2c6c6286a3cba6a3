/*
 * Constructor of the shared coefficient fields; it only passes the parent to BaseEntity.
 */
#include "coefficiententity.h"

CoefficientEntity::CoefficientEntity(QObject *parent)
    : BaseEntity(parent)
{
}
