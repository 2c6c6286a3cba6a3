#include "repositoryhelpers.h"

#include "entitycolumns_p.h"
#include "sharedhelpers.h"
#include "sqlquoting_p.h"

#include <QSqlQuery>
#include <QStringList>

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
    if (!object || tableName.isEmpty())
        return QString();

    QStringList columns;
    QStringList placeholders;
    forEachColumn(object, includePrimaryKey, [&](const QMetaProperty &property) {
        columns.append(quoteSqlIdentifier(QLatin1String(property.name())));
        placeholders.append(placeholder(property));
    });
    if (columns.isEmpty())
        return QString();

    // One multi-argument arg() so that a '%' in a name cannot be taken for a later place marker.
    QString sql
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quoteSqlIdentifier(tableName), columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
    const QString key = getPrimaryKey(object);
    if (returning && !key.isEmpty())
        sql += QStringLiteral(" RETURNING %1").arg(quoteSqlIdentifier(key));
    return sql;
}

QString RepositoryHelpers::getInsertQuery(const QObject *object, bool includePrimaryKey, bool returning)
{
    return getInsertQuery(object, getTableName(object), includePrimaryKey, returning);
}

void RepositoryHelpers::bindValues(QSqlQuery &query, const QObject *object, bool includePrimaryKey)
{
    forEachColumn(object, includePrimaryKey, [object, &query](const QMetaProperty &property) {
        query.bindValue(placeholder(property), property.read(object));
    });
}
