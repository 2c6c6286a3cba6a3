#ifndef OSTIVSHARED_COEFFICIENTENTITY_H
#define OSTIVSHARED_COEFFICIENTENTITY_H

#include "baseentity.h"

/**
 * The fields that general and private coefficients share. It declares no properties: each
 * subclass declares its columns, in its own order, on these fields.
 */
class OSTIVSHARED_EXPORT CoefficientEntity : public BaseEntity
{
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit CoefficientEntity(QObject *parent = nullptr);

    /** Key of the row. */
    int id() const { return m_id; }
    /** The coefficient's name. */
    QString name() const { return m_name; }
    /** Descriptive text, column 2. */
    QString col2() const { return m_col2; }
    /** Descriptive text, column 3. */
    QString col3() const { return m_col3; }
    /** Coefficient for field work. */
    double value_p() const { return m_value_p; }
    /** Coefficient for office work. */
    double value_k() const { return m_value_k; }
    /** Coefficient for laboratory work. */
    double value_l() const { return m_value_l; }

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_col2(const QString &value) { m_col2 = value; }
    void set_col3(const QString &value) { m_col3 = value; }
    void set_value_p(double value) { m_value_p = value; }
    void set_value_k(double value) { m_value_k = value; }
    void set_value_l(double value) { m_value_l = value; }
    ///@}

private:
    int m_id = 0;
    QString m_name;
    QString m_col2;
    QString m_col3;
    double m_value_p = 0.0;
    double m_value_k = 0.0;
    double m_value_l = 0.0;
};

#endif
