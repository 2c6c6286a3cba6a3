/*
 * Defines the DocumentEntity constructor, which only hands the parent to BaseEntity.
 */
#include "documententity.h"

DocumentEntity::DocumentEntity(QObject *parent)
    : BaseEntity(parent)
{
}
