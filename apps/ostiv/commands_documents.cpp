// Estimate documents: the list with display names and one document with its expense lines.

#include "cli.h"

#include "entitytable.h"
#include "estimateprint.h"
#include "outputfile.h"
#include <OstivShared/currencyentity.h>
#include <OstivShared/documententity.h>
#include <OstivShared/documenttransfer.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/repository.h>

#include <QCollator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {
// Registers four commands over estimate documents: a filtered list, one document in full or as a
// PDF, and export and import as a byte file. Each handler takes the Context, checks that the
// "docs" table exists, reads through the Repository with context.read, and returns a Report, which
// is empty when the output went to a file or to standard output. Show and export first turn the
// command-line argument into a DocumentKey, which chooses the id or guid overload of each lookup.
// Export and import hand the whole document to DocumentTransfer, which produces or consumes one
// byte array.
const auto FilterOption = QStringLiteral("filter");
const auto OutputOption = QStringLiteral("output");
const auto PdfOption = QStringLiteral("pdf");

// A document named on the command line: its key, or its guid written whole (with or without
// braces); anything else is a usage error. QUuid alone would take a guid with more behind it.
struct DocumentKey
{
    // Chooses the id or guid overload of each lookup, and the word used by the "no document"
    // message.
    bool isGuid = false;
    int id = 0;
    QUuid guid;
    // The argument as the user typed it, kept only for error messages.
    QString text;
};

// Tries an integer first, so "42" gives id 42 with isGuid false; any other text must be a whole
// guid or the call ends in a usage error.
DocumentKey documentKey(const Context &context)
{
    DocumentKey key;
    key.text = context.argument(0, QStringLiteral("the document's id or guid"));
    bool isNumber = false;
    // On failure toInt leaves id at 0, but then the guid path sets isGuid and id is never read.
    key.id = key.text.toInt(&isNumber);
    if (isNumber)
        return key;
    // Compiled once; the ^ and $ around the alternation make both braces or neither required, so
    // "{…" without the closing brace is refused.
    static const QRegularExpression guidText(QStringLiteral("^(\\{[0-9a-fA-F]{8}-([0-9a-fA-F]{4}-){3}[0-9a-fA-F]{12}\\}"
                                                            "|[0-9a-fA-F]{8}-([0-9a-fA-F]{4}-){3}[0-9a-fA-F]{12})$"));
    key.guid = QUuid(key.text);
    // The text must match the pattern, and QUuid must also return a non-null value for it.
    if (!guidText.match(key.text).hasMatch() || key.guid.isNull())
        usageError(QStringLiteral("\"%1\" is neither a document id nor a guid").arg(key.text));
    key.isGuid = true;
    return key;
}

// Ends the command with, e.g., "no document with id 42", quoting the text as typed so braces the
// user gave appear.
[[noreturn]] void noDocument(const DocumentKey &key)
{
    fail(QStringLiteral("no document with %1 %2")
             .arg(key.isGuid ? QStringLiteral("guid") : QStringLiteral("id"), key.text));
}

// Documents as the user reads them: by date, then by number ("СМ-2" before "СМ-10").
void sortForReading(QList<ExtendedDocumentEntity *> &documents)
{
    QCollator collator;
    // Numeric mode compares runs of digits by value, so 2 sorts before 10.
    collator.setNumericMode(true);
    // A stable sort keeps the repository's order for documents with equal date and number.
    std::stable_sort(documents.begin(), documents.end(), [&](ExtendedDocumentEntity *a, ExtendedDocumentEntity *b) {
        if (a->date() != b->date())
            return a->date() < b->date();
        return collator.compare(a->nomer(), b->nomer()) < 0;
    });
}

// Lists documents matching every --filter value, sorted for reading, as an eight-column table with
// the joined customer, author and currency names.
Report listDocuments(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    QList<ExtendedDocumentEntity *> documents;
    // The conditions are SQL as the user typed it, so the read cannot change anything: a filter
    // such as "1=1; DROP TABLE doc_expenses" fails instead of dropping the table.
    context.readOnly(
        [&] { documents = context.read(repository->getDocumentsExtended(context.parser().values(FilterOption))); });
    // Sorted here, so the displayed order does not depend on the order the repository returns.
    sortForReading(documents);
    // Each pair is a column key and its header; the values in addRow must follow this same order.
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
    // The entities are owned here and freed once their rows are in the table.
    qDeleteAll(documents);
    return Report::ofTable(QStringLiteral("documents"), QStringLiteral("Documents"), table);
}

// Prints one document: with --pdf it writes the estimate file and returns an empty report,
// otherwise it returns a record of every own property plus three names, and a table of its expense
// lines.
Report showDocument(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    const DocumentKey key = documentKey(context);
    // The unique_ptr owns the entity; a null result means no document and ends the command.
    std::unique_ptr<DocumentEntity> document(key.isGuid ? context.read(repository->getDocument(key.guid))
                                                        : context.read(repository->getDocument(key.id)));
    if (!document)
        noDocument(key);
    if (context.parser().isSet(PdfOption)) {
        // printEstimate is given the id of the document just found; an empty string means success.
        const QString error = printEstimate(repository, document->id(), context.option(PdfOption));
        if (!error.isEmpty())
            fail(error);
        return Report();
    }

    // The names the display list joins in, looked up here through the reference books.
    std::unique_ptr<OrganizationEntity> customer(context.read(repository->getOrganization(document->zakaz())));
    std::unique_ptr<EmployeeEntity> author(context.read(repository->getEmployee(document->author())));
    std::unique_ptr<CurrencyEntity> currency(context.read(repository->getCurrency(document->CurrencyId())));
    QList<std::tuple<QString, QString, QVariant>> fields;
    const QMetaObject *meta = document->metaObject();
    // Starting at propertyOffset lists only the properties declared by the document's own class,
    // not inherited ones such as QObject's objectName; each name serves as both key and label.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        fields.append({name, name, meta->property(i).read(document.get())});
    }
    // Labelled apart from the keys of the same names above.
    fields.append(
        {QStringLiteral("customer_name"), QStringLiteral("customer name"), customer ? customer->name() : QString()});
    fields.append({QStringLiteral("author_name"), QStringLiteral("author name"), author ? author->name() : QString()});
    fields.append(
        {QStringLiteral("currency_name"), QStringLiteral("currency name"), currency ? currency->name() : QString()});

    Report report;
    report.addRecord(QStringLiteral("document"), QStringLiteral("Document"), fields);
    report.addTable(QStringLiteral("expenses"), QStringLiteral("Expense lines"),
                    takeTable(context.read(repository->getExpenses(document->id(), true))));
    return report;
}
// Writes one exported document to --output, or to standard output when the option is absent or
// "-".
Report exportDocument(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    const DocumentKey key = documentKey(context);
    DocumentTransfer transfer(repository);
    const QByteArray file = key.isGuid ? transfer.exportDocument(key.guid) : transfer.exportDocument(key.id);
    // An empty byte array means the export failed; "no such document" gets the same message as the
    // show command, and any other error is passed on as is.
    if (file.isEmpty()) {
        if (transfer.errorString() == QLatin1String("no such document"))
            noDocument(key);
        fail(transfer.errorString());
    }
    const QString path = context.option(OutputOption);
    if (path.isEmpty() || path == QLatin1String("-")) {
        QFile out;
        // A short write or a failed flush fails the command, as well as a failed open.
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(file) != file.size() || !out.flush())
            fail(QStringLiteral("cannot write the export to standard output"));
        return Report();
    }
    // OutputFile::write returns an empty string on success and otherwise the message to fail with.
    const QString problem = OutputFile::write(path, file);
    if (!problem.isEmpty())
        fail(problem);
    return Report();
}

// Reads a whole file or standard input, then imports it and reports the new or updated id.
Report importDocument(Context &context)
{
    const QString path = context.optionalArgument(0, QStringLiteral("-"));
    QFile in;
    // The comma expression sets the file name before opening it, so a named path opens that file
    // and "-" opens stdin.
    const bool opened = path == QLatin1String("-") ? in.open(stdin, QIODevice::ReadOnly)
                                                   : (in.setFileName(path), in.open(QIODevice::ReadOnly));
    if (!opened)
        fail(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
    QByteArray file;
    // A false result means the input exceeded InputFile::Limit; shifting by 20 gives MiB, so a
    // limit of 67108864 bytes prints 64.
    if (!InputFile::readAll(in, &file))
        fail(QStringLiteral("nothing imported: %1 is larger than %2 MiB").arg(path).arg(InputFile::Limit >> 20));
    // The repository is asked for only after the input has been read and its size checked.
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    DocumentTransfer transfer(repository);
    const int id = transfer.importDocument(file);
    // An id of 0 means nothing was imported.
    if (id == 0)
        fail(QStringLiteral("nothing imported: %1").arg(transfer.errorString()));
    Report report;
    // The "created" value is the boolean; its label reads "created" or "updated" to match it.
    report.addRecord(QStringLiteral("imported"), QString(),
                     {{QStringLiteral("id"), QStringLiteral("document"), id},
                      {QStringLiteral("created"),
                       transfer.lastImportCreated() ? QStringLiteral("created") : QStringLiteral("updated"),
                       transfer.lastImportCreated()}});
    return report;
}
} // namespace

// Each entry gives name, usage, help, a lambda that adds the command's options (or nullptr), and
// the handler.
QList<Command> documentCommands()
{
    return {
        {QStringLiteral("documents"), QStringLiteral("[--filter CONDITION]..."),
         QStringLiteral("List the estimate documents with their customer, author and currency names.\n"
                        "Each --filter is an SQL condition used as given, over the aliases d (docs),\n"
                        "so (customer), ss (author) and sc (currency), e.g. --filter \"d.year = '2024'\"."),
         [](QCommandLineParser &parser) {
             // The option takes a value and may repeat; listDocuments passes all values on as a
             // list.
             parser.addOption({FilterOption, QStringLiteral("An SQL condition the documents must meet."),
                               QStringLiteral("condition")});
         },
         listDocuments},
        {QStringLiteral("document"), QStringLiteral("ID|GUID [--pdf FILE]"),
         QStringLiteral("Show one estimate document, every column, with its expense lines; with --pdf,\n"
                        "write it to FILE as a printed estimate instead: header, lines, totals with VAT."),
         [](QCommandLineParser &parser) {
             parser.addOption(
                 {PdfOption, QStringLiteral("Write the estimate to this PDF file."), QStringLiteral("file")});
         },
         showDocument},
        {QStringLiteral("export"), QStringLiteral("ID|GUID [-o FILE]"),
         QStringLiteral("Write one document with its expense lines and the reference rows it points to as\n"
                        "JSON, to standard output or FILE, for ostiv import into another database."),
         [](QCommandLineParser &parser) {
             // Export accepts both -o and --output for the same option.
             parser.addOption({{QStringLiteral("o"), OutputOption},
                               QStringLiteral("Write to this file instead of standard output."),
                               QStringLiteral("file")});
         },
         exportDocument},
        {QStringLiteral("import"), QStringLiteral("[FILE]"),
         QStringLiteral("Read a document written by ostiv export from FILE (or standard input) into this\n"
                        "database, as one unit: its references are matched by guid and created where\n"
                        "missing, a document with the same guid is updated, and importing the same file\n"
                        "again changes nothing. At most 64 MiB are read."),
         nullptr, importDocument},
    };
}
