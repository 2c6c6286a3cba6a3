#ifndef OSTIVSHARED_NORMATIVETREEENTITY_H
#define OSTIVSHARED_NORMATIVETREEENTITY_H

#include "baseentity.h"

/**
 * A node of the section tree of a normative base (table kind 1, `geo<N>_base1`); @c parent is the
 * @c id of the parent node in the same table.
 */
class OSTIVSHARED_EXPORT NormativeTreeEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    /** Key of the node. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** The node's name as shown in the section tree. */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** Key (@c id) of the parent node in the same table; 0 for a top-level node. */
    Q_PROPERTY(int parent READ parent WRITE set_parent)
    /** The node's @c nd key: the price rows of the section carry the same @c nd. */
    Q_PROPERTY(int nd READ nd WRITE set_nd)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit NormativeTreeEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    QString name() { return m_name; }
    int parent() const { return m_parent; }
    int nd() { return m_nd; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_parent(int value) { m_parent = value; }
    void set_nd(int value) { m_nd = value; }
    ///@}

private:
    int m_id = 0;
    QString m_name;
    int m_parent = 0;
    int m_nd = 0;
};

#endif
