/*
 * Constructs the record, passing the parent to BaseEntity; the key starts at 0.
 */
#include "identityentity.h"

IdentityEntity::IdentityEntity(QObject *parent)
    : BaseEntity(parent)
{
}
