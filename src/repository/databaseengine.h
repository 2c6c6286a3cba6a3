#ifndef OSTIVSHARED_DATABASEENGINE_H
#define OSTIVSHARED_DATABASEENGINE_H

/** The database engines a repository can be opened on. ODBC is known but refused by the repository. */
enum class DatabaseEngine : int {
    PostgreSql = 1,
    Odbc = 2,
    Sqlite = 3,
};

#endif
