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
constexpr qint64 Bus1 = 1;
constexpr qint64 Bus2 = 2;
constexpr qint64 Church = 1;
constexpr qint64 Market = 2;
const QDate YearEnd(2022, 3, 31);

void busJoining(db::Connection &c, qint64 student, qint64 classId, const QDate &from, const QDate &to, double fees,
                qint64 stop, const QVariant &fn, const QVariant &an)
{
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
            {"VchtypeID", 24},
            {"RouteID", 1},
            {"BusStopID", stop},
            {"CarrierIDFN", fn},
            {"CarrierIDAN", an}});
}

struct BusLine
{
    double amount;
    QString dueDate;
    qint64 ccId = Main;
    double concession = 0;
    double discount = 0;
    double fine = 0;
};

void busReceipt(db::Connection &c, qint64 id, const QDate &date, qint64 student, qint64 classId, const QString &mop,
                const BusLine &line, bool cancelled = false)
{
    receipt(c, id, date, student, classId, mop, {{BusFees, line.amount, line.dueDate, line.ccId}}, cancelled);
    c.execute(QStringLiteral("UPDATE tblFeesReceiptDetails SET ConcessionAmt = ?, Discount = ?, FinePaid = ? "
                             "WHERE VchID = ?"),
              {line.concession, line.discount, line.fine, id});
}

void fillTransport(db::Connection &c)
{
    insert(c, "tblCarrier", {{"CarrierID", Bus1}, {"CarrierName", "KL-01"}});
    insert(c, "tblCarrier", {{"CarrierID", Bus2}, {"CarrierName", "KL-02"}});
    insert(c, "tblBusStop", {{"StopID", Church}, {"StopName", "CHURCH"}});
    insert(c, "tblBusStop", {{"StopID", Market}, {"StopName", "MARKET"}});
    insert(c, "tblBusRoute",
           {{"RouteID", 1}, {"RouteName", "EAST"}, {"StopID", Church}, {"SlNo", 1},
            {"ArrivalTime", QDateTime(QDate(1899, 12, 30), QTime(7, 30))}});
    insert(c, "tblBusRoute",
           {{"RouteID", 1}, {"RouteName", "EAST"}, {"StopID", Market}, {"SlNo", 2},
            {"ArrivalTime", QDateTime(QDate(1899, 12, 30), QTime(7, 45))}});
    c.execute(QStringLiteral("UPDATE tblBusJoining SET RouteID = 1, BusStopID = ?, CarrierIDFN = ?, CarrierIDAN = ?"),
              {Church, Bus1, Bus1});
    busJoining(c, Bindu, BScClass, TermStart, YearEnd, 500, Church, Bus1, Bus2);
    busJoining(c, Chitra, BComClass, TermStart, YearEnd, 500, Market, QVariant(), Bus2);
    busJoining(c, Deepak, BScClass, TermStart, YearEnd, 500, Church, Bus1, Bus1);

    busReceipt(c, 10, QDate(2021, 6, 10), Arun, BScClass, "CASH", {.amount = 540, .dueDate = "June/2021", .concession = 60});
    busReceipt(c, 11, QDate(2021, 7, 12), Arun, BScClass, "CASH",
               {.amount = 600, .dueDate = "July/2021", .discount = 50, .fine = 20});
    busReceipt(c, 12, QDate(2021, 8, 15), Bindu, BScClass, "CHEQUE", {.amount = 500, .dueDate = "August/2021", .ccId = Annexe});
    busReceipt(c, 13, QDate(2021, 7, 20), Bindu, BScClass, "CASH", {.amount = 500, .dueDate = "July/2021"}, true);
    busReceipt(c, 14, QDate(2021, 6, 18), Esha, BComClass, "CASH", {.amount = 300, .dueDate = "June/2021"});
    busReceipt(c, 15, QDate(2021, 6, 19), Deepak, BScClass, "CASH", {.amount = 500, .dueDate = "Jun/2021"});
}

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
    const QString empty(cols - 1, u'|');
    QStringList texts;
    for (const QString &row : rows)
        texts << row << empty;
    if (texts.isEmpty())
        texts << empty;
    return texts;
}

QString line(int cols, int from = 0)
{
    QStringList cells;
    for (int col = 0; col < cols; ++col)
        cells << (col >= from ? QString(81, u'_') : QString());
    return cells.join(u'|');
}

sr::BusRiderCriteria riders(const QDate &from, const QDate &to, const QString &shift = {}, qint64 busId = 0)
{
    return {.from = from, .to = to, .shift = shift, .busId = busId};
}

const QDate June1(2021, 6, 1);
const QDate June30(2021, 6, 30);
const QDate Sep1(2021, 9, 1);
const QDate Sep30(2021, 9, 30);

} // namespace

class BusReportsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        fillTransport(company());
    }
    void tearDown() override { school.reset(); }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // Riders per stop: a student once at his stop, whatever his memberships or buses; the
    // shift counts the joinings by that bus; the school year's joinings count in September.
    void boardingPoints_data()
    {
        QTest::addColumn<sr::BusRiderCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("both shifts") << riders(June1, June30)
                                     << QStringList{"1|CHURCH|2|07:30:00", "2|MARKET|1|07:45:00"};
        QTest::newRow("forenoon: Arun once in two semesters")
            << riders(June1, June30, QStringLiteral(" FN ")) << QStringList{"1|CHURCH|2|07:30:00"};
        QTest::newRow("afternoon") << riders(June1, June30, QStringLiteral("AN"))
                                   << QStringList{"1|CHURCH|2|07:30:00", "2|MARKET|1|07:45:00"};
        QTest::newRow("other text counts both") << riders(June1, June30, QStringLiteral("XX"))
                                                << QStringList{"1|CHURCH|2|07:30:00", "2|MARKET|1|07:45:00"};
        QTest::newRow("inside a school year's joining")
            << riders(Sep1, Sep30) << QStringList{"1|CHURCH|1|07:30:00", "2|MARKET|1|07:45:00"};
        QTest::newRow("ends on the period's first day")
            << riders(QDate(2021, 8, 31), QDate(2021, 8, 31), QStringLiteral("FN")) << QStringList{"1|CHURCH|2|07:30:00"};
        QTest::newRow("before every joining") << riders(QDate(2021, 5, 1), QDate(2021, 5, 31)) << QStringList{};
    }
    void boardingPoints()
    {
        QFETCH(sr::BusRiderCriteria, criteria);
        QFETCH(QStringList, rows);
        QCOMPARE(rowTexts(sr::BoardingPointRows(company(), criteria)),
                 rows.isEmpty() ? QStringList{} : spaced(rows, sr::BoardingColumn::Count));
    }

    void boardingPointWindow()
    {
        frmAccDisplay *window = school->open();
        sr::NoOfStudentBoardingPointWise(*window, riders(June1, June30, QStringLiteral("FN")));
        QCOMPARE(school->shell.messages.texts(), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("No Of Student Boarding Point Wise From : 01-Jun-2021 To 30-Jun-2021"));
        QCOMPARE(window->dtpFrom->date(), June1);
        QCOMPARE(window->dtpTo->date(), June30);
        QVERIFY(!window->ToolButton(frmAccDisplay::CostCentre)->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{"SlNo|BoardingPoint|NoOfStudents|ArrivalTime", "1|CHURCH|2|07:30:00", "|||"}));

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
        const auto numbered = [](const QStringList &rows) {
            QStringList out;
            for (int i = 0; i < rows.size(); ++i)
                out << QString::number(i + 1) + u'|' + rows.at(i);
            return out;
        };
        QTest::newRow("June, every bus") << riders(June1, June30) << numbered({arun, bindu1, bindu2, chitra}) << 1600.0;
        QTest::newRow("June, KL-01") << riders(June1, June30, {}, Bus1) << numbered({arun, bindu1, bindu2}) << 1100.0;
        QTest::newRow("June, KL-02") << riders(June1, June30, {}, Bus2) << numbered({bindu1, bindu2, chitra}) << 1000.0;
        QTest::newRow("September, inside the school year")
            << riders(Sep1, Sep30) << numbered({bindu1, bindu2, chitra}) << 1000.0;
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
};

TAVRIN_REGISTER_TEST(BusReportsTest)
#include "tst_busreports.moc"
