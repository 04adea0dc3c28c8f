/*
 * Drives the window that joins a student to a class with the keys and clicks a user would use,
 * then checks the messages shown, the rows in the company database and the fee postings. Each test
 * builds its own fixture, logs in, fills the school's data and only then opens the window, because
 * the lists and first choices come from those rows. Small helpers add bus and class rows, open the
 * window and enter values. The last test starts one step earlier, at the admission window, and
 * reaches the join window and the fee receipt through its save.
 */
#include "ClassSchool.h"
#include "RecordingFeePoster.h"
#include "RecordingFeesReceipt.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/ClassJoining.h"
#include "students/FeeLink.h"
#include "students/frmJoinStudentToClass.h"
#include "students/frmStudent.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/ApplicationSettings.h"
#include "shell/GlobalSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::test::classschool;

namespace {

using Window = frmJoinStudentToClass;

// Keys of separate tables, so route, stop and carrier can all be 1 without clashing.
constexpr qint64 North = 1;
constexpr qint64 Empty = 2;
constexpr qint64 Market = 1;
constexpr qint64 Bus1 = 1;
// A course without a semester in its plan, and its class.
constexpr qint64 MCom = 3;
constexpr qint64 MComClass = 3;

// Taken from ClassJoining itself, so a change to the wording there does not break the tests that
// expect this message.
const QString SemesterDates = QString::fromLatin1(ClassJoining::SemesterDatesText);

// Route NORTH (1) through the stop MARKET (fee 300), route EMPTY (2) with no stop, one carrier.
void addBuses(db::Connection &company)
{
    // The fee belongs to the stop, not to the route: choosing NORTH leads to MARKET, and MARKET
    // brings the 300.
    insert(company, "tblBusStop", {{"StopID", Market}, {"StopName", "MARKET"}, {"Fees", 300}});
    insert(company, "tblBusRoute", {{"RouteID", North}, {"RouteName", "NORTH"}, {"StopID", Market}, {"SlNo", 1}});
    // StopID 0 matches no row of tblBusStop, so the route can be chosen while its stop list stays
    // empty. The NoStop case depends on that.
    insert(company, "tblBusRoute", {{"RouteID", Empty}, {"RouteName", "EMPTY"}, {"StopID", 0}, {"SlNo", 1}});
    insert(company, "tblCarrier", {{"CarrierID", Bus1}, {"CarrierName", "BUS 1"}});
}

// Adds a class that can be chosen but offers no semester, for the NoSemester case. Call it before
// the window opens, and keep Deactive at 0, since the list shows active classes only.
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
            {"VchtypeID", 23}});
}

// The window as the admission save opens it for Arun (101, admitted 20 May 2021).
std::unique_ptr<Window> openWindow(qint64 studentId = 1)
{
    // The caller owns the window, so it can still be read after a save has closed it. A studentId
    // of 0 opens it for a student it cannot identify.
    auto window = std::make_unique<Window>();
    window->setStudent(QStringLiteral("101"), QStringLiteral("Arun"), studentId, QDate(2021, 5, 20));
    window->show();
    window->activateWindow();
    // Keys and focus need an active window. The QtTest check macros cannot be used in a function
    // that returns a value, so a timeout gives nullptr and the caller's QVERIFY(window) ends the
    // test.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// A user picks from a drop-down list by typing the item's first letters.
void pick(QComboBox *list, const QString &typed, const QString &expected)
{
    list->setFocus();
    // An empty search resets the letters the view has gathered so far. Without it, letters typed
    // shortly after an earlier pick could be added to the old ones and match nothing.
    list->view()->keyboardSearch(QString());
    QTest::keyClicks(list, typed);
    // A failure here returns from this helper only. It is recorded against the test, but the
    // test's own next lines still run.
    QCOMPARE(list->currentText(), expected);
}

// Replaces the text by key events, so the box sees a user's edit rather than a setText call.
// Selecting and deleting first matters: typing 0 into a box holding 300 must leave 0, not a longer
// number.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void tickBus(Window &window)
{
    // The default click point is the widget's centre, which misses both box and label when the
    // check box is wider than its text. Six pixels from the left edge, at half height, lands on
    // the box itself.
    QTest::mouseClick(window.chkBus, Qt::LeftButton, {}, QPoint(6, window.chkBus->height() / 2));
    QVERIFY(window.chkBus->isChecked());
    QVERIFY(window.fraBus->isEnabled());
}

// Adds up the rows of the three tables a join writes to. Counts cannot be negative, so a sum of 0
// proves that each table is empty. This serves only tests that put no such rows in beforehand.
qint64 joinRows(db::Connection &company)
{
    qint64 rows = 0;
    for (const char *table : {"tblClassStudents", "tblFeesJoining", "tblBusJoining"})
        rows += test::rowCount(company, QString::fromLatin1(table));
    return rows;
}

// The checks of the save, in their order; each case leaves every later check failing too.
enum Fault { NoClass, NoSemester, NoDefaultFee, NoStudent, NoRoute, NoStop, NoBus, NoBusFee };

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. No state is kept between slots, so each can run alone.
class FrmJoinStudentToClassTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The window opens on the first active class with its first semester, the first active
    // structure and its closing date, no concession template, the bus box unticked and the
    // dates the admission gave.
    void theWindowOpensWithTheListsAndTheAdmissionsDates()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        addBuses(company);
        insert(company, "tblConcessionTemplate",
               {{"ConcessionID", 7}, {"ConcessionName", "SIBLING"}, {"FeesID", Tuition}, {"ConcessionPer", 10}});
        // Done before the window opens, so that BSc is the only active class left: the count of 1
        // and the first choice checked below both follow from this row being filtered out.
        company.execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = 1 WHERE ClassID = ?"), {BComClass});

        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->cboClass->count(), 1);
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->cboSemester->count(), 2);
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("SEM 1"));
        QCOMPARE(window->cboDefaultFee->count(), 2);
        QCOMPARE(window->cboDefaultFee->currentText(), QStringLiteral("GENERAL 2021"));
        // A date picker always holds some date, so a structure without a closing date is shown by
        // an agreed value. The check asks the window for that value instead of repeating it.
        QCOMPARE(window->dtpClosingDate->date(), Window::noClosingDate());
        QCOMPARE(window->cboFeeConcessionTemplate->count(), 1);
        // The template is in the list but not chosen: one entry, index -1. A concession must be
        // picked, never applied by default.
        QCOMPARE(window->cboFeeConcessionTemplate->currentIndex(), -1);
        QCOMPARE(window->cboBusConcessionTemplate->currentIndex(), -1);
        QVERIFY(!window->chkBus->isChecked());
        QVERIFY(!window->fraBus->isEnabled());
        QVERIFY(!window->fraSemester->isVisible());
        // The join date starts on the first day of the admission month: admitted on 20 May 2021,
        // joined from 1 May 2021.
        QCOMPARE(window->dtpDate->date(), QDate(2021, 5, 1));
        QCOMPARE(window->dtpFromDate->date(), QDate(2021, 6, 1));
        QCOMPARE(window->dtpToDate->date(), QDate(2022, 3, 31));

        // A structure brings its closing date.
        pick(window->cboDefaultFee, QStringLiteral("S"), QStringLiteral("STAFF 2021"));
        QCOMPARE(window->dtpClosingDate->date(), QDate(2022, 5, 31));

        // A stop's fee comes with the stop the route offers first.
        tickBus(*window);
        pick(window->cboRoute, QStringLiteral("N"), QStringLiteral("NORTH"));
        QCOMPARE(window->cboBusStop->currentText(), QStringLiteral("MARKET"));
        QCOMPARE(window->txtFees->text(), QStringLiteral("300"));
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    void theChecksStopTheSaveInTheirOrder_data()
    {
        // The fault travels as an int, a type QTest columns take without further registration.
        // Messages are compared character by character, and an empty focus name means that the
        // focus is not checked for that row.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        QTest::newRow("no class") << int(NoClass) << QStringLiteral("Please select a class.") << QString();
        QTest::newRow("a class without semesters")
            << int(NoSemester) << QStringLiteral("Please select a semester.") << QStringLiteral("cboSemester");
        QTest::newRow("another class clears the structure")
            << int(NoDefaultFee) << QStringLiteral("Please select a default fee.") << QStringLiteral("cboDefaultFee");
        QTest::newRow("no student") << int(NoStudent)
                                    << QStringLiteral("Student informations cannot be retreived correctly.")
                                    << QString();
        QTest::newRow("bus without a route")
            << int(NoRoute) << QStringLiteral("Please select a route for the student if bus is chosen.")
            << QStringLiteral("cboRoute");
        QTest::newRow("a route without stops")
            << int(NoStop) << QStringLiteral("Please select a bus stop for the student if bus is chosen.")
            << QStringLiteral("cboBusStop");
        QTest::newRow("no bus") << int(NoBus) << QStringLiteral("Please select a bus for the student if bus is chosen.")
                                << QStringLiteral("cboBus");
        QTest::newRow("no bus fee") << int(NoBusFee)
                                    << QStringLiteral("Please enter fee amount for bus if bus is chosen.")
                                    << QStringLiteral("txtFees");
    }

    void theChecksStopTheSaveInTheirOrder()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        addBuses(company);
        addPlanlessClass(company);
        test::RecordingFeePoster poster;
        // Must run before the window opens, since the class list then comes up with nothing to
        // choose.
        if (fault == NoClass)
            company.execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = 1"));

        // Every case but the student's own leaves the student unknown as well, so that its
        // check is seen to come later.
        auto window = openWindow(fault <= NoStudent ? 0 : 1);
        QVERIFY(window);
        if (fault == NoSemester)
            pick(window->cboClass, QStringLiteral("M"), QStringLiteral("MCom(21/22)"));
        if (fault == NoDefaultFee) {
            // Choosing a class drops the structure the window had opened with, which is how this
            // case reaches a missing default fee without clearing the list by hand.
            pick(window->cboClass, QStringLiteral("BS"), QStringLiteral("BSc(21/22)"));
            QCOMPARE(window->cboDefaultFee->currentIndex(), -1);
        }
        // From here on the enum's order steers the set-up, so a new fault must be inserted at its
        // place in the save's order. For the faults before NoStudent, a ticked bus without a route
        // leaves the bus checks failing as well.
        if (fault != NoStudent)
            tickBus(*window);
        // Each later fault fills in one step more. NoRoute stops at the ticked box, NoStop takes
        // the route without stops, NoBus has NORTH with its stop and fee, and NoBusFee also has
        // the bus.
        if (fault > NoRoute) {
            if (fault == NoStop) {
                pick(window->cboRoute, QStringLiteral("E"), QStringLiteral("EMPTY"));
                QCOMPARE(window->cboBusStop->count(), 0);
            } else {
                pick(window->cboRoute, QStringLiteral("N"), QStringLiteral("NORTH"));
            }
        }
        if (fault > NoBus)
            pick(window->cboBus, QStringLiteral("B"), QStringLiteral("BUS 1"));
        // Overwrites the 300 that came with MARKET. A fee of 0 has to count as no fee.
        if (fault == NoBusFee)
            type(window->txtFees, QStringLiteral("0"));

        QTest::keyClick(window.get(), Qt::Key_F5);

        // Exactly one message: the save stops at the first failed check instead of listing them
        // all.
        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(joinRows(company), 0);
        QVERIFY(poster.postings().isEmpty());
        // Only an unknown student closes the window.
        QCOMPARE(window->isVisible(), fault != NoStudent);
        // A list taking the focus drops down: the window's own focus tells where the user is.
        if (!focus.isEmpty()) {
            // Guards the next line, which would otherwise dereference a null pointer if nothing in
            // the window had the focus.
            QVERIFY(window->focusWidget());
            QCOMPARE(window->focusWidget()->objectName(), focus);
        }
    }

    // The first member of a class semester brings its dates: the first save asks for them
    // within the class's own dates and writes nothing; the second creates the class semester
    // with class teacher 1 and the chosen structure, the bus kept within the semester.
    void theFirstSaveIntoAnEmptyClassSemesterAsksForItsDates()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        addBuses(company);
        test::RecordingFeePoster poster;

        auto window = openWindow();
        QVERIFY(window);
        pick(window->cboClass, QStringLiteral("BS"), QStringLiteral("BSc(21/22)"));
        // Has to follow the class, because changing the class clears the structure.
        pick(window->cboDefaultFee, QStringLiteral("S"), QStringLiteral("STAFF 2021"));
        tickBus(*window);
        pick(window->cboRoute, QStringLiteral("N"), QStringLiteral("NORTH"));
        pick(window->cboBus, QStringLiteral("B"), QStringLiteral("BUS 1"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList{SemesterDates});
        QVERIFY(window->fraSemester->isVisible());
        QCOMPARE(window->focusWidget(), window->dtpSemStartDate);
        // Both pickers are held to the class's own dates, 1 June 2021 to 31 May 2022, and start at
        // the two ends of that range.
        for (QDateEdit *picker : {window->dtpSemStartDate, window->dtpSemEndDate}) {
            QCOMPARE(picker->minimumDate(), QDate(2021, 6, 1));
            QCOMPARE(picker->maximumDate(), QDate(2022, 5, 31));
        }
        QCOMPARE(window->dtpSemStartDate->date(), QDate(2021, 6, 1));
        QCOMPARE(window->dtpSemEndDate->date(), QDate(2022, 5, 31));
        QCOMPARE(joinRows(company), 0);
        QVERIFY(poster.postings().isEmpty());

        // A date before the class's start is out of the user's reach.
        window->dtpSemStartDate->setDate(QDate(2021, 1, 1));
        QCOMPARE(window->dtpSemStartDate->date(), QDate(2021, 6, 1));
        // Inside the range, so it is kept as set. It is also earlier than the bus's end date,
        // which makes the second save shorten the bus period.
        window->dtpSemEndDate->setDate(QDate(2021, 11, 30));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        // Still the one message from the first save: the second save asked nothing more.
        QCOMPARE(fixture.messages.texts(), QStringList{SemesterDates});
        // Closing only hides the window here, as the unique_ptr still owns it. That is why saved()
        // and the bus end date can be read afterwards.
        QVERIFY(window->saved());
        QVERIFY(!window->isVisible());
        const db::Recordset member = company.query(
            QStringLiteral("SELECT StudentID, ClassTeacherID, DefFeeID, SemStartDate, SemEndDate FROM tblClassStudents"
                           " WHERE ClassID = ? AND SemesterID = ?"),
            {BScClass, Sem1});
        QCOMPARE(member.recordCount(), 1);
        QCOMPARE(member.value(0, QStringLiteral("StudentID")).toLongLong(), 1);
        QCOMPARE(member.value(0, QStringLiteral("ClassTeacherID")).toLongLong(), 1);
        QCOMPARE(member.value(0, QStringLiteral("DefFeeID")).toLongLong(), StaffStructure);
        QCOMPARE(member.value(0, QStringLiteral("SemStartDate")).toDate(), QDate(2021, 6, 1));
        QCOMPARE(member.value(0, QStringLiteral("SemEndDate")).toDate(), QDate(2021, 11, 30));
        // The bus, asked to 31 March, ends with the semester.
        QCOMPARE(window->dtpToDate->date(), QDate(2021, 11, 30));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblBusJoining")), 1);
        QVERIFY(!poster.postings().isEmpty());
    }

    // A class semester with members gives the new member its dates: no question.
    void aClassSemesterWithMembersJoinsAtTheFirstSave()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        // Student 2 already sits in the class semester, with a teacher other than the default 1
        // and an end date other than the class's 31 May 2022. Values copied from this row can
        // therefore be told apart from defaults.
        insert(company, "tblClassStudents",
               {{"ClassID", BScClass},
                {"SemesterID", Sem1},
                {"StudentID", 2},
                {"RollNUmber", 1},
                {"SLNo", 1},
                {"FeesJoiningID", 0},
                {"ClassTeacherID", Beena},
                {"DefFeeID", StaffStructure},
                {"SemStartDate", QDate(2021, 6, 1)},
                {"SemEndDate", QDate(2021, 12, 31)},
                {"Deactive", 0}});
        test::RecordingFeePoster poster;

        auto window = openWindow();
        QVERIFY(window);
        pick(window->cboClass, QStringLiteral("BS"), QStringLiteral("BSc(21/22)"));
        // The class's start date, since the class semester has students.
        QCOMPARE(window->dtpDate->date(), QDate(2021, 6, 1));
        QCOMPARE(window->dtpSemEndDate->date(), QDate(2021, 12, 31));
        pick(window->cboDefaultFee, QStringLiteral("G"), QStringLiteral("GENERAL 2021"));
        QTest::keyClick(window.get(), Qt::Key_F5);

        QVERIFY(fixture.messages.texts().isEmpty());
        QVERIFY(window->saved());
        // The filter on student 1 leaves out the row inserted above, so the count of 1 refers to
        // the new member alone.
        const db::Recordset member = company.query(
            QStringLiteral("SELECT ClassTeacherID, SemEndDate FROM tblClassStudents"
                           " WHERE ClassID = ? AND SemesterID = ? AND StudentID = 1"),
            {BScClass, Sem1});
        QCOMPARE(member.recordCount(), 1);
        QCOMPARE(member.value(0, QStringLiteral("ClassTeacherID")).toLongLong(), Beena);
        QCOMPARE(member.value(0, QStringLiteral("SemEndDate")).toDate(), QDate(2021, 12, 31));
    }

    // A refused due or missing fee routines roll the whole join back; the window stays open
    // with its values for another try.
    void aFailedPostingLeavesNothingAndTheWindowOpen_data()
    {
        QTest::addColumn<bool>("poster");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("refused") << true
                                 << QStringList{SemesterDates, QStringLiteral("No cost centre"),
                                                QStringLiteral("Unspecified error.")};
        QTest::newRow("no fee routines") << false
                                         << QStringList{SemesterDates, QString::fromLatin1(FeesNotAvailableText)};
    }

    void aFailedPostingLeavesNothingAndTheWindowOpen()
    {
        QFETCH(bool, poster);
        QFETCH(QStringList, messages);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        // The optional lets the poster be absent altogether. Left empty, no fee routines are
        // available to the save, which is the second data row. Once built, it lives until the test
        // ends.
        std::optional<test::RecordingFeePoster> recording;
        if (poster) {
            recording.emplace();
            // Refuses every entry. The returned text is the reason, and it reaches the user as a
            // message ahead of the general error.
            recording->refuseWhen([](const FeesHistoryEntry &) { return QStringLiteral("No cost centre"); });
        }

        // Counted after the set-up and before the window opens, so any difference at the end could
        // only come from the join. An equal count shows that the log entries were rolled back too.
        const qint64 auditRows = test::rowCount(company, QStringLiteral("tblUserLog"));
        auto window = openWindow();
        QVERIFY(window);
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        // The first click only asks for the semester dates, as the class semester is empty. The
        // second one, with the proposed dates unchanged, gets as far as posting the fees.
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), messages);
        QCOMPARE(joinRows(company), 0);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblUserLog")), auditRows);
        QVERIFY(window->isVisible());
        QVERIFY(!window->saved());
        QCOMPARE(window->cboDefaultFee->currentText(), QStringLiteral("GENERAL 2021"));
    }

    // After a new admission: No never opens the fee receipt; Yes with a saved join opens it for
    // the new admission number when the option says so.
    void aNewAdmissionOffersTheJoinAndThenTheFeeReceipt_data()
    {
        QTest::addColumn<bool>("join");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("opened");
        // Here the option is on, so only the answer No can keep the receipt closed. The last row
        // turns this round: the join is saved, and the option alone keeps it closed.
        QTest::newRow("no join, option on") << false << QStringLiteral("1") << false;
        QTest::newRow("join, option on") << true << QStringLiteral("1") << true;
        QTest::newRow("join, option off") << true << QStringLiteral("0") << false;
    }

    void aNewAdmissionOffersTheJoinAndThenTheFeeReceipt()
    {
        QFETCH(bool, join);
        QFETCH(QString, option);
        QFETCH(bool, opened);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        fill(company);
        insert(company, "tblUniversity", {{"UniversityID", 21}, {"UniversityName", "StateBoard"}, {"Active", 1}});
        company.execute(QStringLiteral("UPDATE tblCourse SET UniversityID = 21"));
        // As the options window stores "Open Fees Receipt After Admission".
        company.execute(QStringLiteral("DELETE FROM tblAppSettings WHERE KeyName = 'BLNOPENFEESRECEIPT'"));
        // Deleting first leaves exactly one row for the key, whether or not the set-up had stored
        // one.
        company.execute(QStringLiteral("INSERT INTO tblAppSettings (KeyName, ValueName) VALUES (?, ?)"),
                        {QStringLiteral("BLNOPENFEESRECEIPT"), option});
        // Reads the settings again, so it must come after the insert. Otherwise the admission
        // would work with the option's earlier value.
        shell::LoadApplicationSettings();
        test::RecordingFeePoster poster;
        test::RecordingFeesReceipt receipt;

        auto admission = std::make_unique<frmStudent>();
        admission->LoadWindow(0, false);
        admission->show();
        admission->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(admission.get()));
        // The form proposes this number for a new student. It is read before the save because it
        // is the key for finding the student and the receipt later.
        const QString admissionNo = admission->txtAdmissionNo->text();
        QVERIFY(!admissionNo.isEmpty());
        type(admission->txtStudentName, QStringLiteral("Gita"));

        // Queued before the save, because the question comes up inside the click below, when this
        // code can no longer step in.
        fixture.messages.answer(join ? ui::MsgResult::Yes : ui::MsgResult::No);
        bool joinShown = false;
        // Acts once the join window is up, as the user would.
        QTimer waiting;
        // An interval of 0 fires whenever the event loop is idle, so the handler keeps looking
        // until the join window is the active modal one.
        waiting.setInterval(0);
        if (join) {
            QObject::connect(&waiting, &QTimer::timeout, [&] {
                auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
                if (!window)
                    return;
                // Stopped before the clicks, so that events handled during them cannot run this
                // handler a second time.
                waiting.stop();
                joinShown = true;
                QCOMPARE(window->lblAdmNo->text(), admissionNo);
                QCOMPARE(window->lblStudentName->text(), QStringLiteral("Gita"));
                QCOMPARE(window->dtpDate->date().day(), 1);
                // As in any empty class semester, the first click asks for the dates and the
                // second saves. The save closes the window, which lets the admission's own save
                // carry on.
                QTest::mouseClick(window->cmdSave, Qt::LeftButton);
                QTest::mouseClick(window->cmdSave, Qt::LeftButton);
            });
            waiting.start();
        }
        // Does not return until the join window has closed, since that window is modal. The timer
        // therefore has to be running already.
        admission->cmdSave->click();

        // Also catches the handler never having found the window, in which case its checks would
        // not have run at all.
        QCOMPARE(joinShown, join);
        const qint64 studentId =
            company.scalar(QStringLiteral("SELECT StudentID FROM tblStudent WHERE AdmissionNo = ?"), {admissionNo})
                .toLongLong();
        QVERIFY(studentId > 0);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassStudents")), join ? 1 : 0);
        // Compares the whole list, so a receipt opened twice or for another admission number fails
        // as well.
        QCOMPARE(receipt.opened(), opened ? QStringList{admissionNo} : QStringList());
        QCOMPARE(fixture.messages.texts().first(), QStringLiteral("Do you wish to join the student to a class?"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output has to be included below it.
// Without that include the meta-object code would be missing when linking.
TAVRIN_REGISTER_TEST(FrmJoinStudentToClassTest)
#include "tst_frmjoinstudenttoclass.moc"
