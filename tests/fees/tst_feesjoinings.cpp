/*
 * Checks saving, editing, deleting and reading back students' fee joinings against a real company
 * database. setUp fills the company and enrols one student; a test then builds a Joining, passes
 * it through a small wrapper that saves and commits in one transaction, and compares the stored
 * rows as lines of text. The save writes the joining's id and number back into the object, so
 * receipts and credits, which need that id, come after it. Tests of refused or failed saves take a
 * text snapshot of both tables beforehand and expect the same snapshot afterwards.
 */
#include "ClassSchool.h"
#include "InjectedFailure.h"
#include "JoiningFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeTransferLists.h"
#include "fees/FeeTransferSave.h"
#include "fees/FeesJoinings.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QTest>
#include <QThread>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::fees::FeesJoinings;
using namespace tavrin::test::classschool;
using namespace tavrin::test::joinings;

namespace {

// The first month of the school year in the fee structure: a monthly head joined from here gets
// twelve dues, June/2021 to May/2022.
const QDate June(2021, 6, 1);

// Takes the joining by reference because SaveJoining fills in vchId and vchNo, which the tests
// read afterwards. If SaveJoining throws, the commit is never reached and the transaction ends
// without it; the tests of refused saves rely on that leaving the tables as they were.
void save(db::Connection &company, Joining &joining, const SaveOptions &options = {})
{
    db::Transaction transaction(company);
    SaveJoining(transaction, joining, options);
    transaction.commit();
}

// Commits only when DeleteJoining returns. A refusal leaves by exception, past the commit, so the
// caller can compare snapshots taken before and after.
void deleteJoining(db::Connection &company, const Joining &joining)
{
    db::Transaction transaction(company);
    DeleteJoining(transaction, joining);
    transaction.commit();
}

// A value that is no valid date prints as "-". The 1900-01-01 stored for an open closing date is a
// valid date and prints as such, so the two can be told apart.
QString day(const QVariant &value)
{
    const QDate date = db::toDate(value);
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
}

// QString::number keeps six significant digits, so a third as a percentage prints as 33.3333 while
// 666.67 comes out whole. Expected texts have to be written with that in mind.
QString number(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("-") : QString::number(value.toDouble());
}

// The joining's dues, a line per head and period: "FeesID Period FirstDue..LastDue xCount
// Amount dated FirstFeesDate Per% Amt", the amount and concession those of its first due.
QStringList duesOf(db::Connection &company, qint64 vchId)
{
    // Rows that owe nothing are left out, so a due wholly taken up by its concession shows as a
    // missing line. The order by head and period puts the rows of one group next to each other,
    // which the grouping below depends on.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, Period, DueDate, FeesDate, FeesDueDate, Amountd, ConcessionPer, ConcessionAmt"
                       " FROM tblFeesHistory WHERE FJID = ? AND Amountd <> ? ORDER BY FeesID, Period, FeesDate"),
        {vchId, 0});
    QStringList lines;
    if (rows.isEmpty())
        return lines;
    int first = 0;
    // Runs one step past the last row so that the final group is written too. With ten TUITION
    // rows followed by one ADMISSION row, the key changes at r = 10 and rows 0 to 9 become one
    // "x10" line. An empty result has to return earlier, since that extra step would otherwise
    // read row 0.
    for (int r = 0; r <= rows.recordCount(); ++r) {
        const auto key = [&rows](int row) {
            return rows.value(row, QStringLiteral("FeesID")).toString() + u' '
                + rows.value(row, QStringLiteral("Period")).toString();
        };
        // The bounds test comes first because key(r) would read a row that does not exist on the
        // final step. There the condition is false and the open group is written.
        if (r < rows.recordCount() && (r == first || key(r) == key(first)))
            continue;
        const auto text = [&rows](int row, const char *column) {
            return rows.value(row, QLatin1String(column)).toString();
        };
        // Placeholders are filled from the lowest number up, so the three calls take %1 to %3,
        // then %4, then %5 to %8. The percent sign after %7 has no digit behind it and stays in
        // the text.
        lines.append(QStringLiteral("%1 %2..%3 x%4 %5 dated %6 %7% %8")
                         .arg(key(first), text(first, "DueDate"), text(r - 1, "DueDate"))
                         .arg(r - first)
                         .arg(number(rows.value(first, QStringLiteral("Amountd"))),
                              day(rows.value(first, QStringLiteral("FeesDate"))),
                              number(rows.value(first, QStringLiteral("ConcessionPer"))),
                              number(rows.value(first, QStringLiteral("ConcessionAmt")))));
        // The extra line appears in no expected list, so a due whose two dates disagree fails the
        // comparison in the calling test.
        for (int due = first; due < r; ++due)
            if (day(rows.value(due, QStringLiteral("FeesDate"))) != day(rows.value(due, QStringLiteral("FeesDueDate"))))
                lines.append(QStringLiteral("FeesDueDate differs"));
        // Row r is the first of the next group, as its key differed from the one just written.
        first = r;
    }
    return lines;
}

// Every stored column of the joining's rows and of every fee-history row, to show that a
// failed or refused save changed nothing.
QStringList everything(db::Connection &company)
{
    QStringList all;
    // Ordered by ID, as is the history query, so two snapshots can be compared line by line. Rows
    // deleted and posted again under new ids would show as a change even if their other values
    // were equal.
    const db::Recordset joinings = company.query(QStringLiteral(
        "SELECT ID, VchID, VchNo, VchDate, FromDate, ClosingDate, StudentID, FSID, Joined, FeesID, ClassID,"
        " SemesterID, UserName, StaffID, VchtypeID, ConcessionPer, ConcessionAmt, ConcessionID, CCID"
        " FROM tblFeesJoining ORDER BY ID"));
    const db::Recordset history = company.query(QStringLiteral(
        "SELECT ID, VchTypeID, RefNO, FJID, StudentID, FeesID, DueDate, FeesDate, Amountd, Amountc, ConcessionAmt"
        " FROM tblFeesHistory ORDER BY ID"));
    for (const db::Recordset *rows : {&joinings, &history})
        for (int r = 0; r < rows->recordCount(); ++r) {
            QStringList fields;
            for (int f = 0; f < rows->fieldCount(); ++f) {
                const QVariant value = rows->row(r).at(f);
                // Dates go through day() so that a date and a date-time column give the same form
                // of text, without a time part.
                fields.append(value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime
                                  ? day(value)
                                  : value.toString());
            }
            all.append(fields.join(u':'));
        }
    return all;
}

// A joining has one row for each joined head, all under the same VchID, so this is also the number
// of heads stored.
qint64 rowsOf(db::Connection &company, qint64 vchId)
{
    return test::countOf(company, QStringLiteral("SELECT COUNT(*) FROM tblFeesJoining WHERE VchID = ?"), {vchId});
}

// Finds the dues by the voucher that posted them, its type and RefNO, where duesOf goes by FJID.
// There is no filter on the amount, so a due of zero is counted here though duesOf leaves it out.
qint64 duesCount(db::Connection &company, qint64 vchId)
{
    return test::countOf(company,
                         QStringLiteral("SELECT COUNT(*) FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"),
                         {FeesJoiningKind, vchId});
}

// countOf returns the single number a query gives, which here is a joining id and not a count. The
// lookup is fixed to BSc SEM 1, so it does not see a student's other memberships.
qint64 membershipJoining(db::Connection &company, qint64 studentId)
{
    return test::countOf(company,
                         QStringLiteral("SELECT FeesJoiningID FROM tblClassStudents WHERE StudentID = ? AND ClassID = ?"
                                        " AND SemesterID = ?"),
                         {studentId, BScClass, Sem1});
}

// What is recorded against a saved joining before receiptsKeepTheDuesTheySettled tries to drop a
// head from it and then to delete it.
enum class Settled {
    UncancelledReceipt,
    CancelledReceipt,
    ReceiptCredit,
    TransferCredit,
    OwnTypeCredit,
    OtherStudentsReceipt,
    ReceiptOnLibrary
};

// One side of Arun's transfer in BSc(21/22) SEM 1 as the transfer window fills it from the
// history: the head's August 2021 due; the amount the side holds.
fees::FeeTransfers::FeeTransferSide transferSide(db::Connection &company, fees::FeeTransferLists::Side side,
                                                 qint64 feesId, double &amount)
{
    namespace lists = fees::FeeTransferLists;
    const lists::Membership arun{.studentId = Arun, .classId = BScClass, .semesterId = Sem1};
    fees::FeeTransfers::FeeTransferSide held{.semesterId = Sem1, .semester = u"SEM 1"_qs, .feesId = feesId};
    // The head's months supply the cost centre, period and ledger; the due itself is looked up
    // separately below.
    if (const auto months = lists::DueMonths(company, side, arun, feesId)) {
        held.ccId = months->ccId;
        held.period = months->period;
        held.ledgerId = months->ledgerId;
    }
    // With no August due, the due fields keep their defaults and amount is not written. The caller
    // therefore has to check dueChosen() and the amount before it saves a transfer.
    if (const auto due = lists::FirstDue(company, side, arun, feesId, u"August/2021"_qs)) {
        held.dueDate = due->dueDate;
        held.fsId = due->fsId;
        held.fjId = due->fjId;
        held.fjVchtypeId = due->fjVchtypeId;
        held.feesDate = due->feesDate;
        held.feesDueDate = due->feesDueDate;
        held.concessionId = due->concessionId;
        held.concessionPer = due->concessionPer;
        held.concessionAmt = due->concession;
        held.concessionPaid = due->concessionPaid;
        amount = due->amount;
    }
    return held;
}

// Arun's August LAB paid by a receipt and moved whole by a fee transfer (the model company's
// FeeTransfer, 50) onto his August TUITION, each through its own save: of TUITION only the
// transfer's credit tells that it was paid.
void moveLabPaymentOntoTuition(db::Connection &company, qint64 joiningId)
{
    // The receipt has to be stored before the sides are filled: the source side is read from the
    // history, and without a payment on LAB there would be nothing to move.
    addReceipt(company, Arun, joiningId, Lab, false);
    incomeLedgerOf(company, Tuition);
    fees::FeeTransfers::FeeTransfer transfer{.vchNo = 1,
                                             .vchDate = QDate(2021, 9, 10),
                                             .vchTypeId = 50,
                                             .vchType = u"FeeTransfer"_qs,
                                             .studentId = Arun,
                                             .admissionNo = u"101"_qs,
                                             .classId = BScClass,
                                             .semesterId = Sem1,
                                             .semester = u"SEM 1"_qs,
                                             .staffId = Clerk,
                                             .userName = u"ADMIN"_qs};
    // The balance comes back through the reference argument, so this one call fills both
    // transfer.source and transfer.sourceBalance.
    transfer.source = transferSide(company, fees::FeeTransferLists::Side::Source, Lab, transfer.sourceBalance);
    transfer.destination =
        transferSide(company, fees::FeeTransferLists::Side::Destination, Tuition, transfer.destinationDue);
    transfer.amount = transfer.sourceBalance;
    // Throws instead of using a QtTest macro, because QVERIFY in a helper would return from the
    // helper alone and let the test go on without the transfer it needs.
    if (!transfer.source.dueChosen() || !transfer.destination.dueChosen() || transfer.amount <= 0)
        throw std::logic_error("moveLabPaymentOntoTuition: no August due to move from or to");
    db::Transaction transaction(company);
    fees::FeeTransfers::SaveFeeTransfer(transaction, transfer);
    transaction.commit();
}

} // namespace

// Lets the enum travel through the QVariant behind addColumn and QFETCH. The macro specialises a
// Qt template, so it has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Settled)

// The fees-joining save: the rows of the joined heads, the class membership's link and the
// dues they generate, posted through the real fee-history poster.
class FeesJoiningsTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Runs ahead of a test so that it starts from a filled company in which Arun is enrolled.
    // Tests rely on there being no joinings yet: the first one saved is expected to get id 1 and
    // number 1. m_company is valid from here until tearDown closes the company.
    void setUp() override
    {
        fees::registerFeeLink();
        m_company = &m_shared.open(QStringLiteral("FEESJOINING"));
        fill(*m_company);
        enrol(*m_company, Arun);
    }
    void tearDown() override { m_shared.close(); }

private Q_SLOTS:
    // The dues column holds lines in the form duesOf writes, ordered by head. The amount and
    // concession columns apply to TUITION's monthly line, while the other heads keep the
    // structure's amounts. No row sets both a percentage and a fixed concession.
    void joiningDues_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("closing");
        QTest::addColumn<QString>("labJoined");
        QTest::addColumn<double>("tuitionAmount");
        QTest::addColumn<double>("concessionPer");
        QTest::addColumn<double>("concessionAmt");
        QTest::addColumn<QStringList>("dues");

        // Monthly dues from the from-date's month; the yearly and first-time dues dated that
        // month's first day, under the head's own period.
        QTest::newRow("from 15 August") << QDate(2021, 8, 15) << QDate() << "YES" << 1000.0 << 0.0 << 0.0
                                        << QStringList{
                                               u"2 Monthly August/2021..May/2022 x10 1000 dated 2021-08-01 0% 0"_qs,
                                               u"3 First Time .. x1 5000 dated 2021-08-01 0% 0"_qs,
                                               u"4 Yearly .. x1 500 dated 2021-08-01 0% 0"_qs,
                                               u"5 Monthly August/2021..May/2022 x10 200 dated 2021-08-01 0% 0"_qs};
        // Nothing from the closing month on, but the yearly lines, which name no month; a head
        // joined NO gets nothing.
        QTest::newRow("closing 1 March 2022")
            << June << QDate(2022, 3, 1) << "NO" << 1000.0 << 0.0 << 0.0
            << QStringList{u"2 Monthly June/2021..February/2022 x9 1000 dated 2021-06-01 0% 0"_qs,
                           u"3 First Time .. x1 5000 dated 2021-06-01 0% 0"_qs,
                           u"4 Yearly .. x1 500 dated 2021-06-01 0% 0"_qs};
        // Ten per cent of 1500 is 150, so 1350 is owed. August to May makes ten dues, and the
        // history stores both the percentage and the amount it came to.
        QTest::newRow("10 per cent of 1500")
            << QDate(2021, 8, 1) << QDate() << "NO" << 1500.0 << 10.0 << 0.0
            << QStringList{u"2 Monthly August/2021..May/2022 x10 1350 dated 2021-08-01 10% 150"_qs,
                           u"3 First Time .. x1 5000 dated 2021-08-01 0% 0"_qs,
                           u"4 Yearly .. x1 500 dated 2021-08-01 0% 0"_qs};
        // A fixed concession is stored as an amount with the percentage left at 0: 1500 less 200
        // leaves 1300 a month.
        QTest::newRow("200 off 1500") << QDate(2021, 8, 1) << QDate() << "NO" << 1500.0 << 0.0 << 200.0
                                      << QStringList{
                                             u"2 Monthly August/2021..May/2022 x10 1300 dated 2021-08-01 0% 200"_qs,
                                             u"3 First Time .. x1 5000 dated 2021-08-01 0% 0"_qs,
                                             u"4 Yearly .. x1 500 dated 2021-08-01 0% 0"_qs};
        // A concession above the due leaves nothing owed on it, not a negative due that
        // would be taken off the student's other heads.
        QTest::newRow("2000 off 1500") << QDate(2021, 8, 1) << QDate() << "NO" << 1500.0 << 0.0 << 2000.0
                                       << QStringList{u"3 First Time .. x1 5000 dated 2021-08-01 0% 0"_qs,
                                                      u"4 Yearly .. x1 500 dated 2021-08-01 0% 0"_qs};
        // A third of 1000 is 333.333..., which is rounded to 333.33 before it is taken off,
        // leaving 666.67, so due and concession still add up to 1000. Joining in May, the
        // structure's last month, leaves a single monthly due.
        QTest::newRow("a third off, rounded")
            << QDate(2022, 5, 1) << QDate() << "NO" << 1000.0 << 100.0 / 3 << 0.0
            << QStringList{u"2 Monthly May/2022..May/2022 x1 666.67 dated 2022-05-01 33.3333% 333.33"_qs,
                           u"3 First Time .. x1 5000 dated 2022-05-01 0% 0"_qs,
                           u"4 Yearly .. x1 500 dated 2022-05-01 0% 0"_qs};
    }
    void joiningDues()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, closing);
        QFETCH(QString, labJoined);
        QFETCH(double, tuitionAmount);
        QFETCH(double, concessionPer);
        QFETCH(double, concessionAmt);
        QFETCH(QStringList, dues);
        db::Connection &company = *m_company;
        // The dues take their amounts from the fee structure, not from the Joining, so the
        // structure has to be changed before the save.
        company.execute(
            u"UPDATE tblFeesStructureDetails SET Amount = ? WHERE FSID = ? AND FeesID = ? AND Period = ?"_qs,
            {tuitionAmount, GeneralStructure, Tuition, u"Monthly"_qs});

        JoinedHead tuition = head(Tuition, from);
        tuition.concessionPer = concessionPer;
        tuition.concessionAmt = concessionAmt;
        // The voucher date is 20 August in every row, even where the heads start in June or May.
        // The expected dues follow each head's from-date, so the voucher date must not move them.
        Joining joining = generalJoining(
            Arun, QDate(2021, 8, 20),
            {tuition, head(Admission, from), head(Library, from), head(Lab, from, qPrintable(labJoined))});
        joining.closingDate = closing;
        save(company, joining);

        QCOMPARE(duesOf(company, joining.vchId), dues);
        // Every head joined YES is stored from its month's first day.
        const QString firstDay = QDate(from.year(), from.month(), 1).toString(Qt::ISODate);
        const db::Recordset rows = company.query(
            u"SELECT FeesID, FromDate FROM tblFeesJoining WHERE VchID = ? ORDER BY ID"_qs, {joining.vchId});
        // A head marked NO gets no row at all, rather than a row saying NO, so without LAB three
        // rows remain.
        QCOMPARE(rows.recordCount(), labJoined == u"YES"_qs ? 4 : 3);
        for (int r = 0; r < rows.recordCount(); ++r)
            QCOMPARE(day(rows.value(r, u"FromDate"_qs)), firstDay);
    }

    // The rows and the dues name the joining, its voucher type, structure, class semester and
    // number, so receipts and removals find them again; the class membership names the joining
    // when it named none.
    void aJoiningIsStoredWithEverythingThatFindsItAgain()
    {
        db::Connection &company = *m_company;
        enrol(company, Bindu);
        // Bindu's membership already names a joining, 77, which is none of the ids given out
        // below, so an overwritten link would show.
        company.execute(u"UPDATE tblClassStudents SET FeesJoiningID = ? WHERE StudentID = ?"_qs, {77, Bindu});

        Joining arun = generalJoining(Arun, QDate(2021, 6, 5), {head(Tuition, QDate(2021, 6, 9))});
        arun.concessionId = 4;
        // The fraction of a paisa-like remainder must not survive: the concession is expected as
        // 100 in both tables and the monthly due as 1000 - 100 = 900.
        arun.heads[0].concessionAmt = 100.004;
        save(company, arun);
        QCOMPARE(arun.vchId, qint64(1));
        QCOMPARE(arun.vchNo, qint64(1));
        // The last two columns, FeesJID and FJDate, stay empty because this save does not ask for
        // the older columns; Bindu's save below does.
        QCOMPARE(test::rowTexts(company,
                                u"SELECT VchID, VchNo, StudentID, FSID, Joined, FeesID, ClassID, SemesterID, UserName,"
                                " StaffID, VchtypeID, ConcessionPer, ConcessionAmt, ConcessionID, CCID, FeesJID, FJDate"
                                " FROM tblFeesJoining"_qs),
                 QStringList{u"1:1:1:1:YES:2:1:1:ADMIN:1:27:0:100:4:1:-:-"_qs});
        // An absent closing date is stored as 1900-01-01 and not as NULL. ReadJoining turns it
        // back into an invalid date, as aStoredJoiningReadsBack checks.
        QCOMPARE(day(company.scalar(u"SELECT ClosingDate FROM tblFeesJoining"_qs)), u"1900-01-01"_qs);
        QCOMPARE(day(company.scalar(u"SELECT VchDate FROM tblFeesJoining"_qs)), u"2021-06-05"_qs);
        // DISTINCT folds the twelve monthly dues into one line as long as they agree in all the
        // columns named, so one due with a different value in any of them would add a second line
        // and fail the comparison.
        QCOMPARE(test::rowTexts(company,
                                u"SELECT DISTINCT VchTypeID, FJVchtypeID, RefNO, FJID, StudentID, CCID, ClassID,"
                                " SemesterID, FSID, FineFSID, Division, FeesID, Amountc, Amountd, ConcessionID,"
                                " ConcessionPer, ConcessionAmt, VchNo FROM tblFeesHistory"_qs),
                 QStringList{u"27:27:1:1:1:1:1:1:1:1:A:2:0:900:4:0:100:1"_qs});
        QCOMPARE(membershipJoining(company, Arun), qint64(1));

        // The next joining of the voucher type is numbered after it; another voucher type
        // numbers its own, while ids run over the whole table.
        Joining bindu = generalJoining(Bindu, June, {head(Library, June)});
        save(company, bindu, {.alsoOlderColumns = true});
        Joining other = generalJoining(Chitra, June, {head(Library, June)});
        other.vchTypeId = 127;
        save(company, other);
        // Ids run 1, 2, 3 in order of saving. Numbers run 1 and 2 for the first voucher type and
        // start again at 1 for type 127.
        QCOMPARE((QList<qint64>{bindu.vchId, bindu.vchNo, other.vchId, other.vchNo}), (QList<qint64>{2, 2, 3, 1}));
        // The proposal is the number the next save would take: two joinings of the usual type give
        // 3, one of type 127 gives 2.
        QCOMPARE(ProposedNumber(company, FeesJoiningKind), qint64(3));
        QCOMPARE(ProposedNumber(company, 127), qint64(2));
        // A membership already naming a joining keeps it.
        QCOMPARE(membershipJoining(company, Bindu), qint64(77));
        // The older identity columns, for the routines that still read them.
        QCOMPARE(test::rowTexts(company, u"SELECT FeesJID FROM tblFeesJoining WHERE VchID = ?"_qs, {bindu.vchId}),
                 QStringList{u"2"_qs});
        QCOMPARE(day(company.scalar(u"SELECT FJDate FROM tblFeesJoining WHERE VchID = ?"_qs, {bindu.vchId})),
                 u"2021-06-01"_qs);
    }

    // A save posts the dues in the order of the heads given, each head's by month, which
    // month names do not sort into.
    void duesComeInHeadOrderThenByMonth()
    {
        // LIBRARY comes before TUITION although its id is higher, so an order by head id would
        // fail. February to May would sort by name as April, February, March, May.
        const Joining joining = generalJoining(Arun, June, {head(Library, June), head(Tuition, QDate(2022, 2, 1))});
        QStringList order;
        // JoiningDues works the dues out without a save. It is asked directly because duesOf sorts
        // its rows and would hide the posting order. The yearly due names no month, hence the "4 "
        // with nothing after it.
        for (const students::FeesHistoryEntry &due : JoiningDues(*m_company, joining))
            order.append(QString::number(due.FeesID) + u' ' + due.DueDate);
        QCOMPARE(
            order,
            (QStringList{u"4 "_qs, u"2 February/2022"_qs, u"2 March/2022"_qs, u"2 April/2022"_qs, u"2 May/2022"_qs}));
    }

    // Saving a Joining that already has its vchId replaces its rows and dues under the same id and
    // number. Bindu's joining is saved first so that Arun's is number 2, and a number wrongly
    // begun again at 1 would be noticed.
    void anEditedJoiningIsPostedAgain()
    {
        db::Connection &company = *m_company;
        enrol(company, Bindu);
        Joining bindus = fullGeneralJoining(Bindu, June);
        save(company, bindus);
        const QStringList bindusDues = duesOf(company, bindus.vchId);
        Joining joining = fullGeneralJoining(Arun, June);
        save(company, joining);
        const qint64 vchId = joining.vchId;
        const qint64 vchNo = joining.vchNo;

        // 10 March is moved back to the month's first day, so March, April and May are due. Half
        // of 1000 leaves 500 on each.
        joining.heads[0].fromDate = QDate(2022, 3, 10);
        joining.heads[0].concessionPer = 50;
        joining.heads[3].joined = u"NO"_qs;
        // A caller that leaves the number out keeps the stored one.
        joining.vchNo = 0;
        save(company, joining);

        // The save also has to write the kept number back into the object, which was set to 0
        // above.
        QCOMPARE(joining.vchId, vchId);
        QCOMPARE(joining.vchNo, vchNo);
        QCOMPARE(duesOf(company, vchId),
                 (QStringList{u"2 Monthly March/2022..May/2022 x3 500 dated 2022-03-01 50% 500"_qs,
                              u"3 First Time .. x1 5000 dated 2021-06-01 0% 0"_qs,
                              u"4 Yearly .. x1 500 dated 2021-06-01 0% 0"_qs}));
        QCOMPARE(test::rowTexts(company, u"SELECT FeesID, VchNo FROM tblFeesJoining WHERE VchID = ? ORDER BY ID"_qs,
                                {vchId}),
                 (QStringList{u"2:2"_qs, u"3:2"_qs, u"4:2"_qs}));
        QCOMPARE(day(company.scalar(u"SELECT FromDate FROM tblFeesJoining WHERE VchID = ? AND FeesID = ?"_qs,
                                    {vchId, Tuition})),
                 u"2022-03-01"_qs);
        // Another student's joining keeps its dues.
        QCOMPARE(duesOf(company, bindus.vchId), bindusDues);
    }

    void everyHeadNoRemovesTheJoiningsRowsAndDues()
    {
        db::Connection &company = *m_company;
        Joining joining = fullGeneralJoining(Arun, June);
        save(company, joining);
        // TUITION and LAB bring twelve monthly dues each, ADMISSION one first-time due and LIBRARY
        // one yearly due, 26 together. Counting them first shows that the zero below comes from
        // the second save.
        QCOMPARE(duesCount(company, joining.vchId), qint64(12 + 1 + 1 + 12));
        for (JoinedHead &head : joining.heads)
            head.joined = u"NO"_qs;
        save(company, joining);
        QCOMPARE(rowsOf(company, joining.vchId), qint64(0));
        QCOMPARE(duesCount(company, joining.vchId), qint64(0));
        // The membership goes on naming the joining even though its rows are gone; the save does
        // not clear the link.
        QCOMPARE(membershipJoining(company, Arun), joining.vchId);
    }

    // A joining whose dues were settled cannot lose them: not deleted, and not saved without a
    // settled head. A cancelled receipt settles nothing; a head nobody paid may go.
    void receiptsKeepTheDuesTheySettled_data()
    {
        QTest::addColumn<Settled>("settled");
        // A delete is refused when any head of the joining was settled, dropping TUITION only when
        // TUITION itself was. The last row, with its receipt on LIBRARY, is where the two answers
        // part.
        QTest::addColumn<bool>("deleteRefused");
        QTest::addColumn<bool>("droppingTuitionRefused");
        QTest::newRow("uncancelled receipt") << Settled::UncancelledReceipt << true << true;
        QTest::newRow("cancelled receipt only") << Settled::CancelledReceipt << false << false;
        QTest::newRow("credit of a receipt") << Settled::ReceiptCredit << true << true;
        // The receipt on LAB would be enough to refuse the delete, but the refusal to drop TUITION
        // has to come from the transfer's credit.
        QTest::newRow("credit of a transfer") << Settled::TransferCredit << true << true;
        QTest::newRow("credit of the joining's own type") << Settled::OwnTypeCredit << false << false;
        QTest::newRow("another student's receipt") << Settled::OtherStudentsReceipt << false << false;
        QTest::newRow("receipt on a head kept") << Settled::ReceiptOnLibrary << true << false;
    }
    void receiptsKeepTheDuesTheySettled()
    {
        QFETCH(Settled, settled);
        QFETCH(bool, deleteRefused);
        QFETCH(bool, droppingTuitionRefused);
        db::Connection &company = *m_company;
        Joining joining = fullGeneralJoining(Arun, June);
        save(company, joining);
        const qint64 vchId = joining.vchId;
        switch (settled) {
        case Settled::UncancelledReceipt: addReceipt(company, Arun, vchId, Tuition, false); break;
        case Settled::CancelledReceipt: addReceipt(company, Arun, vchId, Tuition, true); break;
        case Settled::ReceiptCredit: addCredit(company, Arun, vchId, Tuition, 1000); break;
        case Settled::TransferCredit: moveLabPaymentOntoTuition(company, vchId); break;
        // A credit posted under the joining's own voucher type is not a payment, so neither the
        // edit nor the delete is held up by it.
        case Settled::OwnTypeCredit: addCredit(company, Arun, vchId, Tuition, 1000, FeesJoiningKind); break;
        // No save writes one student's receipt against another's joining; the look must still
        // count only the joined student's.
        case Settled::OtherStudentsReceipt: addForeignReceipt(company, Bindu, FeesJoiningKind, vchId, Tuition); break;
        case Settled::ReceiptOnLibrary: addReceipt(company, Arun, vchId, Library, false); break;
        }
        // Taken after the settlement is stored, so a difference later on can come only from the
        // save being tried.
        const QStringList before = everything(company);

        // The save that takes Tuition out, as when it left the structure.
        Joining edited = joining;
        // The head is missing from the list instead of being marked NO, and the save has to treat
        // its stored row as dropped all the same. Working on a copy keeps the full joining for the
        // delete below.
        edited.heads.removeFirst();
        bool refused = false;
        // Only JoiningHasReceipts counts as a refusal. An exception of another type leaves the
        // test function and is not mistaken for one.
        try {
            save(company, edited);
        } catch (const JoiningHasReceipts &error) {
            refused = true;
            QCOMPARE(QString::fromLatin1(error.what()), QString::fromLatin1(HasReceiptsText));
        }
        QCOMPARE(refused, droppingTuitionRefused);
        if (refused) {
            QCOMPARE(everything(company), before);
        } else {
            QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblFeesJoining WHERE VchID = ? AND FeesID = ?"_qs,
                                   {vchId, Tuition}),
                     qint64(0));
            // ADMISSION, LIBRARY and LAB each still give one line, so dropping TUITION took
            // nothing else with it.
            QCOMPARE(duesOf(company, vchId).size(), 3);
        }

        // A new snapshot is needed because the save above may have gone through and changed the
        // tables.
        const QStringList beforeDelete = everything(company);
        refused = false;
        try {
            deleteJoining(company, joining);
        } catch (const JoiningHasReceipts &) {
            refused = true;
        }
        QCOMPARE(refused, deleteRefused);
        if (refused) {
            QCOMPARE(everything(company), beforeDelete);
        } else {
            QCOMPARE(rowsOf(company, vchId), qint64(0));
            QCOMPARE(duesCount(company, vchId), qint64(0));
            // As with a joining whose heads are all NO, deleting leaves the membership's link in
            // place.
            QCOMPARE(membershipJoining(company, Arun), vchId);
        }
    }

    // An edit replaces the old dues with new ones, so a failure part way through could leave a
    // mixture. TUITION from September alone has nine dues, so the fifth insert fails with some
    // already written, and both tables must still read as before the edit.
    void aFailureAtTheFifthDueLeavesTheEditedJoiningAsItWas()
    {
        db::Connection &company = *m_company;
        Joining joining = fullGeneralJoining(Arun, June);
        save(company, joining);
        const QStringList before = everything(company);

        joining.heads[0].fromDate = QDate(2021, 9, 1);
        joining.heads[1].joined = u"NO"_qs;
        // Set up after the first save, so that the count of five covers the inserts of the edit
        // and not those of the original joining.
        test::InjectedFailure failure = test::InjectedFailure::atInsert(company, u"tblFeesHistory"_qs, 5);
        QVERIFY_THROWS_EXCEPTION(db::DbError, save(company, joining));
        failure.clear();
        QCOMPARE(everything(company), before);
        QCOMPARE(duesCount(company, joining.vchId), qint64(26));
    }

    void aSecondJoiningOfTheStructureIsRefusedByTheUniqueIndex()
    {
        db::Connection &company = *m_company;
        Joining first = fullGeneralJoining(Arun, June);
        save(company, first);
        const QStringList before = everything(company);
        // This joining has no vchId and so is saved as a new one. Sharing the single head LAB with
        // the first joining is enough for the refusal.
        Joining second = generalJoining(Arun, June, {head(Lab, June)});
        try {
            save(company, second);
            QFAIL("a second joining of the same head was saved");
        } catch (const db::DbError &error) {
            // The kind is compared so that another database error does not pass for the unique
            // index doing its work.
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        QCOMPARE(everything(company), before);
    }

    void aJoinedHeadWithoutAFromDateIsRefused()
    {
        db::Connection &company = *m_company;
        // The valid LIBRARY head comes first, so the empty tables checked below show that one bad
        // head holds back the whole joining and not just its own row.
        Joining joining = generalJoining(Arun, June, {head(Library, June), head(Tuition, QDate())});
        try {
            save(company, joining);
            QFAIL("a joined head without a from-date was saved");
        } catch (const students::FeesPostingRefused &refused) {
            QCOMPARE(refused.text(),
                     u"The joining date seems to be invalid. Please correct the entry and try again."_qs);
        }
        QCOMPARE(test::rowCount(company, u"tblFeesJoining"_qs), qint64(0));
        QCOMPARE(test::rowCount(company, u"tblFeesHistory"_qs), qint64(0));
    }

    void aStoredJoiningReadsBack()
    {
        db::Connection &company = *m_company;
        Joining joining = generalJoining(Arun, QDate(2021, 6, 5),
                                         {head(Tuition, QDate(2021, 7, 9)), head(Library, June)});
        joining.concessionId = 4;
        joining.heads[0].concessionPer = 10;
        joining.closingDate = QDate(2022, 3, 1);
        save(company, joining);
        // This receipt is cancelled. It still shows in what is read back, in LIBRARY's savedValue
        // of YES and in HeadsWithReceipts, although a cancelled receipt does not stop a save or a
        // delete.
        addReceipt(company, Arun, joining.vchId, Library, true);

        const std::optional<Joining> read = ReadJoining(company, joining.vchId);
        QVERIFY(read.has_value());
        QCOMPARE((QList<qint64>{read->vchNo, read->vchTypeId, read->studentId, read->fsId, read->classId,
                                read->semesterId, read->staffId, read->concessionId}),
                 (QList<qint64>{1, FeesJoiningKind, Arun, GeneralStructure, BScClass, Sem1, Anil, 4}));
        QCOMPARE(read->vchDate, QDate(2021, 6, 5));
        QCOMPARE(read->closingDate, QDate(2022, 3, 1));
        QCOMPARE(read->userName, u"ADMIN"_qs);
        QStringList heads;
        // Flattens each head to one line of text: id, name, average amount, joined, from-date,
        // savedValue, percentage, fixed concession, period and cost centre, in that order.
        for (const JoinedHead &head : read->heads)
            heads.append(QStringList{QString::number(head.feesId), head.feesName, QString::number(head.avgAmount),
                                     head.joined, head.fromDate.toString(Qt::ISODate), head.savedValue,
                                     QString::number(head.concessionPer), QString::number(head.concessionAmt),
                                     head.period, QString::number(head.ccId)}
                             .join(u':'));
        // The average amount is of every line of the head, its fine line included.
        QCOMPARE(heads,
                 (QStringList{u"2:TUITION:926.92:YES:2021-07-01:NO:10:0:Monthly:1"_qs,
                              u"4:LIBRARY:500:YES:2021-06-01:YES:0:0:Yearly:1"_qs}));
        QCOMPARE(HeadsWithReceipts(company, joining.vchId), QSet<qint64>{Library});
        // An id that was never given out reads as an empty optional, not as a Joining without
        // heads.
        QVERIFY(!ReadJoining(company, joining.vchId + 1).has_value());

        // A joining without a closing date reads back open.
        Joining open = generalJoining(Bindu, June, {head(Library, June)});
        save(company, open);
        QVERIFY(!ReadJoining(company, open.vchId)->closingDate.isValid());
    }

    // Workstations saving joinings together never share a joining id or a number.
    void workstationsSavingAtOnceNeverShareAJoining()
    {
        constexpr int Workstations = 4;
        // The unique index refuses a second joining of the same head, so each student's four
        // joinings are spread over four different class semesters.
        const struct
        {
            qint64 classId;
            qint64 semesterId;
        } memberships[] = {{BScClass, Sem1}, {BScClass, Sem2}, {BComClass, Sem1}, {BComClass, Sem2}};
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Each workstation has its own connection, so the transactions really are separate and
            // can overlap in the database.
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            for (const auto &membership : memberships) {
                Joining joining = generalJoining(number, June, {head(Tuition, June), head(Library, June)});
                joining.classId = membership.classId;
                joining.semesterId = membership.semesterId;
                // The save wrapper is not used here, because the pause has to fall between
                // SaveJoining and the commit, while the transaction is still open and its id and
                // number are not yet committed.
                db::Transaction transaction(*own);
                SaveJoining(transaction, joining);
                QThread::usleep(100); // another workstation's save gets its turn to interleave
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        // Four workstations with four class semesters each make 16 joinings of two rows. If two
        // joinings shared an id, that id would gather four rows, fail COUNT(*) = 2 and bring the
        // total below 16.
        constexpr int Joinings = Workstations * 4;
        // Each joining is one student's in one class semester, numbered apart from the others.
        QCOMPARE(test::countOf(*m_company,
                               u"SELECT COUNT(*) FROM (SELECT VchID FROM tblFeesJoining GROUP BY VchID"
                               " HAVING COUNT(*) = 2 AND COUNT(DISTINCT StudentID) = 1 AND COUNT(DISTINCT ClassID) = 1"
                               " AND COUNT(DISTINCT SemesterID) = 1 AND COUNT(DISTINCT VchNo) = 1) j"_qs),
                 qint64(Joinings));
        // The joinings are of one voucher type, so their numbers must differ across the whole
        // table.
        QCOMPARE(test::countOf(*m_company, u"SELECT COUNT(DISTINCT VchNo) FROM tblFeesJoining"_qs), qint64(Joinings));
        // And each due belongs to the student of the joining it names.
        QCOMPARE(test::countOf(*m_company,
                               u"SELECT COUNT(*) FROM tblFeesHistory h WHERE NOT EXISTS (SELECT 1 FROM tblFeesJoining j"
                               " WHERE j.VchID = h.FJID AND j.StudentID = h.StudentID AND j.ClassID = h.ClassID"
                               " AND j.SemesterID = h.SemesterID AND j.FeesID = h.FeesID)"_qs),
                 qint64(0));
        // TUITION from June gives twelve dues and LIBRARY one, 13 to a joining and 208 in all, so
        // no due was lost or posted twice.
        QCOMPARE(test::rowCount(*m_company, u"tblFeesHistory"_qs), qint64(Joinings * 13));
    }

private:
    test::SharedCompany m_shared;
    // Points at the connection m_shared holds. It is set anew by each setUp and must not be used
    // once tearDown has closed the company.
    db::Connection *m_company = nullptr;
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header, and the generated code needs to see the class definition.
TAVRIN_REGISTER_TEST(FeesJoiningsTest)
#include "tst_feesjoinings.moc"
