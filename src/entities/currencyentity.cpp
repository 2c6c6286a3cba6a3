/*
 * Constructor of the currency record; it passes the parent on and every field keeps its default.
 */
#include "currencyentity.h"

CurrencyEntity::CurrencyEntity(QObject *parent)
    : BaseEntity(parent)
{
}
