/*
 * Checks how the Repository stores, reads, lists, updates and deletes documents and their expense
 * lines. It also covers mapping a hand-made record by field name and the display list with joined
 * names and filters. Further tests cover a delete that must succeed or fail as one unit and the
 * open mark, which only PostgreSQL keeps. The helpers document and line insert rows with keys the
 * repository chooses. The list and single reads return new entities that the caller must delete,
 * which numbers, qDeleteAll and unique_ptr do.
 */
#include "databasetestcase.h"

#include <OstivShared/currencyentity.h>
#include <OstivShared/dbmappers.h>
#include <OstivShared/documententity.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/repository.h>

#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <memory>

namespace {
// The text a null currency guid is stored as, since the column holds text rather than NULL.
const QString NilUuidText = QStringLiteral("00000000-0000-0000-0000-000000000000");

// Collects each line's number() in list order, then deletes the entities, so the caller gives up
// the list.
template<typename T> QList<int> numbers(const QList<T *> &lines)
{
    QList<int> result;
    for (T *line : lines)
        result.append(line->number());
    qDeleteAll(lines);
    return result;
}

// Returns a sorted copy, for lists whose order the repository does not fix.
QList<int> sorted(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}
} // namespace

class tst_Documents : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void storesEmptyValuesAndReadsByKeyOrGuid();
    void mapsFieldsByName_data();
    void mapsFieldsByName();
    void listsDocumentsWithDisplayNames();
    void updatesAllButIdentityAndType();
    void deletesDocumentWithItsLines();
    void deleteIsOneUnit_data();
    void deleteIsOneUnit();
    void keepsOpenMarkOnServerOnly();
    void listsExpenseLines();
    void updatesExpenseButKeepsItsDocument();

private:
    // Year 2024 is always set, so the year filter in listsDocumentsWithDisplayNames matches every
    // document made here. With false, the repository chooses the key and returns it.
    int document(const QString &nomer, QUuid guid = QUuid(), int zakaz = 0, int author = 0, QUuid currency = QUuid())
    {
        DocumentEntity d;
        d.set_nomer(nomer);
        d.set_guid(guid);
        d.set_zakaz(zakaz);
        d.set_author(author);
        d.set_CurrencyId(currency);
        d.set_year(QStringLiteral("2024"));
        return repository()->createDocument(&d, false);
    }
    // Each line gets a fresh guid of its own. It is linked to its document both by key (docid) and
    // by guid (doc_guid), and the tests vary the two separately.
    int line(int docid, QUuid docGuid, int number, const QString &name = QString())
    {
        ExpenseEntity e;
        e.set_guid(QUuid::createUuid());
        e.set_docid(docid);
        e.set_doc_guid(docGuid);
        e.set_number(number);
        e.set_name(name);
        return repository()->createExpense(&e, false);
    }
};

void tst_Documents::storesEmptyValuesAndReadsByKeyOrGuid()
{
    // Each column's way there and back is the entity round-trip test's; what is the document's own
    // is here: an empty date stored as NULL, a null currency as the all-zero text, the two single
    // reads, and a key the caller chooses.
    DocumentEntity written;
    written.set_guid(QUuid::createUuid());
    // The apostrophe must come back unchanged, so the value cannot break the statement it is
    // written with.
    written.set_nomer(QStringLiteral("д'1"));
    // With false the key given here is ignored and a new one is returned, while the entity still
    // holds 7.
    written.set_id(7);
    const int id = repository()->createDocument(&written, false);
    QVERIFY(id > 0);
    QCOMPARE(written.id(), 7); // the entity is not changed
    QCOMPARE(scalar(QStringLiteral("SELECT \"CurrencyId\" FROM docs")).toString(), NilUuidText);
    QCOMPARE(count(QStringLiteral("docs WHERE date_dopol IS NULL")), 1);

    std::unique_ptr<DocumentEntity> byId(repository()->getDocument(id));
    std::unique_ptr<DocumentEntity> byGuid(repository()->getDocument(written.guid()));
    QVERIFY(byId);
    QVERIFY(byGuid);
    QCOMPARE(byGuid->id(), id);
    QCOMPARE(byId->nomer(), written.nomer());
    QVERIFY(byId->date_dopol().isNull());
    QVERIFY(byId->CurrencyId().isNull());

    // A missing key, a null guid and a null entity each give nullptr or 0, with no row created.
    QCOMPARE(repository()->getDocument(id + 1), nullptr);
    QCOMPARE(repository()->getDocument(QUuid()), nullptr);
    QCOMPARE(repository()->createDocument(nullptr, false), 0);

    written.set_id(id + 10);
    // With true the entity's own key is used: id + 10 is inserted and returned.
    QCOMPARE(repository()->createDocument(&written, true), id + 10);
    const QList<DocumentEntity *> all = repository()->getDocuments();
    QCOMPARE(all.size(), 2);
    qDeleteAll(all);
}

void tst_Documents::mapsFieldsByName_data()
{
    QTest::addColumn<QVariant>("guidText");
    QTest::addColumn<QUuid>("expected");
    const QUuid uuid = QUuid::createUuid();
    QTest::newRow("stored form") << QVariant(uuid.toString(QUuid::WithoutBraces)) << uuid;
    QTest::newRow("braces") << QVariant(uuid.toString()) << uuid;
    // Text that does not parse as a uuid and a NULL field both map to the null uuid.
    QTest::newRow("not a uuid") << QVariant(QStringLiteral("12345")) << QUuid();
    QTest::newRow("NULL") << QVariant(QVariant::String) << QUuid();
}

void tst_Documents::mapsFieldsByName()
{
    QFETCH(QVariant, guidText);
    QFETCH(QUuid, expected);

    // A record as a hand-written SELECT gives it: fields in any order and letter case, some missing.
    QSqlRecord record;
    const auto field = [&record](const QString &name, const QVariant &value) {
        QSqlField f(name, value.type());
        f.setValue(value);
        record.append(f);
    };
    // The upper-case name still fills nomer, so field names are matched without regard to letter
    // case.
    field(QStringLiteral("NOMER"), QStringLiteral("A-1"));
    field(QStringLiteral("guid"), guidText);
    field(QStringLiteral("date_dopol"), QVariant(QVariant::Date));
    // The string "1.5" is converted to the double 1.5 for k1.
    field(QStringLiteral("k1"), QStringLiteral("1.5"));
    field(QStringLiteral("author_name"), QStringLiteral("Петров"));

    ExtendedDocumentEntity entity;
    entity.set_region(7);
    entity.set_customer_name(QStringLiteral("kept"));
    dbMappers::mapToExtendedDocumentEntity(record, &entity);
    QCOMPARE(entity.guid(), expected);
    QCOMPARE(entity.nomer(), QStringLiteral("A-1"));
    QCOMPARE(entity.k1(), 1.5);
    QVERIFY(entity.date_dopol().isNull());
    // region, a document column, is reset to its empty value when missing, while customer_name,
    // one of the extended names, keeps its old value.
    QCOMPARE(entity.region(), 0); // missing column: the empty value, not the old one
    QCOMPARE(entity.author_name(), QStringLiteral("Петров"));
    QCOMPARE(entity.customer_name(), QStringLiteral("kept")); // missing name: left alone
}

void tst_Documents::listsDocumentsWithDisplayNames()
{
    OrganizationEntity customer;
    customer.set_name(QStringLiteral("Заказчик"));
    const int customerId = repository()->createOrganization(&customer, false);
    EmployeeEntity author;
    author.set_name(QStringLiteral("Автор"));
    const int authorId = repository()->createEmployee(&author, false);
    CurrencyEntity rouble;
    rouble.set_guid(QUuid::createUuid());
    rouble.set_name(QStringLiteral("руб."));
    QVERIFY(repository()->createCurrency(&rouble, false));

    const int named = document(QStringLiteral("named"), QUuid::createUuid(), customerId, authorId, rouble.guid());
    // Every reference points at a row that does not exist. The document must still be listed, with
    // empty names.
    document(QStringLiteral("dangling"), QUuid::createUuid(), customerId + 100, authorId + 100, QUuid::createUuid());
    DocumentEntity keyZero; // a row the display list leaves out
    keyZero.set_nomer(QStringLiteral("zero"));
    // The key 0 is stored as given. The table then has 3 rows, while the display list returns only
    // 2.
    QCOMPARE(repository()->createDocument(&keyZero, true), 0);
    QCOMPARE(count(QStringLiteral("docs")), 3);

    QList<ExtendedDocumentEntity *> list = repository()->getDocumentsExtended({});
    std::sort(list.begin(), list.end(), [](DocumentEntity *a, DocumentEntity *b) { return a->id() < b->id(); });
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0)->id(), named);
    QCOMPARE(list.at(0)->customer_name(), QStringLiteral("Заказчик"));
    QCOMPARE(list.at(0)->author_name(), QStringLiteral("Автор"));
    QCOMPARE(list.at(0)->currency_name(), QStringLiteral("руб."));
    QCOMPARE(list.at(1)->nomer(), QStringLiteral("dangling"));
    QCOMPARE(list.at(1)->customer_name(), QString());
    QCOMPARE(list.at(1)->author_name(), QString());
    QCOMPARE(list.at(1)->currency_name(), QString());
    qDeleteAll(list);

    // The conditions are combined with AND: "dangling" also has year 2024 but no customer name, so
    // only "named" is returned.
    list = repository()->getDocumentsExtended(
        {QStringLiteral("d.year = '2024'"), QStringLiteral("so.name = 'Заказчик'")});
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0)->nomer(), QStringLiteral("named"));
    qDeleteAll(list);
    // "named" fails the sc.name IS NULL condition, so the three conditions together match nothing.
    QVERIFY(repository()
                ->getDocumentsExtended({QStringLiteral("d.year = '2024'"), QStringLiteral("sc.name IS NULL"),
                                        QStringLiteral("d.nomer = 'named'")})
                .isEmpty());
    // A condition the database rejects gives an empty list, not an error for the caller.
    QVERIFY(repository()->getDocumentsExtended({QStringLiteral("no_such_column = 1")}).isEmpty());
}

void tst_Documents::updatesAllButIdentityAndType()
{
    const QUuid guid = QUuid::createUuid();
    DocumentEntity original;
    original.set_guid(guid);
    original.set_type(5);
    original.set_nomer(QStringLiteral("old"));
    original.set_date_dopol(QDate(2024, 3, 1));
    original.set_CurrencyId(QUuid::createUuid());
    const int id = repository()->createDocument(&original, false);
    QVERIFY(id > 0);

    std::unique_ptr<DocumentEntity> changed(repository()->getDocument(id));
    // Guid and type are changed too, but the update must leave both as they were stored.
    changed->set_guid(QUuid::createUuid());
    changed->set_type(9);
    changed->set_nomer(QStringLiteral("new"));
    changed->set_date_dopol(QDate());
    changed->set_CurrencyId(QUuid());
    changed->set_PriceLevelCurYear(2025);
    changed->set_opened(1); // an update writes the open mark on every engine
    QVERIFY(repository()->updateDocument(changed.get()));

    // Read back by the original guid, which proves the guid was not overwritten; the type stays 5.
    std::unique_ptr<DocumentEntity> stored(repository()->getDocument(guid));
    QVERIFY(stored);
    QCOMPARE(stored->type(), 5);
    QCOMPARE(stored->nomer(), QStringLiteral("new"));
    QVERIFY(stored->date_dopol().isNull());
    QCOMPARE(stored->PriceLevelCurYear(), 2025);
    QCOMPARE(stored->opened(), 1);
    // A null currency is written as the all-zero text on update, just as on insert.
    QCOMPARE(scalar(QStringLiteral("SELECT \"CurrencyId\" FROM docs")).toString(), NilUuidText);

    changed->set_id(id + 1);
    changed->set_nomer(QStringLiteral("nobody's"));
    // A key with no row still reports success, and the one stored row keeps "new".
    QVERIFY(repository()->updateDocument(changed.get()));
    QCOMPARE(scalar(QStringLiteral("SELECT nomer FROM docs")).toString(), QStringLiteral("new"));

    MessageCatcher catcher;
    QVERIFY(!repository()->updateDocument(nullptr));
    QVERIFY(!repository()->updateExpense(nullptr));
    // A null entity makes both updates return false without logging anything.
    QVERIFY(catcher.all().isEmpty());
}

void tst_Documents::deletesDocumentWithItsLines()
{
    const QUuid guidA = QUuid::createUuid();
    const int a = document(QStringLiteral("A"), guidA);
    const int b = document(QStringLiteral("B"), QUuid::createUuid());
    line(a, guidA, 1);
    line(a, guidA, 2);
    line(b, QUuid(), 1);
    // This line names A by guid but carries a docid that belongs to no document; deleting A must
    // leave it, because lines are removed by key.
    line(a + b + 100, guidA, 3); // names A by guid only: the cascade goes by key
    line(777, QUuid(), 1); // the lines of a document that does not exist

    // Deleting a document that does not exist fails and does not touch the lines filed under its
    // key.
    QVERIFY(!repository()->deleteDocument(777));
    QCOMPARE(count(QStringLiteral("doc_expenses WHERE docid = 777")), 1);

    QVERIFY(repository()->deleteDocument(a));
    QCOMPARE(repository()->getDocument(a), nullptr);
    QVERIFY(repository()->getExpenses(a, false).isEmpty());
    // Of the 5 lines, A's 2 are gone; the line that names A only by guid remains, leaving 3.
    QCOMPARE(repository()->getExpenseIds(guidA).size(), 1);
    QCOMPARE(count(QStringLiteral("doc_expenses")), 3);
    QVERIFY(!repository()->deleteDocument(a));

    // deleteDocuments empties docs but leaves every expense line; the lines have their own delete
    // calls.
    QVERIFY(repository()->deleteDocuments());
    QCOMPARE(count(QStringLiteral("docs")), 0);
    QCOMPARE(count(QStringLiteral("doc_expenses")), 3);
    // Deleting a line key that has no row still reports success.
    QVERIFY(repository()->deleteExpense(99999));
    // Removes b's single line, so 3 lines become 2; deleteExpenses() with no key then removes the
    // rest.
    QVERIFY(repository()->deleteExpenses(b));
    QCOMPARE(count(QStringLiteral("doc_expenses")), 2);
    QVERIFY(repository()->deleteExpenses());
    QCOMPARE(count(QStringLiteral("doc_expenses")), 0);
}

void tst_Documents::deleteIsOneUnit_data()
{
    QTest::addColumn<bool>("callerTransaction");
    QTest::addColumn<bool>("linesFail");
    QTest::newRow("lines fail") << false << true;
    QTest::newRow("lines fail in the caller's transaction") << true << true;
    QTest::newRow("succeeds in the caller's transaction") << true << false;
}

void tst_Documents::deleteIsOneUnit()
{
    QFETCH(bool, callerTransaction);
    QFETCH(bool, linesFail);
    const QUuid guid = QUuid::createUuid();
    const int id = document(QStringLiteral("kept"), guid);
    line(id, guid, 1);
    // With the lines table renamed, the line delete inside deleteDocument fails.
    if (linesFail)
        QVERIFY(exec(QStringLiteral("ALTER TABLE doc_expenses RENAME TO doc_expenses_away")));

    QSqlDatabase db = database();
    if (callerTransaction)
        QVERIFY(db.transaction());
    // deleteDocument returns false when the line delete fails, and the document row must not be
    // deleted either.
    QCOMPARE(repository()->deleteDocument(id), !linesFail);
    if (callerTransaction) {
        // The caller's transaction is still open and usable: nothing here committed or ended it.
        std::unique_ptr<DocumentEntity> seen(repository()->getDocument(id));
        QCOMPARE(bool(seen), linesFail);
        // After a failure, committing shows that the failed delete left no partial change to keep.
        // After a success, rolling back restores the rows for the checks below.
        QVERIFY(linesFail ? db.commit() : db.rollback());
    }
    if (linesFail)
        QVERIFY(exec(QStringLiteral("ALTER TABLE doc_expenses_away RENAME TO doc_expenses")));

    std::unique_ptr<DocumentEntity> stored(repository()->getDocument(id));
    // In every row, the document and its single line exist at the end: a failure left them alone,
    // and a success was rolled back.
    QVERIFY(stored);
    QCOMPARE(repository()->getExpenseIds(guid).size(), 1);
}

void tst_Documents::keepsOpenMarkOnServerOnly()
{
    const int id = document(QStringLiteral("open me"));
    // A row whose key is negative, with its mark already set, checks that both calls refuse such a
    // key instead of looking it up.
    DocumentEntity negative; // a row under a negative key proves that no statement looks for it
    negative.set_id(-1);
    negative.set_opened(1);
    QCOMPARE(repository()->createDocument(&negative, true), -1);
    QVERIFY(!repository()->isDocumentOpened(-1));
    QVERIFY(!repository()->setDocumentOpened(-1, false));
    // The refused call left the stored mark at 1.
    QCOMPARE(scalar(QStringLiteral("SELECT opened FROM docs WHERE id = -1")).toInt(), 1);

    MessageCatcher catcher;
    if (!isPostgres()) {
        // On engines other than PostgreSQL, setting the mark fails and writes nothing. Reading it
        // gives false even after the column is set directly.
        QVERIFY(!repository()->setDocumentOpened(id, true));
        QCOMPARE(scalar(QStringLiteral("SELECT opened FROM docs WHERE id = %1").arg(id)).toInt(), 0);
        QVERIFY(exec(QStringLiteral("UPDATE docs SET opened = 1")));
        QVERIFY(!repository()->isDocumentOpened(id));
    } else {
        QVERIFY(!repository()->isDocumentOpened(id));
        QVERIFY(repository()->setDocumentOpened(id, true));
        QVERIFY(repository()->isDocumentOpened(id));
        QVERIFY(repository()->setDocumentOpened(id, false));
        QVERIFY(!repository()->isDocumentOpened(id));
        // A key with no row still reports success, and reading its mark gives false.
        QVERIFY(repository()->setDocumentOpened(id + 100, true)); // no such row: ran, changed nothing
        QVERIFY(!repository()->isDocumentOpened(id + 100));
    }
    // Neither engine's path logs a message.
    QVERIFY(catcher.all().isEmpty());
}

void tst_Documents::listsExpenseLines()
{
    const QUuid guid = QUuid::createUuid();
    ExpenseEntity full;
    full.set_guid(QUuid::createUuid());
    full.set_docid(1);
    full.set_doc_guid(guid);
    full.set_number(3);
    full.set_name(QStringLiteral("Перевозка"));
    full.set_measure(QStringLiteral("т"));
    full.set_amount(12.5);
    full.set_basis(QStringLiteral("договор"));
    full.set_value(1000.75);
    // The line numbered 3 is inserted first, so ordered reads must not simply follow insertion
    // order.
    const int fullId = repository()->createExpense(&full, false);
    QVERIFY(fullId > 0);
    const int second = line(1, guid, 1);
    const int third = line(1, guid, 2);
    // A line of another document with number 0, seen only by the reads that are not limited to
    // document 1.
    line(2, QUuid::createUuid(), 0);
    QCOMPARE(repository()->createExpense(nullptr, false), 0);

    QList<ExpenseEntity *> lines = repository()->getExpenses(1, true);
    QCOMPARE(lines.size(), 3);
    // With true the lines come back ordered by number, so the first line inserted, numbered 3, is
    // last.
    QCOMPARE(lines.last()->id(), fullId);
    compareProperties(lines.last(), &full);
    QCOMPARE(numbers(lines), (QList<int> {1, 2, 3}));
    // With false the order is not fixed, so the numbers are compared after sorting.
    QCOMPARE(sorted(numbers(repository()->getExpenses(1, false))), (QList<int> {1, 2, 3}));
    QCOMPARE(numbers(repository()->getExpenses(guid, true)), (QList<int> {1, 2, 3}));
    // A null guid reads the lines of every document: 0, 1, 2, 3 in number order.
    QCOMPARE(numbers(repository()->getExpenses(QUuid(), true)), (QList<int> {0, 1, 2, 3}));
    QCOMPARE(numbers(repository()->getExpenses(QUuid(), false)).size(), 4);
    QVERIFY(repository()->getExpenses(3, true).isEmpty());
    QCOMPARE(sorted(repository()->getExpenseIds(guid)), sorted({fullId, second, third}));
    // Unlike getExpenses, getExpenseIds returns nothing for a null guid.
    QVERIFY(repository()->getExpenseIds(QUuid()).isEmpty());
}

void tst_Documents::updatesExpenseButKeepsItsDocument()
{
    const QUuid docGuid = QUuid::createUuid();
    const int id = line(1, docGuid, 1, QStringLiteral("old"));
    QList<ExpenseEntity *> lines = repository()->getExpenses(docGuid, false);
    QCOMPARE(lines.size(), 1);
    // The list holds exactly one line; the unique_ptr takes ownership of it.
    std::unique_ptr<ExpenseEntity> changed(lines.first());
    const QUuid guid = changed->guid();
    changed->set_guid(QUuid::createUuid());
    // The line is moved to another docid and doc_guid and given a new guid; the update must ignore
    // all three.
    changed->set_docid(2);
    changed->set_doc_guid(QUuid::createUuid());
    changed->set_number(4);
    changed->set_name(QStringLiteral("new"));
    changed->set_measure(QStringLiteral("м3"));
    changed->set_amount(2.5);
    changed->set_basis(QStringLiteral("смета"));
    changed->set_value(99.5);
    QVERIFY(repository()->updateExpense(changed.get()));

    // Still found under document 1, so docid was not changed.
    lines = repository()->getExpenses(1, false);
    QCOMPARE(lines.size(), 1);
    std::unique_ptr<ExpenseEntity> stored(lines.first());
    QCOMPARE(stored->id(), id);
    // The key, guid and doc_guid stay as they were created, while every other field has the new
    // value.
    QCOMPARE(stored->guid(), guid);
    QCOMPARE(stored->doc_guid(), docGuid);
    QCOMPARE(stored->number(), 4);
    QCOMPARE(stored->name(), QStringLiteral("new"));
    QCOMPARE(stored->measure(), QStringLiteral("м3"));
    QCOMPARE(stored->amount(), 2.5);
    QCOMPARE(stored->basis(), QStringLiteral("смета"));
    QCOMPARE(stored->value(), 99.5);
}

QTEST_GUILESS_MAIN(tst_Documents)
#include "tst_documents.moc"
