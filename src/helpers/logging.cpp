/*
 * Defines the library's three logging categories, each with debug output on.
 */
#include "logging_p.h"

Q_LOGGING_CATEGORY(lcRepository, "ostiv.repository", QtDebugMsg)
Q_LOGGING_CATEGORY(lcDatabases, "ostiv.databases", QtDebugMsg)
Q_LOGGING_CATEGORY(lcCrypto, "ostiv.crypto", QtDebugMsg)
