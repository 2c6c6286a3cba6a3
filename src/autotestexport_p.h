#ifndef OSTIVSHARED_AUTOTESTEXPORT_P_H
#define OSTIVSHARED_AUTOTESTEXPORT_P_H

// Internal to the library and its tests; never installed.

#include <OstivShared/ostivshared_export.h>

// Hooks that only the tests and the fuzzers use are exported from a build made with them, and from
// no other: a packaged library offers hosts nothing they should not call.
#ifdef OSTIVSHARED_AUTOTEST_EXPORTS
#define OSTIVSHARED_AUTOTEST_EXPORT OSTIVSHARED_EXPORT
#else
#define OSTIVSHARED_AUTOTEST_EXPORT
#endif

#endif
