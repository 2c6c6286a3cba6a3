#ifndef OSTIV_DOCUMENTBROWSER_H
#define OSTIV_DOCUMENTBROWSER_H

#include "cli.h"
#include <OstivShared/basedialog.h>

#include <QList>
#include <QStringList>
#include <QUuid>

class ComboBoxEx;
class ExtendedDocumentEntity;
class QStandardItem;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class Repository;

/**
 * A small document browser built from the library's widgets: the documents with their display
 * names behind a sorting proxy, a currency filter that reloads its list when its arrow is clicked,
 * and the expense lines of the current document.
 */
class DocumentBrowser : public BaseDialog
{
    Q_OBJECT
public:
    /** Browses the documents of @p repository; F1 and Help open the HTML page @p helpFile. */
    DocumentBrowser(Repository *repository, const QString &helpFile, QWidget *parent = nullptr);
    void selectFirstDocument();
    /** Makes the document with key @p id current. @return false when it is not listed. */
    bool selectDocument(int id);
    /** Opens the help, or says in a message box why it cannot. */
    void openHelp();

private:
    void reloadCurrencies();
    /** Tells in the title line why a read came back empty. @return true when it had failed. */
    bool showReadError();
    void reloadDocuments();
    /** The list's conditions: the chosen currency. */
    QStringList documentFilters() const;
    static QList<QStandardItem *> documentRow(ExtendedDocumentEntity *document);
    void showTotals();
    /** Reads the document with @p guid again and shows it where it stands, or removes its row. */
    void refreshDocument(const QUuid &guid);
    void showCurrentDocument();
    /** The key of the selected document, or 0. */
    int currentDocumentId() const;
    /** Asks where to save the selected document as a printed estimate, and saves it there. */
    void printCurrentDocument();

    Repository *m_repository;
    QString m_helpFile;
    ComboBoxEx *m_currency;
    QStandardItemModel *m_documents;
    QSortFilterProxyModel *m_sortedDocuments;
    QTableView *m_documentView;
    QLabel *m_totals;
    QLabel *m_documentTitle;
    QStandardItemModel *m_expenses;
    QTableView *m_expenseView;
    QPushButton *m_printButton = nullptr;
};

/** Loads Qt's translations of its own texts for the system's language, else Russian. */
void installQtTranslations();

/** The "gui" command: the browser on screen, or rendered to an image with --screenshot. */
Command guiCommand();

#endif
