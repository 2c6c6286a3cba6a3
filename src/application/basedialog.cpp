/*
 * Gives dialogs a title bar without a context-help button and lets labels resize to new text at
 * once.
 */
#include "basedialog.h"

#include <QLabel>

BaseDialog::BaseDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

BaseDialog::~BaseDialog() = default;

void BaseDialog::setLabelText(QLabel *label, QString text)
{
    label->setText(text);
    label->adjustSize();
}
