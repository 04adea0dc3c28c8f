/*
 * Drives the student history window through its own widgets, by keys, clicks and scripted answers,
 * and checks what it shows, what it asks and what it stores. setUp builds a shell fixture and
 * fills the company database; open or openOn then puts the window inside a main window and loads a
 * student and class. The tests act through small helpers for lists, cell editors and double
 * clicks, then compare grid rows, message texts and query results with the filled-in records. The
 * fixture must outlive the main window, and an answer to a message or file dialog has to be queued
 * before the click that raises it.
 */
#include "Controls.h"
#include "FakeDocumentWindow.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "StudentHistorySchool.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeWindows.h"
#include "fees/FrmStudentHistory.h"
#include "students/StudentPickList.h"
#include "students/StudentWindows.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPointer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::fees;
using namespace tavrin::test::studenthistory;

namespace {

// Fixed so that results do not hang on the day of the run: setUp gives this date to both the
// program's settings and the test clock, and the new joining's date box is expected to start on
// it.
const QDate WorkingDate(2021, 7, 17);
using W = FrmStudentHistory;

QStringList tabsOf(const QTabWidget *tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

// The grid's rows from the first below the heading, cells joined by "|"; columns beyond
// `cols` left out.
QStringList rowsOf(const ui::FlexGrid *grid, int cols = -1)
{
    // A negative `cols` means the full width. Row 0 is the heading and is skipped, so list index 0
    // is grid row 1; callers that use mid() or at() on the result have to count with that shift.
    QStringList rows;
    const int last = cols < 0 ? grid->cols() : cols;
    for (int row = 1; row < grid->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < last; ++col)
            cells << grid->textMatrix(row, col);
        rows << cells.join(u'|');
    }
    return rows;
}

// A choice in a list as the user makes one, with the keys: it counts as the user's.
void choose(QComboBox *box, const QString &text)
{
    // findText wants the exact text, and -1 means the list lacks it. The helper returns void
    // because the QVERIFY macros leave a function with a bare return; the object name in the
    // message tells which list was short.
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(box->objectName() + u' ' + text));
    box->setFocus();
    // On the wanted entry already, no key would change anything and the window would see no
    // choice. One step away first makes the loop below come back to it: with target 0 that is Down
    // to 1, then Up to 0.
    if (box->currentIndex() == target)
        QTest::keyClick(box, target > 0 ? Qt::Key_Up : Qt::Key_Down);
    // The direction is worked out anew at each step, and no choice (-1) counts as above the first
    // entry, so index 1 is two Downs away. Entries on the way are chosen too and the window reacts
    // to each. The step limit of count() + 1 ends the loop when the list will not move, and the
    // comparison after it then fails.
    for (int step = 0; step <= box->count() && box->currentIndex() != target; ++step)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentIndex(), target);
}

// A choice from a cell's list, dropped open and picked with Enter.
void pick(QComboBox *box, const QString &text)
{
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(box->objectName() + u' ' + text));
    // The Enter goes to the dropped list and not to the box: the popup closes on it and reports
    // the entry as chosen by the user, which a plain setCurrentIndex on the box would not do.
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(target, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(box->currentIndex(), target);
}

// A double click on the row's value, as the user gives one.
void doubleClickRow(ui::FlexGrid *grid, int row)
{
    // Grid rows count the heading as 0 while the model index is one lower, so the StudentName
    // line, grid row 3, is model row 2. Column 1 is where the details grid keeps its values.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
    // A real double click begins with a single one, so the cell is already clicked when the double
    // click arrives. Both go to the viewport, because visualRect gives its coordinates there.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

using test::FakeDocumentWindow;

} // namespace

// Holds the fixture and the main window of the running test, and the steps the tests share. The
// expected numbers, such as three joined classes or one stored bus line, are those of the records
// fillHistory writes, so a change to that data shows up in many tests at once.
class FrmStudentHistoryTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // The fixture has to come first, since company() and messages() reach through it, and the
    // records go in before a test opens the window that loads them.
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        fees::registerFeeLink();
        shell::globalSettings().WorkingDate = WorkingDate;
        sys::setTodayForTests(WorkingDate);
        fillHistory(company());
    }
    void tearDown() override
    {
        // The main window goes before the fixture, so its child windows are destroyed while the
        // database connection they were given still exists.
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window as the dispatcher shows it, a child of the main window, after its first load.
    W *open()
    {
        // Resetting m_main also destroys the history window, as AddChild makes it a child. Tests
        // therefore never delete the pointer they get from here.
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        // Keyboard focus needs an active window, and most of the tests type or check the focus.
        // When the main window does not become active, null is returned and the caller's QVERIFY
        // ends the test there.
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        auto *window = new W;
        m_main->AddChild(window);
        window->show();
        // Lets the event loop run, so that work queued by showing the window is done before a test
        // touches a control.
        QTest::qWait(30);
        return window;
    }

    // The number typed into the admission box and Enter, as the office does.
    W *openOn(const QString &admissionNo, const QString &className = {})
    {
        W *window = open();
        if (!window)
            return nullptr;
        enter(window, admissionNo);
        // Without a class name the window stays on the class that Enter picked. With one, the
        // class is chosen in the list and its details are loaded by the button, which a test would
        // otherwise have to click itself.
        if (!className.isEmpty()) {
            choose(window->cboClass, className);
            window->cmdFillDetails->click();
        }
        return window;
    }

    // Replaces the number already in the box: without selectAll, typing 103 over 101 would add to
    // the old digits instead. Enter is what sets off the load.
    static void enter(W *window, const QString &admissionNo)
    {
        window->txtAdmissionNo->setFocus();
        window->txtAdmissionNo->selectAll();
        QTest::keyClicks(window->txtAdmissionNo, admissionNo);
        QTest::keyClick(window->txtAdmissionNo, Qt::Key_Return);
    }

    // The cell's editor of the new joining's grid, opened as a click on the cell opens it.
    static QWidget *editCell(W *window, int row, int col)
    {
        // There is one grid for each tab, in the same order, so the tab index picks the grid. The
        // caller has to show the right tab beforehand, as newJoiningOfGeneral does.
        ui::FlexGrid *grid = window->msg.at(window->tabMain->currentIndex());
        grid->setFocus();
        grid->setRowCol(row, col);
        // On the cell already: F2 opens its editor, as Enter does.
        if (!window->txtfloat->isVisible() && !window->cbofloat->isVisible())
            QTest::keyClick(grid, Qt::Key_F2);
        // The joined column is edited in the floating list and the others in the floating text
        // box. The one that belongs to the column must be showing, otherwise null tells the caller
        // that the cell did not open.
        QWidget *editor = col == W::ColJoined ? static_cast<QWidget *>(window->cbofloat) : window->txtfloat;
        return editor->isVisible() ? editor : nullptr;
    }

    // The new joining of a structure (GENERAL 2021 unless named), its tab shown.
    static void newJoiningOfGeneral(W *window, const QString &structure = QStringLiteral("GENERAL 2021"))
    {
        // Page 1 holds the joinings, and the new one is the last tab after any stored ones. The
        // structure may be the semester's default already; choose then steps away and back, so it
        // still counts as picked by the user and the heads are listed for it.
        window->sstMain->setCurrentIndex(1);
        window->tabMain->setCurrentIndex(window->tabMain->count() - 1);
        choose(window->cboFeesStructures, structure);
    }

    // Gives the grid row of a fee head, or -1 when the structure does not list it. A row found is
    // at least 1, because the search starts below the heading.
    static int rowOfHead(const ui::FlexGrid *grid, const QString &head)
    {
        for (int row = 1; row < grid->rows(); ++row) {
            if (grid->textMatrix(row, W::ColFeesName) == head)
                return row;
        }
        return -1;
    }

    // Concession% and ConcessionAmt of every line by head.
    static QStringList concessionsOf(const ui::FlexGrid *grid)
    {
        // A line reads head, joined, per cent, slash, amount: "TUITION YES 50/0" is a joined head
        // with 50 per cent off and no fixed amount, "LIBRARY YES 0/100" one with an amount of 100
        // off.
        QStringList lines;
        for (int row = 1; row < grid->rows(); ++row)
            lines << grid->textMatrix(row, W::ColFeesName) + u' ' + grid->textMatrix(row, W::ColJoined) + u' '
                    + grid->textMatrix(row, W::ColConcessionPer) + u'/' + grid->textMatrix(row, W::ColConcessionAmt);
        return lines;
    }

private Q_SLOTS:
    void theWindowIsBuiltAndRegistered()
    {
        W *window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Admission New Window"));
        // Other tests depend on the names: they find lists with findChild and tell the focused
        // control by its objectName.
        QCOMPARE(test::unnamedControls(window), QStringList());
        // Opened empty, the first load finds nobody to show.
        QVERIFY(window->txtAdmissionNo->text().isEmpty());
        // There is not even a "New Joining" tab before a student is loaded; that tab comes with
        // the load.
        QCOMPARE(window->tabMain->count(), 0);
        QCOMPARE(tavrin::test::entries(*window->cboFeesStructures).first(), QStringLiteral("<Select Fees>"));
        QCOMPARE(window->cboFeesStructures->currentIndex(), 0);
        QCOMPARE(window->dtpFjDate->date(), WorkingDate);
        // isHidden asks for the panel's own state. isVisible would also be false for a panel that
        // is only covered by a page not shown, and would prove less. Both panels come up on a
        // double click in the details grid.
        QVERIFY(window->fraDetails->isHidden());
        QVERIFY(window->fraPhoto->isHidden());
        fees::registerWindows();
        QVERIFY(shell::hasWindow(QString::fromLatin1(shell::WindowStudentHistory)));
    }

    // Enter loads the class that ends last: it has no joining of his, so only the new one.
    void aStudentInThreeClassesOpensOnTheLatest()
    {
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        // The classes are listed with the latest first, so the entry Enter chooses is the first
        // one. Tests about the stored joining have to move on to BSc(21/22).
        QCOMPARE(tavrin::test::entries(*window->cboClass), (QStringList{"BSc(22/23)", "BSc(21/22)", "BSc(20/21)"}));
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BSc(22/23)"));
        QCOMPARE(window->studentId(), Arun);
        QCOMPARE(tabsOf(window->tabMain), QStringList{"New Joining"});
        QCOMPARE(window->lblNoOfStudents->text(), QStringLiteral("Students : 1"));
        QCOMPARE(tavrin::test::entries(*window->cboSemester), (QStringList{"SEM 1", "SEM 2"}));
        // The class semester's defaults: its structure lists its heads in the new joining.
        QCOMPARE(window->cboFeesStructures->currentText(), QStringLiteral("GENERAL 2021"));
        QCOMPARE(window->dtpFromDate->date(), QDate(2022, 6, 1));
        // Five rows are the heading and the four heads of GENERAL 2021: ADMISSION, LAB, LIBRARY
        // and TUITION.
        QCOMPARE(window->msg.first()->rows(), 5);
        QVERIFY(window->msg.first()->isEnabled());
        // Editing needs a stored joining, and the only tab here is the new one. In BSc(21/22),
        // where joining 3 is shown first, the button is enabled.
        QVERIFY(!window->cmdEditFeeJoining->isEnabled());
        QCOMPARE(messages().texts(), QStringList());
    }

    // A semester chosen stays chosen, and the defaults are its own: structure, dates, division.
    void aChosenSemesterKeepsItsDefaults()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("SEM 1"));
        QCOMPARE(window->cboFeesStructures->currentText(), QStringLiteral("GENERAL 2021"));
        QCOMPARE(window->lblNoOfStudents->text(), QStringLiteral("Students : 3"));
        // The semester is changed by the list alone, with no click on the fill button, so the new
        // defaults have to follow from the choice itself. SEM 2 swaps GENERAL 2021 with its four
        // heads for STAFF 2021 with one, and moves the dates to December through May.
        choose(window->cboSemester, QStringLiteral("SEM 2"));
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("SEM 2"));
        QCOMPARE(window->cboFeesStructures->currentText(), QStringLiteral("STAFF 2021"));
        QCOMPARE(window->dtpFromDate->date(), QDate(2021, 12, 1));
        QCOMPARE(window->dtpToDate->date(), QDate(2022, 5, 31));
        // The new joining lists the heads of the semester's structure.
        QCOMPARE(rowsOf(window->msg.last(), 2), QStringList{"1|TUITION"});
    }

    // Checks the left-hand details: each line holds a label, the value and the name of its field,
    // while the photo line keeps the path in the third column instead.
    void theDetailsPhotoAndRemarksOfTheStudent()
    {
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        // mid(1, 7) leaves out the grid's row 1 and takes rows 2 to 8. That puts StudentName in
        // row 3, Address in 4 and PhoneNo in 5, the row numbers the editing tests use.
        QCOMPARE(rowsOf(window->msgStudentDetails).mid(1, 7),
                 (QStringList{"AdmissionNo|101|AdmissionNo", "StudentName|Arun|StudentName",
                              "Address|Kovil Road\nKochi|Address", "PhoneNo|98470|PhoneNo", "PhoneNo1||PhoneNo1",
                              "PhoneNo2||PhoneNo2", "Email|arun@school.in|Email"}));
        // The picture is held twice in one cell: the stored bytes under UserRole, which can be
        // compared exactly, and the image drawn from them under DecorationRole, for which it is
        // enough that there is one.
        QCOMPARE(window->msgStudentDetails->cellData(W::RowPhoto, 0, Qt::UserRole).toByteArray(), Picture());
        QVERIFY(!window->msgStudentDetails->cellData(W::RowPhoto, 0, Qt::DecorationRole).isNull());
        QCOMPARE(window->msgStudentDetails->textMatrix(W::RowPhoto, 2), QStringLiteral("arun.png"));
        QCOMPARE(window->txtAwards->text(), QStringLiteral("Chess"));
        QCOMPARE(window->txtTeacherRemark->text(), QStringLiteral("Diligent"));
    }

    // The class list keeps its classes with none chosen, and the student stays the one loaded.
    void aNumberWithoutClassKeepsTheStudent()
    {
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        enter(window, QStringLiteral("103"));
        // The three classes are still those of 101. Losing only the selection is what shows that
        // 103 brought no class with it.
        QCOMPARE(tavrin::test::entries(*window->cboClass), (QStringList{"BSc(22/23)", "BSc(21/22)", "BSc(20/21)"}));
        QCOMPARE(window->cboClass->currentIndex(), -1);
        QCOMPARE(window->studentId(), Arun);
    }

    // The chosen class's joinings, bus line, attendance, messages and payments.
    void theSectionsOfTheChosenClass()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        // A stored joining's caption is its number and date, and the tab for a new one comes last.
        // The first tab is the one shown after a load.
        QCOMPARE(tabsOf(window->tabMain), (QStringList{"3 / 01-Jun-2021", "New Joining"}));
        QCOMPARE(window->tabMain->currentIndex(), 0);
        QCOMPARE(window->lblJoiningNo.first()->text(), QStringLiteral("3"));
        QCOMPARE(window->lblJoiningDate.first()->text(), QStringLiteral("01-Jun-2021"));
        QCOMPARE(window->lblFeeStructure.first()->text(), QStringLiteral("GENERAL 2021"));
        QCOMPARE(window->lblConcessionTemplate.first()->text(), QStringLiteral("HALF"));
        QVERIFY(window->cmdEditFeeJoining->isEnabled());
        // The heads come in order of name and include the ones he did not join: LAB says NO and
        // has no from-date, while the joined heads carry the date of the joining.
        QCOMPARE(rowsOf(window->msg.first()),
                 (QStringList{"1|ADMISSION|5000.00|YES|01-Jun-2021|YES|0|0|First Time",
                              "2|LAB|200.00|NO||NO|0|0|Monthly", "3|LIBRARY|500.00|YES|01-Jun-2021|NO|0|0|Yearly",
                              "4|TUITION|926.92|YES|01-Jun-2021|YES|10|0|Monthly"}));

        // The second expected row is the empty line that ends the grid, nineteen blank cells. An
        // added line takes its place and a new empty one follows.
        QCOMPARE(rowsOf(window->msgBusFee),
                 (QStringList{"1|101|Arun|01-Jun-2021|31-Mar-2022|NORTH|MARKET|BUS A|BUS B|600.00|4|6|8|9|6|1|0|0|",
                              "||||||||||||||||||"}));
        // July: three afternoons only, half a day each.
        QCOMPARE(rowsOf(window->msgAttendance), (QStringList{"1|6/2021|20|2.5", "2|7/2021|22|1.5"}));
        QCOMPARE(rowsOf(window->msgSMS), (QStringList{"1|01-Jul-2021|Holiday|98470", "2|02-Jul-2021|Fee due|98470"}));
        // Only the first twelve columns are compared. The payments end with a row of underscores
        // and then a total row, which are the third and fourth entries here.
        const QStringList receipts = rowsOf(window->msgFeeReceipt, 12);
        QCOMPARE(receipts.first(),
                 QStringLiteral("1|1|05-Jul-2021|101|Arun|BSc(21/22)|SEM 1|TUITION|0.00|450.00|5.00|895.00"));
        QCOMPARE(receipts.at(3), QStringLiteral("|||||||Total : |0.00|450.00|5.00|895.00"));
        QVERIFY(receipts.at(2).startsWith(QStringLiteral("____")));
    }

    // A stored joining is shown only: its lines, the paid ones among them, take no editing.
    void aStoredJoiningCannotBeChanged()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        ui::FlexGrid *stored = window->msg.first();
        // The whole grid is disabled, not single cells, so the move to a cell and the typing below
        // must both come to nothing. In the new joining the same move is what opens an editor.
        QVERIFY(!stored->isEnabled());
        const QStringList before = rowsOf(stored);
        window->sstMain->setCurrentIndex(1);
        stored->setRowCol(rowOfHead(stored, QStringLiteral("TUITION")), W::ColConcessionPer);
        QVERIFY(!window->txtfloat->isVisible());
        QTest::keyClicks(stored, QStringLiteral("55"));
        QCOMPARE(rowsOf(stored), before);
    }

    // A per cent clears the amount and is held to 100; an amount clears the per cent.
    void concessionPerCentOrAmount()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        newJoiningOfGeneral(window);
        ui::FlexGrid *grid = window->msg.last();
        const int tuition = rowOfHead(grid, QStringLiteral("TUITION"));
        QVERIFY(tuition > 0);

        // The typed digits replace what the cell held and reach the grid key by key, with no Enter
        // needed; the grid is read straight after the typing.
        QWidget *editor = editCell(window, tuition, W::ColConcessionAmt);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("250"));
        QCOMPARE(grid->textMatrix(tuition, W::ColConcessionAmt), QStringLiteral("250"));

        // Typing 150 passes through 1 and 15 and is cut to 100 at the third key, in the text box
        // as well as in the grid. The 250 entered before goes back to 0 in the same move, so a
        // line never keeps both kinds of concession.
        editor = editCell(window, tuition, W::ColConcessionPer);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("150"));
        QCOMPARE(window->txtfloat->text(), QStringLiteral("100"));
        QCOMPARE(grid->textMatrix(tuition, W::ColConcessionPer), QStringLiteral("100"));
        QCOMPARE(grid->textMatrix(tuition, W::ColConcessionAmt), QStringLiteral("0"));

        editor = editCell(window, tuition, W::ColConcessionAmt);
        QTest::keyClicks(editor, QStringLiteral("30"));
        QCOMPARE(grid->textMatrix(tuition, W::ColConcessionPer), QStringLiteral("0"));
        QCOMPARE(grid->textMatrix(tuition, W::ColConcessionAmt), QStringLiteral("30"));

        // The head's name and amount are the structure's: typing there changes nothing.
        editor = editCell(window, tuition, W::ColFeesName);
        // The text box does open on this cell. What it must refuse is the change, by a letter, by
        // Backspace and on the closing Enter.
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("X"));
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->textMatrix(tuition, W::ColFeesName), QStringLiteral("TUITION"));
        QCOMPARE(messages().texts(), QStringList());
    }

    // Choosing a template first clears every line's concession: a line it names but that is
    // not joined keeps none, a line it does not name loses what was typed.
    void aTemplateResetsEveryLinesConcession()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        newJoiningOfGeneral(window);
        ui::FlexGrid *grid = window->msg.last();
        // LAB is not joined and HALF does not name it; LIBRARY is named by HALF but is set to NO
        // below. Together with the joined TUITION they cover the cases the template has to tell
        // apart.
        QWidget *editor = editCell(window, rowOfHead(grid, QStringLiteral("LAB")), W::ColConcessionPer);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("20"));
        editor = editCell(window, rowOfHead(grid, QStringLiteral("LIBRARY")), W::ColJoined);
        QVERIFY(editor);
        pick(window->cbofloat, QStringLiteral("NO"));
        QCOMPARE(grid->textMatrix(rowOfHead(grid, QStringLiteral("LIBRARY")), W::ColJoined), QStringLiteral("NO"));

        choose(window->cboConcessionTemplate, QStringLiteral("HALF"));
        // The 20 per cent typed for LAB is gone and LIBRARY gets nothing while it says NO. Only
        // TUITION takes its 50 per cent from the template.
        QCOMPARE(concessionsOf(grid),
                 (QStringList{"ADMISSION YES 0/0", "LAB NO 0/0", "LIBRARY NO 0/0", "TUITION YES 50/0"}));

        // Joining a head takes the template's concession for it.
        editor = editCell(window, rowOfHead(grid, QStringLiteral("LIBRARY")), W::ColJoined);
        QVERIFY(editor);
        pick(window->cbofloat, QStringLiteral("YES"));
        QCOMPARE(concessionsOf(grid).at(2), QStringLiteral("LIBRARY YES 0/100"));
    }

    // The list in the joined column can be typed into, so text that is none of its entries can get
    // as far as Enter. It must be refused there with the focus kept, and the cell keeps its old
    // value.
    void theJoinedListTakesOnlyItsItems()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        newJoiningOfGeneral(window);
        ui::FlexGrid *grid = window->msg.last();
        QWidget *editor = editCell(window, 1, W::ColJoined);
        QVERIFY(editor);
        window->cbofloat->setEditText(QStringLiteral("MAYBE"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return);
        QCOMPARE(messages().texts(), QStringList{"Select from the list"});
        QVERIFY(window->cbofloat->hasFocus());
        QCOMPARE(grid->textMatrix(1, W::ColJoined), QStringLiteral("YES"));
    }

    // Each list the Add needs, left unchosen, is asked for with the focus on it.
    void addingABusLineNeedsRouteStopAndBuses_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("route") << "cboRoute"
                               << "Please select a bus route.";
        QTest::newRow("stop") << "cboBusStop"
                              << "Please select a bus stop.";
        // Both buses are asked for with the same words, so the message cannot tell these two cases
        // apart. The check on the focused control does that, which is why the data carries object
        // names.
        QTest::newRow("forenoon bus") << "cboBusFN"
                                      << "Please select a bus.";
        QTest::newRow("afternoon bus") << "cboBusAN"
                                       << "Please select a bus.";
    }
    void addingABusLineNeedsRouteStopAndBuses()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        window->sstMain->setCurrentIndex(2);
        // The stops offered belong to the chosen route, so without a route no stop can be chosen
        // either. The route case thus lacks both and still expects a single message, which fixes
        // the order of the questions: route before stop.
        if (missing != QLatin1String("cboRoute")) {
            choose(window->cboRoute, QStringLiteral("NORTH"));
            if (missing != QLatin1String("cboBusStop"))
                choose(window->cboBusStop, QStringLiteral("TEMPLE"));
        }
        if (missing != QLatin1String("cboBusFN"))
            choose(window->cboBusFN, QStringLiteral("BUS A"));
        if (missing != QLatin1String("cboBusAN"))
            choose(window->cboBusAN, QStringLiteral("BUS B"));
        const QStringList before = rowsOf(window->msgBusFee);
        window->cmdAdd->click();
        QCOMPARE(messages().texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), missing);
        QCOMPARE(rowsOf(window->msgBusFee), before);
    }

    // An added line is marked to be saved and an empty line follows it.
    void anAddedBusLine()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        window->sstMain->setCurrentIndex(2);
        // The route has to come first, because it fills the stop list. The stop in turn fills in
        // the fee, 700 for TEMPLE.
        choose(window->cboRoute, QStringLiteral("NORTH"));
        QCOMPARE(tavrin::test::entries(*window->cboBusStop), (QStringList{"MARKET", "TEMPLE"}));
        choose(window->cboBusStop, QStringLiteral("TEMPLE"));
        QCOMPARE(window->txtFees->text(), QStringLiteral("700"));
        choose(window->cboBusFN, QStringLiteral("BUS B"));
        choose(window->cboBusAN, QStringLiteral("BUS A"));
        // These two boxes start with the dates of the semester. Changed here, they give the period
        // of the bus line.
        window->dtpFromDate->setDate(QDate(2021, 8, 15));
        window->dtpToDate->setDate(QDate(2021, 10, 10));
        // The second click adds the same line again: the choices stay in their boxes after an Add
        // and a repeated line is not refused. The lines are numbered 2 and 3 after the stored one.
        window->cmdAdd->click();
        window->cmdAdd->click();
        // mid(1) passes over the stored line. The closing 1 is the mark for saving; the line
        // loaded from the database has that cell empty.
        QCOMPARE(rowsOf(window->msgBusFee).mid(1),
                 (QStringList{"2|101|Arun|15-Aug-2021|10-Oct-2021|NORTH|TEMPLE|BUS B|BUS A|700.00|4|7|9|8|7|0|0|0|1",
                              "3|101|Arun|15-Aug-2021|10-Oct-2021|NORTH|TEMPLE|BUS B|BUS A|700.00|4|7|9|8|7|0|0|0|1",
                              "||||||||||||||||||"}));
        QCOMPARE(window->msgBusFee->rowData(2), Arun);
    }

    // Only the address takes line breaks.
    void onlyTheAddressTakesLineBreaks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        // The row numbers are those of the details grid, heading included. Address already holds
        // one line break, and the Enter adds another at its end.
        QTest::newRow("address") << 4 << "Kovil Road\nKochi\n";
        QTest::newRow("name") << 3 << "Arun";
        QTest::newRow("phone") << 5 << "98470";
    }
    void onlyTheAddressTakesLineBreaks()
    {
        QFETCH(int, row);
        QFETCH(QString, expected);
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        doubleClickRow(window->msgStudentDetails, row);
        QVERIFY(window->fraDetails->isVisible());
        // With the cursor at the end, an accepted Enter adds exactly one line break after the text
        // and does not split it.
        window->txtDetails->moveCursor(QTextCursor::End);
        QTest::keyClick(window->txtDetails, Qt::Key_Return);
        QCOMPARE(window->txtDetails->toPlainText(), expected);
    }

    // A name is stored as typed, apostrophe and all, and the grid shows it.
    void aDetailIsUpdatedAsTyped()
    {
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        doubleClickRow(window->msgStudentDetails, 3);
        QVERIFY(window->fraDetails->isVisible());
        window->txtDetails->selectAll();
        QTest::keyClicks(window->txtDetails, QStringLiteral("Arun D'Souza"));
        // The answer is queued before the click, since the question comes up while the click is
        // still being handled. Only this question needs a Yes; the second message just reports the
        // result.
        messages().answer(ui::MsgResult::Yes);
        window->cmdUpdate->click();
        QCOMPARE(messages().texts(),
                 (QStringList{"This will update the details in original student database. Are you sure to continue.",
                              "Successfully updated StudentName of 101"}));
        // Read back from the table and not from the window, so the apostrophe is proved to have
        // passed through the update statement unharmed.
        QCOMPARE(company().scalar(QStringLiteral("SELECT StudentName FROM tblStudent WHERE StudentID = 1")).toString(),
                 QStringLiteral("Arun D'Souza"));
        QCOMPARE(window->msgStudentDetails->textMatrix(3, 1), QStringLiteral("Arun D'Souza"));
        QVERIFY(window->fraDetails->isHidden());
    }

    // A new picture chosen and stored shows in the grid; one that could not be stored is told,
    // and the picture and its path stay as they were.
    void thePhotoIsStoredOrLeftAsItWas_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("stored") << false;
        QTest::newRow("refused") << true;
    }
    void thePhotoIsStoredOrLeftAsItWas()
    {
        QFETCH(bool, fails);
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        // A blue picture differs from the one the student starts with, so the old and the new
        // bytes cannot be mistaken for each other in the checks.
        const QByteArray blue = Picture(Qt::blue);
        const QString path = m_fixture->install.driveC() + QStringLiteral("/blue.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(blue);
        file.close();

        // One Yes is queued before the double click and one before the update. The path for the
        // file dialog has its own queue and must be there before the browse button is clicked.
        messages().answer(ui::MsgResult::Yes);
        doubleClickRow(window->msgStudentDetails, W::RowPhoto);
        QVERIFY(window->fraPhoto->isVisible());
        m_fixture->dialogs.answer(path);
        window->cmdbrowse->click();
        QCOMPARE(window->txtPhotoPath->text(), path);
        // With the picture table renamed away, storing the picture fails inside the update. The
        // table gets its name back right after the click, because the checks below read from it.
        if (fails)
            company().execute(QStringLiteral("ALTER TABLE tblImageData RENAME TO tblImageDataAway"));
        messages().answer(ui::MsgResult::Yes);
        window->cmdUpdatePhoto->click();
        if (fails)
            company().execute(QStringLiteral("ALTER TABLE tblImageDataAway RENAME TO tblImageData"));
        // Three messages are expected in both cases: one on the way to choosing the file, the
        // confirmation, and the outcome, which is the only one that differs.
        const QStringList texts = messages().texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(1),
                 QStringLiteral("This will update the photo in original student database. Are you sure to "
                                "continue."));
        const QByteArray shown = window->msgStudentDetails->cellData(W::RowPhoto, 0, Qt::UserRole).toByteArray();
        const QString stored =
            company().scalar(QStringLiteral("SELECT PhotoPath FROM tblStudent WHERE StudentID = 1")).toString();
        const QByteArray storedPicture =
            company()
                .scalar(QStringLiteral(
                    "SELECT Picture FROM tblImageData WHERE TemplateID = 1 AND SourceWindow = 'STUDENT'"))
                .toByteArray();
        // The path lives in tblStudent and the picture in tblImageData. After a failure both must
        // hold the old values, so the two writes have to stand or fall together, and the grid must
        // not run ahead of them.
        if (fails) {
            QVERIFY(texts.at(2) != QStringLiteral("Successfully updated photo of 101"));
            QCOMPARE(shown, Picture());
            QCOMPARE(window->msgStudentDetails->textMatrix(W::RowPhoto, 2), QStringLiteral("arun.png"));
            QCOMPARE(stored, QStringLiteral("arun.png"));
            QCOMPARE(storedPicture, Picture());
        } else {
            QCOMPARE(texts.at(2), QStringLiteral("Successfully updated photo of 101"));
            QCOMPARE(shown, blue);
            QCOMPARE(window->msgStudentDetails->textMatrix(W::RowPhoto, 2), path);
            QCOMPARE(stored, path);
            QCOMPARE(storedPicture, blue);
        }
    }

    // A new joining with joined heads asks, before anything is written, for the staff member
    // who made it and for a from-date each joined head can run from.
    void aNewJoiningNeedsItsStaffAndItsDates_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<QString>("told");
        QTest::newRow("no staff") << false << QString() << QStringLiteral("Please Select a staff to continue.");
        // This case chooses a staff member, since without one the save would stop at the staff
        // question and the date would not be looked at.
        QTest::newRow("unreadable from-date")
            << true << QStringLiteral("32-Aug-2021")
            << QStringLiteral("The joining date seems to be invalid. Please correct the entry and try again.");
    }
    void aNewJoiningNeedsItsStaffAndItsDates()
    {
        QFETCH(bool, staff);
        QFETCH(QString, fromDate);
        QFETCH(QString, told);
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        newJoiningOfGeneral(window);
        if (staff)
            choose(window->cboStaff, QStringLiteral("T1-Anil"));
        // The date is put into the grid directly. Only rows with a positive row number attached
        // get it; the rest are left alone. There is no 32 August, so the text cannot be read as a
        // date.
        ui::FlexGrid *grid = window->msg.last();
        if (!fromDate.isEmpty())
            for (int row = 1; row < grid->rows(); ++row)
                if (grid->rowData(row) > 0)
                    grid->setTextMatrix(row, W::ColFromDate, fromDate);
        // Student 101 has a stored joining already, so the count is compared with the one before
        // the save and not with zero.
        const qint64 before = test::countOf(company(),
                                            QStringLiteral("SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = 1"));
        window->saveAction->trigger();
        QCOMPARE(messages().texts(), QStringList{told});
        QVERIFY(window->isVisible());
        QCOMPARE(test::countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = 1")),
                 before);
    }

    // The new joining and two added bus lines are saved together and the window closes; loaded
    // again, the joining has its tab.
    void aSavedJoiningShowsAsATabAfterAReload()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        // STAFF 2021 has a single head, TUITION, so exactly one joining row is expected in the
        // table, read back as "2:YES".
        newJoiningOfGeneral(window, QStringLiteral("STAFF 2021"));
        choose(window->cboStaff, QStringLiteral("T1-Anil"));
        window->dtpFjDate->setDate(QDate(2021, 7, 10));
        window->txtAwards->setText(QStringLiteral("Chess, Quiz"));
        window->sstMain->setCurrentIndex(2);
        choose(window->cboRoute, QStringLiteral("NORTH"));
        choose(window->cboBusStop, QStringLiteral("TEMPLE"));
        choose(window->cboBusFN, QStringLiteral("BUS A"));
        choose(window->cboBusAN, QStringLiteral("BUS B"));
        window->dtpFromDate->setDate(QDate(2021, 8, 1));
        window->dtpToDate->setDate(QDate(2021, 9, 30));
        window->cmdAdd->click();
        window->cmdAdd->click();
        // The window may be destroyed once it closes. The guarded pointer then turns null, where a
        // plain one would be left dangling in the check that follows.
        const QPointer<W> alive(window);
        window->saveAction->trigger();
        QCOMPARE(messages().texts(), QStringList());
        // Closing may need the event loop, so the check is repeated for a while. The null test
        // stands first, because a destroyed window cannot be asked whether it is visible.
        QTRY_VERIFY(!alive || !alive->isVisible());

        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT Awards FROM tblStudent WHERE StudentID = 1")),
                 QStringList{"Chess, Quiz"});
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT FeesID, Joined FROM tblFeesJoining WHERE StudentID = 1 AND"
                                               " ClassID = 1 AND VchID <> ? ORDER BY FeesID"),
                                {ArunJoining}),
                 QStringList{"2:YES"});
        // The stored bus line stops at MARKET, so the two rows found at TEMPLE are the ones added
        // here.
        QCOMPARE(
            test::countOf(company(),
                          QStringLiteral("SELECT COUNT(*) FROM tblBusJoining WHERE StudentID = 1 AND BusStopID = ?"),
                          {Temple}),
            qint64(2));
        // The number is given when the joining is saved, so it is read back and not assumed.
        // Leaving out ArunJoining leaves only the new voucher, whose number then forms the
        // expected tab caption.
        const QString number = test::rowTexts(company(),
                                              QStringLiteral("SELECT DISTINCT VchNo FROM tblFeesJoining"
                                                             " WHERE StudentID = 1 AND VchID <> ?"),
                                              {ArunJoining})
                                   .value(0);
        // The old main window is closed down first. open() would otherwise build the second one
        // while the first still existed, as the assignment to m_main destroys the old object last.
        m_main.reset();
        W *again = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(again);
        QCOMPARE(tabsOf(again->tabMain),
                 (QStringList{"3 / 01-Jun-2021", number + QStringLiteral(" / 10-Jul-2021"), "New Joining"}));
        // Four rows are the stored line, the two that were added and the empty one at the end.
        QCOMPARE(rowsOf(again->msgBusFee).size(), 4);
    }

    // A save the database refuses is told, writes nothing and leaves the window as it was.
    void aRefusedSaveLeavesTheWindowAsItWas()
    {
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        newJoiningOfGeneral(window, QStringLiteral("STAFF 2021"));
        window->txtAwards->setText(QStringLiteral("Quiz"));
        const QStringList lines = rowsOf(window->msg.last());
        const qint64 joinings = test::rowCount(company(), QStringLiteral("tblFeesJoining"));
        {
            const auto failure = test::InjectedFailure::atInsert(company(), QStringLiteral("tblFeesJoining"), 1);
            window->saveAction->trigger();
        }
        QCOMPARE(messages().shown().size(), 1);
        QVERIFY(window->isVisible());
        QCOMPARE(rowsOf(window->msg.last()), lines);
        QCOMPARE(window->txtAwards->text(), QStringLiteral("Quiz"));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblFeesJoining")), joinings);
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT Awards FROM tblStudent WHERE StudentID = 1")),
                 QStringList{"Chess"});
    }

    // Bus lines need the bus fee's cost centre: asked before anything is written.
    void busLinesNeedTheBusFeesCostCentre()
    {
        // Done before the window opens, so it works with the missing cost centre from its first
        // load.
        company().execute(QStringLiteral("UPDATE tblFees SET CCID = NULL WHERE FeesID = 1"));
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        window->sstMain->setCurrentIndex(2);
        choose(window->cboRoute, QStringLiteral("NORTH"));
        choose(window->cboBusStop, QStringLiteral("TEMPLE"));
        choose(window->cboBusFN, QStringLiteral("BUS A"));
        choose(window->cboBusAN, QStringLiteral("BUS B"));
        window->cmdAdd->click();
        window->txtAwards->setText(QStringLiteral("Quiz"));
        // The staff member is chosen so that the save gets past that question, and the cost centre
        // is the one thing left to ask for. The unchanged Awards shows that the student's own
        // fields are not written ahead of the check.
        choose(window->cboStaff, QStringLiteral("T1-Anil"));
        window->saveAction->trigger();
        QCOMPARE(messages().texts(), QStringList{"Please set a cost centre for bus fees and try again."});
        QVERIFY(window->isVisible());
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT Awards FROM tblStudent WHERE StudentID = 1")),
                 QStringList{"Chess"});
    }

    // Edit opens the shown joining in the fees-joining window, under its own voucher type.
    void editOpensTheShownJoining()
    {
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowFeesJoining),
                                    [] { return new FakeDocumentWindow(shell::WindowFeesJoining); });
        FakeDocumentWindow::opened().clear();
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        window->sstMain->setCurrentIndex(1);
        // Tab 0 is the stored joining, number 3; the new one has nothing to open.
        window->tabMain->setCurrentIndex(0);
        window->cmdEditFeeJoining->click();
        QCOMPARE(FakeDocumentWindow::opened(), QStringList{"Fees Joining 27 1 1"});
        QCOMPARE(messages().texts(), QStringList());
    }

    // F3 in the structure or template list opens a new one of them, which comes back into the
    // list once saved.
    void f3OpensANewStructureOrTemplate_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("opens");
        QTest::newRow("structure") << "cboFeesStructures"
                                   << "frmFeeStructure";
        QTest::newRow("template") << "cboConcessionTemplate"
                                  << "frmConcessionTemplate";
    }
    void f3OpensANewStructureOrTemplate()
    {
        QFETCH(QString, list);
        QFETCH(QString, opens);
        fees::registerWindows();
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        window->sstMain->setCurrentIndex(1);
        auto *box = window->findChild<QComboBox *>(list);
        QVERIFY(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F3);
        // The new window is looked for among those the main window shares, and looked for
        // repeatedly, as it need not be there when the key returns.
        QTRY_VERIFY(shell::SharedWindow(*m_main, opens));
        QCOMPARE(messages().texts(), QStringList());
    }

    // F3 in the class list opens the class window for a new class, F4 on the chosen one.
    void theClassListOpensTheClassWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        // The first three characters, "%1 ", are cut off by mid(3) before the comparison, so only
        // the end of the noted text counts: "23 0 0" for a new class, "23 1 1" for the chosen one.
        QTest::newRow("F3") << int(Qt::Key_F3) << "%1 23 0 0";
        QTest::newRow("F4") << int(Qt::Key_F4) << "%1 23 1 1";
    }
    void theClassListOpensTheClassWindow()
    {
        QFETCH(int, key);
        QFETCH(QString, opened);
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowClass),
                                    [] { return new FakeDocumentWindow(shell::WindowClass); });
        FakeDocumentWindow::opened().clear();
        W *window = openOn(QStringLiteral("101"), QStringLiteral("BSc(21/22)"));
        QVERIFY(window);
        window->cboClass->setFocus();
        QTest::keyClick(window->cboClass, Qt::Key(key));
        QCOMPARE(FakeDocumentWindow::opened().size(), 1);
        QVERIFY2(FakeDocumentWindow::opened().first().endsWith(opened.mid(3)),
                 qPrintable(FakeDocumentWindow::opened().first()));
        QCOMPARE(messages().texts(), QStringList());
    }

    // A student picked from the pick list comes in with the class and semester of the pick.
    void aPickedStudentIsLoadedInHisClass()
    {
        W *window = open();
        QVERIFY(window);
        // The focus is put elsewhere first. Were it in the admission box already, the setFocus
        // further down would cause no focus event, and that event is what makes the window take
        // the pick.
        window->cboStaff->setFocus();
        // The pick is a record shared with the pick list, held by reference here. The window
        // empties it when it has taken the values, so waiting for isEmpty is waiting for the load
        // to happen.
        vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
        picked.set(QStringLiteral("StudentID"), Arun);
        picked.set(QStringLiteral("AdmissionNo"), QStringLiteral("101"));
        picked.set(QStringLiteral("ClassID"), QStringLiteral("1"));
        picked.set(QStringLiteral("SemesterID"), QStringLiteral("2"));
        window->txtAdmissionNo->setFocus();
        QTRY_VERIFY(picked.isEmpty());
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("101"));
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BSc(21/22)"));
        // SEM 2 can only come from the pick: this class opens on SEM 1 when it is chosen in the
        // list.
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("SEM 2"));
        QCOMPARE(tabsOf(window->tabMain), (QStringList{"3 / 01-Jun-2021", "New Joining"}));
    }

    // F4 in the admission box and "Edit Student" open the admission window on the student.
    void theAdmissionWindowOpensOnTheStudent_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F4") << true;
        QTest::newRow("Edit Student") << false;
    }
    void theAdmissionWindowOpensOnTheStudent()
    {
        QFETCH(bool, byKey);
        students::registerWindows();
        W *window = openOn(QStringLiteral("101"));
        QVERIFY(window);
        if (byKey) {
            window->txtAdmissionNo->setFocus();
            QTest::keyClick(window->txtAdmissionNo, Qt::Key_F4);
        } else {
            window->cmdEditStudent->click();
        }
        QTRY_VERIFY(shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudent)));
        // The shared window comes back as a general type. The cast gives null unless it is a
        // record window, and the id then shows that it stands on the loaded student and not on a
        // new record.
        auto *admission = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudent)));
        QVERIFY(admission);
        QCOMPARE(admission->RecordId(), Arun);
    }

    // The empty window has neither class nor student. Only the class is asked for, so that check
    // comes first and the save stops there with the window still open.
    void saveAsksForAClassAndAStudent()
    {
        W *window = open();
        QVERIFY(window);
        window->saveAction->trigger();
        QCOMPARE(messages().texts(), QStringList{"Please select a class."});
        QVERIFY(window->isVisible());
    }

private:
    // Declared before m_main on purpose to be kept: members are destroyed in reverse order, so
    // even without tearDown the main window would go before the fixture it works on.
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

// The moc file is included below because a class with Q_OBJECT that is declared in a source file
// needs its generated code in the same unit, after the class.
TAVRIN_REGISTER_TEST(FrmStudentHistoryTest)
#include "tst_frmstudenthistory.moc"
