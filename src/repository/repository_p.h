#ifndef OSTIVSHARED_REPOSITORY_P_H
#define OSTIVSHARED_REPOSITORY_P_H

// Shared by the repository's source files only; never installed.

#include "dbmappers_p.h"
#include "nativereads_p.h"
#include "repository.h"
#include "repositoryconnection_p.h"

#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

namespace RepositoryStatements {

/** The failure report: one debug line holding the failed statement's error text, nothing else. */
void reportFailure(const QSqlError &error);

/**
 * Runs @p sql (prepared once and kept) with each of its :name placeholders bound from the entity's
 * property of that name (UUIDs as the stored text), with the failure report. This is the UPDATE of
 * every entity: the statement text alone says which columns are written. A placeholder that differs
 * from its property's name is listed in @p aliases, e.g. {{":gr", "Group"}}. False for a null entity.
 */
bool updateFromProperties(RepositoryConnection &connection, const QString &sql, const QObject *entity,
                          std::initializer_list<std::pair<const char *, const char *>> aliases = {});

/** Values bound by placeholder name, e.g. {{":id", id}}; a UUID is bound as its stored text. */
using BoundValues = std::initializer_list<std::pair<const char *, QVariant>>;

/** Runs @p sql (prepared once and kept) with @p values bound, silently. */
bool execBound(RepositoryConnection &connection, const QString &sql, BoundValues values);

/** The same, with the failure report (for the preparation as for the execution). */
bool execBoundReported(RepositoryConnection &connection, const QString &sql, BoundValues values);

/** The same as execBound, true only when the statement changed at least one row. */
bool execBoundChanging(RepositoryConnection &connection, const QString &sql, BoundValues values);

/** Runs the write without values @p sql (prepared once and kept), silently. */
bool execDirect(RepositoryConnection &connection, const QString &sql);

} // namespace RepositoryStatements

namespace RepositoryStatements {

/**
 * Runs the read @p sql forward-only and calls @p start with the result's layout, then @p row with
 * the query on each row, in order. A read that lost its connection may run once more, and then
 * starts again with @p start: the caller drops what it took before there. A read that fails
 * after rows came (an error, the connection lost) fails as a whole.
 * @return whether every row was read; lastError() tells why not.
 */
bool forEachRow(RepositoryConnection &connection, const QString &sql,
                const std::function<void(const QSqlRecord &layout)> &start,
                const std::function<void(const QSqlQuery &)> &row);

/** The first column of every row of @p sql as @p T; all of them, or none when the read failed. */
template<typename T>
QList<T> readFirstColumn(RepositoryConnection &connection, const QString &sql)
{
    QList<T> values;
    if (!forEachRow(
            connection, sql, [&values](const QSqlRecord &) { values.clear(); },
            [&values](const QSqlQuery &row) { values.append(row.value(0).value<T>()); }))
        values.clear();
    return values;
}

/** The first column of every row of @p sql, as keys; empty when the read failed. */
inline QList<int> readKeys(RepositoryConnection &connection, const QString &sql)
{
    return readFirstColumn<int>(connection, sql);
}

/**
 * Every row of @p sql as a new @p Entity (handed out as @p Result), the field positions resolved
 * once; all of them, or none when the read failed.
 */
template<typename Entity, typename Result = Entity>
QList<Result *> readList(RepositoryConnection &connection, const QString &sql, const RecordMapping &mapping)
{
    const RepositoryConnection::Operation operation(connection);
    QList<Result *> result;
    RecordMapping::Resolved columns;
    const auto discard = [&result] {
        qDeleteAll(result);
        result.clear();
    };
    const auto start = [&](const QSqlRecord &layout) {
        discard();
        columns = mapping.resolve(layout);
    };
    const NativeReads::Outcome native = NativeReads::forEachRow(connection, sql, start, [&](const NativeReads::Row &row) {
        auto *entity = new Entity;
        columns.applyRaw(row, entity);
        result.append(entity);
    });
    const bool whole = native == NativeReads::Outcome::NotTaken
        ? forEachRow(connection, sql, start,
                     [&](const QSqlQuery &row) {
                         auto *entity = new Entity;
                         columns.apply(row, entity);
                         result.append(entity);
                     })
        : native == NativeReads::Outcome::Whole;
    if (!whole)
        discard();
    return result;
}

/**
 * The first row of @p sql as a new @p Entity, or null. Its text is the library's own with typed
 * values (keys, UUIDs) put in, never host text, so it needs no check for a second statement.
 */
template<typename Entity>
Entity *readOne(RepositoryConnection &connection, const QString &sql, const RecordMapping &mapping)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!connection.run(query, sql, RepositoryConnection::Effect::Reads) || !query.next())
        return nullptr;
    auto *entity = new Entity;
    mapping.map(query.record(), entity);
    return entity;
}

} // namespace RepositoryStatements

#endif
