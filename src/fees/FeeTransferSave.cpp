/*
 * Stores, reads back and deletes fee transfers. One transfer consists of a tblFeeTransfer row, two
 * fee history rows and two ledger postings that pass through TransferLedger, all tied together by
 * the voucher id. An edit removes all of these and writes them anew under the same id, so the
 * caller's transaction has to be rolled back when a save throws. ReadFeeTransfer records the state
 * a transfer was loaded in, and a later save or delete compares that with the database once the
 * books are locked.
 */
#include "FeeTransferSave.h"

#include "FeeAmounts.h"
#include "FeeTransferLists.h"
#include "StoredDocumentRows.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AuditLog.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include <QLocale>
#include <QVariantMap>

namespace tavrin::fees::FeeTransfers {

namespace mdl = vouchertypes::mdlAccounts;

namespace {

const QString TransferTable = QStringLiteral("tblFeeTransfer");

int decimals()
{
    return vouchertypes::amountDecimals();
}

// The transferred amount goes through here for the transfer row, the history rows and the
// postings, so they all carry the same figure.
double rounded(double amount)
{
    return shell::roundAmount(amount, decimals());
}

// The fees due dates are kept as the office reads them, in a text column.
QString dateText(const QDate &date)
{
    // An invalid date is stored as empty text. readSide parses this column as dd-MMM-yyyy, so the
    // format written here and the one read there have to stay the same.
    return date.isValid() ? shell::DateText(date) : QStringLiteral("");
}

// Turns a null string into an empty one, so the column receives empty text where a null QString
// could be stored as NULL.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QString plain(double value)
{
    return QString::number(rounded(value), 'g', 15);
}

// The prefix makes the column name, as in SourceFeesID or DestFeesID, and readSide builds the
// names the same way. A column added here needs its counterpart there, or an edit would save the
// field back as its default. The side's semester id is not written here but in transferRow.
void putSide(QVariantMap &row, const QString &prefix, const FeeTransferSide &side)
{
    row.insert(prefix + QStringLiteral("FeesID"), side.feesId);
    row.insert(prefix + QStringLiteral("Period"), text(side.period));
    row.insert(prefix + QStringLiteral("CCID"), side.ccId);
    row.insert(prefix + QStringLiteral("FSID"), side.fsId);
    row.insert(prefix + QStringLiteral("FJID"), side.fjId);
    row.insert(prefix + QStringLiteral("FJVchtypeID"), side.fjVchtypeId);
    row.insert(prefix + QStringLiteral("LedgerID"), side.ledgerId);
    row.insert(prefix + QStringLiteral("FeesDate"), db::dateOrNull(side.feesDate));
    row.insert(prefix + QStringLiteral("FeesDueDate"), dateText(side.feesDueDate));
    row.insert(prefix + QStringLiteral("ConcessionID"), side.concessionId);
    row.insert(prefix + QStringLiteral("ConcessionPer"), side.concessionPer);
    row.insert(prefix + QStringLiteral("ConcessionAmt"), rounded(side.concessionAmt));
    row.insert(prefix + QStringLiteral("ConcessionPaid"), rounded(side.concessionPaid));
    row.insert(prefix + QStringLiteral("DueDate"), text(side.dueDate));
}

// Names of the student, class, semesters and fee heads are not stored; only their ids are, and
// ReadFeeTransfer joins the names in again. The balance is derived from the due and the amount
// instead of being taken from the window.
QVariantMap transferRow(const FeeTransfer &transfer, qint64 vchId)
{
    QVariantMap row{
        {QStringLiteral("VchID"), vchId},
        {QStringLiteral("VchNo"), transfer.vchNo},
        {QStringLiteral("VchType"), text(transfer.vchType)},
        {QStringLiteral("VchtypeID"), transfer.vchTypeId},
        {QStringLiteral("VchDate"), db::dateOrNull(transfer.vchDate)},
        {QStringLiteral("StudentID"), transfer.studentId},
        {QStringLiteral("ClassID"), transfer.classId},
        {QStringLiteral("SemesterID"), transfer.semesterId},
        {QStringLiteral("SourceSemID"), transfer.source.semesterId},
        {QStringLiteral("DestSemID"), transfer.destination.semesterId},
        {QStringLiteral("SourceAmount"), rounded(transfer.sourceBalance)},
        {QStringLiteral("DestAmountDue"), rounded(transfer.destinationDue)},
        {QStringLiteral("DestTransfer"), rounded(transfer.amount)},
        {QStringLiteral("DestBalance"), transfer.destinationBalance()},
        {QStringLiteral("StaffID"), transfer.staffId},
        {QStringLiteral("UserName"), text(transfer.userName)},
    };
    putSide(row, QStringLiteral("Source"), transfer.source);
    putSide(row, QStringLiteral("Dest"), transfer.destination);
    return row;
}

// A due on the source takes back what moves; a credit on the destination settles it. Both rows
// belong to their due's group (its structure as FSID and FineFSID), so the due shows what is left
// of it wherever the history is read.
students::FeesHistoryEntry historyRow(const FeeTransfer &transfer, qint64 vchId, const FeeTransferSide &side,
                                      bool isSource)
{
    // RefNO carries the voucher id and VchNo the number the user sees. Removal finds the rows by
    // voucher type and RefNO, so these two must be filled the same way here and in removeStored.
    students::FeesHistoryEntry row;
    row.VchTypeID = transfer.vchTypeId;
    row.RefNO = QString::number(vchId);
    row.FSID = side.fsId;
    row.FJID = side.fjId;
    row.StudentID = transfer.studentId;
    row.CCID = side.ccId;
    row.ClassID = transfer.classId;
    row.FeesID = side.feesId;
    // Moving 500 writes a debit of 500 on the source and a credit of 500 on the destination.
    // FeeTransferLists counts credits minus debits for the source and debits minus credits for the
    // destination, so what is left falls by 500 on both sides.
    row.Amountc = isSource ? 0 : rounded(transfer.amount);
    row.Amountd = isSource ? rounded(transfer.amount) : 0;
    row.VchDate = transfer.vchDate;
    row.DueDate = side.dueDate;
    row.FeesDate = side.feesDate;
    row.Period = side.period;
    row.FeesDueDate = side.feesDueDate;
    // The concession values and dates are copied from the due because FirstDue groups by them. A
    // row with other values would form a group of its own, and the due would still show the full
    // amount.
    row.ConcessionPer = side.concessionPer;
    row.ConcessionAmt = rounded(side.concessionAmt);
    row.ConcessionID = side.concessionId;
    row.VchNo = QString::number(transfer.vchNo);
    // The side's own semester, not the transfer's: the two sides may lie in different semesters,
    // and the lists filter the history by this column.
    row.SemesterID = side.semesterId;
    row.ConcessionPaid = rounded(side.concessionPaid);
    row.FJVchtypeID = side.fjVchtypeId;
    row.FineFSID = side.fsId;
    return row;
}

// Books one leg of the transfer, from one ledger to another, under the cost centre of the side it
// belongs to. SaveFeeTransfer calls it twice with the same amount.
void post(db::Transaction &transaction, const FeeTransfer &transfer, qint64 vchId, qint64 drLid, qint64 crLid,
          qint64 ccId)
{
    mdl::VoucherPosting posting;
    posting.vchTypeId = transfer.vchTypeId;
    posting.date = transfer.vchDate;
    posting.drLid = drLid;
    posting.crLid = crLid;
    // The voucher id goes into particulars; removeStored passes the same text to
    // DeleteVoucherPostings to find the postings again.
    posting.particulars = QString::number(vchId);
    posting.narration = QString::number(transfer.vchNo);
    posting.amount = rounded(transfer.amount);
    posting.salesManId = transfer.staffId;
    posting.ccid = ccId;
    posting.currencyId = 1;
    posting.conversion = 1;
    mdl::PostVoucher(transaction, posting);
}

// Everything a transfer wrote goes by its voucher type and id.
void removeStored(db::Transaction &transaction, qint64 vchTypeId, qint64 vchId, bool postingsByWindowOnly)
{
    // The row goes by its id alone, while postings and history are also matched by voucher type.
    // The type passed in therefore has to be the one the transfer was stored under.
    transaction.connection().execute(QStringLiteral("DELETE FROM tblFeeTransfer WHERE VchID = ?"), {vchId});
    mdl::DeleteVoucherPostings(transaction, vchTypeId, QString::number(vchId), postingsByWindowOnly);
    // Only the type and the reference are filled in, since they identify the rows to remove; the
    // other fields keep their defaults.
    students::FeesHistoryEntry document;
    document.VchTypeID = vchTypeId;
    document.RefNO = QString::number(vchId);
    students::FeeLink::postFeesHistory(transaction, document, students::FeesPosting::Remove);
}

// A transfer loaded for editing is written over or removed only while it is still stored for the
// student it was loaded for, as it was loaded: one deleted on another workstation is not brought
// back, another transfer that took its id is not touched, and one saved there since is not
// overwritten with what this workstation read before.
void refuseStale(db::Connection &company, const FeeTransfer &transfer)
{
    // Only ReadFeeTransfer's result carries a loaded student, so a new transfer passes without a
    // look at the database.
    if (transfer.loadedStudentId <= 0)
        return;
    const QVariant student = company.scalar(QStringLiteral("SELECT StudentID FROM tblFeeTransfer WHERE VchID = ?"),
                                            {transfer.vchId});
    // Null means the transfer is gone; another student means the id now belongs to a different
    // transfer. Both are reported as a changed document.
    if (student.isNull() || student.toLongLong() != transfer.loadedStudentId)
        throw FeeDocumentChanged(QString::fromLatin1(TransferChangedText));
    // The student can be the same although other fields were edited meanwhile, so the stored rows
    // are also compared with those read at loading.
    StoredDocumentRows::RefuseChangedRows(company, StoredDocumentRows::Document::Transfer, transfer.vchId,
                                          transfer.loadedRows, TransferChangedText);
}

// The money on the source due, read again under the books' locks once a stored transfer's own rows
// are gone: the due the window would choose now must be the same due, holding what the window read
// of it for a new transfer (another transfer or receipt since would move or settle the same
// money twice), and at least the amount for an edit (whose window may show the balance it was
// first saved with).
void refuseChangedSource(db::Connection &company, const FeeTransfer &transfer, bool editing)
{
    // The due is looked up in the source side's semester, which need not be the semester of the
    // transfer itself.
    const FeeTransferSide &source = transfer.source;
    const std::optional<FeeTransferLists::Due> now = FeeTransferLists::FirstDue(
        company, FeeTransferLists::Side::Source,
        {.studentId = transfer.studentId, .classId = transfer.classId, .semesterId = source.semesterId}, source.feesId,
        source.dueDate);
    // The amount alone is not enough: once the chosen due is used up, FirstDue moves on to the
    // next due of the month, which could hold the same sum.
    const bool sameDue = now && now->fsId == source.fsId && now->fjId == source.fjId
        && now->fjVchtypeId == source.fjVchtypeId;
    // Suppose the window read 500 and 300 is left now. A new transfer of 200 is refused although
    // 300 would cover it, because the figure shown is out of date. An edit to 200 passes, because
    // only the amount has to be covered.
    const bool holds = sameDue
        && (editing ? shell::compareAmount(now->amount, transfer.amount, decimals()) >= 0
                    : shell::compareAmount(now->amount, transfer.sourceBalance, decimals()) == 0);
    if (!holds)
        throw FeeTransferRefused(FeeTransferRefused::Reason::SourceChanged, QString::fromLatin1(SourceChangedText));
}

} // namespace

double FeeTransfer::destinationBalance() const
{
    // Both figures are rounded before the subtraction, so the balance equals the difference of the
    // two amounts stored beside it: 1200 due less 500 moved leaves 700.
    return rounded(rounded(destinationDue) - rounded(amount));
}

// The text is held twice: as UTF-8 for what(), and as a QString so that it can be shown without
// converting it back.
FeeTransferRefused::FeeTransferRefused(Reason reason, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_reason(reason)
    , m_text(text)
{}

// Checks what can be judged from the transfer alone, without a database. The first failure is
// thrown, so the order decides which message the user sees when several apply. An amount of zero
// is not refused here.
void RefuseUnsafe(const FeeTransfer &transfer)
{
    using Reason = FeeTransferRefused::Reason;
    if (shell::compareAmount(transfer.amount, 0, decimals()) < 0)
        throw FeeTransferRefused(Reason::NegativeAmount, QString::fromLatin1(NegativeAmountText));
    if (!transfer.source.dueChosen())
        throw FeeTransferRefused(Reason::NoSourceDue, QString::fromLatin1(NoSourceDueText));
    if (!transfer.destination.dueChosen())
        throw FeeTransferRefused(Reason::NoDestinationDue, QString::fromLatin1(NoDestinationDueText));
    // A head without a ledger arrives with id 0, which would leave a posting with no account on
    // that side. Both ledger failures share one text, so only the reason tells the caller which
    // side is meant.
    if (transfer.source.ledgerId <= 0)
        throw FeeTransferRefused(Reason::SourceWithoutLedger, QString::fromLatin1(NoLedgerText));
    if (transfer.destination.ledgerId <= 0)
        throw FeeTransferRefused(Reason::DestinationWithoutLedger, QString::fromLatin1(NoLedgerText));
}

// Gives the text the user log keeps for a transfer. It uses the names held in the struct, and
// ReadFeeTransfer leaves staff empty, so the caller has to fill that in for the log to show it.
QString FeeTransferDescription(const FeeTransfer &transfer)
{
    return QStringLiteral("Vchno ") + QString::number(transfer.vchNo) + QStringLiteral(" Date ")
        + shell::DateText(transfer.vchDate) + QStringLiteral(" Student ") + transfer.admissionNo + QStringLiteral(" - ")
        + transfer.studentName + QStringLiteral(" Class ") + transfer.className + QStringLiteral(" Semeter ")
        + transfer.semester + QStringLiteral(" Source ") + transfer.source.semester + QStringLiteral(" Destination ")
        + transfer.destination.semester + QStringLiteral(" Staff ") + transfer.staff + QStringLiteral(" SourceFees ")
        + transfer.source.feesName + QStringLiteral(" / ") + transfer.source.dueDate + QStringLiteral(" DestFees ")
        + transfer.destination.feesName + QStringLiteral(" / ") + transfer.destination.dueDate
        + QStringLiteral(" Amount ") + plain(transfer.amount);
}

// The order of steps matters: check the input, lock the books, compare with the stored state,
// remove the old rows, check the source money, then write. Returns the voucher id, which is newly
// drawn for a new transfer and unchanged for an edit.
qint64 SaveFeeTransfer(db::Transaction &transaction, const FeeTransfer &transfer)
{
    CheckAmounts(transfer);
    RefuseUnsafe(transfer);
    // Locking comes before the reads that follow, so that what they find still holds when the rows
    // are written.
    mdl::LockBooks(transaction);
    const bool stored = transfer.vchId != 0;
    if (stored)
        refuseStale(transaction.connection(), transfer);
    const qint64 vchId = stored ? transfer.vchId : db::NextId(transaction, TransferTable, QStringLiteral("VchID"));
    // Has to precede the source check. If 500 was paid and this transfer had moved 200, only 300
    // is left while its own rows stand, and an edit to 400 would be refused. With them removed,
    // 500 is left and the edit passes.
    if (stored)
        removeStored(transaction, transfer.vchTypeId, vchId, true);
    refuseChangedSource(transaction.connection(), transfer, stored);

    // The row and its history entries carry the same voucher id; without it a later edit or delete
    // could not find them together.
    db::insertRow(transaction.connection(), TransferTable, transferRow(transfer, vchId));
    students::FeeLink::postFeesHistory(transaction, historyRow(transfer, vchId, transfer.source, true),
                                       students::FeesPosting::Insert);
    students::FeeLink::postFeesHistory(transaction, historyRow(transfer, vchId, transfer.destination, false),
                                       students::FeesPosting::Insert);
    // The first posting debits the source ledger and credits TransferLedger; the second debits
    // TransferLedger and credits the destination ledger. With 500 moved, TransferLedger gets 500
    // on each side and ends at zero.
    post(transaction, transfer, vchId, transfer.source.ledgerId, TransferLedger, transfer.source.ccId);
    post(transaction, transfer, vchId, TransferLedger, transfer.destination.ledgerId, transfer.destination.ccId);
    // Comes after both postings, since it looks at the voucher as a whole, by type and id.
    mdl::CheckVoucherBalance(transaction, transfer.vchTypeId, QString::number(vchId));

    const QString number = QString::number(transfer.vchNo);
    // Written on the transaction's connection, so a rollback takes the log entry away too. An edit
    // logs the text from loading beside the new one; a new transfer has no earlier text.
    if (stored)
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited Feetransfer ") + number, transfer.loadedDescription,
                             FeeTransferDescription(transfer));
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created Feetransfer ") + number, QString(),
                             FeeTransferDescription(transfer));
    return vchId;
}

namespace {

// Semester and FeesName come from the aliases in ReadFeeTransfer's query, the other columns from
// the table itself, so the aliases have to begin with the same prefixes.
FeeTransferSide readSide(const db::Recordset &row, const QString &prefix)
{
    const auto value = [&](const char *column) { return row.value(prefix + QLatin1String(column)); };
    // The C locale reads English month names whatever language the workstation uses, so
    // 01-Apr-2021 is understood everywhere. Empty text gives an invalid date, which dateText
    // writes back as empty.
    return FeeTransferSide{
        .semesterId = value("SemID").toLongLong(),
        .semester = value("Semester").toString(),
        .feesId = value("FeesID").toLongLong(),
        .feesName = value("FeesName").toString(),
        .dueDate = value("DueDate").toString(),
        .period = value("Period").toString(),
        .ccId = value("CCID").toLongLong(),
        .ledgerId = value("LedgerID").toLongLong(),
        .fsId = value("FSID").toLongLong(),
        .fjId = value("FJID").toLongLong(),
        .fjVchtypeId = value("FJVchtypeID").toLongLong(),
        .feesDate = db::toDate(value("FeesDate")),
        .feesDueDate = QLocale::c().toDate(value("FeesDueDate").toString().trimmed(), QStringLiteral("dd-MMM-yyyy")),
        .concessionId = value("ConcessionID").toLongLong(),
        .concessionPer = value("ConcessionPer").toDouble(),
        .concessionAmt = value("ConcessionAmt").toDouble(),
        .concessionPaid = value("ConcessionPaid").toDouble()};
}

} // namespace

// Returns nothing when the transfer is missing, and also when its student is, because that join is
// an inner one. Class, semesters and fee heads are left joins, so a missing one only leaves its
// name empty.
std::optional<FeeTransfer> ReadFeeTransfer(db::Connection &company, qint64 vchId)
{
    const db::Recordset row = company.query(
        QStringLiteral(
            "SELECT t.*, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, k.ClassName, m.Semester, "
            "ss.Semester AS SourceSemester, ds.Semester AS DestSemester, sf.FeesName AS SourceFeesName, "
            "df.FeesName AS DestFeesName FROM tblFeeTransfer t INNER JOIN tblStudent s ON s.StudentID = t.StudentID "
            "LEFT JOIN tblClassMaster k ON k.ClassID = t.ClassID LEFT JOIN tblSemester m ON m.SemesterID = "
            "t.SemesterID "
            "LEFT JOIN tblSemester ss ON ss.SemesterID = t.SourceSemID "
            "LEFT JOIN tblSemester ds ON ds.SemesterID = t.DestSemID "
            "LEFT JOIN tblFees sf ON sf.FeesID = t.SourceFeesID LEFT JOIN tblFees df ON df.FeesID = t.DestFeesID "
            "WHERE t.VchID = ?"),
        {vchId});
    if (row.isEmpty())
        return std::nullopt;
    QStringList name;
    // Blank parts are skipped, so a student without a middle name does not get two spaces between
    // first and last name.
    for (const char *part : {"StudentName", "MiddleName", "LastName"})
        if (const QString text = row.text(QLatin1String(part)).trimmed(); !text.isEmpty())
            name << text;
    // The student id is stored twice on purpose: studentId may be changed before saving, while
    // loadedStudentId has to stay as read for refuseStale. The description from loading stays
    // empty here and is left for the caller to set.
    FeeTransfer transfer{.vchId = vchId,
                         .vchNo = row.integer(QStringLiteral("VchNo")),
                         .vchDate = row.date(QStringLiteral("VchDate")),
                         .vchTypeId = row.integer(QStringLiteral("VchtypeID")),
                         .vchType = row.text(QStringLiteral("VchType")),
                         .studentId = row.integer(QStringLiteral("StudentID")),
                         .admissionNo = row.text(QStringLiteral("AdmissionNo")),
                         .studentName = name.join(u' '),
                         .classId = row.integer(QStringLiteral("ClassID")),
                         .className = row.text(QStringLiteral("ClassName")),
                         .semesterId = row.integer(QStringLiteral("SemesterID")),
                         .semester = row.text(QStringLiteral("Semester")),
                         .staffId = row.integer(QStringLiteral("StaffID")),
                         .staff = {},
                         .userName = row.text(QStringLiteral("UserName")),
                         .source = readSide(row, QStringLiteral("Source")),
                         .destination = readSide(row, QStringLiteral("Dest")),
                         .sourceBalance = row.number(QStringLiteral("SourceAmount")),
                         .destinationDue = row.number(QStringLiteral("DestAmountDue")),
                         .amount = row.number(QStringLiteral("DestTransfer")),
                         .loadedDescription = {},
                         .loadedStudentId = row.integer(QStringLiteral("StudentID"))};
    // This copy of the stored rows is what refuseStale compares against later, so it has to travel
    // unchanged with the transfer until it is saved or deleted.
    transfer.loadedRows = StoredDocumentRows::ReadStoredRows(company, StoredDocumentRows::Document::Transfer, vchId);
    return transfer;
}

// Locks and checks for a changed document just as an edit does, before anything is removed. The
// source money is not checked, since taking the history rows away only gives back what was moved
// and reopens the destination due. The log gets both the description from loading and that of the
// transfer as passed in.
void DeleteFeeTransfer(db::Transaction &transaction, const FeeTransfer &transfer)
{
    mdl::LockBooks(transaction);
    refuseStale(transaction.connection(), transfer);
    removeStored(transaction, transfer.vchTypeId, transfer.vchId, false);
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted Feetransfer ") + QString::number(transfer.vchNo),
                         transfer.loadedDescription, FeeTransferDescription(transfer));
}

} // namespace tavrin::fees::FeeTransfers
