#include "sqlscript.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QStringList SqlScript::statements(const QString &script)
{
    QStringList code;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("--")))
            code.append(line);
    }
    QStringList result;
    for (const QString &statement : code.join(QLatin1Char('\n')).split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty())
            result.append(statement.trimmed());
    }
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
        if (!query.exec(statement))
            return query.lastError().text() + QLatin1String(" in: ") + statement;
    }
    return QString();
}
