#ifndef OSTIVSHARED_PRIVATECOEFFICIENT6ENTITY_H
#define OSTIVSHARED_PRIVATECOEFFICIENT6ENTITY_H

#include "baseentity.h"

/**
 * A private coefficient of base 6 ("geo6_base4"), grouped by @c nd: values for field, office
 * and laboratory work and two additional ones, each with the flag saying whether it applies,
 * bounds, a formula and a hint.
 */
class OSTIVSHARED_EXPORT PrivateCoefficient6Entity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /** Key of the coefficient. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** The @c nd key that groups the rows; the list of base 6 filters on it. */
    Q_PROPERTY(int nd READ nd WRITE set_nd)
    /** Short name. */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** Full name. */
    Q_PROPERTY(QString full_name READ full_name WRITE set_full_name)
    /** Basis text of the coefficient (where it comes from). */
    Q_PROPERTY(QString basis READ basis WRITE set_basis)
    /** Value for field work. */
    Q_PROPERTY(double value_p READ value_p WRITE set_value_p)
    /** Value for office work. */
    Q_PROPERTY(double value_k READ value_k WRITE set_value_k)
    /** Value for laboratory work. */
    Q_PROPERTY(double value_l READ value_l WRITE set_value_l)
    /** First additional value. */
    Q_PROPERTY(double value_dop1 READ value_dop1 WRITE set_value_dop1)
    /** Second additional value. */
    Q_PROPERTY(double value_dop2 READ value_dop2 WRITE set_value_dop2)
    /** Marks a non-standard coefficient. */
    Q_PROPERTY(bool non_standard READ non_standard WRITE set_non_standard)
    /** Applies to field work (@c value_p). */
    Q_PROPERTY(bool is_pol READ is_pol WRITE set_is_pol)
    /** Applies to office work (@c value_k). */
    Q_PROPERTY(bool is_kam READ is_kam WRITE set_is_kam)
    /** Applies to laboratory work (@c value_l). */
    Q_PROPERTY(bool is_lab READ is_lab WRITE set_is_lab)
    /** Applies to the first additional value. */
    Q_PROPERTY(bool is_dop1 READ is_dop1 WRITE set_is_dop1)
    /** Applies to the second additional value. */
    Q_PROPERTY(bool is_dop2 READ is_dop2 WRITE set_is_dop2)
    /** Formula text. */
    Q_PROPERTY(QString formula READ formula WRITE set_formula)
    /** Lower bound of the value. */
    Q_PROPERTY(double min_value READ min_value WRITE set_min_value)
    /** Upper bound of the value. */
    Q_PROPERTY(double max_value READ max_value WRITE set_max_value)
    /** Hint text shown to the estimator. */
    Q_PROPERTY(QString hint READ hint WRITE set_hint)
    /** Group number. The column name is a reserved word of SQL and is written quoted. */
    Q_PROPERTY(int Group READ Group WRITE set_Group)
    /** The amount is a whole number. */
    Q_PROPERTY(bool AmountIsInt READ AmountIsInt WRITE set_AmountIsInt)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit PrivateCoefficient6Entity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    int nd() const { return m_nd; }
    QString name() const { return m_name; }
    QString full_name() const { return m_full_name; }
    QString basis() const { return m_basis; }
    double value_p() const { return m_value_p; }
    double value_k() const { return m_value_k; }
    double value_l() const { return m_value_l; }
    double value_dop1() const { return m_value_dop1; }
    double value_dop2() const { return m_value_dop2; }
    bool non_standard() const { return m_non_standard; }
    bool is_pol() const { return m_is_pol; }
    bool is_kam() const { return m_is_kam; }
    bool is_lab() const { return m_is_lab; }
    bool is_dop1() const { return m_is_dop1; }
    bool is_dop2() const { return m_is_dop2; }
    QString formula() const { return m_formula; }
    double min_value() const { return m_min_value; }
    double max_value() const { return m_max_value; }
    QString hint() const { return m_hint; }
    int Group() const { return m_Group; }
    bool AmountIsInt() const { return m_AmountIsInt; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_nd(int value) { m_nd = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_full_name(const QString &value) { m_full_name = value; }
    void set_basis(const QString &value) { m_basis = value; }
    void set_value_p(double value) { m_value_p = value; }
    void set_value_k(double value) { m_value_k = value; }
    void set_value_l(double value) { m_value_l = value; }
    void set_value_dop1(double value) { m_value_dop1 = value; }
    void set_value_dop2(double value) { m_value_dop2 = value; }
    void set_non_standard(bool value) { m_non_standard = value; }
    void set_is_pol(bool value) { m_is_pol = value; }
    void set_is_kam(bool value) { m_is_kam = value; }
    void set_is_lab(bool value) { m_is_lab = value; }
    void set_is_dop1(bool value) { m_is_dop1 = value; }
    void set_is_dop2(bool value) { m_is_dop2 = value; }
    void set_formula(const QString &value) { m_formula = value; }
    void set_min_value(double value) { m_min_value = value; }
    void set_max_value(double value) { m_max_value = value; }
    void set_hint(const QString &value) { m_hint = value; }
    void set_Group(int value) { m_Group = value; }
    void set_AmountIsInt(bool value) { m_AmountIsInt = value; }
    ///@}

private:
    int m_id = 0;
    int m_nd = 0;
    QString m_name;
    QString m_full_name;
    QString m_basis;
    double m_value_p = 0.0;
    double m_value_k = 0.0;
    double m_value_l = 0.0;
    double m_value_dop1 = 0.0;
    double m_value_dop2 = 0.0;
    bool m_non_standard = false;
    bool m_is_pol = false;
    bool m_is_kam = false;
    bool m_is_lab = false;
    bool m_is_dop1 = false;
    bool m_is_dop2 = false;
    QString m_formula;
    double m_min_value = 0.0;
    double m_max_value = 0.0;
    QString m_hint;
    int m_Group = 0;
    bool m_AmountIsInt = false;
};

#endif
