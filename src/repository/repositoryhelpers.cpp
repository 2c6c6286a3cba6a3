/*
 * Static helpers that read an entity's table and key names from its class information and hand
 * statement building and value binding to its EntityDescription; the overload without a table name
 * reads the "table" entry first and forwards to the full getInsertQuery.
 */
#include "repositoryhelpers.h"

#include "entitydescription_p.h"
#include "sharedhelpers.h"

#include <QSqlQuery>

QString RepositoryHelpers::getTableName(const QObject *object)
{
    return SharedHelpers::getClassInfoValue(object, "table", QString());
}

QString RepositoryHelpers::getPrimaryKey(const QObject *object)
{
    return SharedHelpers::getClassInfoValue(object, "primary_key", QString());
}

QString RepositoryHelpers::getInsertQuery(const QObject *object, const QString &tableName, bool includePrimaryKey,
                                          bool returning)
{
    // A null object returns an empty string before EntityDescription::of is reached.
    if (!object)
        return QString();
    return EntityDescription::of(object).insertStatement(tableName, includePrimaryKey, returning);
}

QString RepositoryHelpers::getInsertQuery(const QObject *object, bool includePrimaryKey, bool returning)
{
    return getInsertQuery(object, getTableName(object), includePrimaryKey, returning);
}

void RepositoryHelpers::bindValues(QSqlQuery &query, const QObject *object, bool includePrimaryKey)
{
    if (object)
        EntityDescription::of(object).bindByName(query, object, includePrimaryKey, EntityDescription::Uuids::AsRead);
}
