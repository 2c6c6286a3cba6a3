#ifndef OSTIVSHARED_REPOSITORYHELPERS_H
#define OSTIVSHARED_REPOSITORYHELPERS_H

#include "ostivshared_export.h"

#include <QString>

class QObject;
class QSqlQuery;

/** Reflection over entity metadata: table and key names, the INSERT statement and its binding. */
class OSTIVSHARED_EXPORT RepositoryHelpers
{
public:
    /** @return the object's "table" class information, or an empty string. */
    static QString getTableName(const QObject *object);
    /** @return the object's "primary_key" class information, or an empty string. */
    static QString getPrimaryKey(const QObject *object);

    /**
     * Builds INSERT INTO "table" ("col",...) VALUES (:col,...) over the properties the object's own
     * class declares, leaving out the key column unless @p includePrimaryKey, and appending
     * RETURNING "key" when @p returning and the class names a key.
     * @return the statement, or an empty string for a null object, an empty table name or no columns.
     */
    static QString getInsertQuery(const QObject *object, const QString &tableName, bool includePrimaryKey,
                                  bool returning);
    /** The same, into the table named by the object's "table" class information. */
    static QString getInsertQuery(const QObject *object, bool includePrimaryKey, bool returning);

    /**
     * Binds each column of @p object to the placeholder of the same name, values as the properties
     * yield them (BaseEntity::bindValues writes UUIDs as text instead). Does nothing for a null object.
     */
    static void bindValues(QSqlQuery &query, const QObject *object, bool includePrimaryKey);

private:
    RepositoryHelpers() = delete;
};

#endif
