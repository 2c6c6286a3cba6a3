/*
 * Runs the ostiv executable as a child process and checks its exit status, standard output and
 * standard error for each command, on SQLite or on a PostgreSQL server depending on what the base
 * test case was set up with. Every run goes through ostiv(), which prepends the server's
 * connection options when asked, strips the PG* and platform variables from a copy of the system
 * environment, points XDG_DATA_HOME at the test's temporary home and can wrap the executable in a
 * launcher. initDatabase gives each test a new home, so the embedded working file starts out
 * missing, and loads the sample SQL on a server. parseJson, jsonRows and column turn --json output
 * into string lists for QCOMPARE. Many tests change the working database directly with
 * execOnWorkingDatabase between runs and then check how ostiv reacts.
 */
#include "databasetestcase.h"

#include "sqlscript.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {
// The result of one child run; a run that does not finish keeps these defaults.
struct Run
{
    // The exit code of a normal exit; -1 after a crash or a 60-second timeout, so it never matches
    // the 0, 1 or 2 the tests expect.
    int status = -1;
    // Standard output and standard error, each decoded as UTF-8 because the expected Cyrillic text
    // is compared as QString.
    QString out;
    QString err;
};

// Parsing stdout only; stderr stays out of the JSON. On a parse error the text is printed as a
// warning and the null document is still returned, so the caller's array() or object() is empty
// and the following comparison fails with the output already in the log.
QJsonDocument parseJson(const Run &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON (%s): %s", qPrintable(error.errorString()), qPrintable(run.out));
    return document;
}

// Takes one key from each row in row order, going through QVariant so that numbers and strings
// both come back as text: a JSON 125 reads "125" and 0.25 reads "0.25". A row without the key
// gives an empty string, which is how readsReferenceBooks expects a customer with no director.
QStringList column(const QJsonArray &rows, const QString &key)
{
    QStringList values;
    for (const QJsonValue &row : rows)
        values.append(row.toObject().value(key).toVariant().toString());
    return values;
}
} // namespace

/**
 * The sample host end to end: the ostiv executable run as a user runs it, on the sample data, once
 * on the embedded SQLite file (restored from the pristine copy the build made) and once on a
 * PostgreSQL database loaded with the same data.
 */
class tst_OstivCli : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    // Each slot below runs with the home that initDatabase prepared for it; the _data slots feed
    // the table-driven tests of the same name.
    void overviewOnTheDefaultDatabase();
    void listsAndFiltersDocuments();
    void showsDocumentWithItsLines_data();
    void showsDocumentWithItsLines();
    void readsReferenceBooks_data();
    void readsReferenceBooks();
    void readsNormativeBases_data();
    void readsNormativeBases();
    void reportsErrorsOnOneLine_data();
    void reportsErrorsOnOneLine();
    void restoresTheEmbeddedDatabase();
    void initCreatesTheSchemaOnce_data();
    void initCreatesTheSchemaOnce();
    void initIsOneTransaction();
    void checkListsWhatIsMissing();
    void checkFindsADamagedFile();
    void filtersCannotChangeData();
    void encryptsAndDecrypts();
    void listsServerDatabases();
    void killedClientLeavesNoStatementRunning();
    void serverInTheEnvironmentIsUsed();
    void reachesServersAsPsqlDoes_data();
    void reachesServersAsPsqlDoes();
    void importsThroughATransactionPooler();
    void concurrentImportsStoreEachRowOnce();
    void passwordIsAskedForByEveryCommand();
    void onlyTheBrowserNeedsADisplay();
    void helpFitsTheTerminal();
    void exportsAndImportsADocument();
    void printsTheEstimateToPdf();
    void writesFilesWholeOrNotAtAll_data();
    void writesFilesWholeOrNotAtAll();
    void refusesInputsBeyondTheLimit_data();
    void refusesInputsBeyondTheLimit();
    void restoreLeavesAFileInUseAlone();
    void rendersTheBrowser();

private:
    // Called by the base class hook, once for each test as far as the tests here rely on it: a new
    // temporary home replaces the old one, so no test sees another test's working file.
    void initDatabase() override;
    /** Runs ostiv; @p environment adds variables to a clean one (an empty value removes the variable). */
    Run ostiv(const QStringList &arguments, const QByteArray &input = QByteArray(), bool connect = true,
              const QMap<QString, QString> &environment = {});
    // Prepends --json and returns the top-level array. A nonzero exit is only logged, so the
    // caller's size or value comparison is what fails; an object or text that is not JSON yields
    // an empty array.
    QJsonArray jsonRows(const QStringList &arguments);
    /** Runs @p sql on the database ostiv works on: the server's, or the embedded working file. */
    bool execOnWorkingDatabase(const QString &sql);
    /** Leaves ostiv a database without tables: an empty server schema, or no working file. */
    void emptyTheDatabase();
    // The embedded database ostiv uses under the temporary home, since ostiv() sets XDG_DATA_HOME
    // to m_home's path; restoresTheEmbeddedDatabase spells out the same path itself.
    QString workingFile() const
    {
        return m_home->filePath(QStringLiteral("Morvane/ostiv/Database/kavro-ostiv.sqlite"));
    }

    // Replaced in initDatabase; destroying the previous QTemporaryDir removes it together with
    // every file ostiv wrote into it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Set only by writesFilesWholeOrNotAtAll, which clears it right after its single run so that
    // later runs start ostiv directly.
    QStringList m_launcher; // a program that runs ostiv (its path and arguments follow), when set
};

namespace {
/** Runs ostiv once for each of @p runs at the same time; @return what failed, empty when every one exited 0. */
QString ostivAtOnce(const QList<QStringList> &runs)
{
    // All processes are started before any is waited on, so the runs overlap on the server; each
    // one inherits the system environment as it is, without the cleaning and the temporary home
    // that ostiv() applies.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : runs) {
        processes.push_back(std::make_unique<QProcess>());
        // Merged channels, so that the text kept for a failed run holds both its output and its
        // error messages.
        processes.back()->setProcessChannelMode(QProcess::MergedChannels);
        processes.back()->start(QStringLiteral(OSTIV_EXECUTABLE), arguments);
    }
    QString failures;
    for (const auto &process : processes) {
        // The waits are made one after another, so the later processes have had the earlier waits
        // as extra time; a timeout, a crash or a nonzero exit each count as a failure.
        if (!process->waitForFinished(60000) || process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
            failures += QString::fromUtf8(process->readAll());
    }
    return failures;
}
} // namespace

// The new home comes first, so that it exists before the sample SQL is loaded and before any run
// of ostiv() points XDG_DATA_HOME at it.
void tst_OstivCli::initDatabase()
{
    m_home = std::make_unique<QTemporaryDir>();
    if (isPostgres()) {
        // The script's error text is empty on success; on SQLite nothing is loaded here, because
        // the embedded working file is restored from the pristine copy on ostiv's first run.
        const QString error = SqlScript::runFile(database(), QStringLiteral(OSTIV_SCHEMA_DIR "/sample-data.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
}

// The connection options go before the command's own arguments. Tests that pass connect as false
// either give -h and the rest themselves or run commands that need no database, such as encrypt or
// help.
Run tst_OstivCli::ostiv(const QStringList &arguments, const QByteArray &input, bool connect,
                        const QMap<QString, QString> &extra)
{
    QStringList all;
    if (connect && isPostgres()) {
        all << QStringLiteral("-h") << postgresHost() << QStringLiteral("-p") << QString::number(postgresPort())
            << QStringLiteral("-U") << postgresUser() << QStringLiteral("-d") << databaseName();
    }
    all += arguments;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runner's PG* variables are removed so that the child reaches a server only through the
    // arguments or through extra. QT_QPA_PLATFORM is removed so the runner's platform choice does
    // not carry over; onlyTheBrowserNeedsADisplay puts one back through extra.
    for (const char *name : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "PGPASSWORD", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->path()); // the working file of this test
    // Applied after the removals, so a test can put back PGHOST or PGPASSWORD; an empty value
    // removes a variable, as DISPLAY is removed in onlyTheBrowserNeedsADisplay.
    for (auto variable = extra.begin(); variable != extra.end(); ++variable) {
        if (variable.value().isEmpty())
            environment.remove(variable.key());
        else
            environment.insert(variable.key(), variable.value());
    }
    process.setProcessEnvironment(environment);
    // With a launcher, the child is the launcher's program with its own arguments, then the
    // executable path, then all the arguments. For example, /bin/sh -c '...; exec "$@"' sh
    // /path/ostiv export 1 -o target: "sh" becomes $0, so "$@" is ostiv and its arguments.
    if (m_launcher.isEmpty())
        process.start(QStringLiteral(OSTIV_EXECUTABLE), all);
    else
        process.start(m_launcher.first(), m_launcher.mid(1) + QStringList {QStringLiteral(OSTIV_EXECUTABLE)} + all);
    // The input is written in full and the write channel is then closed, so a command that reads
    // stdin sees end of input; with empty input it sees end of input at once.
    process.write(input);
    process.closeWriteChannel();
    Run run;
    // On timeout the Run keeps status -1 and empty output; the QProcess going out of scope ends
    // the child.
    if (!process.waitForFinished(60000))
        return run;
    // A crash becomes -1 rather than whatever exitCode() would report for it.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QJsonArray tst_OstivCli::jsonRows(const QStringList &arguments)
{
    const Run run = ostiv(QStringList {QStringLiteral("--json")} + arguments);
    if (run.status != 0)
        qWarning("%s", qPrintable(run.err));
    return parseJson(run).array();
}

// With no command ostiv prints an overview of the sample data; stderr must stay empty even on
// success.
void tst_OstivCli::overviewOnTheDefaultDatabase()
{
    const Run run = ostiv({});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    // Each expected string is also the failure message, so a missing one is named in the log.
    for (const char *expected :
         {"4.2.17", "НДС 20%", "АО «Стройзаказчик»", "Российский рубль", "СМ-2024-003", "1843250.50"})
        QVERIFY2(run.out.contains(QString::fromUtf8(expected)), expected);
    // Aligned text: the rule under each heading is as wide as its column.
    QVERIFY(run.out.contains(QStringLiteral("Id  Number       Date        Customer")));
}

void tst_OstivCli::listsAndFiltersDocuments()
{
    // The sample data holds four documents; fields are checked only on document 1, plus document
    // 4, which has no related records, so its customer name must come out empty rather than
    // missing or null text.
    const QJsonArray documents = jsonRows({QStringLiteral("documents")});
    QCOMPARE(documents.size(), 4);
    for (const QJsonValue &value : documents) {
        const QJsonObject document = value.toObject();
        if (document.value(QStringLiteral("id")).toInt() == 1) {
            QCOMPARE(document.value(QStringLiteral("customer_name")).toString(), QStringLiteral("АО «Стройзаказчик»"));
            QCOMPARE(document.value(QStringLiteral("author_name")).toString(), QStringLiteral("Орлова Е. С."));
            QCOMPARE(document.value(QStringLiteral("currency_name")).toString(), QStringLiteral("руб."));
            QCOMPARE(document.value(QStringLiteral("date")).toString(), QStringLiteral("2024-02-12"));
        }
        if (document.value(QStringLiteral("id")).toInt() == 4) // no customer, author or currency
            QCOMPARE(document.value(QStringLiteral("customer_name")).toString(), QString());
    }

    // By date, then by number, on either engine.
    QStringList order;
    for (const QJsonValue &value : documents)
        order.append(value.toObject().value(QStringLiteral("date")).toString() + QLatin1Char(' ')
                     + value.toObject().value(QStringLiteral("nomer")).toString());
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(order, sorted);

    // Two --filter options must hold together: only one document satisfies both the year condition
    // and the currency-name condition.
    const QJsonArray filtered
        = jsonRows({QStringLiteral("documents"), QStringLiteral("--filter"), QStringLiteral("d.year = '2024'"),
                    QStringLiteral("--filter"), QStringLiteral("sc.name = 'долл.'")});
    QCOMPARE(column(filtered, QStringLiteral("nomer")), QStringList {QStringLiteral("СМ-2024-003")});
}

void tst_OstivCli::showsDocumentWithItsLines_data()
{
    // The same document is looked up by numeric id and by its guid; both rows expect identical
    // output.
    QTest::addColumn<QString>("key");
    QTest::newRow("by id") << QStringLiteral("1");
    QTest::newRow("by guid") << QStringLiteral("c0a8e1f4-5b2d-4e7a-9f3c-000000000501");
}

void tst_OstivCli::showsDocumentWithItsLines()
{
    QFETCH(QString, key);
    const Run run = ostiv({QStringLiteral("--json"), QStringLiteral("document"), key});
    QCOMPARE(run.status, 0);
    const QJsonObject object = parseJson(run).object();
    const QJsonObject document = object.value(QStringLiteral("document")).toObject();
    QCOMPARE(document.value(QStringLiteral("nomer")).toString(), QStringLiteral("СМ-2024-001"));
    // The currency is given by its guid key next to its resolved short name.
    QCOMPARE(document.value(QStringLiteral("CurrencyId")).toString(),
             QStringLiteral("c0a8e1f4-5b2d-4e7a-9f3c-000000000201"));
    QCOMPARE(document.value(QStringLiteral("currency_name")).toString(), QStringLiteral("руб."));
    // A date that is null in the database must come out as a JSON null, which is what a default
    // QJsonValue is.
    QCOMPARE(document.value(QStringLiteral("date_dopol")), QJsonValue()); // a null date
    const QJsonArray lines = object.value(QStringLiteral("expenses")).toArray();
    // The expense lines come in the order of their line numbers, and the first one carries its
    // numeric value as a JSON number.
    QCOMPARE(column(lines, QStringLiteral("number")),
             (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(lines.at(0).toObject().value(QStringLiteral("value")).toDouble(), 612000.0);

    // The plain-text form of the same command: field labels, a section heading for the lines and
    // the line's Cyrillic text.
    const Run text = ostiv({QStringLiteral("document"), key});
    QVERIFY(text.out.contains(QStringLiteral("nomer:")));
    QVERIFY(text.out.contains(QStringLiteral("Expense lines")));
    QVERIFY(text.out.contains(QStringLiteral("Отбор монолитов")));
    // The author's key and the author's name under labels of their own.
    QVERIFY(text.out.contains(QRegularExpression(QStringLiteral("\\nauthor: +[0-9]+\\n"))));
    QVERIFY(text.out.contains(QRegularExpression(QStringLiteral("\\nauthor name: +Орлова"))));
}

void tst_OstivCli::readsReferenceBooks_data()
{
    // Each row gives the command's arguments, the JSON key to read and the expected values in
    // output order, so the order is checked along with the contents.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("VAT rates by rate") << QStringList {"vat"} << "name"
                                       << QStringList {"Без НДС", "НДС 10%", "НДС 20%"};
    QTest::newRow("customers with directors")
        << QStringList {"organizations", "--type", "customer"} << "dir_name" << QStringList {"Белов И. П.", ""};
    QTest::newRow("employees of the own firm")
        << QStringList {"employees", "--org", "c0a8e1f4-5b2d-4e7a-9f3c-000000000301"} << "name"
        << QStringList {"Лебедева М. Н.", "Орлова Е. С.", "Соколов А. В."};
    QTest::newRow("currencies with word forms")
        << QStringList {"currencies"} << "whole5" << QStringList {"рублей", "долларов", "евро"};
    // Region codes are compared as text after column() converts them; the expected list is in
    // ascending code order.
    QTest::newRow("regions by code") << QStringList {"regions"} << "Code" << QStringList {"16", "50", "69", "71", "77"};
}

void tst_OstivCli::readsReferenceBooks()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    QCOMPARE(column(jsonRows(arguments), key), expected);
}

void tst_OstivCli::readsNormativeBases_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("part"); // empty: the output is the rows themselves
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("tree children") << QStringList {"base", "1", "tree", "--parent", "2"} << ""
                                   << "name" << QStringList {"Полевые работы", "Камеральные работы"};
    QTest::newRow("base 5 prices carry tz_s") << QStringList {"base", "5", "prices", "--nd", "210"} << ""
                                              << "tz_s" << QStringList {"125", "148", "161"};
    QTest::newRow("base 9 prices carry value_p_c") << QStringList {"base", "9", "prices", "--nd", "100"} << ""
                                                   << "value_p_c" << QStringList {"6240"};
    QTest::newRow("table 86 of base 3") << QStringList {"base", "3", "table86"} << ""
                                        << "col3" << QStringList {"Табл. 86, п. 1", "Табл. 86, п. 2", "Табл. 86, п. 3"};
    QTest::newRow("base 6 private coefficients") << QStringList {"base", "6", "coefficients"} << "private"
                                                 << "Group" << QStringList {"1", "2"};
    QTest::newRow("base 5 private coefficients")
        << QStringList {"base", "5", "coefficients", "--parent", "1"} << "private"
        << "tz_r" << QStringList {"0.25", "0.25"};
    QTest::newRow("parameter values") << QStringList {"base", "8", "values", "--nd", "210", "--index", "2"} << ""
                                      << "value" << QStringList {"до 15", "до 25"};
    QTest::newRow("parameters") << QStringList {"base", "1", "parameters"} << ""
                                << "name" << QStringList {"Наименование", "Уровень цен", "Регион"};
}

void tst_OstivCli::readsNormativeBases()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, part);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    const Run run = ostiv(QStringList {QStringLiteral("--json")} + arguments);
    // The error text is shown on failure, since a nonzero exit leaves stdout empty and the
    // comparison below would only show an empty list.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonDocument document = parseJson(run);
    // For a part that is absent from the object, value() gives undefined, which converts to an
    // empty array, so the comparison fails instead of crashing.
    const QJsonArray rows = part.isEmpty() ? document.array() : document.object().value(part).toArray();
    QCOMPARE(column(rows, key), expected);
}

void tst_OstivCli::reportsErrorsOnOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QByteArray none;
    // connect is false for rows that pass their own -h, which must not be joined by the server's
    // options, and for commands that need no database.
    QTest::newRow("unknown option") << QStringList {"documents", "--bogus"} << true << none << 2
                                    << "Unknown option 'bogus'";
    QTest::newRow("unknown command") << QStringList {"invoices"} << true << none << 2 << "unknown command \"invoices\"";
    QTest::newRow("missing record") << QStringList {"document", "99"} << true << none << 1 << "no document with id 99";
    QTest::newRow("negative key") << QStringList {"document", "-1"} << true << none << 1 << "no document with id -1";
    QTest::newRow("guid with more behind it")
        << QStringList {"document", "c0a8e1f4-5b2d-4e7a-9f3c-000000000501x"} << true << none << 2
        << "\"c0a8e1f4-5b2d-4e7a-9f3c-000000000501x\" is neither a document id nor a guid";
    QTest::newRow("extra argument") << QStringList {"document", "1", "2"} << true << none << 2
                                    << "document takes ID|GUID";
    QTest::newRow("extra text to encrypt")
        << QStringList {"encrypt", "a", "b"} << false << none << 2 << "encrypt takes [TEXT], not \"b\" too";
    // The input bytes are not valid UTF-8, so encrypt must refuse them instead of encrypting
    // replacement characters.
    QTest::newRow("text that is not UTF-8")
        << QStringList {"encrypt"} << false << QByteArray("caf\xe9\n") << 2 << "the input is not valid UTF-8";
    QTest::newRow("option a command does not take")
        << QStringList {"encrypt", "-h", "x"} << false << none << 2 << "Unknown option 'h'";
    QTest::newRow("missing table") << QStringList {"base", "12", "prices"} << true << none << 1
                                   << "no table geo12_base3 in the database";
    QTest::newRow("unreachable server") << QStringList {"-h", "/nonexistent-socket-folder", "-d", "x", "-w", "vat"}
                                        << false << none << 1 << "cannot open the database:";
    QTest::newRow("unreachable server to list") << QStringList {"-h", "/nonexistent-socket-folder", "-w", "databases"}
                                                << false << none << 1 << "cannot list the databases:";
    QTest::newRow("bad port") << QStringList {"-p", "port", "vat"} << false << none << 2 << "not a port number";
    // The message is empty here, so only the "ostiv: " prefix, the status and the single line are
    // checked.
    QTest::newRow("failed read") << QStringList {"documents", "--filter", "x = 1"} << true << none << 1 << "";
    // The input is JSON cut short, without its closing brace.
    QTest::newRow("import of a broken file") << QStringList {"import"} << true << QByteArray("{\"format\": 1") << 1
                                             << "nothing imported: not a document export";
}

void tst_OstivCli::reportsErrorsOnOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, connect);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run run = ostiv(arguments, input, connect);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("ostiv: ") + message), qPrintable(run.err));
    // Exactly one newline: the message is a single line that ends in a newline, with nothing
    // printed after it.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

void tst_OstivCli::restoresTheEmbeddedDatabase()
{
    if (isPostgres()) {
        // On a server there is no embedded file to restore, and the command is refused as a usage
        // error with status 2.
        QCOMPARE(ostiv({QStringLiteral("restore")}).status, 2); // nothing to restore on a server
        return;
    }
    // The first run restores the missing working file; a damaged one is restored on request.
    QCOMPARE(jsonRows({QStringLiteral("vat")}).size(), 3);
    const QString working = m_home->filePath(QStringLiteral("Morvane/ostiv/Database/kavro-ostiv.sqlite"));
    QVERIFY(QFile::exists(working));
    {
        // A connection under a name of its own, opened inside a block so that db is destroyed
        // before removeDatabase; otherwise Qt would still count the connection as in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("working"));
        db.setDatabaseName(working);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM sprav_nds")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("working"));
    // The deleted rows are visible to ostiv, so it really works on this file and not on a copy.
    QCOMPARE(jsonRows({QStringLiteral("vat")}).size(), 0);
    const Run run = ostiv({QStringLiteral("restore")});
    QCOMPARE(run.status, 0);
    // restore prints the path it restored and nothing else.
    QCOMPARE(run.out, working + QLatin1Char('\n'));
    QCOMPARE(jsonRows({QStringLiteral("vat")}).size(), 3);

    // A restore that cannot write its copy says so, and does not blame the pristine copy.
    QVERIFY(QDir().mkpath(working + QLatin1String(".restoring/in-the-way")));
    const Run blocked = ostiv({QStringLiteral("restore")});
    QCOMPARE(blocked.status, 1);
    QVERIFY2(
        blocked.err.startsWith(QStringLiteral("ostiv: could not restore %1: cannot write %1.restoring").arg(working)),
        qPrintable(blocked.err));
    QVERIFY(!blocked.err.contains(QLatin1String("pristine")));
    QCOMPARE(blocked.err.count(QLatin1Char('\n')), 1);
}

// On a server this is the base class's exec on the test database. On SQLite it opens the working
// file directly, creating its folder first since emptyTheDatabase leaves none, and SQLite creates
// a missing file on open. It returns false with a warning on any failure, and some callers expect
// exactly that, as initIsOneTransaction does with a table that must not exist.
bool tst_OstivCli::execOnWorkingDatabase(const QString &sql)
{
    if (isPostgres())
        return exec(sql);
    if (!QDir().mkpath(QFileInfo(workingFile()).path()))
        return false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("working"));
        db.setDatabaseName(workingFile());
        QSqlQuery query(db);
        ok = db.open() && query.exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("working"));
    return ok;
}

// On a server the public schema is dropped with everything in it and recreated empty. On SQLite
// nothing is deleted: the check relies on initDatabase's new home, so this must run before any
// ostiv run in the test.
void tst_OstivCli::emptyTheDatabase()
{
    if (isPostgres())
        QVERIFY(exec(QStringLiteral("DROP SCHEMA public CASCADE")) && exec(QStringLiteral("CREATE SCHEMA public")));
    else
        QVERIFY(!QFile::exists(workingFile()));
}

void tst_OstivCli::initCreatesTheSchemaOnce_data()
{
    QTest::addColumn<bool>("sample");
    QTest::newRow("the data version only") << false;
    QTest::newRow("with the sample data") << true;
}

// After init, check must print only "ok", info must report the schema's version and list docs but
// none of SQLite's internal sqlite_ tables, and there are three VAT rows with --sample and none
// without.
void tst_OstivCli::initCreatesTheSchemaOnce()
{
    QFETCH(bool, sample);
    emptyTheDatabase();
    QStringList arguments {QStringLiteral("init")};
    if (sample)
        arguments << QStringLiteral("--sample");
    const Run created = ostiv(arguments);
    QVERIFY2(created.status == 0, qPrintable(created.err));
    const Run checked = ostiv({QStringLiteral("check")});
    QCOMPARE(checked.out, QStringLiteral("ok\n"));
    QCOMPARE(checked.status, 0);
    const QJsonObject info = parseJson(ostiv({QStringLiteral("--json"), QStringLiteral("info")})).object();
    QCOMPARE(info.value(QStringLiteral("database")).toObject().value(QStringLiteral("version")).toString(),
             QStringLiteral("4.2.17"));
    const QStringList tables = column(info.value(QStringLiteral("tables")).toArray(), QStringLiteral("table"));
    QVERIFY(tables.contains(QStringLiteral("docs")));
    QVERIFY2(tables.filter(QStringLiteral("sqlite_")).isEmpty(), qPrintable(tables.join(QLatin1Char(' '))));
    QCOMPARE(jsonRows({QStringLiteral("vat")}).size(), sample ? 3 : 0);

    // A second init refuses the database and leaves it as it is.
    QVERIFY(execOnWorkingDatabase(QStringLiteral("INSERT INTO sprav_nds (name, nds) VALUES ('mine', 7)")));
    const Run again = ostiv({QStringLiteral("init"), QStringLiteral("--sample")});
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.startsWith(QStringLiteral("ostiv: the database already holds tables of the library (")),
             qPrintable(again.err));
    QCOMPARE(again.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(jsonRows({QStringLiteral("vat")}).size(), sample ? 4 : 1);
}

void tst_OstivCli::initIsOneTransaction()
{
    emptyTheDatabase();
    // A view is no table to the clash check, but the schema's last table cannot be created beside it.
    QVERIFY(execOnWorkingDatabase(QStringLiteral("CREATE VIEW geo9_base6 AS SELECT 1 AS one")));
    const Run run = ostiv({QStringLiteral("init")});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("ostiv: could not create the tables: ")), qPrintable(run.err));
    QVERIFY(execOnWorkingDatabase(QStringLiteral("SELECT one FROM geo9_base6")));
    QVERIFY2(!execOnWorkingDatabase(QStringLiteral("SELECT count(*) FROM docs")), "the tables made before stay");
}

void tst_OstivCli::checkListsWhatIsMissing()
{
    // A sound schema prints "ok"; then one column and one whole table are removed.
    QCOMPARE(ostiv({QStringLiteral("check")}).out, QStringLiteral("ok\n"));
    QVERIFY(execOnWorkingDatabase(QStringLiteral("ALTER TABLE sprav_nds DROP COLUMN nds")));
    QVERIFY(execOnWorkingDatabase(QStringLiteral("DROP TABLE geo5_base4")));
    const Run run = ostiv({QStringLiteral("--json"), QStringLiteral("check")});
    QCOMPARE(run.status, 1);
    QStringList problems;
    // Each problem is flattened to table/column/problem text; a missing table has an empty column,
    // hence the double slash. The expected order lists the missing column before the missing
    // table.
    for (const QJsonValue &row : parseJson(run).array()) {
        const QJsonObject problem = row.toObject();
        problems.append(QStringList {problem.value(QStringLiteral("table")).toString(),
                                     problem.value(QStringLiteral("column")).toString(),
                                     problem.value(QStringLiteral("problem")).toString()}
                            .join(QLatin1Char('/')));
    }
    QCOMPARE(
        problems,
        (QStringList {QStringLiteral("sprav_nds/nds/missing column"), QStringLiteral("geo5_base4//missing table")}));

    // A key that carried documents are matched by, stored twice.
    QVERIFY(execOnWorkingDatabase(
        QStringLiteral("INSERT INTO sprav_org (guid, name) SELECT guid, name FROM sprav_org WHERE name = 'МУП «Горводоканал»'")));
    const Run duplicated = ostiv({QStringLiteral("--json"), QStringLiteral("check")});
    QCOMPARE(duplicated.status, 1);
    const QJsonObject last = parseJson(duplicated).array().last().toObject();
    QCOMPARE(last.value(QStringLiteral("table")).toString(), QStringLiteral("sprav_org"));
    QCOMPARE(last.value(QStringLiteral("problem")).toString(),
             QStringLiteral("c0a8e1f4-5b2d-4e7a-9f3c-000000000303 stored 2 times"));
}

void tst_OstivCli::checkFindsADamagedFile()
{
    if (isPostgres())
        QSKIP("the embedded file only");
    // The file is checked first while it is intact, so the failures below come from the overwrite
    // alone.
    QCOMPARE(ostiv({QStringLiteral("check")}).status, 0);
    QFile file(workingFile());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // 81920 bytes of one repeated value are written starting 12288 bytes into the file, in place,
    // without truncating it.
    QVERIFY(file.seek(3 * 4096));
    file.write(QByteArray(20 * 4096, '\x5a'));
    file.close();
    // Both the dedicated check and an ordinary read must report the damage in one line that points
    // the user to ostiv restore.
    for (const QString &command : {QStringLiteral("check"), QStringLiteral("vat")}) {
        const Run run = ostiv({command});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("is damaged")) && run.err.contains(QLatin1String("ostiv restore")),
                 qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }
}

void tst_OstivCli::filtersCannotChangeData()
{
    // The filter carries a second statement after a semicolon. The read must fail with no output,
    // and doc_expenses and all four documents must still be there afterwards.
    const Run run = ostiv(
        {QStringLiteral("documents"), QStringLiteral("--filter"), QStringLiteral("1=1; DROP TABLE doc_expenses")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY(execOnWorkingDatabase(QStringLiteral("SELECT count(*) FROM doc_expenses")));
    QCOMPARE(jsonRows({QStringLiteral("documents")}).size(), 4);
}

void tst_OstivCli::encryptsAndDecrypts()
{
    const QString secret = QStringLiteral("пароль к серверу");
    // connect is false: encrypt and decrypt work without a database.
    const Run encrypted = ostiv({QStringLiteral("--json"), QStringLiteral("encrypt")}, secret.toUtf8(), false);
    QCOMPARE(encrypted.status, 0);
    // The JSON output holds the cipher text, which must not contain the plain text.
    const QString cipher = parseJson(encrypted).object().value(QStringLiteral("cipher")).toString();
    QVERIFY(!cipher.isEmpty());
    QVERIFY(!encrypted.out.contains(secret));
    const Run decrypted = ostiv({QStringLiteral("--json"), QStringLiteral("decrypt"), cipher}, QByteArray(), false);
    QCOMPARE(parseJson(decrypted).object().value(QStringLiteral("text")).toString(), secret);
    // echo secret | ostiv encrypt | ostiv decrypt
    const Run piped = ostiv({QStringLiteral("encrypt")}, "secret\n", false);
    QCOMPARE(piped.out.count(QLatin1Char('\n')), 1);
    QVERIFY(!piped.out.contains(QLatin1Char(' ')));
    QCOMPARE(ostiv({QStringLiteral("decrypt")}, piped.out.toUtf8(), false).out, QStringLiteral("secret\n"));
    // Text that was not produced by this key is refused with exactly this message and status 1.
    const Run foreign = ostiv({QStringLiteral("decrypt"), QStringLiteral("hello")}, QByteArray(), false);
    QCOMPARE(foreign.status, 1);
    QCOMPARE(foreign.err, QStringLiteral("ostiv: not a cipher text of this key\n"));
}

// A host killed while its statement runs leaves the server running it for nobody, unless the
// server looks for the client: the repository has it look every 10 seconds.
void tst_OstivCli::killedClientLeavesNoStatementRunning()
{
    // The client is started directly rather than through ostiv(), so it inherits the runner's
    // environment and gives its connection options itself.
    if (!isPostgres())
        QSKIP("a server connection only");
    QProcess client;
    client.start(QStringLiteral(OSTIV_EXECUTABLE),
                 {QStringLiteral("-h"), postgresHost(), QStringLiteral("-p"), QString::number(postgresPort()),
                  QStringLiteral("-U"), postgresUser(), QStringLiteral("-d"), databaseName(), QStringLiteral("documents"),
                  QStringLiteral("--filter"), QStringLiteral("pg_sleep(300) IS NOT NULL")});
    QVERIFY(client.waitForStarted());
    // The backend running this count is excluded, because its own query text also contains the
    // pattern.
    const QString running = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%pg_sleep(300)%' "
                                           "AND pid <> pg_backend_pid()");
    // Up to 10 seconds for the client's statement to reach the server; killing it earlier would
    // test nothing.
    QTRY_COMPARE_WITH_TIMEOUT(scalar(running).toInt(), 1, 10000);
    client.kill();
    client.waitForFinished();
    // Up to 30 seconds for the server to end the orphaned statement, which leaves room for the
    // 10-second interval named in the comment above the test.
    QTRY_COMPARE_WITH_TIMEOUT(scalar(running).toInt(), 0, 30000);
}

void tst_OstivCli::listsServerDatabases()
{
    if (!isPostgres())
        QSKIP("the listing is of a PostgreSQL server");
    // No -d is given and connect is false: listing databases needs only the server and the user.
    const Run run = ostiv({QStringLiteral("-h"), postgresHost(), QStringLiteral("-p"), QString::number(postgresPort()),
                           QStringLiteral("-U"), postgresUser(), QStringLiteral("--json"), QStringLiteral("databases")},
                          QByteArray(), false);
    QCOMPARE(run.status, 0);
    QVERIFY(column(parseJson(run).array(), QStringLiteral("name")).contains(databaseName()));
}

void tst_OstivCli::rendersTheBrowser()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("browser.png"));
    // The gui command draws its window into a file at the size given instead of showing it.
    const Run run = ostiv({QStringLiteral("gui"), QStringLiteral("--screenshot"), file, QStringLiteral("--size"),
                           QStringLiteral("800x500")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QImage image(file);
    QCOMPARE(image.size(), QSize(800, 500));
    QSet<QRgb> colours;
    // Every seventh pixel in both directions, 115 columns by 72 rows, that is 8280 samples of the
    // 800 by 500 image; more than 20 distinct colours means text and a selection were drawn rather
    // than a blank or flat window.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size()))); // text and a selection, not blank
}

void tst_OstivCli::serverInTheEnvironmentIsUsed()
{
    SERVER_ONLY();
    // The server is given only by the libpq variables, and connect is false, so no -h or -d
    // reaches the command line.
    const QMap<QString, QString> server {{QStringLiteral("PGHOST"), postgresHost()},
                                         {QStringLiteral("PGPORT"), QString::number(postgresPort())},
                                         {QStringLiteral("PGUSER"), postgresUser()},
                                         {QStringLiteral("PGDATABASE"), databaseName()}};
    const auto engine = [&](const QStringList &arguments) {
        const Run run = ostiv(QStringList {QStringLiteral("--json")} + arguments, QByteArray(), false, server);
        return parseJson(run).object().value(QStringLiteral("database")).toObject().value(QStringLiteral("engine"));
    };
    // Given no engine, ostiv picks the server named in the environment; --engine sqlite must win
    // over those variables.
    QCOMPARE(engine({QStringLiteral("info")}), QJsonValue(QStringLiteral("QPSQL")));
    QCOMPARE(engine({QStringLiteral("--engine"), QStringLiteral("sqlite"), QStringLiteral("info")}),
             QJsonValue(QStringLiteral("QSQLITE")));
}

void tst_OstivCli::reachesServersAsPsqlDoes_data()
{
    QTest::addColumn<QStringList>("arguments");
    // "SERVICE" is not a variable: it makes the test write a service file and set the variables
    // that point to it.
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE; SERVICE stands for a service file naming the server

    const QString port = QString::number(postgresPort());
    // The first host has no server: libpq goes on to the next, as psql does.
    const QString hosts = QStringLiteral("/nonexistent-socket-folder,") + postgresHost();
    const QString ports = port + QLatin1Char(',') + port;
    QTest::newRow("host and port lists") << QStringList {QStringLiteral("-h"), hosts, QStringLiteral("-p"), ports}
                                         << QStringList();
    QTest::newRow("lists in the environment")
        << QStringList() << QStringList {QStringLiteral("PGHOST=") + hosts, QStringLiteral("PGPORT=") + ports};
    QTest::newRow("service") << QStringList() << QStringList {QStringLiteral("SERVICE")};
}

void tst_OstivCli::reachesServersAsPsqlDoes()
{
    SERVER_ONLY();
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    // The user and database are always given through the environment; each row adds the host and
    // port in its own way.
    QMap<QString, QString> variables {{QStringLiteral("PGUSER"), postgresUser()},
                                      {QStringLiteral("PGDATABASE"), databaseName()}};
    QTemporaryDir folder;
    for (const QString &variable : qAsConst(environment)) {
        if (variable == QLatin1String("SERVICE")) {
            QFile file(folder.filePath(QStringLiteral("pg_service.conf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A service named team with host, port and dbname; PGDATABASE is removed so that the
            // database name can only come from the file.
            file.write(QStringLiteral("[team]\nhost=%1\nport=%2\ndbname=%3\n")
                           .arg(postgresHost())
                           .arg(postgresPort())
                           .arg(databaseName())
                           .toUtf8());
            file.close();
            variables.insert(QStringLiteral("PGSERVICEFILE"), file.fileName());
            variables.insert(QStringLiteral("PGSERVICE"), QStringLiteral("team"));
            variables.remove(QStringLiteral("PGDATABASE"));
        } else {
            // Split at the first '=': "PGHOST=/a,/b" becomes PGHOST with the value "/a,/b"; '='
            // characters inside the value are kept.
            variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        }
    }
    const Run run = ostiv(QStringList {QStringLiteral("--json")} + arguments + QStringList {QStringLiteral("info")},
                          QByteArray(), false, variables);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject database = parseJson(run).object().value(QStringLiteral("database")).toObject();
    // Reaching the server is what is checked: info must succeed and report the PostgreSQL engine.
    QCOMPARE(database.value(QStringLiteral("engine")), QJsonValue(QStringLiteral("QPSQL")));
}

void tst_OstivCli::importsThroughATransactionPooler()
{
    SERVER_ONLY();
    if (!poolerConfigured())
        QSKIP("no connection pooler: scripts/test.sh starts one when pgbouncer is installed");
    // Every command in this test goes through the pooler's host and port, with the transaction
    // pool mode named on the command line.
    const QStringList pooler {QStringLiteral("-h"), poolerHost(),         QStringLiteral("-p"),
                              QString::number(poolerPort()), QStringLiteral("-U"), postgresUser(),
                              QStringLiteral("-d"), databaseName(),   QStringLiteral("--pool-mode"),
                              QStringLiteral("transaction")};
    // Every document of the sample data leaves as a file through the pooler, and all of them come
    // back at once, each import by a process of its own sharing the pooler's two server connections.
    const QList<QVariant> guids = [this] {
        QList<QVariant> values;
        QSqlQuery query(database());
        query.exec(QStringLiteral("SELECT guid FROM docs ORDER BY id"));
        while (query.next())
            values.append(query.value(0));
        return values;
    }();
    // At least four documents are needed, so that several imports really overlap.
    QVERIFY(guids.size() >= 4);
    QTemporaryDir folder;
    QStringList files;
    // One file per document, named by its guid, each exported through the pooler.
    for (const QVariant &guid : guids) {
        files.append(folder.filePath(guid.toString() + QStringLiteral(".json")));
        const Run run = ostiv(pooler + QStringList {QStringLiteral("export"), guid.toString(), QStringLiteral("-o"), files.last()},
                              QByteArray(), false);
        QVERIFY2(run.status == 0, qPrintable(run.err));
    }
    // Lines are deleted before documents; the imports then recreate both.
    QVERIFY(exec(QStringLiteral("DELETE FROM doc_expenses")));
    QVERIFY(exec(QStringLiteral("DELETE FROM docs")));
    QList<QStringList> imports;
    for (const QString &file : qAsConst(files))
        imports.append(pooler + QStringList {QStringLiteral("import"), file});
    // All imports run at the same time; any failing run's merged output becomes the failure
    // message.
    const QString failures = ostivAtOnce(imports);
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
    // The count is checked on the server directly and again through the pooler's listing.
    QCOMPARE(count(QStringLiteral("docs")), guids.size());
    const Run listed = ostiv(pooler + QStringList {QStringLiteral("--json"), QStringLiteral("documents")}, QByteArray(), false);
    QVERIFY2(listed.status == 0, qPrintable(listed.err));
    QCOMPARE(parseJson(listed).array().size(), guids.size());
}

void tst_OstivCli::concurrentImportsStoreEachRowOnce()
{
    SERVER_ONLY();
    // The sample's first two documents share their references; each import by a process of its
    // own, three of each file at once, into a database that holds none of their rows yet.
    QTemporaryDir folder;
    // Documents 1 and 2 are exported once, before the rounds, through the default connection of
    // ostiv().
    const QStringList files {folder.filePath(QStringLiteral("1.json")), folder.filePath(QStringLiteral("2.json"))};
    for (int i = 0; i < files.size(); ++i) {
        const Run run = ostiv({QStringLiteral("export"), QString::number(i + 1), QStringLiteral("-o"), files.at(i)});
        QVERIFY2(run.status == 0, qPrintable(run.err));
    }
    const QStringList server {QStringLiteral("-h"), postgresHost(), QStringLiteral("-p"), QString::number(postgresPort()),
                              QStringLiteral("-U"), postgresUser(), QStringLiteral("-d"), databaseName()};
    // Rounds repeated: the race of two imports that both find a row missing is narrow.
    for (int round = 0; round < 5; ++round) {
        // Each round empties the lines, documents and the reference tables that the two files
        // share, lines first, so that every import finds its referenced rows missing.
        for (const char *table : {"doc_expenses", "docs", "sprav_sotr", "sprav_org", "sprav_currency", "\"Regions\""})
            QVERIFY(exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        QList<QStringList> imports;
        // Six imports, alternating between the two files by i % 2, so three processes import each
        // file at once.
        for (int i = 0; i < 6; ++i)
            imports.append(server + QStringList {QStringLiteral("import"), files.at(i % 2)});
        const QString failures = ostivAtOnce(imports);
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        for (const char *table : {"docs", "sprav_org", "sprav_sotr", "sprav_currency"}) {
            // Each expression selects the guids stored more than once and is passed to count as
            // its table expression; it must find none in any of these tables, nor any region code
            // twice.
            QCOMPARE(count(QStringLiteral("(SELECT guid FROM %1 GROUP BY guid HAVING count(*) > 1) duplicates")
                               .arg(QLatin1String(table))),
                     0);
        }
        QCOMPARE(count(QStringLiteral("(SELECT \"Code\" FROM \"Regions\" GROUP BY \"Code\" HAVING count(*) > 1) d")), 0);
        // Three imports of the same file must still leave exactly two documents.
        QCOMPARE(count(QStringLiteral("docs")), 2);
    }
}

void tst_OstivCli::passwordIsAskedForByEveryCommand()
{
    SERVER_ONLY();
    // The test server wants a password of this role alone (scripts/pgcluster.sh).
    exec(QStringLiteral("DROP ROLE IF EXISTS ostiv_secret"));
    QVERIFY(exec(QStringLiteral("CREATE ROLE ostiv_secret LOGIN PASSWORD 'Пароль-1'")));
    QVERIFY(exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ostiv_secret")));
    const QStringList role {QStringLiteral("-h"), postgresHost(),
                            QStringLiteral("-p"), QString::number(postgresPort()),
                            QStringLiteral("-U"), QStringLiteral("ostiv_secret")};
    const QStringList database {QStringLiteral("-d"), databaseName()};
    // Once with a database for an ordinary read and once without one for the listing, so both ways
    // of connecting ask for the password.
    for (const QStringList &arguments :
         {role + database + QStringList {QStringLiteral("vat")}, role + QStringList {QStringLiteral("databases")}}) {
        // Without a terminal there is no one to ask: one line, no leftovers of Qt's.
        const Run refused = ostiv(arguments, QByteArray(), false);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QLatin1String("password")), qPrintable(refused.err));
        QCOMPARE(refused.err.count(QLatin1Char('\n')), 1);
        // With -W the password is asked for, but stdin is a pipe and not a terminal, so the exact
        // message is expected instead of the piped password being read.
        const Run asked = ostiv(QStringList {QStringLiteral("-W")} + arguments, "Пароль-1\n", false);
        QCOMPARE(asked.err,
                 QStringLiteral("ostiv: a password is needed and there is no terminal to ask for it "
                                "(set PGPASSWORD or use ~/.pgpass)\n"));
        // The same password given through PGPASSWORD must succeed with nothing on stderr.
        const Run given
            = ostiv(arguments, QByteArray(), false, {{QStringLiteral("PGPASSWORD"), QStringLiteral("Пароль-1")}});
        QCOMPARE(given.err, QString());
        QCOMPARE(given.status, 0);
    }
    // Grants are removed with DROP OWNED before the role itself can be dropped.
    QVERIFY(exec(QStringLiteral("DROP OWNED BY ostiv_secret")));
    QVERIFY(exec(QStringLiteral("DROP ROLE ostiv_secret")));
}

void tst_OstivCli::onlyTheBrowserNeedsADisplay()
{
    // An X11 platform is requested while both display variables are removed, so any command that
    // opened a window system connection would fail.
    const QMap<QString, QString> noDisplay {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                                            {QStringLiteral("DISPLAY"), QString()},
                                            {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
    // info must not touch the display: no output on stderr and status 0.
    const Run info = ostiv({QStringLiteral("info")}, QByteArray(), true, noDisplay);
    QCOMPARE(info.err, QString());
    QCOMPARE(info.status, 0);
    const Run gui = ostiv({QStringLiteral("gui")}, QByteArray(), true, noDisplay);
    QCOMPARE(gui.status, 1);
    QVERIFY2(gui.err.startsWith(QStringLiteral("ostiv: gui needs a display")), qPrintable(gui.err));
    QCOMPARE(gui.err.count(QLatin1Char('\n')), 1);
}

void tst_OstivCli::helpFitsTheTerminal()
{
    if (isPostgres())
        QSKIP("the help is the same on either engine");
    const QStringList commands {QString(),
                                QStringLiteral("document"),
                                QStringLiteral("base"),
                                QStringLiteral("encrypt"),
                                QStringLiteral("databases"),
                                QStringLiteral("documents"),
                                QStringLiteral("init"),
                                QStringLiteral("gui"),
                                QStringLiteral("import")};
    for (const QString &command : commands) {
        // An empty command stands for the general --help; the others use "help COMMAND".
        const Run help = ostiv(command.isEmpty() ? QStringList {QStringLiteral("--help")}
                                                 : QStringList {QStringLiteral("help"), command},
                               QByteArray(), false);
        QCOMPARE(help.status, 0);
        // No line over 80 columns and none ending in a space; the failure message names the
        // command and the line.
        for (const QString &line : help.out.split(QLatin1Char('\n'))) {
            QVERIFY2(line.size() <= 80, qPrintable(command + QLatin1String(": ") + line));
            QVERIFY2(!line.endsWith(QLatin1Char(' ')), qPrintable(command + QLatin1String(": ") + line));
        }
        // "COMMAND --help" must print exactly what "help COMMAND" does.
        if (!command.isEmpty())
            QCOMPARE(ostiv({command, QStringLiteral("--help")}, QByteArray(), false).out, help.out);
    }
    // Every description whole in the list of commands.
    const QString general = ostiv({QStringLiteral("--help")}, QByteArray(), false).out.simplified();
    QVERIFY(general.contains(QStringLiteral("and importing the same file again changes nothing.")));
    // Each command lists the options it takes, and only those.
    const QString encrypt = ostiv({QStringLiteral("help"), QStringLiteral("encrypt")}, QByteArray(), false).out;
    // encrypt takes no server options; databases takes the host but no database name.
    QVERIFY(!encrypt.contains(QLatin1String("--host")));
    const QString databases = ostiv({QStringLiteral("help"), QStringLiteral("databases")}, QByteArray(), false).out;
    QVERIFY(databases.contains(QLatin1String("--host")));
    QVERIFY(!databases.contains(QLatin1String("--dbname")));
    QVERIFY(ostiv({QStringLiteral("help"), QStringLiteral("export")}, QByteArray(), false)
                .out.contains(QLatin1String("-o, --output <file>")));
}

void tst_OstivCli::writesFilesWholeOrNotAtAll_data()
{
    // Each command gets the target path as its last argument: after -o for export, after --pdf for
    // the PDF.
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("fullDisk");
    const QStringList exportTo {QStringLiteral("export"), QStringLiteral("1"), QStringLiteral("-o")};
    const QStringList printTo {QStringLiteral("document"), QStringLiteral("1"), QStringLiteral("--pdf")};
    QTest::newRow("export to a FIFO") << exportTo << false;
    QTest::newRow("PDF to a FIFO") << printTo << false;
    QTest::newRow("export on a full disk") << exportTo << true;
    QTest::newRow("PDF on a full disk") << printTo << true;
}

// A FIFO (like a device) is written in place and stays what it is; a regular file that cannot be
// written whole (here the file size limit stands for a full disk) keeps its old contents.
void tst_OstivCli::writesFilesWholeOrNotAtAll()
{
    QFETCH(QStringList, command);
    QFETCH(bool, fullDisk);
    const QString target = m_home->filePath(QStringLiteral("target"));
    // The working file is created here, before any limit is set, so the limited run below only
    // fails on its output file.
    QCOMPARE(jsonRows({QStringLiteral("vat")}).size(), 3); // the working file exists before the limit
    if (fullDisk) {
        // The target is given 12 bytes of old contents that must survive the failed write.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents") == 12);
        old.close();
        // The limit counts 1024-byte blocks; a signal that would end the process is ignored, so
        // that its writes fail as on a full disk.
        m_launcher = QStringList {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                  QStringLiteral("trap '' XFSZ; ulimit -f 2; exec \"$@\""), QStringLiteral("sh")};
        const Run run = ostiv(command + QStringList {target});
        m_launcher.clear();
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("ostiv: cannot write %1").arg(target)), qPrintable(run.err));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old contents"));
        // Only the target may be left among the home's top-level files; the working database sits
        // in a subfolder, which this listing does not include.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList {QStringLiteral("target")}); // no temporary left
        return;
    }
    // The FIFO takes the target's place; the reader is started first, since opening a FIFO for
    // writing waits until it has a reader.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {target}), 0);
    QProcess reader;
    reader.start(QStringLiteral("cat"), {target});
    QVERIFY(reader.waitForStarted());
    const Run run = ostiv(command + QStringList {target});
    // The reader is given 10 seconds to see end of file; if it is still waiting it is killed so
    // the test cannot hang.
    const bool readerDone = reader.waitForFinished(10000);
    if (!readerDone)
        reader.kill();
    QCOMPARE(run.status, 0);
    QVERIFY(readerDone);
    const QByteArray read = reader.readAllStandardOutput();
    // The reader got the whole content: JSON for the export, a PDF header for printing. The target
    // must still be a FIFO and not a regular file put in its place.
    QVERIFY(read.startsWith("{") || read.startsWith("%PDF"));
    QVERIFY2(!QFileInfo(target).isFile(), "the FIFO was replaced by a regular file");
}

void tst_OstivCli::refusesInputsBeyondTheLimit_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("encrypt") << QStringList {QStringLiteral("encrypt")};
    QTest::newRow("decrypt") << QStringList {QStringLiteral("decrypt")};
    QTest::newRow("import") << QStringList {QStringLiteral("import")};
}

void tst_OstivCli::refusesInputsBeyondTheLimit()
{
    QFETCH(QStringList, command);
    // 65 MiB of one letter on stdin, one MiB over the limit the message names; only import needs a
    // database.
    const Run run = ostiv(command, QByteArray(65 * 1024 * 1024, 'a'), command.first() == QLatin1String("import"));
    QCOMPARE(run.status, 1);
    // The refusal must be the only line, ending in the limit.
    QVERIFY2(run.err.endsWith(QLatin1String("is larger than 64 MiB\n")), qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

// Replaced under a process that has it open, the file would leave that process on the deleted
// old one, its writes failing or lost.
void tst_OstivCli::restoreLeavesAFileInUseAlone()
{
    if (isPostgres())
        QSKIP("the embedded file only");
    QCOMPARE(jsonRows({QStringLiteral("vat")}).size(), 3);
    QProcess holder;
    // The shell opens the working file on descriptor 3, prints "open", then becomes sleep, which
    // keeps the descriptor open.
    holder.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; echo open; exec sleep 60"), workingFile()});
    // Waiting for "open" makes sure the file is held before restore runs.
    QVERIFY(holder.waitForReadyRead(10000));
    const Run refused = ostiv({QStringLiteral("restore")});
    // The holder is killed before the assertions, so a failure here does not leave it running.
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QLatin1String("another process has")), qPrintable(refused.err));
    // Once no process holds the file, the same restore succeeds.
    QCOMPARE(ostiv({QStringLiteral("restore")}).status, 0);
}

void tst_OstivCli::exportsAndImportsADocument()
{
    // The first document leaves as a file and comes back after it was deleted; a second import of
    // the same file changes nothing.
    const QString file = m_home->filePath(QStringLiteral("document.json"));
    // Writing to a file prints nothing on stdout.
    const Run exported = ostiv({QStringLiteral("export"), QStringLiteral("1"), QStringLiteral("-o"), file});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));
    QCOMPARE(exported.out, QString());
    // Export by guid to stdout must give the same bytes as the export by id written to the file.
    const Run toStdout = ostiv({QStringLiteral("export"), QStringLiteral("c0a8e1f4-5b2d-4e7a-9f3c-000000000501")});
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(toStdout.out.toUtf8(), written.readAll());

    // The lines are deleted before their document, then the import recreates both.
    QVERIFY(execOnWorkingDatabase(QStringLiteral("DELETE FROM doc_expenses WHERE docid = 1")));
    QVERIFY(execOnWorkingDatabase(QStringLiteral("DELETE FROM docs WHERE id = 1")));
    const Run imported = ostiv({QStringLiteral("--json"), QStringLiteral("import"), file});
    QVERIFY2(imported.status == 0, qPrintable(imported.err));
    // The JSON result says whether the import created the document: true after the deletion, false
    // for the second import of the same content from stdin.
    QCOMPARE(parseJson(imported).object().value(QStringLiteral("created")), QJsonValue(true));
    const QJsonObject shown = parseJson(ostiv({QStringLiteral("--json"), QStringLiteral("document"),
                                               QStringLiteral("c0a8e1f4-5b2d-4e7a-9f3c-000000000501")}))
                                  .object();
    QCOMPARE(shown.value(QStringLiteral("document")).toObject().value(QStringLiteral("nomer")).toString(),
             QStringLiteral("СМ-2024-001"));
    QCOMPARE(shown.value(QStringLiteral("expenses")).toArray().size(), 3);

    const Run again = ostiv({QStringLiteral("--json"), QStringLiteral("import")}, toStdout.out.toUtf8());
    QVERIFY2(again.status == 0, qPrintable(again.err));
    QCOMPARE(parseJson(again).object().value(QStringLiteral("created")), QJsonValue(false));
    // Still four documents, so the second import added no copy.
    QCOMPARE(jsonRows({QStringLiteral("documents")}).size(), 4);
}

void tst_OstivCli::printsTheEstimateToPdf()
{
    const QString pdf = m_home->filePath(QStringLiteral("СМ-2024-001.pdf"));
    const Run run = ostiv({QStringLiteral("document"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file begins with the PDF signature.
    QVERIFY(file.read(5) == "%PDF-");

    // pdftotext reads the text back; the test fails instead of skipping when it is not installed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils, scripts/install-deps.sh --tests) reads the PDF back");
    QProcess reader;
    reader.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(30000));
    // Russian amounts group thousands with no-break spaces.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput()).replace(QChar(0xa0), QLatin1Char(' '));
    for (const QString &expected :
         {QStringLiteral("СМ-2024-001"), QStringLiteral("Акционерное общество «Стройзаказчик»"),
          QStringLiteral("Отбор монолитов"), QStringLiteral("2 211 900,60"), QStringLiteral("страница 1 из 1")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QLatin1String(" not in:\n") + text));

    // A document that does not exist fails with status 1; a folder that does not exist fails with
    // a "cannot write" message.
    const Run missing = ostiv({QStringLiteral("document"), QStringLiteral("99"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(missing.status, 1);
    const Run unwritable = ostiv({QStringLiteral("document"), QStringLiteral("1"), QStringLiteral("--pdf"),
                                  m_home->filePath(QStringLiteral("no/such/folder/x.pdf"))});
    QCOMPARE(unwritable.status, 1);
    QVERIFY2(unwritable.err.startsWith(QStringLiteral("ostiv: cannot write")), qPrintable(unwritable.err));
}

// No GUI application in this process: the screenshot in rendersTheBrowser is drawn by the child
// process.
QTEST_GUILESS_MAIN(tst_OstivCli)
#include "tst_ostivcli.moc"
