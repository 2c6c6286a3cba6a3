/*
 * Constructs version records, either all zero or from given parts.
 */
#include "versionentity.h"

VersionEntity::VersionEntity(QObject *parent)
    : BaseEntity(parent)
{
}

// Takes no parent; passes nullptr to BaseEntity.
VersionEntity::VersionEntity(int dataType, int version1, int version2, int version3)
    : BaseEntity(nullptr)
    , m_DataType(dataType)
    , m_Version1(version1)
    , m_Version2(version2)
    , m_Version3(version3)
{
}
