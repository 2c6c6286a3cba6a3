#ifndef OSTIV_ENTITYTABLE_H
#define OSTIV_ENTITYTABLE_H

#include "report.h"

#include <QMetaProperty>
#include <QObject>

/**
 * A table of entities with a column per column of their table: the properties their class
 * declares, named as in the database. Takes the list and deletes its entities, as the caller of a
 * repository read must.
 */
template<typename Entity> Table takeTable(QList<Entity *> entities)
{
    const QMetaObject *meta = entities.isEmpty() ? &Entity::staticMetaObject : entities.first()->metaObject();
    QList<QPair<QString, QString>> columns;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        columns.append({name, name});
    }
    Table table(columns);
    for (Entity *entity : entities) {
        QVariantList row;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            row.append(meta->property(i).read(entity));
        table.addRow(row);
    }
    qDeleteAll(entities);
    return table;
}

#endif
