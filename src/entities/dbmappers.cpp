/*
 * Builds, for each record type, a RecordMapping from column names to setters named with
 * assign<&Setter>. It also provides the dbMappers functions that fill an entity from a QSqlRecord
 * through that mapping. Each mapping is a function-local static, built on its first call and
 * reused after that. A derived mapping takes a base mapping and adds entries, so extendedDocument
 * holds every document column plus three of its own. Entries marked Optional may be missing from
 * the record, and the entity then keeps that field. For prices and for general and private
 * coefficients, the *Of functions choose the mapping by the object's runtime class.
 */
#include "dbmappers.h"

#include "currencyentity.h"
#include "dbmappers_p.h"
#include "documententity.h"
#include "employeeentity.h"
#include "expenseentity.h"
#include "extendeddocumententity.h"
#include "extendedorganizationentity.h"
#include "generalcoefficient5entity.h"
#include "generalcoefficient6entity.h"
#include "normativeentity.h"
#include "normativeparameterentity.h"
#include "normativetreeentity.h"
#include "price5entity.h"
#include "price8entity.h"
#include "privatecoefficient5entity.h"
#include "privatecoefficient6entity.h"
#include "regionentity.h"
#include "vatentity.h"
#include "versionentity.h"

const RecordMapping &Mappings::vat()
{
    // Each entry pairs a column name of the record with the setter its value goes to; VAT rows
    // have four columns.
    static const RecordMapping mapping {
        {"id", assign<&VatEntity::set_id>},
        {"guid", assign<&VatEntity::set_guid>},
        {"name", assign<&VatEntity::set_name>},
        {"nds", assign<&VatEntity::set_nds>},
    };
    return mapping;
}

const RecordMapping &Mappings::organization()
{
    using E = OrganizationEntity;
    // The 22 organisation columns; extendedOrganization starts from this same list.
    static const RecordMapping mapping {
        {"id", assign<&E::set_id>},
        {"guid", assign<&E::set_guid>},
        {"type", assign<&E::set_type>},
        {"name", assign<&E::set_name>},
        {"name_full", assign<&E::set_name_full>},
        {"nds", assign<&E::set_nds>},
        {"adres1", assign<&E::set_adres1>},
        {"adres2", assign<&E::set_adres2>},
        {"phone", assign<&E::set_phone>},
        {"inn", assign<&E::set_inn>},
        {"kpp", assign<&E::set_kpp>},
        {"ogrn", assign<&E::set_ogrn>},
        {"okved", assign<&E::set_okved>},
        {"okpo", assign<&E::set_okpo>},
        {"bank_name", assign<&E::set_bank_name>},
        {"bank_ks", assign<&E::set_bank_ks>},
        {"bank_city", assign<&E::set_bank_city>},
        {"bank_bik", assign<&E::set_bank_bik>},
        {"bank_rs", assign<&E::set_bank_rs>},
        {"dir", assign<&E::set_dir>},
        {"dir_vlize", assign<&E::set_dir_vlize>},
        {"basis", assign<&E::set_basis>},
    };
    return mapping;
}

const RecordMapping &Mappings::extendedOrganization()
{
    using E = ExtendedOrganizationEntity;
    const auto optional = RecordMapping::Presence::Optional;
    // The base list is built first, through the call to organization(). The three director columns
    // are Optional, so a query without them still fills the 22 base columns and leaves these
    // fields as they were.
    static const RecordMapping mapping {organization(),
                                        {
                                            {"dir_name", assign<&E::set_dir_name>, optional},
                                            {"dir_full_name", assign<&E::set_dir_full_name>, optional},
                                            {"dir_dolzh", assign<&E::set_dir_dolzh>, optional},
                                        }};
    return mapping;
}

const RecordMapping &Mappings::employee()
{
    using E = EmployeeEntity;
    // Six employee columns; "org" goes to set_org as it stands.
    static const RecordMapping mapping {
        {"id", assign<&E::set_id>},
        {"guid", assign<&E::set_guid>},
        {"org", assign<&E::set_org>},
        {"name", assign<&E::set_name>},
        {"name_full", assign<&E::set_name_full>},
        {"name_dolzh", assign<&E::set_name_dolzh>},
    };
    return mapping;
}

const RecordMapping &Mappings::currency()
{
    using E = CurrencyEntity;
    // The 13 column names match CurrencyEntity's Q_PROPERTY names one for one, in declaration
    // order.
    static const RecordMapping mapping {
        {"id", assign<&E::set_id>},
        {"guid", assign<&E::set_guid>},
        {"code", assign<&E::set_code>},
        {"name", assign<&E::set_name>},
        {"name_full", assign<&E::set_name_full>},
        {"whole_gender", assign<&E::set_whole_gender>},
        {"whole1", assign<&E::set_whole1>},
        {"whole2", assign<&E::set_whole2>},
        {"whole5", assign<&E::set_whole5>},
        {"fract_gender", assign<&E::set_fract_gender>},
        {"fract1", assign<&E::set_fract1>},
        {"fract2", assign<&E::set_fract2>},
        {"fract5", assign<&E::set_fract5>},
    };
    return mapping;
}

const RecordMapping &Mappings::region()
{
    // Region and version columns are written with capitals, spelled here exactly as the record's
    // field names are looked up.
    static const RecordMapping mapping {
        {"RegionId", assign<&RegionEntity::set_RegionId>},
        {"Code", assign<&RegionEntity::set_Code>},
        {"Name", assign<&RegionEntity::set_Name>},
    };
    return mapping;
}

const RecordMapping &Mappings::version()
{
    // Four columns of a version row.
    static const RecordMapping mapping {
        {"DataType", assign<&VersionEntity::set_DataType>},
        {"Version1", assign<&VersionEntity::set_Version1>},
        {"Version2", assign<&VersionEntity::set_Version2>},
        {"Version3", assign<&VersionEntity::set_Version3>},
    };
    return mapping;
}

const RecordMapping &Mappings::document()
{
    using E = DocumentEntity;
    // The 69 document columns. None of them is marked Optional; CurrencyId holds the currency's
    // guid, which a document uses to refer to its currency.
    static const RecordMapping mapping {
        {"id", assign<&E::set_id>},
        {"guid", assign<&E::set_guid>},
        {"type", assign<&E::set_type>},
        {"date", assign<&E::set_date>},
        {"date_act", assign<&E::set_date_act>},
        {"nomer", assign<&E::set_nomer>},
        {"dog1", assign<&E::set_dog1>},
        {"dog2", assign<&E::set_dog2>},
        {"dog3", assign<&E::set_dog3>},
        {"comment", assign<&E::set_comment>},
        {"org", assign<&E::set_org>},
        {"author", assign<&E::set_author>},
        {"zakaz", assign<&E::set_zakaz>},
        {"object", assign<&E::set_object>},
        {"stad", assign<&E::set_stad>},
        {"etap", assign<&E::set_etap>},
        {"vid", assign<&E::set_vid>},
        {"ostiv_vid", assign<&E::set_ostiv_vid>},
        {"num", assign<&E::set_num>},
        {"nd", assign<&E::set_nd>},
        {"par_r", assign<&E::set_par_r>},
        {"value", assign<&E::set_value>},
        {"value_k", assign<&E::set_value_k>},
        {"value_l", assign<&E::set_value_l>},
        {"params", assign<&E::set_params>},
        {"act_num", assign<&E::set_act_num>},
        {"date_dopol", assign<&E::set_date_dopol>},
        {"free_jobs", assign<&E::set_free_jobs>},
        {"koef1_num", assign<&E::set_koef1_num>},
        {"koef2_num", assign<&E::set_koef2_num>},
        {"koefs1", assign<&E::set_koefs1>},
        {"koefs2", assign<&E::set_koefs2>},
        {"k1", assign<&E::set_k1>},
        {"k2", assign<&E::set_k2>},
        {"k3", assign<&E::set_k3>},
        {"k4", assign<&E::set_k4>},
        {"k5", assign<&E::set_k5>},
        {"k6", assign<&E::set_k6>},
        {"k1n", assign<&E::set_k1n>},
        {"k2n", assign<&E::set_k2n>},
        {"k3n", assign<&E::set_k3n>},
        {"k4n", assign<&E::set_k4n>},
        {"k5n", assign<&E::set_k5n>},
        {"k6n", assign<&E::set_k6n>},
        {"k2e", assign<&E::set_k2e>},
        {"k3e", assign<&E::set_k3e>},
        {"k4e", assign<&E::set_k4e>},
        {"k5e", assign<&E::set_k5e>},
        {"k6e", assign<&E::set_k6e>},
        {"opened", assign<&E::set_opened>},
        {"predoplata", assign<&E::set_predoplata>},
        {"kvartal", assign<&E::set_kvartal>},
        {"year", assign<&E::set_year>},
        {"stoimost", assign<&E::set_stoimost>},
        {"nds", assign<&E::set_nds>},
        {"avans", assign<&E::set_avans>},
        {"raboty_num", assign<&E::set_raboty_num>},
        {"raboty", assign<&E::set_raboty>},
        {"raboty_ostiv", assign<&E::set_raboty_ostiv>},
        {"avans_num", assign<&E::set_avans_num>},
        {"avansy", assign<&E::set_avansy>},
        {"avans_ostiv", assign<&E::set_avans_ostiv>},
        {"status", assign<&E::set_status>},
        {"act", assign<&E::set_act>},
        {"blank", assign<&E::set_blank>},
        {"CurrencyId", assign<&E::set_CurrencyId>},
        {"region", assign<&E::set_region>},
        {"PriceLevelCurQuarter", assign<&E::set_PriceLevelCurQuarter>},
        {"PriceLevelCurYear", assign<&E::set_PriceLevelCurYear>},
    };
    return mapping;
}

const RecordMapping &Mappings::extendedDocument()
{
    using E = ExtendedDocumentEntity;
    const auto optional = RecordMapping::Presence::Optional;
    // The 69 document columns plus three Optional joined names, for example 72 entries when a
    // query selects the customer, author and currency names.
    static const RecordMapping mapping {document(),
                                        {
                                            {"customer_name", assign<&E::set_customer_name>, optional},
                                            {"author_name", assign<&E::set_author_name>, optional},
                                            {"currency_name", assign<&E::set_currency_name>, optional},
                                        }};
    return mapping;
}

const RecordMapping &Mappings::expense()
{
    using E = ExpenseEntity;
    // Ten expense columns; a row carries both the document's id (docid) and its guid (doc_guid).
    static const RecordMapping mapping {
        {"id", assign<&E::set_id>},           {"guid", assign<&E::set_guid>},
        {"docid", assign<&E::set_docid>},     {"doc_guid", assign<&E::set_doc_guid>},
        {"number", assign<&E::set_number>},   {"name", assign<&E::set_name>},
        {"measure", assign<&E::set_measure>}, {"amount", assign<&E::set_amount>},
        {"basis", assign<&E::set_basis>},     {"value", assign<&E::set_value>},
    };
    return mapping;
}

const RecordMapping &Mappings::normativeTree()
{
    // Four columns of a tree node, "parent" among them.
    static const RecordMapping mapping {
        {"id", assign<&NormativeTreeEntity::set_id>},
        {"name", assign<&NormativeTreeEntity::set_name>},
        {"parent", assign<&NormativeTreeEntity::set_parent>},
        {"nd", assign<&NormativeTreeEntity::set_nd>},
    };
    return mapping;
}

const RecordMapping &Mappings::normative()
{
    // Eight columns. mapToGeneralCoefficient6 also uses this list, so these NormativeEntity
    // setters are applied to GeneralCoefficient6Entity objects too.
    static const RecordMapping mapping {
        {"id", assign<&NormativeEntity::set_id>},           {"deyst", assign<&NormativeEntity::set_deyst>},
        {"par_num", assign<&NormativeEntity::set_par_num>}, {"par1", assign<&NormativeEntity::set_par1>},
        {"par2", assign<&NormativeEntity::set_par2>},       {"par3", assign<&NormativeEntity::set_par3>},
        {"par4", assign<&NormativeEntity::set_par4>},       {"koefs2", assign<&NormativeEntity::set_koefs2>},
    };
    return mapping;
}

const RecordMapping &Mappings::price()
{
    // Thirteen price columns; price5 and price8 both start from this list.
    static const RecordMapping mapping {
        {"id", assign<&PriceEntity::set_id>},           {"nd", assign<&PriceEntity::set_nd>},
        {"col2", assign<&PriceEntity::set_col2>},       {"col3", assign<&PriceEntity::set_col3>},
        {"par1v", assign<&PriceEntity::set_par1v>},     {"par2v", assign<&PriceEntity::set_par2v>},
        {"par3v", assign<&PriceEntity::set_par3v>},     {"par4v", assign<&PriceEntity::set_par4v>},
        {"value_p", assign<&PriceEntity::set_value_p>}, {"value_k", assign<&PriceEntity::set_value_k>},
        {"value_l", assign<&PriceEntity::set_value_l>}, {"measure", assign<&PriceEntity::set_measure>},
        {"koefs", assign<&PriceEntity::set_koefs>},
    };
    return mapping;
}

const RecordMapping &Mappings::price5()
{
    // Adds tz_s and tz_r to the 13, for 15 entries; unlike the extended mappings, neither is
    // marked Optional.
    static const RecordMapping mapping {price(),
                                        {
                                            {"tz_s", assign<&Price5Entity::set_tz_s>},
                                            {"tz_r", assign<&Price5Entity::set_tz_r>},
                                        }};
    return mapping;
}

const RecordMapping &Mappings::price8()
{
    // Adds value_p_c and value_k_c to the 13, for 15 entries, neither marked Optional.
    static const RecordMapping mapping {price(),
                                        {
                                            {"value_p_c", assign<&Price8Entity::set_value_p_c>},
                                            {"value_k_c", assign<&Price8Entity::set_value_k_c>},
                                        }};
    return mapping;
}

const RecordMapping &Mappings::coefficient()
{
    // The seven columns that CoefficientEntity holds; the general and private coefficient mappings
    // build on them.
    static const RecordMapping mapping {
        {"id", assign<&CoefficientEntity::set_id>},           {"name", assign<&CoefficientEntity::set_name>},
        {"col2", assign<&CoefficientEntity::set_col2>},       {"col3", assign<&CoefficientEntity::set_col3>},
        {"value_p", assign<&CoefficientEntity::set_value_p>}, {"value_k", assign<&CoefficientEntity::set_value_k>},
        {"value_l", assign<&CoefficientEntity::set_value_l>},
    };
    return mapping;
}

const RecordMapping &Mappings::generalCoefficient5()
{
    // The seven coefficient columns plus tz_s and tz_r: nine entries.
    static const RecordMapping mapping {coefficient(),
                                        {
                                            {"tz_s", assign<&GeneralCoefficient5Entity::set_tz_s>},
                                            {"tz_r", assign<&GeneralCoefficient5Entity::set_tz_r>},
                                        }};
    return mapping;
}

// The one column of the family that may be absent: a private coefficient then keeps its parent.
const RecordMapping &Mappings::privateCoefficient()
{
    const auto optional = RecordMapping::Presence::Optional;
    // A private coefficient reads the same seven columns as a general one, plus parent when the
    // record has it, for eight entries.
    static const RecordMapping mapping {coefficient(),
                                        {
                                            {"parent", assign<&PrivateCoefficientEntity::set_parent>, optional},
                                        }};
    return mapping;
}

const RecordMapping &Mappings::privateCoefficient5()
{
    // This builds on privateCoefficient, not on coefficient, so it keeps the Optional parent: 7 +
    // 1 + 2 = 10 entries.
    static const RecordMapping mapping {privateCoefficient(),
                                        {
                                            {"tz_s", assign<&PrivateCoefficient5Entity::set_tz_s>},
                                            {"tz_r", assign<&PrivateCoefficient5Entity::set_tz_r>},
                                        }};
    return mapping;
}

const RecordMapping &Mappings::privateCoefficient6()
{
    // This list stands alone and is not built on coefficient(), although it shares some column
    // names with it; it has 22 entries.
    static const RecordMapping mapping {
        {"id", assign<&PrivateCoefficient6Entity::set_id>},
        {"nd", assign<&PrivateCoefficient6Entity::set_nd>},
        {"name", assign<&PrivateCoefficient6Entity::set_name>},
        {"full_name", assign<&PrivateCoefficient6Entity::set_full_name>},
        {"basis", assign<&PrivateCoefficient6Entity::set_basis>},
        {"value_p", assign<&PrivateCoefficient6Entity::set_value_p>},
        {"value_k", assign<&PrivateCoefficient6Entity::set_value_k>},
        {"value_l", assign<&PrivateCoefficient6Entity::set_value_l>},
        {"value_dop1", assign<&PrivateCoefficient6Entity::set_value_dop1>},
        {"value_dop2", assign<&PrivateCoefficient6Entity::set_value_dop2>},
        {"non_standard", assign<&PrivateCoefficient6Entity::set_non_standard>},
        {"is_pol", assign<&PrivateCoefficient6Entity::set_is_pol>},
        {"is_kam", assign<&PrivateCoefficient6Entity::set_is_kam>},
        {"is_lab", assign<&PrivateCoefficient6Entity::set_is_lab>},
        {"is_dop1", assign<&PrivateCoefficient6Entity::set_is_dop1>},
        {"is_dop2", assign<&PrivateCoefficient6Entity::set_is_dop2>},
        {"formula", assign<&PrivateCoefficient6Entity::set_formula>},
        {"min_value", assign<&PrivateCoefficient6Entity::set_min_value>},
        {"max_value", assign<&PrivateCoefficient6Entity::set_max_value>},
        {"hint", assign<&PrivateCoefficient6Entity::set_hint>},
        {"Group", assign<&PrivateCoefficient6Entity::set_Group>},
        {"AmountIsInt", assign<&PrivateCoefficient6Entity::set_AmountIsInt>},
    };
    return mapping;
}

const RecordMapping &Mappings::normativeParameter()
{
    // Three columns of a normative parameter.
    static const RecordMapping mapping {
        {"id", assign<&NormativeParameterEntity::set_id>},
        {"name", assign<&NormativeParameterEntity::set_name>},
        {"value", assign<&NormativeParameterEntity::set_value>},
    };
    return mapping;
}

// The class of the object, not the table it came from, decides which extra columns are read.
const RecordMapping &Mappings::priceOf(const PriceEntity *price)
{
    // qobject_cast checks the runtime class, so a Price8Entity passed as a PriceEntity pointer
    // gets price8's 15 entries.
    if (qobject_cast<const Price5Entity *>(price))
        return price5();
    if (qobject_cast<const Price8Entity *>(price))
        return price8();
    // The parameter named price hides the function of that name, so the function must be called
    // with the class name.
    return Mappings::price();
}

const RecordMapping &Mappings::generalCoefficientOf(const GeneralCoefficientEntity *coefficient)
{
    // A GeneralCoefficient5Entity gets nine entries and any other general coefficient gets
    // coefficient's seven; the class name is needed because the parameter hides coefficient().
    return qobject_cast<const GeneralCoefficient5Entity *>(coefficient) ? generalCoefficient5()
                                                                        : Mappings::coefficient();
}

const RecordMapping &Mappings::privateCoefficientOf(const PrivateCoefficientEntity *coefficient)
{
    // A PrivateCoefficient5Entity gets ten entries and any other private coefficient gets
    // privateCoefficient's eight.
    return qobject_cast<const PrivateCoefficient5Entity *>(coefficient) ? privateCoefficient5() : privateCoefficient();
}

// Each mapper hands its record and entity to one mapping's map. The first call of each mapper
// builds that mapping's static.
void dbMappers::mapToVatEntity(const QSqlRecord &record, VatEntity *entity)
{
    Mappings::vat().map(record, entity);
}

void dbMappers::mapToOrganizationEntity(const QSqlRecord &record, OrganizationEntity *entity)
{
    Mappings::organization().map(record, entity);
}

void dbMappers::mapToExtendedOrganizationEntity(const QSqlRecord &record, ExtendedOrganizationEntity *entity)
{
    Mappings::extendedOrganization().map(record, entity);
}

void dbMappers::mapToEmployeeEntity(const QSqlRecord &record, EmployeeEntity *entity)
{
    Mappings::employee().map(record, entity);
}

void dbMappers::mapToCurrencyEntity(const QSqlRecord &record, CurrencyEntity *entity)
{
    Mappings::currency().map(record, entity);
}

void dbMappers::mapToRegionEntity(const QSqlRecord &record, RegionEntity *entity)
{
    Mappings::region().map(record, entity);
}

void dbMappers::mapToDocumentEntity(const QSqlRecord &record, DocumentEntity *entity)
{
    Mappings::document().map(record, entity);
}

void dbMappers::mapToExtendedDocumentEntity(const QSqlRecord &record, ExtendedDocumentEntity *entity)
{
    Mappings::extendedDocument().map(record, entity);
}

void dbMappers::mapToExpenseEntity(const QSqlRecord &record, ExpenseEntity *entity)
{
    Mappings::expense().map(record, entity);
}

void dbMappers::mapToNormativeTreeEntity(const QSqlRecord &record, NormativeTreeEntity *node)
{
    Mappings::normativeTree().map(record, node);
}

void dbMappers::mapToNormativeEntity(const QSqlRecord &record, NormativeEntity *entity)
{
    Mappings::normative().map(record, entity);
}

void dbMappers::mapToPriceEntity(const QSqlRecord &record, PriceEntity *price)
{
    // The mapping is chosen by the object's class, not by the table the record came from.
    Mappings::priceOf(price).map(record, price);
}

void dbMappers::mapToGeneralCoefficient(const QSqlRecord &record, GeneralCoefficientEntity *coefficient)
{
    Mappings::generalCoefficientOf(coefficient).map(record, coefficient);
}

void dbMappers::mapToGeneralCoefficient6(const QSqlRecord &record, GeneralCoefficient6Entity *coefficient)
{
    // The normative list is used here, not a coefficient one: eight columns.
    Mappings::normative().map(record, coefficient);
}

void dbMappers::mapToPrivateCoefficient(const QSqlRecord &record, PrivateCoefficientEntity *coefficient)
{
    Mappings::privateCoefficientOf(coefficient).map(record, coefficient);
}

void dbMappers::mapToPrivateCoefficient6(const QSqlRecord &record, PrivateCoefficient6Entity *coefficient)
{
    // No class dispatch is done here; the 22-entry list applies to every object passed in.
    Mappings::privateCoefficient6().map(record, coefficient);
}

void dbMappers::mapToNormativeParameterEntity(const QSqlRecord &record, NormativeParameterEntity *parameter)
{
    Mappings::normativeParameter().map(record, parameter);
}
