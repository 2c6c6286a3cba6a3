#ifndef OSTIVSHARED_BASEDIALOG_H
#define OSTIVSHARED_BASEDIALOG_H

#include "ostivshared_export.h"

#include <QDialog>

class QLabel;

/** The base of the applications' dialogs: no context-help button in the title bar. */
class OSTIVSHARED_EXPORT BaseDialog : public QDialog
{
    Q_OBJECT
public:
    /** Every flag of @p flags is kept but Qt::WindowContextHelpButtonHint. */
    explicit BaseDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~BaseDialog() override;

    /** Sets the label's text and resizes the label to fit it at once, without waiting for a layout. */
    static void setLabelText(QLabel *label, QString text);
};

#endif
