#ifndef OSTIVSHARED_SHAREDHELPERS_H
#define OSTIVSHARED_SHAREDHELPERS_H

#include "databaseengine.h"
#include "ostivshared_export.h"

#include <QString>
#include <QUuid>

class QObject;

/** Stateless helpers shared by the repository and the applications. */
class OSTIVSHARED_EXPORT SharedHelpers
{
public:
    /**
     * @return the class information @p name of the object's meta-object or of its parents,
     * or @p defaultValue when @p object is null or no class declares the entry.
     */
    static QString getClassInfoValue(const QObject *object, const char *name, const QString &defaultValue);

    /**
     * @return the Qt SQL driver name of @p engine ("QPSQL", "QODBC", "QSQLITE").
     * @throws std::invalid_argument "Недопустимый тип" for any other value.
     */
    static QString getSqlDriverType(DatabaseEngine engine);

    /**
     * @return the path of the working SQLite file: "kavro-ostiv.sqlite" beside the executable in a
     * development tree (Assets/Products four levels above the executable's folder), otherwise
     * "Database/kavro-ostiv.sqlite" below the per-user application data folder. Only a name: nothing
     * is tested or created.
     */
    static QString getEmbeddedDatabaseFilePath();

    /** @return the per-user application data folder (QStandardPaths::AppDataLocation), not created. */
    static QString getAppDataLocation();

    /** @return @p uuid in the stored form: 36 lower-case characters without braces. */
    static QString uuidToString(QUuid uuid);

private:
    SharedHelpers() = delete;
};

#endif
