/*
 * Constructs the document, passing the parent to DocumentEntity; the names start empty.
 */
#include "extendeddocumententity.h"

ExtendedDocumentEntity::ExtendedDocumentEntity(QObject *parent)
    : DocumentEntity(parent)
{
}
