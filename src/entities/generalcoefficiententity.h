#ifndef OSTIVSHARED_GENERALCOEFFICIENTENTITY_H
#define OSTIVSHARED_GENERALCOEFFICIENTENTITY_H

#include "coefficiententity.h"

/**
 * A general coefficient of a base (table kind 5, `geo<N>_base5`).
 */
class OSTIVSHARED_EXPORT GeneralCoefficientEntity : public CoefficientEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /** Key of the coefficient. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** The coefficient's name. */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** Descriptive text, column 2. */
    Q_PROPERTY(QString col2 READ col2 WRITE set_col2)
    /** Descriptive text, column 3. */
    Q_PROPERTY(QString col3 READ col3 WRITE set_col3)
    /** Coefficient for field work. */
    Q_PROPERTY(double value_p READ value_p WRITE set_value_p)
    /** Coefficient for office work. */
    Q_PROPERTY(double value_k READ value_k WRITE set_value_k)
    /** Coefficient for laboratory work. */
    Q_PROPERTY(double value_l READ value_l WRITE set_value_l)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit GeneralCoefficientEntity(QObject *parent = nullptr);
};

#endif
