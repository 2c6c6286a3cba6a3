// Reference books: VAT rates, organisations and their employees, currencies, regions.

#include "repository.h"

#include "currencyentity.h"
#include "employeeentity.h"
#include "extendedorganizationentity.h"
#include "regionentity.h"
#include "repository_p.h"
#include "sharedhelpers.h"
#include "vatentity.h"

namespace {
// Suffix shared by the organisation and employee reads; it is appended last, after any WHERE
// clause the caller added.
const auto OrderByName = QStringLiteral(" ORDER BY name");

// %1 is filled by QString::arg with an int, so only a number can land in the filter; the same
// holds for every "= %1" read below.
const auto SelectVat = QStringLiteral("SELECT * FROM sprav_nds WHERE id = %1");
const auto SelectVats = QStringLiteral("SELECT * FROM sprav_nds");
// Orders VAT rates by the nds column rather than by name.
const auto OrderVatsByRate = QStringLiteral(" ORDER BY nds");
// Each :name placeholder is bound from the VatEntity property of that name by
// updateFromProperties, so adding a column means adding it to this text and to the entity's
// properties.
const auto UpdateVat = QStringLiteral("UPDATE sprav_nds SET name=:name, nds=:nds WHERE id=:id");
const auto DeleteVat = QStringLiteral("DELETE FROM sprav_nds WHERE id = :id");
// No WHERE clause: it empties the whole table, and it runs through execDirect with nothing bound.
const auto DeleteVats = QStringLiteral("DELETE FROM sprav_nds");

const auto SelectOrganizationById = QStringLiteral("SELECT * FROM sprav_org WHERE id = %1");
// The guid is compared as quoted text, filled by uuidText() below in the form the column stores.
const auto SelectOrganizationByGuid = QStringLiteral("SELECT * FROM sprav_org WHERE guid = '%1'");
const auto SelectOrganizations = QStringLiteral("SELECT * FROM sprav_org");
// %1 receives int(type), the enum's numeric value.
const auto SelectOrganizationsOfType = QStringLiteral("SELECT * FROM sprav_org WHERE type = %1");
// The LEFT JOIN keeps organisations whose dir matches no employee; their dir_name, dir_full_name
// and dir_dolzh then come back NULL. Mappings::extendedOrganization reads these aliases.
const auto SelectOrganizationsExtended = QStringLiteral(
    "SELECT so.*,ss.name as dir_name,ss.name_full as dir_full_name,ss.name_dolzh as dir_dolzh FROM sprav_org so "
    "LEFT JOIN sprav_sotr ss on so.dir = ss.id WHERE type = %1");
// All placeholders carry their property's name, so updateOrganization passes no aliases.
const auto UpdateOrganization = QStringLiteral(
    "UPDATE sprav_org SET name=:name,name_full=:name_full,nds=:nds,adres1=:adres1,adres2=:adres2,phone=:phone,"
    "inn=:inn,kpp=:kpp,ogrn=:ogrn,okved=:okved,okpo=:okpo,bank_name=:bank_name,bank_ks=:bank_ks,"
    "bank_city=:bank_city,bank_bik=:bank_bik,bank_rs=:bank_rs,dir=:dir,dir_vlize=:dir_vlize,basis=:basis "
    "WHERE id=:id");
const auto DeleteOrganization = QStringLiteral("DELETE FROM sprav_org WHERE id=:id");
const auto DeleteOrganizations = QStringLiteral("DELETE FROM sprav_org");

const auto SelectEmployee = QStringLiteral("SELECT * FROM sprav_sotr WHERE id = %1");
const auto SelectEmployees = QStringLiteral("SELECT * FROM sprav_sotr");
// Appended by getEmployees only for a non-null organisation, before any ordering.
const auto OfOrganization = QStringLiteral(" WHERE org = '%1'");
const auto SelectEmployeeIds = QStringLiteral("SELECT id FROM sprav_sotr WHERE org = '%1'");
const auto UpdateEmployee
    = QStringLiteral("UPDATE sprav_sotr SET name=:name,name_full=:name_full,name_dolzh=:name_dolzh WHERE id = :id");
const auto DeleteEmployee = QStringLiteral("DELETE FROM sprav_sotr WHERE id=:id");
// :org is bound, not spliced in: the bound UUID becomes its stored text, so no quoting is needed
// here.
const auto DeleteEmployeesOfOrganization = QStringLiteral("DELETE FROM sprav_sotr WHERE org=:org");
const auto DeleteEmployees = QStringLiteral("DELETE FROM sprav_sotr");

const auto SelectCurrencyById = QStringLiteral("SELECT * FROM sprav_currency WHERE id = %1");
const auto SelectCurrencyByGuid = QStringLiteral("SELECT * FROM sprav_currency WHERE guid = '%1'");
const auto SelectCurrencies = QStringLiteral("SELECT * FROM sprav_currency");
const auto UpdateCurrency = QStringLiteral(
    "UPDATE sprav_currency SET code=:code,name=:name,name_full=:name_full,whole_gender=:whole_gender,"
    "whole1=:whole1,whole2=:whole2,whole5=:whole5,fract_gender=:fract_gender,fract1=:fract1,fract2=:fract2,"
    "fract5=:fract5 WHERE id=:id");
const auto DeleteCurrency = QStringLiteral("DELETE FROM sprav_currency WHERE id=:id");
const auto DeleteCurrencies = QStringLiteral("DELETE FROM sprav_currency");

// "Code" is quoted in the filter as in the ordering: PostgreSQL folds a bare Code to lower case and
// would miss the column; SQLite reads both forms alike.
const auto SelectRegion = QStringLiteral("SELECT * FROM \"Regions\" WHERE \"Code\" = %1");
const auto SelectRegions = QStringLiteral("SELECT * FROM \"Regions\"");
// Quoted like the table, for the same folding reason as the filter above.
const auto OrderRegionsByCode = QStringLiteral(" ORDER BY \"Code\"");

// Text form of a UUID for the quoted guid/org filters, so that the spliced value matches what the
// columns hold.
QString uuidText(QUuid uuid)
{
    return SharedHelpers::uuidToString(uuid);
}
} // namespace

using namespace RepositoryStatements;

// Delegates to the shared createEntity; includePrimaryKey is passed through unchanged.
int Repository::createVat(const VatEntity *vat, bool includePrimaryKey) const
{
    return createEntity(vat, includePrimaryKey);
}

// Null when no row has this id or the read failed; otherwise a new VatEntity the caller must
// delete.
VatEntity *Repository::getVat(int id)
{
    return readOne<VatEntity>(*m_connection, SelectVat.arg(id), Mappings::vat());
}

// Every row or none: a failed read deletes the entities already built and returns an empty list.
QList<VatEntity *> Repository::getVats(bool ordered)
{
    return readList<VatEntity>(*m_connection, ordered ? SelectVats + OrderVatsByRate : SelectVats, Mappings::vat());
}

// False for a null vat; the UPDATE's text alone decides which columns are written.
bool Repository::updateVat(const VatEntity *vat) const
{
    return updateFromProperties(*m_connection, UpdateVat, vat);
}

// Uses execBound, so unlike deleteEmployees(QUuid) it does not demand that a row was actually
// removed.
bool Repository::deleteVat(int id) const
{
    return execBound(*m_connection, DeleteVat, {{":id", id}});
}

bool Repository::deleteVats() const
{
    return execDirect(*m_connection, DeleteVats);
}

OrganizationEntity *Repository::getOrganization(int id)
{
    return readOne<OrganizationEntity>(*m_connection, SelectOrganizationById.arg(id), Mappings::organization());
}

OrganizationEntity *Repository::getOrganization(QUuid guid)
{
    return readOne<OrganizationEntity>(*m_connection, SelectOrganizationByGuid.arg(uuidText(guid)),
                                       Mappings::organization());
}

// Example: ordered reads "SELECT * FROM sprav_org WHERE type = 2 ORDER BY name" for a type whose
// value is 2.
QList<OrganizationEntity *> Repository::getOrganizations(OrganizationType type, bool ordered)
{
    const QString sql = SelectOrganizationsOfType.arg(int(type));
    return readList<OrganizationEntity>(*m_connection, ordered ? sql + OrderByName : sql, Mappings::organization());
}

// No type filter and no ordering.
QList<OrganizationEntity *> Repository::getOrganizations()
{
    return readList<OrganizationEntity>(*m_connection, SelectOrganizations, Mappings::organization());
}

// Returns ExtendedOrganizationEntity objects carrying the joined director fields as well.
QList<ExtendedOrganizationEntity *> Repository::getOrganizationsExtended(OrganizationType type, bool ordered)
{
    const QString sql = SelectOrganizationsExtended.arg(int(type));
    return readList<ExtendedOrganizationEntity>(*m_connection, ordered ? sql + OrderByName : sql,
                                                Mappings::extendedOrganization());
}

int Repository::createOrganization(const OrganizationEntity *organization, bool includePrimaryKey) const
{
    return createEntity(organization, includePrimaryKey);
}

bool Repository::updateOrganization(OrganizationEntity *organization) const
{
    return updateFromProperties(*m_connection, UpdateOrganization, organization);
}

bool Repository::deleteOrganization(int id) const
{
    return execBound(*m_connection, DeleteOrganization, {{":id", id}});
}

bool Repository::deleteOrganizations() const
{
    return execDirect(*m_connection, DeleteOrganizations);
}

EmployeeEntity *Repository::getEmployee(int id) const
{
    return readOne<EmployeeEntity>(*m_connection, SelectEmployee.arg(id), Mappings::employee());
}

// A null org drops the filter, so every employee is read. Example: a non-null org with ordered
// gives "SELECT * FROM sprav_sotr WHERE org = '<uuid text>' ORDER BY name".
QList<EmployeeEntity *> Repository::getEmployees(QUuid org, bool ordered) const
{
    QString sql = SelectEmployees;
    if (!org.isNull())
        sql += OfOrganization.arg(uuidText(org));
    if (ordered)
        sql += OrderByName;
    return readList<EmployeeEntity>(*m_connection, sql, Mappings::employee());
}

// Same rows as getEmployees(QUuid(), false).
QList<EmployeeEntity *> Repository::getEmployees() const
{
    return readList<EmployeeEntity>(*m_connection, SelectEmployees, Mappings::employee());
}

// An empty list means either no employees or a failed read; readKeys does not tell them apart. A
// null org is not special-cased here.
QList<int> Repository::getEmployeeIds(QUuid org) const
{
    return readKeys(*m_connection, SelectEmployeeIds.arg(uuidText(org)));
}

int Repository::createEmployee(const EmployeeEntity *employee, bool includePrimaryKey) const
{
    return createEntity(employee, includePrimaryKey);
}

bool Repository::updateEmployee(EmployeeEntity *employee) const
{
    return updateFromProperties(*m_connection, UpdateEmployee, employee);
}

bool Repository::deleteEmployee(int id) const
{
    return execBound(*m_connection, DeleteEmployee, {{":id", id}});
}

bool Repository::deleteEmployees(QUuid org) const
{
    // The stored text form: a bound QUuid reaches the drivers in braces and would match no row.
    return execBoundChanging(*m_connection, DeleteEmployeesOfOrganization, {{":org", org}});
}

// Removes every employee of every organisation.
bool Repository::deleteEmployees() const
{
    return execDirect(*m_connection, DeleteEmployees);
}

CurrencyEntity *Repository::getCurrency(int id)
{
    return readOne<CurrencyEntity>(*m_connection, SelectCurrencyById.arg(id), Mappings::currency());
}

CurrencyEntity *Repository::getCurrency(QUuid guid)
{
    return readOne<CurrencyEntity>(*m_connection, SelectCurrencyByGuid.arg(uuidText(guid)), Mappings::currency());
}

QList<CurrencyEntity *> Repository::getCurrencies()
{
    return readList<CurrencyEntity>(*m_connection, SelectCurrencies, Mappings::currency());
}

int Repository::createCurrency(const CurrencyEntity *currency, bool includePrimaryKey) const
{
    return createEntity(currency, includePrimaryKey);
}

bool Repository::updateCurrency(CurrencyEntity *currency) const
{
    return updateFromProperties(*m_connection, UpdateCurrency, currency);
}

bool Repository::deleteCurrency(int id) const
{
    return execBound(*m_connection, DeleteCurrency, {{":id", id}});
}

bool Repository::deleteCurrencies() const
{
    return execDirect(*m_connection, DeleteCurrencies);
}

// Looked up by the region's Code column, not by an id.
RegionEntity *Repository::getRegion(int code) const
{
    return readOne<RegionEntity>(*m_connection, SelectRegion.arg(code), Mappings::region());
}

// Ordering uses the quoted "Code" column, so it works on both PostgreSQL and SQLite.
QList<RegionEntity *> Repository::getRegions(bool ordered)
{
    return readList<RegionEntity>(*m_connection, ordered ? SelectRegions + OrderRegionsByCode : SelectRegions,
                                  Mappings::region());
}

// Delegates to createEntity like the other create methods.
int Repository::createRegion(const RegionEntity *region, bool includePrimaryKey) const
{
    return createEntity(region, includePrimaryKey);
}
