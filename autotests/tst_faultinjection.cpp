// The repository driven as a host drives it while the server misbehaves from another thread:
// backends ended every 50-200 ms, the server restarted (fast and immediate), backends stopped for
// seconds, the server away for seconds. Every operation's report is kept, and at the end the
// database is checked against them: nothing reported done may be missing (lost), nothing reported
// failed may be there (phantom), and no call may wait long. A lone write that lost its connection
// after it was sent fails saying its outcome is unknown (counted apart): either outcome is then true.
//
// OSTIV_FAULT_SECONDS sets how long each kind of fault runs (6 s by default, for CI).

#include "databasetestcase.h"

#include <OstivShared/documententity.h>
#include <OstivShared/documenttransfer.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

#include <signal.h>

namespace {
enum class Kind { CreateEntity, CreateEntities, OwnTransaction, QtTransaction, DeleteDocument, Import, Read };
const char *const KindNames[] = {"createEntity",     "createEntities (4 rows)", "transaction() of 3",
                                 "Qt's transaction of 3", "deleteDocument",   "importDocument",
                                 "list read (50 rows)"};
const int KindCount = 7;
const int FixedDocuments = 50;

struct Entry
{
    Kind kind;
    QString tag;
    bool ok;
    bool unknown; // failed, saying that whether it was applied is unknown
};

struct Tally
{
    int attempted = 0;
    int ok = 0;
    int present = 0;
    int lost = 0;
    int phantom = 0;
    int unknown = 0;
};

// What misbehaves, from a thread of its own with its own connection.
class Chaos
{
public:
    Chaos(const QString &fault, const QString &control)
        : m_fault(fault)
        , m_control(control)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Chaos() { stop(); }

    void stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int events() const { return m_events; }

private:
    void run()
    {
        const QString name = QStringLiteral("ostiv-chaos");
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(DatabaseTestCase::ConnectionName, name);
            auto *random = QRandomGenerator::global();
            while (!m_stopping) {
                if (m_fault == QLatin1String("backend kills")) {
                    sleep(random->bounded(50, 200));
                    if (db.isOpen() || db.open())
                        QSqlQuery(db).exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                          "WHERE datname = current_database() AND pid <> "
                                                          "pg_backend_pid() AND backend_type = 'client backend'"));
                } else if (m_fault == QLatin1String("backend stalls")) {
                    sleep(random->bounded(500, 1500));
                    QList<qint64> stopped;
                    if (db.isOpen() || db.open()) {
                        QSqlQuery query(db);
                        query.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = "
                                                  "current_database() AND pid <> pg_backend_pid() AND backend_type = "
                                                  "'client backend'"));
                        while (query.next())
                            stopped.append(query.value(0).toLongLong());
                    }
                    for (qint64 pid : stopped)
                        ::kill(pid_t(pid), SIGSTOP);
                    sleep(random->bounded(1500, 3000));
                    for (qint64 pid : stopped)
                        ::kill(pid_t(pid), SIGCONT);
                } else {
                    sleep(random->bounded(800, 2000));
                    const bool immediate = m_fault == QLatin1String("immediate restarts");
                    db.close();
                    control(immediate ? "stop-immediate" : "stop");
                    // Away for a moment, or for seconds when the server is to be unreachable.
                    sleep(m_fault == QLatin1String("server away") ? random->bounded(2000, 4000) : 100);
                    control("start");
                }
                ++m_events;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    void sleep(int msecs)
    {
        for (int slept = 0; slept < msecs && !m_stopping; slept += 20)
            QThread::msleep(20);
    }
    void control(const char *what) { std::system(qPrintable(QStringLiteral("%1 %2").arg(m_control, QLatin1String(what)))); }

    const QString m_fault;
    const QString m_control;
    std::thread m_thread;
    std::atomic<bool> m_stopping {false};
    std::atomic<int> m_events {0};
};
} // namespace

class tst_FaultInjection : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void everyOperationIsWholeOrNothing_data();
    void everyOperationIsWholeOrNothing();

private:
    /** One operation of @p kind, tagged @p tag; false when it reported failure. */
    bool run(Kind kind, const QString &tag, const QByteArray &exported, qint64 *readSize);
    /** The rows of @p table by the tag in @p column. */
    QHash<QString, int> rowsByTag(const QString &table, const QString &column);
};

bool tst_FaultInjection::run(Kind kind, const QString &tag, const QByteArray &exported, qint64 *readSize)
{
    Repository *repository = this->repository();
    const auto vats = [](int count, const QString &tag) {
        QList<VatEntity *> list;
        for (int i = 0; i < count; ++i) {
            list.append(new VatEntity);
            list.last()->set_name(tag);
        }
        return list;
    };
    switch (kind) {
    case Kind::CreateEntity: {
        VatEntity vat;
        vat.set_name(tag);
        return repository->createVat(&vat, false) > 0;
    }
    case Kind::CreateEntities: {
        const QList<VatEntity *> list = vats(4, tag);
        repository->createEntities(QList<BaseEntity *>(list.begin(), list.end()), false);
        qDeleteAll(list);
        return !repository->lastError().isValid();
    }
    case Kind::OwnTransaction:
    case Kind::QtTransaction: {
        const bool ours = kind == Kind::OwnTransaction;
        const QList<VatEntity *> list = vats(3, tag);
        bool ok = ours ? repository->transaction() : database().transaction();
        for (VatEntity *vat : list)
            ok = ok && repository->createVat(vat, false) > 0;
        qDeleteAll(list);
        if (ours)
            return (ok && repository->commit()) || !repository->rollback();
        return (ok && database().commit()) || (database().rollback() && false);
    }
    case Kind::DeleteDocument: {
        // Made first in one transaction; only a document that is surely there is deleted.
        bool made = repository->transaction();
        const int key = made ? storeDocument(tag, 2) : 0;
        if (!(key > 0 && repository->commit())) {
            repository->rollback();
            return false; // nothing made, nothing to delete: counted as a failed delete of nothing
        }
        return repository->deleteDocument(key);
    }
    case Kind::Import: {
        // The same file with new guids each time: a document, three lines and their customer.
        QByteArray file = exported;
        static const QRegularExpression guid(
            QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
        std::map<QString, QString> renamed;
        QString text = QString::fromUtf8(file);
        QRegularExpressionMatchIterator matches = guid.globalMatch(text);
        while (matches.hasNext()) {
            const QString old = matches.next().captured();
            if (!renamed.count(old))
                renamed[old] = QUuid::createUuid().toString(QUuid::WithoutBraces);
        }
        for (const auto &pair : renamed)
            text.replace(pair.first, pair.second);
        text.replace(QStringLiteral("import-template"), tag);
        return DocumentTransfer(repository).importDocument(text.toUtf8()) > 0;
    }
    case Kind::Read: {
        const QList<ExtendedDocumentEntity *> documents
            = repository->getDocumentsExtended({QStringLiteral("d.nomer LIKE 'fixed-%'")});
        *readSize = documents.size();
        qDeleteAll(documents);
        return !repository->lastError().isValid();
    }
    }
    return false;
}

QHash<QString, int> tst_FaultInjection::rowsByTag(const QString &table, const QString &column)
{
    QHash<QString, int> rows;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %1").arg(column, table)))
        qWarning("%s", qPrintable(query.lastError().text()));
    while (query.next())
        rows.insert(query.value(0).toString(), query.value(1).toInt());
    return rows;
}

void tst_FaultInjection::everyOperationIsWholeOrNothing_data()
{
    QTest::addColumn<QString>("fault");
    for (const char *fault : {"backend kills", "fast restarts", "immediate restarts", "backend stalls", "server away"})
        QTest::newRow(fault) << QString::fromLatin1(fault);
}

void tst_FaultInjection::everyOperationIsWholeOrNothing()
{
    if (!isPostgres())
        QSKIP("an embedded file has no connection to lose");
    QFETCH(QString, fault);
    const QString control = qEnvironmentVariable("OSTIV_TEST_PGCTL");
    if (control.isEmpty())
        QSKIP("needs OSTIV_TEST_PGCTL, the script that stops and starts the test server");
    const int seconds = qEnvironmentVariableIsSet("OSTIV_FAULT_SECONDS") ? qEnvironmentVariableIntValue("OSTIV_FAULT_SECONDS") : 6;

    // An immediate stop keeps only what was flushed: a commit reported done must be on disk.
    QVERIFY(exec(QStringLiteral("ALTER DATABASE \"%1\" SET synchronous_commit = on").arg(databaseName())));
    QVERIFY(exec(QStringLiteral("SET synchronous_commit = on")));
    for (int i = 0; i < FixedDocuments; ++i)
        QVERIFY(storeDocument(QStringLiteral("fixed-%1").arg(i), 0) > 0);
    const QByteArray exported
        = DocumentTransfer(repository()).exportDocument(storeDocument(QStringLiteral("import-template"), 3, true));
    QVERIFY(!exported.isEmpty());
    repository()->setResponseTimeout(1000);

    QList<Entry> entries;
    std::map<Kind, Tally> tallies;
    int partialReads = 0;
    qint64 longest = 0;
    QString longestWhat;
    int chaosEvents = 0;
    {
        QtMessageHandler quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        Chaos chaos(fault, control);
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; clock.elapsed() < seconds * 1000; ++n) {
            const Kind kind = Kind(n % KindCount);
            const QString tag = QStringLiteral("op-%1").arg(n);
            qint64 readSize = -1;
            QElapsedTimer call;
            call.start();
            const bool ok = run(kind, tag, exported, &readSize);
            if (call.elapsed() > longest) {
                longest = call.elapsed();
                longestWhat = QLatin1String(KindNames[int(kind)]);
            }
            entries.append({kind, tag, ok,
                            !ok && repository()->lastError().text().contains(QLatin1String("is unknown"))});
            if (kind == Kind::Read && ok != (readSize == FixedDocuments))
                ++partialReads;
            if (kind == Kind::Read && !ok && readSize != 0)
                ++partialReads;
        }
        chaos.stop();
        chaosEvents = chaos.events();
        qInstallMessageHandler(quiet);
    }
    std::system(qPrintable(control + QStringLiteral(" start >/dev/null 2>&1")));
    repository()->setResponseTimeout(60000);
    // Back: the repository's next read works once its connection is new.
    const auto readsAgain = [this] {
        const QList<VatEntity *> vats = repository()->getVats(false);
        qDeleteAll(vats);
        return !repository()->lastError().isValid();
    };
    QTRY_VERIFY_WITH_TIMEOUT(readsAgain(), 20000);

    const QHash<QString, int> vats = rowsByTag(QStringLiteral("sprav_nds"), QStringLiteral("name"));
    const QHash<QString, int> documents = rowsByTag(QStringLiteral("docs"), QStringLiteral("nomer"));
    const QHash<QString, int> lines = rowsByTag(QStringLiteral("doc_expenses"), QStringLiteral("name"));
    const QHash<QString, int> organisations = rowsByTag(QStringLiteral("sprav_org"), QStringLiteral("name"));
    for (const Entry &entry : entries) {
        Tally &tally = tallies[entry.kind];
        ++tally.attempted;
        tally.ok += entry.ok;
        if (entry.kind == Kind::Read)
            continue;
        // The rows the operation tagged writes (or, for a delete, removes) that are there now.
        const int present = entry.kind == Kind::DeleteDocument ? documents.value(entry.tag) + lines.value(entry.tag)
            : entry.kind == Kind::Import
            ? documents.value(entry.tag) + lines.value(entry.tag) + organisations.value(entry.tag)
            : vats.value(entry.tag);
        // A delete's work is the rows gone; every other operation's, the rows there.
        const int full = entry.kind == Kind::CreateEntity ? 1
            : entry.kind == Kind::CreateEntities          ? 4
            : entry.kind == Kind::Import                  ? 5
            : entry.kind == Kind::DeleteDocument          ? 0
                                                          : 3;
        const int none = entry.kind == Kind::DeleteDocument ? 3 : 0;
        const bool done = present == full;
        if (entry.kind == Kind::DeleteDocument && !entry.ok && present == 0) {
            // A failure before the document was made left nothing to delete: nothing happened.
            continue;
        }
        tally.present += done;
        if (entry.ok && !done)
            ++tally.lost;
        if (!entry.ok && present != none && !entry.unknown)
            ++tally.phantom;
        // Said to be unknown: either outcome is true, but not half of one.
        if (entry.unknown && present != none && !done)
            ++tally.phantom;
        tally.unknown += entry.unknown;
    }
    tallies[Kind::Read].lost = partialReads;

    Tally total;
    qInfo("%s, %d s, %d fault events; the longest call took %lld ms (%s)", qPrintable(fault), seconds, chaosEvents,
          longest, qPrintable(longestWhat));
    qInfo("%-24s %9s %6s %6s %8s %5s %8s %8s", "operation", "attempted", "ok", "failed", "present", "lost", "phantom",
          "unknown");
    for (int kind = 0; kind < KindCount; ++kind) {
        const Tally &tally = tallies[Kind(kind)];
        qInfo("%-24s %9d %6d %6d %8d %5d %8d %8d", KindNames[kind], tally.attempted, tally.ok,
              tally.attempted - tally.ok, tally.present, tally.lost, tally.phantom, tally.unknown);
        total.lost += tally.lost;
        total.phantom += tally.phantom;
        total.attempted += tally.attempted;
        total.ok += tally.ok;
    }
    QVERIFY(total.attempted > KindCount);
    QCOMPARE(total.lost, 0);
    QCOMPARE(total.phantom, 0);
    QVERIFY2(longest < 30000, "a call waited too long");
}

QTEST_GUILESS_MAIN(tst_FaultInjection)
#include "tst_faultinjection.moc"
