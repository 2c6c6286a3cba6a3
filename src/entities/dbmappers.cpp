#include "dbmappers.h"

#include "dbmappers_p.h"
#include "vatentity.h"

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

void dbMappers::mapToVatEntity(const QSqlRecord &record, VatEntity *entity)
{
    Mappings::vat().map(record, entity);
}
