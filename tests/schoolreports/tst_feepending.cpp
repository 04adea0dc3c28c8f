#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/FeePending.h"
#include "schoolreports/SchoolReportFrame.h"

#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QDateEdit>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace pending = tavrin::schoolreports;

namespace {

const QString Line = QString(81, u'_');

// A separator row of a grid of cols columns, its underscores from column from on.
QString separator(int cols, int from)
{
    QStringList cells;
    for (int col = 0; col < cols; ++col)
        cells << (col >= from ? Line : QString());
    return cells.join(u'|');
}

// A fee-history row with every column the pending reports read, as the fee link posts it
// (ConcessionID 0, the long month name). Written as it stands: the cases below are balances no
// document of the fixture leaves (overpaid credits, dues without a period, dues carried as
// openings into another semester, a second concession on a head, a transferred student's due)
// and the report's rules on them.
struct Due
{
    qint64 student;
    qint64 feesId;
    QDate date;
    double amountd;
    double amountc;
    QVariant period = QStringLiteral("Monthly");
    qint64 semester = Sem1;
    qint64 classId = BScClass;
    double concessionPer = 0;
    double concessionAmt = 0;
    qint64 ccId = Main;
};

void addDue(db::Connection &company, const Due &due)
{
    insert(company, "tblFeesHistory",
           {{"VchDate", due.date},
            {"FeesDueDate", due.date},
            {"Period", due.period},
            {"CCID", due.ccId},
            {"StudentID", due.student},
            {"ClassID", due.classId},
            {"SemesterID", due.semester},
            {"FeesID", due.feesId},
            {"DueDate", QLocale::c().toString(due.date, QStringLiteral("MMMM/yyyy"))},
            {"Amountd", due.amountd},
            {"Amountc", due.amountc},
            {"ConcessionPer", due.concessionPer},
            {"ConcessionAmt", due.concessionAmt},
            {"ConcessionID", 0}});
}

// What the fee history says a student owes by a date: the sum of Amountd - Amountc.
double historyBalance(db::Connection &company, qint64 student, const QDate &asOn)
{
    return company
        .scalar(QStringLiteral("SELECT SUM(Amountd - Amountc) FROM tblFeesHistory WHERE StudentID = ? "
                               "AND FeesDueDate <= ?"),
                {student, asOn})
        .toDouble();
}

pending::PendingCriteria wholeSchool()
{
    return {.from = TermStart,
            .to = TermEnd,
            .classId = 0,
            .courseId = 0,
            .semesterId = 0,
            .caption = QStringLiteral("Fees Pending As On 30-Sep-2021"),
            .summary = false,
            .feesId = 0,
            .removeZeroRows = false,
            .costCentres = {}};
}

using CrossTab = void (*)(frmAccDisplay &, const pending::PendingCriteria &);

} // namespace

Q_DECLARE_METATYPE(Due)
Q_DECLARE_METATYPE(pending::PendingCriteria)
Q_DECLARE_METATYPE(CrossTab)

class FeePendingTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override { school = std::make_unique<FeeReportSchool>(); }
    void tearDown() override
    {
        QCOMPARE(school->shell.messages.texts(), QStringList());
        school.reset();
    }
    db::Connection &company() { return school->company(); }

    // The school without Arun's bus joining, taken out as its window deletes it, dues and all:
    // for the bus fee chosen with no bus row.
    void deleteBusJoining()
    {
        db::Transaction transaction(company());
        fees::BusJoiningSave::Delete(transaction, 26, 1);
        transaction.commit();
    }

    // Farah (6) in BCom SEM 1 with the 10 % template TEN (7) on monthly dues of 1500 (her own
    // structure FARAH 2021, 4): her joining posts dues of 1350, each carrying the concession of
    // 150, and two receipts, saved as the counter lists her dues, pay June and July.
    void addFarah()
    {
        db::Connection &c = company();
        {
            db::Transaction transaction(c);
            insert(c, "tblStudent",
                   {{"StudentID", 6},
                    {"AdmissionNo", "106"},
                    {"StudentName", "Farah"},
                    {"LastName", "Khan"},
                    {"StudentTransferred", 0},
                    {"Deactive", 0}});
            membership(c, 6, BComClass, Sem1, TermStart);
            insert(c, "tblFeesStructure",
                   {{"FSID", 4},
                    {"FSName", "FARAH 2021"},
                    {"FromDate", QDate(2021, 6, 1)},
                    {"ToDate", QDate(2022, 5, 31)},
                    {"Deactivate", 0}});
            monthlyLines(c, 4, Tuition, 1500);
            insert(c, "tblConcessionTemplate",
                   {{"ConcessionID", 7},
                    {"ConcessionName", "TEN"},
                    {"FeesID", Tuition},
                    {"ConcessionPer", 10},
                    {"ConcessionAmt", 0}});
            transaction.commit();
        }
        tavrin::fees::FeesJoinings::Joining joining;
        joining.vchDate = TermStart;
        joining.studentId = 6;
        joining.fsId = 4;
        joining.classId = BComClass;
        joining.semesterId = Sem1;
        joining.staffId = Anil;
        joining.concessionId = 7;
        joining.userName = QStringLiteral("ADMIN");
        tavrin::fees::FeesJoinings::JoinedHead tuition = test::joinings::head(Tuition, TermStart);
        tuition.concessionPer = 10;
        joining.heads << tuition;
        {
            db::Transaction transaction(c);
            tavrin::fees::FeesJoinings::SaveJoining(transaction, joining);
            transaction.commit();
        }
        const QString cash = QStringLiteral("CASH");
        savedReceipt(c, QDate(2021, 6, 5), QDate(2021, 6, 5), 6, BComClass, cash, {{Tuition, "June/2021"}});
        savedReceipt(c, QDate(2021, 7, 5), QDate(2021, 7, 5), 6, BComClass, cash, {{Tuition, "July/2021"}});
    }

private Q_SLOTS:
    // A student's dues are posted net of the concession: the balance is what the fee history
    // holds, the concession shown beside it for information and never taken off again.
    void studentWisePending_data()
    {
        QTest::addColumn<qint64>("student");
        QTest::addColumn<QDate>("asOn");
        QTest::addColumn<QString>("costCentres");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("totals");
        // Farah's dues carry the template's 150 (10 % of 1500); her receipts the 135 the counter
        // lists (10 % of the net 1350): one line each.
        QTest::newRow("concession of 10 %, two of four paid")
            << qint64(6) << TermEnd << QString()
            << QStringList{"4|Monthly|TUITION|0|2700|135|-2700", "5|Monthly|TUITION|5400|0|150|5400"}
            << "|||5400.00|2700.00|285.00|2700.00";
        // Arun's dues carry his concession, his payments none: one line each; his three bus
        // months, 60 off each and unpaid, one more.
        QTest::newRow("dues and payments with different concessions")
            << Arun << TermEnd << QString()
            << QStringList{"4|Monthly|BUS FEES|1620|0|60|1620", "5|Monthly|TUITION|0|1800|0|-1800",
                           "6|Monthly|TUITION|3600|0|100|3600"}
            << "|||5220.00|1800.00|160.00|3420.00";
        QTest::newRow("nothing due by the date, no class started")
            << qint64(6) << QDate(2021, 5, 31) << QString() << QStringList{} << "|||0.00|0.00|0.00|0.00";
        QTest::newRow("fee heads of another cost centre")
            << qint64(6) << TermEnd << QStringLiteral("2") << QStringList{} << "|||0.00|0.00|0.00|0.00";
    }
    void studentWisePending()
    {
        QFETCH(qint64, student);
        QFETCH(QDate, asOn);
        QFETCH(QString, costCentres);
        QFETCH(QStringList, lines);
        QFETCH(QString, totals);
        addFarah();
        frmAccDisplay *window = school->open();
        window->DisplayType = QStringLiteral("Kept");
        window->setWindowTitle(QStringLiteral("Student Pending"));
        pending::StudentWisePending(
            *window,
            {.from = TermStart, .to = asOn, .studentId = student, .costCentres = pending::CostCentreIds(costCentres)});
        const QString name = student == 6 ? QStringLiteral("Farah  Khan") : QStringLiteral("Arun K Nair");
        const QString admission = student == 6 ? QStringLiteral("106") : QStringLiteral("101");
        // The class is the one started by the as-on date.
        const QString className = asOn < QDate(2021, 6, 1) ? QString()
            : student == 6                                 ? QStringLiteral("BCom(21/22)")
                                                           : QStringLiteral("BSc(21/22)");
        QStringList expected{"AdmissionNo|Name|Class||||",
                             admission + u'|' + name + u'|' + name + u'|' + name + u'|' + className
                                 + QStringLiteral("||"),
                             "||||||", "Date|CollectionPeriod|FeeHead|FeeAmount|FeeCollected|Discount|BalanceDue"};
        expected << lines << separator(7, 0) << totals << separator(7, 0);
        QCOMPARE(gridRows(*window->msgDetails), expected);
        if (costCentres.isEmpty())
            QCOMPARE(window->msgDetails->textMatrix(window->msgDetails->rows() - 2, 6),
                     QString::number(historyBalance(company(), student, asOn), 'f', 2));
        // The line's fee head in its row data; the headings bold.
        if (!lines.isEmpty())
            QCOMPARE(window->msgDetails->rowData(4), student == Arun ? BusFees : Tuition);
        QVERIFY(window->msgDetails->cellFontBold(3, 6));
        QCOMPARE(window->DisplayType, QStringLiteral("Kept"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Student Pending"));
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::Detail)->isVisible());
        QVERIFY(!window->dtpFrom->isVisible());
        QCOMPARE(window->dtpTo->date(), asOn);
    }

    // A failure is told and what was drawn stays: the cross-tabs warn, the student's report
    // informs, and a failure among its fee lines leaves the student's heading.
    void failuresAreToldAndDrawingStays()
    {
        company().execute(QStringLiteral("DROP VIEW vwfeespending"));
        frmAccDisplay *crossTab = school->open();
        pending::NewFeesPendingReportFeesHistoryWise(*crossTab, wholeSchool());
        QCOMPARE(school->shell.messages.shown().size(), 1);
        QCOMPARE(school->shell.messages.shown().first().icon(), int(ui::MsgExclamation));
        school->shell.messages.takeTexts();
        QCOMPARE(crossTab->DisplayType, pending::PendingCrossTabKey);
        QCOMPARE(gridRows(*crossTab->msgDetails),
                 (QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BusFees|Total|", "||||||||"}));

        company().execute(QStringLiteral("ALTER TABLE tblFeesHistory RENAME TO tblFeesHistoryGone"));
        frmAccDisplay *student = school->open();
        pending::StudentWisePending(*student,
                                    {.from = TermStart, .to = TermEnd, .studentId = Bindu, .costCentres = {}});
        QCOMPARE(school->shell.messages.shown().size(), 1);
        QCOMPARE(school->shell.messages.shown().first().icon(), int(ui::MsgInformation));
        school->shell.messages.takeTexts();
        QCOMPARE(gridRows(*student->msgDetails),
                 (QStringList{"AdmissionNo|Name|Class||||", "102|Bindu  Menon|Bindu  Menon|Bindu  Menon|BSc(21/22)||",
                              "||||||", "Date|CollectionPeriod|FeeHead|FeeAmount|FeeCollected|Discount|BalanceDue",
                              "||||||"}));
    }

    // Two concessions on one head give two lines, each with its own concession.
    void studentWisePendingTwoConcessions()
    {
        addDue(company(),
               {.student = Bindu,
                .feesId = Tuition,
                .date = QDate(2021, 8, 1),
                .amountd = 800,
                .amountc = 0,
                .concessionPer = 20});
        frmAccDisplay *window = school->open();
        pending::StudentWisePending(*window, {.from = TermStart, .to = TermEnd, .studentId = Bindu, .costCentres = {}});
        const QStringList rows = gridRows(*window->msgDetails);
        QCOMPARE(rows.mid(4, 3),
                 (QStringList{"4|Monthly|TUITION|2100|1000|0|1100", "5|Monthly|TUITION|800|0|160|800",
                              "6|Yearly|LIBRARY|500|500|0|0"}));
        QCOMPARE(rows.at(8), QStringLiteral("|||3400.00|1500.00|160.00|1900.00"));
    }

    // A transferred student gives the heading and one empty row, nothing more.
    void studentWisePendingTransferred()
    {
        addDue(company(),
               {.student = Deepak, .feesId = Tuition, .date = QDate(2021, 6, 1), .amountd = 1000, .amountc = 0});
        frmAccDisplay *window = school->open();
        pending::StudentWisePending(*window,
                                    {.from = TermStart, .to = TermEnd, .studentId = Deepak, .costCentres = {}});
        QCOMPARE(gridRows(*window->msgDetails), (QStringList{"AdmissionNo|Name|Class||||", "||||||"}));
    }

    // The whole school: each student once, the two-semester student in his latest semester
    // with each due once, every figure the fee history's balance, the totals the sum of the rows.
    void crossTabsWholeSchool_data()
    {
        QTest::addColumn<CrossTab>("report");
        QTest::addColumn<QString>("phones");
        QTest::newRow("fees history wise") << CrossTab(&pending::NewFeesPendingReportFeesHistoryWise) << QString();
        QTest::newRow("class wise") << CrossTab(&pending::NewFeesPendingReportClassWise) << QStringLiteral("||||");
    }
    void crossTabsWholeSchool()
    {
        QFETCH(CrossTab, report);
        QFETCH(QString, phones);
        frmAccDisplay *window = school->open();
        report(*window, wholeSchool());
        const int cols = phones.isEmpty() ? 11 : 15;
        const QString fixed = phones.isEmpty()
            ? QStringLiteral("Sl No|AdmNo|Name|Class|Semester|Opening")
            : QStringLiteral("Sl No|AdmNo|Name|Phone|Phone|Phone|Phone|Class|Semester|Opening");
        const QString empty = QString(cols - 1, u'|');
        QCOMPARE(gridRows(*window->msgDetails),
                 (QStringList{fixed + QStringLiteral("|BUS FEES|TUITION|LIBRARY|Total|"),
                              "1|101|Arun K Nair|" + phones + "BSc(21/22)|SEM 2||1620.00|1800.00||3420.00|",
                              "2|102|Bindu  Menon|" + phones + "BSc(21/22)|SEM 1|||1100.00||1100.00|",
                              "3|103|Chitra  Das|" + phones + "BCom(21/22)|SEM 1|||||0.00|", empty, separator(cols, 5),
                              QString(cols - 5, u'|') + "1620.00|2900.00|0.00|4520.00|0.00", separator(cols, 5)}));
        QCOMPARE(historyBalance(company(), Arun, TermEnd), 3420.0);
        QCOMPARE(historyBalance(company(), Bindu, TermEnd), 1100.0);
        QCOMPARE(window->msgDetails->colData(cols - 5), BusFees);
        QCOMPARE(window->msgDetails->colData(cols - 4), Tuition);
        QCOMPARE(window->DisplayType, pending::PendingCrossTabKey);
        QCOMPARE(window->windowTitle(), QStringLiteral("Fees Pending As On 30-Sep-2021"));
        QVERIFY(!window->ToolButton(frmAccDisplay::Refresh)->isVisible());
        QVERIFY(window->dtpFrom->isVisible());
        QCOMPARE(window->dtpFrom->date(), TermStart);
        QCOMPARE(window->dtpTo->date(), TermEnd);
    }

    // Before any due: the fees-history-wise report lists no one, the class-wise report every
    // student with a row in the view, owing nothing.
    void crossTabsBeforeAnyDue()
    {
        pending::PendingCriteria criteria = wholeSchool();
        criteria.to = QDate(2021, 5, 31);
        frmAccDisplay *history = school->open();
        pending::NewFeesPendingReportFeesHistoryWise(*history, criteria);
        QCOMPARE(gridRows(*history->msgDetails),
                 (QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BUS FEES|TUITION|LIBRARY|Total|", "||||||||||",
                              separator(11, 5), "||||||0.00|0.00|0.00|0.00|0.00", separator(11, 5)}));
        frmAccDisplay *classWise = school->open();
        pending::NewFeesPendingReportClassWise(*classWise, criteria);
        const QStringList rows = gridRows(*classWise->msgDetails);
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows.mid(1, 3),
                 (QStringList{"1|101|Arun K Nair|||||BSc(21/22)|SEM 2|||||0.00|",
                              "2|102|Bindu  Menon|||||BSc(21/22)|SEM 1|||||0.00|",
                              "3|103|Chitra  Das|||||BCom(21/22)|SEM 1|||||0.00|"}));
    }

    // The class-wise report lists students by their membership of the chosen class and
    // semester, each once, with all his dues counted once.
    void classWiseBySemester_data()
    {
        QTest::addColumn<qint64>("semester");
        QTest::addColumn<QStringList>("students");
        QTest::newRow("SEM 1") << Sem1
                               << QStringList{"1|101|Arun K Nair|||||BSc(21/22)|SEM 1||1620.00|1800.00||3420.00|",
                                              "2|102|Bindu  Menon|||||BSc(21/22)|SEM 1|||1100.00||1100.00|"};
        QTest::newRow("SEM 2") << Sem2
                               << QStringList{"1|101|Arun K Nair|||||BSc(21/22)|SEM 2||1620.00|1800.00|3420.00|"};
    }
    void classWiseBySemester()
    {
        QFETCH(qint64, semester);
        QFETCH(QStringList, students);
        frmAccDisplay *window = school->open();
        pending::PendingCriteria criteria = wholeSchool();
        criteria.classId = BScClass;
        criteria.semesterId = semester;
        pending::NewFeesPendingReportClassWise(*window, criteria);
        const QStringList rows = gridRows(*window->msgDetails);
        QCOMPARE(rows.mid(1, students.size()), students);
        QCOMPARE(rows.size(), students.size() + 5);
    }

    // The cross-tab's rules on the balances: opening and other dues apart, each only when
    // above 0; a fee head without a column counts nowhere; a zero-total student left out with
    // no gap in the numbers.
    void crossTabRules_data()
    {
        QTest::addColumn<QList<Due>>("dues");
        QTest::addColumn<pending::PendingCriteria>("criteria");
        QTest::addColumn<QStringList>("rows");
        pending::PendingCriteria all = wholeSchool();
        QTest::newRow("opening 100, other dues overpaid")
            << QList<Due>{{.student = Bindu,
                           .feesId = Tuition,
                           .date = QDate(2021, 8, 1),
                           .amountd = 0,
                           .amountc = 1500}}
            << all
            << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BUS FEES|TUITION|LIBRARY|Total|",
                           "1|101|Arun K Nair|BSc(21/22)|SEM 2||1620.00|1800.00||3420.00|",
                           "2|102|Bindu  Menon|BSc(21/22)|SEM 1|||100.00||100.00|",
                           "3|103|Chitra  Das|BCom(21/22)|SEM 1|||||0.00|",
                           "||||||||||",
                           separator(11, 5),
                           "||||||1620.00|1900.00|0.00|3520.00|0.00",
                           separator(11, 5)};
        pending::PendingCriteria removing = all;
        removing.removeZeroRows = true;
        QTest::newRow("both parts overpaid, zero totals removed")
            << QList<
                   Due>{{.student = Bindu, .feesId = Tuition, .date = QDate(2021, 8, 1), .amountd = 0, .amountc = 1500},
                        {.student = Bindu,
                         .feesId = Tuition,
                         .date = QDate(2021, 8, 1),
                         .amountd = 0,
                         .amountc = 200,
                         .period = QStringLiteral("Opening")},
                        {.student = Arun, .feesId = Tuition, .date = QDate(2021, 9, 1), .amountd = 0, .amountc = 1000}}
            << removing
            << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BUS FEES|TUITION|LIBRARY|Total|",
                           "1|101|Arun K Nair|BSc(21/22)|SEM 2||1620.00|800.00||2420.00|",
                           "||||||||||",
                           separator(11, 5),
                           "||||||1620.00|800.00|0.00|2420.00|0.00",
                           separator(11, 5)};
        QTest::newRow("first student paid up, no gap in the numbers")
            << QList<
                   Due>{{.student = Arun, .feesId = Tuition, .date = QDate(2021, 9, 1), .amountd = 0, .amountc = 1800},
                        {.student = Arun, .feesId = BusFees, .date = QDate(2021, 8, 1), .amountd = 0, .amountc = 1620}}
            << removing
            << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BUS FEES|TUITION|LIBRARY|Total|",
                           "1|102|Bindu  Menon|BSc(21/22)|SEM 1|||1100.00||1100.00|",
                           "||||||||||",
                           separator(11, 5),
                           "||||||0.00|1100.00|0.00|1100.00|0.00",
                           separator(11, 5)};
        // The cost centres of the fee rows choose the columns, the students and the dues: Chitra
        // is listed for her receipt's ANNEXE credit, which leaves nothing owed there.
        pending::PendingCriteria annexe = all;
        annexe.costCentres = {Annexe};
        QTest::newRow("cost centre of the fee rows")
            << QList<Due>{{.student = Bindu,
                           .feesId = Library,
                           .date = QDate(2021, 7, 1),
                           .amountd = 250,
                           .amountc = 0,
                           .ccId = Annexe}}
            << annexe
            << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|TUITION|LIBRARY|Total|",
                           "1|102|Bindu  Menon|BSc(21/22)|SEM 1|||250.00|250.00|",
                           "2|103|Chitra  Das|BCom(21/22)|SEM 1||||0.00|",
                           "|||||||||",
                           separator(10, 5),
                           "||||||0.00|250.00|250.00|0.00",
                           separator(10, 5)};
        pending::PendingCriteria bcom = all;
        bcom.classId = BComClass;
        QTest::newRow("class of the fee rows") << QList<Due>{} << bcom
                                               << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|TUITION|Total|",
                                                              "1|103|Chitra  Das|BCom(21/22)|SEM 1|||0.00|",
                                                              "||||||||",
                                                              separator(9, 5),
                                                              "||||||0.00|0.00|0.00",
                                                              separator(9, 5)};
        // A due without a period is no opening due, and still owed.
        QTest::newRow("due without a period")
            << QList<Due>{{.student = Arun,
                           .feesId = Library,
                           .date = QDate(2021, 7, 1),
                           .amountd = 200,
                           .amountc = 0,
                           .period = QVariant()}}
            << all
            << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BUS FEES|TUITION|LIBRARY|Total|",
                           "1|101|Arun K Nair|BSc(21/22)|SEM 2||1620.00|1800.00|200.00|3620.00|",
                           "2|102|Bindu  Menon|BSc(21/22)|SEM 1|||1100.00||1100.00|",
                           "3|103|Chitra  Das|BCom(21/22)|SEM 1|||||0.00|",
                           "||||||||||",
                           separator(11, 5),
                           "||||||1620.00|2900.00|200.00|4720.00|0.00",
                           separator(11, 5)};
        pending::PendingCriteria lab = all;
        lab.feesId = Lab;
        QTest::newRow("no fee head") << QList<Due>{} << lab
                                     << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BusFees|Total|",
                                                    "1|101|Arun K Nair|BSc(21/22)|SEM 2|||0.00|",
                                                    "2|102|Bindu  Menon|BSc(21/22)|SEM 1|||0.00|",
                                                    "3|103|Chitra  Das|BCom(21/22)|SEM 1|||0.00|",
                                                    "||||||||",
                                                    separator(9, 5),
                                                    "||||||0.00|0.00|0.00",
                                                    separator(9, 5)};
        pending::PendingCriteria labRemoving = lab;
        labRemoving.removeZeroRows = true;
        QTest::newRow("no fee head, zero totals removed")
            << QList<Due>{} << labRemoving
            << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BusFees|Total|", "||||||||", separator(9, 5),
                           "||||||0.00|0.00|0.00", separator(9, 5)};
        // The bus fee chosen with no bus row in SEM 1: its column stays and takes the opening
        // bus due of another semester, which the opening dues read without the semester. Arun
        // is shown in the chosen semester, not his latest.
        pending::PendingCriteria bus = all;
        bus.feesId = BusFees;
        bus.semesterId = Sem1;
        bus.removeZeroRows = true;
        QTest::newRow("bus fee without rows") << QList<Due>{{.student = Arun,
                                                             .feesId = BusFees,
                                                             .date = QDate(2021, 6, 1),
                                                             .amountd = 300,
                                                             .amountc = 0,
                                                             .period = QStringLiteral("Opening"),
                                                             .semester = Sem2}}
                                              << bus
                                              << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|BusFees|Total|",
                                                             "1|101|Arun K Nair|BSc(21/22)|SEM 1||300.00|300.00|",
                                                             "||||||||",
                                                             separator(9, 5),
                                                             "||||||300.00|300.00|0.00",
                                                             separator(9, 5)};
        // SEM 2 dues make TUITION the only column: an opening library due of SEM 1 has no
        // column and is neither shown nor counted.
        pending::PendingCriteria sem2 = all;
        sem2.semesterId = Sem2;
        QTest::newRow("opening due of a head without a column")
            << QList<Due>{{.student = Arun,
                           .feesId = Tuition,
                           .date = QDate(2021, 9, 1),
                           .amountd = 500,
                           .amountc = 0,
                           .semester = Sem2},
                          {.student = Arun,
                           .feesId = Library,
                           .date = QDate(2021, 6, 1),
                           .amountd = 50,
                           .amountc = 0,
                           .period = QStringLiteral("Opening")}}
            << sem2
            << QStringList{"Sl No|AdmNo|Name|Class|Semester|Opening|TUITION|Total|",
                           "1|101|Arun K Nair|BSc(21/22)|SEM 2||500.00|500.00|",
                           "||||||||",
                           separator(9, 5),
                           "||||||500.00|500.00|0.00",
                           separator(9, 5)};
    }
    void crossTabRules()
    {
        QFETCH(QList<Due>, dues);
        QFETCH(pending::PendingCriteria, criteria);
        QFETCH(QStringList, rows);
        if (criteria.feesId == BusFees)
            deleteBusJoining();
        for (const Due &due : dues)
            addDue(company(), due);
        frmAccDisplay *window = school->open();
        pending::NewFeesPendingReportFeesHistoryWise(*window, criteria);
        QCOMPARE(gridRows(*window->msgDetails), rows);
    }

    // The summary hides the fee-head columns and keeps the total; the bus fee's column, kept
    // with no fee head found, keeps its width.
    void summaryHidesFeeHeads()
    {
        addDue(company(),
               {.student = Arun, .feesId = Library, .date = QDate(2021, 6, 1), .amountd = 500, .amountc = 0});
        frmAccDisplay *window = school->open();
        pending::PendingCriteria criteria = wholeSchool();
        criteria.summary = true;
        pending::NewFeesPendingReportFeesHistoryWise(*window, criteria);
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(gridRows(grid).first(),
                 QStringLiteral("Sl No|AdmNo|Name|Class|Semester|Opening|BUS FEES|TUITION|LIBRARY|Total|"));
        QCOMPARE(grid.colWidth(6), 0);
        QCOMPARE(grid.colWidth(7), 0);
        QCOMPARE(grid.colWidth(8), 0);
        QVERIFY(grid.colWidth(9) > 0);
        QCOMPARE(grid.textMatrix(1, 9), QStringLiteral("3920.00"));
        QCOMPARE(grid.textMatrix(grid.rows() - 2, 9), QStringLiteral("5020.00"));

        deleteBusJoining();
        frmAccDisplay *bus = school->open();
        criteria.feesId = BusFees;
        pending::NewFeesPendingReportClassWise(*bus, criteria);
        QCOMPARE(bus->msgDetails->textMatrix(0, 10), QStringLiteral("BusFees"));
        QVERIFY(bus->msgDetails->colWidth(10) > 0);
        QCOMPARE(bus->DisplayType, pending::PendingCrossTabKey);
    }
};

TAVRIN_REGISTER_TEST(FeePendingTest)
#include "tst_feepending.moc"
