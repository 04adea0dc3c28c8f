#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "FormTestWindow.h"

#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;
using namespace tavrin::test::forms;

namespace {

// The entry window, noting the keys that reach the window itself.
class KeyRecordingForm : public TestForm
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        event->accept();
    }
};

} // namespace

class KeyFiltersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void numericFilter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("integersOnly");
        QTest::addColumn<QString>("after");
        QTest::newRow("digits and one full stop") << ""
                                                  << "12.50" << false << "12.50";
        QTest::newRow("second full stop refused") << "12.5"
                                                  << "." << false << "12.5";
        QTest::newRow("minus sign") << ""
                                    << "-3" << false << "-3";
        QTest::newRow("second minus refused") << "-3"
                                              << "-" << false << "-3";
        QTest::newRow("letter into an empty box") << ""
                                                  << "a" << false << "1";
        QTest::newRow("letter into zero") << "0"
                                          << "x" << false << "1";
        QTest::newRow("letter into zero with decimals") << "0.00"
                                                        << "Q" << false << "1";
        QTest::newRow("letter into a number") << "7"
                                              << "x" << false << "7";
        QTest::newRow("other characters refused") << ""
                                                  << "1,5 +/" << false << "15";
        QTest::newRow("backspace kept") << "123"
                                        << "\b" << false << "12";
        QTest::newRow("integers only refuse the full stop") << ""
                                                            << "12.5" << true << "125";
        QTest::newRow("integers only keep the minus") << ""
                                                      << "-4" << true << "-4";
    }

    void numericFilter()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, integersOnly);
        QFETCH(QString, after);
        QLineEdit txtAmount;
        InstallNumericFilter(&txtAmount, integersOnly);
        txtAmount.setText(before);
        typeInto(&txtAmount, typed);
        QCOMPARE(txtAmount.text(), after);
    }

    void numericFilterLeavesShortcutsAlone()
    {
        QLineEdit txtAmount;
        InstallNumericFilter(&txtAmount, false);
        txtAmount.setText(QStringLiteral("12"));
        QTest::keyClick(&txtAmount, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(txtAmount.selectedText(), QStringLiteral("12"));
        QCOMPARE(FilterNumericKey(QLatin1Char('7'), &txtAmount, true), QLatin1Char('7'));
        QVERIFY(FilterNumericKey(QLatin1Char('*'), &txtAmount, true).isNull());
    }

    void multiLineEnter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty moves on") << "" << 0 << 0 << ""
                                        << "txtAmount";
        QTest::newRow("blank is emptied and moves on") << "   " << 0 << 0 << ""
                                                       << "txtAmount";
        QTest::newRow("first line takes a new line") << "12 Main Road" << 0 << 0 << "12 Main Road\n"
                                                     << "txtAddress";
        QTest::newRow("new line added at the end") << "12 Main Road\nKochi" << 0 << 0 << "12 Main Road\nKochi\n"
                                                   << "txtAddress";
        QTest::newRow("empty last line moves on") << "12 Main Road\n"
                                                  << 0 << 0 << "12 Main Road\n"
                                                  << "txtAmount";
        QTest::newRow("three lines fill the limit") << "a\nb\nc" << 0 << 0 << "a\nb\nc\n"
                                                    << "txtAddress";
        QTest::newRow("three line breaks reach the limit") << "a\nb\nc\nd" << 3 << 0 << "a\nb\nc\nd"
                                                           << "txtAmount";
        QTest::newRow("a limit of its own") << "a\nb" << 2 << 0 << "a\nb\n"
                                            << "txtAddress";
        QTest::newRow("at a limit of its own") << "a\nb\nc" << 2 << 0 << "a\nb\nc"
                                               << "txtAmount";
        QTest::newRow("shift enter goes back") << "12 Main Road" << 0 << int(Qt::ShiftModifier) << "12 Main Road"
                                               << "cboLedger";
        QTest::newRow("no limit: the box has its Enter") << "a\nb\nc\nd" << -1 << 0 << "\na\nb\nc\nd"
                                                         << "txtAddress";
    }

    void multiLineEnter()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        QFETCH(QString, focus);
        TestForm form;
        StyleForm(&form);
        SetMultiLineLimit(form.txtAddress, limit);
        form.open();
        form.txtAddress->setFocus();
        form.txtAddress->setPlainText(text);
        // The new line goes at the end wherever the caret stood.
        form.txtAddress->moveCursor(QTextCursor::Start);
        QTest::keyClick(form.txtAddress, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form.txtAddress->toPlainText(), after);
        QCOMPARE(focused()->objectName(), focus);
    }

    void multiLineBoxOverItsLimitLetsNothingMoreIn()
    {
        TestForm form;
        StyleForm(&form);
        form.open();
        form.txtAddress->setFocus();
        form.txtAddress->setPlainText(QStringLiteral("a\nb\nc\nd"));
        QTest::keyClick(form.txtAddress, Qt::Key_X);
        QCOMPARE(focused(), form.txtAmount);
    }

    void comboTypeAhead()
    {
        TestForm form;
        QComboBox *cbo = form.cboLedger;
        cbo->setCurrentIndex(-1);
        InstallComboTypeAhead(cbo);
        form.open();
        cbo->setFocus();

        // The first two letters of an item show the whole item, the rest of it selected.
        QTest::keyClicks(cbo, QStringLiteral("ka"));
        QCOMPARE(cbo->currentText(), QStringLiteral("KARNATAKA"));
        QCOMPARE(cbo->currentIndex(), 1);
        QCOMPARE(cbo->lineEdit()->selectedText(), QStringLiteral("RNATAKA"));
        QCOMPARE(cbo->lineEdit()->cursorPosition(), 2);

        // Backspace takes the completed part away, and with it the item.
        QTest::keyClick(cbo, Qt::Key_Backspace);
        QCOMPARE(cbo->currentText(), QStringLiteral("KA"));
        QCOMPARE(cbo->currentIndex(), -1);
        QTest::keyClick(cbo, Qt::Key_Backspace);
        QCOMPARE(cbo->currentText(), QStringLiteral("K"));
        QTest::keyClick(cbo, Qt::Key_E);
        QCOMPARE(cbo->currentText(), QStringLiteral("KERALA"));
        QCOMPARE(cbo->currentIndex(), 0);
        QCOMPARE(cbo->lineEdit()->selectedText(), QStringLiteral("RALA"));

        // Letters that begin no item stay exactly as typed.
        cbo->setEditText(QString());
        QTest::keyClicks(cbo, QStringLiteral("xy"));
        QCOMPARE(cbo->currentText(), QStringLiteral("xy"));
        QCOMPARE(cbo->currentIndex(), -1);
        QVERIFY(!cbo->lineEdit()->hasSelectedText());

        // Enter keeps the completed item, caret at the end.
        cbo->setEditText(QString());
        QTest::keyClicks(cbo, QStringLiteral("m"));
        QTest::keyClick(cbo, Qt::Key_Return);
        QCOMPARE(cbo->currentText(), QStringLiteral("MAHARASHTRA"));
        QCOMPARE(cbo->currentIndex(), 2);
        QCOMPARE(cbo->lineEdit()->cursorPosition(), 11);
        QCOMPARE(cbo->count(), 3);

        // A drop-down list keeps its own keyboard search.
        QComboBox dropDown;
        dropDown.addItems({QStringLiteral("KERALA"), QStringLiteral("KARNATAKA")});
        const QKeyEvent key(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
        QVERIFY(!ComboTypeAhead(&dropDown, key));
    }

    void comboListDropsOpenOnFocusAndWhileTyping()
    {
        TestForm form;
        QComboBox *cbo = form.cboLedger;
        cbo->setCurrentIndex(-1);
        StyleForm(&form);
        InstallComboTypeAhead(cbo);
        form.open();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Reaching the box drops its list; the box keeps the focus.
        form.txtCode->setFocus();
        QTest::keyClick(form.txtCode, Qt::Key_Return);
        QCOMPARE(focused(), cbo);
        QVERIFY(cbo->view()->isVisible());

        // What the user types reaches the dropped list first, as the desktop routes it; the
        // box completes it and the list highlights the item.
        QWidget *list = QApplication::activePopupWidget()->focusWidget();
        QVERIFY(list);
        QTest::keyClicks(list, QStringLiteral("ka"));
        QCOMPARE(cbo->currentText(), QStringLiteral("KARNATAKA"));
        QCOMPARE(cbo->lineEdit()->selectedText(), QStringLiteral("RNATAKA"));
        QCOMPARE(cbo->view()->currentIndex().row(), 1);
        QVERIFY(cbo->view()->isVisible());
        // The arrows move in the list; Enter takes the highlighted item, closes the list and
        // moves on.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!cbo->view()->isVisible());
        QCOMPARE(cbo->currentText(), QStringLiteral("MAHARASHTRA"));
        QCOMPARE(focused(), form.txtAddress);

        // Text that begins no item stays as typed through Enter.
        QTest::keyClick(form.txtAddress, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(cbo->view()->isVisible());
        list = QApplication::activePopupWidget()->focusWidget();
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClicks(list, QStringLiteral("xy"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(cbo->currentText(), QStringLiteral("xy"));
        QCOMPARE(cbo->currentIndex(), -1);
        QCOMPARE(focused(), form.txtAddress);

        // Typing into a box whose list was closed drops it again; leaving closes it.
        QTest::keyClick(form.txtAddress, Qt::Key_Return, Qt::ShiftModifier);
        cbo->hidePopup();
        QTest::keyClick(cbo, Qt::Key_K);
        QVERIFY(cbo->view()->isVisible());
        form.txtName->setFocus();
        QVERIFY(!cbo->view()->isVisible());

        // A drop-down list drops open too; an empty box has nothing to show.
        QComboBox *pick = new QComboBox(&form);
        pick->addItems({QStringLiteral("Cash"), QStringLiteral("Bank")});
        QComboBox *empty = new QComboBox(&form);
        form.layout()->addWidget(pick);
        form.layout()->addWidget(empty);
        StyleField(&form, pick);
        StyleField(&form, empty);
        pick->show();
        empty->show();
        pick->setFocus();
        QVERIFY(pick->view()->isVisible());
        QTest::keyClick(QApplication::activePopupWidget()->focusWidget(), Qt::Key_Tab);
        QVERIFY(!pick->view()->isVisible());
        QCOMPARE(focused(), empty);
        QVERIFY(!empty->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Whichever way the list was opened (reaching the box by a click, F4, the box's own
    // arrow), the window's function keys close it and reach the window, and the letters typed
    // replace the box's text instead of joining it.
    void anOpenListPassesOnTheWindowsKeys()
    {
        KeyRecordingForm form;
        QComboBox *cbo = form.cboLedger;
        cbo->setCurrentIndex(2);
        StyleForm(&form);
        InstallComboTypeAhead(cbo);
        form.open();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const auto list = [] {
            QWidget *popup = QApplication::activePopupWidget();
            return popup ? popup->focusWidget() : nullptr;
        };

        // Clicked into, the box drops its list; typing replaces "MAHARASHTRA".
        QTest::mouseClick(cbo->lineEdit(), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(cbo->view()->isVisible());
        QVERIFY(list());
        QTest::keyClicks(list(), QStringLiteral("ka"));
        QCOMPARE(cbo->currentText(), QStringLiteral("KARNATAKA"));
        QVERIFY(cbo->view()->isVisible());

        QTest::keyClick(list(), Qt::Key_F9);
        QVERIFY(!cbo->view()->isVisible());
        QCOMPARE(form.keys, QList<int>{Qt::Key_F9});

        // Opened by the box's own arrow: the letters still go to the box, replacing what is
        // selected in it, and F5 goes to the window.
        cbo->lineEdit()->selectAll();
        cbo->showPopup();
        QVERIFY(list());
        QTest::keyClicks(list(), QStringLiteral("ke"));
        QCOMPARE(cbo->currentText(), QStringLiteral("KERALA"));
        QTest::keyClick(list(), Qt::Key_F5);
        QVERIFY(!cbo->view()->isVisible());
        QCOMPARE(form.keys, (QList<int>{Qt::Key_F9, Qt::Key_F5}));

        // A key with Ctrl is the window's too.
        cbo->showPopup();
        QTest::keyClick(list(), Qt::Key_9, Qt::ControlModifier);
        QVERIFY(!cbo->view()->isVisible());
        QCOMPARE(form.keys.last(), int(Qt::Key_9));
        QCOMPARE(cbo->currentText(), QStringLiteral("KERALA"));
    }
};

TAVRIN_REGISTER_TEST(KeyFiltersTest)

#include "tst_keyfilters.moc"
