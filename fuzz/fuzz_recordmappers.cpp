// The record mappers fed records of random field names (the columns they look for among others),
// types and values, as a damaged or foreign table would deliver them.

#include "fuzzinput.h"
#include <OstivShared/currencyentity.h>
#include <OstivShared/dbmappers.h>
#include <OstivShared/documententity.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/extendedorganizationentity.h>
#include <OstivShared/generalcoefficient5entity.h>
#include <OstivShared/generalcoefficient6entity.h>
#include <OstivShared/normativeparameterentity.h>
#include <OstivShared/normativetreeentity.h>
#include <OstivShared/price5entity.h>
#include <OstivShared/price8entity.h>
#include <OstivShared/privatecoefficient5entity.h>
#include <OstivShared/privatecoefficient6entity.h>
#include <OstivShared/regionentity.h>
#include <OstivShared/vatentity.h>

#include <QDate>
#include <QMetaProperty>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
// Nine classes whose own property names fieldName draws from. The mappers below cover more
// classes, which see these names mixed with others.
const QMetaObject *const Entities[] = {
    &DocumentEntity::staticMetaObject,
    &ExpenseEntity::staticMetaObject,
    &VatEntity::staticMetaObject,
    &OrganizationEntity::staticMetaObject,
    &EmployeeEntity::staticMetaObject,
    &CurrencyEntity::staticMetaObject,
    &RegionEntity::staticMetaObject,
    &PriceEntity::staticMetaObject,
    &PrivateCoefficient6Entity::staticMetaObject,
};

QVariant value(FuzzInput &input)
{
    // The byte modulo 9 picks the kind of value. Cases 7 and 8 both fall to default, so text comes
    // twice as often as any other kind.
    switch (input.byte() % 9) {
    case 0:
        return QVariant();
    case 1:
        // Three bytes land in the top byte, bits 24 to 31 and the bottom byte of a 64-bit integer,
        // so both tiny and very large values occur.
        return qlonglong(qint64(input.byte()) << 56 | qint64(input.byte()) << 24 | input.byte());
    case 2: {
        // Up to 8 bytes, padded with zero bytes when input runs short, are copied bit for bit into
        // a double. NaN, infinities and subnormals therefore arrive as well as ordinary numbers.
        const QByteArray raw = input.bytes(8).leftJustified(8, '\0');
        double number;
        memcpy(&number, raw.constData(), sizeof number);
        return number;
    }
    case 3:
        return input.bytes(24);
    case 4:
        // Julian days run from -5,000,000 for byte 0 to 5,200,000 for byte 255, in steps of
        // 40,000.
        return QDate::fromJulianDay(qint64(input.byte()) * 40000 - 5000000);
    case 5:
        // Text that does not parse as a uuid gives a null QUuid.
        return QUuid(input.text(40));
    case 6:
        return bool(input.byte() & 1);
    default:
        return input.text(40);
    }
}

// A column name of one of the entity classes, most of the time, or anything else.
QString fieldName(FuzzInput &input)
{
    // 200 of the 256 byte values pick a known column name. The class is chosen by choice modulo
    // the number of classes, and the property by a further byte modulo that class's own property
    // count. The other 56 values give random text.
    const uint8_t choice = input.byte();
    if (choice < 200) {
        const QMetaObject *meta = Entities[choice % (sizeof Entities / sizeof *Entities)];
        const int count = meta->propertyCount() - meta->propertyOffset();
        return QString::fromLatin1(meta->property(meta->propertyOffset() + input.byte() % count).name());
    }
    return input.text(16);
}

// Maps into an @p Entity through the mapper of its class or of a base class it shares a mapper with.
template<typename Entity, typename Base> void map(void (*mapper)(const QSqlRecord &, Base *), const QSqlRecord &record)
{
    // The unique_ptr deletes the entity after mapping, so every mapper runs against a fresh
    // default-constructed object. Base lets a derived class go through its base's mapper, as
    // Price5Entity and Price8Entity do through mapToPriceEntity.
    const std::unique_ptr<Entity> entity(new Entity);
    mapper(record, entity.get());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    QSqlRecord record;
    // Up to 47 fields. The loop stops early when the input runs out, so a record may be empty.
    const int fields = input.byte() % 48;
    for (int i = 0; i < fields && !input.atEnd(); ++i) {
        const QVariant v = value(input);
        // The field's declared type follows the value's. Names may repeat, so a record can hold
        // the same column twice with different types.
        QSqlField field(fieldName(input), v.type());
        field.setValue(v);
        record.append(field);
    }
    // Every mapper reads the same record, each picking out the fields it looks for among all the
    // rest.
    map<VatEntity>(&dbMappers::mapToVatEntity, record);
    map<OrganizationEntity>(&dbMappers::mapToOrganizationEntity, record);
    map<ExtendedOrganizationEntity>(&dbMappers::mapToExtendedOrganizationEntity, record);
    map<EmployeeEntity>(&dbMappers::mapToEmployeeEntity, record);
    map<CurrencyEntity>(&dbMappers::mapToCurrencyEntity, record);
    map<RegionEntity>(&dbMappers::mapToRegionEntity, record);
    map<DocumentEntity>(&dbMappers::mapToDocumentEntity, record);
    map<ExtendedDocumentEntity>(&dbMappers::mapToExtendedDocumentEntity, record);
    map<ExpenseEntity>(&dbMappers::mapToExpenseEntity, record);
    map<NormativeTreeEntity>(&dbMappers::mapToNormativeTreeEntity, record);
    map<NormativeEntity>(&dbMappers::mapToNormativeEntity, record);
    map<PriceEntity>(&dbMappers::mapToPriceEntity, record);
    map<Price5Entity>(&dbMappers::mapToPriceEntity, record);
    map<Price8Entity>(&dbMappers::mapToPriceEntity, record);
    map<GeneralCoefficientEntity>(&dbMappers::mapToGeneralCoefficient, record);
    map<GeneralCoefficient5Entity>(&dbMappers::mapToGeneralCoefficient, record);
    map<GeneralCoefficient6Entity>(&dbMappers::mapToGeneralCoefficient6, record);
    map<PrivateCoefficientEntity>(&dbMappers::mapToPrivateCoefficient, record);
    map<PrivateCoefficient5Entity>(&dbMappers::mapToPrivateCoefficient, record);
    map<PrivateCoefficient6Entity>(&dbMappers::mapToPrivateCoefficient6, record);
    map<NormativeParameterEntity>(&dbMappers::mapToNormativeParameterEntity, record);
    return 0;
}
