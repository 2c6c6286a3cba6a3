#ifndef OSTIVSHARED_EXTENDEDORGANIZATIONENTITY_H
#define OSTIVSHARED_EXTENDEDORGANIZATIONENTITY_H

#include "organizationentity.h"

/**
 * An organisation with its director's names and position, as the extended listing reads them.
 * It has no meta-object of its own, so it is written exactly like a plain organisation: the
 * director's names are never stored.
 */
class OSTIVSHARED_EXPORT ExtendedOrganizationEntity : public OrganizationEntity
{
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit ExtendedOrganizationEntity(QObject *parent = nullptr);

    /** The director's short name (@c dir); empty when the list did not join it. */
    QString dir_name() { return m_dir_name; }
    /** The director's full name. */
    QString dir_full_name() { return m_dir_full_name; }
    /** The director's position. */
    QString dir_dolzh() { return m_dir_dolzh; }

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_dir_name(const QString &value) { m_dir_name = value; }
    void set_dir_full_name(const QString &value) { m_dir_full_name = value; }
    void set_dir_dolzh(const QString &value) { m_dir_dolzh = value; }
    ///@}

private:
    QString m_dir_name;
    QString m_dir_full_name;
    QString m_dir_dolzh;
};

#endif
