/*
 * Checks that styling a form carries the global look settings to the form and its children, that
 * settings left alone end up filled with defaults, and that colour numbers become the right
 * colours. The tests share globalSettings(): a test that needs particular settings writes them
 * there, adds its controls to the form and then calls StyleForm, so the controls exist before the
 * styling runs. Results are read back from palettes, fonts and widget properties. The last test
 * also scripts the message boxes and counts how often a voucher date field opens the options
 * window.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "FormTestWindow.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::shell;
using namespace tavrin::test::forms;

class FormStyleTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void styleFormTakesTheLookOfTheSettings()
    {
        GlobalSettings &settings = globalSettings();
        // Colour numbers hold red in the lowest byte, then green, then blue. 12632256 is 192 +
        // 192*256 + 192*65536, so all three parts are 192; 14745599 is 255 + 255*256 + 224*65536.
        settings.WindowBackColor = QStringLiteral("12632256"); // silver
        settings.GridBackColor = QStringLiteral("14745599");   // light yellow (255, 255, 224)
        settings.WindowForeColor = QStringLiteral("128");      // dark red
        settings.WindowFontName = QStringLiteral("DejaVu Sans");
        settings.WindowFontSize = 10;
        // Bold is off here, so the bold font expected below of the undecorated list cannot come
        // from this setting.
        settings.WindowFontBold = QStringLiteral("0");
        const QColor silver(192, 192, 192);

        TestForm form;
        auto *grid = new QTableWidget(3, 2, &form);
        auto *tree = new QTreeWidget(&form);
        auto *list = new QTreeWidget(&form);
        // Without root decoration the widget passes for a flat list. This is the one difference
        // between it and the tree above, and the fonts compared below differ because of it.
        list->setRootIsDecorated(false);
        auto *blackLabel = new QLabel(QStringLiteral("0.00"), &form);
        QPalette black = blackLabel->palette();
        black.setColor(QPalette::Window, Qt::black);
        blackLabel->setPalette(black);
        blackLabel->setAutoFillBackground(true);
        // Taken before StyleForm runs, so that the comparison shows the black label's font was
        // left alone.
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
        // Disabled controls keep the style's grey, so they still look disabled.
        QCOMPARE(form.txtName->palette().color(QPalette::Disabled, QPalette::Text),
                 QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        QCOMPARE(form.cmdSave->palette().color(QPalette::Disabled, QPalette::ButtonText),
                 QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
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

    void styleFormStoresItsDefaults()
    {
        // No setting is written first; StyleForm itself must fill them in, and the values are read
        // back from the same global object afterwards.
        TestForm form;
        StyleForm(&form);
        const GlobalSettings &settings = globalSettings();
        QCOMPARE(settings.WindowFontName, QStringLiteral("Tahoma"));
        QCOMPARE(settings.WindowFontSize, 8.0f);
        QCOMPARE(settings.WindowFontBold, QStringLiteral("True"));
        QCOMPARE(settings.WindowForeColor, QStringLiteral("0"));
        // This negative number stands for a system colour: it must give the palette's Button
        // colour, as the form's background shows below.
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
        QTest::newRow("mixed") << "12583104" << QColor(192, 0, 192);
        QTest::newRow("black") << "0" << QColor(0, 0, 0);
        QTest::newRow("button face, signed") << "-2147483633" << QGuiApplication::palette().color(QPalette::Button);
        // The same 32 bits as the signed row above, read without a sign: 4294967296 - 2147483633 =
        // 2147483663.
        QTest::newRow("button face, unsigned") << "2147483663" << QGuiApplication::palette().color(QPalette::Button);
        QTest::newRow("window background") << "-2147483643" << QGuiApplication::palette().color(QPalette::Base);
        // Text that is no number gives an invalid QColor, which differs from the valid black of
        // "0".
        QTest::newRow("empty") << "" << QColor();
        QTest::newRow("letters") << "blue" << QColor();
    }

    void colourNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QColor, expected);
        QCOMPARE(ColorFromNumber(number), expected);
    }

    void voucherDatePickerKeepsToTheFinancialYear()
    {
        test::ScriptedMessages messages;
        GlobalSettings &settings = globalSettings();
        settings.FinYearStart = QDate(2021, 4, 1);
        settings.FinYearEnd = QDate(2022, 3, 31);
        settings.WorkingDate = QDate(2021, 6, 5);
        int optionsOpened = 0;
        // The opener only counts its calls and returns no window, so opening the options leaves
        // nothing to close.
        registerWindow(QString::fromLatin1(WindowApplicationSettings), [&optionsOpened]() -> QWidget * {
            ++optionsOpened;
            return nullptr;
        });

        QWidget form;
        auto *dtpVchDate = new QDateEdit(QDate(2021, 6, 5), &form);
        dtpVchDate->setObjectName(QStringLiteral("dtpVchDate"));
        // This picker has no object name, so its date of 2020, outside the financial year, must
        // survive; the year's range set on it would move the date to 1 April 2021.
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
        // The name differs from the one above in case only, and the field must still be
        // recognised.
        picker->setObjectName(QStringLiteral("DTPVCHDATE"));
        StyleForm(&later);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Current Date is higher than Financial Year Ending Date. Please Change "
                                            "financial years or proceed with End of Year from Accounts menu.")});
        QCOMPARE(messages.shown().first().icon(), int(ui::MsgCritical));
        QCOMPARE(optionsOpened, 1);
    }
};

TAVRIN_REGISTER_TEST(FormStyleTest)

#include "tst_formstyle.moc"
