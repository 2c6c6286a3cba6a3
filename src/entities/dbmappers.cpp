#include "dbmappers.h"

#include "currencyentity.h"
#include "dbmappers_p.h"
#include "documententity.h"
#include "employeeentity.h"
#include "expenseentity.h"
#include "extendeddocumententity.h"
#include "extendedorganizationentity.h"
#include "regionentity.h"
#include "vatentity.h"
#include "versionentity.h"

const RecordMapping &Mappings::vat()
{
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
    static const RecordMapping mapping {
        {"RegionId", assign<&RegionEntity::set_RegionId>},
        {"Code", assign<&RegionEntity::set_Code>},
        {"Name", assign<&RegionEntity::set_Name>},
    };
    return mapping;
}

const RecordMapping &Mappings::version()
{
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
    static const RecordMapping mapping {
        {"id", assign<&E::set_id>},           {"guid", assign<&E::set_guid>},
        {"docid", assign<&E::set_docid>},     {"doc_guid", assign<&E::set_doc_guid>},
        {"number", assign<&E::set_number>},   {"name", assign<&E::set_name>},
        {"measure", assign<&E::set_measure>}, {"amount", assign<&E::set_amount>},
        {"basis", assign<&E::set_basis>},     {"value", assign<&E::set_value>},
    };
    return mapping;
}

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
