#ifndef OSTIVSHARED_SHAREDDATABASEHELPERS_H
#define OSTIVSHARED_SHAREDDATABASEHELPERS_H

#include "ostivshared_export.h"

#include <QString>
#include <QStringList>

/** What a host does with databases before it creates the repository. Stateless; GUI thread. */
class OSTIVSHARED_EXPORT SharedDatabaseHelpers
{
public:
    /**
     * Replaces the working SQLite file (SharedHelpers::getEmbeddedDatabaseFilePath) by the pristine
     * copy "Database/kavro-ostiv.sqlite" below BaseApplication::getResourceDir() (a relative
     * resource folder is taken below the executable's folder). The copy is written beside the
     * working file (as "<file>.restoring") and then renamed over it, so the old file stays whole
     * until the new one is complete; the folder of the working file is created when missing. A
     * journal or log that a crashed writer left beside the old file is first played back by SQLite
     * and so never reaches the new file. Wherever the process dies, the working file is the old one
     * with its own journal, or the new one with none. Close the repository first: a file that
     * another connection holds is not replaced.
     * @return true when the working file is afterwards a byte-for-byte copy of the pristine one;
     * false when there is no pristine copy, no BaseApplication, the file is in use, or the copy
     * failed (the old working file is then left as it was), after a debug line of the category
     * "ostiv.databases" that says why, such as "restore: cannot write ...: No space left on device".
     */
    static bool restoreEmbeddedDatabase();

    /**
     * @return the databases of the PostgreSQL server that @p user may connect to, sorted by name;
     * templates, databases that refuse connections and "postgres" itself are left out. Uses a
     * short-lived connection "helpers-get-databases" of its own, removed before returning. A server
     * that cannot be reached gives an empty list and a debug line with the driver's error text.
     */
    static QStringList getPostgresDatabases(const QString &host, int port, const QString &user,
                                            const QString &password);

private:
    SharedDatabaseHelpers() = delete;
};

#endif
