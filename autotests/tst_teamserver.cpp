#include "databasetestcase.h"

#include "repository/repositoryconnection_p.h"
#include "sqlscript.h"

#include <OstivShared/documententity.h>
#include <OstivShared/normativetreeentity.h>
#include <OstivShared/vatentity.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <signal.h>

#define POOLER_ONLY()                                                                                                  \
    SERVER_ONLY();                                                                                                     \
    if (!poolerConfigured())                                                                                           \
        QSKIP("no connection pooler: scripts/test.sh starts one when pgbouncer is installed");

/**
 * A server as teams run it: several hosts at once behind a connection pooler in transaction
 * pooling (the pgbouncer that scripts/pgcluster.sh starts, two server connections per database),
 * and a primary whose standby takes over.
 */
class tst_TeamServer : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void hostsShareATransactionPooler_data();
    void hostsShareATransactionPooler();
    void otherClientsStatementsNeverRun();
    void statementNamesNeverStandForAnotherText();
    void followsAStandbyThatTakesOver();
    void hostOptionsKeepTheLibrarys();
    void claimsEndWithTheirSession();
    void otherSessionsAreToldOfChanges();

private:
    ServerSettings throughPooler() const
    {
        ServerSettings settings;
        settings.setHosts({poolerHost()});
        settings.setPorts({poolerPort()});
        settings.setUserName(postgresUser());
        settings.setDatabaseName(databaseName());
        return settings;
    }
    /** The name of the node with key @p key in the section tree of @p base; empty when there is none. */
    QString nodeName(int base, int key)
    {
        return scalar(QStringLiteral("SELECT name FROM geo%1_base1 WHERE id = %2").arg(base).arg(key)).toString();
    }
};

void tst_TeamServer::hostsShareATransactionPooler_data()
{
    QTest::addColumn<QString>("poolMode");
    // Without the setting, statements kept on one server connection are not found on the other:
    // operations may fail, but none may run another client's statement.
    QTest::newRow("with the setting") << QStringLiteral("transaction");
    QTest::newRow("without the setting") << QString();
}

void tst_TeamServer::hostsShareATransactionPooler()
{
    POOLER_ONLY();
    QFETCH(QString, poolMode);
    // Four hosts, each writing into the section tree of a base of its own, alone and in
    // transactions, and reading it, all through the pooler's two server connections.
    const QList<int> bases {1, 3, 5, 6};
    const int rounds = 15;
    std::vector<std::unique_ptr<QProcess>> hosts;
    for (int base : bases) {
        hosts.push_back(std::make_unique<QProcess>());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OSTIVSHARED_POOL_MODE"), poolMode);
        hosts.back()->setProcessEnvironment(environment);
        hosts.back()->start(QStringLiteral(POOL_HOST), {poolerHost(), QString::number(poolerPort()), databaseName(),
                                                        QString::number(base), QString::number(rounds)});
    }
    const bool setting = !poolMode.isEmpty();
    int acknowledged = 0;
    int failed = 0;
    for (const auto &host : hosts) {
        QVERIFY(host->waitForFinished(120000));
        QCOMPARE(host->exitCode(), 0);
        const QStringList lines = QString::fromUtf8(host->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("fail ")) && !setting) {
                ++failed;
                continue;
            }
            QVERIFY2(line.startsWith(QLatin1String("ack ")), qPrintable(line));
            const QStringList fields = line.split(QLatin1Char(' '));
            // Stored in its own table under the key it was given, never in another base's.
            QCOMPARE(nodeName(fields.at(1).toInt(), fields.at(2).toInt()), fields.at(3));
            ++acknowledged;
        }
    }
    if (setting)
        QCOMPARE(acknowledged, 3 * rounds * bases.size());
    qInfo("%d writes acknowledged, %d operations failed", acknowledged, failed);
    // Nothing but what was acknowledged is stored.
    int stored = 0;
    for (int base : bases)
        stored += count(QStringLiteral("geo%1_base1").arg(base));
    QCOMPARE(stored, acknowledged);
}

void tst_TeamServer::otherClientsStatementsNeverRun()
{
    POOLER_ONLY();
    // Another client of the pooler keeps statements under the names Qt's driver gives its own
    // (qpsqlpstmt_1, 2, ...) on both server connections, each one writing into a trap, with the
    // parameters a node's INSERT has. Between the repository's writes it makes them anew, as a
    // client on a shared server connection may at any time.
    QVERIFY(exec(QStringLiteral("CREATE TABLE trap (name text, parent int, nd int)")));
    std::vector<QSqlDatabase> others;
    for (int i = 0; i < 2; ++i) {
        const QSqlDatabase other
            = openServerConnection(QStringLiteral("other%1").arg(i), QString(), poolerHost(), poolerPort());
        QVERIFY2(other.isOpen(), qPrintable(other.lastError().text()));
        others.push_back(other);
    }
    const auto setTraps = [&] {
        // Two transactions at once hold both server connections of the pool.
        for (QSqlDatabase &other : others)
            QVERIFY(other.transaction());
        for (QSqlDatabase &other : others) {
            QSqlQuery query(other);
            QVERIFY_SQL(query, exec(QStringLiteral("DEALLOCATE ALL")));
            for (int n = 1; n <= 16; ++n) {
                QVERIFY_SQL(query, exec(QStringLiteral("PREPARE qpsqlpstmt_%1 (text, int, int) AS INSERT INTO trap "
                                                       "VALUES ($1, $2, $3)")
                                            .arg(n, 0, 16)));
            }
        }
        for (QSqlDatabase &other : others)
            QVERIFY(other.commit());
    };
    // Without the pool setting the repository keeps its statements on the server, where the other
    // client's DEALLOCATE ALL drops them: such a write fails or is prepared anew, but never runs
    // the other client's statement. With it, nothing is kept and every write succeeds.
    for (const bool setting : {false, true}) {
        ServerSettings settings = throughPooler();
        settings.setPoolMode(setting ? ServerSettings::PoolMode::Transaction : ServerSettings::PoolMode::Session);
        Repository repository(settings);
        QVERIFY(repository.database().isOpen());
        for (int i = 0; i < 10; ++i) {
            setTraps();
            NormativeTreeEntity node;
            node.set_name(QStringLiteral("node %1 %2").arg(setting).arg(i));
            const int key = repository.createNormativeTreeEntity(1, &node, false);
            QVERIFY2(key > 0 || !setting, qPrintable(repository.lastError().text()));
            if (key == 0)
                continue;
            QCOMPARE(nodeName(1, key), node.name());
            node.set_id(key);
            node.set_name(QStringLiteral("renamed %1 %2").arg(setting).arg(i));
            if (repository.updateNormativeTreeEntity(1, &node))
                QCOMPARE(nodeName(1, key), node.name());
            else
                QVERIFY(!setting);
        }
    }
    QCOMPARE(count(QStringLiteral("trap")), 0);
    others.clear();
    for (int i = 0; i < 2; ++i)
        QSqlDatabase::removeDatabase(QStringLiteral("other%1").arg(i));
}

void tst_TeamServer::statementNamesNeverStandForAnotherText()
{
    POOLER_ONLY();
    // Two connections behind the pooler forced to one tag meet each other's statement names on the
    // shared server connections as far as names can meet: a name stands for one text only, so a
    // name the other prepared there is this very statement, and each write runs its own statement
    // or fails (the server connection does not know it), and is never stored elsewhere.
    RepositoryConnectionTesting::setStatementTag(QByteArrayLiteral("meet"));
    const auto untag = qScopeGuard([] { RepositoryConnectionTesting::setStatementTag(QByteArray()); });
    const QString otherName = QStringLiteral("meeting-other");
    {
        const QSqlDatabase other = openServerConnection(otherName, QString(), poolerHost(), poolerPort());
        QVERIFY2(other.isOpen(), qPrintable(other.lastError().text()));
    }
    int written = 0;
    int failed = 0;
    {
        Repository first(throughPooler());
        Repository second(otherName);
        const std::vector<std::pair<Repository *, int>> writers {{&first, 1}, {&second, 3}, {&second, 1}, {&first, 3}};
        for (int i = 0; i < 20; ++i) {
            for (const auto &writer : writers) {
                NormativeTreeEntity node;
                node.set_name(QStringLiteral("%1 %2").arg(writer.first == &first ? "first" : "second").arg(i));
                const int key = writer.first->createNormativeTreeEntity(uchar(writer.second), &node, false);
                if (key == 0) {
                    ++failed;
                    continue;
                }
                QCOMPARE(nodeName(writer.second, key), node.name());
                ++written;
            }
        }
    }
    QSqlDatabase::removeDatabase(otherName);
    qInfo("%d written, %d failed", written, failed);
    QCOMPARE(count(QStringLiteral("geo1_base1")) + count(QStringLiteral("geo3_base1")), written);
}

void tst_TeamServer::followsAStandbyThatTakesOver()
{
    SERVER_ONLY();
    QTemporaryDir folder;
    QProcess pair;
    const auto runPair = [&](const QString &command) {
        pair.start(QStringLiteral(PG_PAIR), {command, folder.path()});
        return pair.waitForFinished(120000) && pair.exitStatus() == QProcess::NormalExit && pair.exitCode() == 0;
    };
    const auto stopPair = qScopeGuard([&] { runPair(QStringLiteral("stop")); });
    QVERIFY2(runPair(QStringLiteral("start")), pair.readAllStandardError().constData());
    const QStringList ports = QString::fromLatin1(pair.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    QCOMPARE(ports.size(), 2);
    const auto openPairServer = [&](const QString &name, int port) {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        database.setHostName(folder.path());
        database.setPort(port);
        database.setUserName(QStringLiteral("postgres"));
        database.setDatabaseName(QStringLiteral("postgres"));
        database.open();
        return database;
    };
    {
        QSqlDatabase admin = openPairServer(QStringLiteral("pair-admin"), ports.at(0).toInt());
        QVERIFY2(admin.isOpen(), qPrintable(admin.lastError().text()));
        const QString error = SqlScript::runFile(admin, QStringLiteral(OSTIV_SCHEMA_DIR "/postgresql.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pair-admin"));

    ServerSettings settings;
    settings.setHosts({folder.path(), folder.path()});
    settings.setPorts({ports.at(0).toInt(), ports.at(1).toInt()});
    settings.setUserName(QStringLiteral("postgres"));
    settings.setDatabaseName(QStringLiteral("postgres"));
    // The standby alone takes no writes, and says why.
    {
        ServerSettings standby = settings;
        standby.setHosts({folder.path()});
        standby.setPorts({ports.at(1).toInt()});
        Repository repository(standby);
        VatEntity vat;
        vat.set_name(QStringLiteral("refused"));
        QCOMPARE(repository.createVat(&vat, false), 0);
        QVERIFY2(repository.lastError().text().contains(QLatin1String("standby")),
                 qPrintable(repository.lastError().text()));
    }
    settings.setTargetSessionAttributes(QStringLiteral("read-write"));
    Repository repository(settings);
    repository.setResponseTimeout(5000);
    QVERIFY2(repository.database().isOpen(), qPrintable(repository.database().lastError().text()));

    // Writes go on while the primary dies and the standby is promoted; every one acknowledged
    // must be on the new primary.
    QStringList acknowledged;
    int failed = 0;
    int afterFailover = 0;
    QProcess failover;
    QElapsedTimer clock;
    clock.start();
    qint64 failoverBegan = -1;
    qint64 firstFailure = -1;
    qint64 resumed = -1;
    for (int i = 0; afterFailover < 20 && clock.elapsed() < 60000; ++i) {
        if (i == 30) {
            failoverBegan = clock.elapsed();
            failover.start(QStringLiteral(PG_PAIR), {QStringLiteral("fail-over"), folder.path()});
        }
        VatEntity vat;
        vat.set_name(QStringLiteral("vat %1").arg(i));
        if (repository.createVat(&vat, false) > 0) {
            acknowledged.append(vat.name());
            if (firstFailure >= 0 && resumed < 0)
                resumed = clock.elapsed();
            // Looked at without an event loop: waitForFinished(0) only notices an exit.
            if (i > 30 && (failover.state() == QProcess::NotRunning || failover.waitForFinished(0)))
                ++afterFailover;
        } else {
            ++failed;
            if (firstFailure < 0)
                firstFailure = clock.elapsed();
            QThread::msleep(10);
        }
    }
    QVERIFY(failover.state() == QProcess::NotRunning || failover.waitForFinished(60000));
    QCOMPARE(failover.exitCode(), 0);
    QCOMPARE(afterFailover, 20); // writes resumed on the new primary
    qInfo("%d writes acknowledged, %d failed during the failover; writes again %lld ms after it began",
          int(acknowledged.size()), failed, resumed - failoverBegan);

    QSqlDatabase promoted = openPairServer(QStringLiteral("pair-check"), ports.at(1).toInt());
    QVERIFY2(promoted.isOpen(), qPrintable(promoted.lastError().text()));
    QStringList stored;
    {
        QSqlQuery query(promoted);
        QVERIFY_SQL(query, exec(QStringLiteral("SELECT name FROM sprav_nds")));
        while (query.next())
            stored.append(query.value(0).toString());
    }
    promoted = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("pair-check"));
    for (const QString &name : qAsConst(acknowledged))
        QVERIFY2(stored.contains(name), qPrintable(name + QStringLiteral(" was acknowledged and is lost")));
}

void tst_TeamServer::hostOptionsKeepTheLibrarys()
{
    SERVER_ONLY();
    ServerSettings settings;
    settings.setHosts({postgresHost()});
    settings.setPorts({postgresPort()});
    settings.setUserName(postgresUser());
    settings.setDatabaseName(databaseName());
    settings.setConnectOptions(QStringLiteral("connect_timeout=3;application_name=team"));
    Repository repository(settings);
    QVERIFY(repository.database().isOpen());
    const auto options = [&] { return repository.database().connectOptions().split(QLatin1Char(';')); };
    QVERIFY(options().contains(QLatin1String("connect_timeout=3")));
    QVERIFY(!options().contains(QLatin1String("connect_timeout=10")));
    QVERIFY(options().contains(QLatin1String("keepalives_idle=60")));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'team'")).toInt(), 1);

    // Options a host sets later replace nothing of the library's either, from the next open on.
    QSqlDatabase database = repository.database();
    database.setConnectOptions(QStringLiteral("application_name=later"));
    QVERIFY(exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'team'")));
    qDeleteAll(repository.getVats(false));
    QVERIFY2(!repository.lastError().isValid(), qPrintable(repository.lastError().text()));
    QVERIFY(options().contains(QLatin1String("application_name=later")));
    QVERIFY(options().contains(QLatin1String("keepalives=1")));
    QVERIFY(options().contains(QLatin1String("connect_timeout=10")));
}

void tst_TeamServer::claimsEndWithTheirSession()
{
    Repository *repository = this->repository();
    const int document = storeDocument(QStringLiteral("claimed"), 0);
    QVERIFY(document > 0);
    if (!isPostgres()) {
        // One user works on the file: a claim always succeeds.
        QVERIFY(repository->claimDocument(document));
        QVERIFY(repository->releaseDocument(document));
        return;
    }
    // Another host claims the document and is killed while it holds it.
    QProcess holder;
    holder.start(QStringLiteral(POOL_HOST), {postgresHost(), QString::number(postgresPort()), databaseName(),
                                             QStringLiteral("claim"), QString::number(document)});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("claimed"));
    const auto killHolder = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished();
    });

    DocumentClaim claim;
    QVERIFY(!repository->claimDocument(document, &claim));
    QVERIFY(claim.held);
    QVERIFY(!claim.ours);
    QCOMPARE(claim.application, QStringLiteral("poolhost"));
    QCOMPARE(claim.role, postgresUser());
    QVERIFY(claim.sessionStart.isValid());
    QVERIFY(repository->isDocumentOpened(document)); // for hosts that read the mark alone

    QElapsedTimer freed;
    ::kill(pid_t(holder.processId()), SIGKILL);
    freed.start();
    while (!repository->claimDocument(document) && freed.elapsed() < 10000)
        QThread::msleep(5);
    const qint64 waited = freed.elapsed();
    QVERIFY2(waited < 10000, "the killed host's claim never ended");
    qInfo("the claim of a killed host was free again after %lld ms", waited);
    const DocumentClaim ours = repository->documentClaim(document);
    QVERIFY(ours.held && ours.ours);
    QVERIFY(repository->claimDocument(document)); // claiming again changes nothing
    QVERIFY(repository->releaseDocument(document));
    QVERIFY(!repository->documentClaim(document).held);
    QVERIFY(!repository->isDocumentOpened(document));
    QVERIFY(!repository->releaseDocument(document));
}

void tst_TeamServer::otherSessionsAreToldOfChanges()
{
    SERVER_ONLY();
    {
        const QSqlDatabase other = openServerConnection(QStringLiteral("listener"));
        QVERIFY2(other.isOpen(), qPrintable(other.lastError().text()));
    }
    {
        Repository listener(QStringLiteral("listener"));
        QSignalSpy told(&listener, &Repository::documentChanged);
        QSignalSpy toldItself(repository(), &Repository::documentChanged);
        QElapsedTimer clock;
        clock.start();
        const int key = storeDocument(QStringLiteral("told"), 2);
        QVERIFY(key > 0);
        const std::unique_ptr<DocumentEntity> document(repository()->getDocument(key));
        QTRY_VERIFY_WITH_TIMEOUT(told.contains(QVariantList {document->guid()}), 1000);
        qInfo("another session was told of a committed change after %lld ms", clock.elapsed());

        // Every later change, a line's too, and across a lost connection of the listener.
        QVERIFY(exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                    "current_database() AND pid <> pg_backend_pid()")));
        QTest::qWait(100);
        qDeleteAll(listener.getDocuments()); // reopens the listener's connection
        told.clear();
        QVERIFY(exec(QStringLiteral("UPDATE doc_expenses SET name = 'changed' WHERE docid = %1").arg(key)));
        QTRY_VERIFY_WITH_TIMEOUT(told.contains(QVariantList {document->guid()}), 1000);
        QCOMPARE(toldItself.count(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("listener"));
}

QTEST_MAIN(tst_TeamServer)
#include "tst_teamserver.moc"
