#include "cli.h"

#include <OstivShared/databaseengine.h>
#include <OstivShared/repository.h>
#include <OstivShared/shareddatabasehelpers.h>
#include <OstivShared/sharedhelpers.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
const auto HelpOption = QStringLiteral("help");
const auto JsonOption = QStringLiteral("json");
const auto VerboseOption = QStringLiteral("verbose");

bool verbose = false;
QtMessageHandler standardHandler = nullptr;

// The library reports failing statements as debug lines; the command line says what went wrong
// in its own words and shows those lines only when asked to.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && !verbose)
        return;
    // The offscreen platform notes every window feature it lacks, and Qt the missing runtime folder
    // it never uses here: noise for a command line tool.
    if (message.startsWith(QLatin1String("This plugin does not support"))
        || message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (standardHandler)
        standardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void addGlobalOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("engine"),
         QStringLiteral("Database engine: sqlite (the embedded file, the default) or postgresql."),
         QStringLiteral("engine")},
        {{QStringLiteral("h"), QStringLiteral("host")},
         QStringLiteral("PostgreSQL server host or socket folder (PGHOST); implies --engine postgresql."),
         QStringLiteral("host")},
        {{QStringLiteral("p"), QStringLiteral("port")},
         QStringLiteral("PostgreSQL server port (PGPORT)."),
         QStringLiteral("port")},
        {{QStringLiteral("U"), QStringLiteral("username")},
         QStringLiteral("PostgreSQL user name (PGUSER)."),
         QStringLiteral("user")},
        {{QStringLiteral("d"), QStringLiteral("dbname")},
         QStringLiteral("PostgreSQL database (PGDATABASE); implies --engine postgresql."),
         QStringLiteral("name")},
        {{QStringLiteral("W"), QStringLiteral("password")},
         QStringLiteral("Prompt for the password before connecting.")},
        {{QStringLiteral("w"), QStringLiteral("no-password")},
         QStringLiteral("Never prompt for a password (PGPASSWORD and ~/.pgpass still apply).")},
        {JsonOption, QStringLiteral("Print JSON instead of aligned text.")},
        {{QStringLiteral("v"), VerboseOption}, QStringLiteral("Also print the library's failure reports.")},
        {{QStringLiteral("?"), HelpOption}, QStringLiteral("Show help, for the command when one is given.")},
        {{QStringLiteral("V"), QStringLiteral("version")}, QStringLiteral("Show the version.")},
    });
}

QString readPassword(const QString &user)
{
    if (!::isatty(STDIN_FILENO))
        fail(QStringLiteral(
            "a password is needed and there is no terminal to ask for it (set PGPASSWORD or use ~/.pgpass)"));
    std::fprintf(stderr, "Password for user %s: ", qPrintable(user.isEmpty() ? qEnvironmentVariable("USER") : user));
    std::fflush(stderr);
    termios saved {};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
    return password;
}

// The options part of Qt's help text; the usage lines above it are ours.
QString optionsHelp(const QCommandLineParser &parser)
{
    const QString text = parser.helpText();
    return text.mid(text.indexOf(QLatin1String("Options:")));
}

QString commandHelp(const Command &command, QCommandLineParser &parser)
{
    return QStringLiteral("Usage: ostiv [options] %1 %2\n\n%3\n\n%4")
        .arg(command.name, command.arguments, command.description, optionsHelp(parser));
}

QString generalHelp(const QList<Command> &commands, QCommandLineParser &parser)
{
    QString text
        = QStringLiteral("Usage: ostiv [options] [command] [arguments]\n\n"
                         "The sample host of the OstivShared library: estimate documents, reference books and\n"
                         "normative bases of the embedded SQLite database or of a PostgreSQL server.\n\n"
                         "Commands (ostiv COMMAND --help for each):\n");
    int width = 0;
    for (const Command &command : commands)
        width = std::max(width, command.name.size());
    for (const Command &command : commands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(command.name.leftJustified(width), command.description.section(QLatin1Char('\n'), 0, 0));
    return text + QLatin1Char('\n') + optionsHelp(parser);
}
} // namespace

void installMessageFilter()
{
    standardHandler = qInstallMessageHandler(messageHandler);
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

void fail(const QString &message)
{
    throw CliError {CliError::Failure, message};
}

void usageError(const QString &message)
{
    throw CliError {CliError::Usage, message};
}

Context::Context(QCommandLineParser &parser, const Connection &connection, bool json)
    : m_parser(parser)
    , m_connection(connection)
    , m_json(json)
{
}

QString Context::argument(int index, const QString &what) const
{
    const QStringList arguments = m_parser.positionalArguments();
    if (index >= arguments.size())
        usageError(QStringLiteral("missing %1").arg(what));
    return arguments.at(index);
}

int Context::intOption(const QString &name, int fallback) const
{
    if (!m_parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = m_parser.value(name).toInt(&ok);
    if (!ok)
        usageError(QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(name, m_parser.value(name)));
    return value;
}

QString Context::password()
{
    return m_connection.promptAlways ? readPassword(m_connection.user) : QString();
}

Repository *Context::repository(MissingFile missing)
{
    if (m_opened)
        return Repository::instance();
    m_opened = true;
    const Connection &c = m_connection;
    if (!c.postgres) {
        const QString path = SharedHelpers::getEmbeddedDatabaseFilePath();
        if (!QFileInfo::exists(path)) {
            if (missing == MissingFile::Restore && !SharedDatabaseHelpers::restoreEmbeddedDatabase())
                fail(QStringLiteral("no working database at %1, and no pristine copy to restore it from").arg(path));
            // SQLite creates the file when it opens it, but not its folder.
            if (missing == MissingFile::Create && !QDir().mkpath(QFileInfo(path).path()))
                fail(QStringLiteral("cannot create the folder of %1").arg(path));
        }
        Repository::initInstance(DatabaseEngine::Sqlite, QString(), 0, QString(), QString(), QString());
    } else {
        Repository::initInstance(DatabaseEngine::PostgreSql, c.host, c.port, c.user, password(), c.database);
        // Like psql: a server that asks for a password gets one typed at the terminal, unless -W
        // already asked or -w forbids it.
        const QSqlDatabase db = Repository::instance()->database();
        const bool refused = !db.isOpen() && db.lastError().text().contains(QLatin1String("password"));
        if (refused && !c.promptAlways && !c.promptNever && ::isatty(STDIN_FILENO)) {
            Repository::freeInstance();
            Repository::initInstance(DatabaseEngine::PostgreSql, c.host, c.port, c.user, readPassword(c.user),
                                     c.database);
        }
    }
    const QSqlDatabase db = Repository::instance()->database();
    if (!db.isOpen())
        fail(QStringLiteral("cannot open the database: %1").arg(oneLine(db.lastError().text())));
    return Repository::instance();
}

void Context::readOnly(const std::function<void()> &reads)
{
    // A READ ONLY transaction on a server; query_only on the embedded file, which lasts until it
    // is switched off.
    QSqlDatabase db = repository()->database();
    const bool server = m_connection.postgres;
    QSqlQuery query(db);
    const bool guarded = server ? db.transaction() && query.exec(QStringLiteral("SET TRANSACTION READ ONLY"))
                                : query.exec(QStringLiteral("PRAGMA query_only = ON"));
    if (!guarded)
        fail(QStringLiteral("cannot make the read read-only: %1").arg(query.lastError().text()));
    const auto release = [&] {
        if (server)
            db.rollback();
        else
            query.exec(QStringLiteral("PRAGMA query_only = OFF"));
    };
    try {
        reads();
    } catch (...) {
        release();
        throw;
    }
    // The server runs every statement of a text and Qt reads the first result only: a refused
    // statement after it shows only as the transaction it aborted, which the commit then ends
    // as a failure.
    if (!server)
        release();
    else if (!db.commit())
        fail(QStringLiteral("a statement of the read failed and nothing was changed: filters are conditions only"));
}

void Context::requireIntactFile()
{
    if (m_connection.postgres)
        return;
    const QSqlDatabase db = repository()->database();
    QSqlQuery integrity(db);
    if (integrity.exec(QStringLiteral("PRAGMA quick_check")) && integrity.next()
        && integrity.value(0).toString() == QLatin1String("ok"))
        return;
    const QString why
        = integrity.lastError().isValid() ? integrity.lastError().databaseText() : integrity.value(0).toString();
    fail(QStringLiteral("the embedded database %1 is damaged (%2); ostiv restore replaces it with the pristine copy")
             .arg(db.databaseName(), why));
}

void Context::failOnReadError() const
{
    const QSqlError error = Repository::instance()->lastError();
    if (error.isValid())
        fail(error.text());
}

void Context::requireTable(const QString &table)
{
    const QStringList tables = repository()->database().tables();
    const bool found = std::any_of(tables.begin(), tables.end(),
                                   [&](const QString &name) { return name.compare(table, Qt::CaseInsensitive) == 0; });
    if (!found) {
        // A damaged file lists no tables at all.
        requireIntactFile();
        fail(QStringLiteral("no table %1 in the database").arg(table));
    }
}

int runCommandLine(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QList<Command> commands = toolCommands();
    commands += databaseCommands();
    commands += documentCommands();
    commands += referenceBookCommands();
    commands += normativeBaseCommands();
    try {
        QCommandLineParser global;
        addGlobalOptions(global);
        global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
        if (!global.parse(arguments))
            usageError(global.errorText());
        if (global.isSet(QStringLiteral("version"))) {
            out << "ostiv " << QCoreApplication::applicationVersion() << '\n';
            return 0;
        }
        const QStringList positional = global.positionalArguments();
        if (global.isSet(HelpOption) && positional.isEmpty()) {
            out << generalHelp(commands, global);
            return 0;
        }
        const QString name = positional.value(0, QStringLiteral("overview"));
        const auto command
            = std::find_if(commands.begin(), commands.end(), [&](const Command &c) { return c.name == name; });
        if (command == commands.end())
            usageError(QStringLiteral("unknown command \"%1\" (see ostiv --help)").arg(name));

        QCommandLineParser parser;
        addGlobalOptions(parser);
        if (command->addOptions)
            command->addOptions(parser);
        if (!parser.parse(QStringList {arguments.value(0)} + positional.mid(1)))
            usageError(parser.errorText());
        if (parser.isSet(HelpOption) || global.isSet(HelpOption)) {
            out << commandHelp(*command, parser);
            return 0;
        }
        // An option counts wherever it was given: before the command or after it.
        const auto isSet = [&](const QString &option) { return parser.isSet(option) || global.isSet(option); };
        const auto value = [&](const QString &option, const char *environment) {
            if (parser.isSet(option))
                return parser.value(option);
            if (global.isSet(option))
                return global.value(option);
            return qEnvironmentVariable(environment);
        };
        verbose = isSet(VerboseOption);
        Connection connection;
        connection.host = value(QStringLiteral("host"), "PGHOST");
        connection.user = value(QStringLiteral("username"), "PGUSER");
        connection.database = value(QStringLiteral("dbname"), "PGDATABASE");
        const QString port = value(QStringLiteral("port"), "PGPORT");
        if (!port.isEmpty()) {
            bool ok = false;
            connection.port = port.toInt(&ok);
            if (!ok || connection.port <= 0 || connection.port > 65535)
                usageError(QStringLiteral("not a port number: \"%1\"").arg(port));
        }
        connection.promptAlways = isSet(QStringLiteral("password"));
        connection.promptNever = isSet(QStringLiteral("no-password"));
        const QString engine = value(QStringLiteral("engine"), "");
        if (engine.isEmpty())
            connection.postgres = isSet(QStringLiteral("host")) || isSet(QStringLiteral("dbname"));
        else if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres"))
            connection.postgres = true;
        else if (engine != QLatin1String("sqlite"))
            usageError(QStringLiteral("unknown engine \"%1\" (sqlite or postgresql)").arg(engine));

        const bool json = isSet(JsonOption);
        Context context(parser, connection, json);
        const Report report = command->run(context);
        report.print(out, json);
        out.flush();
        Repository::freeInstance();
        return report.failed() ? CliError::Failure : 0;
    } catch (const CliError &error) {
        Repository::freeInstance();
        out.flush();
        err << "ostiv: " << oneLine(error.message) << '\n';
        return error.status;
    }
}
