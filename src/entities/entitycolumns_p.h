#ifndef OSTIVSHARED_ENTITYCOLUMNS_P_H
#define OSTIVSHARED_ENTITYCOLUMNS_P_H

#include "sharedhelpers.h"

#include <QLatin1String>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>

// The columns of an entity are the readable properties its own meta-object declares; inherited ones
// (objectName, a parent entity's properties) are never columns. The INSERT text and its binding walk
// them through this one function, so the placeholders of the statement and the bound names always match.
template<typename Visit> void forEachColumn(const QObject *object, bool includePrimaryKey, Visit visit)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    const QString key = SharedHelpers::getClassInfoValue(object, "primary_key", QString());
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable())
            continue;
        if (!includePrimaryKey && !key.isEmpty() && key == QLatin1String(property.name()))
            continue;
        visit(property);
    }
}

inline QString placeholder(const QMetaProperty &property)
{
    return QLatin1Char(':') + QLatin1String(property.name());
}

#endif
