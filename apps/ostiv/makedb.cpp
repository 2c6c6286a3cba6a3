// ostiv-makedb OUTPUT SCRIPT...: builds a fresh SQLite database from SQL scripts, all in one
// transaction. The build makes the sample host's pristine database with it.

#include "sqlscript.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    if (arguments.size() < 3) {
        err << "usage: ostiv-makedb OUTPUT SCRIPT...\n";
        return 2;
    }
    const QString output = arguments.at(1);
    const QString partial = output + QStringLiteral(".partial");
    QFile::remove(partial);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("makedb"));
        db.setDatabaseName(partial);
        if (!db.open())
            error = db.lastError().text();
        else if (!db.transaction())
            error = db.lastError().text();
        for (int i = 2; error.isEmpty() && i < arguments.size(); ++i)
            error = SqlScript::runFile(db, arguments.at(i));
        if (error.isEmpty() && !db.commit())
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("makedb"));
    // Written under another name first, so that a failed build leaves no half-made database behind.
    if (error.isEmpty() && (!(QFile::remove(output) || !QFile::exists(output)) || !QFile::rename(partial, output)))
        error = QStringLiteral("cannot write %1").arg(output);
    if (!error.isEmpty()) {
        QFile::remove(partial);
        err << "ostiv-makedb: " << error << '\n';
        return 1;
    }
    return 0;
}
