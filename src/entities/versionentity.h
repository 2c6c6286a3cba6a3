#ifndef OSTIVSHARED_VERSIONENTITY_H
#define OSTIVSHARED_VERSIONENTITY_H

#include "baseentity.h"

/** The version of one kind of stored data ("tabVersion"). */
class OSTIVSHARED_EXPORT VersionEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "tabVersion")
    Q_CLASSINFO("primary_key", "DataType")
    /** The kind of data whose version the row records; the key of the table. */
    Q_PROPERTY(int DataType READ DataType WRITE set_DataType)
    /** First (major) component of the version. */
    Q_PROPERTY(int Version1 READ Version1 WRITE set_Version1)
    /** Second component of the version. */
    Q_PROPERTY(int Version2 READ Version2 WRITE set_Version2)
    /** Third component of the version. */
    Q_PROPERTY(int Version3 READ Version3 WRITE set_Version3)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit VersionEntity(QObject *parent = nullptr);
    /** Makes the version @p version1.@p version2.@p version3 of the data kind @p dataType. */
    VersionEntity(int dataType, int version1, int version2, int version3);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int DataType() const { return m_DataType; }
    int Version1() const { return m_Version1; }
    int Version2() const { return m_Version2; }
    int Version3() const { return m_Version3; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_DataType(int value) { m_DataType = value; }
    void set_Version1(int value) { m_Version1 = value; }
    void set_Version2(int value) { m_Version2 = value; }
    void set_Version3(int value) { m_Version3 = value; }
    ///@}

private:
    int m_DataType = 0;
    int m_Version1 = 0;
    int m_Version2 = 0;
    int m_Version3 = 0;
};

#endif
