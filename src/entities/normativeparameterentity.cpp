/*
 * Constructs the parameter, passing the parent to BaseEntity; fields keep their defaults.
 */
#include "normativeparameterentity.h"

NormativeParameterEntity::NormativeParameterEntity(QObject *parent)
    : BaseEntity(parent)
{
}
