#ifndef ENTITYCASES_H
#define ENTITYCASES_H

// Every entity class that has a table of its own, with the table and the repository's reads of it:
// the rows of the tests that go over all of them.

#include <OstivShared/repository.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

using Objects = QList<QObject *>;

/** One entity class: its table, how to make one, and the repository's list read and single read of it. */
struct Case
{
    const QMetaObject *meta;
    QString table;
    std::function<QObject *()> create;
    std::function<Objects(Repository *)> readAll;
    std::function<QObject *(Repository *, const QObject *written, int key)> readOne; // null: no single read
};

/** By class name. */
const std::map<QString, Case> &entityCases();

#endif
