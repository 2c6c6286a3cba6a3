#ifndef OSTIV_ESTIMATEPRINT_H
#define OSTIV_ESTIMATEPRINT_H

#include <QString>

class Repository;

/**
 * Writes the estimate document @p documentId as an estimator hands it over, to the PDF file
 * @p path: a header (number, date, customer, object, author, currency), the expense lines in a
 * table, the totals with VAT, and page numbers. Amounts are written as in Russian, the language
 * of the printout. @return an empty string, or why nothing was written.
 */
QString printEstimate(Repository *repository, int documentId, const QString &path);

#endif
