#ifndef OSTIVSHARED_PRICE8ENTITY_H
#define OSTIVSHARED_PRICE8ENTITY_H

#include "priceentity.h"

/**
 * A price row of bases 8 and 9, with its two more amounts @c value_p_c and @c value_k_c.
 */
class OSTIVSHARED_EXPORT Price8Entity : public PriceEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /// @name Columns of PriceEntity
    ///@{
    /** Declared again so that an INSERT of this class writes it too; PriceEntity says what it holds. */
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(int nd READ nd WRITE set_nd)
    Q_PROPERTY(QString col2 READ col2 WRITE set_col2)
    Q_PROPERTY(QString col3 READ col3 WRITE set_col3)
    Q_PROPERTY(QString par1v READ par1v WRITE set_par1v)
    Q_PROPERTY(QString par2v READ par2v WRITE set_par2v)
    Q_PROPERTY(QString par3v READ par3v WRITE set_par3v)
    Q_PROPERTY(QString par4v READ par4v WRITE set_par4v)
    Q_PROPERTY(double value_p READ value_p WRITE set_value_p)
    Q_PROPERTY(double value_k READ value_k WRITE set_value_k)
    Q_PROPERTY(double value_l READ value_l WRITE set_value_l)
    ///@}
    /** Second price for field work that bases 8 and 9 carry ("_c"); the update writes it for base 8 only. */
    Q_PROPERTY(double value_p_c READ value_p_c WRITE set_value_p_c)
    /** Second price for office work that bases 8 and 9 carry ("_c"); the update writes it for base 8 only. */
    Q_PROPERTY(double value_k_c READ value_k_c WRITE set_value_k_c)
    /// @name Columns of PriceEntity
    ///@{
    /** Declared again so that an INSERT of this class writes it too; PriceEntity says what it holds. */
    Q_PROPERTY(QString measure READ measure WRITE set_measure)
    Q_PROPERTY(QString koefs READ koefs WRITE set_koefs)
    ///@}
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit Price8Entity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    double value_p_c() const { return m_value_p_c; }
    double value_k_c() const { return m_value_k_c; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_value_p_c(double value) { m_value_p_c = value; }
    void set_value_k_c(double value) { m_value_k_c = value; }
    ///@}

private:
    double m_value_p_c = 0.0;
    double m_value_k_c = 0.0;
};

#endif
