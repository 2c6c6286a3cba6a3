// The database as a whole and the shared services: overview, info, restore, the server's databases,
// encryption.

#include "cli.h"

#include "documentbrowser.h"
#include "entitytable.h"
#include "outputfile.h"
#include <OstivShared/baseapplication.h>
#include <OstivShared/crypto.h>
#include <OstivShared/currencyentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/extendedorganizationentity.h>
#include <OstivShared/repository.h>
#include <OstivShared/shareddatabasehelpers.h>
#include <OstivShared/sharedhelpers.h>
#include <OstivShared/vatentity.h>

#include <QFile>
#include <QSqlDatabase>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {
// What the overview and info both open with: which database this is and its data version.
void addDatabaseRecord(Report &report, Context &context)
{
    // The data version comes from the repository through context.read, like every other repository
    // read in this file.
    Repository *repository = context.repository();
    const QSqlDatabase db = repository->database();
    report.addRecord(
        QStringLiteral("database"), QStringLiteral("Database"),
        {{QStringLiteral("engine"), QStringLiteral("engine"), db.driverName()},
         {QStringLiteral("name"), QStringLiteral("database"), db.databaseName()},
         {QStringLiteral("version"), QStringLiteral("data version"), context.read(repository->getVersion())}});
}

// The docs table is required before anything is read. After the database record come four tables
// in a fixed order: VAT rates, customers, currencies, documents.
Report overview(Context &context)
{
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    Report report;
    addDatabaseRecord(report, context);
    // VAT rates go through takeTable, which makes one column per property the entity class
    // declares and deletes the entities; the other three tables pick their columns by hand.
    report.addTable(QStringLiteral("vat"), QStringLiteral("VAT rates"),
                    takeTable(context.read(repository->getVats(true))));

    Table customers({{QStringLiteral("id"), QStringLiteral("Id")},
                     {QStringLiteral("name"), QStringLiteral("Customer")},
                     {QStringLiteral("dir_name"), QStringLiteral("Director")}});
    // The repository hands over entities that the caller must delete. The rows keep copies of the
    // values, so each list is freed with qDeleteAll as soon as its rows are added.
    const QList<ExtendedOrganizationEntity *> organizations
        = context.read(repository->getOrganizationsExtended(OrganizationType::Customer, true));
    for (ExtendedOrganizationEntity *o : organizations)
        customers.addRow({o->id(), o->name(), o->dir_name()});
    qDeleteAll(organizations);
    report.addTable(QStringLiteral("customers"), QStringLiteral("Customers"), customers);

    Table currencies({{QStringLiteral("code"), QStringLiteral("Code")},
                      {QStringLiteral("name"), QStringLiteral("Currency")},
                      {QStringLiteral("name_full"), QStringLiteral("Full name")}});
    const QList<CurrencyEntity *> currencyList = context.read(repository->getCurrencies());
    for (CurrencyEntity *c : currencyList)
        currencies.addRow({c->code(), c->name(), c->name_full()});
    qDeleteAll(currencyList);
    report.addTable(QStringLiteral("currencies"), QStringLiteral("Currencies"), currencies);

    Table documents({{QStringLiteral("id"), QStringLiteral("Id")},
                     {QStringLiteral("nomer"), QStringLiteral("Number")},
                     {QStringLiteral("date"), QStringLiteral("Date")},
                     {QStringLiteral("customer_name"), QStringLiteral("Customer")},
                     {QStringLiteral("author_name"), QStringLiteral("Author")},
                     {QStringLiteral("currency_name"), QStringLiteral("Currency")},
                     {QStringLiteral("stoimost"), QStringLiteral("Cost")}});
    // An empty filter list reads every document, as the browser does when all currencies are
    // chosen.
    const QList<ExtendedDocumentEntity *> documentList = context.read(repository->getDocumentsExtended({}));
    for (ExtendedDocumentEntity *d : documentList)
        documents.addRow(
            {d->id(), d->nomer(), d->date(), d->customer_name(), d->author_name(), d->currency_name(), d->stoimost()});
    qDeleteAll(documentList);
    report.addTable(QStringLiteral("documents"), QStringLiteral("Estimate documents"), documents);
    return report;
}

Report info(Context &context)
{
    Repository *repository = context.repository();
    const QSqlDatabase db = repository->database();
    // On a PostgreSQL connection the list comes from the repository; otherwise Qt's driver lists
    // the tables. The SQLite filter below runs on both lists.
    QStringList tables = context.connection().postgres ? context.read(repository->getTables()) : db.tables();
    // SQLite's own bookkeeping ("sqlite_sequence") is not the database's content.
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [](const QString &name) { return name.startsWith(QLatin1String("sqlite_")); }),
                 tables.end());
    // Sorting ignores case, so "currency", "docs", "Vat" keep that order; a case-sensitive sort
    // would put "Vat" first because capitals come before lower case.
    tables.sort(Qt::CaseInsensitive);
    Report report;
    addDatabaseRecord(report, context);
    Table table({{QStringLiteral("table"), QStringLiteral("Table")}});
    for (const QString &name : tables)
        table.addRow({name});
    report.addTable(QStringLiteral("tables"), QStringLiteral("Tables"), table);
    return report;
}

Report restore(Context &context)
{
    // The refusal comes before the working path is resolved or anything is touched.
    if (context.connection().postgres)
        usageError(QStringLiteral("restore replaces the embedded SQLite file; it has nothing to do on a server"));
    // The path is resolved before the restore so that both the error and the report can name the
    // file.
    const QString working = SharedHelpers::getEmbeddedDatabaseFilePath();
    bool restored = false;
    // The helper's own messages are caught rather than printed. They are only used when the helper
    // reports failure, where restoreFailure turns them into the reason.
    const QStringList why = catchMessages([&] { restored = SharedDatabaseHelpers::restoreEmbeddedDatabase(); });
    if (!restored)
        fail(QStringLiteral("could not restore %1: %2").arg(working, restoreFailure(why)));
    Report report;
    report.addText(QStringLiteral("restored"), working);
    return report;
}

Report databases(Context &context)
{
    const Connection &c = context.connection();
    QString password = context.password();
    // The listing takes one port; several reach libpq the way psql hands them over, by the
    // environment, which it reads for what the connection leaves open.
    int port = c.ports.size() == 1 ? c.ports.first() : -1;
    if (c.ports.size() > 1) {
        QStringList numbers;
        for (int each : c.ports)
            numbers.append(QString::number(each));
        qputenv("PGPORT", numbers.join(QLatin1Char(',')).toLatin1());
    }
    QStringList names;
    // The listing is wrapped so it can run a second time with the password just asked for, writing
    // into the same names and messages.
    const auto list = [&] {
        return catchMessages([&] { names = SharedDatabaseHelpers::getPostgresDatabases(c.host, port, c.user, password); });
    };
    QStringList messages = list();
    // The same prompt as every other command's, when the server wants a password.
    if (!messages.isEmpty() && context.mayAskForPassword(messages.join(QLatin1Char(' ')))) {
        password = context.askPassword();
        messages = list();
    }
    if (!messages.isEmpty()) {
        const QString error = messages.join(QLatin1Char(' '));
        // Host "db" with a single port 5433 is named "db:5433"; with several ports only the host
        // is named, because port is then -1.
        QString where = c.host.isEmpty() ? QStringLiteral("the default server") : c.host;
        if (port > 0)
            where += QLatin1Char(':') + QString::number(port);
        // pgbouncer's words for a database it was not given (with auth_type "any": a config error).
        const QString pooler
            = error.contains(QLatin1String("no such database")) || error.contains(QLatin1String("bouncer config error"))
            ? QStringLiteral(" (a connection pooler serves only the databases it is configured with: list the "
                             "databases on the server itself, or give the pooler \"postgres\" too)")
            : QString();
        // Every collected message is appended, joined by spaces, after the location and the
        // optional hint about a pooler.
        fail(QStringLiteral("cannot list the databases: they are read through the database \"postgres\" of %1, "
                            "which could not be reached%2: %3")
                 .arg(where, pooler, error));
    }
    Table table({{QStringLiteral("name"), QStringLiteral("Database")}});
    for (const QString &name : names)
        table.addRow({name});
    return Report::ofTable(QStringLiteral("databases"), QStringLiteral("Databases"), table);
}

// A secret given on the command line would stay in the shell's history, so standard input serves
// too. Text that is not UTF-8 is refused rather than encrypted changed.
QString textArgument(Context &context)
{
    const QString given = context.optionalArgument(0);
    // An argument given as an empty string still counts as given: the positional list is not empty
    // then, so standard input is not read.
    if (!given.isEmpty() || !context.parser().positionalArguments().isEmpty()) {
        if (given.contains(QChar::ReplacementCharacter))
            usageError(QStringLiteral("the text is not valid UTF-8"));
        return given;
    }
    QFile in;
    // Standard input is read whole through InputFile::readAll, which refuses more than
    // InputFile::Limit bytes; the message gives that limit in MiB by shifting out 20 bits.
    in.open(stdin, QIODevice::ReadOnly);
    QByteArray bytes;
    if (!InputFile::readAll(in, &bytes))
        fail(QStringLiteral("the input is larger than %1 MiB").arg(InputFile::Limit >> 20));
    // Only one trailing newline is dropped, the one that echo or a here-string adds: "a\n\n"
    // becomes "a\n".
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    // Decoding with a converter state lets bad bytes be counted instead of being silently replaced
    // with U+FFFD.
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) // a sequence cut off at the end counts too
        usageError(QStringLiteral("the input is not valid UTF-8"));
    return text;
}

Report encrypt(Context &context)
{
    Report report;
    // The text is encrypted untrimmed, so leading and trailing spaces survive the round trip.
    report.addText(QStringLiteral("cipher"), Crypto::encryptToString(textArgument(context)));
    return report;
}

Report decrypt(Context &context)
{
    // Only the cipher is trimmed, so a line break or spaces picked up in copying do not spoil it;
    // the decrypted text is kept exactly as it comes out.
    const QString cipher = textArgument(context).trimmed();
    QString text;
    // Anything the library reports while decrypting is caught here; any message at all counts as
    // failure.
    const QStringList messages = catchMessages([&] { text = Crypto::decryptToString(cipher); });
    // An empty result is also what the empty text decrypts to; its envelope alone is 8 characters.
    if (!messages.isEmpty() || (text.isEmpty() && cipher.size() != 8))
        fail(QStringLiteral("not a cipher text of this key"));
    Report report;
    report.addText(QStringLiteral("text"), text);
    return report;
}
} // namespace

QList<Command> toolCommands()
{
    // Each entry gives the name, the argument synopsis, the help text, a hook that adds options
    // (none here) and the handler. Entries with a Scope are limited to local or server
    // connections; the rest keep Command's default. The gui entry brings its own option hook.
    return {
        {QStringLiteral("overview"), QString(),
         QStringLiteral("Show the data version, VAT rates, customers, currencies and documents (the default)."),
         nullptr, overview},
        {QStringLiteral("info"), QString(),
         QStringLiteral("Show the engine, the database, its data version and its tables."), nullptr, info},
        {QStringLiteral("restore"), QString(),
         QStringLiteral("Replace the embedded working database by the pristine copy among the resources."), nullptr,
         restore, Command::Scope::Local},
        {QStringLiteral("databases"), QString(),
         QStringLiteral("List the databases of the PostgreSQL server that the user may connect to."), nullptr,
         databases, Command::Scope::Server},
        {QStringLiteral("encrypt"), QStringLiteral("[TEXT]"),
         QStringLiteral("Encrypt TEXT (or standard input, which must be UTF-8, at most 64 MiB) to the\n"
                        "library's cipher text."), nullptr,
         encrypt, Command::Scope::Local},
        {QStringLiteral("decrypt"), QStringLiteral("[CIPHER]"),
         QStringLiteral("Decrypt CIPHER (or standard input, at most 64 MiB) from the library's cipher\n"
                        "text."), nullptr, decrypt,
         Command::Scope::Local},
        guiCommand(),
    };
}
