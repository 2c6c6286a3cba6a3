#ifndef OSTIVSHARED_IDENTITYENTITY_H
#define OSTIVSHARED_IDENTITYENTITY_H

#include "baseentity.h"

/** A record with an integer key. The key is a plain member: subclasses declare it as a property. */
class OSTIVSHARED_EXPORT IdentityEntity : public BaseEntity
{
    Q_OBJECT
public:
    explicit IdentityEntity(QObject *parent = nullptr);

    int id() const { return m_id; }
    void set_id(int id) { m_id = id; }

private:
    int m_id = 0;
};

#endif
