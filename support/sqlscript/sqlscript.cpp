/*
 * Splits a script into statements and runs them in order on one connection: runFile reads the file
 * as UTF-8, statements() cuts it at unquoted semicolons, and run() executes them.
 */
#include "sqlscript.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QStringList SqlScript::statements(const QString &script)
{
    QStringList code;
    // Only a line whose trimmed text begins with "--" is dropped; a "--" after code on a line
    // stays in the statement.
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("--")))
            code.append(line);
    }
    // A semicolon inside a quoted text or a dollar-quoted body (a function's) ends nothing.
    const QString text = code.join(QLatin1Char('\n'));
    QStringList result;
    QString statement;
    bool quoted = false;
    bool dollarQuoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!dollarQuoted && c == QLatin1Char('\''))
            quoted = !quoted;
        // "$$" is consumed as a pair and opens or closes a body only outside single quotes, so a
        // semicolon inside either kind of quote is kept.
        if (!quoted && text.midRef(i, 2) == QLatin1String("$$")) {
            dollarQuoted = !dollarQuoted;
            statement += QLatin1String("$$");
            ++i;
            continue;
        }
        // For "a; 'b;c'; d" this yields "a", "'b;c'" and "d"; empty pieces such as ";;" add
        // nothing.
        if (c == QLatin1Char(';') && !quoted && !dollarQuoted) {
            if (!statement.trimmed().isEmpty())
                result.append(statement.trimmed());
            statement.clear();
            continue;
        }
        statement += c;
    }
    // The last statement needs no closing semicolon.
    if (!statement.trimmed().isEmpty())
        result.append(statement.trimmed());
    return result;
}

QString SqlScript::runFile(QSqlDatabase database, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString());
    return run(database, statements(QString::fromUtf8(file.readAll())));
}

QString SqlScript::run(QSqlDatabase database, const QStringList &statements)
{
    QSqlQuery query(database);
    for (const QString &statement : statements) {
        // Statements after a failing one are not run, and the error names the failing statement.
        if (!query.exec(statement))
            return query.lastError().text() + QLatin1String(" in: ") + statement;
    }
    return QString();
}
