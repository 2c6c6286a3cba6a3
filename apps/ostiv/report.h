#ifndef OSTIV_REPORT_H
#define OSTIV_REPORT_H

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QTextStream;

/** Rows under named columns; printed as aligned text or as an array of JSON objects. */
class Table
{
public:
    /** @p columns: pairs of JSON key and text heading. */
    explicit Table(QList<QPair<QString, QString>> columns);
    void addRow(const QVariantList &values);
    int rowCount() const { return m_rows.size(); }

    QJsonValue json() const;
    QString text() const;

private:
    QList<QPair<QString, QString>> m_columns;
    QList<QVariantList> m_rows;
};

/**
 * What a command prints: one or more parts, each a table or a record of labelled fields. With one
 * part the JSON output is that part itself; with several, an object keyed by part.
 */
class Report
{
public:
    /** A report of one table. */
    static Report ofTable(const QString &key, const QString &title, const Table &table);

    void addTable(const QString &key, const QString &title, const Table &table);
    /** @p fields: triples of JSON key, text label and value, in display order. */
    void addRecord(const QString &key, const QString &title,
                   const QList<std::tuple<QString, QString, QVariant>> &fields);
    /** A line of text, under @p key in JSON. */
    void addText(const QString &key, const QString &text);
    void print(QTextStream &out, bool json) const;
    /** A report of problems found: printed like any other, then the command exits with status 1. */
    void setFailed(bool failed) { m_failed = failed; }
    bool failed() const { return m_failed; }

private:
    struct Part
    {
        QString key;
        QString title;
        QJsonValue json;
        QString text;
    };
    QList<Part> m_parts;
    bool m_failed = false;
};

/** A value as the text output shows it: dates in ISO form, amounts with two decimals. */
QString displayText(const QVariant &value);

#endif
