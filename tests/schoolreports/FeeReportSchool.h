#pragma once

#include "ClassSchool.h"
#include "TestInstall.h"
#include "Users.h"

#include "fees/ReceiptFixture.h"

#include "fees/BusJoiningSave.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QDate>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <memory>
#include <stdexcept>

// The small school (ClassSchool.h) with a term of fees: class memberships, fee joinings, dues in
// the fee history, receipts and a bus joining, for the fee reports. The joinings, receipts and
// the bus joining are saved through the program's own saves (fees joining, fee receipt and its
// cancellation, bus joining), with the dues and credits those saves post.
//
// Memberships: Arun (1) is in BSc(21/22) in SEM 1 (from 1-Jun-2021) and in SEM 2 (from
// 1-Dec-2021), the student with two semesters in one class; Bindu (2) in BSc(21/22) SEM 1;
// Chitra (3) in BCom(21/22) SEM 1; Deepak (4, transferred) in BSc(21/22) SEM 1.
// Cost centres: the model's MAIN (1) and ANNEXE (2). Fee head 1 is the model's BUS FEES, in
// MAIN. TUITION, LIBRARY and LAB post to income ledgers of their own.
// Joinings 1 to 3 (class and semester of the joining), each from 1-Jun-2021, their dues
// stopped by the joining's closing date: Arun TUITION in GENERAL 2021 (1000 a month) with a
// 10 % concession, BSc SEM 1, dues of 900 for June to September 2021; Bindu TUITION and
// LIBRARY (500 for the year, due in no month) in GENERAL 2021, BSc SEM 1, TUITION dues for June
// and July; Chitra TUITION in STAFF 2021 (400 a month), BCom SEM 1, June only.
// Bindu also carries an opening due of 100 for June (Period "Opening"), as the year-end closing
// writes it.
// Receipts (voucher type Fees Receipt, 24; each line the pending due received in full, the fine
// waived; cost centre MAIN unless said), their due months as the joinings name them:
//   1  10-Jun-2021 Arun  BSc SEM 1 CASH    TUITION 900 "June/2021"
//   2  12-Jul-2021 Arun  BSc SEM 1 CHEQUE  TUITION 900 "July/2021" (collected into the bank)
//   3  15-Jun-2021 Bindu BSc SEM 1 CASH    TUITION 1000 "June/2021", LIBRARY 500 no due month
//                                          (fees date 15-Jun-2021)
//   4  20-Jun-2021 Bindu BSc SEM 1 CASH    TUITION 1000 "July/2021" (fees date 31-Jul-2021),
//                                          cancelled
//   5  18-Jun-2021 Chitra BCom SEM 1 CASH  TUITION 400 "June/2021", the line in ANNEXE
// Bus: Arun joined the bus (fee head 1, joining 1 of voucher type Bus Joining, 26) from
// 1-Jun-2021 to 31-Aug-2021 at 600 a month with a 10 % concession, BSc SEM 1, on route 1, stop
// 1 and bus 1 both ways: dues of 540 for June, July and August, none of them paid.
namespace tavrin::test::feereports {

using namespace tavrin::test::classschool;

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 Chitra = 3;
inline constexpr qint64 Deepak = 4;
inline constexpr qint64 BusFees = 1;
inline constexpr qint64 Main = 1;
inline constexpr qint64 Annexe = 2;
inline const QDate TermStart(2021, 6, 1);
inline const QDate TermEnd(2021, 9, 30);

inline void membership(db::Connection &company, qint64 student, qint64 classId, qint64 semester, const QDate &start)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"StudentID", student},
            {"SemesterID", semester},
            {"SemStartDate", start},
            {"SemEndDate", start.addMonths(6).addDays(-1)},
            {"Deactive", 0}});
}

// A joining row of TUITION alone, without the dues a save posts: only for a test that needs a
// joining the reports list and no money behind it.
inline void joining(db::Connection &company, qint64 id, qint64 student, qint64 classId, qint64 fsId, double concessionPer)
{
    insert(company, "tblFeesJoining",
           {{"VchID", id},
            {"VchNo", id},
            {"VchDate", TermStart},
            {"ClassID", classId},
            {"SemesterID", Sem1},
            {"StudentID", student},
            {"FeesID", Tuition},
            {"FSID", fsId},
            {"FromDate", TermStart},
            {"ConcessionPer", concessionPer},
            {"ConcessionAmt", 0},
            {"CCID", Main},
            {"VchtypeID", 25}});
}

// A fee-history row of a due (amountd) or a payment (amountc) of a fee head for a month of 2021,
// its month named as the joining names it ("June/2021"): for a due no document of this year
// posts (a carried opening, a figure a test needs) and the credit of a receipt only its test
// sees.
inline void history(db::Connection &company, qint64 student, qint64 classId, qint64 feesId, int month, double amountd,
                    double amountc, const QString &period = QStringLiteral("Monthly"), double concessionPer = 0,
                    double concessionAmt = 0)
{
    const QDate due(2021, month, 1);
    insert(company, "tblFeesHistory",
           {{"VchDate", due},
            {"FeesDueDate", due},
            {"Period", period},
            {"CCID", Main},
            {"StudentID", student},
            {"ClassID", classId},
            {"SemesterID", Sem1},
            {"FeesID", feesId},
            {"DueDate", QLocale::c().toString(due, QStringLiteral("MMMM/yyyy"))},
            {"Amountd", amountd},
            {"Amountc", amountc},
            {"ConcessionPer", concessionPer},
            {"ConcessionAmt", concessionAmt},
            {"ConcessionID", 0}});
}

struct ReceiptLine
{
    qint64 feesId;
    double amount;
    QString dueDate;
    qint64 ccId = Main;
};

inline void receipt(db::Connection &company, qint64 id, const QDate &date, qint64 student, qint64 classId,
                    const QString &mop, const QList<ReceiptLine> &lines, bool cancelled = false)
{
    insert(company, "tblFeesReceipt",
           {{"VchID", id},
            {"VchNO", id},
            {"VchDate", date},
            {"FeesDate", date},
            {"StudentID", student},
            {"ClassID", classId},
            {"SemesterID", Sem1},
            {"Cancelled", cancelled ? 1 : 0},
            {"MOP", mop},
            {"VchtypeID", 26},
            {"UserName", "ADMIN"}});
    for (const ReceiptLine &line : lines)
        insert(company, "tblFeesReceiptDetails",
               {{"VchID", id},
                {"FeesID", line.feesId},
                {"Amount", line.amount},
                {"ConcessionAmt", 0},
                {"FinePaid", 0},
                {"Discount", 0},
                {"CCID", line.ccId},
                {"Period", "Monthly"},
                {"DueDate", line.dueDate},
                {"FeesDate", date},
                {"FJClassID", classId},
                {"FJSemID", Sem1}});
}

// The fixture's documents go through the program's own saves, so the reports meet what the
// program writes. A receipt line is the pending due of its head and month as the fee counter
// lists it, received in full, the fine (if any) waived; ccId, when set, is the cost centre the
// clerk chose for the line.
struct PaidDue
{
    qint64 feesId;
    QString dueDate;
    qint64 ccId = 0;
    QString period = QStringLiteral("Monthly");
};

inline qint64 savedReceipt(db::Connection &company, const QDate &date, const QDate &feesDate, qint64 student,
                           qint64 classId, const QString &mop, const QList<PaidDue> &paid, bool cancelled = false)
{
    fees::FeesReceiptEntry entry;
    entry.vchTypeId = receipts::FeesReceiptType;
    entry.vchType = QStringLiteral("Fees Receipt");
    entry.feesDate = feesDate;
    entry.vchDate = date;
    entry.studentId = student;
    entry.admissionNo = QString::number(100 + student);
    entry.classId = classId;
    entry.semesterId = Sem1;
    entry.staffId = Clerk;
    entry.mop = mop;
    entry.chequeDate = date;
    entry.collectedDate = date;
    if (mop == QLatin1String(fees::MopCheque)) {
        entry.chequeNo = QStringLiteral("100200");
        entry.bankName = QStringLiteral("STATE BANK");
        entry.chequeStatus = QString::fromLatin1(fees::ChequeCollected);
        entry.collectedBank = receipts::BankLedger;
    }
    const QList<fees::mdlFees::PendingFeeLine> pending = receipts::pendingLines(company, student, feesDate, date);
    for (const PaidDue &due : paid) {
        const auto listed = std::find_if(pending.begin(), pending.end(), [&due](const auto &line) {
            return line.feesId == due.feesId && line.dueDate == due.dueDate && line.period == due.period;
        });
        if (listed == pending.end())
            throw std::logic_error("savedReceipt: the due is not pending");
        fees::FeesReceiptLine line = receipts::receiptLine(*listed);
        line.feesPayable -= line.finePaid;
        line.finePaid = 0;
        line.amount = line.feesPayable - line.discount;
        if (due.ccId != 0)
            line.ccId = due.ccId;
        entry.lines.append(line);
    }
    db::Transaction transaction(company);
    const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
    if (cancelled)
        fees::RemoveFeesReceipt(transaction, fees::FeesReceiptRemoval::Cancel,
                                {.vchTypeId = entry.vchTypeId,
                                 .vchType = entry.vchType,
                                 .vchId = saved.vchId,
                                 .vchNo = QString::number(saved.vchNo)});
    transaction.commit();
    return saved.vchId;
}

// A fees joining of TUITION (and LIBRARY when asked) from the term's start, as the joining window
// saves it; its dues stop at the closing month.
inline void savedJoining(db::Connection &company, qint64 student, qint64 classId, qint64 fsId, double concessionPer,
                         const QDate &closing, bool library = false)
{
    fees::FeesJoinings::Joining joining;
    joining.vchTypeId = fees::FeesJoinings::FeesJoiningKind;
    joining.vchDate = TermStart;
    joining.studentId = student;
    joining.fsId = fsId;
    joining.classId = classId;
    joining.semesterId = Sem1;
    joining.staffId = Anil;
    joining.closingDate = closing;
    joining.userName = QStringLiteral("ADMIN");
    fees::FeesJoinings::JoinedHead tuition = joinings::head(Tuition, TermStart);
    tuition.concessionPer = concessionPer;
    joining.heads << tuition;
    if (library)
        joining.heads << joinings::head(Library, TermStart);
    db::Transaction transaction(company);
    fees::FeesJoinings::SaveJoining(transaction, joining);
    transaction.commit();
}

inline void fillFees(db::Connection &company)
{
    classschool::fill(company);
    {
        db::Transaction transaction(company);
        insert(company, "tblCostCentre", {{"CCID", Annexe}, {"CCName", "ANNEXE"}});
        // The receipt posts each head to its income ledger.
        receipts::headLedger(company, Tuition, receipts::TuitionLedger, QStringLiteral("TUITION FEES"), Main);
        receipts::headLedger(company, Library, 6003, QStringLiteral("LIBRARY FEES"), Main);
        receipts::headLedger(company, Lab, receipts::LabLedger, QStringLiteral("LAB FEES"), Main);
        company.execute(QStringLiteral("UPDATE tblFees SET CCID = ? WHERE FeesID = ?"), {Main, BusFees});
        membership(company, Arun, BScClass, Sem1, TermStart);
        membership(company, Arun, BScClass, Sem2, QDate(2021, 12, 1));
        membership(company, Bindu, BScClass, Sem1, TermStart);
        membership(company, Chitra, BComClass, Sem1, TermStart);
        membership(company, Deepak, BScClass, Sem1, TermStart);
        transaction.commit();
    }

    savedJoining(company, Arun, BScClass, GeneralStructure, 10, QDate(2021, 10, 1));
    savedJoining(company, Bindu, BScClass, GeneralStructure, 0, QDate(2021, 8, 1), true);
    savedJoining(company, Chitra, BComClass, StaffStructure, 0, QDate(2021, 7, 1));
    // Bindu's due carried from last year's books: the year-end closing writes it (Period
    // "Opening") from the previous year's company, which this school has not, so it stands as
    // the closing leaves it.
    history(company, Bindu, BScClass, Tuition, 6, 100, 0, QStringLiteral("Opening"));

    const QString cash = QString::fromLatin1(fees::MopCash);
    savedReceipt(company, QDate(2021, 6, 10), QDate(2021, 6, 10), Arun, BScClass, cash, {{Tuition, "June/2021"}});
    savedReceipt(company, QDate(2021, 7, 12), QDate(2021, 7, 12), Arun, BScClass, QString::fromLatin1(fees::MopCheque),
                 {{Tuition, "July/2021"}});
    savedReceipt(company, QDate(2021, 6, 15), QDate(2021, 6, 15), Bindu, BScClass, cash,
                 {{Tuition, "June/2021"}, {Library, "", 0, "Yearly"}});
    savedReceipt(company, QDate(2021, 6, 20), QDate(2021, 7, 31), Bindu, BScClass, cash, {{Tuition, "July/2021"}},
                 true);
    savedReceipt(company, QDate(2021, 6, 18), QDate(2021, 6, 18), Chitra, BComClass, cash,
                 {{Tuition, "June/2021", Annexe}});

    // Route 1, stop 1 and bus 1 are the transport the bus reports add (EAST, CHURCH, KL-01).
    fees::BusJoiningSave::Joining bus;
    bus.vchNo = 1;
    bus.vchDate = TermStart;
    bus.vchTypeId = 26;
    bus.vchTypeName = QStringLiteral("Bus Joining");
    bus.classId = BScClass;
    bus.className = QStringLiteral("BSc(21/22)");
    bus.semesterId = Sem1;
    bus.rows = {{.studentId = Arun,
                 .admissionNo = QStringLiteral("101"),
                 .studentName = QStringLiteral("Arun"),
                 .fromDate = TermStart,
                 .toDate = QDate(2021, 8, 31),
                 .routeId = 1,
                 .busStopId = 1,
                 .carrierIdFn = 1,
                 .carrierIdAn = 1,
                 .fee = 600,
                 .concessionPer = 10}};
    fees::BusJoiningSave::Check(company, bus);
    db::Transaction transaction(company);
    fees::BusJoiningSave::Save(transaction, bus);
    transaction.commit();
}

// Every row of a report grid, its cells joined by "|".
inline QStringList gridRows(const ui::FlexGrid &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells << grid.textMatrix(row, col);
        rows << cells.join(u'|');
    }
    return rows;
}

// The school logged in as the administrator, amounts in "#0.00", and the report windows opened
// on it, which go with the fixture.
class FeeReportSchool
{
public:
    FeeReportSchool()
    {
        logInAsAdmin();
        fees::registerFeeLink();
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.WorkingDate = QDate(2021, 9, 30);
        settings.AmountFormat = QStringLiteral("#0.00");
        fillFees(company());
    }

    ~FeeReportSchool()
    {
        for (const QPointer<reports::frmAccDisplay> &window : m_windows)
            delete window.data();
    }

    db::Connection &company() { return shell.company(); }

    // A new report window as the selectors make one, shown.
    reports::frmAccDisplay *open()
    {
        auto *window = new reports::frmAccDisplay;
        m_windows << window;
        window->resize(1000, 600);
        window->show();
        return window;
    }

    ShellFixture shell;

private:
    QList<QPointer<reports::frmAccDisplay>> m_windows;
};

} // namespace tavrin::test::feereports
