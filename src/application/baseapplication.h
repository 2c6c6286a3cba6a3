#ifndef OSTIVSHARED_BASEAPPLICATION_H
#define OSTIVSHARED_BASEAPPLICATION_H

#include "ostivshared_export.h"

#include <QApplication>
#include <QDateTime>
#include <QString>

#include <map>

class QProcess;

/**
 * The application object every application of the family derives its own from. It files settings
 * and data under the organisation "Morvane", supplies the texts of an about box (copyright notice,
 * telephone, release date), picks the display name by the copyright holder, and opens the help file
 * when the user presses F1 anywhere in the application.
 *
 * The copyright holder is the system-wide setting "CopyrightHolder" of the organisation and the
 * application ("RU" when absent): "RU" names the holder registered in Russia, any other value the
 * joint venture.
 *
 * The help viewer is the program "hh" on Windows. Elsewhere it is the program named by the
 * environment variable OSTIV_HELP_VIEWER, else by the application setting "HelpViewer", else
 * "xdg-open"; it is started with the help file's full path as its one argument.
 *
 * Everything here belongs to the GUI thread.
 */
class OSTIVSHARED_EXPORT BaseApplication : public QApplication
{
public:
    /** Makes the application object from the command line, as QApplication does. */
    BaseApplication(int &argc, char **argv);
    ~BaseApplication() override;

    /** @return the running application object, or null when there is none or it is not a BaseApplication. */
    static BaseApplication *instance();

    /** @return the holder key of the system-wide setting "CopyrightHolder", "RU" when absent. */
    static QString getCopyrightHolder();
    /** @return the copyright notice line of @p holderKey (the current holder when empty), closing with the release
     * year. */
    static QString getDisplayOrganizationName(QString holderKey);
    /** @return the notice line of @p holderKey followed by the rights sentence. */
    static QString getCopyright(QString holderKey);
    /** @return getCopyright() of the current holder. */
    static QString getCopyright();
    /** @return the telephone number of @p holderKey (the current holder when empty). */
    static QString getOrganizationTelephone(QString holderKey);
    /** @return the modification time of the running executable. */
    static QDateTime getReleaseDate();

    /** Sets the display name for the current holder, else the "RU" entry; an empty map or no match changes nothing. */
    void setApplicationDisplayNames(const std::map<QString, QString> &namesByHolder);
    /** Names the help file getResourceDir() + "/" + @p helpName + ".chm" and lets F1 open it. */
    void setHelpPath(const QString &helpName);
    /** Opens the help file, ending a viewer this application started before; nothing without a help path. */
    void showHelp();

    /** @return the folder of the application's resources: help files and "Database/kavro-ostiv.sqlite". */
    virtual QString getResourceDir() = 0;

protected:
    /** Opens the help on F1 in any window of the application and consumes the key; other events go on. */
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QProcess *m_helpViewer = nullptr;
    QString m_helpPath;
};

#endif
