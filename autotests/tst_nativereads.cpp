// The list reads that decode rows straight from the engine against the driver's path, over rows of
// awkward values in every table: the two must give identical entities, and fail alike.

#include "databasetestcase.h"
#include "entitycases.h"

#include <OstivShared/OstivShared.h>

#include <QMetaProperty>
#include <QSqlDriver>

#include <memory>

namespace {
const auto Switch = "OSTIVSHARED_NATIVE_READS";

// Reads with the native path switched on or off, the entities handed back to the caller.
Objects readWith(bool native, const std::function<Objects()> &read)
{
    if (native)
        qunsetenv(Switch);
    else
        qputenv(Switch, "0");
    Objects objects = read();
    qunsetenv(Switch);
    return objects;
}

struct Awkward
{
    const char *name;
    bool sqliteOnly; // a value the server's typed columns refuse
};

// The kinds of row written into every table, each value as an SQL literal for a column of the
// property's type. A null means NULL.
const Awkward Rows[] = {
    {"nulls", false},          {"cyrillic and extremes", false}, {"empty and negative", false},
    {"off-type values", true}, {"invalid texts", true},
};

QString literal(int row, int type)
{
    switch (row) {
    case 0:
        return QStringLiteral("NULL");
    case 1:
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("2147483647");
        case QMetaType::Double:
            return QStringLiteral("1.5e-7");
        case QMetaType::Bool:
            return QStringLiteral("true");
        case QMetaType::QDate:
            return QStringLiteral("'2024-02-29'");
        case QMetaType::QUuid:
            return QStringLiteral("'6F9619FF-8B86-D011-B42D-00C04FC964FF'");
        default:
            return QStringLiteral("'Смета «№1» — ёлка'");
        }
    case 2:
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("-2147483648");
        case QMetaType::Double:
            return QStringLiteral("-1.7976931348623157e308");
        case QMetaType::Bool:
            return QStringLiteral("false");
        case QMetaType::QDate:
            return QStringLiteral("'0001-01-01'");
        case QMetaType::QUuid:
            return QStringLiteral("'00000000-0000-0000-0000-000000000000'");
        default:
            return QStringLiteral("''");
        }
    case 3: // SQLite keeps what it is given: values of other types than the column's
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("1099511627776.7"); // beyond 32 bits, and not whole
        case QMetaType::Double:
            return QStringLiteral("'12abc'");
        case QMetaType::Bool:
            return QStringLiteral("'yes'");
        case QMetaType::QDate:
            return QStringLiteral("20240101");
        case QMetaType::QUuid:
            return QStringLiteral("x'6f9619ff'");
        default:
            return QStringLiteral("4.25e10");
        }
    default: // texts that are not what their column should hold
        switch (type) {
        case QMetaType::Int:
            return QStringLiteral("' 42 '");
        case QMetaType::Double:
            return QStringLiteral("'-Infinity'");
        case QMetaType::Bool:
            return QStringLiteral("2");
        case QMetaType::QDate:
            return QStringLiteral("'2024-13-45'");
        case QMetaType::QUuid:
            return QStringLiteral("'{6f9619ff-8b86-d011-b42d-00c04fc964ff}trailing'");
        default:
            return QStringLiteral("99999999999");
        }
    }
}
} // namespace

class tst_NativeReads : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void sameEntitiesEitherWay_data();
    void sameEntitiesEitherWay();
    void failuresAreTheSame();
};

void tst_NativeReads::sameEntitiesEitherWay_data()
{
    QTest::addColumn<QString>("entity");
    for (const auto &entry : entityCases())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void tst_NativeReads::sameEntitiesEitherWay()
{
    QFETCH(QString, entity);
    const Case &c = entityCases().at(entity);
    const std::unique_ptr<QObject> sample(c.create());
    const QString key = SharedHelpers::getClassInfoValue(sample.get(), "primary_key", QString());
    const QString table = database().driver()->escapeIdentifier(c.table, QSqlDriver::TableName);

    // An empty table first, then one row of each kind.
    const auto compareReads = [&](const char *what) {
        const Objects native = readWith(true, [&] { return c.readAll(repository()); });
        const Objects driver = readWith(false, [&] { return c.readAll(repository()); });
        QCOMPARE(native.size(), driver.size());
        for (int i = 0; i < native.size(); ++i) {
            QCOMPARE(native.at(i)->metaObject(), driver.at(i)->metaObject());
            compareProperties(native.at(i), driver.at(i), what, {});
        }
        qDeleteAll(native);
        qDeleteAll(driver);
    };
    if (entity != QLatin1String("VersionEntity")) // the version read always answers one row
        compareReads("empty table");

    int written = 0;
    for (int row = 0; row < int(std::size(Rows)); ++row) {
        if (Rows[row].sqliteOnly && isPostgres())
            continue;
        QStringList columns;
        QStringList values;
        for (int i = QObject::staticMetaObject.propertyCount(); i < c.meta->propertyCount(); ++i) {
            const QMetaProperty property = c.meta->property(i);
            const QString column = QLatin1String(property.name());
            if (columns.contains(database().driver()->escapeIdentifier(column, QSqlDriver::FieldName)))
                continue;
            columns.append(database().driver()->escapeIdentifier(column, QSqlDriver::FieldName));
            // The key is the row's number: an awkward key would only refuse the row.
            values.append(column == key ? QString::number(row + 1) : literal(row, property.userType()));
        }
        QVERIFY(exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))));
        ++written;
        compareReads(Rows[row].name);
    }
    QVERIFY(written >= 3);
}

void tst_NativeReads::failuresAreTheSame()
{
    // A read of a table that is not there: no rows, silently, and the same error either way.
    QVERIFY(exec(QStringLiteral("DROP TABLE docs")));
    QSqlError errors[2];
    for (const bool native : {true, false}) {
        MessageCatcher catcher;
        const Objects documents = readWith(native, [&] {
            const QList<DocumentEntity *> read = repository()->getDocuments();
            errors[native ? 0 : 1] = repository()->lastError();
            return Objects(read.begin(), read.end());
        });
        QVERIFY(documents.isEmpty());
        QVERIFY(catcher.all().isEmpty());
    }
    QVERIFY(errors[0].isValid());
    QCOMPARE(errors[0].text(), errors[1].text());
    QCOMPARE(errors[0].nativeErrorCode(), errors[1].nativeErrorCode());
}

QTEST_GUILESS_MAIN(tst_NativeReads)
#include "tst_nativereads.moc"
