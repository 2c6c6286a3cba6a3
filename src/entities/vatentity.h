/*
 * Declares the VAT rate record of the table sprav_nds, keyed by id. Each of its four Qt properties
 * reads and writes one private member through plain accessors that check nothing and emit no
 * signal.
 */
#ifndef OSTIVSHARED_VATENTITY_H
#define OSTIVSHARED_VATENTITY_H

#include "baseentity.h"

#include <QUuid>

/** A VAT rate of the reference book "sprav_nds". */
class OSTIVSHARED_EXPORT VatEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "sprav_nds")
    Q_CLASSINFO("primary_key", "id")
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(double nds READ nds WRITE set_nds)
public:
    explicit VatEntity(QObject *parent = nullptr);

    int id() const { return m_id; }
    QUuid guid() const { return m_guid; }
    QString name() const { return m_name; }
    double nds() const { return m_nds; }

    void set_id(int id) { m_id = id; }
    void set_guid(QUuid guid) { m_guid = guid; }
    void set_name(const QString &name) { m_name = name; }
    void set_nds(double nds) { m_nds = nds; }

private:
    int m_id = 0;
    /* Null until set; the constructor never generates one. */
    QUuid m_guid;
    QString m_name;
    double m_nds = 0.0;
};

#endif
