#ifndef OSTIVSHARED_DBMAPPERS_P_H
#define OSTIVSHARED_DBMAPPERS_P_H

#include "recordmapping_p.h"

// The mapping of each entity class, shared by the public mappers and the repository's list reads.
namespace Mappings {
const RecordMapping &vat();
const RecordMapping &organization();
const RecordMapping &extendedOrganization();
const RecordMapping &employee();
const RecordMapping &currency();
const RecordMapping &region();
const RecordMapping &version();
const RecordMapping &document();
const RecordMapping &extendedDocument();
const RecordMapping &expense();
} // namespace Mappings

#endif
