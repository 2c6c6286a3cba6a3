// Prints, a line each, what the library derives from the running executable's location and file
// time: the working database path, the shared folder and the copyright notice line.

#include <OstivShared/baseapplication.h>
#include <OstivShared/sharedhelpers.h>

#include <QTextStream>

class ProbeApplication : public BaseApplication
{
public:
    using BaseApplication::BaseApplication;
    QString getResourceDir() override { return QString(); }
};

int main(int argc, char **argv)
{
    ProbeApplication app(argc, argv);
    ProbeApplication::setApplicationName(QStringLiteral("probe"));
    QTextStream(stdout) << SharedHelpers::getEmbeddedDatabaseFilePath() << '\n'
                        << SharedHelpers::getShareDir() << '\n'
                        << BaseApplication::getDisplayOrganizationName(QString()) << '\n';
    return 0;
}
