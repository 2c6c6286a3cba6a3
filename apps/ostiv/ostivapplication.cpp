#include "ostivapplication.h"

#include <QDir>

OstivApplication::OstivApplication(int &argc, char **argv)
    : BaseApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ostiv"));
    setApplicationVersion(QStringLiteral(OSTIV_VERSION));
    setApplicationDisplayNames({{QStringLiteral("RU"), QStringLiteral("Остив: сметы изысканий")},
                                {QStringLiteral("JV"), QStringLiteral("Ostiv survey estimates")}});
}

// The same relative place in the build tree and in an installation: bin/ostiv and share/ostiv.
QString OstivApplication::getResourceDir()
{
    return QDir::cleanPath(applicationDirPath() + QStringLiteral("/../share/ostiv"));
}
