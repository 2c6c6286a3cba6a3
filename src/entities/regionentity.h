#ifndef OSTIVSHARED_REGIONENTITY_H
#define OSTIVSHARED_REGIONENTITY_H

#include "baseentity.h"

/** A region ("Regions"), looked up by its @c Code. */
class OSTIVSHARED_EXPORT RegionEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "Regions")
    Q_CLASSINFO("primary_key", "RegionId")
    Q_PROPERTY(int RegionId READ RegionId WRITE set_RegionId)
    Q_PROPERTY(int Code READ Code WRITE set_Code)
    Q_PROPERTY(QString Name READ Name WRITE set_Name)
public:
    explicit RegionEntity(QObject *parent = nullptr);

    int RegionId() const { return m_RegionId; }
    int Code() const { return m_Code; }
    QString Name() { return m_Name; }

    void set_RegionId(int value) { m_RegionId = value; }
    void set_Code(int value) { m_Code = value; }
    void set_Name(const QString &value) { m_Name = value; }

private:
    int m_RegionId = 0;
    int m_Code = 0;
    QString m_Name;
};

#endif
