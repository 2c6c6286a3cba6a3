/*
 * Constructs a Price8Entity; value_p_c and value_k_c start at 0.0.
 */
#include "price8entity.h"

Price8Entity::Price8Entity(QObject *parent)
    : PriceEntity(parent)
{
}
