/*
 * Tests the repository's VAT rate calls against the database that DatabaseTestCase provides. Each
 * slot creates rows through createVat, then reads, lists, updates or deletes them, and checks the
 * entities that come back; one test also checks the raw stored guid column. The create helper
 * builds an entity and returns its new id, and rates turns a getVats result into plain numbers.
 * readsMissingAsNullAndEmpty expects an empty table at its start, and listsInDatabaseOrderOrByRate
 * expects exactly the three rows it creates.
 */
#include "databasetestcase.h"

#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

#include <memory>

class tst_VatRates : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void createsAndReadsBack_data();
    void createsAndReadsBack();
    void listsInDatabaseOrderOrByRate();
    void readsMissingAsNullAndEmpty();
    void updatesNameAndRateButNotGuid();
    void refusesNullEntities();
    void deletes();

private:
    // Builds a stack entity and returns the id createVat gives back, passing false as its second
    // argument. A default-constructed QUuid is the null guid.
    int create(const QString &name, double rate, QUuid guid = QUuid())
    {
        VatEntity vat;
        vat.set_name(name);
        vat.set_nds(rate);
        vat.set_guid(guid);
        return repository()->createVat(&vat, false);
    }
    // Takes ownership of the listed entities: it copies each rate out, then deletes them all. The
    // returned numbers are all that survive, so a getVats result can be passed straight in and
    // must not be used afterwards.
    QList<double> rates(const QList<VatEntity *> &vats)
    {
        QList<double> result;
        for (const VatEntity *vat : vats)
            result.append(vat->nds());
        qDeleteAll(vats);
        return result;
    }
};

// Two rows: a fractional rate with an upper-case braced guid, and a whole rate with the null guid.
// storedGuid is the exact text the guid column must hold, which is lower case and without braces.
void tst_VatRates::createsAndReadsBack_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QUuid>("guid");
    QTest::addColumn<QString>("storedGuid");
    // A rate once went through single precision: 0.18 came back as 0.180000007152557.
    QTest::newRow("fractional rate") << 0.18 << QUuid(QStringLiteral("{0A2B3C4D-1111-2222-3333-444455556666}"))
                                     << QStringLiteral("0a2b3c4d-1111-2222-3333-444455556666");
    QTest::newRow("whole rate, null guid") << 18.0 << QUuid() << QStringLiteral("00000000-0000-0000-0000-000000000000");
}

void tst_VatRates::createsAndReadsBack()
{
    QFETCH(double, rate);
    QFETCH(QUuid, guid);
    QFETCH(QString, storedGuid);

    const int id = create(QStringLiteral("НДС"), rate, guid);
    QVERIFY(id > 0);
    std::unique_ptr<VatEntity> vat(repository()->getVat(id));
    QVERIFY(vat);
    QCOMPARE(vat->id(), id);
    QCOMPARE(vat->name(), QStringLiteral("НДС"));
    QCOMPARE(vat->nds(), rate); // exactly, not within a tolerance
    QCOMPARE(vat->guid(), guid);
    // Reads the column with plain SQL, so the test checks the stored text itself and not only the
    // round trip through QUuid.
    QCOMPARE(scalar(QStringLiteral("SELECT guid FROM sprav_nds WHERE id = %1").arg(id)).toString(), storedGuid);

    // Writing the entity back does not drift the rate.
    QVERIFY(repository()->updateVat(vat.get()));
    // A fresh read after updateVat, since comparing vat itself would only check the object in
    // memory.
    std::unique_ptr<VatEntity> again(repository()->getVat(id));
    QCOMPARE(again->nds(), rate);
}

void tst_VatRates::listsInDatabaseOrderOrByRate()
{
    // Created out of rate order, so that the sorted listing has something to reorder: 20, 0, 10
    // must come back as 0, 10, 20.
    create(QStringLiteral("twenty"), 20);
    create(QStringLiteral("zero"), 0);
    create(QStringLiteral("ten"), 10);
    QCOMPARE(rates(repository()->getVats(true)), (QList<double> {0, 10, 20}));
    // No ORDER BY: whatever the database gives, which for a fresh table is the insertion order.
    QCOMPARE(rates(repository()->getVats(false)).size(), 3);
}

void tst_VatRates::readsMissingAsNullAndEmpty()
{
    // On an empty table, both listing modes give an empty list and id 1 gives null. After one row
    // exists, a negative id still gives null.
    QVERIFY(repository()->getVats(true).isEmpty());
    QVERIFY(repository()->getVats(false).isEmpty());
    QCOMPARE(repository()->getVat(1), nullptr);
    create(QStringLiteral("one"), 1);
    QCOMPARE(repository()->getVat(-1), nullptr);
}

void tst_VatRates::updatesNameAndRateButNotGuid()
{
    const QUuid guid = QUuid::createUuid();
    const int id = create(QStringLiteral("old"), 10, guid);

    // A separate entity with the same id but a new name, rate and guid, so that the effect of the
    // update on each column can be told apart.
    VatEntity changed;
    changed.set_id(id);
    changed.set_name(QStringLiteral("new"));
    changed.set_nds(20);
    changed.set_guid(QUuid::createUuid());
    QVERIFY(repository()->updateVat(&changed));

    std::unique_ptr<VatEntity> stored(repository()->getVat(id));
    QCOMPARE(stored->name(), QStringLiteral("new"));
    QCOMPARE(stored->nds(), 20.0);
    // The guid stays the one given at creation, even though changed carried a different one.
    QCOMPARE(stored->guid(), guid);

    changed.set_id(id + 1000); // no such row: still a statement that ran
    QVERIFY(repository()->updateVat(&changed));
}

void tst_VatRates::refusesNullEntities()
{
    // Null entities are refused with 0 from createVat and false from updateVat, and catcher.all()
    // must still be empty afterwards.
    MessageCatcher catcher;
    QCOMPARE(repository()->createVat(nullptr, false), 0);
    QVERIFY(!repository()->updateVat(nullptr));
    QVERIFY(catcher.all().isEmpty());
}

void tst_VatRates::deletes()
{
    const int first = create(QStringLiteral("a"), 1);
    create(QStringLiteral("b"), 2);
    // Deletes one of two rows by id, then clears the table with deleteVats, after which the
    // unsorted listing is empty.
    QVERIFY(repository()->deleteVat(first));
    QCOMPARE(repository()->getVat(first), nullptr);
    QVERIFY(repository()->deleteVat(first)); // nothing left to delete is not a failure
    QVERIFY(repository()->deleteVats());
    QVERIFY(repository()->getVats(false).isEmpty());
}

QTEST_GUILESS_MAIN(tst_VatRates)
#include "tst_vatrates.moc"
