/*
 * Sends simulated keys to a small entry form and checks what StyleForm adds to its fields: Enter
 * and Shift+Enter moving the focus, the colours of the focused field, and the casing applied to
 * text on leaving. The tests that depend on settings write the shared record behind
 * globalSettings() first, then build a TestForm, style it and open it. The form is opened before
 * any setFocus, because the focus checks need an active window. From there the keys go to
 * whichever field should hold the focus by then.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "FormTestWindow.h"

#include "shell/AppContext.h"
#include "shell/helpers/FormStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;
using namespace tavrin::test::forms;

class FieldFocusTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Walks the chain txtName, txtCode, cboLedger, txtAddress, txtAmount, cmdSave forwards with
    // Enter, then back from txtAmount with Shift+Enter. Each key goes to the field that the step
    // before proved to be focused, so the first break in the chain stops the test at that point.
    void enterMovesBetweenFields()
    {
        TestForm form;
        StyleForm(&form);
        form.open();
        QSignalSpy returnPressed(form.txtName, &QLineEdit::returnPressed);

        form.txtName->setFocus();
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(focused(), form.txtCode);
        // The field still had its Enter before the focus moved on.
        QCOMPARE(returnPressed.count(), 1);
        // The keypad's Enter has a different key code from Return and carries KeypadModifier, so a
        // handler that knew only Key_Return, or demanded no modifiers at all, would fail here.
        QTest::keyClick(form.txtCode, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(focused(), form.cboLedger);
        QTest::keyClick(form.cboLedger, Qt::Key_Return);
        QCOMPARE(focused(), form.txtAddress);
        QTest::keyClick(form.txtAddress, Qt::Key_Return);
        QCOMPARE(focused(), form.txtAmount);
        QTest::keyClick(form.txtAmount, Qt::Key_Return);
        QCOMPARE(focused(), form.cmdSave);

        form.txtAmount->setFocus();
        QTest::keyClick(form.txtAmount, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(focused(), form.txtAddress);
        QTest::keyClick(form.txtAddress, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(focused(), form.cboLedger);
        QTest::keyClick(form.cboLedger, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(focused(), form.txtCode);
        QTest::keyClick(form.txtCode, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(focused(), form.txtName);

        // Only Enter and Shift+Enter move; a field that cannot take the focus is passed over.
        QTest::keyClick(form.txtName, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(focused(), form.txtName);
        // With txtCode disabled the chain joins txtName and cboLedger directly, and skipping is
        // tried in both directions.
        form.txtCode->setEnabled(false);
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(focused(), form.cboLedger);
        QTest::keyClick(form.cboLedger, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(focused(), form.txtName);

        // Typing into the editable combo and pressing Enter never adds an item.
        form.cboLedger->setFocus();
        form.cboLedger->setEditText(QStringLiteral("NEW STATE"));
        QTest::keyClick(form.cboLedger, Qt::Key_Return);
        QCOMPARE(form.cboLedger->count(), 3);
        QCOMPARE(focused(), form.txtAddress);
    }

    // Follows the colours as the focus moves: the field being entered turns yellow, while the one
    // just left goes back to the application's base colour.
    void focusedFieldTakesTheFocusColours()
    {
        GlobalSettings &settings = globalSettings();
        settings.FocusBackColor = QStringLiteral("65535"); // yellow: red in the low byte
        settings.FocusForeColor = QStringLiteral("255");   // red
        const QColor yellow(255, 255, 0);
        const QColor red(255, 0, 0);
        const QColor windowBackground = QGuiApplication::palette().color(QPalette::Base);
        TestForm form;
        form.txtCode->setText(QStringLiteral("abc"));
        StyleForm(&form);
        form.open();

        form.txtName->setFocus();
        QCOMPARE(form.txtName->palette().color(QPalette::Base), yellow);
        QCOMPARE(form.txtName->palette().color(QPalette::Text), red);
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(form.txtName->palette().color(QPalette::Base), windowBackground);
        QCOMPARE(form.txtName->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(form.txtCode->palette().color(QPalette::Base), yellow);
        // Reaching a field by Enter also selects its whole text, which is why txtCode was filled
        // before the form opened.
        QCOMPARE(form.txtCode->selectedText(), QStringLiteral("abc"));

        QTest::keyClick(form.txtCode, Qt::Key_Return);
        QCOMPARE(form.cboLedger->palette().color(QPalette::Base), yellow);
        QCOMPARE(form.txtCode->palette().color(QPalette::Base), windowBackground);
        QTest::keyClick(form.cboLedger, Qt::Key_Return);
        QCOMPARE(form.txtAddress->palette().color(QPalette::Base), yellow);
        QCOMPARE(form.cboLedger->palette().color(QPalette::Base), windowBackground);
    }

    void windowsOwnEnterAndLaterFields()
    {
        globalSettings().FocusBackColor = QStringLiteral("65535");
        TestForm form;
        StyleForm(&form);
        // A field made after the window was styled: a control array that grew.
        auto *txtCode_1 = new QLineEdit(&form);
        txtCode_1->setObjectName(QStringLiteral("txtCode_1"));
        form.layout()->addWidget(txtCode_1);
        // StyleForm ran before this field existed, so StyleField has to give it the look and the
        // focus handling; the colour, font and Enter checks below depend on this call.
        StyleField(&form, txtCode_1);
        form.open();

        form.txtAmount->setFocus();
        QTest::keyClick(form.txtAmount, Qt::Key_Return);
        QTest::keyClick(form.cmdSave, Qt::Key_Tab);
        QCOMPARE(focused(), txtCode_1);
        QCOMPARE(txtCode_1->palette().color(QPalette::Base), QColor(255, 255, 0));
        QCOMPARE(txtCode_1->font().family(), QStringLiteral("Tahoma"));
        QTest::keyClick(txtCode_1, Qt::Key_Return);
        QCOMPARE(focused(), form.txtName); // round to the first field

        // Where the window's own Enter puts the focus elsewhere, it stays there.
        connect(form.txtName, &QLineEdit::returnPressed, form.txtAmount, [&form] { form.txtAmount->setFocus(); });
        // returnPressed fires before the focus is moved on, so the slot has already sent it to
        // txtAmount. A handler that went on from txtName regardless would end in txtCode.
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(focused(), form.txtAmount);
    }

    void focusGoingToAnotherWindowAndBackLeavesTheField()
    {
        globalSettings().FocusBackColor = QStringLiteral("65535");
        globalSettings().TextCasing = 2;
        TestForm form;
        StyleForm(&form);
        form.open();
        form.txtName->setFocus();
        QTest::keyClicks(form.txtName, QStringLiteral("abc"));

        // A message box over the window takes the focus and gives it back.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(form.txtName, &away);
        QCOMPARE(form.txtName->text(), QStringLiteral("abc"));
        QCOMPARE(form.txtName->palette().color(QPalette::Base), QColor(255, 255, 0));
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(form.txtName, &back);
        // A selection made on return would let the next typed letter wipe out abc.
        QVERIFY(!form.txtName->hasSelectedText());

        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(form.txtName->text(), QStringLiteral("ABC"));
    }

    void casingOnLeaving_data()
    {
        QTest::addColumn<int>("casing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower") << 1 << "Hello WORLD"
                               << "hello world";
        QTest::newRow("upper") << 2 << "Hello world"
                               << "HELLO WORLD";
        // Only a letter that starts a word after a space is raised, so o'brien-smith gives
        // O'brien-smith, with the letters after the apostrophe and the hyphen left small.
        QTest::newRow("proper") << 3 << "hello wORLD o'brien-smith"
                                << "Hello World O'brien-smith";
        QTest::newRow("none") << 0 << "hello WORLD"
                              << "hello WORLD";
        QTest::newRow("unknown") << 7 << "hello WORLD"
                                 << "hello WORLD";
    }

    void casingOnLeaving()
    {
        QFETCH(int, casing);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        globalSettings().TextCasing = qint16(casing);
        TestForm form;
        StyleForm(&form);
        // Turns the casing off for this one field; the check on txtCode below relies on it, while
        // the other two fields follow the setting.
        SetCasingOnLeave(form.txtCode, false);
        form.open();

        form.txtName->setFocus();
        QTest::keyClicks(form.txtName, typed);
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(form.txtName->text(), expected);

        // A field that keeps its text as typed.
        QTest::keyClicks(form.txtCode, typed);
        QTest::keyClick(form.txtCode, Qt::Key_Return);
        QCOMPARE(form.txtCode->text(), typed);

        // The editable combo box takes the casing too.
        form.cboLedger->setEditText(typed);
        // setEditText puts the text in without keystrokes, so the casing seen here comes from
        // leaving the box, not from typing.
        QTest::keyClick(form.cboLedger, Qt::Key_Return);
        QCOMPARE(form.cboLedger->currentText(), expected);
    }
};

TAVRIN_REGISTER_TEST(FieldFocusTest)

#include "tst_fieldfocus.moc"
