/*
 * Works out, once per entity class, how its objects are written to SQL, and caches the results.
 * of() keeps one EntityDescription per meta-object in a map shared by all threads and guarded by a
 * mutex; it is created on first request and not deleted here. The constructor records the class's
 * own readable properties in declaration order, each with its ":name" placeholder and a
 * primary-key flag. insertStatement(), bindByName() and valuesInOrder() all walk that list through
 * forEachColumn(), so the columns, the placeholders and the positional values agree.
 */
#include "entitydescription_p.h"

#include "sharedhelpers.h"
#include "sqlquoting_p.h"

#include <QMutexLocker>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace {
// Guards the map below; each description's caches are locked by that description's own mutex.
QMutex descriptionsMutex;
QHash<const QMetaObject *, EntityDescription *> descriptions;
} // namespace

// The object must not be null, since its meta-object is read before anything else. The key is read
// from the object's class info only when its class is first seen.
const EntityDescription &EntityDescription::of(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    QMutexLocker lock(&descriptionsMutex);
    // operator[] inserts a null entry on first lookup, and the reference lets the assignment below
    // fill that stored slot.
    EntityDescription *&description = descriptions[meta];
    if (!description)
        description = new EntityDescription(meta, SharedHelpers::getClassInfoValue(object, "primary_key", QString()));
    return *description;
}

EntityDescription::EntityDescription(const QMetaObject *meta, const QString &key)
    : m_meta(meta)
    , m_key(key)
{
    // Starting at propertyOffset() skips inherited properties; a subclass must declare a parent's
    // column again for it to be written.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable())
            continue;
        const QString name = QLatin1String(property.name());
        // With an empty key, no column is flagged, so includeKey makes no difference.
        m_columns.push_back({property, QLatin1Char(':') + name, !key.isEmpty() && key == name});
    }
}

template<typename Visit> void EntityDescription::forEachColumn(bool includeKey, Visit visit) const
{
    for (const Column &column : m_columns) {
        if (includeKey || !column.key)
            visit(column);
    }
}

QString EntityDescription::insertStatement(const QString &table, bool includeKey, bool returning) const
{
    if (table.isEmpty())
        return QString();
    // The fixed two-letter prefix keeps the cases apart: for example, includeKey true, returning
    // false and table "t" give the key "k-t".
    const QString cacheKey = QLatin1Char(includeKey ? 'k' : '-') + QLatin1Char(returning ? 'r' : '-') + table;
    QMutexLocker lock(&m_mutex);
    const auto cached = m_inserts.constFind(cacheKey);
    if (cached != m_inserts.constEnd())
        return *cached;

    QStringList columns;
    QStringList placeholders;
    forEachColumn(includeKey, [&](const Column &column) {
        columns.append(quoteSqlIdentifier(QLatin1String(column.property.name())));
        placeholders.append(column.placeholder);
    });
    QString sql;
    // A class without columns yields an empty text, which is cached like any other.
    if (!columns.isEmpty()) {
        // One multi-argument arg() so that a '%' in a name cannot be taken for a later place marker.
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteSqlIdentifier(table), columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
        if (returning && !m_key.isEmpty())
            sql += QStringLiteral(" RETURNING %1").arg(quoteSqlIdentifier(m_key));
    }
    m_inserts.insert(cacheKey, sql);
    return sql;
}

void EntityDescription::bindByName(QSqlQuery &query, const QObject *object, bool includeKey, Uuids uuids) const
{
    forEachColumn(includeKey, [&](const Column &column) {
        const QVariant value = column.property.read(object);
        // With Uuids::AsRead, a QUuid is bound as it was read.
        query.bindValue(column.placeholder, uuids == Uuids::AsStoredText ? storedValue(value) : value);
    });
}

void EntityDescription::valuesInOrder(QVector<QVariant> &values, const QObject *object, bool includeKey) const
{
    int position = 0;
    forEachColumn(includeKey, [&](const Column &column) {
        // The caller sizes the vector. Columns past its end are skipped: with 3 slots and 5
        // columns, only the first 3 are filled.
        if (position < values.size())
            values[position] = storedValue(column.property.read(object));
        ++position;
    });
}

void EntityDescription::statementValues(QVector<QVariant> &values, const QObject *object, const QString &sql,
                                        const QVector<QString> &placeholders,
                                        std::initializer_list<std::pair<const char *, const char *>> aliases) const
{
    QVector<int> plan;
    {
        QMutexLocker lock(&m_mutex);
        // Plans are cached by statement text alone, so the first call's placeholders and aliases
        // fix the plan for every later call with that text.
        auto cached = m_statementPlans.constFind(sql);
        if (cached == m_statementPlans.constEnd()) {
            QVector<int> properties;
            for (const QString &placeholder : placeholders) {
                // This drops the leading colon: ":docid" looks up "docid".
                QByteArray name = placeholder.mid(1).toLatin1();
                for (const auto &alias : aliases) {
                    // The alias is matched against the whole placeholder, colon included; if
                    // several match, the last one wins.
                    if (placeholder == QLatin1String(alias.first))
                        name = alias.second;
                }
                // Declared properties only: a dynamic property set on the object is not a column.
                properties.append(m_meta->indexOfProperty(name.constData()));
            }
            cached = m_statementPlans.insert(sql, properties);
        }
        plan = *cached;
    }
    // Stops at the shorter of the plan and the caller's vector.
    for (int position = 0; position < plan.size() && position < values.size(); ++position) {
        const int index = plan.at(position);
        values[position] = index < 0 ? QVariant() : storedValue(m_meta->property(index).read(object));
    }
}

QVector<QMetaProperty> EntityDescription::columnProperties() const
{
    QVector<QMetaProperty> properties;
    properties.reserve(int(m_columns.size()));
    for (const Column &column : m_columns)
        properties.append(column.property);
    return properties;
}

QVariant EntityDescription::storedValue(const QVariant &value)
{
    // The reads filter on this text, and a bound QUuid would reach the drivers in braces.
    if (value.userType() == QMetaType::QUuid)
        return SharedHelpers::uuidToString(value.toUuid());
    return value;
}
