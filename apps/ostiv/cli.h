#ifndef OSTIV_CLI_H
#define OSTIV_CLI_H

#include "report.h"

#include <OstivShared/serversettings.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <functional>

class Repository;

/** A failure the command line reports as one line on standard error, with its exit status. */
struct CliError
{
    enum Status { Failure = 1, Usage = 2 };
    Status status;
    QString message;
};

[[noreturn]] void fail(const QString &message);
[[noreturn]] void usageError(const QString &message);
/** @p text on one line, as errors are printed. */
QString oneLine(QString text);

/** The global options and their values, as given on the command line or taken from the environment. */
struct Connection
{
    bool postgres = false;
    QString host; // libpq's list: several hosts separated by commas
    QList<int> ports; // one, one per host, or none for libpq's default
    QString user;
    QString database;
    bool promptAlways = false;
    bool promptNever = false;
    ServerSettings::PoolMode poolMode = ServerSettings::PoolMode::Session;

    /** The server as the repository takes it; @p password is the one to log in with. */
    ServerSettings settings(const QString &password) const;
};

/** What a running command may use. */
class Context
{
public:
    Context(QCommandLineParser &parser, const Connection &connection, bool json);

    QCommandLineParser &parser() { return m_parser; }
    const Connection &connection() const { return m_connection; }
    bool json() const { return m_json; }
    /** The positional argument @p index of the command, or a usage error naming @p what. */
    QString argument(int index, const QString &what) const;
    /** The positional argument @p index, or @p fallback when it was not given. */
    QString optionalArgument(int index, const QString &fallback = QString()) const;
    /** An option's value as given (a negative number included), or @p fallback when it was not given. */
    QString option(const QString &name, const QString &fallback = QString()) const;
    /** An option's value as an integer, or a usage error. */
    int intOption(const QString &name, int fallback) const;

    /** What to do when the embedded working file does not exist. */
    enum class MissingFile { Restore, Create };
    /** Opens the repository on first use: the embedded file (restored or created when missing) or the server. */
    Repository *repository(MissingFile missing = MissingFile::Restore);
    /** @return @p result, the result of a repository read, unless the read failed: then the driver's error. */
    template<typename Result> Result read(Result result) const
    {
        failOnReadError();
        return result;
    }
    /** Runs @p reads where the database refuses every change; fails when it cannot be made so. */
    void readOnly(const std::function<void()> &reads);
    /** On the embedded file: fails, suggesting ostiv restore, unless SQLite finds the file intact. */
    void requireIntactFile();
    /** Fails with "no table ..." unless the database has @p table. */
    void requireTable(const QString &table);
    /** The password for the server: typed at the prompt with -W, otherwise empty (libpq then reads PGPASSWORD or
     * ~/.pgpass). */
    QString password();
    /** Whether a connection refused with @p refusal may be tried again with a password typed at the terminal. */
    bool mayAskForPassword(const QString &refusal) const;
    /** Asks for the password at the terminal. */
    QString askPassword();

private:
    void failOnReadError() const;

    QCommandLineParser &m_parser;
    Connection m_connection;
    bool m_json;
    bool m_opened = false;
};

/** One subcommand: its name, what it takes, what it does. */
struct Command
{
    /** Which of the connection options a command takes. */
    enum class Scope {
        Database, ///< the working database: the embedded file or a server database
        Server, ///< a server, without a database of it
        Local, ///< none: the command needs no connection
    };

    QString name;
    QString arguments; // as shown in the usage line; its words outside [--option ...] are the positional arguments
    QString description;
    std::function<void(QCommandLineParser &)> addOptions;
    std::function<Report(Context &)> run;
    Scope scope = Scope::Database;
};

QList<Command> documentCommands();
QList<Command> referenceBookCommands();
QList<Command> normativeBaseCommands();
QList<Command> toolCommands();
QList<Command> databaseCommands();

/**
 * Runs @p call and returns the messages it wrote instead of printing them: the library tells some
 * failures only by a debug line (an unreachable server to the listing, a foreign text to the
 * decryption, the reason a restore stopped).
 */
QStringList catchMessages(const std::function<void()> &call);
/** The reasons a failed restore gave in @p messages, for the user. */
QString restoreFailure(const QStringList &messages);

/** Keeps Qt's and the library's noise off standard error (debug lines show with --verbose only). */
void installMessageFilter();

/** Runs the command line; returns the exit status. */
int runCommandLine(const QStringList &arguments);

#endif
