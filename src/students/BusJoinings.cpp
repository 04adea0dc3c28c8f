/*
 * Writes a student's bus joining line to tblBusJoining and, when asked, one fee due for each month
 * the line touches. ClassSemesterVoucher supplies the ids, number and date that a caller can hand
 * on as the Voucher. WriteBusRow stores the row alone, while WriteBusLine stores the same row and
 * then posts the dues through FeeLink. Both check the amounts before writing and settle the
 * concession the same way, and both work on the connection of the transaction they are given.
 */
#include "BusJoinings.h"

#include "DueConcession.h"
#include "DueMonth.h"
#include "FeeLink.h"

#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace tavrin::students::BusJoinings {

namespace {

const QString BusJoiningTable = QStringLiteral("tblBusJoining");
// Stored for "no date": the fee windows read it as open.
const QDate NoDate(1900, 1, 1);

// A null column comes out as 0, which ClassSemesterVoucher relies on when it tests for a missing
// type or number.
qint64 idOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toLongLong();
}

// Starting from the 1st keeps month stepping exact: 31 January plus one month would be cut to the
// end of February, and later steps would stay on that day.
QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

bool isStoredDate(const QDate &date)
{
    return date.isValid() && date != NoDate;
}

// The line's tblBusJoining row: the one insert of a bus line, whether its dues follow or not.
void insertBusRow(db::Connection &company, const Voucher &voucher, const BusLine &line, const Concession &concession,
                  qint64 busCcId)
{
    const int decimals = vouchertypes::amountDecimals();
    // The row's own type: the voucher's when the line is kept under it, otherwise BusJoiningKind.
    // WriteBusLine makes the same choice for FJVchtypeID, so the two must change together.
    const qint64 lineVchTypeId = line.underVoucherType ? voucher.vchTypeId : BusJoiningKind;
    const double fee = shell::roundAmount(line.fee, decimals);
    const double concessionAmount = shell::roundAmount(concession.amount, decimals);

    // The concession is stored as given, percentage beside rounded amount, not as the sum finally
    // taken off the fee.
    QVariantMap row{
        {QStringLiteral("VchID"), voucher.vchId},
        {QStringLiteral("VchNo"), voucher.vchNo},
        {QStringLiteral("VchDate"), voucher.vchDate},
        {QStringLiteral("ClassID"), line.classId},
        {QStringLiteral("SemesterID"), line.semesterId},
        {QStringLiteral("SlNo"), line.slNo},
        {QStringLiteral("StudentID"), line.studentId},
        {QStringLiteral("FromDate"), line.fromDate},
        {QStringLiteral("ToDate"), line.toDate},
        {QStringLiteral("RouteID"), line.routeId},
        {QStringLiteral("BusStopID"), line.busStopId},
        {QStringLiteral("CarrierIDFN"), line.carrierIdFn},
        {QStringLiteral("CarrierIDAN"), line.carrierIdAn},
        {QStringLiteral("Fees"), fee},
        {QStringLiteral("FineDate"), line.fineDay},
        {QStringLiteral("Fine"), shell::roundAmount(line.fine, decimals)},
        {QStringLiteral("ConcessionPer"), concession.percentage},
        {QStringLiteral("ConcessionAmt"), concessionAmount},
        {QStringLiteral("ConcessionID"), line.concessionId},
        {QStringLiteral("CCID"), busCcId},
        {QStringLiteral("VchtypeID"), lineVchTypeId},
        {QStringLiteral("FeesID"), BusFeesId},
    };
    // These columns repeat the voucher's id, number and date under a second set of names, so both
    // sets hold the same values.
    if (line.alsoOlderColumns) {
        row.insert(QStringLiteral("BusJoiningID"), voucher.vchId);
        row.insert(QStringLiteral("JoiningNo"), voucher.vchNo);
        row.insert(QStringLiteral("BusJoiningDate"), voucher.vchDate);
    }
    db::insertRow(company, BusJoiningTable, row);
}

// Refuses a line whose fee, fine or own concession is no amount, before anything is written.
void checkAmounts(const BusLine &line)
{
    shell::checkAmounts({{QStringLiteral("Fee"), line.fee},
                         {QStringLiteral("Fine"), line.fine},
                         {QStringLiteral("Concession"), line.concession ? line.concession->amount : 0},
                         {QStringLiteral("Concession per cent"), line.concession ? line.concession->percentage : 0}},
                        vouchertypes::amountDecimals());
}

} // namespace

qint64 BusFeesCostCentre(db::Connection &company)
{
    // No matching fee head, or one with a null CCID, gives cost centre 0.
    const db::Recordset head = company.query(QStringLiteral("SELECT CCID FROM tblFees WHERE FeesID = ?"), {BusFeesId});
    return head.isEmpty() ? 0 : idOf(head, 0, QStringLiteral("CCID"));
}

Concession TemplateConcession(db::Connection &company, qint64 templateId, qint64 feesId)
{
    if (templateId <= 0)
        return {};
    // A template can hold several rows for one fee; the one with the lowest ID counts.
    const db::Recordset rows = company.query(QStringLiteral("SELECT ConcessionPer, ConcessionAmt"
                                                            " FROM tblConcessionTemplate"
                                                            " WHERE ConcessionID = ? AND FeesID = ? ORDER BY ID")
                                                 + company.dialect().limit(1),
                                             {templateId, feesId});
    if (rows.isEmpty())
        return {};
    // The values are filled in by position, percentage first, so this order has to match
    // Concession's declaration.
    return {rows.value(0, QStringLiteral("ConcessionPer")).toDouble(),
            rows.value(0, QStringLiteral("ConcessionAmt")).toDouble()};
}

// Finds the voucher a class and semester already share, taking the lowest VchID above 0, or
// numbers a new one. Nothing is written here: the numbers reach the table only with the first row
// inserted under them.
Voucher ClassSemesterVoucher(db::Transaction &transaction, qint64 classId, qint64 semesterId,
                             const QDate &newVoucherDate)
{
    db::Connection &company = transaction.connection();
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchID, VchNo, VchDate, VchtypeID FROM tblBusJoining"
                       " WHERE ClassID = ? AND SemesterID = ? AND VchID > ? ORDER BY VchID, ID")
            + company.dialect().limit(1),
        {classId, semesterId, 0});
    Voucher voucher;
    if (rows.isEmpty()) {
        // The id and the number are drawn separately, each from its own column, so they need not
        // be equal. vchTypeId keeps its default here.
        voucher.vchId = db::NextId(transaction, BusJoiningTable, QStringLiteral("VchID"));
        voucher.vchNo = db::NextId(transaction, BusJoiningTable, QStringLiteral("VchNo"));
        voucher.vchDate = newVoucherDate;
        return voucher;
    }
    voucher.vchId = idOf(rows, 0, QStringLiteral("VchID"));
    voucher.vchNo = idOf(rows, 0, QStringLiteral("VchNo"));
    voucher.vchDate = db::toDate(rows.value(0, QStringLiteral("VchDate")));
    voucher.vchTypeId = idOf(rows, 0, QStringLiteral("VchtypeID"));
    // The fallbacks below complete only the returned voucher; the rows already stored keep their
    // values.
    if (!isStoredDate(voucher.vchDate))
        voucher.vchDate = newVoucherDate;
    if (voucher.vchTypeId == 0)
        voucher.vchTypeId = BusJoiningKind;
    if (voucher.vchNo == 0)
        voucher.vchNo = 1;
    return voucher;
}

void WriteBusRow(db::Transaction &transaction, const Voucher &voucher, const BusLine &line)
{
    checkAmounts(line);
    db::Connection &company = transaction.connection();
    // A concession set on the line wins over the template even when it is zero; the template is
    // read only when the line has none.
    const Concession concession = line.concession ? *line.concession
                                                  : TemplateConcession(company, line.concessionId, BusFeesId);
    insertBusRow(company, voucher, line, concession, BusFeesCostCentre(company));
}

WrittenLine WriteBusLine(db::Transaction &transaction, const Voucher &voucher, const BusLine &line)
{
    checkAmounts(line);
    db::Connection &company = transaction.connection();
    const int decimals = vouchertypes::amountDecimals();
    const Concession concession = line.concession ? *line.concession
                                                  : TemplateConcession(company, line.concessionId, BusFeesId);
    const qint64 lineVchTypeId = line.underVoucherType ? voucher.vchTypeId : BusJoiningKind;
    const qint64 busCcId = BusFeesCostCentre(company);
    // Rounded exactly as in insertBusRow, so the dues are worked out from the fee the row holds.
    const double fee = shell::roundAmount(line.fee, decimals);
    const double concessionAmount = shell::roundAmount(concession.amount, decimals);
    insertBusRow(company, voucher, line, concession, busCcId);

    // A percentage, when the template gives one, takes the place of its amount; a concession
    // larger than the fee leaves nothing owed rather than a credit.
    const double off = ConcessionOn(fee, concession.percentage, concessionAmount, decimals);
    // With a fee of 1000 and 1200 to take off, the difference of -200 becomes a monthly due of 0;
    // with 100 off it is 900.
    WrittenLine written{.monthlyDue = shell::roundAmount(std::max(fee - off, 0.0), decimals)};
    // A line's own concession is recorded on each due as what the month was let off.
    const double dueConcession = line.concession ? shell::roundAmount(off, decimals) : concessionAmount;
    const QString vchNo = QString::number(voucher.vchNo);
    // Each month touched is charged in full, without splitting by days: 17 June to 5 August gives
    // dues for June, July and August. A toDate before the first of the starting month gives none.
    for (QDate month = firstOfMonth(line.fromDate); month <= line.toDate; month = month.addMonths(1)) {
        FeesHistoryEntry due;
        // VchTypeID is always the voucher's type, while FJVchtypeID follows the line and may be
        // BusJoiningKind.
        due.VchTypeID = voucher.vchTypeId;
        due.FJVchtypeID = lineVchTypeId;
        due.RefNO = QString::number(voucher.vchId);
        due.FJID = voucher.vchId;
        due.FSID = voucher.vchId;
        due.FineFSID = voucher.vchId;
        due.StudentID = line.studentId;
        due.ClassID = line.classId;
        due.SemesterID = line.semesterId;
        due.CCID = busCcId;
        due.FeesID = BusFeesId;
        due.Amountd = written.monthlyDue;
        // The due carries the line's duesDate, not the voucher's date; the month it is owed for
        // goes into the three fields below.
        due.VchDate = line.duesDate;
        due.DueDate = DueMonth::of(month).text();
        due.FeesDate = month;
        due.FeesDueDate = month;
        due.Period = QStringLiteral("Monthly");
        due.ConcessionID = line.concessionId;
        due.ConcessionPer = concession.percentage;
        due.ConcessionAmt = dueConcession;
        due.VchNo = vchNo;
        FeeLink::postFeesHistory(transaction, due, FeesPosting::Insert);
        // Counted after posting, so the result tells how many dues were posted, including those of
        // 0.
        ++written.dues;
    }
    return written;
}

} // namespace tavrin::students::BusJoinings
