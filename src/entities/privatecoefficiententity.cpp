/*
 * Constructs a PrivateCoefficientEntity, passing the parent unchanged to CoefficientEntity.
 */
#include "privatecoefficiententity.h"

PrivateCoefficientEntity::PrivateCoefficientEntity(QObject *parent)
    : CoefficientEntity(parent)
{
}
