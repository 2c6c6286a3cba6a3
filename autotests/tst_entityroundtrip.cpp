// Every entity class with a table, one row each: a distinct value of its type in every property,
// written by the reflective INSERT and read back through the list read and the single read. A
// column that a read mapping drops, or that the schema lacks, shows here.

#include "databasetestcase.h"

#include <OstivShared/OstivShared.h>

#include <QMetaProperty>
#include <QSqlDriver>
#include <QSqlRecord>

#include <functional>
#include <map>
#include <memory>

namespace {
using Objects = QList<QObject *>;

template<typename Entity> Objects objects(const QList<Entity *> &list)
{
    return Objects(list.begin(), list.end());
}

struct Case
{
    const QMetaObject *meta;
    QString table;
    std::function<QObject *()> create;
    std::function<Objects(Repository *)> readAll;
    std::function<QObject *(Repository *, const QObject *written, int key)> readOne; // null: no single read
};

template<typename Entity>
Case entry(const char *table, std::function<Objects(Repository *)> readAll,
           std::function<QObject *(Repository *, const QObject *, int)> readOne)
{
    return {&Entity::staticMetaObject, QLatin1String(table), [] { return static_cast<QObject *>(new Entity); },
            std::move(readAll), std::move(readOne)};
}

const std::map<QString, Case> &cases()
{
    static const std::map<QString, Case> all {
        {"VatEntity",
         entry<VatEntity>(
             "sprav_nds", [](Repository *r) { return objects(r->getVats(false)); },
             [](Repository *r, const QObject *, int key) { return r->getVat(key); })},
        {"OrganizationEntity",
         entry<OrganizationEntity>(
             "sprav_org", [](Repository *r) { return objects(r->getOrganizations()); },
             [](Repository *r, const QObject *, int key) { return r->getOrganization(key); })},
        {"EmployeeEntity",
         entry<EmployeeEntity>(
             "sprav_sotr", [](Repository *r) { return objects(r->getEmployees()); },
             [](Repository *r, const QObject *, int key) { return r->getEmployee(key); })},
        {"CurrencyEntity",
         entry<CurrencyEntity>(
             "sprav_currency", [](Repository *r) { return objects(r->getCurrencies()); },
             [](Repository *r, const QObject *, int key) { return r->getCurrency(key); })},
        {"RegionEntity",
         entry<RegionEntity>(
             "Regions", [](Repository *r) { return objects(r->getRegions(false)); },
             [](Repository *r, const QObject *written, int) {
                 return r->getRegion(written->property("Code").toInt());
             })},
        {"VersionEntity",
         entry<VersionEntity>(
             "tabVersion", [](Repository *r) { return Objects {r->getVersionEntity(0)}; },
             [](Repository *r, const QObject *, int key) { return r->getVersionEntity(short(key)); })},
        {"DocumentEntity",
         entry<DocumentEntity>(
             "docs", [](Repository *r) { return objects(r->getDocuments()); },
             [](Repository *r, const QObject *, int key) { return r->getDocument(key); })},
        {"ExpenseEntity",
         entry<ExpenseEntity>(
             "doc_expenses", [](Repository *r) { return objects(r->getExpenses(QUuid(), false)); }, nullptr)},
        {"NormativeTreeEntity",
         entry<NormativeTreeEntity>(
             "geo1_base1", [](Repository *r) { return objects(r->getAllNormativeTreeEntities(1)); }, nullptr)},
        {"NormativeEntity",
         entry<NormativeEntity>(
             "geo1_base2", [](Repository *r) { return objects(r->getNormativeEntities(1)); },
             [](Repository *r, const QObject *, int key) { return r->getNormativeEntity(1, key); })},
        {"PriceEntity",
         entry<PriceEntity>(
             "geo1_base3", [](Repository *r) { return objects(r->getPrices(1, 0, false)); }, nullptr)},
        {"Price5Entity",
         entry<Price5Entity>(
             "geo5_base3", [](Repository *r) { return objects(r->getPrices(5, 0, false)); }, nullptr)},
        {"Price8Entity",
         entry<Price8Entity>(
             "geo8_base3", [](Repository *r) { return objects(r->getPrices(8, 0, false)); }, nullptr)},
        {"PrivateCoefficientEntity",
         entry<PrivateCoefficientEntity>(
             "geo1_base4", [](Repository *r) { return objects(r->getPrivateCoefficients(1, 0, false)); }, nullptr)},
        {"PrivateCoefficient5Entity",
         entry<PrivateCoefficient5Entity>(
             "geo5_base4", [](Repository *r) { return objects(r->getPrivateCoefficients5(0)); }, nullptr)},
        {"PrivateCoefficient6Entity",
         entry<PrivateCoefficient6Entity>(
             "geo6_base4", [](Repository *r) { return objects(r->getPrivateCoefficients6(0)); }, nullptr)},
        {"GeneralCoefficientEntity",
         entry<GeneralCoefficientEntity>(
             "geo1_base5", [](Repository *r) { return objects(r->getGeneralCoefficients(1, false)); }, nullptr)},
        {"GeneralCoefficient5Entity",
         entry<GeneralCoefficient5Entity>(
             "geo5_base5", [](Repository *r) { return objects(r->getGeneralCoefficients(5, false)); }, nullptr)},
        {"GeneralCoefficient6Entity",
         entry<GeneralCoefficient6Entity>(
             "geo6_base5", [](Repository *r) { return objects(r->getGeneralCoefficients6()); },
             [](Repository *r, const QObject *, int key) { return r->getNormativeEntity6(key); })},
        {"NormativeParameterEntity",
         entry<NormativeParameterEntity>(
             "geo1_base6", [](Repository *r) { return objects(r->getNormativeParameters(1)); }, nullptr)},
    };
    return all;
}

} // namespace

class tst_EntityRoundTrip : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void everyPropertyComesBack_data();
    void everyPropertyComesBack();
    void schemaHasTheColumnsOfEveryClass_data();
    void schemaHasTheColumnsOfEveryClass();
};

void tst_EntityRoundTrip::everyPropertyComesBack_data()
{
    QTest::addColumn<QString>("entity");
    for (const auto &entry : cases())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void tst_EntityRoundTrip::everyPropertyComesBack()
{
    QFETCH(QString, entity);
    const Case &c = cases().at(entity);
    std::unique_ptr<QObject> written(c.create());
    fillDistinct(written.get());
    // The key of tabVersion is the data kind, written by the caller; the others are left to the database.
    const bool explicitKey = entity == QLatin1String("VersionEntity");
    const int stored = repository()->createEntity(static_cast<BaseEntity *>(written.get()), c.table, explicitKey);
    QVERIFY2(stored > 0, qPrintable(repository()->lastError().text()));
    const QString key = SharedHelpers::getClassInfoValue(written.get(), "primary_key", QString());
    written->setProperty(qPrintable(key), stored);

    const Objects all = c.readAll(repository());
    QCOMPARE(all.size(), 1);
    compareProperties(all.first(), written.get(), "list read", {});
    qDeleteAll(all);
    if (c.readOne) {
        const std::unique_ptr<QObject> one(c.readOne(repository(), written.get(), stored));
        compareProperties(one.get(), written.get(), "single read", {});
    }
}

void tst_EntityRoundTrip::schemaHasTheColumnsOfEveryClass_data()
{
    everyPropertyComesBack_data();
}

void tst_EntityRoundTrip::schemaHasTheColumnsOfEveryClass()
{
    QFETCH(QString, entity);
    const Case &c = cases().at(entity);
    // The shipped schema and the class agree both ways: no column the class lacks, none it misses.
    const QSqlRecord record = database().record(database().driver()->escapeIdentifier(c.table, QSqlDriver::TableName));
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i));
    QStringList properties;
    for (int i = QObject::staticMetaObject.propertyCount(); i < c.meta->propertyCount(); ++i)
        properties.append(QLatin1String(c.meta->property(i).name()));
    properties.removeDuplicates();
    if (!isPostgres()) {
        // SQLite reads names without regard to case.
        for (QString &name : columns)
            name = name.toLower();
        for (QString &name : properties)
            name = name.toLower();
    }
    columns.sort();
    properties.sort();
    QCOMPARE(columns, properties);
}

QTEST_GUILESS_MAIN(tst_EntityRoundTrip)
#include "tst_entityroundtrip.moc"
