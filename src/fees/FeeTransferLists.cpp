/*
 * Works out, from grouped sums over the fee history, where a student still has money to move or
 * dues to settle. The calls narrow down step by step: a head from FeeHeads goes into DueMonths,
 * and a month from DueMonths goes into FirstDue, which gives the one due a transfer takes.
 * SaveFeeTransfer calls FirstDue again for the source, so a change to its grouping or order also
 * changes which transfers are accepted there. Nothing is kept between calls, and each sum is
 * rounded before it is tested against zero.
 */
#include "FeeTransferLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <algorithm>

namespace tavrin::fees::FeeTransferLists {

namespace {

// The kinds whose history rows carry money paid: fee receipts and fee transfers.
constexpr qint64 ReceiptKind = 24;
constexpr qint64 TransferKind = 50;

// Matches voucher types by their parent, so a receipt type counts when its ParentID is one of the
// two kinds. The two placeholders stand after the other conditions, so their values have to be
// appended last.
const QString PaidKinds = QStringLiteral(
    " AND FH.VchtypeID IN (SELECT VchtypeID FROM tblVchtype WHERE ParentID = ? OR ParentID = ?)");

// Asked for on each use instead of being held in a constant, so the lists follow whatever
// vouchertypes reports at that moment.
int decimals()
{
    return vouchertypes::amountDecimals();
}

// Adding up doubles can leave a tiny remainder on a due that is fully paid; rounding first keeps
// it from being listed as money left.
double rounded(double amount)
{
    return shell::roundAmount(amount, decimals());
}

// What is left on a side: paid and not moved away on the source, owed on the destination.
QString leftOn(Side side)
{
    return side == Side::Source ? QStringLiteral("SUM(COALESCE(FH.Amountc, 0) - COALESCE(FH.Amountd, 0))")
                                : QStringLiteral("SUM(COALESCE(FH.Amountd, 0) - COALESCE(FH.Amountc, 0))");
}

// The order has to match the placeholders in OfMembership: student, class, semester.
QVariantList membershipValues(const Membership &in)
{
    return {in.studentId, in.classId, in.semesterId};
}

// Starts without AND because it directly follows WHERE; whatever is appended after it brings its
// own AND.
const QString OfMembership = QStringLiteral(" FH.StudentID = ? AND FH.ClassID = ? AND FH.SemesterID = ?");

} // namespace

// An empty table gives 1, since the missing maximum counts as 0. The number is only read here, not
// reserved.
qint64 ProposedNumber(db::Connection &company)
{
    return company.scalar(QStringLiteral("SELECT COALESCE(MAX(VchNo), 0) + 1 FROM tblFeeTransfer")).toLongLong();
}

// DISTINCT folds several membership rows for one semester into a single entry, and semesters
// without a name are left out.
QList<shell::PickEntry> ClassSemesters(db::Connection &company, qint64 classId, qint64 studentId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT t.SemesterID, t.Semester FROM tblSemester t INNER JOIN tblClassStudents c "
                       "ON c.SemesterID = t.SemesterID WHERE c.ClassID = ? AND c.StudentID = ? "
                       "AND t.Semester IS NOT NULL ORDER BY t.Semester, t.SemesterID"),
        {classId, studentId});
    return shell::PickEntries(rows);
}

// For the source only credits are summed here, while DueMonths also subtracts debits. A head with
// 500 received and 500 moved away is therefore still offered, and DueMonths then finds no month
// for it.
QList<shell::PickEntry> FeeHeads(db::Connection &company, Side side, const Membership &in, const QDate &vchDate)
{
    // The source counts the credits up to the voucher date; the destination what is owed at all.
    QString sql = QStringLiteral("SELECT F.FeesID, F.FeesName, ")
        + (side == Side::Source ? QStringLiteral("SUM(COALESCE(FH.Amountc, 0))") : leftOn(Side::Destination))
        + QStringLiteral(" AS LeftOver FROM tblFees F INNER JOIN tblFeesHistory FH ON FH.FeesID = F.FeesID WHERE")
        + OfMembership;
    QVariantList values = membershipValues(in);
    // The date condition follows the membership conditions in the text, so its value is appended
    // after theirs.
    if (side == Side::Source) {
        sql += QStringLiteral(" AND FH.VchDate <= ?");
        values << vchDate;
    }
    sql += QStringLiteral(" GROUP BY F.FeesID, F.FeesName ORDER BY F.FeesName, F.FeesID");
    const db::Recordset rows = company.query(sql, values);
    QList<shell::PickEntry> heads;
    // With two decimals a sum of 0.004 rounds to 0 and is dropped, as is a negative sum.
    for (int r = 0; r < rows.recordCount(); ++r)
        if (shell::compareAmount(rounded(rows.value(r, QStringLiteral("LeftOver")).toDouble()), 0, decimals()) > 0)
            heads.append({rows.value(r, QStringLiteral("FeesID")).toLongLong(),
                          rows.value(r, QStringLiteral("FeesName")).toString()});
    return heads;
}

std::optional<HeadMonths> DueMonths(db::Connection &company, Side side, const Membership &in, qint64 feesId)
{
    QString sql = QStringLiteral("SELECT FH.CCID, F.CollectionPeriod, F.LedgerID, FH.DueDate, ") + leftOn(side)
        + QStringLiteral(" AS LeftOver FROM tblFees F INNER JOIN tblFeesHistory FH ON FH.FeesID = F.FeesID WHERE")
        + OfMembership + QStringLiteral(" AND FH.FeesID = ?");
    QVariantList values = membershipValues(in);
    values << feesId;
    if (side == Side::Source) {
        sql += PaidKinds;
        values << ReceiptKind << TransferKind;
    }
    sql += QStringLiteral(" GROUP BY FH.CCID, F.CollectionPeriod, F.LedgerID, FH.DueDate");
    const db::Recordset rows = company.query(sql, values);

    // Keeps the row's index in the recordset, so the other columns can still be fetched once the
    // list has been sorted by name.
    struct Month
    {
        QString name;
        int row = 0;
    };
    QList<Month> left;
    for (int r = 0; r < rows.recordCount(); ++r)
        if (shell::compareAmount(rounded(rows.value(r, QStringLiteral("LeftOver")).toDouble()), 0, decimals()) > 0)
            left.append({rows.value(r, QStringLiteral("DueDate")).toString(), r});
    // Must come before first() below, which needs a list that is not empty.
    if (left.isEmpty())
        return std::nullopt;
    // The engines order text by their own collations; the office reads the names in plain text order.
    std::stable_sort(left.begin(), left.end(), [](const Month &a, const Month &b) {
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    // First by name, not by date: with April/2021 and January/2021 left, the April row supplies
    // cost centre, period and ledger.
    const int first = left.first().row;
    HeadMonths months{.ccId = rows.value(first, QStringLiteral("CCID")).toLongLong(),
                      .period = rows.value(first, QStringLiteral("CollectionPeriod")).toString(),
                      .ledgerId = rows.value(first, QStringLiteral("LedgerID")).toLongLong(),
                      .months = {}};
    // Rows are grouped by cost centre, period and ledger as well, so one month can occur more than
    // once; it is listed once.
    for (const Month &month : left)
        if (!months.months.contains(month.name))
            months.months.append(month.name);
    return months;
}

std::optional<Due> FirstDue(db::Connection &company, Side side, const Membership &in, qint64 feesId,
                            const QString &dueMonth)
{
    // One text serves both SELECT and GROUP BY, so the two lists cannot drift apart. History rows
    // add up to one due only if they agree in every one of these columns, the concession fields
    // included.
    const QString grouping = QStringLiteral(
        "FH.FSID, FH.FJID, FH.FJVchtypeID, FH.ClassID, FH.SemesterID, FH.FeesID, FH.DueDate, FH.FeesDate, "
        "FH.FeesDueDate, FH.ConcessionPer, FH.ConcessionAmt, FH.ConcessionID, FH.ConcessionPaid");
    QString sql = QStringLiteral("SELECT ") + grouping + QStringLiteral(", ") + leftOn(side)
        + QStringLiteral(" AS LeftOver FROM tblFeesHistory FH WHERE") + OfMembership
        + QStringLiteral(" AND FH.FeesID = ? AND FH.DueDate = ?");
    QVariantList values = membershipValues(in);
    values << feesId << dueMonth.trimmed();
    if (side == Side::Source) {
        sql += PaidKinds;
        values << ReceiptKind << TransferKind;
    }
    sql += QStringLiteral(" GROUP BY ") + grouping + QStringLiteral(" ORDER BY FH.FeesDueDate, FH.FSID, FH.FJID");
    const db::Recordset rows = company.query(sql, values);
    for (int r = 0; r < rows.recordCount(); ++r) {
        const double amount = rounded(rows.value(r, QStringLiteral("LeftOver")).toDouble());
        // A due with 300 received and 300 moved away comes to 0 here, and the next one in date
        // order is tried.
        if (shell::isZeroAmount(amount, decimals()))
            continue;
        // A concession amount other than zero wins over the percentage. Without one, 10 percent on
        // 500 left gives 50, so the result depends on what is left, not on the original charge.
        const double concessionAmt = rows.value(r, QStringLiteral("ConcessionAmt")).toDouble();
        const double concessionPer = rows.value(r, QStringLiteral("ConcessionPer")).toDouble();
        return Due{.fsId = rows.value(r, QStringLiteral("FSID")).toLongLong(),
                   .fjId = rows.value(r, QStringLiteral("FJID")).toLongLong(),
                   .fjVchtypeId = rows.value(r, QStringLiteral("FJVchtypeID")).toLongLong(),
                   .dueDate = rows.value(r, QStringLiteral("DueDate")).toString(),
                   .feesDate = db::toDate(rows.value(r, QStringLiteral("FeesDate"))),
                   .feesDueDate = db::toDate(rows.value(r, QStringLiteral("FeesDueDate"))),
                   .concessionId = rows.value(r, QStringLiteral("ConcessionID")).toLongLong(),
                   .concessionPer = concessionPer,
                   .concession = rounded(shell::isZeroAmount(concessionAmt, decimals()) ? concessionPer * amount / 100
                                                                                        : concessionAmt),
                   .concessionPaid = rounded(rows.value(r, QStringLiteral("ConcessionPaid")).toDouble()),
                   .amount = amount};
    }
    return std::nullopt;
}

} // namespace tavrin::fees::FeeTransferLists
