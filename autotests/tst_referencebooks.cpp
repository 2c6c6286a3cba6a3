/*
 * Tests the repository's reference-book methods for organizations, employees, currencies and
 * regions against the DatabaseTestCase database. Small helpers create organizations and employees
 * through the repository, and names() turns a returned list into its names while freeing the
 * entities. The tests check the order of sorted listings, which fields an update writes and which
 * it leaves as stored, what the null UUID matches in each lookup, and what each delete returns
 * when nothing matches. The joined listing of organizations with their directors and its mapper
 * are checked too, including a director key that points at no employee.
 */
#include "databasetestcase.h"

#include <OstivShared/currencyentity.h>
#include <OstivShared/dbmappers.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/extendedorganizationentity.h>
#include <OstivShared/regionentity.h>
#include <OstivShared/repository.h>

#include <memory>

class tst_ReferenceBooks : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void listsOrganizationsByType();
    void extendedListingJoinsTheDirector();
    void extendedOrganizationIsWrittenAsPlainOne();
    void updatesOrganizationButNotGuidOrType();
    void listsEmployeesOfAnOrganization();
    void deletesEmployeesOfAnOrganization();
    void updatesEmployeeButNotItsOrganization();
    void updatesCurrencyButNotGuid();
    void findsCurrencyByStoredGuidOnly();
    void readsManyCurrencies();
    void findsRegionByCode();

private:
    // Returns createOrganization's result, which the tests use as the new row's key; a director of
    // 0 and the null UUID are the defaults.
    int organization(const QString &name, OrganizationType type, int director = 0, QUuid guid = QUuid())
    {
        OrganizationEntity org;
        org.set_name(name);
        org.set_type(int(type));
        org.set_dir(director);
        org.set_guid(guid);
        return repository()->createOrganization(&org, false);
    }
    // The full name is always the short one plus " full", which listsEmployeesOfAnOrganization and
    // extendedListingJoinsTheDirector check.
    int employee(const QString &name, QUuid org, const QString &position = QString())
    {
        EmployeeEntity e;
        e.set_name(name);
        e.set_name_full(name + QLatin1String(" full"));
        e.set_name_dolzh(position);
        e.set_org(org);
        return repository()->createEmployee(&e, false);
    }
    // Takes ownership: each entity is deleted after its name is read, so the list must not be used
    // again.
    template<typename T> static QStringList names(const QList<T *> &list)
    {
        QStringList result;
        for (T *item : list)
            result.append(item->name());
        qDeleteAll(list);
        return result;
    }
};

void tst_ReferenceBooks::listsOrganizationsByType()
{
    organization(QStringLiteral("Beta"), OrganizationType::Customer);
    organization(QStringLiteral("Gamma"), OrganizationType::Contractor);
    organization(QStringLiteral("Alpha"), OrganizationType::Customer);
    // Beta was inserted before Alpha yet comes second, so with true the listing comes back sorted
    // by name; the contractor is left out.
    QCOMPARE(names(repository()->getOrganizations(OrganizationType::Customer, true)),
             (QStringList {QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // With the default arguments all three organizations come back, whatever their type.
    QCOMPARE(names(repository()->getOrganizations()).size(), 3);
    QVERIFY(repository()->getOrganizations(OrganizationType::OwnFirm, false).isEmpty());
}

void tst_ReferenceBooks::extendedListingJoinsTheDirector()
{
    const QUuid firm = QUuid::createUuid();
    const int director = employee(QStringLiteral("Иванов"), firm, QStringLiteral("Директор"));
    organization(QStringLiteral("With director"), OrganizationType::Customer, director, firm);
    organization(QStringLiteral("Without director"), OrganizationType::Customer);
    // This director key matches no employee, yet the organization must still be listed.
    organization(QStringLiteral("Director gone"), OrganizationType::Customer, director + 100);

    const QList<ExtendedOrganizationEntity *> list
        = repository()->getOrganizationsExtended(OrganizationType::Customer, true);
    // All three rows come back in name order, so the outer join drops no organization whose
    // director is missing.
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0)->name(), QStringLiteral("Director gone"));
    // An unmatched director leaves the joined fields empty instead of failing the mapping.
    QCOMPARE(list.at(0)->dir_name(), QString());
    QCOMPARE(list.at(1)->name(), QStringLiteral("With director"));
    QCOMPARE(list.at(1)->dir_name(), QStringLiteral("Иванов"));
    QCOMPARE(list.at(1)->dir_full_name(), QStringLiteral("Иванов full"));
    QCOMPARE(list.at(1)->dir_dolzh(), QStringLiteral("Директор"));
    QCOMPARE(list.at(1)->guid(), firm);
    // The last row, with director 0, likewise has no joined position.
    QCOMPARE(list.at(2)->dir_dolzh(), QString());
    qDeleteAll(list);

    // On a record without the director's fields the extended mapper leaves them alone.
    ExtendedOrganizationEntity entity;
    entity.set_dir_name(QStringLiteral("kept"));
    QSqlQuery query(database());
    // sprav_org alone holds no director columns, so the record has none of the joined fields.
    QVERIFY_SQL(query, exec(QStringLiteral("SELECT * FROM sprav_org")));
    QVERIFY(query.next());
    dbMappers::mapToExtendedOrganizationEntity(query.record(), &entity);
    QCOMPARE(entity.dir_name(), QStringLiteral("kept"));
}

void tst_ReferenceBooks::extendedOrganizationIsWrittenAsPlainOne()
{
    ExtendedOrganizationEntity extended;
    extended.set_name(QStringLiteral("Firm"));
    extended.set_dir_name(QStringLiteral("never stored"));
    OrganizationEntity plain;
    plain.set_name(QStringLiteral("Firm"));
    // The director name set only on the extended entity does not reach the SQL, which equals the
    // plain entity's statement.
    QCOMPARE(extended.getInsertQuery(false, true), plain.getInsertQuery(false, true));
    const int id = repository()->createOrganization(&extended, false);
    QVERIFY(id > 0);
    std::unique_ptr<OrganizationEntity> stored(repository()->getOrganization(id));
    QCOMPARE(stored->name(), QStringLiteral("Firm"));
}

void tst_ReferenceBooks::updatesOrganizationButNotGuidOrType()
{
    const QUuid guid = QUuid::createUuid();
    const int id = organization(QStringLiteral("Old"), OrganizationType::Customer, 0, guid);
    // Looked up by its GUID; the key must match the one returned on creation.
    std::unique_ptr<OrganizationEntity> org(repository()->getOrganization(guid));
    QVERIFY(org);
    QCOMPARE(org->id(), id);
    org->set_name(QStringLiteral("New"));
    org->set_bank_rs(QStringLiteral("40702810"));
    org->set_nds(0.2);
    org->set_dir(5);
    // Type and GUID are changed only in memory: the stored row below keeps Customer and the first
    // GUID, while name, account, VAT and director are written.
    org->set_type(int(OrganizationType::Contractor));
    org->set_guid(QUuid::createUuid());
    QVERIFY(repository()->updateOrganization(org.get()));

    std::unique_ptr<OrganizationEntity> stored(repository()->getOrganization(id));
    QCOMPARE(stored->name(), QStringLiteral("New"));
    QCOMPARE(stored->bank_rs(), QStringLiteral("40702810"));
    QCOMPARE(stored->nds(), 0.2);
    QCOMPARE(stored->dir(), 5);
    QCOMPARE(stored->type(), int(OrganizationType::Customer));
    QCOMPARE(stored->guid(), guid);

    QVERIFY(repository()->deleteOrganization(id));
    // A deleted organization reads back as nullptr.
    QCOMPARE(repository()->getOrganization(id), nullptr);
    QVERIFY(repository()->deleteOrganizations());
}

void tst_ReferenceBooks::listsEmployeesOfAnOrganization()
{
    const QUuid firm = QUuid::createUuid();
    // B is made before A so that the sorted listing below shows the reordering.
    const int b = employee(QStringLiteral("B"), firm);
    const int a = employee(QStringLiteral("A"), firm);
    employee(QStringLiteral("C"), QUuid::createUuid());
    // Stored with the null UUID as its organization, which getEmployeeIds finds further on.
    employee(QStringLiteral("Nil"), QUuid());

    // Only this firm's two employees, sorted by name.
    QCOMPARE(names(repository()->getEmployees(firm, true)), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    // Here the null UUID applies no filter: all four employees come back, unlike getEmployeeIds
    // below.
    QCOMPARE(names(repository()->getEmployees(QUuid(), false)).size(), 4);
    QCOMPARE(names(repository()->getEmployees()).size(), 4);
    QList<int> ids = repository()->getEmployeeIds(firm);
    std::sort(ids.begin(), ids.end());
    // The ids are sorted first because getEmployeeIds' order is not checked; b, made first, is
    // expected to have the lower key.
    QCOMPARE(ids, (QList<int> {b, a}));
    // The null UUID matches the employees stored with the all-zero text, not everyone.
    QCOMPARE(repository()->getEmployeeIds(QUuid()).size(), 1);
    QVERIFY(repository()->getEmployeeIds(QUuid::createUuid()).isEmpty());

    std::unique_ptr<EmployeeEntity> first(repository()->getEmployee(a));
    QCOMPARE(first->org(), firm);
    QCOMPARE(first->name_full(), QStringLiteral("A full"));
}

void tst_ReferenceBooks::deletesEmployeesOfAnOrganization()
{
    const QUuid firm = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    employee(QStringLiteral("A"), firm);
    employee(QStringLiteral("B"), firm);
    const int stays = employee(QStringLiteral("C"), other);

    // Removes only the employees of this firm; C, under another organization, stays.
    QVERIFY(repository()->deleteEmployees(firm));
    QVERIFY(repository()->getEmployeeIds(firm).isEmpty());
    QCOMPARE(repository()->getEmployeeIds(other), QList<int> {stays});
    QVERIFY(!repository()->deleteEmployees(firm)); // nothing left to delete

    // Deleting by key removes the last employee the test made.
    QVERIFY(repository()->deleteEmployee(stays));
    QVERIFY(repository()->deleteEmployees());
    QVERIFY(repository()->deleteEmployees()); // an empty table is not a failure
}

void tst_ReferenceBooks::updatesEmployeeButNotItsOrganization()
{
    const QUuid firm = QUuid::createUuid();
    const int id = employee(QStringLiteral("Old"), firm);
    std::unique_ptr<EmployeeEntity> e(repository()->getEmployee(id));
    e->set_name(QStringLiteral("New"));
    e->set_name_dolzh(QStringLiteral("Инженер"));
    // The new organization is not written: the stored employee keeps the first firm.
    e->set_org(QUuid::createUuid());
    QVERIFY(repository()->updateEmployee(e.get()));
    std::unique_ptr<EmployeeEntity> stored(repository()->getEmployee(id));
    QCOMPARE(stored->name(), QStringLiteral("New"));
    QCOMPARE(stored->name_dolzh(), QStringLiteral("Инженер"));
    QCOMPARE(stored->org(), firm);
    // A null entity is refused with false.
    QVERIFY(!repository()->updateEmployee(nullptr));
}

void tst_ReferenceBooks::updatesCurrencyButNotGuid()
{
    CurrencyEntity rouble;
    rouble.set_guid(QUuid::createUuid());
    rouble.set_code(QStringLiteral("643"));
    rouble.set_whole5(QStringLiteral("рублей"));
    const int id = repository()->createCurrency(&rouble, false);
    QVERIFY(id > 0);

    std::unique_ptr<CurrencyEntity> stored(repository()->getCurrency(id));
    QVERIFY(stored);
    stored->set_whole5(QStringLiteral("рублёв"));
    stored->set_fract_gender(3);
    // The changed GUID is not stored either, since the lookup by the original GUID below still
    // finds the row.
    stored->set_guid(QUuid::createUuid());
    QVERIFY(repository()->updateCurrency(stored.get()));
    std::unique_ptr<CurrencyEntity> updated(repository()->getCurrency(rouble.guid()));
    QVERIFY(updated);
    QCOMPARE(updated->whole5(), QStringLiteral("рублёв"));
    QCOMPARE(updated->fract_gender(), 3);
    // The code, untouched by this update, keeps its created value.
    QCOMPARE(updated->code(), QStringLiteral("643"));

    QVERIFY(repository()->deleteCurrency(id));
    // Deleting a key that is already gone still returns true, unlike deleteEmployees with an
    // organization.
    QVERIFY(repository()->deleteCurrency(id));
    QVERIFY(repository()->deleteCurrencies());
    QCOMPARE(repository()->getCurrency(id), nullptr);
}

void tst_ReferenceBooks::findsCurrencyByStoredGuidOnly()
{
    CurrencyEntity nil;
    nil.set_name(QStringLiteral("nil"));
    // No GUID was set, so the currency is stored with the null UUID, and getCurrency(QUuid())
    // matches exactly that row.
    QVERIFY(repository()->createCurrency(&nil, false));
    std::unique_ptr<CurrencyEntity> found(repository()->getCurrency(QUuid()));
    QVERIFY(found);
    QCOMPARE(found->name(), QStringLiteral("nil"));
    // A fresh UUID matches no currency.
    QCOMPARE(repository()->getCurrency(QUuid::createUuid()), nullptr);
    if (!isPostgres()) {
        // Text written by someone else in braces is not the stored form the filter looks for.
        const QUuid braced = QUuid::createUuid();
        // QUuid::toString() with no argument puts braces around the text, unlike the form the
        // repository writes.
        QVERIFY(exec(
            QStringLiteral("INSERT INTO sprav_currency (guid, name) VALUES ('%1', 'braced')").arg(braced.toString())));
        QCOMPARE(repository()->getCurrency(braced), nullptr);
    }
}

void tst_ReferenceBooks::readsManyCurrencies()
{
    QVERIFY(repository()->getCurrencies().isEmpty());
    // All 300 inserts run in one transaction, committed before the read.
    QVERIFY(database().transaction());
    for (int i = 0; i < 300; ++i) {
        CurrencyEntity c;
        c.set_code(QString::number(i));
        QVERIFY(repository()->createCurrency(&c, false));
    }
    QVERIFY(database().commit());
    const QList<CurrencyEntity *> all = repository()->getCurrencies();
    // Every row comes back; nothing limits the number of currencies read.
    QCOMPARE(all.size(), 300);
    qDeleteAll(all);
}

void tst_ReferenceBooks::findsRegionByCode()
{
    QVERIFY(repository()->getRegions(true).isEmpty());
    // With true the given RegionId is kept as the key, so the returns are exactly 1, 2 and 3; two
    // regions may share code 50.
    const auto region = [this](int id, int code, const QString &name) {
        RegionEntity r;
        r.set_RegionId(id);
        r.set_Code(code);
        r.set_Name(name);
        return repository()->createRegion(&r, true);
    };
    QCOMPARE(region(1, 77, QStringLiteral("Москва")), 1);
    QCOMPARE(region(2, 50, QStringLiteral("Московская область")), 2);
    QCOMPARE(region(3, 50, QStringLiteral("second with 50")), 3);

    // getRegion looks up by code, so 77 finds the region whose key is 1.
    std::unique_ptr<RegionEntity> moscow(repository()->getRegion(77));
    QVERIFY(moscow);
    QCOMPARE(moscow->RegionId(), 1);
    QCOMPARE(moscow->Name(), QStringLiteral("Москва"));
    QCOMPARE(repository()->getRegion(1), nullptr); // a key is not a code

    QList<int> codes;
    // With true the regions come sorted by code, the two 50s first; each entity is deleted here.
    for (RegionEntity *r : repository()->getRegions(true)) {
        codes.append(r->Code());
        delete r;
    }
    QCOMPARE(codes, (QList<int> {50, 50, 77}));
    // Without ordering only the count is checked.
    const QList<RegionEntity *> unordered = repository()->getRegions(false);
    QCOMPARE(unordered.size(), 3);
    qDeleteAll(unordered);
}

QTEST_GUILESS_MAIN(tst_ReferenceBooks)
#include "tst_referencebooks.moc"
