// An operation that reports success did all of its work; one that reports failure did none of it.
// Held here against a connection that is lost between any two statements of an operation, a read
// or a write that fails after it has begun, and a statement that would run without end.

#include "databasetestcase.h"
#include "repository/repositoryconnection_p.h"

#include <OstivShared/documententity.h>
#include <OstivShared/documenttransfer.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

#include <QElapsedTimer>
#include <QProcess>

#include <functional>

#include <signal.h>

namespace {
// The hook runs inside the library, with no way to carry a test's state: it reads these.
int statementsSeen = 0;
int endBeforeStatement = 0;
int backendToEnd = 0;
const auto TerminatorName = QStringLiteral("ostiv-test-terminator");

// Ends the repository's backend from another connection just before the chosen statement is sent.
void endBackendBeforeChosenStatement(int)
{
    if (++statementsSeen != endBeforeStatement)
        return;
    QSqlQuery query(QSqlDatabase::database(TerminatorName));
    if (!query.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(backendToEnd)))
        qFatal("cannot end the backend: %s", qPrintable(query.lastError().text()));
}

struct Outcome
{
    bool reportedOk;
    QString lastError;
};
} // namespace

class tst_OperationOutcomes : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void lostConnectionFailsTheWholeOperation_data();
    void lostConnectionFailsTheWholeOperation();
    void hostTransactionRecoversAfterAnOutage_data();
    void hostTransactionRecoversAfterAnOutage();
    void writeWaitsForItsDeferredError();
    void readFailingHalfwayIsAFailure_data();
    void readFailingHalfwayIsAFailure();
    void readRunsOneStatementOnly_data();
    void readRunsOneStatementOnly();
    void endlessStatementIsCancelled();
    void stalledServerIsGivenUp();

private:
    /** The rows of the tables an operation touches, as one text to compare. */
    QString contents();
};

QString tst_OperationOutcomes::contents()
{
    return QStringLiteral("vat %1, docs %2, lines %3, organisations %4")
        .arg(count(QStringLiteral("sprav_nds")))
        .arg(count(QStringLiteral("docs")))
        .arg(count(QStringLiteral("doc_expenses")))
        .arg(count(QStringLiteral("sprav_org")));
}

void tst_OperationOutcomes::lostConnectionFailsTheWholeOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("createEntities") << QStringLiteral("createEntities");
    QTest::newRow("deleteDocument") << QStringLiteral("deleteDocument");
    QTest::newRow("importDocument") << QStringLiteral("importDocument");
    QTest::newRow("the repository's transaction") << QStringLiteral("repositoryTransaction");
    QTest::newRow("Qt's transaction") << QStringLiteral("qtTransaction");
}

// Runs the operation once for every statement it sends, the connection ended before that
// statement: each time it either reports success with all of its work there, or failure with none
// of it, and the next operation works on a new connection.
void tst_OperationOutcomes::lostConnectionFailsTheWholeOperation()
{
    SERVER_ONLY();
    QFETCH(QString, operation);

    QByteArray exported;
    if (operation == QLatin1String("importDocument")) {
        exported = DocumentTransfer(repository()).exportDocument(storeDocument(QStringLiteral("СМ-1"), 3, true));
        QVERIFY(!exported.isEmpty());
    }
    const auto prepare = [&] {
        for (const char *table : {"doc_expenses", "docs", "sprav_org", "sprav_nds"})
            QVERIFY(exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        if (operation == QLatin1String("deleteDocument"))
            QVERIFY(storeDocument(QStringLiteral("12-5"), 2, false, 5) > 0);
    };
    const auto run = [&]() -> bool {
        VatEntity vats[3];
        if (operation == QLatin1String("createEntities")) {
            QList<BaseEntity *> entities;
            for (VatEntity &vat : vats)
                entities.append(&vat);
            repository()->createEntities(entities, false);
            return !repository()->lastError().isValid();
        }
        if (operation == QLatin1String("deleteDocument"))
            return repository()->deleteDocument(5);
        if (operation == QLatin1String("importDocument"))
            return DocumentTransfer(repository()).importDocument(exported) > 0;
        const bool ours = operation == QLatin1String("repositoryTransaction");
        if (!(ours ? repository()->transaction() : database().transaction()))
            return false;
        bool written = true;
        for (VatEntity &vat : vats)
            written = repository()->createVat(&vat, false) > 0 && written;
        if (ours)
            return (written && repository()->commit()) || !repository()->rollback();
        return (written && database().commit()) || !database().rollback();
    };

    prepare();
    const QString before = contents();
    RepositoryConnectionTesting::setStatementHook(endBackendBeforeChosenStatement);
    statementsSeen = 0;
    endBeforeStatement = 0;
    QVERIFY(run());
    const QString after = contents();
    const int statements = statementsSeen;
    QVERIFY(statements > 1);
    QVERIFY(before != after);

    QSqlDatabase terminator = QSqlDatabase::cloneDatabase(database(), TerminatorName);
    QVERIFY(terminator.open());
    int kept = 0;
    for (int chosen = 1; chosen <= statements; ++chosen) {
        RepositoryConnectionTesting::setStatementHook(nullptr);
        prepare();
        backendToEnd = scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        RepositoryConnectionTesting::setStatementHook(endBackendBeforeChosenStatement);
        statementsSeen = 0;
        endBeforeStatement = chosen;
        QtMessageHandler quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        const bool ok = run();
        const QString error = repository()->lastError().text();
        qInstallMessageHandler(quiet);
        RepositoryConnectionTesting::setStatementHook(nullptr);
        const QString now = contents();
        const QByteArray where = QStringLiteral("ended before statement %1 of %2: reported %3 (%4), holds %5")
                                     .arg(chosen)
                                     .arg(statements)
                                     .arg(ok ? QStringLiteral("ok") : QStringLiteral("failure"), error, now)
                                     .toUtf8();
        QVERIFY2(now == (ok ? after : before), where.constData());
        kept += ok;
        VatEntity probe;
        QVERIFY2(repository()->createVat(&probe, false) > 0, qPrintable(repository()->lastError().text()));
    }
    terminator = QSqlDatabase();
    QSqlDatabase::removeDatabase(TerminatorName);
    qInfo("%d of %d runs with a lost connection reported success, each with all of its work", kept, statements);
}

void tst_OperationOutcomes::hostTransactionRecoversAfterAnOutage_data()
{
    QTest::addColumn<bool>("ours");
    QTest::newRow("the repository's transaction") << true;
    QTest::newRow("Qt's transaction") << false;
}

// The host's transaction meets a server that has stopped: everything in it fails, its commit fails
// and its rollback ends it, and once the server is back the next transaction works (and begins by
// itself on a new connection, when it is the repository's).
void tst_OperationOutcomes::hostTransactionRecoversAfterAnOutage()
{
    SERVER_ONLY();
    QFETCH(bool, ours);
    const QString control = qEnvironmentVariable("OSTIV_TEST_PGCTL");
    if (control.isEmpty())
        QSKIP("needs OSTIV_TEST_PGCTL, the script that stops and starts the test server");
    const auto begin = [&] { return ours ? repository()->transaction() : database().transaction(); };
    const auto commit = [&] { return ours ? repository()->commit() : database().commit(); };
    const auto rollback = [&] { return ours ? repository()->rollback() : database().rollback(); };
    VatEntity vat;
    QVERIFY(begin());
    QVERIFY(repository()->createVat(&vat, false) > 0);
    QCOMPARE(QProcess::execute(control, {QStringLiteral("stop")}), 0);
    {
        MessageCatcher quiet;
        QCOMPARE(repository()->createVat(&vat, false), 0);
        QCOMPARE(QProcess::execute(control, {QStringLiteral("start")}), 0);
        QVERIFY(!commit());
        if (ours)
            QVERIFY(repository()->lastError().isValid());
        rollback();
    }
    if (!ours) {
        // Nothing but a library operation reopens the connection under Qt's own calls.
        const QList<VatEntity *> none = repository()->getVats(false);
        QVERIFY2(!repository()->lastError().isValid(), qPrintable(repository()->lastError().text()));
        qDeleteAll(none);
    }
    QVERIFY2(begin(), qPrintable(repository()->lastError().text()));
    QVERIFY2(repository()->createVat(&vat, false) > 0, qPrintable(repository()->lastError().text()));
    QVERIFY2(commit(), qPrintable(repository()->lastError().text()));
    QCOMPARE(count(QStringLiteral("sprav_nds")), 1);
}

// The server checks a deferred constraint after the row was returned; a write that answered with
// the key before reading on would report a row that was taken back.
void tst_OperationOutcomes::writeWaitsForItsDeferredError()
{
    SERVER_ONLY();
    QVERIFY(exec(QStringLiteral("ALTER TABLE doc_expenses ADD CONSTRAINT lines_of_documents FOREIGN KEY (docid) "
                                "REFERENCES docs (id) DEFERRABLE INITIALLY DEFERRED")));
    ExpenseEntity line;
    line.set_docid(404);
    MessageCatcher catcher;
    QCOMPARE(repository()->createExpense(&line, false), 0);
    QCOMPARE(repository()->lastError().nativeErrorCode(), QStringLiteral("23503"));
    QCOMPARE(catcher.messages(QtDebugMsg).size(), 1);
    QCOMPARE(count(QStringLiteral("doc_expenses")), 0);
    QVERIFY(storeDocument(QStringLiteral("12-1"), 1, false, 1) > 0);
    QCOMPARE(count(QStringLiteral("doc_expenses")), 1);
}

void tst_OperationOutcomes::readFailingHalfwayIsAFailure_data()
{
    QTest::addColumn<bool>("native");
    QTest::newRow("native rows") << true;
    QTest::newRow("the driver's rows") << false;
}

// The third of five documents makes the condition fail: the two rows before it are no answer.
void tst_OperationOutcomes::readFailingHalfwayIsAFailure()
{
    QFETCH(bool, native);
    qputenv("OSTIVSHARED_NATIVE_READS", native ? "1" : "0");
    for (int key = 1; key <= 5; ++key)
        QVERIFY(storeDocument(QStringLiteral("12-%1").arg(key), 0, false, key) > 0);
    const QString failsOnThird = isPostgres() ? QStringLiteral("1 / (d.id - 3) > -1")
                                              : QStringLiteral("abs(-9223372036854775805 - d.id) > 0");
    const QList<ExtendedDocumentEntity *> documents = repository()->getDocumentsExtended({failsOnThird});
    qunsetenv("OSTIVSHARED_NATIVE_READS");
    QCOMPARE(documents.size(), 0);
    QVERIFY(repository()->lastError().isValid());
    const QList<ExtendedDocumentEntity *> all = repository()->getDocumentsExtended({QStringLiteral("d.id > 0")});
    QCOMPARE(all.size(), 5);
    QVERIFY(!repository()->lastError().isValid());
    qDeleteAll(all);
}

void tst_OperationOutcomes::readRunsOneStatementOnly_data()
{
    QTest::addColumn<bool>("native");
    QTest::addColumn<QString>("filter");
    const QStringList filters {QStringLiteral("1=1; DELETE FROM doc_expenses"),
                               QStringLiteral("1=1; COMMIT; DELETE FROM doc_expenses"),
                               QStringLiteral("1=1; ROLLBACK; DELETE FROM doc_expenses; SELECT 1")};
    for (const QString &filter : filters) {
        QTest::newRow(qPrintable(QStringLiteral("native: ") + filter)) << true << filter;
        QTest::newRow(qPrintable(QStringLiteral("driver: ") + filter)) << false << filter;
    }
}

void tst_OperationOutcomes::readRunsOneStatementOnly()
{
    QFETCH(bool, native);
    QFETCH(QString, filter);
    QVERIFY(storeDocument(QStringLiteral("12-1"), 2, false, 1) > 0);
    qputenv("OSTIVSHARED_NATIVE_READS", native ? "1" : "0");
    const QList<ExtendedDocumentEntity *> documents = repository()->getDocumentsExtended({filter});
    qunsetenv("OSTIVSHARED_NATIVE_READS");
    QCOMPARE(documents.size(), 0);
    QVERIFY(repository()->lastError().isValid());
    QCOMPARE(count(QStringLiteral("doc_expenses")), 2);
}

// A condition that would keep the read going for minutes is stopped after the response timeout,
// on the server (which then runs nothing more of it) and in SQLite alike.
void tst_OperationOutcomes::endlessStatementIsCancelled()
{
    QVERIFY(storeDocument(QStringLiteral("12-1"), 0, false, 1) > 0);
    repository()->setResponseTimeout(1500);
    const QString endless = isPostgres()
        ? QStringLiteral("pg_sleep(300) IS NOT NULL")
        : QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n) > 0");
    QElapsedTimer timer;
    timer.start();
    const QList<ExtendedDocumentEntity *> documents = repository()->getDocumentsExtended({endless});
    const qint64 waited = timer.elapsed();
    qInfo("the endless read ended after %lld ms: %s", waited, qPrintable(repository()->lastError().text()));
    QCOMPARE(documents.size(), 0);
    QVERIFY(repository()->lastError().isValid());
    QVERIFY2(waited < 30000, "the statement ran on past its limit");
    if (isPostgres()) {
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%pg_sleep(300)%' "
                                       "AND pid <> pg_backend_pid()"))
                     .toInt(),
                 0);
    }
    repository()->setResponseTimeout(60000);
    QCOMPARE(count(QStringLiteral("docs")), 1);
    VatEntity vat;
    QVERIFY(repository()->createVat(&vat, false) > 0);
}

// The backend stops answering (as a server whose machine hangs): neither the write nor its cancel
// is ever answered, so the connection is dropped and the write fails; the stalled backend never
// runs it, and the next operation runs on a new connection.
void tst_OperationOutcomes::stalledServerIsGivenUp()
{
    SERVER_ONLY();
    VatEntity vat;
    // Prepared beforehand, so that the write itself reaches the stalled server.
    QVERIFY(repository()->createVat(&vat, false) > 0);
    QVERIFY(exec(QStringLiteral("DELETE FROM sprav_nds")));
    const qint64 backend = scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    repository()->setResponseTimeout(1000);
    QCOMPARE(::kill(pid_t(backend), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    int key;
    {
        MessageCatcher quiet;
        key = repository()->createVat(&vat, false);
    }
    const qint64 waited = timer.elapsed();
    ::kill(pid_t(backend), SIGCONT);
    qInfo("the write to a stalled server ended after %lld ms: %s", waited, qPrintable(repository()->lastError().text()));
    QCOMPARE(key, 0);
    QVERIFY(repository()->lastError().isValid());
    QVERIFY2(waited < 20000, "the write waited on past its limit");
    repository()->setResponseTimeout(60000);
    QTRY_COMPARE(scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(backend)).toInt(), 0);
    QCOMPARE(count(QStringLiteral("sprav_nds")), 0);
    QVERIFY(repository()->createVat(&vat, false) > 0);
}

QTEST_GUILESS_MAIN(tst_OperationOutcomes)
#include "tst_operationoutcomes.moc"
