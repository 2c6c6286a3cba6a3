#include "documentbrowser.h"

#include "estimateprint.h"

#include <OstivShared/baseapplication.h>
#include <OstivShared/comboboxex.h>
#include <OstivShared/currencyentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/extendeddocumententity.h>
#include <OstivShared/repository.h>
#include <OstivShared/sharedhelpers.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const auto ScreenshotOption = QStringLiteral("screenshot");
const auto SizeOption = QStringLiteral("size");
constexpr int DocumentIdRole = Qt::UserRole + 1;

QTableView *newTable(QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QStandardItem *numberItem(double value)
{
    auto *item = new QStandardItem(QString::number(value, 'f', 2));
    item->setData(value, Qt::UserRole); // sorts by value, not by text
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

DocumentBrowser::DocumentBrowser(Repository *repository, QWidget *parent)
    : BaseDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_repository(repository)
    , m_currency(new ComboBoxEx(this))
    , m_documents(new QStandardItemModel(this))
    , m_sortedDocuments(new QSortFilterProxyModel(this))
    , m_documentTitle(new QLabel(this))
    , m_expenses(new QStandardItemModel(this))
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    m_sortedDocuments->setSourceModel(m_documents);
    m_sortedDocuments->setSortRole(Qt::UserRole);
    m_documentView = newTable(m_sortedDocuments, this);
    m_documentView->setSortingEnabled(true);
    m_documentView->sortByColumn(0, Qt::AscendingOrder);
    m_expenseView = newTable(m_expenses, this);

    auto *filterRow = new QHBoxLayout;
    auto *currencyLabel = new QLabel(this);
    BaseDialog::setLabelText(currencyLabel, tr("Валюта:"));
    filterRow->addWidget(currencyLabel);
    filterRow->addWidget(m_currency, 1);
    auto *version = new QLabel(this);
    BaseDialog::setLabelText(version, tr("Версия данных %1").arg(repository->getVersion()));
    filterRow->addStretch(2);
    filterRow->addWidget(version);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    m_printButton = buttons->addButton(tr("Сохранить в PDF…"), QDialogButtonBox::ActionRole);
    connect(m_printButton, &QPushButton::clicked, this, &DocumentBrowser::printCurrentDocument);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        if (BaseApplication *application = BaseApplication::instance())
            application->showHelp();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_documentView, 3);
    layout->addWidget(m_documentTitle);
    layout->addWidget(m_expenseView, 2);
    layout->addWidget(buttons);

    // The currencies may change while the browser is open: the list is read again when opened.
    connect(m_currency, &ComboBoxEx::dropdownClicked, this, &DocumentBrowser::reloadCurrencies);
    connect(m_currency, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DocumentBrowser::reloadDocuments);
    connect(m_documentView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DocumentBrowser::showCurrentDocument);

    reloadCurrencies();
    reloadDocuments();
}

void DocumentBrowser::reloadCurrencies()
{
    const QUuid current = m_currency->currentData().toUuid();
    const QSignalBlocker blocker(m_currency);
    m_currency->clear();
    m_currency->addItem(tr("Все валюты"));
    const QList<CurrencyEntity *> currencies = m_repository->getCurrencies();
    for (CurrencyEntity *currency : currencies)
        m_currency->addItem(QStringLiteral("%1 (%2)").arg(currency->name_full(), currency->code()), currency->guid());
    qDeleteAll(currencies);
    m_currency->setCurrentIndex(std::max(0, m_currency->findData(current)));
    showReadError();
}

bool DocumentBrowser::showReadError()
{
    // A failed read shows as an empty list; the user is told why it is empty.
    const QSqlError error = m_repository->lastError();
    if (!error.isValid())
        return false;
    m_documentTitle->setText(tr("Не удалось прочитать данные: %1").arg(error.text().simplified()));
    return true;
}

void DocumentBrowser::reloadDocuments()
{
    // A filter is SQL; this one is made of a UUID in its stored form, which holds hex digits and
    // hyphens only.
    QStringList filters;
    const QUuid currency = m_currency->currentData().toUuid();
    if (!currency.isNull())
        filters.append(QStringLiteral("d.\"CurrencyId\" = '%1'").arg(SharedHelpers::uuidToString(currency)));

    m_documents->clear();
    m_documents->setHorizontalHeaderLabels(
        {tr("Номер"), tr("Дата"), tr("Заказчик"), tr("Автор"), tr("Валюта"), tr("Стоимость"), tr("Объект")});
    const QList<ExtendedDocumentEntity *> documents = m_repository->getDocumentsExtended(filters);
    for (ExtendedDocumentEntity *document : documents) {
        auto *number = new QStandardItem(document->nomer());
        number->setData(document->nomer(), Qt::UserRole);
        number->setData(document->id(), DocumentIdRole);
        auto *date = new QStandardItem(document->date().toString(QStringLiteral("dd.MM.yyyy")));
        date->setData(document->date(), Qt::UserRole);
        QList<QStandardItem *> row {number, date};
        for (const QString &text : {document->customer_name(), document->author_name(), document->currency_name()}) {
            row.append(new QStandardItem(text));
            row.last()->setData(text, Qt::UserRole);
        }
        row.append(numberItem(document->stoimost()));
        row.append(new QStandardItem(document->object()));
        row.last()->setData(document->object(), Qt::UserRole);
        m_documents->appendRow(row);
    }
    qDeleteAll(documents);
    m_documentView->resizeColumnsToContents();
    if (!showReadError())
        showCurrentDocument();
}

int DocumentBrowser::currentDocumentId() const
{
    // The selection is in the sorted view; the document is in the row of the source model.
    const int row = SharedHelpers::getSelectedRow(m_documentView->selectionModel(), m_sortedDocuments);
    return row < 0 ? 0 : m_documents->item(row, 0)->data(DocumentIdRole).toInt();
}

void DocumentBrowser::printCurrentDocument()
{
    const int id = currentDocumentId();
    if (id == 0)
        return;
    const int row = SharedHelpers::getSelectedRow(m_documentView->selectionModel(), m_sortedDocuments);
    const QString suggested = QDir::home().filePath(m_documents->item(row, 0)->text() + QLatin1String(".pdf"));
    const QString path
        = QFileDialog::getSaveFileName(this, tr("Сохранить смету в PDF"), suggested, tr("Документы PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const QString error = printEstimate(m_repository, id, path);
    if (!error.isEmpty())
        QMessageBox::warning(this, windowTitle(), tr("Не удалось сохранить смету: %1").arg(error));
}

void DocumentBrowser::showCurrentDocument()
{
    m_expenses->clear();
    m_expenses->setHorizontalHeaderLabels(
        {tr("№"), tr("Наименование"), tr("Ед. изм."), tr("Количество"), tr("Обоснование"), tr("Сумма")});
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
        m_expenses->appendRow({new QStandardItem(QString::number(line->number())), new QStandardItem(line->name()),
                               new QStandardItem(line->measure()), numberItem(line->amount()),
                               new QStandardItem(line->basis()), numberItem(line->value())});
    }
    qDeleteAll(lines);
    m_expenseView->resizeColumnsToContents();
    showReadError();
}

void DocumentBrowser::selectFirstDocument()
{
    if (m_sortedDocuments->rowCount() > 0)
        m_documentView->selectRow(0);
}

namespace {
Report runGui(Context &context)
{
    QSize size(1000, 640);
    if (context.parser().isSet(SizeOption)) {
        const QStringList parts = context.parser().value(SizeOption).split(QLatin1Char('x'));
        size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        if (parts.size() != 2 || size.width() < 200 || size.height() < 150)
            usageError(QStringLiteral("--size is WIDTHxHEIGHT, at least 200x150"));
    }
    Repository *repository = context.repository();
    context.requireTable(QStringLiteral("docs"));
    if (BaseApplication *application = BaseApplication::instance())
        application->setHelpPath(QStringLiteral("ostiv"));

    DocumentBrowser browser(repository);
    browser.resize(size);
    browser.selectFirstDocument();
    Report report;
    if (!context.parser().isSet(ScreenshotOption)) {
        browser.exec();
        return report;
    }
    const QString file = context.parser().value(ScreenshotOption);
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
                parser.addOptions({
                    {ScreenshotOption, QStringLiteral("Render the window into this PNG file and exit."),
                     QStringLiteral("file")},
                    {SizeOption, QStringLiteral("The window's size (1000x640)."), QStringLiteral("size")},
                });
            },
            runGui};
}
