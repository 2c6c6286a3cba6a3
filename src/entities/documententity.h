/*
 * Holds one row of the "docs" table as a QObject whose 69 properties each pair a getter, a set_
 * setter and a private member of the same name. The class info names the table and marks "id" as
 * the primary key, so code that walks the meta-object can find the table, the key and each column
 * by name without knowing this class. Adding a column means adding a Q_PROPERTY line, a getter, a
 * setter and a member, and the READ and WRITE names must match the functions exactly or moc's
 * generated code fails to compile. Nothing is computed or checked: each value is stored and
 * returned as given.
 */
#ifndef OSTIVSHARED_DOCUMENTENTITY_H
#define OSTIVSHARED_DOCUMENTENTITY_H

#include "baseentity.h"

#include <QDate>
#include <QUuid>

/** The header of one estimate document, a row of "docs".
 *
 * The properties are the table's 69 columns in the order the INSERT lists them; @c guid is never
 * generated here (the host sets it before creating), and @c opened is the mark an application sets
 * while it has the document open. */
class OSTIVSHARED_EXPORT DocumentEntity : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "docs")
    Q_CLASSINFO("primary_key", "id")
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QUuid guid READ guid WRITE set_guid)
    Q_PROPERTY(int type READ type WRITE set_type)
    Q_PROPERTY(QDate date READ date WRITE set_date)
    Q_PROPERTY(QDate date_act READ date_act WRITE set_date_act)
    Q_PROPERTY(QString nomer READ nomer WRITE set_nomer)
    Q_PROPERTY(QString dog1 READ dog1 WRITE set_dog1)
    Q_PROPERTY(QString dog2 READ dog2 WRITE set_dog2)
    Q_PROPERTY(QString dog3 READ dog3 WRITE set_dog3)
    Q_PROPERTY(QString comment READ comment WRITE set_comment)
    Q_PROPERTY(int org READ org WRITE set_org)
    Q_PROPERTY(int author READ author WRITE set_author)
    Q_PROPERTY(int zakaz READ zakaz WRITE set_zakaz)
    Q_PROPERTY(QString object READ object WRITE set_object)
    Q_PROPERTY(int stad READ stad WRITE set_stad)
    Q_PROPERTY(int etap READ etap WRITE set_etap)
    Q_PROPERTY(int vid READ vid WRITE set_vid)
    Q_PROPERTY(int ostiv_vid READ ostiv_vid WRITE set_ostiv_vid)
    Q_PROPERTY(int num READ num WRITE set_num)
    Q_PROPERTY(QString nd READ nd WRITE set_nd)
    Q_PROPERTY(QString par_r READ par_r WRITE set_par_r)
    Q_PROPERTY(QString value READ value WRITE set_value)
    Q_PROPERTY(QString value_k READ value_k WRITE set_value_k)
    Q_PROPERTY(QString value_l READ value_l WRITE set_value_l)
    Q_PROPERTY(QString params READ params WRITE set_params)
    Q_PROPERTY(QString act_num READ act_num WRITE set_act_num)
    Q_PROPERTY(QDate date_dopol READ date_dopol WRITE set_date_dopol)
    Q_PROPERTY(QString free_jobs READ free_jobs WRITE set_free_jobs)
    Q_PROPERTY(QString koef1_num READ koef1_num WRITE set_koef1_num)
    Q_PROPERTY(QString koef2_num READ koef2_num WRITE set_koef2_num)
    Q_PROPERTY(QString koefs1 READ koefs1 WRITE set_koefs1)
    Q_PROPERTY(QString koefs2 READ koefs2 WRITE set_koefs2)
    Q_PROPERTY(double k1 READ k1 WRITE set_k1)
    Q_PROPERTY(double k2 READ k2 WRITE set_k2)
    Q_PROPERTY(double k3 READ k3 WRITE set_k3)
    Q_PROPERTY(double k4 READ k4 WRITE set_k4)
    Q_PROPERTY(double k5 READ k5 WRITE set_k5)
    Q_PROPERTY(double k6 READ k6 WRITE set_k6)
    Q_PROPERTY(QString k1n READ k1n WRITE set_k1n)
    Q_PROPERTY(QString k2n READ k2n WRITE set_k2n)
    Q_PROPERTY(QString k3n READ k3n WRITE set_k3n)
    Q_PROPERTY(QString k4n READ k4n WRITE set_k4n)
    Q_PROPERTY(QString k5n READ k5n WRITE set_k5n)
    Q_PROPERTY(QString k6n READ k6n WRITE set_k6n)
    Q_PROPERTY(int k2e READ k2e WRITE set_k2e)
    Q_PROPERTY(int k3e READ k3e WRITE set_k3e)
    Q_PROPERTY(int k4e READ k4e WRITE set_k4e)
    Q_PROPERTY(int k5e READ k5e WRITE set_k5e)
    Q_PROPERTY(int k6e READ k6e WRITE set_k6e)
    Q_PROPERTY(int opened READ opened WRITE set_opened)
    Q_PROPERTY(QString predoplata READ predoplata WRITE set_predoplata)
    Q_PROPERTY(int kvartal READ kvartal WRITE set_kvartal)
    Q_PROPERTY(QString year READ year WRITE set_year)
    Q_PROPERTY(double stoimost READ stoimost WRITE set_stoimost)
    Q_PROPERTY(double nds READ nds WRITE set_nds)
    Q_PROPERTY(double avans READ avans WRITE set_avans)
    Q_PROPERTY(int raboty_num READ raboty_num WRITE set_raboty_num)
    Q_PROPERTY(QString raboty READ raboty WRITE set_raboty)
    Q_PROPERTY(QString raboty_ostiv READ raboty_ostiv WRITE set_raboty_ostiv)
    Q_PROPERTY(int avans_num READ avans_num WRITE set_avans_num)
    Q_PROPERTY(QString avansy READ avansy WRITE set_avansy)
    Q_PROPERTY(QString avans_ostiv READ avans_ostiv WRITE set_avans_ostiv)
    Q_PROPERTY(int status READ status WRITE set_status)
    Q_PROPERTY(int act READ act WRITE set_act)
    Q_PROPERTY(QString blank READ blank WRITE set_blank)
    Q_PROPERTY(QUuid CurrencyId READ CurrencyId WRITE set_CurrencyId)
    Q_PROPERTY(int region READ region WRITE set_region)
    Q_PROPERTY(int PriceLevelCurQuarter READ PriceLevelCurQuarter WRITE set_PriceLevelCurQuarter)
    Q_PROPERTY(int PriceLevelCurYear READ PriceLevelCurYear WRITE set_PriceLevelCurYear)
public:
    /* Only hands the parent to BaseEntity. Every member keeps its in-class default, so a new
       document has id 0, empty texts, and null dates and UUIDs. */
    explicit DocumentEntity(QObject *parent = nullptr);

    /* Getters return their member by value and serve as the properties' READ functions. Reading a
       property by column name through QObject::property() calls the getter and returns its value
       wrapped in a QVariant. */
    int id() const { return m_id; }
    /* Null until set: the class never generates a guid, so an entity built here and not filled by
       a mapper or caller still reports isNull() true. */
    QUuid guid() const { return m_guid; }
    int type() const { return m_type; }
    /* date, date_act and date_dopol start as null QDates, for which isNull() is true and isValid()
       is false. This lets a caller tell a date that was never set from a real one. */
    QDate date() const { return m_date; }
    QDate date_act() const { return m_date_act; }
    QString nomer() const { return m_nomer; }
    QString dog1() { return m_dog1; }
    QString dog2() { return m_dog2; }
    QString dog3() { return m_dog3; }
    QString comment() { return m_comment; }
    /* org is an int here, whereas EmployeeEntity stores its org as a QUuid, so the two members
       hold different types and cannot be compared without a conversion. */
    int org() const { return m_org; }
    int author() const { return m_author; }
    int zakaz() const { return m_zakaz; }
    QString object() { return m_object; }
    int stad() const { return m_stad; }
    int etap() const { return m_etap; }
    int vid() const { return m_vid; }
    int ostiv_vid() { return m_ostiv_vid; }
    int num() { return m_num; }
    QString nd() { return m_nd; }
    QString par_r() { return m_par_r; }
    QString value() { return m_value; }
    QString value_k() { return m_value_k; }
    QString value_l() { return m_value_l; }
    QString params() { return m_params; }
    QString act_num() { return m_act_num; }
    QDate date_dopol() const { return m_date_dopol; }
    QString free_jobs() { return m_free_jobs; }
    QString koef1_num() { return m_koef1_num; }
    QString koef2_num() { return m_koef2_num; }
    QString koefs1() { return m_koefs1; }
    QString koefs2() { return m_koefs2; }
    /* k1 to k6 are doubles starting at 0.0, each next to a text k1n to k6n. Only k2 to k6 also
       have an int kNe, so code looping over all six must skip a k1e that does not exist. */
    double k1() const { return m_k1; }
    double k2() const { return m_k2; }
    double k3() const { return m_k3; }
    double k4() const { return m_k4; }
    double k5() const { return m_k5; }
    double k6() const { return m_k6; }
    QString k1n() { return m_k1n; }
    QString k2n() { return m_k2n; }
    QString k3n() { return m_k3n; }
    QString k4n() { return m_k4n; }
    QString k5n() { return m_k5n; }
    QString k6n() { return m_k6n; }
    int k2e() const { return m_k2e; }
    int k3e() const { return m_k3e; }
    int k4e() const { return m_k4e; }
    int k5e() const { return m_k5e; }
    int k6e() const { return m_k6e; }
    int opened() const { return m_opened; }
    QString predoplata() { return m_predoplata; }
    /* kvartal is an int but year is a QString, while PriceLevelCurQuarter and PriceLevelCurYear
       are both ints. Comparing the document's quarter and year with those values needs year
       converted first. */
    int kvartal() const { return m_kvartal; }
    QString year() { return m_year; }
    /* stoimost, nds and avans are doubles, so sums built from them carry binary floating-point
       rounding. */
    double stoimost() const { return m_stoimost; }
    double nds() const { return m_nds; }
    double avans() const { return m_avans; }
    /* Nothing ties raboty_num to raboty or avans_num to avansy. Each setter changes only its own
       member, so any agreement between them is left to the caller. */
    int raboty_num() const { return m_raboty_num; }
    QString raboty() { return m_raboty; }
    QString raboty_ostiv() { return m_raboty_ostiv; }
    int avans_num() const { return m_avans_num; }
    QString avansy() { return m_avansy; }
    QString avans_ostiv() { return m_avans_ostiv; }
    /* status and act are bare ints with no enum or range check, so whatever value was stored is
       handed back unchanged. */
    int status() const { return m_status; }
    int act() const { return m_act; }
    QString blank() { return m_blank; }
    /* CurrencyId is the second QUuid after guid and likewise stays null until set. When mapped
       from text, the mapper's declared rule reads it with or without braces. */
    QUuid CurrencyId() const { return m_CurrencyId; }
    int region() const { return m_region; }
    int PriceLevelCurQuarter() const { return m_PriceLevelCurQuarter; }
    int PriceLevelCurYear() const { return m_PriceLevelCurYear; }

    /* Setters assign the value as given, with no check and no signal. The properties declare no
       NOTIFY, so nothing observing them learns of a change, whether made here or through
       setProperty(), which routes to these WRITE functions. */
    void set_id(int value) { m_id = value; }
    void set_guid(QUuid value) { m_guid = value; }
    void set_type(int value) { m_type = value; }
    void set_date(QDate value) { m_date = value; }
    void set_date_act(QDate value) { m_date_act = value; }
    /* Text setters take a const reference and assign it, so the member shares the caller's string
       data through Qt's implicit sharing until either side is modified. */
    void set_nomer(const QString &value) { m_nomer = value; }
    void set_dog1(const QString &value) { m_dog1 = value; }
    void set_dog2(const QString &value) { m_dog2 = value; }
    void set_dog3(const QString &value) { m_dog3 = value; }
    void set_comment(const QString &value) { m_comment = value; }
    void set_org(int value) { m_org = value; }
    void set_author(int value) { m_author = value; }
    void set_zakaz(int value) { m_zakaz = value; }
    void set_object(const QString &value) { m_object = value; }
    void set_stad(int value) { m_stad = value; }
    void set_etap(int value) { m_etap = value; }
    void set_vid(int value) { m_vid = value; }
    void set_ostiv_vid(int value) { m_ostiv_vid = value; }
    void set_num(int value) { m_num = value; }
    void set_nd(const QString &value) { m_nd = value; }
    void set_par_r(const QString &value) { m_par_r = value; }
    void set_value(const QString &value) { m_value = value; }
    void set_value_k(const QString &value) { m_value_k = value; }
    void set_value_l(const QString &value) { m_value_l = value; }
    void set_params(const QString &value) { m_params = value; }
    void set_act_num(const QString &value) { m_act_num = value; }
    /* An invalid QDate is accepted and stored; the getter then returns it with isValid() still
       false. */
    void set_date_dopol(QDate value) { m_date_dopol = value; }
    void set_free_jobs(const QString &value) { m_free_jobs = value; }
    void set_koef1_num(const QString &value) { m_koef1_num = value; }
    void set_koef2_num(const QString &value) { m_koef2_num = value; }
    void set_koefs1(const QString &value) { m_koefs1 = value; }
    void set_koefs2(const QString &value) { m_koefs2 = value; }
    void set_k1(double value) { m_k1 = value; }
    void set_k2(double value) { m_k2 = value; }
    void set_k3(double value) { m_k3 = value; }
    void set_k4(double value) { m_k4 = value; }
    void set_k5(double value) { m_k5 = value; }
    void set_k6(double value) { m_k6 = value; }
    void set_k1n(const QString &value) { m_k1n = value; }
    void set_k2n(const QString &value) { m_k2n = value; }
    void set_k3n(const QString &value) { m_k3n = value; }
    void set_k4n(const QString &value) { m_k4n = value; }
    void set_k5n(const QString &value) { m_k5n = value; }
    void set_k6n(const QString &value) { m_k6n = value; }
    void set_k2e(int value) { m_k2e = value; }
    void set_k3e(int value) { m_k3e = value; }
    void set_k4e(int value) { m_k4e = value; }
    void set_k5e(int value) { m_k5e = value; }
    void set_k6e(int value) { m_k6e = value; }
    void set_opened(int value) { m_opened = value; }
    void set_predoplata(const QString &value) { m_predoplata = value; }
    void set_kvartal(int value) { m_kvartal = value; }
    void set_year(const QString &value) { m_year = value; }
    void set_stoimost(double value) { m_stoimost = value; }
    void set_nds(double value) { m_nds = value; }
    void set_avans(double value) { m_avans = value; }
    void set_raboty_num(int value) { m_raboty_num = value; }
    void set_raboty(const QString &value) { m_raboty = value; }
    void set_raboty_ostiv(const QString &value) { m_raboty_ostiv = value; }
    void set_avans_num(int value) { m_avans_num = value; }
    void set_avansy(const QString &value) { m_avansy = value; }
    void set_avans_ostiv(const QString &value) { m_avans_ostiv = value; }
    void set_status(int value) { m_status = value; }
    void set_act(int value) { m_act = value; }
    void set_blank(const QString &value) { m_blank = value; }
    /* Accepts a null QUuid, which returns the field to its initial state. */
    void set_CurrencyId(QUuid value) { m_CurrencyId = value; }
    void set_region(int value) { m_region = value; }
    void set_PriceLevelCurQuarter(int value) { m_PriceLevelCurQuarter = value; }
    void set_PriceLevelCurYear(int value) { m_PriceLevelCurYear = value; }

private:
    /* In-class initialisers give each int and double its zero, and the QString, QDate and QUuid
       members use their default constructors. By the mapper's declared rule, a column missing from
       the record or holding NULL reads as the empty value of its type, so such a column ends up
       matching these defaults. */
    int m_id = 0;
    QUuid m_guid;
    int m_type = 0;
    QDate m_date;
    QDate m_date_act;
    QString m_nomer;
    QString m_dog1;
    QString m_dog2;
    QString m_dog3;
    QString m_comment;
    int m_org = 0;
    int m_author = 0;
    int m_zakaz = 0;
    QString m_object;
    int m_stad = 0;
    int m_etap = 0;
    int m_vid = 0;
    int m_ostiv_vid = 0;
    int m_num = 0;
    QString m_nd;
    QString m_par_r;
    QString m_value;
    QString m_value_k;
    QString m_value_l;
    QString m_params;
    QString m_act_num;
    QDate m_date_dopol;
    QString m_free_jobs;
    QString m_koef1_num;
    QString m_koef2_num;
    QString m_koefs1;
    QString m_koefs2;
    double m_k1 = 0.0;
    double m_k2 = 0.0;
    double m_k3 = 0.0;
    double m_k4 = 0.0;
    double m_k5 = 0.0;
    double m_k6 = 0.0;
    QString m_k1n;
    QString m_k2n;
    QString m_k3n;
    QString m_k4n;
    QString m_k5n;
    QString m_k6n;
    int m_k2e = 0;
    int m_k3e = 0;
    int m_k4e = 0;
    int m_k5e = 0;
    int m_k6e = 0;
    int m_opened = 0;
    QString m_predoplata;
    int m_kvartal = 0;
    QString m_year;
    double m_stoimost = 0.0;
    double m_nds = 0.0;
    double m_avans = 0.0;
    int m_raboty_num = 0;
    QString m_raboty;
    QString m_raboty_ostiv;
    int m_avans_num = 0;
    QString m_avansy;
    QString m_avans_ostiv;
    int m_status = 0;
    int m_act = 0;
    QString m_blank;
    QUuid m_CurrencyId;
    int m_region = 0;
    int m_PriceLevelCurQuarter = 0;
    int m_PriceLevelCurYear = 0;
};

#endif
