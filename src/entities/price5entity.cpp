/*
 * Supplies the Price5Entity constructor, which passes its parent on to PriceEntity.
 */
#include "price5entity.h"

Price5Entity::Price5Entity(QObject *parent)
    : PriceEntity(parent)
{
}
