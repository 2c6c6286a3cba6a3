#ifndef OSTIVSHARED_COMBOBOXEX_H
#define OSTIVSHARED_COMBOBOXEX_H

#include "ostivshared_export.h"

#include <QComboBox>

class QComboBoxPrivate;

/** A combo box that tells its owner when the user clicks its drop-down arrow. */
class OSTIVSHARED_EXPORT ComboBoxEx : public QComboBox
{
    Q_OBJECT
public:
    /** Makes a combo box without a parent. */
    ComboBoxEx();
    /** Makes a combo box owned by @p parent. */
    explicit ComboBoxEx(QWidget *parent);
    ~ComboBoxEx() override;

Q_SIGNALS:
    /** A mouse press landed on the drop-down arrow; emitted after the list has opened. */
    void dropdownClicked();

protected:
    /** For classes derived with a private data object of their own. */
    ComboBoxEx(QComboBoxPrivate &dd, QWidget *parent);

    /** Lets QComboBox handle the press, then emits dropdownClicked() when it hit the arrow. */
    void mousePressEvent(QMouseEvent *event) override;
};

#endif
