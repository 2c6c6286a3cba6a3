/*
 * Constructs the organisation, passing the parent to OrganizationEntity; the director fields start
 * empty.
 */
#include "extendedorganizationentity.h"

ExtendedOrganizationEntity::ExtendedOrganizationEntity(QObject *parent)
    : OrganizationEntity(parent)
{
}
