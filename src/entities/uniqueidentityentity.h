#ifndef OSTIVSHARED_UNIQUEIDENTITYENTITY_H
#define OSTIVSHARED_UNIQUEIDENTITYENTITY_H

#include "identityentity.h"

#include <QUuid>

/** A record with an integer key and a UUID that identifies it across databases (never generated here). */
class OSTIVSHARED_EXPORT UniqueIdentityEntity : public IdentityEntity
{
    Q_OBJECT
public:
    explicit UniqueIdentityEntity(QObject *parent = nullptr);

    QUuid guid() const { return m_guid; }
    void set_guid(QUuid guid) { m_guid = guid; }

private:
    QUuid m_guid;
};

#endif
