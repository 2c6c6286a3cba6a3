/*
 * Runs the "gui" command: a dialog that lists the estimate documents in a sortable table, filtered
 * by a currency combo box, shows the selected document's expense lines beneath it, and saves the
 * selected document as a PDF. The documents live in a QStandardItemModel behind a
 * QSortFilterProxyModel. Every item keeps its sort value under Qt::UserRole, and the number column
 * also keeps the document's id and guid, which the selection, refresh and print code read back.
 * Changing the currency reloads the whole list, while the repository's documentChanged signal
 * replaces a single row. After each read, a repository error takes the title line's place above
 * the expense lines. runGui either runs the dialog modally or renders it once into an image.
 */
#include "documentbrowser.h"

#include "estimateprint.h"

#include <OstivShared/baseapplication.h>
#include <OstivShared/comboboxex.h>
#include <OstivShared/currencyentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/repository.h>
#include <OstivShared/sharedhelpers.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTableView>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
// Shared by the parser setup in guiCommand and the reads in runGui, so the two cannot drift apart.
const auto ScreenshotOption = QStringLiteral("screenshot");
const auto SizeOption = QStringLiteral("size");
// Qt::UserRole already holds every item's sort value, so the id and guid use the next two roles.
constexpr int DocumentIdRole = Qt::UserRole + 1;
constexpr int DocumentGuidRole = Qt::UserRole + 2;

// Names the program that opens the help page; when it is unset, xdg-open is used.
const auto HelpViewerVariable = "OSTIV_HELP_VIEWER";

QTableView *newTable(QAbstractItemModel *model, QWidget *parent)
{
    // Whole rows, one at a time, read-only. The last column stretches until fitColumns replaces
    // that.
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// A number as the user's locale writes it ("1 843 250,50" in Russian), right-aligned, sorted by value.
QStandardItem *numberItem(double value, int decimals)
{
    // The value is also stored under Qt::UserRole, which the proxy sorts by, so 9 comes before 10
    // instead of after it as text would put it.
    auto *item = new QStandardItem(QLocale().toString(value, 'f', decimals));
    item->setData(value, Qt::UserRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem *moneyItem(double value)
{
    return numberItem(value, 2);
}

// A quantity with the places it has: "120", "4,5".
QStandardItem *quantityItem(double value)
{
    // Shortest precision gives the fewest digits that read back as the same double: 120 shows as
    // "120", 4.5 as "4,5" rather than "4,50".
    return numberItem(value, QLocale::FloatingPointShortest);
}

QStandardItem *textItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    // The text goes under Qt::UserRole too, because the proxy sorts every column by that role.
    item->setData(text, Qt::UserRole);
    return item;
}

// The columns that hold long texts share the width the others leave, so that the table fits its
// window instead of scrolling sideways.
void fitColumns(QTableView *view, const QList<int> &stretching)
{
    QHeaderView *header = view->horizontalHeader();
    // Stretch-last is turned off first; otherwise the last column would stretch as well, for
    // example "Сумма" in the expense table, which is not listed.
    header->setStretchLastSection(false);
    for (int column = 0; column < view->model()->columnCount(); ++column)
        header->setSectionResizeMode(
            column, stretching.contains(column) ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}
} // namespace

DocumentBrowser::DocumentBrowser(Repository *repository, const QString &helpFile, QWidget *parent)
    : BaseDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_repository(repository)
    , m_helpFile(helpFile)
    , m_currency(new ComboBoxEx(this))
    , m_documents(new QStandardItemModel(this))
    , m_sortedDocuments(new QSortFilterProxyModel(this))
    , m_totals(new QLabel(this))
    , m_documentTitle(new QLabel(this))
    , m_expenses(new QStandardItemModel(this))
{
    // The models, the combo box and the labels are all children of the dialog and are deleted with
    // it.
    setWindowTitle(QGuiApplication::applicationDisplayName());
    m_sortedDocuments->setSourceModel(m_documents);
    // With the sort role set to Qt::UserRole, the date column sorts by QDate and the cost column
    // by number, not by their locale text.
    m_sortedDocuments->setSortRole(Qt::UserRole);
    m_documentView = newTable(m_sortedDocuments, this);
    m_documents->setHorizontalHeaderLabels(
        {tr("Номер"), tr("Дата"), tr("Заказчик"), tr("Автор"), tr("Валюта"), tr("Стоимость"), tr("Объект")});
    m_documentView->setSortingEnabled(true);
    m_documentView->sortByColumn(1, Qt::AscendingOrder);
    // Customer, author and object share the spare width; the other document columns fit their
    // contents.
    fitColumns(m_documentView, {2, 3, 6});
    m_expenses->setHorizontalHeaderLabels(
        {tr("№"), tr("Наименование"), tr("Ед. изм."), tr("Количество"), tr("Обоснование"), tr("Сумма")});
    m_expenseView = newTable(m_expenses, this);
    // Name and basis share the spare width in the expense table.
    fitColumns(m_expenseView, {1, 4});

    auto *filterRow = new QHBoxLayout;
    auto *currencyLabel = new QLabel(this);
    BaseDialog::setLabelText(currencyLabel, tr("Валюта:"));
    filterRow->addWidget(currencyLabel);
    filterRow->addWidget(m_currency, 1);
    auto *version = new QLabel(this);
    // The data version is read once, when the window opens.
    BaseDialog::setLabelText(version, tr("Версия данных %1").arg(repository->getVersion()));
    filterRow->addStretch(2);
    filterRow->addWidget(version);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    // The button is enabled and disabled by showCurrentDocument, according to whether a row is
    // selected.
    m_printButton = buttons->addButton(tr("Сохранить в PDF…"), QDialogButtonBox::ActionRole);
    connect(m_printButton, &QPushButton::clicked, this, &DocumentBrowser::printCurrentDocument);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &DocumentBrowser::openHelp);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &DocumentBrowser::openHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_documentView, 3);
    layout->addWidget(m_totals);
    layout->addWidget(m_documentTitle);
    layout->addWidget(m_expenseView, 2);
    layout->addWidget(buttons);

    // The currencies may change while the browser is open: the list is read again when opened.
    connect(m_currency, &ComboBoxEx::dropdownClicked, this, &DocumentBrowser::reloadCurrencies);
    // Every change of the chosen currency rereads the whole list; reloadCurrencies blocks this
    // signal while it refills the box.
    connect(m_currency, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DocumentBrowser::reloadDocuments);
    connect(m_documentView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DocumentBrowser::showCurrentDocument);

    // Colleagues' changes show as they commit.
    connect(m_repository, &Repository::documentChanged, this, &DocumentBrowser::refreshDocument);

    // Both loads are called directly because the refill runs with signals blocked. Currencies come
    // first so that documentFilters reads an entry that exists.
    reloadCurrencies();
    reloadDocuments();
}

void DocumentBrowser::reloadCurrencies()
{
    // The guid of the chosen currency is kept across the refill. The first entry, "all
    // currencies", has no data and gives a null UUID.
    const QUuid current = m_currency->currentData().toUuid();
    const QSignalBlocker blocker(m_currency);
    m_currency->clear();
    m_currency->addItem(tr("Все валюты"));
    const QList<CurrencyEntity *> currencies = m_repository->getCurrencies();
    for (CurrencyEntity *currency : currencies)
        m_currency->addItem(QStringLiteral("%1 (%2)").arg(currency->name_full(), currency->code()), currency->guid());
    qDeleteAll(currencies);
    // findData gives -1 when the chosen currency no longer exists, and std::max turns that into
    // the "all currencies" entry.
    m_currency->setCurrentIndex(std::max(0, m_currency->findData(current)));
    showReadError();
}

bool DocumentBrowser::showReadError()
{
    // A failed read shows as an empty list; the user is told why it is empty.
    const QSqlError error = m_repository->lastError();
    // A valid lastError means the latest repository read failed. Callers use the true result to
    // avoid writing over the message.
    if (!error.isValid())
        return false;
    m_documentTitle->setText(tr("Не удалось прочитать данные: %1").arg(error.text().simplified()));
    return true;
}

void DocumentBrowser::reloadDocuments()
{
    // A filter is SQL; this one is made of a UUID in its stored form, which holds hex digits and
    // hyphens only.
    // Rows go and come, the columns stay: the proxy keeps the user's sort, and the current
    // document stays current when it is still listed.
    const int current = currentDocumentId();
    m_documents->removeRows(0, m_documents->rowCount());
    const QList<ExtendedDocumentEntity *> documents = m_repository->getDocumentsExtended(documentFilters());
    for (ExtendedDocumentEntity *document : documents)
        m_documents->appendRow(documentRow(document));
    qDeleteAll(documents);
    showTotals();
    // When the old document is no longer listed, the first row in the user's sort order is
    // selected instead.
    if (!selectDocument(current))
        selectFirstDocument();
    // The explicit call also covers an empty list, where no selection change fires. It is skipped
    // after a failed read so that the error stays in the title line.
    if (!showReadError())
        showCurrentDocument();
}

QStringList DocumentBrowser::documentFilters() const
{
    // A filter is SQL; this one is made of a UUID in its stored form, which holds hex digits and
    // hyphens only.
    QStringList filters;
    const QUuid currency = m_currency->currentData().toUuid();
    // A null UUID, the "all currencies" entry, adds no condition, so every document is read.
    if (!currency.isNull())
        filters.append(QStringLiteral("d.\"CurrencyId\" = '%1'").arg(SharedHelpers::uuidToString(currency)));
    return filters;
}

QList<QStandardItem *> DocumentBrowser::documentRow(ExtendedDocumentEntity *document)
{
    // Besides its number, the first item carries the id and guid that currentDocumentId,
    // selectDocument and refreshDocument read back.
    auto *number = textItem(document->nomer());
    number->setData(document->id(), DocumentIdRole);
    number->setData(document->guid(), DocumentGuidRole);
    auto *date = new QStandardItem(QLocale().toString(document->date(), QLocale::ShortFormat));
    date->setData(document->date(), Qt::UserRole);
    // The order matches the header labels. showTotals reads column 5, the cost, by position.
    return {number, date, textItem(document->customer_name()), textItem(document->author_name()),
            textItem(document->currency_name()), moneyItem(document->stoimost()), textItem(document->object())};
}

void DocumentBrowser::showTotals()
{
    // The sum runs over the source model, so every listed row counts whatever the sort. Costs
    // 1000.5 and 250 give "Документов: 2, общая стоимость 1 250,50" under a Russian locale.
    double total = 0.0;
    for (int row = 0; row < m_documents->rowCount(); ++row)
        total += m_documents->item(row, 5)->data(Qt::UserRole).toDouble();
    m_totals->setText(tr("Документов: %1, общая стоимость %2")
                          .arg(QLocale().toString(m_documents->rowCount()), QLocale().toString(total, 'f', 2)));
}

void DocumentBrowser::refreshDocument(const QUuid &guid)
{
    // Only the row of the document that changed is read again and replaced where it stands: the
    // proxy moves it where the user's sort wants it, and the current document stays current.
    int row = -1;
    // The search stops at the first row whose guid matches; -1 means the document is not listed.
    for (int i = 0; i < m_documents->rowCount() && row < 0; ++i) {
        if (m_documents->item(i, 0)->data(DocumentGuidRole).toUuid() == guid)
            row = i;
    }
    const int current = currentDocumentId();
    QStringList filters = documentFilters();
    // The guid condition is added to the currency filter, so a document now of another currency
    // comes back empty, like a deleted one.
    filters.append(QStringLiteral("d.guid = '%1'").arg(SharedHelpers::uuidToString(guid)));
    const QList<ExtendedDocumentEntity *> found = m_repository->getDocumentsExtended(filters);
    // After a failed read the list stays as it was and only the error is shown.
    if (showReadError()) {
        qDeleteAll(found);
        return;
    }
    if (found.isEmpty() && row >= 0) {
        m_documents->removeRow(row); // deleted, or no longer of the chosen currency
    } else if (!found.isEmpty()) {
        const QList<QStandardItem *> items = documentRow(found.first());
        if (row < 0) {
            m_documents->appendRow(items);
        } else {
            // setItem replaces the row's items in place, so the row keeps its selection while the
            // proxy re-sorts it.
            for (int column = 0; column < items.size(); ++column)
                m_documents->setItem(row, column, items.at(column));
        }
    }
    qDeleteAll(found);
    showTotals();
    // showCurrentDocument runs unless the first row had to be selected, in which case the
    // selection change redraws the expense lines itself.
    if (current != 0 && !selectDocument(current))
        selectFirstDocument();
    else if (current == currentDocumentId())
        showCurrentDocument();
}

int DocumentBrowser::currentDocumentId() const
{
    // The selection is in the sorted view; the document is in the row of the source model.
    const int row = SharedHelpers::getSelectedRow(m_documentView->selectionModel(), m_sortedDocuments);
    // A negative row means nothing is selected; 0 is returned then, and callers read 0 as no
    // document.
    return row < 0 ? 0 : m_documents->item(row, 0)->data(DocumentIdRole).toInt();
}

void DocumentBrowser::printCurrentDocument()
{
    const int id = currentDocumentId();
    if (id == 0)
        return;
    const int row = SharedHelpers::getSelectedRow(m_documentView->selectionModel(), m_sortedDocuments);
    // The suggested name is the document's number with ".pdf" in the home directory: number "17-А"
    // gives ~/17-А.pdf.
    const QString suggested = QDir::home().filePath(m_documents->item(row, 0)->text() + QLatin1String(".pdf"));
    const QString path
        = QFileDialog::getSaveFileName(this, tr("Сохранить смету в PDF"), suggested, tr("Документы PDF (*.pdf)"));
    // A cancelled dialog returns an empty path and nothing is written.
    if (path.isEmpty())
        return;
    // An empty result means the PDF was written; anything else is the reason it was not.
    const QString error = printEstimate(m_repository, id, path);
    if (!error.isEmpty())
        QMessageBox::warning(this, windowTitle(), tr("Не удалось сохранить смету: %1").arg(error));
}

void DocumentBrowser::showCurrentDocument()
{
    // The lines are cleared first, so a missing selection or a failed read leaves the lower table
    // empty.
    m_expenses->removeRows(0, m_expenses->rowCount());
    // The selection is in the sorted view; the document is in the row of the source model.
    const int row = SharedHelpers::getSelectedRow(m_documentView->selectionModel(), m_sortedDocuments);
    m_printButton->setEnabled(row >= 0);
    if (row < 0) {
        m_documentTitle->setText(tr("Выберите документ"));
        return;
    }
    const QStandardItem *number = m_documents->item(row, 0);
    m_documentTitle->setText(tr("Строки затрат документа %1").arg(number->text()));
    const QList<ExpenseEntity *> lines = m_repository->getExpenses(number->data(DocumentIdRole).toInt(), true);
    for (ExpenseEntity *line : lines) {
        m_expenses->appendRow({numberItem(line->number(), 0), textItem(line->name()), textItem(line->measure()),
                               quantityItem(line->amount()), textItem(line->basis()), moneyItem(line->value())});
    }
    qDeleteAll(lines);
    showReadError();
}

void DocumentBrowser::selectFirstDocument()
{
    // Row 0 of the proxy is the first row in the user's current sort.
    if (m_sortedDocuments->rowCount() > 0)
        m_documentView->selectRow(0);
}

bool DocumentBrowser::selectDocument(int id)
{
    // Proxy rows are searched so that the row index given to selectRow is the view's. An id of 0
    // never matches.
    for (int row = 0; id != 0 && row < m_sortedDocuments->rowCount(); ++row) {
        if (m_sortedDocuments->index(row, 0).data(DocumentIdRole).toInt() == id) {
            m_documentView->selectRow(row);
            return true;
        }
    }
    return false;
}

void DocumentBrowser::openHelp()
{
    // The help is a page of HTML among the resources, opened by the desktop's viewer unless the
    // user names another; the user hears of it when that fails instead of waiting for nothing.
    const QString viewer = qEnvironmentVariable(HelpViewerVariable, QStringLiteral("xdg-open"));
    QString problem;
    // A missing file is reported before any viewer is started. startDetached only reports whether
    // the viewer could be launched, not whether it then showed the page.
    if (!QFileInfo(m_helpFile).isFile())
        problem = tr("Файл справки %1 не найден.").arg(QDir::toNativeSeparators(m_helpFile));
    else if (!QProcess::startDetached(viewer, {m_helpFile}))
        problem = tr("Не удалось запустить программу просмотра справки «%1». Справка находится в файле %2.")
                      .arg(viewer, QDir::toNativeSeparators(m_helpFile));
    if (!problem.isEmpty())
        QMessageBox::warning(this, windowTitle(), problem);
}

void installQtTranslations()
{
    // Qt's own texts (the buttons' "Закрыть", "Справка") in the language of the system, or else in
    // Russian, the browser's own language.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // Each load looks in Qt's translations folder for a qtbase file whose name ends in "_" and the
    // locale's language code.
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

namespace {
Report runGui(Context &context)
{
    QSize size(1000, 640);
    if (context.parser().isSet(SizeOption)) {
        const QStringList parts = context.parser().value(SizeOption).split(QLatin1Char('x'));
        // "1280x800" gives 1280 by 800. A single number makes the part count 1, and text that is
        // not a number reads as 0, below the minimum; both end in the usage error.
        size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        if (parts.size() != 2 || size.width() < 200 || size.height() < 150)
            usageError(QStringLiteral("--size is WIDTHxHEIGHT, at least 200x150"));
    }
    Repository *repository = context.repository();
    // The repository and the docs table are checked before the translator is installed or any
    // window is built.
    context.requireTable(QStringLiteral("docs"));
    installQtTranslations();
    const QString resources = BaseApplication::instance() ? BaseApplication::instance()->getResourceDir() : QString();
    DocumentBrowser browser(repository, resources + QLatin1String("/help/ostiv.html"));
    browser.resize(size);
    browser.selectFirstDocument();
    Report report;
    if (!context.parser().isSet(ScreenshotOption)) {
        browser.exec();
        return report;
    }
    const QString file = context.parser().value(ScreenshotOption);
    // The window is shown and events are processed once so that the layout is done and the widgets
    // are painted before grab copies them; save picks the image format from the file's extension.
    browser.show();
    QCoreApplication::processEvents();
    if (!browser.grab().save(file))
        fail(QStringLiteral("cannot write the screenshot %1").arg(file));
    report.addRecord(QStringLiteral("screenshot"), QString(),
                     {{QStringLiteral("screenshot"), QStringLiteral("screenshot"), file}});
    return report;
}
} // namespace

Command guiCommand()
{
    return {QStringLiteral("gui"), QStringLiteral("[--screenshot FILE.png] [--size WIDTHxHEIGHT]"),
            QStringLiteral("Browse the documents and their expense lines in a window (F1 opens the help).\n"
                           "With --screenshot the window is rendered off screen into the image instead."),
            [](QCommandLineParser &parser) {
                // Both options take a value, so isSet and value in runGui see what follows them on
                // the command line.
                parser.addOptions({
                    {ScreenshotOption, QStringLiteral("Render the window into this PNG file and exit."),
                     QStringLiteral("file")},
                    {SizeOption, QStringLiteral("The window's size (1000x640)."), QStringLiteral("size")},
                });
            },
            runGui};
}
