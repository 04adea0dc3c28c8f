#include "ClassSchool.h"
#include "Controls.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/StudentWindows.h"
#include "students/frmClassShifting.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::test::classschool;
using tavrin::test::choose;

namespace {

const QString SelectClass = QStringLiteral("Please select class");
const QString NoStudents = QStringLiteral(
    "There are no students to be transferred. Please select some students to be transferred.");
const QString NoNew = QStringLiteral("User Permission denied for Creating New.");

const QDate Today(2021, 7, 20);
// The shifting date opens on the first of the working date's month.
const QDate WorkingDate(2021, 7, 17);

// A member as the class semester save stores one, with a joining of his own.
void join(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId, int rollNumber,
          qint64 teacher = Anil, const QDate &start = QDate(2021, 6, 1), const QDate &end = QDate(2021, 11, 30))
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", studentId},
            {"RollNUmber", rollNumber},
            {"SLNo", rollNumber},
            {"SemStartDate", start},
            {"SemEndDate", end},
            {"ClassTeacherID", teacher},
            {"FeesJoiningID", 100 + studentId * 10 + classId},
            {"DefFeeID", GeneralStructure},
            {"Deactive", 0}});
}

// Source BSc(21/22) SEM 1: every student of the school (the transferred and the deactivated
// ones never listed). Destination BCom(21/22) SEM 1: Chitra already, taught by Beena from
// 1 July 2021.
void fillMembers(db::Connection &company)
{
    for (qint64 student = 1; student <= 5; ++student)
        join(company, BScClass, Sem1, student, int(6 - student));
    join(company, BComClass, Sem1, 3, 1, Beena, QDate(2021, 7, 1), QDate(2021, 12, 31));
}

// The list's rows, their cells joined by "|", a ticked row marked with "x".
QStringList listOf(const frmClassShifting &window)
{
    QStringList rows;
    for (int i = 0; i < window.lsvStudents->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = window.lsvStudents->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < window.lsvStudents->columnCount(); ++c)
            cells << item->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

// The grid's data rows, their cells joined by "|"; the empty last row is left out, after
// checking that it is there and empty.
QStringList gridOf(const frmClassShifting &window)
{
    const ui::FlexGrid *grid = window.msgStudents;
    QStringList rows;
    for (int row = 1; row < grid->rows() - 1; ++row) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(row, c);
        rows << cells.join(u'|');
    }
    if (grid->rows() < 2 || !grid->textMatrix(grid->rows() - 1, frmClassShifting::GridStudentId).isEmpty())
        rows << QStringLiteral("(no empty last row)");
    return rows;
}

void tick(frmClassShifting &window, const QString &admissionNo)
{
    const auto items = window.lsvStudents->findItems(admissionNo, Qt::MatchExactly, frmClassShifting::ListAdmissionNo);
    QCOMPARE(items.size(), 1);
    items.first()->setCheckState(frmClassShifting::ListSlNo, Qt::Checked);
}

QStringList membershipsOf(db::Connection &company, qint64 studentId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ClassID, SemesterID, RollNUmber FROM tblClassStudents WHERE StudentID = ? "
                       "ORDER BY ClassID, SemesterID"),
        {studentId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r)
        texts << QStringLiteral("%1/%2 roll %3")
                     .arg(rows.value(r, QStringLiteral("ClassID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("SemesterID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("RollNUmber")).toLongLong());
    return texts;
}

} // namespace

class FrmClassShiftingTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        shell::globalSettings().ShowAllClassesOnShifting = false;
        sys::setTodayForTests(Today);
        fill(company());
        fillMembers(company());
    }
    void tearDown() override
    {
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window as the dispatcher shows it, a child of the main window.
    frmClassShifting *open()
    {
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        auto *window = new frmClassShifting;
        m_main->AddChild(window);
        window->show();
        window->dtpShiftingDate->setFocus();
        return window;
    }

    // Source BSc(21/22) SEM 1, destination BCom(21/22) SEM 1.
    frmClassShifting *openWithChoices()
    {
        frmClassShifting *window = open();
        if (!window)
            return nullptr;
        choose(window->cboLoadClass, QStringLiteral("BSc(21/22)"));
        choose(window->cboShiftClass, QStringLiteral("BCom(21/22)"));
        return window;
    }

private Q_SLOTS:
    void theWindowIsBuiltAndRegistered()
    {
        frmClassShifting *window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Class Shifting"));
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->dtpShiftingDate->date(), QDate(2021, 7, 1));
        QCOMPARE(window->cboLoadClass->currentIndex(), -1);
        QCOMPARE(gridOf(*window), QStringList());
        registerWindows();
        QVERIFY(shell::hasWindow(QString::fromLatin1(shell::WindowClassShifting)));
    }

    // The shifting date keeps to the first of its month, and the source classes are those
    // running on it.
    void theShiftingDateTakesTheFirstOfItsMonth()
    {
        frmClassShifting *window = open();
        QVERIFY(window);
        choose(window->cboLoadClass, QStringLiteral("BSc(21/22)"));
        QVERIFY(window->lsvStudents->topLevelItemCount() > 0);
        window->dtpShiftingDate->setDate(QDate(2022, 6, 17));
        QCOMPARE(window->dtpShiftingDate->date(), QDate(2022, 6, 1));
        QCOMPARE(tavrin::test::entries(*window->cboLoadClass), QStringList());
        QCOMPARE(window->lsvStudents->topLevelItemCount(), 0);
        window->dtpShiftingDate->setDate(QDate(2022, 3, 17));
        QCOMPARE(window->dtpShiftingDate->date(), QDate(2022, 3, 1));
        QCOMPARE(tavrin::test::entries(*window->cboLoadClass), (QStringList{"BCom(21/22)", "BSc(21/22)"}));
        QCOMPARE(window->cboLoadClass->currentIndex(), -1);
        QCOMPARE(messages().texts(), QStringList());
    }

    // The source list holds the current members by name, numbered in that order, with what
    // the shift takes from each; the destination classes follow the setting.
    void theSourceListFillsFromTheChosenClass_data()
    {
        QTest::addColumn<bool>("sameCourseOnly");
        QTest::addColumn<QStringList>("destinations");
        QTest::newRow("every class") << false << QStringList{"BCom(21/22)", "BSc(21/22)"};
        QTest::newRow("the source's course only") << true << QStringList{"BSc(21/22)"};
    }
    void theSourceListFillsFromTheChosenClass()
    {
        QFETCH(bool, sameCourseOnly);
        QFETCH(QStringList, destinations);
        shell::globalSettings().ShowAllClassesOnShifting = sameCourseOnly;
        company().execute(QStringLiteral("UPDATE tblClassStudents SET FeesJoiningID = NULL, DefFeeID = NULL "
                                         "WHERE ClassID = ? AND StudentID = ?"),
                          {BScClass, 2});
        frmClassShifting *window = open();
        QVERIFY(window);
        choose(window->cboLoadClass, QStringLiteral("BSc(21/22)"));
        QCOMPARE(tavrin::test::entries(*window->cboLoadSemester), QStringList{"SEM 1"});
        QCOMPARE(listOf(*window),
                 (QStringList{
                     "1|1|101|Arun K Nair|1|111|1|1|1|01-Jun-2021|30-Nov-2021",
                     "2|2|102|Bindu Menon|2|0|1|1|0|01-Jun-2021|30-Nov-2021",
                     "3|3|103|Chitra Das|3|131|1|1|1|01-Jun-2021|30-Nov-2021",
                 }));
        QCOMPARE(window->lsvStudents->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("1Key"));
        QCOMPARE(tavrin::test::entries(*window->cboShiftClass), destinations);
        QCOMPARE(window->cboShiftClass->currentIndex(), -1);

        window->chkCheckInverse->click();
        for (int i = 0; i < window->lsvStudents->topLevelItemCount(); ++i)
            QCOMPARE(window->lsvStudents->topLevelItem(i)->checkState(0), Qt::Checked);
        window->chkCheckInverse->click();
        for (int i = 0; i < window->lsvStudents->topLevelItemCount(); ++i)
            QCOMPARE(window->lsvStudents->topLevelItem(i)->checkState(0), Qt::Unchecked);
        QCOMPARE(messages().texts(), QStringList());
    }

    // A destination with members shows them, with its teacher and dates fixed from the first;
    // one without leaves teacher and dates open, preset to the class's dates.
    void theDestinationGridFillsFromTheChosenSemester()
    {
        frmClassShifting *window = openWithChoices();
        QVERIFY(window);
        QCOMPARE(tavrin::test::entries(*window->cboShiftSemeseter), QStringList{"SEM 1"});
        QCOMPARE(gridOf(*window), QStringList{"1|1|103|Chitra Das|3|132||"});
        QCOMPARE(tavrin::test::entries(*window->cboClassTEacher), (QStringList{"Anil", "Beena"}));
        QCOMPARE(window->cboClassTEacher->currentText(), QStringLiteral("Beena"));
        QCOMPARE(window->dtpSemStart->date(), QDate(2021, 7, 1));
        QCOMPARE(window->dtpSemEnd->date(), QDate(2021, 12, 31));
        QVERIFY(!window->cboClassTEacher->isEnabled());
        QVERIFY(!window->dtpSemStart->isEnabled());
        QVERIFY(!window->dtpSemEnd->isEnabled());
        for (int col : {frmClassShifting::GridStudentId, frmClassShifting::GridFjId, frmClassShifting::GridOldClassId})
            QCOMPARE(window->msgStudents->colWidth(col), 0);

        choose(window->cboShiftClass, QStringLiteral("BSc(21/22)"));
        QCOMPARE(tavrin::test::entries(*window->cboShiftSemeseter), (QStringList{"SEM 1", "SEM 2"}));
        choose(window->cboShiftSemeseter, QStringLiteral("SEM 2"));
        QCOMPARE(gridOf(*window), QStringList());
        QCOMPARE(window->cboClassTEacher->currentIndex(), -1);
        QCOMPARE(window->dtpSemStart->date(), QDate(2021, 6, 1));
        QCOMPARE(window->dtpSemEnd->date(), QDate(2022, 5, 31));
        QVERIFY(window->cboClassTEacher->isEnabled());
        QVERIFY(window->dtpSemStart->isEnabled());
        QVERIFY(window->dtpSemEnd->isEnabled());

        // A new source class starts the destination over.
        choose(window->cboLoadClass, QStringLiteral("BCom(21/22)"));
        QCOMPARE(window->cboShiftClass->currentIndex(), -1);
        QCOMPARE(tavrin::test::entries(*window->cboShiftSemeseter), QStringList());
        QCOMPARE(gridOf(*window), QStringList());
        QCOMPARE(messages().texts(), QStringList());
    }

    // ">>" moves the ticked students not in the grid yet, before its empty last row; a present
    // member of the destination is passed over, and a second ">>" adds nothing. Delete takes
    // out a moved-in row but never a present member.
    void movingTickedStudentsIntoTheGrid()
    {
        frmClassShifting *window = openWithChoices();
        QVERIFY(window);
        tick(*window, QStringLiteral("103"));
        tick(*window, QStringLiteral("102"));
        window->cmdMoveChecked->click();
        const QStringList moved{"1|1|103|Chitra Das|3|132||", "2|2|102|Bindu Menon|2|121|YES|1"};
        QCOMPARE(gridOf(*window), moved);
        QCOMPARE(window->msgStudents->rowData(2), qint64(2));
        window->cmdMoveChecked->click();
        QCOMPARE(gridOf(*window), moved);

        tick(*window, QStringLiteral("101"));
        QTest::mouseClick(window->cmdMoveChecked, Qt::LeftButton);
        QCOMPARE(gridOf(*window), (QStringList{moved.at(0), moved.at(1), "1|1|101|Arun K Nair|1|111|YES|1"}));

        for (int row : {1, 2}) {
            window->msgStudents->setFocus();
            window->msgStudents->setRowCol(row, 0);
            QTest::keyClick(window->msgStudents, Qt::Key_Delete);
        }
        QCOMPARE(gridOf(*window), (QStringList{moved.at(0), "1|1|101|Arun K Nair|1|111|YES|1"}));
        QCOMPARE(messages().texts(), QStringList());
    }

    // With nothing moved into the grid the shift says so before it looks at any choice.
    void aShiftWithoutMovedStudentsIsRefused()
    {
        frmClassShifting *window = openWithChoices();
        QVERIFY(window);
        tick(*window, QStringLiteral("101"));
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{NoStudents});
        QCOMPARE(membershipsOf(company(), 1), QStringList{"1/1 roll 5"});
    }

    // The first missing choice is named, in the order destination class, destination
    // semester, source class, source semester, and takes the focus; nothing is written. No
    // user can empty a chosen box, so the test empties them behind the window's back.
    void theShiftNamesTheFirstMissingChoice_data()
    {
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("named");
        QTest::newRow("destination semester") << QStringList{"cboShiftSemeseter"} << "cboShiftSemeseter";
        QTest::newRow("destination class first")
            << QStringList{"cboLoadSemester", "cboShiftSemeseter", "cboShiftClass"} << "cboShiftClass";
        QTest::newRow("source class before its semester")
            << QStringList{"cboLoadSemester", "cboLoadClass"} << "cboLoadClass";
        QTest::newRow("source semester") << QStringList{"cboLoadSemester"} << "cboLoadSemester";
    }
    void theShiftNamesTheFirstMissingChoice()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, named);
        frmClassShifting *window = openWithChoices();
        QVERIFY(window);
        tick(*window, QStringLiteral("101"));
        window->cmdMoveChecked->click();
        for (const QString &name : emptied) {
            auto *box = window->findChild<QComboBox *>(name);
            QVERIFY2(box, qPrintable(name));
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(-1);
        }
        window->cmdSave->click();
        QCOMPARE(messages().texts(), QStringList{SelectClass});
        QCOMPARE(window->focusWidget()->objectName(), named);
        QCOMPARE(membershipsOf(company(), 1), QStringList{"1/1 roll 5"});
    }

    // A shift moves the grid's moved-in students, each with his position in the source list
    // as his roll number, leaves the others, and empties both lists in a window that stays.
    void aShiftMovesTheStudentsAndEmptiesTheLists()
    {
        frmClassShifting *window = openWithChoices();
        QVERIFY(window);
        tick(*window, QStringLiteral("102"));
        tick(*window, QStringLiteral("101"));
        window->cmdMoveChecked->click();
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(membershipsOf(company(), 1), QStringList{"2/1 roll 1"});
        QCOMPARE(membershipsOf(company(), 2), QStringList{"2/1 roll 2"});
        QCOMPARE(membershipsOf(company(), 3), (QStringList{"1/1 roll 3", "2/1 roll 1"}));
        QCOMPARE(test::countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblClassShifting WHERE DestClassID = ?"),
                               {BComClass}),
                 qint64(2));
        QCOMPARE(listOf(*window), QStringList());
        QCOMPARE(gridOf(*window), QStringList());
        QVERIFY(window->isVisible());
    }

    // A failing shift writes nothing, says what failed followed by "Invalid Class Details.",
    // and leaves the lists as they were for another try.
    void aFailedShiftIsToldAndWritesNothing()
    {
        company().execute(
            QStringLiteral("UPDATE tblClassStudents SET FeesJoiningID = NULL WHERE ClassID = ? AND StudentID = ?"),
            {BScClass, 2});
        frmClassShifting *window = openWithChoices();
        QVERIFY(window);
        tick(*window, QStringLiteral("101"));
        tick(*window, QStringLiteral("102"));
        window->cmdMoveChecked->click();
        const QStringList grid = gridOf(*window);
        window->cmdSave->click();
        QCOMPARE(messages().texts().size(), 1);
        QVERIFY2(messages().texts().first().endsWith(QStringLiteral("Invalid Class Details.")),
                 qPrintable(messages().texts().first()));
        QCOMPARE(membershipsOf(company(), 1), QStringList{"1/1 roll 5"});
        QCOMPARE(membershipsOf(company(), 2), QStringList{"1/1 roll 4"});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblClassShifting")), qint64(0));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblShiftedStudents")), qint64(0));
        QCOMPARE(gridOf(*window), grid);
        QCOMPARE(listOf(*window).size(), 3);
    }

    // The open right lets a user see the lists; shifting asks for the right to create.
    void aUserWithoutTheRightCannotShift()
    {
        test::logInAsClerk(QStringLiteral("ClassShifting|N|><"));
        frmClassShifting *window = openWithChoices();
        QVERIFY(window);
        tick(*window, QStringLiteral("101"));
        window->cmdMoveChecked->click();
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{NoNew});
        QCOMPARE(membershipsOf(company(), 1), QStringList{"1/1 roll 5"});
        QCOMPARE(gridOf(*window).size(), 2);
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

TAVRIN_REGISTER_TEST(FrmClassShiftingTest)

#include "tst_frmclassshifting.moc"
