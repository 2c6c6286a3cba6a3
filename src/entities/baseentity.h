#ifndef OSTIVSHARED_BASEENTITY_H
#define OSTIVSHARED_BASEENTITY_H

#include "ostivshared_export.h"

#include <QObject>
#include <QString>

class QSqlQuery;

/**
 * The base of every stored record. A subclass declares its columns as Q_PROPERTYs of its own
 * (declaration order is column order) and names its table and key with Q_CLASSINFO "table" and
 * "primary_key"; the INSERT statement and its bound values are derived from that metadata.
 */
class OSTIVSHARED_EXPORT BaseEntity : public QObject
{
    Q_OBJECT
public:
    /** Makes an object without columns of its own; the subclasses hold them. */
    explicit BaseEntity(QObject *parent = nullptr);

    /** @return the "table" class information, or an empty string when the class names no table. */
    QString getTableName() const;
    /** @return the "primary_key" class information, or an empty string. */
    QString getPrimaryKeyColumn() const;

    /** @return the INSERT statement of this object for @p tableName; empty when nothing can be built. */
    QString getInsertQuery(const QString &tableName, bool includePrimaryKey, bool returning) const;
    /** The same, into the table named by the "table" class information. */
    QString getInsertQuery(bool includePrimaryKey, bool returning) const;

    /**
     * Binds every column of this object to the prepared @p query. UUID properties are bound as
     * the 36-character text without braces (the null UUID as the all-zero text, never NULL).
     */
    void bindValues(QSqlQuery &query, bool includePrimaryKey) const;
};

#endif
