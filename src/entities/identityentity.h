#ifndef OSTIVSHARED_IDENTITYENTITY_H
#define OSTIVSHARED_IDENTITYENTITY_H

#include "baseentity.h"

/** A record with an integer key. The key is a plain member: subclasses declare it as a property. */
class OSTIVSHARED_EXPORT IdentityEntity : public BaseEntity
{
    Q_OBJECT
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit IdentityEntity(QObject *parent = nullptr);

    /** Key of the record. */
    int id() const { return m_id; }

    /** Stores the value as given: no check, no signal. */
    void set_id(int id) { m_id = id; }

private:
    int m_id = 0;
};

#endif
