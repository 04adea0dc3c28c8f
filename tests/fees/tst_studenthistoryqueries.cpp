/*
 * Checks what the student history window reads from the company: classes, semester defaults, fees
 * joinings, bus, attendance, messages and payments. The company is opened and filled once, and the
 * functions then run on it in the order they are declared, so whatever one of them commits is
 * there for those after it. Most results are first turned into one line of text per row, so that a
 * single comparison covers the number of rows, their order and the fields printed. Two functions
 * write joinings through the program's own saves and read them back, while the payments function
 * adds one receipt line by hand.
 */
#include "StudentHistorySchool.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/StudentHistoryQueries.h"
#include "students/ClassJoining.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QTest>

// QTest carries the values of a data column as QVariant, which is why the filter type is declared
// here. The macro has to stand outside any namespace, and as it comes before the using directives
// it needs the type's full name.
Q_DECLARE_METATYPE(tavrin::fees::StudentHistoryQueries::PaymentFilter)

using namespace tavrin;
using namespace tavrin::fees::StudentHistoryQueries;
using namespace tavrin::test::studenthistory;

namespace {

// Serves both as the working date in the settings and as an argument. It shows up as the from date
// of a new joining's heads, and it ends the payment filter twelve days after the receipt of 5
// July, so moving it changes expected texts.
const QDate WorkingDate(2021, 7, 17);

// Writes a class as "1 BSc(21/22) (2)": class id, name, and the student id in the last brackets.
QStringList classesOf(const QList<StudentClass> &classes)
{
    QStringList texts;
    for (const StudentClass &entry : classes)
        texts << QStringLiteral("%1 %2 (%3)").arg(entry.classId).arg(entry.className).arg(entry.studentId);
    return texts;
}

// Writes a head on one line in ten fields. The % after the seventh marker is a plain per cent
// sign, and the tenth is read as a two-digit marker, not as the first followed by a zero. An
// invalid from date prints as nothing, which leaves two spaces before "saved".
QStringList linesOf(const QList<fees::FeesJoinings::JoinedHead> &heads)
{
    QStringList texts;
    for (const fees::FeesJoinings::JoinedHead &head : heads)
        texts << QStringLiteral("%1 %2 %3 %4 %5 saved %6 %7% %8 %9 cc%10")
                     .arg(head.feesId)
                     .arg(head.feesName)
                     .arg(head.avgAmount)
                     .arg(head.joined)
                     .arg(head.fromDate.toString(Qt::ISODate))
                     .arg(head.savedValue)
                     .arg(head.concessionPer)
                     .arg(head.concessionAmt)
                     .arg(head.period)
                     .arg(head.ccId);
    return texts;
}

// The call with six strings fills markers 2 to 7 at once; the single calls around it fill 1 and 8
// to 11. Numbers print with up to six significant digits, so an amount left at 995.504 would show
// its third decimal and fail against 995.5.
QStringList paymentsOf(const QList<FeePayment> &lines)
{
    QStringList texts;
    for (const FeePayment &line : lines)
        texts << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 fine %8 conc %9 disc %10 = %11")
                     .arg(line.vchNo)
                     .arg(line.vchDate.toString(Qt::ISODate), line.admissionNo, line.studentName, line.className,
                          line.semester, line.feesName)
                     .arg(line.fine)
                     .arg(line.concession)
                     .arg(line.discount)
                     .arg(line.amount);
    return texts;
}

} // namespace

// The reads of the student history window, on one school shared by every function; a function
// that writes adds rows of a student or class no other function looks at.
class StudentHistoryQueriesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // Registering again is harmless to the functions here: initTestCase has already done it
        // once.
        fees::registerFeeLink();
        shell::globalSettings().WorkingDate = WorkingDate;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The address of the open connection is kept, so m_company may be used only until
        // cleanupTestCase closes m_shared.
        m_company = &m_shared.open(QStringLiteral("STUDENTHISTORY"));
        // Registered before the school is filled, so that the filling does not depend on setUp
        // having run first.
        fees::registerFeeLink();
        fillHistory(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    void aStudentsClassesEndingLastFirst()
    {
        // The ids come back as 3, 1, 4, which is neither rising nor falling, so an order by id
        // cannot pass for the order by the years of the class.
        QCOMPARE(classesOf(StudentClasses(*m_company, QStringLiteral("101"))),
                 (QStringList{"3 BSc(22/23) (1)", "1 BSc(21/22) (1)", "4 BSc(20/21) (1)"}));
        // Two semesters of one class are one class.
        QCOMPARE(classesOf(StudentClasses(*m_company, QStringLiteral("102"))), QStringList{"1 BSc(21/22) (2)"});
        // An admission number without a class gives an empty list, not an error.
        QCOMPARE(classesOf(StudentClasses(*m_company, QStringLiteral("103"))), QStringList());
        QCOMPARE(ClassMemberCount(*m_company, BScClass), qint64(3));
    }

    // The student's own membership gives the defaults; another member's when he has none in
    // that semester.
    void theDefaultsOfAClassSemester_data()
    {
        QTest::addColumn<qint64>("semester");
        QTest::addColumn<qint64>("student");
        QTest::addColumn<QString>("expected");
        // The values tell whose membership was read: Arun's own carries fee default 1 and division
        // A, Bindu's 2 and B. In the last row Arun asks for Sem2 and gets 2 and B, with the dates
        // of that semester.
        QTest::newRow("his own") << Sem1 << Arun << "1 2021-06-01 2021-11-30 A";
        QTest::newRow("another's own") << Sem1 << Bindu << "2 2021-06-01 2021-11-30 B";
        QTest::newRow("none of his") << Sem2 << Arun << "2 2021-12-01 2022-05-31 B";
    }
    void theDefaultsOfAClassSemester()
    {
        QFETCH(qint64, semester);
        QFETCH(qint64, student);
        QFETCH(QString, expected);
        const std::optional<SemesterDefaults> defaults = ReadSemesterDefaults(*m_company, BScClass, semester, student);
        // QVERIFY leaves the function when it fails, so the optional is not dereferenced below
        // when it is empty.
        QVERIFY(defaults);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                     .arg(defaults->defFeeId)
                     .arg(defaults->semStartDate.toString(Qt::ISODate), defaults->semEndDate.toString(Qt::ISODate),
                          defaults->division),
                 expected);
        // With no member at all in that class and semester there is nothing to fall back on, and
        // the result is empty. The joining made in BComClass further down is for Sem1, so it does
        // not disturb this.
        QVERIFY(!ReadSemesterDefaults(*m_company, BComClass, Sem2, Arun));
        QCOMPARE(ClassSemesters(*m_company, BScClass),
                 (QList<shell::PickEntry>{{Sem1, QStringLiteral("SEM 1")}, {Sem2, QStringLiteral("SEM 2")}}));
    }

    // A joining of the join window names only its VchID: its tab is listed by it, with its
    // number and date.
    void everyJoiningOfTheClassIsATab()
    {
        const QList<JoiningTab> arun = JoiningTabs(*m_company, Arun, BScClass);
        QCOMPARE(arun.size(), 1);
        QCOMPARE(arun.first().vchId, ArunJoining);
        QCOMPARE(arun.first().vchNo, qint64(3));
        QCOMPARE(arun.first().date, QDate(2021, 6, 1));
        // The same student under another class has no tab: the list is narrowed by both.
        QVERIFY(JoiningTabs(*m_company, Arun, BComClass).isEmpty());

        db::Transaction transaction(*m_company);
        // The admission date, the joining date and the start of the semester are three different
        // days (20 May, 2 June, 1 June), so the date of the tab shows which one was stored. The
        // joining is committed and stays in the shared company; the classes of admission number
        // 102 are read by an earlier function, before this second class is added.
        const students::ClassJoining::JoinResult joined = students::ClassJoining::JoinStudent(
            transaction,
            {.studentId = Bindu,
             .admissionNo = QStringLiteral("102"),
             .studentName = QStringLiteral("Bindu Menon"),
             .admissionDate = QDate(2021, 5, 20),
             .classId = BComClass,
             .className = QStringLiteral("BCom(21/22)"),
             .semesterId = Sem1,
             .semesterName = QStringLiteral("SEM 1"),
             .joiningDate = QDate(2021, 6, 2),
             .defaultFsId = StaffStructure,
             .defaultFsName = QStringLiteral("STAFF 2021"),
             .structureListHasItems = true,
             .semStartDate = QDate(2021, 6, 1),
             .semEndDate = QDate(2021, 11, 30),
             .userName = QStringLiteral("ADMIN")});
        transaction.commit();
        QVERIFY(joined.feesJoiningId > 0);
        const QList<JoiningTab> bindu = JoiningTabs(*m_company, Bindu, BComClass);
        QCOMPARE(bindu.size(), 1);
        QCOMPARE(bindu.first().vchId, joined.feesJoiningId);
        QCOMPARE(bindu.first().vchNo, joined.feesJoiningNo);
        // The join window dates its joining on the admission.
        QCOMPARE(bindu.first().date, QDate(2021, 5, 20));
        // Reads the joining back by its own id alone, which shows that the structure's name can be
        // found from it. Voucher type 27 is the one named "Fees Joining" in
        // theHeaderOfAStoredJoining.
        const std::optional<JoiningHeader> header = ReadJoiningHeader(*m_company, joined.feesJoiningId);
        QVERIFY(header);
        QCOMPARE(header->fsName, QStringLiteral("STAFF 2021"));
        QCOMPARE(header->vchTypeId, qint64(27));
    }

    // A joining of the fees-joining window is listed by its VchID as well.
    void aJoiningOfTheFeesJoiningWindowIsATab()
    {
        // No vchId or vchNo is given, which makes this a new joining. The object must not be
        // const, because the save writes both numbers back into it and the checks below compare
        // the tab with them.
        fees::FeesJoinings::Joining joining{.vchDate = QDate(2021, 12, 2),
                                            .studentId = Bindu,
                                            .fsId = GeneralStructure,
                                            .classId = BScClass,
                                            .semesterId = Sem2,
                                            .division = QStringLiteral("B"),
                                            .userName = QStringLiteral("ADMIN"),
                                            .heads = {{.feesId = Library,
                                                       .feesName = QStringLiteral("LIBRARY"),
                                                       .joined = QStringLiteral("YES"),
                                                       .fromDate = QDate(2021, 12, 1),
                                                       .savedValue = QStringLiteral("NO"),
                                                       .period = QStringLiteral("Yearly"),
                                                       .ccId = 1}}};
        db::Transaction transaction(*m_company);
        fees::FeesJoinings::SaveJoining(transaction, joining);
        transaction.commit();
        QVERIFY(joining.vchId > 0);
        const QList<JoiningTab> tabs = JoiningTabs(*m_company, Bindu, BScClass);
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.first().vchId, joining.vchId);
        QCOMPARE(tabs.first().vchNo, joining.vchNo);
        QCOMPARE(tabs.first().date, QDate(2021, 12, 2));
        // The heads come by name, ADMISSION, LAB, LIBRARY, TUITION, so index 2 is the one head
        // saved here. Its date is the head's own 1 December, not the voucher's 2 December nor the
        // working date.
        QCOMPARE(linesOf(JoiningLines(*m_company, GeneralStructure, joining.vchId, WorkingDate)).at(2),
                 QStringLiteral("4 LIBRARY 500 YES 2021-12-01 saved NO 0% 0 Yearly cc1"));
    }

    void theHeaderOfAStoredJoining()
    {
        const std::optional<JoiningHeader> header = ReadJoiningHeader(*m_company, ArunJoining);
        QVERIFY(header);
        QCOMPARE(header->vchNo, qint64(3));
        QCOMPARE(header->date, QDate(2021, 6, 1));
        QCOMPARE(header->fsId, GeneralStructure);
        QCOMPARE(header->fsName, QStringLiteral("GENERAL 2021"));
        QCOMPARE(header->concessionId, Half);
        QCOMPARE(header->concessionName, QStringLiteral("HALF"));
        QVERIFY(!ReadJoiningHeader(*m_company, 999));
        QCOMPARE(ActiveVoucherTypeName(*m_company, 27), std::optional<QString>(QStringLiteral("Fees Joining")));
        // Comparing with an empty optional, not with an empty string, keeps "no such type" apart
        // from a type without a name.
        QCOMPARE(ActiveVoucherTypeName(*m_company, 999), std::optional<QString>());
    }

    // The heads of the structure by name with their average amounts; a stored joining's rows
    // laid over them, a head it has no row of not joined, a head paid under it saved.
    void theLinesOfAJoiningTab_data()
    {
        QTest::addColumn<qint64>("vchId");
        QTest::addColumn<QStringList>("expected");
        // A vchId of 0 stands for a joining not yet stored: each head takes the working date, even
        // LAB, which is not joined.
        QTest::newRow("new joining") << qint64(0)
                                     << QStringList{"3 ADMISSION 5000 YES 2021-07-17 saved NO 0% 0 First Time cc1",
                                                    "5 LAB 200 NO 2021-07-17 saved NO 0% 0 Monthly cc1",
                                                    "4 LIBRARY 500 YES 2021-07-17 saved NO 0% 0 Yearly cc1",
                                                    "2 TUITION 927 YES 2021-07-17 saved NO 0% 0 Monthly cc1"};
        // Here LAB has no row in the joining, so its date is blank and the expected text needs the
        // two spaces after NO. The other heads take the stored 1 June in place of the working
        // date.
        QTest::newRow("stored joining") << ArunJoining
                                        << QStringList{"3 ADMISSION 5000 YES 2021-06-01 saved YES 0% 0 First Time cc1",
                                                       "5 LAB 200 NO  saved NO 0% 0 Monthly cc1",
                                                       "4 LIBRARY 500 YES 2021-06-01 saved NO 0% 0 Yearly cc1",
                                                       "2 TUITION 927 YES 2021-06-01 saved YES 10% 0 Monthly cc1"};
    }
    void theLinesOfAJoiningTab()
    {
        QFETCH(qint64, vchId);
        QFETCH(QStringList, expected);
        // TUITION: twelve months of 1,000 and a fine line of 50.
        QList<fees::FeesJoinings::JoinedHead> heads = JoiningLines(*m_company, GeneralStructure, vchId, WorkingDate);
        QCOMPARE(heads.size(), 4);
        // The fine line counts in the average: 12,050 over 13 lines is 926.923, read as 926.92.
        // Twelve months alone would give 1,000.
        QCOMPARE(heads.at(3).avgAmount, 926.92);
        // The exact average is checked above, so it is made a whole number here to match the 927
        // written in the expected lines.
        heads[3].avgAmount = 927;
        QCOMPARE(linesOf(heads), expected);
        // Without a structure there are no heads to list.
        QVERIFY(JoiningLines(*m_company, 0, 0, WorkingDate).isEmpty());
    }

    void aTemplatesConcessionForOneHead()
    {
        // Tuition fills the first value of the pair and Library the second, so a swap would show.
        // The outer parentheses keep the commas of the type from being taken as separate macro
        // arguments.
        QCOMPARE(TemplateConcession(*m_company, Half, Tuition), (std::optional<std::pair<double, double>>({50, 0})));
        QCOMPARE(TemplateConcession(*m_company, Half, Library), (std::optional<std::pair<double, double>>({0, 100})));
        // A head the template does not name gives no value, which differs from a concession of
        // zero.
        QVERIFY(!TemplateConcession(*m_company, Half, Lab));
    }

    // A route has a row per stop: the line is listed once, every name read.
    void theBusLinesOfTheClass()
    {
        const QList<BusLine> lines = BusLines(*m_company, Arun, BScClass);
        QCOMPARE(lines.size(), 1);
        const BusLine &line = lines.first();
        // The two buses differ, so reading one name into both fields, or swapping them, would
        // fail.
        QCOMPARE(
            QStringList({line.admissionNo, line.studentName, line.routeName, line.stopName, line.busFn, line.busAn}),
            (QStringList{"101", "Arun", "NORTH", "MARKET", "BUS A", "BUS B"}));
        QCOMPARE(line.fromDate, QDate(2021, 6, 1));
        QCOMPARE(line.toDate, QDate(2022, 3, 31));
        QCOMPARE(line.fees, 600.0);
        QCOMPARE(QList<qint64>({line.routeId, line.busStopId, line.carrierIdFn, line.carrierIdAn}),
                 (QList<qint64>{North, Market, BusA, BusB}));
        QVERIFY(BusLines(*m_company, Arun, BComClass).isEmpty());
        QCOMPARE(RouteStops(*m_company, North),
                 (QList<shell::PickEntry>{{Market, QStringLiteral("MARKET")}, {Temple, QStringLiteral("TEMPLE")}}));
        QCOMPARE(RouteList(*m_company), (QList<shell::PickEntry>{{North, QStringLiteral("NORTH")}}));
        // The fee is asked for TEMPLE, whose 700 differs from the 600 on Arun's line at MARKET.
        QCOMPARE(StopFee(*m_company, Temple), 700.0);
    }

    // Each forenoon and each afternoon present is half a day; a month of working days without
    // any mark of his shows none present.
    void attendanceMonthByMonth_data()
    {
        QTest::addColumn<qint64>("student");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<QStringList>("expected");
        // Five half days make the 2.5 of June and three the 1.5 of July.
        QTest::newRow("whole days and afternoons") << Arun << BScClass << QStringList{"6/2021 20 2.5", "7/2021 22 1.5"};
        QTest::newRow("no marks") << Bindu << BScClass << QStringList{"6/2021 20 0", "7/2021 22 0"};
        // BComClass has its own nine working days in July, and the marks Arun has in BScClass that
        // month are not counted towards them.
        QTest::newRow("another class") << Arun << BComClass << QStringList{"7/2021 9 0"};
    }
    void attendanceMonthByMonth()
    {
        QFETCH(qint64, student);
        QFETCH(qint64, classId);
        QFETCH(QStringList, expected);
        QStringList months;
        for (const AttendanceMonth &month : AttendanceSummary(*m_company, student, classId))
            months << QStringLiteral("%1/%2 %3 %4")
                          .arg(month.month)
                          .arg(month.year)
                          .arg(month.workingDays)
                          .arg(month.daysPresent);
        QCOMPARE(months, expected);
    }

    void theMessagesSentInTheClassByDate()
    {
        QStringList texts;
        // Date, text and phone are joined in the order the read returns them, so the comparison
        // checks the order by date too.
        for (const SmsLine &line : SmsHistory(*m_company, Arun, BScClass))
            texts << line.date.toString(Qt::ISODate) + u' ' + line.text + u' ' + line.phone;
        QCOMPARE(texts, (QStringList{"2021-07-01 Holiday 98470", "2021-07-02 Fee due 98470"}));
    }

    // The uncancelled receipt lines of the class, one per receipt and head, within the filter.
    void theFeePaymentsOfAStudent_data()
    {
        QTest::addColumn<PaymentFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        // Sums of two receipt lines, the second being the one inserted in the test function. That
        // one brings fine 10, concession 100 and discount 5, which leaves 0, 450 and 5 for the
        // first. Its 100.504 is why the total has to be rounded to reach 995.5.
        const QString paid = QStringLiteral("1 2021-07-05 101 Arun BSc(21/22) SEM 1 TUITION fine 10 conc 550 disc 10 "
                                            "= 995.5");
        // The payment mode and the cost centres are left unset, which means no narrowing by
        // either. The rows below start from this copy and change one field, so a row that fails
        // points at its own condition.
        const PaymentFilter all{.from = QDate(1899, 1, 1), .to = WorkingDate, .studentId = Arun, .classId = BScClass};
        QTest::newRow("every mode") << all << QStringList{paid};
        PaymentFilter filter = all;
        // Student 0 lifts the condition on the student; the class still applies.
        filter.studentId = 0;
        QTest::newRow("every student") << filter << QStringList{paid};
        filter = all;
        filter.studentId = Bindu;
        QTest::newRow("another student") << filter << QStringList();
        filter = all;
        filter.classId = BComClass;
        QTest::newRow("another class") << filter << QStringList();
        filter = all;
        // One day before the receipt's date of 5 July.
        filter.to = QDate(2021, 7, 4);
        QTest::newRow("before the receipt") << filter << QStringList();
        filter = all;
        filter.mop = QStringLiteral("Cash");
        QTest::newRow("cash") << filter << QStringList{paid};
        filter.mop = QStringLiteral("Cheque");
        QTest::newRow("cheque") << filter << QStringList();
        filter = all;
        // A line passes when its cost centre is anywhere in the list, in whatever order: the
        // receipt's lines are in 1, so {3, 1} finds them and {2, 3} does not.
        filter.costCentres = {3, 1};
        QTest::newRow("its cost centre") << filter << QStringList{paid};
        filter.costCentres = {2, 3};
        QTest::newRow("other cost centres") << filter << QStringList();
    }
    void theFeePaymentsOfAStudent()
    {
        QFETCH(PaymentFilter, filter);
        QFETCH(QStringList, expected);
        // A second line of the same head in the receipt is summed with the first, and the sum
        // rounded when read: a line as an older version wrote it (an amount past the company's
        // decimals, which no save writes), so it stays written by hand.
        if (m_company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblFeesReceiptDetails WHERE VchID = ?"), {ArunsReceipt})
                .toInt()
            == 1) {
            // The function runs once for each data row on the same company, and the count is 1
            // only on the first run. Without that condition every run would add another line and
            // the sums would grow past the expected text.
            insert(*m_company, "tblFeesReceiptDetails",
                   {{"VchID", ArunsReceipt},
                    {"FeesID", Tuition},
                    {"FJClassID", BScClass},
                    {"FeesJID", ArunJoining},
                    {"CCID", 1},
                    {"pFine", 10},
                    {"ConcessionAmt", 100},
                    {"Discount", 5},
                    {"Amount", 100.504}});
        }
        QCOMPARE(paymentsOf(StudentWiseFeesPayment(*m_company, filter)), expected);
    }

private:
    test::SharedCompany m_shared;
    // Points at the connection opened through m_shared; null until initTestCase has run.
    db::Connection *m_company = nullptr;
};

// The moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
TAVRIN_REGISTER_TEST(StudentHistoryQueriesTest)
#include "tst_studenthistoryqueries.moc"
