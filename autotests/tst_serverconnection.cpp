// A server that goes away: a backend ended under the repository, a server that stops and comes
// back, one that never answers. The repository reopens its connection by itself, runs nothing
// twice that may have changed data, and never waits without end.

#include "databasetestcase.h"
#include "tcprelay.h"

#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDriver>
#include <QTcpServer>
#include <QThread>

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
    void silentServerIsNotWaitedForOnEveryCall();
    void idleCheckKeepsAHealthyTlsConnection();
    void stalledNetworkIsGivenUp();

private:
    void endRepositoryBackend();
    /** The test server's address over TCP (with TLS), or empty; skips or fails the test then. */
    QString tcpHost();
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
    QVERIFY2(repository()->lastError().text().contains(QLatin1String("whether the write was applied is unknown")),
             qPrintable(repository()->lastError().text()));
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

QString tst_ServerConnection::tcpHost()
{
    const QString host = qEnvironmentVariable("OSTIV_TEST_PGTCPHOST");
    if (host.isEmpty() && qEnvironmentVariableIsSet("OSTIV_TEST_REQUIRE_POSTGRES"))
        qWarning("OSTIV_TEST_PGTCPHOST is not set: scripts/test.sh sets it");
    return host;
}

// After an open that waited the whole connect timeout, the next calls fail at once instead of
// each waiting as long again: a window that calls the repository five times does not freeze for
// five timeouts.
void tst_ServerConnection::silentServerIsNotWaitedForOnEveryCall()
{
    SERVER_ONLY();
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    qputenv("PGCONNECT_TIMEOUT", "2");
    Repository repository(DatabaseEngine::PostgreSql, QStringLiteral("127.0.0.1"), silent.serverPort(),
                          QStringLiteral("nobody"), QString(), QStringLiteral("nothing"));
    QElapsedTimer timer;
    timer.start();
    for (int call = 0; call < 5; ++call) {
        QVERIFY(repository.getVats(false).isEmpty());
        QVERIFY(repository.lastError().isValid());
    }
    const qint64 elapsed = timer.elapsed();
    qunsetenv("PGCONNECT_TIMEOUT");
    qInfo("five reads after the failed open took %lld ms", elapsed);
    QVERIFY(elapsed < 1500);
}

// Over TCP the connection speaks TLS, and the bytes of a notification waiting on the socket are a
// TLS record: the check for a server's goodbye must read them through libpq, keep the connection,
// and leave the notification to the driver.
void tst_ServerConnection::idleCheckKeepsAHealthyTlsConnection()
{
    SERVER_ONLY();
    const QString host = tcpHost();
    if (host.isEmpty())
        QSKIP("needs OSTIV_TEST_PGTCPHOST, the test server's TCP address");
    Repository repository(DatabaseEngine::PostgreSql, host, postgresPort(), postgresUser(), QString(), databaseName());
    QSqlDatabase connection = repository.database();
    QVERIFY2(connection.isOpen(), qPrintable(connection.lastError().text()));
    const auto backend = [&connection] {
        QSqlQuery query(connection);
        return query.exec(QStringLiteral("SELECT pid FROM pg_stat_ssl WHERE pid = pg_backend_pid() AND ssl"))
                && query.next()
            ? query.value(0).toInt()
            : 0;
    };
    const int before = backend();
    QVERIFY2(before > 0, "the connection does not use TLS");
    QSqlDriver *driver = connection.driver();
    QStringList received;
    connect(driver, QOverload<const QString &, QSqlDriver::NotificationSource, const QVariant &>::of(&QSqlDriver::notification),
            this, [&received](const QString &name) { received.append(name); });
    QVERIFY(driver->subscribeToNotification(QStringLiteral("ostiv_test")));
    QVERIFY(exec(QStringLiteral("NOTIFY ostiv_test")));
    // No event loop runs until the repository's next call: the notification waits on its socket.
    QThread::msleep(300);
    qDeleteAll(repository.getVats(false));
    QVERIFY2(!repository.lastError().isValid(), qPrintable(repository.lastError().text()));
    QCOMPARE(backend(), before);
    QTRY_COMPARE(received, QStringList {QStringLiteral("ostiv_test")});
    connection = QSqlDatabase();
}

// The network between host and server stops carrying anything: the write fails within the
// response timeout and the grace after its cancel, the server never runs it, and once traffic
// flows again the repository works on a new connection.
void tst_ServerConnection::stalledNetworkIsGivenUp()
{
    SERVER_ONLY();
    const QString host = tcpHost();
    if (host.isEmpty())
        QSKIP("needs OSTIV_TEST_PGTCPHOST, the test server's TCP address");
    TcpRelay relay(host, postgresPort());
    QVERIFY(relay.port() > 0);
    qputenv("PGCONNECT_TIMEOUT", "2");
    Repository repository(DatabaseEngine::PostgreSql, QStringLiteral("127.0.0.1"), relay.port(), postgresUser(),
                          QString(), databaseName());
    repository.setResponseTimeout(1000);
    VatEntity vat;
    QVERIFY2(repository.createVat(&vat, false) > 0, qPrintable(repository.lastError().text()));
    QVERIFY(exec(QStringLiteral("DELETE FROM sprav_nds")));

    QVERIFY(relay.command("stall"));
    QElapsedTimer timer;
    timer.start();
    int key;
    {
        MessageCatcher quiet;
        key = repository.createVat(&vat, false);
    }
    const qint64 waited = timer.elapsed();
    qInfo("the write over the stalled network ended after %lld ms: %s", waited,
          qPrintable(repository.lastError().text()));
    QCOMPARE(key, 0);
    QVERIFY(repository.lastError().isValid());
    QVERIFY2(waited < 15000, "the write waited on past its limits");

    QVERIFY(relay.command("pass"));
    // The open that failed while the network stalled holds further opens back for as long as it waited.
    QElapsedTimer recovery;
    recovery.start();
    bool written = false;
    while (!written && recovery.elapsed() < 15000) {
        MessageCatcher quiet;
        written = repository.createVat(&vat, false) > 0;
        if (!written)
            QTest::qWait(100);
    }
    qunsetenv("PGCONNECT_TIMEOUT");
    QVERIFY2(written, qPrintable(repository.lastError().text()));
    QCOMPARE(vatCount(), 1);
}

QTEST_GUILESS_MAIN(tst_ServerConnection)
#include "tst_serverconnection.moc"
