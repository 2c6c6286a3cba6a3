#ifndef OSTIVSHARED_DBMAPPERS_H
#define OSTIVSHARED_DBMAPPERS_H

#include "ostivshared_export.h"

class CurrencyEntity;
class DocumentEntity;
class EmployeeEntity;
class ExpenseEntity;
class ExtendedDocumentEntity;
class ExtendedOrganizationEntity;
class OrganizationEntity;
class QSqlRecord;
class RegionEntity;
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
    static void mapToOrganizationEntity(const QSqlRecord &record, OrganizationEntity *entity);
    /** The organisation, then "dir_name", "dir_full_name" and "dir_dolzh" where the record has them. */
    static void mapToExtendedOrganizationEntity(const QSqlRecord &record, ExtendedOrganizationEntity *entity);
    static void mapToEmployeeEntity(const QSqlRecord &record, EmployeeEntity *entity);
    static void mapToCurrencyEntity(const QSqlRecord &record, CurrencyEntity *entity);
    static void mapToRegionEntity(const QSqlRecord &record, RegionEntity *entity);
    /** All 69 columns of "docs"; UUIDs are read from their text, with or without braces. */
    static void mapToDocumentEntity(const QSqlRecord &record, DocumentEntity *entity);
    /** The document, then "customer_name", "author_name" and "currency_name" where the record has them. */
    static void mapToExtendedDocumentEntity(const QSqlRecord &record, ExtendedDocumentEntity *entity);
    static void mapToExpenseEntity(const QSqlRecord &record, ExpenseEntity *entity);

private:
    dbMappers() = delete;
};

#endif
