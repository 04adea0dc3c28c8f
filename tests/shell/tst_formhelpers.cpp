/*
 * Tests the shell's form helpers on live Qt widgets: keyboard travel, look and casing of fields,
 * key filters, combo completion, required fields, check trees, window frames, screen measures,
 * rich-text printing and the progress window. Many of the tests build on two local helpers,
 * TestForm for a ready set of fields and FreshSettings for a blank shared settings record. Their
 * usual order is to fill the record, call StyleForm, open the form and then send keys. Where a
 * helper may show a message, ScriptedMessages records it so that its text and icon can be
 * compared.
 */
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/frmInitialize.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/WindowFrames.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Each test starts from an empty settings record and leaves one behind.
struct FreshSettings
{
    FreshSettings() { globalSettings() = {}; }
    ~FreshSettings()
    {
        // Declare this object first in a test: locals are destroyed in reverse order, so the form
        // and its fields are gone before the record is emptied.
        globalSettings() = {};
        // The voucher date test registers a window factory that refers to one of its own local
        // variables, so the factory must not stay registered after the test.
        clearRegistry();
    }
};

// A small entry window as the program's windows are built: typed members named as the
// controls are, in the order Tab visits them.
class TestForm : public QWidget
{
public:
    // Builds the fields as children of the form, which deletes them, so the public pointers are
    // valid only while the form lives. Creation order is also Tab order, and the tests expect the
    // Enter chain to follow it: inserting a control here shifts the steps that come after it.
    TestForm()
    {
        auto *layout = new QVBoxLayout(this);
        lblName = add<QLabel>(layout, "lblName");
        lblName->setText(QStringLiteral("Name"));
        txtName = add<QLineEdit>(layout, "txtName");
        txtCode = add<QLineEdit>(layout, "txtCode");
        cboLedger = add<QComboBox>(layout, "cboLedger");
        cboLedger->setEditable(true);
        // The stored numbers 5, 7 and -3 serve selectByItemData; the names serve the type-ahead
        // tests, two of them sharing the K. The first item added becomes current, so tests that
        // need no choice set the index to -1.
        cboLedger->addItem(QStringLiteral("KERALA"), 5);
        cboLedger->addItem(QStringLiteral("KARNATAKA"), 7);
        cboLedger->addItem(QStringLiteral("MAHARASHTRA"), -3);
        txtAddress = add<QPlainTextEdit>(layout, "txtAddress");
        txtAmount = add<QLineEdit>(layout, "txtAmount");
        cmdSave = add<QPushButton>(layout, "cmdSave");
        cmdSave->setText(QStringLiteral("&Save"));
        resize(400, 400);
    }

    // Shown and active, as a window the user is working in.
    void open()
    {
        // Shown first, then made active: without an active window focusWidget() has nothing to
        // report and the focus checks would fail.
        show();
        QApplication::setActiveWindow(this);
    }

    QLabel *lblName;
    QLineEdit *txtName;
    QLineEdit *txtCode;
    QComboBox *cboLedger;
    QPlainTextEdit *txtAddress;
    QLineEdit *txtAmount;
    QPushButton *cmdSave;

private:
    // Creates a control of the asked type, names it and puts it at the bottom of the layout. The
    // object name is more than a label: multiLineEnter identifies the focused field by it.
    template<typename Control>
    Control *add(QVBoxLayout *layout, const char *name)
    {
        auto *control = new Control(this);
        control->setObjectName(QLatin1String(name));
        layout->addWidget(control);
        return control;
    }
};

// Null when no widget has the focus, so a comparison with a field then fails. multiLineEnter
// dereferences the result and needs some field to be focused.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Sends the keys one at a time, so the filter judges each against the text left by the one before.
// A \b in the string becomes Backspace. The other characters go through toLatin1(), which gives 0
// outside Latin-1, so test strings must stay within that range.
void typeInto(QWidget *field, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClick(field, c.toLatin1());
    }
}

// Makes a tree node under parent, which then owns it; with a null parent the caller has to add it
// to a tree. The key lists the ids from the node up to the root: ,3,1,0, is node 3 under 1 under
// 0.
QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &text, const QString &key, bool checked = false)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    SetNodeKey(item, key);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool checked(const QTreeWidgetItem *item)
{
    return item->checkState(0) == Qt::Checked;
}

} // namespace

class FormHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order expected here is the one in which TestForm creates its controls. The multi-line
    // txtAddress is empty, so Enter moves on from it; with text in it Enter could add a new line
    // instead, as multiLineEnter shows.
    void enterMovesBetweenFields()
    {
        FreshSettings fresh;
        TestForm form;
        StyleForm(&form);
        form.open();
        QSignalSpy returnPressed(form.txtName, &QLineEdit::returnPressed);

        form.txtName->setFocus();
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(focused(), form.txtCode);
        // The field still had its Enter before the focus moved on.
        QCOMPARE(returnPressed.count(), 1);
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
        form.txtCode->setEnabled(false);
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(focused(), form.cboLedger);
        QTest::keyClick(form.cboLedger, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(focused(), form.txtName);

        // Typing into the editable combo and pressing Enter never adds an item.
        form.cboLedger->setFocus();
        form.cboLedger->setEditText(QStringLiteral("NEW STATE"));
        QTest::keyClick(form.cboLedger, Qt::Key_Return);
        // Still the three items of the constructor: StyleForm sets NoInsert, where an editable
        // QComboBox would by default add the typed text on Enter.
        QCOMPARE(form.cboLedger->count(), 3);
        QCOMPARE(focused(), form.txtAddress);
    }

    void focusedFieldTakesTheFocusColours()
    {
        FreshSettings fresh;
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
        FreshSettings fresh;
        globalSettings().FocusBackColor = QStringLiteral("65535");
        TestForm form;
        StyleForm(&form);
        // A field made after the window was styled: a control array that grew.
        auto *txtCode_1 = new QLineEdit(&form);
        txtCode_1->setObjectName(QStringLiteral("txtCode_1"));
        form.layout()->addWidget(txtCode_1);
        StyleField(&form, txtCode_1);
        form.open();

        form.txtAmount->setFocus();
        QTest::keyClick(form.txtAmount, Qt::Key_Return);
        // Enter has stopped at the button, so Tab carries the focus on to the field created last.
        QTest::keyClick(form.cmdSave, Qt::Key_Tab);
        QCOMPARE(focused(), txtCode_1);
        QCOMPARE(txtCode_1->palette().color(QPalette::Base), QColor(255, 255, 0));
        // family() gives the name asked for, not the font the system found, so this holds where
        // Tahoma is not installed.
        QCOMPARE(txtCode_1->font().family(), QStringLiteral("Tahoma"));
        QTest::keyClick(txtCode_1, Qt::Key_Return);
        QCOMPARE(focused(), form.txtName); // round to the first field

        // Where the window's own Enter puts the focus elsewhere, it stays there.
        connect(form.txtName, &QLineEdit::returnPressed, form.txtAmount, [&form] { form.txtAmount->setFocus(); });
        // The slot runs during returnPressed, before the helper's own move. The helper therefore
        // has to notice that the focus has already left txtName; moving on regardless would end in
        // txtCode.
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(focused(), form.txtAmount);
    }

    void focusGoingToAnotherWindowAndBackLeavesTheField()
    {
        FreshSettings fresh;
        globalSettings().FocusBackColor = QStringLiteral("65535");
        // Casing 2 is upper case, so abc staying small below shows that losing the window is not
        // treated as leaving the field.
        globalSettings().TextCasing = 2;
        TestForm form;
        StyleForm(&form);
        form.open();
        form.txtName->setFocus();
        QTest::keyClicks(form.txtName, QStringLiteral("abc"));

        // A message box over the window takes the focus and gives it back.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        // Only the event is sent; the focus itself does not change, so txtName is still the focus
        // widget for the Return below.
        QApplication::sendEvent(form.txtName, &away);
        QCOMPARE(form.txtName->text(), QStringLiteral("abc"));
        QCOMPARE(form.txtName->palette().color(QPalette::Base), QColor(255, 255, 0));
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(form.txtName, &back);
        QVERIFY(!form.txtName->hasSelectedText());

        // Enter is a real departure, and now the casing is applied: abc becomes ABC.
        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(form.txtName->text(), QStringLiteral("ABC"));
    }

    void casingOnLeaving_data()
    {
        QTest::addColumn<int>("casing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower") << 1 << "Hello WORLD" << "hello world";
        QTest::newRow("upper") << 2 << "Hello world" << "HELLO WORLD";
        QTest::newRow("proper") << 3 << "hello wORLD o'brien-smith" << "Hello World O'brien-smith";
        QTest::newRow("none") << 0 << "hello WORLD" << "hello WORLD";
        // 0 and 7 both leave the text as typed, so a number without a casing of its own has to
        // fall through without changing anything.
        QTest::newRow("unknown") << 7 << "hello WORLD" << "hello WORLD";
    }

    // One pass through the chain covers three fields: Enter in txtName lands in txtCode, and Enter
    // there lands in cboLedger, so no further setFocus is needed.
    void casingOnLeaving()
    {
        QFETCH(int, casing);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        FreshSettings fresh;
        globalSettings().TextCasing = qint16(casing);
        TestForm form;
        StyleForm(&form);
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
        QTest::keyClick(form.cboLedger, Qt::Key_Return);
        QCOMPARE(form.cboLedger->currentText(), expected);
    }

    // The fonts and colours chosen here all differ from the ones StyleForm stores by default, so a
    // control that was passed over, or given the defaults, shows up.
    void styleFormTakesTheLookOfTheSettings()
    {
        FreshSettings fresh;
        GlobalSettings &settings = globalSettings();
        // 12632256 has 192 in each of its three bytes. 14745599 is 224 times 65536 plus 65535, so
        // blue is 224 with red and green at 255.
        settings.WindowBackColor = QStringLiteral("12632256"); // silver
        settings.GridBackColor = QStringLiteral("14745599");   // light yellow (255, 255, 224)
        settings.WindowForeColor = QStringLiteral("128");      // dark red
        settings.WindowFontName = QStringLiteral("DejaVu Sans");
        settings.WindowFontSize = 10;
        settings.WindowFontBold = QStringLiteral("0");
        const QColor silver(192, 192, 192);

        TestForm form;
        auto *grid = new QTableWidget(3, 2, &form);
        auto *tree = new QTreeWidget(&form);
        auto *list = new QTreeWidget(&form);
        // The two trees differ only in root decoration. The undecorated one comes out bold even
        // though WindowFontBold is 0, while the decorated one follows the setting.
        list->setRootIsDecorated(false);
        auto *blackLabel = new QLabel(QStringLiteral("0.00"), &form);
        QPalette black = blackLabel->palette();
        black.setColor(QPalette::Window, Qt::black);
        blackLabel->setPalette(black);
        blackLabel->setAutoFillBackground(true);
        // A label painted black keeps its own font through StyleForm, so the font is saved here
        // for the comparison.
        const QFont blackLabelFont = blackLabel->font();
        auto *picker = new QDateEdit(QDate(2021, 6, 5), &form);
        StyleForm(&form);

        QCOMPARE(form.palette().color(QPalette::Window), silver);
        QVERIFY(form.autoFillBackground());
        QCOMPARE(form.lblName->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(form.lblName->font().pointSizeF(), 10.0);
        QVERIFY(!form.lblName->font().bold());
        QCOMPARE(form.lblName->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QCOMPARE(form.txtName->font().pointSizeF(), 10.0);
        QCOMPARE(form.txtName->palette().color(QPalette::Text), QColor(128, 0, 0));
        QCOMPARE(form.cmdSave->palette().color(QPalette::Button), silver);
        QCOMPARE(form.cmdSave->font().pointSizeF(), 10.0);
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(255, 255, 224));
        QCOMPARE(grid->horizontalHeader()->palette().color(QPalette::Button), silver);
        QCOMPARE(grid->verticalHeader()->minimumSectionSize(), TwipsToPixels(350));
        QCOMPARE(grid->frameShape(), QFrame::Box);
        QVERIFY(!tree->font().bold());
        QVERIFY(list->font().bold());
        QCOMPARE(blackLabel->font(), blackLabelFont);
        QCOMPARE(picker->displayFormat(), QStringLiteral("dd-MMM-yyyy"));
        QCOMPARE(picker->text(), QStringLiteral("05-Jun-2021"));
        QCOMPARE(form.cboLedger->insertPolicy(), QComboBox::NoInsert);
    }

    // StyleForm writes the settings as well as reading them: with an empty record it fills in the
    // fonts and colours that it then uses, and they are still there after the call.
    void styleFormStoresItsDefaults()
    {
        FreshSettings fresh;
        TestForm form;
        StyleForm(&form);
        const GlobalSettings &settings = globalSettings();
        QCOMPARE(settings.WindowFontName, QStringLiteral("Tahoma"));
        QCOMPARE(settings.WindowFontSize, 8.0f);
        QCOMPARE(settings.WindowFontBold, QStringLiteral("True"));
        QCOMPARE(settings.WindowForeColor, QStringLiteral("0"));
        // A negative number names a system colour rather than red, green and blue parts; this one
        // comes out as the palette's Button colour below.
        QCOMPARE(settings.WindowBackColor, QStringLiteral("-2147483633"));
        QCOMPARE(settings.GridBackColor, QStringLiteral("-2147483643"));
        QVERIFY(form.lblName->font().bold());
        QCOMPARE(form.lblName->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(form.palette().color(QPalette::Window), QGuiApplication::palette().color(QPalette::Button));
    }

    void colourNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red") << "255" << QColor(255, 0, 0);
        QTest::newRow("blue") << "16711680" << QColor(0, 0, 255);
        // 12583104 is 192 times 65536 plus 192, which puts 192 in blue and in red and 0 in green.
        QTest::newRow("mixed") << "12583104" << QColor(192, 0, 192);
        QTest::newRow("black") << "0" << QColor(0, 0, 0);
        // The same 32 bits written two ways: 2147483663 minus 4294967296 is -2147483633, so both
        // spellings must reach the same palette colour.
        QTest::newRow("button face, signed") << "-2147483633" << QGuiApplication::palette().color(QPalette::Button);
        QTest::newRow("button face, unsigned") << "2147483663" << QGuiApplication::palette().color(QPalette::Button);
        QTest::newRow("window background") << "-2147483643" << QGuiApplication::palette().color(QPalette::Base);
        QTest::newRow("empty") << "" << QColor();
        QTest::newRow("letters") << "blue" << QColor();
    }

    void colourNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QColor, expected);
        QCOMPARE(ColorFromNumber(number), expected);
    }

    // StyleForm limits a date picker named dtpVchDate to the financial year and checks the working
    // date on the same occasion. The test tries a working date inside the year first, then one
    // past its end.
    void voucherDatePickerKeepsToTheFinancialYear()
    {
        FreshSettings fresh;
        test::ScriptedMessages messages;
        GlobalSettings &settings = globalSettings();
        settings.FinYearStart = QDate(2021, 4, 1);
        settings.FinYearEnd = QDate(2022, 3, 31);
        settings.WorkingDate = QDate(2021, 6, 5);
        int optionsOpened = 0;
        // This factory only counts how often the options window is asked for and returns null, so
        // no window appears. It is registered before StyleForm, which may ask for it.
        registerWindow(QString::fromLatin1(WindowApplicationSettings), [&optionsOpened]() -> QWidget * {
            ++optionsOpened;
            return nullptr;
        });

        QWidget form;
        auto *dtpVchDate = new QDateEdit(QDate(2021, 6, 5), &form);
        dtpVchDate->setObjectName(QStringLiteral("dtpVchDate"));
        auto *dtpOther = new QDateEdit(QDate(2020, 1, 1), &form);
        StyleForm(&form);
        QCOMPARE(dtpVchDate->minimumDate(), QDate(2021, 4, 1));
        QCOMPARE(dtpVchDate->maximumDate(), QDate(2022, 3, 31));
        QCOMPARE(dtpVchDate->toolTip(), QStringLiteral("01-Apr-2021 To 31-Mar-2022"));
        QCOMPARE(dtpOther->date(), QDate(2020, 1, 1));
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(optionsOpened, 0);

        // A working date after the year's end: the user is told and the options window opens.
        settings.WorkingDate = QDate(2022, 4, 2);
        QWidget later;
        auto *picker = new QDateEdit(&later);
        // Spelled in capitals to show that the name match ignores case; without a match the
        // message and the options window below would not come.
        picker->setObjectName(QStringLiteral("DTPVCHDATE"));
        StyleForm(&later);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Current Date is higher than Financial Year Ending Date. Please Change "
                                            "financial years or proceed with End of Year from Accounts menu.")});
        QCOMPARE(messages.shown().first().icon(), int(ui::MsgCritical));
        QCOMPARE(optionsOpened, 1);
    }

    void numericFilter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("integersOnly");
        QTest::addColumn<QString>("after");
        QTest::newRow("digits and one full stop") << "" << "12.50" << false << "12.50";
        QTest::newRow("second full stop refused") << "12.5" << "." << false << "12.5";
        QTest::newRow("minus sign") << "" << "-3" << false << "-3";
        QTest::newRow("second minus refused") << "-3" << "-" << false << "-3";
        // A letter works as a shortcut for 1, but only where the box is empty or its value is
        // zero; after 7 it is dropped.
        QTest::newRow("letter into an empty box") << "" << "a" << false << "1";
        QTest::newRow("letter into zero") << "0" << "x" << false << "1";
        QTest::newRow("letter into zero with decimals") << "0.00" << "Q" << false << "1";
        QTest::newRow("letter into a number") << "7" << "x" << false << "7";
        QTest::newRow("other characters refused") << "" << "1,5 +/" << false << "15";
        QTest::newRow("backspace kept") << "123" << "\b" << false << "12";
        QTest::newRow("integers only refuse the full stop") << "" << "12.5" << true << "125";
        QTest::newRow("integers only keep the minus") << "" << "-4" << true << "-4";
    }

    void numericFilter()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, integersOnly);
        QFETCH(QString, after);
        QLineEdit txtAmount;
        InstallNumericFilter(&txtAmount, integersOnly);
        // setText bypasses the key filter, so any starting text can be given, and it leaves the
        // caret at the end, where the typed keys go.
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
        // FilterNumericKey returns the character to enter, or a null character to refuse the key.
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
        QTest::newRow("empty moves on") << "" << 0 << 0 << "" << "txtAmount";
        QTest::newRow("blank is emptied and moves on") << "   " << 0 << 0 << "" << "txtAmount";
        QTest::newRow("first line takes a new line") << "12 Main Road" << 0 << 0 << "12 Main Road\n" << "txtAddress";
        QTest::newRow("new line added at the end") << "12 Main Road\nKochi" << 0 << 0 << "12 Main Road\nKochi\n"
                                                   << "txtAddress";
        QTest::newRow("empty last line moves on") << "12 Main Road\n" << 0 << 0 << "12 Main Road\n" << "txtAmount";
        // The limit counts breaks, not lines: a, b and c hold two breaks and may take a third,
        // while the next row, with three breaks and a limit of 3, moves on.
        QTest::newRow("three lines fill the limit") << "a\nb\nc" << 0 << 0 << "a\nb\nc\n" << "txtAddress";
        QTest::newRow("three line breaks reach the limit") << "a\nb\nc\nd" << 3 << 0 << "a\nb\nc\nd" << "txtAmount";
        QTest::newRow("a limit of its own") << "a\nb" << 2 << 0 << "a\nb\n" << "txtAddress";
        QTest::newRow("at a limit of its own") << "a\nb\nc" << 2 << 0 << "a\nb\nc" << "txtAmount";
        QTest::newRow("shift enter goes back") << "12 Main Road" << 0 << int(Qt::ShiftModifier) << "12 Main Road"
                                               << "cboLedger";
        // -1 hands Enter to the text box itself, which breaks the line at the caret, and the caret
        // is at the start: hence the leading break.
        QTest::newRow("no limit: the box has its Enter") << "a\nb\nc\nd" << -1 << 0 << "\na\nb\nc\nd" << "txtAddress";
    }

    void multiLineEnter()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        QFETCH(QString, focus);
        FreshSettings fresh;
        TestForm form;
        StyleForm(&form);
        // Called after StyleForm, so that the row's limit is the one in force when the key
        // arrives.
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
        FreshSettings fresh;
        TestForm form;
        StyleForm(&form);
        form.open();
        form.txtAddress->setFocus();
        // setPlainText can put in more than typing would allow. No limit is set in this test, and
        // three breaks already fill the box, so even an ordinary letter sends the focus on.
        form.txtAddress->setPlainText(QStringLiteral("a\nb\nc\nd"));
        QTest::keyClick(form.txtAddress, Qt::Key_X);
        QCOMPARE(focused(), form.txtAmount);
    }

    // Only the type-ahead is installed, not StyleForm, so the text, index, selection and caret
    // seen here are the work of the completion alone.
    void comboTypeAhead()
    {
        FreshSettings fresh;
        TestForm form;
        QComboBox *cbo = form.cboLedger;
        cbo->setCurrentIndex(-1);
        InstallComboTypeAhead(cbo);
        form.open();
        cbo->setFocus();

        // The first two letters of an item show the whole item, the rest of it selected.
        QTest::keyClicks(cbo, QStringLiteral("ka"));
        // Each letter replaces the selected tail left by the letter before, so after k the a is
        // read as ka, which only KARNATAKA begins with. The match ignores case, and the item's
        // capitals take over.
        QCOMPARE(cbo->currentText(), QStringLiteral("KARNATAKA"));
        QCOMPARE(cbo->currentIndex(), 1);
        QCOMPARE(cbo->lineEdit()->selectedText(), QStringLiteral("RNATAKA"));
        QCOMPARE(cbo->lineEdit()->cursorPosition(), 2);

        // Backspace takes the completed part away, and with it the item.
        QTest::keyClick(cbo, Qt::Key_Backspace);
        QCOMPARE(cbo->currentText(), QStringLiteral("KA"));
        QCOMPARE(cbo->currentIndex(), -1);
        // Backspace must not complete again, or KA would at once turn back into KARNATAKA and the
        // text could not be shortened.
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
        // False says that the key was not handled, leaving it to the combo box.
        QVERIFY(!ComboTypeAhead(&dropDown, key));
    }

    // StyleForm makes the list drop open on focus and InstallComboTypeAhead completes what is
    // typed; the test needs both. An open popup takes the keyboard, so while the list is down the
    // keys are sent to the popup's focus widget and not to the box.
    void comboListDropsOpenOnFocusAndWhileTyping()
    {
        FreshSettings fresh;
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
        // Fetched again for the list that has just opened, instead of relying on the earlier
        // pointer.
        list = QApplication::activePopupWidget()->focusWidget();
        // The box comes back holding MAHARASHTRA; Delete has to empty it first, or xy would not be
        // the whole text.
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
        // These boxes join a form that is already styled and open, so each needs StyleField for
        // the behaviour and show() to become visible.
        StyleField(&form, pick);
        StyleField(&form, empty);
        pick->show();
        empty->show();
        pick->setFocus();
        QVERIFY(pick->view()->isVisible());
        // Tab goes to the open list; it has to close that list and also carry the focus on to the
        // next box.
        QTest::keyClick(QApplication::activePopupWidget()->focusWidget(), Qt::Key_Tab);
        QVERIFY(!pick->view()->isVisible());
        QCOMPARE(focused(), empty);
        QVERIFY(!empty->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void selectByItemData()
    {
        TestForm form;
        QComboBox *cbo = form.cboLedger;
        // The sign is ignored on both sides: -5 finds the item holding 5, and 3 finds the one
        // holding -3.
        QVERIFY(SelectByItemData(cbo, -5));
        QCOMPARE(cbo->currentIndex(), 0);
        QVERIFY(SelectByItemData(cbo, 3));
        QCOMPARE(cbo->currentIndex(), 2);
        QVERIFY(SelectByItemData(cbo, 7));
        QCOMPARE(cbo->currentIndex(), 1);
        QVERIFY(!SelectByItemData(cbo, 9));
        QCOMPARE(cbo->currentIndex(), 1);
    }

    // Takes RequireField through three cases: a text field, a combo box and a control it has no
    // message for. In the first two a refusal also moves the focus to the field that needs
    // filling.
    void requireField()
    {
        FreshSettings fresh;
        test::ScriptedMessages messages;
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *txtVchNo = new QLineEdit(&form);
        txtVchNo->setObjectName(QStringLiteral("txtVchNo"));
        auto *cboLedger = new QComboBox(&form);
        cboLedger->setObjectName(QStringLiteral("cboLedger"));
        cboLedger->addItems({QStringLiteral("Cash"), QStringLiteral("Bank")});
        cboLedger->setCurrentIndex(-1);
        auto *chkActive = new QCheckBox(&form);
        chkActive->setObjectName(QStringLiteral("chkActive"));
        auto *txtOther = new QLineEdit(&form);
        for (QWidget *w : {static_cast<QWidget *>(txtVchNo), static_cast<QWidget *>(cboLedger),
                           static_cast<QWidget *>(chkActive), static_cast<QWidget *>(txtOther)})
            layout->addWidget(w);
        form.show();
        QApplication::setActiveWindow(&form);
        txtOther->setFocus();

        QVERIFY(!RequireField(txtVchNo));
        // The three-letter prefix is cut from the object name: txtVchNo becomes VchNo, and
        // cboLedger becomes Ledger further down.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please enter VchNo.")});
        QCOMPARE(messages.shown().last().icon(), int(ui::MsgInformation));
        QCOMPARE(focused(), txtVchNo);
        txtVchNo->setText(QStringLiteral("   "));
        QVERIFY(!RequireField(txtVchNo));
        txtVchNo->setText(QStringLiteral("12"));
        QVERIFY(RequireField(txtVchNo));

        messages.clear();
        QVERIFY(!RequireField(cboLedger));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please enter Ledger")});
        QCOMPARE(messages.shown().last().icon(), int(ui::MsgInformation));
        QCOMPARE(focused(), cboLedger);
        cboLedger->setCurrentIndex(1);
        QVERIFY(RequireField(cboLedger));

        messages.clear();
        QVERIFY(!RequireField(chkActive));
        QVERIFY(messages.shown().isEmpty());
    }

    void columnSortKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // The type decides unless the column is text; then a name such as VchDate makes it a date.
        // An integer called UpdateDate is therefore still Numeric.
        QTest::newRow("text named as a date") << "VchDate" << int(QMetaType::QString) << "Date";
        QTest::newRow("text") << "Narration" << int(QMetaType::QString) << "Text";
        QTest::newRow("date") << "Opened" << int(QMetaType::QDate) << "Date";
        QTest::newRow("timestamp") << "Stamp" << int(QMetaType::QDateTime) << "Date";
        QTest::newRow("double") << "Amount" << int(QMetaType::Double) << "Float";
        QTest::newRow("integer") << "LedgerID" << int(QMetaType::Int) << "Numeric";
        QTest::newRow("long integer") << "VchID" << int(QMetaType::LongLong) << "Numeric";
        QTest::newRow("integer named as a date") << "UpdateDate" << int(QMetaType::Int) << "Numeric";
        QTest::newRow("flag") << "Active" << int(QMetaType::Bool) << "Numeric";
    }

    void columnSortKind()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QCOMPARE(ColumnSortKind(name, QMetaType::Type(type)), expected);
    }

    void columnSortKindOfAQuery()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        db::createTableIfMissing(cn, {QStringLiteral("tblSortKinds"),
                                      {{QStringLiteral("LedgerID"), db::ColumnType::Id, true},
                                       {QStringLiteral("Narration"), db::ColumnType::Text},
                                       {QStringLiteral("VchDate"), db::ColumnType::Date},
                                       {QStringLiteral("Amount"), db::ColumnType::Real},
                                       {QStringLiteral("Qty"), db::ColumnType::Integer}},
                                      {QStringLiteral("LedgerID")}});
        cn.execute(QStringLiteral("INSERT INTO tblSortKinds (LedgerID, Narration, VchDate, Amount, Qty) VALUES (1, ?, ?, 12.5, 3)"),
                   {QStringLiteral("Fees"), QDate(2021, 6, 5)});
        const db::Recordset rs =
            cn.query(QStringLiteral("SELECT LedgerID, Narration, VchDate, Amount, Qty FROM tblSortKinds"));
        QStringList kinds;
        for (int field = 0; field < rs.fieldCount(); ++field)
            kinds.append(ColumnSortKind(rs, field));
        QCOMPARE(kinds, (QStringList{QStringLiteral("Numeric"), QStringLiteral("Text"), QStringLiteral("Date"),
                                     QStringLiteral("Float"), QStringLiteral("Numeric")}));
        QVERIFY(fixture.messages.shown().isEmpty());

        // Field 5 is one past the last of the five. The overload that takes a recordset answers
        // with an empty string and shows a message.
        QCOMPARE(ColumnSortKind(rs, 5), QString());
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
    }

    // One small tree is changed step by step, so each block starts from the marks the last one
    // left; an extra change in the middle alters what the later checks should expect.
    void treeChecks()
    {
        // root ,0,
        //   Assets ,1,0,          Cash ,3,1,0,   Bank ,4,1,0,
        //   Income ,2,0,
        QTreeWidget tree;
        // The top item hangs from the tree itself, so it is built by hand; node() takes an item as
        // parent.
        auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("ACCOUNT GROUP")});
        SetNodeKey(root, QStringLiteral(",0,"));
        root->setCheckState(0, Qt::Unchecked);
        QTreeWidgetItem *assets = node(root, QStringLiteral("Assets"), QStringLiteral(",1,0,"));
        QTreeWidgetItem *cash = node(assets, QStringLiteral(" Cash "), QStringLiteral(",3,1,0,"));
        QTreeWidgetItem *bank = node(assets, QStringLiteral("Bank"), QStringLiteral(",4,1,0,"));
        QTreeWidgetItem *income = node(root, QStringLiteral("Income"), QStringLiteral(",2,0,"));

        // Checking the top checks everything below it.
        root->setCheckState(0, Qt::Checked);
        CheckChildNodes(root);
        QVERIFY(checked(assets) && checked(cash) && checked(bank) && checked(income));
        QVERIFY(AllChildrenChecked(root, false));
        // A node without children does not count as having all of them checked.
        QVERIFY(!AllChildrenChecked(cash, true));

        // One leaf unchecked: every ancestor loses its mark.
        cash->setCheckState(0, Qt::Unchecked);
        // The return value is the top of the branch, root, not the direct parent assets.
        QCOMPARE(SyncParentNodeCheck(cash, true), root);
        QVERIFY(!checked(assets));
        QVERIFY(!checked(root));
        QVERIFY(!AllChildrenChecked(root, true));

        // Checked again: the ancestors follow with the set-parents flag.
        cash->setCheckState(0, Qt::Checked);
        SyncParentNodeCheck(cash, true);
        QVERIFY(checked(assets));
        QVERIFY(checked(root));

        // Without the flag the parents keep their marks, except the top node, which is
        // checked when everything below it is.
        cash->setCheckState(0, Qt::Unchecked);
        SyncParentNodeCheck(cash, true);
        cash->setCheckState(0, Qt::Checked);
        SyncParentNodeCheck(cash, false);
        // root is checked below although assets, directly under it, is not: the marks of cash,
        // bank and income were enough.
        QVERIFY(!checked(assets));
        QVERIFY(checked(root));

        // Lists of the checked nodes.
        root->setCheckState(0, Qt::Unchecked);
        // CheckChildNodes copies the root's own mark downwards, so with root unchecked it clears
        // the whole tree.
        CheckChildNodes(root);
        // A node is listed if its own id, the first number in its key, is in the list. 1 matches
        // ,1,0, for Assets and 4 matches ,4,1,0, for Bank; Cash carries a 1 too, but only as the
        // id of its parent.
        CheckNodesInList(&tree, QStringLiteral(",1,4,"));
        QVERIFY(checked(assets) && checked(bank));
        QVERIFY(!checked(root) && !checked(cash) && !checked(income));
        // Assets and Bank are checked, and only Bank is a leaf. With the last argument but one
        // false, parents are left out; the last argument shortens ,4,1,0, to the node's own id 4
        // and puts a separator in front.
        QCOMPARE(CheckedNodeList(&tree, 1, false, true, false, QStringLiteral(","), false, true), QStringLiteral(",4,"));
        QCOMPARE(CheckedNodeList(&tree, 1, false, true, false, QStringLiteral(","), true, true), QStringLiteral(",1,4,"));
        // Whole keys this time, so the commas inside them remain and the semicolon follows each
        // one.
        QCOMPARE(CheckedNodeList(&tree, 1, false, true, false, QStringLiteral(";"), true, false),
                 QStringLiteral(",1,0,;,4,1,0,;"));
        // The numbers count the nodes from top to bottom: root 1, Assets 2, Cash 3, Bank 4, Income
        // 5. Starting at 3 in the next check leaves out Assets.
        QCOMPARE(CheckedNodeList(&tree, 1, true, false, false, QStringLiteral(","), true, false), QStringLiteral("2,4,"));
        QCOMPARE(CheckedNodeList(&tree, 3, true, false, false, QStringLiteral(","), true, false), QStringLiteral("4,"));
        cash->setCheckState(0, Qt::Checked);
        // Texts are trimmed: the node was made with a space on either side of Cash, and the list
        // has none.
        QCOMPARE(CheckedNodeList(&tree, 1, false, false, true, QStringLiteral(", "), false, false),
                 QStringLiteral("Cash, Bank, "));

        // A key without a comma after its first character always counts as listed.
        QTreeWidgetItem *loose = node(root, QStringLiteral("Loose"), QStringLiteral("X"));
        CheckNodesInList(&tree, QStringLiteral(",99,"));
        QVERIFY(checked(loose));

        ExpandAllNodes(&tree, true);
        QVERIFY(root->isExpanded() && assets->isExpanded());
    }

    void allChildrenCheckedJudgesLaterSiblingsByTheirMarks()
    {
        // Once a leaf is met, the later children count by their own marks, sub-trees too.
        QTreeWidget tree;
        auto *top = node(nullptr, QStringLiteral("Top"), QStringLiteral(",0,"));
        tree.addTopLevelItem(top);
        node(top, QStringLiteral("Leaf"), QStringLiteral(",1,0,"), true);
        QTreeWidgetItem *group = node(top, QStringLiteral("Group"), QStringLiteral(",2,0,"), true);
        node(group, QStringLiteral("Unchecked"), QStringLiteral(",3,2,0,"), false);
        // Leaf comes first, so Group is judged by its own mark, which is checked, although the
        // node inside it is not. Asked about group itself, the answer is no.
        QVERIFY(AllChildrenChecked(top, true));
        QVERIFY(checked(group));
        QVERIFY(!AllChildrenChecked(group, true));
    }

    void windowsOnTopAndFlatBorders()
    {
        QWidget window;
        window.show();
        // Qt hides a window when its flags change, so SetTopMost has to show it again; the
        // isVisible checks guard that.
        SetTopMost(&window, true);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        SetTopMost(&window, false);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());

        QFrame frame;
        frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame.setLineWidth(2);
        FlatBorder(&frame);
        QCOMPARE(frame.frameShape(), QFrame::Box);
        QCOMPARE(frame.frameShadow(), QFrame::Plain);
        QCOMPARE(frame.lineWidth(), 1);
    }
};

// Covers the screen measures, given in twips at 15 to the pixel, and the printing of rich text,
// checked through the PDF file it writes.
class ScreenHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void availableClientHeight()
    {
        // 738 minus 22 is 716 pixels, times 15 is 10740 twips, and taking off 300 gives 10440. The
        // first two arguments are pixels and the third is already in twips.
        QCOMPARE(AvailableClientHeight(738, 22, 300), 10440.0);

        const double withoutStatusBar = AvailableClientHeight();
        QStatusBar stbMain;
        // 20 pixels times 15 is the 300 twips by which the result shrinks. The bar is not shown in
        // this test, yet its height is taken off.
        stbMain.setFixedHeight(20);
        SetMainStatusBar(&stbMain);
        QCOMPARE(AvailableClientHeight(), withoutStatusBar - 300);
        // stbMain is a local, so the helper must let go of it before the test ends.
        SetMainStatusBar(nullptr);

        const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
        QCOMPARE(withoutStatusBar, (screenHeight - 2.0 * caption) * 15);
    }

    void screenWidthTwips()
    {
        QCOMPARE(ScreenWidthTwips(), QGuiApplication::primaryScreen()->availableGeometry().width() * 15.0);
    }

    void printRichTextAcrossPages_data()
    {
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<bool>("manyPages");
        QTest::newRow("fits on one page") << 3 << false;
        QTest::newRow("several pages") << 300 << true;
    }

    // Prints to a PDF in a temporary folder, which is removed with its contents at the end, and
    // judges the result by the page count read back from the file.
    void printRichTextAcrossPages()
    {
        QFETCH(int, paragraphs);
        QFETCH(bool, manyPages);
        test::ScriptedMessages messages;
        QTextDocument certificate;
        QString html;
        for (int i = 1; i <= paragraphs; ++i)
            html += QStringLiteral("<p>Paragraph %1 of the <b>certificate</b> text.</p>").arg(i);
        certificate.setHtml(html);

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("certificate.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PrintRichText(certificate, printer, 720, 720, 720, 720);
        QVERIFY(messages.shown().isEmpty());

        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString content = QString::fromLatin1(pdf.readAll());
        // A page object has the type /Page; the lookahead keeps the parent node /Pages from being
        // counted. fromLatin1 turns every byte into one character, so the binary parts do not
        // upset the search.
        const int pages = int(content.count(QRegularExpression(QStringLiteral(R"(/Type\s*/Page(?!s))"))));
        if (manyPages)
            QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        else
            QCOMPARE(pages, 1);
    }

    void printingFailureIsSaid()
    {
        test::ScriptedMessages messages;
        QTextDocument text(QStringLiteral("Certificate"));
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("no-such-folder/certificate.pdf")));
        // QPainter's warning is expected because the folder does not exist; the test also fails if
        // this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        PrintRichText(text, printer, 720, 720, 720, 720);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Unexpected Error in printing")});
        QCOMPARE(messages.shown().first().style, int(ui::MsgOkOnly));
    }
};

// Covers frmInitialize as a caller uses it: shown once, advanced by ShowProgress, and asked
// through mblnClosed whether the user has pressed X.
class ProgressWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsAndAdvances()
    {
        frmInitialize progress;
        QCOMPARE(progress.windowTitle(), QStringLiteral("Vosk Progress"));
        QCOMPARE(progress.lblCAption->text(), QStringLiteral("****"));
        QCOMPARE(progress.cmdClose->text(), QStringLiteral("X"));
        QVERIFY(!progress.mblnClosed);
        QVERIFY(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        progress.show();

        progress.ShowProgress(QStringLiteral("Loading 3 Items. Please wait...."), 40);
        QVERIFY(progress.isVisible());
        QVERIFY(progress.prg->isVisible());
        QCOMPARE(progress.lblCAption->text(), QStringLiteral("Loading 3 Items. Please wait...."));
        QCOMPARE(progress.prg->value(), 40);
        // The value passed to ShowProgress is on the scale of prg, not a fixed percentage, so with
        // the maximum at 3 a value of 3 means finished.
        progress.prg->setMaximum(3);
        progress.ShowProgress(QStringLiteral("Loading 3 Items. Please wait...."), 3);
        QCOMPARE(progress.prg->value(), 3);

        // Centred across the screen.
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        // One pixel of slack, because halving the widths as integers can lose a fraction on either
        // side.
        QVERIFY(qAbs(progress.x() + progress.width() / 2 - screenWidth / 2) <= 1);
    }

    void closeButton_data()
    {
        QTest::addColumn<bool>("noClose");
        QTest::addColumn<bool>("closed");
        QTest::newRow("user stops the work") << false << true;
        QTest::newRow("work that must not be abandoned") << true << false;
    }

    // Both rows press X after step 2. Normally mblnClosed is set and the loop stops with steps at
    // 2; with blnNoClose it stays false and all 5 steps run. In either case the window has gone by
    // the end and is no longer kept on top.
    void closeButton()
    {
        QFETCH(bool, noClose);
        QFETCH(bool, closed);
        frmInitialize progress;
        progress.blnNoClose = noClose;
        progress.show();
        int steps = 0;
        // A caller's loop: the user presses X after the second step.
        for (int row = 1; row <= 5 && !progress.mblnClosed; ++row) {
            progress.ShowProgress(QStringLiteral("Row %1").arg(row), row * 20);
            ++steps;
            if (row == 2)
                QTest::mouseClick(progress.cmdClose, Qt::LeftButton);
        }
        QCOMPARE(progress.mblnClosed, closed);
        QCOMPARE(steps, closed ? 2 : 5);
        QVERIFY(!progress.isVisible());
        QVERIFY(!progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

// The moc include below holds the meta-object code for the three Q_OBJECT classes defined above,
// so it has to come after them.
TAVRIN_REGISTER_TEST(FormHelpersTest)
TAVRIN_REGISTER_TEST(ScreenHelpersTest)
TAVRIN_REGISTER_TEST(ProgressWindowTest)

#include "tst_formhelpers.moc"
