// Eight processes writing to one embedded database file at once: every write the repository
// answered with a key is stored under it, and every other one was answered with 0.

#include "sqlscript.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

class tst_SqliteWriters : public QObject
{
    Q_OBJECT
private slots:
    void concurrentWritersLoseNothing();
};

void tst_SqliteWriters::concurrentWritersLoseNothing()
{
    const QString application = QStringLiteral("tst_sqlitewriters");
    QTemporaryDir home;
    // The children receive this folder as XDG_DATA_HOME and this application name below, so they
    // resolve to this same database file.
    const QString file = home.filePath(QStringLiteral("Morvane/%1/Database/kavro-ostiv.sqlite").arg(application));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    {
        // The schema is built on its own named connection. That connection is closed and removed
        // before any child starts, so the test process holds no open handle while the children
        // write.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        const QString error = SqlScript::runFile(db, QStringLiteral(OSTIV_SCHEMA_DIR "/sqlite.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        db.close();
    }
    // Called after the QSqlDatabase handle has left scope, as Qt requires before removing a
    // connection.
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));

    const int writers = 8;
    const int writesEach = 40;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("OSTIV_CHILD_APPLICATION"), application);
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < writers; ++i) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->setProcessEnvironment(environment);
        // Each child is started with the insert command and a write count, and prints one line per
        // write: the key it was given, or 0.
        children.back()->start(QStringLiteral(SQLITE_CHILD), {QStringLiteral("insert"), QString::number(writesEach)});
    }
    const QDeadlineTimer deadline(120000);
    bool finished = true;
    for (const auto &child : children)
        finished = child->waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1))) && finished;
    for (const auto &child : children) {
        if (child->state() != QProcess::NotRunning) {
            // Stragglers are killed and reaped before the verdict, so no child outlives the test.
            child->kill();
            child->waitForFinished();
        }
    }
    QVERIFY2(finished, "the writers did not finish in time");

    QList<int> answered;
    int refused = 0;
    for (const auto &child : children) {
        QCOMPARE(child->exitCode(), 0);
        const QStringList lines
            = QString::fromUtf8(child->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A child that printed fewer lines than writes lost an answer, whatever the answers were.
        QCOMPARE(lines.size(), writesEach);
        for (const QString &line : lines) {
            const int key = line.toInt();
            // A positive key was acknowledged. Anything else, 0 or unparsable, counts as a
            // refusal.
            if (key > 0)
                answered.append(key);
            else
                ++refused;
        }
    }
    QList<int> stored;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("result"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT id FROM sprav_nds")));
        while (query.next())
            stored.append(query.value(0).toInt());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("result"));
    std::sort(answered.begin(), answered.end());
    std::sort(stored.begin(), stored.end());
    qInfo("%d writes stored, %d refused", int(answered.size()), refused);
    // After sorting, equal lists mean each acknowledged key is stored once and no refused write
    // left a row.
    QCOMPARE(stored, answered);
}

QTEST_GUILESS_MAIN(tst_SqliteWriters)
#include "tst_sqlitewriters.moc"
