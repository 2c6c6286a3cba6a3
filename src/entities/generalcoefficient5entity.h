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
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(QString col2 READ col2 WRITE set_col2)
    Q_PROPERTY(QString col3 READ col3 WRITE set_col3)
    Q_PROPERTY(double value_p READ value_p WRITE set_value_p)
    Q_PROPERTY(double value_k READ value_k WRITE set_value_k)
    Q_PROPERTY(double value_l READ value_l WRITE set_value_l)
    Q_PROPERTY(double tz_s READ tz_s WRITE set_tz_s)
    Q_PROPERTY(double tz_r READ tz_r WRITE set_tz_r)
public:
    explicit GeneralCoefficient5Entity(QObject *parent = nullptr);

    double tz_s() const { return m_tz_s; }
    double tz_r() const { return m_tz_r; }

    void set_tz_s(double value) { m_tz_s = value; }
    void set_tz_r(double value) { m_tz_r = value; }

private:
    double m_tz_s = 0.0;
    double m_tz_r = 0.0;
};

#endif
