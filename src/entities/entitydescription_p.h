#ifndef OSTIVSHARED_ENTITYDESCRIPTION_P_H
#define OSTIVSHARED_ENTITYDESCRIPTION_P_H

// Internal to the library; never installed.

#include <QByteArray>
#include <QHash>
#include <QMetaProperty>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVector>

#include <initializer_list>
#include <utility>
#include <vector>

class QObject;
class QSqlQuery;

/**
 * What the write path needs to know of one entity class, worked out once per meta-object and kept
 * for the life of the process: its columns (the readable properties its own class declares, in
 * declaration order; inherited ones are never columns), its key, the INSERT texts and the binding
 * plans of the statements that write it. The INSERT text, its binding and the UPDATE bindings all
 * come from here, so the placeholders of a statement and the values bound to it always match.
 *
 * Safe to use from any thread.
 */
class EntityDescription
{
public:
    enum class Uuids { AsRead, AsStoredText };

    /** The description of @p object's class. */
    static const EntityDescription &of(const QObject *object);

    const QString &primaryKey() const { return m_key; }

    /**
     * INSERT INTO "table" ("col",...) VALUES (:col,...), without the key column unless
     * @p includeKey, with RETURNING "key" when @p returning and the class names a key; names are
     * quoted as identifiers. Empty for an empty table name or a class without columns.
     */
    QString insertStatement(const QString &table, bool includeKey, bool returning) const;

    /** Binds @p object's columns to the placeholders of their names, as the text of insertStatement() names them. */
    void bindByName(QSqlQuery &query, const QObject *object, bool includeKey, Uuids uuids) const;
    /** The same values by position: for a statement made from insertStatement(). */
    void valuesInOrder(QVector<QVariant> &values, const QObject *object, bool includeKey) const;

    /**
     * The values by position of the placeholders @p placeholders of @p sql (an UPDATE written with
     * :name placeholders, taken apart by the caller) from the declared properties of those names; a
     * placeholder that differs from its property's name is listed in @p aliases, e.g.
     * {{":gr", "Group"}}. One without a property is null. The plan is worked out once per statement text.
     */
    void statementValues(QVector<QVariant> &values, const QObject *object, const QString &sql,
                         const QVector<QString> &placeholders,
                         std::initializer_list<std::pair<const char *, const char *>> aliases) const;

    /** The columns' properties, in declaration order: what the INSERT writes. */
    QVector<QMetaProperty> columnProperties() const;

    /** A value as it is stored: a UUID as its braceless text (the null UUID as all zeros), anything else as read. */
    static QVariant storedValue(const QVariant &value);

private:
    struct Column
    {
        QMetaProperty property;
        QString placeholder;
        bool key;
    };

    explicit EntityDescription(const QMetaObject *meta, const QString &key);
    template<typename Visit> void forEachColumn(bool includeKey, Visit visit) const;

    const QMetaObject *m_meta;
    QString m_key;
    std::vector<Column> m_columns;
    mutable QMutex m_mutex;
    mutable QHash<QString, QString> m_inserts; // by the choices and the table name
    mutable QHash<QString, QVector<int>> m_statementPlans; // property index per placeholder, -1 for none
};

#endif
