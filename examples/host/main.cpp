// A host application in brief: open the embedded database, list the estimate documents with their
// display names, change one, close.
#include <OstivShared/OstivShared.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane")); // with the name below, names the data folder
    QCoreApplication::setApplicationName(QStringLiteral("host"));

    QTextStream err(stderr);
    const QString file = SharedHelpers::getEmbeddedDatabaseFilePath();
    // The file is checked before the repository is set up, so a missing database gets its own
    // message and exit code 1.
    if (!QFileInfo::exists(file)) {
        err << "No working database at " << file << ".\n"
            << "Copy a database there, for example the sample one that the installation holds as\n"
            << "share/ostiv/Database/kavro-ostiv.sqlite.\n";
        return 1;
    }
    // Selects the embedded SQLite engine; the host, port and remaining text arguments are left
    // empty or zero.
    Repository::initInstance(DatabaseEngine::Sqlite, QString(), 0, QString(), QString(), QString());
    Repository *repository = Repository::instance();
    // Whether the open succeeded is read from the database handle, along with its driver's error
    // text.
    if (!repository->database().isOpen()) {
        err << "Cannot open " << file << ": " << repository->database().lastError().text() << '\n';
        return 1;
    }

    QTextStream out(stdout);
    // The filter is empty. A read failure is checked through lastError right after the call.
    const QList<ExtendedDocumentEntity *> documents = repository->getDocumentsExtended({}); // the caller owns them
    if (repository->lastError().isValid()) {
        err << "Cannot read the documents: " << repository->lastError().text() << '\n';
        return 1;
    }
    for (ExtendedDocumentEntity *document : documents)
        out << document->nomer() << '\t' << document->customer_name() << '\t' << document->stoimost() << '\n';
    if (!documents.isEmpty()) {
        // Only the first document's comment changes; a failed update gives exit code 1.
        documents.first()->set_comment(QStringLiteral("Checked by the host"));
        if (!repository->updateDocument(documents.first()))
            return 1;
    }
    // The documents are deleted here because the caller owns them, and this happens before the
    // repository is freed.
    qDeleteAll(documents);

    // Releases the single repository that initInstance set up.
    Repository::freeInstance();
    return 0;
}
