#ifndef OSTIVSHARED_REGIONENTITY_H
#define OSTIVSHARED_REGIONENTITY_H

#include "baseentity.h"

/** A region ("Regions"), looked up by its @c Code. */
class OSTIVSHARED_EXPORT RegionEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "Regions")
    Q_CLASSINFO("primary_key", "RegionId")
    /** Key of the region. */
    Q_PROPERTY(int RegionId READ RegionId WRITE set_RegionId)
    /** The region's code, by which documents refer to it and the region is looked up. */
    Q_PROPERTY(int Code READ Code WRITE set_Code)
    /** The region's name. */
    Q_PROPERTY(QString Name READ Name WRITE set_Name)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit RegionEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int RegionId() const { return m_RegionId; }
    int Code() const { return m_Code; }
    QString Name() { return m_Name; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_RegionId(int value) { m_RegionId = value; }
    void set_Code(int value) { m_Code = value; }
    void set_Name(const QString &value) { m_Name = value; }
    ///@}

private:
    int m_RegionId = 0;
    int m_Code = 0;
    QString m_Name;
};

#endif
