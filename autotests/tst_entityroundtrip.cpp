// Every entity class with a table, one row each: a distinct value of its type in every property,
// written by the reflective INSERT and read back through the list read and the single read. A
// column that a read mapping drops, or that the schema lacks, shows here.

#include "databasetestcase.h"
#include "entitycases.h"

#include <OstivShared/OstivShared.h>

#include <QMetaProperty>
#include <QSqlDriver>
#include <QSqlRecord>

#include <memory>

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
    for (const auto &entry : entityCases())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void tst_EntityRoundTrip::everyPropertyComesBack()
{
    QFETCH(QString, entity);
    const Case &c = entityCases().at(entity);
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
    const Case &c = entityCases().at(entity);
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
