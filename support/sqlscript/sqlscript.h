#ifndef SQLSCRIPT_H
#define SQLSCRIPT_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

/**
 * Runs SQL script files such as the shipped schema: statements end with a semicolon, and lines
 * starting with "--" are comments; a semicolon inside a quoted text or a $$-quoted body does not
 * end a statement. Meant for our own scripts only, not for arbitrary SQL.
 */
class SqlScript
{
public:
    static QStringList statements(const QString &script);
    /** Runs every statement of @p fileName on @p database. @return an empty string, or the first error. */
    static QString runFile(QSqlDatabase database, const QString &fileName);
    static QString run(QSqlDatabase database, const QStringList &statements);
};

#endif
