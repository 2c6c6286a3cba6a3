/*
 * Constructs a PriceEntity, passing the parent to BaseEntity; fields keep their declared defaults.
 */
#include "priceentity.h"

PriceEntity::PriceEntity(QObject *parent)
    : BaseEntity(parent)
{
}
