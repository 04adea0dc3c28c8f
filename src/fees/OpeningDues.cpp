/*
 * Reads, numbers, writes and removes a student's opening dues, keeping two records in step: the
 * rows of tblOpening and the postings in the fee history. An edit starts with ReadOpening, which
 * stamps the voucher with the student and the rows it found; SaveOpening and DeleteOpening compare
 * that stamp with the database under the books' locks before they write. A save replaces instead
 * of updating: the old rows and dues go, then the lines are inserted anew. The transaction belongs
 * to the caller, so a throw midway leaves the rollback to it.
 */
#include "OpeningDues.h"

#include "FeeAmounts.h"
#include "FeeDocumentReceipts.h"
#include "StoredDocumentRows.h"

#include "shell/helpers/Money.h"
#include "students/DueMonth.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>

namespace tavrin::fees::OpeningDues {

using students::FeesHistoryEntry;
using students::FeesPosting;

// The text is held twice: as a standard string for handlers that know just what(), and as a
// QString so that the window can show it without converting back.
OpeningRefused::OpeningRefused(Reason reason, const QString &text, int line)
    : std::runtime_error(text.toStdString())
    , m_reason(reason)
    , m_text(text)
    , m_line(line)
{}

namespace {

// Passed to db::NextId; the SQL statements below spell the table name out themselves, so a change
// here alone would not reach them.
const QString OpeningTable = QStringLiteral("tblOpening");

// Due months are compared and stored as a first day: 17 March 2021 becomes 1 March 2021.
QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// NULL and blank-padded columns both come back as an empty string, so callers need a single
// isEmpty() test.
QString textOf(const db::Recordset &rows, int row, const char *column)
{
    const QVariant value = rows.value(row, QLatin1String(column));
    return value.isNull() ? QString() : value.toString().trimmed();
}

// A voucher loaded for editing is written over or removed only while it is still stored for the
// student it was loaded for, as it was loaded: one deleted on another workstation is not brought
// back, another voucher that took its id is not touched, and one saved there since is not
// overwritten with what this workstation read before. Read under the books' locks.
void refuseStale(db::Transaction &transaction, const Voucher &voucher)
{
    if (voucher.loadedStudentId <= 0)
        return;
    // MIN makes the query yield one value even when no row matches: NULL then means that the
    // voucher is gone. The voucher's rows share one student, so the minimum is that student.
    const QVariant student = transaction.connection().scalar(
        QStringLiteral("SELECT MIN(StudentID) FROM tblOpening WHERE VchID = ?"), {voucher.vchId});
    if (student.isNull() || student.toLongLong() != voucher.loadedStudentId)
        throw FeeDocumentChanged(QString::fromLatin1(OpeningChangedText));
    StoredDocumentRows::RefuseChangedRows(transaction.connection(), StoredDocumentRows::Document::Opening,
                                          voucher.vchId, voucher.loadedRows, OpeningChangedText);
}

// Clears both records of a voucher. The history entries are found by voucher type and RefNO, the
// VchID written as text, so these two must be formed exactly as dueOf forms them; otherwise old
// dues would stay behind when a voucher is saved again.
void removeRowsAndDues(db::Transaction &transaction, qint64 vchId, qint64 vchTypeId)
{
    transaction.connection().execute(QStringLiteral("DELETE FROM tblOpening WHERE VchID = ?"), {vchId});
    FeesHistoryEntry removal;
    removal.VchTypeID = vchTypeId;
    removal.RefNO = QString::number(vchId);
    students::FeeLink::postFeesHistory(transaction, removal, FeesPosting::Remove);
}

// Builds the history entry for one line. Voucher 57 gives RefNO "57" with FJID and FSID 57, and
// its own type serves as FJVchtypeID too. The amount and month are passed in, already rounded and
// resolved by the save, so that the entry agrees with the tblOpening row.
FeesHistoryEntry dueOf(const Voucher &voucher, const Line &line, const QDate &month, double amount)
{
    FeesHistoryEntry due;
    due.VchTypeID = voucher.vchTypeId;
    due.FJVchtypeID = voucher.vchTypeId;
    due.RefNO = QString::number(voucher.vchId);
    // The voucher is both the structure and the joining of its dues.
    due.FJID = voucher.vchId;
    due.FSID = voucher.vchId;
    due.StudentID = voucher.studentId;
    due.CCID = line.ccId;
    due.ClassID = voucher.classId;
    due.SemesterID = voucher.semesterId;
    due.Division = voucher.division;
    due.FeesID = line.feesId;
    due.Amountd = amount;
    due.Fine = line.fine;
    due.FineFSID = line.fineFsId;
    due.VchDate = voucher.vchDate;
    due.DueDate = students::DueMonth::of(month).text();
    due.FeesDate = month;
    due.FeesDueDate = month;
    due.Period = line.period;
    due.VchNo = QString::number(voucher.vchNo);
    return due;
}

} // namespace

// A valid feesDueDate wins even where the text names another month; the text is parsed just when
// there is no such date.
QDate DueMonth(const Line &line)
{
    if (line.feesDueDate.isValid())
        return firstOfMonth(line.feesDueDate);
    // "Mar-2021" as the grid shows it, "Mar/2021" as the month picker wrote it, "March/2021" as
    // the year-end carries a due over.
    return students::DueMonth::parse(line.dueDate).firstDay();
}

QString GridMonth(const QDate &month)
{
    return students::DueMonth::of(month).text(students::DueMonth::Form::Opening);
}

// Header values are taken from the first row, since each row of a voucher repeats them; the lines
// then follow in SlNo order. The inner join means that a voucher without its student's record
// reads as not found, while a missing head, class or semester merely leaves its name empty.
std::optional<StoredVoucher> ReadOpening(db::Connection &company, qint64 vchId)
{
    if (vchId <= 0)
        return std::nullopt;
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT o.VchNo, o.VchDate, o.VchtypeID, o.StudentID, o.ClassID, o.SemesterID, o.StaffID,"
                       " o.FeesID, o.DueDate, o.FeesDueDate, o.Amount, o.CCID, o.Period, o.Fine, o.FineFSID,"
                       " f.FeesName, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, s.Address,"
                       " c.ClassName, c.Division, m.Semester"
                       " FROM tblOpening o INNER JOIN tblStudent s ON s.StudentID = o.StudentID"
                       " LEFT JOIN tblFees f ON f.FeesID = o.FeesID"
                       " LEFT JOIN tblClassMaster c ON c.ClassID = o.ClassID"
                       " LEFT JOIN tblSemester m ON m.SemesterID = o.SemesterID"
                       " WHERE o.VchID = ? ORDER BY o.SlNo"),
        {vchId});
    if (rows.isEmpty())
        return std::nullopt;

    StoredVoucher stored;
    Voucher &voucher = stored.voucher;
    voucher.vchId = vchId;
    voucher.vchNo = rows.value(0, QStringLiteral("VchNo")).toLongLong();
    voucher.vchTypeId = rows.value(0, QStringLiteral("VchtypeID")).toLongLong();
    voucher.vchDate = db::toDate(rows.value(0, QStringLiteral("VchDate")));
    voucher.studentId = rows.value(0, QStringLiteral("StudentID")).toLongLong();
    voucher.loadedStudentId = voucher.studentId;
    voucher.loadedRows = StoredDocumentRows::ReadStoredRows(company, StoredDocumentRows::Document::Opening, vchId);
    voucher.classId = rows.value(0, QStringLiteral("ClassID")).toLongLong();
    // Semester and division mean something only within a class, so a voucher without one drops
    // both, even if its row holds a semester.
    voucher.semesterId = voucher.classId > 0 ? rows.value(0, QStringLiteral("SemesterID")).toLongLong() : 0;
    voucher.division = voucher.classId > 0 ? textOf(rows, 0, "Division") : QString();
    voucher.staffId = rows.value(0, QStringLiteral("StaffID")).toLongLong();
    stored.admissionNo = textOf(rows, 0, "AdmissionNo");
    QStringList names;
    for (const char *part : {"StudentName", "MiddleName", "LastName"})
        names << textOf(rows, 0, part);
    stored.studentName = names.join(u' ');
    // A run of line breaks becomes one comma: "Hill Road\r\nPune" is shown as "Hill Road,Pune".
    // Trimming comes first, so a trailing break leaves no comma.
    stored.address =
        textOf(rows, 0, "Address").replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(","));
    if (voucher.classId > 0) {
        stored.className = textOf(rows, 0, "ClassName");
        stored.semester = textOf(rows, 0, "Semester");
    }

    const QSet<qint64> paid = FeeDocumentReceipts::SettledHeads(
        company, {.vchTypeId = voucher.vchTypeId, .vchId = vchId, .studentId = voucher.studentId},
        FeeDocumentReceipts::Receipts::AnyReceipt);
    for (int r = 0; r < rows.recordCount(); ++r) {
        Line line;
        line.feesId = rows.value(r, QStringLiteral("FeesID")).toLongLong();
        line.feesName = textOf(rows, r, "FeesName");
        line.feesDueDate = db::toDate(rows.value(r, QStringLiteral("FeesDueDate")));
        line.dueDate = textOf(rows, r, "DueDate");
        if (line.dueDate.isEmpty())
            line.dueDate = GridMonth(line.feesDueDate);
        line.amount = rows.value(r, QStringLiteral("Amount")).toDouble();
        line.ccId = rows.value(r, QStringLiteral("CCID")).toLongLong();
        line.period = textOf(rows, r, "Period");
        line.fine = rows.value(r, QStringLiteral("Fine")).toDouble();
        line.fineFsId = rows.value(r, QStringLiteral("FineFSID")).toLongLong();
        // Receipts are matched by fee head, not by line: two lines of the same head are both
        // marked paid once that head is settled.
        line.paid = paid.contains(line.feesId);
        voucher.lines.append(line);
    }
    return stored;
}

qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    const QVariant last = company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblOpening WHERE VchtypeID = ?"),
                                         {vchTypeId});
    // MAX over no rows is NULL, so a type's first voucher gets 1; after 41 comes 42. The number is
    // read, not reserved.
    return (last.isNull() ? 0 : last.toLongLong()) + 1;
}

QList<shell::PickEntry> FeeHeadList(db::Connection &company, const vouchertypes::IdLimit &costCentres)
{
    if (!costCentres.limits)
        return shell::PickEntries(
            company.query(QStringLiteral("SELECT FeesID, FeesName FROM tblFees ORDER BY FeesName")));
    // A limit that names no cost centre offers no heads. Returning here also keeps an empty "IN
    // ()" out of the SQL.
    if (costCentres.ids.isEmpty())
        return {};
    return shell::PickEntries(company.query(QStringLiteral("SELECT FeesID, FeesName FROM tblFees WHERE CCID IN (")
                                                + db::placeholders(costCentres.ids.size())
                                                + QStringLiteral(") ORDER BY FeesName"),
                                            costCentres.values()));
}

// An unknown head gives nothing, which differs from a known head whose CCID is NULL: that one
// gives defaults with ccId 0.
std::optional<HeadDefaults> ReadHeadDefaults(db::Connection &company, qint64 feesId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CCID, CollectionPeriod FROM tblFees WHERE FeesID = ?"), {feesId});
    if (rows.isEmpty())
        return std::nullopt;
    return HeadDefaults{.ccId = rows.value(0, QStringLiteral("CCID")).toLongLong(),
                        .period = textOf(rows, 0, "CollectionPeriod")};
}

void SaveOpening(db::Transaction &transaction, Voucher &voucher)
{
    CheckAmounts(voucher);
    db::Connection &company = transaction.connection();
    // Runs parallel to the voucher's lines, index for index; a line without a fee head keeps an
    // invalid date, and the insert loop skips it by the same test. Resolving every month before
    // the locks and the first delete lets a missing one refuse the save with nothing written.
    QList<QDate> months(voucher.lines.size());
    for (int i = 0; i < voucher.lines.size(); ++i) {
        const Line &line = voucher.lines.at(i);
        if (line.feesId <= 0)
            continue;
        months[i] = DueMonth(line);
        if (!months.at(i).isValid())
            throw OpeningRefused(OpeningRefused::Reason::NoDueMonth, QString::fromLatin1(NoDueMonthText), i);
    }

    // The locks come before the stale check so that what is compared is still true when the rows
    // are replaced. The check in turn must precede the removal, which deletes the very rows it
    // reads.
    vouchertypes::mdlAccounts::LockBooks(transaction);
    if (voucher.vchId > 0)
        refuseStale(transaction, voucher);
    if (voucher.vchId > 0)
        removeRowsAndDues(transaction, voucher.vchId, voucher.vchTypeId);
    else
        voucher.vchId = db::NextId(transaction, OpeningTable, QStringLiteral("VchID"));
    // A number already set, whether loaded or proposed, is kept as it is; otherwise numbering runs
    // separately for each voucher type, unlike VchID, which is drawn over the whole table.
    if (voucher.vchNo <= 0)
        voucher.vchNo = db::NextId(transaction, OpeningTable, QStringLiteral("VchNo"),
                                   db::Where().eq(QStringLiteral("VchtypeID"), voucher.vchTypeId));

    const int decimals = vouchertypes::amountDecimals();
    // Counts stored lines, not grid lines: with heads 12, none and 15 the rows get SlNo 1 and 2,
    // though the third line's index is 2.
    int slNo = 0;
    for (int i = 0; i < voucher.lines.size(); ++i) {
        const Line &line = voucher.lines.at(i);
        if (line.feesId <= 0)
            continue;
        const QDate month = months.at(i);
        // Rounded once and used for both the row and the due, so the two amounts cannot differ by
        // a fraction.
        const double amount = shell::roundAmount(line.amount, decimals);
        company.execute(
            QStringLiteral("INSERT INTO tblOpening (VchID, VchNo, VchDate, StudentID, ClassID, SemesterID, StaffID,"
                           " SlNo, FeesID, Amount, DueDate, FeesDueDate, VchtypeID, CCID, Period, Fine, FineFSID)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {voucher.vchId, voucher.vchNo, voucher.vchDate, voucher.studentId, voucher.classId, voucher.semesterId,
             voucher.staffId, ++slNo, line.feesId, amount, GridMonth(month), month, voucher.vchTypeId, line.ccId,
             line.period, shell::roundAmount(line.fine, decimals), line.fineFsId});
        students::FeeLink::postFeesHistory(transaction, dueOf(voucher, line, month, amount), FeesPosting::Insert);
    }
}

void DeleteOpening(db::Transaction &transaction, const Voucher &voucher)
{
    // A voucher that was never stored has no rows or dues to remove, so this returns before taking
    // any lock.
    if (voucher.vchId <= 0)
        return;
    vouchertypes::mdlAccounts::LockBooks(transaction);
    refuseStale(transaction, voucher);
    // Cancelled receipts do not count here, whereas ReadOpening's paid flag includes them: a
    // voucher with a line shown as paid can still be deleted if its receipts were all cancelled.
    const QSet<qint64> settled = FeeDocumentReceipts::SettledHeads(
        transaction.connection(), {.vchTypeId = voucher.vchTypeId, .vchId = voucher.vchId},
        FeeDocumentReceipts::Receipts::Uncancelled);
    if (!settled.isEmpty())
        throw OpeningRefused(OpeningRefused::Reason::SettledByReceipt, QString::fromLatin1(SettledByReceiptText), -1);
    removeRowsAndDues(transaction, voucher.vchId, voucher.vchTypeId);
}

} // namespace tavrin::fees::OpeningDues
