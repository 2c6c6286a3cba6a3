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
    /** The 22 columns of "sprav_org". */
    static void mapToOrganizationEntity(const QSqlRecord &record, OrganizationEntity *entity);
    /** The organisation, then "dir_name", "dir_full_name" and "dir_dolzh" where the record has them. */
    static void mapToExtendedOrganizationEntity(const QSqlRecord &record, ExtendedOrganizationEntity *entity);
    /** The six columns of "sprav_sotr"; @c org is the organisation's UUID read from its text. */
    static void mapToEmployeeEntity(const QSqlRecord &record, EmployeeEntity *entity);
    /** The 13 columns of "sprav_currency". */
    static void mapToCurrencyEntity(const QSqlRecord &record, CurrencyEntity *entity);
    /** "RegionId", "Code" and "Name" of "Regions". */
    static void mapToRegionEntity(const QSqlRecord &record, RegionEntity *entity);
    /** All 69 columns of "docs"; UUIDs are read from their text, with or without braces. */
    static void mapToDocumentEntity(const QSqlRecord &record, DocumentEntity *entity);
    /** The document, then "customer_name", "author_name" and "currency_name" where the record has them. */
    static void mapToExtendedDocumentEntity(const QSqlRecord &record, ExtendedDocumentEntity *entity);
    /** The ten columns of "doc_expenses". */
    static void mapToExpenseEntity(const QSqlRecord &record, ExpenseEntity *entity);

    /** "id", "name", "parent" and "nd" of a node of the section tree. */
    static void mapToNormativeTreeEntity(const QSqlRecord &record, NormativeTreeEntity *node);
    /** "id", "deyst", "par_num", "par1" to "par4" and "koefs2" of a normative. */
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
    /** The 22 columns of a private coefficient of base 6 ("geo6_base4"). */
    static void mapToPrivateCoefficient6(const QSqlRecord &record, PrivateCoefficient6Entity *coefficient);
    /** "id", "name" and "value" of a base parameter. */
    static void mapToNormativeParameterEntity(const QSqlRecord &record, NormativeParameterEntity *parameter);

private:
    dbMappers() = delete;
};

#endif
