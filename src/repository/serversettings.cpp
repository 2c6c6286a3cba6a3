/*
 * ServerSettings is an implicitly shared value type: every field lives in one ServerSettingsData
 * block behind a QSharedDataPointer. Copies share that block until a setter writes through the
 * non-const d, which first detaches the writing copy. Getters read the block, and setters store
 * their argument unchanged, with no check of ports against hosts or of the option text.
 */
#include "serversettings.h"

#include <QSharedData>

class ServerSettingsData : public QSharedData
{
public:
    QStringList hosts;
    QList<int> ports;
    QString userName;
    QString password;
    QString databaseName;
    QString targetSessionAttributes;
    QString serviceName;
    QString connectOptions;
    // Defaults to Session, so a default-constructed ServerSettings describes a direct connection
    // or a session pooler.
    ServerSettings::PoolMode poolMode = ServerSettings::PoolMode::Session;
};

ServerSettings::ServerSettings()
    : d(new ServerSettingsData)
{
}

// The defaulted copy, assignment and destructor only adjust the shared block's reference count.
// Defining them here, where ServerSettingsData is complete, lets the header use it as an
// incomplete type.
ServerSettings::ServerSettings(const ServerSettings &other) = default;
ServerSettings &ServerSettings::operator=(const ServerSettings &other) = default;
ServerSettings::~ServerSettings() = default;

QStringList ServerSettings::hosts() const
{
    return d->hosts;
}

void ServerSettings::setHosts(const QStringList &hosts)
{
    d->hosts = hosts;
}

QList<int> ServerSettings::ports() const
{
    return d->ports;
}

void ServerSettings::setPorts(const QList<int> &ports)
{
    d->ports = ports;
}

QString ServerSettings::userName() const
{
    return d->userName;
}

void ServerSettings::setUserName(const QString &userName)
{
    d->userName = userName;
}

QString ServerSettings::password() const
{
    return d->password;
}

void ServerSettings::setPassword(const QString &password)
{
    d->password = password;
}

QString ServerSettings::databaseName() const
{
    return d->databaseName;
}

void ServerSettings::setDatabaseName(const QString &databaseName)
{
    d->databaseName = databaseName;
}

QString ServerSettings::targetSessionAttributes() const
{
    return d->targetSessionAttributes;
}

void ServerSettings::setTargetSessionAttributes(const QString &attributes)
{
    d->targetSessionAttributes = attributes;
}

QString ServerSettings::serviceName() const
{
    return d->serviceName;
}

void ServerSettings::setServiceName(const QString &serviceName)
{
    d->serviceName = serviceName;
}

QString ServerSettings::connectOptions() const
{
    return d->connectOptions;
}

void ServerSettings::setConnectOptions(const QString &options)
{
    d->connectOptions = options;
}

ServerSettings::PoolMode ServerSettings::poolMode() const
{
    return d->poolMode;
}

void ServerSettings::setPoolMode(PoolMode mode)
{
    d->poolMode = mode;
}
