/*
 * Forwards table, key and INSERT lookups to RepositoryHelpers, passing this object so that its
 * runtime class metadata decides the result, and binds its values through the class's
 * EntityDescription.
 */
#include "baseentity.h"

#include "entitydescription_p.h"
#include "repositoryhelpers.h"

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
    // UUIDs are bound as stored text, so a null UUID goes in as the all-zero text rather than as
    // NULL.
    EntityDescription::of(this).bindByName(query, this, includePrimaryKey, EntityDescription::Uuids::AsStoredText);
}
