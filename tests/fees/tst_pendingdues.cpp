#include "SavedDocuments.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/BusJoiningSave.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeesHistory.h"
#include "fees/FeesJoinings.h"
#include "fees/PendingDues.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <algorithm>
#include <QTest>

using namespace tavrin;
using fees::mdlFees::PendingFeeLine;
using fees::mdlFees::PendingFees;
using fees::mdlFees::PendingQuery;
using fees::mdlFees::StudentScope;
using students::FeesHistoryEntry;

namespace {

// Voucher types: the base kinds, and a second fee-receipt type under kind 24.
constexpr qint64 BusJoiningType = 26;
constexpr qint64 FeesJoiningType = 27;
constexpr qint64 OpeningType = 38;
constexpr qint64 ExtraFeesType = 40;
constexpr qint64 TransferType = 50;
constexpr qint64 CounterReceiptType = 124;

constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;

// Fee heads: the model company's BUS FEES (1), and TUITION (fine-chargeable), LIBRARY and LAB,
// LAB alone in cost centre 2.
constexpr qint64 Bus = 1;
constexpr qint64 Tuition = 21;
constexpr qint64 Library = 22;
constexpr qint64 Lab = 23;

// Fee structures: GENERAL (5) fines TUITION and LIBRARY of June, 5 after 10 days and 10 every
// 20 days after; structure 2 fines TUITION of June 50 every 10 days.
constexpr qint64 General = 5;
constexpr qint64 Structure2 = 2;

// Concession templates, each with the fees joining (or bus joining) that gives it:
// 3: TUITION 10 % and 100 (joining 43); 4: TUITION 10 %, LAB 5 % (joining 44); 5: BUS 20 %
// (bus joining 1); 6: TUITION 15 %, then a later line of 25 % (joining 46).
constexpr qint64 BothTemplate = 3;
constexpr qint64 PerCentTemplate = 4;
constexpr qint64 BusTemplate = 5;
constexpr qint64 TwoLineTemplate = 6;
constexpr qint64 SevenPerCent = 7;

constexpr qint64 Joining = 40;
constexpr qint64 BusJoining = 1;

QDate monthStart(const QString &dueMonth)
{
    return students::DueMonth::parse(dueMonth).firstDay();
}

qint64 costCentreOf(qint64 head)
{
    return head == Lab ? 2 : 1;
}

// A monthly due of a fees joining on GENERAL: counted from the month's first day, due on its
// tenth.
FeesHistoryEntry due(qint64 head, const QString &month, double amount, qint64 joining = Joining, qint64 student = Arun)
{
    FeesHistoryEntry e;
    e.VchTypeID = FeesJoiningType;
    e.RefNO = QString::number(joining);
    e.FJID = joining;
    e.FJVchtypeID = FeesJoiningType;
    e.StudentID = student;
    e.CCID = costCentreOf(head);
    e.ClassID = 1;
    e.FSID = General;
    e.SemesterID = 1;
    e.FeesID = head;
    e.Amountd = amount;
    e.VchDate = monthStart(month);
    e.DueDate = month;
    e.FeesDate = monthStart(month);
    e.FeesDueDate = monthStart(month).addDays(9);
    e.Period = QStringLiteral("Monthly");
    e.VchNo = e.RefNO;
    e.FineFSID = General;
    return e;
}

FeesHistoryEntry withConcession(FeesHistoryEntry e, qint64 concessionId)
{
    e.ConcessionID = concessionId;
    return e;
}

// A due of another document (bus joining, opening, extra fees): its own number stands in its
// FSID and FJID.
FeesHistoryEntry documentDue(qint64 type, qint64 document, qint64 head, const QString &month, double amount)
{
    FeesHistoryEntry e = due(head, month, amount, document);
    e.VchTypeID = type;
    e.FJVchtypeID = type;
    e.FSID = document;
    e.FineFSID = document;
    return e;
}

// A receipt line settling the due: it copies the due's identity.
FeesHistoryEntry receipt(const FeesHistoryEntry &of, double amount, qint64 receiptId = 900)
{
    FeesHistoryEntry e = of;
    e.VchTypeID = CounterReceiptType;
    e.RefNO = QString::number(receiptId);
    e.VchNo = e.RefNO;
    e.Amountd = 0;
    e.Amountc = amount;
    e.VchDate = of.FeesDueDate;
    return e;
}

FeesHistoryEntry receiptWithFine(const FeesHistoryEntry &of, double amount, double fine, double finePaid)
{
    FeesHistoryEntry e = receipt(of, amount);
    e.Fine = fine;
    e.FinePaid = finePaid;
    return e;
}

// A fee transfer's two rows: the source due re-opened under the transfer's own number, the
// destination credited.
QList<FeesHistoryEntry> transfer(const FeesHistoryEntry &source, const FeesHistoryEntry &destination, double amount,
                                 qint64 transferId)
{
    FeesHistoryEntry from = source;
    from.VchTypeID = TransferType;
    from.RefNO = QString::number(transferId);
    from.VchNo = from.RefNO;
    from.FSID = transferId;
    from.FineFSID = transferId;
    from.Amountd = amount;
    from.Amountc = 0;
    FeesHistoryEntry to = destination;
    to.VchTypeID = TransferType;
    to.RefNO = from.RefNO;
    to.VchNo = from.RefNO;
    to.FineFSID = destination.FSID;
    to.Amountd = 0;
    to.Amountc = amount;
    return {from, to};
}

void post(db::Connection &company, const QList<FeesHistoryEntry> &entries)
{
    db::Transaction transaction(company);
    for (const FeesHistoryEntry &entry : entries)
        fees::mdlFees::PostFeesHistory(transaction, entry, students::FeesPosting::Insert);
    transaction.commit();
}

QString amount(double value)
{
    return QString::number(shell::roundAmount(value), 'f', 2);
}

// A line as the clerk reads it: head, month, net due, fine, concession, fees and payable.
QString lineText(const PendingFeeLine &line)
{
    return QStringLiteral("%1 %2: due %3 fine %4 conc %5 fees %6 pay %7")
        .arg(line.feesName, line.dueDate, amount(line.netDue), amount(line.fine), amount(line.concession),
             amount(line.fees), amount(line.feesPayable));
}

QStringList linesText(const QList<PendingFeeLine> &lines)
{
    QStringList texts;
    for (const PendingFeeLine &line : lines)
        texts.append(lineText(line));
    return texts;
}

PendingQuery arunsQuery(const QDate &feesDate, const QDate &voucherDate)
{
    return {.students = StudentScope::one(Arun), .feesDate = feesDate, .voucherDate = voucherDate};
}

void insert(db::Connection &company, const char *table, const QVariantMap &row)
{
    db::insertRow(company, QString::fromLatin1(table), row);
}

// Arun's (or the student's) joining of the heads on GENERAL in a class's first semester under the
// template, saved under the id as the joining window saves it (one class each, since a head of a
// structure is joined once in a class semester). It only names the template to the cases: GENERAL has fine
// lines alone, so the save posts no due, and each case's fee history is its own. Those
// histories are written through the fee-history poster, not the saves, since they hold what no
// save makes: dues falling due on the tenth, joinings with no rows, credits of no stored receipt.
void saveConcessionJoining(db::Connection &company, qint64 vchId, qint64 classId, const QList<qint64> &heads,
                           qint64 concessionId, qint64 studentId = Arun)
{
    fees::FeesJoinings::Joining joining;
    joining.vchId = vchId;
    joining.vchTypeId = FeesJoiningType;
    joining.vchDate = QDate(2020, 6, 1);
    joining.studentId = studentId;
    joining.fsId = General;
    joining.classId = classId;
    joining.semesterId = 1;
    joining.concessionId = concessionId;
    joining.userName = QStringLiteral("ADMIN");
    for (qint64 head : heads)
        joining.heads.append({.feesId = head,
                              .joined = QStringLiteral("YES"),
                              .fromDate = QDate(2020, 6, 1),
                              .period = QStringLiteral("Monthly"),
                              .ccId = costCentreOf(head)});
    test::saved::feesJoining(company, joining);
}

// Arun on the bus in June 2020 under the bus template, saved as the bus-joining window saves it;
// its due goes with the history every case clears.
void saveBusJoining(db::Connection &company)
{
    {
        db::Transaction transaction(company);
        insert(company, "tblClassStudents",
               {{"ClassID", 1}, {"SemesterID", 1}, {"StudentID", Arun}, {"RollNUmber", 1}, {"SLNo", 1}});
        transaction.commit();
    }
    fees::BusJoiningSave::Joining joining;
    joining.vchNo = 1;
    joining.vchDate = QDate(2020, 6, 1);
    joining.vchTypeId = BusJoiningType;
    joining.classId = 1;
    joining.semesterId = 1;
    joining.concessionId = BusTemplate;
    joining.rows = {{.studentId = Arun,
                     .admissionNo = QStringLiteral("101"),
                     .studentName = QStringLiteral("Arun"),
                     .fromDate = QDate(2020, 6, 1),
                     .toDate = QDate(2020, 6, 30),
                     .routeId = 1,
                     .busStopId = 1,
                     .carrierIdFn = 1,
                     .carrierIdAn = 1,
                     .fee = 600,
                     .concessionPer = 20}};
    fees::BusJoiningSave::Check(company, joining);
    db::Transaction transaction(company);
    const fees::BusJoiningSave::Saved saved = fees::BusJoiningSave::Save(transaction, joining);
    transaction.commit();
    QCOMPARE(saved.vchId, BusJoining);
}

void fillMasters(db::Connection &company)
{
    db::Transaction transaction(company);
    insert(company, "tblVchType",
           {{"VchTypeID", CounterReceiptType}, {"VchType", "COUNTER RECEIPT"}, {"ParentID", 24}});
    for (const auto &[id, name] : {std::pair{Arun, "Arun"}, std::pair{Bindu, "Bindu"}})
        insert(company, "tblStudent",
               {{"StudentID", id}, {"AdmissionNo", QString::number(100 + id)}, {"StudentName", name}});
    const struct
    {
        qint64 id;
        const char *name;
        int fineChargeable;
        QVariant ledger;
    } heads[] = {{Tuition, "TUITION", 1, 60}, {Library, "LIBRARY", 0, QVariant()}, {Lab, "LAB", 0, 62}};
    for (const auto &head : heads)
        insert(company, "tblFees",
               {{"FeesID", head.id},
                {"FeesName", head.name},
                {"CollectionPeriod", "Monthly"},
                {"FineChargeable", head.fineChargeable},
                {"SortOrder", head.id},
                {"LedgerID", head.ledger},
                {"ShowInPrint", 1},
                {"CCID", costCentreOf(head.id)}});
    const struct
    {
        qint64 structure;
        qint64 head;
        int days;
        double amount;
    } fines[] = {{General, Tuition, 10, 5},
                 {General, Tuition, 20, 10},
                 {General, Library, 10, 5},
                 {General, Library, 20, 10},
                 {Structure2, Tuition, 10, 50}};
    for (const auto &fine : fines)
        insert(company, "tblFeesStructureDetails",
               {{"FSID", fine.structure},
                {"FeesID", fine.head},
                {"Period", "Fine"},
                {"Month", "June"},
                {"FineDate", fine.days},
                {"Amount", fine.amount}});
    const struct
    {
        qint64 concession;
        qint64 head;
        double per;
        double amount;
    } templates[] = {{BothTemplate, Tuition, 10, 100},  {PerCentTemplate, Tuition, 10, 0},
                     {PerCentTemplate, Lab, 5, 0},      {BusTemplate, Bus, 20, 0},
                     {TwoLineTemplate, Tuition, 15, 0}, {TwoLineTemplate, Tuition, 25, 0},
                     {SevenPerCent, Lab, 7, 0}};
    for (const auto &line : templates)
        insert(company, "tblConcessionTemplate",
               {{"ConcessionID", line.concession},
                {"ConcessionName", QStringLiteral("T%1").arg(line.concession)},
                {"FeesID", line.head},
                {"ConcessionPer", line.per},
                {"ConcessionAmt", line.amount}});
    transaction.commit();
    saveConcessionJoining(company, 43, 1, {Tuition}, BothTemplate);
    saveConcessionJoining(company, 44, 2, {Tuition, Lab}, PerCentTemplate);
    saveConcessionJoining(company, 46, 3, {Tuition}, TwoLineTemplate);
    saveBusJoining(company);
}

using History = QList<FeesHistoryEntry>;

struct Case
{
    History history;
    PendingQuery query;
};

} // namespace

Q_DECLARE_METATYPE(History)
Q_DECLARE_METATYPE(PendingQuery)

class PendingDuesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override { m_company->execute(QStringLiteral("DELETE FROM tblFeesHistory")); }

private Q_SLOTS:
    void initTestCase()
    {
        fees::registerFeeLink();
        m_company = &m_shared.open(QStringLiteral("PENDINGDUES"));
        fillMasters(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // What the counter lists for Arun, case by case: the rules of fines, dates, cost centres,
    // negative balances, concessions and order.
    void theDuesOfAStudent_data() { cases(); }
    void theDuesOfAStudent()
    {
        QFETCH(History, history);
        QFETCH(PendingQuery, query);
        QFETCH(QStringList, lines);
        post(*m_company, history);
        QCOMPARE(linesText(PendingFees(*m_company, query)), lines);
    }

    // Where the history's rules and the dues meet: concessions, transfers, dues of two joinings,
    // and fine structures that only share a number.
    void theDuesAsTheHistoryHasThem_data() { mends(); }
    void theDuesAsTheHistoryHasThem() { theDuesOfAStudent(); }

    // A credit that names no due of the student (a row older than the identities credits now
    // copy, or one whose due is gone) settles its fee head and month once, in the dues' order.
    void aCreditNamingNoDueSettlesItsMonth()
    {
        const FeesHistoryEntry first = due(Library, u"June/2020"_qs, 1000);
        const FeesHistoryEntry second = due(Library, u"June/2020"_qs, 500, 41);
        post(*m_company, {first, second});
        // The poster no longer writes a credit without its due's identity: such a row is put
        // in as older books left it.
        insert(*m_company, "tblFeesHistory",
               {{"VchTypeID", CounterReceiptType},
                {"RefNO", 900},
                {"StudentID", Arun},
                {"CCID", 1},
                {"ClassID", 1},
                {"SemesterID", 1},
                {"FeesID", Library},
                {"Amountd", 0},
                {"Amountc", 1200},
                {"DueDate", "June/2020"},
                {"FeesDate", QDate(2020, 6, 1)},
                {"FeesDueDate", QDate(2020, 6, 10)}});
        const PendingQuery query = arunsQuery(QDate(2020, 6, 30), QDate(2020, 6, 1));
        QCOMPARE(linesText(PendingFees(*m_company, query)),
                 QStringList{u"LIBRARY June/2020: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs});

        FeesHistoryEntry ofAJoiningGone = receipt(first, 100);
        ofAJoiningGone.FJID = 99;
        post(*m_company, {ofAJoiningGone});
        QCOMPARE(linesText(PendingFees(*m_company, query)),
                 QStringList{u"LIBRARY June/2020: due 200.00 fine 0.00 conc 0.00 fees 200.00 pay 200.00"_qs});
    }

    // Every column of a line from the due it lists: what the receipt copies into its credit.
    void aLineCarriesItsDue()
    {
        FeesHistoryEntry tuition = withConcession(due(Tuition, u"June/2020"_qs, 900, 44), PerCentTemplate);
        tuition.ClassID = 7;
        tuition.SemesterID = 3;
        post(*m_company, {tuition, receipt(tuition, 400)});

        PendingFeeLine expected;
        expected.studentId = Arun;
        expected.feesId = Tuition;
        expected.feesName = u"TUITION"_qs;
        expected.period = u"Monthly"_qs;
        expected.dueDate = u"June/2020"_qs;
        expected.fine = 5;
        expected.concession = 50;
        expected.fees = 550;
        expected.feesPayable = 505;
        expected.showInPrint = u"1"_qs;
        expected.ledgerId = qint64(60);
        expected.fsId = General;
        expected.fjId = 44;
        expected.ccId = 1;
        expected.concessionPer = 10;
        expected.concessionId = PerCentTemplate;
        expected.sortOrder = Tuition;
        expected.feesDueDate = QDate(2020, 6, 10);
        expected.classId = 7;
        expected.semesterId = 3;
        expected.feesDate = QDate(2020, 6, 1);
        expected.fjVchtypeId = FeesJoiningType;
        expected.fineFsId = General;
        expected.netDue = 500;
        const QList<PendingFeeLine> lines = PendingFees(*m_company, arunsQuery(QDate(2020, 6, 30), QDate(2020, 6, 15)));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0), expected);

        // A head without a ledger is listed all the same, its ledger empty.
        post(*m_company, {due(Library, u"June/2020"_qs, 500)});
        const QList<PendingFeeLine> both = PendingFees(*m_company, arunsQuery(QDate(2020, 6, 30), QDate(2020, 6, 15)));
        QCOMPARE(both.size(), 2);
        QCOMPARE(both.at(0).feesName, u"LIBRARY"_qs);
        QVERIFY(both.at(0).ledgerId.isNull());
    }

    // A school of students with amounts that do not add up exactly in binary: reading them all
    // at once gives each student the lines of his own call, and his net dues are his history's
    // balance to the paisa.
    void everyStudentAtOnceIsEachStudentAlone()
    {
        const QList<qint64> school = generateSchool(*m_company);
        PendingQuery query{
            .students = StudentScope::all(), .feesDate = QDate(2021, 12, 31), .voucherDate = QDate(2020, 6, 1)};
        const QList<PendingFeeLine> all = PendingFees(*m_company, query);

        QList<PendingFeeLine> oneByOne;
        for (qint64 student : school) {
            query.students = StudentScope::one(student);
            const QList<PendingFeeLine> his = PendingFees(*m_company, query);
            QVERIFY2(!his.isEmpty(), qPrintable(QString::number(student)));
            oneByOne += his;

            double netDues = 0;
            for (const PendingFeeLine &line : his)
                netDues = shell::roundAmount(netDues + line.netDue);
            const double balance = shell::roundAmount(
                m_company
                    ->scalar(u"SELECT SUM(Amountd - Amountc) FROM tblFeesHistory WHERE StudentID = ?"_qs, {student})
                    .toDouble());
            QVERIFY2(shell::compareAmount(netDues, balance) == 0,
                     qPrintable(u"student %1: lines %2, history %3"_qs.arg(student).arg(netDues).arg(balance)));
        }
        QCOMPARE(all, oneByOne);

        // A list, in any order, with a student who owes nothing and one the school no longer
        // keeps (his history stays), reads the same.
        post(*m_company, {due(Library, u"June/2020"_qs, 500, Joining, 9999)});
        QList<qint64> some = school;
        std::reverse(some.begin(), some.end());
        some += {Bindu, 9999};
        query.students = StudentScope{.studentIds = some};
        QCOMPARE(PendingFees(*m_company, query), oneByOne);
        query.students = StudentScope{};
        QVERIFY(PendingFees(*m_company, query).isEmpty());
    }

private:
    void cases()
    {
        QTest::addColumn<History>("history");
        QTest::addColumn<PendingQuery>("query");
        QTest::addColumn<QStringList>("lines");

        const QDate june30(2020, 6, 30);
        const QDate july25(2020, 7, 25);
        const FeesHistoryEntry tuitionJune = due(Tuition, u"June/2020"_qs, 1000);

        QTest::newRow("fines of 5 after 10 days and 10 every 20 days accrue 25 by 25 July")
            << History{tuitionJune} << arunsQuery(june30, july25)
            << QStringList{u"TUITION June/2020: due 1000.00 fine 25.00 conc 0.00 fees 1000.00 pay 1025.00"_qs};
        QTest::newRow("the first step falls due on the voucher date")
            << History{tuitionJune} << arunsQuery(june30, QDate(2020, 6, 11))
            << QStringList{u"TUITION June/2020: due 1000.00 fine 5.00 conc 0.00 fees 1000.00 pay 1005.00"_qs};
        QTest::newRow("a head that is not fine-chargeable is never fined")
            << History{due(Library, u"June/2020"_qs, 500),
                       receiptWithFine(due(Library, u"June/2020"_qs, 500), 200, 20, 0)}
            << arunsQuery(june30, july25)
            << QStringList{u"LIBRARY June/2020: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs};
        QTest::newRow("only dues due on or before the fees date")
            << History{due(Library, u"June/2020"_qs, 500), due(Library, u"July/2020"_qs, 500),
                       due(Library, u"August/2020"_qs, 500)}
            << arunsQuery(QDate(2020, 7, 10), july25)
            << QStringList{u"LIBRARY June/2020: due 500.00 fine 0.00 conc 0.00 fees 500.00 pay 500.00"_qs,
                           u"LIBRARY July/2020: due 500.00 fine 0.00 conc 0.00 fees 500.00 pay 500.00"_qs};
        {
            PendingQuery lab = arunsQuery(june30, july25);
            lab.costCentres = {2};
            const FeesHistoryEntry labJune = due(Lab, u"June/2020"_qs, 200);
            QTest::newRow("a cost-centre list limits dues and credits alike")
                << History{tuitionJune, receipt(tuitionJune, 300), labJune, receipt(labJune, 50)} << lab
                << QStringList{u"LAB June/2020: due 150.00 fine 0.00 conc 0.00 fees 150.00 pay 150.00"_qs};
        }
        QTest::newRow("a paid fine-chargeable head with its fine owed asks the fine alone")
            << History{tuitionJune, receiptWithFine(tuitionJune, 1000, 25, 0)} << arunsQuery(june30, july25)
            << QStringList{u"TUITION June/2020: due 0.00 fine 25.00 conc 0.00 fees 0.00 pay 25.00"_qs};
        {
            FeesHistoryEntry fineSettled = receiptWithFine(tuitionJune, 0, 25, 25);
            fineSettled.RefNO = u"901"_qs;
            QTest::newRow("a fine settled later the same day is not asked again")
                << History{tuitionJune, receiptWithFine(tuitionJune, 1000, 25, 0), fineSettled}
                << arunsQuery(june30, july25) << QStringList{};
        }
        {
            const FeesHistoryEntry libraryJune = due(Library, u"June/2020"_qs, 1000);
            PendingQuery avoiding = arunsQuery(june30, july25);
            avoiding.avoidNegativeBalance = true;
            QTest::newRow("an overpaid month shows what was paid too much")
                << History{libraryJune, receipt(libraryJune, 1200)} << arunsQuery(june30, july25)
                << QStringList{u"LIBRARY June/2020: due -200.00 fine 0.00 conc 0.00 fees -200.00 pay -200.00"_qs};
            QTest::newRow("an overpaid month is dropped when negative balances are avoided")
                << History{libraryJune, receipt(libraryJune, 1200)} << avoiding << QStringList{};
        }
        {
            // An opening due of 50 carrying a fine of 50: the fine is what is owed.
            FeesHistoryEntry opening = documentDue(OpeningType, 70, Tuition, u"June/2020"_qs, 50);
            opening.Fine = 50;
            QTest::newRow("a group whose fine equals its net due owes the fine with a net due of 0")
                << History{opening} << arunsQuery(june30, july25)
                << QStringList{u"TUITION June/2020: due 0.00 fine 50.00 conc 0.00 fees 0.00 pay 50.00"_qs};
        }
        QTest::newRow("a template with an amount and a per cent takes the amount")
            << History{withConcession(due(Tuition, u"June/2020"_qs, 900, 43), BothTemplate)}
            << arunsQuery(june30, QDate(2020, 6, 1))
            << QStringList{u"TUITION June/2020: due 900.00 fine 0.00 conc 100.00 fees 1000.00 pay 900.00"_qs};
        QTest::newRow("of two lines of a template the first written counts")
            << History{withConcession(due(Tuition, u"June/2020"_qs, 850, 46), TwoLineTemplate)}
            << arunsQuery(june30, QDate(2020, 6, 1))
            << QStringList{u"TUITION June/2020: due 850.00 fine 0.00 conc 127.50 fees 977.50 pay 850.00"_qs};
        QTest::newRow("the bus head takes its concession through the bus joining")
            << History{withConcession(documentDue(BusJoiningType, BusJoining, Bus, u"June/2020"_qs, 480), BusTemplate)}
            << arunsQuery(june30, july25)
            << QStringList{u"BUS FEES June/2020: due 480.00 fine 0.00 conc 96.00 fees 576.00 pay 480.00"_qs};
        QTest::newRow("lines come out by concession per cent, equal ones in the dues' order")
            << History{withConcession(due(Tuition, u"June/2020"_qs, 900, 44), PerCentTemplate),
                       due(Library, u"June/2020"_qs, 500), due(Library, u"July/2020"_qs, 500),
                       withConcession(due(Lab, u"June/2020"_qs, 190, 44), PerCentTemplate)}
            << arunsQuery(QDate(2020, 7, 31), QDate(2020, 6, 1))
            << QStringList{u"LIBRARY June/2020: due 500.00 fine 0.00 conc 0.00 fees 500.00 pay 500.00"_qs,
                           u"LIBRARY July/2020: due 500.00 fine 0.00 conc 0.00 fees 500.00 pay 500.00"_qs,
                           u"LAB June/2020: due 190.00 fine 0.00 conc 9.50 fees 199.50 pay 190.00"_qs,
                           u"TUITION June/2020: due 900.00 fine 0.00 conc 90.00 fees 990.00 pay 900.00"_qs};
        QTest::newRow("no dues, no lines") << History{} << arunsQuery(june30, july25) << QStringList{};
        QTest::newRow("another student's dues are not his")
            << History{due(Library, u"June/2020"_qs, 500, Joining, Bindu)} << arunsQuery(june30, july25)
            << QStringList{};
    }

    void mends()
    {
        QTest::addColumn<History>("history");
        QTest::addColumn<PendingQuery>("query");
        QTest::addColumn<QStringList>("lines");

        // Voucher dates on the first of June: no fine step is reached unless a case says so.
        const PendingQuery june = arunsQuery(QDate(2020, 9, 30), QDate(2020, 6, 1));

        // 1500 less 10 %: 1350 due, the concession shown 135 and recorded by the receipt.
        const FeesHistoryEntry tuition = withConcession(due(Tuition, u"June/2020"_qs, 1350, 44), PerCentTemplate);
        FeesHistoryEntry paidInFull = receipt(tuition, 1350);
        paidInFull.ConcessionPaid = 135;
        FeesHistoryEntry paidInPart = receipt(tuition, 500);
        paidInPart.ConcessionPaid = 135;
        QTest::newRow("a month with a concession paid in full is not listed")
            << History{tuition, paidInFull} << june << QStringList{};
        QTest::newRow("a month with a concession paid in part lists what is left")
            << History{tuition, paidInPart} << june
            << QStringList{u"TUITION June/2020: due 850.00 fine 0.00 conc 85.00 fees 935.00 pay 850.00"_qs};

        const FeesHistoryEntry tuitionJune = due(Tuition, u"June/2020"_qs, 1000);
        const FeesHistoryEntry libraryJuly = due(Library, u"July/2020"_qs, 500);
        const FeesHistoryEntry tuitionAugust = due(Tuition, u"August/2020"_qs, 1000);
        const History transferred = History{tuitionJune, receipt(tuitionJune, 1000), libraryJuly}
            + transfer(tuitionJune, libraryJuly, 300, 81);
        QTest::newRow("a transfer re-opens its source and lowers its destination")
            << transferred << june
            << QStringList{u"TUITION June/2020: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs,
                           u"LIBRARY July/2020: due 200.00 fine 0.00 conc 0.00 fees 200.00 pay 200.00"_qs};
        QTest::newRow("what was transferred on is owed again where it came from")
            << transferred + History{tuitionAugust} + transfer(libraryJuly, tuitionAugust, 300, 82) << june
            << QStringList{u"TUITION June/2020: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs,
                           u"TUITION August/2020: due 700.00 fine 0.00 conc 0.00 fees 700.00 pay 700.00"_qs,
                           u"LIBRARY July/2020: due 200.00 fine 0.00 conc 0.00 fees 200.00 pay 200.00"_qs,
                           u"LIBRARY July/2020: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs};

        const FeesHistoryEntry second = due(Tuition, u"June/2020"_qs, 500, 41);
        QTest::newRow("of two dues of one head and month only the paid one is cleared")
            << History{tuitionJune, second, receipt(tuitionJune, 1000)} << june
            << QStringList{u"TUITION June/2020: due 500.00 fine 0.00 conc 0.00 fees 500.00 pay 500.00"_qs};

        // One joining's due of June split over two classes: a credit fills them in turn.
        FeesHistoryEntry firstClass = due(Library, u"June/2020"_qs, 600);
        FeesHistoryEntry secondClass = due(Library, u"June/2020"_qs, 400);
        secondClass.ClassID = 2;
        QTest::newRow("a credit fills the dues it names in turn")
            << History{firstClass, secondClass, receipt(firstClass, 700)} << june
            << QStringList{u"LIBRARY June/2020: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs};
        QTest::newRow("what a credit pays too much is left on the last due it names")
            << History{firstClass, secondClass, receipt(firstClass, 1100)} << june
            << QStringList{u"LIBRARY June/2020: due -100.00 fine 0.00 conc 0.00 fees -100.00 pay -100.00"_qs};

        // Structure 2 fines TUITION of June 50 every 10 days: 100 by 25 June.
        const PendingQuery june25 = arunsQuery(QDate(2021, 6, 30), QDate(2021, 6, 25));
        QTest::newRow("an extra fee is not fined by a structure that shares its number")
            << History{documentDue(ExtraFeesType, Structure2, Tuition, u"June/2021"_qs, 300)} << june25
            << QStringList{u"TUITION June/2021: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs};
        const FeesHistoryEntry joinedJune = due(Tuition, u"June/2021"_qs, 1000);
        QTest::newRow("nor is what a transfer re-opened")
            << History{joinedJune, receipt(joinedJune, 1000), due(Library, u"June/2021"_qs, 500)}
                + transfer(joinedJune, due(Library, u"June/2021"_qs, 500), 300, Structure2)
            << june25
            << QStringList{u"TUITION June/2021: due 300.00 fine 0.00 conc 0.00 fees 300.00 pay 300.00"_qs,
                           u"LIBRARY June/2021: due 200.00 fine 0.00 conc 0.00 fees 200.00 pay 200.00"_qs};
        FeesHistoryEntry opening = documentDue(OpeningType, 71, Tuition, u"June/2021"_qs, 300);
        opening.FineFSID = Structure2;
        FeesHistoryEntry joinedOnStructure2 = due(Tuition, u"June/2021"_qs, 400, 45);
        joinedOnStructure2.FSID = Structure2;
        joinedOnStructure2.FineFSID = Structure2;
        QTest::newRow("an opening line follows the fine structure it names, a joining its own")
            << History{opening, joinedOnStructure2} << june25
            << QStringList{u"TUITION June/2021: due 400.00 fine 100.00 conc 0.00 fees 400.00 pay 500.00"_qs,
                           u"TUITION June/2021: due 300.00 fine 100.00 conc 0.00 fees 300.00 pay 400.00"_qs};
    }

    // Twelve students, each with dues of 333.33, 0.10 and 0.20, a LAB due of 1234.56 less 7 %,
    // bus dues, an opening due and an extra fee, paid in parts, overpaid and transferred in
    // turns. No fine step is reached by 1 June 2020.
    QList<qint64> generateSchool(db::Connection &company)
    {
        QList<qint64> school;
        History history;
        {
            db::Transaction transaction(company);
            for (qint64 s = 10; s < 22; ++s) {
                insert(company, "tblStudent",
                       {{"StudentID", s}, {"AdmissionNo", QString::number(100 + s)}, {"StudentName", "S"}});
            }
            transaction.commit();
        }
        for (qint64 s = 10; s < 22; ++s)
            saveConcessionJoining(company, 1000 + s, 1, {Lab}, SevenPerCent, s);
        for (qint64 s = 10; s < 22; ++s) {
            school.append(s);
            const qint64 joining = 1000 + s;
            QList<FeesHistoryEntry> tuition;
            for (const char *month : {"June/2020", "July/2020", "August/2020", "September/2020"}) {
                tuition.append(due(Tuition, QString::fromLatin1(month), 333.33, joining, s));
                history.append(tuition.constLast());
            }
            const FeesHistoryEntry libraryJune = due(Library, u"June/2020"_qs, 0.10, joining, s);
            const FeesHistoryEntry libraryJuly = due(Library, u"July/2020"_qs, 0.20, joining, s);
            const FeesHistoryEntry lab = withConcession(
                due(Lab, u"June/2020"_qs, shell::roundAmount(1234.56 - 1234.56 * 7 / 100), joining, s), SevenPerCent);
            history += {libraryJune, libraryJuly, lab};
            for (const char *month : {"June/2020", "July/2020"}) {
                FeesHistoryEntry bus = documentDue(BusJoiningType, 3000 + s, Bus, QString::fromLatin1(month), 333.33);
                bus.StudentID = s;
                history.append(bus);
            }
            if (s % 3 == 0) {
                FeesHistoryEntry opening = documentDue(OpeningType, 4000 + s, Library, u"May/2020"_qs, 0.30);
                opening.StudentID = s;
                FeesHistoryEntry extra = documentDue(ExtraFeesType, 5000 + s, Lab, u"June/2020"_qs, 0.20);
                extra.StudentID = s;
                history += {opening, extra, receipt(opening, 0.10, 6000 + s)};
            }
            history += {receipt(tuition.at(0), 333.33 - 0.10 * (s % 4), 7000 + s), receipt(libraryJune, 0.10, 7000 + s),
                        receipt(libraryJuly, 0.10 * (s % 3), 7000 + s), receipt(lab, 0.20 * s, 7000 + s)};
            if (s % 2 == 0)
                history.append(receipt(tuition.at(1), 333.43, 8000 + s));
            if (s % 4 == 0)
                history += transfer(tuition.at(1), libraryJuly, 0.30, 9000 + s)
                    + transfer(lab, tuition.at(2), 0.10, 9100 + s);
        }
        // A school large enough to be read in several parts: two hundred more, owing a little.
        {
            db::Transaction transaction(company);
            for (qint64 s = 100; s < 300; ++s)
                insert(company, "tblStudent",
                       {{"StudentID", s}, {"AdmissionNo", QString::number(1000 + s)}, {"StudentName", "T"}});
            transaction.commit();
        }
        for (qint64 s = 100; s < 300; ++s) {
            school.append(s);
            history.append(due(Library, u"June/2020"_qs, 0.10 * double(s % 7 + 1), 2000 + s, s));
        }
        post(company, history);
        return school;
    }

    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(PendingDuesTest)
#include "tst_pendingdues.moc"
