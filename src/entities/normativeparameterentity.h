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
    /** Key of the row. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** The parameter's name. */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** The parameter's value, as text. */
    Q_PROPERTY(QString value READ value WRITE set_value)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit NormativeParameterEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    QString name() const { return m_name; }
    QString value() const { return m_value; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_value(const QString &value) { m_value = value; }
    ///@}

private:
    int m_id = 0;
    QString m_name;
    QString m_value;
};

#endif
