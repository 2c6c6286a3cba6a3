#ifndef OSTIVSHARED_ORGANIZATIONENTITY_H
#define OSTIVSHARED_ORGANIZATIONENTITY_H

#include "baseentity.h"

#include <QUuid>

/** An organisation of the reference book "sprav_org": a customer, a contractor or the user's own firm, told apart by @c
 * type. */
class OSTIVSHARED_EXPORT OrganizationEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "sprav_org")
    Q_CLASSINFO("primary_key", "id")
    /** Key of the organisation. */
    Q_PROPERTY(int id READ id WRITE set_id)
    /** Identity of the organisation across databases; employees refer to it by this (@c EmployeeEntity::org). */
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    /** Kind of organisation, one of the codes of @ref OrganizationType (customer, own firm, ...). */
    Q_PROPERTY(int type READ type WRITE set_type)
    /** Short name, as lists and documents show it. */
    Q_PROPERTY(QString name READ name WRITE set_name)
    /** Full legal name. */
    Q_PROPERTY(QString name_full READ name_full WRITE set_name_full)
    /** The organisation's VAT rate. */
    Q_PROPERTY(double nds READ nds WRITE set_nds)
    /** First address (usually the legal one). */
    Q_PROPERTY(QString adres1 READ adres1 WRITE set_adres1)
    /** Second address (usually the postal one). */
    Q_PROPERTY(QString adres2 READ adres2 WRITE set_adres2)
    /** Telephone. */
    Q_PROPERTY(QString phone READ phone WRITE set_phone)
    /** Taxpayer identification number (INN). */
    Q_PROPERTY(QString inn READ inn WRITE set_inn)
    /** Tax registration reason code (KPP). */
    Q_PROPERTY(QString kpp READ kpp WRITE set_kpp)
    /** Primary state registration number (OGRN). */
    Q_PROPERTY(QString ogrn READ ogrn WRITE set_ogrn)
    /** Economic activity classification code (OKVED). */
    Q_PROPERTY(QString okved READ okved WRITE set_okved)
    /** Enterprise classification code (OKPO). */
    Q_PROPERTY(QString okpo READ okpo WRITE set_okpo)
    /** Name of the organisation's bank. */
    Q_PROPERTY(QString bank_name READ bank_name WRITE set_bank_name)
    /** Correspondent account of the bank. */
    Q_PROPERTY(QString bank_ks READ bank_ks WRITE set_bank_ks)
    /** City of the bank. */
    Q_PROPERTY(QString bank_city READ bank_city WRITE set_bank_city)
    /** Bank identification code (BIK). */
    Q_PROPERTY(QString bank_bik READ bank_bik WRITE set_bank_bik)
    /** Settlement account of the organisation at its bank. */
    Q_PROPERTY(QString bank_rs READ bank_rs WRITE set_bank_rs)
    /** Key (@c id) of the employee who is the director; 0 when there is none. */
    Q_PROPERTY(int dir READ dir WRITE set_dir)
    /** Wording that names the person acting for the organisation in documents ("in the person of ..."). */
    Q_PROPERTY(QString dir_vlize READ dir_vlize WRITE set_dir_vlize)
    /** What that person acts on, as text (charter, power of attorney, ...). */
    Q_PROPERTY(QString basis READ basis WRITE set_basis)
public:
    /** Makes a record with every field at its default: 0, false, an empty text, a null date or UUID. */
    explicit OrganizationEntity(QObject *parent = nullptr);

    /// @name Getters
    ///@{
    /** Returns the column the getter is named after; the property of that name says what it holds. */
    int id() const { return m_id; }
    QUuid guid() const { return m_guid; }
    int type() const { return m_type; }
    QString name() { return m_name; }
    QString name_full() { return m_name_full; }
    double nds() const { return m_nds; }
    QString adres1() { return m_adres1; }
    QString adres2() { return m_adres2; }
    QString phone() { return m_phone; }
    QString inn() { return m_inn; }
    QString kpp() { return m_kpp; }
    QString ogrn() { return m_ogrn; }
    QString okved() { return m_okved; }
    QString okpo() { return m_okpo; }
    QString bank_name() { return m_bank_name; }
    QString bank_ks() { return m_bank_ks; }
    QString bank_city() { return m_bank_city; }
    QString bank_bik() { return m_bank_bik; }
    QString bank_rs() { return m_bank_rs; }
    int dir() { return m_dir; }
    QString dir_vlize() { return m_dir_vlize; }
    QString basis() { return m_basis; }
    ///@}

    /// @name Setters
    ///@{
    /** Stores its value in the field the setter is named after, as given: no check, no signal. */
    void set_id(int value) { m_id = value; }
    void set_guid(QUuid value) { m_guid = value; }
    void set_type(int value) { m_type = value; }
    void set_name(const QString &value) { m_name = value; }
    void set_name_full(const QString &value) { m_name_full = value; }
    void set_nds(double value) { m_nds = value; }
    void set_adres1(const QString &value) { m_adres1 = value; }
    void set_adres2(const QString &value) { m_adres2 = value; }
    void set_phone(const QString &value) { m_phone = value; }
    void set_inn(const QString &value) { m_inn = value; }
    void set_kpp(const QString &value) { m_kpp = value; }
    void set_ogrn(const QString &value) { m_ogrn = value; }
    void set_okved(const QString &value) { m_okved = value; }
    void set_okpo(const QString &value) { m_okpo = value; }
    void set_bank_name(const QString &value) { m_bank_name = value; }
    void set_bank_ks(const QString &value) { m_bank_ks = value; }
    void set_bank_city(const QString &value) { m_bank_city = value; }
    void set_bank_bik(const QString &value) { m_bank_bik = value; }
    void set_bank_rs(const QString &value) { m_bank_rs = value; }
    void set_dir(int value) { m_dir = value; }
    void set_dir_vlize(const QString &value) { m_dir_vlize = value; }
    void set_basis(const QString &value) { m_basis = value; }
    ///@}

private:
    int m_id = 0;
    QUuid m_guid;
    int m_type = 0;
    QString m_name;
    QString m_name_full;
    double m_nds = 0.0;
    QString m_adres1;
    QString m_adres2;
    QString m_phone;
    QString m_inn;
    QString m_kpp;
    QString m_ogrn;
    QString m_okved;
    QString m_okpo;
    QString m_bank_name;
    QString m_bank_ks;
    QString m_bank_city;
    QString m_bank_bik;
    QString m_bank_rs;
    int m_dir = 0;
    QString m_dir_vlize;
    QString m_basis;
};

#endif
