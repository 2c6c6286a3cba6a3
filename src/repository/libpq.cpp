/*
 * Resolves a fixed set of libpq functions from the copy of the library already loaded in the
 * process, once per process, into one shared table of function pointers, and turns a connection's
 * message and a result's diagnostic field into a QSqlError. Callers use loaded() to get the table,
 * then call its members.
 */
#include "libpq_p.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
// Returns null when the library is not already in the process or does not export @p name; neither
// branch loads the library itself.
void *symbol(const char *name)
{
#if defined(Q_OS_WIN)
    const HMODULE library = GetModuleHandleW(L"libpq.dll");
    return library ? reinterpret_cast<void *>(GetProcAddress(library, name)) : nullptr;
#else
#if defined(Q_OS_MACOS)
    const char *fileName = "libpq.5.dylib";
#else
    const char *fileName = "libpq.so.5";
#endif
    // RTLD_NOLOAD finds the library only if the driver loaded it; the reference it takes is kept on
    // purpose, so that the functions stay valid for the life of the process.
    void *library = dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
#endif
}

template<typename Function>
void take(Function &function, const char *name)
{
    // A symbol that is not found leaves the member null, so each member may be null independently
    // of the others.
    function = reinterpret_cast<Function>(symbol(name));
}
} // namespace

const Libpq &Libpq::loaded()
{
    // Built once, on the first call, and never looked up again: if libpq was not yet loaded at
    // that moment, every member stays null for the rest of the process.
    static const Libpq libpq = [] {
        Libpq functions;
        take(functions.status, "PQstatus");
        take(functions.transactionStatus, "PQtransactionStatus");
        take(functions.socket, "PQsocket");
        take(functions.sslInUse, "PQsslInUse");
        take(functions.consumeInput, "PQconsumeInput");
        take(functions.backendPid, "PQbackendPID");
        take(functions.parameterStatus, "PQparameterStatus");
        take(functions.host, "PQhost");
        take(functions.port, "PQport");
        take(functions.sendQueryParams, "PQsendQueryParams");
        take(functions.sendQueryPrepared, "PQsendQueryPrepared");
        take(functions.getResult, "PQgetResult");
        take(functions.resultStatus, "PQresultStatus");
        take(functions.clear, "PQclear");
        take(functions.errorMessage, "PQerrorMessage");
        take(functions.resultErrorField, "PQresultErrorField");
        take(functions.tupleCount, "PQntuples");
        take(functions.fieldCount, "PQnfields");
        take(functions.fieldName, "PQfname");
        take(functions.fieldType, "PQftype");
        take(functions.value, "PQgetvalue");
        take(functions.isNull, "PQgetisnull");
        take(functions.commandTuples, "PQcmdTuples");
        take(functions.prepare, "PQprepare");
        take(functions.getCancel, "PQgetCancel");
        take(functions.freeCancel, "PQfreeCancel");
        take(functions.cancel, "PQcancel");
        return functions;
    }();
    return libpq;
}

QSqlError Libpq::error(const QString &what, const void *connection, const void *result) const
{
    QString message = connection ? QString::fromUtf8(errorMessage(connection)) : QString();
    QString code;
    // With a result, its diagnostic field is appended to the message in parentheses and also
    // passed as the error's native code; without one, the code stays empty.
    if (result) {
        code = QString::fromLatin1(resultErrorField(result, DiagnosticSqlState));
        message += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(QStringLiteral("QPSQL: ") + what, message, QSqlError::StatementError, code);
}
