#include "sharedhelpers.h"

#include <QDir>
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

private:
    QString probeFrom(const QString &folder);
};

QString tst_SharedHelpers::probeFrom(const QString &folder)
{
    // The probe reads its own executable's location, so run a copy of it from the folder in question.
    const QString copy = QDir(folder).filePath(QStringLiteral("embeddedpathprobe"));
    if (!QDir().mkpath(folder) || !QFile::copy(QStringLiteral(EMBEDDED_PATH_PROBE), copy))
        return QString();
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/data-home"));
    probe.setProcessEnvironment(environment);
    probe.start(copy, QStringList());
    if (!probe.waitForFinished())
        return QString();
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
}

void tst_SharedHelpers::embeddedDatabaseFollowsDevelopmentTree()
{
    QTemporaryDir root;
    const QString executableFolder = root.filePath(QStringLiteral("1/2/3/4"));
    QCOMPARE(probeFrom(executableFolder), QStringLiteral("/data-home/Morvane/probe/Database/kavro-ostiv.sqlite"));

    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Assets/Products")));
    QCOMPARE(probeFrom(root.filePath(QStringLiteral("1/2/3/5"))),
             root.filePath(QStringLiteral("1/2/3/5/kavro-ostiv.sqlite")));
}

void tst_SharedHelpers::namesDrivers()
{
    QCOMPARE(SharedHelpers::getSqlDriverType(DatabaseEngine::PostgreSql), QStringLiteral("QPSQL"));
    QCOMPARE(SharedHelpers::getSqlDriverType(DatabaseEngine::Odbc), QStringLiteral("QODBC"));
    QCOMPARE(SharedHelpers::getSqlDriverType(DatabaseEngine::Sqlite), QStringLiteral("QSQLITE"));
    QVERIFY_EXCEPTION_THROWN(SharedHelpers::getSqlDriverType(static_cast<DatabaseEngine>(0)), std::invalid_argument);
}

void tst_SharedHelpers::writesUuidsInStoredForm()
{
    QCOMPARE(SharedHelpers::uuidToString(QUuid(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"))),
             QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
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
    QTest::newRow("group separator") << QStringLiteral("1 000,5") << false << 0.0;
    QTest::newRow("both marks") << QStringLiteral("1,000.5") << false << 0.0;
}

void tst_SharedHelpers::readsNumbersWithEitherDecimalMark()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    bool parsed = !ok;
    QCOMPARE(SharedHelpers::toDoubleEx(text, &parsed), value);
    QCOMPARE(parsed, ok);
    QCOMPARE(SharedHelpers::toDoubleEx(text, -42.0), ok ? value : -42.0);
    SharedHelpers::toDoubleEx(text, nullptr);
}

void tst_SharedHelpers::findsSourceRowOfSelection()
{
    QStandardItemModel source(3, 2);
    for (int row = 0; row < 3; ++row)
        source.setItem(row, 0, new QStandardItem(QString::number(row)));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0, Qt::DescendingOrder);
    QItemSelectionModel selection(&proxy);

    QCOMPARE(SharedHelpers::getSelectedRow(&selection, &proxy), -1);
    selection.select(proxy.index(0, 0), QItemSelectionModel::Select); // only part of the row
    QCOMPARE(SharedHelpers::getSelectedRow(&selection, &proxy), -1);
    selection.select(proxy.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(SharedHelpers::getSelectedRow(&selection, &proxy), 2); // shown first, third in the source
    QCOMPARE(SharedHelpers::getSelectedRow(&selection, nullptr), 0);
}

QTEST_GUILESS_MAIN(tst_SharedHelpers)
#include "tst_sharedhelpers.moc"
