/*
 * Tests the shared helpers: joining paths, copying folder trees, naming SQL drivers, writing
 * UUIDs, parsing numbers with either decimal mark, and mapping a selected proxy row back to its
 * source row. Paths that depend on where the executable lives are checked through
 * runApplicationProbe. It is given an executable folder and returns a list whose entry 0 is the
 * embedded database path and whose entry 1 is the share folder. Each _data method feeds rows to
 * the test of the same name, which reads them back with QFETCH.
 */
#include "applicationprobe.h"
#include <OstivShared/sharedhelpers.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

class tst_SharedHelpers : public QObject
{
    Q_OBJECT
private slots:
    void embeddedDatabaseFollowsDevelopmentTree();
    void namesDrivers();
    void writesUuidsInStoredForm();
    void readsNumbersWithEitherDecimalMark_data();
    void readsNumbersWithEitherDecimalMark();
    void findsSourceRowOfSelection();
    void appendsPaths_data();
    void appendsPaths();
    void findsShareDirBesideExecutableFolder();
    void copiesFolderTrees();
};

void tst_SharedHelpers::embeddedDatabaseFollowsDevelopmentTree()
{
    QTemporaryDir root;
    const QString executableFolder = root.filePath(QStringLiteral("1/2/3/4"));
    // With no Assets/Products folder above the executable folder, the database lies under the data
    // home rather than beside the executable.
    QCOMPARE(runApplicationProbe(executableFolder).value(0),
             QStringLiteral("/data-home/Morvane/probe/Database/kavro-ostiv.sqlite"));

    // Once the root holds Assets/Products, an executable folder four levels below it (1/2/3/5)
    // counts as a development tree, and the database file sits in that executable folder.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Assets/Products")));
    QCOMPARE(runApplicationProbe(root.filePath(QStringLiteral("1/2/3/5"))).value(0),
             root.filePath(QStringLiteral("1/2/3/5/kavro-ostiv.sqlite")));
}

void tst_SharedHelpers::appendsPaths_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing separator") << QStringLiteral("D:/data/") << QStringLiteral("db")
                                        << QStringLiteral("D:/data/db");
    QTest::newRow("parent part") << QStringLiteral("D:/data") << QStringLiteral("../x") << QStringLiteral("D:/x");
    // An empty first part does not leave a relative result: "x" becomes "/x".
    QTest::newRow("empty first part is rooted") << QString() << QStringLiteral("x") << QStringLiteral("/x");
    // "." parts, doubled separators and trailing separators all drop out, so "/a/./b//" plus "c/"
    // gives "/a/b/c".
    QTest::newRow("dots and doubled separators")
        << QStringLiteral("/a/./b//") << QStringLiteral("c/") << QStringLiteral("/a/b/c");
}

void tst_SharedHelpers::appendsPaths()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, expected);
    QCOMPARE(SharedHelpers::pathAppend(first, second), expected);
}

void tst_SharedHelpers::findsShareDirBesideExecutableFolder()
{
    QTemporaryDir root;
    // With no share folder beside the executable folder, entry 1 is an empty string.
    QCOMPARE(runApplicationProbe(root.filePath(QStringLiteral("bin"))).value(1), QString());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("share")));
    QCOMPARE(runApplicationProbe(root.filePath(QStringLiteral("bin2"))).value(1),
             root.filePath(QStringLiteral("share")));
}

void tst_SharedHelpers::copiesFolderTrees()
{
    QTemporaryDir root;
    const QDir dir(root.path());
    // Creates the parent folders first and reports false if creating them, opening the file or
    // writing every byte fails.
    const auto write = [&dir](const QString &path, const QByteArray &content) {
        QFile file(dir.filePath(path));
        return dir.mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
            && file.write(content) == content.size();
    };
    QVERIFY(write(QStringLiteral("source/top.txt"), "top"));
    QVERIFY(write(QStringLiteral("source/Справка/guide.chm"), "guide"));
    QVERIFY(write(QStringLiteral("source/Database/deep/nested.bin"), "nested"));
    // Hidden files and folders are written but do not appear in the expected listing below, so the
    // copy must leave them out.
    QVERIFY(write(QStringLiteral("source/.hidden"), "hidden"));
    QVERIFY(write(QStringLiteral("source/.hiddendir/file"), "hidden"));
    // An empty folder must still be recreated in the target.
    QVERIFY(dir.mkpath(QStringLiteral("source/empty")));
    QVERIFY(dir.mkpath(QStringLiteral("target")));

    const auto listing = [&dir](const QString &folder) {
        QStringList entries;
        // The listing includes hidden entries, so a hidden file copied by mistake would make the
        // comparison fail.
        QDirIterator it(dir.filePath(folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(QDir(dir.filePath(folder)).relativeFilePath(it.next()));
        entries.sort();
        return entries;
    };
    SharedHelpers::copyPath(dir.filePath(QStringLiteral("source")), dir.filePath(QStringLiteral("target")));
    QCOMPARE(listing(QStringLiteral("target")),
             (QStringList {QStringLiteral("Database"), QStringLiteral("Database/deep"),
                           QStringLiteral("Database/deep/nested.bin"), QStringLiteral("empty"),
                           QStringLiteral("top.txt"), QStringLiteral("Справка"), QStringLiteral("Справка/guide.chm")}));

    // A second run overwrites nothing.
    QVERIFY(write(QStringLiteral("target/top.txt"), "edited"));
    SharedHelpers::copyPath(dir.filePath(QStringLiteral("source")), dir.filePath(QStringLiteral("target")));
    QFile top(dir.filePath(QStringLiteral("target/top.txt")));
    QVERIFY(top.open(QIODevice::ReadOnly));
    QCOMPARE(top.readAll(), QByteArray("edited"));

    // A missing source copies nothing and must not create the target folder either.
    SharedHelpers::copyPath(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("created?")));
    QVERIFY(!dir.exists(QStringLiteral("created?")));
}

void tst_SharedHelpers::namesDrivers()
{
    QCOMPARE(SharedHelpers::getSqlDriverType(DatabaseEngine::PostgreSql), QStringLiteral("QPSQL"));
    QCOMPARE(SharedHelpers::getSqlDriverType(DatabaseEngine::Odbc), QStringLiteral("QODBC"));
    QCOMPARE(SharedHelpers::getSqlDriverType(DatabaseEngine::Sqlite), QStringLiteral("QSQLITE"));
    // The value 0 matches none of the three engines checked above, and it must throw
    // std::invalid_argument rather than return a name.
    QVERIFY_EXCEPTION_THROWN(SharedHelpers::getSqlDriverType(static_cast<DatabaseEngine>(0)), std::invalid_argument);
}

void tst_SharedHelpers::writesUuidsInStoredForm()
{
    QCOMPARE(SharedHelpers::uuidToString(QUuid(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"))),
             QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    // A null UUID still gives the full lowercase form without braces, all zeros.
    QCOMPARE(SharedHelpers::uuidToString(QUuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
}

void tst_SharedHelpers::readsNumbersWithEitherDecimalMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << QStringLiteral("3,14") << true << 3.14;
    QTest::newRow("full stop") << QStringLiteral("12.5") << true << 12.5;
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << true << 7.0;
    QTest::newRow("exponent") << QStringLiteral("-1,5e3") << true << -1500.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    // Group separators are rejected: "1 000,5" fails instead of reading as 1000.5.
    QTest::newRow("group separator") << QStringLiteral("1 000,5") << false << 0.0;
    // A comma and a full stop in one text are rejected, since it is unclear which of them is the
    // decimal mark.
    QTest::newRow("both marks") << QStringLiteral("1,000.5") << false << 0.0;
    // Values beyond the range of double fail, for either sign, and give 0.0.
    QTest::newRow("too large") << QStringLiteral("1E404") << false << 0.0;
    QTest::newRow("too large, negative") << QStringLiteral("-2,5e999") << false << 0.0;
}

void tst_SharedHelpers::readsNumbersWithEitherDecimalMark()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    bool parsed = !ok;
    QCOMPARE(SharedHelpers::toDoubleEx(text, &parsed), value);
    QCOMPARE(parsed, ok);
    // The overload with a fallback returns the fallback, here -42.0, whenever parsing fails.
    QCOMPARE(SharedHelpers::toDoubleEx(text, -42.0), ok ? value : -42.0);
    // A null flag pointer must be accepted.
    SharedHelpers::toDoubleEx(text, nullptr);
}

void tst_SharedHelpers::findsSourceRowOfSelection()
{
    QStandardItemModel source(3, 2);
    for (int row = 0; row < 3; ++row)
        source.setItem(row, 0, new QStandardItem(QString::number(row)));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    // A descending sort shows source row 2 first, so proxy row 0 and source row 2 differ.
    proxy.sort(0, Qt::DescendingOrder);
    QItemSelectionModel selection(&proxy);

    QCOMPARE(SharedHelpers::getSelectedRow(&selection, &proxy), -1);
    selection.select(proxy.index(0, 0), QItemSelectionModel::Select); // only part of the row
    // A selected cell is not a selected row, so the result is still -1.
    QCOMPARE(SharedHelpers::getSelectedRow(&selection, &proxy), -1);
    selection.select(proxy.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Proxy row 0 maps to source row 2 through the proxy.
    QCOMPARE(SharedHelpers::getSelectedRow(&selection, &proxy), 2); // shown first, third in the source
    // Without a proxy, the selected row number is returned unmapped: 0.
    QCOMPARE(SharedHelpers::getSelectedRow(&selection, nullptr), 0);
}

QTEST_GUILESS_MAIN(tst_SharedHelpers)
#include "tst_sharedhelpers.moc"
