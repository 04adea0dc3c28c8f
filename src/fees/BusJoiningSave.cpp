/*
 * Validates, stores, reads back and deletes a bus joining, which is a set of tblBusJoining rows
 * sharing one VchID. Check and Save both pass through refuse, which throws the first Refused it
 * meets or returns the rows to write; Check then adds questions the user may answer, which Save
 * does not ask again. Save and Delete run inside the caller's transaction and take the books lock
 * before looking at receipts, so that what they checked still holds when they write. An edit
 * removes the stored rows and their fee postings and writes the joining anew under the same id and
 * number. Read remembers each row's stored period, which refuse later compares with the edited
 * one.
 */
#include "BusJoiningSave.h"

#include "FeeAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AuditLog.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "students/BusJoinings.h"
#include "students/DueConcession.h"
#include "students/DueMonth.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include <QSet>

#include <algorithm>

namespace tavrin::fees::BusJoiningSave {

namespace Bus = students::BusJoinings;

namespace {

// Names the table for the NextId calls; the SQL texts in this file spell it out themselves.
const QString BusJoiningTable = QStringLiteral("tblBusJoining");

// The single source of decimal places here, so that monthlyDue and the zero test on its result
// round alike.
int decimals()
{
    return vouchertypes::amountDecimals();
}

// Months are compared by their first day, so 17 June and 30 June both become 1 June.
QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// The first days of the months a period owes dues for.
QSet<QDate> monthsOf(const QDate &from, const QDate &to)
{
    QSet<QDate> months;
    // The check also keeps the loop below finite: a null date stays null under addMonths and sorts
    // before any valid date, so a missing start would never pass the end.
    if (!from.isValid() || !to.isValid())
        return months;
    // Starting from the first day counts a partly covered month in full and keeps the steps even,
    // where stepping from 31 January would slip to the 28th. 15 June to 3 August gives 1 June, 1
    // July and 1 August; 1 September is past the end.
    for (QDate month = firstOfMonth(from); month <= to; month = month.addMonths(1))
        months.insert(month);
    return months;
}

// What the row owes a month after its concession, as the writer reckons it.
double monthlyDue(const Row &row)
{
    // Fee and fixed concession are rounded before they are combined, and the result again. A fee
    // of 1000 with 250 off leaves 750; with 1200 off it leaves 0, because a concession larger than
    // the fee never turns into a credit.
    const int places = decimals();
    const double fee = shell::roundAmount(row.fee, places);
    const double off =
        students::ConcessionOn(fee, row.concessionPer, shell::roundAmount(row.concessionAmt, places), places);
    return shell::roundAmount(std::max(fee - off, 0.0), places);
}

// The rows the first pass keeps: a row with no stop and no bus leaves the joining.
QList<int> keptRows(const Joining &joining)
{
    // Returns positions in joining.rows, not copies, so that a refusal can point the user to the
    // row in the grid.
    QList<int> kept;
    for (int r = 0; r < joining.rows.size(); ++r)
        if (!joining.rows[r].dropped())
            kept.append(r);
    return kept;
}

// The due months of this joining's bus fee that receipts settled for the student; cancelled
// receipts count, since their lines still name the months. The student is the receipt's: the
// receipt save writes none on its lines.
QSet<QDate> settledMonths(db::Connection &company, qint64 vchId, qint64 studentId)
{
    // DISTINCT because several receipt lines can name the same month. The due month is stored as
    // text, so it is parsed and turned into its first day, the form monthsOf uses, which lets the
    // two sets be intersected.
    const db::Recordset lines = company.query(
        QStringLiteral("SELECT DISTINCT d.DueDate FROM tblFeesReceiptDetails d"
                       " JOIN tblFeesReceipt r ON r.VchID = d.VchID"
                       " WHERE d.FeesID = ? AND d.FeesJID = ? AND r.StudentID = ?"),
        {Bus::BusFeesId, vchId, studentId});
    QSet<QDate> months;
    for (int i = 0; i < lines.recordCount(); ++i) {
        const students::DueMonth month = students::DueMonth::parse(
            lines.value(i, QStringLiteral("DueDate")).toString());
        // Text that names no month is passed over; it cannot hold back any change.
        if (month.isValid())
            months.insert(month.firstDay());
    }
    return months;
}

// For the fixed texts, which are read as Latin-1; refusals that name a student build their Refused
// directly. Row -1 means that no row is concerned.
Refused refusal(Refused::Reason reason, const char *text, ui::MsgStyle style, Refused::Focus focus, int row = -1)
{
    return Refused(reason, QString::fromLatin1(text), style, focus, row);
}

// Every refusal in the order the user meets them; the rows to write, in grid order.
QList<int> refuse(db::Connection &company, const Joining &joining)
{
    using Reason = Refused::Reason;
    using Focus = Refused::Focus;
    // The voucher-wide conditions come first: they are cheap and need no row, and without a cost
    // centre or a class none of the row checks below would matter.
    if (Bus::BusFeesCostCentre(company) < 1)
        throw refusal(Reason::NoCostCentre, NoCostCentreText, ui::MsgInformation, Focus::None);
    if (joining.vchNo == 0)
        throw refusal(Reason::NoNumber, NoNumberText, ui::MsgInformation, Focus::Number);
    if (joining.classId == 0)
        throw refusal(Reason::NoClass, NoClassText, ui::MsgInformation, Focus::Class);

    // The row indexes are kept in grid order, which later becomes the order of the stored serial
    // numbers.
    const QList<int> kept = keptRows(joining);
    for (int r : kept) {
        const Row &row = joining.rows[r];
        const bool cellsFilled = !row.admissionNo.isEmpty() && !row.studentName.isEmpty() && row.fromDate.isValid()
            && row.toDate.isValid();
        // Both conditions must fail: a row that lacks one of its first cells is still accepted
        // here when its ids and dates are complete. Rows with their first cells filled but
        // incomplete are left for the last loop.
        if (!cellsFilled && !row.complete())
            throw refusal(Reason::InvalidEntries, InvalidEntriesText, ui::MsgCritical, Focus::Row, r);
    }

    // A stored row gives up the months of its stored period that it no longer owes: dropped,
    // its fee cleared or waived, or its period shortened. None of them may be a month a
    // receipt of this joining settled.
    const QSet<int> keptSet(kept.cbegin(), kept.cend());
    QList<int> toWrite;
    // This goes over all rows, not just the kept ones, because a dropped row that was loaded gives
    // up its whole stored period and has to be checked too.
    for (int r = 0; r < joining.rows.size(); ++r) {
        const Row &row = joining.rows[r];
        const bool written = keptSet.contains(r) && row.complete();
        if (row.loaded && !joining.isNew()) {
            // A row whose due comes to zero owes no month, so a full concession gives up as much
            // as dropping the row does.
            const bool owes = written && !shell::isZeroAmount(monthlyDue(row), decimals());
            const QSet<QDate> owed = owes ? monthsOf(row.fromDate, row.toDate) : QSet<QDate>();
            // Stored months minus owed months. A row stored for 1 April to 30 June and shortened
            // to 31 May loses only 1 June, so the save is refused if a receipt settled June, while
            // receipts for April and May do not matter. Lengthening the period loses nothing and
            // skips the receipt query.
            QSet<QDate> lost = monthsOf(row.storedFrom, row.storedTo);
            lost.subtract(owed);
            if (!lost.isEmpty() && lost.intersects(settledMonths(company, joining.vchId, row.studentId)))
                throw Refused(Reason::SettledMonths,
                              QStringLiteral("Cannot Delete FeesJoiningDetails of ") + row.admissionNo
                                  + QStringLiteral(" / ") + row.studentName
                                  + QStringLiteral(". FeesJoiningDetails is associated with fees receipt."),
                              ui::MsgInformation, Focus::Row, r);
        }
        if (!written)
            continue;
        toWrite.append(r);
        // Membership is tested only for a new joining, so a stored one can still be edited after a
        // student has left the class. The semester is not part of the test.
        if (joining.isNew()) {
            const db::Recordset member = company.query(
                QStringLiteral("SELECT ClassID FROM tblClassStudents WHERE StudentID = ? AND ClassID = ?"),
                {row.studentId, joining.classId});
            if (member.isEmpty())
                throw refusal(Reason::NotOfClass, NotOfClassText, ui::MsgInformation, Focus::Class);
        }
    }
    // Tested before the incomplete rows, so a joining with no complete row at all gets this
    // general message instead of one about a single student.
    if (toWrite.isEmpty())
        throw refusal(Reason::NoCompleteRow, NoCompleteRowText, ui::MsgCritical, Focus::None);

    // A row with its first cells filled but not complete would silently lose its student: the
    // whole joining waits until it is put right.
    for (int r : kept)
        if (!joining.rows[r].complete())
            throw Refused(Reason::IncompleteRow,
                          QStringLiteral("Please select busjoining data properly for the student ")
                              + joining.rows[r].studentName + QStringLiteral(" Save Aborted "),
                          ui::MsgCritical, Focus::Row, r);
    // Past the loop above each kept row is complete, so the rows returned are exactly the kept
    // ones.
    return toWrite;
}

// Cuts off any fraction: a text read as 10.75 gives 10.
qint64 leadingNumber(const QString &text)
{
    return qint64(shell::NumberIn(text));
}

} // namespace

// What a row needs to be written: student, route, stop, both buses and both dates. The fee is not
// part of it, so a row with fee 0 can be complete.
bool Row::complete() const
{
    return studentId != 0 && routeId != 0 && busStopId != 0 && carrierIdFn != 0 && carrierIdAn != 0
        && fromDate.isValid() && toDate.isValid();
}

// Route, student and fee are ignored here: clearing the stop and both buses is how a row is taken
// out. With one of the three still set the row stays, and must then be complete.
bool Row::dropped() const
{
    return busStopId == 0 && carrierIdFn == 0 && carrierIdAn == 0;
}

// The text also goes to the UserError base, so code that catches only UserError can still show it;
// the reason, focus and row serve a window that wants to move to the place concerned.
Refused::Refused(Reason reason, const QString &text, ui::MsgStyle style, Focus focus, int row)
    : shell::UserError(text, style)
    , m_reason(reason)
    , m_text(text)
    , m_focus(focus)
    , m_row(row)
{}

// Writes nothing. A refusal is thrown before any question is gathered, and since Save asks none of
// these questions, the caller has to put them to the user beforehand.
QList<Question> Check(db::Connection &company, const Joining &joining)
{
    QList<Question> questions;
    for (int r : refuse(company, joining)) {
        // Two periods overlap when each starts no later than the other ends, which is why toDate
        // is bound before fromDate. For a row from 1 June to 31 August, another joining from 1
        // April to 31 December is found. Rows of this same VchID are left out, and the voucher
        // type is not looked at.
        const Row &row = joining.rows[r];
        // Any overlap at all: a joining that encloses the period charges its months twice too.
        const db::Recordset other = company.query(
            QStringLiteral("SELECT StudentID FROM tblBusJoining"
                           " WHERE VchID <> ? AND StudentID = ? AND FromDate <= ? AND ToDate >= ?")
                + company.dialect().limit(1),
            {joining.vchId, row.studentId, row.toDate, row.fromDate});
        if (!other.isEmpty())
            questions.append({r,
                              QStringLiteral("The student ") + row.admissionNo + QStringLiteral(" - ") + row.studentName
                                  + QStringLiteral(" seems to have another bus joining. Do you like to"
                                                   " continue anyway?")});
    }
    return questions;
}

Saved Save(db::Transaction &transaction, const Joining &joining)
{
    CheckAmounts(joining);
    db::Connection &company = transaction.connection();
    // The receipts' lock, taken as the receipt save takes it, before the months a receipt
    // settled are read again: a receipt of a month this edit takes away waits for it.
    vouchertypes::mdlAccounts::LockBooks(transaction);
    // Repeats the refusals of Check, because receipts and memberships may have changed since then.
    // Moved above the lock, it could pass a month that a receipt settles a moment later.
    const QList<int> toWrite = refuse(company, joining);

    Bus::Voucher voucher{
        .vchId = joining.vchId, .vchNo = joining.vchNo, .vchDate = joining.vchDate, .vchTypeId = joining.vchTypeId};
    // The id is counted over the whole table, the number only within the voucher type, and both
    // replace what the joining carried: the number shown to the user was only a proposal, so
    // callers should use the one in Saved.
    if (joining.isNew()) {
        voucher.vchId = db::NextId(transaction, BusJoiningTable, QStringLiteral("VchID"));
        voucher.vchNo = db::NextId(transaction, BusJoiningTable, QStringLiteral("VchNo"),
                                   db::Where().eq(QStringLiteral("VchtypeID"), joining.vchTypeId));
    } else {
        // An edit keeps its id, since receipt lines refer to the joining by it. The old rows and
        // postings have to go before the loop writes new ones, or the joining would stand there
        // twice. The posting is found by voucher type and RefNO, which holds the joining's id, not
        // its number.
        company.execute(QStringLiteral("DELETE FROM tblBusJoining WHERE VchID = ?"), {joining.vchId});
        students::FeesHistoryEntry document;
        document.VchTypeID = joining.vchTypeId;
        document.RefNO = QString::number(joining.vchId);
        students::FeeLink::postFeesHistory(transaction, document, students::FeesPosting::Remove);
    }

    Saved saved{.vchId = voucher.vchId, .vchNo = voucher.vchNo};
    // Fine day, fine, concession template and class belong to the joining as a whole but are
    // stored on each row, so the texts are turned into numbers once, before the loop.
    const qint64 fineDay = leadingNumber(joining.fineDay);
    const double fine = shell::NumberIn(joining.fine);
    // Counts the written rows from 1 without gaps: if the second of four grid rows was dropped,
    // the others get 1, 2 and 3. Read sorts by this number, so the grid comes back in the same
    // order.
    int slNo = 0;
    for (int r : toWrite) {
        const Row &row = joining.rows[r];
        Bus::BusLine line{.studentId = row.studentId,
                          .classId = joining.classId,
                          .semesterId = joining.semesterId,
                          .fromDate = row.fromDate,
                          .toDate = row.toDate,
                          .routeId = row.routeId,
                          .busStopId = row.busStopId,
                          .carrierIdFn = row.carrierIdFn,
                          .carrierIdAn = row.carrierIdAn,
                          .fee = row.fee,
                          .concessionId = joining.concessionId,
                          .concession = Bus::Concession{row.concessionPer, row.concessionAmt},
                          .duesDate = joining.vchDate,
                          .slNo = ++slNo,
                          .fineDay = fineDay,
                          .fine = fine,
                          .underVoucherType = true};
        saved.dues += Bus::WriteBusLine(transaction, voucher, line).dues;
        ++saved.rows;
    }
    return saved;
}

// The number is passed separately because a new joining gets its own only in Save. The class and
// concession names are taken from the joining; Read fills in just their ids, so the caller has to
// set the names.
QString Description(const Joining &joining, qint64 vchNo)
{
    return QStringLiteral("VchNo ") + QString::number(vchNo) + QStringLiteral(" VchDate ")
        + shell::DateText(joining.vchDate) + QStringLiteral(" Class ") + joining.className
        + QStringLiteral(" Concession Template ") + joining.concessionName + QStringLiteral(" Fine Day ")
        + joining.fineDay + QStringLiteral(" Fine ") + joining.fine;
}

// Call it after Save, whose result supplies the number. For an edit, oldData has to be described
// before the joining is changed; for a new joining it is ignored and an empty text is logged.
void WriteAudit(db::Connection &company, const Joining &joining, const Saved &saved, const QString &oldData)
{
    const QString of = joining.vchTypeName + QStringLiteral(" Of VchtypeID ") + QString::number(joining.vchTypeId)
        + QStringLiteral(" and Vchtype ") + joining.vchTypeName;
    const QString details = Description(joining, saved.vchNo);
    if (joining.isNew())
        shell::InsertUserLog(company, shell::UserLogNew, QStringLiteral("Created ") + of, QString(), details);
    else
        shell::InsertUserLog(company, shell::UserLogUpdate, QStringLiteral("Edited ") + of, oldData, details);
}

// An empty result means the joining may be deleted. Cancelled receipts do not count here, unlike
// in settledMonths, and a receipt line is matched by either FeesJID or FSID.
QString DeleteRefusal(db::Connection &company, qint64 vchTypeId, qint64 vchId)
{
    const bool receipted = !company
                                .query(QStringLiteral(
                                           "SELECT d.VchID FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r"
                                           " ON r.VchID = d.VchID WHERE COALESCE(r.Cancelled, 0) = 0 AND d.FeesID = ?"
                                           " AND d.FJVchtypeID = ? AND (d.FeesJID = ? OR d.FSID = ?)")
                                           + company.dialect().limit(1),
                                       {Bus::BusFeesId, vchTypeId, vchId, vchId})
                                .isEmpty();
    if (receipted)
        return QString::fromLatin1(UsedByReceiptText);
    // Looks for bus-fee postings that carry this id under a different voucher type. Rows whose two
    // amounts add up to 0 are passed over, and null amounts count as 0.
    const bool postedElsewhere =
        !company
             .query(QStringLiteral("SELECT FJID FROM tblFeesHistory WHERE FeesID = ? AND VchTypeID <> ? AND FJID = ?"
                                   " AND COALESCE(Amountd, 0) + COALESCE(Amountc, 0) > 0")
                        + company.dialect().limit(1),
                    {Bus::BusFeesId, vchTypeId, vchId})
             .isEmpty();
    if (postedElsewhere)
        return QString::fromLatin1(PostedElsewhereText);
    return {};
}

void Delete(db::Transaction &transaction, qint64 vchTypeId, qint64 vchId)
{
    db::Connection &company = transaction.connection();
    vouchertypes::mdlAccounts::LockBooks(transaction);
    // Asked again under the lock even if the caller has already done so, since a receipt may have
    // been saved in between. Throwing here leaves rows and postings as they were.
    if (const QString refusal = DeleteRefusal(company, vchTypeId, vchId); !refusal.isEmpty())
        throw shell::UserError(refusal, ui::MsgInformation);
    company.execute(QStringLiteral("DELETE FROM tblBusJoining WHERE VchID = ?"), {vchId});
    students::FeesHistoryEntry document;
    document.VchTypeID = vchTypeId;
    document.RefNO = QString::number(vchId);
    students::FeeLink::postFeesHistory(transaction, document, students::FeesPosting::Remove);
}

Joining Read(db::Connection &company, qint64 vchId)
{
    // The left join keeps a row whose student no longer exists; it comes back with empty name and
    // admission number. ID settles the order of rows with the same SlNo.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT b.*, s.AdmissionNo, s.StudentName FROM tblBusJoining b"
                       " LEFT JOIN tblStudent s ON s.StudentID = b.StudentID"
                       " WHERE b.VchID = ? ORDER BY b.SlNo, b.ID"),
        {vchId});
    Joining joining;
    // An unknown id gives a default Joining without rows instead of an error, so the caller has to
    // check for that.
    if (rows.isEmpty())
        return joining;
    // The joining has no header record: its own fields are repeated on each row, and the first row
    // supplies them.
    const auto id = [&](const char *column) { return rows.value(0, QLatin1String(column)).toLongLong(); };
    joining.vchId = vchId;
    joining.vchNo = id("VchNo");
    joining.vchDate = db::toDate(rows.value(0, QStringLiteral("VchDate")));
    joining.vchTypeId = id("VchtypeID");
    joining.classId = id("ClassID");
    joining.semesterId = id("SemesterID");
    joining.concessionId = id("ConcessionID");
    joining.fineDay = QString::number(id("FineDate"));
    // Fifteen significant digits bring the amount back as entered, without trailing zeros: 12.5
    // stays 12.5. The default of six would turn 1234567.5 into 1.23457e+06.
    joining.fine = QString::number(rows.value(0, QStringLiteral("Fine")).toDouble(), 'g', 15);
    for (int i = 0; i < rows.recordCount(); ++i) {
        const auto value = [&](const char *column) { return rows.value(i, QLatin1String(column)); };
        Row row{.studentId = value("StudentID").toLongLong(),
                .admissionNo = value("AdmissionNo").toString(),
                .studentName = value("StudentName").toString(),
                .fromDate = db::toDate(value("FromDate")),
                .toDate = db::toDate(value("ToDate")),
                .routeId = value("RouteID").toLongLong(),
                .busStopId = value("BusStopID").toLongLong(),
                .carrierIdFn = value("CarrierIDFN").toLongLong(),
                .carrierIdAn = value("CarrierIDAN").toLongLong(),
                .fee = value("Fees").toDouble(),
                .concessionPer = value("ConcessionPer").toDouble(),
                .concessionAmt = value("ConcessionAmt").toDouble(),
                .loaded = true};
        // Kept apart from fromDate and toDate, which the user may edit, so that refuse can work
        // out which stored months the row gives up.
        row.storedFrom = row.fromDate;
        row.storedTo = row.toDate;
        joining.rows.append(row);
    }
    return joining;
}

} // namespace tavrin::fees::BusJoiningSave
