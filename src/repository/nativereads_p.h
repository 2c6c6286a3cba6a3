#ifndef OSTIVSHARED_NATIVEREADS_P_H
#define OSTIVSHARED_NATIVEREADS_P_H

// Part of the repository's source files only; never installed.

#include "recordmapping_p.h"

#include <QSqlRecord>
#include <QString>

#include <functional>

class RepositoryConnection;

/**
 * List reads that decode their rows straight from the engine instead of through Qt's driver, which
 * turns every value into a QVariant first (SQLite's text into UTF-16, the server's text through
 * QString and QLocale). The statement still runs through the repository's connection, so its
 * failures, lost connections and lastError() are exactly those of the driver's path; only the rows
 * are read differently, and the values come out the same.
 *
 * Used only when it is safe: the library was built against the engine's library (libsqlite3,
 * libpq), the Qt driver uses that very library in this process, and the driver's handles are of
 * the expected types. The environment variable OSTIVSHARED_NATIVE_READS=0 switches it off.
 */
namespace NativeReads {

/** A row read natively: value(index) is the raw value of a column. */
class Row
{
public:
    virtual ~Row() = default;
    virtual RawValue value(int index) const = 0;
};

/** Which engine's native path a connection could use, decided once per process. */
bool availableFor(const QString &driverName);

/** What became of a read offered to the native path. */
enum class Outcome {
    NotTaken, // the caller reads through the driver (a read that ran already only runs again)
    Whole, // every row was read
    Failed, // the read failed, perhaps after some rows: lastError() tells why
};

/**
 * Runs the read @p sql and calls @p start with the result's layout (before the first row, and only
 * when it ran; again when a read that lost its connection runs once more), then @p row for every
 * row, in order. Only one statement ever runs, whatever @p sql holds.
 */
Outcome forEachRow(RepositoryConnection &connection, const QString &sql,
                const std::function<void(const QSqlRecord &layout)> &start,
                const std::function<void(const Row &row)> &row);

} // namespace NativeReads

#endif
