/*
 * Builds each command's output in two forms from the same data: aligned text for people and JSON
 * for programs. Table gathers rows of variants under (key, heading) columns; json() makes each row
 * an object keyed by column key, and text() pads each cell to its column's widest entry. Report
 * keeps a list of parts and renders both forms of each part when the part is added, so a Table
 * changed afterwards does not change the report. print() then writes one of the two forms.
 * displayText serves table cells and record fields alike, and jsonValue gives dates and UUIDs
 * their JSON form.
 */
#include "report.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUuid>

#include <algorithm>

namespace {
// Decides which cells text() right-aligns: only integer and double variants, so a QString that
// holds digits stays left-aligned.
bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Dates and UUIDs become ISO and brace-less strings, and a null one becomes JSON null instead of
// an empty string; every other type goes through QJsonValue::fromVariant.
QJsonValue jsonValue(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QDate:
        return value.toDate().isNull() ? QJsonValue() : QJsonValue(value.toDate().toString(Qt::ISODate));
    case QMetaType::QUuid:
        return value.toUuid().isNull() ? QJsonValue() : QJsonValue(value.toUuid().toString(QUuid::WithoutBraces));
    default:
        return QJsonValue::fromVariant(value);
    }
}
} // namespace

QString displayText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Double:
        // Doubles always show two decimals, so 1234.5 prints as "1234.50"; integers keep their own
        // form.
        return QString::number(value.toDouble(), 'f', 2);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QUuid:
        // A null UUID shows as an empty cell, and in a record addRecord then prints the label
        // alone.
        return value.toUuid().isNull() ? QString() : value.toUuid().toString(QUuid::WithoutBraces);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    default:
        return value.toString();
    }
}

Table::Table(QList<QPair<QString, QString>> columns)
    : m_columns(std::move(columns))
{
}

void Table::addRow(const QVariantList &values)
{
    m_rows.append(values);
}

QJsonValue Table::json() const
{
    QJsonArray rows;
    for (const QVariantList &row : m_rows) {
        QJsonObject object;
        for (int i = 0; i < m_columns.size(); ++i)
            object.insert(m_columns.at(i).first, jsonValue(row.value(i)));
        rows.append(object);
    }
    return rows;
}

QString Table::text() const
{
    // An empty table prints one marker line instead of headings with nothing under them.
    if (m_rows.isEmpty())
        return QStringLiteral("(none)\n");
    QVector<int> widths(m_columns.size());
    QList<QStringList> cells;
    for (int i = 0; i < m_columns.size(); ++i)
        widths[i] = m_columns.at(i).second.size();
    for (const QVariantList &row : m_rows) {
        QStringList line;
        for (int i = 0; i < m_columns.size(); ++i) {
            line.append(displayText(row.value(i)));
            widths[i] = std::max(widths[i], line.last().size());
        }
        cells.append(line);
    }
    QString text;
    QTextStream out(&text);
    // values is null for the heading and rule lines, so they are always left-aligned; in data
    // lines, alignment is chosen per cell from that row's own variant. Padding on the last column
    // is trimmed afterwards.
    const auto printLine = [&](const QStringList &line, const QVariantList *values) {
        QString joined;
        for (int i = 0; i < line.size(); ++i) {
            const bool right = values && isNumber(values->value(i));
            joined += (right ? line.at(i).rightJustified(widths[i]) : line.at(i).leftJustified(widths[i]));
            if (i + 1 < line.size())
                joined += QLatin1String("  ");
        }
        while (joined.endsWith(QLatin1Char(' ')))
            joined.chop(1);
        out << joined << '\n';
    };
    QStringList headings;
    for (const auto &column : m_columns)
        headings.append(column.second);
    printLine(headings, nullptr);
    QStringList rules;
    for (int width : widths)
        rules.append(QString(width, QLatin1Char('-')));
    printLine(rules, nullptr);
    // cells and m_rows share indices, so row r's variants decide how its display strings are
    // aligned.
    for (int r = 0; r < cells.size(); ++r)
        printLine(cells.at(r), &m_rows.at(r));
    return text;
}

Report Report::ofTable(const QString &key, const QString &title, const Table &table)
{
    Report report;
    report.addTable(key, title, table);
    return report;
}

void Report::addTable(const QString &key, const QString &title, const Table &table)
{
    m_parts.append({key, title, table.json(), table.text()});
}

void Report::addText(const QString &key, const QString &text)
{
    // The JSON of a text part is an object that holds the key again, so in a report of several
    // parts it appears as {key: {key: text}}.
    m_parts.append({key, QString(), QJsonObject {{key, text}}, text + QLatin1Char('\n')});
}

void Report::addRecord(const QString &key, const QString &title,
                       const QList<std::tuple<QString, QString, QVariant>> &fields)
{
    QJsonObject object;
    int width = 0;
    // Labels are padded to the longest label plus the colon and a space: with "Date" and
    // "Customer", every value starts after ten characters.
    for (const auto &field : fields)
        width = std::max(width, std::get<1>(field).size());
    QString text;
    for (const auto &field : fields) {
        object.insert(std::get<0>(field), jsonValue(std::get<2>(field)));
        const QString value = displayText(std::get<2>(field));
        const QString label = std::get<1>(field) + QLatin1Char(':');
        // A field with an empty display value prints its label and colon only, with no padding.
        text += (value.isEmpty() ? label : label.leftJustified(width + 2) + value) + QLatin1Char('\n');
    }
    m_parts.append({key, title, object, text});
}

void Report::print(QTextStream &out, bool json) const
{
    if (m_parts.isEmpty()) // a command that wrote its output itself
        return;
    if (json) {
        QJsonValue value;
        // A single part's JSON is written bare, so a report of one table gives a top-level array.
        // Several parts become an object keyed by part key, where a repeated key keeps the last
        // part.
        if (m_parts.size() == 1) {
            value = m_parts.first().json;
        } else {
            QJsonObject object;
            for (const Part &part : m_parts)
                object.insert(part.key, part.json);
            value = object;
        }
        // Every part's JSON is an array (a table) or an object (a record or a text), the only two
        // forms QJsonDocument holds.
        const QJsonDocument document
            = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        QString text = QString::fromUtf8(document.toJson(QJsonDocument::Indented));
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        out << text;
        return;
    }
    for (int i = 0; i < m_parts.size(); ++i) {
        if (i > 0)
            out << '\n';
        // Titles appear only when there are several parts; a report of one part prints its body
        // alone.
        if (m_parts.size() > 1 && !m_parts.at(i).title.isEmpty())
            out << m_parts.at(i).title << '\n';
        out << m_parts.at(i).text;
    }
}
