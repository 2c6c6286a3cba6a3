#include "nativereads_p.h"

#include "repositoryconnection_p.h"

#include <QByteArrayList>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <cstring>

#if defined(OSTIVSHARED_NATIVE_SQLITE)
#include <sqlite3.h>
#endif

#if defined(OSTIVSHARED_NATIVE_SQLITE) && defined(Q_OS_LINUX)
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

// The rows of a query the driver reads, for the case where its handle is not what we expected.
class DriverRow : public NativeReads::Row
{
public:
    explicit DriverRow(const QSqlQuery &query)
        : m_query(query)
    {
    }
    RawValue value(int index) const override
    {
        RawValue value;
        value.kind = RawValue::Kind::Variant;
        m_value = m_query.value(index);
        value.variantValue = &m_value;
        return value;
    }

private:
    const QSqlQuery &m_query;
    mutable QVariant m_value;
};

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

bool forEachSqliteRow(RepositoryConnection &connection, const QString &sql,
                      const std::function<void(const QSqlRecord &)> &start,
                      const std::function<void(const NativeReads::Row &)> &row)
{
    // Qt runs the statement, with its errors and lastError() as always, and steps onto the first row;
    // the rows are then read from its statement handle.
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!connection.run(query, sql, RepositoryConnection::Effect::Reads))
        return true;
    const QVariant handle = query.result()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) {
        start(query.record());
        const DriverRow current(query);
        while (query.next())
            row(current);
        return true;
    }
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    start(query.record());
    if (statement) {
        const SqliteRow current(statement);
        if (sqlite3_data_count(statement) > 0)
            row(current);
        // A step that fails ends the rows silently, as the driver's next() does.
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(current);
    }
    query.finish();
    return true;
}
#endif
} // namespace

bool NativeReads::availableFor(const QString &driverName)
{
#if defined(OSTIVSHARED_NATIVE_SQLITE)
    if (driverName == QLatin1String("QSQLITE"))
        return sqliteAvailable();
#endif
    Q_UNUSED(driverName)
    return false;
}

bool NativeReads::forEachRow(RepositoryConnection &connection, const QString &sql,
                             const std::function<void(const QSqlRecord &)> &start,
                             const std::function<void(const Row &)> &row)
{
    if (switchedOff())
        return false;
    const QSqlDatabase &database = connection.database();
    if (!database.isOpen() || !availableFor(database.driverName()))
        return false;
#if defined(OSTIVSHARED_NATIVE_SQLITE)
    if (qstrcmp(database.driver()->handle().typeName(), "sqlite3*") == 0)
        return forEachSqliteRow(connection, sql, start, row);
#endif
    Q_UNUSED(sql)
    Q_UNUSED(start)
    Q_UNUSED(row)
    return false;
}
