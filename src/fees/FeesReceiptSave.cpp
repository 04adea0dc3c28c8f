/*
 * Writes a fee receipt with its lines, fee-history credits, voucher postings and audit row, and
 * takes the credits and postings out again when it is cancelled or deleted. A save locks the
 * books, checks that nothing changed since the window read its data, settles the id and number,
 * removes what an edit replaces, writes everything anew and checks the voucher balance before the
 * audit row. All of it runs in the caller's transaction and nothing here commits or rolls back. A
 * refusal is thrown as FeesReceiptRefused, sometimes after rows were written, so the caller must
 * then roll back.
 */
#include "FeesReceiptSave.h"

#include "FeeAmounts.h"
#include "FeesReceiptRead.h"
#include "PendingDues.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include <QDir>
#include <QVariantMap>

#include <map>
#include <tuple>

namespace tavrin::fees {

namespace mdl = vouchertypes::mdlAccounts;

namespace {

const QString ReceiptTable = QStringLiteral("tblFeesReceipt");
const QString DetailTable = QStringLiteral("tblFeesReceiptDetails");
const QString LineBreak = QStringLiteral("\r\n");

double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

// A text column holds "" rather than null when nothing was typed, as the window always wrote it.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// Blanks around the text and the case of its letters do not count, so " cheque " is the same as
// CHEQUE.
bool sameWord(const QString &text, const char *word)
{
    return text.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isCollected(const FeesReceiptEntry &entry)
{
    return sameWord(entry.chequeStatus, ChequeCollected);
}

bool hasCheque(const FeesReceiptEntry &entry)
{
    return !entry.chequeNo.trimmed().isEmpty();
}

// The date a cheque reached the books: the day it was collected, else the day it was written.
QDate collectedDate(const FeesReceiptEntry &entry)
{
    return isCollected(entry) ? entry.collectedDate : entry.chequeDate;
}

// Only a cheque still waiting to be collected stays out of the statements. A cash receipt that
// carries a leftover cheque number is money in the drawer (the clerk confirmed it as cash).
bool isOptional(const FeesReceiptEntry &entry)
{
    return sameWord(entry.mop, MopCheque) && hasCheque(entry) && !isCollected(entry);
}

// The day the vouchers are dated. A numbered cheque written on 10 June and collected on 14 June
// posts on 14 June; while it waits it posts on 10 June, as an optional voucher. Cash, other
// payments and a cheque without a number post on the voucher date.
QDate postingDate(const FeesReceiptEntry &entry)
{
    return sameWord(entry.mop, MopCheque) && hasCheque(entry) ? collectedDate(entry) : entry.vchDate;
}

// Trace values as the statements carry them: dates as the office reads them, numbers with no
// grouping, no exponent and no trailing zeros.
QString traceDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd-MMM-yyyy"));
}

QString plain(double value)
{
    QString text = QString::number(rounded(value), 'f', vouchertypes::amountDecimals());
    // Zeros may go only behind a decimal point: without this test 1200 in a company with no
    // decimals would shrink to 12. With two decimals 1250.50 becomes 1250.5 and 1250.00 becomes
    // 1250.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative amount can round to a negative zero.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Doubles the quotes inside the text, so O'Neil becomes 'O''Neil'. Used for trace lines only; the
// detail statement binds its values instead.
QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

void traced(const ReceiptTrace &trace, const QString &entry)
{
    if (trace)
        trace(entry);
}

// What the save writes for the receipt, worked out once.
struct Receipt
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QString userName;
};

// Tells a real line from an empty row of the grid. The dues check, the detail rows, the credits
// and the postings all go through it, so they agree on which lines count.
bool isReceiptLine(const FeesReceiptLine &line)
{
    return line.feesId >= 1 && !line.feesName.trimmed().isEmpty();
}

// Writes Cancelled as 0 each time, which is why an edit of a cancelled receipt has to be refused
// before this row is written. OtherLedgerID is kept only under OTHERS, so an id left over from an
// earlier choice of mode is stored as 0. The totals are worked out from the lines, not taken from
// what an earlier save stored.
QVariantMap masterRow(const FeesReceiptEntry &entry, const Receipt &receipt)
{
    return {
        {QStringLiteral("VchID"), receipt.vchId},
        {QStringLiteral("VchNO"), receipt.vchNo},
        {QStringLiteral("FeesDate"), db::dateOrNull(entry.feesDate)},
        {QStringLiteral("VchDate"), db::dateOrNull(entry.vchDate)},
        {QStringLiteral("StudentID"), entry.studentId},
        {QStringLiteral("TotDiscount"), entry.totalDiscount()},
        {QStringLiteral("TotalAmount"), entry.totalAmount()},
        {QStringLiteral("Narration"), text(entry.narration)},
        {QStringLiteral("ClassID"), entry.classId},
        {QStringLiteral("StaffID"), entry.staffId},
        {QStringLiteral("UserName"), text(receipt.userName)},
        {QStringLiteral("Cancelled"), 0},
        {QStringLiteral("CCIDs"), text(entry.primaryCostCentres)},
        {QStringLiteral("VchtypeID"), entry.vchTypeId},
        {QStringLiteral("MOP"), text(entry.mop)},
        {QStringLiteral("ChequeNo"), text(entry.chequeNo)},
        {QStringLiteral("BankName"), text(entry.bankName)},
        {QStringLiteral("ChequeStatus"), text(entry.chequeStatus)},
        {QStringLiteral("Notes"), text(entry.notes)},
        {QStringLiteral("ChequeDate"), db::dateOrNull(entry.chequeDate)},
        {QStringLiteral("CollectedDate"), db::dateOrNull(collectedDate(entry))},
        {QStringLiteral("CollectedBank"), entry.collectedBank},
        {QStringLiteral("OtherLedgerID"), sameWord(entry.mop, MopOthers) ? entry.otherLedgerId : 0},
        {QStringLiteral("SemesterID"), entry.semesterId},
    };
}

// The values stand in masterRow's order and stop after the voucher type; the payment mode and
// cheque details are not traced.
QString masterTrace(const FeesReceiptEntry &entry, const Receipt &receipt)
{
    const QStringList values{
        QString::number(receipt.vchId),   QString::number(receipt.vchNo),   quoted(traceDate(entry.feesDate)),
        quoted(traceDate(entry.vchDate)), QString::number(entry.studentId), plain(entry.totalDiscount()),
        plain(entry.totalAmount()),       quoted(entry.narration),          QString::number(entry.classId),
        QString::number(entry.staffId),   quoted(receipt.userName),         QStringLiteral("0"),
        quoted(entry.primaryCostCentres), QString::number(entry.vchTypeId),
    };
    return QStringLiteral("Master details inserted") + LineBreak + u'(' + values.join(u',') + u')' + LineBreak;
}

// The detail row's columns, in the order detailValues gives them.
const QStringList &detailColumns()
{
    // The order is a contract with insertDetail, which binds its values by position. A column
    // added, dropped or moved here needs the same change there, or values land in the wrong
    // columns.
    static const QStringList columns{
        QStringLiteral("VchID"),        QStringLiteral("FeesID"),      QStringLiteral("Period"),
        QStringLiteral("DueDate"),      QStringLiteral("Pfine"),       QStringLiteral("Discount"),
        QStringLiteral("Amount"),       QStringLiteral("ShowInPrint"), QStringLiteral("FSID"),
        QStringLiteral("FeesJID"),      QStringLiteral("CCID"),        QStringLiteral("ConcessionAmt"),
        QStringLiteral("Fees"),         QStringLiteral("FeesPayable"), QStringLiteral("ConcessionPer"),
        QStringLiteral("ConcessionID"), QStringLiteral("FeesDueDate"), QStringLiteral("FJClassID"),
        QStringLiteral("FJSemID"),      QStringLiteral("FeesDate"),    QStringLiteral("FJVchtypeID"),
        QStringLiteral("FinePaid"),     QStringLiteral("FineFSID"),    QStringLiteral("ActualFee"),
    };
    return columns;
}

void insertDetail(db::Connection &company, qint64 vchId, const FeesReceiptLine &line)
{
    // Every line of every receipt writes the same statement: its names are checked once.
    const QString sql = company.rememberedSql(DetailTable, QStringLiteral("FeesReceiptSave:detail"), [&] {
        QStringList columns;
        for (const QString &column : detailColumns())
            columns.append(company.checkedColumn(DetailTable, column));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(company.checkedTable(DetailTable), columns.join(u", "), db::placeholders(columns.size()));
    });
    // Money is rounded here line by line; concessionPer is bound as it stands, and the dates go
    // through dateOrNull.
    company.execute(sql,
                    {vchId,
                     line.feesId,
                     text(line.period),
                     text(line.dueDate),
                     rounded(line.fine),
                     rounded(line.discount),
                     rounded(line.amount),
                     line.showInPrint ? 1 : 0,
                     line.fsId,
                     line.fjId,
                     line.ccId,
                     rounded(line.concession),
                     rounded(line.fees),
                     rounded(line.feesPayable),
                     line.concessionPer,
                     line.concessionId,
                     db::dateOrNull(line.feesDueDate),
                     line.classId,
                     line.semesterId,
                     db::dateOrNull(line.feesDate),
                     line.fjVchtypeId,
                     rounded(line.finePaid),
                     line.fineFsId,
                     rounded(line.actualFee)});
}

QString detailTrace(const FeesReceiptEntry &entry, qint64 vchId, const FeesReceiptLine &line)
{
    const QDate dueDate = line.feesDueDate.isValid() ? line.feesDueDate : entry.feesDate;
    const QStringList values{
        QString::number(vchId),
        QString::number(line.feesId),
        line.feesName,
        quoted(line.period),
        quoted(line.dueDate),
        plain(line.fine),
        plain(line.discount),
        plain(line.amount),
        line.showInPrint ? QStringLiteral("1") : QStringLiteral("0"),
        QString::number(line.fsId),
        QString::number(line.fjId),
        QString::number(line.ccId),
        plain(line.concession),
        plain(line.fees),
        plain(line.feesPayable),
        QString::number(line.concessionPer, 'g', 15),
        QString::number(line.concessionId),
        quoted(traceDate(dueDate)),
    };
    return u'(' + values.join(u',') + u')' + LineBreak;
}

// The line's credit in the fee history (FeesReceiptLine::credit).
students::FeesHistoryEntry credit(const FeesReceiptEntry &entry, const Receipt &receipt, const FeesReceiptLine &line)
{
    students::FeesHistoryEntry history;
    history.VchTypeID = entry.vchTypeId;
    // The reference is the receipt's id as text, not its visible number. removeCredits names the
    // rows by voucher type and this text, so both must be built alike.
    history.RefNO = QString::number(receipt.vchId);
    history.FSID = line.fsId;
    history.FJID = line.fjId;
    history.StudentID = entry.studentId;
    history.CCID = line.ccId;
    history.ClassID = line.classId;
    history.FeesID = line.feesId;
    // A receipt only credits, so Amountd stays 0; the credit itself can be below 0 when the line
    // uses up an overpayment carried forward.
    history.Amountc = line.credit();
    history.Amountd = 0;
    history.VchDate = entry.vchDate;
    history.DueDate = line.dueDate;
    history.FeesDate = line.feesDate;
    history.Fine = line.fine;
    history.FinePaid = line.finePaid;
    history.Discount = line.discount;
    history.Period = line.period;
    history.FeesDueDate = line.feesDueDate;
    history.Division = entry.division;
    history.ConcessionPer = line.concessionPer;
    history.ConcessionAmt = line.concession;
    history.ConcessionID = line.concessionId;
    history.VchNo = QString::number(receipt.vchNo);
    history.SemesterID = line.semesterId;
    history.ConcessionPaid = line.concession;
    history.FJVchtypeID = line.fjVchtypeId;
    history.FineFSID = line.fineFsId;
    return history;
}

// Everything of the document in the fee history goes with its voucher type and reference.
void removeCredits(db::Transaction &transaction, qint64 vchTypeId, qint64 vchId)
{
    students::FeesHistoryEntry document;
    document.VchTypeID = vchTypeId;
    document.RefNO = QString::number(vchId);
    students::FeeLink::postFeesHistory(transaction, document, students::FeesPosting::Remove);
}

// One posting for the head of the line at `first`: the sum of the head's lines, credited to
// the ledger and cost centre of its first line. Refuses a head without a ledger.
void postHead(db::Transaction &transaction, const FeesReceiptEntry &entry, const Receipt &receipt, qsizetype first,
              const ReceiptTrace &trace)
{
    // SaveFeesReceipt calls this at the first line of each head, so looking from here to the end
    // finds the whole head. Lines of 500, 500 and 250 under one head make one posting of 1250.
    const FeesReceiptLine &line = entry.lines.at(first);
    double sum = 0;
    for (qsizetype i = first; i < entry.lines.size(); ++i)
        if (isReceiptLine(entry.lines.at(i)) && entry.lines.at(i).feesId == line.feesId)
            sum += rounded(entry.lines.at(i).amount);
    sum = rounded(sum);
    // Comes before the ledger test, so a head whose lines add up to zero needs no ledger and posts
    // nothing.
    if (shell::isZeroAmount(sum, vouchertypes::amountDecimals()))
        return;
    if (line.ledgerId <= 0) {
        traced(trace,
               QStringLiteral("Fee head has no ledger entry For Fees ") + line.feesName
                   + QStringLiteral(" and so entry aborted") + LineBreak);
        // The exception carries the index of the head's first line, so a caller can point to it.
        // By now rows may already be written, and only a rollback of the transaction takes them
        // back.
        throw FeesReceiptRefused(FeesReceiptRefused::Reason::HeadWithoutLedger,
                                 QStringLiteral("The fee head '") + line.feesName
                                     + QStringLiteral("' has no ledger. Please edit and save the fee head to create "
                                                      "the ledger."),
                                 int(first));
    }

    mdl::VoucherPosting posting;
    posting.vchTypeId = entry.vchTypeId;
    posting.date = postingDate(entry);
    posting.drLid = entry.debitLedger();
    posting.crLid = line.ledgerId;
    // The particulars hold the receipt's id, by which DeleteVoucherPostings and
    // CheckVoucherBalance are asked for the receipt's postings later. The narration field holds
    // the visible number; the receipt's own narration goes into userNarration.
    posting.particulars = QString::number(receipt.vchId);
    posting.narration = QString::number(receipt.vchNo);
    posting.amount = sum;
    posting.userNarration = entry.narration;
    posting.salesManId = entry.staffId;
    // Once the cheque is marked collected, saving the receipt again posts it as an ordinary
    // voucher, since isOptional then gives false.
    posting.optional = isOptional(entry);
    posting.ccid = line.ccId;
    posting.currencyId = 1;
    posting.conversion = 1;
    mdl::PostVoucher(transaction, posting);
    traced(trace, QStringLiteral("Voucher Inserted For Fees ") + line.feesName + LineBreak);
}

// A stored receipt being saved again: its rows, postings and credits go first (with
// accountsOnly only its postings), so the save writes all of it anew under the same id.
void removeStored(db::Transaction &transaction, const FeesReceiptEntry &entry, qint64 vchId)
{
    db::Connection &company = transaction.connection();
    // The tests on accountsOnly here pair with those in SaveFeesReceipt: what is not removed must
    // not be inserted again, or the receipt would have its rows and credits twice.
    if (!entry.accountsOnly) {
        company.execute(QStringLiteral("DELETE FROM tblFeesReceiptDetails WHERE VchID = ?"), {vchId});
        company.execute(QStringLiteral("DELETE FROM tblFeesReceipt WHERE VchID = ?"), {vchId});
    }
    mdl::DeleteVoucherPostings(transaction, entry.vchTypeId, QString::number(vchId), true);
    if (!entry.accountsOnly)
        removeCredits(transaction, entry.vchTypeId, vchId);
}

// A due as a receipt line names it and the pending dues list it: its head and month, and the
// joining, class and semester that posted it.
using DueOfLine = std::tuple<qint64, QString, QDate, qint64, qint64, qint64, qint64, qint64>;

// Both the receipt's lines and the pending dues must build their keys here. The month text is
// trimmed and lowered, so "June/2021 " and "june/2021" name the same due.
DueOfLine dueOf(qint64 feesId, const QString &dueDate, const QDate &feesDueDate, qint64 fsId, qint64 fjId,
                qint64 fjVchtypeId, qint64 classId, qint64 semesterId)
{
    return {feesId, dueDate.trimmed().toLower(), feesDueDate, fsId, fjId, fjVchtypeId, classId, semesterId};
}

// A new receipt settles what the window listed as owed on each line (the line's actual fee). Read
// again under the books' locks, in one reading of the student's dues whatever the number of
// lines, each due must still owe exactly that: had another workstation taken a receipt or
// changed his dues since, the lines would settle money already paid or no longer owed.
void refuseChangedDues(db::Connection &company, const FeesReceiptEntry &entry)
{
    const int decimals = vouchertypes::amountDecimals();
    // Two lines may name the same due, so the check compares sums per due and not line by line.
    std::map<DueOfLine, double> listed;
    std::map<DueOfLine, int> firstLine;
    for (qsizetype i = 0; i < entry.lines.size(); ++i) {
        const FeesReceiptLine &line = entry.lines.at(i);
        if (!isReceiptLine(line))
            continue;
        const DueOfLine due = dueOf(line.feesId, line.dueDate, line.feesDueDate, line.fsId, line.fjId, line.fjVchtypeId,
                                    line.classId, line.semesterId);
        // Rounded at each step, so small binary fractions do not pile up. A due met for the first
        // time starts at 0.
        listed[due] = shell::roundAmount(listed[due] + rounded(line.actualFee), decimals);
        // try_emplace leaves an index already there alone, so the first line of the due is kept.
        firstLine.try_emplace(due, int(i));
    }
    if (listed.empty())
        return;

    std::map<DueOfLine, double> owed;
    for (const mdlFees::PendingFeeLine &pending :
         mdlFees::PendingFees(company,
                              {.students = mdlFees::StudentScope::one(entry.studentId),
                              .feesDate = entry.feesDate,
                              .voucherDate = entry.vchDate,
                              .costCentres = {},
                              .avoidNegativeBalance = shell::globalSettings().AvoidNegativeBalance})) {
        const DueOfLine due = dueOf(pending.feesId, pending.dueDate, pending.feesDueDate, pending.fsId, pending.fjId,
                                    pending.fjVchtypeId, pending.classId, pending.semesterId);
        // Dues the receipt does not touch are left out; a change in them does not stop the save.
        if (listed.contains(due))
            owed[due] = shell::roundAmount(owed[due] + pending.netDue, decimals);
    }
    int first = -1;
    // A due absent from owed counts as 0, so one settled elsewhere in the meantime no longer
    // matches its listed amount. With 1000 listed and 400 since taken on another workstation, 600
    // is owed and the save is refused. The map runs in key order, not in line order, hence the
    // search for the lowest line.
    for (const auto &[due, amount] : listed) {
        const auto now = owed.find(due);
        if (shell::compareAmount(amount, now == owed.end() ? 0 : now->second, decimals) != 0
            && (first < 0 || firstLine.at(due) < first))
            first = firstLine.at(due);
    }
    if (first >= 0)
        throw FeesReceiptRefused(FeesReceiptRefused::Reason::DuesChanged, QString::fromLatin1(DuesChangedText), first);
}

// A stored receipt is written over, cancelled or deleted only as it was loaded: one cancelled,
// deleted (its id perhaps taken by a new receipt since) or saved again on another workstation
// meanwhile is no longer the receipt the clerk is looking at. A cancelled receipt is never
// written back. Without a loaded state only the cancellation is checked.
void refuseStaleReceipt(db::Connection &company, qint64 vchId, const std::optional<StoredReceiptState> &loaded,
                        bool cancelledMayStay)
{
    using Reason = FeesReceiptRefused::Reason;
    // Must run under the books' lock, as it does from both callers; a state read before it could
    // be out of date by the time of the write.
    const std::optional<StoredReceiptState> now = FeesReceiptRead::ReadStoredReceiptState(company, vchId);
    if (!loaded) {
        if (now && now->cancelled && !cancelledMayStay)
            throw FeesReceiptRefused(Reason::StoredReceiptChanged, QString::fromLatin1(ReceiptCancelledText), -1);
        return;
    }
    if (!now)
        throw FeesReceiptRefused(Reason::StoredReceiptChanged, QString::fromLatin1(ReceiptDeletedText), -1);
    // Deleting is the one case where a cancelled receipt may go on, and only when it was already
    // cancelled as loaded.
    if (now->cancelled && !(cancelledMayStay && loaded->cancelled))
        throw FeesReceiptRefused(Reason::StoredReceiptChanged, QString::fromLatin1(ReceiptCancelledText), -1);
    // Comes last because a receipt cancelled since also differs from the loaded state and would
    // get the general message instead of its own.
    if (*now != *loaded)
        throw FeesReceiptRefused(Reason::StoredReceiptChanged, QString::fromLatin1(ReceiptChangedText), -1);
}

// The end of an audit title, such as "12 Of VchtypeID 5 and Vchtype Fees". RemoveFeesReceipt
// spells out the same wording itself, because it holds the number as text.
QString typeTail(qint64 vchNo, qint64 vchTypeId, const QString &vchType)
{
    return QString::number(vchNo) + QStringLiteral(" Of VchtypeID ") + QString::number(vchTypeId)
        + QStringLiteral(" and Vchtype ") + vchType;
}

} // namespace

// The base class keeps the text as UTF-8 for what(), while m_text keeps the QString. A line of -1
// means the refusal concerns the whole receipt and not one of its lines.
FeesReceiptRefused::FeesReceiptRefused(Reason reason, const QString &text, int line)
    : std::runtime_error(text.toStdString())
    , m_reason(reason)
    , m_text(text)
    , m_line(line)
{}

ReceiptTrace ReceiptHistoryTrace()
{
    // The text goes to a file in the program folder and not into the database, so rolling back a
    // save does not take its trace back.
    return [](const QString &entry) {
        sys::ReadWriteTextFile(QDir(sys::programFolder()).filePath(QStringLiteral("ReceiptHistory.txt")), false, entry,
                               true);
    };
}

// The number is a parameter because a new receipt's entry holds none: the save passes the one it
// has just taken.
QString FeesReceiptDescription(const FeesReceiptEntry &entry, qint64 vchNo)
{
    const QString mask = vouchertypes::companyAmountMask();
    return QStringLiteral("VchNo ") + QString::number(vchNo) + QStringLiteral(" VchDate ") + traceDate(entry.vchDate)
        + QStringLiteral(" FeesDate ") + traceDate(entry.feesDate) + QStringLiteral(" AdmissionNo ") + entry.admissionNo
        + QStringLiteral(" Class ") + entry.className + QStringLiteral(" Narration ") + entry.narration
        + QStringLiteral(" Discount ") + shell::formatWithMask(entry.totalDiscount(), mask)
        + QStringLiteral(" BillAmount ") + shell::formatWithMask(entry.totalAmount(), mask);
}

SavedFeesReceipt SaveFeesReceipt(db::Transaction &transaction, const FeesReceiptEntry &entry, const ReceiptTrace &trace)
{
    // Stands before the trace and the lock, so amounts it rejects leave neither behind.
    CheckAmounts(entry);
    db::Connection &company = transaction.connection();
    traced(trace, LineBreak + QStringLiteral("Save started") + LineBreak);

    // Locked before the checks and the new ids, as both rest on rows that another workstation
    // might otherwise change before this save has written.
    mdl::LockBooks(transaction);
    // An edit with id 0 has no row to replace: it is checked and given an id like a new receipt,
    // but keeps the typed number and the creator. A negative id counts as stored.
    const bool stored = entry.editMode && entry.vchId != 0;
    if (stored)
        refuseStaleReceipt(company, entry.vchId, entry.loaded, false);
    else
        refuseChangedDues(company, entry);
    Receipt receipt;
    if (stored) {
        receipt.vchId = entry.vchId;
        receipt.vchNo = entry.vchNo;
        receipt.userName = entry.creator;
    } else {
        receipt.vchId = db::NextId(transaction, ReceiptTable, QStringLiteral("VchID"));
        // Ids run over the whole table, numbers separately within each voucher type.
        receipt.vchNo = entry.editMode ? entry.vchNo
                                       : db::NextId(transaction, ReceiptTable, QStringLiteral("VchNO"),
                                                    db::Where().eq(QStringLiteral("VchtypeID"), entry.vchTypeId));
        receipt.userName = entry.editMode ? entry.creator : shell::globalSettings().UserName;
    }

    traced(trace,
           QStringLiteral("EditMode : ") + (entry.editMode ? QStringLiteral("True") : QStringLiteral("False"))
               + LineBreak);
    traced(trace,
           QString::number(receipt.vchNo) + QStringLiteral(", VchDate : ") + traceDate(entry.vchDate)
               + QStringLiteral(", FeesDate : ") + traceDate(entry.feesDate) + QStringLiteral(", Adm No : ")
               + entry.admissionNo + QStringLiteral(", Class : ") + entry.className + LineBreak);

    if (stored) {
        // The old rows go before the new ones come, since both have the same id; the stale check
        // above had to read them first.
        removeStored(transaction, entry, receipt.vchId);
        traced(trace, QStringLiteral("Deleted Voucher") + LineBreak);
    }

    if (!entry.accountsOnly) {
        db::insertRow(company, ReceiptTable, masterRow(entry, receipt));
        traced(trace, masterTrace(entry, receipt));
    }

    // Details and credits are written for each line, postings once for each head. With lines of
    // heads 3, 5, 3 the first line posts the sum of both lines of 3, the second posts 5 and the
    // third posts nothing more.
    QSet<qint64> postedHeads;
    for (qsizetype i = 0; i < entry.lines.size(); ++i) {
        const FeesReceiptLine &line = entry.lines.at(i);
        if (!isReceiptLine(line))
            continue;
        if (!entry.accountsOnly) {
            insertDetail(company, receipt.vchId, line);
            traced(trace, detailTrace(entry, receipt.vchId, line));
            students::FeeLink::postFeesHistory(transaction, credit(entry, receipt, line),
                                               students::FeesPosting::Insert);
            traced(trace, QStringLiteral("FeesHistory Inserted ") + LineBreak);
        }
        if (postedHeads.contains(line.feesId))
            continue;
        postedHeads.insert(line.feesId);
        postHead(transaction, entry, receipt, i, trace);
    }
    // Only now are all postings of the receipt in place; checked earlier, the voucher would be
    // seen in part.
    mdl::CheckVoucherBalance(transaction, entry.vchTypeId, QString::number(receipt.vchId));

    const QString tail = typeTail(receipt.vchNo, entry.vchTypeId, entry.vchType);
    // editMode decides here, not stored, so an edit that came without an id is logged as an edit
    // too.
    if (entry.editMode)
        shell::InsertUserLog(company, shell::UserLogUpdate, QStringLiteral("Edited VchNo ") + tail,
                             entry.loadedDescription, FeesReceiptDescription(entry, receipt.vchNo));
    else
        shell::InsertUserLog(company, shell::UserLogNew, QStringLiteral("Created VchNo ") + tail, QString(),
                             FeesReceiptDescription(entry, receipt.vchNo));
    return {receipt.vchId, receipt.vchNo};
}

void RemoveFeesReceipt(db::Transaction &transaction, FeesReceiptRemoval removal, const StoredFeesReceipt &receipt)
{
    // Needs no data, so a receipt kept for reference is refused before the books are locked.
    if (receipt.vchId < 0)
        throw FeesReceiptRefused(
            FeesReceiptRefused::Reason::ReferenceOnly,
            QStringLiteral("This receipt cannot be cancelled. This is only for reference purpose."), -1);
    db::Connection &company = transaction.connection();
    mdl::LockBooks(transaction);
    // A cancelled receipt as loaded may be deleted; one cancelled since may not be cancelled again.
    refuseStaleReceipt(company, receipt.vchId, receipt.loaded, removal == FeesReceiptRemoval::Delete);
    if (removal == FeesReceiptRemoval::Cancel) {
        // Cancelling keeps the receipt and its detail rows and sets a flag; the number stays used,
        // as ProposedReceiptNumber counts cancelled receipts.
        db::updateRow(company, ReceiptTable, {{QStringLiteral("Cancelled"), 1}},
                      db::Where().eq(QStringLiteral("VchID"), receipt.vchId));
    } else {
        company.execute(QStringLiteral("DELETE FROM tblFeesReceipt WHERE VchID = ?"), {receipt.vchId});
        company.execute(QStringLiteral("DELETE FROM tblFeesReceiptDetails WHERE VchID = ?"), {receipt.vchId});
    }
    // Both ways end the receipt's effect: its credits and postings go, also when its rows stay. A
    // cancelled receipt deleted later comes through here a second time, after the cancellation has
    // already removed them.
    removeCredits(transaction, receipt.vchTypeId, receipt.vchId);
    mdl::DeleteVoucherPostings(transaction, receipt.vchTypeId, QString::number(receipt.vchId), false);

    const QString tail = receipt.vchNo + QStringLiteral(" Of VchtypeID ") + QString::number(receipt.vchTypeId)
        + QStringLiteral(" and Vchtype ") + receipt.vchType;
    if (removal == FeesReceiptRemoval::Cancel)
        shell::InsertUserLog(company, shell::UserLogCancel, QStringLiteral("Cancelled VchNo ") + tail,
                             receipt.loadedDescription);
    else
        shell::InsertUserLog(company, shell::UserLogDelete, QStringLiteral("Deleted VchNo ") + tail,
                             receipt.loadedDescription);
}

} // namespace tavrin::fees
