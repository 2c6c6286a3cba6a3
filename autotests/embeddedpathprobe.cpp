/*
 * Prints the embedded database file path the shared helpers derive under a fixed organization and
 * application name.
 */
#include "sharedhelpers.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    QTextStream(stdout) << SharedHelpers::getEmbeddedDatabaseFilePath() << '\n';
    return 0;
}
