#ifndef OSTIVSHARED_NORMATIVEENTITY_H
#define OSTIVSHARED_NORMATIVEENTITY_H

#include "baseentity.h"

/**
 * A normative of a base (table kind 2, `geo<N>_base2`): its text, up to four parameter
 * descriptions (their values are the `par<i>v` columns of the price rows) and a coefficient list.
 * Base 6 keeps rows of this shape in its table "geo6_base5".
 */
class OSTIVSHARED_EXPORT NormativeEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /** Key of the normative. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** Text of the normative row. */
    Q_PROPERTY(QString deyst READ deyst WRITE set_deyst)
    /** How many of the four parameters the normative uses. */
    Q_PROPERTY(int par_num READ par_num WRITE set_par_num)
    /** Description of parameter 1; the price rows carry its values in @c PriceEntity::par1v. */
    Q_PROPERTY(QString par1 READ par1 WRITE set_par1)
    /** Description of parameter 2 (values in @c par2v of the prices). */
    Q_PROPERTY(QString par2 READ par2 WRITE set_par2)
    /** Description of parameter 3 (values in @c par3v of the prices). */
    Q_PROPERTY(QString par3 READ par3 WRITE set_par3)
    /** Description of parameter 4 (values in @c par4v of the prices). */
    Q_PROPERTY(QString par4 READ par4 WRITE set_par4)
    /** Coefficient list of the normative, stored as text. */
    Q_PROPERTY(QString koefs2 READ koefs2 WRITE set_koefs2)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit NormativeEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    QString deyst() const { return m_deyst; }
    int par_num() const { return m_par_num; }
    QString par1() const { return m_par1; }
    QString par2() const { return m_par2; }
    QString par3() const { return m_par3; }
    QString par4() const { return m_par4; }
    QString koefs2() const { return m_koefs2; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_deyst(const QString &value) { m_deyst = value; }
    void set_par_num(int value) { m_par_num = value; }
    void set_par1(const QString &value) { m_par1 = value; }
    void set_par2(const QString &value) { m_par2 = value; }
    void set_par3(const QString &value) { m_par3 = value; }
    void set_par4(const QString &value) { m_par4 = value; }
    void set_koefs2(const QString &value) { m_koefs2 = value; }
    ///@}

private:
    int m_id = 0;
    QString m_deyst;
    int m_par_num = 0;
    QString m_par1;
    QString m_par2;
    QString m_par3;
    QString m_par4;
    QString m_koefs2;
};

#endif
