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
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    Q_PROPERTY(int type READ type WRITE set_type)
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(QString name_full READ name_full WRITE set_name_full)
    Q_PROPERTY(double nds READ nds WRITE set_nds)
    Q_PROPERTY(QString adres1 READ adres1 WRITE set_adres1)
    Q_PROPERTY(QString adres2 READ adres2 WRITE set_adres2)
    Q_PROPERTY(QString phone READ phone WRITE set_phone)
    Q_PROPERTY(QString inn READ inn WRITE set_inn)
    Q_PROPERTY(QString kpp READ kpp WRITE set_kpp)
    Q_PROPERTY(QString ogrn READ ogrn WRITE set_ogrn)
    Q_PROPERTY(QString okved READ okved WRITE set_okved)
    Q_PROPERTY(QString okpo READ okpo WRITE set_okpo)
    Q_PROPERTY(QString bank_name READ bank_name WRITE set_bank_name)
    Q_PROPERTY(QString bank_ks READ bank_ks WRITE set_bank_ks)
    Q_PROPERTY(QString bank_city READ bank_city WRITE set_bank_city)
    Q_PROPERTY(QString bank_bik READ bank_bik WRITE set_bank_bik)
    Q_PROPERTY(QString bank_rs READ bank_rs WRITE set_bank_rs)
    Q_PROPERTY(int dir READ dir WRITE set_dir)
    Q_PROPERTY(QString dir_vlize READ dir_vlize WRITE set_dir_vlize)
    Q_PROPERTY(QString basis READ basis WRITE set_basis)
public:
    explicit OrganizationEntity(QObject *parent = nullptr);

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
