/*
 * Constructs a UniqueIdentityEntity with a null guid, passing the parent to IdentityEntity.
 */
#include "uniqueidentityentity.h"

UniqueIdentityEntity::UniqueIdentityEntity(QObject *parent)
    : IdentityEntity(parent)
{
}
