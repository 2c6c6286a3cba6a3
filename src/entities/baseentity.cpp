#include "baseentity.h"

#include "entitycolumns_p.h"
#include "repositoryhelpers.h"
#include "sharedhelpers.h"

#include <QSqlQuery>

BaseEntity::BaseEntity(QObject *parent)
    : QObject(parent)
{
}

QString BaseEntity::getTableName() const
{
    return RepositoryHelpers::getTableName(this);
}

QString BaseEntity::getPrimaryKeyColumn() const
{
    return RepositoryHelpers::getPrimaryKey(this);
}

QString BaseEntity::getInsertQuery(const QString &tableName, bool includePrimaryKey, bool returning) const
{
    return RepositoryHelpers::getInsertQuery(this, tableName, includePrimaryKey, returning);
}

QString BaseEntity::getInsertQuery(bool includePrimaryKey, bool returning) const
{
    return RepositoryHelpers::getInsertQuery(this, includePrimaryKey, returning);
}

void BaseEntity::bindValues(QSqlQuery &query, bool includePrimaryKey) const
{
    // UUIDs are stored as braceless text: the reads filter on that text, and a bound QUuid would
    // reach the drivers in braces.
    forEachColumn(this, includePrimaryKey, [this, &query](const QMetaProperty &property) {
        QVariant value = property.read(this);
        if (property.userType() == QMetaType::QUuid)
            value = SharedHelpers::uuidToString(value.toUuid());
        query.bindValue(placeholder(property), value);
    });
}
