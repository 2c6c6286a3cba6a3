/*
 * Runs the ostiv command line in two parsing passes. A global parser reads the options before the
 * command word and takes everything after that word as positional. A second parser then reads the
 * rest with the options of the command's scope plus its own. Each connection setting comes from
 * the option after the command, else the one before it, else a PG environment variable, and lands
 * in a Connection. A Context hands the command parser and connection to the command, opening the
 * repository only on first use. Every failure is a thrown CliError, caught at the top, where the
 * repository is freed and one line printed.
 */
#include "cli.h"

#include <OstivShared/databaseengine.h>
#include <OstivShared/repository.h>
#include <OstivShared/shareddatabasehelpers.h>
#include <OstivShared/sharedhelpers.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <termios.h>
#include <unistd.h>

namespace {
// Option names shared by the option lists below and by the isSet lookups in runCommandLine.
const auto HelpOption = QStringLiteral("help");
const auto JsonOption = QStringLiteral("json");
const auto VerboseOption = QStringLiteral("verbose");

// Set from --verbose once both parsers have run; until then messageHandler drops every debug line.
bool verbose = false;
// The handler installMessageFilter replaced; messages that pass the filter go on to it, or
// straight to standard error when there was none.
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
    // A window system that cannot be reached makes Qt give up with a page of advice and an abort;
    // the browser's user gets one line and the usual failure status instead.
    if (message.startsWith(QLatin1String("could not connect to display"))
        || message.startsWith(QLatin1String("Could not load the Qt platform plugin")))
        return;
    // A fatal message normally ends in Qt's abort; this one instead ends the process at once with
    // status 1 through _exit, which skips destructors and exit handlers.
    if (type == QtFatalMsg && message.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        std::fprintf(stderr,
                     "ostiv: gui cannot reach a display; ostiv gui --screenshot FILE.png renders the "
                     "window without one\n");
        std::fflush(stderr);
        ::_exit(CliError::Failure);
    }
    if (standardHandler)
        standardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Built once on first call and returned by reference; runCommandLine looks these up by their long
// names host, port, username, password and no-password.
const QList<QCommandLineOption> &serverOptions()
{
    static const QList<QCommandLineOption> options {
        {{QStringLiteral("h"), QStringLiteral("host")},
         QStringLiteral("PostgreSQL server host or socket folder (PGHOST), or several separated by "
                        "commas, tried in order; implies --engine postgresql."),
         QStringLiteral("host")},
        {{QStringLiteral("p"), QStringLiteral("port")},
         QStringLiteral("PostgreSQL server port (PGPORT), or one per host separated by commas."),
         QStringLiteral("port")},
        {{QStringLiteral("U"), QStringLiteral("username")},
         QStringLiteral("PostgreSQL user name (PGUSER)."),
         QStringLiteral("user")},
        {{QStringLiteral("W"), QStringLiteral("password")},
         QStringLiteral("Prompt for the password before connecting.")},
        {{QStringLiteral("w"), QStringLiteral("no-password")},
         QStringLiteral("Never prompt for a password (PGPASSWORD and ~/.pgpass still apply).")},
    };
    return options;
}

// Only Database-scope commands take these; engine and pool-mode have no short name.
const QList<QCommandLineOption> &databaseOptions()
{
    static const QList<QCommandLineOption> options {
        {QStringLiteral("engine"),
         QStringLiteral("Database engine: sqlite (the embedded file) or postgresql. The default is "
                        "postgresql when PGHOST, PGDATABASE or PGSERVICE is set, as for psql, otherwise "
                        "sqlite."),
         QStringLiteral("engine")},
        {QStringLiteral("pool-mode"),
         QStringLiteral("How a connection pooler in front of the server shares connections: session "
                        "(or a direct connection, the default) or transaction (OSTIVSHARED_POOL_MODE)."),
         QStringLiteral("mode")},
        {{QStringLiteral("d"), QStringLiteral("dbname")},
         QStringLiteral("PostgreSQL database (PGDATABASE); implies --engine postgresql."),
         QStringLiteral("name")},
    };
    return options;
}

// Taken by every command whatever its scope, Local included.
const QList<QCommandLineOption> &commonOptions()
{
    static const QList<QCommandLineOption> options {
        {JsonOption, QStringLiteral("Print JSON instead of aligned text.")},
        {{QStringLiteral("v"), VerboseOption}, QStringLiteral("Also print the library's failure reports.")},
        {{QStringLiteral("?"), HelpOption}, QStringLiteral("Show this help.")},
    };
    return options;
}

// Added to the global parser only, so after the command word --version is an unknown option unless
// the command adds one of its own.
const QCommandLineOption VersionOption({QStringLiteral("V"), QStringLiteral("version")},
                                       QStringLiteral("Show the version."));

// The options a command takes before its own: its scope's connection options and the common ones.
// @return their names.
QStringList addOptions(QCommandLineParser &parser, Command::Scope scope)
{
    // Database scope gets database, server and common options, Server scope server and common,
    // Local only common; the returned names hold every alias (both "h" and "host"), so either
    // spelling is found in them later.
    QList<QCommandLineOption> options;
    if (scope == Command::Scope::Database)
        options += databaseOptions();
    if (scope != Command::Scope::Local)
        options += serverOptions();
    options += commonOptions();
    parser.addOptions(options);
    QStringList names;
    for (const QCommandLineOption &option : options)
        names += option.names();
    return names;
}

// Every option any command takes, for the words before the command.
void addGlobalOptions(QCommandLineParser &parser)
{
    // The global parser takes the widest set, so any connection option is accepted before any
    // command; runCommandLine later ignores those the chosen command does not take.
    addOptions(parser, Command::Scope::Database);
    parser.addOption(VersionOption);
}

// QCommandLineParser reads "-1" as the short option "1". A negative number travels marked through
// the parser and loses the mark where the command reads its arguments, so that "document -1" asks
// for the document -1 and "--nd -1" has the value -1.
const QChar NumberMark(0x1);

// Starts at 1 so the program name is never marked; "-1" and "-2.5" get the mark, while "-x", "--1"
// and "-1e3" do not match and pass unchanged.
QStringList markNegativeNumbers(QStringList arguments)
{
    static const QRegularExpression negativeNumber(QStringLiteral("^-[0-9]+(\\.[0-9]+)?$"));
    for (int i = 1; i < arguments.size(); ++i) {
        if (negativeNumber.match(arguments.at(i)).hasMatch())
            arguments[i].prepend(NumberMark);
    }
    return arguments;
}

// Removes one leading mark only, so a word that never had one comes back as it was.
QString unmarked(QString argument)
{
    if (argument.startsWith(NumberMark))
        argument.remove(0, 1);
    return argument;
}

// How many positional arguments a usage line allows: each word outside an [--option ...] group is
// one, a word ending in "..." any number.
int positionalLimit(const QString &usage)
{
    // Example: "[--nd N] DOCUMENT [FILE]" gives 2, since "[--nd" opens a group that "N]" closes,
    // then DOCUMENT and [FILE] count one each; "[--sample]" closes itself and gives 0; "FILE..."
    // gives the int maximum.
    int limit = 0;
    bool inOption = false;
    for (const QString &word : usage.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (inOption) {
            inOption = !word.contains(QLatin1Char(']'));
            continue;
        }
        if (word.startsWith(QLatin1String("[-"))) {
            inOption = !word.contains(QLatin1Char(']'));
            continue;
        }
        if (word.endsWith(QLatin1String("...")))
            return std::numeric_limits<int>::max();
        ++limit;
    }
    return limit;
}

// Throws a Failure CliError when standard input is no terminal. The prompt goes to standard error
// so standard output holds only the command's result, and it names $USER when no user was given.
QString readPassword(const QString &user)
{
    if (!::isatty(STDIN_FILENO))
        fail(QStringLiteral(
            "a password is needed and there is no terminal to ask for it (set PGPASSWORD or use ~/.pgpass)"));
    std::fprintf(stderr, "Password for user %s: ", qPrintable(user.isEmpty() ? qEnvironmentVariable("USER") : user));
    std::fflush(stderr);
    termios saved {};
    // Echo is turned off only when the terminal settings could be read, so a failing tcgetattr
    // still reads the password, just visibly; TCSAFLUSH also discards input typed before the
    // prompt.
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    // The saved settings are put back before returning, and the newline stands in for the Enter
    // that was not echoed.
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
    return password;
}

// @p text as lines of at most 80 columns, starting at column @p indent: the lines after the first
// are indented by it. Lines that start flush left run together as one paragraph; an indented line
// (an item of a list) stays a line of its own, continued under its text.
QString wrapped(const QString &text, int indent)
{
    // First pass: a flush-left line joins the flush-left line before it with a space, so "a\nb\n
    // x  y\nc" gives the paragraphs "a b", "  x  y" and "c".
    QStringList paragraphs;
    bool flowing = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const bool flushLeft = !line.startsWith(QLatin1Char(' '));
        if (flushLeft && flowing)
            paragraphs.last() += QLatin1Char(' ') + line;
        else
            paragraphs.append(line);
        flowing = flushLeft;
    }
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        // A paragraph that fits keeps its own spacing; only longer ones are re-flowed word by
        // word, which collapses runs of blanks.
        if (indent + paragraph.size() <= 80) {
            lines.append(paragraph); // as written, its alignment included
            continue;
        }
        // An item "  label   text" keeps its label and continues under the start of its text.
        static const QRegularExpression item(QStringLiteral("^ +\\S+ {2,}"));
        const QRegularExpressionMatch label = item.match(paragraph);
        // hanging is the width of the "  label   " prefix: for "  init  Create the tables..." it
        // is 8, so each continued line starts with 8 blanks.
        const int hanging = label.hasMatch() ? label.capturedLength() : 0;
        QString line = paragraph.left(hanging);
        bool lineEmpty = true;
        for (const QString &word : paragraph.mid(hanging).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A break happens only when the line already holds a word, so a word wider than the
            // room left gets a line of its own instead of an empty line before it.
            if (!lineEmpty && indent + line.size() + 1 + word.size() > 80) {
                lines.append(line);
                line = QString(hanging, QLatin1Char(' '));
                lineEmpty = true;
            }
            line += (lineEmpty ? QString() : QStringLiteral(" ")) + word;
            lineEmpty = false;
        }
        lines.append(line);
    }
    // The caller already stands at column indent for the first line, so only the lines after it
    // receive the indent, added by the join.
    return lines.join(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

// The options part of Qt's help text, which wraps within 80 columns; the lines above it are ours.
QString optionsHelp(const QCommandLineParser &parser)
{
    // Qt's help starts with its own usage line and description; everything before "Options:" is
    // dropped so the callers' text replaces it.
    const QString text = parser.helpText();
    return text.mid(text.indexOf(QLatin1String("Options:")));
}

// No line of the help ends in blanks.
QString trimmedLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines.join(QLatin1Char('\n'));
}

// Usage line first, wrapped so its continuation starts at column 6, then the description flush
// left, then Qt's options; trimming runs over all three.
QString commandHelp(const Command &command, QCommandLineParser &parser)
{
    return trimmedLines(
        QStringLiteral("%1\n\n%2\n\n%3")
            .arg(wrapped(QStringLiteral("Usage: ostiv [options] %1 %2").arg(command.name, command.arguments), 6),
                 wrapped(command.description, 0), optionsHelp(parser)));
}

// Lists commands in the order the caller gives, the order of runCommandLine's command lists.
QString generalHelp(const QList<Command> &commands, QCommandLineParser &parser)
{
    QString text = QStringLiteral("Usage: ostiv [options] [command] [arguments]\n\n"
                                  "The sample host of the OstivShared library: estimate documents, reference\n"
                                  "books and normative bases of the embedded SQLite database or of a PostgreSQL\n"
                                  "server.\n\n"
                                  "Commands (ostiv help COMMAND, or ostiv COMMAND --help, for each):\n");
    // width is the longest command name; with 8 the names are padded to 8 and descriptions start
    // at column 12 (two blanks, name, two blanks), which is also where their continued lines go.
    int width = 0;
    for (const Command &command : commands)
        width = std::max(width, command.name.size());
    for (const Command &command : commands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(command.name.leftJustified(width), wrapped(command.description, width + 4));
    return trimmedLines(text + QLatin1Char('\n') + optionsHelp(parser));
}
} // namespace

// Where catchMessage appends while catchMessages runs; null outside such a call, when catchMessage
// keeps nothing.
QStringList *caughtMessages = nullptr;

void catchMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Info messages are let go; debug lines, warnings and critical messages are all kept.
    if (type != QtInfoMsg && caughtMessages)
        caughtMessages->append(message);
}

// Saves the outer list and the previous handler and puts both back after call, so nested calls
// each get only their own messages; while call runs, messageHandler neither filters nor prints
// anything.
QStringList catchMessages(const std::function<void()> &call)
{
    QStringList messages;
    QStringList *outer = caughtMessages;
    caughtMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(catchMessage);
    call();
    qInstallMessageHandler(previous);
    caughtMessages = outer;
    return messages;
}

// Only messages tagged "restore: " count, with the 9-character tag cut off; two of them give
// "first reason; second reason".
QString restoreFailure(const QStringList &messages)
{
    QStringList reasons;
    for (const QString &message : messages) {
        if (message.startsWith(QLatin1String("restore: ")))
            reasons.append(message.mid(9));
    }
    return reasons.isEmpty() ? QStringLiteral("the restore stopped without saying why")
                             : reasons.join(QLatin1String("; "));
}

// Must run once before the library or Qt logs anything, since only messages logged after it pass
// through messageHandler.
void installMessageFilter()
{
    standardHandler = qInstallMessageHandler(messageHandler);
}

QString oneLine(QString text)
{
    // Newlines become blanks and simplified() then collapses blank runs and trims the ends: "a\n
    // b " gives "a b".
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// Status 1; runCommandLine catches it and returns that status.
void fail(const QString &message)
{
    throw CliError {CliError::Failure, message};
}

// Status 2, for words the command line cannot accept, as opposed to a failure while running.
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

// Reads the command parser's positional list, where index 0 is the first argument after the
// command name; the number mark is removed, so "document -1" gives "-1".
QString Context::argument(int index, const QString &what) const
{
    const QStringList arguments = m_parser.positionalArguments();
    if (index >= arguments.size())
        usageError(QStringLiteral("missing %1").arg(what));
    return unmarked(arguments.at(index));
}

QString Context::optionalArgument(int index, const QString &fallback) const
{
    const QStringList arguments = m_parser.positionalArguments();
    return index < arguments.size() ? unmarked(arguments.at(index)) : fallback;
}

QString Context::option(const QString &name, const QString &fallback) const
{
    // Reads the command parser only: connection options are resolved in runCommandLine, and
    // command options are unknown to the global parser, so they must follow the command word.
    return m_parser.isSet(name) ? unmarked(m_parser.value(name)) : fallback;
}

// "--nd -1" gives -1 once option() removes the mark; "--nd 2x" is a usage error naming the option
// and the text, not a silent fallback.
int Context::intOption(const QString &name, int fallback) const
{
    if (!m_parser.isSet(name))
        return fallback;
    bool ok = false;
    const QString text = option(name);
    const int value = text.toInt(&ok);
    if (!ok)
        usageError(QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(name, text));
    return value;
}

QString Context::password()
{
    // With -W the prompt comes before the first attempt; otherwise the empty password leaves libpq
    // to find one.
    return m_connection.promptAlways ? readPassword(m_connection.user) : QString();
}

bool Context::mayAskForPassword(const QString &refusal) const
{
    // A retry is allowed only when the refusal mentions "password", -W has not already asked, -w
    // does not forbid it, and there is a terminal to type at.
    return refusal.contains(QLatin1String("password")) && !m_connection.promptAlways && !m_connection.promptNever
        && ::isatty(STDIN_FILENO);
}

// An empty host leaves the hosts unset for libpq's default; ports go through as given, possibly an
// empty list.
ServerSettings Connection::settings(const QString &password) const
{
    ServerSettings settings;
    if (!host.isEmpty())
        settings.setHosts(host.split(QLatin1Char(',')));
    settings.setPorts(ports);
    settings.setUserName(user);
    settings.setPassword(password);
    settings.setDatabaseName(database);
    settings.setPoolMode(poolMode);
    return settings;
}

QString Context::askPassword()
{
    return readPassword(m_connection.user);
}

Repository *Context::repository(MissingFile missing)
{
    // Opens once per Context: later calls return the same instance and ignore missing, and a
    // failed first call has already thrown.
    if (m_opened)
        return Repository::instance();
    m_opened = true;
    const Connection &c = m_connection;
    if (!c.postgres) {
        const QString path = SharedHelpers::getEmbeddedDatabaseFilePath();
        if (!QFileInfo::exists(path)) {
            // Restore fills a missing working file from the pristine copy and reports the
            // restore's own reasons, caught from its messages, when that fails.
            if (missing == MissingFile::Restore) {
                bool restored = false;
                const QStringList why
                    = catchMessages([&] { restored = SharedDatabaseHelpers::restoreEmbeddedDatabase(); });
                if (!restored)
                    fail(QStringLiteral("no working database at %1, and it could not be restored: %2")
                             .arg(path, restoreFailure(why)));
            }
            // SQLite creates the file when it opens it, but not its folder.
            if (missing == MissingFile::Create && !QDir().mkpath(QFileInfo(path).path()))
                fail(QStringLiteral("cannot create the folder of %1").arg(path));
        }
        // The embedded engine needs no host, port, user or name.
        Repository::initInstance(DatabaseEngine::Sqlite, QString(), 0, QString(), QString(), QString());
    } else {
        // First attempt: the password typed with -W, or none.
        Repository::initInstance(c.settings(password()));
        // Like psql: a server that asks for a password gets one typed at the terminal, unless -W
        // already asked or -w forbids it. No handle of the refused connection may outlive it, or
        // Qt warns that it is still in use.
        if (mayAskForPassword(Repository::instance()->database().lastError().text())
            && !Repository::instance()->database().isOpen()) {
            Repository::freeInstance();
            Repository::initInstance(c.settings(readPassword(c.user)));
        }
    }
    // Checked after the retry too, so a second refusal ends with the server's text on one line.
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
    // On any exception the guard is undone and the exception passed on, so the connection is not
    // left read-only or inside a transaction.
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
    // quick_check returns the single row "ok" for an intact file and rows naming problems
    // otherwise.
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
    // Repository keeps the last read's error, so this serves read<T> right after the call whose
    // result it returns.
    const QSqlError error = Repository::instance()->lastError();
    if (error.isValid())
        fail(error.text());
}

void Context::requireTable(const QString &table)
{
    // Compared without case on both engines; a damaged file is told apart from a table that is
    // merely absent.
    const QStringList tables = repository()->database().tables();
    const bool found = std::any_of(tables.begin(), tables.end(),
                                   [&](const QString &name) { return name.compare(table, Qt::CaseInsensitive) == 0; });
    if (!found) {
        // A damaged file lists no tables at all.
        requireIntactFile();
        fail(QStringLiteral("no table %1 in the database").arg(table));
    }
}

int runCommandLine(const QStringList &givenArguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Lists are joined in this order; find_if below takes the first command of a name, and the
    // general help lists them in this order.
    QList<Command> commands = toolCommands();
    commands += databaseCommands();
    commands += documentCommands();
    commands += referenceBookCommands();
    commands += normativeBaseCommands();
    // Marked before both parsers, so neither takes a negative number for a short option.
    const QStringList arguments = markNegativeNumbers(givenArguments);
    try {
        QCommandLineParser global;
        addGlobalOptions(global);
        // Everything from the first positional word on stays unparsed, so the command's options
        // reach the second parser and the global parser does not reject them.
        global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
        if (!global.parse(arguments))
            usageError(global.errorText());
        if (global.isSet(VersionOption)) {
            out << "ostiv " << QCoreApplication::applicationVersion() << '\n';
            return 0;
        }
        QStringList positional = global.positionalArguments();
        // "ostiv help COMMAND" is "ostiv COMMAND --help".
        bool help = global.isSet(HelpOption);
        // "ostiv help init" becomes ["init"] with help set; "ostiv help a b" is a usage error.
        if (positional.value(0) == QLatin1String("help")) {
            if (positional.size() > 2)
                usageError(QStringLiteral("help takes one command at most"));
            positional.removeFirst();
            help = true;
        }
        if (help && positional.isEmpty()) {
            out << generalHelp(commands, global);
            return 0;
        }
        // With no words at all the command is overview.
        const QString name = positional.value(0, QStringLiteral("overview"));
        const auto command
            = std::find_if(commands.begin(), commands.end(), [&](const Command &c) { return c.name == name; });
        if (command == commands.end())
            usageError(QStringLiteral("unknown command \"%1\" (see ostiv --help)").arg(unmarked(name)));

        QCommandLineParser parser;
        const QStringList taken = addOptions(parser, command->scope);
        if (command->addOptions)
            command->addOptions(parser);
        // The program name goes first because the parser skips the first word as the executable.
        if (!parser.parse(QStringList {arguments.value(0)} + positional.mid(1)))
            usageError(parser.errorText());
        if (help || parser.isSet(HelpOption)) {
            out << commandHelp(*command, parser);
            return 0;
        }
        // Example: check has no arguments, so its limit is 0 and "ostiv check x" fails with "check
        // takes no arguments, not "x" too".
        const QStringList extra = parser.positionalArguments().mid(positionalLimit(command->arguments));
        if (!extra.isEmpty())
            usageError(QStringLiteral("%1 takes %2, not \"%3\" too")
                           .arg(command->name,
                                command->arguments.isEmpty() ? QStringLiteral("no arguments") : command->arguments,
                                unmarked(extra.first())));

        // An option counts wherever it was given, before the command or after it; the options
        // before it that this command does not take are ignored.
        const auto isSet = [&](const QString &option) {
            // taken keeps the command parser from being asked about an option it never defined.
            return global.isSet(option) || (taken.contains(option) && parser.isSet(option));
        };
        const auto value = [&](const QString &option, const char *environment) {
            // After the command beats before it, which beats the environment: PGHOST=db1 with
            // "ostiv -h db2 ..." gives db2.
            if (taken.contains(option) && parser.isSet(option))
                return unmarked(parser.value(option));
            if (global.isSet(option))
                return unmarked(global.value(option));
            return qEnvironmentVariable(environment);
        };
        // Set only here, so debug lines from parsing and the lookups above stayed hidden.
        verbose = isSet(VerboseOption);
        Connection connection;
        connection.host = value(QStringLiteral("host"), "PGHOST");
        connection.user = value(QStringLiteral("username"), "PGUSER");
        connection.database = value(QStringLiteral("dbname"), "PGDATABASE");
        const QString ports = value(QStringLiteral("port"), "PGPORT");
        // Each comma-separated piece is trimmed and must lie in 1..65535: "5432, 5433" gives
        // [5432, 5433], "0" or "x" is a usage error, and empty pieces are skipped.
        for (const QString &port : ports.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int number = port.trimmed().toInt(&ok);
            if (!ok || number <= 0 || number > 65535)
                usageError(QStringLiteral("not a port number: \"%1\"").arg(port));
            connection.ports.append(number);
        }
        const QString poolMode = value(QStringLiteral("pool-mode"), "");
        // Empty or "session" keeps the default Session mode.
        if (poolMode == QLatin1String("transaction"))
            connection.poolMode = ServerSettings::PoolMode::Transaction;
        else if (!poolMode.isEmpty() && poolMode != QLatin1String("session"))
            usageError(QStringLiteral("unknown pool mode \"%1\" (session or transaction)").arg(poolMode));
        // Both may be set; password() then prompts because of -W, and mayAskForPassword refuses a
        // retry.
        connection.promptAlways = isSet(QStringLiteral("password"));
        connection.promptNever = isSet(QStringLiteral("no-password"));
        // As with psql, a server named in the environment is the one to use.
        const QString engine = value(QStringLiteral("engine"), "");
        // A Local command gets an empty Connection whose postgres flag records only whether a
        // server was named; its engine value is not checked against the known names.
        if (command->scope == Command::Scope::Local) {
            // No connection, but a server named on the command line is still the user's intent.
            const bool named = isSet(QStringLiteral("host")) || isSet(QStringLiteral("dbname"))
                || engine == QLatin1String("postgresql") || engine == QLatin1String("postgres");
            connection = Connection();
            connection.postgres = named;
        } else if (engine.isEmpty())
            connection.postgres = !connection.host.isEmpty() || !connection.database.isEmpty()
                || qEnvironmentVariableIsSet("PGSERVICE");
        else if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres"))
            connection.postgres = true;
        else if (engine != QLatin1String("sqlite"))
            usageError(QStringLiteral("unknown engine \"%1\" (sqlite or postgresql)").arg(engine));

        const bool json = isSet(JsonOption);
        // context refers to parser, which lives only inside this try block, so the command must be
        // done with it before returning.
        Context context(parser, connection, json);
        const Report report = command->run(context);
        report.print(out, json);
        out.flush();
        // Freed before exit on success; a report marked failed exits with 1 after it has been
        // printed.
        Repository::freeInstance();
        return report.failed() ? CliError::Failure : 0;
    } catch (const CliError &error) {
        // The repository is freed on failure too, and standard output is flushed first so any
        // partial output comes before the error line.
        Repository::freeInstance();
        out.flush();
        err << "ostiv: " << oneLine(error.message) << '\n';
        return error.status;
    }
}
