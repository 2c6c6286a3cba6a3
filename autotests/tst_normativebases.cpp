/*
 * Exercises the repository's numbered-base tables (section trees, normatives, prices, general and
 * private coefficients, and named parameters) against the database prepared by DatabaseTestCase.
 * Each slot writes rows through the repository or raw SQL, then reads them back and checks the
 * columns, the row order and the concrete entity class chosen for the base. The
 * anonymous-namespace helpers collect ids while freeing the lists the repository returns, build a
 * price of a named class, and compare entities column by column. Several slots use MissingBase to
 * check that reads return empty without any message, while each create or update reports exactly
 * one failure.
 */
#include "databasetestcase.h"

#include <OstivShared/dbmappers.h>
#include <OstivShared/generalcoefficient5entity.h>
#include <OstivShared/generalcoefficient6entity.h>
#include <OstivShared/normativeentity.h>
#include <OstivShared/normativeparameterentity.h>
#include <OstivShared/normativetreeentity.h>
#include <OstivShared/price5entity.h>
#include <OstivShared/price8entity.h>
#include <OstivShared/privatecoefficient5entity.h>
#include <OstivShared/privatecoefficient6entity.h>
#include <OstivShared/repository.h>

#include <QMetaProperty>

#include <functional>
#include <memory>

namespace {
// A base number the shipped schema has no tables for.
const unsigned char MissingBase = 12;

// Takes ownership of a list returned by the repository, copies out the ids in list order and
// deletes every item, so the list must not be touched afterwards. For example, items with ids 5
// and 3 yield {5, 3}.
template<typename T> QList<int> ids(const QList<T *> &list)
{
    QList<int> result;
    for (T *item : list)
        result.append(item->id());
    qDeleteAll(list);
    return result;
}

// Maps a class name from the test data to a new entity of that class. Any other name falls back to
// the plain PriceEntity, which is how data rows that name "PriceEntity" are served.
std::unique_ptr<PriceEntity> newPrice(const QByteArray &className)
{
    if (className == "Price5Entity")
        return std::make_unique<Price5Entity>();
    if (className == "Price8Entity")
        return std::make_unique<Price8Entity>();
    return std::make_unique<PriceEntity>();
}

// Compares two entities of one class, every column but the key.
void compareColumns(const QObject *actual, const QObject *expected)
{
    // Equal meta-objects mean the same concrete class, so a plain PriceEntity read where a
    // Price5Entity was written fails here before any property is compared.
    QCOMPARE(actual->metaObject(), expected->metaObject());
    compareProperties(actual, expected);
}
} // namespace

// Each slot works on the fixture database of DatabaseTestCase. A slot ending in _data supplies
// rows to the slot of the same name without the suffix.
class tst_NormativeBases : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void readsAndWritesSectionTree();
    void missingBaseReadsEmptySilently();
    void normativesAndTheRowsOfBase6();
    void pricesAreReadAsTheClassOfTheBase_data();
    void pricesAreReadAsTheClassOfTheBase();
    void updatesPrice_data();
    void updatesPrice();
    void selectsTable86OfBase3();
    void generalCoefficients();
    void setsParameterByName_data();
    void setsParameterByName();
    void readsParameterValuesOfPrices();
    void privateCoefficients();
    void privateCoefficientsOfBase6();
    void updatesRefuseUnstoredRowsAndReportFailures();
};

void tst_NormativeBases::readsAndWritesSectionTree()
{
    // A false last argument lets the store choose the id and return it. Elsewhere a true argument
    // makes the returned id equal the one set on the entity, as with 77, 20 and 10 below.
    const auto node = [this](const QString &name, int parent, int nd) {
        NormativeTreeEntity n;
        n.set_name(name);
        n.set_parent(parent);
        n.set_nd(nd);
        return repository()->createNormativeTreeEntity(1, &n, false);
    };
    // Root 2 is created first even though both its name and its nd (20 against 10) sort after root
    // 1's, so the expected {root2, root1} shows that children are returned in creation order.
    const int root2 = node(QStringLiteral("Раздел 2"), 0, 20);
    const int root1 = node(QStringLiteral("Раздел 1"), 0, 10);
    const int child = node(QStringLiteral("Подраздел"), root1, 11);
    // The raw row has NULL parent and nd. It is missing from the children of 0 below, so the
    // parent match is on the value 0 and never on NULL. It still appears in the full read, with
    // both NULLs read as 0.
    QVERIFY(exec(QStringLiteral("INSERT INTO geo1_base1 (name, parent, nd) VALUES ('orphan', NULL, NULL)")));

    QCOMPARE(ids(repository()->getNormativeTreeEntities(1, 0)), (QList<int> {root2, root1}));
    QCOMPARE(ids(repository()->getNormativeTreeEntities(1, root1)), QList<int> {child});
    // The full read has no parent filter, so all four rows come back: the two roots, the child and
    // the raw orphan.
    QList<NormativeTreeEntity *> all = repository()->getAllNormativeTreeEntities(1);
    QCOMPARE(all.size(), 4);
    const auto orphan
        = std::find_if(all.begin(), all.end(), [](NormativeTreeEntity *n) { return n->name() == "orphan"; });
    QVERIFY(orphan != all.end());
    QCOMPARE((*orphan)->parent(), 0);
    QCOMPARE((*orphan)->nd(), 0);
    qDeleteAll(all);

    NormativeTreeEntity moved;
    moved.set_id(child);
    moved.set_name(QStringLiteral("Перенесён"));
    moved.set_parent(root2);
    moved.set_nd(21);
    // Moving the child under root 2 with a new nd is visible through the parent filter, so the
    // update writes the parent and nd columns as well as the name.
    QVERIFY(repository()->updateNormativeTreeEntity(1, &moved));
    all = repository()->getNormativeTreeEntities(1, root2);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first()->name(), QStringLiteral("Перенесён"));
    QCOMPARE(all.first()->nd(), 21);
    qDeleteAll(all);
    // An id past every stored row still makes the update succeed, so a caller cannot tell from the
    // result whether a row was changed.
    moved.set_id(child + 100);
    QVERIFY(repository()->updateNormativeTreeEntity(1, &moved)); // no such row: ran, changed nothing
}

void tst_NormativeBases::missingBaseReadsEmptySilently()
{
    // Every read below must return empty or null and leave the catcher without messages, even
    // though no table exists for base 12.
    MessageCatcher catcher;
    const unsigned char base = MissingBase;
    QVERIFY(repository()->getAllNormativeTreeEntities(base).isEmpty());
    QVERIFY(repository()->getNormativeTreeEntities(base, 0).isEmpty());
    QVERIFY(repository()->getNormativeEntities(base).isEmpty());
    QCOMPARE(repository()->getNormativeEntity(base, 1), nullptr);
    QVERIFY(repository()->getPrices(base, 0, true).isEmpty());
    QVERIFY(repository()->getGeneralCoefficients(base, true).isEmpty());
    QVERIFY(repository()->getPrivateCoefficients(base, 0, true).isEmpty());
    QVERIFY(repository()->getNormativeParameters(base).isEmpty());
    QCOMPARE(repository()->getNormativeParameter(base, QStringLiteral("x")), nullptr);
    QVERIFY(repository()->getNormativeParameterValues(base, 1, 1).isEmpty());
    QVERIFY(catcher.all().isEmpty());

    // The table name is the base number and the kind in decimal, so a create names it in the report.
    NormativeTreeEntity node;
    // A failed create returns 0 as its id.
    QCOMPARE(repository()->createNormativeTreeEntity(base, &node, false), 0);
    QCOMPARE(catcher.all().size(), 1);
    QVERIFY(catcher.all().first().contains(QLatin1String("geo12_base1")));
}

void tst_NormativeBases::normativesAndTheRowsOfBase6()
{
    NormativeEntity normative;
    normative.set_deyst(QStringLiteral("Инженерно-геологические изыскания"));
    normative.set_par_num(2);
    normative.set_par1(QStringLiteral("Категория сложности"));
    normative.set_par2(QStringLiteral("Глубина, м"));
    normative.set_koefs2(QStringLiteral("1;2;5"));
    // Base 3 is used for the normative table. The row is read back by the returned id, and the
    // next id (id + 1) must give nullptr rather than an empty entity.
    const int id = repository()->createNormativeEntity(3, &normative, false);
    QVERIFY(id > 0);
    std::unique_ptr<NormativeEntity> stored(repository()->getNormativeEntity(3, id));
    QVERIFY(stored);
    compareColumns(stored.get(), &normative);
    QCOMPARE(repository()->getNormativeEntity(3, id + 1), nullptr);

    // Changing par3 and par_num on the stored copy and updating it must make the one listed row
    // equal that copy again.
    stored->set_par3(QStringLiteral("третий"));
    stored->set_par_num(3);
    QVERIFY(repository()->updateNormativeEntity(3, stored.get()));
    const QList<NormativeEntity *> list = repository()->getNormativeEntities(3);
    QCOMPARE(list.size(), 1);
    compareColumns(list.first(), stored.get());
    qDeleteAll(list);

    // The "6" operations: create into kind 5 of the base it is given, read and update geo6_base5.
    QVERIFY(exec(QStringLiteral("CREATE TABLE geo12_base5 (id integer, deyst text, par_num integer, par1 text, "
                                "par2 text, par3 text, par4 text, koefs2 text)")));
    // With the true flag the given id 77 is kept. The counts show that the write went to the base
    // it was given (12), not to base 6.
    normative.set_id(77);
    QCOMPARE(repository()->createNormativeEntity6(MissingBase, &normative, true), 77);
    QCOMPARE(count(QStringLiteral("geo12_base5")), 1);
    QCOMPARE(count(QStringLiteral("geo6_base5")), 0);
    GeneralCoefficient6Entity coefficient;
    coefficient.set_deyst(QStringLiteral("Коэффициент базы 6"));
    coefficient.set_par_num(1);
    // A GeneralCoefficient6Entity can be passed as a normative (it casts to NormativeEntity). Its
    // row is then seen both by getNormativeEntities6 and, as its own class, by
    // getGeneralCoefficients6.
    const int id6 = repository()->createNormativeEntity6(6, &coefficient, false);
    QVERIFY(id6 > 0);
    coefficient.set_id(id6);
    coefficient.set_koefs2(QStringLiteral("1.2"));
    // This update takes no base and reaches the row created under base 6 above.
    QVERIFY(repository()->updateNormativeEntity6(&coefficient));
    std::unique_ptr<NormativeEntity> read6(repository()->getNormativeEntity6(id6));
    QVERIFY(read6);
    QCOMPARE(read6->koefs2(), QStringLiteral("1.2"));
    const QList<NormativeEntity *> normatives6 = repository()->getNormativeEntities6();
    QCOMPARE(normatives6.size(), 1);
    qDeleteAll(normatives6);
    const QList<GeneralCoefficient6Entity *> coefficients6 = repository()->getGeneralCoefficients6();
    QCOMPARE(coefficients6.size(), 1);
    compareColumns(coefficients6.first(), &coefficient);
    QVERIFY(qobject_cast<NormativeEntity *>(coefficients6.first()));
    qDeleteAll(coefficients6);
}

void tst_NormativeBases::pricesAreReadAsTheClassOfTheBase_data()
{
    // Bases 1 and 3 read plain prices, base 5 reads Price5Entity, and bases 8 and 9 both read
    // Price8Entity.
    QTest::addColumn<int>("base");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("ordinary base") << 1 << QByteArray("PriceEntity");
    QTest::newRow("base 3") << 3 << QByteArray("PriceEntity");
    QTest::newRow("base 5") << 5 << QByteArray("Price5Entity");
    QTest::newRow("base 8") << 8 << QByteArray("Price8Entity");
    QTest::newRow("base 9") << 9 << QByteArray("Price8Entity");
}

void tst_NormativeBases::pricesAreReadAsTheClassOfTheBase()
{
    QFETCH(int, base);
    QFETCH(QByteArray, className);

    QList<int> created;
    // The nd values 7, 3, 7 give exactly one row with nd 3, which is checked right after its
    // create, and two rows with nd 7 for the filter check at the end.
    for (int nd : {7, 3, 7}) {
        std::unique_ptr<PriceEntity> price = newPrice(className);
        price->set_nd(nd);
        price->set_col2(QStringLiteral("Бурение скважин"));
        price->set_par1v(QStringLiteral("II"));
        price->set_value_p(120.5);
        price->set_value_k(30.25);
        price->set_measure(QStringLiteral("1 м"));
        // Any extra amounts the class carries, through its own properties.
        for (const char *extra : {"tz_s", "tz_r", "value_p_c", "value_k_c"}) {
            // Only the properties the class declares are set. Each gets 1.5 plus the length of its
            // name, e.g. tz_s gets 5.5 and value_p_c gets 10.5, so a column that is not written or
            // read back shows up in the comparison.
            if (price->metaObject()->indexOfProperty(extra) >= 0)
                price->setProperty(extra, 1.5 + qstrlen(extra));
        }
        const int id = repository()->createPriceEntity(base, price.get(), false);
        QVERIFY(id > 0);
        created.append(id);
        if (nd == 3) {
            const QList<PriceEntity *> read = repository()->getPrices(base, 3, false);
            QCOMPARE(read.size(), 1);
            // QCOMPARE on two char pointers compares the text, so this checks that the read row is
            // of the class the data row names for this base.
            QCOMPARE(read.first()->metaObject()->className(), className.constData());
            compareColumns(read.first(), price.get());
            qDeleteAll(read);
        }
    }
    // nd 7 returns the first and third rows in creation order. Both -3 and 0 are expected to apply
    // no filter at all, so every created row comes back.
    QCOMPARE(ids(repository()->getPrices(base, 7, true)), (QList<int> {created.at(0), created.at(2)}));
    QCOMPARE(ids(repository()->getPrices(base, -3, true)), created);
    QCOMPARE(ids(repository()->getPrices(base, 0, false)).size(), 3);
}

void tst_NormativeBases::updatesPrice_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<bool>("writesExtras");

    // The extra columns are written only when the base and the entity class match (base 5 with
    // Price5Entity, base 8 with Price8Entity). Base 9 never writes them, although it reads
    // Price8Entity.
    QTest::newRow("base 5 writes tz from its class") << 5 << QByteArray("Price5Entity") << true;
    QTest::newRow("base 8 writes value_*_c from its class") << 8 << QByteArray("Price8Entity") << true;
    QTest::newRow("base 9 writes the common columns only") << 9 << QByteArray("Price8Entity") << false;
    QTest::newRow("base 5 keeps tz under a plain price") << 5 << QByteArray("PriceEntity") << false;
    QTest::newRow("base 8 keeps value_*_c under a plain price") << 8 << QByteArray("PriceEntity") << false;
    QTest::newRow("base 8 keeps value_*_c under a base-5 price") << 8 << QByteArray("Price5Entity") << false;
    QTest::newRow("ordinary base ignores the extras of the class") << 1 << QByteArray("Price5Entity") << false;
}

void tst_NormativeBases::updatesPrice()
{
    QFETCH(int, base);
    QFETCH(QByteArray, className);
    QFETCH(bool, writesExtras);

    // Prices live in the kind-3 table of each base, e.g. geo8_base3 for base 8.
    const QString table = QStringLiteral("geo%1_base3").arg(base);
    // The extra columns expected in each base's price table: tz_s and tz_r for base 5, none for
    // base 1, and value_p_c and value_k_c for the other bases used here (8 and 9).
    const QStringList extras = base == 5 ? QStringList {QStringLiteral("tz_s"), QStringLiteral("tz_r")}
        : base == 1                      ? QStringList()
                                         : QStringList {QStringLiteral("value_p_c"), QStringLiteral("value_k_c")};
    QStringList columns {QStringLiteral("nd"), QStringLiteral("col2")};
    QStringList values {QStringLiteral("4"), QStringLiteral("'old'")};
    for (const QString &extra : extras) {
        columns.append(extra);
        values.append(QStringLiteral("7.5"));
    }
    // The row is seeded with nd 4, col2 'old' and 7.5 in each extra, so after the update an extra
    // still at 7.5 was skipped and one at 42 was written.
    QVERIFY(exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))));
    // The seeded row is taken to be the one with the highest id, because the database assigned its
    // id.
    const int id = scalar(QStringLiteral("SELECT max(id) FROM ") + table).toInt();

    std::unique_ptr<PriceEntity> price = newPrice(className);
    price->set_id(id);
    price->set_nd(99); // never written by an update
    price->set_col2(QStringLiteral("new"));
    price->set_value_l(3.5);
    for (const char *extra : {"tz_s", "tz_r", "value_p_c", "value_k_c"}) {
        if (price->metaObject()->indexOfProperty(extra) >= 0)
            price->setProperty(extra, 42.0);
    }
    QVERIFY(repository()->updatePriceEntity(base, price.get()));

    const QString where = QStringLiteral(" FROM %1 WHERE id = %2").arg(table).arg(id);
    QCOMPARE(scalar(QStringLiteral("SELECT col2") + where).toString(), QStringLiteral("new"));
    QCOMPARE(scalar(QStringLiteral("SELECT value_l") + where).toDouble(), 3.5);
    // nd keeps the seeded 4 although the entity carried 99.
    QCOMPARE(scalar(QStringLiteral("SELECT nd") + where).toInt(), 4);
    for (const QString &extra : extras) {
        const QVariant stored = scalar(QStringLiteral("SELECT ") + extra + where);
        // A NULL here would mean the column was not seeded, which would make the 7.5 check below
        // meaningless, so the extra is named in the failure.
        QVERIFY2(!stored.isNull(), qPrintable(extra));
        QCOMPARE(stored.toDouble(), writesExtras ? 42.0 : 7.5);
    }
}

void tst_NormativeBases::selectsTable86OfBase3()
{
    // Only the first and fourth references start exactly with "Табл. 86,": the second continues to
    // 861, the third has a leading space, the fifth is table 87 and the sixth lacks the comma.
    // This matches the LIKE pattern checked below.
    const QStringList references {QStringLiteral("Табл. 86, п. 1"),  QStringLiteral("Табл. 861, п. 1"),
                                  QStringLiteral(" Табл. 86, п. 2"), QStringLiteral("Табл. 86,"),
                                  QStringLiteral("Табл. 87, п. 1"),  QStringLiteral("Табл. 86 п. 1")};
    for (const QString &reference : references) {
        PriceEntity price;
        price.set_col3(reference);
        // A nonzero returned id is enough here, so the result is used as a boolean.
        QVERIFY(repository()->createPriceEntity(3, &price, false));
    }
    QStringList found;
    // The caller owns each returned price, hence the delete inside the loop. Every row must be a
    // plain PriceEntity.
    for (PriceEntity *price : repository()->get_prices_geo3_t86()) {
        QCOMPARE(price->metaObject()->className(), "PriceEntity");
        found.append(price->col3());
        delete price;
    }
    found.sort();
    QCOMPARE(found, (QStringList {QStringLiteral("Табл. 86,"), QStringLiteral("Табл. 86, п. 1")}));

    // Base 3 runs to hundreds of thousands of prices: the read must find its rows by index, not by
    // reading them all. (The server would scan a table this small anyway unless told not to.)
    const QString read = QStringLiteral("SELECT * FROM geo3_base3 WHERE col3 LIKE 'Табл. 86,%'");
    QSqlQuery plan(database());
    if (isPostgres())
        QVERIFY_SQL(plan, exec(QStringLiteral("SET enable_seqscan = off")));
    // The non-Postgres branch uses SQLite's EXPLAIN QUERY PLAN syntax.
    QVERIFY_SQL(plan, exec((isPostgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + read));
    QStringList lines;
    while (plan.next())
        lines.append(plan.value(plan.record().count() - 1).toString());
    // The plan must name the index geo3_base3_col3. Without it the read falls back to a scan and
    // the check fails, printing the whole plan.
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(QLatin1String("geo3_base3_col3")),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

void tst_NormativeBases::generalCoefficients()
{
    GeneralCoefficient5Entity second;
    second.set_id(20);
    second.set_name(QStringLiteral("Второй"));
    second.set_value_p(1.1);
    second.set_tz_s(0.5);
    second.set_tz_r(0.25);
    GeneralCoefficient5Entity first;
    first.set_id(10);
    first.set_name(QStringLiteral("Первый"));
    first.set_tz_s(2.5);
    // Id 20 is stored before id 10, so the read below returning 10 first shows that rows come back
    // ordered by id.
    QCOMPARE(repository()->createGeneralCoefficient(5, &second, true), 20);
    QCOMPARE(repository()->createGeneralCoefficient(5, &first, true), 10);

    QList<GeneralCoefficientEntity *> list = repository()->getGeneralCoefficients(5, true);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0)->id(), 10);
    compareColumns(list.at(1), &second);
    qDeleteAll(list);

    // The update writes the common columns for every base, base 5's amounts never.
    second.set_name(QStringLiteral("Изменён"));
    second.set_tz_s(9.0);
    QVERIFY(repository()->updateGeneralCoefficient(5, &second));
    list = repository()->getGeneralCoefficients(5, true);
    auto *stored = qobject_cast<GeneralCoefficient5Entity *>(list.at(1));
    QVERIFY(stored);
    QCOMPARE(stored->name(), QStringLiteral("Изменён"));
    // tz_s keeps the stored 0.5 although 9.0 was set before the update.
    QCOMPARE(stored->tz_s(), 0.5);
    qDeleteAll(list);

    GeneralCoefficientEntity plain;
    plain.set_name(QStringLiteral("Общий"));
    plain.set_col3(QStringLiteral("п. 5"));
    plain.set_value_l(1.15);
    // Base 1 with a plain GeneralCoefficientEntity and a store-assigned id. The read with false
    // must give back the same columns.
    QVERIFY(repository()->createGeneralCoefficient(1, &plain, false) > 0);
    list = repository()->getGeneralCoefficients(1, false);
    QCOMPARE(list.size(), 1);
    compareColumns(list.first(), &plain);
    qDeleteAll(list);
}

void tst_NormativeBases::setsParameterByName_data()
{
    QTest::addColumn<QString>("name");
    // The quoted names check that the name is passed as a value. The third one, if pasted into the
    // SQL text, would also match and overwrite the row named other.
    QTest::newRow("plain") << QStringLiteral("Регион");
    QTest::newRow("single quote") << QStringLiteral("O'Neil's");
    QTest::newRow("quote that would close the text") << QStringLiteral("x' OR name = 'other");
}

void tst_NormativeBases::setsParameterByName()
{
    QFETCH(QString, name);
    const QString table = QStringLiteral("geo5_base6");
    // A second parameter that must keep its value "kept" through every write under the fetched
    // name.
    QVERIFY(repository()->setNormativeParameter(5, QStringLiteral("other"), QStringLiteral("kept")));

    QVERIFY(repository()->setNormativeParameter(5, name, QStringLiteral("1")));
    QVERIFY(repository()->setNormativeParameter(5, name, QStringLiteral("2")));
    // Two sets under one name leave one row for it besides "other", so the first set inserts and
    // the second updates in place.
    QCOMPARE(count(table), 2);
    std::unique_ptr<NormativeParameterEntity> parameter(repository()->getNormativeParameter(5, name));
    QVERIFY(parameter);
    QCOMPARE(parameter->value(), QStringLiteral("2"));
    // The fetched parameter carries only the value. Its id stays 0 and its name empty.
    QCOMPARE(parameter->id(), 0);
    QCOMPARE(parameter->name(), QString());
    parameter.reset(repository()->getNormativeParameter(5, QStringLiteral("other")));
    QCOMPARE(parameter->value(), QStringLiteral("kept"));
    QCOMPARE(repository()->getNormativeParameter(5, QStringLiteral("absent")), nullptr);

    // Two rows of one name: both are updated.
    QVERIFY(exec(QStringLiteral("INSERT INTO geo5_base6 (name, value) VALUES ('other', 'twin')")));
    QVERIFY(repository()->setNormativeParameter(5, QStringLiteral("other"), QStringLiteral("3")));
    QCOMPARE(count(table + QStringLiteral(" WHERE value = '3'")), 2);
    const QList<NormativeParameterEntity *> all = repository()->getNormativeParameters(5);
    // Three rows in all: the fetched name and the two rows named other.
    QCOMPARE(all.size(), 3);
    qDeleteAll(all);

    MessageCatcher catcher;
    // An unknown base makes the set return false with exactly one report.
    QVERIFY(!repository()->setNormativeParameter(MissingBase, name, QStringLiteral("1")));
    QCOMPARE(catcher.all().size(), 1);
}

void tst_NormativeBases::readsParameterValuesOfPrices()
{
    const auto price = [this](int nd, const QString &par2v) {
        PriceEntity p;
        p.set_nd(nd);
        p.set_par2v(par2v);
        return repository()->createPriceEntity(8, &p, false);
    };
    // Five nd-4 prices with par2v values one, two, one, three and null, plus one nd-5 price that
    // must not be read.
    for (const char *value : {"one", "two", "one", "three"})
        QVERIFY(price(4, QLatin1String(value)));
    QVERIFY(price(4, QString()));
    QVERIFY(price(5, QStringLiteral("elsewhere")));
    // The values of column 2 are distinct and in first-appearance order: the second "one"
    // collapses, the null comes last, and the nd-5 row is left out.
    QCOMPARE(repository()->getNormativeParameterValues(8, 4, 2),
             (QStringList {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QString()}));
    // Column 1 was never set, so all five nd-4 rows collapse into a single null value. Index 5
    // yields an empty list.
    QCOMPARE(repository()->getNormativeParameterValues(8, 4, 1), QStringList {QString()});
    QVERIFY(repository()->getNormativeParameterValues(8, 4, 5).isEmpty());
}

void tst_NormativeBases::privateCoefficients()
{
    const auto coefficient = [this](int parent, int id, const QString &name) {
        PrivateCoefficient5Entity c;
        c.set_id(id);
        c.set_parent(parent);
        c.set_name(name);
        c.set_value_k(1.2);
        c.set_tz_s(0.3);
        c.set_tz_r(0.4);
        return repository()->createPrivateCoefficient(5, &c, true);
    };
    // Ids are given (true flag) and created in the order 30, 10, 20, under parents 7, 7 and 8.
    QCOMPARE(coefficient(7, 30, QStringLiteral("c")), 30);
    QCOMPARE(coefficient(7, 10, QStringLiteral("a")), 10);
    QCOMPARE(coefficient(8, 20, QStringLiteral("b")), 20);

    // Parent 0 returns every coefficient of the base, sorted by id.
    QCOMPARE(ids(repository()->getPrivateCoefficients(5, 0, true)), (QList<int> {10, 20, 30}));
    QList<PrivateCoefficientEntity *> plain = repository()->getPrivateCoefficients(5, 7, false);
    QCOMPARE(plain.size(), 2);
    // With false the rows are read as the plain class, even in base 5.
    QCOMPARE(plain.first()->metaObject()->className(), "PrivateCoefficientEntity");
    QCOMPARE(plain.first()->parent(), 7);
    qDeleteAll(plain);
    QList<PrivateCoefficient5Entity *> withAmounts = repository()->getPrivateCoefficients5(8);
    QCOMPARE(withAmounts.size(), 1);
    std::unique_ptr<PrivateCoefficient5Entity> b(withAmounts.first());
    QCOMPARE(b->tz_r(), 0.4);
    QCOMPARE(b->value_k(), 1.2);
    // getPrivateCoefficients5 with 0 also returns all three rows.
    QCOMPARE(ids(repository()->getPrivateCoefficients5(0)).size(), 3);

    // An update never moves a coefficient to another parent; base 5's own update writes its amounts.
    b->set_parent(7);
    b->set_name(QStringLiteral("b2"));
    b->set_tz_r(0.9);
    // The based update leaves tz_r at 0.4. Only the base-less overload for
    // PrivateCoefficient5Entity writes 0.9, and neither moves the row from parent 8 to 7.
    QVERIFY(repository()->updatePrivateCoefficient(5, b.get()));
    QCOMPARE(scalar(QStringLiteral("SELECT tz_r FROM geo5_base4 WHERE id = 20")).toDouble(), 0.4);
    QVERIFY(repository()->updatePrivateCoefficient(b.get()));
    QCOMPARE(scalar(QStringLiteral("SELECT tz_r FROM geo5_base4 WHERE id = 20")).toDouble(), 0.9);
    QCOMPARE(scalar(QStringLiteral("SELECT parent FROM geo5_base4 WHERE id = 20")).toInt(), 8);
    QCOMPARE(scalar(QStringLiteral("SELECT name FROM geo5_base4 WHERE id = 20")).toString(), QStringLiteral("b2"));

    // A kind-4 table without a parent column: the parent stays 0, the rest is read.
    QVERIFY(exec(QStringLiteral("CREATE TABLE geo12_base4 (id integer, name text, col2 text, col3 text, "
                                "value_p double precision, value_k double precision, value_l double precision)")));
    QVERIFY(exec(QStringLiteral("INSERT INTO geo12_base4 VALUES (1, 'no parent', '', '', 1.5, 0, 0)")));
    // geo12_base4 is the kind-4 table of MissingBase. Reading it with parent 0 still returns its
    // one row, with parent 0 and the other columns filled.
    plain = repository()->getPrivateCoefficients(MissingBase, 0, true);
    QCOMPARE(plain.size(), 1);
    QCOMPARE(plain.first()->parent(), 0);
    QCOMPARE(plain.first()->name(), QStringLiteral("no parent"));
    QCOMPARE(plain.first()->value_p(), 1.5);
    qDeleteAll(plain);
}

void tst_NormativeBases::privateCoefficientsOfBase6()
{
    // Distinct values in all 22 columns, the two awkward names "Group" and "AmountIsInt" included.
    PrivateCoefficient6Entity written;
    fillDistinct(&written);
    written.set_nd(12);
    // This base-less create picks the store-assigned id and keeps nd 12, so the nd filter below
    // finds only this row. nd 0 returns both rows.
    const int id = repository()->createPrivateCoefficient(&written, false);
    QVERIFY(id > 0);
    PrivateCoefficient6Entity other;
    other.set_nd(13);
    QVERIFY(repository()->createPrivateCoefficient(&other, false) > 0);

    QList<PrivateCoefficient6Entity *> list = repository()->getPrivateCoefficients6(12);
    QCOMPARE(list.size(), 1);
    compareColumns(list.first(), &written);
    qDeleteAll(list);
    QCOMPARE(ids(repository()->getPrivateCoefficients6(0)).size(), 2);

    PrivateCoefficient6Entity changed;
    fillDistinct(&changed, 1); // every value differs, every flag flips
    changed.set_id(id);
    QVERIFY(repository()->updatePrivateCoefficient(&changed));
    // The row is looked up by the new nd. That works only because the update writes nd, unlike the
    // price update.
    list = repository()->getPrivateCoefficients6(changed.nd());
    QCOMPARE(list.size(), 1);
    compareColumns(list.first(), &changed);
    qDeleteAll(list);
}

void tst_NormativeBases::updatesRefuseUnstoredRowsAndReportFailures()
{
    NormativeTreeEntity node;
    NormativeEntity normative;
    PriceEntity price;
    GeneralCoefficientEntity general;
    PrivateCoefficientEntity privateCoefficient;
    PrivateCoefficient5Entity private5;
    PrivateCoefficient6Entity private6;
    // The seven updates and the entities list below are matched by index, so any added update
    // needs its entity at the same position.
    const QList<std::function<bool(unsigned char)>> updates {
        [&](unsigned char base) { return repository()->updateNormativeTreeEntity(base, &node); },
        [&](unsigned char base) { return repository()->updateNormativeEntity(base, &normative); },
        [&](unsigned char base) { return repository()->updatePriceEntity(base, &price); },
        [&](unsigned char base) { return repository()->updateGeneralCoefficient(base, &general); },
        [&](unsigned char base) { return repository()->updatePrivateCoefficient(base, &privateCoefficient); },
        [&](unsigned char) { return repository()->updatePrivateCoefficient(&private5); },
        [&](unsigned char) { return repository()->updatePrivateCoefficient(&private6); },
    };
    QList<QObject *> entities {&node, &normative, &price, &general, &privateCoefficient, &private5, &private6};

    MessageCatcher catcher;
    // A null entity makes each of these updates return false.
    QVERIFY(!repository()->updateNormativeTreeEntity(1, nullptr));
    QVERIFY(!repository()->updateNormativeEntity6(nullptr));
    QVERIFY(!repository()->updatePriceEntity(5, nullptr));
    for (int i = 0; i < updates.size(); ++i) {
        // id is set through the meta-property, which works for every entity class in the list.
        // With id 0 each update must fail without reporting.
        entities.at(i)->setProperty("id", 0);
        QVERIFY2(!updates.at(i)(1), entities.at(i)->metaObject()->className());
    }
    QVERIFY(catcher.all().isEmpty());

    // Stored-looking rows in tables that are not there: each update fails with one report.
    QVERIFY(exec(QStringLiteral("DROP TABLE geo5_base4")));
    QVERIFY(exec(QStringLiteral("DROP TABLE geo6_base4")));
    for (int i = 0; i < updates.size(); ++i) {
        entities.at(i)->setProperty("id", 1);
        QVERIFY2(!updates.at(i)(MissingBase), entities.at(i)->metaObject()->className());
        // The count grows by exactly one per update, so every failed update reports once and only
        // once.
        QCOMPARE(catcher.all().size(), i + 1);
    }
}

// Generates a main that runs the slots without a GUI application. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_NormativeBases)
#include "tst_normativebases.moc"
