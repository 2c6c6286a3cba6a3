/*
 * Constructs the normative, passing the parent to BaseEntity; fields keep their defaults.
 */
#include "normativeentity.h"

NormativeEntity::NormativeEntity(QObject *parent)
    : BaseEntity(parent)
{
}
