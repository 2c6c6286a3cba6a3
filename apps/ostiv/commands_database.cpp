// Setting up a database and checking one: init creates the library's tables from the installed
// schema, check compares a database with what the library reads and writes.

#include "cli.h"

#include "sqlscript.h"
#include <OstivShared/currencyentity.h>
#include <OstivShared/documententity.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/generalcoefficient5entity.h>
#include <OstivShared/generalcoefficient6entity.h>
#include <OstivShared/normativeparameterentity.h>
#include <OstivShared/normativetreeentity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/price5entity.h>
#include <OstivShared/price8entity.h>
#include <OstivShared/privatecoefficient5entity.h>
#include <OstivShared/privatecoefficient6entity.h>
#include <OstivShared/regionentity.h>
#include <OstivShared/repository.h>
#include <OstivShared/sharedhelpers.h>
#include <OstivShared/vatentity.h>
#include <OstivShared/versionentity.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Added by init's option setup and read by init through the command parser.
const auto SampleOption = QStringLiteral("sample");

// The schema the library installs, found the same way from bin/ostiv in the build tree and in an
// installation.
QString schemaFile(const QString &name)
{
    // Relative to the executable's folder: bin/../share/OstivShared/schema/NAME.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/OstivShared/schema/") + name;
}

// An unreadable file fails with its absolute path; the text is read as UTF-8 and split into
// statements by SqlScript.
QStringList scriptStatements(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(QFileInfo(fileName).absoluteFilePath(), file.errorString()));
    return SqlScript::statements(QString::fromUtf8(file.readAll()));
}

QStringList createdTables(const QStringList &statements)
{
    // Takes the name right after CREATE TABLE at the start of a statement, with or without double
    // quotes: CREATE TABLE "Documents" ( gives Documents.
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE \"?(\\w+)\"?"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString &statement : statements) {
        const QRegularExpressionMatch match = createTable.match(statement);
        if (match.hasMatch())
            tables.append(match.captured(1));
    }
    return tables;
}

Report init(Context &context)
{
    const bool server = context.connection().postgres;
    const bool sample = context.parser().isSet(SampleOption);
    // The table list comes from the schema alone, before the data script is appended, so the clash
    // check and the reported count cover schema tables only.
    QStringList statements
        = scriptStatements(schemaFile(server ? QStringLiteral("postgresql.sql") : QStringLiteral("sqlite.sql")));
    const QStringList tables = createdTables(statements);
    statements
        += scriptStatements(schemaFile(sample ? QStringLiteral("sample-data.sql") : QStringLiteral("version.sql")));

    const QString file = server ? QString() : SharedHelpers::getEmbeddedDatabaseFilePath();
    // Decided before repository() creates the file, so on failure only a file this run created is
    // removed.
    const bool newFile = !server && !QFileInfo::exists(file);
    QSqlDatabase db = context.repository(Context::MissingFile::Create)->database();
    QStringList clashes;
    for (const QString &present : db.tables()) {
        if (tables.contains(present, Qt::CaseInsensitive))
            clashes.append(present);
    }
    // Compared without case; five clashes read "a, b, c and 2 more".
    if (!clashes.isEmpty()) {
        const int shown = 3;
        QString names = QStringList(clashes.mid(0, shown)).join(QStringLiteral(", "));
        if (clashes.size() > shown)
            names += QStringLiteral(" and %1 more").arg(clashes.size() - shown);
        fail(QStringLiteral("the database already holds tables of the library (%1); init only fills an empty database")
                 .arg(names));
    }

    // One transaction: both engines create tables transactionally, so a failure leaves nothing.
    QString error = db.transaction() ? SqlScript::run(db, statements) : db.lastError().text();
    if (error.isEmpty() && !db.commit())
        error = db.lastError().text();
    if (!error.isEmpty()) {
        db.rollback();
        if (newFile) {
            // The local handle is dropped first so that the repository holds the last one when it
            // is freed, before the file is removed.
            db = QSqlDatabase(); // the last handle goes with the repository, which then unregisters it
            Repository::freeInstance();
            QFile::remove(file);
        }
        fail(QStringLiteral("could not create the tables: %1").arg(error));
    }
    Report report;
    // The version is read through context.read, so a failed read ends the command instead of
    // reporting an empty value.
    report.addRecord(QStringLiteral("initialized"), QString(),
                     {{QStringLiteral("database"), QStringLiteral("initialized"), db.databaseName()},
                      {QStringLiteral("tables"), QStringLiteral("tables"), tables.size()},
                      {QStringLiteral("version"), QStringLiteral("data version"),
                       context.read(Repository::instance()->getVersion())}});
    return report;
}

/** A table and the entity class whose properties are its columns. */
struct ExpectedTable
{
    // Name expected in the database, compared without case on SQLite and exactly on a server.
    QString name;
    // Its properties, from the one after QObject's own to the last, are the columns the table must
    // have.
    const QMetaObject *entity;
};

QString tableOf(const QMetaObject *entity)
{
    // The class info named "table" on the entity gives its table name.
    return QString::fromLatin1(entity->classInfo(entity->indexOfClassInfo("table")).value());
}

// The shapes of a base's six tables: the kind K of "geo<N>_base<K>", with the bases whose rows
// differ (5 adds amounts, 6 keeps its general coefficients shaped like normatives and private
// ones of its own, 8 and 9 add the currency amounts to their prices).
const QMetaObject *baseTableEntity(int base, int kind)
{
    // Kinds 1 to 5 choose by base; every other kind, 6 included, is the parameters table. Base 8,
    // kind 3 gives Price8Entity, and base 7, kind 4 the plain PrivateCoefficientEntity.
    switch (kind) {
    case 1:
        return &NormativeTreeEntity::staticMetaObject;
    case 2:
        return &NormativeEntity::staticMetaObject;
    case 3:
        return base == 5             ? &Price5Entity::staticMetaObject
            : base == 8 || base == 9 ? &Price8Entity::staticMetaObject
                                     : &PriceEntity::staticMetaObject;
    case 4:
        return base == 5 ? &PrivateCoefficient5Entity::staticMetaObject
            : base == 6  ? &PrivateCoefficient6Entity::staticMetaObject
                         : &PrivateCoefficientEntity::staticMetaObject;
    case 5:
        return base == 5 ? &GeneralCoefficient5Entity::staticMetaObject
            : base == 6  ? &GeneralCoefficient6Entity::staticMetaObject
                         : &GeneralCoefficientEntity::staticMetaObject;
    default:
        return &NormativeParameterEntity::staticMetaObject;
    }
}

QList<ExpectedTable> expectedTables(const QStringList &present)
{
    QList<ExpectedTable> expected;
    // These eight tables are always expected, whatever the database holds.
    for (const QMetaObject *entity :
         {&DocumentEntity::staticMetaObject, &ExpenseEntity::staticMetaObject, &VatEntity::staticMetaObject,
          &OrganizationEntity::staticMetaObject, &EmployeeEntity::staticMetaObject, &CurrencyEntity::staticMetaObject,
          &RegionEntity::staticMetaObject, &VersionEntity::staticMetaObject})
        expected.append({tableOf(entity), entity});
    // A base exists when any of its tables does; then it needs all six.
    static const QRegularExpression baseTable(QStringLiteral("^geo(\\d+)_base[1-6]$"));
    QSet<int> bases;
    for (const QString &table : present) {
        const QRegularExpressionMatch match = baseTable.match(table);
        if (match.hasMatch())
            bases.insert(match.captured(1).toInt());
    }
    // Bases are sorted so the report lists them in ascending order: geo5_base2 and geo9_base1
    // present give geo5_base1 to geo5_base6, then geo9_base1 to geo9_base6.
    QList<int> sorted = bases.values();
    std::sort(sorted.begin(), sorted.end());
    for (int base : sorted) {
        for (int kind = 1; kind <= 6; ++kind)
            expected.append({QStringLiteral("geo%1_base%2").arg(base).arg(kind), baseTableEntity(base, kind)});
    }
    return expected;
}

Report check(Context &context)
{
    Repository *repository = context.repository();
    QSqlDatabase db = repository->database();
    const bool server = context.connection().postgres;
    // On the embedded file a damaged database fails here, before its missing tables could be
    // reported as problems.
    context.requireIntactFile();

    // The server tells names apart by case (the library quotes its mixed-case names); SQLite does not.
    const Qt::CaseSensitivity nameCase = server ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringList present = db.tables();
    Table problems({{QStringLiteral("table"), QStringLiteral("Table")},
                    {QStringLiteral("column"), QStringLiteral("Column")},
                    {QStringLiteral("problem"), QStringLiteral("Problem")}});
    for (const ExpectedTable &table : expectedTables(present)) {
        if (!present.contains(table.name, nameCase)) {
            problems.addRow({table.name, QString(), QStringLiteral("missing table")});
            continue;
        }
        // The name is escaped for the driver so mixed-case names are read as written.
        const QSqlRecord columns = db.record(db.driver()->escapeIdentifier(table.name, QSqlDriver::TableName));
        QStringList names;
        for (int i = 0; i < columns.count(); ++i)
            names.append(columns.fieldName(i));
        // Starting at QObject's property count skips objectName, so only the entity's own and
        // inherited entity properties are required as columns.
        for (int i = QObject::staticMetaObject.propertyCount(); i < table.entity->propertyCount(); ++i) {
            const QString column = QString::fromLatin1(table.entity->property(i).name());
            if (!names.contains(column, nameCase))
                problems.addRow({table.name, column, QStringLiteral("missing column")});
        }
    }
    // Rows are matched by these keys when documents are carried between databases: a key stored
    // twice makes the match pick either row.
    const QList<QPair<const QMetaObject *, QString>> matchedBy {
        {&DocumentEntity::staticMetaObject, QStringLiteral("guid")},
        {&OrganizationEntity::staticMetaObject, QStringLiteral("guid")},
        {&EmployeeEntity::staticMetaObject, QStringLiteral("guid")},
        {&CurrencyEntity::staticMetaObject, QStringLiteral("guid")},
        {&RegionEntity::staticMetaObject, QStringLiteral("Code")},
    };
    for (const auto &key : matchedBy) {
        const QString table = tableOf(key.first);
        if (!present.contains(table, nameCase))
            continue;
        const QString column = db.driver()->escapeIdentifier(key.second, QSqlDriver::FieldName);
        QSqlQuery query(db);
        // Null keys are left out; a guid "abc" in two rows adds the row "abc stored 2 times", and
        // keys come out in order.
        if (!query.exec(QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 HAVING count(*) > 1 "
                                       "ORDER BY 1")
                            .arg(column, db.driver()->escapeIdentifier(table, QSqlDriver::TableName))))
            continue; // a missing column is listed above
        while (query.next()) {
            problems.addRow({table, key.second,
                             QStringLiteral("%1 stored %2 times").arg(query.value(0).toString()).arg(query.value(1).toInt())});
        }
    }
    // With no problems the report is the single text ok.
    if (problems.rowCount() == 0) {
        Report report;
        report.addText(QStringLiteral("status"), QStringLiteral("ok"));
        return report;
    }
    Report report = Report::ofTable(QStringLiteral("problems"), QStringLiteral("Problems"), problems);
    // A failed report makes runCommandLine exit with 1 after printing the table.
    report.setFailed(true);
    return report;
}
} // namespace

QList<Command> databaseCommands()
{
    // Both commands keep the default Database scope; check passes no option setup, so
    // runCommandLine adds none for it, and "[--sample]" allows no positional arguments.
    return {
        {QStringLiteral("init"), QStringLiteral("[--sample]"),
         QStringLiteral("Create the library's tables in an empty database, in one transaction: a PostgreSQL\n"
                        "database, or the embedded file when it does not exist yet. Writes the data version\n"
                        "the schema belongs to, or with --sample the sample data. Refuses a database that\n"
                        "already holds any of the tables."),
         [](QCommandLineParser &parser) {
             parser.addOption({SampleOption, QStringLiteral("Also load the sample data.")});
         },
         init},
        {QStringLiteral("check"), QString(),
         QStringLiteral("Check the database against what the library reads and writes: every table and\n"
                        "column, the normative bases that exist, and on SQLite the file's integrity.\n"
                        "Lists what is missing and exits with 1; prints ok otherwise."),
         nullptr, check},
    };
}
