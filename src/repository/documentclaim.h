#ifndef OSTIVSHARED_DOCUMENTCLAIM_H
#define OSTIVSHARED_DOCUMENTCLAIM_H

#include "ostivshared_export.h"

#include <QDateTime>
#include <QString>

/**
 * Who holds a document for editing, as Repository::claimDocument() and Repository::documentClaim()
 * tell it. On a server the holder is a session: what the server knows of it is filled in.
 */
struct OSTIVSHARED_EXPORT DocumentClaim
{
    /** Whether a session holds the document. */
    bool held = false;
    /** Whether that session is this repository's. */
    bool ours = false;
    /** The holder's database role. */
    QString role;
    /** The holder's application, as its connection names it (the application name of a host of the library). */
    QString application;
    /** The holder's machine: its address, or "local" for a connection through the server's socket. */
    QString machine;
    /** When the holder's session with the server began. */
    QDateTime sessionStart;
};

#endif
