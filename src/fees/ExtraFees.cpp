/*
 * Reads, saves and deletes extra-fees vouchers, keeping a voucher's rows in tblExtraFees and its
 * dues in the fee history in step. ReadExtraFees also takes a snapshot of the stored rows, which
 * the caller hands back on save or delete so that a stale edit can be refused. Both writers run in
 * the caller's transaction and take the books' locks before they read what is stored; they test
 * for staleness, then for receipts, and only then remove or write. A save replaces a stored
 * voucher whole: old rows and dues go, then new ones are written from its lines.
 */
#include "ExtraFees.h"

#include "FeeAmounts.h"
#include "FeeDocumentReceipts.h"
#include "StoredDocumentRows.h"

#include "shell/helpers/Money.h"
#include "students/DueMonth.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSet>

namespace tavrin::fees::ExtraFees {

using students::FeesHistoryEntry;
using students::FeesPosting;

ExtraFeesRefused::ExtraFeesRefused() : std::runtime_error(SettledByReceiptText) {}

// Built from the same constant as what(), so the two messages cannot drift apart.
QString ExtraFeesRefused::text() const
{
    return QString::fromLatin1(SettledByReceiptText);
}

namespace {

const QString ExtraFeesTable = QStringLiteral("tblExtraFees");

// What is stored of a voucher: its rows' heads, the student and voucher type they belong to.
struct Stored
{
    // Set only when a row is found, so a new voucher and one deleted meanwhile both leave it
    // false; refuseStale tells them apart by the loaded student.
    bool exists = false;
    qint64 studentId = 0;
    qint64 vchTypeId = 0;
    QSet<qint64> heads;
};

// The save writes one student and one type on every row of a voucher, so it does not matter that
// the last row read sets them here. Heads go into a set, so a head standing on two lines counts
// once.
Stored storedVoucher(db::Connection &company, qint64 vchId)
{
    Stored stored;
    if (vchId <= 0)
        return stored;
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, StudentID, VchtypeID FROM tblExtraFees WHERE VchID = ?"), {vchId});
    for (int r = 0; r < rows.recordCount(); ++r) {
        stored.exists = true;
        stored.studentId = rows.value(r, QStringLiteral("StudentID")).toLongLong();
        stored.vchTypeId = rows.value(r, QStringLiteral("VchtypeID")).toLongLong();
        stored.heads.insert(rows.value(r, QStringLiteral("FeesID")).toLongLong());
    }
    return stored;
}

// The stored heads whose dues a receipt standing against the voucher settled.
QSet<qint64> settledHeads(db::Connection &company, qint64 vchId, const Stored &stored)
{
    // Asks with the student and type as stored, not as edited: the receipts were taken against the
    // stored ones, and a search by the edited student could miss them.
    return FeeDocumentReceipts::SettledHeads(
        company, {.vchTypeId = stored.vchTypeId, .vchId = vchId, .studentId = stored.studentId},
        FeeDocumentReceipts::Receipts::Uncancelled);
}

// A voucher loaded for editing is written over or removed only while it is still stored for the
// student it was loaded for, as it was loaded: one deleted on another workstation is not brought
// back, another voucher that took its id is not touched, and one saved there since is not
// overwritten with what this workstation read before.
void refuseStale(db::Connection &company, qint64 vchId, qint64 loadedStudentId, const QStringList &loadedRows,
                 const Stored &stored)
{
    // With no loaded student there is nothing to compare with, so the check is skipped; a deletion
    // called with its default arguments passes here too.
    if (loadedStudentId <= 0)
        return;
    if (!stored.exists || stored.studentId != loadedStudentId)
        throw FeeDocumentChanged(QString::fromLatin1(ExtraFeesChangedText));
    StoredDocumentRows::RefuseChangedRows(company, StoredDocumentRows::Document::ExtraFees, vchId, loadedRows,
                                          ExtraFeesChangedText);
}

// Takes the voucher type as stored, because an edit may carry another type while the old dues were
// posted under the old one.
void removeRowsAndDues(db::Transaction &transaction, qint64 vchId, qint64 vchTypeId)
{
    transaction.connection().execute(QStringLiteral("DELETE FROM tblExtraFees WHERE VchID = ?"), {vchId});
    FeesHistoryEntry removal;
    // These are the same two values ExtraFeesDues puts on each due, with voucher 12 as the text
    // "12", so both places must build them alike.
    removal.VchTypeID = vchTypeId;
    removal.RefNO = QString::number(vchId);
    students::FeeLink::postFeesHistory(transaction, removal, FeesPosting::Remove);
}

QString addressText(QString address)
{
    // The pair has to go first: replaced one character at a time, "A\r\nB" would become "A,,B"
    // instead of "A,B".
    address.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    address.replace(QLatin1Char('\n'), QLatin1Char(','));
    address.replace(QLatin1Char('\r'), QLatin1Char(','));
    return address;
}

} // namespace

QList<FeeHead> FeeHeadList(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, FeesName, CCID FROM tblFees ORDER BY FeesName, FeesID"));
    QList<FeeHead> heads;
    heads.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r)
        heads.append({.feesId = rows.value(r, QStringLiteral("FeesID")).toLongLong(),
                      .feesName = rows.value(r, QStringLiteral("FeesName")).toString(),
                      .ccId = rows.value(r, QStringLiteral("CCID")).toLongLong()});
    return heads;
}

qint64 ProposedNumber(db::Connection &company)
{
    // On an empty table MAX gives null, which reads as 0, so the first number is 1. Nothing is
    // reserved by this call.
    return company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblExtraFees")).toLongLong() + 1;
}

std::optional<StoredVoucher> ReadExtraFees(db::Connection &company, qint64 vchId)
{
    if (vchId <= 0)
        return std::nullopt;
    // The left joins keep a voucher readable when its student, head, class or semester row is
    // gone; the names then come back null while the ids and amounts still load.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT e.VchNo, e.VchDate, e.VchtypeID, e.StudentID, e.ClassID, e.SemesterID, e.StaffID,"
                       " e.UserName, e.SlNo, e.FeesID, e.Amount, e.CCID, f.FeesName, s.AdmissionNo, s.StudentName,"
                       " s.Address, k.ClassName, k.Division, t.Semester"
                       " FROM tblExtraFees e"
                       " LEFT JOIN tblStudent s ON s.StudentID = e.StudentID"
                       " LEFT JOIN tblFees f ON f.FeesID = e.FeesID"
                       " LEFT JOIN tblClassMaster k ON k.ClassID = e.ClassID"
                       " LEFT JOIN tblSemester t ON t.SemesterID = e.SemesterID"
                       " WHERE e.VchID = ? ORDER BY e.SlNo, e.FeesID"),
        {vchId});
    if (rows.isEmpty())
        return std::nullopt;
    // The voucher's own columns repeat on every row, so row 0 stands for all of them; a null
    // becomes empty text.
    const auto text = [&rows](const char *column) {
        const QVariant value = rows.value(0, QLatin1String(column));
        return value.isNull() ? QString() : value.toString();
    };
    const auto id = [&rows](int row, const char *column) {
        return rows.value(row, QLatin1String(column)).toLongLong();
    };
    StoredVoucher stored;
    Voucher &voucher = stored.voucher;
    voucher.vchId = vchId;
    voucher.vchNo = id(0, "VchNo");
    voucher.vchTypeId = id(0, "VchtypeID");
    voucher.vchDate = db::toDate(rows.value(0, QStringLiteral("VchDate")));
    voucher.studentId = id(0, "StudentID");
    // Kept apart from studentId, which the edit may change: refuseStale compares this copy with
    // the table.
    voucher.loadedStudentId = voucher.studentId;
    voucher.loadedRows = StoredDocumentRows::ReadStoredRows(company, StoredDocumentRows::Document::ExtraFees, vchId);
    voucher.classId = id(0, "ClassID");
    voucher.semesterId = id(0, "SemesterID");
    voucher.division = text("Division");
    voucher.staffId = id(0, "StaffID");
    voucher.userName = text("UserName");
    stored.admissionNo = text("AdmissionNo");
    stored.studentName = text("StudentName");
    stored.address = addressText(text("Address"));
    stored.className = text("ClassName");
    stored.semester = text("Semester");
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QVariant name = rows.value(r, QStringLiteral("FeesName"));
        voucher.lines.append({.feesId = id(r, "FeesID"),
                              .feesName = name.isNull() ? QString() : name.toString(),
                              .amount = rows.value(r, QStringLiteral("Amount")).toDouble(),
                              .ccId = id(r, "CCID"),
                              .slNo = int(id(r, "SlNo"))});
    }
    return stored;
}

// Works from the voucher alone, without the database, so vchId and vchNo must be set before the
// call: they are copied into the reference, the links and the number of each due.
QList<FeesHistoryEntry> ExtraFeesDues(const Voucher &voucher)
{
    const QDate date = voucher.vchDate;
    // Receipts match dues by this text: one form whatever the desktop's language.
    const QString dueMonth = students::DueMonth::of(date).text();
    QList<FeesHistoryEntry> dues;
    for (const Line &line : voucher.lines) {
        // The same test as in the row insert of SaveExtraFees, so each stored row gets one due and
        // no due is posted without a row.
        if (line.feesId <= 0)
            continue;
        FeesHistoryEntry due;
        due.VchTypeID = voucher.vchTypeId;
        due.FJVchtypeID = voucher.vchTypeId;
        due.RefNO = QString::number(voucher.vchId);
        due.FJID = voucher.vchId;
        due.FSID = voucher.vchId;
        due.FineFSID = voucher.vchId;
        due.StudentID = voucher.studentId;
        due.CCID = line.ccId;
        due.ClassID = voucher.classId;
        due.SemesterID = voucher.semesterId;
        due.Division = voucher.division;
        due.FeesID = line.feesId;
        // Rounded to the company's decimals by the poster, as every amount it writes.
        due.Amountd = line.amount;
        due.VchDate = date;
        due.FeesDate = date;
        due.FeesDueDate = date;
        due.DueDate = dueMonth;
        due.Period = QString::fromLatin1(ExtraFeesPeriod);
        due.VchNo = QString::number(voucher.vchNo);
        dues.append(due);
    }
    return dues;
}

void SaveExtraFees(db::Transaction &transaction, Voucher &voucher)
{
    // Comes before the locks, so a bad amount fails without making other workstations wait.
    CheckAmounts(voucher);
    db::Connection &company = transaction.connection();
    vouchertypes::mdlAccounts::LockBooks(transaction);
    // Must follow LockBooks: a read made earlier could miss what another workstation commits while
    // this one waits for the locks.
    const Stored stored = storedVoucher(company, voucher.vchId);
    refuseStale(company, voucher.vchId, voucher.loadedStudentId, voucher.loadedRows, stored);
    if (stored.exists) {
        // Every line is written again; a head that loses its line loses its due, and money a
        // receipt took against that due would be left crediting nothing. A line that stays
        // may change its amount: the due is written again under the same head.
        QSet<qint64> kept;
        // For another student, kept stays empty and every stored head counts as losing its due.
        if (voucher.studentId == stored.studentId)
            for (const Line &line : voucher.lines)
                if (line.feesId > 0)
                    kept.insert(line.feesId);
        // With heads 3 and 5 stored and lines for 5 and 7 in the edit, only 3 is losing: a receipt
        // against 3 refuses the save, one against 5 does not.
        QSet<qint64> losing = stored.heads - kept;
        if (!losing.isEmpty() && losing.intersects(settledHeads(company, voucher.vchId, stored)))
            throw ExtraFeesRefused();
    }

    // Ids are taken after the refusals but before the inserts and ExtraFeesDues, which both copy
    // them.
    if (voucher.vchId <= 0)
        voucher.vchId = db::NextId(transaction, ExtraFeesTable, QStringLiteral("VchID"));
    if (voucher.vchNo <= 0)
        voucher.vchNo = db::NextId(transaction, ExtraFeesTable, QStringLiteral("VchNo"));
    // Has to run before the inserts, as the delete goes by VchID alone and would take the new rows
    // with it.
    if (stored.exists)
        removeRowsAndDues(transaction, voucher.vchId, stored.vchTypeId);

    const int decimals = vouchertypes::amountDecimals();
    int place = 0;
    for (const Line &line : voucher.lines) {
        // Counted before the head test, so skipped lines use up a place: heads 4, 0 and 9, all
        // with slNo 0, are stored as SlNo 1 and 3.
        ++place;
        if (line.feesId <= 0)
            continue;
        company.execute(
            QStringLiteral("INSERT INTO tblExtraFees (VchID, VchNo, VchDate, StudentID, FeesID, ClassID, SemesterID,"
                           " StaffID, UserName, SlNo, Amount, VchtypeID, CCID)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {voucher.vchId, voucher.vchNo, voucher.vchDate, voucher.studentId, line.feesId, voucher.classId,
             voucher.semesterId, voucher.staffId, voucher.userName, line.slNo > 0 ? line.slNo : place,
             shell::roundAmount(line.amount, decimals), voucher.vchTypeId, line.ccId});
    }
    for (const FeesHistoryEntry &due : ExtraFeesDues(voucher))
        students::FeeLink::postFeesHistory(transaction, due, FeesPosting::Insert);
}

void DeleteExtraFees(db::Transaction &transaction, qint64 vchId, qint64 loadedStudentId, const QStringList &loadedRows)
{
    db::Connection &company = transaction.connection();
    vouchertypes::mdlAccounts::LockBooks(transaction);
    const Stored stored = storedVoucher(company, vchId);
    refuseStale(company, vchId, loadedStudentId, loadedRows, stored);
    // Reached only when no loaded student was given, since refuseStale throws for a loaded voucher
    // that is gone; the deletion then quietly does nothing.
    if (!stored.exists)
        return;
    // Here one settled head is enough to refuse, while the save looks only at heads that lose
    // their line, because a deletion drops every due.
    if (!settledHeads(company, vchId, stored).isEmpty())
        throw ExtraFeesRefused();
    removeRowsAndDues(transaction, vchId, stored.vchTypeId);
}

} // namespace tavrin::fees::ExtraFees
