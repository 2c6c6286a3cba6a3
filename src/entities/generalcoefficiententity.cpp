/*
 * Constructs the coefficient, handing the parent to CoefficientEntity.
 */
#include "generalcoefficiententity.h"

GeneralCoefficientEntity::GeneralCoefficientEntity(QObject *parent)
    : CoefficientEntity(parent)
{
}
