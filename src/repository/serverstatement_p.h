#ifndef OSTIVSHARED_SERVERSTATEMENT_P_H
#define OSTIVSHARED_SERVERSTATEMENT_P_H

// Part of the repository's source files only; never installed.

#include <QByteArray>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

/**
 * A statement text with :name placeholders, taken apart once: the placeholders in the order they
 * occur (each occurrence is a position of its own, as Qt numbers them), and the text as the server
 * takes it, with $1, $2, ... in their places. Quoted text and identifiers, and the :: of a cast,
 * hold no placeholder.
 */
class StatementText
{
public:
    explicit StatementText(const QString &sql);

    const QString &text() const { return m_text; }
    const QVector<QString> &placeholders() const { return m_placeholders; }
    /** UTF-8, placeholders numbered. */
    const QByteArray &serverText() const { return m_serverText; }

private:
    QString m_text;
    QVector<QString> m_placeholders;
    QByteArray m_serverText;
};

/** The values of one run of a statement, by position; see StatementText. */
class StatementValues
{
public:
    explicit StatementValues(const StatementText &text)
        : m_text(text)
        , m_values(text.placeholders().size())
    {
    }

    const StatementText &text() const { return m_text; }
    QVector<QVariant> &byPosition() { return m_values; }
    const QVector<QVariant> &byPosition() const { return m_values; }
    /** Sets every position of @p placeholder (":name"). */
    void set(QLatin1String placeholder, const QVariant &value);

private:
    const StatementText &m_text;
    QVector<QVariant> m_values;
};

/**
 * One statement with values sent to the server, in one of two forms:
 *  - kept: prepared once on the server connection under a name of the library's (see
 *    RepositoryConnection), then bound and run by that name on each use;
 *  - unnamed: the protocol's unnamed statement, parsed, bound and run in one exchange and forgotten
 *    by the server at the next one, so that nothing outlives the exchange: what a pooler that
 *    shares server connections between transactions needs.
 *
 * Values go as text in the server's own notation (bytes in binary), typed by the server from where
 * they stand in the statement, as the values Qt's driver writes into its statements are. A text
 * holding a NUL character cannot be stored by the server and is refused before anything is sent.
 */
namespace ServerStatement {

struct Result
{
    bool ok = false;
    bool reachedServer = false; // sent: a write may have been applied, whatever the answer
    QSqlError error;
    int rowsAffected = -1;
    QSqlRecord firstRow; // empty when the statement gave no row
};

/**
 * Runs @p values' statement on the libpq connection @p connection: the one kept as @p name, or
 * the unnamed statement when @p name is empty.
 */
Result run(void *connection, const StatementValues &values, const QByteArray &name = QByteArray());

/** Prepares @p text on the server under @p name, to be run by run() with that name. */
Result prepare(void *connection, const StatementText &text, const QByteArray &name);

} // namespace ServerStatement

#endif
