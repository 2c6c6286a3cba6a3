#include "dbmappers.h"

#include "currencyentity.h"
#include "dbmappers_p.h"
#include "employeeentity.h"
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
