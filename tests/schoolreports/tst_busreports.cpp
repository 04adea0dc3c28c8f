/*
 * Checks the school's bus reports (riders per stop, riders per bus, fees received, fees pending
 * and paid by month) against a small transport set whose figures can be worked out by hand. Before
 * a test, setUp builds a fee school and fillTransport adds buses, stops, joinings and receipts to
 * its company database. Most tests then take two paths: the row functions are called straight on
 * the connection and compared as text, and the window functions fill a frmAccDisplay whose title,
 * grid and messages are read back. Expected rows are built by the small text helpers, so cells are
 * compared exactly as they are shown. The fixture's amounts, dates and buses are shared by the
 * expected totals throughout, so a change to one of them moves many results.
 */
#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/BusReports.h"

#include "platform/ui/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace sr = tavrin::schoolreports;

// QTest data columns hold their values through Qt's metatype system, so both criteria types are
// declared to it. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(tavrin::schoolreports::BusRiderCriteria)
Q_DECLARE_METATYPE(tavrin::schoolreports::BusFeeCriteria)

namespace {

// The school's transport, on top of the fee school's bus joining (Arun, BSc SEM 1, June to
// August 2021 at 600, a member of BSc in SEM 1 and SEM 2):
//   buses KL-01 (1) and KL-02 (2); stops CHURCH (1, 07:30) and MARKET (2, 07:45) on route 1;
//   Arun      CHURCH  KL-01 both ways                    Jun-Aug 2021       600
//   Bindu     CHURCH  KL-01 forenoon, KL-02 afternoon    Jun 2021-Mar 2022  500 (the school year)
//   Chitra    MARKET  afternoon only, KL-02              Jun 2021-Mar 2022  500
//   Deepak    CHURCH  KL-01 both ways (transferred)      Jun 2021-Mar 2022  500
// Bus fee receipts (fee head 1), cost centre MAIN unless said:
//   10  10-Jun-2021 Arun   CASH    540 + concession 60                  "June/2021"
//   11  12-Jul-2021 Arun   CASH    600 + discount 50 - fine 20          "July/2021" (overpaid by 30)
//   12  15-Aug-2021 Bindu  CHEQUE  500, cost centre ANNEXE              "August/2021"
//   13  20-Jul-2021 Bindu  CASH    500, cancelled                       "July/2021"
//   14  18-Jun-2021 Esha   CASH    300, BCom, no bus joining            "June/2021"
//   15  19-Jun-2021 Deepak CASH    500                                  "Jun/2021" (short month)
constexpr qint64 Esha = 5;
// These ids must agree with the bus joining that the fee school itself gives Arun: fillTransport
// adds none for him, yet the reports are expected to show him on KL-01 at CHURCH.
constexpr qint64 Bus1 = 1;
constexpr qint64 Bus2 = 2;
constexpr qint64 Church = 1;
constexpr qint64 Market = 2;
// Last day of the school year's joinings, seven months after Arun's ends. Periods in September
// therefore tell the two kinds apart.
const QDate YearEnd(2022, 3, 31);

// A bus joining of the student, saved as the bus-joining window saves it, dues and all; a ride in
// the afternoon only (no forenoon bus) is a row the save does not write, and stands as an older
// version left it.
void busJoining(db::Connection &c, qint64 student, qint64 classId, const QDate &from, const QDate &to, double fees,
                qint64 stop, const QVariant &fn, const QVariant &an)
{
    // Only a null forenoon bus takes this path. The row is written directly with the null kept,
    // where the save path below would turn it into 0 through toLongLong.
    if (fn.isNull()) {
        // Voucher id and number are both 100 plus the student, so a second direct joining of the
        // same student would repeat them. Semester, route, fee head and cost centre are fixed,
        // since the tests vary only student, class, period, fee, stop and buses.
        insert(c, "tblBusJoining",
               {{"VchID", 100 + student},
                {"VchNo", 100 + student},
                {"VchDate", from},
                {"StudentID", student},
                {"ClassID", classId},
                {"SemesterID", Sem1},
                {"FromDate", from},
                {"ToDate", to},
                {"Fees", fees},
                {"ConcessionPer", 0},
                {"ConcessionAmt", 0},
                {"FeesID", BusFees},
                {"CCID", Main},
                {"VchtypeID", 26},
                {"RouteID", 1},
                {"BusStopID", stop},
                {"CarrierIDFN", fn},
                {"CarrierIDAN", an}});
        return;
    }
    tavrin::fees::BusJoiningSave::Joining joining;
    joining.vchNo = 100 + student;
    joining.vchDate = from;
    joining.vchTypeId = 26;
    joining.vchTypeName = QStringLiteral("Bus Joining");
    joining.classId = classId;
    joining.semesterId = Sem1;
    // One joining voucher with a single row. The admission number follows the same 100 + student
    // pattern as the voucher number, and the name is only filler: the reports are expected to show
    // the students' own names, such as "Bindu  Menon".
    joining.rows = {{.studentId = student,
                     .admissionNo = QString::number(100 + student),
                     .studentName = QStringLiteral("Student"),
                     .fromDate = from,
                     .toDate = to,
                     .routeId = 1,
                     .busStopId = stop,
                     .carrierIdFn = fn.toLongLong(),
                     .carrierIdAn = an.toLongLong(),
                     .fee = fees}};
    // Check runs on the plain connection before the transaction opens, Save inside it, and commit
    // last, so the joining is judged before its rows are written.
    tavrin::fees::BusJoiningSave::Check(c, joining);
    db::Transaction transaction(c);
    tavrin::fees::BusJoiningSave::Save(transaction, joining);
    transaction.commit();
}

// The one bus-fee line of a test receipt. Callers use designated initialisers and name only what
// differs, which must follow the order of the fields here; a line without extras is paid at Main
// with no concession, discount or fine.
struct BusLine
{
    double amount;
    // The month the line pays for, as text like "June/2021". The month-wise reports go by this and
    // not by the receipt's date, while the received report goes by the receipt's date.
    QString dueDate;
    qint64 ccId = Main;
    // Concession and discount count towards the month's fee and the fine counts against it: 600 +
    // 50 - 20 settles 630 of a 600 fee, leaving -30 pending.
    double concession = 0;
    double discount = 0;
    double fine = 0;
};

// A bus-fee receipt as its rows. The lines carry what the reports' rules are about: a concession,
// a discount with a fine, an overpaid month, a student without a joining, the short month name
// of an older version. A receipt saved today records no concession for the joining's own per
// cent (only a template's), so a month paid in full that way would show its 60 as still due.
void busReceipt(db::Connection &c, qint64 id, const QDate &date, qint64 student, qint64 classId, const QString &mop,
                const BusLine &line, bool cancelled = false)
{
    // The receipt has to be written first, because the update that follows finds its detail row by
    // the voucher id.
    receipt(c, id, date, student, classId, mop, {{BusFees, line.amount, line.dueDate, line.ccId}}, cancelled);
    // The update touches each detail line of the voucher. That is right only while a bus receipt
    // has a single line, as it has here.
    c.execute(QStringLiteral("UPDATE tblFeesReceiptDetails SET ConcessionAmt = ?, Discount = ?, FinePaid = ? "
                             "WHERE VchID = ?"),
              {line.concession, line.discount, line.fine, id});
}

// Arun's joining is not made here, as it comes with FeeReportSchool; a joining added for him would
// change the latest-joining cases of feesReceived.
void fillTransport(db::Connection &c)
{
    insert(c, "tblCarrier", {{"CarrierID", Bus1}, {"CarrierName", "KL-01"}});
    insert(c, "tblCarrier", {{"CarrierID", Bus2}, {"CarrierName", "KL-02"}});
    insert(c, "tblBusStop", {{"StopID", Church}, {"StopName", "CHURCH"}});
    insert(c, "tblBusStop", {{"StopID", Market}, {"StopName", "MARKET"}});
    // A route is stored as one row per stop: both rows repeat RouteID 1 and its name, and SlNo
    // gives the stop's place. The arrival time is a time of day on 30-Dec-1899, the zero day of
    // Access dates, and the reports show only its time, as "07:30:00".
    insert(c, "tblBusRoute",
           {{"RouteID", 1},
            {"RouteName", "EAST"},
            {"StopID", Church},
            {"SlNo", 1},
            {"ArrivalTime", QDateTime(QDate(1899, 12, 30), QTime(7, 30))}});
    insert(c, "tblBusRoute",
           {{"RouteID", 1},
            {"RouteName", "EAST"},
            {"StopID", Market},
            {"SlNo", 2},
            {"ArrivalTime", QDateTime(QDate(1899, 12, 30), QTime(7, 45))}});
    // Bindu rides a different bus each way. She is the case for one joining giving two rider
    // lines, and for a bus filter that has to match either way.
    busJoining(c, Bindu, BScClass, TermStart, YearEnd, 500, Church, Bus1, Bus2);
    // The null forenoon bus sends Chitra through the direct insert. She is missing from the
    // forenoon counts, and since she has no receipt her fee stays pending in full.
    busJoining(c, Chitra, BComClass, TermStart, YearEnd, 500, Market, QVariant(), Bus2);
    // Nothing here marks Deepak as transferred: his joining looks like the others. That the rider
    // and pending lists leave him out depends on his student record in the fee school.
    busJoining(c, Deepak, BScClass, TermStart, YearEnd, 500, Church, Bus1, Bus1);

    busReceipt(c, 10, QDate(2021, 6, 10), Arun, BScClass, "CASH",
               {.amount = 540, .dueDate = "June/2021", .concession = 60});
    busReceipt(c, 11, QDate(2021, 7, 12), Arun, BScClass, "CASH",
               {.amount = 600, .dueDate = "July/2021", .discount = 50, .fine = 20});
    busReceipt(c, 12, QDate(2021, 8, 15), Bindu, BScClass, "CHEQUE",
               {.amount = 500, .dueDate = "August/2021", .ccId = Annexe});
    // The cancelled receipt would make Bindu's July paid if it were counted, so her July still
    // showing 500 pending proves that it is not.
    busReceipt(c, 13, QDate(2021, 7, 20), Bindu, BScClass, "CASH", {.amount = 500, .dueDate = "July/2021"}, true);
    // Esha has a receipt but no joining: she is listed among the fees received with an empty stop,
    // and is absent from the month-wise lists, which start from the joinings.
    busReceipt(c, 14, QDate(2021, 6, 18), Esha, BComClass, "CASH", {.amount = 300, .dueDate = "June/2021"});
    busReceipt(c, 15, QDate(2021, 6, 19), Deepak, BScClass, "CASH", {.amount = 500, .dueDate = "Jun/2021"});
}

// Turns the rows into one string each, cells joined by bars and empty cells kept, so a row of four
// columns has three bars whatever it holds. Headings are not part of these rows.
QStringList rowTexts(const ui::GridRows &rows)
{
    QStringList texts;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < rows.cols(); ++col)
            cells << rows.text(row, col);
        texts << cells.join(u'|');
    }
    return texts;
}

// Data rows each followed by the empty row the reports leave after it; one empty row for none.
QStringList spaced(const QStringList &rows, int cols)
{
    // A blank row of n columns reads as n - 1 bars: four columns give "|||", the same text
    // rowTexts makes of four empty cells.
    const QString empty(cols - 1, u'|');
    QStringList texts;
    for (const QString &row : rows)
        texts << row << empty;
    if (texts.isEmpty())
        texts << empty;
    return texts;
}

// The text of a separator row: 81 underscores in each cell from the given column on, and empty
// cells before it. line(6, 4) leaves the first four cells empty and rules the last two; line(8)
// rules all eight.
QString line(int cols, int from = 0)
{
    QStringList cells;
    for (int col = 0; col < cols; ++col)
        cells << (col >= from ? QString(81, u'_') : QString());
    return cells.join(u'|');
}

// The defaults, an empty shift and bus 0, set no filter: both shifts and every bus are reported.
sr::BusRiderCriteria riders(const QDate &from, const QDate &to, const QString &shift = {}, qint64 busId = 0)
{
    return {.from = from, .to = to, .shift = shift, .busId = busId};
}

const QDate June1(2021, 6, 1);
const QDate June30(2021, 6, 30);
// September lies after the end of Arun's joining on 31 August but inside the joinings that run to
// March, so it shows whether a joining is matched by overlap with the period or only by its start.
const QDate Sep1(2021, 9, 1);
const QDate Sep30(2021, 9, 30);

// Leaves mode of payment, cost centres, class and bus at their defaults, which narrow nothing.
sr::BusFeeCriteria feeCriteria(const QDate &from, const QDate &to)
{
    return {.from = from, .to = to};
}

// The same criteria with some fields changed, so that a data row can state its filter in place.
// The change works on a local copy; the generic lambdas get their parameter type from the
// std::function.
sr::BusFeeCriteria feeCriteria(const QDate &from, const QDate &to, std::function<void(sr::BusFeeCriteria &)> change)
{
    sr::BusFeeCriteria criteria = feeCriteria(from, to);
    change(criteria);
    return criteria;
}

const QDate Aug1(2021, 8, 1);
const QDate Aug31(2021, 8, 31);

// Serial numbers before the rows given.
QStringList numbered(const QStringList &rows)
{
    // The numbers are added last because a student's serial depends on the filter: Bindu is 2 in
    // the full list of fees received but 1 when only KL-02 is asked for.
    QStringList out;
    for (int i = 0; i < rows.size(); ++i)
        out << QString::number(i + 1) + u'|' + rows.at(i);
    return out;
}

QStringList monthTexts(const QList<QDate> &months)
{
    QStringList texts;
    for (const QDate &month : months)
        texts << month.toString(Qt::ISODate);
    return texts;
}

} // namespace

// Tests come as pairs, a _data slot with the cases and a slot of the same name that runs them,
// beside single tests for the windows. Some of them alter the database, deleting a membership or
// renaming a table, and rely on setUp for an unspoilt school.
class BusReportsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    // The school has to exist before the transport is filled in, as company() reaches the database
    // through it.
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        fillTransport(company());
    }
    void tearDown() override { school.reset(); }
    // Valid only between setUp and tearDown, since it dereferences the school.
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // Riders per stop: a student once at his stop, whatever his memberships or buses; the
    // shift counts the joinings by that bus; the school year's joinings count in September.
    void boardingPoints_data()
    {
        QTest::addColumn<sr::BusRiderCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        // CHURCH counts Arun and Bindu. Deepak boards there too but is transferred, so the figure
        // is 2 and not 3.
        QTest::newRow("both shifts") << riders(June1, June30)
                                     << QStringList{"1|CHURCH|2|07:30:00", "2|MARKET|1|07:45:00"};
        // The spaces around FN are part of the case: the shift is trimmed before it is compared.
        // MARKET drops out altogether, as a stop without riders gets no row.
        QTest::newRow("forenoon: Arun once in two semesters")
            << riders(June1, June30, QStringLiteral(" FN ")) << QStringList{"1|CHURCH|2|07:30:00"};
        QTest::newRow("afternoon") << riders(June1, June30, QStringLiteral("AN"))
                                   << QStringList{"1|CHURCH|2|07:30:00", "2|MARKET|1|07:45:00"};
        QTest::newRow("other text counts both")
            << riders(June1, June30, QStringLiteral("XX")) << QStringList{"1|CHURCH|2|07:30:00", "2|MARKET|1|07:45:00"};
        // Arun's joining ended on 31 August, which leaves Bindu alone at CHURCH.
        QTest::newRow("inside a school year's joining")
            << riders(Sep1, Sep30) << QStringList{"1|CHURCH|1|07:30:00", "2|MARKET|1|07:45:00"};
        // Both ends of a joining are inclusive: Arun's last day, 31 August, is the whole period
        // here and he still counts.
        QTest::newRow("ends on the period's first day")
            << riders(QDate(2021, 8, 31), QDate(2021, 8, 31), QStringLiteral("FN"))
            << QStringList{"1|CHURCH|2|07:30:00"};
        QTest::newRow("before every joining") << riders(QDate(2021, 5, 1), QDate(2021, 5, 31)) << QStringList{};
    }
    void boardingPoints()
    {
        QFETCH(sr::BusRiderCriteria, criteria);
        QFETCH(QStringList, rows);
        // Without riders this function returns no rows at all, unlike the rider list, which
        // returns one blank row; hence the case apart from spaced().
        QCOMPARE(rowTexts(sr::BoardingPointRows(company(), criteria)),
                 rows.isEmpty() ? QStringList{} : spaced(rows, sr::BoardingColumn::Count));
    }

    void boardingPointWindow()
    {
        frmAccDisplay *window = school->open();
        sr::NoOfStudentBoardingPointWise(*window, riders(June1, June30, QStringLiteral("FN")));
        // Messages are compared first, so that a failed report shows its own text in the test
        // output before the grid differs.
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("No Of Student Boarding Point Wise From : 01-Jun-2021 To 30-Jun-2021"));
        QCOMPARE(window->dtpFrom->date(), June1);
        QCOMPARE(window->dtpTo->date(), June30);
        QVERIFY(!window->ToolButton(frmAccDisplay::CostCentre)->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|BoardingPoint|NoOfStudents|ArrivalTime", "1|CHURCH|2|07:30:00", "|||"}));

        // The same window is filled again, so the CHURCH row of the first run must be gone. The
        // grid keeps one blank row under the heading although no rows are returned.
        sr::NoOfStudentBoardingPointWise(*window, riders(QDate(2021, 5, 1), QDate(2021, 5, 31)));
        QCOMPARE(gridRows(*window->msgDetails), (QStringList{"SlNo|BoardingPoint|NoOfStudents|ArrivalTime", "|||"}));
    }

    // One line per bus of a joining; the total adds each joining's fee once.
    void busRiders_data()
    {
        QTest::addColumn<sr::BusRiderCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("total");
        const QString arun = QStringLiteral("101|Arun K Nair|BSc(21/22)|SEM 1|KL-01|CHURCH|600");
        const QString bindu1 = QStringLiteral("102|Bindu  Menon|BSc(21/22)|SEM 1|KL-01|CHURCH|500");
        const QString bindu2 = QStringLiteral("102|Bindu  Menon|BSc(21/22)|SEM 1|KL-02|CHURCH|500");
        const QString chitra = QStringLiteral("103|Chitra  Das|BCom(21/22)|SEM 1|KL-02|MARKET|500");
        // The lines add up to 2100, since Bindu's 500 stands on both her lines, but the total
        // takes her joining once: 600 + 500 + 500 = 1600.
        QTest::newRow("June, every bus") << riders(June1, June30) << numbered({arun, bindu1, bindu2, chitra}) << 1600.0;
        // The bus chooses joinings, not lines: Bindu is picked for her forenoon on KL-01 and her
        // KL-02 line is still listed. The total is 600 + 500.
        QTest::newRow("June, KL-01") << riders(June1, June30, {}, Bus1) << numbered({arun, bindu1, bindu2}) << 1100.0;
        QTest::newRow("June, KL-02") << riders(June1, June30, {}, Bus2) << numbered({bindu1, bindu2, chitra}) << 1000.0;
        QTest::newRow("September, inside the school year")
            << riders(Sep1, Sep30) << numbered({bindu1, bindu2, chitra}) << 1000.0;
        // The period begins the day after the last joinings end. The row list is then a single
        // blank row, and the total 0.
        QTest::newRow("no rider") << riders(QDate(2022, 4, 1), QDate(2022, 4, 30)) << QStringList{} << 0.0;
    }
    void busRiders()
    {
        QFETCH(sr::BusRiderCriteria, criteria);
        QFETCH(QStringList, rows);
        QFETCH(double, total);
        const sr::BusReportRows result = sr::BusRiderRows(company(), criteria);
        QCOMPARE(rowTexts(result.rows), spaced(rows, sr::RiderColumn::Count));
        QCOMPARE(result.total, total);
    }

    void busRiderWindow()
    {
        frmAccDisplay *window = school->open();
        // Asked for KL-02 only, the window still shows Bindu's KL-01 line. The total has two
        // decimals here, and the blank row after the last rider gives way to the separator.
        sr::BusNoWiseBoardingPoint(*window, riders(Sep1, Sep30, {}, Bus2));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Bus No Wise Boarding Point From : 01-Sep-2021 To 30-Sep-2021"));
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|AdmissionNo|Name|Class|Division|BusNo|BoardingPoint|Fees",
                              "1|102|Bindu  Menon|BSc(21/22)|SEM 1|KL-01|CHURCH|500", "|||||||",
                              "2|102|Bindu  Menon|BSc(21/22)|SEM 1|KL-02|CHURCH|500", "|||||||",
                              "3|103|Chitra  Das|BCom(21/22)|SEM 1|KL-02|MARKET|500", "|||||||", line(8),
                              "Total : |||||||1000.00", line(8), "|||||||"}));
    }

    // A joining without an end date rides on.
    void joiningWithoutAnEnd()
    {
        company().execute(QStringLiteral("UPDATE tblBusJoining SET ToDate = NULL WHERE StudentID = ?"), {Arun});
        // Normally September has one forenoon rider at CHURCH. With Arun's end date null he is
        // counted beside Bindu, which makes 2.
        QCOMPARE(rowTexts(sr::BoardingPointRows(company(), riders(Sep1, Sep30, QStringLiteral("FN")))),
                 spaced({"1|CHURCH|2|07:30:00"}, sr::BoardingColumn::Count));
    }

    // A joining counts only while its student is a member of its class in its semester.
    void notAMemberInTheJoiningsSemester()
    {
        // Only the SEM 1 membership goes. Arun is still a member in SEM 2, so this also proves
        // that a membership in another semester does not keep his joining counted.
        company().execute(QStringLiteral("DELETE FROM tblClassStudents WHERE StudentID = ? AND SemesterID = ?"),
                          {Arun, Sem1});
        QCOMPARE(rowTexts(sr::BoardingPointRows(company(), riders(June1, June30, QStringLiteral("FN")))),
                 spaced({"1|CHURCH|1|07:30:00"}, sr::BoardingColumn::Count));
        const sr::BusReportRows result = sr::BusRiderRows(company(), riders(June1, June30, {}, Bus1));
        QCOMPARE(rowTexts(result.rows),
                 spaced(numbered({"102|Bindu  Menon|BSc(21/22)|SEM 1|KL-01|CHURCH|500",
                                  "102|Bindu  Menon|BSc(21/22)|SEM 1|KL-02|CHURCH|500"}),
                        sr::RiderColumn::Count));
        // Arun's 600 leaves the total along with his line, and Bindu's 500 is counted once for her
        // two lines.
        QCOMPARE(result.total, 500.0);
    }

    // A failure is told, with the information icon for the rider lists and the warning icon
    // for the fee reports, and the heading drawn stays.
    void failuresAreTold_data()
    {
        // The number picks the report in the switch of the test, so the two lists have to be
        // changed together.
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("heading");
        QTest::newRow("per stop") << 0 << int(ui::MsgInformation)
                                  << QStringLiteral("SlNo|BoardingPoint|NoOfStudents|ArrivalTime");
        QTest::newRow("per bus") << 1 << int(ui::MsgInformation)
                                 << QStringLiteral("SlNo|AdmissionNo|Name|Class|Division|BusNo|BoardingPoint|Fees");
        QTest::newRow("received") << 2 << int(ui::MsgExclamation)
                                  << QStringLiteral("Sl No|Adm No|Name|Class|Boarding|Amount");
        QTest::newRow("pending") << 3 << int(ui::MsgExclamation) << QStringLiteral("Sl No|Adm No|Name|Class|Jun/2021");
        QTest::newRow("paid") << 4 << int(ui::MsgExclamation) << QStringLiteral("Sl No|Adm No|Name|Class|Jun/2021");
    }
    void failuresAreTold()
    {
        QFETCH(int, report);
        QFETCH(int, icon);
        QFETCH(QString, heading);
        // With the joinings' table renamed, a query that reads it fails, which is how each of the
        // five reports is brought to its error path.
        company().execute(QStringLiteral("ALTER TABLE tblBusJoining RENAME TO tblBusJoiningGone"));
        frmAccDisplay *window = school->open();
        switch (report) {
        case 0: sr::NoOfStudentBoardingPointWise(*window, riders(June1, June30)); break;
        case 1: sr::BusNoWiseBoardingPoint(*window, riders(June1, June30)); break;
        case 2: sr::BusNoWiseFeeReport(*window, feeCriteria(June1, June30), QStringLiteral("Bus")); break;
        case 3: sr::BusFeePendingMonthWise(*window, feeCriteria(June1, June30), QStringLiteral("Bus")); break;
        default: sr::BusFeePaymentMonthWise(*window, feeCriteria(June1, June30), QStringLiteral("Bus")); break;
        }
        // Exactly one message: a failure told twice fails here as well. The icon is read before
        // takeTexts takes the messages.
        QCOMPARE(school->shell.messages.shown().size(), 1);
        QCOMPARE(school->shell.messages.shown().first().icon(), icon);
        school->shell.messages.takeTexts();
        // The heading of the month-wise reports includes the month column, so the months must be
        // worked out and drawn before the query that fails.
        QCOMPARE(gridRows(*window->msgDetails).first(), heading);
    }

    // The bus fees received by receipt date: the stop of the student's latest joining, the bus
    // of his latest joining of the receipt's class, every criterion bound.
    void feesReceived_data()
    {
        QTest::addColumn<sr::BusFeeCriteria>("criteria");
        // When not 0, the bus of a second joining that the test gives Arun from September, at
        // MARKET.
        QTest::addColumn<qint64>("laterBus");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("total");
        // The amount is the money received, 540 + 600 = 1140; concession, discount and fine do not
        // enter it.
        const QString arun = QStringLiteral("101|Arun K Nair|BSc(21/22)|CHURCH|1140");
        const QString bindu = QStringLiteral("102|Bindu  Menon|BSc(21/22)|CHURCH|500");
        const QString deepak = QStringLiteral("104|Deepak  Rao|BSc(21/22)|CHURCH|500");
        const QString esha = QStringLiteral("105|Esha  Paul|BCom(21/22)||300");
        QTest::newRow("all") << feeCriteria(June1, Aug31) << qint64(0) << numbered({arun, bindu, deepak, esha})
                             << 2440.0;
        QTest::newRow("All is every mode")
            << feeCriteria(June1, Aug31, [](auto &c) { c.mop = QStringLiteral(" All "); }) << qint64(0)
            << numbered({arun, bindu, deepak, esha}) << 2440.0;
        // The trailing space is trimmed like the spaces around All. Bindu's cheque falls out: 2440
        // - 500 = 1940.
        QTest::newRow("cash") << feeCriteria(June1, Aug31, [](auto &c) { c.mop = QStringLiteral("CASH "); })
                              << qint64(0) << numbered({arun, deepak, esha}) << 1940.0;
        // Were the mode pasted into the SQL text, the quote would end the string and the query
        // would fail. Bound, it simply matches no receipt.
        QTest::newRow("a mode with a quote")
            << feeCriteria(June1, Aug31, [](auto &c) { c.mop = QStringLiteral("O'Neil"); }) << qint64(0)
            << QStringList{} << 0.0;
        QTest::newRow("a cost centre") << feeCriteria(June1, Aug31, [](auto &c) { c.costCentres = {Annexe}; })
                                       << qint64(0) << numbered({bindu}) << 500.0;
        QTest::newRow("July: the cancelled receipt left out")
            << feeCriteria(QDate(2021, 7, 1), QDate(2021, 7, 31)) << qint64(0)
            << numbered({QStringLiteral("101|Arun K Nair|BSc(21/22)|CHURCH|600")}) << 600.0;
        // Bindu uses KL-02 only in the afternoon and is found by it. Chitra rides it too, but has
        // paid nothing and so has no row.
        QTest::newRow("by either bus") << feeCriteria(June1, Aug31, [](auto &c) { c.busId = Bus2; }) << qint64(0)
                                       << numbered({bindu}) << 500.0;
        // Arun joins KL-02 at MARKET from September: his latest joining decides bus and stop.
        QTest::newRow("the latest joining's bus")
            << feeCriteria(June1, Aug31, [](auto &c) { c.busId = Bus2; }) << qint64(Bus2)
            << numbered({QStringLiteral("101|Arun K Nair|BSc(21/22)|MARKET|1140"), bindu}) << 1640.0;
        // Arun's receipts date from when he rode KL-01, yet that bus no longer finds him: 500 +
        // 500 remain, from Bindu and Deepak.
        QTest::newRow("an earlier joining's bus no longer")
            << feeCriteria(June1, Aug31, [](auto &c) { c.busId = Bus1; }) << qint64(Bus2) << numbered({bindu, deepak})
            << 1000.0;
    }
    void feesReceived()
    {
        QFETCH(sr::BusFeeCriteria, criteria);
        QFETCH(qint64, laterBus);
        QFETCH(QStringList, rows);
        QFETCH(double, total);
        // The new joining starts on 1 September, after the criteria's last day. It still decides
        // Arun's bus and stop, so the latest joining is taken without regard to the report's
        // period.
        if (laterBus)
            busJoining(company(), Arun, BScClass, Sep1, YearEnd, 600, Market, laterBus, laterBus);
        const sr::BusReportRows result = sr::BusFeesReceivedRows(company(), criteria);
        QCOMPARE(rowTexts(result.rows), spaced(rows, sr::ReceivedColumn::Count));
        QCOMPARE(result.total, total);
    }

    // The window's ticked cost centres choose the receipt lines; a row of no height under the
    // heading; a quote in the mode of payment is only a character.
    void feesReceivedWindow()
    {
        frmAccDisplay *window = school->open();
        sr::BusNoWiseFeeReport(*window, feeCriteria(June1, Aug31), QStringLiteral("Bus Fees"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Bus Fees"));
        const QString empty(5, u'|');
        QCOMPARE(
            gridRows(*window->msgDetails),
            (QStringList{"Sl No|Adm No|Name|Class|Boarding|Amount", empty, "1|101|Arun K Nair|BSc(21/22)|CHURCH|1140",
                         empty, "2|102|Bindu  Menon|BSc(21/22)|CHURCH|500", empty,
                         "3|104|Deepak  Rao|BSc(21/22)|CHURCH|500", empty, "4|105|Esha  Paul|BCom(21/22)||300",
                         line(6, 4), "|||||2440", line(6, 4), empty}));
        // Row 1 is the blank row directly under the heading. It takes a place in the grid, which
        // is why the first student stands at index 2.
        QCOMPARE(window->msgDetails->rowHeight(1), 0);

        // The criteria passed are the same as before; only the window's filter differs. Bindu's
        // receipt is the one paid at Annexe, so she alone remains, with serial 1.
        window->SetCostCentreFilter({Annexe});
        sr::BusNoWiseFeeReport(*window, feeCriteria(June1, Aug31), QStringLiteral("Bus Fees"));
        QCOMPARE(gridRows(*window->msgDetails).mid(2, 3),
                 (QStringList{"1|102|Bindu  Menon|BSc(21/22)|CHURCH|500", line(6, 4), "|||||500"}));

        // The filter stays with the window between reports, so it is cleared before the next case;
        // an empty list means no restriction.
        window->SetCostCentreFilter({});
        sr::BusNoWiseFeeReport(*window, feeCriteria(June1, Aug31, [](auto &c) { c.mop = QStringLiteral("O'Neil"); }),
                               QStringLiteral("Bus Fees"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(
            gridRows(*window->msgDetails),
            (QStringList{"Sl No|Adm No|Name|Class|Boarding|Amount", empty, line(6, 4), "|||||0", line(6, 4), empty}));
    }

    // A column for each step of a month from the from-date while on or before the to-date; a
    // day cut to a month's end stays cut.
    void months_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("months");
        // The steps are 15 April, 15 May and 15 June. The last is after 10 June, so June gets no
        // column although the period reaches into it; the next case, ending on the 15th, gets it.
        QTest::newRow("15 April to 10 June")
            << QDate(2021, 4, 15) << QDate(2021, 6, 10) << QStringList{"2021-04-01", "2021-05-01"};
        QTest::newRow("15 April to 15 June")
            << QDate(2021, 4, 15) << QDate(2021, 6, 15) << QStringList{"2021-04-01", "2021-05-01", "2021-06-01"};
        // The steps are 31 January, 28 February and 28 March, the last within 29 March. Stepping
        // back up to 31 March would pass the end and lose the March column.
        QTest::newRow("31 January, cut to 28 February")
            << QDate(2021, 1, 31) << QDate(2021, 3, 29) << QStringList{"2021-01-01", "2021-02-01", "2021-03-01"};
        QTest::newRow("across the year") << QDate(2021, 12, 1) << QDate(2022, 1, 1)
                                         << QStringList{"2021-12-01", "2022-01-01"};
        QTest::newRow("to before from") << QDate(2021, 6, 2) << QDate(2021, 6, 1) << QStringList{};
    }
    void months()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, months);
        // Each month is returned as its first day, whatever day the stepping used.
        QCOMPARE(monthTexts(sr::BusReportMonths(from, to)), months);
    }

    // What is still due of each month's fee: paid with concession and discount, less the fine;
    // negative when overpaid; a cancelled receipt pays nothing; the school year's joinings
    // count in August; transferred students left out.
    void pending_data()
    {
        QTest::addColumn<sr::BusFeeCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<double>>("totals");
        const QDate mid(2021, 6, 15);
        const QDate aug10(2021, 8, 10);
        // The steps from 15 June to 10 August give June and July only. Arun's June is 600 - (540 +
        // 60) = 0 and his July 600 - (600 + 50 - 20) = -30. The overpayment lowers the July total:
        // -30 + 500 + 500 = 970.
        QTest::newRow("June and July") << feeCriteria(mid, aug10)
                                       << numbered({"101|Arun K Nair|BSc(21/22)|0|-30",
                                                    "102|Bindu  Menon|BSc(21/22)|500|500",
                                                    "103|Chitra  Das|BCom(21/22)|500|500"})
                                       << QList<double>{1000, 970};
        // Bindu's August was paid at another cost centre and still counts, so the pending amount
        // is not limited to the main one. The total is 600 + 0 + 500.
        QTest::newRow("August, inside the school year")
            << feeCriteria(Aug1, Aug31)
            << numbered({"101|Arun K Nair|BSc(21/22)|600", "102|Bindu  Menon|BSc(21/22)|0",
                         "103|Chitra  Das|BCom(21/22)|500"})
            << QList<double>{1100};
        QTest::newRow("September: Arun's joining ended")
            << feeCriteria(Sep1, Sep30)
            << numbered({"102|Bindu  Menon|BSc(21/22)|500", "103|Chitra  Das|BCom(21/22)|500"}) << QList<double>{1000};
        QTest::newRow("one class") << feeCriteria(mid, aug10, [](auto &c) { c.classId = BComClass; })
                                   << numbered({"103|Chitra  Das|BCom(21/22)|500|500"}) << QList<double>{500, 500};
        // KL-01 brings Arun and Bindu; Chitra rides only KL-02. The totals are 0 + 500 and -30 +
        // 500.
        QTest::newRow("one bus") << feeCriteria(mid, aug10, [](auto &c) { c.busId = Bus1; })
                                 << numbered(
                                        {"101|Arun K Nair|BSc(21/22)|0|-30", "102|Bindu  Menon|BSc(21/22)|500|500"})
                                 << QList<double>{500, 470};
        // The period still yields one month column, April, so the totals hold a single 0 and not
        // an empty list.
        QTest::newRow("before every joining")
            << feeCriteria(QDate(2021, 4, 15), QDate(2021, 5, 10)) << QStringList{} << QList<double>{0};
    }
    void pending()
    {
        QFETCH(sr::BusFeeCriteria, criteria);
        QFETCH(QStringList, rows);
        QFETCH(QList<double>, totals);
        const sr::BusMonthRows result = sr::BusFeePendingRows(company(), criteria);
        // The number of totals stands for the number of month columns, so a data row must give one
        // total per month, even where the total is 0.
        QCOMPARE(rowTexts(result.rows), spaced(rows, sr::MonthColumn::First + int(totals.size())));
        QCOMPARE(result.totals, totals);
    }

    // What the receipts paid for each month, by mode; transferred students listed too.
    void paid_data()
    {
        QTest::addColumn<sr::BusFeeCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<double>>("totals");
        // Only the amounts paid count here: Arun's June is 540, without the concession of 60.
        // Deepak's "Jun/2021" is matched to June as well, giving 540 + 500 = 1040. A month without
        // payment is blank, where the pending report would show a figure.
        QTest::newRow("June to August") << feeCriteria(June1, Aug31)
                                        << numbered({"101|Arun K Nair|BSc(21/22)|540|600|",
                                                     "102|Bindu  Menon|BSc(21/22)|||500",
                                                     "103|Chitra  Das|BCom(21/22)|||",
                                                     "104|Deepak  Rao|BSc(21/22)|500||"})
                                        << QList<double>{1040, 600, 500};
        // The mode limits the payments, not the students: those who paid in cash stay listed with
        // blank months.
        QTest::newRow("cheques") << feeCriteria(June1, Aug31, [](auto &c) { c.mop = QStringLiteral("CHEQUE"); })
                                 << numbered({"101|Arun K Nair|BSc(21/22)|||", "102|Bindu  Menon|BSc(21/22)|||500",
                                              "103|Chitra  Das|BCom(21/22)|||", "104|Deepak  Rao|BSc(21/22)|||"})
                                 << QList<double>{0, 0, 500};
        QTest::newRow("a mode with a quote")
            << feeCriteria(June1, Aug31, [](auto &c) { c.mop = QStringLiteral("O'Neil"); })
            << numbered({"101|Arun K Nair|BSc(21/22)|||", "102|Bindu  Menon|BSc(21/22)|||",
                         "103|Chitra  Das|BCom(21/22)|||", "104|Deepak  Rao|BSc(21/22)|||"})
            << QList<double>{0, 0, 0};
        // The class in the criteria is ignored, as Bindu of BSc is listed although BCom is asked
        // for, while the bus does apply and keeps Arun and Deepak out.
        QTest::newRow("no class filter here")
            << feeCriteria(June1, June30,
                           [](auto &c) {
                               c.classId = BComClass;
                               c.busId = Bus2;
                           })
            << numbered({"102|Bindu  Menon|BSc(21/22)|", "103|Chitra  Das|BCom(21/22)|"}) << QList<double>{0};
    }
    void paid()
    {
        QFETCH(sr::BusFeeCriteria, criteria);
        QFETCH(QStringList, rows);
        QFETCH(QList<double>, totals);
        const sr::BusMonthRows result = sr::BusFeePaymentRows(company(), criteria);
        QCOMPARE(rowTexts(result.rows), spaced(rows, sr::MonthColumn::First + int(totals.size())));
        QCOMPARE(result.totals, totals);
    }

    // The month-wise windows: their key, the month headings, the student in each row's data,
    // the row of no height, the totals row between separators.
    void monthWindows()
    {
        frmAccDisplay *window = school->open();
        sr::BusFeePendingMonthWise(*window, feeCriteria(QDate(2021, 6, 15), QDate(2021, 8, 10)),
                                   QStringLiteral("Pending"));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->DisplayType, QStringLiteral("BusFeePendingMonthWise"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Pending"));
        const QString empty(5, u'|');
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"Sl No|Adm No|Name|Class|Jun/2021|Jul/2021", empty, "1|101|Arun K Nair|BSc(21/22)|0|-30",
                              empty, "2|102|Bindu  Menon|BSc(21/22)|500|500", empty,
                              "3|103|Chitra  Das|BCom(21/22)|500|500", line(6, 4), "||||1000|970", line(6, 4), empty}));
        QCOMPARE(window->msgDetails->rowHeight(1), 0);
        // Each student's id is kept as the data of his row. Rows 2 and 6 are Arun and Chitra
        // because the heading, the row of no height and the blank rows between students all count.
        QCOMPARE(window->msgDetails->rowData(2), Arun);
        QCOMPARE(window->msgDetails->rowData(6), Chitra);

        // Run in the window that has just shown the pending report: the key, the heading and the
        // rows must all be replaced, and one month column must be left where there were two.
        sr::BusFeePaymentMonthWise(*window, feeCriteria(June1, June30), QStringLiteral("Paid"));
        QCOMPARE(window->DisplayType, QStringLiteral("BusFeePaymentMonthWise"));
        QCOMPARE(gridRows(*window->msgDetails).first(), QStringLiteral("Sl No|Adm No|Name|Class|Jun/2021"));
        QCOMPARE(gridRows(*window->msgDetails).at(2), QStringLiteral("1|101|Arun K Nair|BSc(21/22)|540"));
    }
};

// Registers the class with the test main. The moc include has to come after the class, because a
// Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
TAVRIN_REGISTER_TEST(BusReportsTest)
#include "tst_busreports.moc"
