/*
 * Checks that the reflective INSERT builder and the value binder take everything from Qt
 * meta-object information: the table and primary_key class info, and the declared properties as
 * columns. Each data row of buildsInsertStatement goes through RepositoryHelpers::getInsertQuery
 * and, when the object is a BaseEntity, through the entity's own getInsertQuery, so the two paths
 * must give the same text. The binding checks need the in-memory SQLite connection that
 * initTestCase opens, because a QSqlQuery is prepared on a connection before values are bound to
 * it. The small local classes pin edge cases: a key differing only in case, no table, no key, and
 * a subclass without Q_OBJECT.
 */
#include <OstivShared/documententity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/identityentity.h>
#include <OstivShared/repositoryhelpers.h>
#include <OstivShared/sharedhelpers.h>
#include <OstivShared/uniqueidentityentity.h>
#include <OstivShared/vatentity.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// A table whose key is not "id", and a property that differs from the key only in letter case.
class KeyedByRegionId : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "Regions")
    Q_CLASSINFO("primary_key", "RegionId")
    Q_PROPERTY(int RegionId READ RegionId WRITE set_RegionId)
    Q_PROPERTY(int regionid READ regionid WRITE set_regionid)
public:
    // Stub accessors: only the property names reach the statement, and no value of this class is
    // ever bound, so what they return does not matter.
    int RegionId() const { return 0; }
    void set_RegionId(int) { }
    int regionid() const { return 0; }
    void set_regionid(int) { }
};

// A record class whose table is chosen per call, like the normative ones.
class WithoutTable : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("primary_key", "id")
    Q_PROPERTY(int id READ id WRITE set_id)
    Q_PROPERTY(QString name READ name WRITE set_name)
public:
    int id() const { return 0; }
    void set_id(int) { }
    QString name() const { return QString(); }
    void set_name(const QString &) { }
};

// Has a table but no primary_key class info, so its statement has no RETURNING clause even when
// one is asked for, as the "no key, no returning" row expects.
class WithoutKey : public BaseEntity
{
    Q_OBJECT
    Q_CLASSINFO("table", "t")
    Q_PROPERTY(int a READ a WRITE set_a)
public:
    int a() const { return 0; }
    void set_a(int) { }
};

// Extra members but no meta-object of its own: reflection sees the VAT rate only.
class ExtendedVat : public VatEntity
{
public:
    // A plain member, not a Q_PROPERTY, and the class has no Q_OBJECT, so the meta-object stays
    // VatEntity's and this member is never a column.
    QString extra = QStringLiteral("never written");
};

class tst_EntityReflection : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before the other slots, and runs each slot once per row of
    // the _data slot with the same name.
    void initTestCase();
    void buildsInsertStatement_data();
    void buildsInsertStatement();
    void classInfoIsInherited();
    void bindsUuidAsTextOnlyThroughTheEntity();
    void bindsEveryColumnUnderItsPlaceholder();
};

void tst_EntityReflection::initTestCase()
{
    // Binding needs a prepared query, and a query needs a connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
}

void tst_EntityReflection::buildsInsertStatement_data()
{
    // A shared pointer lets one VatEntity serve several rows and frees every object when the rows
    // are gone; an empty pointer gives the null-object row.
    QTest::addColumn<QSharedPointer<QObject>>("object");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("includePrimaryKey");
    QTest::addColumn<bool>("returning");
    QTest::addColumn<QString>("expected");

    const auto vat = QSharedPointer<QObject>(new VatEntity);
    const QString fromClass; // a null table name means: take it from the class information
    // Without the key, the id column and its placeholder drop out, but RETURNING still names the
    // key so the caller gets the generated id back.
    QTest::newRow("vat without key")
        << vat << fromClass << false << true
        << R"(INSERT INTO "sprav_nds" ("guid","name","nds") VALUES (:guid,:name,:nds) RETURNING "id")";
    QTest::newRow("vat with key")
        << vat << fromClass << true << true
        << R"(INSERT INTO "sprav_nds" ("id","guid","name","nds") VALUES (:id,:guid,:name,:nds) RETURNING "id")";
    QTest::newRow("vat without returning")
        << vat << fromClass << true << false
        << R"(INSERT INTO "sprav_nds" ("id","guid","name","nds") VALUES (:id,:guid,:name,:nds))";
    QTest::newRow("explicit table") << vat << QStringLiteral("other") << false << false
                                    << R"(INSERT INTO "other" ("guid","name","nds") VALUES (:guid,:name,:nds))";
    // The table name is wrapped in double quotes with each inner quote doubled, so the whole
    // string stays one identifier: the a" at its start becomes "a"" and the rest stays inside the
    // quotes.
    QTest::newRow("a quote in the table name stays in the name")
        << vat << QStringLiteral(R"(a" (x) SELECT 1 --)") << false << false
        << R"(INSERT INTO "a"" (x) SELECT 1 --" ("guid","name","nds") VALUES (:guid,:name,:nds))";
    QTest::newRow("extended class writes its base's columns")
        << QSharedPointer<QObject>(new ExtendedVat) << fromClass << false << true
        << R"(INSERT INTO "sprav_nds" ("guid","name","nds") VALUES (:guid,:name,:nds) RETURNING "id")";
    // The document's columns in the order the stored table expects them.
    const QStringList documentColumns
        = QStringLiteral(
              "guid type date date_act nomer dog1 dog2 dog3 comment org author zakaz object stad etap vid ostiv_vid "
              "num nd "
              "par_r value value_k value_l params act_num date_dopol free_jobs koef1_num koef2_num koefs1 koefs2 k1 k2 "
              "k3 "
              "k4 k5 k6 k1n k2n k3n k4n k5n k6n k2e k3e k4e k5e k6e opened predoplata kvartal year stoimost nds avans "
              "raboty_num raboty raboty_ostiv avans_num avansy avans_ostiv status act blank CurrencyId region "
              "PriceLevelCurQuarter PriceLevelCurYear")
              .split(QLatin1Char(' '));
    // Guards the literal above against a lost or extra word; each name then becomes a quoted
    // column and a placeholder, e.g. guid gives "guid" and :guid.
    QCOMPARE(documentColumns.size(), 68);
    QStringList quoted, placeholders;
    for (const QString &column : documentColumns) {
        quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
        placeholders.append(QLatin1Char(':') + column);
    }
    const QString documentInsert = QStringLiteral(R"(INSERT INTO "docs" ()") + quoted.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + placeholders.join(QLatin1Char(',')) + QStringLiteral(R"() RETURNING "id")");
    QTest::newRow("document") << QSharedPointer<QObject>(new DocumentEntity) << fromClass << false << true
                              << documentInsert;
    // Gives the same text as DocumentEntity, so whatever the extended class adds is not written.
    QTest::newRow("extended document writes the document's columns")
        << QSharedPointer<QObject>(new ExtendedDocumentEntity) << fromClass << false << true << documentInsert;
    // With includePrimaryKey true the inherited id and guid lead the list, ahead of the class's
    // own columns.
    QTest::newRow("expense line with its inherited key and guid")
        << QSharedPointer<QObject>(new ExpenseEntity) << fromClass << true << true
        << R"(INSERT INTO "doc_expenses" ("id","guid","docid","doc_guid","number","name","measure","amount","basis","value") )"
           R"(VALUES (:id,:guid,:docid,:doc_guid,:number,:name,:measure,:amount,:basis,:value) RETURNING "id")";
    // The key RegionId is left out by exact name only, so regionid, which differs just in case,
    // stays a column, and RETURNING uses the key as declared.
    QTest::newRow("key compared case-sensitively")
        << QSharedPointer<QObject>(new KeyedByRegionId) << fromClass << false << true
        << R"(INSERT INTO "Regions" ("regionid") VALUES (:regionid) RETURNING "RegionId")";
    // No table in the class info and none given per call: an empty string, not a statement with an
    // empty name.
    QTest::newRow("no table in class") << QSharedPointer<QObject>(new WithoutTable) << fromClass << true << true
                                       << QString();
    QTest::newRow("no table in class, named per call")
        << QSharedPointer<QObject>(new WithoutTable) << QStringLiteral("geo12_base2") << false << true
        << R"(INSERT INTO "geo12_base2" ("name") VALUES (:name) RETURNING "id")";
    QTest::newRow("no key, no returning") << QSharedPointer<QObject>(new WithoutKey) << fromClass << false << true
                                          << R"(INSERT INTO "t" ("a") VALUES (:a))";
    // A class with no columns gives an empty string even with a table and the key asked for.
    QTest::newRow("base entity has no columns")
        << QSharedPointer<QObject>(new BaseEntity) << QStringLiteral("t") << true << true << QString();
    QTest::newRow("identity entity has no columns")
        << QSharedPointer<QObject>(new IdentityEntity) << QStringLiteral("t") << true << true << QString();
    QTest::newRow("unique identity entity has no columns")
        << QSharedPointer<QObject>(new UniqueIdentityEntity) << QStringLiteral("t") << true << true << QString();
    // An empty pointer: both overloads return an empty string, and qobject_cast of null fails, so
    // the entity path is skipped.
    QTest::newRow("null object") << QSharedPointer<QObject>() << QStringLiteral("t") << true << true << QString();
}

void tst_EntityReflection::buildsInsertStatement()
{
    QFETCH(QSharedPointer<QObject>, object);
    QFETCH(QString, table);
    QFETCH(bool, includePrimaryKey);
    QFETCH(bool, returning);
    QFETCH(QString, expected);

    // A null table picks the overload that reads the table from class info; any other value is
    // used as the table.
    const QString sql = table.isNull()
        ? RepositoryHelpers::getInsertQuery(object.data(), includePrimaryKey, returning)
        : RepositoryHelpers::getInsertQuery(object.data(), table, includePrimaryKey, returning);
    QCOMPARE(sql, expected);
    // ExtendedVat passes this cast because its meta-object is VatEntity's, so the entity path is
    // checked for it too.
    if (auto *entity = qobject_cast<BaseEntity *>(object.data())) {
        QCOMPARE(table.isNull() ? entity->getInsertQuery(includePrimaryKey, returning)
                                : entity->getInsertQuery(table, includePrimaryKey, returning),
                 expected);
    }
}

void tst_EntityReflection::classInfoIsInherited()
{
    ExtendedVat extended;
    // The subclass reports VatEntity's class name, so its table and key come from VatEntity's
    // class info.
    QCOMPARE(extended.metaObject()->className(), "VatEntity");
    QCOMPARE(extended.getTableName(), QStringLiteral("sprav_nds"));
    QCOMPARE(extended.getPrimaryKeyColumn(), QStringLiteral("id"));
    ExtendedDocumentEntity document;
    QCOMPARE(document.metaObject()->className(), "DocumentEntity");
    QCOMPARE(document.getTableName(), QStringLiteral("docs"));
    WithoutTable withoutTable;
    // A missing class info entry gives a null string from the entity, while getClassInfoValue
    // returns the given fallback for a missing entry or a null object.
    QCOMPARE(withoutTable.getTableName(), QString());
    QCOMPARE(SharedHelpers::getClassInfoValue(&withoutTable, "table", QStringLiteral("fallback")),
             QStringLiteral("fallback"));
    QCOMPARE(SharedHelpers::getClassInfoValue(nullptr, "table", QStringLiteral("fallback")),
             QStringLiteral("fallback"));
}

void tst_EntityReflection::bindsUuidAsTextOnlyThroughTheEntity()
{
    VatEntity vat;
    QSqlQuery query;
    // Prepared without the key, so :guid, :name and :nds are the placeholders values can be bound
    // to.
    query.prepare(vat.getInsertQuery(false, false));

    vat.bindValues(query, false);
    // The entity binds the guid as text, so even the null QUuid arrives as its string form.
    QCOMPARE(query.boundValue(QStringLiteral(":guid")),
             QVariant(QStringLiteral("00000000-0000-0000-0000-000000000000")));

    // The generic binder, on the same prepared query, binds the QUuid itself, replacing the text
    // bound before.
    RepositoryHelpers::bindValues(query, &vat, false);
    QCOMPARE(query.boundValue(QStringLiteral(":guid")), QVariant(QUuid()));

    // A braced, upper-case UUID is bound by the entity in lower case and without braces.
    const QUuid guid(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    vat.set_guid(guid);
    vat.bindValues(query, false);
    QCOMPARE(query.boundValue(QStringLiteral(":guid")),
             QVariant(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
}

void tst_EntityReflection::bindsEveryColumnUnderItsPlaceholder()
{
    VatEntity vat;
    vat.set_id(7);
    vat.set_name(QStringLiteral("НДС 20%"));
    vat.set_nds(20.0);
    QSqlQuery query;
    // Prepared with the key so that :id exists and the bound 7 can be read back.
    query.prepare(vat.getInsertQuery(true, false));
    vat.bindValues(query, true);
    QCOMPARE(query.boundValue(QStringLiteral(":id")), QVariant(7));
    QCOMPARE(query.boundValue(QStringLiteral(":name")), QVariant(QStringLiteral("НДС 20%")));
    QCOMPARE(query.boundValue(QStringLiteral(":nds")), QVariant(20.0));

    // Without the key, :id is neither in the statement nor bound.
    QSqlQuery withoutKey;
    withoutKey.prepare(vat.getInsertQuery(false, false));
    vat.bindValues(withoutKey, false);
    // Only :guid, :name and :nds, three values.
    QCOMPARE(withoutKey.boundValues().size(), 3);

    // A null object binds nothing and does not crash.
    RepositoryHelpers::bindValues(withoutKey, nullptr, true);
}

// A QCoreApplication main, since no GUI is needed; the .moc include is needed because the Q_OBJECT
// classes live in this .cpp file.
QTEST_GUILESS_MAIN(tst_EntityReflection)
#include "tst_entityreflection.moc"
