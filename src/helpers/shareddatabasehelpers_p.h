#ifndef OSTIVSHARED_SHAREDDATABASEHELPERS_P_H
#define OSTIVSHARED_SHAREDDATABASEHELPERS_P_H

// Internal to the library and its tests; never installed.

#include "autotestexport_p.h"

namespace SharedDatabaseHelpersPrivate {
/** The points between the steps of a restore, in order. */
enum class RestoreStep {
    CopyWritten, // the pristine copy lies complete beside the working file
    OldFileSettled, // SQLite has brought the old file to a state that needs no journal or log
    CompanionsCleared, // no journal or log is left beside the old file
    Renamed, // the copy has replaced the working file
};

/** Answers true where the restore is to stop, as if the process had died there. */
using Interruption = bool (*)(RestoreStep step);

/** Lets a test stop restores at a step of its choice; null lets them run through. */
OSTIVSHARED_AUTOTEST_EXPORT void setRestoreInterruption(Interruption interruption);
} // namespace SharedDatabaseHelpersPrivate

#endif
