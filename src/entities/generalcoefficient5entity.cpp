/*
 * Constructs the coefficient, passing the parent on; tz_s and tz_r start at 0.0.
 */
#include "generalcoefficient5entity.h"

GeneralCoefficient5Entity::GeneralCoefficient5Entity(QObject *parent)
    : GeneralCoefficientEntity(parent)
{
}
