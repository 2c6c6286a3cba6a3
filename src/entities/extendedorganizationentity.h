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
    explicit ExtendedOrganizationEntity(QObject *parent = nullptr);

    QString dir_name() { return m_dir_name; }
    QString dir_full_name() { return m_dir_full_name; }
    QString dir_dolzh() { return m_dir_dolzh; }

    void set_dir_name(const QString &value) { m_dir_name = value; }
    void set_dir_full_name(const QString &value) { m_dir_full_name = value; }
    void set_dir_dolzh(const QString &value) { m_dir_dolzh = value; }

private:
    QString m_dir_name;
    QString m_dir_full_name;
    QString m_dir_dolzh;
};

#endif
