#ifndef OSTIVSHARED_PRICEENTITY_H
#define OSTIVSHARED_PRICEENTITY_H

#include "baseentity.h"

/**
 * A price row of a base (table kind 3, `geo<N>_base3`), grouped by its @c nd key: parameter
 * values, the amounts for field (_p), office (_k) and laboratory (_l) work, the unit and a coefficient list.
 */
class OSTIVSHARED_EXPORT PriceEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /** Key of the price row. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** The @c nd key that groups the rows of one section (see NormativeTreeEntity::nd). */
    Q_PROPERTY(int nd READ nd WRITE set_nd)
    /** Descriptive text, column 2 of the printed table. */
    Q_PROPERTY(QString col2 READ col2 WRITE set_col2)
    /** Descriptive text, column 3: the table reference, such as a text beginning "Табл. 86,". */
    Q_PROPERTY(QString col3 READ col3 WRITE set_col3)
    /** Value of parameter 1 (described by @c NormativeEntity::par1). */
    Q_PROPERTY(QString par1v READ par1v WRITE set_par1v)
    /** Value of parameter 2. */
    Q_PROPERTY(QString par2v READ par2v WRITE set_par2v)
    /** Value of parameter 3. */
    Q_PROPERTY(QString par3v READ par3v WRITE set_par3v)
    /** Value of parameter 4. */
    Q_PROPERTY(QString par4v READ par4v WRITE set_par4v)
    /** Price for field work. */
    Q_PROPERTY(double value_p READ value_p WRITE set_value_p)
    /** Price for office work. */
    Q_PROPERTY(double value_k READ value_k WRITE set_value_k)
    /** Price for laboratory work. */
    Q_PROPERTY(double value_l READ value_l WRITE set_value_l)
    /** Unit of measure the prices are per. */
    Q_PROPERTY(QString measure READ measure WRITE set_measure)
    /** Coefficient list of the row, stored as text. */
    Q_PROPERTY(QString koefs READ koefs WRITE set_koefs)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit PriceEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    int nd() const { return m_nd; }
    QString col2() const { return m_col2; }
    QString col3() const { return m_col3; }
    QString par1v() const { return m_par1v; }
    QString par2v() const { return m_par2v; }
    QString par3v() const { return m_par3v; }
    QString par4v() const { return m_par4v; }
    double value_p() const { return m_value_p; }
    double value_k() const { return m_value_k; }
    double value_l() const { return m_value_l; }
    QString measure() const { return m_measure; }
    QString koefs() const { return m_koefs; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_nd(int value) { m_nd = value; }
    void set_col2(const QString &value) { m_col2 = value; }
    void set_col3(const QString &value) { m_col3 = value; }
    void set_par1v(const QString &value) { m_par1v = value; }
    void set_par2v(const QString &value) { m_par2v = value; }
    void set_par3v(const QString &value) { m_par3v = value; }
    void set_par4v(const QString &value) { m_par4v = value; }
    void set_value_p(double value) { m_value_p = value; }
    void set_value_k(double value) { m_value_k = value; }
    void set_value_l(double value) { m_value_l = value; }
    void set_measure(const QString &value) { m_measure = value; }
    void set_koefs(const QString &value) { m_koefs = value; }
    ///@}

private:
    int m_id = 0;
    int m_nd = 0;
    QString m_col2;
    QString m_col3;
    QString m_par1v;
    QString m_par2v;
    QString m_par3v;
    QString m_par4v;
    double m_value_p = 0.0;
    double m_value_k = 0.0;
    double m_value_l = 0.0;
    QString m_measure;
    QString m_koefs;
};

#endif
