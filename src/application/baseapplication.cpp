#include "baseapplication.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QSettings>

namespace {
// Set on the application in the constructor; QSettings objects built without explicit names, as in
// helpViewerProgram, file under these.
const auto OrganizationName = QStringLiteral("Morvane");
const auto OrganizationDomain = QStringLiteral("morvane.example");

// Key of the system-scope setting that selects the holder; RussianHolder is both its default and
// the one key that selects the first notice and telephone, and any other value selects the
// joint-venture texts.
const auto HolderSetting = QStringLiteral("CopyrightHolder");
const auto RussianHolder = QStringLiteral("RU");
// Both notices take the release year as %1, filled in by getDisplayOrganizationName.
const auto RussianHolderNotice = QStringLiteral("© 2004-%1 ООО «Морване»");
const auto JointVentureNotice = QStringLiteral("© 2011-%1 СП «Морване Интернешнл»");
const auto RightsSentence = QStringLiteral(" Все права защищены.");
const auto RussianHolderTelephone = QStringLiteral("+7 (495) 555-01-20");
const auto JointVentureTelephone = QStringLiteral("+7 (812) 555-02-30");

const auto HelpExtension = QStringLiteral(".chm");
const auto HelpViewerVariable = "OSTIV_HELP_VIEWER";
const auto HelpViewerSetting = QStringLiteral("HelpViewer");
// Milliseconds showHelp waits for a killed viewer to exit: 30 seconds.
constexpr int ViewerExitTimeout = 30000;

// An empty key means the currently configured holder; a non-empty key is used as given, so a key
// other than RussianHolder gets the joint-venture texts.
QString holderOrCurrent(const QString &holderKey)
{
    return holderKey.isEmpty() ? BaseApplication::getCopyrightHolder() : holderKey;
}

// The Windows help viewer reads ".chm" files; other systems open them with a program of the
// user's choosing.
QString helpViewerProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("hh");
#else
    // The environment variable wins over the setting; with neither set, "xdg-open" is used.
    const QString fromEnvironment = qEnvironmentVariable(HelpViewerVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // The default QSettings reads the user-scope settings of the organisation and application
    // names, which the constructor has already set.
    const QString fromSettings = QSettings().value(HelpViewerSetting).toString();
    return fromSettings.isEmpty() ? QStringLiteral("xdg-open") : fromSettings;
#endif
}
} // namespace

BaseApplication::BaseApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // This runs before any settings are read, so every later QSettings built without names finds
    // the same organisation.
    setOrganizationName(OrganizationName);
    setOrganizationDomain(OrganizationDomain);
}

BaseApplication::~BaseApplication() = default;

BaseApplication *BaseApplication::instance()
{
    // dynamic_cast gives null when no application object exists or when it is not a
    // BaseApplication.
    return dynamic_cast<BaseApplication *>(QCoreApplication::instance());
}

QString BaseApplication::getCopyrightHolder()
{
    // System scope makes this a machine-wide value, not a per-user one; when it is absent the
    // result is RussianHolder.
    const QSettings settings(QSettings::SystemScope, QCoreApplication::organizationName(),
                             QCoreApplication::applicationName());
    return settings.value(HolderSetting, RussianHolder).toString();
}

QString BaseApplication::getDisplayOrganizationName(QString holderKey)
{
    // The year comes from the executable's modification time, so an executable last modified in
    // year Y gives a notice ending with Y.
    const QString year = getReleaseDate().toString(QStringLiteral("yyyy"));
    const QString notice = holderOrCurrent(holderKey) == RussianHolder ? RussianHolderNotice : JointVentureNotice;
    return notice.arg(year);
}

QString BaseApplication::getCopyright(QString holderKey)
{
    // For example, holder RussianHolder gives the first notice with its year, followed by the
    // rights sentence.
    return getDisplayOrganizationName(holderKey) + RightsSentence;
}

QString BaseApplication::getCopyright()
{
    return getCopyright(getCopyrightHolder());
}

QString BaseApplication::getOrganizationTelephone(QString holderKey)
{
    return holderOrCurrent(holderKey) == RussianHolder ? RussianHolderTelephone : JointVentureTelephone;
}

QDateTime BaseApplication::getReleaseDate()
{
    // This reads the file on disk, so copying or rebuilding the executable changes the year shown.
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

void BaseApplication::setApplicationDisplayNames(const std::map<QString, QString> &namesByHolder)
{
    if (namesByHolder.empty())
        return;
    // Lookup order: the current holder, then RussianHolder. With holder "X" and map {RU: A}, the
    // name becomes A; with holder RU and map {X: B}, nothing changes.
    auto name = namesByHolder.find(getCopyrightHolder());
    if (name == namesByHolder.end())
        name = namesByHolder.find(RussianHolder);
    if (name != namesByHolder.end())
        setApplicationDisplayName(name->second);
}

void BaseApplication::setHelpPath(const QString &helpName)
{
    // getResourceDir is pure virtual, so this must not be called from BaseApplication's own
    // constructor. For example, "/res" and "guide" give "/res/guide.chm".
    m_helpPath = getResourceDir() + QLatin1Char('/') + helpName + HelpExtension;
    // A filter on the application object sees the events of every object; installing it again
    // does not add a second one.
    installEventFilter(this);
}

void BaseApplication::showHelp()
{
    if (m_helpPath.isEmpty())
        return;
    // The process is made on the first call, with the application as its parent, so Qt deletes it
    // together with the application.
    if (!m_helpViewer)
        m_helpViewer = new QProcess(this);
    // Only one viewer runs at a time: a running one is killed and waited for, so start is never
    // called on a process that is still running.
    if (m_helpViewer->state() != QProcess::NotRunning) {
        m_helpViewer->kill();
        m_helpViewer->waitForFinished(ViewerExitTimeout);
    }
    // The help path is passed as one argument, so spaces in it need no quoting.
    m_helpViewer->start(helpViewerProgram(), {m_helpPath}, QIODevice::ReadWrite);
}

bool BaseApplication::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the F1 press before it reaches its receiver; because the filter is on
    // the application, no widget sees F1 once a help path is set.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        showHelp();
        return true;
    }
    // Every other event goes on to QApplication's own filter.
    return QApplication::eventFilter(watched, event);
}
