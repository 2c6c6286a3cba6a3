#ifndef OSTIVSHARED_EXTENDEDDOCUMENTENTITY_H
#define OSTIVSHARED_EXTENDEDDOCUMENTENTITY_H

#include "documententity.h"

/**
 * A document with the display names of its customer, author and currency, as the document list
 * for display reads them. It has no meta-object of its own, so it is written exactly like a plain
 * document: the names are never stored.
 */
class OSTIVSHARED_EXPORT ExtendedDocumentEntity : public DocumentEntity
{
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit ExtendedDocumentEntity(QObject *parent = nullptr);

    /** Name of the customer organisation (@c zakaz); empty when the list did not join it. */
    QString customer_name() { return m_customer_name; }
    /** Name of the author employee (@c author); empty when the list did not join it. */
    QString author_name() { return m_author_name; }
    /** Name of the document's currency (@c CurrencyId); empty when the list did not join it. */
    QString currency_name() { return m_currency_name; }

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_customer_name(const QString &value) { m_customer_name = value; }
    void set_author_name(const QString &value) { m_author_name = value; }
    void set_currency_name(const QString &value) { m_currency_name = value; }
    ///@}

private:
    QString m_customer_name;
    QString m_author_name;
    QString m_currency_name;
};

#endif
