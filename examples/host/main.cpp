// A host application in brief: open the embedded database, list the VAT rates, change one, close.
#include <OstivShared/OstivShared.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane")); // with the name below, names the data folder
    QCoreApplication::setApplicationName(QStringLiteral("host"));

    Repository::initInstance(DatabaseEngine::Sqlite, QString(), 0, QString(), QString(), QString());
    Repository *repository = Repository::instance();
    if (!repository->database().isOpen())
        return 1;

    QTextStream out(stdout);
    const QList<VatEntity *> vats = repository->getVats(true); // the caller owns what reads return
    for (VatEntity *vat : vats)
        out << vat->name() << '\t' << vat->nds() << '\n';
    if (!vats.isEmpty()) {
        vats.first()->set_name(vats.first()->name().trimmed());
        repository->updateVat(vats.first());
    }
    qDeleteAll(vats);

    Repository::freeInstance();
    return 0;
}
