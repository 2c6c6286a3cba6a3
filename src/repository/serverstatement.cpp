/*
 * Sends one statement with values to a PostgreSQL server through the loaded libpq functions.
 * StatementText scans Qt-style SQL once, turning each :name occurrence into its own $n position.
 * StatementValues holds one QVariant per position. run() converts each value to a Parameter,
 * refuses text holding a NUL, drains leftover results, sends either the unnamed statement or a
 * kept name, then consumes every result until the connection is idle. A name must have passed
 * prepare() before run() uses it.
 */
#include "serverstatement_p.h"

#include "libpq_p.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QUuid>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// These are the values of libpq's PGRES_EMPTY_QUERY, PGRES_COMMAND_OK and PGRES_TUPLES_OK,
// compared with resultStatus().
enum { ResultEmptyQuery = 0, ResultCommandOk = 1, ResultTuplesOk = 2 };

const auto NulInTextState = QLatin1String("22021"); // the server's character_not_in_repertoire

// Letters, digits and underscore continue a placeholder name, so ":a_1)" yields ":a_1".
bool isPlaceholderCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// One value as libpq takes it: null sends SQL NULL and leaves text unused, and binary selects
// format 1 so the bytes go unescaped.
struct Parameter
{
    QByteArray text;
    bool null = false;
    bool binary = false;
};

// NaN and the infinities get PostgreSQL's spelled-out forms. A shortest round-trip double needs at
// most 24 characters, so 32 bytes always suffice for to_chars.
QByteArray realText(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
    // The shortest text that reads back as the same double.
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, int(written.ptr - buffer));
}

// Gives the text PostgreSQL parses for the type it infers. For example, true becomes "true", 7u
// becomes "7", 1.5 becomes "1.5", and a QUuid becomes its 36-character form. A QByteArray goes as
// raw binary bytes, and any other type falls back to its QString in UTF-8.
Parameter parameter(const QVariant &value)
{
    Parameter result;
    if (value.isNull()) {
        result.null = true;
        return result;
    }
    switch (value.userType()) {
    case QMetaType::Bool:
        result.text = value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        result.text = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        result.text = QByteArray::number(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        result.text = realText(value.toDouble());
        break;
    case QMetaType::QByteArray:
        result.text = value.toByteArray();
        result.binary = true;
        break;
    case QMetaType::QDate:
        result.text = value.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QTime:
        result.text = value.toTime().toString(Qt::ISODateWithMs).toLatin1();
        break;
    case QMetaType::QDateTime:
        result.text = value.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
        break;
    case QMetaType::QUuid:
        result.text = value.toUuid().toByteArray(QUuid::WithoutBraces);
        break;
    default:
        result.text = value.toString().toUtf8();
        break;
    }
    // An invalid date or time is no value, as Qt's driver writes it.
    if (result.text.isEmpty()
        && (value.userType() == QMetaType::QDate || value.userType() == QMetaType::QTime
            || value.userType() == QMetaType::QDateTime))
        result.null = true;
    return result;
}

// Converts column field of row 0 by its type OID. int2, int4 and oid go through atoi, and int8
// through toLongLong. float and numeric become double, so a numeric is rounded to the nearest
// double. bool is true only for "t", date is parsed as ISO, and the rest is UTF-8 text. A NULL
// gives a null QVariant of the same type.
QVariant resultValue(const Libpq &libpq, const void *result, int field)
{
    const unsigned int type = libpq.fieldType(result, field);
    const bool null = libpq.isNull(result, 0, field);
    const char *text = libpq.value(result, 0, field);
    switch (type) {
    case Libpq::Int2Oid:
    case Libpq::Int4Oid:
    case Libpq::OidOid:
        return null ? QVariant(QVariant::Int) : QVariant(std::atoi(text));
    case Libpq::Int8Oid:
        return null ? QVariant(QVariant::LongLong) : QVariant(QByteArray(text).toLongLong());
    case Libpq::Float4Oid:
    case Libpq::Float8Oid:
    case Libpq::NumericOid:
        return null ? QVariant(QVariant::Double) : QVariant(QByteArray(text).toDouble());
    case Libpq::BoolOid:
        return null ? QVariant(QVariant::Bool) : QVariant(text[0] == 't');
    case Libpq::DateOid:
        return null ? QVariant(QVariant::Date) : QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    default:
        return null ? QVariant(QVariant::String) : QVariant(QString::fromUtf8(text));
    }
}
} // namespace

// Inside quotes nothing is rewritten, and "::" is copied whole. For example, "SELECT :a, ':b',
// :a::int" gives placeholders [":a", ":a"] and server text "SELECT $1, ':b', $2::int".
StatementText::StatementText(const QString &sql)
    : m_text(sql)
{
    QString server;
    server.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote ('it''s') closes and reopens the quote at once, so escaped quotes need
        // no special case.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
            server += QLatin1String("::");
            ++i;
            continue;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isPlaceholderCharacter(sql.at(i + 1))) {
            int end = i + 1;
            while (end < sql.size() && isPlaceholderCharacter(sql.at(end)))
                ++end;
            m_placeholders.append(sql.mid(i, end - i));
            server += QLatin1Char('$') + QString::number(m_placeholders.size());
            i = end - 1;
            continue;
        }
        server += c;
    }
    m_serverText = server.toUtf8();
}

// Every recorded occurrence is compared, so a name used twice fills both positions and an absent
// name changes nothing. Positions never set stay a default QVariant, which parameter() sends as
// NULL.
void StatementValues::set(QLatin1String placeholder, const QVariant &value)
{
    const QVector<QString> &placeholders = m_text.placeholders();
    for (int position = 0; position < placeholders.size(); ++position) {
        if (placeholders.at(position) == placeholder)
            m_values[position] = value;
    }
}

// No parameter types are given, so the server infers each $n from context. Only a command-ok
// status counts as success. A null result is treated as a fatal error, and any result is cleared.
ServerStatement::Result ServerStatement::prepare(void *connection, const StatementText &text, const QByteArray &name)
{
    const Libpq &libpq = Libpq::loaded();
    Result outcome;
    void *result = libpq.prepare(connection, name.constData(), text.serverText().constData(), 0, nullptr);
    const int status = result ? libpq.resultStatus(result) : Libpq::ResultFatalError;
    outcome.ok = status == ResultCommandOk;
    if (!outcome.ok)
        outcome.error = libpq.error(QStringLiteral("Unable to prepare statement"), connection, result);
    if (result)
        libpq.clear(result);
    return outcome;
}

ServerStatement::Result ServerStatement::run(void *connection, const StatementValues &values, const QByteArray &name)
{
    const Libpq &libpq = Libpq::loaded();
    Result outcome;
    const QVector<QVariant> &byPosition = values.byPosition();
    const int count = byPosition.size();
    // parameters keeps each Parameter alive until the send, since texts holds pointers into their
    // bytes.
    std::vector<Parameter> parameters;
    parameters.reserve(size_t(count));
    std::vector<const char *> texts(static_cast<size_t>(count));
    std::vector<int> lengths(static_cast<size_t>(count));
    std::vector<int> formats(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        parameters.push_back(parameter(byPosition.at(i)));
        const Parameter &p = parameters.back();
        // The server cannot store a NUL in text, and libpq would end the value there: the text
        // would be stored cut short.
        if (!p.null && !p.binary && p.text.contains('\0')) {
            outcome.error = QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                                      QStringLiteral("a text value holds a NUL character, which the server cannot store"),
                                      QSqlError::StatementError, NulInTextState);
            return outcome;
        }
        // A null pointer makes libpq send SQL NULL. Lengths are read only for binary values.
        texts[size_t(i)] = p.null ? nullptr : p.text.constData();
        lengths[size_t(i)] = p.text.size();
        formats[size_t(i)] = p.binary ? 1 : 0;
    }
    // Results of the driver's that nobody took (a forward-only query left halfway) are discarded,
    // as the driver itself does before its next statement.
    if (libpq.transactionStatus(connection) == Libpq::TransactionActive) {
        while (void *pending = libpq.getResult(connection))
            libpq.clear(pending);
    }
    // An empty name sends text and values in one exchange. Either form asks for text results (the
    // last 0), which resultValue parses.
    const bool sent = name.isEmpty()
        ? libpq.sendQueryParams(connection, values.text().serverText().constData(), count, nullptr, texts.data(),
                                lengths.data(), formats.data(), 0)
        : libpq.sendQueryPrepared(connection, name.constData(), count, texts.data(), lengths.data(), formats.data(), 0);
    if (!sent) {
        outcome.error = libpq.error(QStringLiteral("Unable to send query"), connection, nullptr);
        return outcome;
    }
    outcome.reachedServer = true;
    // Every result is taken, so that the connection is idle again: the statement's own, and its
    // failure when that comes after its rows (a deferred constraint, its own commit).
    while (void *result = libpq.getResult(connection)) {
        const int status = libpq.resultStatus(result);
        const bool good = status == ResultCommandOk || status == ResultTuplesOk || status == ResultEmptyQuery;
        // Only the first error is kept, and later results are still cleared. Each good result
        // before an error overwrites rowsAffected, and firstRow too when it has rows, so the last
        // one wins. atoi of an empty command tuple count gives 0.
        if (!good && !outcome.error.isValid()) {
            outcome.error = libpq.error(QStringLiteral("Unable to create query"), connection, result);
        } else if (good && !outcome.error.isValid()) {
            outcome.rowsAffected = std::atoi(libpq.commandTuples(result));
            if (status == ResultTuplesOk && libpq.tupleCount(result) > 0) {
                QSqlRecord row;
                for (int field = 0; field < libpq.fieldCount(result); ++field) {
                    const QVariant value = resultValue(libpq, result, field);
                    QSqlField column(QString::fromUtf8(libpq.fieldName(result, field)), QVariant::Type(value.userType()));
                    column.setValue(value);
                    row.append(column);
                }
                outcome.firstRow = row;
            }
        }
        libpq.clear(result);
    }
    // A connection that failed while the answer was awaited gives no result at all, only its state.
    if (!outcome.error.isValid() && libpq.status(connection) == Libpq::ConnectionBad)
        outcome.error = libpq.error(QStringLiteral("Unable to get result"), connection, nullptr);
    // ok follows from error alone, so a refused NUL, a failed send, a bad result or a dropped
    // connection all give false.
    outcome.ok = !outcome.error.isValid();
    return outcome;
}
