// bench_listread [--rows N] [--documents N] [--prices N] [--repeat N] [--instructions]
//
// Fills a database made from the shipped schema on SQLite, and on PostgreSQL when
// OSTIV_TEST_PGHOST, OSTIV_TEST_PGPORT and OSTIV_TEST_PGUSER name a server: N VAT rates (100,000
// by default), N documents (20,000 by default, every one of the 69 columns filled, with
// reference rows for the display names) and N price rows of normative base 8 (200,000 by default). Then each list read
// runs three ways, interleaved: a hand-written forward-only loop by column index (R1), the repository with its native
// row reading, and the repository through Qt's driver (OSTIVSHARED_NATIVE_READS=0); each run in a child process of its
// own so that its peak memory can be told apart, the best time of --repeat runs kept. Prints the figures and the
// ratios to R1 per read; with --instructions, the instructions of each read as valgrind's callgrind counts them.

#include "benchdatabase.h"
#include "sqlscript.h"
#include <OstivShared/documententity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/price8entity.h>
#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaProperty>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <type_traits>

namespace {
using namespace Bench;

// The figures of one read from one child process. keepBest folds several runs into one of these
// per variant.
struct Measure
{
    // Wall time of the read alone: runChild's elapsed nanoseconds divided by a million.
    double milliseconds = 0;
    qint64 memoryKiB = 0; // growth of the peak resident size while reading
    // The number of entities the read produced. compare stops if the three variants disagree on
    // it.
    int rows = 0;
    qint64 instructions = 0; // with --instructions
};

// Set by --instructions in main. It makes measureOnce run each child under callgrind and makes
// compare print instruction counts.
bool countInstructions = false;

// Reads a kB figure from /proc/self/status, such as "VmRSS:" or "VmHWM:", by taking the first line
// that starts with the field, the text after the field name, trimmed, up to the first space. A
// line "VmHWM:   52344 kB" gives 52344. Returns 0 when the file cannot be opened or no line
// matches.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The baseline: the same rows read by index into entities whose setters are called by hand.
template<typename Fill> int readByHand(const QString &sql, Fill fill)
{
    // Forward-only, because a list read needs a single pass and the driver need not keep rows it
    // has already passed.
    QSqlQuery query(QSqlDatabase::database(Connection));
    query.setForwardOnly(true);
    query.exec(sql);
    // fill appends heap-allocated entities to this list. All of them are deleted here and only
    // their count is returned, so the caller keeps nothing.
    auto *entities = new QList<QObject *>;
    fill(query, *entities);
    const int count = entities->size();
    qDeleteAll(*entities);
    delete entities;
    return count;
}

int vatsByHand()
{
    // Column positions are looked up once from the result's record rather than once per row.
    return readByHand(QStringLiteral("SELECT * FROM sprav_nds"), [](QSqlQuery &query, QList<QObject *> &out) {
        const QSqlRecord layout = query.record();
        const int id = layout.indexOf(QStringLiteral("id"));
        const int guid = layout.indexOf(QStringLiteral("guid"));
        const int name = layout.indexOf(QStringLiteral("name"));
        const int nds = layout.indexOf(QStringLiteral("nds"));
        while (query.next()) {
            auto *vat = new VatEntity;
            vat->set_id(query.value(id).toInt());
            vat->set_guid(query.value(guid).toUuid());
            vat->set_name(query.value(name).toString());
            vat->set_nds(query.value(nds).toDouble());
            out.append(vat);
        }
    });
}

// The 69 columns of a document by index, each through its setter with the conversion its type needs.
void fillDocument(const QSqlQuery &q, const int *c, DocumentEntity *d)
{
    // c holds the result column of each DocumentEntity property in declaration order, so the
    // setters here assume that same order. Adding or reordering a property means changing this
    // list with it.
    d->set_id(q.value(c[0]).toInt());
    d->set_guid(q.value(c[1]).toUuid());
    d->set_type(q.value(c[2]).toInt());
    d->set_date(q.value(c[3]).toDate());
    d->set_date_act(q.value(c[4]).toDate());
    d->set_nomer(q.value(c[5]).toString());
    d->set_dog1(q.value(c[6]).toString());
    d->set_dog2(q.value(c[7]).toString());
    d->set_dog3(q.value(c[8]).toString());
    d->set_comment(q.value(c[9]).toString());
    d->set_org(q.value(c[10]).toInt());
    d->set_author(q.value(c[11]).toInt());
    d->set_zakaz(q.value(c[12]).toInt());
    d->set_object(q.value(c[13]).toString());
    d->set_stad(q.value(c[14]).toInt());
    d->set_etap(q.value(c[15]).toInt());
    d->set_vid(q.value(c[16]).toInt());
    d->set_ostiv_vid(q.value(c[17]).toInt());
    d->set_num(q.value(c[18]).toInt());
    d->set_nd(q.value(c[19]).toString());
    d->set_par_r(q.value(c[20]).toString());
    d->set_value(q.value(c[21]).toString());
    d->set_value_k(q.value(c[22]).toString());
    d->set_value_l(q.value(c[23]).toString());
    d->set_params(q.value(c[24]).toString());
    d->set_act_num(q.value(c[25]).toString());
    d->set_date_dopol(q.value(c[26]).toDate());
    d->set_free_jobs(q.value(c[27]).toString());
    d->set_koef1_num(q.value(c[28]).toString());
    d->set_koef2_num(q.value(c[29]).toString());
    d->set_koefs1(q.value(c[30]).toString());
    d->set_koefs2(q.value(c[31]).toString());
    d->set_k1(q.value(c[32]).toDouble());
    d->set_k2(q.value(c[33]).toDouble());
    d->set_k3(q.value(c[34]).toDouble());
    d->set_k4(q.value(c[35]).toDouble());
    d->set_k5(q.value(c[36]).toDouble());
    d->set_k6(q.value(c[37]).toDouble());
    d->set_k1n(q.value(c[38]).toString());
    d->set_k2n(q.value(c[39]).toString());
    d->set_k3n(q.value(c[40]).toString());
    d->set_k4n(q.value(c[41]).toString());
    d->set_k5n(q.value(c[42]).toString());
    d->set_k6n(q.value(c[43]).toString());
    d->set_k2e(q.value(c[44]).toInt());
    d->set_k3e(q.value(c[45]).toInt());
    d->set_k4e(q.value(c[46]).toInt());
    d->set_k5e(q.value(c[47]).toInt());
    d->set_k6e(q.value(c[48]).toInt());
    d->set_opened(q.value(c[49]).toInt());
    d->set_predoplata(q.value(c[50]).toString());
    d->set_kvartal(q.value(c[51]).toInt());
    d->set_year(q.value(c[52]).toString());
    d->set_stoimost(q.value(c[53]).toDouble());
    d->set_nds(q.value(c[54]).toDouble());
    d->set_avans(q.value(c[55]).toDouble());
    d->set_raboty_num(q.value(c[56]).toInt());
    d->set_raboty(q.value(c[57]).toString());
    d->set_raboty_ostiv(q.value(c[58]).toString());
    d->set_avans_num(q.value(c[59]).toInt());
    d->set_avansy(q.value(c[60]).toString());
    d->set_avans_ostiv(q.value(c[61]).toString());
    d->set_status(q.value(c[62]).toInt());
    d->set_act(q.value(c[63]).toInt());
    d->set_blank(q.value(c[64]).toString());
    d->set_CurrencyId(q.value(c[65]).toUuid());
    d->set_region(q.value(c[66]).toInt());
    d->set_PriceLevelCurQuarter(q.value(c[67]).toInt());
    d->set_PriceLevelCurYear(q.value(c[68]).toInt());
}

// Used with DocumentEntity and ExtendedDocumentEntity. The columns come from DocumentEntity's own
// properties either way; the three display-name columns are read only for the extended type.
template<typename Entity> int documentsByHand(const QString &sql)
{
    return readByHand(sql, [](QSqlQuery &query, QList<QObject *> &out) {
        const QSqlRecord layout = query.record();
        const QMetaObject &meta = DocumentEntity::staticMetaObject;
        QVector<int> columns;
        // Starting at propertyOffset counts only the properties DocumentEntity declares itself,
        // not inherited ones such as QObject's objectName.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            columns.append(layout.indexOf(QLatin1String(meta.property(i).name())));
        const int customer = layout.indexOf(QStringLiteral("customer_name"));
        const int author = layout.indexOf(QStringLiteral("author_name"));
        const int currency = layout.indexOf(QStringLiteral("currency_name"));
        while (query.next()) {
            auto *document = new Entity;
            fillDocument(query, columns.constData(), document);
            // Compiled only for the extended type, so the plain instantiation does not need those
            // three setters.
            if constexpr (std::is_same_v<Entity, ExtendedDocumentEntity>) {
                document->set_customer_name(query.value(customer).toString());
                document->set_author_name(query.value(author).toString());
                document->set_currency_name(query.value(currency).toString());
            }
            out.append(document);
        }
    });
}

int pricesByHand()
{
    return readByHand(QStringLiteral("SELECT * FROM geo8_base3"), [](QSqlQuery &query, QList<QObject *> &out) {
        const QSqlRecord layout = query.record();
        const QMetaObject &meta = Price8Entity::staticMetaObject;
        QVector<int> c;
        // c maps each Price8Entity property to its result column in declaration order; the setters
        // below take c[0] to c[14] in that order.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            c.append(layout.indexOf(QLatin1String(meta.property(i).name())));
        while (query.next()) {
            auto *p = new Price8Entity;
            p->set_id(query.value(c[0]).toInt());
            p->set_nd(query.value(c[1]).toInt());
            p->set_col2(query.value(c[2]).toString());
            p->set_col3(query.value(c[3]).toString());
            p->set_par1v(query.value(c[4]).toString());
            p->set_par2v(query.value(c[5]).toString());
            p->set_par3v(query.value(c[6]).toString());
            p->set_par4v(query.value(c[7]).toString());
            p->set_value_p(query.value(c[8]).toDouble());
            p->set_value_k(query.value(c[9]).toDouble());
            p->set_value_l(query.value(c[10]).toDouble());
            p->set_value_p_c(query.value(c[11]).toDouble());
            p->set_value_k_c(query.value(c[12]).toDouble());
            p->set_measure(query.value(c[13]).toString());
            p->set_koefs(query.value(c[14]).toString());
            out.append(p);
        }
    });
}

// Deletes the entities a repository call returned and reports how many there were. The size is
// still valid after qDeleteAll, which frees the objects but leaves the list's length unchanged.
template<typename List> int countAndDelete(const List &list)
{
    qDeleteAll(list);
    return list.size();
}

// The hand-written counterpart of the extended document read: every docs column plus three display
// names from left joins, so rows without a matching reference row still appear, with a null name.
// CurrencyId is quoted to keep its case on PostgreSQL.
const QString SelectDocumentsExtended
    = QStringLiteral("SELECT d.*,so.name as customer_name,ss.name as author_name,sc.name as currency_name FROM docs d "
                     "LEFT JOIN sprav_org so ON d.zakaz = so.id LEFT JOIN sprav_sotr ss ON d.author = ss.id "
                     "LEFT JOIN sprav_currency sc ON d.\"CurrencyId\" = sc.guid WHERE d.id > 0");

// One list read under test. name is what the parent passes to the child, title is what the report
// prints, and repository and byHand each return the row count of one way to read it.
struct Workload
{
    QString name;
    QString title;
    std::function<int(Repository &)> repository;
    std::function<int()> byHand;
};

// Built once per process. The parent iterates over it and the child finds its workload by name, so
// both must see the same list.
const QList<Workload> &workloads()
{
    static const QList<Workload> list {
        {QStringLiteral("vats"), QStringLiteral("Repository::getVats"),
         [](Repository &r) { return countAndDelete(r.getVats(false)); }, vatsByHand},
        {QStringLiteral("documents"), QStringLiteral("Repository::getDocuments"),
         [](Repository &r) { return countAndDelete(r.getDocuments()); },
         [] { return documentsByHand<DocumentEntity>(QStringLiteral("SELECT * FROM docs")); }},
        {QStringLiteral("documents-extended"), QStringLiteral("Repository::getDocumentsExtended"),
         [](Repository &r) { return countAndDelete(r.getDocumentsExtended({})); },
         [] { return documentsByHand<ExtendedDocumentEntity>(SelectDocumentsExtended); }},
        {QStringLiteral("prices"), QStringLiteral("Repository::getPrices of base 8"),
         [](Repository &r) { return countAndDelete(r.getPrices(8, 0, false)); }, pricesByHand},
    };
    return list;
}

// The read itself, apart from opening the database: what callgrind counts with --instructions.
Q_NEVER_INLINE int measuredRead(const Workload &workload, const QString &variant, Repository &repository)
{
    // The "repository" and "driver" variants both take the repository branch; they differ only by
    // the environment measureOnce gives the child.
    return variant == QLatin1String("by-hand") ? workload.byHand() : workload.repository(repository);
}

// The child: one read, then "milliseconds memoryKiB rows" on standard output.
int runChild(const QString &engine, const QString &name, const QString &workload, const QString &variant)
{
    // A name missing from workloads() stops the child with qFatal, which measureOnce then sees as
    // output without three figures.
    const auto found
        = std::find_if(workloads().begin(), workloads().end(), [&](const Workload &w) { return w.name == workload; });
    if (found == workloads().end())
        qFatal("no workload %s", qPrintable(workload));
    {
        // Registers and opens the shared connection. The returned handle is dropped, and
        // Repository is built from the connection's name.
        open(engine, name);
        Repository repository(Connection);
        // The resident size before the read is subtracted from the peak resident size after it,
        // giving the high-water growth. For example, 40000 kB before and a peak of 95000 kB give
        // 55000.
        const qint64 before = statusKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        const int rows = measuredRead(*found, variant, repository);
        const double ms = timer.nsecsElapsed() / 1e6;
        // One line of three space-separated fields, such as "123.4 5600 100000"; measureOnce
        // parses exactly that shape.
        std::printf("%.1f %lld %d\n", ms, statusKiB("VmHWM:") - before, rows);
    }
    // Outside the block above, so the repository and its queries are already gone when the
    // connection is removed.
    QSqlDatabase::removeDatabase(Connection);
    return 0;
}

// Generated rows: a recursive CTE on SQLite and generate_series on PostgreSQL fill a table far
// faster than row-by-row inserts.
QString series(bool sqlite, int rows)
{
    // On SQLite the CTE n counts i from 1 to rows and must precede the INSERT; for rows 3, n holds
    // 1, 2 and 3. PostgreSQL needs no prefix.
    return sqlite
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(rows)
        : QString();
}

QString fromSeries(bool sqlite, int rows)
{
    // The FROM clause that supplies i to the SELECT list: the CTE on SQLite and generate_series on
    // PostgreSQL, both giving 1 to rows.
    return sqlite ? QStringLiteral(" FROM n") : QStringLiteral(" FROM generate_series(1, %1) AS i").arg(rows);
}

// An expression evaluated once per generated row, so each row gets its own UUID: built from random
// bytes on SQLite, from gen_random_uuid() on PostgreSQL.
QString randomUuid(bool sqlite)
{
    return sqlite ? QStringLiteral("lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || "
                                   "substr(hex(randomblob(2)), 2) || '-a' || substr(hex(randomblob(2)), 2) || '-' || "
                                   "hex(randomblob(6)))")
                  : QStringLiteral("gen_random_uuid()");
}

// One SQL expression per column, by the property's type, so that every column holds data.
QString columnValue(bool sqlite, const QMetaProperty &property)
{
    const QString name = QLatin1String(property.name());
    // Applies to an int nd only, so a string property of that name keeps the generic text value. i
    // % 2000 over 200,000 price rows gives 100 rows for each value.
    if (name == QLatin1String("nd") && property.userType() == QMetaType::Int)
        return QStringLiteral("i % 2000"); // a price group of about a hundred rows
    // If the 100 reference rows have ids 1 to 100, then 1 + i % 120 gives matching ids 1 to 100
    // and unmatched ids 101 to 120.
    if (name == QLatin1String("zakaz") || name == QLatin1String("author"))
        return QStringLiteral("1 + i % 120"); // most rows find their reference row, some do not
    // A subquery per row picks one of the three currencies by id, cycling through ids 1, 2 and 3.
    if (name == QLatin1String("CurrencyId"))
        return QStringLiteral("(SELECT guid FROM sprav_currency WHERE id = 1 + i % 3)");
    // Everything else by type. For i = 7: an int gives 7, a double 1.75, a string the property's
    // name followed by " 7", and a date seven days after the base date.
    switch (property.userType()) {
    case QMetaType::Int:
        return QStringLiteral("i % 1000");
    case QMetaType::Double:
        return QStringLiteral("i * 0.25");
    case QMetaType::QString:
        return QStringLiteral("'%1 ' || i").arg(name);
    case QMetaType::QDate:
        return sqlite ? QStringLiteral("date('2020-01-01', '+' || (i % 1500) || ' days')")
                      : QStringLiteral("DATE '2020-01-01' + i % 1500");
    case QMetaType::QUuid:
        return randomUuid(sqlite);
    default:
        // An unhandled property type stops the fill, so a new property type needs a case here.
        qFatal("no value for %s", property.name());
    }
}

// Fills every column that @p meta declares, but the key, for @p rows generated rows.
void fillFromProperties(QSqlDatabase db, const QString &table, const QMetaObject &meta, int rows)
{
    // Checks the driver, since only the connection is passed in and not the engine name.
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    QStringList columns, values;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        // The key is left to the table.
        if (qstrcmp(meta.property(i).name(), "id") == 0)
            continue;
        // Column names are double-quoted so that mixed-case names such as CurrencyId match on
        // PostgreSQL.
        columns.append(QLatin1Char('"') + QLatin1String(meta.property(i).name()) + QLatin1Char('"'));
        values.append(columnValue(sqlite, meta.property(i)));
    }
    // One statement for all rows. With columns a and b on SQLite it reads WITH RECURSIVE n(i) AS
    // (...) INSERT INTO t ("a","b") SELECT expr_a,expr_b FROM n.
    run(db,
        series(sqlite, rows) + QStringLiteral("INSERT INTO %1 (").arg(table) + columns.join(QLatin1Char(','))
            + QStringLiteral(") SELECT ") + values.join(QLatin1Char(',')) + fromSeries(sqlite, rows));
}

struct Sizes
{
    // Defaults, overridden by --rows, --documents and --prices.
    int vats = 100000;
    int documents = 20000;
    int prices = 200000;
};

// Loads the driver's schema file first so the tables exist. It then fills the reference tables
// before docs, because each document's CurrencyId subquery reads sprav_currency guids.
void fill(QSqlDatabase db, const Sizes &sizes)
{
    const int vats = sizes.vats;
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    // OSTIV_SCHEMA_DIR is a string literal joined to the file name at compile time. An empty
    // result from runFile is taken as success.
    const QString error
        = SqlScript::runFile(db, QStringLiteral(OSTIV_SCHEMA_DIR "/") + (sqlite ? "sqlite.sql" : "postgresql.sql"));
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));

    // nds is i % 30, so the rates cycle through 0 to 29 across all the rows.
    run(db,
        series(sqlite, vats) + QStringLiteral("INSERT INTO sprav_nds (guid, name, nds) SELECT ") + randomUuid(sqlite)
            + QStringLiteral(", 'НДС ' || i, i % 30") + fromSeries(sqlite, vats));
    // 100 rows each for sprav_org and sprav_sotr and 3 for sprav_currency: the reference rows the
    // extended document read joins to.
    run(db,
        series(sqlite, 100) + QStringLiteral("INSERT INTO sprav_org (guid, type, name) SELECT ") + randomUuid(sqlite)
            + QStringLiteral(", 1, 'Заказчик ' || i") + fromSeries(sqlite, 100));
    run(db,
        series(sqlite, 100) + QStringLiteral("INSERT INTO sprav_sotr (guid, name) SELECT ") + randomUuid(sqlite)
            + QStringLiteral(", 'Сотрудник ' || i") + fromSeries(sqlite, 100));
    run(db,
        series(sqlite, 3) + QStringLiteral("INSERT INTO sprav_currency (guid, name) SELECT ") + randomUuid(sqlite)
            + QStringLiteral(", 'Валюта ' || i") + fromSeries(sqlite, 3));

    // Document and price rows take every column from the entity properties, so the tables and the
    // entity types must agree on column names.
    fillFromProperties(db, QStringLiteral("docs"), DocumentEntity::staticMetaObject, sizes.documents);
    fillFromProperties(db, QStringLiteral("geo8_base3"), Price8Entity::staticMetaObject, sizes.prices);
}

// Runs this same executable as a child with --child and four names, waits for it without a time
// limit, and parses its three figures. With --instructions the child runs under valgrind, and the
// instruction total is taken from its standard error.
Measure measureOnce(const QString &engine, const QString &name, const QString &workload, const QString &variant)
{
    QProcess child;
    // "driver": the repository with its native read path switched off, as a host can.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The other variants remove the variable, so a value set in the parent's own environment
    // cannot switch them to the driver path as well.
    if (variant == QLatin1String("driver"))
        environment.insert(QStringLiteral("OSTIVSHARED_NATIVE_READS"), QStringLiteral("0"));
    else
        environment.remove(QStringLiteral("OSTIVSHARED_NATIVE_READS"));
    child.setProcessEnvironment(environment);
    const QStringList arguments {QStringLiteral("--child"), engine, name, workload, variant};
    if (countInstructions) {
        // The instructions of the read alone, which a busy machine does not change.
        child.start(QStringLiteral("valgrind"),
                    QStringList {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"),
                                 QStringLiteral("--toggle-collect=*measuredRead*"),
                                 QCoreApplication::applicationFilePath()}
                        + arguments);
    } else {
        child.start(QCoreApplication::applicationFilePath(), arguments);
    }
    // -1 waits as long as the child takes; its output is read only after it exits.
    child.waitForFinished(-1);
    // A child that failed prints no figures, and splitting its empty output gives a single
    // element, which fails the size check below.
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    const QByteArray errors = child.readAllStandardError();
    if (figures.size() != 3)
        qFatal("the %s %s child failed: %s", qPrintable(workload), qPrintable(variant), errors.constData());
    Measure measure {figures.at(0).toDouble(), figures.at(1).toLongLong(), figures.at(2).toInt()};
    if (countInstructions) {
        // Finds callgrind's "Collected : " summary on standard error and takes the number after
        // it, skipping the 12 characters of that label. If the summary is missing, the count stays
        // 0.
        const int at = errors.indexOf("Collected : ");
        measure.instructions = at < 0 ? 0 : errors.mid(at + 12).split('\n').first().trimmed().toLongLong();
    }
    return measure;
}

void keepBest(Measure &best, const Measure &run)
{
    // A zero-row best means nothing has been kept yet, so the first run's time is taken whatever
    // it is; after that only a faster run replaces it.
    if (best.rows == 0 || run.milliseconds < best.milliseconds)
        best.milliseconds = run.milliseconds;
    // Instructions and rows come from the latest run and memory is the largest over all runs; only
    // the time is the best.
    best.instructions = run.instructions;
    best.memoryKiB = std::max(best.memoryKiB, run.memoryKiB);
    best.rows = run.rows;
}

// For each workload, repeats rounds of the three variants, each in its own child process, then
// prints one report block with a line per variant and ratios against the hand-written loop.
void compare(QTextStream &out, const QString &engine, const QString &name, int repeat)
{
    for (const Workload &workload : workloads()) {
        // Interleaved, so that a drift of the machine's load favours none of the three.
        Measure hand, native, driver;
        for (int i = 0; i < repeat; ++i) {
            keepBest(hand, measureOnce(engine, name, workload.name, QStringLiteral("by-hand")));
            keepBest(native, measureOnce(engine, name, workload.name, QStringLiteral("repository")));
            keepBest(driver, measureOnce(engine, name, workload.name, QStringLiteral("driver")));
        }
        // The row counts must match across variants, so that a faster read cannot be one that
        // skipped rows.
        if (hand.rows != native.rows || hand.rows != driver.rows)
            qFatal("%s: the reads disagree (%d, %d and %d rows)", qPrintable(workload.title), hand.rows, native.rows,
                   driver.rows);
        out << engine << ", " << workload.title << ", " << native.rows << " rows\n";
        // Prints one variant's line. Comparing the address with hand decides whether ratios are
        // added, so the baseline line has none.
        const auto line = [&](const char *label, const Measure &measure) {
            out << QStringLiteral("  %1 %2 ms, %3 KiB")
                       .arg(QLatin1String(label))
                       .arg(measure.milliseconds, 8, 'f', 1)
                       .arg(measure.memoryKiB, 7);
            if (countInstructions) {
                out << QStringLiteral("  %1 instructions").arg(measure.instructions, 13);
                if (&measure != &hand)
                    out << QStringLiteral("   ratio: %1")
                               .arg(double(measure.instructions) / double(std::max<qint64>(1, hand.instructions)), 0,
                                    'f', 2);
            } else if (&measure != &hand) {
                // Each ratio divides by the baseline: 12.0 ms against 8.0 ms gives 1.50. Memory is
                // divided by at least 1, so a zero baseline does not divide by zero.
                out << QStringLiteral("   ratio: time %1, memory %2")
                           .arg(measure.milliseconds / hand.milliseconds, 0, 'f', 2)
                           .arg(double(measure.memoryKiB) / double(std::max<qint64>(1, hand.memoryKiB)), 0, 'f', 2);
            }
            out << '\n';
        };
        line("hand-written loop by index (R1):", hand);
        line("repository, native rows:        ", native);
        line("repository, through the driver: ", driver);
        out << '\n';
        out.flush();
    }
}

} // namespace

// One executable with two roles. With exactly --child and four more arguments it performs a single
// measured read; otherwise it is the parent, which builds the databases and runs compare.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), args.at(3), args.at(4), args.at(5));

    Sizes sizes;
    int repeat = 5;
    for (int i = 1; i < args.size(); ++i) {
        // The argument after the option, or an empty string past the end, which toInt turns into
        // 0.
        const QString value = args.value(i + 1);
        if (args.at(i) == QLatin1String("--instructions")) {
            // Each read once under callgrind, counting the instructions of the read alone.
            countInstructions = true;
            continue;
        }
        if (args.at(i) == QLatin1String("--rows"))
            sizes.vats = value.toInt();
        else if (args.at(i) == QLatin1String("--documents"))
            sizes.documents = value.toInt();
        else if (args.at(i) == QLatin1String("--prices"))
            sizes.prices = value.toInt();
        else if (args.at(i) == QLatin1String("--repeat"))
            repeat = std::max(1, value.toInt());
        // Skips past the value of the option just read; --instructions takes none and continues
        // above.
        ++i;
    }
    // Instruction counts do not vary between runs, so one run per variant is enough.
    if (countInstructions)
        repeat = 1;

    QTextStream out(stdout);
    // The SQLite file lives in a temporary directory that is removed when dir goes out of scope at
    // the end of main. makeDatabase expects the file not to exist yet.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.sqlite"));
    makeDatabase(QStringLiteral("sqlite"), file, [&sizes](QSqlDatabase db) { fill(db, sizes); });
    compare(out, QStringLiteral("sqlite"), file, repeat);

    // The server is used only when OSTIV_TEST_PGHOST is set, and its benchmark database is dropped
    // and made again on every run.
    if (qEnvironmentVariableIsSet("OSTIV_TEST_PGHOST")) {
        const QString name = QStringLiteral("ostiv_bench");
        makeDatabase(QStringLiteral("postgresql"), name, [&sizes](QSqlDatabase db) { fill(db, sizes); });
        compare(out, QStringLiteral("postgresql"), name, repeat);
    } else {
        out << "postgresql: skipped (no OSTIV_TEST_PGHOST; scripts/benchmark.sh starts a server)\n";
    }
    return 0;
}
