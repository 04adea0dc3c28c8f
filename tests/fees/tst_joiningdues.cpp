/*
 * Checks which fees the dues reckoning, FillPendingFeesFromJoinings, lists as unpaid for a student
 * at a date, and what a transfer certificate does with that list. Helpers write openings, extra
 * fees, joinings, bus joinings and receipts through the application's own save modules, so the
 * reckoning reads rows as those modules leave them. A data-driven test builds one school per case
 * and compares the listed rows and the message. The remaining tests cover matching payments to
 * documents, the grid and totals, failures, and the certificate window driven by keys and mouse.
 * Each test starts from a new fixture, and documents must be saved before the receipts that settle
 * them.
 */
#include "BusJoiningSchool.h"
#include "ReceiptFixture.h"
#include "Rows.h"
#include "SavedDocuments.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/BusJoiningSave.h"
#include "fees/ExtraFees.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeesHistory.h"
#include "fees/FeesJoinings.h"
#include "fees/FeesReceiptSave.h"
#include "fees/JoiningDues.h"
#include "fees/OpeningDues.h"
#include "students/CertificateTemplates.h"
#include "students/Certificates.h"
#include "students/FeeLink.h"
#include "students/frmCertificate.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::mdlFees::FillPendingFeesFromJoinings;
using fees::mdlFees::JoiningDue;
using fees::mdlFees::JoiningDues;
namespace joinings = tavrin::test::joinings;

namespace {

// Arun and Bindu are joined to TUITION and LAB (heads 2 and 5, monthly) of GENERAL 2021 from
// June 2021 (ReceiptFixture.h); the model company's head 1 is BUS FEES. Here the school also has HOSTEL (21, 1,500
// a month from June 2021, fine-chargeable: 20 a month from the 10th of the month by GENERAL
// 2021), and ADMISSION has a ledger so that a receipt can take it.
constexpr qint64 Chitra = 3;
// The bus head lies in the range 1 to 20, whose monthly heads are not listed from a fees joining.
// Its dues are listed in these tests because busJoining saves a bus joining instead.
constexpr qint64 BusHead = 1;
// The number matters: a monthly head from 1 to 20 is not listed from a fees joining, so a test of
// monthly joining dues needs a head above 20. With a lower number the HOSTEL cases would list
// nothing.
constexpr qint64 Hostel = 21;
// Voucher types that a receipt line carries in fjVchtypeId to say which kind of document it
// settles. dueOf compares them, because the voucher id alone does not tell an opening from an
// extra fee.
constexpr qint64 OpeningType = 38;
constexpr qint64 ExtraFeesType = 40;

// The usual date of reckoning. With the fine day on the 10th, three fine days have passed for June
// by the end of August, two for July and one for August, which gives the fines of 60, 40 and 20 in
// the expected rows.
const QDate CutOff = AugustEnd;

// Needs the rows of fillSchool in place, since the fine is written onto the existing GENERAL
// structure by its id. All the writes share one transaction, so a failure part-way leaves no
// half-made head.
void addHeads(db::Connection &company)
{
    db::Transaction transaction(company);
    insert(company, "tblFees",
           {{"FeesID", Hostel},
            {"FeesName", "HOSTEL"},
            {"CollectionPeriod", "Monthly"},
            {"CCID", 1},
            {"SortOrder", 21},
            {"FineChargeable", 1}});
    monthlyLines(company, GeneralStructure, Hostel, 1500);
    // The fine belongs to the whole structure and not to HOSTEL's lines. A head must also be
    // marked FineChargeable, as HOSTEL is above, for its dues to carry it.
    db::updateRow(company, QStringLiteral("tblFeesStructure"),
                  {{QStringLiteral("FineDate"), 10}, {QStringLiteral("Fine"), 20}},
                  db::Where().eq(QStringLiteral("FSID"), GeneralStructure));
    // LIBRARY is left without a ledger on purpose: two tests below rely on a due whose head has
    // none. A case that pays a LIBRARY due has to add the ledger itself.
    headLedger(company, Admission, 6003, QStringLiteral("ADMISSION FEES"), 1);
    headLedger(company, Hostel, 6004, QStringLiteral("HOSTEL FEES"), 1);
    transaction.commit();
}

// HOSTEL is added by addHeads, so its joined head is spelled out here; other heads come from the
// shared joining helpers. The id, name, period and cost centre must agree with the row that
// addHeads inserts.
fees::FeesJoinings::JoinedHead joinedHead(qint64 feesId, const QDate &from)
{
    if (feesId != Hostel)
        return joinings::head(feesId, from);
    return {.feesId = Hostel,
            .feesName = QStringLiteral("HOSTEL"),
            .joined = QStringLiteral("YES"),
            .fromDate = from,
            .period = QStringLiteral("Monthly"),
            .ccId = 1};
}

// A joining of the student to the heads, through the joining save; its VchID.
qint64 join(db::Connection &company, qint64 studentId, const QList<qint64> &heads, qint64 semesterId = Sem1,
            const QDate &closing = {}, double concessionPer = 0)
{
    // The one concession goes to each head of the joining. With 10 per cent, HOSTEL's 1,500 a
    // month becomes 1,350 in the list of dues.
    QList<fees::FeesJoinings::JoinedHead> joined;
    for (qint64 feesId : heads) {
        joined.append(joinedHead(feesId, JoiningDate));
        joined.last().concessionPer = concessionPer;
    }
    fees::FeesJoinings::Joining joining = joinings::generalJoining(studentId, JoiningDate, joined);
    joining.semesterId = semesterId;
    // The default is a null date, which stands for a joining still open. A closing date ends the
    // run of months: closed on 1 August, the joining still owes June and July but not August.
    joining.closingDate = closing;
    return test::saved::feesJoining(company, joining);
}

// An opening-dues voucher of one line due in the month, as its window saves it for the student
// in BSc(21/22) SEM 1, the line taking its cost centre and period from the fee head; its VchID.
qint64 opening(db::Connection &company, qint64 feesId, double amount, const QDate &month = QDate(2021, 3, 1),
               qint64 studentId = Arun)
{
    // The result is optional. For a head that is not found, the line below falls back to cost
    // centre 0 and an empty period instead of reading an empty optional.
    const std::optional<fees::OpeningDues::HeadDefaults> head = fees::OpeningDues::ReadHeadDefaults(company, feesId);
    fees::OpeningDues::Voucher voucher{.vchDate = month,
                                       .studentId = studentId,
                                       .classId = BScClass,
                                       .semesterId = Sem1,
                                       .division = QStringLiteral("A"),
                                       .staffId = Clerk};
    voucher.lines.append({.feesId = feesId,
                          .dueDate = fees::OpeningDues::GridMonth(month),
                          .amount = amount,
                          .ccId = head ? head->ccId : 0,
                          .period = head ? head->period : QString()});
    return test::saved::opening(company, voucher);
}

// An extra-fees voucher of one line dated the day, as its window saves it for the student in
// BSc(21/22) SEM 1; its VchID.
qint64 extraFee(db::Connection &company, qint64 feesId, double amount, const QDate &dated = QDate(2021, 8, 15),
                qint64 studentId = Arun)
{
    // The default date, 15 August 2021, falls before CutOff, so the fee is listed under
    // August/2021. The case dated one day after CutOff shows that a later extra fee is left out.
    fees::ExtraFees::Voucher voucher{.vchDate = dated,
                                     .studentId = studentId,
                                     .classId = BScClass,
                                     .semesterId = Sem1,
                                     .division = QStringLiteral("A"),
                                     .staffId = Clerk,
                                     .userName = QStringLiteral("ADMIN")};
    voucher.lines.append({.feesId = feesId, .amount = amount, .ccId = 1});
    return test::saved::extraFees(company, voucher);
}

// The student put on the bus for the period by the bus-joining save (MARKET on NORTH, BUS A and
// BUS B); the fine day and fine as typed in the joining's header.
void busJoining(db::Connection &company, qint64 studentId, const QDate &from, const QDate &to, double fees,
                int fineDay = 0, double fine = 0)
{
    namespace bus = test::busjoining;
    {
        // The bus tables are filled and committed in an inner scope, so this transaction has ended
        // before the joining save runs on the same connection.
        db::Transaction transaction(company);
        company.execute(QStringLiteral("UPDATE tblFees SET CCID = ? WHERE FeesID = ?"), {1, BusHead});
        insert(company, "tblBusStop", {{"StopID", bus::Market}, {"StopName", "MARKET"}, {"Fees", fees}});
        insert(company, "tblBusRoute",
               {{"RouteID", bus::North}, {"RouteName", "NORTH"}, {"StopID", bus::Market}, {"SlNo", 1}});
        insert(company, "tblCarrier", {{"CarrierID", bus::BusA}, {"CarrierName", "BUS A"}});
        insert(company, "tblCarrier", {{"CarrierID", bus::BusB}, {"CarrierName", "BUS B"}});
        transaction.commit();
    }
    // The same fee stands on the stop and on the joining's row, so a case's expected amount does
    // not depend on which of the two is read.
    fees::BusJoiningSave::Row row = bus::busRow(studentId, from, to, fees);
    fees::BusJoiningSave::Joining joining = bus::newJoining({row});
    joining.vchDate = from;
    // The joining header holds the fine day and fine as typed text, hence the conversion. The
    // defaults give "0" for both, and the months of the January to March case are then expected
    // with a fine of 0.00.
    joining.fineDay = QString::number(fineDay);
    joining.fine = QString::number(fine);
    bus::saveJoining(company, joining);
}

// A fee receipt of the student, saved by the receipt module, taking the dues the counter lists
// for him at the date that the filter keeps, each in full unless the filter changes its amount.
void pay(db::Connection &company, qint64 studentId, const std::function<bool(fees::FeesReceiptLine &)> &keep,
         const QDate &feesDate = AugustEnd)
{
    // Starts from the dues the counter itself lists at feesDate, so each receipt line already
    // names its document. A due that is not listed at that date cannot be paid through this
    // helper.
    fees::FeesReceiptEntry entry = receiptFor(company, studentId, feesDate, ReceiptDate);
    QList<fees::FeesReceiptLine> kept;
    // The line is taken by value because the filter may rewrite its amounts; the changed copy is
    // what gets saved.
    for (fees::FeesReceiptLine line : entry.lines)
        if (keep(line))
            kept.append(line);
    entry.lines = kept;
    // Guards against a filter that matched nothing, which would leave the case without its
    // payment. QVERIFY returns only from this function, so the data-driven test asks
    // currentTestFailed after build before it goes on.
    QVERIFY(!entry.lines.isEmpty());
    db::Transaction transaction(company);
    fees::SaveFeesReceipt(transaction, entry, {});
    transaction.commit();
}

// Keeps the due of the document (its voucher type and id) and head, paid with the amount (in
// full when 0).
std::function<bool(fees::FeesReceiptLine &)> dueOf(qint64 vchTypeId, qint64 vchId, qint64 feesId, double paid = 0)
{
    // The capture is by value because pay calls the filter after dueOf has returned, when
    // references to its parameters would no longer be valid.
    return [=](fees::FeesReceiptLine &line) {
        // All three must match. An opening and an extra fee can bear the same voucher id, so
        // dropping the type could pay the wrong document.
        if (line.fjVchtypeId != vchTypeId || line.fjId != vchId || line.feesId != feesId)
            return false;
        // The three amounts change together so that the line does not contradict itself. Paying
        // 300 on an opening of 800 leaves 500 due; paying 800 on one of 500 leaves an excess of
        // 300.
        if (paid > 0)
            line.fees = line.feesPayable = line.amount = paid;
        return true;
    };
}

// Keeps the head's due of the month, paid with the amount.
std::function<bool(fees::FeesReceiptLine &)> monthOf(qint64 feesId, const QString &dueMonth, double paid)
{
    // Picks by head and month text such as "June/2021", not by document, so it would keep each
    // line of that head and month if several documents had one. Its cases save a single joining
    // for the student.
    return [=](fees::FeesReceiptLine &line) {
        if (line.feesId != feesId || line.dueDate != dueMonth)
            return false;
        line.fees = line.feesPayable = line.amount = paid;
        return true;
    };
}

// "FeesName|Period|DueDate|Fine|Amount due" of each row.
QStringList listed(const JoiningDues &dues)
{
    QStringList rows;
    // Only five of a due's cells are compared here, which keeps the expected rows short; the full
    // set of 21 grid columns is checked in theGridAndTheTotals. Row order counts too, since the
    // lists are compared in sequence.
    for (const JoiningDue &due : dues.rows)
        rows << QStringList{due.cells[1], due.cells[2], due.cells[3], due.cells[4], due.cells[10]}.join(u'|');
    return rows;
}

// Each value names a set of saved documents that build writes for one data row. Three pairs
// isolate a rule: an excess followed by another opening or by an extra fee, an amount of nought
// unpaid or a sum paid in full, and a joining open or closed.
enum class School {
    JoinedToLowHeadsOnly,
    OpeningOfNoAmount,
    OpeningPaidInFull,
    OpeningPartlyPaid,
    OpeningOverpaidBeforeAnother,
    OpeningOverpaidBeforeAnExtraFee,
    ExtraFeeOfNoAmount,
    ExtraFeePaidInFull,
    ExtraFeeAfterTheCutOff,
    FirstTimeFeePaid,
    YearlyFeePartlyPaid,
    SecondJoiningsAdmissionUnpaid,
    HostelOpen,
    HostelWithConcession,
    HostelOpeningPaid,
    HostelWithoutClosingDate,
    HostelClosedInAugust,
    HostelJuneOverpaid,
    HostelJuneAYearOn,
    BusJanuaryToMarch,
    BusMonthAYearOn,
};

// Two different answers for an empty list: NoFeesPending when dues were found but all are paid,
// NoJoining when there was nothing to reckon by the date. The cases check the text so that the two
// are not mixed up.
const QString NoFeesPending = QString::fromLatin1(fees::mdlFees::NoFeesPendingText);
const QString NoJoining = QString::fromLatin1(fees::mdlFees::NoJoiningText);

// A fee-checking transfer certificate's window, as the dispatcher opens it.
using VoucherLoad = shell::RecordWindow::VoucherLoad;
constexpr qint64 Certificates36 = 36;
// Used both as the application's working date and as today's date, so the certificate's issue date
// does not depend on the day the tests run. It lies after the March 2021 opening that the
// certificate tests save.
const QDate WorkingDate(2022, 4, 8);
const QString FeesPending = QStringLiteral(
    "The student has fee pending. Please close the pending fees and try tc processing again.");

// Saves a student's transfer certificate template with checkFees set, the flag that makes the
// window refuse to issue while dues are pending. chooseTemplate finds it by this exact name.
void addFeeCheckingTemplate(db::Connection &company)
{
    QTextDocument text;
    text.setPlainText(QStringLiteral("<StudentName> leaves, fees paid."));
    db::Transaction transaction(company);
    students::CertificateTemplates::SaveTemplate(transaction,
                                                 {.name = QStringLiteral("Transfer with fees"),
                                                  .html = text.toHtml(),
                                                  .checkFees = true,
                                                  .student = true,
                                                  .staff = false,
                                                  .tc = true});
    transaction.commit();
}

} // namespace

// Lets School serve as a column of test data. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(School)

class JoiningDuesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;

protected:
    // The order matters: the fixture owns the company connection used by the later steps, and
    // fillSchool makes the fee structure that addHeads changes. The amount format fixes the two
    // decimals that the expected rows contain.
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        fees::registerFeeLink();
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        shell::globalSettings().FinYearStart = QDate(2021, 4, 1);
        fillSchool(company());
        addHeads(company());
    }
    void tearDown() override
    {
        // The main window goes before the fixture whose connection and messages its child windows
        // use. Tests that never called openCertificate hold an empty pointer here, and resetting
        // that does nothing.
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // Builds the case's school; the student reckoned.
    qint64 build(School school)
    {
        db::Connection &c = company();
        switch (school) {
        case School::JoinedToLowHeadsOnly: return Arun;
        case School::OpeningOfNoAmount: opening(c, Tuition, 0); return Arun;
        case School::OpeningPaidInFull:
            // The opening is saved while the arguments are evaluated, so it is already in the
            // books when pay asks for the dues, and its new id goes straight into the filter.
            pay(c, Arun, dueOf(OpeningType, opening(c, Tuition, 800), Tuition));
            return Arun;
        case School::OpeningPartlyPaid:
            pay(c, Arun, dueOf(OpeningType, opening(c, Tuition, 800), Tuition, 300));
            return Arun;
        case School::OpeningOverpaidBeforeAnother: {
            // The overpaid voucher is saved first and so comes first among the openings. It is
            // paid 800 against 500, and the excess of 300 reduces LAB's 400 to 100.
            const qint64 tuition = opening(c, Tuition, 500);
            opening(c, Lab, 400);
            pay(c, Arun, dueOf(OpeningType, tuition, Tuition, 800));
            return Arun;
        }
        case School::OpeningOverpaidBeforeAnExtraFee: {
            const qint64 tuition = opening(c, Tuition, 500);
            extraFee(c, Lab, 400);
            pay(c, Arun, dueOf(OpeningType, tuition, Tuition, 800));
            return Arun;
        }
        case School::ExtraFeeOfNoAmount: extraFee(c, Lab, 0); return Arun;
        case School::ExtraFeePaidInFull: pay(c, Arun, dueOf(ExtraFeesType, extraFee(c, Lab, 300), Lab)); return Arun;
        case School::ExtraFeeAfterTheCutOff: extraFee(c, Lab, 300, CutOff.addDays(1)); return Arun;
        case School::FirstTimeFeePaid: {
            const qint64 joining = join(c, Arun, {Admission});
            pay(c, Arun, dueOf(fees::FeesJoinings::FeesJoiningKind, joining, Admission));
            return Arun;
        }
        case School::YearlyFeePartlyPaid: {
            // LIBRARY gets its ledger only in this case, because a receipt is to take the fee. The
            // part payment of 200 leaves 300 due.
            headLedger(c, Library, 6005, QStringLiteral("LIBRARY FEES"), 1);
            const qint64 joining = join(c, Arun, {Library});
            pay(c, Arun, dueOf(fees::FeesJoinings::FeesJoiningKind, joining, Library, 200));
            return Arun;
        }
        case School::SecondJoiningsAdmissionUnpaid: {
            // Both joinings charge the same head, but only the first is paid. The second stays due
            // at its full 5,000, which shows that a payment is tied to the joining it names and
            // not to the head alone.
            const qint64 first = join(c, Arun, {Admission});
            pay(c, Arun, dueOf(fees::FeesJoinings::FeesJoiningKind, first, Admission));
            joinings::enrol(c, Arun, BScClass, Sem2);
            join(c, Arun, {Admission}, Sem2);
            return Arun;
        }
        case School::HostelOpen:
            joinings::enrol(c, Chitra);
            join(c, Chitra, {Hostel});
            return Chitra;
        case School::HostelWithConcession:
            joinings::enrol(c, Chitra);
            join(c, Chitra, {Hostel}, Sem1, {}, 10);
            return Chitra;
        case School::HostelOpeningPaid:
            joinings::enrol(c, Chitra);
            join(c, Chitra, {Hostel});
            // The opening copies the joining's June due in head, month and amount, so only the
            // document tells them apart. A match by head and month would wrongly strike June off
            // the joining's list.
            pay(c, Chitra, dueOf(OpeningType, opening(c, Hostel, 1500, QDate(2021, 6, 1), Chitra), Hostel));
            return Chitra;
        case School::HostelJuneAYearOn:
            joinings::enrol(c, Chitra);
            // Closing on 1 July leaves June as the only month owed, so the case reckoned a year
            // later has a single row.
            join(c, Chitra, {Hostel}, Sem1, QDate(2021, 7, 1));
            return Chitra;
        case School::HostelWithoutClosingDate:
            joinings::enrol(c, Chitra);
            join(c, Chitra, {Hostel});
            // NULL is written directly, so the case does not depend on what the save stores for a
            // joining without a closing date.
            c.execute(QStringLiteral("UPDATE tblFeesJoining SET ClosingDate = NULL WHERE StudentID = ?"), {Chitra});
            return Chitra;
        case School::HostelClosedInAugust:
            joinings::enrol(c, Chitra);
            join(c, Chitra, {Hostel}, Sem1, QDate(2021, 8, 1));
            return Chitra;
        case School::HostelJuneOverpaid:
            joinings::enrol(c, Chitra);
            join(c, Chitra, {Hostel});
            // Pays 2,000 on June's 1,500. The excess of 500 passes to July, leaving 1,000 there,
            // while August stays at 1,500.
            pay(c, Chitra, monthOf(Hostel, QStringLiteral("June/2021"), 2000));
            return Chitra;
        case School::BusJanuaryToMarch:
            joinings::enrol(c, Chitra);
            busJoining(c, Chitra, QDate(2022, 1, 15), QDate(2022, 3, 10), 600);
            return Chitra;
        case School::BusMonthAYearOn:
            joinings::enrol(c, Chitra);
            // The bus head must be made fine-chargeable here for the fine typed in the joining's
            // header, 20 from the 10th, to show in the expected row.
            c.execute(QStringLiteral("UPDATE tblFees SET FineChargeable = 1 WHERE FeesID = ?"), {BusHead});
            busJoining(c, Chitra, QDate(2021, 3, 1), QDate(2021, 3, 31), 600, 10, 20);
            return Chitra;
        }
        // Each case above returns, so this is reached only with a value outside the enum. The
        // switch has no default, which lets a compiler warn when a new School value is left
        // without a case.
        return 0;
    }

private Q_SLOTS:
    // Each kind of due as the reckoning lists it at a date, what was paid against it taken off,
    // and the message when nothing is listed.
    void eachKindListsWhatIsStillDue_data()
    {
        QTest::addColumn<School>("school");
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        // From 10 March 2021 to 15 March 2022 the 10th comes round thirteen times, both Marches
        // included, so a fine of 20 grows to 260. The HOSTEL row reckoned on 15 June 2022 counts
        // June to June in the same way.
        const QDate aYearOn(2022, 3, 15);
        QTest::newRow("monthly heads 1 to 20 come from no joining")
            << School::JoinedToLowHeadsOnly << CutOff << QStringList() << NoJoining;
        // A balance of nought does not by itself remove a due: with nothing paid the row stays at
        // 0.00, while an opening of 800 that has been paid 800 disappears.
        QTest::newRow("an opening of no amount, nothing paid")
            << School::OpeningOfNoAmount << CutOff << QStringList{"TUITION|Opening|||0.00"} << QString();
        QTest::newRow("an opening paid in full")
            << School::OpeningPaidInFull << CutOff << QStringList() << NoFeesPending;
        QTest::newRow("an opening partly paid")
            << School::OpeningPartlyPaid << CutOff << QStringList{"TUITION|Opening|||500.00"} << QString();
        QTest::newRow("an overpaid opening pays the next")
            << School::OpeningOverpaidBeforeAnother << CutOff << QStringList{"LAB|Opening|||100.00"} << QString();
        // An excess is carried only among dues of the same kind. The opening's extra 300 does not
        // reach the extra fee, which stays at its full 400.
        QTest::newRow("the excess is lost at the end of the kind")
            << School::OpeningOverpaidBeforeAnExtraFee << CutOff << QStringList{"LAB|ExtraFees|August/2021|0.00|400.00"}
            << QString();
        QTest::newRow("an extra fee of no amount, nothing paid")
            << School::ExtraFeeOfNoAmount << CutOff << QStringList{"LAB|ExtraFees|August/2021|0.00|0.00"} << QString();
        QTest::newRow("an extra fee paid in full")
            << School::ExtraFeePaidInFull << CutOff << QStringList() << NoFeesPending;
        QTest::newRow("an extra fee after the cut-off")
            << School::ExtraFeeAfterTheCutOff << CutOff << QStringList() << NoJoining;
        QTest::newRow("a first-time fee paid") << School::FirstTimeFeePaid << CutOff << QStringList() << NoFeesPending;
        QTest::newRow("a yearly fee partly paid")
            << School::YearlyFeePartlyPaid << CutOff << QStringList{"LIBRARY|Yearly|||300.00"} << QString();
        QTest::newRow("a second joining's admission fee, the first's paid")
            << School::SecondJoiningsAdmissionUnpaid << CutOff << QStringList{"ADMISSION|FirstTime|||5000.00"}
            << QString();
        const QStringList threeMonths{"HOSTEL|Monthly|June/2021|60.00|1500.00",
                                      "HOSTEL|Monthly|July/2021|40.00|1500.00",
                                      "HOSTEL|Monthly|August/2021|20.00|1500.00"};
        QTest::newRow("an open joining's months, fines to the date")
            << School::HostelOpen << CutOff << threeMonths << QString();
        QTest::newRow("a concession of 10 per cent")
            << School::HostelWithConcession << CutOff
            << QStringList{"HOSTEL|Monthly|June/2021|60.00|1350.00", "HOSTEL|Monthly|July/2021|40.00|1350.00",
                           "HOSTEL|Monthly|August/2021|20.00|1350.00"}
            << QString();
        // The receipt line of the opening reads "Monthly" and June/2021 like the joining's due.
        QTest::newRow("an opening's payment does not pay the joining's month of the head")
            << School::HostelOpeningPaid << CutOff << threeMonths << QString();
        QTest::newRow("a joining whose closing date is null is open")
            << School::HostelWithoutClosingDate << CutOff << threeMonths << QString();
        QTest::newRow("a joining closed on 1 August")
            << School::HostelClosedInAugust << CutOff << threeMonths.first(2) << QString();
        QTest::newRow("an overpaid month pays the next")
            << School::HostelJuneOverpaid << CutOff
            << QStringList{"HOSTEL|Monthly|July/2021|40.00|1000.00", "HOSTEL|Monthly|August/2021|20.00|1500.00"}
            << QString();
        QTest::newRow("a month a year late carries thirteen fines")
            << School::HostelJuneAYearOn << QDate(2022, 6, 15) << QStringList{"HOSTEL|Monthly|June/2021|260.00|1500.00"}
            << QString();
        // On 28 February the joining still runs to 10 March, but March has not begun, so two
        // months are listed. January is charged in full at 600 although the joining starts on the
        // 15th.
        QTest::newRow("a bus joining from 15 January to 10 March on 28 February")
            << School::BusJanuaryToMarch << QDate(2022, 2, 28)
            << QStringList{"BUS FEES|Monthly|January/2022|0.00|600.00", "BUS FEES|Monthly|February/2022|0.00|600.00"}
            << QString();
        QTest::newRow("a bus month a year late carries thirteen fines")
            << School::BusMonthAYearOn << aYearOn << QStringList{"BUS FEES|Monthly|March/2021|260.00|600.00"}
            << QString();
    }
    void eachKindListsWhatIsStillDue()
    {
        QFETCH(School, school);
        QFETCH(QDate, asOf);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        const qint64 student = build(school);
        // A failed check inside pay ends only that helper. Without this stop the reckoning would
        // run on a half-built school and report a second, misleading failure.
        if (QTest::currentTestFailed())
            return;
        const JoiningDues dues = FillPendingFeesFromJoinings(company(), student, asOf, asOf);
        QCOMPARE(listed(dues), rows);
        QCOMPARE(dues.message, message);
    }

    // The counter writes the head's collection period on a receipt line, never "Opening" or
    // "FirstTime": the payment is found by the document the line names.
    void aPaymentIsFoundByTheDocumentItSettles()
    {
        const qint64 vchId = opening(company(), Tuition, 800);
        pay(company(), Arun, dueOf(OpeningType, vchId, Tuition));
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT Period, FeesJID FROM tblFeesReceiptDetails")),
                 QStringList{QStringLiteral("Monthly:%1").arg(vchId)});
        QVERIFY(FillPendingFeesFromJoinings(company(), Arun, CutOff, CutOff).rows.isEmpty());

        // The same head and voucher number of another document is another document.
        QCOMPARE(extraFee(company(), Tuition, 300), vchId);
        QCOMPARE(listed(FillPendingFeesFromJoinings(company(), Arun, CutOff, CutOff)),
                 QStringList{QStringLiteral("TUITION|ExtraFees|August/2021|0.00|300.00")});
    }

    void withoutAStudentNothingIsRead()
    {
        // Student id 0 stands for no student chosen. The answer is an empty list with a request to
        // select one, which differs from the texts for a student who owes nothing.
        const JoiningDues dues = FillPendingFeesFromJoinings(company(), 0, CutOff, CutOff);
        QVERIFY(dues.rows.isEmpty());
        QCOMPARE(dues.message, QString::fromLatin1(fees::mdlFees::SelectStudentText));
    }

    // The grid of 21 columns: a row per due with its fee head as row data, then one empty row;
    // the totals add column 9, the printable one only for the heads printed.
    void theGridAndTheTotals()
    {
        // Only TUITION is marked for printing, so the two totals must differ: 750.25 for both
        // openings and 500 for the printable one.
        company().execute(QStringLiteral("UPDATE tblFees SET ShowInPrint = 1 WHERE FeesID = ?"), {Tuition});
        opening(company(), Tuition, 500);
        opening(company(), Library, 250.25);
        const JoiningDues dues = FillPendingFeesFromJoinings(company(), Arun, CutOff, CutOff);
        QCOMPARE(dues.pendingTotal, 750.25);
        QCOMPARE(dues.printableTotal, 500.0);
        // LIBRARY has no ledger: listed, its ledger cell empty, and the caller told.
        QVERIFY(dues.headWithoutLedger);

        ui::FlexGrid grid;
        grid.setCols(21);
        grid.setRows(5);
        // Plants text in a row below the ones the fill will need. The grid must shrink from five
        // rows to four: the heading, two dues and the empty last row.
        grid.setTextMatrix(4, 1, QStringLiteral("left over"));
        fees::mdlFees::FillJoiningDuesGrid(grid, dues);
        QCOMPARE(grid.cols(), 21);
        QCOMPARE(grid.rows(), 4);
        QStringList first;
        for (int col = 0; col < 21; ++col)
            first << grid.textMatrix(1, col);
        QCOMPARE(first.join(u'|'),
                 QStringLiteral("1|TUITION|Opening|||||||500.00|500.00|1|6001|1|1|1|0|0|2|01-Apr-2021|0"));
        QCOMPARE(grid.rowData(1), Tuition);
        QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("2"));
        QCOMPARE(grid.textMatrix(2, 12), QString());
        QCOMPARE(grid.rowData(2), Library);
        for (int col = 0; col < 21; ++col)
            QCOMPARE(grid.textMatrix(3, col), QString());
    }

    // A reckoning that fails part-way is a failure, never a shorter list of dues.
    void aFailureReachesTheCaller()
    {
        opening(company(), Tuition, 800);
        // The opening saved above would already give a row, so swallowing the error from the
        // missing bus table would return a list that looks complete. The second check asks for the
        // same exception through FeeLink, the route registered in setUp.
        company().execute(QStringLiteral("ALTER TABLE tblBusJoining RENAME TO tblBusJoiningGone"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, FillPendingFeesFromJoinings(company(), Arun, CutOff, CutOff));
        QVERIFY_THROWS_EXCEPTION(db::DbError, students::FeeLink::pendingDues(company(), Arun, CutOff));
    }

    // The certificate checks the fees through the same reckoning, at the issue date: a due
    // pending stops a fee-checking transfer certificate, and the clerk sees it; paid, it goes.
    void aPendingOpeningStopsAFeeCheckingCertificate()
    {
        const qint64 vchId = opening(company(), Tuition, 800);
        students::frmCertificate *window = openCertificate();
        QVERIFY(window);
        chooseTemplate(*window);
        typeAdmissionNo(*window);
        // The preview has to be rebuilt after the admission number is entered, since that is when
        // the list of dues is filled again.
        showPreview(*window);
        QCOMPARE(window->msg->textMatrix(1, 1), QStringLiteral("TUITION"));
        QCOMPARE(window->msg->textMatrix(1, 2), QStringLiteral("Opening"));
        QCOMPARE(window->msg->textMatrix(1, 6), QStringLiteral("800.00"));
        QCOMPARE(window->txtBillAmt->text(), QStringLiteral("800.00"));
        // F5 asks the window to save. The one message must be the refusal, and tblTC must stay
        // empty, so the stop comes before anything is written.
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{FeesPending});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));

        pay(company(), Arun, dueOf(OpeningType, vchId, Tuition));
        // The refusal from the first attempt is cleared so that the exact comparison below sees
        // only the messages of the second.
        messages().clear();
        typeAdmissionNo(*window);
        showPreview(*window);
        QCOMPARE(window->msg->textMatrix(1, 1), QString());
        QCOMPARE(window->lblDescription->text(), NoFeesPending);
        // The answer is set before the key press because the print question comes up while F5 is
        // being handled. Declining to print does not undo the issue: tblTC still gets its row.
        messages().answer(ui::MsgResult::No);
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Do you want to print?")});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(1));
    }

    // A due whose head has no ledger is listed all the same, and the clerk is told.
    void aDueWithoutALedgerIsListedAndTold()
    {
        opening(company(), Library, 250);
        students::frmCertificate *window = openCertificate();
        QVERIFY(window);
        chooseTemplate(*window);
        typeAdmissionNo(*window);
        showPreview(*window);
        QCOMPARE(window->msg->textMatrix(1, 1), QStringLiteral("LIBRARY"));
        QCOMPARE(window->msg->textMatrix(1, 6), QStringLiteral("250.00"));
        // The loop alone would pass with no messages at all, so this check comes first. The number
        // of messages is left open, but each must be the ledger text.
        QVERIFY(!messages().texts().isEmpty());
        for (const QString &text : messages().texts())
            QCOMPARE(text, QString::fromLatin1(fees::mdlFees::NoLedgerText));
    }

    // Dues that could not be reckoned are no clearance: the clerk is told and nothing is issued.
    void aCertificateWhoseDuesFailIsNotIssued()
    {
        students::frmCertificate *window = openCertificate();
        QVERIFY(window);
        chooseTemplate(*window);
        QCOMPARE(window->lblDescription->text(), QString::fromLatin1(fees::mdlFees::SelectStudentText));
        typeAdmissionNo(*window);
        showPreview(*window);
        QCOMPARE(window->lblDescription->text(), NoJoining);
        // The table is taken away after a preview that worked, so the failure can only come from a
        // reckoning made at F5. A save that relied on the list already on screen would issue the
        // certificate.
        company().execute(QStringLiteral("ALTER TABLE tblOpening RENAME TO tblOpeningGone"));
        messages().clear();
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QVERIFY(!messages().texts().isEmpty());
        QVERIFY(!messages().texts().contains(QStringLiteral("Do you want to print?")));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));
        // The student must not be left marked as transferred either. COALESCE counts a null mark
        // as not transferred, the same as 0.
        QCOMPARE(test::countOf(company(),
                               QStringLiteral("SELECT COUNT(*) FROM tblStudent WHERE StudentID = ? AND "
                                              "COALESCE(StudentTransferred, 0) = 0"),
                               {Arun}),
                 qint64(1));
    }

private:
    // Returns null when the main window does not become active or the certificate does not load,
    // so callers must check the pointer first. The dates and the template are set before the
    // window is made, so that it loads with them in place.
    students::frmCertificate *openCertificate()
    {
        shell::globalSettings().WorkingDate = WorkingDate;
        sys::setTodayForTests(WorkingDate);
        addFeeCheckingTemplate(company());
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        auto *window = new students::frmCertificate;
        const VoucherLoad request{.vchType = QStringLiteral("Certificate"),
                                  .editMode = false,
                                  .refID = 0,
                                  .vchTypeId = Certificates36,
                                  .parentVchTypeId = students::Certificates::CertificateKind};
        if (!window->LoadWindow(request)) {
            // Until AddChild the window has no owner, so a failed load has to delete it here.
            delete window;
            return nullptr;
        }
        m_main->AddChild(window);
        return window;
    }

    static void chooseTemplate(students::frmCertificate &window)
    {
        QComboBox *list = window.cboDocument;
        list->setFocus();
        const QString name = QStringLiteral("Transfer with fees");
        // Steps down the list with the keyboard, as a clerk would. The bound ends the loop if the
        // template is missing, and the comparison after it then reports the failure.
        for (int i = 0; i <= list->count() && list->currentText() != name; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), name);
    }

    // The preview tab rebuilds the certificate, and with it the list of dues.
    static void showPreview(students::frmCertificate &window)
    {
        // Clicking the tab that is already current would change nothing, so the first tab is
        // clicked before the second. This forces a fresh preview even when the preview was
        // showing.
        for (int tab : {0, 1})
            QTest::mouseClick(window.TabStrip1, Qt::LeftButton, {}, window.TabStrip1->tabRect(tab).center());
        QCOMPARE(window.TabStrip1->currentIndex(), 1);
    }

    // Selecting the old text first makes the typed number replace it, so the helper can be used
    // again on the same window. Return then enters the number, which belongs to Arun, the student
    // the certificate tests charge.
    static void typeAdmissionNo(students::frmCertificate &window)
    {
        window.txtAdmissionNo->setFocus();
        window.txtAdmissionNo->selectAll();
        QTest::keyClicks(window.txtAdmissionNo, QStringLiteral("101"));
        QTest::keyClick(window.txtAdmissionNo, Qt::Key_Return);
    }
};

TAVRIN_REGISTER_TEST(JoiningDuesTest)

#include "tst_joiningdues.moc"
