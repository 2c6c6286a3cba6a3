/*
 * Constructs an expense line, handing the parent to UniqueIdentityEntity.
 */
#include "expenseentity.h"

ExpenseEntity::ExpenseEntity(QObject *parent)
    : UniqueIdentityEntity(parent)
{
}
