#ifndef OSTIVSHARED_SHAREDHELPERS_H
#define OSTIVSHARED_SHAREDHELPERS_H

#include "databaseengine.h"
#include "ostivshared_export.h"

#include <QString>
#include <QUuid>

class QItemSelectionModel;
class QObject;
class QSortFilterProxyModel;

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

    /**
     * @return @p first, the native separator and @p second, cleaned (QDir::cleanPath): forward
     * slashes, no doubled separators, "." and ".." resolved, no trailing separator.
     */
    static QString pathAppend(const QString &first, const QString &second);
    /**
     * Copies the tree of folder @p source into @p destination: the subfolders first, depth first,
     * then the plain files; hidden entries are left out. Nothing is overwritten and nothing is
     * reported: a file that exists at its destination, or cannot be copied, is skipped. Pass
     * absolute paths.
     */
    static void copyPath(const QString &source, const QString &destination);
    /** @return the folder "share" beside the executable's folder, in native separators, or an empty string. */
    static QString getShareDir();

    /** @return @p uuid in the stored form: 36 lower-case characters without braces. */
    static QString uuidToString(QUuid uuid);

    /**
     * Reads a number typed with either decimal mark: every comma becomes a full stop, then
     * QString::toDouble (no group separators). @p ok (may be null) tells whether it was a number.
     * @return the value, or 0.0.
     */
    static double toDoubleEx(QString text, bool *ok);
    /** @return the number in @p text as toDoubleEx(QString, bool *) reads it, or @p fallback. */
    static double toDoubleEx(const QString &text, double fallback);

    /**
     * @return the source-model row of the first fully selected row of @p selection, mapped through
     * @p proxy when one is given (it may be null), or -1 when no whole row is selected or the row
     * does not map. @p selection must not be null.
     */
    static int getSelectedRow(const QItemSelectionModel *selection, const QSortFilterProxyModel *proxy);

private:
    SharedHelpers() = delete;
};

#endif
