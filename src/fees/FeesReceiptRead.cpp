/*
 * Reads what the fee counter shows: pick lists, the next number to propose, and a stored receipt
 * with its lines. ReadFeesReceipt runs the master query first, fills the entry, asks
 * ReadStoredReceiptState for the snapshot that a later save compares against, and reads the lines
 * last, because they fall back on the receipt's fees date. The snapshot goes by the exact stored
 * id, the master and the lines by both signs of it. A receipt that is not there comes back as
 * nullopt, not as an error.
 */
#include "FeesReceiptRead.h"

#include "StoredDocumentRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::fees::FeesReceiptRead {

namespace {

// The bank ledgers' group, and the ledger a cheque may be collected into besides them.
constexpr qint64 BankGroup = 16;
constexpr qint64 CollectingLedger = 4;

QString joinedName(const db::Recordset &rows)
{
    QStringList parts;
    for (const char *field : {"StudentName", "MiddleName", "LastName"})
        parts << rows.text(QString::fromLatin1(field));
    return parts.join(u' ');
}

// A stored date, or the fallback when the line was saved without one.
QDate dateOr(const db::Recordset &rows, const char *field, const QDate &fallback)
{
    const QDate date = rows.date(QString::fromLatin1(field));
    return date.isValid() ? date : fallback;
}

// Appends to entry.lines and lineBalances together, so an index means the same line in both. Call
// it once, on a receipt whose fees date is already set.
void readLines(db::Connection &company, qint64 vchId, StoredReceipt &receipt)
{
    // The left join keeps a line whose fee head is gone from tblFees. The ledger is read from the
    // head as it stands now, not from the receipt line, so a head given its ledger after the
    // receipt was made is read with it.
    db::Recordset rows = company.query(
        QStringLiteral("SELECT d.*, f.FeesName, f.LedgerID AS HeadLedgerID FROM tblFeesReceiptDetails d "
                       "LEFT JOIN tblFees f ON f.FeesID = d.FeesID WHERE d.VchID IN (?, ?) ORDER BY d.ID"),
        {vchId, -vchId});
    const QDate feesDate = receipt.entry.feesDate;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        FeesReceiptLine line;
        line.feesId = rows.integer(QStringLiteral("FeesID"));
        line.feesName = rows.text(QStringLiteral("FeesName"));
        line.period = rows.text(QStringLiteral("Period"));
        line.dueDate = rows.text(QStringLiteral("DueDate"));
        line.fine = rows.number(QStringLiteral("pFine"));
        line.discount = rows.number(QStringLiteral("Discount"));
        line.concession = rows.number(QStringLiteral("ConcessionAmt"));
        line.fees = rows.number(QStringLiteral("Fees"));
        line.feesPayable = rows.number(QStringLiteral("FeesPayable"));
        line.finePaid = rows.number(QStringLiteral("FinePaid"));
        line.amount = rows.number(QStringLiteral("Amount"));
        line.showInPrint = rows.integer(QStringLiteral("ShowInPrint")) > 0;
        line.ledgerId = rows.integer(QStringLiteral("HeadLedgerID"));
        line.fsId = rows.integer(QStringLiteral("FSID"));
        line.fjId = rows.integer(QStringLiteral("FeesJID"));
        line.ccId = rows.integer(QStringLiteral("CCID"));
        line.concessionPer = rows.number(QStringLiteral("ConcessionPer"));
        line.concessionId = rows.integer(QStringLiteral("ConcessionID"));
        // A line loaded without a due date carries the receipt's fees date from here on, and a
        // full save of the edit stores that date in its row.
        line.feesDueDate = dateOr(rows, "FeesDueDate", feesDate);
        line.classId = rows.integer(QStringLiteral("FJClassID"));
        line.semesterId = rows.integer(QStringLiteral("FJSemID"));
        line.feesDate = dateOr(rows, "FeesDate", feesDate);
        line.fjVchtypeId = rows.integer(QStringLiteral("FJVchtypeID"));
        line.fineFsId = rows.integer(QStringLiteral("FineFSID"));
        line.actualFee = rows.number(QStringLiteral("ActualFee"));
        receipt.entry.lines.append(line);
        // An amount of 900 with a discount of 100 and a fine due of 50 gives a balance of 950.
        receipt.lineBalances.append(line.amount + line.discount - line.fine);
    }
}

} // namespace

QList<shell::PickEntry> LedgerAliasList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT LID, LAliasName FROM tblLedger ORDER BY LAliasName")));
}

QList<shell::PickEntry> CollectingBankList(db::Connection &company)
{
    // Ledger 4 is asked for by its id, so it is listed whatever group it belongs to.
    return shell::PickEntries(company.query(QStringLiteral("SELECT DISTINCT LID, LAliasName FROM tblLedger "
                                                           "WHERE AccountGroupID = ? OR LID = ? ORDER BY LAliasName"),
                                            {BankGroup, CollectingLedger}));
}

QString PrimaryCostCentresText(db::Connection &company, qint64 vchTypeId)
{
    const QVariant text = company.scalar(QStringLiteral("SELECT PrimaryCCIDs FROM tblVchType WHERE VchTypeID = ?"),
                                         {vchTypeId});
    return text.isNull() ? QString() : text.toString();
}

qint64 ProposedReceiptNumber(db::Connection &company, qint64 vchTypeId)
{
    const QVariant last = company.scalar(QStringLiteral("SELECT MAX(VchNO) FROM tblFeesReceipt WHERE VchtypeID = ?"),
                                         {vchTypeId});
    // MAX over no receipts is null, so the first receipt of a type is proposed as 1; after 41
    // comes 42.
    return (last.isNull() ? 0 : last.toLongLong()) + 1;
}

std::optional<StoredReceiptState> ReadStoredReceiptState(db::Connection &company, qint64 vchId)
{
    // SELECT * takes in each column of the row, so a column added to the table later is compared
    // as well without a change here.
    db::Recordset rows = company.query(QStringLiteral("SELECT * FROM tblFeesReceipt WHERE VchID = ?"), {vchId});
    if (rows.isEmpty())
        return std::nullopt;
    rows.moveFirst();
    // Only a stored 1 counts as cancelled, as in ReadFeesReceipt.
    StoredReceiptState state{.cancelled = rows.integer(QStringLiteral("Cancelled")) == 1};
    StoredDocumentRows::AppendRowText(rows, state.stored);
    // ORDER BY ID matters: the stored texts are compared by position, and the same lines in
    // another order would look like a change.
    db::Recordset lines =
        company.query(QStringLiteral("SELECT * FROM tblFeesReceiptDetails WHERE VchID = ? ORDER BY ID"), {vchId});
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        StoredDocumentRows::AppendRowText(lines, state.stored);
    return state;
}

std::optional<StoredReceipt> ReadFeesReceipt(db::Connection &company, qint64 vchId)
{
    // The id's absolute value names the receipt: a receipt kept for reference is stored under
    // the negative of its id. Both signs are asked for, so the id's index still serves.
    const qint64 wanted = vchId < 0 ? -vchId : vchId;
    // The inner join makes the student a must: a receipt whose student row is gone is not found.
    // Class, semester and course are left joins, so a receipt without them still loads. Both
    // divisions need an alias, because the student and the class each have a Division column.
    db::Recordset rows = company.query(
        QStringLiteral(
            "SELECT r.*, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, s.Address AS StudentAddress, "
            "s.LedgerID AS StudentLedgerID, s.Division AS StudentDivision, k.ClassName, "
            "k.Division AS ClassDivision, m.Semester, c.CourseName "
            "FROM tblFeesReceipt r INNER JOIN tblStudent s ON s.StudentID = r.StudentID "
            "LEFT JOIN tblClassMaster k ON k.ClassID = r.ClassID "
            "LEFT JOIN tblSemester m ON m.SemesterID = r.SemesterID "
            "LEFT JOIN tblCourse c ON c.CourseID = k.CourseID "
            "WHERE r.VchID IN (?, ?)"),
        {wanted, -wanted});
    if (rows.isEmpty())
        return std::nullopt;
    rows.moveFirst();
    StoredReceipt receipt;
    FeesReceiptEntry &entry = receipt.entry;
    // With editMode and a non-zero vchId, SaveFeesReceipt replaces the stored receipt instead of
    // adding one.
    entry.editMode = true;
    entry.vchTypeId = rows.integer(QStringLiteral("VchtypeID"));
    // The id keeps its stored sign, because the save deletes and rewrites by exactly this id and
    // RemoveFeesReceipt refuses a negative one.
    entry.vchId = rows.integer(QStringLiteral("VchID"));
    entry.vchNo = rows.integer(QStringLiteral("VchNO"));
    entry.creator = rows.text(QStringLiteral("UserName"));
    entry.feesDate = rows.date(QStringLiteral("FeesDate"));
    entry.vchDate = rows.date(QStringLiteral("VchDate"));
    entry.studentId = rows.integer(QStringLiteral("StudentID"));
    entry.admissionNo = rows.text(QStringLiteral("AdmissionNo"));
    entry.classId = rows.integer(QStringLiteral("ClassID"));
    entry.className = rows.text(QStringLiteral("ClassName"));
    // The class's division, which the save passes on to the fee history; the student's own goes to
    // studentDivision.
    entry.division = rows.text(QStringLiteral("ClassDivision"));
    entry.semesterId = rows.integer(QStringLiteral("SemesterID"));
    entry.staffId = rows.integer(QStringLiteral("StaffID"));
    entry.mop = rows.text(QStringLiteral("MOP"));
    entry.otherLedgerId = rows.integer(QStringLiteral("OtherLedgerID"));
    entry.chequeNo = rows.text(QStringLiteral("ChequeNo"));
    entry.bankName = rows.text(QStringLiteral("BankName"));
    entry.chequeStatus = rows.text(QStringLiteral("ChequeStatus"));
    entry.notes = rows.text(QStringLiteral("Notes"));
    entry.chequeDate = rows.date(QStringLiteral("ChequeDate"));
    entry.collectedDate = rows.date(QStringLiteral("CollectedDate"));
    entry.collectedBank = rows.integer(QStringLiteral("CollectedBank"));
    entry.narration = rows.text(QStringLiteral("Narration"));
    entry.primaryCostCentres = rows.text(QStringLiteral("CCIDs"));
    receipt.cancelled = rows.integer(QStringLiteral("Cancelled")) == 1;
    // Read as the save reads it again, so that only another workstation's change tells them apart.
    entry.loaded = ReadStoredReceiptState(company, entry.vchId);
    // The totals as they were stored; entry.totalDiscount() and entry.totalAmount() add up the
    // lines anew and do not read these.
    receipt.totDiscount = rows.number(QStringLiteral("TotDiscount"));
    receipt.totalAmount = rows.number(QStringLiteral("TotalAmount"));
    receipt.studentName = joinedName(rows);
    receipt.address = rows.text(QStringLiteral("StudentAddress"));
    receipt.studentLedgerId = rows.integer(QStringLiteral("StudentLedgerID"));
    receipt.semester = rows.text(QStringLiteral("Semester"));
    receipt.courseName = rows.text(QStringLiteral("CourseName"));
    receipt.studentDivision = rows.text(QStringLiteral("StudentDivision"));
    readLines(company, wanted, receipt);
    return receipt;
}

} // namespace tavrin::fees::FeesReceiptRead
