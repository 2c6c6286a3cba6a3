#ifndef OSTIVSHARED_CURRENCYENTITY_H
#define OSTIVSHARED_CURRENCYENTITY_H

#include "baseentity.h"

#include <QUuid>

/** A currency ("sprav_currency") with the Russian word forms of its whole and fractional units after 1, 2 and 5. */
class OSTIVSHARED_EXPORT CurrencyEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "sprav_currency")
    Q_CLASSINFO("primary_key", "id")
    /** Key of the currency. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** Identity of the currency across databases; documents refer to it (@c DocumentEntity::CurrencyId). */
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    /** The currency's code. */
    Q_PROPERTY(QString code READ code WRITE set_code)
    /** Short name. */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** Full name. */
    Q_PROPERTY(QString name_full READ name_full WRITE set_name_full)
    /** Grammatical gender of the whole unit's name, for writing amounts in words. */
    Q_PROPERTY(int whole_gender READ whole_gender WRITE set_whole_gender)
    /** The whole unit's name after the number 1 ("рубль"). */
    Q_PROPERTY(QString whole1 READ whole1 WRITE set_whole1)
    /** The whole unit's name after the number 2 ("рубля"). */
    Q_PROPERTY(QString whole2 READ whole2 WRITE set_whole2)
    /** The whole unit's name after the number 5 ("рублей"). */
    Q_PROPERTY(QString whole5 READ whole5 WRITE set_whole5)
    /** Grammatical gender of the fractional unit's name. */
    Q_PROPERTY(int fract_gender READ fract_gender WRITE set_fract_gender)
    /** The fractional unit's name after the number 1 ("копейка"). */
    Q_PROPERTY(QString fract1 READ fract1 WRITE set_fract1)
    /** The fractional unit's name after the number 2 ("копейки"). */
    Q_PROPERTY(QString fract2 READ fract2 WRITE set_fract2)
    /** The fractional unit's name after the number 5 ("копеек"). */
    Q_PROPERTY(QString fract5 READ fract5 WRITE set_fract5)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit CurrencyEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    QUuid guid() { return m_guid; }
    QString code() { return m_code; }
    QString name() { return m_name; }
    QString name_full() { return m_name_full; }
    int whole_gender() const { return m_whole_gender; }
    QString whole1() { return m_whole1; }
    QString whole2() { return m_whole2; }
    QString whole5() { return m_whole5; }
    int fract_gender() const { return m_fract_gender; }
    QString fract1() { return m_fract1; }
    QString fract2() { return m_fract2; }
    QString fract5() { return m_fract5; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_guid(QUuid value) { m_guid = value; }
    void set_code(const QString &value) { m_code = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_name_full(const QString &value) { m_name_full = value; }
    void set_whole_gender(int value) { m_whole_gender = value; }
    void set_whole1(const QString &value) { m_whole1 = value; }
    void set_whole2(const QString &value) { m_whole2 = value; }
    void set_whole5(const QString &value) { m_whole5 = value; }
    void set_fract_gender(int value) { m_fract_gender = value; }
    void set_fract1(const QString &value) { m_fract1 = value; }
    void set_fract2(const QString &value) { m_fract2 = value; }
    void set_fract5(const QString &value) { m_fract5 = value; }
    ///@}

private:
    int m_id = 0;
    QUuid m_guid;
    QString m_code;
    QString m_name;
    QString m_name_full;
    int m_whole_gender = 0;
    QString m_whole1;
    QString m_whole2;
    QString m_whole5;
    int m_fract_gender = 0;
    QString m_fract1;
    QString m_fract2;
    QString m_fract5;
};

#endif
