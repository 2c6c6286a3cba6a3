/*
 * Renders one estimate document to an A4 PDF. printEstimate reads the document, its expense lines,
 * customer, author and currency from the repository, and html turns them into a page with fixed
 * Russian wording and number formats. QTextDocument lays the page out at the PDF writer's
 * resolution, and each page is painted with a footer "page N of M". The PDF is built in memory and
 * handed to OutputFile::write only after painting has succeeded. Any error before that is returned
 * as text; the result of OutputFile::write is returned as it stands.
 */
#include "estimateprint.h"

#include "outputfile.h"

#include <OstivShared/currencyentity.h>
#include <OstivShared/documententity.h>
#include <OstivShared/employeeentity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/organizationentity.h>
#include <OstivShared/repository.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace {
// A fixed Russian locale makes the printout read the same whatever the system's language:
// 1843250.5 prints as "1 843 250,50".
const QLocale Russian(QLocale::Russian, QLocale::Russia);

QString money(double value)
{
    return Russian.toString(value, 'f', 2);
}

QString quantity(double value)
{
    // Whole quantities without a fraction, others with as many places as they need.
    return value == std::floor(value) ? Russian.toString(value, 'f', 0) : Russian.toString(value, 'g', 12);
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString headerRow(const QString &label, const QString &value)
{
    // Only the value is escaped; every label passed here is a literal.
    return QStringLiteral("<tr><td class=\"label\">%1</td><td>%2</td></tr>").arg(label, escaped(value));
}

QString html(DocumentEntity &document, const QList<ExpenseEntity *> &lines, const QString &customer,
             const QString &author, const QString &currency)
{
    QString text = QStringLiteral("<html><head><style>"
                                  "body { font-family: 'DejaVu Sans', sans-serif; font-size: 9pt; }"
                                  "h1 { font-size: 14pt; margin-bottom: 2pt; }"
                                  "td.label { color: #444; padding-right: 12pt; }"
                                  "table.lines { margin-top: 12pt; }"
                                  "table.lines th { background-color: #e8e8e8; border: 1px solid #888; }"
                                  "table.lines td { border: 1px solid #888; }"
                                  "td.number { text-align: right; }"
                                  "table.totals td { padding: 2pt 6pt; }"
                                  "</style></head><body>");
    text += QStringLiteral("<h1>Смета № %1</h1>").arg(escaped(document.nomer()));
    // A document without a valid date prints a dash.
    text += QStringLiteral("<p>от %1</p>")
                .arg(document.date().isValid() ? Russian.toString(document.date(), QStringLiteral("d MMMM yyyy г."))
                                               : QStringLiteral("—"));
    text += QStringLiteral("<table>");
    text += headerRow(QStringLiteral("Заказчик:"), customer);
    text += headerRow(QStringLiteral("Объект:"), document.object());
    // The contract row appears only when the document has a contract text.
    if (!document.dog1().isEmpty())
        text += headerRow(QStringLiteral("Договор:"), document.dog1());
    text += headerRow(QStringLiteral("Составил:"), author);
    text += headerRow(QStringLiteral("Валюта:"), currency);
    text += QStringLiteral("</table>");

    text += QStringLiteral("<table class=\"lines\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\"><thead><tr>"
                           "<th>№</th><th>Наименование работ и затрат</th><th>Ед. изм.</th><th>Количество</th>"
                           "<th>Обоснование</th><th>Сумма</th></tr></thead>");
    // The sum of the lines is printed as its own total; it is not checked against the document's
    // stored cost.
    double sum = 0.0;
    for (ExpenseEntity *line : lines) {
        sum += line->value();
        // The number is substituted on its own because it is an int and the multi-argument arg
        // takes strings only. The five remaining placeholders then take the strings in order.
        text += QStringLiteral("<tr><td class=\"number\">%1</td><td>%2</td><td>%3</td><td class=\"number\">%4</td>"
                               "<td>%5</td><td class=\"number\">%6</td></tr>")
                    .arg(line->number())
                    .arg(escaped(line->name()), escaped(line->measure()), quantity(line->amount()),
                         escaped(line->basis()), money(line->value()));
    }
    if (lines.isEmpty())
        text += QStringLiteral("<tr><td colspan=\"6\">Строк затрат нет</td></tr>");
    text += QStringLiteral("</table>");

    text += QStringLiteral("<table class=\"totals\" align=\"right\" cellpadding=\"2\" style=\"margin-top: 10pt;\">");
    // A strong row bolds both the label and the amount; only the grand total uses it.
    const auto total = [](const QString &label, double value, bool strong = false) {
        const QString amount = strong ? QStringLiteral("<b>%1</b>").arg(money(value)) : money(value);
        return QStringLiteral("<tr><td>%1</td><td class=\"number\">%2</td></tr>")
            .arg(strong ? QStringLiteral("<b>%1</b>").arg(label) : label, amount);
    };
    text += total(QStringLiteral("Итого по строкам затрат:"), sum);
    text += total(QStringLiteral("Стоимость работ:"), document.stoimost());
    text += total(QStringLiteral("НДС:"), document.nds());
    // The grand total is cost plus VAT: 1000.00 and 200.00 print as "1 200,00".
    text += total(QStringLiteral("Всего с НДС:"), document.stoimost() + document.nds(), true);
    text += QStringLiteral("</table></body></html>");
    return text;
}
} // namespace

QString printEstimate(Repository *repository, int documentId, const QString &path)
{
    // The unique_ptrs own the entities read here. The expense lines are a plain list and are
    // deleted once the HTML holds their text.
    const std::unique_ptr<DocumentEntity> document(repository->getDocument(documentId));
    if (!document) {
        const QSqlError error = repository->lastError();
        // With no SQL error, a missing document is reported by its id, for example "no document
        // with id 42".
        return error.isValid() ? error.text() : QStringLiteral("no document with id %1").arg(documentId);
    }
    const QList<ExpenseEntity *> lines = repository->getExpenses(document->id(), true);
    const std::unique_ptr<OrganizationEntity> customer(repository->getOrganization(document->zakaz()));
    const std::unique_ptr<EmployeeEntity> author(repository->getEmployee(document->author()));
    const std::unique_ptr<CurrencyEntity> currency(repository->getCurrency(document->CurrencyId()));
    // An author with a position prints as "position, name"; without one, as the name alone. With
    // no author the field is empty.
    const QString authorText = author
        ? (author->name_dolzh().isEmpty() ? author->name()
                                          : QStringLiteral("%1, %2").arg(author->name_dolzh(), author->name()))
        : QString();
    const QString currencyText
        = currency ? QStringLiteral("%1 (%2)").arg(currency->name_full(), currency->code()) : QString();
    QTextDocument text;
    text.setHtml(html(*document, lines, customer ? customer->name_full() : QString(), authorText, currencyText));
    qDeleteAll(lines);

    // Made in memory, then written whole or not at all (or in place, for a device or a FIFO).
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    // The writer paints into the buffer, so nothing reaches the path until OutputFile::write runs.
    QPdfWriter writer(&pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The margins are left 20, top 15, right 12 and bottom 15 millimetres.
    writer.setPageMargins(QMarginsF(20, 15, 12, 15), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Смета № %1").arg(document->nomer()));
    writer.setCreator(QStringLiteral("ostiv"));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("cannot write %1").arg(path);

    // The text is laid out on the writer's own resolution, in pages that leave room for the number.
    text.documentLayout()->setPaintDevice(&writer);
    // At QPdfWriter's default 1200 dpi the footer is 480 device units high, taken from each page's
    // text area.
    const double footer = writer.resolution() * 0.4; // inches
    const QSizeF page(writer.width(), writer.height() - footer);
    text.setPageSize(page);
    const int pages = text.pageCount();
    QFont footerFont(QStringLiteral("DejaVu Sans"));
    footerFont.setPointSizeF(8);
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            writer.newPage();
        painter.save();
        // The painter is shifted up by whole pages, so page N of the laid-out text lands at the
        // top of the sheet; drawContents clips to that page's rectangle.
        painter.translate(0, -page.height() * index);
        text.drawContents(&painter, QRectF(QPointF(0, page.height() * index), page));
        painter.restore();
        // Building the font for the writer scales the 8-point size to the writer's resolution.
        painter.setFont(QFont(footerFont, &writer));
        painter.drawText(
            QRectF(0, page.height(), page.width(), footer), Qt::AlignRight | Qt::AlignBottom,
            QStringLiteral("Смета № %1 — страница %2 из %3").arg(document->nomer()).arg(index + 1).arg(pages));
    }
    // end finishes the PDF in the buffer; a failure there also keeps the file from being written.
    if (!painter.end())
        return QStringLiteral("cannot write %1").arg(path);
    return OutputFile::write(path, pdf.data());
}
