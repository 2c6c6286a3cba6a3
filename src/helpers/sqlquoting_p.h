#ifndef OSTIVSHARED_SQLQUOTING_P_H
#define OSTIVSHARED_SQLQUOTING_P_H

// Internal to the library; never installed.

#include <QLatin1String>
#include <QString>

// Names and texts the library was given go into SQL quoted, with the quote character doubled
// inside, so that nothing in them can end the name or the text and go on as SQL. An ordinary name
// comes out as it always did, between double quotes.

inline QString quoteSqlIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

inline QString quoteSqlLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

#endif
