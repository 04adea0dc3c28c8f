#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"

#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::ui;

namespace {

const QDate JuneDate(2026, 6, 15);

enum class Leave { Enter, Tab, Click };

// A window with a date box and a text box after it, as a clerk meets one; it records the date
// the box held when the window saw F5.
class DateWindow : public QWidget
{
public:
    DateWindow()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(next);
        box->setDate(JuneDate);
        resize(300, 100);
    }

    DateBox *box = new DateBox;
    QLineEdit *next = new QLineEdit;
    QList<QDate> savedDates;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_F5)
            savedDates.append(box->date());
        QWidget::keyPressEvent(event);
    }
};

bool showAndFocus(QWidget &window, QWidget *field)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    field->setFocus(Qt::TabFocusReason);
    return field->hasFocus();
}

void leaveBy(DateWindow &window, Leave leave)
{
    switch (leave) {
    case Leave::Enter: QTest::keyClick(window.box, Qt::Key_Return); break;
    case Leave::Tab: QTest::keyClick(window.box, Qt::Key_Tab); break;
    case Leave::Click: QTest::mouseClick(window.next, Qt::LeftButton); break;
    }
}

const QString NotADate = QStringLiteral(
    "%1 is not a date. Type the day, the month and the year, as 31-03-2027 or 31-Mar-2027.");

} // namespace

class DateBoxTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Typed over a June date, each form an office types is read whole when the clerk leaves
    // the box, and nothing is read halfway: the day is never clamped to the June month.
    void typedFormsAreReadWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<QDate>("expected");
        const QDate march31(2027, 3, 31);
        QTest::newRow("dashes, Enter") << u"31-03-2027"_qs << Leave::Enter << march31;
        QTest::newRow("slashes, Tab") << u"31/03/2027"_qs << Leave::Tab << march31;
        QTest::newRow("dots, click away") << u"31.03.2027"_qs << Leave::Click << march31;
        QTest::newRow("month name run together") << u"31Mar2027"_qs << Leave::Enter << march31;
        QTest::newRow("shown form") << u"31-Mar-2027"_qs << Leave::Tab << march31;
        QTest::newRow("small letters") << u"31-mar-2027"_qs << Leave::Enter << march31;
        QTest::newRow("full month name") << u"31 March 2027"_qs << Leave::Enter << march31;
        QTest::newRow("eight digits") << u"31032027"_qs << Leave::Enter << march31;
        QTest::newRow("one-digit day and month") << u"1-3-2027"_qs << Leave::Enter << QDate(2027, 3, 1);
        QTest::newRow("29 February of a leap year") << u"29/02/2028"_qs << Leave::Tab << QDate(2028, 2, 29);
        QTest::newRow("same date again") << u"15-06-2026"_qs << Leave::Enter << JuneDate;
    }

    void typedFormsAreReadWhole()
    {
        QFETCH(QString, typed);
        QFETCH(Leave, leave);
        QFETCH(QDate, expected);
        test::ScriptedMessages messages;
        DateWindow window;
        QVERIFY(showAndFocus(window, window.box));
        QSignalSpy changes(window.box, &QDateEdit::dateChanged);

        QTest::keyClicks(window.box, typed);
        QCOMPARE(window.box->text(), typed);
        QCOMPARE(window.box->date(), JuneDate);
        QCOMPARE(changes.size(), 0);

        leaveBy(window, leave);
        QCOMPARE(window.box->date(), expected);
        QCOMPARE(window.box->text(), DateBox::dateText(expected));
        QCOMPARE(changes.size(), expected == JuneDate ? 0 : 1);
        QCOMPARE(QApplication::focusWidget(), leave == Leave::Enter ? static_cast<QWidget *>(window.box) : window.next);
        QVERIFY(messages.shown().isEmpty());
    }

    // A text that is no date, or a date outside the box's range, is refused with a message
    // and never turned into another date: the box keeps its date and the clerk stays in it.
    void refusedTextsKeepTheDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<QString>("message");
        QTest::newRow("30 February") << u"30-02-2027"_qs << Leave::Enter << NotADate.arg(u"30-02-2027"_qs);
        QTest::newRow("30 Feb by name, Tab") << u"30Feb2027"_qs << Leave::Tab << NotADate.arg(u"30Feb2027"_qs);
        QTest::newRow("29 February of a common year")
            << u"29/02/2027"_qs << Leave::Enter << NotADate.arg(u"29/02/2027"_qs);
        QTest::newRow("31 April") << u"31-04-2027"_qs << Leave::Tab << NotADate.arg(u"31-04-2027"_qs);
        QTest::newRow("month 13") << u"12-13-2027"_qs << Leave::Enter << NotADate.arg(u"12-13-2027"_qs);
        QTest::newRow("no such month name") << u"12-Mrc-2027"_qs << Leave::Enter << NotADate.arg(u"12-Mrc-2027"_qs);
        QTest::newRow("two-digit year") << u"31-03-27"_qs << Leave::Enter << NotADate.arg(u"31-03-27"_qs);
        QTest::newRow("words, click away") << u"next week"_qs << Leave::Click << NotADate.arg(u"next week"_qs);
        QTest::newRow("outside the range")
            << u"01-04-2027"_qs << Leave::Enter << u"The date must be from 01-Apr-2026 to 31-Mar-2027."_qs;
    }

    void refusedTextsKeepTheDate()
    {
        QFETCH(QString, typed);
        QFETCH(Leave, leave);
        QFETCH(QString, message);
        test::ScriptedMessages messages;
        DateWindow window;
        window.box->setDateRange(QDate(2026, 4, 1), QDate(2027, 3, 31));
        QVERIFY(showAndFocus(window, window.box));
        QSignalSpy changes(window.box, &QDateEdit::dateChanged);

        QTest::keyClicks(window.box, typed);
        leaveBy(window, leave);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().constFirst().icon(), int(MsgExclamation));
        QCOMPARE(messages.takeTexts(), QStringList{message});
        QCOMPARE(window.box->date(), JuneDate);
        QCOMPARE(window.box->text(), u"15-Jun-2026"_qs);
        QCOMPARE(changes.size(), 0);
        if (leave != Leave::Click) {
            QCOMPARE(QApplication::focusWidget(), window.box);
            QCOMPARE(window.box->findChild<QLineEdit *>()->selectedText(), u"15-Jun-2026"_qs);
            // The clerk types it again, right this time.
            QTest::keyClicks(window.box, u"28-02-2027"_qs);
            leaveBy(window, leave);
            QCOMPARE(window.box->date(), QDate(2027, 2, 28));
            QVERIFY(messages.takeTexts().isEmpty());
        }
    }

    // A click puts the caret inside the date; the digits typed then are a new date, not
    // keys lost in a section.
    void typingAfterAClickStartsANewDate()
    {
        test::ScriptedMessages messages;
        DateWindow window;
        QVERIFY(showAndFocus(window, window.next));
        QLineEdit *text = window.box->findChild<QLineEdit *>();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 2, text->height() / 2));
        QCOMPARE(QApplication::focusWidget(), window.box);
        QTest::keyClicks(window.box, u"31Mar2027"_qs);
        QTest::keyClick(window.box, Qt::Key_Return);
        QCOMPARE(window.box->date(), QDate(2027, 3, 31));

        // A part the clerk selected is typed over alone.
        text->setSelection(7, 4);
        QCOMPARE(text->selectedText(), u"2027"_qs);
        QTest::keyClicks(window.box, u"2028"_qs);
        QTest::keyClick(window.box, Qt::Key_Tab);
        QCOMPARE(window.box->date(), QDate(2028, 3, 31));
        QVERIFY(messages.shown().isEmpty());
    }

    // Up and Down step a day (across a month's end), Page Up and Down a month; a date typed
    // and not yet left is read before the step. Esc gives back the date held.
    void keysStepAndEscapeRestores()
    {
        test::ScriptedMessages messages;
        DateWindow window;
        window.box->setDate(QDate(2026, 6, 30));
        QVERIFY(showAndFocus(window, window.box));
        QTest::keyClick(window.box, Qt::Key_Up);
        QCOMPARE(window.box->date(), QDate(2026, 7, 1));
        QTest::keyClick(window.box, Qt::Key_Down);
        QTest::keyClick(window.box, Qt::Key_Down);
        QCOMPARE(window.box->date(), QDate(2026, 6, 29));
        QTest::keyClick(window.box, Qt::Key_PageUp);
        QCOMPARE(window.box->date(), QDate(2026, 7, 29));

        QTest::keyClicks(window.box, u"31-03-2027"_qs);
        QTest::keyClick(window.box, Qt::Key_Up);
        QCOMPARE(window.box->date(), QDate(2027, 4, 1));
        QCOMPARE(window.box->text(), u"01-Apr-2027"_qs);

        QTest::keyClicks(window.box, u"05-05"_qs);
        QTest::keyClick(window.box, Qt::Key_Escape);
        QCOMPARE(window.box->text(), u"01-Apr-2027"_qs);
        QTest::keyClick(window.box, Qt::Key_Tab);
        QCOMPARE(window.box->date(), QDate(2027, 4, 1));
        QVERIFY(messages.shown().isEmpty());
    }

    // F4 opens the calendar; a day chosen in it is the box's date.
    void calendarPicksADate()
    {
        DateWindow window;
        QVERIFY(showAndFocus(window, window.box));
        QTest::keyClick(window.box, Qt::Key_F4);
        QCalendarWidget *calendar = window.box->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), JuneDate);
        auto *days = calendar->findChild<QAbstractItemView *>();
        QVERIFY(days);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(window.box->date(), JuneDate.addDays(1));
        QCOMPARE(window.box->text(), u"16-Jun-2026"_qs);
    }

    // A window's key (F5 saves) acts on the date typed, and not at all on a refused one.
    void aWindowKeySeesTheTypedDate()
    {
        test::ScriptedMessages messages;
        DateWindow window;
        QVERIFY(showAndFocus(window, window.box));
        QTest::keyClicks(window.box, u"31/03/2027"_qs);
        QTest::keyClick(window.box, Qt::Key_F5);
        QCOMPARE(window.savedDates, QList<QDate>{QDate(2027, 3, 31)});

        QTest::keyClicks(window.box, u"30/02/2027"_qs);
        QTest::keyClick(window.box, Qt::Key_F5);
        QCOMPARE(messages.takeTexts(), QStringList{NotADate.arg(u"30/02/2027"_qs)});
        QCOMPARE(window.savedDates.size(), 1);
        QCOMPARE(window.box->date(), QDate(2027, 3, 31));
    }

    // In a dialog, Enter on a date the box accepts goes on to the default button (the login's
    // OK), as it does from any box; after a refused date the next Enter still does.
    void enterInADialogPressesItsDefaultButton()
    {
        test::ScriptedMessages messages;
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *box = new DateBox;
        auto *ok = new QPushButton(u"OK"_qs);
        layout->addWidget(box);
        layout->addWidget(ok);
        box->setDate(JuneDate);
        ok->setDefault(true);
        QSignalSpy pressed(ok, &QPushButton::clicked);
        QVERIFY(showAndFocus(dialog, box));

        QTest::keyClicks(QApplication::focusWidget(), u"30-02-2027"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(messages.takeTexts(), QStringList{NotADate.arg(u"30-02-2027"_qs)});
        QCOMPARE(pressed.size(), 0);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(box->date(), JuneDate);
    }

    // A month box reads a month as its first day and shows it in its own format.
    void aMonthBoxReadsMonths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("shown form") << u"Mar-2027"_qs << QDate(2027, 3, 1);
        QTest::newRow("numbers") << u"03-2027"_qs << QDate(2027, 3, 1);
        QTest::newRow("slash") << u"3/2027"_qs << QDate(2027, 3, 1);
        QTest::newRow("run together") << u"mar2027"_qs << QDate(2027, 3, 1);
        QTest::newRow("month 13") << u"13-2027"_qs << QDate();
    }

    void aMonthBoxReadsMonths()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        test::ScriptedMessages messages;
        DateWindow window;
        window.box->setDisplayFormat(u"MMM-yyyy"_qs);
        window.box->setDate(QDate(2026, 6, 1));
        QVERIFY(showAndFocus(window, window.box));
        QTest::keyClicks(window.box, typed);
        QTest::keyClick(window.box, Qt::Key_Return);
        if (expected.isValid()) {
            QCOMPARE(window.box->date(), expected);
            QCOMPARE(window.box->text(), u"Mar-2027"_qs);
            QVERIFY(messages.shown().isEmpty());
        } else {
            QCOMPARE(messages.takeTexts(),
                     QStringList{typed + u" is not a month. Type the month and the year, as 03-2027 or Mar-2027."_qs});
            QCOMPARE(window.box->date(), QDate(2026, 6, 1));
        }
    }

    // A box that can hold no date (a blank special value at its minimum) is emptied by the
    // clerk and typed into again.
    void aBoxWithNoDateEmptiesAndFills()
    {
        test::ScriptedMessages messages;
        DateWindow window;
        const QDate none(1900, 1, 1);
        window.box->setMinimumDate(none);
        window.box->setSpecialValueText(u" "_qs);
        QVERIFY(showAndFocus(window, window.box));
        QTest::keyClick(window.box, Qt::Key_Delete);
        QTest::keyClick(window.box, Qt::Key_Tab);
        QCOMPARE(window.box->date(), none);
        QCOMPARE(window.box->text(), u" "_qs);

        window.box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.box, u"05-01-2027"_qs);
        QTest::keyClick(window.box, Qt::Key_Tab);
        QCOMPARE(window.box->date(), QDate(2027, 1, 5));
        QVERIFY(messages.shown().isEmpty());
    }

    // As a grid's floating editor, Enter writes the date typed into the cell, and a refused
    // one leaves the editor open on the cell's old date.
    void asAGridEditorTheCellGetsTheTypedDate()
    {
        test::ScriptedMessages messages;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *grid = new FlexGrid;
        layout->addWidget(grid);
        grid->setFormatString(u"No|Date          "_qs);
        grid->setRows(3);
        grid->setTextMatrix(1, 1, u"15-Jun-2026"_qs);
        auto *editor = new DateBox;
        FormHelper helper(grid, {nullptr, editor});
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->setRow(1);
        grid->setCol(1);
        QTRY_VERIFY(editor->hasFocus());

        QTest::keyClicks(editor, u"30-02-2027"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(messages.takeTexts(), QStringList{NotADate.arg(u"30-02-2027"_qs)});
        QVERIFY(editor->isVisible());
        QCOMPARE(grid->textMatrix(1, 1), u"15-Jun-2026"_qs);

        QTest::keyClicks(editor, u"31Mar2027"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->textMatrix(1, 1), u"31-Mar-2027"_qs);
    }
};

TAVRIN_REGISTER_TEST(DateBoxTest)
#include "tst_datebox.moc"
