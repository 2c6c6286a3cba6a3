// A server that goes away: a backend ended under the repository, a server that stops and comes
// back, one that never answers. The repository reopens its connection by itself, runs nothing
// twice that may have changed data, and never waits without end.

#include "databasetestcase.h"

#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>

class tst_ServerConnection : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void reopensAfterBackendEnded_data();
    void reopensAfterBackendEnded();
    void writeCutOffWhileRunningIsNotRepeated();
    void lostHostTransactionFailsItsCommit();
    void failsFastWhileServerIsDownAndRecovers();
    void connectGivesUpOnSilentServer_data();
    void connectGivesUpOnSilentServer();

private:
    void endRepositoryBackend();
    int vatCount() { return count(QStringLiteral("sprav_nds")); }
};

// Ends the server process behind the test connection, which the repository uses too, and waits
// until it is gone.
void tst_ServerConnection::endRepositoryBackend()
{
    const int pid = scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    QVERIFY(pid > 0);
    const QString name = QStringLiteral("ostiv-test-terminator");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(database(), name);
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
        QSqlQuery query(other);
        QVERIFY_SQL(query, exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid)));
        QVERIFY(query.next() && query.value(0).toBool());
    }
    QSqlDatabase::removeDatabase(name);
}

void tst_ServerConnection::reopensAfterBackendEnded_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << QStringLiteral("read");
    QTest::newRow("prepared write") << QStringLiteral("insert");
    QTest::newRow("update") << QStringLiteral("update");
    QTest::newRow("delete as one unit") << QStringLiteral("unit");
}

void tst_ServerConnection::reopensAfterBackendEnded()
{
    SERVER_ONLY();
    QFETCH(QString, operation);
    VatEntity vat;
    vat.set_id(1);
    vat.set_name(QStringLiteral("twenty"));
    QCOMPARE(repository()->createVat(&vat, true), 1);
    QVERIFY(exec(QStringLiteral("INSERT INTO docs (id, guid) VALUES (5, '%1')")
                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))));

    endRepositoryBackend();
    QVERIFY2(database().isOpen(), "Qt does not notice that the backend is gone");
    // The statement meets the dead connection, which is then reopened; the statement had not
    // reached the server, so it runs again there.
    if (operation == QLatin1String("read")) {
        const QList<VatEntity *> vats = repository()->getVats(false);
        QCOMPARE(vats.size(), 1);
        qDeleteAll(vats);
    } else if (operation == QLatin1String("insert")) {
        vat.set_id(2);
        QCOMPARE(repository()->createVat(&vat, true), 2);
    } else if (operation == QLatin1String("unit")) {
        QVERIFY(repository()->deleteDocument(5));
        QCOMPARE(count(QStringLiteral("docs")), 0);
    } else {
        vat.set_name(QStringLiteral("changed"));
        QVERIFY(repository()->updateVat(&vat));
        QCOMPARE(scalar(QStringLiteral("SELECT name FROM sprav_nds WHERE id = 1")).toString(), vat.name());
    }
    QVERIFY2(!repository()->lastError().isValid(), qPrintable(repository()->lastError().text()));
    QCOMPARE(vatCount(), operation == QLatin1String("insert") ? 2 : 1);
}

void tst_ServerConnection::writeCutOffWhileRunningIsNotRepeated()
{
    SERVER_ONLY();
    // The insert ends its own backend while it runs, after counting itself in a sequence (which no
    // rollback takes back): the client cannot know whether such a write was applied.
    QVERIFY(exec(QStringLiteral("CREATE SEQUENCE insert_attempts")));
    QVERIFY(exec(QStringLiteral(
        "CREATE FUNCTION cut_off() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM nextval('insert_attempts'); "
        "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END$$")));
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER cut_off BEFORE INSERT ON sprav_nds FOR EACH ROW EXECUTE FUNCTION "
                                "cut_off()")));
    VatEntity vat;
    MessageCatcher catcher;
    QCOMPARE(repository()->createVat(&vat, false), 0);
    QVERIFY(repository()->lastError().isValid());
    QCOMPARE(catcher.messages(QtDebugMsg).size(), 1);

    QCOMPARE(scalar(QStringLiteral("SELECT last_value FROM insert_attempts")).toInt(), 1);
    QVERIFY(exec(QStringLiteral("DROP TRIGGER cut_off ON sprav_nds")));
    QVERIFY(repository()->createVat(&vat, false) > 0);
    QCOMPARE(vatCount(), 1);
}

void tst_ServerConnection::lostHostTransactionFailsItsCommit()
{
    SERVER_ONLY();
    VatEntity vat;
    QVERIFY(database().transaction());
    QVERIFY(repository()->createVat(&vat, false) > 0);
    endRepositoryBackend();

    // Run again on a new connection, the insert would be kept on its own while the first one is
    // gone, and the host's commit would seem to keep both.
    MessageCatcher catcher;
    QCOMPARE(repository()->createVat(&vat, false), 0);
    QVERIFY(repository()->lastError().isValid());
    QVERIFY2(!database().commit(), "the commit of a lost transaction must fail");
    QVERIFY(database().rollback());

    QVERIFY(repository()->createVat(&vat, false) > 0);
    QCOMPARE(vatCount(), 1);
}

void tst_ServerConnection::failsFastWhileServerIsDownAndRecovers()
{
    SERVER_ONLY();
    const QString control = qEnvironmentVariable("OSTIV_TEST_PGCTL");
    if (control.isEmpty()) {
        if (qEnvironmentVariableIsSet("OSTIV_TEST_REQUIRE_POSTGRES"))
            QFAIL("OSTIV_TEST_PGCTL is not set: scripts/test.sh sets it");
        QSKIP("needs OSTIV_TEST_PGCTL, the script that stops and starts the test server");
    }
    VatEntity vat;
    QVERIFY(repository()->createVat(&vat, false) > 0);

    QCOMPARE(QProcess::execute(control, {QStringLiteral("stop")}), 0);
    QElapsedTimer timer;
    timer.start();
    {
        MessageCatcher catcher;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(repository()->getVats(false).isEmpty());
            QVERIFY(repository()->lastError().isValid());
            QCOMPARE(repository()->createVat(&vat, false), 0);
            QVERIFY(repository()->lastError().isValid());
        }
    }
    const qint64 down = timer.elapsed();
    QCOMPARE(QProcess::execute(control, {QStringLiteral("start")}), 0);
    qInfo("six operations against the stopped server took %lld ms", down);
    QVERIFY2(down < 5000, "an operation must not wait for a server that is not there");

    timer.restart();
    QVERIFY2(repository()->createVat(&vat, false) > 0, qPrintable(repository()->lastError().text()));
    qInfo("the first operation after the restart took %lld ms", timer.elapsed());
    const QList<VatEntity *> vats = repository()->getVats(false);
    QCOMPARE(vats.size(), 2);
    qDeleteAll(vats);
}

void tst_ServerConnection::connectGivesUpOnSilentServer_data()
{
    QTest::addColumn<QByteArray>("environmentTimeout");
    QTest::addColumn<int>("atMostSeconds");
    QTest::newRow("the default of 10 s") << QByteArray() << 25;
    QTest::newRow("PGCONNECT_TIMEOUT decides") << QByteArray("2") << 8;
}

void tst_ServerConnection::connectGivesUpOnSilentServer()
{
    SERVER_ONLY();
    QFETCH(QByteArray, environmentTimeout);
    QFETCH(int, atMostSeconds);
    // The kernel accepts connections into the backlog of a listening socket; nobody ever answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    if (!environmentTimeout.isEmpty())
        qputenv("PGCONNECT_TIMEOUT", environmentTimeout);

    QElapsedTimer timer;
    timer.start();
    Repository::initInstance(DatabaseEngine::PostgreSql, QStringLiteral("127.0.0.1"), silent.serverPort(),
                             QStringLiteral("nobody"), QString(), QStringLiteral("nothing"));
    const qint64 elapsed = timer.elapsed();
    qunsetenv("PGCONNECT_TIMEOUT");
    qInfo("connecting gave up after %lld ms", elapsed);
    QVERIFY(!Repository::instance()->database().isOpen());
    QVERIFY(Repository::instance()->database().connectOptions().contains(QLatin1String("keepalives=1")));
    Repository::freeInstance();
    QVERIFY(elapsed < atMostSeconds * 1000);
}

QTEST_GUILESS_MAIN(tst_ServerConnection)
#include "tst_serverconnection.moc"
