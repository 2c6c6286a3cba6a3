#ifndef OSTIVSHARED_DOCUMENTTRANSFER_H
#define OSTIVSHARED_DOCUMENTTRANSFER_H

#include "ostivshared_export.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

class DocumentEntity;
class Repository;

/**
 * Carries one estimate document with its expense lines from one database to another, for example
 * from the embedded file of a laptop to the team's server and back.
 *
 * The export is a JSON document of its own format ("ostiv-document", version 1): every column of
 * the document and of its lines, and the reference rows the document points to (customer and own
 * organisation, author, currency, region), each with every column.
 *
 * The import writes it into the repository's database as one unit, in a transaction of its own:
 * - references are matched by @c guid (the region by its code) and created where missing, with the
 *   document's keys of them remapped to the created rows; existing reference rows are not changed;
 * - a document with the same @c guid is updated, type included, and its lines made those of the
 *   file (matched by their @c guid; lines without one are replaced); otherwise it is created.
 * Importing the same file again changes nothing. The open mark is never carried: a created
 * document is closed, an updated one keeps its mark. Keys are the target's own.
 *
 * A text that is not such an export, one of another version, or one broken anywhere changes
 * nothing: the whole file is checked before the first write, and a failing write rolls back.
 */
class OSTIVSHARED_EXPORT DocumentTransfer
{
public:
    /** The version of the export format that exportDocument() writes and importDocument() reads. */
    static constexpr int FormatVersion = 1;
    /** The largest file importDocument() takes, in bytes (64 MiB); a document's export is far smaller. */
    static constexpr int FileSizeLimit = 64 * 1024 * 1024;

    /** Works on @p repository, which must outlive the transfer. */
    explicit DocumentTransfer(Repository *repository);

    /** @return the export of the document with key @p id, or an empty array (see errorString()). */
    QByteArray exportDocument(int id);
    /** @return the export of the document with @p guid, or an empty array (see errorString()). */
    QByteArray exportDocument(const QUuid &guid);

    /**
     * Imports @p json as described above. Must not be called inside a transaction of the host's.
     * @return the key of the document in this database, or 0 when nothing was imported (see
     * errorString()).
     */
    int importDocument(const QByteArray &json);
    /** @return true when the last successful import created the document, false when it updated it. */
    bool lastImportCreated() const { return m_created; }

    /** @return why the last export or import failed, in one line; empty after a success. */
    QString errorString() const { return m_error; }

private:
    class Import;
    QByteArray exportLoaded(DocumentEntity *document);

    Repository *m_repository;
    QString m_error;
    bool m_created = false;
};

#endif
