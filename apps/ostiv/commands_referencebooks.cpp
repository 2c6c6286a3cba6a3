// Reference books: VAT rates, organisations with their directors, employees, currencies, regions.

#include "cli.h"

#include "entitytable.h"
#include <OstivShared/currencyentity.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/extendedorganizationentity.h>
#include <OstivShared/regionentity.h>
#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

namespace {
// Lists five reference books: VAT rates, organisations, employees, currencies and regions. Each
// handler checks that its table exists, reads it through the Repository, and returns a report
// holding one table. Organisations are read once per type from a fixed list, optionally narrowed
// by --type. Employees can be limited to one organisation by --org.
const auto TypeOption = QStringLiteral("type");
const auto OrgOption = QStringLiteral("org");

Report listVats(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("sprav_nds"));
    return Report::ofTable(QStringLiteral("vat"), QStringLiteral("VAT rates"),
                           takeTable(context.read(repository->getVats(true))));
}

Report listOrganizations(Context &context)
{
    // The order of this list sets the order of the output, customers, then contractors, then the
    // own firm; the first string of each pair fills the Type column.
    static const QList<QPair<QString, OrganizationType>> types {
        {QStringLiteral("customer"), OrganizationType::Customer},
        {QStringLiteral("contractor"), OrganizationType::Contractor},
        {QStringLiteral("own"), OrganizationType::OwnFirm},
    };
    const QString wanted = context.parser().value(TypeOption);
    // An unknown --type is refused before the repository is used.
    if (!wanted.isEmpty() && std::none_of(types.begin(), types.end(), [&](const auto &t) { return t.first == wanted; }))
        usageError(QStringLiteral("--type is customer, contractor or own, not \"%1\"").arg(wanted));
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("sprav_org"));

    Table table({{QStringLiteral("id"), QStringLiteral("Id")},
                 {QStringLiteral("type"), QStringLiteral("Type")},
                 {QStringLiteral("name"), QStringLiteral("Name")},
                 {QStringLiteral("inn"), QStringLiteral("INN")},
                 {QStringLiteral("phone"), QStringLiteral("Telephone")},
                 {QStringLiteral("dir_name"), QStringLiteral("Director")},
                 {QStringLiteral("dir_dolzh"), QStringLiteral("Position")},
                 {QStringLiteral("guid"), QStringLiteral("Guid")}});
    // With --type empty all three types are read; otherwise only the one named.
    for (const auto &type : types) {
        if (!wanted.isEmpty() && type.first != wanted)
            continue;
        const QList<ExtendedOrganizationEntity *> organizations
            = context.read(repository->getOrganizationsExtended(type.second, true));
        for (ExtendedOrganizationEntity *o : organizations)
            table.addRow(
                {o->id(), type.first, o->name(), o->inn(), o->phone(), o->dir_name(), o->dir_dolzh(), o->guid()});
        // Each type's entities are freed once their rows are in the table.
        qDeleteAll(organizations);
    }
    return Report::ofTable(QStringLiteral("organizations"), QStringLiteral("Organisations"), table);
}

Report listEmployees(Context &context)
{
    const QString org = context.parser().value(OrgOption);
    // Without --org this guid is null and is passed to getEmployees as it is.
    const QUuid guid(org);
    // Only QUuid's parse checks the text here, not the whole-string pattern that the document
    // commands use.
    if (!org.isEmpty() && guid.isNull())
        usageError(QStringLiteral("--org takes an organisation's guid, not \"%1\"").arg(org));
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("sprav_sotr"));
    return Report::ofTable(QStringLiteral("employees"), QStringLiteral("Employees"),
                           takeTable(context.read(repository->getEmployees(guid, true))));
}

Report listCurrencies(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("sprav_currency"));
    return Report::ofTable(QStringLiteral("currencies"), QStringLiteral("Currencies"),
                           takeTable(context.read(repository->getCurrencies())));
}

Report listRegions(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("Regions"));
    return Report::ofTable(QStringLiteral("regions"), QStringLiteral("Regions"),
                           takeTable(context.read(repository->getRegions(true))));
}
} // namespace

// Five list commands; only organizations and employees add an option, and the others pass nullptr.
QList<Command> referenceBookCommands()
{
    return {
        {QStringLiteral("vat"), QString(), QStringLiteral("List the VAT rates, by rate."), nullptr, listVats},
        {QStringLiteral("organizations"), QStringLiteral("[--type customer|contractor|own]"),
         QStringLiteral("List the organisations with their directors, by type and name."),
         [](QCommandLineParser &parser) {
             parser.addOption({TypeOption, QStringLiteral("Only organisations of this type."), QStringLiteral("type")});
         },
         listOrganizations},
        {QStringLiteral("employees"), QStringLiteral("[--org GUID]"),
         QStringLiteral("List the employees, of one organisation when --org names it, by name."),
         [](QCommandLineParser &parser) {
             parser.addOption({OrgOption, QStringLiteral("The organisation's guid."), QStringLiteral("guid")});
         },
         listEmployees},
        {QStringLiteral("currencies"), QString(), QStringLiteral("List the currencies with their word forms."), nullptr,
         listCurrencies},
        {QStringLiteral("regions"), QString(), QStringLiteral("List the regions, by code."), nullptr, listRegions},
    };
}
