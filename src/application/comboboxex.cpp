#include "comboboxex.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

ComboBoxEx::ComboBoxEx()
    : QComboBox(nullptr)
{
}

ComboBoxEx::ComboBoxEx(QWidget *parent)
    : QComboBox(parent)
{
}

ComboBoxEx::ComboBoxEx(QComboBoxPrivate &dd, QWidget *parent)
    : QComboBox(dd, parent)
{
}

ComboBoxEx::~ComboBoxEx() = default;

void ComboBoxEx::mousePressEvent(QMouseEvent *event)
{
    QComboBox::mousePressEvent(event);
    // The style knows where it drew the arrow; only a press there is a click on it.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, event->pos(), this) == QStyle::SC_ComboBoxArrow)
        Q_EMIT dropdownClicked();
}
