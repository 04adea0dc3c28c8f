/*
 * Drives the automatic fees-joining window through its own widgets and compares the messages,
 * grids and database rows it leaves with worked-out values. setUp builds a shell with a filled
 * company, fillClass adds the class semester under test, openOn opens the window from the menu and
 * chooses class and semester, and run ticks the box and saves. The helpers at the top turn
 * tblFeesJoining, tblFeesHistory and the grids into lists of text, so that a whole result is
 * checked in one comparison. Messages gather in the fixture: open clears the backup advice, and a
 * test that saves twice clears them again in between.
 */
#include "ClassSchool.h"
#include "JoiningFixture.h"
#include "Rows.h"
#include "SavedDocuments.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/AutoFeesJoining.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeeWindows.h"
#include "fees/FeesJoinings.h"
#include "fees/frmAutoFeesJoining.h"
#include "fees/frmFeesJoining.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/frmMDIMain.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <tuple>

using namespace tavrin;
using namespace tavrin::test::classschool;
using tavrin::fees::frmAutoFeesJoining;

namespace {

// These ids appear as plain digits in the expected rows: "2:1:1:1:2" starts with Bindu. The ids
// run in another order than the roll numbers (Bindu 1, Arun 2, Chitra 3), so a run that went by
// student id instead of by the grid would give Arun the first voucher and fail.
constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;
constexpr qint64 Chitra = 3;
// The first semester ends the day before the second starts, six calendar months each, so the
// tuition months of the two neither overlap nor leave a gap.
const QDate Sem1Start(2021, 6, 1);
const QDate Sem1End(2021, 11, 30);
const QDate Sem2Start(2021, 12, 1);
const QDate Sem2End(2022, 5, 31);

// open() returns null unless this is exactly the one message shown when the window opens.
const QString BackupAdvice = QStringLiteral("It is strongly recommended to take a backup before continuing.");

// The joined count comes first and the failed count second; a member who is passed over appears in
// neither, so the two need not add up to the class.
QString summary(int joined, int failed)
{
    return QStringLiteral("Successfully joined %1 entries and Fees joining failed for %2 entries.")
        .arg(joined)
        .arg(failed);
}

// Passing both texts to one arg() call fills %1 and %2 in a single pass, so a percent sign inside
// the first could not be taken for a place marker.
QString alreadyJoined(const char *admissionNo, const char *structure)
{
    return QStringLiteral("Student %1 is already joined to %2. So Can't be joined to this structure again.")
        .arg(QLatin1String(admissionNo), QLatin1String(structure));
}

// The C locale keeps the month names English on any machine, which the literal expectations such
// as 01-Jun-2021 need.
QString dateText(const QVariant &value)
{
    return QLocale::c().toString(db::toDate(value), QStringLiteral("dd-MMM-yyyy"));
}

// FeesJoiningID starts at 0, so the membership names no joining; a later check counts on this to
// show that the run leaves memberships alone.
void addMember(db::Connection &company, qint64 semesterId, qint64 studentId, int rollNumber, const QDate &start,
               const QDate &end)
{
    insert(company, "tblClassStudents",
           {{"ClassID", BScClass},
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

// BSc(21/22) in both semesters, Bindu, Arun and Chitra by roll number; each category pays the
// structure given (0 for none).
void fillClass(db::Connection &company, qint64 generalPays = GeneralStructure, qint64 staffChildPays = StaffStructure)
{
    // Both semesters get the same members and the same structures, so a run on one semester that
    // reached into the other would show up as extra rows.
    for (const auto &[semester, start, end] :
         {std::tuple{Sem1, Sem1Start, Sem1End}, std::tuple{Sem2, Sem2Start, Sem2End}}) {
        addMember(company, semester, Bindu, 1, start, end);
        addMember(company, semester, Arun, 2, start, end);
        addMember(company, semester, Chitra, 3, start, end);
        // A category that pays nothing still gets its row, with FSID 0, so it is listed in the
        // structure grid and a structure can be chosen for it there.
        insert(company, "tblClassFeesStructure",
               {{"ClassID", BScClass}, {"CategoryID", General}, {"FSID", generalPays}, {"SemesterID", semester}});
        insert(company, "tblClassFeesStructure",
               {{"ClassID", BScClass}, {"CategoryID", StaffChild}, {"FSID", staffChildPays}, {"SemesterID", semester}});
    }
    // The subject belongs to the first semester alone; it is what the subject grid shows as
    // "1|Physics|4|Anil|1".
    insert(company, "tblClassSubject",
           {{"ClassID", BScClass},
            {"SubjectID", Physics},
            {"PeriodsInAweek", 4},
            {"TeacherID", Anil},
            {"blnClassTeacher", 1},
            {"SemesterID", Sem1}});
}

// "StudentID:VchID:VchNo:FSID:FeesID:VchDate:FromDate:ClosingDate" of every joining row.
QStringList joiningRows(db::Connection &company)
{
    // Ordering by voucher and then by head fixes the order of the list and keeps the rows of one
    // student's joining together.
    const db::Recordset rows = company.query(QStringLiteral(
        "SELECT StudentID, VchID, VchNo, FSID, FeesID, VchDate, FromDate, ClosingDate FROM tblFeesJoining"
        " ORDER BY VchID, FeesID"));
    QStringList texts;
    // The three dates come last on purpose: dateText yields no colon, so section(u':', 5) cuts
    // exactly the dates off a row.
    for (int r = 0; r < rows.recordCount(); ++r)
        texts << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8")
                     .arg(rows.row(r).at(0).toLongLong())
                     .arg(rows.row(r).at(1).toLongLong())
                     .arg(rows.row(r).at(2).toLongLong())
                     .arg(rows.row(r).at(3).toLongLong())
                     .arg(rows.row(r).at(4).toLongLong())
                     .arg(dateText(rows.row(r).at(5)), dateText(rows.row(r).at(6)), dateText(rows.row(r).at(7)));
    return texts;
}

// "FeesID:FeesDate:Amountd" of the student's dues, by head and month.
QStringList duesOf(db::Connection &company, qint64 studentId)
{
    // The order by head and then date puts the monthly tuition dues first, oldest first, ahead of
    // the yearly heads in the expected lists.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, FeesDate, Amountd FROM tblFeesHistory WHERE StudentID = ?"
                       " ORDER BY FeesID, FeesDate"),
        {studentId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r)
        texts << QStringLiteral("%1:%2:%3")
                     .arg(rows.row(r).at(0).toLongLong())
                     .arg(dateText(rows.row(r).at(1)))
                     .arg(rows.row(r).at(2).toDouble());
    return texts;
}

// The tuition months of a student's dues.
QStringList tuitionMonths(db::Connection &company, qint64 studentId)
{
    // The colon is part of the prefix compared, so that head 2 would not also match a head 20; the
    // date is then the second field of "FeesID:FeesDate:Amountd".
    QStringList months;
    for (const QString &due : duesOf(company, studentId))
        if (due.startsWith(QStringLiteral("%1:").arg(Tuition)))
            months << due.section(u':', 1, 1);
    return months;
}

// Steps by calendar month from the first date: 1 June 2021 with a count of 3 gives 01-Jun, 01-Jul
// and 01-Aug. The callers pass the first day of a month, since that is how the dues are dated.
QStringList monthsFrom(const QDate &first, int count)
{
    QStringList months;
    for (int i = 0; i < count; ++i)
        months << QLocale::c().toString(first.addMonths(i), QStringLiteral("dd-MMM-yyyy"));
    return months;
}

// A grid's rows below the heading as "cell|cell|...".
// Every due of the fee history, whole, in one order.
QStringList allDues(db::Connection &company)
{
    // Reads 22 columns so that two snapshots taken at different times can be compared whole;
    // student, head and date give them the same order even if the rows were deleted and written
    // again.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, FJID, RefNO, VchTypeID, FJVchtypeID, FeesID, DueDate, FeesDate, FeesDueDate,"
                       " VchDate, Amountd, Amountc, FSID, FineFSID, ClassID, SemesterID, CCID, Period, VchNo,"
                       " ConcessionPer, ConcessionAmt, ConcessionID FROM tblFeesHistory"
                       " ORDER BY StudentID, FeesID, FeesDate"));
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < rows.fieldCount(); ++f) {
            const QVariant value = rows.row(r).at(f);
            // Fields 7 to 9, counted from 0, are FeesDate, FeesDueDate and VchDate. DueDate, field
            // 6, is compared as its stored text. A column added to or moved in the SELECT shifts
            // these numbers.
            fields << (f >= 7 && f <= 9 ? dateText(value) : value.toString());
        }
        texts << fields.join(u':');
    }
    return texts;
}

// Row 0 is the heading and is skipped. The blank row that ends a grid is kept, so a six-column
// grid without data reads as the single text "|||||".
QStringList gridRows(const ui::FlexGrid *grid)
{
    QStringList rows;
    for (int row = 1; row < grid->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->cols(); ++col)
            cells.append(grid->textMatrix(row, col));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// A user picks from a drop-down list by typing the item's first letters.
void pick(QComboBox *list, const QString &typed, const QString &expected)
{
    // Searching for an empty string resets the letters the list has gathered. Without it, a second
    // pick made soon after the first would be searched as "BSBC" instead of "BC".
    list->setFocus();
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, typed);
    // A failed comparison inside a helper is recorded and returns from the helper alone; the
    // calling test runs on to its next statement.
    QCOMPARE(list->currentText(), expected);
}

// The grid counts its heading as row 0 while the model does not, so grid row 2 is model row 1. The
// comparisons at the end make sure the click landed on the cell meant.
void clickCell(ui::FlexGrid *grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), col);
}

} // namespace

// Holds one fixture and one main window per set-up; the window pointers the helpers return belong
// to the main window's children and are not to be used after tearDown.
class AutoFeesJoiningTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // The fixture comes first because company() and messages() reach through it, and the
        // log-in and registrations below are made on top of it.
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        // The run writes this name to the joinings, where the expected text has it as ADMIN.
        shell::globalSettings().UserName = QStringLiteral("ADMIN");
        // Today is set to the 10th while the semester starts on the 1st, so a joining dated
        // 01-Jun-2021 shows that its date comes from the semester and not from the clock.
        sys::setTodayForTests(QDate(2021, 6, 10));
        fees::registerFeeLink();
        fees::registerWindows();
        fill(company());
    }
    void tearDown() override
    {
        // The main window goes before the fixture, because its child windows work on the fixture's
        // company.
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window from its menu item; the backup advice it opens with is read.
    frmAutoFeesJoining *open()
    {
        // Returns null instead of failing when a step goes wrong, since a check made here could
        // not stop the caller; each caller therefore verifies the pointer first.
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1400, 900);
        m_main->show();
        // Key clicks and focus changes depend on an active window, so nothing is typed before the
        // main window has become active.
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        m_main->MenuItem(QStringLiteral("mnuAutoJoinFeeStructure"))->trigger();
        const QList<QWidget *> children = m_main->ChildWindows();
        if (children.size() != 1)
            return nullptr;
        auto *window = qobject_cast<frmAutoFeesJoining *>(children.first());
        if (!window || messages().texts() != QStringList{BackupAdvice})
            return nullptr;
        // Cleared so that a test's message list starts with whatever choosing the class and
        // semester brings.
        messages().clear();
        return window;
    }

    // The class and semester chosen as a user chooses them.
    frmAutoFeesJoining *openOn(qint64 semesterId)
    {
        // Messages raised by the choices below are left in place for the caller to check; the
        // refused semester shows up that way.
        frmAutoFeesJoining *window = open();
        if (!window)
            return nullptr;
        pick(window->cboClassName, QStringLiteral("BS"), QStringLiteral("BSc(21/22)"));
        window->cboSemesterName->setFocus();
        // Nothing is selected after a class is chosen, so one Down reaches the first semester and
        // a second Down the next. Opening on the second semester therefore passes through the
        // first.
        QTest::keyClick(window->cboSemesterName, Qt::Key_Down);
        if (semesterId == Sem2)
            QTest::keyClick(window->cboSemesterName, Qt::Key_Down);
        return window;
    }

    // Ticks the box if asked, then "Save [F5]".
    void run(frmAutoFeesJoining *window, bool tick = true)
    {
        // The click goes near the left edge, at half height, to hit the box itself. It is made
        // only while the box is unticked, as a second run on the same window would otherwise
        // untick it.
        if (tick && !window->chkCategoryFeesJoining->isChecked())
            QTest::mouseClick(window->chkCategoryFeesJoining, Qt::LeftButton, {},
                              QPoint(6, window->chkCategoryFeesJoining->height() / 2));
        // With tick false nothing is clicked, so this also requires that the box was unticked to
        // begin with.
        QCOMPARE(window->chkCategoryFeesJoining->isChecked(), tick);
        QTest::mouseClick(window->cmdSaveSemester, Qt::LeftButton);
        QVERIFY(window->isEnabled());
    }

private Q_SLOTS:
    // Choosing the class and semester shows the class semester as stored; the run then joins
    // each member to the structure of his category, in the grid's order, and the students
    // grid shows each new joining.
    void eachMemberIsJoinedToHisCategorysStructure()
    {
        fillClass(company());
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Auto Fees Joining"));
        QCOMPARE(window->cboSemesterName->currentText(), QStringLiteral("SEM 1"));
        QCOMPARE(window->lblClassStart->text(), QStringLiteral("01-Jun-2021"));
        QCOMPARE(window->dtpSemEnd->date(), Sem1End);
        // The last two cells are the student id and the joining's id: Bindu is student 2, and the
        // 0 turns into her voucher id once the run has joined her.
        QCOMPARE(
            gridRows(window->msgStudents),
            (QStringList{"1|1|102|Bindu Menon|2|0", "2|2|101|Arun K Nair|1|0", "3|3|103|Chitra Das|3|0", "|||||"}));
        QCOMPARE(gridRows(window->msgSubjects), (QStringList{"1|Physics|4|Anil|1", "||||"}));
        QCOMPARE(gridRows(window->msgFeesStructure),
                 (QStringList{"1|GENERAL|GENERAL 2021||1", "2|STAFF CHILD|STAFF 2021||2", "||||"}));

        run(window);
        QCOMPARE(messages().texts(), QStringList{summary(3, 0)});

        // One row per default head (LAB is none), numbered in grid order, open until the
        // semester's end.
        const QString dates = QStringLiteral(":01-Jun-2021:01-Jun-2021:30-Nov-2021");
        // Read "2:1:1:1:2" as student 2, voucher id 1, number 1, structure 1, head 2. Heads 2, 3
        // and 4 of one student share a voucher, while Chitra's structure 2 gives her head 2 alone,
        // seven rows in all.
        QCOMPARE(joiningRows(company()),
                 (QStringList{"2:1:1:1:2" + dates, "2:1:1:1:3" + dates, "2:1:1:1:4" + dates, "1:2:2:1:2" + dates,
                              "1:2:2:1:3" + dates, "1:2:2:1:4" + dates, "3:3:3:2:2" + dates}));
        // DISTINCT leaves a single row only if the seven joining rows agree in these columns, so
        // one expected text covers them all.
        QCOMPARE(
            test::rowTexts(company(),
                           u"SELECT DISTINCT Joined, StaffID, UserName, ConcessionPer, ConcessionAmt, ConcessionID,"
                           " VchtypeID, CCID, ClassID, SemesterID FROM tblFeesJoining"_qs),
            QStringList{u"YES:1:ADMIN:0:0:0:27:1:1:1"_qs});
        // Six months of tuition at 1000 and two yearly heads billed once, in the first month, make
        // eight dues.
        QStringList arunsDues{"2:01-Jun-2021:1000", "2:01-Jul-2021:1000", "2:01-Aug-2021:1000", "2:01-Sep-2021:1000",
                              "2:01-Oct-2021:1000", "2:01-Nov-2021:1000", "3:01-Jun-2021:5000", "4:01-Jun-2021:500"};
        QCOMPARE(duesOf(company(), Arun), arunsDues);
        QCOMPARE(tuitionMonths(company(), Chitra), monthsFrom(QDate(2021, 6, 1), 6));
        // The dues point back to the joining through RefNO and FJID, both 3 here, Chitra's voucher
        // id; the last field is its number.
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DISTINCT VchTypeID, RefNO, FJID, FJVchtypeID, FSID, ClassID, SemesterID, VchNo"
                                " FROM tblFeesHistory WHERE StudentID = ?"_qs,
                                {Chitra}),
                 QStringList{u"27:3:3:27:2:1:1:3"_qs});

        // The grid shows the joinings; the memberships are not touched.
        QCOMPARE(gridRows(window->msgStudents).mid(0, 3),
                 (QStringList{"1|1|102|Bindu Menon|2|1", "2|2|101|Arun K Nair|1|2", "3|3|103|Chitra Das|3|3"}));
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblClassStudents WHERE FeesJoiningID <> 0"_qs),
                 qint64(0));
    }

    // Unticked, the run writes nothing and says so.
    void uncheckedJoinsNobody()
    {
        fillClass(company());
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        run(window, false);
        QCOMPARE(messages().texts(), QStringList{summary(0, 0)});
        QCOMPARE(test::rowCount(company(), u"tblFeesJoining"_qs), qint64(0));
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(0));
    }

    // Who is counted: a category without a structure is passed over uncounted, a structure
    // without a default line counts as failed; the structure the user chose in the grid is the
    // one joined.
    void theCounts_data()
    {
        QTest::addColumn<qint64>("staffChildPays");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("chitrasJoinings");
        // Literal zeros are wrapped in qint64 because the type streamed in has to match the
        // column's declared type. Bindu and Arun are joined in each case, so only Chitra moves the
        // counts: passed over gives 2 and 0, failed gives 2 and 1, joined gives 3 and 0.
        QTest::newRow("no structure") << qint64(0) << QString() << summary(2, 0) << QStringList();
        QTest::newRow("no default line") << OldStructure << QString() << summary(2, 1) << QStringList();
        QTest::newRow("chosen in the grid")
            << qint64(0) << QStringLiteral("GENERAL 2021") << summary(3, 0) << QStringList{"1:2", "1:3", "1:4"};
    }
    void theCounts()
    {
        QFETCH(qint64, staffChildPays);
        QFETCH(QString, chosen);
        // From here on the name means the fetched text and hides the helper function, so the
        // function cannot be called further down in this test.
        QFETCH(QString, summary);
        QFETCH(QStringList, chitrasJoinings);
        fillClass(company(), GeneralStructure, staffChildPays);
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        if (!chosen.isEmpty()) {
            // Row 2 is STAFF CHILD, stored with structure 0. Clicking its structure cell brings up
            // the list, and Return puts the chosen id into the grid, which the run then uses in
            // place of the stored 0.
            clickCell(window->msgFeesStructure, 2, frmAutoFeesJoining::ColStructure);
            QVERIFY(window->cboFeesStructure->isVisible());
            pick(window->cboFeesStructure, QStringLiteral("G"), chosen);
            QTest::keyClick(window->cboFeesStructure, Qt::Key_Return);
            QCOMPARE(window->msgFeesStructure->textMatrix(2, frmAutoFeesJoining::ColStructureId),
                     QString::number(GeneralStructure));
        }
        run(window);
        QCOMPARE(messages().texts(), QStringList{summary});
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT FSID, FeesID FROM tblFeesJoining WHERE StudentID = ?"
                                " ORDER BY FeesID"_qs,
                                {Chitra}),
                 chitrasJoinings);
        // Eight is six tuition months plus the two yearly dues of GENERAL 2021; a student without
        // a joining must have no dues either.
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesHistory WHERE StudentID = ?"_qs, {Chitra}),
                 qint64(chitrasJoinings.isEmpty() ? 0 : 8));
        // The next student's joining is numbered on from the last one written.
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DISTINCT StudentID, VchID, VchNo FROM tblFeesJoining"
                                " WHERE StudentID <> ? ORDER BY VchID"_qs,
                                {Chitra}),
                 (QStringList{"2:1:1", "1:2:2"}));
    }

    // A member who holds a joining of his structure in the class semester is told of, after
    // the run, in the grid's order, and the others are joined; a second run tells of them all.
    void aMemberAlreadyJoinedIsToldOfAndPassedOver()
    {
        fillClass(company());
        // Bindu's own joining of the TUITION of GENERAL 2021, saved by the fees-joining window
        // before the run; her membership then names it.
        const qint64 bindusJoining = test::saved::feesJoining(
            company(), test::joinings::generalJoining(Bindu, Sem1Start, {test::joinings::head(Tuition, Sem1Start)}));
        // Her joining takes id 1, so the run is expected to go on with 2 for Arun and 3 for
        // Chitra.
        QCOMPARE(bindusJoining, qint64(1));
        const QStringList bindusDues = duesOf(company(), Bindu);
        // Her own joining bills twelve months where the run would bill six of tuition, so dues
        // posted afresh by the run could not pass for the old ones.
        QCOMPARE(bindusDues.size(), 12);
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        QCOMPARE(gridRows(window->msgStudents).first(), QStringLiteral("1|1|102|Bindu Menon|2|1"));
        run(window);
        // Bindu counts neither as joined nor as failed, hence 2 and 0 with a message of her own
        // ahead of the summary.
        QCOMPARE(messages().texts(), (QStringList{alreadyJoined("102", "GENERAL 2021"), summary(2, 0)}));
        QCOMPARE(messages().shown().first().icon(), int(ui::MsgCritical));
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = ?"_qs, {Bindu}),
                 qint64(1));
        // Arun's eight dues and Chitra's six beside Bindu's own, which the run leaves alone.
        QCOMPARE(duesOf(company(), Bindu), bindusDues);
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(14 + bindusDues.size()));
        QCOMPARE(gridRows(window->msgStudents).mid(0, 3),
                 (QStringList{"1|1|102|Bindu Menon|2|1", "2|2|101|Arun K Nair|1|2", "3|3|103|Chitra Das|3|3"}));

        // Cleared so that the second run's messages stand alone; the box is still ticked, and
        // run() leaves it so.
        messages().clear();
        run(window);
        QCOMPARE(messages().texts(),
                 (QStringList{alreadyJoined("102", "GENERAL 2021"), alreadyJoined("101", "GENERAL 2021"),
                              alreadyJoined("103", "STAFF 2021"), summary(0, 0)}));
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(14 + bindusDues.size()));
    }

    // Dues run from the month of the semester's start to before its end, as the pickers hold
    // them: a twelve-month structure serving both semesters bills each month once.
    void theMonthsBilled_data()
    {
        // An invalid date in start or end means that the picker keeps what the semester put there.
        QTest::addColumn<qint64>("semester");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QString>("yearlyDated");
        QTest::newRow("first semester") << Sem1 << QDate() << QDate() << monthsFrom(QDate(2021, 6, 1), 6)
                                        << QStringLiteral("01-Jun-2021");
        QTest::newRow("second semester") << Sem2 << QDate() << QDate() << monthsFrom(QDate(2021, 12, 1), 6)
                                         << QStringLiteral("01-Dec-2021");
        // A month is billed if its first day lies before the end. September counts for an end on
        // the 15th, giving June to September, but not for an end on the 1st, giving June to
        // August.
        QTest::newRow("ends mid-month") << Sem1 << QDate() << QDate(2021, 9, 15) << monthsFrom(QDate(2021, 6, 1), 4)
                                        << QStringLiteral("01-Jun-2021");
        QTest::newRow("ends on the first") << Sem1 << QDate() << QDate(2021, 9, 1) << monthsFrom(QDate(2021, 6, 1), 3)
                                           << QStringLiteral("01-Jun-2021");
        // A start on 15 December still bills December, dated the 1st. A start on 1 February leaves
        // February to May, four months, and moves the yearly dues to February.
        QTest::newRow("starts mid-month") << Sem2 << QDate(2021, 12, 15) << QDate() << monthsFrom(QDate(2021, 12, 1), 6)
                                          << QStringLiteral("01-Dec-2021");
        QTest::newRow("starts later") << Sem2 << QDate(2022, 2, 1) << QDate() << monthsFrom(QDate(2022, 2, 1), 4)
                                      << QStringLiteral("01-Feb-2022");
    }
    void theMonthsBilled()
    {
        QFETCH(qint64, semester);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QStringList, months);
        QFETCH(QString, yearlyDated);
        fillClass(company());
        frmAutoFeesJoining *window = openOn(semester);
        QVERIFY(window);
        // Set after openOn, because choosing the semester fills both pickers and would overwrite
        // an earlier value.
        if (start.isValid())
            window->dtpSemStart->setDate(start);
        if (end.isValid())
            window->dtpSemEnd->setDate(end);
        run(window);
        QCOMPARE(messages().texts(), QStringList{summary(3, 0)});
        QCOMPARE(tuitionMonths(company(), Arun), months);
        // Counted before the loop below, which would pass without checking anything if the yearly
        // dues were absent.
        QCOMPARE(test::countOf(company(),
                               u"SELECT COUNT(*) FROM tblFeesHistory WHERE StudentID = ? AND FeesID IN (?, ?)"_qs,
                               {Arun, Admission, Library}),
                 qint64(2));
        for (const QString &due : duesOf(company(), Arun))
            if (!due.startsWith(QStringLiteral("%1:").arg(Tuition)))
                QCOMPARE(due.section(u':', 1, 1), yearlyDated);
        // The joining's dates are the pickers'.
        const QDate from = start.isValid() ? start : window->dtpSemStart->date();
        const QDate to = end.isValid() ? end : window->dtpSemEnd->date();
        const QString dates = QLocale::c().toString(from, QStringLiteral("dd-MMM-yyyy")) + u':'
            + QLocale::c().toString(from, QStringLiteral("dd-MMM-yyyy")) + u':'
            + QLocale::c().toString(to, QStringLiteral("dd-MMM-yyyy"));
        QCOMPARE(joiningRows(company()).first().section(u':', 5), dates);
    }

    // The numbers continue the whole table, whatever voucher type its joinings have; a student
    // with no joining takes no number.
    void numbersContinueTheWholeTable()
    {
        // With structure 0 for the general category, Bindu and Arun are passed over and Chitra
        // alone is joined.
        fillClass(company(), 0, StaffStructure);
        // A joining of student 4 in BCom(21/22) under another voucher type of the fees-joining
        // kind, saved under id 7 and number 40 so that the run's next id and number show which
        // column each continues.
        insert(company(), "tblVchType", {{"VchTypeID", 99}, {"VchType", "FEES JOINING 2"}, {"ParentID", 27}});
        fees::FeesJoinings::Joining joining = test::joinings::generalJoining(
            4, Sem1Start, {test::joinings::head(Tuition, Sem1Start)});
        // Id and number are set far apart so that each result has one source: 7 leads to 8 and 40
        // to 41. Numbering by voucher type 27 alone would find no joining and start afresh.
        joining.vchId = 7;
        joining.vchNo = 40;
        joining.vchTypeId = 99;
        joining.classId = BComClass;
        test::saved::feesJoining(company(), joining);
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        run(window);
        QCOMPARE(messages().texts(), QStringList{summary(1, 0)});
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DISTINCT StudentID, VchID, VchNo FROM tblFeesJoining"
                                " ORDER BY VchID"_qs),
                 (QStringList{"4:7:40", "3:8:41"}));
        QCOMPARE(gridRows(window->msgStudents).mid(0, 3),
                 (QStringList{"1|1|102|Bindu Menon|2|0", "2|2|101|Arun K Nair|1|0", "3|3|103|Chitra Das|3|8"}));
    }

    // A refused due undoes the whole run, joinings of earlier members included, and the window
    // is there for another try.
    void aRefusedDueUndoesTheWholeRun()
    {
        fillClass(company());
        // The yearly head has lost its cost centre: the poster refuses its due, for Chitra only
        // (her structure has none), after Bindu and Arun were joined.
        company().execute(u"UPDATE tblFees SET CCID = 0 WHERE FeesID = ?"_qs, {Library});
        // The two updates swap the structures of the categories, so that Chitra, last in the grid,
        // gets the one with the yearly head and the refusal comes after two joinings have been
        // written. Both select by category, so the second does not catch the rows changed by the
        // first.
        company().execute(u"UPDATE tblClassFeesStructure SET FSID = ? WHERE CategoryID = ?"_qs,
                          {StaffStructure, General});
        company().execute(u"UPDATE tblClassFeesStructure SET FSID = ? WHERE CategoryID = ?"_qs,
                          {GeneralStructure, StaffChild});
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        run(window);
        // The refusal is followed by the general error, and no summary appears. The empty tables
        // below show that the two earlier joinings were rolled back along with hers.
        QCOMPARE(messages().texts(),
                 (QStringList{u"Cost centre not identified. Please try again."_qs, u"Unspecified error."_qs}));
        QCOMPARE(test::rowCount(company(), u"tblFeesJoining"_qs), qint64(0));
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(0));
        QVERIFY(window->cmdSaveSemester->isEnabled());
        // The grid has to agree with the database again: Bindu was joined during the run, yet her
        // joining id reads 0.
        QCOMPARE(gridRows(window->msgStudents).first(), QStringLiteral("1|1|102|Bindu Menon|2|0"));
    }

    // Choosing a class resets the grids and proposes its dates; a class semester without
    // members cannot be opened; only a user holding the class right opens one.
    void choosingTheClassSemester()
    {
        fillClass(company());
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        // The other class is picked in the same window, so the grids hold BSc data that has to go,
        // and the semester selection returns to -1.
        pick(window->cboClassName, QStringLiteral("BC"), QStringLiteral("BCom(21/22)"));
        QCOMPARE(gridRows(window->msgStudents), QStringList{"|||||"});
        QCOMPARE(window->cboSemesterName->currentIndex(), -1);
        QCOMPARE(window->dtpSemStart->date(), QDate(2021, 6, 1));
        QCOMPARE(window->dtpSemEnd->date(), QDate(2021, 12, 1));
        window->cboSemesterName->setFocus();
        QTest::keyClick(window->cboSemesterName, Qt::Key_Down);
        QCOMPARE(messages().texts(),
                 QStringList{u"The class you tried to edit could not be opened. Please try again."_qs});
        QCOMPARE(gridRows(window->msgStudents), QStringList{"|||||"});
    }

    // The window itself still opens for a clerk without rights; the refusal comes when the
    // semester is chosen, and the students grid stays empty.
    void theClassRightGuardsTheSemester()
    {
        fillClass(company());
        // Replaces the administrator logged in by setUp, and has to come before the window is
        // opened.
        test::logInAsClerkHolding({});
        frmAutoFeesJoining *window = openOn(Sem1);
        QVERIFY(window);
        QCOMPARE(messages().texts(), QStringList{u"User Permission denied for all Activities."_qs});
        QCOMPARE(gridRows(window->msgStudents), QStringList{"|||||"});
    }

    // The maintenance re-creation loads each automatic joining into the fees-joining window
    // (edit mode, dates to the first, neither of its options) and saves it: the dues it posts
    // are exactly the run's.
    void theRecreationPostsTheRunsDues_data()
    {
        QTest::addColumn<qint64>("semester");
        QTest::addColumn<QDate>("end");
        QTest::newRow("first semester") << Sem1 << QDate();
        QTest::newRow("second semester") << Sem2 << QDate();
        QTest::newRow("ends mid-month") << Sem1 << QDate(2021, 9, 15);
    }
    void theRecreationPostsTheRunsDues()
    {
        QFETCH(qint64, semester);
        QFETCH(QDate, end);
        fillClass(company());
        frmAutoFeesJoining *window = openOn(semester);
        QVERIFY(window);
        if (end.isValid())
            window->dtpSemEnd->setDate(end);
        run(window);
        QCOMPARE(messages().texts(), QStringList{summary(3, 0)});
        messages().clear();
        const QStringList posted = allDues(company());
        // Over a full semester Bindu and Arun owe eight dues each and Chitra six, 22 together. An
        // end on 15 September leaves four tuition months: 6 + 6 + 4 = 16.
        QCOMPARE(posted.size(), end.isValid() ? 16 : 22);

        // The ids are read once before the loop starts, so the saves inside it cannot change which
        // joinings are visited.
        for (const QString &vchId : test::rowTexts(company(),
                                                   u"SELECT DISTINCT VchID FROM tblFeesJoining"
                                                   " ORDER BY VchID"_qs)) {
            // A new window for each joining keeps anything loaded for one voucher from carrying
            // over into the next.
            fees::frmFeesJoining joining;
            QVERIFY(joining.LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = u"FeesJoining"_qs,
                                                                        .editMode = true,
                                                                        .refID = vchId.toLongLong(),
                                                                        .vchTypeId = 27,
                                                                        .parentVchTypeId = 27,
                                                                        .changeDatesToFirst = true}));
            QVERIFY2(joining.cmdSave_Click(), qPrintable(vchId));
            QCOMPARE(messages().texts(), QStringList());
        }
        // Compared over the 22 columns, so the saved joinings must keep their ids, numbers and
        // concession fields as well as months and amounts.
        QCOMPARE(allDues(company()), posted);
    }

private:
    // Declared before the main window, so that even without tearDown the members are destroyed in
    // the order needed: main window first, fixture last.
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
TAVRIN_REGISTER_TEST(AutoFeesJoiningTest)
#include "tst_autofeesjoining.moc"
