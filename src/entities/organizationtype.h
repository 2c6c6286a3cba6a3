#ifndef OSTIVSHARED_ORGANIZATIONTYPE_H
#define OSTIVSHARED_ORGANIZATIONTYPE_H

/**
 * The kind of an organisation, as stored in its @c type column. The library passes the value
 * through and attaches no meaning of its own to it.
 */
enum class OrganizationType : int {
    Customer = 1,
    Contractor = 2,
    OwnFirm = 3,
};

#endif
