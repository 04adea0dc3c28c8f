#include "Outstanding.h"

#include "LedgerSums.h"
#include "ReportDrawing.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QColor>
#include <QDateEdit>
#include <QFont>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace tavrin::reports {

namespace {

namespace Col = OutstandingCol;

const QString DisplayTypeKey = QStringLiteral("OUTSTANDINGBILL");
constexpr qint64 CustomerGroup = 10;
constexpr qint64 SupplierGroup = 11;
// Kept for the program's own postings: they are nobody's bills.
const QList<qint64> ReservedLedgers{45, 46, 47, 48};

// 12632256 and 8438015 as the grid's colours were written (blue, green, red).
const QColor HeadingColor(0xC0, 0xC0, 0xC0);
const QColor PeriodColor(0xFF, 0xC0, 0x80);

double amountRead(const QVariant &value)
{
    return shell::roundAmount(value.toDouble(), vouchertypes::amountDecimals());
}

double added(double a, double b)
{
    return shell::roundAmount(a + b, vouchertypes::amountDecimals());
}

void appendAll(QVariantList &params, const QList<qint64> &ids)
{
    for (const qint64 id : ids)
        params.append(id);
}

// The parties the statement is about, on the ledger table L: the party group and every group
// below it, then the one ledger and the one area when asked for. The per-party reads take the
// same condition, so they read the lines of the listed parties only.
QString partyCondition(const OutstandingRequest &request, QVariantList &params)
{
    const qint64 group = request.supplier ? SupplierGroup : CustomerGroup;
    QString sql = QStringLiteral("L.AccountGroupID IN (SELECT AccountGroupID FROM tblAccountGroup "
                                 "WHERE AccountGroupID = ? OR HID LIKE ?)");
    // The pattern is made of the group's id alone: nothing in it needs escaping.
    params << group << QStringLiteral("%,%1,%").arg(group);
    if (request.ledgerId > 0) {
        sql += QStringLiteral(" AND L.LID = ?");
        params << request.ledgerId;
    }
    if (request.areaId > 0) {
        sql += QStringLiteral(" AND L.AreaID = ?");
        params << request.areaId;
    }
    return sql;
}

// What every read of the lines shares: counted lines up to the date, under the cost centres.
QString countedLines(const OutstandingRequest &request, QVariantList &params)
{
    QString sql = QStringLiteral("V.Optional = 0 AND V.TrDate <= ?");
    params << request.asOn;
    const QString costCentre = CostCentreCondition(request.costCentres, QStringLiteral("V.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    return sql;
}

int compareRefNo(const QString &a, const QString &b)
{
    bool aNumber = false, bNumber = false;
    const qint64 aValue = a.toLongLong(&aNumber);
    const qint64 bValue = b.toLongLong(&bNumber);
    if (aNumber && bNumber && aValue != bValue)
        return aValue < bValue ? -1 : 1;
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Oldest first, then by voucher type and the line's sort order; what is left equal is put in
// one fixed order, so that both engines list the same.
bool billBefore(const OutstandingBill &a, const OutstandingBill &b)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (const int type = QString::compare(a.vchType, b.vchType, Qt::CaseInsensitive); type != 0)
        return type < 0;
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder;
    if (a.vchTypeId != b.vchTypeId)
        return a.vchTypeId < b.vchTypeId;
    return compareRefNo(a.refNo, b.refNo) < 0;
}

// The latest first; on one day the lowest reference.
bool paymentBefore(const LastPayment &a, qint64 aTypeId, const LastPayment &b, qint64 bTypeId)
{
    if (a.date != b.date)
        return a.date > b.date;
    if (const int ref = QString::compare(a.refNo, b.refNo, Qt::CaseInsensitive); ref != 0)
        return ref < 0;
    if (const int type = QString::compare(a.vchType, b.vchType, Qt::CaseInsensitive); type != 0)
        return type < 0;
    return aTypeId < bTypeId;
}

// The party list: the parties whose own lines leave a balance, to whole units as the list has
// always judged it. The balance is the party's balance as on the date under the same cost
// centres, so a party listed has one to the last paisa too: nothing reads it again per party.
QList<OutstandingParty> readParties(db::Connection &connection, const OutstandingRequest &request)
{
    QVariantList params;
    QString sql = QStringLiteral("SELECT L.LID, L.LAliasName, L.CreditDays, L.TargetAmt, L.Address, "
                                 "SUM(V.AmountD - V.AmountC) AS Balance "
                                 "FROM tblLedger L INNER JOIN tblVoucher V ON V.DrLID = L.LID WHERE ");
    sql += countedLines(request, params);
    sql += QStringLiteral(" AND ") + partyCondition(request, params);
    sql += QStringLiteral(" GROUP BY L.LID, L.LAliasName, L.CreditDays, L.TargetAmt, L.Address");
    db::Recordset rows = connection.query(sql, params);

    QList<OutstandingParty> parties;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const double balance = amountRead(rows.value(QStringLiteral("Balance")));
        if (shell::isZeroAmount(balance, 0))
            continue;
        OutstandingParty party;
        party.ledgerId = rows.integer(QStringLiteral("LID"));
        party.aliasName = rows.text(QStringLiteral("LAliasName"));
        party.creditDays = rows.integer(QStringLiteral("CreditDays"));
        party.creditLimit = rows.number(QStringLiteral("TargetAmt"));
        party.address = rows.text(QStringLiteral("Address"));
        party.balance = balance;
        parties.append(party);
    }
    // In the order of their names, sorted here so that both engines list them alike whatever
    // their collations.
    std::sort(parties.begin(), parties.end(), [](const OutstandingParty &a, const OutstandingParty &b) {
        if (const int name = QString::compare(a.aliasName, b.aliasName, Qt::CaseInsensitive); name != 0)
            return name < 0;
        return a.ledgerId < b.ledgerId;
    });
    return parties;
}

// The lines that name a party as the other ledger (CrLID): on the charging side they are its
// bills, on the other side its payments. Voucher types without a row of their own (the
// openings) keep their lines, with an empty type name.
QString partyLines(const OutstandingRequest &request, bool billSide, bool leaveOutReserved, QVariantList &params)
{
    QString sql = QStringLiteral(" FROM tblVoucher V INNER JOIN tblLedger L ON L.LID = V.CrLID "
                                 "LEFT JOIN tblVchType T ON T.VchTypeID = V.VchTypeID WHERE ");
    sql += countedLines(request, params);
    // A customer is charged by the lines crediting the other ledger, a supplier by those
    // debiting it.
    const bool creditSide = billSide != request.supplier;
    sql += creditSide ? QStringLiteral(" AND V.AmountC > 0") : QStringLiteral(" AND V.AmountD > 0");
    if (request.salesManId > 0) {
        sql += QStringLiteral(" AND V.SalesManID = ?");
        params << request.salesManId;
    }
    if (leaveOutReserved) {
        sql += QStringLiteral(" AND L.LID NOT IN (%1)").arg(db::placeholders(ReservedLedgers.size()));
        appendAll(params, ReservedLedgers);
    }
    sql += QStringLiteral(" AND ") + partyCondition(request, params);
    return sql;
}

void readBills(db::Connection &connection, const OutstandingRequest &request,
               const QHash<qint64, OutstandingParty *> &byLedger)
{
    QVariantList params;
    const QString sql = QStringLiteral("SELECT V.CrLID AS PartyID, V.Particulars, V.SortOrder, V.UserNarration, "
                                       "V.TrDate, V.Narration, V.VchTypeID, COALESCE(T.VchType, '') AS VchType, "
                                       "SUM(V.AmountC) AS Credit, SUM(V.AmountD) AS Debit")
        + partyLines(request, true, true, params)
        + QStringLiteral(" GROUP BY V.CrLID, V.Particulars, V.SortOrder, V.UserNarration, V.TrDate, V.Narration, "
                         "V.VchTypeID, T.VchType");
    db::Recordset rows = connection.query(sql, params);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        OutstandingParty *party = byLedger.value(rows.integer(QStringLiteral("PartyID")));
        if (!party)
            continue;
        OutstandingBill bill;
        bill.refNo = rows.text(QStringLiteral("Particulars"));
        bill.sortOrder = int(rows.integer(QStringLiteral("SortOrder")));
        bill.userNarration = rows.text(QStringLiteral("UserNarration"));
        bill.date = rows.date(QStringLiteral("TrDate"));
        bill.vchNo = rows.text(QStringLiteral("Narration"));
        bill.vchTypeId = rows.integer(QStringLiteral("VchTypeID"));
        bill.vchType = rows.text(QStringLiteral("VchType"));
        bill.credit = amountRead(rows.value(QStringLiteral("Credit")));
        bill.debit = amountRead(rows.value(QStringLiteral("Debit")));
        party->bills.append(bill);
    }
}

// The payments of every party, one row per paying voucher: their sum is what the party paid,
// the latest its last payment.
void readPayments(db::Connection &connection, const OutstandingRequest &request,
                  const QHash<qint64, OutstandingParty *> &byLedger)
{
    QVariantList params;
    // The reserved ledgers' payments have only ever been left out on the suppliers' side.
    const QString sql = QStringLiteral("SELECT V.CrLID AS PartyID, V.TrDate, V.VchTypeID, "
                                       "COALESCE(T.VchType, '') AS VchType, V.Particulars, "
                                       "SUM(COALESCE(V.AmountD, 0) + COALESCE(V.AmountC, 0)) AS Amount")
        + partyLines(request, false, request.supplier, params)
        + QStringLiteral(" GROUP BY V.CrLID, V.TrDate, V.VchTypeID, T.VchType, V.Particulars");
    db::Recordset rows = connection.query(sql, params);
    QHash<qint64, qint64> lastTypeIds;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const qint64 ledgerId = rows.integer(QStringLiteral("PartyID"));
        OutstandingParty *party = byLedger.value(ledgerId);
        if (!party)
            continue;
        LastPayment payment;
        payment.date = rows.date(QStringLiteral("TrDate"));
        payment.vchType = rows.text(QStringLiteral("VchType"));
        payment.refNo = rows.text(QStringLiteral("Particulars"));
        payment.amount = amountRead(rows.value(QStringLiteral("Amount")));
        const qint64 typeId = rows.integer(QStringLiteral("VchTypeID"));
        party->paid = added(party->paid, payment.amount);
        if (!party->lastPayment || paymentBefore(payment, typeId, *party->lastPayment, lastTypeIds.value(ledgerId))) {
            party->lastPayment = payment;
            lastTypeIds.insert(ledgerId, typeId);
        }
    }
}

void readLines(db::Connection &connection, const OutstandingRequest &request, QList<OutstandingParty> &parties)
{
    if (parties.isEmpty())
        return;
    QHash<qint64, OutstandingParty *> byLedger;
    for (OutstandingParty &party : parties)
        byLedger.insert(party.ledgerId, &party);
    readBills(connection, request, byLedger);
    readPayments(connection, request, byLedger);
    for (OutstandingParty &party : parties)
        std::stable_sort(party.bills.begin(), party.bills.end(), billBefore);
}

// ---- The rows -----------------------------------------------------------------------------

QString plainNumber(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString addressText(QString address)
{
    address.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    address.replace(u'\n', u',');
    address.replace(u'\r', u',');
    return address;
}

// The party's bills after what it paid has settled the oldest ones: the bills left, each with
// the running balance, and what is pending and what payment is left over.
struct Settlement
{
    struct Kept
    {
        const OutstandingBill *bill;
        double balance;
    };
    QList<Kept> kept;
    double pending = 0;
    double paidLeft = 0;
};

Settlement settle(const OutstandingParty &party)
{
    Settlement result;
    result.paidLeft = party.paid;
    for (const OutstandingBill &bill : party.bills) {
        result.pending = added(result.pending, bill.amount());
        result.kept.append({&bill, added(result.pending, -result.paidLeft)});
        if (shell::compareAmount(result.pending, result.paidLeft) <= 0) {
            // What was paid covers every bill so far: they go, and the rest of the payment
            // waits for the next bill.
            result.paidLeft = added(result.paidLeft, -result.pending);
            result.pending = 0;
            result.kept.clear();
        }
    }
    return result;
}

class RowWriter
{
public:
    explicit RowWriter(ui::GridRows &rows, const QString &mask) : m_rows(rows), m_mask(mask) {}

    void text(int row, int col, const QString &text, bool bold = false)
    {
        m_rows.setText(row, col, text);
        if (bold)
            m_rows.setBold(row, col, true);
    }
    void amount(int row, int col, double value)
    {
        m_rows.setText(row, col, shell::formatWithMask(value, m_mask));
        m_rows.setValue(row, col, value);
    }

private:
    ui::GridRows &m_rows;
    const QString &m_mask;
};

void writePartyRow(RowWriter &out, int row, const OutstandingParty &party, bool supplier)
{
    const QString limit = QStringLiteral("Cr Limit: ") + plainNumber(party.creditLimit);
    const QString days = QStringLiteral("Cr Days: ") + QString::number(party.creditDays);
    out.text(row, Col::Date, party.aliasName, true);
    out.text(row, Col::VchType, addressText(party.address), true);
    out.text(row, Col::VchNo, supplier ? days : limit, true);
    out.text(row, Col::Delay, supplier ? limit : days, true);
}

void writeHeadingRow(RowWriter &out, int row)
{
    out.text(row, Col::Date, QStringLiteral("VchDate"));
    out.text(row, Col::Particulars, QStringLiteral("Particulars"));
    out.text(row, Col::VchType, QStringLiteral("VchType"));
    out.text(row, Col::VchNo, QStringLiteral("VchNo"));
    out.text(row, Col::Delay, QStringLiteral("DelayedDays"));
    out.text(row, Col::Amount, QStringLiteral("Amount"));
    out.text(row, Col::Paid, QStringLiteral("Paid"));
    out.text(row, Col::Balance, QStringLiteral("Balance"));
    out.text(row, Col::LastPayment, QStringLiteral("Last Transaction Details"));
}

void writeBillRow(ui::GridRows &rows, RowWriter &out, int row, const OutstandingParty &party,
                  const Settlement::Kept &kept, const QDate &asOn)
{
    const OutstandingBill &bill = *kept.bill;
    const bool charged = shell::compareAmount(bill.debit, 0) <= 0;
    out.text(row, Col::Date, shell::DateText(bill.date));
    out.text(row, Col::Particulars, (charged ? QStringLiteral("To ") : QStringLiteral("By ")) + party.aliasName);
    out.text(row, Col::VchType, bill.vchType);
    out.text(row, Col::VchNo, bill.vchNo);
    out.text(row, Col::RefNo, bill.refNo);
    out.text(row, Col::RefNoAgain, bill.refNo);
    const qint64 delay = bill.date.daysTo(asOn);
    out.text(row, Col::Delay, QString::number(delay));
    // Only bill rows keep a number in the delay column: the ageing finds them by it.
    rows.setValue(row, Col::Delay, double(delay));
    out.amount(row, Col::Amount, bill.amount());
    out.amount(row, Col::Balance, kept.balance);
    out.text(row, Col::LedgerId, QString::number(party.ledgerId));
}

QString lastPaymentText(const LastPayment &payment, const QString &mask)
{
    return payment.vchType + QStringLiteral("  ") + payment.refNo + QStringLiteral(" Dated :  ")
        + shell::DateText(payment.date) + QStringLiteral(" Amt :: ") + shell::formatWithMask(payment.amount, mask);
}

struct GrandTotal
{
    double pending = 0;
    double paid = 0;
    double balance = 0;
};

// One party's block; nothing for a party left with neither a bill nor a payment.
void appendParty(ui::GridRows &rows, RowWriter &out, const OutstandingParty &party, const OutstandingRequest &request,
                 const QString &mask, GrandTotal &grand)
{
    const Settlement settled = settle(party);
    const double balance = added(settled.pending, -settled.paidLeft);
    grand.pending = added(grand.pending, settled.pending);
    grand.paid = added(grand.paid, settled.paidLeft);
    grand.balance = added(grand.balance, balance);
    if (shell::isZeroAmount(settled.pending + settled.paidLeft))
        return;

    const int partyRow = rows.append();
    rows.setRowData(partyRow, party.ledgerId);
    writePartyRow(out, partyRow, party, request.supplier);
    const int headingRow = rows.append();
    rows.setRowData(headingRow, OutstandingHeadingRow);
    writeHeadingRow(out, headingRow);

    for (const Settlement::Kept &kept : settled.kept)
        writeBillRow(rows, out, rows.append(), party, kept, request.asOn);

    const int totalRow = rows.append();
    // The payment left and the last payment go on the first bill left, or on the total row
    // when every bill is settled.
    const int firstRow = settled.kept.isEmpty() ? totalRow : headingRow + 1;
    out.amount(firstRow, Col::Paid, settled.paidLeft);
    if (party.lastPayment)
        out.text(firstRow, Col::LastPayment, lastPaymentText(*party.lastPayment, mask));

    rows.setRowData(totalRow, OutstandingTotalRow);
    out.text(totalRow, Col::Date, QStringLiteral("Total"), true);
    for (const int col : {Col::Particulars, Col::VchNo, Col::Delay})
        rows.setBold(totalRow, col, true);
    out.amount(totalRow, Col::Amount, settled.pending);
    rows.setBold(totalRow, Col::Amount, true);
    out.amount(totalRow, Col::Paid, settled.paidLeft);
    rows.setUnderline(totalRow, Col::Paid, true);
    out.amount(totalRow, Col::Balance, balance);

    const int separator = rows.append();
    rows.setRowData(separator, OutstandingTotalRow);
    for (int col = 0; col < Col::Count; ++col)
        rows.setText(separator, col, SeparatorText());
}

bool isSeparator(const ui::FlexGrid &grid, int row)
{
    return grid.rowData(row) == OutstandingTotalRow && grid.textMatrix(row, 0) == SeparatorText();
}

void copyRow(const ui::GridRows &from, int fromRow, ui::GridRows &to, int toRow)
{
    for (int col = 0; col < from.cols(); ++col) {
        to.setText(toRow, col, from.text(fromRow, col));
        if (from.hasValue(fromRow, col))
            to.setValue(toRow, col, from.value(fromRow, col));
        if (from.bold(fromRow, col))
            to.setBold(toRow, col, true);
        if (from.underline(fromRow, col))
            to.setUnderline(toRow, col, true);
    }
    to.setRowData(toRow, from.rowData(fromRow));
}

void markRows(ui::FlexGrid &grid, const QList<int> &rows, const QColor &back)
{
    if (rows.isEmpty())
        return;
    QList<int> cols;
    for (int col = 0; col < grid.cols(); ++col)
        cols << col;
    grid.setCellsBackColor(rows, cols, back);
    for (const int row : rows)
        for (const int col : cols)
            grid.setCellForeColor(row, col, Qt::black);
}

// The report grid as the statement lays it out: 13 columns, one fixed row and the empty row 1.
void setUpGrid(frmAccDisplay &window)
{
    ui::FlexGrid &grid = *window.msgDetails;
    grid.clear();
    grid.setCols(Col::Count);
    grid.setFixedCols(0);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setRowData(1, 0);
    window.MangeColumnWidth(true, {0.20, 0, 0.10, 0.12, 0, 0, 0.10, 0.10, 0.10, 0.10, 0, 0.20});
    const Qt::Alignment bottom = Qt::AlignBottom;
    for (const int col : {Col::Date, Col::VchType, Col::LastPayment})
        grid.setColAlignment(col, Qt::AlignLeft | bottom);
    for (const int col : {Col::VchNo, Col::Delay})
        grid.setColAlignment(col, Qt::AlignHCenter | bottom);
    for (const int col : {Col::Amount, Col::Paid, Col::Balance})
        grid.setColAlignment(col, Qt::AlignRight | bottom);
}

QList<int> shifted(QList<int> rows)
{
    for (int &row : rows)
        ++row;
    return rows;
}

// The headings and the periods keep their colours over the shading of every second row:
// laid under it, a mark on an even row would not show, and the periods always fall on one.
void shadeAndMark(frmAccDisplay &window, const QList<int> &headings, const QList<int> &periods)
{
    ui::FlexGrid &grid = *window.msgDetails;
    window.FillStyletoFlexGrid(grid);
    markRows(grid, headings, HeadingColor);
    markRows(grid, periods, PeriodColor);
}

void drawStatement(frmAccDisplay &window, ui::GridRows rows)
{
    ui::FlexGrid &grid = *window.msgDetails;
    grid.setRowsFrom(1, std::move(rows));
    QList<int> headings;
    for (int row = 1; row < grid.rows(); ++row) {
        if (grid.rowData(row) == OutstandingHeadingRow)
            headings << row;
        else if (isSeparator(grid, row))
            window.DrawLineOnGrid(grid, row, 0);
    }
    shadeAndMark(window, headings, {});
}

// The ageing layout is put together on the work grid and copied into the report grid.
void drawAgeing(frmAccDisplay &window, OutstandingAgeing ageing)
{
    ui::FlexGrid &work = *window.msgDummy;
    ui::FlexGrid &grid = *window.msgDetails;
    work.clear();
    work.setCols(Col::Count);
    work.setFixedCols(0);
    work.setRows(2);
    work.setFixedRows(1);
    work.setRowsFrom(1, std::move(ageing.rows));
    const QList<int> headings = shifted(ageing.headingRows);
    const QList<int> periods = shifted(ageing.periodRows);
    markRows(work, headings, HeadingColor);
    markRows(work, periods, PeriodColor);
    MangeColumnWidth(work, true, {0.20, 0, 0.10, 0.12, 0, 0.12, 0.10, 0.10, 0.10, 0, 0.20}, grid.width());
    for (const int col : {0, 2, 10})
        work.setColAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
    work.setColAlignment(5, Qt::AlignHCenter | Qt::AlignVCenter);
    for (const int col : {3, 6, 7, 8})
        work.setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    QFont font = work.font();
    font.setPointSizeF(grid.font().pointSizeF());
    work.setFont(font);

    window.CloneGridWithBand(work, grid);
    // The copy takes the cells; the marks of the rows come with them.
    for (int row = 0; row < grid.rows(); ++row)
        grid.setRowData(row, work.rowData(row));
    grid.raise();
    shadeAndMark(window, headings, periods);
}

} // namespace

const QStringList &AgeingRanges()
{
    static const QStringList ranges{AgeingAbove180, Ageing121To180, Ageing91To120,
                                    Ageing61To90,   Ageing46To60,   Ageing0To45};
    return ranges;
}

bool InAgeingRange(const QString &range, qint64 days)
{
    const qsizetype dash = range.indexOf(u'-');
    if (dash < 0 || days < 0)
        return false;
    const qint64 below = qint64(LeadingNumber(QStringView(range).left(dash)));
    bool bounded = false;
    const qint64 last = range.mid(dash + 1).trimmed().toLongLong(&bounded);
    // A range starts the day after the one below it ends, so that a bill aged exactly 45,
    // 60, 90, 120 or 180 days is under one range only; the first range takes in the bills of
    // the as-on date.
    const bool fromBelow = below == 0 ? days >= 0 : days > below;
    return fromBelow && (!bounded || days <= last);
}

QList<OutstandingParty> ReadOutstanding(db::Connection &connection, const OutstandingRequest &request)
{
    QList<OutstandingParty> parties = readParties(connection, request);
    readLines(connection, request, parties);
    return parties;
}

ui::GridRows OutstandingRows(const QList<OutstandingParty> &parties, const OutstandingRequest &request,
                             const QString &amountMask)
{
    ui::GridRows rows(Col::Count);
    RowWriter out(rows, amountMask);
    rows.append(); // row 1 of the grid stays empty
    GrandTotal grand;
    for (const OutstandingParty &party : parties)
        appendParty(rows, out, party, request, amountMask, grand);
    const int total = rows.append();
    out.amount(total, Col::Amount, grand.pending);
    out.amount(total, Col::Paid, grand.paid);
    out.amount(total, Col::Balance, grand.balance);
    return rows;
}

OutstandingAgeing OutstandingAgeingRows(const ui::GridRows &statement, const QStringList &ranges)
{
    OutstandingAgeing ageing{ui::GridRows(statement.cols()), {}, {}};
    ui::GridRows &rows = ageing.rows;
    // The empty row, the first party's row and its heading stay at the top.
    for (int row = 0; row < 3; ++row) {
        const int at = rows.append();
        if (row < statement.count())
            copyRow(statement, row, rows, at);
    }
    ageing.headingRows << 2;
    for (const QString &range : ranges) {
        if (range.trimmed().isEmpty())
            continue;
        const int period = rows.append();
        rows.setText(period, 0, QStringLiteral("Period ") + range);
        ageing.periodRows << period;
        rows.append();
        for (int row = 0; row < statement.count(); ++row) {
            if (!statement.hasValue(row, Col::Delay) || !InAgeingRange(range, qint64(statement.value(row, Col::Delay))))
                continue;
            copyRow(statement, row, rows, rows.append());
            rows.append();
        }
    }
    return ageing;
}

void FillOutstanding(frmAccDisplay &window, const OutstandingRequest &request)
{
    window.DisplayType = DisplayTypeKey;
    window.SetCostCentreFilter(request.costCentres.selected);
    OutstandingRequest effective = request;
    effective.costCentres = window.costCentreFilter();
    for (const qint64 id : request.costCentres.barred)
        if (!effective.costCentres.barred.contains(id))
            effective.costCentres.barred.append(id);

    const shell::WaitCursor busy;
    db::Connection &connection = shell::CompanyConnection();
    QList<OutstandingParty> parties = readParties(connection, effective);

    window.setWindowTitle(QStringLiteral("Outstanding Statement :") + request.criteria + QStringLiteral("  as on   ")
                          + QLocale::c().toString(request.asOn, QStringLiteral("dd/MMM/yyyy")));
    window.dtpFrom->setEnabled(false);
    window.dtpTo->setDate(request.asOn);
    setUpGrid(window);

    readLines(connection, effective, parties);
    const QString mask = vouchertypes::companyAmountMask();
    ui::GridRows rows = OutstandingRows(parties, effective, mask);
    if (request.ageing)
        drawAgeing(window, OutstandingAgeingRows(rows, *request.ageing));
    else
        drawStatement(window, std::move(rows));
}

} // namespace tavrin::reports
