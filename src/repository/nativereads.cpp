#include "nativereads_p.h"

#include "libpq_p.h"
#include "repositoryconnection_p.h"

#include <QByteArrayList>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(OSTIVSHARED_NATIVE_SQLITE)
#include <sqlite3.h>
#endif
#if defined(OSTIVSHARED_NATIVE_POSTGRESQL)
#include <libpq-fe.h>

#include <QSqlField>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#endif

#if (defined(OSTIVSHARED_NATIVE_SQLITE) || defined(OSTIVSHARED_NATIVE_POSTGRESQL)) && defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <link.h>
#define OSTIVSHARED_CAN_CHECK_PLUGINS
#endif

namespace {
// Read on every list read, so that a host (or a test) can switch the path off while it runs.
bool switchedOff()
{
    return qgetenv("OSTIVSHARED_NATIVE_READS") == "0";
}

#if defined(OSTIVSHARED_CAN_CHECK_PLUGINS)
// The libraries a loaded object needs (its DT_NEEDED entries), the object found by a part of its
// file name.
QByteArrayList librariesNeededBy(const char *object)
{
    struct Search
    {
        const char *object;
        QByteArrayList needed;
    } search {object, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) -> int {
            auto *search = static_cast<Search *>(data);
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, search->object))
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
                    continue;
                const auto *dynamic = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                ElfW(Addr) strings = 0;
                for (const ElfW(Dyn) *entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
                    if (entry->d_tag == DT_STRTAB)
                        strings = entry->d_un.d_ptr;
                }
                // The loader relocates the table's address on most systems, not on all.
                if (strings != 0 && strings < info->dlpi_addr)
                    strings += info->dlpi_addr;
                for (const ElfW(Dyn) *entry = dynamic; strings != 0 && entry->d_tag != DT_NULL; ++entry) {
                    if (entry->d_tag == DT_NEEDED)
                        search->needed.append(reinterpret_cast<const char *>(strings + entry->d_un.d_val));
                }
            }
            return 1;
        },
        &search);
    return search.needed;
}

// Whether the Qt driver plugin @p plugin uses, in this process, the very library that holds our
// @p function: the plugin names a library of @p prefix among those it needs, and that loaded
// library's @p symbol is the function this library calls. A Qt built with the engine compiled into
// its plugin names none, and the native path stays off.
bool pluginUsesOurLibrary(const char *plugin, const char *prefix, const char *symbol, void *function)
{
    for (const QByteArray &library : librariesNeededBy(plugin)) {
        if (!library.startsWith(prefix))
            continue;
        void *loaded = dlopen(library.constData(), RTLD_LAZY | RTLD_NOLOAD);
        const bool same = loaded && dlsym(loaded, symbol) == function;
        if (loaded)
            dlclose(loaded);
        return same;
    }
    return false;
}
#endif

#if defined(OSTIVSHARED_NATIVE_SQLITE)
class SqliteRow : public NativeReads::Row
{
public:
    explicit SqliteRow(sqlite3_stmt *statement)
        : m_statement(statement)
    {
    }

    // The value as the driver would have read it, less its conversion to UTF-16 and to a QVariant.
    RawValue value(int index) const override
    {
        RawValue value;
        switch (sqlite3_column_type(m_statement, index)) {
        case SQLITE_INTEGER:
            value.kind = RawValue::Kind::Integer;
            value.integer = sqlite3_column_int64(m_statement, index);
            break;
        case SQLITE_FLOAT:
            value.kind = RawValue::Kind::Real;
            value.real = sqlite3_column_double(m_statement, index);
            break;
        case SQLITE_NULL:
            break;
        case SQLITE_BLOB:
            value.kind = RawValue::Kind::Blob;
            value.data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
            value.size = sqlite3_column_bytes(m_statement, index);
            break;
        default:
            value.kind = RawValue::Kind::Text;
            value.data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
            value.size = sqlite3_column_bytes(m_statement, index);
            break;
        }
        return value;
    }

private:
    sqlite3_stmt *m_statement;
};

bool sqliteAvailable()
{
#if defined(OSTIVSHARED_CAN_CHECK_PLUGINS)
    static const bool same
        = pluginUsesOurLibrary("libqsqlite", "libsqlite3.so", "sqlite3_step", reinterpret_cast<void *>(&sqlite3_step));
    return same;
#else
    return false;
#endif
}

NativeReads::Outcome forEachSqliteRow(RepositoryConnection &connection, const QString &sql,
                                      const std::function<void(const QSqlRecord &)> &start,
                                      const std::function<void(const NativeReads::Row &)> &row)
{
    using NativeReads::Outcome;
    // Qt runs the statement, with its errors and lastError() as always, and steps onto the first row;
    // the rows are then read from its statement handle.
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!connection.run(query, sql, RepositoryConnection::Effect::Reads))
        return Outcome::Failed;
    const QVariant handle = query.result()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) {
        // Not the driver we know after all: the caller reads again through the driver.
        query.finish();
        return Outcome::NotTaken;
    }
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    start(query.record());
    int step = SQLITE_DONE;
    if (statement) {
        const SqliteRow current(statement);
        if (sqlite3_data_count(statement) > 0)
            row(current);
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            connection.rowArrived();
            row(current);
        }
    }
    if (step != SQLITE_DONE) {
        // A step that fails ends the read as a failure, worded as the driver words it; the
        // generic SQLITE_ERROR tells its real code only once the statement is reset.
        sqlite3 *database = sqlite3_db_handle(statement);
        const int code = step == SQLITE_ERROR ? sqlite3_reset(statement) : step;
        connection.fail(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(database)),
                                  QSqlError::ConnectionError, QString::number(code)));
    }
    query.finish();
    return step == SQLITE_DONE ? Outcome::Whole : Outcome::Failed;
}
#endif
#if defined(OSTIVSHARED_NATIVE_POSTGRESQL)
// The oids the driver turns into types we do not decode here (times, bytes, ...): a result with one
// of them is read through the driver.
const ::Oid TypesReadByTheDriver[] = {17, 702, 703, 1083, 1114, 1184, 1266};

class PostgresRow : public NativeReads::Row
{
public:
    explicit PostgresRow(const std::vector<::Oid> &types)
        : m_types(types)
    {
    }
    void setResult(const PGresult *result) { m_result = result; }

    // The text the server sent, decoded as the driver decodes it: integers with atoi (int8 as a
    // 64-bit number), reals with the C conversion and the spellings of infinity and NaN, booleans by
    // their first letter, dates as ISO text; NULL as a null of the driver's type.
    RawValue value(int index) const override
    {
        RawValue value;
        const ::Oid type = m_types[size_t(index)];
        if (PQgetisnull(m_result, 0, index)) {
            value.nullType = nullType(type);
            return value;
        }
        const char *text = PQgetvalue(m_result, 0, index);
        switch (type) {
        case Libpq::Int2Oid:
        case Libpq::Int4Oid:
        case Libpq::OidOid:
            value.kind = RawValue::Kind::Integer;
            value.integer = std::atoi(text);
            value.narrowInteger = true;
            return value;
        case Libpq::Int8Oid:
            value.kind = RawValue::Kind::Integer;
            value.integer = QByteArray::fromRawData(text, PQgetlength(m_result, 0, index)).toLongLong();
            return value;
        case Libpq::Float4Oid:
        case Libpq::Float8Oid:
        case Libpq::NumericOid:
            value.kind = RawValue::Kind::Real;
            value.real = real(text, PQgetlength(m_result, 0, index));
            return value;
        case Libpq::BoolOid:
            value.kind = RawValue::Kind::Bool;
            value.integer = text[0] == 't';
            return value;
        default:
            value.kind = RawValue::Kind::Text;
            value.data = text;
            value.size = PQgetlength(m_result, 0, index);
            value.textType = type == Libpq::DateOid ? QMetaType::QDate : QMetaType::QString;
            return value;
        }
    }

    static int nullType(::Oid type)
    {
        switch (type) {
        case Libpq::BoolOid:
            return QMetaType::Bool;
        case Libpq::Int8Oid:
            return QMetaType::LongLong;
        case Libpq::Int2Oid:
        case Libpq::Int4Oid:
        case Libpq::OidOid:
            return QMetaType::Int;
        case Libpq::Float4Oid:
        case Libpq::Float8Oid:
        case Libpq::NumericOid:
            return QMetaType::Double;
        case Libpq::DateOid:
            return QMetaType::QDate;
        default:
            return QMetaType::QString;
        }
    }

private:
    static double real(const char *text, int size)
    {
        // The server writes "NaN", "Infinity" and "-Infinity"; the rest is a number in C notation.
        const bool word = text[0] == 'N' || text[0] == 'I' || (text[0] == '-' && text[1] == 'I');
        if (!word) {
            double number = 0.0;
            std::from_chars(text, text + size, number);
            return number;
        }
        if (qstrcmp(text, "NaN") == 0)
            return std::numeric_limits<double>::quiet_NaN();
        if (qstrcmp(text, "Infinity") == 0)
            return std::numeric_limits<double>::infinity();
        if (qstrcmp(text, "-Infinity") == 0)
            return -std::numeric_limits<double>::infinity();
        double number = 0.0;
        std::from_chars(text, text + size, number);
        return number;
    }

    const std::vector<::Oid> &m_types;
    const PGresult *m_result = nullptr;
};

bool postgresAvailable()
{
#if defined(OSTIVSHARED_CAN_CHECK_PLUGINS)
    static const bool same = pluginUsesOurLibrary("libqsqlpsql", "libpq.so", "PQsetSingleRowMode",
                                                  reinterpret_cast<void *>(&PQsetSingleRowMode));
    return same;
#else
    return false;
#endif
}

// The error of a failed read as the driver words it, so that lastError() says the same either way.
QSqlError postgresError(PGconn *connection, const PGresult *result)
{
    return Libpq::loaded().error(QStringLiteral("Unable to create query"), connection, result);
}

NativeReads::Outcome forEachPostgresRow(RepositoryConnection &connection, const QString &sql,
                                        const std::function<void(const QSqlRecord &)> &start,
                                        const std::function<void(const NativeReads::Row &)> &row)
{
    using NativeReads::Outcome;
    // A statement of the driver's whose results are not all taken yet keeps the connection busy
    // until the driver's next statement discards them: this read is then left to the driver.
    const QVariant before = connection.database().driver()->handle();
    PGconn *idle = *static_cast<PGconn *const *>(before.constData());
    if (!idle || PQtransactionStatus(idle) == PQTRANS_ACTIVE)
        return Outcome::NotTaken;
    bool taken = true;
    const bool whole = connection.runRead([&]() -> std::pair<bool, QSqlError> {
        const QVariant handle = connection.database().driver()->handle();
        PGconn *server = *static_cast<PGconn *const *>(handle.constData());
        // The extended protocol, which runs one statement only: a text that holds a second one is
        // refused by the server instead of run. One row at a time, as the driver reads a
        // forward-only query, so that memory stays flat.
        if (!server || !PQsendQueryParams(server, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
            return {false, postgresError(server, nullptr)};
        PQsetSingleRowMode(server);
        bool started = false;
        QSqlError failure;
        std::vector<::Oid> types;
        PostgresRow current(types);
        // Every result is taken, so that the connection is idle for the driver again afterwards.
        while (PGresult *result = PQgetResult(server)) {
            const ExecStatusType status = PQresultStatus(result);
            const bool rows = status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK;
            if (rows && !started && !failure.isValid() && taken) {
                for (int column = 0; column < PQnfields(result); ++column)
                    types.push_back(PQftype(result, column));
                taken = std::none_of(std::begin(TypesReadByTheDriver), std::end(TypesReadByTheDriver), [&](::Oid type) {
                    return std::find(types.begin(), types.end(), type) != types.end();
                });
                if (taken) {
                    QSqlRecord layout;
                    for (int column = 0; column < PQnfields(result); ++column)
                        layout.append(QSqlField(QString::fromUtf8(PQfname(result, column))));
                    start(layout);
                    started = true;
                }
            } else if (!rows && !failure.isValid()) {
                // Also after rows: a read that fails halfway has failed.
                failure = postgresError(server, result);
            }
            if (status == PGRES_SINGLE_TUPLE && started && !failure.isValid()) {
                connection.rowArrived();
                current.setResult(result);
                row(current);
            }
            PQclear(result);
        }
        // A connection that broke while the rows came gives no error result, only its state.
        if (!failure.isValid() && PQstatus(server) == CONNECTION_BAD)
            failure = postgresError(server, nullptr);
        if (!taken)
            return {true, QSqlError()};
        if (failure.isValid() || !started)
            return {false, failure};
        return {true, QSqlError()};
    });
    if (!taken)
        return Outcome::NotTaken;
    return whole ? Outcome::Whole : Outcome::Failed;
}
#endif
} // namespace

bool NativeReads::availableFor(const QString &driverName)
{
#if defined(OSTIVSHARED_NATIVE_SQLITE)
    if (driverName == QLatin1String("QSQLITE"))
        return sqliteAvailable();
#endif
#if defined(OSTIVSHARED_NATIVE_POSTGRESQL)
    if (driverName == QLatin1String("QPSQL"))
        return postgresAvailable();
#endif
    Q_UNUSED(driverName)
    return false;
}

NativeReads::Outcome NativeReads::forEachRow(RepositoryConnection &connection, const QString &sql,
                                             const std::function<void(const QSqlRecord &)> &start,
                                             const std::function<void(const Row &)> &row)
{
    if (switchedOff())
        return Outcome::NotTaken;
    const QSqlDatabase &database = connection.database();
    if (!database.isOpen() || !availableFor(database.driverName()))
        return Outcome::NotTaken;
    const char *handle = database.driver()->handle().typeName();
#if defined(OSTIVSHARED_NATIVE_SQLITE)
    if (qstrcmp(handle, "sqlite3*") == 0)
        return forEachSqliteRow(connection, sql, start, row);
#endif
#if defined(OSTIVSHARED_NATIVE_POSTGRESQL)
    if (qstrcmp(handle, "PGconn*") == 0)
        return forEachPostgresRow(connection, sql, start, row);
#endif
    Q_UNUSED(sql)
    Q_UNUSED(start)
    Q_UNUSED(row)
    return Outcome::NotTaken;
}
