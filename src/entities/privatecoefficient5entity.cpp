/*
 * Constructs a PrivateCoefficient5Entity, passing its parent on to PrivateCoefficientEntity.
 */
#include "privatecoefficient5entity.h"

PrivateCoefficient5Entity::PrivateCoefficient5Entity(QObject *parent)
    : PrivateCoefficientEntity(parent)
{
}
