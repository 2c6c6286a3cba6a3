/*
 * Constructs the organisation, passing the parent to BaseEntity; fields keep their defaults.
 */
#include "organizationentity.h"

OrganizationEntity::OrganizationEntity(QObject *parent)
    : BaseEntity(parent)
{
}
