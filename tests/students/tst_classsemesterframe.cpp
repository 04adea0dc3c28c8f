#include "Audit.h"
#include "ClassSchool.h"
#include "RecordingFeePoster.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/ClassSemesterFrame.h"
#include "students/ClassSemesterQueries.h"
#include "students/ClassSemesters.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::test::classschool;

namespace {

using Frame = ClassSemesterFrame;
using Answer = ui::MsgResult;

constexpr qint64 ClassVoucherType = 23;
// A course without a plan, and its class: added where a case needs them.
constexpr qint64 MCom = 3;
constexpr qint64 MComClass = 3;
// An active structure without a line.
constexpr qint64 EmptyStructure = 4;

enum Tab { StudentsTab = 0, SubjectsTab = 1, StructuresTab = 2 };

const QString Closing = QStringLiteral("Successfully joined %1 entries and Fees joining failed for %2 entries.");
const QString SubjectsQuestion = QStringLiteral("Do you wish to save the class without subject details?");
const QString RemoveQuestion = QStringLiteral("Are you sure you want to delete the student from class.");

QString overlapText(const QString &name)
{
    return QStringLiteral("The student %1 is already joined to a semester in this period. Please correct the "
                          "informations and try again.")
        .arg(name);
}

QString otherCourseQuestion(const QString &name)
{
    return QStringLiteral("The student %1 is already joined to another class in this period. Are you sure to "
                          "continue?")
        .arg(name);
}

void addPlanlessClass(db::Connection &company)
{
    insert(company, "tblCourse", {{"CourseID", MCom}, {"CourseName", "MCom"}});
    insert(company, "tblClassMaster",
           {{"ClassID", MComClass},
            {"ClassName", "MCom(21/22)"},
            {"CourseID", MCom},
            {"StartDate", QDate(2021, 6, 1)},
            {"EndDate", QDate(2022, 5, 31)},
            {"Deactive", 0},
            {"VchtypeID", ClassVoucherType}});
}

void addEmptyStructure(db::Connection &company)
{
    insert(company, "tblFeesStructure",
           {{"FSID", EmptyStructure},
            {"FSName", "EMPTY"},
            {"FromDate", QDate(2021, 6, 1)},
            {"ToDate", QDate(2022, 5, 31)},
            {"Deactivate", 0}});
}

void membership(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId, const QDate &start,
                const QDate &end, int rollNumber = 1)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", studentId},
            {"RollNUmber", rollNumber},
            {"SLNo", rollNumber},
            {"FeesJoiningID", 0},
            {"ClassTeacherID", Anil},
            {"DefFeeID", 0},
            {"SemStartDate", start},
            {"SemEndDate", end},
            {"Deactive", 0}});
}

// The frame as the class window's toolbar opens it: its lists filled, then a new class semester
// prepared or a stored one loaded, shown in the window's place.
std::unique_ptr<Frame> openFrame(const Frame::Context &context, const std::function<bool(Frame &)> &prepare)
{
    auto frame = std::make_unique<Frame>();
    frame->resize(1040, 560);
    frame->setContext(context);
    frame->fillLists();
    frame->fillStructureList(context.editMode);
    if (!prepare(*frame))
        return nullptr;
    frame->show();
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame.get()))
        return nullptr;
    return frame;
}

// "New" on a semester node of the class.
std::unique_ptr<Frame> openNew(qint64 classId = BScClass, qint64 nodeSemesterId = Sem1)
{
    return openFrame({.vchTypeId = ClassVoucherType, .nodeClassId = classId, .nodeSemesterId = nodeSemesterId},
                     [classId](Frame &frame) {
                         frame.prepareNew(classId);
                         return true;
                     });
}

// "Edit" on the class semester's node.
std::unique_ptr<Frame> openStored(qint64 classId, qint64 semesterId)
{
    return openFrame(
        {.vchTypeId = ClassVoucherType, .editMode = true, .nodeClassId = classId, .nodeSemesterId = semesterId},
        [=](Frame &frame) { return frame.loadClassSemester(classId, semesterId); });
}

// A user picks from a drop-down list by typing the item's first letters, after a pause long
// enough to start a new search.
void pick(QComboBox *list, const QString &typed, const QString &expected)
{
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, typed);
    QCOMPARE(list->currentText(), expected);
}

void showTab(Frame &frame, Tab tab)
{
    QTabBar *bar = frame.sstSubjects->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(frame.sstSubjects->currentIndex(), int(tab));
    // The page takes its place before the user's next click.
    QCoreApplication::processEvents();
}

void clickCell(ui::FlexGrid *grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), col);
}

// A grid's rows below the heading as "cell|cell|...#row data".
QStringList gridRows(const ui::FlexGrid *grid)
{
    QStringList rows;
    for (int row = 1; row < grid->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->cols(); ++col)
            cells.append(grid->textMatrix(row, col));
        rows.append(cells.join(u'|') + u'#' + QString::number(grid->rowData(row)));
    }
    return rows;
}

// The admission numbers of the students grid's rows, in order; a row without a student is "-".
QStringList gridStudents(const Frame &frame)
{
    QStringList students;
    for (int row = 1; row < frame.msgStudents->rows() - 1; ++row) {
        const QString admissionNo = frame.msgStudents->textMatrix(row, 2);
        students.append(admissionNo.isEmpty() ? QStringLiteral("-") : admissionNo);
    }
    return students;
}

QStringList listedStudents(const QTreeWidget *list)
{
    QStringList students;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        students.append(list->topLevelItem(i)->text(2));
    return students;
}

QStringList tickedStudents(const QTreeWidget *list)
{
    QStringList students;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            students.append(list->topLevelItem(i)->text(2));
    }
    return students;
}

// Selects the student's row in the search list and ticks (or unticks) it with the space bar.
void tick(QTreeWidget *list, const QString &admissionNo)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->text(2) != admissionNo)
            continue;
        const QPoint at(list->header()->sectionViewportPosition(2) + 4, list->visualItemRect(item).center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(list->currentItem(), item);
        QTest::keyClick(list, Qt::Key_Space);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("No student %1 in the list").arg(admissionNo)));
}

void loadFromAdmission(Frame &frame, const QString &course = QStringLiteral("BSc"))
{
    QTest::mouseClick(frame.optAdmission, Qt::LeftButton);
    QVERIFY(frame.cmdLoadAdmission->isVisible());
    pick(frame.cboCourseAdmission, course, course);
    QTest::mouseClick(frame.cmdLoadAdmission, Qt::LeftButton);
}

// The students found by "Load From Adm" for the course, ticked and moved into the class.
void moveIn(Frame &frame, const QStringList &admissionNos)
{
    loadFromAdmission(frame);
    for (const QString &admissionNo : admissionNos)
        tick(frame.lsvStudents, admissionNo);
    QTest::mouseClick(frame.cmdMoveChecked, Qt::LeftButton);
}

// The students moved in one by one, so that the grid holds them in the order given.
void moveInOrder(Frame &frame, const QStringList &admissionNos)
{
    for (const QString &admissionNo : admissionNos)
        moveIn(frame, {admissionNo});
}

// The teacher of a subject row, chosen in its floating list.
void chooseTeacher(Frame &frame, int row, const QString &typed, const QString &teacher)
{
    showTab(frame, SubjectsTab);
    // Enter may have opened the list on the cell already: the user is in it.
    if (!frame.cboFloatTeacher->isVisible() || frame.msgSubjects->row() != row || frame.msgSubjects->col() != 3)
        clickCell(frame.msgSubjects, row, 3);
    QVERIFY(frame.cboFloatTeacher->isVisible());
    pick(frame.cboFloatTeacher, typed, teacher);
    QTest::keyClick(frame.cboFloatTeacher, Qt::Key_Return);
}

// A category's structure, chosen in the floating list and left with Enter.
void chooseStructure(Frame &frame, int row, const QString &typed, const QString &structure)
{
    if (!frame.cboFeesStructure->isVisible() || frame.msgFeesStructure->row() != row)
        clickCell(frame.msgFeesStructure, row, 2);
    QVERIFY(frame.cboFeesStructure->isVisible());
    pick(frame.cboFeesStructure, typed, structure);
    QTest::keyClick(frame.cboFeesStructure, Qt::Key_Return);
}

void tickCategoryJoining(Frame &frame)
{
    showTab(frame, StructuresTab);
    // On the box itself: the check box runs the page's width, its caption does not.
    QTest::mouseClick(frame.chkCategoryFeesJoining, Qt::LeftButton, {},
                      QPoint(6, frame.chkCategoryFeesJoining->height() / 2));
    QVERIFY(frame.chkCategoryFeesJoining->isChecked());
}

// "StudentID:RollNUmber:FeesJoiningID:DefFeeID" of the class semester's members, by roll number.
QStringList storedMembers(db::Connection &company, qint64 classId = BScClass, qint64 semesterId = Sem1)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, RollNUmber, FeesJoiningID, DefFeeID FROM tblClassStudents"
                       " WHERE ClassID = ? AND SemesterID = ? ORDER BY RollNUmber, StudentID"),
        {classId, semesterId});
    QStringList members;
    for (int r = 0; r < rows.recordCount(); ++r) {
        members.append(QStringLiteral("%1:%2:%3:%4")
                           .arg(rows.value(r, QStringLiteral("StudentID")).toLongLong())
                           .arg(rows.value(r, QStringLiteral("RollNUmber")).toLongLong())
                           .arg(rows.value(r, QStringLiteral("FeesJoiningID")).toLongLong())
                           .arg(rows.value(r, QStringLiteral("DefFeeID")).toLongLong()));
    }
    return members;
}

// "StudentID:FSID:VchID" of every stored fees joining, once per joining.
QStringList storedJoinings(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT StudentID, FSID, VchID FROM tblFeesJoining ORDER BY StudentID, VchID"));
    QStringList joinings;
    for (int r = 0; r < rows.recordCount(); ++r) {
        joinings.append(QStringLiteral("%1:%2:%3")
                            .arg(rows.value(r, QStringLiteral("StudentID")).toLongLong())
                            .arg(rows.value(r, QStringLiteral("FSID")).toLongLong())
                            .arg(rows.value(r, QStringLiteral("VchID")).toLongLong()));
    }
    return joinings;
}

qint64 classSemesterRows(db::Connection &company)
{
    qint64 rows = 0;
    for (const char *table : {"tblClassStudents", "tblClassSubject", "tblClassFeesStructure", "tblFeesJoining"})
        rows += test::rowCount(company, QString::fromLatin1(table));
    return rows;
}

// A class semester stored as a save before left it: Bindu then Arun, Physics taught by Anil,
// the GENERAL category paying GENERAL 2021.
void storeSemester(db::Connection &company)
{
    ClassSemesters::ClassSemester semester{.classId = BScClass,
                                           .semesterId = Sem1,
                                           .classTeacherId = Anil,
                                           .semStartDate = QDate(2021, 6, 1),
                                           .semEndDate = QDate(2021, 11, 30)};
    semester.members = {{.studentId = 2, .admissionNo = QStringLiteral("102"), .studentName = QStringLiteral("x")},
                        {.studentId = 1, .admissionNo = QStringLiteral("101"), .studentName = QStringLiteral("y")}};
    semester.subjects = {{.subjectId = Physics, .periodsInAweek = 4, .teacherId = Anil}};
    semester.structures = {{.categoryId = General, .fsId = GeneralStructure}, {.categoryId = StaffChild}};
    db::Transaction transaction(company);
    ClassSemesters::SaveClassSemester(transaction, semester, {.userName = QStringLiteral("ADMIN")});
    transaction.commit();
}

} // namespace

class ClassSemesterFrameTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Laid out for the class window on a 1366 by 768 screen, beside the tree.
    void theFrameFitsBesideTheTreeOnASmallScreen()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        fill(fixture.company());
        auto frame = openNew();
        QVERIFY(frame);
        const QSize needed = frame->minimumSizeHint();
        QVERIFY2(needed.width() <= 1040 && needed.height() <= 560,
                 qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
    }

    // The class brings its dates, its course's semesters (the node's chosen) and that
    // semester's subjects from the course plan, teachers still to choose; the categories wait
    // for their structures.
    void choosingTheClassProposesItsSemesterAndSubjects_data()
    {
        QTest::addColumn<qint64>("nodeSemester");
        QTest::addColumn<QString>("semester");
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<QString>("periods");
        QTest::newRow("first semester") << Sem1 << "SEM 1"
                                        << QStringList{"1|Physics|4||#5", "2|Chemistry|3||#51", "||||#0"} << "7";
        QTest::newRow("second semester") << Sem2 << "SEM 2" << QStringList{"1|Maths|5||#56", "||||#0"} << "5";
    }
    void choosingTheClassProposesItsSemesterAndSubjects()
    {
        QFETCH(qint64, nodeSemester);
        QFETCH(QString, semester);
        QFETCH(QStringList, subjects);
        QFETCH(QString, periods);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        fill(fixture.company());

        auto frame = openNew(BScClass, nodeSemester);
        QVERIFY(frame);
        QCOMPARE(frame->cboClassName->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(frame->cboSemesterName->count(), 2);
        QCOMPARE(frame->cboSemesterName->currentText(), semester);
        QCOMPARE(frame->lblClassStart->text(), QStringLiteral("01-Jun-2021"));
        QCOMPARE(frame->lblClassEnd->text(), QStringLiteral("31-May-2022"));
        QCOMPARE(frame->dtpSemStart->date(), QDate(2021, 6, 1));
        QCOMPARE(frame->dtpSemEnd->date(), QDate(2021, 12, 1));
        QCOMPARE(frame->dtpSemStart->minimumDate(), QDate(2021, 6, 1));
        QCOMPARE(frame->cboClassTEacher->currentText(), QStringLiteral("Anil"));
        QCOMPARE(gridRows(frame->msgSubjects), subjects);
        QCOMPARE(frame->lblSubjectPeriods->text(), periods);
        QCOMPARE(gridRows(frame->msgFeesStructure), (QStringList{"1|GENERAL|||#1", "2|STAFF CHILD|||#2", "||||#0"}));
        QCOMPARE(gridRows(frame->msgStudents), QStringList{"|||||#0"});
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Another semester, or "Refresh", puts the plan's subjects back, the teachers chosen for
    // them gone; a class whose course has no plan leaves the semesters empty and the subjects
    // as they were.
    void theSubjectsFollowTheSemesterChosen()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        addPlanlessClass(company);
        auto frame = openNew();
        QVERIFY(frame);
        const QStringList firstSemester{"1|Physics|4||#5", "2|Chemistry|3||#51", "||||#0"};

        chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));
        QCOMPARE(gridRows(frame->msgSubjects).first(), QStringLiteral("1|Physics|4|Anil|1#5"));
        QTest::mouseClick(frame->cmdRefresh, Qt::LeftButton);
        QCOMPARE(gridRows(frame->msgSubjects), firstSemester);

        QTest::keyClick(frame->cboSemesterName, Qt::Key_Down);
        QCOMPARE(frame->cboSemesterName->currentText(), QStringLiteral("SEM 2"));
        QCOMPARE(gridRows(frame->msgSubjects), (QStringList{"1|Maths|5||#56", "||||#0"}));
        QCOMPARE(frame->lblSubjectPeriods->text(), QStringLiteral("5"));

        pick(frame->cboClassName, QStringLiteral("M"), QStringLiteral("MCom(21/22)"));
        QCOMPARE(frame->cboSemesterName->count(), 0);
        QCOMPARE(gridRows(frame->msgSubjects), (QStringList{"1|Maths|5||#56", "||||#0"}));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // A teacher is offered for a subject when his main subjects name it as one of their
    // entries, whatever blanks surround it; a number that merely contains it is another subject.
    void subjectTeachersHoldTheSubjectAsAnEntry_data()
    {
        QTest::addColumn<QVariant>("mainSubjects");
        QTest::addColumn<qint64>("subject");
        QTest::addColumn<bool>("offered");
        QTest::newRow("the one entry") << QVariant("5") << Physics << true;
        QTest::newRow("entries beginning with it") << QVariant("51,56") << Physics << false;
        QTest::newRow("a longer number ending with it") << QVariant("15,25") << Physics << false;
        QTest::newRow("the last entry, after a blank") << QVariant("51, 5") << Physics << true;
        QTest::newRow("the first entry, blanks round it") << QVariant(" 5 ,51") << Physics << true;
        QTest::newRow("a later entry") << QVariant("51,56") << Maths << true;
        QTest::newRow("none") << QVariant(QString()) << Physics << false;
        QTest::newRow("null") << QVariant() << Physics << false;
    }
    void subjectTeachersHoldTheSubjectAsAnEntry()
    {
        QFETCH(QVariant, mainSubjects);
        QFETCH(qint64, subject);
        QFETCH(bool, offered);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        fill(company);
        company.execute(QStringLiteral("UPDATE tblEmployee SET MainSubjectids = ? WHERE EmpID = ?"),
                        {mainSubjects, Anil});

        QList<qint64> teachers;
        for (const shell::PickEntry &teacher : ClassSemesterQueries::SubjectTeachers(company, subject))
            teachers.append(teacher.id);
        QCOMPARE(teachers.contains(Anil), offered);
        // The clerk's main subject is 5 too, but he does not teach.
        QVERIFY(!teachers.contains(Clerk));
    }

    // The subject's name cannot be typed over; its periods can; the teacher list of a row
    // holds its subject's teachers, and the one chosen fills the name and the hidden id.
    void theSubjectEditorsFillTheirRow()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        fill(fixture.company());
        auto frame = openNew();
        QVERIFY(frame);
        showTab(*frame, SubjectsTab);

        clickCell(frame->msgSubjects, 1, 1);
        QVERIFY(frame->txtfloat->isVisible());
        QTest::keyClicks(frame->txtfloat, QStringLiteral("x"));
        QTest::keyClick(frame->txtfloat, Qt::Key_Backspace);
        QCOMPARE(frame->txtfloat->text(), QStringLiteral("Physics"));
        QTest::keyClick(frame->txtfloat, Qt::Key_Return);
        QCOMPARE(frame->msgSubjects->col(), 2);
        QVERIFY(!frame->txtfloat->isReadOnly());
        frame->txtfloat->selectAll();
        QTest::keyClicks(frame->txtfloat, QStringLiteral("6"));
        QTest::keyClick(frame->txtfloat, Qt::Key_Return);

        QCOMPARE(frame->msgSubjects->col(), 3);
        QVERIFY(frame->cboFloatTeacher->isVisible());
        QCOMPARE(frame->cboFloatTeacher->count(), 1);
        QCOMPARE(frame->cboFloatTeacher->itemText(0), QStringLiteral("Anil"));
        pick(frame->cboFloatTeacher, QStringLiteral("A"), QStringLiteral("Anil"));
        QTest::keyClick(frame->cboFloatTeacher, Qt::Key_Return);

        clickCell(frame->msgSubjects, 2, 3);
        QCOMPARE(frame->cboFloatTeacher->count(), 1);
        QCOMPARE(frame->cboFloatTeacher->itemText(0), QStringLiteral("Beena"));
        pick(frame->cboFloatTeacher, QStringLiteral("B"), QStringLiteral("Beena"));
        // Back on the first row the list is that row's again, its teacher chosen.
        clickCell(frame->msgSubjects, 1, 3);
        QCOMPARE(frame->cboFloatTeacher->count(), 1);
        QCOMPARE(frame->cboFloatTeacher->currentText(), QStringLiteral("Anil"));

        QCOMPARE(gridRows(frame->msgSubjects),
                 (QStringList{"1|Physics|6|Anil|1#5", "2|Chemistry|3|Beena|2#51", "||||#0"}));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // The structure grid takes choices only while category joining is ticked. The structure
    // chosen reaches its row, name and FSID, when the editor is left; Esc gives both back; and
    // the save joins each student to his own category's structure.
    void theStructureChosenIsTheOneJoined()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        test::RecordingFeePoster poster;
        auto frame = openNew();
        QVERIFY(frame);
        QSignalSpy savedNew(frame.get(), &Frame::savedNew);
        QSignalSpy closed(frame.get(), &Frame::closed);
        moveIn(*frame, {QStringLiteral("101"), QStringLiteral("103")});
        chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));

        showTab(*frame, StructuresTab);
        QVERIFY(!frame->msgFeesStructure->isEnabled());
        tickCategoryJoining(*frame);
        QVERIFY(frame->msgFeesStructure->isEnabled());
        clickCell(frame->msgFeesStructure, 1, 2);
        pick(frame->cboFeesStructure, QStringLiteral("S"), QStringLiteral("STAFF 2021"));
        pick(frame->cboFeesStructure, QStringLiteral("G"), QStringLiteral("GENERAL 2021"));
        QTest::keyClick(frame->cboFeesStructure, Qt::Key_Return);
        // Enter opened the next category's row; Tab leaves the grid.
        QCOMPARE(frame->msgFeesStructure->row(), 2);
        pick(frame->cboFeesStructure, QStringLiteral("S"), QStringLiteral("STAFF 2021"));
        QTest::keyClick(frame->cboFeesStructure, Qt::Key_Tab);
        QVERIFY(!frame->cboFeesStructure->isVisible());
        const QStringList chosen{"1|GENERAL|GENERAL 2021||1#1", "2|STAFF CHILD|STAFF 2021||2#2", "||||#0"};
        QCOMPARE(gridRows(frame->msgFeesStructure), chosen);

        clickCell(frame->msgFeesStructure, 1, 2);
        pick(frame->cboFeesStructure, QStringLiteral("S"), QStringLiteral("STAFF 2021"));
        QTest::keyClick(frame->cboFeesStructure, Qt::Key_Escape);
        QCOMPARE(gridRows(frame->msgFeesStructure), chosen);

        QTest::keyClick(frame->msgFeesStructure, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList{Closing.arg(2).arg(0)});
        QCOMPARE(storedJoinings(company), (QStringList{"1:1:1", "3:2:2"}));
        QCOMPARE(storedMembers(company), (QStringList{"1:1:1:1", "3:2:2:2"}));
        for (const FeesHistoryEntry &due : poster.entries())
            QCOMPARE(due.FSID, due.StudentID == 1 ? GeneralStructure : StaffStructure);
        // The rows show the joinings they now have.
        QCOMPARE(frame->msgStudents->textMatrix(1, 5), QStringLiteral("1"));
        QCOMPARE(frame->msgStudents->textMatrix(2, 5), QStringLiteral("2"));
        QCOMPARE(test::auditActions(company), QStringList{"Created Semester/Division BSc(21/22)"});
        QCOMPARE(savedNew.count(), 1);
        QCOMPARE(closed.count(), 0);
    }

    // Course: current members of the course's classes that start between the dates; Class:
    // current members of the class in the semester; Load From Adm: every student admitted to
    // the course, whatever became of him, in the order asked.
    void theSearchListsItsStudents_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QStringList>("listed");
        const QStringList current{"101", "102", "103"};
        QTest::newRow("course") << "course" << QDate(2021, 5, 1) << current;
        QTest::newRow("course, its class starting before the dates") << "course" << QDate(2021, 6, 2) << QStringList();
        QTest::newRow("class") << "class" << QDate() << current;
        QTest::newRow("admission by name") << "by name" << QDate() << QStringList{"105", "101", "102", "103", "104"};
        QTest::newRow("admission by number")
            << "by number" << QDate() << QStringList{"101", "102", "103", "104", "105"};
    }
    void theSearchListsItsStudents()
    {
        QFETCH(QString, option);
        QFETCH(QDate, from);
        QFETCH(QStringList, listed);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        // Everyone is a member of the BCom class; the deactivated student's name comes first.
        for (qint64 student = 1; student <= 5; ++student)
            membership(company, BComClass, Sem1, student, QDate(2021, 6, 1), QDate(2021, 11, 30), int(student));
        company.execute(QStringLiteral("UPDATE tblStudent SET StudentName = 'Aaron' WHERE StudentID = 5"));
        auto frame = openNew();
        QVERIFY(frame);

        if (option == u"course") {
            QTest::mouseClick(frame->optCourse, Qt::LeftButton);
            QVERIFY(frame->cboLoadCourse->isVisible());
            QVERIFY(!frame->cboLoadClass->isVisible());
            pick(frame->cboLoadCourse, QStringLiteral("BC"), QStringLiteral("BCom"));
            frame->dtpAdmFrom->setDate(from);
            frame->dtpAdmTo->setDate(QDate(2021, 12, 31));
            QTest::mouseClick(frame->cmdShow, Qt::LeftButton);
        } else if (option == u"class") {
            QTest::mouseClick(frame->optClass, Qt::LeftButton);
            QVERIFY(frame->cboLoadClass->isVisible());
            QVERIFY(!frame->cboLoadCourse->isVisible());
            pick(frame->cboLoadClass, QStringLiteral("BC"), QStringLiteral("BCom(21/22)"));
            QCOMPARE(frame->cboSemester->currentText(), QStringLiteral("SEM 1"));
            QTest::mouseClick(frame->cmdShow, Qt::LeftButton);
        } else {
            QTest::mouseClick(option == u"by name" ? frame->optSortType_0 : frame->optSortType_1, Qt::LeftButton);
            loadFromAdmission(*frame);
        }

        QCOMPARE(listedStudents(frame->lsvStudents), listed);
        QCOMPARE(tickedStudents(frame->lsvStudents), QStringList());
        if (!listed.isEmpty()) {
            const QTreeWidgetItem *first = frame->lsvStudents->topLevelItem(0);
            const qint64 id = listed.first().toLongLong() - 100;
            QCOMPARE(first->text(0), QStringLiteral("1"));
            QCOMPARE(first->text(1), QStringLiteral("1"));
            QCOMPARE(first->text(4), QString::number(id));
            QCOMPARE(first->data(0, Qt::UserRole).toString(), QString::number(id) + QStringLiteral("Key"));
        }
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // ">>" moves the ticked students not yet in the class in before the empty last row; the
    // same ticks again add nothing; the inverse tick turns every tick over.
    void moveCheckedAddsEachStudentOnce()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        fill(fixture.company());
        auto frame = openNew();
        QVERIFY(frame);
        moveIn(*frame, {QStringLiteral("103"), QStringLiteral("101")});
        const QStringList moved{"1|1|101|Arun K Nair|1|#1", "3|3|103|Chitra Das|3|#3", "|||||#0"};
        QCOMPARE(gridRows(frame->msgStudents), moved);

        QTest::mouseClick(frame->cmdMoveChecked, Qt::LeftButton);
        QCOMPARE(gridRows(frame->msgStudents), moved);

        QTest::mouseClick(frame->chkCheckInverse, Qt::LeftButton);
        QCOMPARE(tickedStudents(frame->lsvStudents), (QStringList{"102", "104", "105"}));
        QTest::mouseClick(frame->cmdMoveChecked, Qt::LeftButton);
        QCOMPARE(gridStudents(*frame), (QStringList{"101", "103", "102", "104", "105"}));
        QCOMPARE(frame->msgStudents->textMatrix(frame->msgStudents->rows() - 1, 4), QString());
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Delete on a student's row asks before taking him out; on the empty row it does nothing.
    // An edited class semester must be the node's, and the dependency check must let him go.
    void theDeleteKeyTakesAStudentOut_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("focus");
        const QStringList both{"102", "101"};
        QTest::newRow("empty row") << false << "" << 3 << QList<Answer>{} << QStringList() << both << "";
        QTest::newRow("no") << false << "" << 1 << QList<Answer>{Answer::No} << QStringList{RemoveQuestion} << both
                            << "";
        QTest::newRow("yes") << false << "" << 1 << QList<Answer>{Answer::Yes} << QStringList{RemoveQuestion}
                             << QStringList{"101"} << "msgStudents";
        QTest::newRow("edited, nothing depends on him")
            << true << "" << 2 << QList<Answer>{Answer::Yes} << QStringList{RemoveQuestion} << QStringList{"102"}
            << "msgStudents";
        QTest::newRow("edited, a fee receipt of his")
            << true << "receipt" << 2 << QList<Answer>{}
            << QStringList{"The Student is associated with feesreceipt. The Student can't be deleted now."} << both
            << "msgStudents";
        QTest::newRow("edited, another semester chosen")
            << true << "semester" << 2 << QList<Answer>{} << QStringList{"Please select the semester properly."} << both
            << "cboSemesterName";
        QTest::newRow("edited, another class chosen")
            << true << "class" << 2 << QList<Answer>{} << QStringList{"Please select the class properly."} << both
            << "cboClassName";
    }
    void theDeleteKeyTakesAStudentOut()
    {
        QFETCH(bool, edit);
        QFETCH(QString, change);
        QFETCH(int, row);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, left);
        QFETCH(QString, focus);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        std::unique_ptr<Frame> frame;
        if (edit) {
            storeSemester(company);
            // A receipt of Arun's in another class semester does not hold him here. The receipts
            // are master rows only: the removal looks at the class, semester and student alone,
            // and a saved receipt would need a fee setup this frame never reads.
            insert(company, "tblFeesReceipt",
                   {{"VchID", 1}, {"VchNO", 1}, {"ClassID", BScClass}, {"SemesterID", Sem2}, {"StudentID", 1}});
            if (change == u"receipt")
                insert(company, "tblFeesReceipt",
                       {{"VchID", 2}, {"VchNO", 2}, {"ClassID", BScClass}, {"SemesterID", Sem1}, {"StudentID", 1}});
            frame = openStored(BScClass, Sem1);
        } else {
            frame = openNew();
            QVERIFY(frame);
            moveInOrder(*frame, {QStringLiteral("102"), QStringLiteral("101")});
        }
        QVERIFY(frame);
        QCOMPARE(gridStudents(*frame), (QStringList{"102", "101"}));
        if (change == u"semester")
            QTest::keyClick(frame->cboSemesterName, Qt::Key_Down);
        if (change == u"class")
            pick(frame->cboClassName, QStringLiteral("BC"), QStringLiteral("BCom(21/22)"));

        for (Answer answer : answers)
            fixture.messages.answer(answer);
        showTab(*frame, StudentsTab);
        clickCell(frame->msgStudents, row, 2);
        QTest::keyClick(frame->msgStudents, Qt::Key_Delete);

        QCOMPARE(fixture.messages.texts(), messages);
        QVERIFY(fixture.messages.allAnswersUsed());
        QCOMPARE(gridStudents(*frame), left);
        QCOMPARE(frame->msgStudents->textMatrix(frame->msgStudents->rows() - 1, 4), QString());
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Only the save rewrites the membership.
        if (edit)
            QCOMPARE(storedMembers(company).size(), 2);
    }

    // The checks in their order, then the questions; a case mends the faults before its own
    // and leaves those after it, so a check made out of turn shows the wrong message. Nothing
    // is written unless the save gets through, and the user is put where the fault is.
    void theSaveChecksInOrder_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("students");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        const QStringList both{"101", "102"};
        const QStringList reversed{"102", "101"};
        const QString arun = QStringLiteral("Arun K Nair");
        const QString bindu = QStringLiteral("Bindu Menon");
        const QStringList all{"no class", "no semester",  "no teacher",
                              "overlap",  "other course", "no subject teachers"};
        QTest::newRow("class") << all << both << QList<Answer>{} << QStringList{"Please select the class."}
                               << "cboClassName";
        QTest::newRow("semester") << all.mid(1) << both << QList<Answer>{} << QStringList{"Please select Semester."}
                                  << "cboSemesterName";
        QTest::newRow("class teacher") << all.mid(2) << both << QList<Answer>{} << QStringList{"Select Class Teacher "}
                                       << "cboClassTEacher";
        // Arun's other membership both overlaps and lies in another course: the overlap is told.
        QTest::newRow("overlap") << all.mid(3) << both << QList<Answer>{} << QStringList{overlapText(arun)} << "";
        QTest::newRow("other course, No")
            << all.mid(3) << reversed << QList<Answer>{Answer::No} << QStringList{otherCourseQuestion(bindu)} << "";
        QTest::newRow("other course, Yes, then the next row")
            << all.mid(3) << reversed << QList<Answer>{Answer::Yes}
            << QStringList{otherCourseQuestion(bindu), overlapText(arun)} << "";
        QTest::newRow("no students") << QStringList{"no subject teachers"} << QStringList() << QList<Answer>{}
                                     << QStringList{"Please select students for the semester."} << "cboClassName";
        QTest::newRow("subjects, No") << QStringList{"other course", "no subject teachers"} << both
                                      << QList<Answer>{Answer::Yes, Answer::No}
                                      << QStringList{otherCourseQuestion(bindu), SubjectsQuestion} << "txtfloat";
        QTest::newRow("subjects, Yes") << QStringList{"no subject teachers", "class teacher without period"} << both
                                       << QList<Answer>{Answer::Yes}
                                       << QStringList{SubjectsQuestion, Closing.arg(0).arg(0)} << "";
        QTest::newRow("class teacher without a period")
            << QStringList{"class teacher without period"} << both << QList<Answer>{}
            << QStringList{"Please allocate period for class teacher."} << "cboClassTEacher";
        QTest::newRow("saved") << QStringList() << both << QList<Answer>{} << QStringList{Closing.arg(0).arg(0)} << "";
    }
    void theSaveChecksInOrder()
    {
        QFETCH(QStringList, faults);
        QFETCH(QStringList, students);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        addPlanlessClass(company);
        if (faults.contains(u"no teacher"))
            company.execute(QStringLiteral("UPDATE tblPayCategories SET blnTeachingStaff = 0"));
        // Arun: a membership starting inside the new semester's dates, in a class of BCom.
        if (faults.contains(u"overlap"))
            membership(company, BComClass, Sem1, 1, QDate(2021, 7, 1), QDate(2021, 12, 31));
        // Bindu: a BCom membership outside the new dates, in a class that starts within the
        // BSc class's own dates though after the new semester ends.
        if (faults.contains(u"other course")) {
            company.execute(QStringLiteral("UPDATE tblClassMaster SET StartDate = ? WHERE ClassID = ?"),
                            {QDate(2022, 1, 1), BComClass});
            membership(company, BComClass, Sem2, 2, QDate(2022, 1, 1), QDate(2022, 5, 31));
        }
        const qint64 classId = faults.contains(u"no class") ? 0
            : faults.contains(u"no semester")               ? MComClass
                                                            : BScClass;
        const qint64 before = classSemesterRows(company);

        auto frame = openNew(classId, Sem1);
        QVERIFY(frame);
        moveInOrder(*frame, students);
        if (!faults.contains(u"no subject teachers") && !faults.contains(u"no semester")) {
            if (faults.contains(u"class teacher without period"))
                chooseTeacher(*frame, 2, QStringLiteral("B"), QStringLiteral("Beena"));
            else
                chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));
        }
        for (Answer answer : answers)
            fixture.messages.answer(answer);
        QTest::mouseClick(frame->cmdSaveSemester, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), messages);
        QVERIFY(fixture.messages.allAnswersUsed());
        const bool saved = messages.last().startsWith(u"Successfully");
        QCOMPARE(classSemesterRows(company) > before, saved);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (focus == u"txtfloat") {
            QCOMPARE(frame->sstSubjects->currentIndex(), int(SubjectsTab));
            QCOMPARE(frame->msgSubjects->row(), 1);
            QCOMPARE(frame->msgSubjects->col(), 1);
        }
    }

    // A member's roll number is his row in the grid: a row left blank between students takes
    // a number too.
    void rollNumbersAreTheGridRowsGapsIncluded()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        auto frame = openNew();
        QVERIFY(frame);
        moveIn(*frame, {QStringLiteral("102"), QStringLiteral("101"), QStringLiteral("103")});
        frame->msgStudents->addItem(QString(), 2);
        QCOMPARE(gridStudents(*frame), (QStringList{"101", "-", "102", "103"}));
        chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));
        QTest::mouseClick(frame->cmdSaveSemester, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList{Closing.arg(0).arg(0)});
        QCOMPARE(storedMembers(company), (QStringList{"1:1:0:0", "2:3:0:0", "3:4:0:0"}));
    }

    // The closing message counts the members joined and those whose structure had nothing to
    // join; a member given no joining names none.
    void theClosingMessageCountsTheJoinings_data()
    {
        QTest::addColumn<bool>("categoryJoining");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("without category joining")
            << false << Closing.arg(0).arg(0) << QStringList{"1:1:0:0", "2:2:0:0", "3:3:0:0"};
        QTest::newRow("a structure without lines")
            << true << Closing.arg(2).arg(1) << QStringList{"1:1:1:1", "2:2:2:1", "3:3:0:4"};
    }
    void theClosingMessageCountsTheJoinings()
    {
        QFETCH(bool, categoryJoining);
        QFETCH(QString, closing);
        QFETCH(QStringList, members);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        addEmptyStructure(company);
        test::RecordingFeePoster poster;
        auto frame = openNew();
        QVERIFY(frame);
        moveIn(*frame, {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")});
        chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));
        tickCategoryJoining(*frame);
        chooseStructure(*frame, 1, QStringLiteral("G"), QStringLiteral("GENERAL 2021"));
        chooseStructure(*frame, 2, QStringLiteral("E"), QStringLiteral("EMPTY"));
        if (!categoryJoining)
            QTest::mouseClick(frame->chkCategoryFeesJoining, Qt::LeftButton, {},
                              QPoint(6, frame->chkCategoryFeesJoining->height() / 2));
        QCOMPARE(frame->chkCategoryFeesJoining->isChecked(), categoryJoining);
        QTest::mouseClick(frame->cmdSaveSemester, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList{closing});
        QCOMPARE(storedMembers(company), members);
        QCOMPARE(frame->msgStudents->textMatrix(3, 5), QStringLiteral("0"));
        QCOMPARE(poster.entries().isEmpty(), !categoryJoining);
    }

    // A refused due is told with its own text, then "Unspecified error."; nothing of the save
    // stays, an edit's deletions included, and the frame keeps its grids with Save enabled.
    void aRefusedPostingWritesNothing_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void aRefusedPostingWritesNothing()
    {
        QFETCH(bool, edit);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        test::RecordingFeePoster poster;
        const QString refusal = QStringLiteral("The due has no cost centre.");
        poster.refuseWhen([&](const FeesHistoryEntry &due) -> std::optional<QString> {
            return due.StudentID == 1 ? std::optional<QString>(refusal) : std::nullopt;
        });
        if (edit)
            storeSemester(company);
        const QStringList storedBefore = storedMembers(company);
        const qint64 audit = test::auditRowCount(company);
        auto frame = edit ? openStored(BScClass, Sem1) : openNew();
        QVERIFY(frame);
        QSignalSpy savedNew(frame.get(), &Frame::savedNew);
        QSignalSpy closed(frame.get(), &Frame::closed);
        if (!edit) {
            moveIn(*frame, {QStringLiteral("102"), QStringLiteral("101")});
            chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));
        }
        tickCategoryJoining(*frame);
        chooseStructure(*frame, 1, QStringLiteral("G"), QStringLiteral("GENERAL 2021"));
        const QStringList grid = gridRows(frame->msgStudents);
        QTest::keyClick(frame->cboClassTEacher, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), (QStringList{refusal, QStringLiteral("Unspecified error.")}));
        QCOMPARE(fixture.messages.shown().at(0).icon(), int(ui::MsgCritical));
        QCOMPARE(fixture.messages.shown().at(1).icon(), int(ui::MsgInformation));
        QCOMPARE(storedMembers(company), storedBefore);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblFeesJoining")), qint64(0));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassSubject")), qint64(edit ? 1 : 0));
        QCOMPARE(test::auditRowCount(company), audit);
        QCOMPARE(gridRows(frame->msgStudents), grid);
        QVERIFY(frame->cmdSaveSemester->isEnabled());
        QCOMPARE(savedNew.count() + closed.count(), 0);
    }

    // Category joining with no fee routines installed: told, and nothing written.
    void categoryJoiningWithoutTheFeeRoutinesWritesNothing()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        auto frame = openNew();
        QVERIFY(frame);
        moveIn(*frame, {QStringLiteral("101")});
        chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));
        tickCategoryJoining(*frame);
        chooseStructure(*frame, 1, QStringLiteral("G"), QStringLiteral("GENERAL 2021"));
        QTest::mouseClick(frame->cmdSaveSemester, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList{QString::fromLatin1(FeesNotAvailableText)});
        QCOMPARE(classSemesterRows(company), qint64(0));
    }

    // A stored class semester comes back as it was saved, members renumbered in roll-number
    // order; its edit is saved in place under the description held since the load, and closes
    // the frame. One without members cannot be opened.
    void aStoredSemesterIsEditedInPlace()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        sys::setTodayForTests(QDate(2021, 6, 15));
        storeSemester(company);
        company.execute(QStringLiteral("UPDATE tblClassStudents SET RollNUmber = RollNUmber + 10"));

        auto frame = openStored(BScClass, Sem1);
        QVERIFY(frame);
        QCOMPARE(gridRows(frame->msgStudents),
                 (QStringList{"1|1|102|Bindu Menon|2|0#2", "2|2|101|Arun K Nair|1|0#1", "|||||#0"}));
        QCOMPARE(gridRows(frame->msgSubjects), (QStringList{"1|Physics|4|Anil|1#5", "||||#0"}));
        QCOMPARE(gridRows(frame->msgFeesStructure),
                 (QStringList{"1|GENERAL|GENERAL 2021||1#1", "2|STAFF CHILD|||#2", "||||#0"}));
        QCOMPARE(frame->cboClassName->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(frame->cboSemesterName->currentText(), QStringLiteral("SEM 1"));
        QCOMPARE(frame->cboClassTEacher->currentText(), QStringLiteral("Anil"));
        QCOMPARE(frame->dtpSemStart->date(), QDate(2021, 6, 1));
        QCOMPARE(frame->dtpSemEnd->date(), QDate(2021, 11, 30));
        // All structures may be chosen while editing, the deactivated one too.
        QVERIFY(frame->cboFeesStructure->findText(QStringLiteral("OLD")) >= 0);
        const QString loaded = frame->description();
        QVERIFY2(loaded.contains(u"ClassTeacher Anil StartDate 01-Jun-2021 EndDate 30-Nov-2021"), qPrintable(loaded));
        QSignalSpy closed(frame.get(), &Frame::closed);
        QSignalSpy savedNew(frame.get(), &Frame::savedNew);

        moveIn(*frame, {QStringLiteral("103")});
        frame->dtpSemEnd->setDate(QDate(2021, 12, 15));
        QTest::mouseClick(frame->cmdSaveSemester, Qt::LeftButton);

        // Its own members overlap nothing.
        QCOMPARE(fixture.messages.texts(), QStringList{Closing.arg(0).arg(0)});
        QCOMPARE(storedMembers(company), (QStringList{"2:1:0:0", "1:2:0:0", "3:3:0:0"}));
        const QList<test::AuditRow> audit = test::auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).kind, QStringLiteral("Update"));
        QCOMPARE(audit.at(0).action, QStringLiteral("Edited Semester/Division BSc(21/22)"));
        QCOMPARE(audit.at(0).oldData, loaded);
        QCOMPARE(audit.at(0).newData, frame->description());
        QVERIFY(audit.at(0).newData.contains(u"EndDate 15-Dec-2021"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(savedNew.count(), 0);

        auto empty = std::make_unique<Frame>();
        empty->setContext(
            {.vchTypeId = ClassVoucherType, .editMode = true, .nodeClassId = BScClass, .nodeSemesterId = Sem2});
        empty->fillLists();
        QVERIFY(!empty->loadClassSemester(BScClass, Sem2));
        QCOMPARE(fixture.messages.texts().last(),
                 QStringLiteral("The class you tried to edit could not be opened. Please try again."));
        QCOMPARE(fixture.messages.shown().last().icon(), int(ui::MsgCritical));
    }

    // The save asks the class voucher type's key for the right to create or to edit.
    void theSaveNeedsTheRightOnTheClassVoucherType_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new, granted") << false << "23Key|E|><"
                                      << "";
        QTest::newRow("new, withheld") << false << "23Key|N|><"
                                       << "User Permission denied for Creating New.";
        QTest::newRow("edit, granted") << true << "23Key|N|><"
                                       << "";
        QTest::newRow("edit, withheld") << true << "23Key|E|><"
                                        << "User Permission denied for Updation.";
        QTest::newRow("another voucher type's key") << false << "24Key|><"
                                                    << "User Permission denied for all Activities.";
    }
    void theSaveNeedsTheRightOnTheClassVoucherType()
    {
        QFETCH(bool, edit);
        QFETCH(QString, rights);
        QFETCH(QString, refusal);
        test::ShellFixture fixture;
        test::logInAsClerk(rights);
        db::Connection &company = fixture.company();
        fill(company);
        if (edit)
            storeSemester(company);
        const QStringList before = storedMembers(company);
        auto frame = edit ? openStored(BScClass, Sem1) : openNew();
        QVERIFY(frame);
        moveIn(*frame, {QStringLiteral("103")});
        chooseTeacher(*frame, 1, QStringLiteral("A"), QStringLiteral("Anil"));
        QTest::mouseClick(frame->cmdSaveSemester, Qt::LeftButton);

        if (refusal.isEmpty()) {
            QCOMPARE(fixture.messages.texts(), QStringList{Closing.arg(0).arg(0)});
            QVERIFY(storedMembers(company) != before);
        } else {
            QCOMPARE(fixture.messages.texts(), QStringList{refusal});
            QCOMPARE(storedMembers(company), before);
        }
    }
};

TAVRIN_REGISTER_TEST(ClassSemesterFrameTest)
#include "tst_classsemesterframe.moc"
