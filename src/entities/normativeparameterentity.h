#ifndef OSTIVSHARED_NORMATIVEPARAMETERENTITY_H
#define OSTIVSHARED_NORMATIVEPARAMETERENTITY_H

#include "baseentity.h"

/**
 * A named value of a base (table kind 6, `geo<N>_base6`), written by name only.
 */
class OSTIVSHARED_EXPORT NormativeParameterEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(QString value READ value WRITE set_value)
public:
    explicit NormativeParameterEntity(QObject *parent = nullptr);

    int id() const { return m_id; }
    QString name() const { return m_name; }
    QString value() const { return m_value; }

    void set_id(int value) { m_id = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_value(const QString &value) { m_value = value; }

private:
    int m_id = 0;
    QString m_name;
    QString m_value;
};

#endif
