#ifndef OSTIVSHARED_LOGGING_P_H
#define OSTIVSHARED_LOGGING_P_H

// Internal to the library; never installed.

#include <QLoggingCategory>

// The library's own logging categories, so that a host can tell the library's lines from its own
// and switch them off with the usual rules (QT_LOGGING_RULES="ostiv.repository.debug=false").
// Their debug output is on by default: the one-line failure reports appear as they always did.
Q_DECLARE_LOGGING_CATEGORY(lcRepository) // "ostiv.repository": failure reports of the repository
Q_DECLARE_LOGGING_CATEGORY(lcDatabases) // "ostiv.databases": the PostgreSQL database listing
Q_DECLARE_LOGGING_CATEGORY(lcCrypto) // "ostiv.crypto": the string cipher

#endif
