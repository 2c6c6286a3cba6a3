// bench_writes [--rows N] [--bulk N] [--repeat N] [--round-trip MS]
//
// Compares the repository's writes with hand-written statements prepared once, on a database made
// from the shipped schema on SQLite, and on PostgreSQL when OSTIV_TEST_PGHOST, OSTIV_TEST_PGPORT
// and OSTIV_TEST_PGUSER name a server:
//   createEntity of N documents (every one of the 68 columns) and of N expense lines, and
//   updateDocument of N documents, each inside one transaction, against INSERT ... RETURNING and
//   UPDATE prepared once and bound by position;
//   createEntities of N documents (--bulk, 10,000 by default) left to commit as it will, against a
//   hand-written loop inside one transaction.
// On PostgreSQL two more sides: statements kept on the server by hand (libpq's PQprepare once,
// PQexecPrepared per row), and the repository in transaction pooling (OSTIVSHARED_POOL_MODE),
// whose unnamed statements the server parses anew on every run: what that setting costs. --round-trip MS puts a relay before the server that
// holds every message to it for MS milliseconds, as a network between host and server does.
// Each run is a child process of its own; the sides alternate and the best of --repeat runs
// is kept. Both sides read the values through the entities' properties, so the ratio is the
// repository's own cost. To count instructions, run a child under callgrind with
// --collect-atstart=no --toggle-collect='*timedWrites*'.

#include "benchdatabase.h"
#include "sqlscript.h"
#include "tcprelay.h"
#include <OstivShared/documententity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/repository.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <libpq-fe.h>

namespace {
using namespace Bench;

// The columns an entity writes, in declaration order; @p skip leaves some out.
std::vector<QMetaProperty> columns(const QMetaObject &meta, const QStringList &skip)
{
    // Starting at propertyOffset takes only the properties the class itself declares, leaving out
    // those of its base classes such as QObject's objectName. The result keeps declaration order,
    // which both the column list and the bound positions follow.
    std::vector<QMetaProperty> result;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        // Names are matched exactly, so a skip list of {"id"} drops only a property called id.
        if (!skip.contains(QLatin1String(meta.property(i).name())))
            result.push_back(meta.property(i));
    }
    return result;
}

// Each name fills the %1 of @p form, then all are joined with commas. For nomer and guid, the form
// "%1" in quotes gives "nomer","guid", and the form "%1"=? gives "nomer"=?,"guid"=? for an
// UPDATE's SET list.
QString quotedNames(const std::vector<QMetaProperty> &properties, const QString &form)
{
    QStringList names;
    for (const QMetaProperty &property : properties)
        names.append(form.arg(QLatin1String(property.name())));
    return names.join(QLatin1Char(','));
}

// A distinct value of its type in every column.
template<typename Entity> std::vector<std::unique_ptr<Entity>> entities(int count)
{
    // The values follow the row number n. For n = 1234 an int property gets 234, a double gets
    // 308.5, a property named nomer gets "nomer 1234", and a date is 234 days after the base date.
    // Properties of any other type keep their defaults.
    std::vector<std::unique_ptr<Entity>> list;
    const QMetaObject &meta = Entity::staticMetaObject;
    for (int n = 0; n < count; ++n) {
        auto entity = std::make_unique<Entity>();
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            // The key is left unset so that the database assigns it on insert.
            if (qstrcmp(property.name(), "id") == 0)
                continue;
            switch (property.userType()) {
            case QMetaType::Int:
                property.write(entity.get(), n % 1000);
                break;
            case QMetaType::Double:
                property.write(entity.get(), n * 0.25);
                break;
            case QMetaType::QString:
                property.write(entity.get(), QStringLiteral("%1 %2").arg(QLatin1String(property.name())).arg(n));
                break;
            case QMetaType::QDate:
                property.write(entity.get(), QDate(2024, 1, 1).addDays(n % 1000));
                break;
            case QMetaType::QUuid:
                // A fresh random uuid for each entity, so two children never write the same guids.
                property.write(entity.get(), QUuid::createUuid());
                break;
            default:
                break;
            }
        }
        list.push_back(std::move(entity));
    }
    return list;
}

QVariant storedForm(const QVariant &value)
{
    // Only a QUuid changes: it is bound as its text without braces. Every other value is bound as
    // the entity holds it.
    return value.userType() == QMetaType::QUuid ? value.toUuid().toString(QUuid::WithoutBraces) : value;
}

template<typename Entity>
int insertByHand(QSqlDatabase db, const QString &table, const std::vector<std::unique_ptr<Entity>> &list)
{
    // The key column is left out of the insert, so the RETURNING clause hands back the id the
    // database assigned.
    const std::vector<QMetaProperty> written = columns(Entity::staticMetaObject, {QStringLiteral("id")});
    QStringList marks;
    for (size_t i = 0; i < written.size(); ++i)
        marks.append(QStringLiteral("?"));
    // The statement is prepared once before the loop. Each row only rebinds positions 0 to size-1,
    // in declaration order.
    QSqlQuery query(db);
    // qFatal ends the child, and measureOnce then reports the failure with the child's standard
    // error.
    if (!query.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3) RETURNING \"id\"")
                           .arg(table, quotedNames(written, QStringLiteral("\"%1\"")), marks.join(QLatin1Char(',')))))
        qFatal("%s", qPrintable(query.lastError().text()));
    int stored = 0;
    for (const auto &entity : list) {
        for (size_t i = 0; i < written.size(); ++i)
            query.bindValue(int(i), storedForm(written[i].read(entity.get())));
        // A row counts only if the statement ran, returned a row, and that row's id is positive.
        // compare stops the benchmark when the count falls short of the rows asked for.
        if (query.exec() && query.next() && query.value(0).toInt() > 0)
            ++stored;
        // finish() releases the returned row, so the same prepared query can run with the next
        // values without being prepared again.
        query.finish();
    }
    return stored;
}

// A value as the server reads it from text.
QByteArray serverText(const QVariant &value)
{
    // Doubles are written with 17 significant digits so the text parses back to the same double
    // (0.25 stays "0.25"). Dates are written in ISO form and uuids without braces. Everything
    // else, ints and strings included, goes through toString as UTF-8.
    switch (value.userType()) {
    case QMetaType::Double:
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QUuid:
        return value.toUuid().toByteArray(QUuid::WithoutBraces);
    default:
        return value.toString().toUtf8();
    }
}

// Statements kept on the server under a name by hand, bound from the entity's properties: the
// protocol's prepared statement, as a host writing for a direct connection would use it.
template<typename Entity>
int keptByHand(QSqlDatabase db, const QString &sql, const std::vector<QMetaProperty> &written,
               const std::vector<std::unique_ptr<Entity>> &list, bool withKey)
{
    // The driver's handle is a QVariant holding the connection pointer. Reading it as PGconn*
    // holds only for the PostgreSQL driver, and compare asks for this side only on PostgreSQL.
    PGconn *connection = *static_cast<PGconn *const *>(db.driver()->handle().constData());
    // With no parameter types given, the server infers each parameter's type from the statement.
    PGresult *prepared = PQprepare(connection, "bench_kept", sql.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        qFatal("%s", PQerrorMessage(connection));
    PQclear(prepared);
    // There is one parameter per written column, plus the key last when withKey is set, which is
    // where the UPDATE's WHERE clause expects it.
    const int count = int(written.size()) + (withKey ? 1 : 0);
    // texts owns the bytes that values points into, so each text must stay alive until
    // PQexecPrepared has sent the row. Both vectors are reused for every row.
    std::vector<QByteArray> texts(static_cast<size_t>(count));
    std::vector<const char *> values(static_cast<size_t>(count));
    int stored = 0;
    for (const auto &entity : list) {
        for (size_t i = 0; i < written.size(); ++i) {
            const QVariant value = written[i].read(entity.get());
            texts[i] = serverText(value);
            // A null QVariant goes as a null pointer, which libpq sends as SQL NULL rather than as
            // an empty string.
            values[i] = value.isNull() ? nullptr : texts[i].constData();
        }
        if (withKey) {
            texts.back() = QByteArray::number(entity->id());
            values.back() = texts.back().constData();
        }
        // Null lengths and formats send every parameter as text, and the final 0 asks for results
        // as text.
        PGresult *result = PQexecPrepared(connection, "bench_kept", count, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        // An INSERT ... RETURNING answers PGRES_TUPLES_OK with the returned row. An UPDATE answers
        // PGRES_COMMAND_OK with its affected-row count as text, such as "1". Either way a row adds
        // one only when exactly one row was written.
        stored += status == PGRES_TUPLES_OK ? PQntuples(result) == 1 : status == PGRES_COMMAND_OK && atoi(PQcmdTuples(result)) == 1;
        PQclear(result);
    }
    // Freeing the name lets the connection prepare bench_kept again; the result of DEALLOCATE is
    // cleared without being checked.
    PGresult *gone = PQexec(connection, "DEALLOCATE bench_kept");
    PQclear(gone);
    return stored;
}

QString dollarMarks(size_t count)
{
    // For 3 this gives $1,$2,$3: PostgreSQL's numbered parameters, which PQprepare takes in place
    // of Qt's question marks.
    QStringList marks;
    for (size_t i = 1; i <= count; ++i)
        marks.append(QStringLiteral("$%1").arg(i));
    return marks.join(QLatin1Char(','));
}

template<typename Entity> int insertKept(QSqlDatabase db, const QString &table, const std::vector<std::unique_ptr<Entity>> &list)
{
    const std::vector<QMetaProperty> written = columns(Entity::staticMetaObject, {QStringLiteral("id")});
    return keptByHand(db,
                      QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3) RETURNING \"id\"")
                          .arg(table, quotedNames(written, QStringLiteral("\"%1\"")), dollarMarks(written.size())),
                      written, list, false);
}

// One measured task. It holds the name the child gets on its command line, the title printed in
// the report, and one function per side. Each side returns how many rows it wrote, and compare
// checks that against the rows asked for.
struct Workload
{
    QString name;
    QString title;
    // When true, runChild wraps the timed part of every side in one transaction. When false, each
    // side handles its own transactions.
    bool inTransaction;
    std::function<void(QSqlDatabase, int)> setUp; // untimed
    std::function<int(Repository &, int)> repository;
    std::function<int(QSqlDatabase, int)> byHand;
    std::function<int(QSqlDatabase, int)> kept; // on the server only
};

// Filled by a workload's setUp in the child and read by the timed sides. Each child process runs
// one workload, so one filling serves one run.
std::vector<std::unique_ptr<DocumentEntity>> documents;
std::vector<std::unique_ptr<ExpenseEntity>> expenses;

void readDocumentsBack(QSqlDatabase db, int count)
{
    // The placeholder rows carry only nomer; the timed updates then write their columns over these
    // rows.
    documents = entities<DocumentEntity>(count);
    const QString sql = QStringLiteral("INSERT INTO docs (nomer) VALUES ('x')");
    for (int i = 0; i < count; ++i)
        run(db, sql);
    QSqlQuery ids(db);
    // runChild emptied docs before setUp, so the ids read back in order are exactly the rows
    // inserted here, one per entity. If fewer come back, the remaining entities keep their unset
    // id.
    ids.exec(QStringLiteral("SELECT id FROM docs ORDER BY id"));
    for (int i = 0; i < count && ids.next(); ++i)
        documents[size_t(i)]->set_id(ids.value(0).toInt());
}

template<typename Entity> int createEach(Repository &repository, const std::vector<std::unique_ptr<Entity>> &list)
{
    int stored = 0;
    for (const auto &entity : list)
        stored += repository.createEntity(entity.get(), false) > 0;
    return stored;
}

const std::vector<Workload> &workloads()
{
    // Built once per process. This order is the order in which compare runs and reports the
    // workloads.
    static const std::vector<Workload> list {
        {QStringLiteral("create-document"), QStringLiteral("createEntity of a document"), true,
         [](QSqlDatabase, int rows) { documents = entities<DocumentEntity>(rows); },
         [](Repository &r, int) { return createEach(r, documents); },
         [](QSqlDatabase db, int) { return insertByHand(db, QStringLiteral("docs"), documents); },
         [](QSqlDatabase db, int) { return insertKept(db, QStringLiteral("docs"), documents); }},
        {QStringLiteral("create-expense"), QStringLiteral("createEntity of an expense line"), true,
         [](QSqlDatabase, int rows) { expenses = entities<ExpenseEntity>(rows); },
         [](Repository &r, int) { return createEach(r, expenses); },
         [](QSqlDatabase db, int) { return insertByHand(db, QStringLiteral("doc_expenses"), expenses); },
         [](QSqlDatabase db, int) { return insertKept(db, QStringLiteral("doc_expenses"), expenses); }},
        {QStringLiteral("update-document"), QStringLiteral("updateDocument"), true, readDocumentsBack,
         [](Repository &r, int) {
             int stored = 0;
             for (const auto &d : documents)
                 stored += r.updateDocument(d.get());
             return stored;
         },
         [](QSqlDatabase db, int) {
             // id, guid and type are left out of the SET list; the id goes last, into the WHERE
             // clause.
             const std::vector<QMetaProperty> written
                 = columns(DocumentEntity::staticMetaObject,
                           {QStringLiteral("id"), QStringLiteral("guid"), QStringLiteral("type")});
             QSqlQuery query(db);
             query.prepare(QStringLiteral("UPDATE docs SET %1 WHERE id = ?")
                               .arg(quotedNames(written, QStringLiteral("\"%1\"=?"))));
             int stored = 0;
             for (const auto &d : documents) {
                 int position = 0;
                 for (const QMetaProperty &property : written)
                     query.bindValue(position++, storedForm(property.read(d.get())));
                 query.bindValue(position, d->id());
                 // A document counts only when its id matched exactly one row.
                 stored += query.exec() && query.numRowsAffected() == 1;
             }
             return stored;
         },
         [](QSqlDatabase db, int) {
             const std::vector<QMetaProperty> written
                 = columns(DocumentEntity::staticMetaObject,
                           {QStringLiteral("id"), QStringLiteral("guid"), QStringLiteral("type")});
             // For columns a, b and c this gives "a"=$1,"b"=$2,"c"=$3, and the key takes $4 in the
             // WHERE clause, matching the key that keptByHand binds last.
             QStringList sets;
             for (size_t i = 0; i < written.size(); ++i)
                 sets.append(QStringLiteral("\"%1\"=$%2").arg(QLatin1String(written[i].name())).arg(i + 1));
             return keptByHand(db,
                               QStringLiteral("UPDATE docs SET %1 WHERE id = $%2")
                                   .arg(sets.join(QLatin1Char(',')))
                                   .arg(written.size() + 1),
                               written, documents, true);
         }},
        {QStringLiteral("create-entities"), QStringLiteral("createEntities of documents, against one transaction"),
         false, [](QSqlDatabase, int rows) { documents = entities<DocumentEntity>(rows); },
         [](Repository &r, int) {
             QList<BaseEntity *> list;
             for (const auto &d : documents)
                 list.append(d.get());
             r.createEntities(list, false);
             // This side reports the list's size, not a count of rows that createEntities stored.
             return int(list.size());
         },
         [](QSqlDatabase db, int) {
             // This workload's inTransaction is false, so the hand-written sides open and commit
             // their single transaction themselves, inside the timed part.
             db.transaction();
             const int stored = insertByHand(db, QStringLiteral("docs"), documents);
             db.commit();
             return stored;
         },
         [](QSqlDatabase db, int) {
             db.transaction();
             const int stored = insertKept(db, QStringLiteral("docs"), documents);
             db.commit();
             return stored;
         }},
    };
    return list;
}

// The part a callgrind run counts.
__attribute__((noinline)) int timedWrites(const Workload &workload, const QString &variant, QSqlDatabase db, int rows)
{
    if (variant == QLatin1String("by-hand"))
        return workload.byHand(db, rows);
    if (variant == QLatin1String("kept"))
        return workload.kept(db, rows);
    // The unnamed side sets the pooling variable before the Repository below is built, then falls
    // through to the repository path. Any other variant, "repository" among them, takes that path
    // directly.
    if (variant == QLatin1String("unnamed"))
        qputenv("OSTIVSHARED_POOL_MODE", "transaction");
    // The repository gets the same connection name that runChild removes once the run is done.
    Repository repo(Connection);
    return workload.repository(repo, rows);
}

// The child: one workload on one side, then "milliseconds rows" on standard output.
int runChild(const QString &engine, const QString &name, const QString &workloadName, const QString &variant, int rows)
{
    // An unknown workload name ends the child with qFatal, which the parent sees as output other
    // than two numbers.
    const auto workload = std::find_if(workloads().begin(), workloads().end(),
                                       [&](const Workload &w) { return w.name == workloadName; });
    if (workload == workloads().end())
        qFatal("no workload %s", qPrintable(workloadName));
    {
        QSqlDatabase db = open(engine, name);
        // Both tables are emptied so that every run starts from the same state and
        // readDocumentsBack reads back only its own rows.
        run(db, QStringLiteral("DELETE FROM docs"));
        run(db, QStringLiteral("DELETE FROM doc_expenses"));
        // setUp runs before the timer starts, so building entities and placeholder rows is not
        // counted.
        workload->setUp(db, rows);
        if (workload->inTransaction)
            db.transaction();
        QElapsedTimer timer;
        timer.start();
        // The timer is read only after the commit below, so the commit's cost is counted too.
        const int stored = timedWrites(*workload, variant, db, rows);
        if (workload->inTransaction)
            db.commit();
        // Nanoseconds become milliseconds with one decimal: 12,345,678 ns and 2000 rows print as
        // "12.3 2000".
        std::printf("%.1f %d\n", timer.nsecsElapsed() / 1e6, stored);
    }
    QSqlDatabase::removeDatabase(Connection);
    return 0;
}

QPair<double, int> measureOnce(const QString &engine, const QString &name, const QString &workload,
                               const QString &variant, int rows)
{
    // Each measurement runs this same program in child mode, so every side starts from a fresh
    // process state.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), engine, name, workload, variant, QString::number(rows)});
    // Waits for the child to end, with no time limit.
    child.waitForFinished(-1);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    // Anything other than two fields, as when the child stopped on qFatal, ends the benchmark and
    // shows the child's standard error.
    if (figures.size() != 2)
        qFatal("the %s %s child failed: %s", qPrintable(workload), qPrintable(variant),
               child.readAllStandardError().constData());
    return {figures.at(0).toDouble(), figures.at(1).toInt()};
}

void compare(QTextStream &out, const QString &engine, const QString &name, int rows, int bulk, int repeat)
{
    // by-hand must stay first and repository last, with kept second and unnamed third on
    // PostgreSQL, because the report reads best[] by those positions.
    const QStringList variants = isSqlite(engine)
        ? QStringList {QStringLiteral("by-hand"), QStringLiteral("repository")}
        : QStringList {QStringLiteral("by-hand"), QStringLiteral("kept"), QStringLiteral("unnamed"),
                       QStringLiteral("repository")};
    for (const Workload &workload : workloads()) {
        // The three in-transaction workloads use --rows; create-entities uses --bulk.
        const int count = workload.inTransaction ? rows : bulk;
        std::vector<double> best(size_t(variants.size()), 0);
        // Alternating the sides keeps a drift of the machine's load from favouring either.
        for (int i = 0; i < repeat; ++i) {
            for (int v = 0; v < variants.size(); ++v) {
                const auto figure = measureOnce(engine, name, workload.name, variants.at(v), count);
                if (figure.second != count)
                    qFatal("%s, %s: %d of %d rows written", qPrintable(workload.title), qPrintable(variants.at(v)),
                           figure.second, count);
                // The first run sets the best time and later runs keep the minimum: runs of 12.0,
                // 10.5 and 11.2 ms keep 10.5.
                best[size_t(v)] = i == 0 ? figure.first : std::min(best[size_t(v)], figure.first);
            }
        }
        // On both engines the front and back entries are by-hand and repository.
        const double hand = best.front();
        const double repo = best.back();
        // Per-row times are ms * 1000 / count, in microseconds: 20.0 ms over 2000 rows prints 10.0
        // us. The ratio is repository over by hand, so 1.50 means the repository took half again
        // as long.
        out << QStringLiteral("%1, %2, %3 rows: by hand %4 ms (%5 us a row), repository %6 ms (%7 us a row), "
                              "ratio %8")
                   .arg(engine, workload.title)
                   .arg(count)
                   .arg(hand, 0, 'f', 1)
                   .arg(hand * 1000 / count, 0, 'f', 1)
                   .arg(repo, 0, 'f', 1)
                   .arg(repo * 1000 / count, 0, 'f', 1)
                   .arg(repo / hand, 0, 'f', 2);
        // Only PostgreSQL has four sides.
        if (variants.size() == 4) {
            const double kept = best[1];
            const double unnamed = best[2];
            // The first ratio is the repository's time over the server-kept statements. The second
            // is transaction pooling over the plain repository, so a value above 1.00 means
            // pooling costs time.
            out << QStringLiteral("; kept on the server by hand %1 us a row, repository against it %2; repository in "
                                  "transaction pooling %3 us a row, %4 of the repository's time")
                       .arg(kept * 1000 / count, 0, 'f', 1)
                       .arg(repo / kept, 0, 'f', 2)
                       .arg(unnamed * 1000 / count, 0, 'f', 1)
                       .arg(unnamed / repo, 0, 'f', 2);
        }
        out << '\n';
        out.flush();
    }
}

void createSchema(QSqlDatabase db, const char *file)
{
    // OSTIV_SCHEMA_DIR is pasted in front of the file name at compile time. An empty string from
    // runFile means the script ran without error.
    const QString error = SqlScript::runFile(db, QStringLiteral(OSTIV_SCHEMA_DIR "/") + QLatin1String(file));
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode needs exactly seven arguments, as measureOnce passes them: program, --child,
    // engine, database name, workload, variant and row count.
    if (args.size() == 7 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), args.at(3), args.at(4), args.at(5), args.at(6).toInt());

    int rows = 2000;
    int bulk = 10000;
    int repeat = 3;
    int roundTrip = 0;
    // Options are read as name-value pairs: an unknown name is skipped together with its value,
    // and a lone last word is ignored. A value that is not a number reads as 0. The clamps turn
    // that into 1 for rows, bulk and repeat, and leave it at 0, meaning no relay, for the round
    // trip.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--rows"))
            rows = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--bulk"))
            bulk = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--repeat"))
            repeat = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--round-trip"))
            roundTrip = std::max(0, args.at(i + 1).toInt());
    }

    QTextStream out(stdout);
    // The temporary folder and the SQLite file in it are removed when dir goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.sqlite"));
    // SQLite always runs, with its schema from the shipped sqlite.sql.
    makeDatabase(QStringLiteral("sqlite"), file, [](QSqlDatabase db) { createSchema(db, "sqlite.sql"); });
    compare(out, QStringLiteral("sqlite"), file, rows, bulk, repeat);

    if (qEnvironmentVariableIsSet("OSTIV_TEST_PGHOST")) {
        // The children reach the server through the relay, by the environment they inherit.
        std::unique_ptr<TcpRelay> relay;
        if (roundTrip > 0) {
            relay = std::make_unique<TcpRelay>(qEnvironmentVariable("OSTIV_TEST_PGTCPHOST", QStringLiteral("127.0.0.1")),
                                               qEnvironmentVariableIntValue("OSTIV_TEST_PGPORT"));
            // A port of 0 or a refused delay command ends the benchmark before any measurement.
            if (relay->port() == 0 || !relay->command(QByteArrayLiteral("delay ") + QByteArray::number(roundTrip) + " 0"))
                qFatal("the relay did not start");
            // The host becomes the loopback address and the port becomes the relay's own, so
            // connections made from here on go through the relay.
            qputenv("OSTIV_TEST_PGHOST", "127.0.0.1");
            qputenv("OSTIV_TEST_PGPORT", QByteArray::number(relay->port()));
            out << QStringLiteral("postgresql through a relay: %1 ms a round trip\n").arg(roundTrip);
        }
        const QString name = QStringLiteral("ostiv_bench_writes");
        makeDatabase(QStringLiteral("postgresql"), name, [](QSqlDatabase db) { createSchema(db, "postgresql.sql"); });
        compare(out, QStringLiteral("postgresql"), name, rows, bulk, repeat);
    } else {
        out << "postgresql: skipped (no OSTIV_TEST_PGHOST; scripts/benchmark.sh starts a server)\n";
    }
    return 0;
}
