#ifndef OSTIVSHARED_EXPENSEENTITY_H
#define OSTIVSHARED_EXPENSEENTITY_H

#include "uniqueidentityentity.h"

#include <QUuid>

/** An expense line of a document ("doc_expenses"), tied to it twice: by its key (@c docid) and by
 * its guid (@c doc_guid). Keeping the two in agreement is the caller's part. */
class OSTIVSHARED_EXPORT ExpenseEntity : public UniqueIdentityEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "doc_expenses")
    Q_CLASSINFO("primary_key", "id")
    /** Key of the line. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** Identity of the line across databases. */
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    /** Key (@c id) of the document the line belongs to. */
    Q_PROPERTY(int docid READ docid WRITE set_docid)
    /** @c guid of the document the line belongs to. */
    Q_PROPERTY(QUuid doc_guid READ doc_guid WRITE set_doc_guid)
    /** Line number; the ordered lists read the lines in this order. */
    Q_PROPERTY(int number READ number WRITE set_number)
    /** Name of the expense. */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** Unit of measure. */
    Q_PROPERTY(QString measure READ measure WRITE set_measure)
    /** Amount, in the unit of @c measure. */
    Q_PROPERTY(double amount READ amount WRITE set_amount)
    /** Basis of the expense. */
    Q_PROPERTY(QString basis READ basis WRITE set_basis)
    /** Value of the line. */
    Q_PROPERTY(double value READ value WRITE set_value)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit ExpenseEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int docid() const { return m_docid; }
    QUuid doc_guid() const { return m_doc_guid; }
    int number() const { return m_number; }
    QString name() { return m_name; }
    QString measure() { return m_measure; }
    double amount() const { return m_amount; }
    QString basis() { return m_basis; }
    double value() const { return m_value; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_docid(int value) { m_docid = value; }
    void set_doc_guid(QUuid value) { m_doc_guid = value; }
    void set_number(int value) { m_number = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_measure(QString value) { m_measure = value; }
    void set_amount(double value) { m_amount = value; }
    void set_basis(const QString &value) { m_basis = value; }
    void set_value(double value) { m_value = value; }
    ///@}

private:
    int m_docid = 0;
    QUuid m_doc_guid;
    int m_number = 0;
    QString m_name;
    QString m_measure;
    double m_amount = 0.0;
    QString m_basis;
    double m_value = 0.0;
};

#endif
