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
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    Q_PROPERTY(QUuid org READ org WRITE set_org)
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(QString name_full READ name_full WRITE set_name_full)
    Q_PROPERTY(QString name_dolzh READ name_dolzh WRITE set_name_dolzh)
public:
    explicit EmployeeEntity(QObject *parent = nullptr);

    int id() const { return m_id; }
    QUuid guid() const { return m_guid; }
    QUuid org() const { return m_org; }
    QString name() { return m_name; }
    QString name_full() { return m_name_full; }
    QString name_dolzh() { return m_name_dolzh; }

    void set_id(int value) { m_id = value; }
    void set_guid(QUuid value) { m_guid = value; }
    void set_org(QUuid value) { m_org = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_name_full(const QString &value) { m_name_full = value; }
    void set_name_dolzh(const QString &value) { m_name_dolzh = value; }

private:
    int m_id = 0;
    QUuid m_guid;
    QUuid m_org;
    QString m_name;
    QString m_name_full;
    QString m_name_dolzh;
};

#endif
