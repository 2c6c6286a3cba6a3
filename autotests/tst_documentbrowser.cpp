// The sample host's document browser on the sample data, driven as a user drives it.

#include "databasetestcase.h"

#include "documentbrowser.h"
#include "sqlscript.h"

#include <OstivShared/comboboxex.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {
// The default locale for every test here. It formats 1843250.5 as "1 843 250,50", with U+00A0 as
// the group separator and a comma before the decimals.
const QLocale Russian(QLocale::Russian, QLocale::Russia);

// The text of the message box that @p action opens, which is closed at once; empty when none opens.
QString messageBoxOf(const std::function<void()> &action)
{
    // The timer only fires while events are processed, in practice inside the modal loop of the
    // box that action opens. If no box opens, the text stays empty.
    QString text;
    // Looks until the box is up: it opens inside the action, after whatever events come first.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            // Closing the box ends its modal loop, so action returns and the timer stops polling
            // when it goes out of scope.
            box->close();
        }
    });
    poll.start(10);
    action();
    return text;
}
} // namespace

class tst_DocumentBrowser : public DatabaseTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void writesAmountsAsTheLocaleDoes();
    void currencyFilterKeepsSortAndCurrentDocument();
    void showsColleaguesChangesInPlace();
    void fitsASmallWindow();
    void qtTextsSpeakTheBrowsersLanguage();
    void helpThatCannotOpenSaysSo();

private:
    void initDatabase() override;
    std::unique_ptr<DocumentBrowser> browser(const QString &helpFile = QString());
    // The first QTableView child; value(0) gives nullptr when the browser has none.
    static QTableView *documents(DocumentBrowser *browser) { return browser->findChildren<QTableView *>().value(0); }
    static QString totals(DocumentBrowser *browser);

    // Holds the help pages written by helpThatCannotOpenSaysSo for as long as the test object
    // lives.
    QTemporaryDir m_help;
};

void tst_DocumentBrowser::initTestCase()
{
    // Set before any browser is built, so every number the browser formats uses the Russian
    // locale.
    QLocale::setDefault(Russian);
}

void tst_DocumentBrowser::cleanupTestCase()
{
    DatabaseTestCase::cleanupTestCase();
    // Puts back the C locale only after the base class has finished its own cleanup.
    QLocale::setDefault(QLocale::c());
}

void tst_DocumentBrowser::initDatabase()
{
    // Loads the sample data for each database the base class prepares. runFile returns the error
    // text, which is empty on success.
    const QString error = SqlScript::runFile(database(), QStringLiteral(OSTIV_SCHEMA_DIR "/sample-data.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

std::unique_ptr<DocumentBrowser> tst_DocumentBrowser::browser(const QString &helpFile)
{
    auto made = std::make_unique<DocumentBrowser>(repository(), helpFile);
    // A fixed size with the first document selected gives every test the same starting state.
    made->resize(1000, 640);
    made->selectFirstDocument();
    return made;
}

QString tst_DocumentBrowser::totals(DocumentBrowser *browser)
{
    for (const QLabel *label : browser->findChildren<QLabel *>()) {
        // The totals line is the only label whose text starts with "Документов"; an empty string
        // means no such label was found.
        if (label->text().startsWith(QStringLiteral("Документов")))
            return label->text();
    }
    return QString();
}

void tst_DocumentBrowser::writesAmountsAsTheLocaleDoes()
{
    const auto window = browser();
    const QAbstractItemModel *model = documents(window.get())->model();
    int row = 0;
    // Looks the row up by number, because the model's row order is not the order in the script.
    while (row < model->rowCount() && model->index(row, 0).data().toString() != QStringLiteral("СМ-2024-001"))
        ++row;
    // Column 5 holds the cost, shown in locale form and aligned right.
    const QModelIndex cost = model->index(row, 5);
    QCOMPARE(cost.data().toString(), QStringLiteral("1 843 250,50").replace(QLatin1Char(' '), QChar(0xa0)));
    QCOMPARE(Qt::Alignment(cost.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight, Qt::AlignRight);
    // Four documents and the sum of their costs under the list.
    QCOMPARE(totals(window.get()),
             QStringLiteral("Документов: 4, общая стоимость %1").arg(Russian.toString(2833150.5, 'f', 2)));
}

void tst_DocumentBrowser::currencyFilterKeepsSortAndCurrentDocument()
{
    const auto window = browser();
    QTableView *view = documents(window.get());
    // Sorted by cost, highest first, so the tests can see whether the sort survives the filter.
    view->sortByColumn(5, Qt::DescendingOrder); // the costliest first
    const auto listed = [&] {
        QStringList numbers;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            numbers.append(view->model()->index(row, 0).data().toString());
        return numbers;
    };
    QVERIFY(window->selectDocument(2)); // СМ-2024-002, in roubles
    auto *currency = window->findChild<ComboBoxEx *>();
    const int roubles = currency->findText(QStringLiteral("Российский рубль"), Qt::MatchStartsWith);
    // The rouble entry must be found, and it is not the first entry of the list.
    QVERIFY(roubles > 0);
    currency->setCurrentIndex(roubles);

    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 5);
    // Only the two rouble documents remain, still in descending cost order, and the selected
    // document stays current.
    QCOMPARE(listed(), (QStringList {QStringLiteral("СМ-2024-001"), QStringLiteral("СМ-2024-002")}));
    QCOMPARE(view->selectionModel()->selectedRows().value(0).data().toString(), QStringLiteral("СМ-2024-002"));
    QVERIFY(totals(window.get()).startsWith(QStringLiteral("Документов: 2,")));

    // A currency the current document is not in: the first of the list becomes current.
    currency->setCurrentIndex(currency->findText(QStringLiteral("Доллар"), Qt::MatchStartsWith));
    // Document 2 is not in dollars, so the selection moves to the only remaining row.
    QCOMPARE(listed(), QStringList {QStringLiteral("СМ-2024-003")});
    QCOMPARE(view->selectionModel()->selectedRows().value(0).data().toString(), QStringLiteral("СМ-2024-003"));
}

void tst_DocumentBrowser::showsColleaguesChangesInPlace()
{
    // Runs only against a database server, where two sessions can see each other's changes.
    SERVER_ONLY();
    // The browser of one session; a colleague's session changes the documents under it.
    {
        // Opens a second connection named "browsing", so the browser reads through a session other
        // than the one exec() writes through. The block only closes this local handle; the
        // connection stays registered.
        const QSqlDatabase own = openServerConnection(QStringLiteral("browsing"));
        QVERIFY2(own.isOpen(), qPrintable(own.lastError().text()));
    }
    {
        Repository browsing(QStringLiteral("browsing"));
        DocumentBrowser window(&browsing, QString());
        QTableView *view = documents(&window);
        view->sortByColumn(5, Qt::DescendingOrder);
        const auto listed = [&] {
            QStringList numbers;
            for (int row = 0; row < view->model()->rowCount(); ++row)
                numbers.append(view->model()->index(row, 0).data().toString());
            return numbers;
        };
        QVERIFY(window.selectDocument(2));
        const QStringList before = listed();
        QVERIFY(before.first() != QStringLiteral("СМ-2024-004"));

        // A cost of 99999999 puts document 4 first in the descending sort. QTRY gives the browser
        // 2 s to show the change without a reload from the test.
        QVERIFY(exec(QStringLiteral("UPDATE docs SET stoimost = 99999999, nomer = 'СМ-2024-004-И' WHERE id = 4")));
        QTRY_COMPARE_WITH_TIMEOUT(listed().first(), QStringLiteral("СМ-2024-004-И"), 2000);
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 5);
        // After the change is shown, the sort column and the selected document are the same as
        // before.
        QCOMPARE(view->selectionModel()->selectedRows().value(0).data().toString(), QStringLiteral("СМ-2024-002"));

        QVERIFY(exec(QStringLiteral("DELETE FROM docs WHERE id = 3")));
        // The deleted document leaves the totals count at 3, and the selection still points at
        // document 2.
        QTRY_VERIFY_WITH_TIMEOUT(totals(&window).startsWith(QStringLiteral("Документов: 3,")), 2000);
        QVERIFY(!listed().contains(QStringLiteral("СМ-2024-003")));
        QCOMPARE(view->selectionModel()->selectedRows().value(0).data().toString(), QStringLiteral("СМ-2024-002"));
    }
    // Removed only after the block ends, once the browser and its repository no longer use the
    // connection; Qt warns when a connection that is still in use is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("browsing"));
}

void tst_DocumentBrowser::fitsASmallWindow()
{
    const auto window = browser();
    // 800×500 is smaller than the 1000×640 that browser() sets; every table must still fit without
    // a horizontal scroll bar.
    window->resize(800, 500);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    for (const QTableView *view : window->findChildren<QTableView *>()) {
        QVERIFY(view->model()->rowCount() > 0);
        QVERIFY(!view->horizontalScrollBar()->isVisible());
    }
}

void tst_DocumentBrowser::qtTextsSpeakTheBrowsersLanguage()
{
    // Installed before the browser is built, so the standard button texts come out in Russian.
    installQtTranslations();
    const auto window = browser();
    const auto *buttons = window->findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->button(QDialogButtonBox::Close)->text(), QStringLiteral("Закрыть"));
    QCOMPARE(buttons->button(QDialogButtonBox::Help)->text(), QStringLiteral("Справка"));
}

void tst_DocumentBrowser::helpThatCannotOpenSaysSo()
{
    const QString page = m_help.filePath(QStringLiteral("ostiv.html"));
    // An empty page is enough: only its existence matters, since no viewer is expected to display
    // it.
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    qputenv("OSTIV_HELP_VIEWER", "/nonexistent/viewer");
    const auto window = browser(page);
    const QString noViewer = messageBoxOf([&] { window->openHelp(); });
    // When the viewer cannot start, the message names both the viewer's path and the page.
    QVERIFY2(noViewer.contains(QLatin1String("/nonexistent/viewer")) && noViewer.contains(page), qPrintable(noViewer));

    const auto without = browser(m_help.filePath(QStringLiteral("missing.html")));
    // A help file that does not exist gives a message containing "не найден" ("not found").
    QVERIFY(messageBoxOf([&] { without->openHelp(); }).contains(QStringLiteral("не найден")));

    // A viewer that starts is left to show the page: no message.
    qputenv("OSTIV_HELP_VIEWER", "true");
    QCOMPARE(messageBoxOf([&] { window->openHelp(); }), QString());
    // Cleared so that later tests do not inherit the viewer setting.
    qunsetenv("OSTIV_HELP_VIEWER");
}

QTEST_MAIN(tst_DocumentBrowser)
#include "tst_documentbrowser.moc"
