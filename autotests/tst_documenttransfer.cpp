/*
 * Tests DocumentTransfer. It exports one document along with its expense lines and the
 * organisations, employee, currency and region it refers to, then imports it into peer
 * repositories of the same or the other database engine. initDatabase builds a source document
 * that holds a distinct value in every column. exportSource serialises that document afresh on
 * each call, so later edits to the source reach the next export. The checks compare entities
 * column by column, skipping only the keys the target assigns. They also use contents to snapshot
 * every written table, proving that repeated, refused or failed imports leave the target as it
 * was.
 */
#include "databasetestcase.h"

#include <OstivShared/currencyentity.h>
#include <OstivShared/documententity.h>
#include <OstivShared/documenttransfer.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/regionentity.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>

#include <memory>

namespace {
// The keys a transfer gives anew in the target: everything else comes across exactly.
const QStringList DocumentKeys {QStringLiteral("id"), QStringLiteral("org"), QStringLiteral("zakaz"),
                                QStringLiteral("author"), QStringLiteral("opened")};
// A line gets its own new key and a docid that points at the document's key in the target, so both
// are left out of line comparisons.
const QStringList LineKeys {QStringLiteral("id"), QStringLiteral("docid")};
// The quotes keep the mixed-case table name as written; PostgreSQL would otherwise fold it to
// lower case.
const QStringList TransferredTables {QStringLiteral("docs"),           QStringLiteral("doc_expenses"),
                                     QStringLiteral("sprav_org"),      QStringLiteral("sprav_sotr"),
                                     QStringLiteral("sprav_currency"), QStringLiteral("\"Regions\"")};

// Every row of the tables a transfer writes, as text, to tell whether anything changed.
QStringList contents(Repository *repository)
{
    QStringList rows;
    for (const QString &table : TransferredTables) {
        QSqlQuery query(repository->database());
        // ORDER BY 1 sorts by the first column, so two snapshots of unchanged tables list rows in
        // the same order. A failing query adds its error text instead, so a dropped table still
        // yields snapshots that compare equal.
        if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)))
            rows.append(query.lastError().text());
        while (query.next()) {
            // Each row starts with its table's name, so identical values in two tables still give
            // distinct entries.
            QStringList values {table};
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.value(i).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
    }
    return rows;
}

QList<ExpenseEntity *> linesOf(Repository *repository, const QUuid &document)
{
    // The caller owns the returned entities and frees them with qDeleteAll. The tests compare two
    // such lists by index, so both repositories must return a document's lines in matching order.
    return repository->getExpenses(document, true);
}
} // namespace

class tst_DocumentTransfer : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void keepsEveryColumnAcrossDatabases_data();
    void keepsEveryColumnAcrossDatabases();
    void importingAgainChangesNothing();
    void reimportUpdatesTheDocumentAndItsLines();
    void refusesBrokenFilesAndChangesNothing_data();
    void refusesBrokenFilesAndChangesNothing();
    void failingWriteTakesBackTheWholeImport();

private:
    void initDatabase() override;
    // Reads the fixture's repository at call time, so it reflects any change a test has made to
    // the source.
    QByteArray exportSource() { return DocumentTransfer(repository()).exportDocument(m_document); }

    // The source document's guid. Keys differ from database to database, so this is how each test
    // finds the document everywhere.
    QUuid m_document;
};

// A document with a distinct value in every column, its references stored and three lines.
void tst_DocumentTransfer::initDatabase()
{
    Repository *source = repository();
    OrganizationEntity customer;
    // Seeds 1 to 9 give each entity its own values, so a reference remapped to the wrong row would
    // show up as a column mismatch.
    fillDistinct(&customer, 1);
    customer.set_dir(0); // no director here: a key of this database would mean nothing in another
    // The own organisation and the author refer to each other: author.org holds own's guid, and
    // own.dir holds the author's integer key.
    OrganizationEntity own;
    fillDistinct(&own, 2);
    EmployeeEntity author;
    fillDistinct(&author, 3);
    author.set_org(own.guid());
    CurrencyEntity currency;
    fillDistinct(&currency, 4);
    RegionEntity region;
    fillDistinct(&region, 5);
    // The employee is stored first, because own needs the employee's key as its director before
    // own itself is created.
    const int authorKey = source->createEmployee(&author, false);
    own.set_dir(authorKey);
    QVERIFY(authorKey > 0);
    QVERIFY(source->createCurrency(&currency, false) > 0);
    QVERIFY(source->createRegion(&region, false) > 0);

    DocumentEntity document;
    fillDistinct(&document, 6);
    // zakaz and org take the integer keys createOrganization returns, while CurrencyId is a guid
    // and region a code. A transfer must carry or remap all three kinds of reference.
    document.set_zakaz(source->createOrganization(&customer, false));
    document.set_org(source->createOrganization(&own, false));
    document.set_author(authorKey);
    document.set_CurrencyId(currency.guid());
    document.set_region(region.Code());
    // Cleared here so the round trip can check that opened arrives as 0.
    document.set_opened(0);
    const int key = source->createDocument(&document, false);
    QVERIFY(key > 0);
    m_document = document.guid();
    // Seeds 7, 8 and 9 give three lines, each tied to the document by both its key and its guid.
    for (int seed = 7; seed < 10; ++seed) {
        ExpenseEntity line;
        fillDistinct(&line, seed);
        line.set_docid(key);
        line.set_doc_guid(m_document);
        QVERIFY(source->createExpense(&line, false) > 0);
    }
}

void tst_DocumentTransfer::keepsEveryColumnAcrossDatabases_data()
{
    QTest::addColumn<bool>("acrossEngines");
    QTest::newRow("to the same engine and back") << false;
    QTest::newRow("to the other engine and back") << true;
}

void tst_DocumentTransfer::keepsEveryColumnAcrossDatabases()
{
    QFETCH(bool, acrossEngines);
    // The engine the fixture is not running on.
    const DatabaseEngine other = isPostgres() ? DatabaseEngine::Sqlite : DatabaseEngine::PostgreSql;
    Repository *middle = peerRepository(acrossEngines ? other : engine());
    Repository *back = peerRepository(engine());
    // A null peer is taken to mean that no PostgreSQL server is configured, and the row is
    // skipped.
    if (!middle)
        QSKIP("no PostgreSQL server configured");

    // There and back again, each time into a database that has never seen the document.
    DocumentTransfer there(middle);
    // The middle database has never seen the document, so this import must create it rather than
    // update it.
    QVERIFY(there.importDocument(exportSource()) > 0);
    QVERIFY(there.lastImportCreated());
    DocumentTransfer again(back);
    // The second leg exports from the middle database, not the source. Anything the first import
    // lost or altered therefore reaches back and fails the comparison.
    const int key = again.importDocument(there.exportDocument(m_document));
    QVERIFY2(key > 0, qPrintable(again.errorString()));

    const std::unique_ptr<DocumentEntity> original(repository()->getDocument(m_document));
    const std::unique_ptr<DocumentEntity> arrived(back->getDocument(m_document));
    QVERIFY(arrived);
    // Every column outside DocumentKeys must match the source. The id must be the key the import
    // returned, and opened must be 0.
    compareProperties(arrived.get(), original.get(), "transfer", DocumentKeys);
    QCOMPARE(arrived->id(), key);
    QCOMPARE(arrived->opened(), 0);

    const QList<ExpenseEntity *> lines = linesOf(repository(), m_document);
    const QList<ExpenseEntity *> arrivedLines = linesOf(back, m_document);
    QCOMPARE(arrivedLines.size(), 3);
    // Lines are paired by index, and each must point at the document's new key.
    for (int i = 0; i < lines.size(); ++i) {
        compareProperties(arrivedLines.at(i), lines.at(i), "transfer", LineKeys);
        QCOMPARE(arrivedLines.at(i)->docid(), key);
    }
    qDeleteAll(lines);
    qDeleteAll(arrivedLines);

    // The references came along, and the document points at them under their new keys.
    const std::unique_ptr<OrganizationEntity> customer(repository()->getOrganization(original->zakaz()));
    const std::unique_ptr<OrganizationEntity> arrivedCustomer(back->getOrganization(arrived->zakaz()));
    QVERIFY(arrivedCustomer);
    compareProperties(arrivedCustomer.get(), customer.get(), "transfer", {QStringLiteral("id")});
    // Own and author are looked up through the document's remapped keys, not the source's keys.
    const std::unique_ptr<OrganizationEntity> own(back->getOrganization(arrived->org()));
    const std::unique_ptr<EmployeeEntity> author(back->getEmployee(arrived->author()));
    QVERIFY(own);
    QVERIFY(author);
    QCOMPARE(own->dir(), author->id()); // the director is the author, under its new key
    QCOMPARE(author->org(), own->guid());
    // The currency and region are found through the guid and code the document carries.
    QVERIFY(std::unique_ptr<CurrencyEntity>(back->getCurrency(arrived->CurrencyId())));
    QVERIFY(std::unique_ptr<RegionEntity>(back->getRegion(arrived->region())));
}

void tst_DocumentTransfer::importingAgainChangesNothing()
{
    Repository *target = peerRepository(engine());
    QVERIFY(target);
    const QByteArray file = exportSource();
    DocumentTransfer transfer(target);
    const int key = transfer.importDocument(file);
    QVERIFY(key > 0);
    const QStringList once = contents(target);
    // The second import finds the document by its guid, returns the same key, reports no creation
    // and leaves every row as the first import wrote it.
    QCOMPARE(transfer.importDocument(file), key);
    QVERIFY(!transfer.lastImportCreated());
    QCOMPARE(contents(target), once);

    // Into the database it came from, too.
    const QStringList source = contents(repository());
    // Importing into the database the export came from must match the rows already there and
    // rewrite nothing.
    QVERIFY(DocumentTransfer(repository()).importDocument(file) > 0);
    QCOMPARE(contents(repository()), source);
}

void tst_DocumentTransfer::reimportUpdatesTheDocumentAndItsLines()
{
    Repository *target = peerRepository(engine());
    QVERIFY(target);
    DocumentTransfer transfer(target);
    const int key = transfer.importDocument(exportSource());
    QVERIFY(key > 0);
    // Setting the open mark may fail on the non-PostgreSQL engine, and that is accepted. The
    // comparison further down then expects the mark to read false there.
    QVERIFY(target->setDocumentOpened(key, true) || !isPostgres());

    // The source changes: another number and type, one line gone, one line new.
    std::unique_ptr<DocumentEntity> document(repository()->getDocument(m_document));
    document->set_nomer(QStringLiteral("№ 2-бис"));
    QVERIFY(repository()->updateDocument(document.get()));
    // Written straight to the table, so every row of docs in the source gets type 99.
    QVERIFY(exec(QStringLiteral("UPDATE docs SET type = 99")));
    QList<ExpenseEntity *> lines = linesOf(repository(), m_document);
    // The first line is deleted; the list is freed right after, since only its first id was
    // needed.
    QVERIFY(repository()->deleteExpense(lines.first()->id()));
    qDeleteAll(lines);
    ExpenseEntity added;
    fillDistinct(&added, 20);
    added.set_docid(document->id());
    added.set_doc_guid(m_document);
    QVERIFY(repository()->createExpense(&added, false) > 0);

    // A fresh export carries the edits, and the import maps it onto the key it created before.
    QCOMPARE(transfer.importDocument(exportSource()), key);
    QVERIFY(!transfer.lastImportCreated());
    const std::unique_ptr<DocumentEntity> updated(target->getDocument(key));
    QCOMPARE(updated->nomer(), QStringLiteral("№ 2-бис"));
    QCOMPARE(updated->type(), 99);
    QCOMPARE(target->isDocumentOpened(key), isPostgres()); // the open mark stays the target's
    lines = linesOf(repository(), m_document);
    const QList<ExpenseEntity *> arrived = linesOf(target, m_document);
    // The target's lines must now equal the source's: the deleted line gone, the line with seed 20
    // present.
    QCOMPARE(arrived.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        compareProperties(arrived.at(i), lines.at(i), "update", LineKeys);
    qDeleteAll(lines);
    qDeleteAll(arrived);
}

void tst_DocumentTransfer::refusesBrokenFilesAndChangesNothing_data()
{
    // damage names the edit to make to a good export; error is a substring the refusal message
    // must contain.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << "text"
                              << "not a document export";
    QTest::newRow("cut off halfway") << "half"
                                     << "not a document export";
    QTest::newRow("another format") << "format"
                                    << "not a document export";
    QTest::newRow("another version") << "version"
                                     << "version 2";
    QTest::newRow("a column missing") << "missing"
                                      << "lacks the column nomer";
    // k1 is sent as the text "1.5" instead of a number.
    QTest::newRow("a column of another type") << "type"
                                              << "document.k1";
    QTest::newRow("a broken line") << "line"
                                   << "expenses[2]";
    QTest::newRow("an unknown column") << "extra"
                                       << "does not know";
    QTest::newRow("no guid") << "guid"
                             << "no guid";
    QTest::newRow("a broken reference") << "reference"
                                        << "currency.guid";
    // A file that contradicts itself, or the database it goes to.
    QTest::newRow("a line guid twice") << "line twice"
                                       << "expenses[1].guid repeats expenses[0].guid";
    QTest::newRow("the document's guid on a line") << "document line"
                                                   << "expenses[0].guid repeats document.guid";
    QTest::newRow("a reference without a guid") << "null reference"
                                                << "customer.guid is empty";
    QTest::newRow("a region that names nothing") << "region"
                                                 << "document.region names no region";
    QTest::newRow("a currency that names nothing") << "currency"
                                                   << "document.CurrencyId names no currency";
    QTest::newRow("an author's organisation that names nothing") << "author org"
                                                                 << "author.org names no organisation";
    QTest::newRow("a date with trailing text") << "date text"
                                               << "document.date is not a date written yyyy-mm-dd";
    QTest::newRow("a date with slashes") << "date slashes"
                                         << "document.date is not a date written yyyy-mm-dd";
    QTest::newRow("a guid with trailing text") << "guid text"
                                               << "document.guid is not a guid of 36 characters";
    QTest::newRow("a NUL in a text") << "nul"
                                     << "document.nomer holds a NUL character";
    QTest::newRow("a guid of another table's row here") << "kind here"
                                                        << "customer.guid belongs to a row of sprav_sotr here";
    QTest::newRow("the author under another organisation here") << "author here"
                                                                << "author.guid is an employee of another organisation";
    QTest::newRow("a line of another document here") << "line here"
                                                     << "belongs to a line of another document here";
    // The file is FileSizeLimit plus one byte of spaces, so the refusal comes from the size alone.
    QTest::newRow("larger than the limit") << "large"
                                           << "larger than the 64 MiB";
}

void tst_DocumentTransfer::refusesBrokenFilesAndChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, error);
    const QByteArray file = exportSource();
    QJsonObject root = QJsonDocument::fromJson(file).object();
    QJsonObject document = root.value(QStringLiteral("document")).toObject();
    QJsonArray lines = root.value(QStringLiteral("expenses")).toArray();
    QJsonObject currency = root.value(QStringLiteral("currency")).toObject();
    QJsonObject customer = root.value(QStringLiteral("customer")).toObject();
    QJsonObject author = root.value(QStringLiteral("author")).toObject();
    // QJsonArray gives a copy of the line, so the edited object must be put back with replace.
    const auto lineWith = [&](int index, const QJsonValue &guid) {
        QJsonObject line = lines.at(index).toObject();
        line.insert(QStringLiteral("guid"), guid);
        lines.replace(index, line);
    };
    // A fresh random guid, which names no row in either database.
    const QString anotherGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Repository *target = peerRepository(engine());
    QVERIFY(target);
    // The first chain makes the file contradict itself, or name rows that exist nowhere. The
    // region code is shifted by 1000 away from the stored one, and the guid text gains a 37th
    // character.
    if (damage == QLatin1String("line twice"))
        lineWith(1, lines.at(0).toObject().value(QStringLiteral("guid")));
    else if (damage == QLatin1String("document line"))
        lineWith(0, document.value(QStringLiteral("guid")));
    else if (damage == QLatin1String("null reference"))
        customer.insert(QStringLiteral("guid"), QJsonValue());
    else if (damage == QLatin1String("region"))
        document.insert(QStringLiteral("region"), document.value(QStringLiteral("region")).toInt() + 1000);
    else if (damage == QLatin1String("currency"))
        document.insert(QStringLiteral("CurrencyId"), anotherGuid);
    else if (damage == QLatin1String("author org"))
        author.insert(QStringLiteral("org"), anotherGuid);
    else if (damage == QLatin1String("date text"))
        document.insert(QStringLiteral("date"), QStringLiteral("2024-02-12x"));
    else if (damage == QLatin1String("date slashes"))
        document.insert(QStringLiteral("date"), QStringLiteral("2024/02/12"));
    else if (damage == QLatin1String("guid text"))
        document.insert(QStringLiteral("guid"), document.value(QStringLiteral("guid")).toString() + QLatin1Char('0'));
    else if (damage == QLatin1String("nul"))
        document.insert(QStringLiteral("nomer"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    // The second chain adds rows to the target that the file then conflicts with. It runs before
    // the snapshot, so those rows count as the unchanged state.
    if (damage == QLatin1String("kind here")) {
        EmployeeEntity employee;
        // An employee now holds the customer's guid, so that guid belongs to a sprav_sotr row in
        // the target.
        employee.set_guid(QUuid(customer.value(QStringLiteral("guid")).toString()));
        QVERIFY(target->createEmployee(&employee, false) > 0);
    } else if (damage == QLatin1String("author here")) {
        EmployeeEntity employee;
        employee.set_guid(QUuid(author.value(QStringLiteral("guid")).toString()));
        // The author's guid is taken by an employee of a random organisation, not the one the file
        // names.
        employee.set_org(QUuid::createUuid());
        QVERIFY(target->createEmployee(&employee, false) > 0);
    } else if (damage == QLatin1String("line here")) {
        // The same lines under another document that is already here.
        QVERIFY(DocumentTransfer(target).importDocument(file) > 0);
        // With a new document guid, the same line guids now claim a second document.
        document.insert(QStringLiteral("guid"), anotherGuid);
    }
    // The third chain breaks the export's structure: its header fields, columns, types or guids.
    if (damage == QLatin1String("format"))
        root.insert(QStringLiteral("format"), QStringLiteral("something-else"));
    else if (damage == QLatin1String("version"))
        root.insert(QStringLiteral("version"), 2);
    else if (damage == QLatin1String("missing"))
        document.remove(QStringLiteral("nomer"));
    else if (damage == QLatin1String("type"))
        document.insert(QStringLiteral("k1"), QStringLiteral("1.5"));
    else if (damage == QLatin1String("line"))
        lines.replace(2, QJsonValue(QStringLiteral("line")));
    else if (damage == QLatin1String("extra"))
        document.insert(QStringLiteral("colour"), 1);
    else if (damage == QLatin1String("guid"))
        document.insert(QStringLiteral("guid"), QJsonValue());
    else if (damage == QLatin1String("reference"))
        currency.insert(QStringLiteral("guid"), QStringLiteral("not-a-uuid"));
    // value() returned copies, so each edited object must be written back into root, or the edits
    // would be lost.
    root.insert(QStringLiteral("document"), document);
    root.insert(QStringLiteral("expenses"), lines);
    root.insert(QStringLiteral("currency"), currency);
    root.insert(QStringLiteral("customer"), customer);
    root.insert(QStringLiteral("author"), author);
    QByteArray damaged = QJsonDocument(root).toJson();
    // The size, text and half cases replace the whole file after serialising, so no JSON edit
    // above affects them.
    if (damage == QLatin1String("large"))
        damaged = QByteArray(DocumentTransfer::FileSizeLimit + 1, ' ');
    if (damage == QLatin1String("text"))
        damaged = "Смета №1";
    else if (damage == QLatin1String("half"))
        damaged = file.left(file.size() / 2);

    // Taken after any setup rows were added, so only the refused import itself is checked.
    const QStringList before = contents(target);
    DocumentTransfer transfer(target);
    // A return of 0 means the import was refused.
    QCOMPARE(transfer.importDocument(damaged), 0);
    QVERIFY2(transfer.errorString().contains(error), qPrintable(transfer.errorString()));
    QCOMPARE(contents(target), before);
}

void tst_DocumentTransfer::failingWriteTakesBackTheWholeImport()
{
    Repository *target = peerRepository(engine());
    QVERIFY(target);
    // Dropping the lines table makes the import fail only after the document and its references
    // have been written.
    QVERIFY(QSqlQuery(target->database()).exec(QStringLiteral("DROP TABLE doc_expenses")));
    // The snapshot records the query error for the missing table, so it compares equal as long as
    // no other rows change.
    const QStringList before = contents(target);
    DocumentTransfer transfer(target);
    MessageCatcher catcher; // the failing line reports as every failing write does
    QCOMPARE(transfer.importDocument(exportSource()), 0);
    QVERIFY2(transfer.errorString().contains(QLatin1String("doc_expenses")), qPrintable(transfer.errorString()));
    QCOMPARE(contents(target), before); // no document, no organisation, no employee, no currency
    // getDocuments confirms separately that no document was left behind.
    QVERIFY(target->getDocuments().isEmpty());

    // Exporting a guid that names no document yields an empty byte array.
    QCOMPARE(DocumentTransfer(repository()).exportDocument(QUuid::createUuid()), QByteArray());
}

QTEST_GUILESS_MAIN(tst_DocumentTransfer)
#include "tst_documenttransfer.moc"
