#ifndef OSTIVSHARED_ORGANIZATIONTYPE_H
#define OSTIVSHARED_ORGANIZATIONTYPE_H

/** @file
 * The kinds of organisation of the reference book "sprav_org".
 */

/**
 * The kind of an organisation, as stored in its @c type column. The library passes the value
 * through and attaches no meaning of its own to it.
 */
enum class OrganizationType : int {
    Customer = 1, ///< An organisation that orders the work.
    Contractor = 2, ///< An organisation that carries out work for the user's firm.
    OwnFirm = 3, ///< The user's own firm, on whose behalf estimates are made.
};

#endif
