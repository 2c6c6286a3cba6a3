/*
 * Checks the Repository calls that report on the database itself: the table list, the
 * resynchronisation of a key sequence after explicit keys, and the data version row. The first two
 * do real work only on PostgreSQL. On other engines the test checks that they return an empty list
 * or 0.
 */
#include "databasetestcase.h"

#include <OstivShared/regionentity.h>
#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>
#include <OstivShared/versionentity.h>

#include <memory>

class tst_DatabaseInfo : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void listsTablesOnPostgres();
    void setvalSynchronisesTheSequence_data();
    void setvalSynchronisesTheSequence();
    void readsTheDataVersion();
};

void tst_DatabaseInfo::listsTablesOnPostgres()
{
    MessageCatcher catcher;
    const QStringList tables = repository()->getTables();
    QCOMPARE(catcher.messages(QtDebugMsg).size(), 1); // the connection's last error, written every time
    if (!isPostgres()) {
        QVERIFY(tables.isEmpty());
        return;
    }
    QVERIFY(tables.contains(QStringLiteral("docs")));
    QVERIFY(tables.contains(QStringLiteral("Regions")));
    QVERIFY(tables.contains(QStringLiteral("geo9_base6")));
    // std::sort compares QString by UTF-16 code units, so upper case sorts first ("Regions" comes
    // before "docs"). getTables must already return that order.
    QStringList sorted = tables;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(tables, sorted);
    // getTables lists tables only; a view created just now must not appear.
    QVERIFY(exec(QStringLiteral("CREATE VIEW a_view AS SELECT 1")));
    QVERIFY(!repository()->getTables().contains(QStringLiteral("a_view")));
}

void tst_DatabaseInfo::setvalSynchronisesTheSequence_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("lower-case names") << QStringLiteral("sprav_nds") << QStringLiteral("id");
    QTest::newRow("mixed-case names") << QStringLiteral("Regions") << QStringLiteral("RegionId");
    // A name holding a double quote checks that quoting doubles it rather than ending the
    // identifier early.
    QTest::newRow("a quote in the table name") << QStringLiteral("odd\"name") << QStringLiteral("id");
}

void tst_DatabaseInfo::setvalSynchronisesTheSequence()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // An empty table or column name returns 0 before any query runs, on every engine.
    QCOMPARE(repository()->postgres_setval(QString(), column), 0);
    QCOMPARE(repository()->postgres_setval(table, QString()), 0);
    if (!isPostgres()) {
        QCOMPARE(repository()->postgres_setval(table, column), 0);
        return;
    }
    // Only the quote row needs its own table; the other two tables come from the schema.
    if (table.contains(QLatin1Char('"')))
        QVERIFY(exec(QStringLiteral("CREATE TABLE \"odd\"\"name\" (id serial PRIMARY KEY)")));
    QVERIFY(exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (57)")
                     .arg(QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")), column)));
    // After the explicit key 57 is inserted, setval returns 57, the value the sequence now holds.
    QCOMPARE(repository()->postgres_setval(table, column), 57);
    QSqlQuery query(database());
    QVERIFY_SQL(query,
                exec(QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES RETURNING \"%2\"")
                         .arg(QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")), column)));
    QVERIFY(query.next());
    // The next default key is 58: the sequence continues after the explicit key instead of handing
    // out a key that is already taken.
    QCOMPARE(query.value(0).toInt(), 58);
}

void tst_DatabaseInfo::readsTheDataVersion()
{
    // With no version row there is no entity and the version text is empty.
    QCOMPARE(repository()->getVersionEntity(0), nullptr);
    QCOMPARE(repository()->getVersion(), QString());

    VersionEntity row(1, 3, 0, 12);
    // With true, the insert keeps the row's own key, 1, and returns it.
    QCOMPARE(repository()->createEntity(&row, true), 1);
    // The version text joins the row's last three numbers with dots: 3, 0 and 12 give "3.0.12".
    QCOMPARE(repository()->getVersion(), QStringLiteral("3.0.12"));
    std::unique_ptr<VersionEntity> first(repository()->getVersionEntity(1));
    QVERIFY(first);
    QCOMPARE(first->Version3(), 12);
    QCOMPARE(repository()->getVersionEntity(2), nullptr);
}

QTEST_GUILESS_MAIN(tst_DatabaseInfo)
#include "tst_databaseinfo.moc"
