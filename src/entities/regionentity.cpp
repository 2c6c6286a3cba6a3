/*
 * Constructs a RegionEntity; RegionId and Code start at 0 and Name is empty.
 */
#include "regionentity.h"

RegionEntity::RegionEntity(QObject *parent)
    : BaseEntity(parent)
{
}
