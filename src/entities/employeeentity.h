#ifndef OSTIVSHARED_EMPLOYEEENTITY_H
#define OSTIVSHARED_EMPLOYEEENTITY_H

#include "baseentity.h"

#include <QUuid>

/** An employee of an organisation ("sprav_sotr"); @c org is the organisation's guid. */
class OSTIVSHARED_EXPORT EmployeeEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "sprav_sotr")
    Q_CLASSINFO("primary_key", "id")
    /** Key of the employee. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** Identity of the employee across databases. */
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    /** @c guid of the organisation the employee belongs to. */
    Q_PROPERTY(QUuid org READ org WRITE set_org)
    /** Short name (surname and initials). */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** Full name. */
    Q_PROPERTY(QString name_full READ name_full WRITE set_name_full)
    /** Position held. */
    Q_PROPERTY(QString name_dolzh READ name_dolzh WRITE set_name_dolzh)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit EmployeeEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    QUuid guid() const { return m_guid; }
    QUuid org() const { return m_org; }
    QString name() { return m_name; }
    QString name_full() { return m_name_full; }
    QString name_dolzh() { return m_name_dolzh; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_guid(QUuid value) { m_guid = value; }
    void set_org(QUuid value) { m_org = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_name_full(const QString &value) { m_name_full = value; }
    void set_name_dolzh(const QString &value) { m_name_dolzh = value; }
    ///@}

private:
    int m_id = 0;
    QUuid m_guid;
    QUuid m_org;
    QString m_name;
    QString m_name_full;
    QString m_name_dolzh;
};

#endif
