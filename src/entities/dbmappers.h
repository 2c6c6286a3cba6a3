#ifndef OSTIVSHARED_DBMAPPERS_H
#define OSTIVSHARED_DBMAPPERS_H

#include "ostivshared_export.h"

class QSqlRecord;
class VatEntity;

/**
 * Fill entities from query records. Fields are read by name (case-insensitively); a field the record
 * lacks, or a NULL, reads as the empty value of its type. The entity must not be null.
 */
class OSTIVSHARED_EXPORT dbMappers
{
public:
    /** "id", "guid", "name", "nds"; the rate is read as a double, so a stored 0.18 stays 0.18. */
    static void mapToVatEntity(const QSqlRecord &record, VatEntity *entity);

private:
    dbMappers() = delete;
};

#endif
