/*
 * Drives the time-table window with key presses and mouse clicks, and checks what it shows, what
 * it stores in tblTimeTable and which messages it raises. A test fills the school's data, opens
 * the window on a voucher load, acts on it, then reads back the controls, the scripted messages
 * and the stored rows. Expected week grids come from the module's own Generate, so those
 * comparisons check how the window presents a generation; a few fixed cell texts pin the
 * generation itself. Helpers turn lists, tabs, grids and table rows into string lists, so one
 * comparison covers both content and order.
 */
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TimeTableSchool.h"
#include "Users.h"
#include "VoucherWindows.h"

#include "academics/timetable/TimeTable.h"
#include "academics/timetable/frmTimeTable.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::timetableschool;
using academics::frmTimeTable;
namespace TimeTable = academics::TimeTable;

namespace {

using VoucherLoad = shell::RecordWindow::VoucherLoad;

// A second time-table type, of the same kind.
constexpr qint64 OtherType = 131;

// These must equal the class names that fill() stores. The window lists classes by name, so BCom
// comes before BSc although its id is the higher one (2 against 1); many index-based checks below
// rest on that order.
const QString BComName = QStringLiteral("BCom(21/22)");
const QString BScName = QStringLiteral("BSc(21/22)");

// The message texts are compared letter for letter with what the window shows, so a change of
// wording there has to be repeated here.
const QString NoPeriods = QStringLiteral("Please enetr periods to continue.");
const QString NoDays = QStringLiteral("Please enter days per week.");
const QString NoClass = QStringLiteral("Please select a class to continue.");
const QString DeleteQuestion = QStringLiteral("Are You Sure to delete this time table.");
const QString NotLoaded = QStringLiteral("The time table could not be loaded correctly. Please try again.");

// The defaults describe a new entry of the model's type. To open a stored timetable, pass editMode
// true and its number as refID; the number counts within the type, so type and refID together pick
// the timetable. The parent stays TimeTableType even when the type is OtherType.
VoucherLoad timeTableLoad(qint64 type = TimeTableType, bool editMode = false, qint64 refID = 0)
{
    return {.vchType = QStringLiteral("Time Table"),
            .editMode = editMode,
            .refID = refID,
            .vchTypeId = type,
            .parentVchTypeId = TimeTableType};
}

// A copy of the model's time-table type under another id and name.
void addTimeTableType(db::Connection &company, qint64 vchTypeId)
{
    // The whole row is copied, so the new type keeps every setting of the model without this
    // helper having to know the table's columns.
    const db::Recordset model = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                              {TimeTableType});
    QVariantMap type;
    for (const QString &field : model.fieldNames())
        type.insert(field, model.value(0, field));
    // Only the id, the name and the parent differ from the model. Field names are compared without
    // regard to case, because they come from the database and not from this code. For 131 the name
    // becomes "Time Table 131", which is also the window title a test expects.
    for (auto it = type.begin(); it != type.end(); ++it) {
        if (it.key().compare(QStringLiteral("VchTypeID"), Qt::CaseInsensitive) == 0)
            it.value() = vchTypeId;
        else if (it.key().compare(QStringLiteral("VchType"), Qt::CaseInsensitive) == 0)
            it.value() = QStringLiteral("Time Table %1").arg(vchTypeId);
        else if (it.key().compare(QStringLiteral("ParentID"), Qt::CaseInsensitive) == 0)
            it.value() = TimeTableType;
    }
    db::insertRow(company, QStringLiteral("tblVchType"), type);
}

// Stores a timetable through the module without a window, and so without the window's checks or
// its rights. A timeTableId of 0 asks for the next number of the type: the first one stored under
// a type gets 1, which the tests rely on when they open number 1.
void storeTimeTable(db::Connection &company, const TimeTable::Stored &timeTable)
{
    db::Transaction transaction(company);
    TimeTable::SaveTimeTable(transaction, timeTable);
    transaction.commit();
}

// "type:id:classes:periods:days" of every stored timetable.
QStringList storedTimeTables(db::Connection &company)
{
    // The order is by type and then by number, so expected lists name the timetables of type 31
    // before those of 131. A timetable of both classes reads "31:2:2,1:6:6": type 31, number 2,
    // classes 2 and 1, six periods, six days.
    return test::rowTexts(company,
                          QStringLiteral("SELECT VchtypeID, TimeTableID, ClassIDs, PeriodsPerDay, DaysPerWeek "
                                         "FROM tblTimeTable ORDER BY VchtypeID, TimeTableID"));
}

// Gives the tab captions from left to right. The first one is "General", so the grid of tab n is
// number n - 1 in classGrids() or teacherGrids().
QStringList tabTexts(const QTabBar *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// Walks the list from top to bottom instead of asking for the selected items, so the result is in
// list order whatever order the classes were clicked in.
QStringList chosenClasses(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts << list->item(i)->text();
    return texts;
}

// Unlike chosenClasses, this takes the unselected rows too.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The user clicks a class in the list: it is chosen, or no longer chosen.
void clickClass(QListWidget *list, const QString &name)
{
    // The count is checked before first() is used: a missing name ends the helper here instead of
    // reading from an empty list.
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // The click goes to a point in the viewport, so the item must be scrolled into view first;
    // otherwise its rectangle could lie outside the visible part and the click would miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void clickTab(QTabBar *tabs, const QString &text)
{
    // indexOf gives -1 for a caption that is not there, and the check stops before tabRect is
    // asked for it. The last comparison makes sure the click really changed the tab, so later
    // visibility checks are about the right one.
    const int index = tabTexts(tabs).indexOf(text);
    QVERIFY(index >= 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// Every line of a grid below its heading, its cells joined by "|".
QStringList gridLines(const ui::FlexGrid &grid, const QList<int> &cols)
{
    // Row 0 is the heading and is left out, so a grid with only its heading gives an empty list.
    // Empty cells keep their place: a line ending in "|" has an empty last cell.
    QStringList lines;
    for (int row = 1; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col : cols)
            cells << grid.textMatrix(row, col);
        lines << cells.join(u'|');
    }
    return lines;
}

// "text@teacher" of every shown day cell of a week grid, period by period; an empty cell
// "@0".
QStringList weekCells(const ui::FlexGrid &grid)
{
    // Column 0 holds the period captions. Day columns past the chosen days stay in the grid with
    // width 0 and are skipped here, so a grid of 7 periods and 5 days gives 35 entries. The
    // teacher's id is read from the cell's UserRole data; a cell without it converts to 0.
    QStringList cells;
    for (int row = 1; row < grid.rows(); ++row)
        for (int col = 1; col < grid.cols(); ++col)
            if (grid.colWidth(col) > 0)
                cells << grid.textMatrix(row, col) + u'@'
                        + QString::number(grid.cellData(row, col, Qt::UserRole).toLongLong());
    return cells;
}

// The same of a generated grid, for the days shown.
QStringList weekCells(const TimeTable::Grid &grid, int periods, int days)
{
    // Walks period by period and day by day exactly as the overload above does, since the two
    // lists are compared entry by entry. Indexes start at 0 here, while the window's grid has its
    // heading row and caption column at 0.
    QStringList cells;
    for (int period = 0; period < periods; ++period)
        for (int day = 0; day < days; ++day) {
            // value() yields a default cell where the grid holds none, so a generation smaller
            // than asked for shows up as a differing list and not as an index out of range.
            const TimeTable::Cell cell = grid.cells.value(period).value(day);
            cells << cell.text + u'@' + QString::number(cell.teacherId);
        }
    return cells;
}

// The voucher-type window, as far as the options button reaches it: the types it is opened on.
class VoucherTypeStandIn : public shell::RecordWindow
{
public:
    // It has no parent and is a window of its own. The object name set below is the same name it
    // is registered under in the options test.
    VoucherTypeStandIn() : RecordWindow({.rightsKey = QStringLiteral("VoucherType")}, nullptr, Qt::Window)
    {
        setObjectName(QString::fromLatin1(shell::WindowVoucherType));
    }
    // Shared by all instances, because the test never gets hold of the instance that is opened. It
    // outlives a single window, so a test has to clear it before use.
    static inline QList<qint64> edited;

protected:
    void clearEntry() override {}
    bool loadEntry(qint64 refID) override
    {
        edited << refID;
        return true;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

} // namespace

// Each test starts from the same school and no stored timetable, which is why numbers such as
// "31:1" can be written out in the expectations. A test stores what it needs, opens the window
// with open(), and reads messages() afterwards; takeTexts() is compared with an empty list where
// no message may appear.
class FrmTimeTableTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // The fixture has to exist first, since company() reads through it. The administrator's login
    // is the default for all tests; those about rights log in as a clerk later, before they open
    // the window.
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        test::timetableschool::fill(company());
    }
    void tearDown() override
    {
        // The main window goes first, together with the time-table windows opened under it, while
        // the connection and the scripted messages they may still use are alive.
        m_main.reset();
        m_fixture.reset();
    }

    // These two are valid only between setUp and tearDown, because both dereference the fixture.
    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window as the dispatcher opens it, a child of the main window; nullptr when its
    // LoadWindow refused.
    frmTimeTable *open(const VoucherLoad &request = timeTableLoad())
    {
        return test::openVoucherWindow<frmTimeTable>(m_main, request);
    }

    // The generation the module gives for the classes, read as the window reads them.
    TimeTable::Generation generated(const QList<TimeTable::ChosenClass> &classes, int periods, int days)
    {
        // The ids are passed in the order of the classes. The classes must be given in list order,
        // BCom before BSc, or the resulting grids and balances will not line up with the window's.
        QList<qint64> ids;
        for (const TimeTable::ChosenClass &chosen : classes)
            ids << chosen.classId;
        return TimeTable::Generate(classes, TimeTable::ReadClassSubjects(company(), ids), periods, days);
    }

    // Declared before m_main, so that it is destroyed after it even when tearDown has not run;
    // this is the same order as in tearDown.
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;

private Q_SLOTS:
    // The window as it opens: its captions, every class by name, nothing chosen, the views
    // empty with summaries of 0.
    void theWindowOpensOnAnEmptyChoice()
    {
        frmTimeTable *window = open();
        QVERIFY(window);
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Time Table"));
        // Finds a label by its object name, so a label renamed in the window has to be renamed in
        // these checks too.
        const auto label = [&](const char *name) {
            return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(
            (QStringList{label("lblDays"), label("lblPeriods"), label("lblSubjectPeriodsCaption"),
                         label("lblTeacherCaption"), window->fraResources->title()}),
            (QStringList{"Total Days/ Week:", "Periods / Day:", "Periods / Week:", "Teacher / Periods:", "Resources"}));
        QCOMPARE(
            (QStringList{window->cmdSave->text(), window->cmdcancel->text(), window->cmdREfresh->text(),
                         window->cmdPrint1->text(), window->cmdClose->text(), window->optClassWise->text(),
                         window->optTeacher->text()}),
            (QStringList{"Save [F5]", "Delete [F7]", "Refresh [F8]", " &Print [F6]", "&Close", "Class", "Teacher"}));
        QCOMPARE(window->txtDays->text(), QStringLiteral("5"));
        QCOMPARE(window->txtPeriods->text(), QStringLiteral("7"));
        QCOMPARE(listTexts(window->lstClass), (QStringList{BComName, BScName}));
        // The item carries its class id beside the name; the id is what a timetable stores.
        QCOMPARE(window->lstClass->item(0)->data(Qt::UserRole).toLongLong(), BComClass);
        QCOMPARE(chosenClasses(window->lstClass), QStringList());
        QCOMPARE(window->msgResources->textMatrix(0, 9).trimmed(), QStringLiteral("BalancePeriods"));
        // One row means just the heading: with no class chosen there are no resources and no
        // teachers.
        QCOMPARE(window->msgResources->rows(), 1);
        QCOMPARE(window->msgTeacher->rows(), 1);
        QCOMPARE(window->lblSubjectPeriods->text(), QStringLiteral("0"));
        QCOMPARE(window->lblTeacher->text(), QStringLiteral("0"));
        QCOMPARE(tabTexts(window->sstMain), QStringList{"General"});
        QCOMPARE(tabTexts(window->sstTeacher), QStringList{"General"});
        QVERIFY(window->fraResources->isVisible());
        QVERIFY(!window->sstTeacher->isVisible());
    }

    // Choosing classes generates their timetables: the resources with their balances and
    // colours, a tab and a grid per class and per teacher, the summaries; each further click
    // generates again.
    void choosingClassesDrawsTheirTimetables()
    {
        frmTimeTable *window = open();
        QVERIFY(window);
        // BSc is clicked before BCom on purpose. The tabs, rows and grids must still come out in
        // list order, BCom first. The second click also shows that a plain click adds to the
        // choice without dropping the first class.
        clickClass(window->lstClass, BScName);
        QCOMPARE(tabTexts(window->sstMain), (QStringList{"General", BScName}));
        QCOMPARE(tabTexts(window->sstTeacher), (QStringList{"General", "T1", "T2", "T3"}));
        clickClass(window->lstClass, BComName);
        QCOMPARE(chosenClasses(window->lstClass), (QStringList{BComName, BScName}));
        QCOMPARE(messages().takeTexts(), QStringList());

        // By class name; in a class the class teacher's subject first, then by priority.
        const ui::FlexGrid &resources = *window->msgResources;
        // One row per class and subject. The third line, for example, is BSc's Physics, taught by
        // T1 with 6 periods a week in column 7. Column 9, the balance, is left out here and
        // compared with the generation further down.
        QCOMPARE(gridLines(resources, {0, 1, 2, 3, 4, 5, 6, 7, 8}),
                 (QStringList{"1|BCom(21/22)|2|T2|2|Maths|56|5|2", "2|BCom(21/22)|2|T1|1|Physics|5|4|",
                              "3|BSc(21/22)|1|T1|1|Physics|5|6|1", "4|BSc(21/22)|1|T2|2|Chemistry|51|4|",
                              "5|BSc(21/22)|1|T3|4|Maths|56|3|"}));
        // Width 0 hides these columns from the user, but their text can still be read, as the
        // comparison above does.
        for (int col : {2, 4, 6, 8})
            QCOMPARE(resources.colWidth(col), 0);
        // The class teacher teaches his own class's Physics, not the other class's.
        const QList<bool> green{true, false, true, false, false};
        // Data row i sits at grid row i + 1, below the heading. Comparing the test for green with
        // a bool leaves open which colour the other cells have.
        for (int i = 0; i < green.size(); ++i)
            QCOMPARE(resources.cellBackColor(1 + i, 3) == QColor(Qt::green), green.at(i));

        // He is the class's class teacher in every subject he teaches it, his own or not.
        company().execute(QStringLiteral("UPDATE tblClassSubject SET blnClassTeacher = 0 WHERE ClassID = ?"),
                          {BScClass});
        // Changing the database alone does not redraw anything. The first click drops BSc and the
        // second chooses it again, which generates from the changed rows. Row 3 is then BSc's
        // first subject as before, and T1 must still be green there though no subject of the class
        // carries the flag.
        clickClass(window->lstClass, BScName);
        clickClass(window->lstClass, BScName);
        QCOMPARE(resources.textMatrix(3, 3), QStringLiteral("T1"));
        QCOMPARE(resources.cellBackColor(3, 3), QColor(Qt::green));
        // Physics gets its flag back and two more clicks generate again, so that the comparisons
        // below run on the school's usual data.
        company().execute(QStringLiteral("UPDATE tblClassSubject SET blnClassTeacher = 1 WHERE ClassID = ? AND "
                                         "SubjectID = ?"),
                          {BScClass, Physics});
        clickClass(window->lstClass, BScName);
        clickClass(window->lstClass, BScName);

        const QList<TimeTable::ChosenClass> classes{{BComClass, BComName}, {BScClass, BScName}};
        // Computed after the flag is restored, since it reads the tables as they are now. Seven
        // periods and five days are the values the window opens with.
        const TimeTable::Generation expected = generated(classes, 7, 5);
        QCOMPARE(expected.balances.size(), 5);
        bool someRed = false;
        for (int i = 0; i < expected.balances.size(); ++i) {
            // Balances stand in the order of the resource rows. A balance above 0 counts periods
            // that found no place in the week, and just those cells are red.
            const int balance = expected.balances.at(i);
            QCOMPARE(resources.textMatrix(1 + i, 9), QString::number(balance));
            QCOMPARE(resources.cellBackColor(1 + i, 9) == QColor(Qt::red), balance > 0);
            someRed = someRed || balance > 0;
        }
        // Six Physics periods of the class teacher in a week of five days: one stays over.
        QVERIFY(someRed);
        QCOMPARE(resources.textMatrix(3, 9), QStringLiteral("1"));
        // The sum of the periods in column 7: 5 + 4 + 6 + 4 + 3 = 22.
        QCOMPARE(window->lblSubjectPeriods->text(), QStringLiteral("22"));
        QCOMPARE(window->lblTeacher->text(), QStringLiteral("126"));
        // Per teacher: periods to teach, periods in the week, periods left free. The week has 7 *
        // 5 = 35. T1 teaches 4 + 6 = 10 and keeps 25, T2 teaches 5 + 4 = 9 and keeps 26, T3
        // teaches 3 and keeps 32.
        QCOMPARE(gridLines(*window->msgTeacher, {0, 1, 2, 3, 4}),
                 (QStringList{"1|T1|10|35|25", "2|T2|9|35|26", "3|T3|3|35|32"}));
        QCOMPARE(window->msgTeacher->rowData(3), Deepa);

        // A grid per class, in list order, as the module generates it: five days of seven
        // periods, each cell with its teacher.
        QCOMPARE(tabTexts(window->sstMain), (QStringList{"General", BComName, BScName}));
        QCOMPARE(window->classGrids().size(), 2);
        for (int k = 0; k < 2; ++k) {
            const ui::FlexGrid &grid = *window->classGrids().at(k);
            // Seven periods and the heading. Columns 1 to 5 are the shown days; columns 6 and 7
            // exist as well but have width 0 in a week of five days.
            QCOMPARE(grid.rows(), 8);
            QCOMPARE(grid.textMatrix(0, 0).trimmed(), QStringLiteral("Period SLNo"));
            QCOMPARE(grid.textMatrix(0, 2).trimmed(), QStringLiteral("TuesDay"));
            QCOMPARE(grid.textMatrix(7, 0), QStringLiteral("Period 7"));
            QCOMPARE(grid.colWidth(5), 80);
            QCOMPARE(grid.colWidth(6), 0);
            QCOMPARE(grid.colWidth(7), 0);
            QCOMPARE(weekCells(grid), weekCells(expected.classGrids.at(k), 7, 5));
        }
        const ui::FlexGrid &bsc = *window->classGrids().at(1);
        // The class teacher's subject opens every day; the others fill the week period by period.
        for (int day = 1; day <= 5; ++day) {
            // A cell's text is the teacher's name, a dash and the first five letters of the
            // subject, so Physics appears as "Physi" and Chemistry as "Chemi".
            QCOMPARE(bsc.textMatrix(1, day), QStringLiteral("T1-Physi"));
            QCOMPARE(bsc.cellData(1, day, Qt::UserRole).toLongLong(), Anil);
        }
        // These cells show that a teacher is not placed in two classes at once. On the first day
        // T2 opens BCom while T1 opens BSc; in the second period they change over, T1 to BCom's
        // Physics and T2 to BSc's Chemistry.
        QCOMPARE(window->classGrids().at(0)->textMatrix(1, 1), QStringLiteral("T2-Maths"));
        QCOMPARE(window->classGrids().at(0)->textMatrix(2, 1), QStringLiteral("T1-Physi"));
        QCOMPARE(bsc.textMatrix(2, 1), QStringLiteral("T2-Chemi"));
        QCOMPARE(bsc.textMatrix(2, 2), QStringLiteral("T3-Maths"));
        QCOMPARE(bsc.cellData(2, 2, Qt::UserRole).toLongLong(), Deepa);

        // Choosing a tab shows its own grid only.
        QVERIFY(window->fraResources->isVisible());
        clickTab(window->sstMain, BScName);
        QVERIFY(bsc.isVisible());
        QVERIFY(!window->fraResources->isVisible());
        QVERIFY(!window->classGrids().at(0)->isVisible());

        // The teacher view: a grid per teacher, each cell the class's name and its cell.
        QTest::mouseClick(window->optTeacher, Qt::LeftButton);
        QVERIFY(window->sstTeacher->isVisible());
        QVERIFY(!window->sstMain->isVisible());
        QVERIFY(window->msgTeacher->isVisible());
        QCOMPARE(window->teacherGrids().size(), 3);
        // The teacher grids stand in the order of the teacher tabs, T1, T2, T3, in the window and
        // in the generation alike.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(weekCells(*window->teacherGrids().at(k)), weekCells(expected.teacherGrids.at(k), 7, 5));
        clickTab(window->sstTeacher, QStringLiteral("T1"));
        const ui::FlexGrid &anil = *window->teacherGrids().at(0);
        QVERIFY(anil.isVisible());
        QVERIFY(!window->msgTeacher->isVisible());
        // Class name and cell text are joined without a separator. The two cells mirror the class
        // grids: T1 is in BSc in period 1 and in BCom in period 2.
        QCOMPARE(anil.textMatrix(1, 1), QStringLiteral("BSc(21/22)T1-Physi"));
        QCOMPARE(anil.textMatrix(2, 1), QStringLiteral("BCom(21/22)T1-Physi"));
        QCOMPARE(window->teacherGrids().at(1)->textMatrix(1, 3), QStringLiteral("BCom(21/22)T2-Maths"));

        // A class no longer chosen leaves the views.
        QTest::mouseClick(window->optClassWise, Qt::LeftButton);
        // Clicking a chosen class drops it. Only BSc's three subjects remain, which with the
        // heading makes the four rows checked below.
        clickClass(window->lstClass, BComName);
        QCOMPARE(tabTexts(window->sstMain), (QStringList{"General", BScName}));
        QCOMPARE(window->classGrids().size(), 1);
        QCOMPARE(resources.rows(), 4);
        QVERIFY(window->fraResources->isVisible());
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // The days of the week never go above seven: typing more turns the box back to 5. The
    // periods of a day have no such limit.
    void daysAboveSevenTurnBackToFive_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("8 days") << "txtDays"
                                << "8"
                                << "5";
        QTest::newRow("7 days") << "txtDays"
                                << "7"
                                << "7";
        QTest::newRow("12 days") << "txtDays"
                                 << "12"
                                 << "5";
        QTest::newRow("12 periods") << "txtPeriods"
                                    << "12"
                                    << "12";
    }
    void daysAboveSevenTurnBackToFive()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        frmTimeTable *window = open();
        QVERIFY(window);
        // The box is found by its object name, so one test body serves both the days and the
        // periods.
        auto *edit = window->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        // The old value is deleted first, so the box passes through empty. The text then arrives
        // key by key: for "12" the box holds "1", which is allowed, and turns back to 5 only when
        // the second key makes it 12.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // The checks stop the save in their order, each with its message and the focus on its
    // field; nothing is stored.
    void theChecksStopTheSaveInTheirOrder_data()
    {
        QTest::addColumn<QString>("periods");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // This row fails all three checks and must show the periods message alone. "no days" fails
        // the last two in the same way, and together they prove the order periods, days, class.
        // The blank row has a class and days, so it is the empty box by itself that stops the
        // save, just as 0 does.
        QTest::newRow("no periods") << "0"
                                    << "0" << false << NoPeriods << "txtPeriods";
        QTest::newRow("periods blank") << ""
                                       << "5" << true << NoPeriods << "txtPeriods";
        QTest::newRow("no days") << "7"
                                 << "0" << false << NoDays << "txtDays";
        QTest::newRow("no class") << "7"
                                  << "5" << false << NoClass << "lstClass";
    }
    void theChecksStopTheSaveInTheirOrder()
    {
        QFETCH(QString, periods);
        QFETCH(QString, days);
        QFETCH(bool, chosen);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        frmTimeTable *window = open();
        QVERIFY(window);
        if (chosen)
            clickClass(window->lstClass, BScName);
        test::typeOver(window->txtDays, days);
        // An empty text is made with select-all and Backspace, as a user would clear the box; any
        // other value is typed over the old one.
        if (periods.isEmpty()) {
            window->txtPeriods->setFocus();
            window->txtPeriods->selectAll();
            QTest::keyClick(window->txtPeriods, Qt::Key_Backspace);
        } else {
            test::typeOver(window->txtPeriods, periods);
        }
        // F5 is pressed with the focus in the periods box, so for the days and class checks the
        // window itself must have moved the focus.
        QTest::keyClick(window->txtPeriods, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTimeTable")), 0);
        QVERIFY(window->isVisible());
    }

    // A new timetable is stored with its classes, periods and days under the next number of
    // its type; the window stays for the next one, nothing chosen, the grids as they were.
    // Opened again, it shows the same choice, generated anew; saved, it is written again under
    // its number and the window goes.
    void aSavedTimetableOpensAgain_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("edited");
        // The model's type already has number 1, stored at the start of the test, so its new
        // timetable becomes number 2. The other type counts for itself and starts at 1. After BCom
        // is dropped, the class list "2,1" shrinks to "1" under the same number.
        QTest::newRow("the model's type") << TimeTableType << "31:2:2,1:6:6"
                                          << "31:2:1:6:6";
        QTest::newRow("a type of its own") << OtherType << "131:1:2,1:6:6"
                                           << "131:1:1:6:6";
    }
    void aSavedTimetableOpensAgain()
    {
        QFETCH(qint64, type);
        QFETCH(QString, saved);
        QFETCH(QString, edited);
        addTimeTableType(company(), OtherType);
        storeTimeTable(company(),
                       {.vchtypeId = TimeTableType,
                        .timeTableId = 0,
                        .classIds = {BComClass},
                        .periodsPerDay = 7,
                        .daysPerWeek = 5});
        frmTimeTable *window = open(timeTableLoad(type));
        QVERIFY(window);
        // Periods and days are typed before the classes are clicked, so the generation runs on a
        // week of six by six.
        test::typeOver(window->txtPeriods, QStringLiteral("6"));
        test::typeOver(window->txtDays, QStringLiteral("6"));
        clickClass(window->lstClass, BComName);
        clickClass(window->lstClass, BScName);
        QTest::keyClick(window->lstClass, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedTimeTables(company()), (QStringList{"31:1:2:7:5", saved}));
        QVERIFY(window->isVisible());
        QCOMPARE(chosenClasses(window->lstClass), QStringList());
        QCOMPARE(QApplication::focusWidget(), window->lstClass);
        QCOMPARE(tabTexts(window->sstMain), (QStringList{"General", BComName, BScName}));
        // Six Physics periods fit a week of six days, one opening each day, so the sixth day
        // starts with Physics too.
        QCOMPARE(window->classGrids().at(1)->textMatrix(1, 6), QStringLiteral("T1-Physi"));
        // What was chosen went with the save: it is not saved a second time.
        QTest::keyClick(window->lstClass, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{NoClass});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTimeTable")), 2);
        window->close();

        // The second field of the expected text is the number the save gave: 2 for "31:2:2,1:6:6"
        // and 1 for the other type.
        window = open(timeTableLoad(type, true, saved.section(u':', 1, 1).toLongLong()));
        QVERIFY(window);
        QCOMPARE(window->txtPeriods->text(), QStringLiteral("6"));
        QCOMPARE(window->txtDays->text(), QStringLiteral("6"));
        QCOMPARE(chosenClasses(window->lstClass), (QStringList{BComName, BScName}));
        QCOMPARE(tabTexts(window->sstMain), (QStringList{"General", BComName, BScName}));
        const ui::FlexGrid &bsc = *window->classGrids().at(1);
        QCOMPARE(bsc.rows(), 7);
        QCOMPARE(bsc.colWidth(6), 80);
        QCOMPARE(bsc.textMatrix(1, 6), QStringLiteral("T1-Physi"));
        // The grids are not among the stored fields read here, so a reopened timetable has to
        // generate them again from its classes, periods and days; they must equal a fresh
        // generation.
        QCOMPARE(weekCells(bsc),
                 weekCells(generated({{BComClass, BComName}, {BScClass, BScName}}, 6, 6).classGrids.at(1), 6, 6));

        // Saving an opened timetable closes the window, which may delete it as well. The QPointer
        // turns null in that case, so the last check accepts a deleted window or a hidden one and
        // never touches a dead pointer.
        const QPointer<frmTimeTable> watched(window);
        clickClass(window->lstClass, BComName);
        QTest::keyClick(window->lstClass, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(storedTimeTables(company()), (QStringList{"31:1:2:7:5", edited}));
        QVERIFY(!watched || !watched->isVisible());
    }

    // A save the user may not make, or the database refuses, stores nothing: an opened timetable
    // stays as it was stored, and the window keeps what was chosen, with Save enabled.
    void aRefusedSaveLeavesTheStoredTimetable_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("shown");
        // An empty rights text leaves the administrator logged in, so those rows get as far as the
        // database. The other rows log in as a clerk and must be stopped by the permission message
        // before anything is written.
        QTest::newRow("new, no right to create") << false << "31Key|N|><"
                                                 << "User Permission denied for Creating New.";
        QTest::newRow("opened, no right to edit") << true << "31Key|E|><"
                                                  << "User Permission denied for Updation.";
        QTest::newRow("new, refused by the database") << false << ""
                                                      << "injected failure";
        QTest::newRow("opened, refused by the database") << true << ""
                                                         << "injected failure";
    }
    void aRefusedSaveLeavesTheStoredTimetable()
    {
        QFETCH(bool, edit);
        QFETCH(QString, rights);
        QFETCH(QString, shown);
        storeTimeTable(company(),
                       {.vchtypeId = TimeTableType,
                        .timeTableId = 0,
                        .classIds = {BScClass},
                        .periodsPerDay = 7,
                        .daysPerWeek = 5});
        const QStringList before = storedTimeTables(company());
        if (!rights.isEmpty())
            test::logInAsClerk(rights);
        // The timetable stored above is the first of its type, so it has number 1; a new entry
        // passes 0.
        frmTimeTable *window = open(timeTableLoad(TimeTableType, edit, edit ? 1 : 0));
        QVERIFY(window);
        clickClass(window->lstClass, BComName);
        test::typeOver(window->txtPeriods, QStringLiteral("6"));
        // The failure is in place in every row and strikes when a row with six periods is written;
        // the stored timetable has seven, so 6 marks this save. In the permission rows its message
        // must not appear, which shows that the rights are checked first. The object is held in a
        // variable so that it lasts through the key press.
        const test::InjectedFailure failure = test::InjectedFailure::whenRow(company(), QStringLiteral("tblTimeTable"),
                                                                             QStringLiteral("NEW.PeriodsPerDay = 6"));
        QTest::keyClick(window->txtPeriods, Qt::Key_F5);
        const QStringList texts = messages().takeTexts();
        QCOMPARE(texts.size(), 1);
        // Only a part is looked for, since the message may carry more text around the database's
        // error.
        QVERIFY2(texts.first().contains(shown), qPrintable(texts.first()));
        QCOMPARE(storedTimeTables(company()), before);
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        // An opened timetable already had BSc chosen, so the click adds BCom to it; in a new entry
        // BCom is the only choice.
        QCOMPARE(chosenClasses(window->lstClass), (edit ? QStringList{BComName, BScName} : QStringList{BComName}));
        QCOMPARE(window->txtPeriods->text(), QStringLiteral("6"));
    }

    // A timetable is opened by its type and number: another type's timetable of the same
    // number is not it, nor a number that is not stored.
    void aTimetableIsOpenedByItsTypeAndNumber()
    {
        addTimeTableType(company(), OtherType);
        storeTimeTable(
            company(),
            {.vchtypeId = OtherType, .timeTableId = 0, .classIds = {BComClass}, .periodsPerDay = 4, .daysPerWeek = 3});
        storeTimeTable(company(),
                       {.vchtypeId = TimeTableType,
                        .timeTableId = 0,
                        .classIds = {BScClass},
                        .periodsPerDay = 6,
                        .daysPerWeek = 6});
        // Both stored timetables are number 1 of their type. Class, periods and days all differ
        // between them, so a lookup by number alone would show in the checks below.
        frmTimeTable *window = open(timeTableLoad(OtherType, true, 1));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Time Table 131"));
        QCOMPARE(chosenClasses(window->lstClass), QStringList{BComName});
        QCOMPARE(window->txtPeriods->text(), QStringLiteral("4"));
        QCOMPARE(window->txtDays->text(), QStringLiteral("3"));
        // Type 31 has only number 1. The load of number 2 is refused, so open() gives nullptr, and
        // this happens without a message.
        QVERIFY(!open(timeTableLoad(TimeTableType, true, 2)));
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // Delete asks first; Yes deletes the timetable of its own type only and the window goes.
    // With nothing loaded the user is told so and the window goes.
    void deletingTakesOnlyItsOwnTypesTimetable_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("closes");
        // Both timetables carry number 1, so a delete that went by number alone would take both
        // lines. Each "yes" row on a stored timetable must leave the other type's line.
        const QStringList both{"31:1:1:7:5", "131:1:2:4:3"};
        QTest::newRow("stored, yes") << TimeTableType << true << true << QStringList{DeleteQuestion}
                                     << QStringList{"131:1:2:4:3"} << true;
        QTest::newRow("another type's, yes")
            << OtherType << true << true << QStringList{DeleteQuestion} << QStringList{"31:1:1:7:5"} << true;
        QTest::newRow("stored, no") << TimeTableType << true << false << QStringList{DeleteQuestion} << both << false;
        // A new entry has nothing to delete, yet the question is asked all the same; after Yes the
        // second message follows and the window closes. After No it stays open, as it does for a
        // stored timetable.
        QTest::newRow("new entry, yes") << TimeTableType << false << true << QStringList{DeleteQuestion, NotLoaded}
                                        << both << true;
        QTest::newRow("new entry, no") << TimeTableType << false << false << QStringList{DeleteQuestion} << both
                                       << false;
    }
    void deletingTakesOnlyItsOwnTypesTimetable()
    {
        QFETCH(qint64, type);
        QFETCH(bool, edit);
        QFETCH(bool, yes);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, left);
        QFETCH(bool, closes);
        addTimeTableType(company(), OtherType);
        storeTimeTable(company(),
                       {.vchtypeId = TimeTableType,
                        .timeTableId = 0,
                        .classIds = {BScClass},
                        .periodsPerDay = 7,
                        .daysPerWeek = 5});
        storeTimeTable(
            company(),
            {.vchtypeId = OtherType, .timeTableId = 0, .classIds = {BComClass}, .periodsPerDay = 4, .daysPerWeek = 3});
        frmTimeTable *window = open(timeTableLoad(type, edit, edit ? 1 : 0));
        QVERIFY(window);
        const QPointer<frmTimeTable> watched(window);
        // The answer is set before the key press, because the question is raised and answered
        // while F7 is being handled.
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        QTest::keyClick(window->lstClass, Qt::Key_F7);
        QCOMPARE(messages().takeTexts(), shown);
        QCOMPARE(storedTimeTables(company()), left);
        QCOMPARE(!watched || !watched->isVisible(), closes);
    }

    // The type's key guards the window: without the right to open it, it is not opened;
    // without the right to delete, Delete closes it and deletes nothing.
    void theTypesKeyGuardsTheWindow()
    {
        storeTimeTable(company(),
                       {.vchtypeId = TimeTableType,
                        .timeTableId = 0,
                        .classIds = {BScClass},
                        .periodsPerDay = 7,
                        .daysPerWeek = 5});
        // This clerk holds a key for type 131 only, while open() asks for type 31, so the window
        // is refused with one message.
        test::logInAsClerk(QStringLiteral("131Key|><"));
        QVERIFY(!open());
        QCOMPARE(messages().takeTexts().size(), 1);

        test::logInAsClerk(QStringLiteral("31Key|D|><"));
        frmTimeTable *window = open(timeTableLoad(TimeTableType, true, 1));
        QVERIFY(window);
        const QPointer<frmTimeTable> watched(window);
        // cmdcancel is the button captioned "Delete [F7]". The one message is the refusal, and the
        // row count below shows that the timetable is still stored.
        QTest::mouseClick(window->cmdcancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts().size(), 1);
        QVERIFY(!watched || !watched->isVisible());
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTimeTable")), 1);
    }

    // F8 reads the class list again with nothing chosen and leaves the grids as they were;
    // Esc closes the window.
    void refreshKeepsTheGridsAndEscCloses()
    {
        frmTimeTable *window = open();
        QVERIFY(window);
        clickClass(window->lstClass, BScName);
        // The name is changed behind the window's back, so seeing "Arts(21/22)" after F8 proves
        // that the list was read from the database again and not merely cleared.
        company().execute(QStringLiteral("UPDATE tblClassMaster SET ClassName = ? WHERE ClassID = ?"),
                          {QStringLiteral("Arts(21/22)"), BComClass});
        QTest::keyClick(window->lstClass, Qt::Key_F8);
        QCOMPARE(listTexts(window->lstClass), (QStringList{"Arts(21/22)", BScName}));
        QCOMPARE(chosenClasses(window->lstClass), QStringList());
        QCOMPARE(tabTexts(window->sstMain), (QStringList{"General", BScName}));
        QCOMPARE(window->classGrids().at(0)->textMatrix(1, 1), QStringLiteral("T1-Physi"));
        QCOMPARE(window->msgResources->rows(), 4);
        // The grids still show BSc, but the choice behind them is gone: a save must ask for a
        // class instead of storing what is on display.
        QTest::keyClick(window->lstClass, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{NoClass});

        const QPointer<frmTimeTable> watched(window);
        QTest::keyClick(window->lstClass, Qt::Key_Escape);
        QVERIFY(!watched || !watched->isVisible());
    }

    // The options button opens the voucher-type window on the window's own type.
    void theOptionsButtonEditsItsVoucherType()
    {
        addTimeTableType(company(), OtherType);
        frmTimeTable *window = open(timeTableLoad(OtherType));
        QVERIFY(window);
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowVoucherType),
                                    [] { return new VoucherTypeStandIn; });
        VoucherTypeStandIn::edited.clear();
        QTest::mouseClick(window->CmdOptions, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        // Exactly one load, and on 131: the button must pass the window's own type, not the parent
        // type 31.
        QCOMPARE(VoucherTypeStandIn::edited, QList<qint64>{OtherType});
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the class
// is complete; without it the test would not link.
TAVRIN_REGISTER_TEST(FrmTimeTableTest)

#include "tst_frmtimetable.moc"
