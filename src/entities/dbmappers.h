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
class GeneralCoefficient6Entity;
class GeneralCoefficientEntity;
class NormativeEntity;
class NormativeParameterEntity;
class NormativeTreeEntity;
class PriceEntity;
class PrivateCoefficient6Entity;
class PrivateCoefficientEntity;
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

    static void mapToNormativeTreeEntity(const QSqlRecord &record, NormativeTreeEntity *node);
    static void mapToNormativeEntity(const QSqlRecord &record, NormativeEntity *entity);
    /** The common columns, then "tz_s"/"tz_r" for a Price5Entity or "value_p_c"/"value_k_c" for a Price8Entity. */
    static void mapToPriceEntity(const QSqlRecord &record, PriceEntity *price);
    /** The common columns, then "tz_s" and "tz_r" for a GeneralCoefficient5Entity. */
    static void mapToGeneralCoefficient(const QSqlRecord &record, GeneralCoefficientEntity *coefficient);
    /** The columns of a normative: base 6 keeps its general coefficients in that shape. */
    static void mapToGeneralCoefficient6(const QSqlRecord &record, GeneralCoefficient6Entity *coefficient);
    /**
     * The common columns; "parent" only where the record has it (otherwise the member is kept);
     * then "tz_s" and "tz_r" for a PrivateCoefficient5Entity.
     */
    static void mapToPrivateCoefficient(const QSqlRecord &record, PrivateCoefficientEntity *coefficient);
    static void mapToPrivateCoefficient6(const QSqlRecord &record, PrivateCoefficient6Entity *coefficient);
    static void mapToNormativeParameterEntity(const QSqlRecord &record, NormativeParameterEntity *parameter);

private:
    dbMappers() = delete;
};

#endif
