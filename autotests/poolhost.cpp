// A host of the library among several at once, for the tests of a server behind a connection pooler:
//   poolhost HOST PORT DATABASE BASE ROUNDS
// Each round adds a node to the section tree of normative base BASE alone, then two in one
// transaction of the host's, then reads the whole tree. Every write the library acknowledged is
// printed as "ack BASE KEY NAME", every failure as "fail WHAT ERROR"; the test then looks for each
// acknowledged row in its own table. OSTIVSHARED_POOL_MODE passes through the environment.
//   poolhost HOST PORT DATABASE claim ID
// claims document ID, prints "claimed" (or "refused") and waits to be killed.

#include <OstivShared/normativetreeentity.h>
#include <OstivShared/repository.h>

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {
QTextStream out(stdout);

void failed(const char *what, const Repository &repository)
{
    out << "fail " << what << ' ' << repository.lastError().text().simplified() << Qt::endl;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: poolhost HOST PORT DATABASE BASE ROUNDS\n");
        return 2;
    }
    if (arguments.at(4) == QLatin1String("claim")) {
        Repository repository(DatabaseEngine::PostgreSql, arguments.at(1), arguments.at(2).toInt(),
                              QStringLiteral("postgres"), QString(), arguments.at(3));
        out << (repository.claimDocument(arguments.at(5).toInt()) ? "claimed" : "refused") << Qt::endl;
        return application.exec();
    }
    const auto base = static_cast<unsigned char>(arguments.at(4).toInt());
    const int rounds = arguments.at(5).toInt();
    Repository repository(DatabaseEngine::PostgreSql, arguments.at(1), arguments.at(2).toInt(),
                          QStringLiteral("postgres"), QString(), arguments.at(3));
    const QString tag = QStringLiteral("host%1-").arg(QCoreApplication::applicationPid());

    const auto add = [&](const QString &name) {
        NormativeTreeEntity node;
        node.set_name(name);
        node.set_parent(0);
        return repository.createNormativeTreeEntity(base, &node, false);
    };
    for (int round = 0; round < rounds; ++round) {
        const QString alone = tag + QStringLiteral("%1-alone").arg(round);
        if (const int key = add(alone))
            out << "ack " << base << ' ' << key << ' ' << alone << Qt::endl;
        else
            failed("alone", repository);

        const QString first = tag + QStringLiteral("%1-first").arg(round);
        const QString second = tag + QStringLiteral("%1-second").arg(round);
        if (repository.transaction()) {
            const int firstKey = add(first);
            const int secondKey = firstKey ? add(second) : 0;
            if (secondKey && repository.commit()) {
                out << "ack " << base << ' ' << firstKey << ' ' << first << Qt::endl;
                out << "ack " << base << ' ' << secondKey << ' ' << second << Qt::endl;
            } else {
                failed("transaction", repository);
                repository.rollback();
            }
        } else {
            failed("begin", repository);
        }

        const QList<NormativeTreeEntity *> tree = repository.getAllNormativeTreeEntities(base);
        if (repository.lastError().isValid())
            failed("read", repository);
        qDeleteAll(tree);
    }
    return 0;
}
