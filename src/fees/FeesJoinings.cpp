/*
 * Turns a student's joined fee heads into stored rows and into dues in the fee history, and reads,
 * replaces or removes them again. A save checks the joining, takes the locks, compares what is
 * stored with what was loaded, removes the old rows and dues, and then writes one row per head
 * followed by the dues. JoiningDues works the dues out from the fee structure without writing
 * anything. Rows and dues are tied together by the joining's VchID, which the dues also carry as
 * text in RefNO. Locks have to come before the stored rows and receipts are read, because the
 * decision to remove rests on that reading.
 */
#include "FeesJoinings.h"

#include "FeeAmounts.h"
#include "StoredDocumentRows.h"

#include "students/DueConcession.h"
#include "students/DueMonth.h"

#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QVariantList>

#include <algorithm>

namespace tavrin::fees::FeesJoinings {

using students::FeesHistoryEntry;
using students::FeesPosting;

JoiningHasReceipts::JoiningHasReceipts() : std::runtime_error(HasReceiptsText) {}

namespace {

const QString JoiningTable = QStringLiteral("tblFeesJoining");
// Stored for "no closing date"; every reader takes it as open.
const QDate NoDate(1900, 1, 1);
const char InvalidFromDateText[] = "The joining date seems to be invalid. Please correct the entry and try again.";

// An invalid date has year and month 0, so the result is invalid too and callers can still test
// it.
QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// False both for an invalid date and for 1 January 1900, so the two forms of "no date" are treated
// alike.
bool isStoredDate(const QDate &date)
{
    return date.isValid() && date != NoDate;
}

bool samePeriod(const QString &period, const char *name)
{
    return period.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isMonthly(const QString &period)
{
    return samePeriod(period, "Monthly");
}

// Yearly and first-time dues name no month of their own: they carry the month the head was
// joined from.
bool datedFromTheJoining(const QString &period)
{
    return samePeriod(period, "Yearly") || samePeriod(period, "First Time") || samePeriod(period, "FirstTime");
}

// A head without an id is left out even when its grid row says "YES".
bool isJoined(const JoinedHead &head)
{
    return head.feesId > 0 && head.joined.trimmed().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

// A NULL column reads as 0, which the callers take as "none".
qint64 idOf(const db::Recordset &rows, int row, const char *column)
{
    return rows.value(row, QLatin1String(column)).toLongLong();
}

QString textOf(const db::Recordset &rows, int row, const char *column)
{
    const QVariant value = rows.value(row, QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

QVariantList idList(const QList<qint64> &ids)
{
    QVariantList values;
    values.reserve(ids.size());
    for (qint64 id : ids)
        values.append(id);
    return values;
}

// The pointers lead into joining.heads, so that list must not be changed while the result is in
// use. SaveJoining only sets the joining's numbers in the meantime.
QList<const JoinedHead *> joinedHeads(const Joining &joining)
{
    QList<const JoinedHead *> heads;
    for (const JoinedHead &head : joining.heads)
        if (isJoined(head))
            heads.append(&head);
    return heads;
}

// The joining's stored rows: their heads and the student they belong to.
struct Stored
{
    bool exists = false;
    // The student and number are taken from each row in turn, so the last row by ID decides; the
    // rows of one joining are expected to agree on them.
    qint64 studentId = 0;
    qint64 vchNo = 0;
    // Each head once, in the order its first row was stored.
    QList<qint64> heads;
};

Stored storedJoining(db::Connection &company, qint64 vchId)
{
    Stored stored;
    if (vchId <= 0)
        return stored;
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, StudentID, VchNo FROM tblFeesJoining WHERE VchID = ? ORDER BY ID"), {vchId});
    for (int r = 0; r < rows.recordCount(); ++r) {
        stored.exists = true;
        stored.studentId = idOf(rows, r, "StudentID");
        stored.vchNo = idOf(rows, r, "VchNo");
        const qint64 feesId = idOf(rows, r, "FeesID");
        if (!stored.heads.contains(feesId))
            stored.heads.append(feesId);
    }
    return stored;
}

// Whether an uncancelled receipt of the student, or a credit of another voucher type, settles
// a due of the joining: of the heads given, or of any head when none are given. Such a joining
// keeps those dues, so its rows cannot go.
bool settledByReceipts(db::Connection &company, qint64 vchId, qint64 vchTypeId, qint64 studentId,
                       const QList<qint64> &heads)
{
    // An empty list widens the question to the whole joining. A caller asking about particular
    // heads must therefore not call with none: SaveJoining checks for that first, while
    // DeleteJoining passes none on purpose.
    const bool everyHead = heads.isEmpty();
    QString headFilter;
    QVariantList params{vchId, studentId, 0};
    if (!everyHead) {
        // The head filter stands last in the statement, so its ids go after the three fixed
        // parameters; the credits query below keeps the same order.
        headFilter = QStringLiteral(" AND d.FeesID IN (") + db::placeholders(heads.size()) + u')';
        params += idList(heads);
    }
    const db::Recordset receipts = company.query(
        QStringLiteral("SELECT COUNT(*) AS Lines FROM tblFeesReceiptDetails d"
                       " JOIN tblFeesReceipt r ON r.VchID = d.VchID"
                       " WHERE d.FeesJID = ? AND r.StudentID = ? AND COALESCE(r.Cancelled, 0) = ?")
            + headFilter,
        params);
    if (idOf(receipts, 0, "Lines") > 0)
        return true;

    QString creditHeads;
    QVariantList creditParams{vchId, studentId, vchTypeId};
    if (!everyHead) {
        creditHeads = QStringLiteral(" AND FeesID IN (") + db::placeholders(heads.size()) + u')';
        creditParams += idList(heads);
    }
    // The joining's own voucher type is left out, so only credits posted by other vouchers count.
    const db::Recordset credits = company.query(
        QStringLiteral("SELECT Amountc FROM tblFeesHistory"
                       " WHERE FJID = ? AND StudentID = ? AND VchTypeID <> ? AND Amountc IS NOT NULL")
            + creditHeads,
        creditParams);
    const int decimals = vouchertypes::amountDecimals();
    // The comparison is made here at the company's decimals, and only a credit above zero counts
    // as settling.
    for (int r = 0; r < credits.recordCount(); ++r)
        if (shell::compareAmount(credits.value(r, QStringLiteral("Amountc")).toDouble(), 0, decimals) > 0)
            return true;
    return false;
}

// The joinings' lock in the order every writer of them takes it (memberships, fees joinings,
// bus joinings), then the books' locks as a receipt takes them: whatever a receipt settles of the
// joining is read under them, so no receipt commits between the look and the removal.
void lockForJoining(db::Transaction &transaction)
{
    transaction.lock(JoiningTable);
    vouchertypes::mdlAccounts::LockBooks(transaction);
}

// An edit is written only over the joining it was loaded from: one deleted on another
// workstation meanwhile (its id perhaps taken by another joining since) is not brought back, and
// one saved there since is not overwritten with what this workstation read before.
void refuseStaleEdit(db::Connection &company, const Joining &joining, const Stored &stored)
{
    // Without a loaded student there is nothing to compare with: the joining is new, or was put
    // together without ReadJoining.
    if (joining.loadedStudentId <= 0)
        return;
    // The student is compared as well as the id, because an id that was freed and taken again
    // would otherwise look like the same joining.
    if (!stored.exists || stored.studentId != joining.loadedStudentId)
        throw FeeDocumentChanged(QString::fromLatin1(JoiningChangedText));
    StoredDocumentRows::RefuseChangedRows(company, StoredDocumentRows::Document::Joining, joining.vchId,
                                          joining.loadedRows, JoiningChangedText);
}

void removeRowsAndDues(db::Transaction &transaction, qint64 vchId, qint64 vchTypeId)
{
    transaction.connection().execute(QStringLiteral("DELETE FROM tblFeesJoining WHERE VchID = ?"), {vchId});
    // The removal names the dues by voucher type and by the VchID as text, the same two values
    // JoiningDues puts on each due. If one side changes, the other has to follow, or old dues
    // would stay beside the new ones.
    FeesHistoryEntry removal;
    removal.VchTypeID = vchTypeId;
    removal.RefNO = QString::number(vchId);
    students::FeeLink::postFeesHistory(transaction, removal, FeesPosting::Remove);
}

// The concession on one due: a percentage, when the head has one, takes the place of its
// amount; never more than the due itself, so that no concession leaves the student owing less
// than nothing on one head to be taken off his others.
double concessionOn(double amount, const JoinedHead &head, int decimals)
{
    return students::ConcessionOn(amount, head.concessionPer, head.concessionAmt, decimals);
}

// One non-zero, non-fine line of the joining's structure.
struct StructureLine
{
    qint64 feesId = 0;
    qint64 ccId = 0;
    QString period;     // the line's own period
    QString headPeriod; // the head's collection period
    QString dueDate;    // "June/2021"; empty when the line names no month
    QDate month;        // the first day of its month; invalid when it names none
    double amount = 0;
};

// The non-fine lines of the structure, grouped by head. The list of heads must not be empty, since
// it fills an IN list; JoiningDues returns before calling when it has none.
QHash<qint64, QList<StructureLine>> structureLines(db::Connection &company, qint64 fsId, const QList<qint64> &heads)
{
    QVariantList params{fsId, QStringLiteral("Fine")};
    params += idList(heads);
    // A line whose Period is NULL is dropped as well, as NULL <> 'Fine' is not true in SQL. Month
    // holds a name, so this order is alphabetical within a year (April, August, July) and
    // JoiningDues has to sort by date afterwards.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT d.FeesID, f.CCID, f.CollectionPeriod, d.Period, d.Month, d.Year, d.Amount"
                       " FROM tblFeesStructureDetails d JOIN tblFees f ON f.FeesID = d.FeesID"
                       " WHERE d.FSID = ? AND d.Period <> ? AND d.FeesID IN (")
            + db::placeholders(heads.size())
            + QStringLiteral(") ORDER BY d.FeesID, d.Period, d.Year, d.Month, d.Amount"),
        params);
    const int decimals = vouchertypes::amountDecimals();
    QHash<qint64, QList<StructureLine>> lines;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const double amount = rows.value(r, QStringLiteral("Amount")).toDouble();
        if (shell::isZeroAmount(amount, decimals))
            continue;
        StructureLine line{.feesId = idOf(rows, r, "FeesID"),
                           .ccId = idOf(rows, r, "CCID"),
                           .period = textOf(rows, r, "Period"),
                           .headPeriod = textOf(rows, r, "CollectionPeriod"),
                           .amount = amount};
        const QString monthName = textOf(rows, r, "Month");
        const QVariant year = rows.value(r, QStringLiteral("Year"));
        // Both parts are needed to place a line in time. With either missing, dueDate stays empty
        // and month stays invalid, which JoiningDues reads as "names no month".
        if (!monthName.trimmed().isEmpty() && !year.isNull()) {
            line.dueDate = students::DueMonth::structureText(monthName, year.toLongLong());
            line.month = students::DueMonth::parse(line.dueDate).firstDay();
        }
        lines[line.feesId].append(line);
    }
    return lines;
}

} // namespace

QList<FeesHistoryEntry> JoiningDues(db::Connection &company, const Joining &joining)
{
    const QList<const JoinedHead *> heads = joinedHeads(joining);
    // Besides saving the query, this keeps structureLines from being given an empty list of heads.
    if (heads.isEmpty() || joining.fsId <= 0)
        return {};
    QList<qint64> headIds;
    for (const JoinedHead *head : heads)
        if (!headIds.contains(head->feesId))
            headIds.append(head->feesId);
    const QHash<qint64, QList<StructureLine>> lines = structureLines(company, joining.fsId, headIds);
    const int decimals = vouchertypes::amountDecimals();
    const bool closes = isStoredDate(joining.closingDate);

    QList<FeesHistoryEntry> dues;
    for (const JoinedHead *head : heads) {
        // SaveJoining has already refused such a head, so this concerns callers that ask for the
        // dues directly: the head simply yields none.
        if (!head->fromDate.isValid())
            continue;
        // Whole months are compared, so a from-date of 17 June 2021 becomes 1 June: June's line is
        // billed in full and May's is not.
        const QDate fromMonth = firstOfMonth(head->fromDate);
        QList<FeesHistoryEntry> ofHead;
        for (const StructureLine &line : lines.value(head->feesId)) {
            if (isMonthly(line.period)) {
                // A month the structure names but no calendar knows cannot be placed after the
                // from-date, and is not billed.
                if (!line.month.isValid() || line.month < fromMonth)
                    continue;
            } else if (!datedFromTheJoining(line.period)) {
                // A line of some other period, neither monthly nor yearly or first-time, yields no
                // due.
                continue;
            }
            // The first day of the line's month is compared with the closing date itself. Closing
            // on 15 August keeps August, which began before it, and drops September; closing on 1
            // August drops August too. Lines without a month are not affected by closing.
            if (closes && line.month.isValid() && line.month >= joining.closingDate)
                continue;

            // The head's period as given in the joining goes before the one in the fee's own
            // record. It is what the due shows, whereas the choice of lines above went by the
            // line's own period.
            const QString period = head->period.trimmed().isEmpty() ? line.headPeriod : head->period;
            QDate dated = line.month.isValid() ? line.month : firstOfMonth(joining.vchDate);
            // Either period is enough. With a from-date in June 2021, a monthly line for August
            // under a head collected "Yearly" is dated 1 June 2021, while its DueDate text still
            // names August.
            if (datedFromTheJoining(period) || datedFromTheJoining(line.period))
                dated = fromMonth;

            const double concession = concessionOn(line.amount, *head, decimals);
            const double amountDue = shell::roundAmount(line.amount - concession, decimals);
            // A due wholly taken up by its concession is not posted: 500 with a concession of 500
            // leaves 0. With a concession of 50 it would be posted as 450.
            if (shell::isZeroAmount(amountDue, decimals))
                continue;

            FeesHistoryEntry due;
            due.VchTypeID = joining.vchTypeId;
            due.FJVchtypeID = joining.vchTypeId;
            due.RefNO = QString::number(joining.vchId);
            due.FJID = joining.vchId;
            due.StudentID = joining.studentId;
            due.CCID = line.ccId;
            due.ClassID = joining.classId;
            due.SemesterID = joining.semesterId;
            due.FSID = joining.fsId;
            due.FineFSID = joining.fsId;
            due.Division = joining.division;
            due.FeesID = head->feesId;
            // The amount after concession; the concession itself is only recorded beside it and
            // must not be taken off again.
            due.Amountd = amountDue;
            due.VchDate = joining.vchDate;
            due.DueDate = line.dueDate;
            due.FeesDate = dated;
            due.FeesDueDate = dated;
            due.Period = period;
            // A percentage is recorded even where it comes to nothing after rounding, as 1 percent
            // of 0.20 does at two decimals. The amount recorded is the one worked out for this
            // line, not the head's entered amount.
            if (!shell::isZeroAmount(concession, decimals) || !shell::isZeroAmount(head->concessionPer, decimals)) {
                due.ConcessionID = joining.concessionId;
                due.ConcessionPer = head->concessionPer;
                due.ConcessionAmt = shell::roundAmount(concession, decimals);
            }
            due.VchNo = QString::number(joining.vchNo);
            ofHead.append(due);
        }
        // Only the dues within one head are sorted, so the heads keep the order given. Being
        // stable, the sort leaves dues of the same date, such as several yearly lines, in the
        // order of the query.
        std::stable_sort(ofHead.begin(), ofHead.end(),
                         [](const FeesHistoryEntry &a, const FeesHistoryEntry &b) { return a.FeesDate < b.FeesDate; });
        dues += ofHead;
    }
    return dues;
}

void SaveJoining(db::Transaction &transaction, Joining &joining, const SaveOptions &options)
{
    // The checks on the joining itself come before the locks, so a refused entry holds up no other
    // workstation.
    CheckAmounts(joining);
    db::Connection &company = transaction.connection();
    const QList<const JoinedHead *> heads = joinedHeads(joining);
    for (const JoinedHead *head : heads)
        if (!head->fromDate.isValid())
            throw students::FeesPostingRefused(QString::fromLatin1(InvalidFromDateText));

    lockForJoining(transaction);
    // Read only after the locks, as both the stale check and the receipt check depend on these
    // rows staying as they are until the commit.
    const Stored stored = storedJoining(company, joining.vchId);
    refuseStaleEdit(company, joining, stored);
    if (stored.exists) {
        // A head that loses its row loses its dues; receipts that settled them would be left
        // crediting dues that no longer exist.
        QList<qint64> losing;
        // With heads 1, 2 and 3 stored and 1 and 3 joined now, only 2 is losing its row. Kept
        // heads are not asked about, so a joining with receipts can still be edited as long as the
        // settled heads remain.
        for (qint64 feesId : stored.heads) {
            const bool kept = std::any_of(heads.begin(), heads.end(),
                                          [feesId](const JoinedHead *head) { return head->feesId == feesId; });
            if (!kept)
                losing.append(feesId);
        }
        // The stored student is used, because the edit may name a different one from the one the
        // existing receipts were made out to. The test for an empty list matters:
        // settledByReceipts would take it to mean every head.
        if (!losing.isEmpty() && settledByReceipts(company, joining.vchId, joining.vchTypeId, stored.studentId, losing))
            throw JoiningHasReceipts();
    }

    if (joining.vchId <= 0)
        joining.vchId = db::NextId(transaction, JoiningTable, QStringLiteral("VchID"));
    // A number already on the joining is kept. Otherwise the stored number is used again, and only
    // a joining with neither takes the next one, counted separately for each voucher type.
    if (joining.vchNo <= 0)
        joining.vchNo = stored.vchNo > 0 ? stored.vchNo
                                         : db::NextId(transaction, JoiningTable, QStringLiteral("VchNo"),
                                                      db::Where().eq(QStringLiteral("VchtypeID"), joining.vchTypeId));
    // This must come before the inserts below, which would otherwise add a second set of rows and
    // dues under the same VchID. When no head is joined any more, the removal is all that remains
    // of the edit.
    if (stored.exists)
        removeRowsAndDues(transaction, joining.vchId, joining.vchTypeId);

    const int decimals = vouchertypes::amountDecimals();
    const QDate closing = isStoredDate(joining.closingDate) ? joining.closingDate : NoDate;
    // The statement names the older columns in either case, so without the option they are bound
    // as NULLs that still carry their column's type.
    const QVariant olderId = options.alsoOlderColumns ? QVariant(joining.vchId)
                                                      : QVariant(QMetaType(QMetaType::LongLong));
    const QVariant olderDate = options.alsoOlderColumns ? QVariant(joining.vchDate)
                                                        : QVariant(QMetaType(QMetaType::QDate));
    for (const JoinedHead *head : heads) {
        // The from-date is stored as the first of its month, and Joined as plain "YES" however the
        // grid spelled it. The concession stored is the one entered for the head, not the figure
        // worked out for each due.
        company.execute(
            QStringLiteral("INSERT INTO tblFeesJoining (VchID, VchNo, VchDate, FromDate, StudentID, FSID, Joined,"
                           " FeesID, ClassID, SemesterID, UserName, StaffID, VchtypeID, ConcessionPer, ConcessionAmt,"
                           " ConcessionID, ClosingDate, CCID, FeesJID, FJDate)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {joining.vchId,
             joining.vchNo,
             joining.vchDate,
             firstOfMonth(head->fromDate),
             joining.studentId,
             joining.fsId,
             QStringLiteral("YES"),
             head->feesId,
             joining.classId,
             joining.semesterId,
             joining.userName,
             joining.staffId,
             joining.vchTypeId,
             head->concessionPer,
             shell::roundAmount(head->concessionAmt, decimals),
             joining.concessionId,
             closing,
             head->ccId,
             olderId,
             olderDate});
    }
    // A membership that already names a joining keeps it, with NULL counting as none. Without
    // heads no row was written, so there is nothing to link to.
    if (!heads.isEmpty())
        company.execute(QStringLiteral("UPDATE tblClassStudents SET FeesJoiningID = ?"
                                       " WHERE ClassID = ? AND SemesterID = ? AND StudentID = ?"
                                       " AND COALESCE(FeesJoiningID, 0) = 0"),
                        {joining.vchId, joining.classId, joining.semesterId, joining.studentId});

    // The dues are worked out last because each one carries the VchID and VchNo settled above.
    for (const FeesHistoryEntry &due : JoiningDues(company, joining))
        students::FeeLink::postFeesHistory(transaction, due, FeesPosting::Insert);
}

std::optional<Joining> ReadJoining(db::Connection &company, qint64 vchId)
{
    if (vchId <= 0)
        return std::nullopt;
    // The outer joins keep a row whose fee record or structure lines are gone; its name is then
    // empty and its average 0. The average covers every line of the head, fines and zero lines
    // included: 100, 200 and a fine of 30 show as 110.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT j.VchNo, j.VchDate, j.VchtypeID, j.StudentID, j.FSID, j.ClassID, j.SemesterID,"
                       " j.StaffID, j.ConcessionID, j.ClosingDate, j.UserName, j.FeesID, j.Joined, j.FromDate,"
                       " j.ConcessionPer, j.ConcessionAmt, j.CCID, f.FeesName, f.CollectionPeriod, a.AvgAmount"
                       " FROM tblFeesJoining j"
                       " LEFT JOIN tblFees f ON f.FeesID = j.FeesID"
                       " LEFT JOIN (SELECT FSID, FeesID, AVG(Amount) AS AvgAmount FROM tblFeesStructureDetails"
                       " GROUP BY FSID, FeesID) a ON a.FSID = j.FSID AND a.FeesID = j.FeesID"
                       " WHERE j.VchID = ? ORDER BY j.ID"),
        {vchId});
    if (rows.isEmpty())
        return std::nullopt;
    // Read once for the whole joining, so each head below needs only a lookup.
    const QSet<qint64> paid = HeadsWithReceipts(company, vchId);
    Joining joining;
    joining.vchId = vchId;
    joining.vchNo = idOf(rows, 0, "VchNo");
    // Kept apart from studentId, which the edit may change: refuseStaleEdit needs the student as
    // stored.
    joining.loadedStudentId = idOf(rows, 0, "StudentID");
    joining.loadedRows = StoredDocumentRows::ReadStoredRows(company, StoredDocumentRows::Document::Joining, vchId);
    joining.vchDate = db::toDate(rows.value(0, QStringLiteral("VchDate")));
    joining.vchTypeId = idOf(rows, 0, "VchtypeID");
    joining.studentId = idOf(rows, 0, "StudentID");
    joining.fsId = idOf(rows, 0, "FSID");
    joining.classId = idOf(rows, 0, "ClassID");
    joining.semesterId = idOf(rows, 0, "SemesterID");
    joining.staffId = idOf(rows, 0, "StaffID");
    joining.concessionId = idOf(rows, 0, "ConcessionID");
    const QDate closing = db::toDate(rows.value(0, QStringLiteral("ClosingDate")));
    // The stored 1 January 1900 becomes an invalid date again, the reverse of what SaveJoining
    // writes.
    joining.closingDate = isStoredDate(closing) ? closing : QDate();
    joining.userName = textOf(rows, 0, "UserName");
    // The fields above come from the first row, as they are repeated on each row of the joining;
    // only what belongs to a head is read row by row.
    for (int r = 0; r < rows.recordCount(); ++r) {
        JoinedHead head;
        head.feesId = idOf(rows, r, "FeesID");
        head.feesName = textOf(rows, r, "FeesName");
        head.avgAmount = shell::roundAmount(rows.value(r, QStringLiteral("AvgAmount")).toDouble(),
                                            vouchertypes::amountDecimals());
        head.joined = textOf(rows, r, "Joined");
        head.fromDate = db::toDate(rows.value(r, QStringLiteral("FromDate")));
        head.savedValue = paid.contains(head.feesId) ? QStringLiteral("YES") : QStringLiteral("NO");
        head.concessionPer = rows.value(r, QStringLiteral("ConcessionPer")).toDouble();
        head.concessionAmt = rows.value(r, QStringLiteral("ConcessionAmt")).toDouble();
        head.period = textOf(rows, r, "CollectionPeriod");
        head.ccId = idOf(rows, r, "CCID");
        joining.heads.append(head);
    }
    return joining;
}

// Wider than settledByReceipts on receipts, since it does not ask whether they were cancelled, but
// it does not look at credits in the fee history. A head marked here may therefore still be free
// to lose its row.
QSet<qint64> HeadsWithReceipts(db::Connection &company, qint64 vchId)
{
    QSet<qint64> heads;
    if (vchId <= 0)
        return heads;
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT FeesID FROM tblFeesReceiptDetails WHERE FeesJID = ?"), {vchId});
    for (int r = 0; r < rows.recordCount(); ++r)
        heads.insert(idOf(rows, r, "FeesID"));
    return heads;
}

void DeleteJoining(db::Transaction &transaction, const Joining &joining)
{
    if (joining.vchId <= 0)
        return;
    db::Connection &company = transaction.connection();
    lockForJoining(transaction);
    const Stored stored = storedJoining(company, joining.vchId);
    refuseStaleEdit(company, joining, stored);
    // With no rows stored the caller's student is used, so dues left under this id are still
    // checked against receipts before they are removed.
    const qint64 studentId = stored.exists ? stored.studentId : joining.studentId;
    // No heads are named, so one settled due anywhere in the joining stops the whole deletion.
    if (settledByReceipts(company, joining.vchId, joining.vchTypeId, studentId, {}))
        throw JoiningHasReceipts();
    removeRowsAndDues(transaction, joining.vchId, joining.vchTypeId);
}

qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT MAX(VchNo) AS LastNo FROM tblFeesJoining WHERE VchtypeID = ?"), {vchTypeId});
    // MAX over no rows still returns one row holding NULL, which reads as 0, so the first joining
    // of a type is offered 1; after 41 comes 42. No lock is taken, so the number is a proposal and
    // not a reservation.
    return (rows.isEmpty() ? 0 : idOf(rows, 0, "LastNo")) + 1;
}

} // namespace tavrin::fees::FeesJoinings
