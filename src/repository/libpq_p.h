#ifndef OSTIVSHARED_LIBPQ_P_H
#define OSTIVSHARED_LIBPQ_P_H

// Part of the repository's source files only; never installed.

#include <QSqlError>
#include <QString>

/**
 * The functions of libpq that the repository calls itself, beside Qt's driver: whether a server
 * connection is alive or inside a transaction (Qt does not tell), the statements it sends with
 * values, and cancelling. They are taken from the very libpq the PostgreSQL driver loaded (never a
 * second copy, whose idea of a connection could differ), so nothing is linked for them and an
 * SQLite-only host needs no libpq at all. A function that could not be found is null; each caller
 * says what it does without.
 *
 * Connections and results are passed as void pointers: libpq's own types are not declared here.
 */
struct Libpq
{
    using Status = int (*)(const void *connection);
    Status status = nullptr; // PQstatus: CONNECTION_OK 0, CONNECTION_BAD 1
    Status transactionStatus = nullptr; // PQtransactionStatus: IDLE 0, ACTIVE 1, INTRANS 2, INERROR 3, UNKNOWN 4
    Status socket = nullptr; // PQsocket: the connection's socket, -1 without one
    Status sslInUse = nullptr; // PQsslInUse
    Status consumeInput = nullptr; // PQconsumeInput: 0 when the connection failed
    Status backendPid = nullptr; // PQbackendPID: the process the server (or a pooler) announced
    const char *(*parameterStatus)(const void *connection, const char *name) = nullptr;
    const char *(*host)(const void *connection) = nullptr;
    const char *(*port)(const void *connection) = nullptr;
    int (*sendQueryParams)(void *connection, const char *command, int count, const unsigned int *types,
                           const char *const *values, const int *lengths, const int *formats, int resultFormat)
        = nullptr;
    int (*sendQueryPrepared)(void *connection, const char *name, int count, const char *const *values,
                             const int *lengths, const int *formats, int resultFormat)
        = nullptr;
    void *(*getResult)(const void *connection) = nullptr;
    int (*resultStatus)(const void *result) = nullptr; // PGRES_TUPLES_OK 2, PGRES_BAD_RESPONSE 5, PGRES_FATAL_ERROR 7
    void (*clear)(void *result) = nullptr;
    const char *(*errorMessage)(const void *connection) = nullptr;
    const char *(*resultErrorField)(const void *result, int field) = nullptr;
    int (*tupleCount)(const void *result) = nullptr; // PQntuples
    int (*fieldCount)(const void *result) = nullptr; // PQnfields
    const char *(*fieldName)(const void *result, int field) = nullptr;
    unsigned int (*fieldType)(const void *result, int field) = nullptr;
    const char *(*value)(const void *result, int row, int field) = nullptr;
    int (*isNull)(const void *result, int row, int field) = nullptr;
    const char *(*commandTuples)(void *result) = nullptr; // PQcmdTuples
    void *(*prepare)(void *connection, const char *name, const char *query, int count, const void *types) = nullptr;
    void *(*getCancel)(void *connection) = nullptr;
    void (*freeCancel)(void *cancel) = nullptr;
    int (*cancel)(void *cancel, char *buffer, int size) = nullptr;

    enum { ConnectionBad = 1 };
    enum { TransactionIdle = 0, TransactionActive = 1, TransactionInBlock = 2, TransactionFailedInBlock = 3 };
    enum { ResultTuplesOk = 2, ResultBadResponse = 5, ResultFatalError = 7 };
    enum { DiagnosticSqlState = 'C' };
    /** The server's type oids that Qt's driver reads as something other than text. */
    enum TypeOid : unsigned int {
        BoolOid = 16,
        Int8Oid = 20,
        Int2Oid = 21,
        Int4Oid = 23,
        OidOid = 26,
        Float4Oid = 700,
        Float8Oid = 701,
        DateOid = 1082,
        NumericOid = 1700,
    };

    /** Looked up once, on the first use, which only comes once a server connection exists. */
    static const Libpq &loaded();

    bool canReadResults() const { return getResult && resultStatus && clear && errorMessage && resultErrorField; }
    /** Whether statements with values can be sent and their results read: see ServerStatement. */
    bool canRunStatements() const
    {
        return canReadResults() && sendQueryParams && sendQueryPrepared && prepare && tupleCount && fieldCount && fieldName && fieldType && value
            && isNull && commandTuples && transactionStatus;
    }

    /** An error worded as Qt's driver words its own, so that lastError() reads the same either way. */
    QSqlError error(const QString &what, const void *connection, const void *result) const;
};

#endif
