/*
 * Drives a grid with floating cell editors as a user would and checks where the text, the current
 * cell and the focus end up. A grid test builds its own LineWindow, waits for it to become active,
 * moves with enter() and then sends keys or clicks. The keys go to whichever widget has the focus,
 * so an editor that opened without taking the focus would make the later checks fail. Table-driven
 * slots get their cases from the matching _data slot. The last groups need no grid: they check a
 * typed combo text against its list, and the length of months.
 */
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::ui;

namespace {

using Cell = QPair<int, int>;

// A small line-entry window: column 0 numbers the lines (no editor), column 1 takes an item
// from a list, columns 2 and 3 an amount and a note, each through its own floating editor.
struct LineWindow
{
    // Held by value: its destructor deletes the grid and the extra line edit, which the layout
    // makes its children.
    QWidget window;
    FlexGrid *grid = new FlexGrid;
    QComboBox *cboItem = new QComboBox;
    QLineEdit *txtAmount = new QLineEdit;
    QLineEdit *txtNote = new QLineEdit;
    // A place outside the grid for the focus to go to.
    QLineEdit *other = new QLineEdit;
    // Created at the end of the constructor, once the grid has its columns and rows; the date
    // picker test swaps it for another.
    FormHelper *helper = nullptr;

    LineWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setFormatString(u"No|Item            |Amount    |Note            "_qs);
        grid->setRows(4);
        for (int row = 1; row < 4; ++row) {
            grid->setTextMatrix(row, 0, QString::number(row));
            grid->setTextMatrix(row, 3, u"note %1"_qs.arg(row));
        }
        cboItem->addItems({u"Pen"_qs, u"Book"_qs, u"Ink"_qs});
        // The list is indexed by grid column, so the null entry keeps the later editors in step
        // with columns 1 to 3.
        helper = new FormHelper(grid, {nullptr, cboItem, txtAmount, txtNote});
        window.resize(600, 300);
    }

    bool showActive()
    {
        window.show();
        window.activateWindow();
        // Only an active window gives a widget the focus. Without this wait focusWidget() could be
        // null, and press() and type() would have no target.
        return QTest::qWaitForWindowActive(&window);
    }

    // The move takes two steps, so the grid stands for a moment on the new row in the old column:
    // from (3,2) to (1,1) it passes through (1,2).
    void enter(int row, int col)
    {
        grid->setRow(row);
        grid->setCol(col);
    }

    Cell current() const { return {grid->row(), grid->col()}; }

    QWidget *openEditor() const
    {
        // Skips the null entry of a column without an editor. isVisible() is true only while the
        // window itself is shown, so showActive() has to come first.
        for (QWidget *editor : helper->editors()) {
            if (editor && editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // The model leaves out the heading, so grid row 1 is model row 0. The point is in viewport
    // coordinates, so a click must be sent to the viewport.
    QPoint cellCentre(int row, int col) const { return grid->visualRect(grid->model()->index(row - 1, col)).center(); }
};

// Keys go where the user's keys go: to the widget that has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    // The focus is looked up afresh on each call, so a key sent after a move goes to the editor
    // that has just opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// An empty text sends no key at all; the cases that leave a cell unedited rely on this.
void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace

// Qt Test runs the private slots, and a slot with a _data partner once for each row that partner
// adds. Q_OBJECT in a source file also needs the .moc include after the class.
class FormHelperTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The cell is filled before it is entered, because the editor takes its text on opening. The
    // whole text must be selected, so that the first key typed replaces it.
    void enteringACellOpensItsEditorOverTheCell()
    {
        LineWindow w;
        QVERIFY(w.showActive());
        w.grid->setTextMatrix(2, 2, u"125.50"_qs);
        w.enter(2, 2);
        QCOMPARE(w.openEditor(), w.txtAmount);
        QCOMPARE(w.txtAmount->text(), u"125.50"_qs);
        QCOMPARE(w.txtAmount->selectedText(), u"125.50"_qs);
        QCOMPARE(QApplication::focusWidget(), w.txtAmount);
        // Both rectangles are taken to screen coordinates, since the editor and the viewport need
        // not share a parent. Model row 1 is grid row 2.
        const QRect cell(w.grid->viewport()->mapToGlobal(w.grid->visualRect(w.grid->model()->index(1, 2)).topLeft()),
                         w.grid->visualRect(w.grid->model()->index(1, 2)).size());
        QCOMPARE(QRect(w.txtAmount->mapToGlobal(QPoint(0, 0)), w.txtAmount->size()), cell);

        // A column without an editor opens none.
        w.enter(2, 0);
        QCOMPARE(w.openEditor(), nullptr);
        // Leaving an editor in which nothing was typed must leave the cell's text as it was.
        QCOMPARE(w.grid->textMatrix(2, 2), u"125.50"_qs);
    }

    // The editable cells run from (1,1) to (3,3), and the expected row count includes the heading:
    // 4 means unchanged, 5 means one line was added.
    void keysWriteTheCellAndMove_data()
    {
        QTest::addColumn<Cell>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("addRowAtEnd");
        QTest::addColumn<Cell>("to");
        QTest::addColumn<int>("rows");

        const int shift = Qt::ShiftModifier;
        QTest::newRow("enter: next editable column")
            << Cell(1, 2) << u"25"_qs << int(Qt::Key_Return) << 0 << false << Cell(1, 3) << 4;
        QTest::newRow("keypad enter too")
            << Cell(1, 2) << u"25"_qs << int(Qt::Key_Enter) << 0 << false << Cell(1, 3) << 4;
        // Wrapping lands in column 1, not 0, because column 0 has no editor to open.
        QTest::newRow("enter after the last column wraps")
            << Cell(1, 3) << u"x"_qs << int(Qt::Key_Return) << 0 << false << Cell(2, 1) << 4;
        QTest::newRow("enter on the last cell stays")
            << Cell(3, 3) << u"end"_qs << int(Qt::Key_Return) << 0 << false << Cell(3, 3) << 4;
        // The grid grows from 4 rows to 5 and entry goes on in the new line, at (4,1).
        QTest::newRow("enter on the last cell adds a line")
            << Cell(3, 3) << u"end"_qs << int(Qt::Key_Return) << 0 << true << Cell(4, 1) << 5;
        QTest::newRow("shift+enter goes back a column")
            << Cell(1, 3) << u"x"_qs << int(Qt::Key_Return) << shift << false << Cell(1, 2) << 4;
        // The way back skips column 0 as well: from (2,1) the step goes straight to (1,3).
        QTest::newRow("shift+enter wraps to the line above")
            << Cell(2, 1) << QString() << int(Qt::Key_Return) << shift << false << Cell(1, 3) << 4;
        QTest::newRow("shift+enter on the first cell stays")
            << Cell(1, 1) << QString() << int(Qt::Key_Return) << shift << false << Cell(1, 1) << 4;
        QTest::newRow("down") << Cell(1, 2) << u"5"_qs << int(Qt::Key_Down) << 0 << false << Cell(2, 2) << 4;
        QTest::newRow("up") << Cell(3, 3) << u"up"_qs << int(Qt::Key_Up) << 0 << false << Cell(2, 3) << 4;
        QTest::newRow("up never reaches the heading")
            << Cell(1, 2) << u"5"_qs << int(Qt::Key_Up) << 0 << false << Cell(1, 2) << 4;
        QTest::newRow("down stops at the last line")
            << Cell(3, 2) << u"5"_qs << int(Qt::Key_Down) << 0 << true << Cell(3, 2) << 4;
        // Down must move the grid to the next line, not step the combo to its next item; the cell
        // has to keep its old text.
        QTest::newRow("down in the list column")
            << Cell(1, 1) << QString() << int(Qt::Key_Down) << 0 << false << Cell(2, 1) << 4;
    }

    void keysWriteTheCellAndMove()
    {
        QFETCH(Cell, from);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, addRowAtEnd);
        QFETCH(Cell, to);
        QFETCH(int, rows);
        LineWindow w;
        w.helper->setAddRowAtEnd(addRowAtEnd);
        QVERIFY(w.showActive());
        // Read before the cell is entered, because a case that types nothing expects exactly this
        // text afterwards.
        const QString before = w.grid->textMatrix(from.first, from.second);
        w.enter(from.first, from.second);
        type(typed);
        press(key, Qt::KeyboardModifiers(modifiers));

        QCOMPARE(w.grid->textMatrix(from.first, from.second), typed.isEmpty() ? before : typed);
        QCOMPARE(w.current(), to);
        QCOMPARE(w.grid->rows(), rows);
        QWidget *editor = w.helper->editors().at(to.second);
        QCOMPARE(w.openEditor(), editor);
        QCOMPARE(QApplication::focusWidget(), editor);
        // The cast gives null for the combo in column 1, which skips the check. After a real move
        // the line edit must have loaded the new cell: from (1,2) to (1,3) it shows "note 1".
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && to != from)
            QCOMPARE(line->text(), w.grid->textMatrix(to.first, to.second));
    }

    void clickingElsewhereWritesTheCell()
    {
        LineWindow w;
        QVERIFY(w.showActive());
        w.enter(1, 2);
        type(u"7"_qs);
        // The click takes the focus out of the editor; that alone must write the cell and close
        // the editor, with no key pressed.
        QTest::mouseClick(w.other, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.other);
        QCOMPARE(w.grid->textMatrix(1, 2), u"7"_qs);
        QCOMPARE(w.openEditor(), nullptr);

        // Clicking another cell writes the cell left and opens the one clicked.
        w.helper->openEditor(); // the grid still stands on the cell: the window asks again
        QCOMPARE(w.openEditor(), w.txtAmount);
        type(u"8"_qs);
        // The grid has to write "8" to (1,2), the cell being left, before the current cell becomes
        // (2,3); otherwise the amount would land in the clicked cell.
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.cellCentre(2, 3));
        QCOMPARE(w.grid->textMatrix(1, 2), u"8"_qs);
        QCOMPARE(w.current(), Cell(2, 3));
        QCOMPARE(w.openEditor(), w.txtNote);
        QCOMPARE(w.txtNote->text(), u"note 2"_qs);
    }

    void enterOnTheGridReopensTheEditor()
    {
        LineWindow w;
        QVERIFY(w.showActive());
        w.enter(2, 3);
        // Escape closes the editor and hands the focus to the grid, so the Return below reaches
        // the grid itself. There it opens the editor on the same cell and does not move on.
        press(Qt::Key_Escape);
        QCOMPARE(w.openEditor(), nullptr);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        press(Qt::Key_Return);
        QCOMPARE(w.openEditor(), w.txtNote);
        QCOMPARE(w.current(), Cell(2, 3));
    }

    void escapeCancelsTheEdit()
    {
        LineWindow w;
        // A window may copy every keystroke into the cell; Esc still gives the old text back.
        QObject::connect(w.txtNote, &QLineEdit::textEdited, w.grid,
                         [&w](const QString &text) { w.grid->setTextMatrix(w.grid->row(), w.grid->col(), text); });
        QVERIFY(w.showActive());
        w.enter(2, 3);
        type(u"changed"_qs);
        // Proves that the handler has already overwritten the cell. Escape therefore has to put
        // the old text back; merely not writing the editor's text would not be enough.
        QCOMPARE(w.grid->textMatrix(2, 3), u"changed"_qs);
        press(Qt::Key_Escape);
        QCOMPARE(w.grid->textMatrix(2, 3), u"note 2"_qs);
        QCOMPARE(w.openEditor(), nullptr);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QCOMPARE(w.current(), Cell(2, 3));
    }

    // A date column edited through a date picker: Enter reaches it like any other editor, a
    // picked date is written in the picker's format, a cell passed through keeps its text as
    // it was, and Esc gives back the date the cell had.
    void datePickerEditsTheDateCells()
    {
        LineWindow w;
        auto *dtpDate = new QDateEdit;
        dtpDate->setDisplayFormat(u"dd-MMM-yyyy"_qs);
        // The old helper goes first, so that two helpers never serve the same grid and line edits
        // at once.
        delete w.helper;
        w.helper = new FormHelper(w.grid, {nullptr, dtpDate, w.txtAmount, w.txtNote});
        w.grid->setTextMatrix(2, 1, u"2022-04-01"_qs); // as a window fills it from the database
        QVERIFY(w.showActive());

        // Enter in the last column wraps to column 1 of the next line, which is now the date
        // column.
        w.enter(1, 3);
        press(Qt::Key_Return);
        QCOMPARE(w.current(), Cell(2, 1));
        QCOMPARE(w.openEditor(), dtpDate);
        QCOMPARE(dtpDate->date(), QDate(2022, 4, 1));
        press(Qt::Key_Return);
        // The cell's text differs from the picker's format on purpose: a needless rewrite would
        // turn it into "01-Apr-2022" and show up here.
        QCOMPARE(w.grid->textMatrix(2, 1), u"2022-04-01"_qs);
        QCOMPARE(w.current(), Cell(2, 2));

        // Goes back from (2,2) to (2,1). Setting the date in code then stands for the user's pick,
        // and only this change lets Enter rewrite the cell.
        press(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w.openEditor(), dtpDate);
        dtpDate->setDate(QDate(2022, 4, 15));
        press(Qt::Key_Return);
        QCOMPARE(w.grid->textMatrix(2, 1), u"15-Apr-2022"_qs);

        // The last Enter moved on to the next column, so the date cell is entered again. It now
        // holds 15 April, and Escape must drop 31 May in its favour.
        w.enter(2, 1);
        dtpDate->setDate(QDate(2022, 5, 31));
        press(Qt::Key_Escape);
        QCOMPARE(w.grid->textMatrix(2, 1), u"15-Apr-2022"_qs);
        QCOMPARE(w.openEditor(), nullptr);
    }

    void altDeleteRemovesTheCurrentLine_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("notesLeft");
        QTest::addColumn<Cell>("current");
        QTest::newRow("middle line") << 2 << QStringList{u"note 1"_qs, u"note 3"_qs} << Cell(2, 2);
        QTest::newRow("last line") << 3 << QStringList{u"note 1"_qs, u"note 2"_qs} << Cell(2, 2);
    }

    void altDeleteRemovesTheCurrentLine()
    {
        QFETCH(int, row);
        QFETCH(QStringList, notesLeft);
        QFETCH(Cell, current);
        LineWindow w;
        QSignalSpy removed(w.helper, &FormHelper::lineRemoved);
        QVERIFY(w.showActive());
        w.enter(row, 2);
        // Left unwritten in the editor when the line goes. The amounts of both remaining lines
        // must stay empty, so "99" may not slip into whichever line takes its place.
        type(u"99"_qs);
        press(Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(w.grid->rows(), 3);
        // The notes tell which lines are left, as each one carries its original line number.
        QCOMPARE((QStringList{w.grid->textMatrix(1, 3), w.grid->textMatrix(2, 3)}), notesLeft);
        QVERIFY(w.grid->textMatrix(1, 2).isEmpty() && w.grid->textMatrix(2, 2).isEmpty());
        QCOMPARE(w.current(), current);
        QCOMPARE(w.openEditor(), w.txtAmount);
    }

    // The line that moves up into the removed line's place keeps its own text: the editor
    // opens on it only after the rows have closed up.
    void altDeleteKeepsTheLineBelow()
    {
        LineWindow w;
        QVERIFY(w.showActive());
        w.enter(1, 3);
        press(Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(w.grid->rows(), 3);
        QCOMPARE((QStringList{w.grid->textMatrix(1, 3), w.grid->textMatrix(2, 3)}),
                 (QStringList{u"note 2"_qs, u"note 3"_qs}));
        QCOMPARE(w.current(), Cell(1, 3));
        QCOMPARE(w.openEditor(), w.txtNote);
        // The editor showed "note 1" until the key was pressed, so it must have been loaded again
        // from the line that moved up.
        QCOMPARE(w.txtNote->text(), u"note 2"_qs);
    }

    // With one line left, Alt+Delete clears it and does not remove it: the row count stays 2,
    // every text checked is emptied, the line number included, and the row data goes from 42 to 0.
    void altDeleteEmptiesTheOnlyLine()
    {
        LineWindow w;
        w.grid->setRows(2);
        w.grid->setRowData(1, 42);
        QVERIFY(w.showActive());
        w.enter(1, 3);
        press(Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(w.grid->rows(), 2);
        QVERIFY(w.grid->textMatrix(1, 0).isEmpty() && w.grid->textMatrix(1, 3).isEmpty());
        QCOMPARE(w.grid->rowData(1), 0);
        QCOMPARE(w.openEditor(), w.txtNote);
        QVERIFY(w.txtNote->text().isEmpty());
    }

    void listEditorWritesTheChosenItem()
    {
        LineWindow w;
        QVERIFY(w.showActive());
        w.grid->setTextMatrix(1, 1, u"Book"_qs);
        w.enter(1, 1);
        QCOMPARE(w.openEditor(), w.cboItem);
        QCOMPARE(w.cboItem->currentText(), u"Book"_qs);
        type(u"i"_qs); // the list's own search by first letter
        QCOMPARE(w.cboItem->currentText(), u"Ink"_qs);
        press(Qt::Key_Return);
        QCOMPARE(w.grid->textMatrix(1, 1), u"Ink"_qs);
        QCOMPARE(w.current(), Cell(1, 2));
    }

    void listEditorKeepsATextNotInItsList_data()
    {
        QTest::addColumn<int>("leaveBy");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Tab out of the grid") << int(Qt::Key_Tab);
    }

    // The combo has no item equal to the cell's text, so it has nothing of its own to write back.
    // Leaving without a choice must neither blank the cell nor put a listed item there.
    void listEditorKeepsATextNotInItsList()
    {
        QFETCH(int, leaveBy);
        LineWindow w;
        QVERIFY(w.showActive());
        w.grid->setTextMatrix(1, 1, u"Pencil case"_qs); // an item since taken off the list
        w.enter(1, 1);
        QCOMPARE(w.openEditor(), w.cboItem);
        press(leaveBy);
        QCOMPARE(w.grid->textMatrix(1, 1), u"Pencil case"_qs);

        // Choosing an item still replaces it.
        w.enter(3, 2);
        // The detour over (3,2) makes this a real change of cell. Enter and Down have already
        // moved on, but after Tab the grid may still stand on (1,1).
        w.enter(1, 1);
        QCOMPARE(w.openEditor(), w.cboItem);
        type(u"b"_qs);
        press(Qt::Key_Return);
        QCOMPARE(w.grid->textMatrix(1, 1), u"Book"_qs);
    }

    // The list is Science (0) and Commerce (1); an index of -1 means that no item is selected.
    void comboValidation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("indexAfter");
        QTest::newRow("listed") << u"Commerce"_qs << true << u"Commerce"_qs << 1;
        QTest::newRow("other case takes the list's spelling") << u"science"_qs << true << u"Science"_qs << 0;
        QTest::newRow("not listed") << u"Arts"_qs << false << u"Arts"_qs << -1;
        // Inline completion may extend "Sci" to "Science", and the x then replaces the completed
        // part, leaving a text that only begins like an item.
        QTest::newRow("an item and more") << u"Scix"_qs << false << u"Scix"_qs << -1;
        QTest::newRow("empty") << QString() << false << QString() << -1;
    }

    void comboValidation()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, textAfter);
        QFETCH(int, indexAfter);
        // Takes the message boxes while this test runs, so a refusal is recorded and does not wait
        // for a click.
        test::ScriptedMessages messages;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *cboCourse = new QComboBox;
        cboCourse->setEditable(true);
        cboCourse->addItems({u"Science"_qs, u"Commerce"_qs});
        // Adding items to an empty combo selects the first one. Without this reset the field would
        // start with "Science", and the empty case would test a listed text.
        cboCourse->setCurrentIndex(-1);
        auto *next = new QLineEdit;
        layout->addWidget(cboCourse);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        cboCourse->setFocus();
        type(typed);
        press(Qt::Key_Tab); // the user leaves the combo; the window asks on leaving
        QCOMPARE(QApplication::focusWidget(), next);

        // Called after the focus has moved on, as from a leave handler. An accepted text leaves
        // the focus there; a refused one brings it back, with the text selected for overtyping.
        QCOMPARE(ValidateComboText(cboCourse, u"Select Course from the List"_qs), accepted);
        QCOMPARE(cboCourse->currentText(), textAfter);
        QCOMPARE(cboCourse->currentIndex(), indexAfter);
        if (accepted) {
            QVERIFY(messages.shown().isEmpty());
            QCOMPARE(QApplication::focusWidget(), next);
        } else {
            QCOMPARE(messages.texts(), QStringList{u"Select Course from the List"_qs});
            QCOMPARE(messages.shown().constFirst().icon(), int(MsgExclamation));
            QCOMPARE(QApplication::focusWidget(), cboCourse);
            QCOMPARE(cboCourse->lineEdit()->selectedText(), typed);
        }
    }

    void daysInMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        QTest::newRow("January") << 1 << 2023 << 31;
        QTest::newRow("February of a common year") << 2 << 2023 << 28;
        QTest::newRow("February of a leap year") << 2 << 2024 << 29;
        QTest::newRow("century not leap") << 2 << 2100 << 28;
        QTest::newRow("fourth century leap") << 2 << 2000 << 29;
        QTest::newRow("April") << 4 << 2024 << 30;
        QTest::newRow("June") << 6 << 2024 << 30;
        QTest::newRow("September") << 9 << 2024 << 30;
        QTest::newRow("November") << 11 << 2024 << 30;
        QTest::newRow("December") << 12 << 2024 << 31;
        // A result of 0 stands for a month outside 1 to 12.
        QTest::newRow("no month 0") << 0 << 2024 << 0;
        QTest::newRow("no month 13") << 13 << 2024 << 0;
    }

    void daysInMonth()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        QCOMPARE(DaysInMonth(month, year), days);
        // The date overload gets the last day of the month, which is a valid date only if the
        // expected count is right. Months 0 and 13 form no date, so they are left out.
        if (days > 0)
            QCOMPARE(DaysInMonth(QDate(year, month, days)), days);
    }
};

TAVRIN_REGISTER_TEST(FormHelperTest)
#include "tst_formhelper.moc"
