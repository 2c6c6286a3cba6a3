#ifndef OSTIVSHARED_GENERALCOEFFICIENT5ENTITY_H
#define OSTIVSHARED_GENERALCOEFFICIENT5ENTITY_H

#include "generalcoefficiententity.h"

/**
 * A general coefficient of base 5, with its two more amounts @c tz_s and @c tz_r.
 */
class OSTIVSHARED_EXPORT GeneralCoefficient5Entity : public GeneralCoefficientEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /// @name Columns of GeneralCoefficientEntity
    ///@{
    /** Declared again so that an INSERT of this class writes it too; GeneralCoefficientEntity says what it holds. */
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(QString col2 READ col2 WRITE set_col2)
    Q_PROPERTY(QString col3 READ col3 WRITE set_col3)
    Q_PROPERTY(double value_p READ value_p WRITE set_value_p)
    Q_PROPERTY(double value_k READ value_k WRITE set_value_k)
    Q_PROPERTY(double value_l READ value_l WRITE set_value_l)
    ///@}
    /** Labour-input coefficient of base 5, first figure ("tz_s"); read, but not written by the update. */
    Q_PROPERTY(double tz_s READ tz_s WRITE set_tz_s)
    /** Labour-input coefficient of base 5, second figure ("tz_r"); read, but not written by the update. */
    Q_PROPERTY(double tz_r READ tz_r WRITE set_tz_r)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit GeneralCoefficient5Entity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    double tz_s() const { return m_tz_s; }
    double tz_r() const { return m_tz_r; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_tz_s(double value) { m_tz_s = value; }
    void set_tz_r(double value) { m_tz_r = value; }
    ///@}

private:
    double m_tz_s = 0.0;
    double m_tz_r = 0.0;
};

#endif
