// Estimate documents: the list with display names and one document with its expense lines.

#include "cli.h"

#include "entitytable.h"
#include <OstivShared/currencyentity.h>
#include <OstivShared/documententity.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/repository.h>

#include <memory>

namespace {
const auto FilterOption = QStringLiteral("filter");

Report listDocuments(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    QList<ExtendedDocumentEntity *> documents;
    // The conditions are SQL as the user typed it, so the read cannot change anything: a filter
    // such as "1=1; DROP TABLE doc_expenses" fails instead of dropping the table.
    context.readOnly(
        [&] { documents = context.read(repository->getDocumentsExtended(context.parser().values(FilterOption))); });
    Table table({{QStringLiteral("id"), QStringLiteral("Id")},
                 {QStringLiteral("nomer"), QStringLiteral("Number")},
                 {QStringLiteral("date"), QStringLiteral("Date")},
                 {QStringLiteral("customer_name"), QStringLiteral("Customer")},
                 {QStringLiteral("author_name"), QStringLiteral("Author")},
                 {QStringLiteral("currency_name"), QStringLiteral("Currency")},
                 {QStringLiteral("stoimost"), QStringLiteral("Cost")},
                 {QStringLiteral("status"), QStringLiteral("Status")}});
    for (ExtendedDocumentEntity *d : documents) {
        table.addRow({d->id(), d->nomer(), d->date(), d->customer_name(), d->author_name(), d->currency_name(),
                      d->stoimost(), d->status()});
    }
    qDeleteAll(documents);
    return Report::ofTable(QStringLiteral("documents"), QStringLiteral("Documents"), table);
}

Report showDocument(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    const QString key = context.argument(0, QStringLiteral("the document's id or guid"));
    bool isNumber = false;
    const int id = key.toInt(&isNumber);
    const QUuid guid(key);
    if (!isNumber && guid.isNull())
        usageError(QStringLiteral("\"%1\" is neither a document id nor a guid").arg(key));
    std::unique_ptr<DocumentEntity> document(isNumber ? context.read(repository->getDocument(id))
                                                      : context.read(repository->getDocument(guid)));
    if (!document)
        fail(QStringLiteral("no document with %1 %2")
                 .arg(isNumber ? QStringLiteral("id") : QStringLiteral("guid"), key));

    // The names the display list joins in, looked up here through the reference books.
    std::unique_ptr<OrganizationEntity> customer(context.read(repository->getOrganization(document->zakaz())));
    std::unique_ptr<EmployeeEntity> author(context.read(repository->getEmployee(document->author())));
    std::unique_ptr<CurrencyEntity> currency(context.read(repository->getCurrency(document->CurrencyId())));
    QList<std::tuple<QString, QString, QVariant>> fields;
    const QMetaObject *meta = document->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        fields.append({name, name, meta->property(i).read(document.get())});
    }
    fields.append(
        {QStringLiteral("customer_name"), QStringLiteral("customer"), customer ? customer->name() : QString()});
    fields.append({QStringLiteral("author_name"), QStringLiteral("author"), author ? author->name() : QString()});
    fields.append(
        {QStringLiteral("currency_name"), QStringLiteral("currency"), currency ? currency->name() : QString()});

    Report report;
    report.addRecord(QStringLiteral("document"), QStringLiteral("Document"), fields);
    report.addTable(QStringLiteral("expenses"), QStringLiteral("Expense lines"),
                    takeTable(context.read(repository->getExpenses(document->id(), true))));
    return report;
}
} // namespace

QList<Command> documentCommands()
{
    return {
        {QStringLiteral("documents"), QStringLiteral("[--filter CONDITION]..."),
         QStringLiteral("List the estimate documents with their customer, author and currency names.\n"
                        "Each --filter is an SQL condition used as given, over the aliases d (docs),\n"
                        "so (customer), ss (author) and sc (currency), e.g. --filter \"d.year = '2024'\"."),
         [](QCommandLineParser &parser) {
             parser.addOption({FilterOption, QStringLiteral("An SQL condition the documents must meet."),
                               QStringLiteral("condition")});
         },
         listDocuments},
        {QStringLiteral("document"), QStringLiteral("ID|GUID"),
         QStringLiteral("Show one estimate document, every column, with its expense lines."), nullptr, showDocument},
    };
}
