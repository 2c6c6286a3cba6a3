// The list reads that decode rows straight from the engine against the driver's path, over rows of
// awkward values in every table: the two must give identical entities, and fail alike.

#include "databasetestcase.h"
#include "entitycases.h"
#include "sqlscript.h"

#include <OstivShared/OstivShared.h>

#include <QMetaProperty>
#include <QSqlDriver>

#include <memory>

namespace {
// The variable readWith toggles: unset selects the native read path, "0" the driver's.
const auto Switch = "OSTIVSHARED_NATIVE_READS";

// Reads with the native path switched on or off, the entities handed back to the caller.
Objects readWith(bool native, const std::function<Objects()> &read)
{
    // Set just before the read and unset after it in both cases, so every later read starts on the
    // native path again.
    if (native)
        qunsetenv(Switch);
    else
        qputenv(Switch, "0");
    // The entities read belong to the caller, who frees them with qDeleteAll.
    Objects objects = read();
    qunsetenv(Switch);
    return objects;
}

// One kind of row: name labels the comparison, and a sqliteOnly row is skipped on PostgreSQL.
struct Awkward
{
    const char *name;
    bool sqliteOnly; // a value the server's typed columns refuse
};

// The kinds of row written into every table, each value as an SQL literal for a column of the
// property's type. A null means NULL.
const Awkward Rows[] = {
    {"nulls", false},          {"cyrillic and extremes", false}, {"empty and negative", false},
    {"off-type values", true}, {"invalid texts", true},          {"infinite reals", false},
};

// Gives the SQL literal for row kind row, an index into Rows, and a column of Qt meta type type;
// any type not listed, such as text, falls to each inner default. Row 4, "invalid texts", has no
// case of its own and takes the outer default, e.g. literal(4, QMetaType::Int) gives ' 42 '.
QString literal(int row, int type)
{
    switch (row) {
    case 0:
        // Every type takes NULL in the nulls row.
        return QStringLiteral("NULL");
    case 1:
        switch (type) {
        case QMetaType::Int:
            // The largest 32-bit int; case 2 below gives the smallest.
            return QStringLiteral("2147483647");
        case QMetaType::Double:
            return QStringLiteral("1.5e-7");
        case QMetaType::Bool:
            return QStringLiteral("true");
        case QMetaType::QDate:
            // A leap day, a date that exists only in leap years.
            return QStringLiteral("'2024-02-29'");
        case QMetaType::QUuid:
            return QStringLiteral("'6F9619FF-8B86-D011-B42D-00C04FC964FF'");
        default:
            return QStringLiteral("'Смета «№1» — ёлка'");
        }
    case 2:
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("-2147483648");
        case QMetaType::Double:
            // The most negative finite double.
            return QStringLiteral("-1.7976931348623157e308");
        case QMetaType::Bool:
            return QStringLiteral("false");
        case QMetaType::QDate:
            return QStringLiteral("'0001-01-01'");
        case QMetaType::QUuid:
            return QStringLiteral("'00000000-0000-0000-0000-000000000000'");
        default:
            return QStringLiteral("''");
        }
    case 3: // SQLite keeps what it is given: values of other types than the column's
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("1099511627776.7"); // beyond 32 bits, and not whole
        case QMetaType::Double:
            return QStringLiteral("'12abc'");
        case QMetaType::Bool:
            return QStringLiteral("'yes'");
        case QMetaType::QDate:
            return QStringLiteral("20240101");
        case QMetaType::QUuid:
            // An SQLite blob literal of four bytes where a UUID text is expected.
            return QStringLiteral("x'6f9619ff'");
        default:
            return QStringLiteral("4.25e10");
        }
    case 5: // the server's words for reals beyond any number
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("7");
        case QMetaType::Double:
            // PostgreSQL float columns accept '-Infinity' and 'Infinity' as values.
            return QStringLiteral("'-Infinity'");
        case QMetaType::Bool:
            return QStringLiteral("true");
        case QMetaType::QDate:
            return QStringLiteral("'1999-12-31'");
        case QMetaType::QUuid:
            return QStringLiteral("'6f9619ff-8b86-d011-b42d-00c04fc964ff'");
        default:
            return QStringLiteral("'Infinity'");
        }
    default: // texts that are not what their column should hold
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("' 42 '");
        case QMetaType::Double:
            return QStringLiteral("'-Infinity'");
        case QMetaType::Bool:
            // A bool column given 2, neither 0 nor 1.
            return QStringLiteral("2");
        case QMetaType::QDate:
            return QStringLiteral("'2024-13-45'");
        case QMetaType::QUuid:
            // A UUID in braces followed by extra text.
            return QStringLiteral("'{6f9619ff-8b86-d011-b42d-00c04fc964ff}trailing'");
        default:
            return QStringLiteral("99999999999");
        }
    }
}
} // namespace

class tst_NativeReads : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void sameEntitiesEitherWay_data();
    void sameEntitiesEitherWay();
    void everyListReadAgreesOnTheSampleData_data();
    void everyListReadAgreesOnTheSampleData();
    void failuresAreTheSame();
};

void tst_NativeReads::sameEntitiesEitherWay_data()
{
    QTest::addColumn<QString>("entity");
    for (const auto &entry : entityCases())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

// For each entity class, writes the awkward rows straight into its table with SQL literals and
// compares the list read on both paths after each one.
void tst_NativeReads::sameEntitiesEitherWay()
{
    QFETCH(QString, entity);
    const Case &c = entityCases().at(entity);
    const std::unique_ptr<QObject> sample(c.create());
    const QString key = SharedHelpers::getClassInfoValue(sample.get(), "primary_key", QString());
    // Escaped by the driver so the table name gets that engine's quoting.
    const QString table = database().driver()->escapeIdentifier(c.table, QSqlDriver::TableName);

    // An empty table first, then one row of each kind.
    const auto compareReads = [&](const char *what) {
        // Reads native first, then driver, and compares by position, so both paths must give the
        // same order as well as the same values and the same class.
        const Objects native = readWith(true, [&] { return c.readAll(repository()); });
        const Objects driver = readWith(false, [&] { return c.readAll(repository()); });
        QCOMPARE(native.size(), driver.size());
        for (int i = 0; i < native.size(); ++i) {
            QCOMPARE(native.at(i)->metaObject(), driver.at(i)->metaObject());
            compareProperties(native.at(i), driver.at(i), what, {});
        }
        qDeleteAll(native);
        qDeleteAll(driver);
    };
    if (entity != QLatin1String("VersionEntity")) // the version read always answers one row
        compareReads("empty table");

    int written = 0;
    // The table is not emptied between kinds, so each comparison reads every row written so far.
    for (int row = 0; row < int(std::size(Rows)); ++row) {
        if (Rows[row].sqliteOnly && isPostgres())
            continue;
        QStringList columns;
        QStringList values;
        // Starts after QObject's own properties; a name met twice in the meta-object is written
        // once, since an INSERT may name a column only once.
        for (int i = QObject::staticMetaObject.propertyCount(); i < c.meta->propertyCount(); ++i) {
            const QMetaProperty property = c.meta->property(i);
            const QString column = QLatin1String(property.name());
            if (columns.contains(database().driver()->escapeIdentifier(column, QSqlDriver::FieldName)))
                continue;
            columns.append(database().driver()->escapeIdentifier(column, QSqlDriver::FieldName));
            // The key is the row's number: an awkward key would only refuse the row.
            values.append(column == key ? QString::number(row + 1) : literal(row, property.userType()));
        }
        // Written with raw SQL, not through the repository, so each value is stored as given, then
        // read back through both paths.
        QVERIFY(exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))));
        ++written;
        compareReads(Rows[row].name);
    }
    // Six kinds, two of them SQLite-only: four rows on PostgreSQL, six on SQLite.
    QVERIFY(written >= 3);
}

namespace {
// Copies the entity pointers into an Objects list without copying the entities; the caller owns
// and frees them.
template<typename Entity> Objects objectsOf(const QList<Entity *> &list)
{
    return Objects(list.begin(), list.end());
}

// Every list read of the repository with the forms of its arguments that change its statement:
// filters, joins, orders.
const std::map<QString, std::function<Objects(Repository *)>> &listReads()
{
    // Captured by value into the lambdas that filter by a firm or a document; the map is static,
    // so they are used only on its first build.
    const QUuid firm(QStringLiteral("c0a8e1f4-5b2d-4e7a-9f3c-000000000301"));
    const QUuid document(QStringLiteral("c0a8e1f4-5b2d-4e7a-9f3c-000000000501"));
    static const std::map<QString, std::function<Objects(Repository *)>> reads {
        {"getVats ordered", [](Repository *r) { return objectsOf(r->getVats(true)); }},
        {"getOrganizations of a type",
         [](Repository *r) { return objectsOf(r->getOrganizations(OrganizationType::Customer, true)); }},
        {"getOrganizations", [](Repository *r) { return objectsOf(r->getOrganizations()); }},
        {"getOrganizationsExtended",
         [](Repository *r) { return objectsOf(r->getOrganizationsExtended(OrganizationType::OwnFirm, true)); }},
        {"getEmployees of a firm", [firm](Repository *r) { return objectsOf(r->getEmployees(firm, true)); }},
        {"getEmployees", [](Repository *r) { return objectsOf(r->getEmployees()); }},
        {"getCurrencies", [](Repository *r) { return objectsOf(r->getCurrencies()); }},
        {"getRegions ordered", [](Repository *r) { return objectsOf(r->getRegions(true)); }},
        {"getDocuments", [](Repository *r) { return objectsOf(r->getDocuments()); }},
        {"getDocumentsExtended", [](Repository *r) { return objectsOf(r->getDocumentsExtended({})); }},
        {"getDocumentsExtended filtered",
         [](Repository *r) { return objectsOf(r->getDocumentsExtended({QStringLiteral("d.year = '2024'")})); }},
        {"getExpenses by key", [](Repository *r) { return objectsOf(r->getExpenses(1, true)); }},
        {"getExpenses by guid", [document](Repository *r) { return objectsOf(r->getExpenses(document, true)); }},
        {"getAllNormativeTreeEntities", [](Repository *r) { return objectsOf(r->getAllNormativeTreeEntities(1)); }},
        {"getNormativeTreeEntities of a parent",
         [](Repository *r) { return objectsOf(r->getNormativeTreeEntities(1, 2)); }},
        {"getNormativeEntities", [](Repository *r) { return objectsOf(r->getNormativeEntities(1)); }},
        {"getNormativeEntities6", [](Repository *r) { return objectsOf(r->getNormativeEntities6()); }},
        {"getPrices of base 1 and an nd", [](Repository *r) { return objectsOf(r->getPrices(1, 210, true)); }},
        {"getPrices of base 5", [](Repository *r) { return objectsOf(r->getPrices(5, 0, true)); }},
        {"getPrices of base 8", [](Repository *r) { return objectsOf(r->getPrices(8, 0, false)); }},
        {"get_prices_geo3_t86", [](Repository *r) { return objectsOf(r->get_prices_geo3_t86()); }},
        {"getGeneralCoefficients of base 5",
         [](Repository *r) { return objectsOf(r->getGeneralCoefficients(5, true)); }},
        {"getGeneralCoefficients6", [](Repository *r) { return objectsOf(r->getGeneralCoefficients6()); }},
        {"getNormativeParameters", [](Repository *r) { return objectsOf(r->getNormativeParameters(1)); }},
        {"getPrivateCoefficients", [](Repository *r) { return objectsOf(r->getPrivateCoefficients(1, 0, true)); }},
        {"getPrivateCoefficients5", [](Repository *r) { return objectsOf(r->getPrivateCoefficients5(0)); }},
        {"getPrivateCoefficients6", [](Repository *r) { return objectsOf(r->getPrivateCoefficients6(0)); }},
    };
    // Keyed by name, so the data rows below come in name order.
    return reads;
}
} // namespace

void tst_NativeReads::everyListReadAgreesOnTheSampleData_data()
{
    QTest::addColumn<QString>("read");
    for (const auto &entry : listReads())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void tst_NativeReads::everyListReadAgreesOnTheSampleData()
{
    QFETCH(QString, read);
    // The sample script is loaded for each data row; a load error stops the row with the script's
    // own text.
    const QString error = SqlScript::runFile(database(), QStringLiteral(OSTIV_SCHEMA_DIR "/sample-data.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The name comes from the same map, so at() finds it.
    const auto &list = listReads().at(read);
    const Objects native = readWith(true, [&] { return list(repository()); });
    const Objects driver = readWith(false, [&] { return list(repository()); });
    QCOMPARE(native.size(), driver.size());
    for (int i = 0; i < native.size(); ++i) {
        QCOMPARE(native.at(i)->metaObject(), driver.at(i)->metaObject());
        compareProperties(native.at(i), driver.at(i), qPrintable(read), {});
        // The names a join adds are plain members, not properties.
        if (auto *document = dynamic_cast<ExtendedDocumentEntity *>(native.at(i))) {
            auto *other = dynamic_cast<ExtendedDocumentEntity *>(driver.at(i));
            QCOMPARE(document->customer_name(), other->customer_name());
            QCOMPARE(document->author_name(), other->author_name());
            QCOMPARE(document->currency_name(), other->currency_name());
        }
        if (auto *organization = dynamic_cast<ExtendedOrganizationEntity *>(native.at(i))) {
            auto *other = dynamic_cast<ExtendedOrganizationEntity *>(driver.at(i));
            QCOMPARE(organization->dir_name(), other->dir_name());
            QCOMPARE(organization->dir_full_name(), other->dir_full_name());
            QCOMPARE(organization->dir_dolzh(), other->dir_dolzh());
        }
    }
    qDeleteAll(native);
    qDeleteAll(driver);
}

// Drops docs, then reads documents on the native path and on the driver's, keeping the error of
// each: index 0 native, 1 driver.
void tst_NativeReads::failuresAreTheSame()
{
    // A read of a table that is not there: no rows, silently, and the same error either way.
    QVERIFY(exec(QStringLiteral("DROP TABLE docs")));
    QSqlError errors[2];
    for (const bool native : {true, false}) {
        // Catches log messages during the read, so any warning from either path fails the check
        // below.
        MessageCatcher catcher;
        const Objects documents = readWith(native, [&] {
            const QList<DocumentEntity *> read = repository()->getDocuments();
            errors[native ? 0 : 1] = repository()->lastError();
            return Objects(read.begin(), read.end());
        });
        QVERIFY(documents.isEmpty());
        QVERIFY(catcher.all().isEmpty());
    }
    // An error must be reported, and both paths must give the same text and the same native code.
    QVERIFY(errors[0].isValid());
    QCOMPARE(errors[0].text(), errors[1].text());
    QCOMPARE(errors[0].nativeErrorCode(), errors[1].nativeErrorCode());
}

// A QCoreApplication main; the .moc include is needed for the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(tst_NativeReads)
#include "tst_nativereads.moc"
