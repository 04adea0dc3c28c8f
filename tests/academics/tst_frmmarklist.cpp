/*
 * Drives the mark list window with key presses, clicks and combo choices, then checks the grid,
 * the messages shown and the rows left in the database. Before a test runs, the fixture is built,
 * the administrator logged in, the working date fixed and a small school stored. A test opens the
 * window through open(), picks class, semester, template and cost centre, types marks into the
 * editor that floats over the grid, and saves with F5 or deletes. Results are read back as
 * colon-separated row texts, so the ids and pass marks set up at the top reappear as digits in the
 * expected strings.
 */
#include "Audit.h"
#include "Controls.h"
#include "ExamSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherWindows.h"

#include "academics/AcademicWindows.h"
#include "academics/exams/MarkLists.h"
#include "academics/exams/frmExamTemplate.h"
#include "academics/exams/frmMarkList.h"
#include "students/StudentWindows.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::examschool;
using academics::frmMarkList;

namespace {

using VoucherLoad = shell::RecordWindow::VoucherLoad;
using tavrin::test::choose;

// The date box of a new list starts on this day, and the audit texts below spell it as
// 01-Nov-2021, so changing it means changing those strings too.
const QDate WorkingDate(2021, 11, 1);

// The term exam of BSc SEM 1, its subjects entered out of their order: Physics then Chemistry
// in the grid. The class test sorts first by name.
constexpr qint64 TermExam = 1;
// Both ids come back as the fifth field of storedLists(): a list of the class test reads
// "7:3:1:1:2:1", one of the term exam "8:4:1:1:1:2".
constexpr qint64 ClassTest = 2;

// The grid: students from row 3 (Arun, Bindu, Chitra by name), subjects from column 3.
constexpr int ArunRow = 3;
// Rows 0 to 2 are the heading, the maximum marks and the pass marks. They are fixed rows, which is
// why the first student sits in row 3.
constexpr int BinduRow = 4;
constexpr int ChitraRow = 5;
constexpr int PhysicsCol = 3;
constexpr int ChemistryCol = 4;
// With the term exam chosen the grid has a spare column after its last subject. It carries subject
// id 0 and no maximum. With the one-subject class test the spare column is 4 instead.
constexpr int EmptyCol = 5;

// The 50 is part of the text, which works for either subject because both have a maximum of 50 in
// the term exam. The trailing space belongs to the message and is compared too.
const QString AboveMaximum = QStringLiteral(
    "Maximum Mark is less than mark provided. Maximum Mark is 50. Please Correct the Marks ");
const QString NoMarks = QStringLiteral("Please Enter Mark Details to Save");
// The class check and the template check show this same text, so a test can tell them apart only
// by the control that has the focus afterwards.
const QString NotFromList = QStringLiteral("Please Select from the List");
const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this mark list.");
const QString UsedByPromotion = QStringLiteral(
    "Marklist is associated with promotion. Please delete the promotion and continue.");

// Without arguments this asks for a new list. To open a stored one, pass true and its VchID, which
// is not the list number: in one test below the list with VchID 8 has number 4.
VoucherLoad markListLoad(bool editMode = false, qint64 refID = 0)
{
    return {.vchType = QStringLiteral("Mark List"),
            .editMode = editMode,
            .refID = refID,
            .vchTypeId = MarkListType,
            .parentVchTypeId = MarkListType};
}

void fillSchool(db::Connection &company)
{
    // The general school data goes in first, since the templates added next refer to its subjects.
    test::examschool::fill(company);
    // A subject is given as id, pass mark, maximum, so Chemistry passes at 18 of 50. addMarkList()
    // further down takes the maximum before the pass mark, so the two orders must not be mixed up.
    addTemplate(company,
                {.vchId = TermExam,
                 .vchNo = 1,
                 .name = QStringLiteral("Term exam"),
                 .subjects = {{Chemistry, 18, 50}, {Physics, 20, 50}}});
    // This template has a single subject with the lower maximum of 25, so that switching to it
    // from the term exam changes both the number of columns and the limit.
    addTemplate(
        company,
        {.vchId = ClassTest, .vchNo = 2, .name = QStringLiteral("Class test"), .subjects = {{Physics, 10, 25}}});
}

QStringList gridRow(const ui::FlexGrid &grid, int row)
{
    // Fixed cells and the spare last column are included, so one comparison also catches a column
    // too many or too few.
    QStringList cells;
    for (int col = 0; col < grid.cols(); ++col)
        cells << grid.textMatrix(row, col);
    return cells;
}

// The mark cell the user clicks, then what he types into the editor over it.
void typeMark(frmMarkList &window, int row, int col, const QString &text)
{
    // Moving the current cell is what brings the editor up over it, as a click would. The check
    // after it ends just this helper when it fails, and the calling test goes on with the failure
    // recorded.
    window.msg->setRowCol(row, col);
    QVERIFY(window.txtFloat->isVisible());
    // With the old text selected, the first key replaces it, so the cell ends up holding exactly
    // the given text and not the old mark with digits added.
    window.txtFloat->selectAll();
    // Sending an empty text presses no key at all, so clearing a mark needs its own key on the
    // selected text.
    if (text.isEmpty())
        QTest::keyClick(window.txtFloat, Qt::Key_Backspace);
    QTest::keyClicks(window.txtFloat, text);
}

QPoint currentCell(const frmMarkList &window)
{
    // Throughout these tests a QPoint holds a grid position with the row as x and the column as y.
    // QPoint(3, 4) is therefore Arun's Chemistry mark, not column 3 of row 4.
    return {window.msg->row(), window.msg->col()};
}

// "VchID:VchNo:class:semester:template:CCID" of every mark list.
QStringList storedLists(db::Connection &company)
{
    // Sorting by VchID fixes the order of the texts, so whole lists can be compared. "1:1:1:1:1:2"
    // is VchID 1, number 1, class 1, semester 1, template 1, cost centre 2, which is ANNEXE.
    return test::rowTexts(company,
                          QStringLiteral("SELECT VchID, VchNo, CourseID, SemesterID, ETID, CCID FROM "
                                         "tblMarkList ORDER BY VchID"));
}

// "VchID:student:subject:marks:maximum:pass" of every stored mark.
QStringList storedMarks(db::Connection &company)
{
    // The sort is by ids and not by the columns of the grid. Physics is 5 and Chemistry 51, so
    // "1:2:51:50:50:18" is list 1, Bindu, Chemistry, 50 marks of 50, pass mark 18.
    return test::rowTexts(company,
                          QStringLiteral("SELECT VchID, StudentID, SubjectID, Marks, MaximumMark, PassMark "
                                         "FROM tblMarkListDetails ORDER BY VchID, StudentID, SubjectID"));
}

QStringList auditActions(db::Connection &company)
{
    // An entry joins action and kind, as in "Edited MarkList 1|Update". The old and new data are
    // left out and are checked separately where they matter.
    QStringList texts;
    for (const test::AuditRow &row : test::auditRows(company))
        texts << row.action + u'|' + row.kind;
    return texts;
}

} // namespace

// Holds the fixture and the main window that the tests share, and the steps many of them start
// with. Slots ending in _data supply the rows for the slot of the same name, which then runs once
// for each row.
class FrmMarkListTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // The fixture has to exist before anything else here, because company() and messages()
        // reach through it.
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        // Set before a window is opened, since a new list takes its date from it.
        shell::globalSettings().WorkingDate = WorkingDate;
        fillSchool(company());
    }
    void tearDown() override
    {
        // The opened windows are children of the main window, so it goes first and takes them
        // along while the fixture with the company connection still stands. Resetting the fixture
        // first would leave windows alive without their database.
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    // Holds the texts the window has shown and the answers queued for its questions. takeTexts()
    // also empties the record, so each check sees just what was shown since the last one.
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window as the dispatcher opens it, a child of the main window; nullptr when its
    // LoadWindow refused.
    frmMarkList *open(const VoucherLoad &request = markListLoad())
    {
        // The main window goes in as the holder itself, which setUp leaves empty. It is filled by
        // the time this returns, and the F3 tests rely on that when they use it afterwards.
        return test::openVoucherWindow<frmMarkList>(m_main, request);
    }

    // BSc(21/22), SEM 1, the term exam, cost centre ANNEXE.
    void chooseTermExam(frmMarkList &window)
    {
        // The order matters: the class fills the semesters and chooses the first, and the semester
        // fills the templates. A template picked earlier would not be in the box yet.
        choose(window.cboCourse, QStringLiteral("BSc(21/22)"));
        QCOMPARE(window.cboSemester->currentText(), QStringLiteral("SEM 1"));
        // Filling the box has already chosen Class test, which comes first by name, so the term
        // exam must be picked explicitly.
        choose(window.cboExamTemplate, QStringLiteral("Term exam"));
        choose(window.cboCostCentre, QStringLiteral("ANNEXE"));
    }

    // A list of Arun's and Chitra's marks stored by the window as VchID 1.
    void saveFirstList()
    {
        frmMarkList *window = open();
        QVERIFY(window);
        chooseTermExam(*window);
        // The two marks lie in different rows and different columns, so a reopened list that mixed
        // up students or subjects would show.
        typeMark(*window, ArunRow, PhysicsCol, QStringLiteral("45"));
        typeMark(*window, ChitraRow, ChemistryCol, QStringLiteral("30"));
        // F5 saves from inside the editor, without the mark being confirmed first, because the
        // text is already in the cell while it is typed.
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedLists(company()), QStringList{"1:1:1:1:1:2"});
        // Saving a new list leaves the window open and ready for the next, so it is closed here
        // before the test opens its own.
        window->close();
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    // Declared after the fixture so that it is destroyed before it even without tearDown, members
    // being destroyed in reverse order.
    std::unique_ptr<shell::frmMDIMain> m_main;

private Q_SLOTS:
    // Every control is named and captioned; a class offers its semesters, the first chosen,
    // whose first template builds the grid of its students by its subjects.
    void choosingAClassBuildsTheGrid()
    {
        frmMarkList *window = open();
        QVERIFY(window);
        // An empty list means no control lacks a name. The tests need the names, as they compare
        // the focus by objectName().
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Mark List"));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblCourse"))->text(), QStringLiteral("&Class:"));
        QCOMPARE(window->cmdSave->text(), QStringLiteral("Save [F5]"));
        QCOMPARE(window->cmdcancel->text(), QStringLiteral("Delete [F7]"));
        QCOMPARE(window->cmdClose->text(), QStringLiteral("&Close"));
        QCOMPARE(window->cmdREfresh->text(), QStringLiteral("Refresh [F8]"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);
        QCOMPARE(tavrin::test::entries(*window->cboCourse), (QStringList{"BCom(21/22)", "BSc(21/22)"}));
        // No class is chosen on a new list, which is what lets the missing class be refused at
        // save.
        QCOMPARE(window->cboCourse->currentIndex(), -1);
        QCOMPARE(window->msg->fixedRows(), 3);
        QCOMPARE(window->msg->fixedCols(), 3);

        choose(window->cboCourse, QStringLiteral("BSc(21/22)"));
        QCOMPARE(tavrin::test::entries(*window->cboSemester), (QStringList{"SEM 1", "SEM 2"}));
        QCOMPARE(tavrin::test::entries(*window->cboExamTemplate), (QStringList{"Class test", "Term exam"}));
        // The first template by name is chosen without any action of the user, so the grid is
        // built as soon as the class is chosen.
        QCOMPARE(window->cboExamTemplate->currentText(), QStringLiteral("Class test"));
        choose(window->cboExamTemplate, QStringLiteral("Term exam"));
        const ui::FlexGrid &grid = *window->msg;
        // Seven rows are 3 fixed ones, 3 students and 1 blank row at the end.
        QCOMPARE(grid.rows(), 7);
        QCOMPARE(gridRow(grid, 0), (QStringList{"SlNo", "AdmNo", "StudentName", "Physics", "Chemistry", ""}));
        QCOMPARE(gridRow(grid, 1), (QStringList{"", "MaxMark", "", "50", "50", ""}));
        // The subjects were entered as Chemistry then Physics, so the pass marks 20 and 18 also
        // show that values moved along with their columns.
        QCOMPARE(gridRow(grid, 2), (QStringList{"", "PassMark", "", "20", "18", ""}));
        QCOMPARE(gridRow(grid, ArunRow), (QStringList{"1", "101", "Arun K Nair", "", "", ""}));
        QCOMPARE(gridRow(grid, BinduRow), (QStringList{"2", "102", "Bindu Menon", "", "", ""}));
        QCOMPARE(gridRow(grid, ChitraRow), (QStringList{"3", "103", "Chitra Das", "", "", ""}));
        // Each student row carries the student's id as its row data. The blank last row carries 0,
        // which marks it as belonging to nobody.
        QCOMPARE(
            (QList<qint64>{grid.rowData(ArunRow), grid.rowData(BinduRow), grid.rowData(ChitraRow), grid.rowData(6)}),
            (QList<qint64>{Arun, Bindu, Chitra, 0}));
        // The subject ids are kept on the columns in the same way, with 0 for the spare one.
        QCOMPARE((QList<qint64>{grid.colData(PhysicsCol), grid.colData(ChemistryCol), grid.colData(EmptyCol)}),
                 (QList<qint64>{Physics, Chemistry, 0}));

        // Another class drops the students of the first; one without members offers nothing.
        choose(window->cboCourse, QStringLiteral("BCom(21/22)"));
        QCOMPARE(window->cboSemester->count(), 0);
        QCOMPARE(window->cboExamTemplate->count(), 0);
        // Four rows are the 3 fixed ones and the blank one. Row 3, where Arun was, is now that
        // blank row, so its id must be back to 0 and not left from the earlier class.
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.rowData(ArunRow), 0);
        // Likewise 3 fixed columns and the spare one remain.
        QCOMPARE(grid.cols(), 4);

        // Registration is checked by the window's name, through which other parts of the program
        // open it.
        academics::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowMarkList)));
    }

    // The cost-centre box offers what the voucher type allows, all when it sets no limit.
    void theCostCentresFollowTheVoucherType_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("no limit") << "" << QStringList{"ANNEXE", "MAIN"};
        QTest::newRow("one of them") << "1" << QStringList{"MAIN"};
        // The limit is a comma-separated list of cost centre ids, where 1 is MAIN and 2 is ANNEXE.
        // The box is sorted by name, so ANNEXE comes first although its id is higher.
        QTest::newRow("both") << "1,2" << QStringList{"ANNEXE", "MAIN"};
        // An id that matches no cost centre still counts as a limit, so the box stays empty
        // instead of falling back to offering everything.
        QTest::newRow("none that exists") << "99" << QStringList();
    }
    void theCostCentresFollowTheVoucherType()
    {
        QFETCH(QString, limit);
        QFETCH(QStringList, offered);
        // Stored before the window opens, as the box is read right after opening and the limit
        // must already have been applied by then.
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {limit, MarkListType});
        frmMarkList *window = open();
        QVERIFY(window);
        QCOMPARE(tavrin::test::entries(*window->cboCostCentre), offered);
    }

    // The checks run in their order and each stops the save with its message; nothing is
    // written, nor any audit row.
    void theChecksStopTheSaveInTheirOrder_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("semester");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("ccLimit");
        QTest::addColumn<QString>("message");
        // The name of the control that must have the focus after the refusal, so that the user
        // lands on what has to be corrected.
        QTest::addColumn<QString>("focus");
        // No class is given here either, yet the message is about the number, which proves that
        // the number is checked first.
        QTest::newRow("number 0") << "0"
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "Please enter valid mark list number."
                                  << "txtVchNo";
        QTest::newRow("no class") << "1"
                                  << ""
                                  << ""
                                  << ""
                                  << "" << NotFromList << "cboCourse";
        // SEM 2 has no template, so class and semester pass and the empty template box is the
        // first thing to fail.
        QTest::newRow("no template in the semester") << "1"
                                                     << "BSc(21/22)"
                                                     << "SEM 2"
                                                     << ""
                                                     << "" << NotFromList << "cboExamTemplate";
        // 51 is one above the maximum of 50 and so the smallest whole mark that is refused.
        QTest::newRow("mark above the maximum") << "1"
                                                << "BSc(21/22)"
                                                << "SEM 1"
                                                << "51"
                                                << "" << AboveMaximum << "txtFloat";
        QTest::newRow("no mark") << "1"
                                 << "BSc(21/22)"
                                 << "SEM 1"
                                 << ""
                                 << "" << NoMarks << "txtFloat";
        // The limit 99 matches no cost centre and empties the box. The mark of 40 is valid, so the
        // checks before this one let the save through to it.
        QTest::newRow("no cost centre") << "1"
                                        << "BSc(21/22)"
                                        << "SEM 1"
                                        << "40"
                                        << "99"
                                        << "Please select a cost centre."
                                        << "cboCostCentre";
    }
    void theChecksStopTheSaveInTheirOrder()
    {
        QFETCH(QString, number);
        QFETCH(QString, className);
        QFETCH(QString, semester);
        QFETCH(QString, mark);
        QFETCH(QString, ccLimit);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {ccLimit, MarkListType});
        frmMarkList *window = open();
        QVERIFY(window);
        // A row without a class leaves both boxes alone, since there is no semester to pick until
        // a class is chosen.
        if (!className.isEmpty()) {
            choose(window->cboCourse, className);
            choose(window->cboSemester, semester);
        }
        // Two rows reach this point with an empty template box, where there is no Term exam to
        // choose.
        if (window->cboExamTemplate->count() > 0)
            choose(window->cboExamTemplate, QStringLiteral("Term exam"));
        if (!mark.isEmpty())
            typeMark(*window, BinduRow, ChemistryCol, mark);
        test::typeOver(window->txtVchNo, number);
        // The key is pressed in the number box, so for the later checks the focus must be moved by
        // the window itself and cannot simply have stayed where it was.
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // The refused cell is the one typed into, not merely the first mark cell.
        if (message == AboveMaximum)
            QCOMPARE(currentCell(*window), QPoint(BinduRow, ChemistryCol));
        // With no mark at all there is no cell to blame, so the editor goes to the first mark cell
        // of the grid.
        if (message == NoMarks)
            QCOMPARE(currentCell(*window), QPoint(ArunRow, PhysicsCol));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkList")), 0);
        QCOMPARE(test::auditRowCount(company()), 0);
        QVERIFY(window->isVisible());
    }

    // A list whose semester is not chosen is refused before anything is written. (The window
    // empties the templates with the semester, so only a stale choice can get this far.)
    void aListWithoutSemesterIsRefused()
    {
        frmMarkList *window = open();
        QVERIFY(window);
        chooseTermExam(*window);
        typeMark(*window, ArunRow, PhysicsCol, QStringLiteral("40"));
        {
            // Blocking the signals keeps the window from hearing of the change, so the template
            // and the grid stay. The block ends with the inner scope, before F5, so the save
            // itself runs with signals working.
            const QSignalBlocker stale(window->cboSemester);
            window->cboSemester->setCurrentIndex(-1);
        }
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{"Please select a semester."});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkList")), 0);
    }

    // Each cell, students row by row, is held to the maximum above it: equal passes, above is
    // refused and the first such cell row by row becomes current; the empty last column has
    // no maximum, and its mark is refused with the maximum shown empty.
    void marksAreHeldToTheirMaximum_data()
    {
        // Cells and marks run in parallel: the mark at index i is typed into the cell at index i,
        // given as row and column.
        QTest::addColumn<QList<QPoint>>("cells");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QPoint>("current");
        // The default QPoint is just a filler, because a row without a message returns before the
        // current cell is compared.
        QTest::newRow("equal to the maximum") << QList<QPoint>{{ArunRow, PhysicsCol}, {BinduRow, ChemistryCol}}
                                              << QStringList{"50", "50"} << QString() << QPoint();
        // The typing order differs from the checking order on purpose. Bindu is typed first, and a
        // check going column by column would stop at her Physics mark in column 3. Going row by
        // row, Arun's Chemistry mark in row 3 is met first.
        QTest::newRow("first above it row by row")
            << QList<QPoint>{{BinduRow, PhysicsCol}, {ArunRow, ChemistryCol}, {ChitraRow, PhysicsCol}}
            << QStringList{"51", "60", "70"} << AboveMaximum << QPoint(ArunRow, ChemistryCol);
        QTest::newRow("in the empty last column")
            << QList<QPoint>{{ArunRow, PhysicsCol}, {BinduRow, EmptyCol}} << QStringList{"40", "5"}
            << QStringLiteral("Maximum Mark is less than mark provided. Maximum Mark is . Please Correct the Marks ")
            << QPoint(BinduRow, EmptyCol);
        // The row after the last student is compared as well: 55 in Chemistry exceeds 50 and is
        // refused although no student belongs to it.
        QTest::newRow("in the empty last row") << QList<QPoint>{{ArunRow, PhysicsCol}, {6, ChemistryCol}}
                                               << QStringList{"40", "55"} << AboveMaximum << QPoint(6, ChemistryCol);
    }
    void marksAreHeldToTheirMaximum()
    {
        QFETCH(QList<QPoint>, cells);
        QFETCH(QStringList, marks);
        QFETCH(QString, message);
        QFETCH(QPoint, current);
        frmMarkList *window = open();
        QVERIFY(window);
        chooseTermExam(*window);
        for (int i = 0; i < cells.size(); ++i)
            typeMark(*window, cells.at(i).x(), cells.at(i).y(), marks.at(i));
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        if (message.isEmpty()) {
            QCOMPARE(messages().takeTexts(), QStringList());
            // Both marks are stored with the maximum and pass mark of their own column, 20 for
            // Physics and 18 for Chemistry.
            QCOMPARE(storedMarks(company()), (QStringList{"1:1:5:50:50:20", "1:2:51:50:50:18"}));
            return;
        }
        QCOMPARE(messages().takeTexts(), QStringList{message});
        QCOMPARE(currentCell(*window), current);
        // The focus returns to the editor over the refused cell, so the user can correct the mark
        // at once.
        QVERIFY(window->txtFloat->hasFocus());
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkList")), 0);
    }

    // A new list is saved under the next id with its audit row, and the window is ready for
    // the next one; marks of 0, blank and negative are not stored, and a mark typed in the
    // empty last row is compared but never saved.
    void aNewListIsSavedAndTheNextOneStarts()
    {
        // An earlier list with VchID 7 and number 3 makes id and number differ, so a mix-up of the
        // two shows. The new list must get 8 and 4.
        addMarkList(company(), {.vchId = 7, .vchNo = 3, .templateId = ClassTest});
        frmMarkList *window = open();
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("4"));
        chooseTermExam(*window);
        typeMark(*window, ArunRow, PhysicsCol, QStringLiteral("0"));
        typeMark(*window, ArunRow, ChemistryCol, QStringLiteral("33"));
        // -5 lies below the maximum and passes the check. It is dropped only when the marks are
        // written.
        typeMark(*window, BinduRow, PhysicsCol, QStringLiteral("-5"));
        typeMark(*window, ChitraRow, PhysicsCol, QStringLiteral("49"));
        // 12 is within the maximum of 50, so this cell does not stop the save. The row has no
        // student, so there is nobody to store the mark for.
        typeMark(*window, 6, PhysicsCol, QStringLiteral("12"));
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedLists(company()), (QStringList{"7:3:1:1:2:1", "8:4:1:1:1:2"}));
        // Of the five marks typed, two are stored: Arun's 33 in Chemistry and Chitra's 49 in
        // Physics.
        QCOMPARE(storedMarks(company()), (QStringList{"8:1:51:33:50:18", "8:3:5:49:50:20"}));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(auditActions(company()), QStringList{"Created MarkList 4|New"});
        // A new list has no earlier state, so its audit row carries no old data.
        QCOMPARE(audit.first().oldData, QString());
        QCOMPARE(audit.first().newData,
                 QStringLiteral("Vchno 4 Date 01-Nov-2021 Class BSc(21/22) Semeter SEM 1 "
                                "Template Term exam CostCentre ANNEXE"));
        QVERIFY(window->isVisible());
        // The window has moved on to the number after the one just saved, with class, templates
        // and grid empty as on a fresh opening.
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("5"));
        QCOMPARE(window->cboCourse->currentIndex(), -1);
        QCOMPARE(window->cboExamTemplate->count(), 0);
        QCOMPARE(window->msg->rows(), 4);
        QVERIFY(!window->txtFloat->isVisible());
        QVERIFY(window->txtVchNo->hasFocus());

        // Reopened, the marks that were not stored show empty.
        frmMarkList *reopened = open(markListLoad(true, 8));
        QVERIFY(reopened);
        // The 0 typed for Arun in Physics comes back as an empty cell, because no row was stored
        // from which it could be read.
        QCOMPARE(gridRow(*reopened->msg, ArunRow), (QStringList{"1", "101", "Arun K Nair", "", "33", ""}));
        QCOMPARE(gridRow(*reopened->msg, BinduRow), (QStringList{"2", "102", "Bindu Menon", "", "", ""}));
        QCOMPARE(gridRow(*reopened->msg, ChitraRow), (QStringList{"3", "103", "Chitra Das", "49", "", ""}));
        QCOMPARE(gridRow(*reopened->msg, 6), (QStringList{"", "", "", "", "", ""}));
    }

    // Reopened, the list shows its choices and marks, and the maximum and pass marks it was
    // saved with; an edit is written again under the same id and the window closes.
    void anEditKeepsItsIdAndShowsTheStoredMaxima()
    {
        saveFirstList();
        // The template changes after the list was saved.
        company().execute(QStringLiteral("UPDATE tblExamTemplate SET MaximumMark = 100, PassMark = 35"));
        // Saving an edit closes the window and may destroy it. The QPointer turns null then, where
        // a plain pointer would dangle in the last check.
        const QPointer<frmMarkList> window = open(markListLoad(true, 1));
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("SEM 1"));
        QCOMPARE(window->cboExamTemplate->currentText(), QStringLiteral("Term exam"));
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("ANNEXE"));
        const ui::FlexGrid &grid = *window->msg;
        // 50 comes from the stored marks of the list. The template says 100 by now.
        QCOMPARE(gridRow(grid, 1), (QStringList{"", "MaxMark", "", "50", "50", ""}));
        QCOMPARE(gridRow(grid, 2), (QStringList{"", "PassMark", "", "20", "18", ""}));
        QCOMPARE(gridRow(grid, ArunRow), (QStringList{"1", "101", "Arun K Nair", "45", "", ""}));
        QCOMPARE(gridRow(grid, BinduRow), (QStringList{"2", "102", "Bindu Menon", "", "", ""}));
        QCOMPARE(gridRow(grid, ChitraRow), (QStringList{"3", "103", "Chitra Das", "", "30", ""}));

        // Clearing a mark that was stored must remove its row, so Arun is missing from the marks
        // expected below.
        typeMark(*window, ArunRow, PhysicsCol, QString());
        typeMark(*window, BinduRow, PhysicsCol, QStringLiteral("47"));
        choose(window->cboCostCentre, QStringLiteral("MAIN"));
        QTest::keyClick(window->cboCostCentre, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedLists(company()), QStringList{"1:1:1:1:1:1"});
        // Bindu had no mark before, yet her new row also gets 50 and 20, the limits shown in the
        // grid, and not the 100 and 35 of the changed template.
        QCOMPARE(storedMarks(company()), (QStringList{"1:2:5:47:50:20", "1:3:51:30:50:18"}));
        QCOMPARE(auditActions(company()), (QStringList{"Created MarkList 1|New", "Edited MarkList 1|Update"}));
        // The old data must describe the list as it was loaded, with ANNEXE, and the new data as
        // it was saved, with MAIN. Reading both after the save would make them equal.
        const test::AuditRow edit = test::auditRows(company()).last();
        QCOMPARE(edit.oldData,
                 QStringLiteral("Vchno 1 Date 01-Nov-2021 Class BSc(21/22) Semeter SEM 1 "
                                "Template Term exam CostCentre ANNEXE"));
        QCOMPARE(edit.newData,
                 QStringLiteral("Vchno 1 Date 01-Nov-2021 Class BSc(21/22) Semeter SEM 1 "
                                "Template Term exam CostCentre MAIN"));
        // Closing may finish only once events are processed, so the check is repeated for a while
        // and accepts either a destroyed or a hidden window.
        QTRY_VERIFY(!window || !window->isVisible());
    }

    // Deleting asks first; a list a promotion uses is refused and stays whole; another goes
    // with its marks and an audit row.
    void deletingAsksAndIsRefusedWhileAPromotionUsesTheList()
    {
        saveFirstList();
        // A promotion row that names list 1 is what makes the list count as used.
        insert(company(), "tblPromotionDetails",
               {{"VchID", 1}, {"StudentID", Arun}, {"SubjectID", Physics}, {"Marks", 45}, {"MarklistID", 1}});
        frmMarkList *window = open(markListLoad(true, 1));
        QVERIFY(window);
        // The answer is queued before the click, because the question is asked and answered while
        // the click is being handled.
        messages().answer(ui::MsgResult::No);
        // Despite its name, cmdcancel is the button captioned Delete [F7].
        QTest::mouseClick(window->cmdcancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{DeleteQuestion});
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdcancel, Qt::LeftButton);
        // The question comes first even for a list that cannot be deleted. The refusal follows
        // only after Yes.
        QCOMPARE(messages().takeTexts(), (QStringList{DeleteQuestion, UsedByPromotion}));
        QCOMPARE(storedLists(company()), QStringList{"1:1:1:1:1:2"});
        QCOMPARE(storedMarks(company()).size(), 2);
        // A refused deletion leaves no audit row, so the one from the first save still stands
        // alone.
        QCOMPARE(auditActions(company()), QStringList{"Created MarkList 1|New"});
        QVERIFY(window->isVisible());

        // With the promotion row gone, the same window can delete the list without being reopened.
        company().execute(QStringLiteral("DELETE FROM tblPromotionDetails"));
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdcancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{DeleteQuestion});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkList")), 0);
        // The marks are checked in their own table, since rows left there would belong to a list
        // that no longer exists.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkListDetails")), 0);
        QCOMPARE(auditActions(company()), (QStringList{"Created MarkList 1|New", "Deleted MarkList 1|Delete"}));
        QCOMPARE(test::auditRows(company()).last().oldData,
                 QStringLiteral("Vchno 1 Date 01-Nov-2021 Class BSc(21/22) Semeter SEM 1 "
                                "Template Term exam CostCentre ANNEXE"));
    }

    // A save that fails at a mark leaves what was stored before (nothing, for a new list) and
    // no audit row; the user is told and the window keeps what was typed.
    void aFailedSaveKeepsTheEarlierList_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void aFailedSaveKeepsTheEarlierList()
    {
        QFETCH(bool, edit);
        if (edit)
            saveFirstList();
        // Taken after the optional first save, so the edit case compares with the stored list and
        // the new case with empty tables.
        const QStringList listsBefore = storedLists(company());
        const QStringList marksBefore = storedMarks(company());
        const qint64 auditBefore = test::auditRowCount(company());
        frmMarkList *window = open(markListLoad(edit, edit ? 1 : 0));
        QVERIFY(window);
        if (!edit)
            chooseTermExam(*window);
        // Two marks are typed and only Bindu's trips the failure. The save is thus broken off at
        // one mark, and nothing of it may remain, including Arun's mark.
        typeMark(*window, ArunRow, ChemistryCol, QStringLiteral("40"));
        typeMark(*window, BinduRow, PhysicsCol, QStringLiteral("41"));
        // The failure is set up after the first list has been stored and the marks typed, so it
        // can hit only the save under test. Student 2 is Bindu.
        const test::InjectedFailure failure = test::InjectedFailure::whenRow(
            company(), QStringLiteral("tblMarkListDetails"), QStringLiteral("NEW.StudentID = 2"));
        QTest::keyClick(window->txtFloat, Qt::Key_F5);
        const QStringList shown = messages().takeTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("injected failure")), qPrintable(shown.first()));
        QCOMPARE(storedLists(company()), listsBefore);
        // For an edit this means that Arun's 45 and Chitra's 30 are still there and the newly
        // typed 40 and 41 are not.
        QCOMPARE(storedMarks(company()), marksBefore);
        QCOMPARE(test::auditRowCount(company()), auditBefore);
        QVERIFY(window->isVisible());
        // The button must be usable again, so the user can repeat the save with the marks still in
        // the grid.
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(window->msg->textMatrix(BinduRow, PhysicsCol), QStringLiteral("41"));
        QCOMPARE(window->cboExamTemplate->currentText(), QStringLiteral("Term exam"));
    }

    // The voucher type's own key lets a user open, save and delete its lists; without it the
    // window does not open, and each action withheld on the key is refused.
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("dateOpen");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("every right") << "34Key|><" << true << true << true << true;
        QTest::newRow("not the date") << "34Key|A|><" << true << false << true << true;
        // Letters after the key name withhold rights: A closes the date, E refuses the edit and D
        // the deletion. A key without letters withholds nothing.
        QTest::newRow("not to edit or delete") << "34Key|E|D|><" << true << true << false << false;
        QTest::newRow("another type's key") << "35Key|><" << false << false << false << false;
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        QFETCH(bool, dateOpen);
        QFETCH(bool, saves);
        QFETCH(bool, deletes);
        // The list is stored while the administrator is still logged in, so the clerk's rights
        // affect just the opening, the edit and the deletion below.
        saveFirstList();
        test::logInAsClerk(rights);

        frmMarkList *window = open(markListLoad(true, 1));

        QCOMPARE(window != nullptr, opens);
        // A refused opening must tell the user why, in exactly one message.
        QCOMPARE(messages().takeTexts().size(), opens ? 0 : 1);
        if (!window)
            return;
        QCOMPARE(window->dtpVchDate->isEnabled(), dateOpen);
        typeMark(*window, BinduRow, PhysicsCol, QStringLiteral("5"));
        // Called directly for its result, which says whether the list was saved. The mark of 5 is
        // within the maximum, so it gives no other reason to refuse.
        QCOMPARE(window->cmdSave_Click(), saves);
        QCOMPARE(messages().takeTexts().size(), saves ? 0 : 1);
        QCOMPARE(test::auditRowCount(company(), QStringLiteral("Edited MarkList 1")), qint64(saves ? 1 : 0));
        // A successful edit closes its window, so the deletion needs a new one. After a refused
        // edit the first window is still open and is used again.
        if (saves)
            window = open(markListLoad(true, 1));
        QVERIFY(window);
        QCOMPARE(window->DeleteEntry(), deletes);
        // A deletion that succeeds shows no message here: DeleteEntry() does not ask, and the
        // question belongs to the click on the button.
        QCOMPARE(messages().takeTexts().size(), deletes ? 0 : 1);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkList")), qint64(deletes ? 0 : 1));
    }

    // The editor moves as the keys say, never onto the names or the heading, and what is
    // typed is in the cell at once.
    void theEditorMovesWithTheKeys_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("Right") << QPoint(ArunRow, PhysicsCol) << int(Qt::Key_Right) << false
                               << QPoint(ArunRow, ChemistryCol);
        // The arrow keys stop at the edge and do not go on to the next row, unlike Enter.
        QTest::newRow("Right at the last column")
            << QPoint(ArunRow, EmptyCol) << int(Qt::Key_Right) << false << QPoint(ArunRow, EmptyCol);
        QTest::newRow("Left at the first mark")
            << QPoint(BinduRow, PhysicsCol) << int(Qt::Key_Left) << false << QPoint(BinduRow, PhysicsCol);
        QTest::newRow("Left") << QPoint(BinduRow, ChemistryCol) << int(Qt::Key_Left) << false
                              << QPoint(BinduRow, PhysicsCol);
        QTest::newRow("Up at the first student")
            << QPoint(ArunRow, ChemistryCol) << int(Qt::Key_Up) << false << QPoint(ArunRow, ChemistryCol);
        QTest::newRow("Up") << QPoint(ChitraRow, ChemistryCol) << int(Qt::Key_Up) << false
                            << QPoint(BinduRow, ChemistryCol);
        QTest::newRow("Down") << QPoint(ArunRow, ChemistryCol) << int(Qt::Key_Down) << false
                              << QPoint(BinduRow, ChemistryCol);
        QTest::newRow("Enter") << QPoint(ArunRow, PhysicsCol) << int(Qt::Key_Return) << false
                               << QPoint(ArunRow, ChemistryCol);
        // Enter also visits the spare column, and only from there goes on to the first mark of the
        // next student.
        QTest::newRow("Enter at the last column")
            << QPoint(ArunRow, EmptyCol) << int(Qt::Key_Return) << false << QPoint(BinduRow, PhysicsCol);
        QTest::newRow("Shift+Enter") << QPoint(BinduRow, ChemistryCol) << int(Qt::Key_Return) << true
                                     << QPoint(BinduRow, PhysicsCol);
        // Going back is not the mirror of Enter: from the first mark of Bindu it leads to the
        // first mark of Arun, not to the end of his row.
        QTest::newRow("Shift+Enter at the first mark")
            << QPoint(BinduRow, PhysicsCol) << int(Qt::Key_Return) << true << QPoint(ArunRow, PhysicsCol);
    }
    void theEditorMovesWithTheKeys()
    {
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QPoint, to);
        frmMarkList *window = open();
        QVERIFY(window);
        chooseTermExam(*window);
        typeMark(*window, from.x(), from.y(), QStringLiteral("12"));
        // Read before any key moves the editor, which shows that the cell follows the typing and
        // does not wait for the editor to leave.
        QCOMPARE(window->msg->textMatrix(from.x(), from.y()), QStringLiteral("12"));
        QTest::keyClick(window->txtFloat, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(currentCell(*window), to);
        QVERIFY(window->txtFloat->isVisible());
        QVERIFY(window->txtFloat->hasFocus());
        // The editor must have loaded the text of the cell it moved to. Where it stayed put that
        // is the 12 just typed, elsewhere an empty text.
        QCOMPARE(window->txtFloat->text(), window->msg->textMatrix(to.x(), to.y()));
    }

    // The editor takes only whole numbers with one minus, nine characters at most; coming into
    // the grid, or onto a name, lands on a mark cell.
    void theEditorTakesWholeMarksOnMarkCells()
    {
        frmMarkList *window = open();
        QVERIFY(window);
        chooseTermExam(*window);
        window->cboCostCentre->setFocus();
        QTest::keyClick(window->cboCostCentre, Qt::Key_Tab);
        QCOMPARE(currentCell(*window), QPoint(ArunRow, PhysicsCol));
        QVERIFY(window->txtFloat->hasFocus());
        // Of these keys the point, the letter and the second minus are ignored. What remains is
        // cut at nine characters, the minus included, which gives -45123456 and drops 7890.
        QTest::keyClicks(window->txtFloat, QStringLiteral("-4.5a-1234567890"));
        QCOMPARE(window->txtFloat->text(), QStringLiteral("-45123456"));
        QCOMPARE(window->msg->textMatrix(ArunRow, PhysicsCol), QStringLiteral("-45123456"));
        // Column 1 holds the admission number. The row asked for is kept and just the column is
        // moved to the first mark.
        window->msg->setRowCol(ChitraRow, 1);
        QCOMPARE(currentCell(*window), QPoint(ChitraRow, PhysicsCol));
        QVERIFY(window->txtFloat->isVisible());
    }

    // Another template drops the marks of every subject column but the first, which then
    // belong to the new template's first subject.
    void anotherTemplateKeepsOnlyTheFirstColumn()
    {
        frmMarkList *window = open();
        QVERIFY(window);
        chooseTermExam(*window);
        typeMark(*window, ArunRow, PhysicsCol, QStringLiteral("20"));
        typeMark(*window, BinduRow, ChemistryCol, QStringLiteral("30"));
        // The class test has Physics alone, so the grid shrinks by one column and column 4 changes
        // from Chemistry to the spare one.
        choose(window->cboExamTemplate, QStringLiteral("Class test"));
        const ui::FlexGrid &grid = *window->msg;
        QCOMPARE(gridRow(grid, 0), (QStringList{"SlNo", "AdmNo", "StudentName", "Physics", ""}));
        QCOMPARE(gridRow(grid, 1), (QStringList{"", "MaxMark", "", "25", ""}));
        QCOMPARE(gridRow(grid, ArunRow), (QStringList{"1", "101", "Arun K Nair", "20", ""}));
        // Bindu's 30 was in column 4, which still exists in the new grid. It must be cleared there
        // and not stay behind in the spare column.
        QCOMPARE(gridRow(grid, BinduRow), (QStringList{"2", "102", "Bindu Menon", "", ""}));
        // The old subject id must go too, or a mark typed here would be taken for Chemistry.
        QCOMPARE(grid.colData(4), 0);
    }

    // A stored list whose student has left the class semester drops his marks at the next
    // save; one who joined since is shown without marks.
    void theGridFollowsTheMembersOfTheClassSemester()
    {
        // Stored directly, past the window. Each mark is student, subject, marks, maximum, pass
        // mark.
        addMarkList(company(),
                    {.vchId = 1,
                     .vchNo = 1,
                     .templateId = TermExam,
                     .marks = {{Arun, Physics, 40, 50, 20}, {Chitra, Physics, 30, 50, 20}}});
        // Only the membership in this semester is removed. Chitra's stored mark stays in the list
        // until it is saved again.
        company().execute(QStringLiteral("DELETE FROM tblClassStudents WHERE StudentID = ? AND SemesterID = ?"),
                          {Chitra, Sem1});
        frmMarkList *window = open(markListLoad(true, 1));
        QVERIFY(window);
        // Six rows are 3 fixed ones, 2 students and the blank one.
        QCOMPARE(window->msg->rows(), 6);
        QCOMPARE(gridRow(*window->msg, ArunRow), (QStringList{"1", "101", "Arun K Nair", "40", "", ""}));
        QCOMPARE(gridRow(*window->msg, BinduRow), (QStringList{"2", "102", "Bindu Menon", "", "", ""}));
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        // Saving writes the marks of the students in the grid, so Chitra's 30 disappears although
        // nobody touched it.
        QCOMPARE(storedMarks(company()), QStringList{"1:1:5:40:50:20"});
    }

    // F3 in the template box opens the template window for a new template of the first active
    // template voucher type; once saved, the template comes back chosen and builds its columns.
    void f3InTheTemplateBoxHandsANewTemplateBack()
    {
        // The new voucher type is a copy of the existing template type with another id and name,
        // so the other columns keep values that work.
        const db::Recordset base = company().query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                                   {TemplateType});
        QVariantMap type;
        for (const QString &column : base.fieldNames()) {
            // The column names are compared without regard to case, so the id and the name are
            // replaced however the database spells them.
            if (column.compare(QStringLiteral("VchTypeID"), Qt::CaseInsensitive) == 0)
                type.insert(column, 133);
            else if (column.compare(QStringLiteral("VchType"), Qt::CaseInsensitive) == 0)
                type.insert(column, QStringLiteral("Unit Exams"));
            else
                type.insert(column, base.value(0, column));
        }
        db::insertRow(company(), QStringLiteral("tblVchType"), type);
        // With the original type inactive, the copy with id 133 is the one F3 has to find. A
        // window that always used the original type would fail the checks below.
        company().execute(QStringLiteral("UPDATE tblVchType SET ActiveStatus = 0 WHERE VchTypeID = ?"), {TemplateType});
        academics::registerWindows();
        frmMarkList *window = open();
        QVERIFY(window);
        choose(window->cboCourse, QStringLiteral("BSc(21/22)"));
        window->cboExamTemplate->setFocus();
        QTest::keyClick(window->cboExamTemplate, Qt::Key_F3);
        // The template window is looked up by its name under the main window, as the key press
        // gives nothing back. The QPointer guards against the window being destroyed after its
        // save.
        const QPointer<academics::frmExamTemplate> made = qobject_cast<academics::frmExamTemplate *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowExamTemplate)));
        QVERIFY(made);
        QCOMPARE(made->windowTitle(), QStringLiteral("Unit Exams"));
        QCOMPARE(made->Settings().VchTypeID, 133);
        // Handing back is what makes the mark list receive the new template once it is saved. It
        // is checked beforehand, so a failure points to the opening and not to the save.
        QVERIFY(made->HandsBack());
        QVERIFY(!made->EditMode());

        made->cboClass->setFocus();
        made->cboClass->lineEdit()->selectAll();
        // Typing the start of the class name and leaving the box is enough to choose the class,
        // and the first semester follows.
        QTest::keyClicks(made->cboClass, QStringLiteral("BSc"));
        QTest::keyClick(made->cboClass, Qt::Key_Tab);
        QCOMPARE(made->cboSemester->currentText(), QStringLiteral("SEM 1"));
        test::typeOver(made->txtETName, QStringLiteral("Final"));
        QTest::keyClick(made->txtETName, Qt::Key_Return);
        QVERIFY(made->cboSubject->isVisible());
        // Return accepts the subject, date and time as they are offered and moves the floating
        // editor on to the next cell.
        QTest::keyClick(made->cboSubject, Qt::Key_Return);
        QTest::keyClick(made->DTPFloatDate, Qt::Key_Return);
        QTest::keyClick(made->DTPFloatTime, Qt::Key_Return);
        // The cells come in the order text, pass mark, maximum, so 15 is the pass mark and 40 the
        // maximum. Return moves the same editor on, so it is checked and emptied afresh each time.
        for (const QString &text : {QStringLiteral("Written"), QStringLiteral("15"), QStringLiteral("40")}) {
            QVERIFY(made->txtFloat->isVisible());
            made->txtFloat->selectAll();
            QTest::keyClicks(made->txtFloat, text);
            QTest::keyClick(made->txtFloat, Qt::Key_Return);
        }
        QTest::keyClick(made, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        // A template has one row for each subject, and this one has two. DISTINCT folds them into
        // one text: VchID 3, the next after the two stored in setUp, its name and type 133.
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT DISTINCT VchID, ExamTemplate, VchtypeID FROM "
                                               "tblExamTemplate WHERE ExamTemplate = ?"),
                                {QStringLiteral("Final")}),
                 QStringList{"3:Final:133"});

        QCOMPARE(window->cboExamTemplate->currentText(), QStringLiteral("Final"));
        // The box carries the template's VchID as its data, so the choice is checked by id as well
        // as by name.
        QCOMPARE(window->cboExamTemplate->currentData().toLongLong(), 3);
        // The course's plan gave the template Chemistry too, left without marks.
        QCOMPARE(gridRow(*window->msg, 0), (QStringList{"SlNo", "AdmNo", "StudentName", "Physics", "Chemistry", ""}));
        QCOMPARE(gridRow(*window->msg, 1), (QStringList{"", "MaxMark", "", "40", "0", ""}));
        QCOMPARE(gridRow(*window->msg, 2), (QStringList{"", "PassMark", "", "15", "0", ""}));
    }

    // F3 in the class box opens the course window, which hands nothing back to it: a course
    // is not a class.
    void f3InTheClassBoxOpensTheCourseWindow()
    {
        // The course window belongs to the student windows, so these are registered here instead
        // of the academic ones.
        students::registerWindows();
        frmMarkList *window = open();
        QVERIFY(window);
        window->cboCourse->setFocus();
        QTest::keyClick(window->cboCourse, Qt::Key_F3);
        // The base class is enough, as only HandsBack() is asked.
        const auto *course = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowCourse)));
        QVERIFY(course);
        QVERIFY(!course->HandsBack());
        // The classes on offer are the same as before F3.
        QCOMPARE(tavrin::test::entries(*window->cboCourse), (QStringList{"BCom(21/22)", "BSc(21/22)"}));
    }
};

// Makes the class known to the test runner. The include after it is needed because a class with
// Q_OBJECT declared in a .cpp file has its generated code compiled in that same file.
TAVRIN_REGISTER_TEST(FrmMarkListTest)

#include "tst_frmmarklist.moc"
