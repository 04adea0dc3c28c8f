#include "ExamSchool.h"
#include "GridRows.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Users.h"

#include "academics/exams/PromotionGrid.h"
#include "academics/exams/PromotionStatistics.h"
#include "students/ClassSemesterFrame.h"
#include "students/frmClass.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/UserAction.h"
#include "shell/UserError.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::academics;
using namespace tavrin::test::examschool;

namespace {

namespace Grid = PromotionGrid;

// The class the passed students are promoted to: BSc's next year, without members.
constexpr qint64 NextBScClass = 3;

const QString NoMembers = QStringLiteral("The class has no members: no percentage can be worked out.");
const QString SubjectsQuestion = QStringLiteral("Do you wish to save the class without subject details?");
const QString Closing = QStringLiteral("Successfully joined %1 entries and Fees joining failed for %2 entries.");

// One student row of the promotion grid. The percentage is the cell's text; a window that
// keeps the cell's number beside a rounded text gives it in value.
struct Row
{
    qint64 studentId = 0;
    QString name;
    QString result;
    QString percentage;
    std::optional<double> value;
};

// The promotion grid as the compile leaves it: its heading row, then for each mark list the
// block's five heading rows (told by their row data) and its students.
std::unique_ptr<ui::FlexGrid> promotionGrid(const QList<QList<Row>> &blocks)
{
    auto grid = std::make_unique<ui::FlexGrid>();
    grid->setCols(Grid::FirstSubjectCol + 1);
    grid->setRows(1);
    const auto add = [&](qint64 rowData, const QStringList &cells) {
        const int row = grid->rows();
        grid->setRows(row + 1);
        for (int col = 0; col < cells.size(); ++col)
            grid->setTextMatrix(row, col, cells.at(col));
        grid->setRowData(row, rowData);
        return row;
    };
    for (const QList<Row> &block : blocks) {
        add(Grid::TitleRow, {QStringLiteral("Mark list 1")});
        // The heading rows hold texts in the students' columns too; none of them is a student.
        add(Grid::HeadingsRow,
            {QStringLiteral("Student"), QString(), QStringLiteral("Pass"), QStringLiteral("Total"),
             QStringLiteral("90"), QStringLiteral("Failed"), QStringLiteral("Physics")});
        add(Grid::MaximumRow,
            {QStringLiteral("Maximum"), QString(), QString(), QString(), QString(), QString(), QStringLiteral("100")});
        add(Grid::PassRow,
            {QStringLiteral("Pass Mark"), QString(), QStringLiteral("Pass"), QString(), QStringLiteral("99"), QString(),
             QStringLiteral("40")});
        add(Grid::SubjectIdRow,
            {QString(), QString(), QString(), QString(), QString(), QString(), QString::number(Physics)});
        for (const Row &student : block) {
            const int row = add(student.studentId,
                                {student.name, QStringLiteral("1"), student.result, QString(), student.percentage});
            if (student.value)
                grid->setValueMatrix(row, Grid::ColPercentage, *student.value);
        }
    }
    return grid;
}

// Nothing compiled: the heading row and the empty row a new promotion shows.
std::unique_ptr<ui::FlexGrid> emptyPromotionGrid()
{
    auto grid = std::make_unique<ui::FlexGrid>();
    grid->setCols(Grid::FirstSubjectCol + 1);
    grid->setRows(2);
    return grid;
}

// The list's items as "cell|cell|...#key#ticked".
QStringList listRows(const QTreeWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list.topLevelItem(i);
        QStringList cells;
        for (int col = 0; col < list.columnCount(); ++col)
            cells << item->text(col);
        rows << cells.join(u'|') + u'#' + item->data(0, Qt::UserRole).toString() + u'#'
                + (item->checkState(0) == Qt::Checked ? u'x' : u'-');
    }
    return rows;
}

QStringList listHeadings(const QTreeWidget &list)
{
    QStringList headings;
    for (int col = 0; col < list.columnCount(); ++col)
        headings << list.headerItem()->text(col) + (list.isColumnHidden(col) ? QStringLiteral("(hidden)") : QString());
    return headings;
}

// A user picks from a drop-down list by typing the item's first letters, after a pause long
// enough to start a new search.
void pick(QComboBox *list, const QString &typed, const QString &expected)
{
    list->setFocus();
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, typed);
    QCOMPARE(list->currentText(), expected);
}

} // namespace

class PromotionStatisticsTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        test::examschool::fill(company());
    }
    void tearDown() override
    {
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The main window, shown, with the class window registered: where the promotion window
    // stands when "&Load Class" is pressed.
    bool showMainWindow()
    {
        students::registerClassWindow();
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        return QTest::qWaitForWindowActive(m_main.get());
    }

    students::frmClass *classWindow() const
    {
        return qobject_cast<students::frmClass *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowClass)));
    }

    void addNextBScClass()
    {
        insert(company(), "tblClassMaster",
               {{"ClassID", NextBScClass},
                {"ClassName", "BSc(22/23)"},
                {"CourseID", BSc},
                {"StartDate", QDate(2022, 6, 1)},
                {"EndDate", QDate(2023, 5, 31)},
                {"Deactive", 0},
                {"VchtypeID", 23}});
    }

private Q_SLOTS:
    // A percentage counts in the "60%" and "80%" rows only when it is above the mark, as an
    // amount: a rounded text does not hide a percentage kept above it, and the noise of a
    // computed 80 does not lift it over.
    void thePercentageRowsCountOnlyWhatIsAbove_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("above80");
        QTest::addColumn<int>("above60");
        const double none = -1;
        QTest::newRow("exactly 60") << "60.00" << none << 0 << 0;
        QTest::newRow("just above 60") << "60.01" << none << 0 << 1;
        QTest::newRow("exactly 80") << "80" << none << 0 << 1;
        QTest::newRow("just above 80") << "80.01" << none << 1 << 1;
        QTest::newRow("80 shown, 80.4 kept") << "80" << 80.4 << 1 << 1;
        QTest::newRow("a computed 80") << "80.00" << (0.1 + 0.2) / 0.3 * 80 << 0 << 1;
        QTest::newRow("grouped text") << "1,000.00" << none << 1 << 1;
        QTest::newRow("no percentage") << "" << none << 0 << 0;
    }
    void thePercentageRowsCountOnlyWhatIsAbove()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(int, above80);
        QFETCH(int, above60);
        Row student{Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), text};
        if (value >= 0)
            student.value = value;
        const auto grid = promotionGrid({{student}});
        const PromotionStatistics::Counts counts = PromotionStatistics::Count(5,
                                                                              PromotionStatistics::StudentRows(*grid));
        QCOMPARE(counts.attended, 1);
        QCOMPARE(counts.above80, above80);
        QCOMPARE(counts.above60, above60);
    }

    // The table of a class compiled from two mark lists: the total is every membership row of
    // the class (three students in SEM 1 and two in SEM 2 make 5), a student in both blocks is
    // counted twice, results are told apart without regard to case, and the last two rows take
    // the company's amount format.
    void theStatisticsTableCountsTheClass()
    {
        shell::globalSettings().AmountFormat = QStringLiteral("#0.000");
        const auto grid = promotionGrid({
            {{Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("85.00"), 85.0},
             {Bindu, QStringLiteral("Bindu Menon"), QStringLiteral("pass"), QStringLiteral("80.00")},
             {Chitra, QStringLiteral("Chitra Das"), QStringLiteral("FAIL"), QStringLiteral("60")}},
            {{Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("80"), 80.4},
             {Bindu, QStringLiteral("Bindu Menon"), QStringLiteral("Fail"), QStringLiteral("61.00")},
             {Chitra, QStringLiteral("Chitra Das"), QStringLiteral("Absent"), QStringLiteral("59.00")}},
        });
        ui::FlexGrid statistics;
        PromotionStatistics::SetUpGrid(statistics);
        QCOMPARE(statistics.cols(), 4);
        QCOMPARE(statistics.fixedCols(), 1);
        QCOMPARE(statistics.textMatrix(0, 1).trimmed(), QStringLiteral("Student"));
        QCOMPARE(statistics.textMatrix(0, 2).trimmed(), QStringLiteral("Number"));
        QCOMPARE(statistics.textMatrix(0, 3).trimmed(), QStringLiteral("Percentage"));
        QCOMPARE(statisticsRows(statistics),
                 (QStringList{"Total||100", "Attented||", "Passed||", "Failed||", "80%||", "60%||"}));

        PromotionStatistics::ShowStatistics(company(), BScClass, *grid, statistics);
        QCOMPARE(statisticsRows(statistics),
                 (QStringList{"Total|5|100", "Attented|6|120.00", "Passed|3|60.00", "Failed|2|40.00", "80%|2|40.000",
                              "60%|4|80.000"}));
    }

    // Without members the class gives no base: the counts are shown, then the message, and the
    // percentages stay as the last class left them.
    void aClassWithoutMembersKeepsThePercentages()
    {
        const auto grid = promotionGrid({{
            {Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("85.00")},
            {Bindu, QStringLiteral("Bindu Menon"), QStringLiteral("Fail"), QStringLiteral("40.00")},
        }});
        ui::FlexGrid statistics;
        PromotionStatistics::SetUpGrid(statistics);
        PromotionStatistics::ShowStatistics(company(), BScClass, *grid, statistics);
        const QStringList before{"Total|5|100",    "Attented|2|40.00", "Passed|1|20.00",
                                 "Failed|1|20.00", "80%|1|20.00",      "60%|1|20.00"};
        QCOMPARE(statisticsRows(statistics), before);

        const auto other = promotionGrid({{
            {Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("70.00")},
        }});
        const std::optional<test::Told> told = test::thrown<shell::UserError>(
            [&] { PromotionStatistics::ShowStatistics(company(), BComClass, *other, statistics); });
        QVERIFY(told);
        QCOMPARE(told->text, NoMembers);
        QCOMPARE(statisticsRows(statistics),
                 (QStringList{"Total|0|100", "Attented|1|40.00", "Passed|1|20.00", "Failed|0|20.00", "80%|0|20.00",
                              "60%|1|20.00"}));

        // The window shows it as the user's action fails.
        QVERIFY(!shell::RunUserAction(
            [&] { PromotionStatistics::ShowStatistics(company(), BComClass, *other, statistics); }));
        QCOMPARE(messages().texts(), QStringList{NoMembers});
    }

    // "&Load Class" opens the class window on a new class semester holding the rows whose
    // result is exactly "Pass", in the grid's order, a student passed in two mark lists twice;
    // the search list beside it shows the same students, and "Load From Adm" is held back.
    void theClassWindowTakesTheRowsThatPassed()
    {
        QVERIFY(showMainWindow());
        const auto grid = promotionGrid({
            {{Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("85.00")},
             {Bindu, QStringLiteral("Bindu Menon"), QStringLiteral("pass"), QStringLiteral("80.00")},
             {Chitra, QStringLiteral("Chitra Das"), QStringLiteral("Fail"), QStringLiteral("30.00")}},
            {{Chitra, QStringLiteral("Chitra Das"), QStringLiteral("PASS"), QStringLiteral("70.00")},
             {Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("90.00")}},
        });
        QVERIFY(shell::RunUserAction([&] { PromotionStatistics::LoadClass(*grid); }));
        QCOMPARE(messages().texts(), QStringList());

        students::frmClass *window = classWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Class"));
        QCOMPARE(window->settings().VchTypeID, qint64(23));
        QVERIFY(window->fraSemester->isVisible());
        QVERIFY(!window->fraClass->isVisible());
        QVERIFY(!window->tbToolBar->isEnabled());
        students::ClassSemesterFrame &frame = *window->fraSemester;
        QVERIFY(!frame.context().editMode);
        QCOMPARE(frame.cboClassName->currentIndex(), -1);
        QCOMPARE(gridRows(*frame.msgStudents),
                 (QStringList{"1|1|101|Arun K Nair|1|#1", "2|2|101|Arun K Nair|1|#1", "|||||#0"}));
        QCOMPARE(listHeadings(*frame.lsvStudents),
                 (QStringList{"Sl No", "RollNo", "Adm No", "StudentName", "StudentID(hidden)", "FJID(hidden)"}));
        QCOMPARE(listRows(*frame.lsvStudents),
                 (QStringList{"1|1|101|Arun K Nair|1|#1Key#-", "2|2|101|Arun K Nair|1|#1Key#-"}));
        QVERIFY(!frame.chkCheckInverse->isChecked());
        QVERIFY(!frame.cmdLoadAdmission->isEnabled());
    }

    // With nothing compiled the class window still opens on a new class semester, its student
    // grid empty, also where a hand-over before had filled it.
    void nothingCompiledHandsOverNobody()
    {
        QVERIFY(showMainWindow());
        const auto compiled = promotionGrid({{
            {Bindu, QStringLiteral("Bindu Menon"), QStringLiteral("Pass"), QStringLiteral("85.00")},
        }});
        QVERIFY(shell::RunUserAction([&] { PromotionStatistics::LoadClass(*compiled); }));
        QVERIFY(classWindow());
        QCOMPARE(gridRows(*classWindow()->fraSemester->msgStudents).size(), 2);

        const auto empty = emptyPromotionGrid();
        QVERIFY(shell::RunUserAction([&] { PromotionStatistics::LoadClass(*empty); }));
        QCOMPARE(messages().texts(), QStringList());
        students::frmClass *window = classWindow();
        QVERIFY(window);
        QVERIFY(window->fraSemester->isVisible());
        QCOMPARE(gridRows(*window->fraSemester->msgStudents), QStringList{"|||||#0"});
        QCOMPARE(window->fraSemester->lsvStudents->topLevelItemCount(), 0);
        QVERIFY(window->fraSemester->cmdLoadAdmission->isEnabled());
    }

    // A user who may not open the class window is told so by the rights check, and nothing is
    // handed over.
    void noRightToTheClassWindowHandsOverNothing()
    {
        test::logInAsClerkHolding({QStringLiteral("35Key")});
        QVERIFY(showMainWindow());
        const auto grid = promotionGrid({{
            {Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("85.00")},
        }});
        QVERIFY(shell::RunUserAction([&] { PromotionStatistics::LoadClass(*grid); }));
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});
        QVERIFY(!classWindow());
    }

    // The students handed over are the ones the new class semester gets when the user chooses
    // its class and semester and saves it; nothing is written before that save.
    void theHandedStudentsAreSavedIntoTheNewClassSemester()
    {
        addNextBScClass();
        QVERIFY(showMainWindow());
        const auto grid = promotionGrid({{
            {Arun, QStringLiteral("Arun K Nair"), QStringLiteral("Pass"), QStringLiteral("85.00")},
            {Bindu, QStringLiteral("Bindu Menon"), QStringLiteral("pass"), QStringLiteral("80.00")},
            {Chitra, QStringLiteral("Chitra Das"), QStringLiteral("Pass"), QStringLiteral("65.00")},
        }});
        const qint64 memberships = test::rowCount(company(), QStringLiteral("tblClassStudents"));
        QVERIFY(shell::RunUserAction([&] { PromotionStatistics::LoadClass(*grid); }));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblClassStudents")), memberships);

        students::frmClass *window = classWindow();
        QVERIFY(window);
        students::ClassSemesterFrame &frame = *window->fraSemester;
        pick(frame.cboClassName, QStringLiteral("BSc(22"), QStringLiteral("BSc(22/23)"));
        pick(frame.cboSemesterName, QStringLiteral("SEM 1"), QStringLiteral("SEM 1"));
        QCOMPARE(frame.cboClassTEacher->currentText(), QStringLiteral("Anil"));
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(frame.cmdSaveSemester, Qt::LeftButton);

        QCOMPARE(messages().texts(), (QStringList{SubjectsQuestion, Closing.arg(0).arg(0)}));
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT StudentID, RollNUmber, SemStartDate FROM tblClassStudents"
                                               " WHERE ClassID = ? AND SemesterID = ? ORDER BY RollNUmber"),
                                {NextBScClass, Sem1}),
                 (QStringList{"1:1:2022-06-01", "3:2:2022-06-01"}));
        // The frame is ready for the next class semester, the search whole again.
        QVERIFY(frame.cmdLoadAdmission->isEnabled());
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

TAVRIN_REGISTER_TEST(PromotionStatisticsTest)

#include "tst_promotionstatistics.moc"
