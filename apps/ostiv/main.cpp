// ostiv: the sample host of the OstivShared library. It makes sure the embedded working database
// exists (from the shipped schema, with a few VAT rates, when it is missing), opens it through the
// repository and lists the VAT rates.

#include "repository.h"
#include "sharedhelpers.h"
#include "sqlscript.h"
#include "vatentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QTextStream>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Builds the working database from the shipped schema; returns an error text or an empty string.
QString createWorkingDatabase(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("cannot create the folder of %1").arg(path);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ostiv-create"));
        db.setDatabaseName(path);
        error = db.open() ? SqlScript::runFile(db, QStringLiteral(":/schema/sqlite.sql")) : db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ostiv-create"));
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

void addSampleVatRates(const Repository &repository)
{
    const struct
    {
        const char *name;
        double rate;
    } samples[] = {{"Без НДС", 0}, {"НДС 10%", 10}, {"НДС 20%", 20}};
    for (const auto &sample : samples) {
        VatEntity vat;
        vat.set_guid(QUuid::createUuid());
        vat.set_name(QString::fromUtf8(sample.name));
        vat.set_nds(sample.rate);
        repository.createVat(&vat, false);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("ostiv"));

    const QString path = SharedHelpers::getEmbeddedDatabaseFilePath();
    const bool created = !QFileInfo::exists(path);
    if (created) {
        const QString error = createWorkingDatabase(path);
        if (!error.isEmpty()) {
            err() << "ostiv: " << error << '\n';
            return 1;
        }
    }

    Repository::initInstance(DatabaseEngine::Sqlite, QString(), 0, QString(), QString(), QString());
    Repository *repository = Repository::instance();
    if (!repository->database().isOpen()) {
        err() << "ostiv: cannot open " << path << ": " << repository->database().lastError().text() << '\n';
        Repository::freeInstance();
        return 1;
    }
    if (created)
        addSampleVatRates(*repository);

    QTextStream out(stdout);
    out << "Database: " << path << (created ? " (created)" : "") << "\n\nVAT rates\n";
    const QList<VatEntity *> vats = repository->getVats(true);
    for (const VatEntity *vat : vats)
        out << "  " << qSetFieldWidth(4) << Qt::right << vat->id() << qSetFieldWidth(0) << "  " << qSetFieldWidth(16)
            << Qt::left << vat->name() << qSetFieldWidth(0) << "  " << vat->nds() << '\n';
    if (vats.isEmpty())
        out << "  (none)\n";
    qDeleteAll(vats);

    Repository::freeInstance();
    return 0;
}
