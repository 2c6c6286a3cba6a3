/*
 * Tests BaseDialog and ComboBoxEx as plain widgets, without a database. The dialog checks cover
 * which window flags survive construction, and that setLabelText widens a label to fit its text.
 * The combo box checks are driven by a data table: each one opens the drop-down list by mouse or
 * keyboard and counts the dropdownClicked emissions. ProbedComboBox exposes the style's
 * sub-control geometry, so that clicks land on the arrow or on the text area as the widget itself
 * measures them.
 */
#include <OstivShared/basedialog.h>
#include <OstivShared/comboboxex.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace {
// Opens up the style option, so that the test asks the style where the arrow is, as the widget does.
class ProbedComboBox : public ComboBoxEx
{
public:
    // Fills a style option from the widget's current state, then asks the widget's style for the
    // rectangle of control in widget coordinates.
    QRect subControl(QStyle::SubControl control)
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, control, this);
    }
};
} // namespace

class tst_Widgets : public QObject
{
    Q_OBJECT
private slots:
    void dialogDropsOnlyTheContextHelpButton();
    void labelFollowsItsText();
    void reportsClicksOnTheArrowOnly_data();
    void reportsClicksOnTheArrowOnly();
};

void tst_Widgets::dialogDropsOnlyTheContextHelpButton()
{
    // Asks for the context help hint among five other hints, so that the checks below can tell
    // that only that one is removed.
    const Qt::WindowFlags asked = Qt::Dialog | Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint
        | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    BaseDialog dialog(nullptr, asked);
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // Qt may add hints of its own (a system menu for a close button); every flag asked for stays.
    QCOMPARE(dialog.windowFlags() & asked, asked & ~Qt::WindowContextHelpButtonHint);
    // A default-constructed BaseDialog lacks the hint as well.
    QVERIFY(!BaseDialog().windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // className gives BaseDialog only if the class carries its own meta-object; otherwise it would
    // report its base's name.
    QCOMPARE(dialog.metaObject()->className(), "BaseDialog");
}

void tst_Widgets::labelFollowsItsText()
{
    QLabel label;
    BaseDialog::setLabelText(&label, QStringLiteral("Н"));
    // The width after a one-letter text is the baseline. A much longer text must leave the label
    // wider, so setLabelText resizes the label as well as setting its text.
    const int narrow = label.width();
    BaseDialog::setLabelText(&label, QStringLiteral("Наименование организации заказчика"));
    QCOMPARE(label.text(), QStringLiteral("Наименование организации заказчика"));
    QVERIFY(label.width() > narrow);
}

void tst_Widgets::reportsClicksOnTheArrowOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("emitted");
    // Only a mouse click on the arrow must emit. Clicking the text and the two keyboard shortcuts
    // all open the list without the signal.
    QTest::newRow("mouse on the arrow") << QStringLiteral("arrow") << 1;
    QTest::newRow("mouse on the text") << QStringLiteral("text") << 0;
    QTest::newRow("Alt+Down") << QStringLiteral("alt-down") << 0;
    QTest::newRow("F4") << QStringLiteral("f4") << 0;
}

void tst_Widgets::reportsClicksOnTheArrowOnly()
{
    QFETCH(QString, how);
    QFETCH(int, emitted);

    QWidget window;
    ProbedComboBox combo;
    // The combo sits in a shown top-level window so that clicks and keys reach it. A width of 240
    // leaves a text area to the left of the arrow.
    combo.setParent(&window);
    combo.addItems({QStringLiteral("Москва"), QStringLiteral("Санкт-Петербург"), QStringLiteral("Казань")});
    combo.resize(240, combo.sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool listOpenWhenSignalled = false;
    QSignalSpy spy(&combo, &ComboBoxEx::dropdownClicked);
    // Records whether the list was already visible at the moment of the signal; the test requires
    // that whenever the signal was emitted.
    connect(&combo, &ComboBoxEx::dropdownClicked, [&] { listOpenWhenSignalled = combo.view()->isVisible(); });

    const QRect arrow = combo.subControl(QStyle::SC_ComboBoxArrow);
    QVERIFY(arrow.isValid());
    if (how == QLatin1String("arrow"))
        QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
    else if (how == QLatin1String("text"))
        QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier, QPoint(arrow.left() / 2, arrow.center().y()));
    else if (how == QLatin1String("alt-down"))
        QTest::keyClick(&combo, Qt::Key_Down, Qt::AltModifier);
    else
        QTest::keyClick(&combo, Qt::Key_F4);

    QTRY_VERIFY(combo.view()->isVisible()); // every way opens the list
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(listOpenWhenSignalled, emitted > 0);
    // Closes the list before combo and window go out of scope.
    combo.hidePopup();
}

QTEST_MAIN(tst_Widgets)
#include "tst_widgets.moc"
