#ifndef OSTIVSHARED_DBMAPPERS_P_H
#define OSTIVSHARED_DBMAPPERS_P_H

#include "recordmapping_p.h"

class GeneralCoefficientEntity;
class PriceEntity;
class PrivateCoefficientEntity;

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
const RecordMapping &normativeTree();
const RecordMapping &normative();
const RecordMapping &price();
const RecordMapping &price5();
const RecordMapping &price8();
const RecordMapping &coefficient();
const RecordMapping &generalCoefficient5();
const RecordMapping &privateCoefficient();
const RecordMapping &privateCoefficient5();
const RecordMapping &privateCoefficient6();
const RecordMapping &normativeParameter();
/** The mapping that matches the object's class. */
const RecordMapping &priceOf(const PriceEntity *price);
const RecordMapping &generalCoefficientOf(const GeneralCoefficientEntity *coefficient);
const RecordMapping &privateCoefficientOf(const PrivateCoefficientEntity *coefficient);
} // namespace Mappings

#endif
