/*
 * Constructs the tree node, passing the parent to BaseEntity; parent and nd start at 0.
 */
#include "normativetreeentity.h"

NormativeTreeEntity::NormativeTreeEntity(QObject *parent)
    : BaseEntity(parent)
{
}
