/*
 * Writes an accounts voucher to the books, or cancels or deletes one, inside a transaction that
 * the caller owns; nothing here commits. A save checks the entry, locks the books, settles the
 * voucher's ids and then writes one note row per line, with its bill reference and posting when
 * the voucher is posted at once. The TDS posting, the carried reconciliations, the balance check
 * and the user log follow. An edited voucher has its stored rows removed first and then takes the
 * same path as a new one. SharedReferenceQuestions is meant to run before the save, which looks up
 * the answers in the entry and refuses a shared reference that has none.
 */
#include "VoucherSave.h"

#include "VoucherLookups.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/AuditLog.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/BillWise.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include <QVariantMap>

namespace tavrin::accounting {

namespace mdl = vouchertypes::mdlAccounts;

namespace {

// Holds one row per voucher line. The rows of a voucher share its VchID and repeat the header's
// values.
const QString NotesTable = QStringLiteral("tblNotes");

const QString SameLedgerText = QStringLiteral(
    "Same Debit & Credit ledger, Save abroted. Please select difefrent Debit and Credit ledgers");

// A line's ledger is posted against the header ledger, on the other side.
struct LineLedgers
{
    qint64 dr = 0;
    qint64 cr = 0;
};

// With header ledger 50 on the Dr side and line ledger 120, the result is Dr 50 and Cr 120; with
// the header on the Cr side it is Dr 120 and Cr 50. The note row and the posting both take their
// ledgers from here, so they cannot disagree.
LineLedgers ledgersOf(const VoucherEntry &entry, const VoucherLine &line)
{
    if (entry.side == HeaderSide::Dr)
        return {entry.headerLedgerId, line.ledgerId};
    return {line.ledgerId, entry.headerLedgerId};
}

// The questions before the save and the save itself use this same test, so the lines asked about
// are the lines booked. A voucher that is not posted at once books no bill at all.
bool bookedBillWise(const VoucherEntry &entry, const VoucherLine &line)
{
    return entry.postAtOnce && entry.billWiseEnabled && line.billWise && line.ledgerId > 0;
}

// The number a new voucher takes: left on its proposal, the next free one at save time (an
// earlier save elsewhere may have taken the proposed one); typed, as typed.
qint64 numberToWrite(const VoucherEntry &entry, qint64 nextAutoNum)
{
    if (entry.editing)
        return entry.number;
    // With 15 proposed and 17 free by now, a box still showing 15 takes 17, while a typed 20 stays
    // 20. Typing the proposed number by hand cannot be told from leaving it alone.
    return entry.number == entry.proposedNumber ? nextAutoNum : entry.number;
}

// The narration a line is posted with: the voucher's, then its cheque and reference, written
// together as the books have always shown them.
QString postingNarration(const VoucherEntry &entry)
{
    // Narration "Fees" with cheque 123 and reference "A1" gives "FeesCheue No :123RefNo :A1". Only
    // the posting carries this text; the note row keeps the plain narration.
    QString narration = entry.narration.trimmed();
    if (!entry.chequeNo.trimmed().isEmpty())
        narration += QStringLiteral("Cheue No :") + entry.chequeNo;
    if (!entry.reference.isEmpty())
        narration += QStringLiteral("RefNo :") + entry.reference;
    return narration;
}

// The columns of a voucher's row, in the order insertNote gives their values.
const QStringList &noteColumns()
{
    // The values are bound by position, so a column added, removed or moved here needs the same
    // change in insertNote's value list. The number of placeholders follows this list by itself.
    static const QStringList columns{
        QStringLiteral("VchID"),
        QStringLiteral("VchNo"),
        QStringLiteral("VchDate"),
        QStringLiteral("DrCr"),
        QStringLiteral("DrLid"),
        QStringLiteral("CrLid"),
        QStringLiteral("Amount"),
        QStringLiteral("RefNo"),
        QStringLiteral("Reason"),
        QStringLiteral("SalesManID"),
        QStringLiteral("Narration"),
        QStringLiteral("VchType"),
        QStringLiteral("AutoNum"),
        QStringLiteral("ChequeNo"),
        QStringLiteral("BankName"),
        QStringLiteral("ChequeStatus"),
        QStringLiteral("Notes"),
        QStringLiteral("ChequeDate"),
        QStringLiteral("CCID"),
        QStringLiteral("VchTypeID"),
        QStringLiteral("BillWiseDetail"),
        QStringLiteral("TDSLID"),
        QStringLiteral("TDSPer"),
        QStringLiteral("TDSAmount"),
        QStringLiteral("BlnWaitForAuthorisation"),
        QStringLiteral("UserID"),
        QStringLiteral("StudentID"),
    };
    return columns;
}

// The header's values, the TDS figures among them, are repeated on the row of each line, so adding
// up TDSAmount over a voucher's rows would count it once per line. Both amounts are rounded to the
// company's decimals.
void insertNote(db::Connection &company, const VoucherEntry &entry, const VoucherLine &line, qint64 vchId,
                qint64 number, qint64 autoNum)
{
    // Every line of every save writes the same statement: its names are checked once.
    const QString sql = company.rememberedSql(NotesTable, QStringLiteral("VoucherSave:insert"), [&] {
        QStringList columns;
        for (const QString &column : noteColumns())
            columns.append(company.checkedColumn(NotesTable, column));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(company.checkedTable(NotesTable), columns.join(u", "), db::placeholders(columns.size()));
    });
    const int decimals = vouchertypes::amountDecimals();
    const LineLedgers ledgers = ledgersOf(entry, line);
    // BlnWaitForAuthorisation is 1 when the voucher is not posted at once. Such a voucher has only
    // its note rows, with no postings or bills behind them.
    company.execute(sql,
                    {vchId, number, db::dateOrNull(entry.date),
                     entry.side == HeaderSide::Dr ? QStringLiteral("Dr") : QStringLiteral("Cr"), ledgers.dr, ledgers.cr,
                     shell::roundAmount(line.amount, decimals), entry.reference, QString(), entry.staffId,
                     entry.narration.trimmed(), entry.vchType, autoNum, entry.chequeNo, entry.bankName,
                     entry.chequeStatus, entry.notes, db::dateOrNull(entry.chequeDate), entry.ccid, entry.vchTypeId,
                     // The allocation of this system hands no reference back, so the line
                     // keeps the one typed in it rather than ending blank.
                     line.billReference, entry.tdsLedgerId, entry.tdsRate,
                     shell::roundAmount(entry.tdsAmount, decimals), entry.postAtOnce ? 0 : 1, entry.userId,
                     entry.studentLedgerId});
}

// Books the line's amount against the voucher's own reference. The user was asked before
// the save about the reference the save expected to write; when the number taken here gives
// another reference that a different party already holds, nobody has answered for it.
QString bookReference(db::Transaction &transaction, const VoucherEntry &entry, const VoucherLine &line, qint64 vchId,
                      qint64 number)
{
    mdl::BillWiseEntry bill;
    // Built from the number taken in this transaction, not from the one shown in the window. The
    // answers are looked up by this same text.
    bill.refNoBatch = BillReferenceOf(number, entry.vchType);
    bill.ccid = entry.ccid;
    bill.staffId = entry.staffId;
    // The bill takes the line's side, opposite to the header's: a line of 500 under a Cr header is
    // booked as debit 500 and credit 0.
    bill.debit = entry.side == HeaderSide::Cr ? line.amount : 0;
    bill.credit = entry.side == HeaderSide::Dr ? line.amount : 0;
    bill.vchTypeId = entry.vchTypeId;
    bill.refId = vchId;
    bill.partyId = line.ledgerId;
    bill.trType = entry.vchType;
    bill.vchDate = entry.date;
    bill.dueDate = entry.date;
    bill.vchNo = QString::number(number);
    bill.windowRefId = vchId;
    bill.windowVchTypeId = entry.vchTypeId;

    // Three cases follow. A reference the user was asked about takes that answer, one without an
    // answer but with nothing to ask is shared, and one that raises a question now stops the save.
    // The last happens when, say, the user answered for number 15 and the save took 17.
    auto answer = mdl::SharedReferenceAnswer::Share;
    if (const auto asked = entry.sharedReferenceAnswers.constFind(bill.refNoBatch);
        asked != entry.sharedReferenceAnswers.cend()) {
        answer = *asked;
    } else if (!mdl::SharedReferenceQuestion(transaction.connection(), bill.refNoBatch, bill.ccid, bill.partyId)
                    .isEmpty()) {
        // Earlier lines of the voucher may already be written at this point, so the caller has to
        // roll the transaction back.
        throw VoucherRefused(QStringLiteral("The bill reference ") + bill.refNoBatch
                             + QStringLiteral(" has just been used for another Party. Please save again to proceed"));
    }
    return mdl::SaveBillWise(transaction, bill, answer);
}

void postLine(db::Transaction &transaction, const VoucherEntry &entry, const VoucherLine &line, qint64 vchId,
              qint64 number)
{
    const LineLedgers ledgers = ledgersOf(entry, line);
    mdl::VoucherPosting posting;
    posting.vchTypeId = entry.vchTypeId;
    posting.date = entry.date;
    posting.drLid = ledgers.dr;
    posting.crLid = ledgers.cr;
    // The VchID goes in as text in the particulars, and the voucher number in the narration field.
    // The calls that find, delete, carry and check a voucher's postings are given the same VchID
    // text, so the two must not be swapped.
    posting.particulars = QString::number(vchId);
    posting.narration = QString::number(number);
    posting.amount = line.amount;
    posting.userNarration = postingNarration(entry);
    posting.salesManId = entry.staffId;
    posting.optional = IsOptionalCheque(entry);
    posting.ccid = entry.ccid;
    posting.studentId = entry.studentLedgerId;
    posting.chequeNo = entry.chequeNo;
    mdl::PostVoucher(transaction, posting);
}

// The tax deducted moves between the header ledger and the TDS ledger, the other way round
// from the lines; nothing is posted for a zero amount.
void postTds(db::Transaction &transaction, const VoucherEntry &entry, qint64 vchId, qint64 number)
{
    // Ledger id 0 means that no TDS ledger was chosen.
    if (entry.tdsLedgerId == 0)
        return;
    mdl::VoucherPosting posting;
    posting.vchTypeId = entry.vchTypeId;
    posting.date = entry.date;
    if (entry.side == HeaderSide::Cr) {
        posting.drLid = entry.headerLedgerId;
        posting.crLid = entry.tdsLedgerId;
    } else {
        posting.drLid = entry.tdsLedgerId;
        posting.crLid = entry.headerLedgerId;
    }
    posting.particulars = QString::number(vchId);
    posting.narration = QString::number(number);
    posting.amount = entry.tdsAmount;
    posting.userNarration = entry.narration.trimmed() + QStringLiteral("(TDS)");
    posting.salesManId = entry.staffId;
    posting.optional = IsOptionalCheque(entry);
    posting.ccid = entry.ccid;
    mdl::PostVoucher(transaction, posting);
}

// The voucher's own rows, postings and settlement rows, as a stored voucher being saved
// again leaves them: the save writes them all anew.
void removeStoredRows(db::Transaction &transaction, const VoucherEntry &entry)
{
    db::Connection &company = transaction.connection();
    // The VchID is enough here because it is counted across the voucher types; the settlement rows
    // and postings are found by voucher type and id together.
    company.execute(QStringLiteral("DELETE FROM tblNotes WHERE VchID = ?"), {entry.vchId});
    mdl::DeleteBillWiseSettlement(transaction, entry.vchTypeId, entry.vchId, true);
    mdl::DeleteVoucherPostings(transaction, entry.vchTypeId, QString::number(entry.vchId), true);
}

} // namespace

// The text is kept as a QString beside the standard exception's bytes, so it can be shown without
// converting it back.
VoucherRefused::VoucherRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

// Gives one entry per bill-wise line, in line order. A line with nothing to ask is listed as well,
// with an empty question beside its reference.
QList<SharedReferenceQuestion> SharedReferenceQuestions(db::Connection &company, const VoucherEntry &entry)
{
    QList<SharedReferenceQuestion> questions;
    std::optional<qint64> number;
    for (const VoucherLine &line : entry.lines) {
        if (!bookedBillWise(entry, line))
            continue;
        // Found at the first bill-wise line and then reused, so a voucher without such lines runs
        // no query and the lines of one voucher share one reference.
        if (!number) {
            // Follows the same rule as numberToWrite, but without the lock. Another save may still
            // take the number in between, which is why bookReference asks again.
            const bool onProposal = !entry.editing && entry.number == entry.proposedNumber;
            number = onProposal ? ProposeNewVoucher(company, entry.vchTypeId).number : entry.number;
        }
        const QString reference = BillReferenceOf(*number, entry.vchType);
        questions.append({reference, mdl::SharedReferenceQuestion(company, reference, entry.ccid, line.ledgerId)});
    }
    return questions;
}

// The amount and ledger checks come before the lock and the first write, so an entry they refuse
// has changed nothing. Later throws can leave rows half written in the transaction, and the caller
// must then roll it back.
SavedVoucher SaveVoucher(db::Transaction &transaction, const VoucherEntry &entry)
{
    const int decimals = vouchertypes::amountDecimals();
    shell::checkAmounts({{QStringLiteral("TDS amount"), entry.tdsAmount}, {QStringLiteral("TDS rate"), entry.tdsRate}},
                        decimals);
    for (const VoucherLine &line : entry.lines)
        shell::checkAmount(line.amount, QStringLiteral("Amount"), decimals);
    db::Connection &company = transaction.connection();
    // A line without a ledger (id 0) is refused with the same text as one that repeats the header
    // ledger. The whole voucher is checked before any line is written.
    for (const VoucherLine &line : entry.lines)
        if (line.ledgerId == 0 || line.ledgerId == entry.headerLedgerId)
            throw VoucherRefused(SameLedgerText);

    // Must come before the next ids are read: two saves that read the same largest number would
    // otherwise both take the one after it.
    mdl::LockBooks(transaction);
    SavedVoucher saved;
    mdl::ReconciledPostings reconciled;
    if (entry.editing) {
        saved.vchId = entry.vchId;
        saved.autoNum = entry.autoNum;
        saved.number = entry.number;
        // Has to be read before the next call deletes the postings that hold the reconciliation.
        reconciled = mdl::ReconciledPostingsOf(transaction, entry.vchTypeId, QString::number(entry.vchId));
        removeStoredRows(transaction, entry);
    } else {
        // AutoNum is counted within the voucher type, while the VchID below is counted over the
        // whole table.
        const qint64 next = db::NextId(transaction, NotesTable, QStringLiteral("AutoNum"),
                                       db::Where().eq(QStringLiteral("VchTypeID"), entry.vchTypeId));
        saved.vchId = db::NextId(transaction, NotesTable, QStringLiteral("VchID"));
        // On a type's first voucher next is 1; if the user types 500, both number and autoNum
        // become 500 and the following voucher is offered 501. If 900 is typed there, number is
        // 900 but autoNum stays 501, so a number typed later does not move the series.
        saved.number = numberToWrite(entry, next);
        // The type's first voucher starts the numbering from the number the user typed.
        saved.autoNum = next == 1 ? saved.number : next;
    }
    saved.optional = IsOptionalCheque(entry);

    for (const VoucherLine &line : entry.lines) {
        insertNote(company, entry, line, saved.vchId, saved.number, saved.autoNum);
        QString booked;
        if (entry.postAtOnce) {
            if (bookedBillWise(entry, line))
                booked = bookReference(transaction, entry, line, saved.vchId, saved.number);
            postLine(transaction, entry, line, saved.vchId, saved.number);
        }
        // Appended for lines without a bill too, as an empty text, so the index of a reference
        // matches the index of its line.
        saved.billReferences.append(booked);
    }
    // Posted once for the voucher, after its lines, although the TDS figures stand on each note
    // row.
    if (entry.postAtOnce)
        postTds(transaction, entry, saved.vchId, saved.number);
    // Runs after the line and TDS postings are in place, because the reconciliations read before
    // the removal are carried over to these new postings. For a new voucher nothing was read, so
    // there is nothing to carry.
    saved.reconciliationsCleared = mdl::CarryReconciliation(transaction, entry.vchTypeId, QString::number(saved.vchId),
                                                            reconciled);
    // Looks at the postings of the voucher as a whole, so it has to follow the last of them.
    if (entry.postAtOnce)
        mdl::CheckVoucherBalance(transaction, entry.vchTypeId, QString::number(saved.vchId));

    // An edit logs the summary from when the voucher was loaded next to the new one, so the log
    // shows both states; a new voucher logs only its type and number.
    const QString number = QString::number(saved.number);
    if (entry.editing)
        shell::InsertUserLog(company, shell::UserLogUpdate,
                             QStringLiteral("Updated  ") + entry.vchType + QStringLiteral("  ") + number,
                             entry.loadedSummary,
                             VoucherSummary(saved.number, entry.date, VoucherTotal(entry), entry.narration.trimmed()));
    else
        shell::InsertUserLog(company, shell::UserLogNew,
                             QStringLiteral("Created  ") + entry.vchType + QStringLiteral("  ") + number);
    return saved;
}

// There is no wording for zero, which would read "0 reconciled bank postings", so it is for a
// count of one or more.
QString ReconciliationsClearedText(int count)
{
    if (count == 1)
        return QStringLiteral("1 reconciled bank posting of this voucher changed and is no longer reconciled. "
                              "Reconcile it again in Bank Reconciliation.");
    return QStringLiteral("%1 reconciled bank postings of this voucher changed and are no longer reconciled. "
                          "Reconcile them again in Bank Reconciliation.")
        .arg(count);
}

// Both kinds take away the postings and the settlement rows. A cancelled voucher keeps its note
// rows, so its number stays used; a deleted one loses them, and if it held the largest AutoNum of
// its type, that number is offered again.
void RemoveVoucher(db::Transaction &transaction, VoucherRemoval removal, qint64 vchTypeId, const QString &vchType,
                   qint64 vchId, qint64 number, const QString &loadedSummary)
{
    db::Connection &company = transaction.connection();
    mdl::LockBooks(transaction);
    if (removal == VoucherRemoval::Cancel)
        db::updateRow(company, NotesTable, {{QStringLiteral("Cancelled"), 1}},
                      db::Where().eq(QStringLiteral("VchID"), vchId));
    else
        company.execute(QStringLiteral("DELETE FROM tblNotes WHERE VchID = ?"), {vchId});
    mdl::DeleteVoucherPostings(transaction, vchTypeId, QString::number(vchId), false);
    mdl::DeleteBillWiseSettlement(transaction, vchTypeId, vchId, false);

    const QString action = removal == VoucherRemoval::Cancel
        ? QStringLiteral("Cancelled") + vchType + QStringLiteral(" with VoucherNo : ")
        : QStringLiteral("Deleted ") + vchType + QStringLiteral(" with VoucherNo : ");
    // The summary comes from the caller, as loaded before the removal, because after a delete the
    // note rows can no longer supply it.
    shell::InsertUserLog(company, removal == VoucherRemoval::Cancel ? shell::UserLogCancel : shell::UserLogDelete,
                         action + QString::number(number), loadedSummary);
}

} // namespace tavrin::accounting
