#ifndef OSTIVSHARED_DATABASEENGINE_H
#define OSTIVSHARED_DATABASEENGINE_H

/** @file
 * The database engines a repository works on.
 */

/** The database engines a repository can be opened on. ODBC is known but refused by the repository. */
enum class DatabaseEngine : int {
    PostgreSql = 1, ///< A PostgreSQL server, through Qt's QPSQL driver.
    Odbc = 2, ///< An ODBC data source; the repository refuses it.
    Sqlite = 3, ///< An embedded SQLite file, through Qt's QSQLITE driver.
};

#endif
