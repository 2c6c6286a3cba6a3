#ifndef BENCHDATABASE_H
#define BENCHDATABASE_H

// What the benchmarks share: the connection they measure on, opened on SQLite or on the server
// that OSTIV_TEST_PGHOST, OSTIV_TEST_PGPORT and OSTIV_TEST_PGUSER name.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>

namespace Bench {
const QString Connection = QStringLiteral("bench");

inline bool isSqlite(const QString &engine)
{
    return engine == QLatin1String("sqlite");
}

/** Registers and opens the connection "bench" to database @p name of @p engine ("sqlite" or "postgresql"). */
inline QSqlDatabase open(const QString &engine, const QString &name)
{
    QSqlDatabase db
        = QSqlDatabase::addDatabase(isSqlite(engine) ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), Connection);
    if (!isSqlite(engine)) {
        db.setHostName(qEnvironmentVariable("OSTIV_TEST_PGHOST"));
        db.setPort(qEnvironmentVariableIntValue("OSTIV_TEST_PGPORT"));
        db.setUserName(qEnvironmentVariable("OSTIV_TEST_PGUSER"));
    }
    db.setDatabaseName(name);
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(name), qPrintable(db.lastError().text()));
    return db;
}

/** Runs @p sql, or stops the benchmark with the error. */
inline void run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
}
/**
 * Makes database @p name of @p engine anew (the server's is dropped and created again; the SQLite
 * file is expected not to exist yet), lets @p fill fill it, and closes the connection again.
 */
inline void makeDatabase(const QString &engine, const QString &name, const std::function<void(QSqlDatabase)> &fill)
{
    if (!isSqlite(engine)) {
        {
            QSqlDatabase admin = open(engine, QStringLiteral("postgres"));
            run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            run(admin, QStringLiteral("CREATE DATABASE %1").arg(name));
            admin.close();
        }
        QSqlDatabase::removeDatabase(Connection);
    }
    fill(open(engine, name));
    QSqlDatabase::database(Connection).close();
    QSqlDatabase::removeDatabase(Connection);
}
} // namespace Bench

#endif
