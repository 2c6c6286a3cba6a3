/*
 * Constructs a VatEntity with id 0, a null guid, an empty name and nds 0.0.
 */
#include "vatentity.h"

VatEntity::VatEntity(QObject *parent)
    : BaseEntity(parent)
{
}
