#ifndef OSTIVSHARED_SERVERSETTINGS_H
#define OSTIVSHARED_SERVERSETTINGS_H

#include "ostivshared_export.h"

#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

class ServerSettingsData;

/**
 * Where and how a repository reaches a PostgreSQL server, beyond the one host and port of the
 * engine constructor: several hosts (a primary and its standbys), which of them to take, a
 * service of libpq's service file, further libpq options, and the connection pooler in front of
 * the server. Given to Repository(const ServerSettings &).
 *
 * What is left empty is left to libpq, as psql leaves it: the environment (PGHOST, PGPORT, PGUSER,
 * PGDATABASE, PGSERVICE, PGTARGETSESSIONATTRS, ...) and then libpq's defaults.
 */
class OSTIVSHARED_EXPORT ServerSettings
{
public:
    /** How a connection pooler in front of the server shares its server connections (pgbouncer's pool_mode). */
    enum class PoolMode {
        /** A direct connection, or a pooler that gives each client one server connection for its whole session. */
        Session,
        /**
         * A pooler that may run each transaction on another server connection: the repository then
         * leaves nothing on the server that outlives a transaction (no session setting).
         */
        Transaction,
    };

    /** Empty settings: everything is left to libpq, the pool mode is PoolMode::Session. */
    ServerSettings();
    /** A copy of @p other. */
    ServerSettings(const ServerSettings &other);
    /** Makes this a copy of @p other. */
    ServerSettings &operator=(const ServerSettings &other);
    ~ServerSettings();

    /** The hosts tried in order: names, addresses, or folders of a unix socket. */
    QStringList hosts() const;
    /** Sets the hosts; libpq tries them in order until one accepts (see setTargetSessionAttributes()). */
    void setHosts(const QStringList &hosts);
    /** The ports: one for every host, or one for all of them; empty for libpq's default. */
    QList<int> ports() const;
    /** Sets the ports. */
    void setPorts(const QList<int> &ports);
    /** The role to log in as; empty for libpq's default. */
    QString userName() const;
    /** Sets the role. */
    void setUserName(const QString &userName);
    /** The password; empty to let libpq find one (PGPASSWORD, ~/.pgpass) or go without. */
    QString password() const;
    /** Sets the password. It is never logged or shown. */
    void setPassword(const QString &password);
    /** The database; empty for libpq's default. */
    QString databaseName() const;
    /** Sets the database. */
    void setDatabaseName(const QString &databaseName);
    /**
     * Which server of several to take, as libpq's target_session_attrs says ("any", "read-write",
     * "primary", ...); empty for libpq's default. "read-write" takes the primary only, so that a
     * repository reopened after a standby took over lands on the new primary.
     */
    QString targetSessionAttributes() const;
    /** Sets which server to take. */
    void setTargetSessionAttributes(const QString &attributes);
    /** A service of libpq's service file (pg_service.conf) that supplies what is not given here. */
    QString serviceName() const;
    /** Sets the service. */
    void setServiceName(const QString &serviceName);
    /**
     * Further libpq options, "key=value" separated by ';' as Qt's QSqlDatabase::setConnectOptions()
     * takes them. They are merged with the repository's own (the connect timeout and keepalives):
     * an option given here wins over the repository's of the same key, and the others stay.
     */
    QString connectOptions() const;
    /** Sets further libpq options. */
    void setConnectOptions(const QString &options);
    /**
     * The pool mode. The environment variable OSTIVSHARED_POOL_MODE=transaction makes every
     * repository of the process use PoolMode::Transaction, for hosts that cannot be changed.
     */
    PoolMode poolMode() const;
    /** Sets the pool mode. */
    void setPoolMode(PoolMode mode);

private:
    QSharedDataPointer<ServerSettingsData> d;
};

#endif
