/*
 * Posts one document line to the stock tables, or deletes a document's history, inside a
 * transaction the caller owns. PostStockMovement fills in the line's defaults and then goes by
 * Mode: 1 (in) and 2 (out) run postLine, 5 runs removeDocument. postLine locks tblStock, settles
 * the batch code, changes or opens the holding and writes the history last, because the code can
 * still change until then. The line is passed by reference through these steps, so defaults and an
 * assigned batch code reach the caller. Whatever cannot be posted is thrown as StockRefused, and
 * nothing here commits.
 */
#include "StockMovement.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QVariantMap>

#include <optional>

namespace tavrin::accounting::mdlStock {

namespace {

const QString Stock = QStringLiteral("tblStock");
const QString History = QStringLiteral("tblStockHistory");
const QString Serials = QStringLiteral("tblStockHistorySerialNo");
const QString Layers = QStringLiteral("tblItemRates");

// A renumbered batch code may land on another taken code; each further try takes the next
// number. Far more tries than any company has clashing codes in a row, yet a loop that can
// never end (a prefix and suffix that make every number the same code) still ends.
constexpr int MaxBatchCodeTries = 1000;

// Kinds whose batch code is the manufacturer's bar code: it can be neither renumbered nor made up.
bool keepsManufacturerCode(qint64 parentId)
{
    // With batch codes on, postLine refuses a clash for these kinds and insertHolding refuses to
    // open a holding, so such a movement needs its code to be in stock already at the line's cost
    // centre.
    return parentId == 44 || parentId == 1 || parentId == 12;
}

// Both texts are empty when the holding's item has no master row; the clash stands all the same.
struct Holder
{
    QString itemCode;
    QString itemName;
};

// Another item's holding of the code, with that item's code and name; an item whose master row
// is gone still holds its code (its holding must not be taken over by this one).
std::optional<Holder> otherHolder(db::Connection &company, const QString &batchCode, qint64 itemId)
{
    // The cost centre is not part of the condition: a code held by another item at any cost centre
    // is a clash. Of several holders the one with the lowest StockId is named.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT i.ItemCode, i.ItemName FROM tblStock s LEFT JOIN tblItemMaster i ON i.ItemID = s.ItemID "
                       "WHERE s.BatchCode = ? AND s.ItemID <> ? ORDER BY s.StockId")
            + company.dialect().limit(1),
        {batchCode, itemId});
    if (rows.recordCount() == 0)
        return std::nullopt;
    return Holder{rows.value(0, QStringLiteral("ItemCode")).toString(),
                  rows.value(0, QStringLiteral("ItemName")).toString()};
}

QString clashText(const QString &batchCode, const Holder &holder)
{
    // Ends without a question or a verdict, because the callers append their own: postLine refuses
    // with it and BatchCodeClashQuestion asks with it.
    return QStringLiteral("The batchCode ") + batchCode + QStringLiteral(" is already used for another Item ")
        + holder.itemCode + u'-' + holder.itemName + QStringLiteral(" (Manufacturer BarCode).");
}

// The highest batch number in use (generated ones are positive, typed ones negated) plus one.
qint64 nextBatchNumber(db::Connection &company)
{
    // ABS lets typed codes count as well: with batch numbers 7 and -12 the next is 13. An empty
    // table gives 1, which insertHolding and NeedsStartingBatchNumber take as the sign that
    // numbering has not begun.
    const QVariant max = company.scalar(QStringLiteral("SELECT MAX(ABS(batchID)) FROM tblStock"));
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

bool holdingExists(db::Connection &company, const QString &batchCode, qint64 ccid)
{
    // Narrower than otherHolder in one way and wider in another: it looks at one cost centre, but
    // the line's own item counts too.
    return company
               .scalar(QStringLiteral("SELECT COUNT(*) FROM tblStock WHERE BatchCode = ? AND CCID = ?"),
                       {batchCode, ccid})
               .toLongLong()
        > 0;
}

// Runs for every Mode before anything is written, so the holding, the history and the item master
// see the same completed line.
void fillDefaults(const StockMovementCall &call, StockLine &line)
{
    // Holdings are found by cost centre, so a line without one is filed under 1 rather than under
    // 0.
    if (line.CCID == 0)
        line.CCID = 1;
    if (call.VchTypeID == 0)
        throw StockRefused(QStringLiteral("Voucher type not identified. Please re open the window"), true);
    // A cost rate of 0 counts as not given: PRate 80 with CRate 0 posts a cost rate of 80. The two
    // alternate units follow the same rule, each from its own purchase rate.
    if (line.CRate == 0)
        line.CRate = line.PRate;
    if (line.CRateAU == 0)
        line.CRateAU = line.PRateAU;
    if (line.CRateAU2 == 0)
        line.CRateAU2 = line.PRateAU2;
    // Mode 5 may come without an item, because removeDocument deletes by the document's keys.
    if (call.Mode != 5 && line.ItemID == 0)
        throw StockRefused(QStringLiteral("Item ID Missing"), false);
    // updateHolding trims the column but not the bound value, so a code with blanks around it
    // would match no holding.
    line.BatchCode = line.BatchCode.trimmed();
}

// The twelve rates under tblStock's column names.
void putRates(QVariantMap &row, const StockLine &line)
{
    // The spellings are those of tblStock; recordMovement writes the same rates under the
    // history's own column names.
    row.insert(QStringLiteral("Prate"), line.PRate);
    row.insert(QStringLiteral("SRate"), line.SRate);
    row.insert(QStringLiteral("CRate"), line.CRate);
    row.insert(QStringLiteral("Mrp"), line.MRP);
    row.insert(QStringLiteral("PrateAU"), line.PRateAU);
    row.insert(QStringLiteral("SrateAU"), line.SRateAU);
    row.insert(QStringLiteral("CRateAU"), line.CRateAU);
    row.insert(QStringLiteral("MRPAU"), line.MRPAU);
    row.insert(QStringLiteral("PrateAU2"), line.PRateAU2);
    row.insert(QStringLiteral("SrateAU2"), line.SRateAU2);
    row.insert(QStringLiteral("CRateAU2"), line.CRateAU2);
    row.insert(QStringLiteral("MRPAU2"), line.MRPAU2);
}

// Adds the movement to an existing holding; the rows changed (0: the holding is new).
int updateHolding(db::Connection &company, const StockMovementCall &call, const StockLine &line, bool batchCodes,
                  double sign)
{
    QString sql;
    QVariantList params;
    // Without batch codes an item is found by cost centre and item alone. Every movement, in or
    // out, then overwrites the holding's rates with the line's.
    if (!batchCodes) {
        sql = QStringLiteral("UPDATE tblStock SET BatchCode = ?, Qty = COALESCE(Qty, 0) + ?, "
                             "Weight = COALESCE(Weight, 0) + ?, Prate = ?, Mrp = ?, SRate = ?, CRate = ?, "
                             "PrateAU = ?, SrateAU = ?, CRateAU = ?, MRPAU = ?, "
                             "PrateAU2 = ?, SrateAU2 = ?, CRateAU2 = ?, MRPAU2 = ? WHERE CCID = ? AND ItemID = ?");
        // The values stand in the order of the placeholders, with the two of the WHERE clause
        // last.
        params = {line.BatchCode, sign * line.Qty, sign * line.Weight, line.PRate,   line.MRP,   line.SRate,
                  line.CRate,     line.PRateAU,    line.SRateAU,       line.CRateAU, line.MRPAU, line.PRateAU2,
                  line.SRateAU2,  line.CRateAU2,   line.MRPAU2,        line.CCID,    line.ItemID};
        return company.execute(sql, params);
    }
    // The other kinds change quantity, item and expiry but leave the supplier and the rates of the
    // batch as they were.
    const bool takesSupplierAndRates = call.ParentID == 2 || call.ParentID == 1005 || call.ParentID == 6;
    sql = QStringLiteral("UPDATE tblStock SET Qty = COALESCE(Qty, 0) + ?, ItemID = ?, Expiry = ?");
    params = {sign * line.Qty, line.ItemID, line.Expiry};
    if (takesSupplierAndRates) {
        sql += QStringLiteral(", SupplierID = ?, Prate = ?, SRate = ?, CRate = ?, Mrp = ?, PrateAU = ?, SrateAU = ?, "
                              "CRateAU = ?, MRPAU = ?, PrateAU2 = ?, SrateAU2 = ?, CRateAU2 = ?, MRPAU2 = ?");
        params << line.SupplierID << line.PRate << line.SRate << line.CRate << line.MRP << line.PRateAU << line.SRateAU
               << line.CRateAU << line.MRPAU << line.PRateAU2 << line.SRateAU2 << line.CRateAU2 << line.MRPAU2;
    }
    // Compared without surrounding blanks and without regard to case, as the column compares: a
    // function of the column loses the column's own way of comparing on the embedded engine.
    sql += QStringLiteral(" WHERE UPPER(TRIM(BatchCode)) = UPPER(?) AND CCID = ?");
    // Appended after the optional supplier and rates, because the WHERE placeholders come last in
    // either form of the statement.
    params << line.BatchCode << line.CCID;
    return company.execute(sql, params);
}

// Opens the holding the movement starts: its id, its batch number and, with batch codes on,
// the code it is filed under.
void insertHolding(db::Transaction &transaction, const StockMovementCall &call, StockLine &line,
                   const StockAnswers &answers, bool batchCodes, double sign, std::optional<qint64> renumbered,
                   int steps)
{
    db::Connection &company = transaction.connection();
    const qint64 stockId = db::NextId(transaction, Stock, QStringLiteral("StockId"));
    // Stays the batch number when batch codes are off; otherwise it is replaced below.
    qint64 batchId = stockId;
    if (!batchCodes) {
        line.BatchCode = QString::number(line.ItemID) + QStringLiteral("BATCHCODE");
    } else {
        if (keepsManufacturerCode(call.ParentID))
            throw StockRefused(QStringLiteral("FAILED TO LOCATE BATCHCODE ") + line.BatchCode, true);
        // These kinds take their number anew from the table even when postLine has already
        // renumbered the line.
        const bool fresh = call.ParentID == 2 || call.ParentID == 1005 || call.ParentID == 20;
        qint64 number = (fresh || !renumbered) ? nextBatchNumber(company) : *renumbered;
        // For a fresh kind this arrives at the number postLine ended on: with 41 the highest in
        // use and one renumbering, 42 + 1 = 43.
        number += steps;
        // 1 comes up when no batch number is in use yet; automatic numbering then begins at the
        // number the user gave.
        if (number == 1 && call.AutoBatchCode)
            number = answers.StartingBatchNumber;
        // With automatic codes each round formats the next number until one is free at this cost
        // centre: if the code for 43 is taken, 44 is tried. With typed codes there is a single
        // round, which either finds the code free or refuses.
        for (int tries = 0;; ++tries) {
            // Replaces whatever code the line carried, including one typed by the user. The caller
            // sees the new code in the line.
            if (call.AutoBatchCode)
                line.BatchCode = FormatBatchCode(number, call.VchDate);
            if (!holdingExists(company, line.BatchCode, line.CCID))
                break;
            // Looked up rather than caught: on PostgreSQL the failed insert would end the
            // caller's transaction. The holdings are locked, so the answer cannot go stale.
            if (!call.AutoBatchCode)
                throw StockRefused(QStringLiteral("Batch Code the repeated (you may have entered same batch code for "
                                                  "another item. Please check for a valid batch Number"),
                                   false);
            // tries starts at 0, so the refusal comes after the thousandth taken code, and the
            // message names that code.
            if (tries + 1 >= MaxBatchCodeTries)
                throw StockRefused(
                    QStringLiteral("No free batch code found after %1 tries, the last was ").arg(MaxBatchCodeTries)
                        + line.BatchCode,
                    false);
            ++number;
        }
        // The sign tells typed codes from generated ones: 43 is stored as 43 when automatic and as
        // -43 when typed, and nextBatchNumber goes on from 44 in both cases. The floor of 1 keeps
        // a typed code's number below zero.
        batchId = call.AutoBatchCode ? number : -std::max<qint64>(number, 1);
    }
    // The quantities carry the movement's sign, so an outgoing line of 5 without a holding opens
    // one at -5.
    QVariantMap row{{QStringLiteral("StockId"), stockId},
                    {QStringLiteral("ItemID"), line.ItemID},
                    {QStringLiteral("BAtch"), QString::number(stockId)},
                    {QStringLiteral("Expiry"), line.Expiry},
                    {QStringLiteral("Qty"), sign * line.Qty},
                    {QStringLiteral("QtyAu"), sign * line.QtyAU},
                    {QStringLiteral("QtyAu2"), sign * line.QtyAU2},
                    {QStringLiteral("BatchCode"), line.BatchCode},
                    {QStringLiteral("batchID"), batchId},
                    {QStringLiteral("CCID"), line.CCID},
                    {QStringLiteral("Weight"), line.Weight},
                    {QStringLiteral("SupplierID"), line.SupplierID}};
    putRates(row, line);
    db::insertRow(company, Stock, row);
}

// Writes up to three kinds of rows for one line: the history row, a rate layer for incoming goods,
// and a row for each serial number.
void recordMovement(db::Transaction &transaction, const StockMovementCall &call, const StockLine &line)
{
    db::Connection &company = transaction.connection();
    // postLine is reached with Mode 1 or 2 alone, so whatever is not in is out.
    const bool in = call.Mode == 1;
    const int decimals = vouchertypes::amountDecimals();
    // Gives the value to the column of the movement's own direction and 0 to its counterpart: for
    // an incoming 5, QtyIN is 5 and QtyOut is 0.
    const auto side = [&](bool inColumn, double value) { return inColumn == in ? value : 0.0; };
    // Rounded after multiplying, not before: with two decimals, 3 at 10.333 is 30.999 and is
    // stored as 31.00.
    const auto value = [&](bool inColumn, double rate) {
        return side(inColumn, shell::roundAmount(line.Qty * rate, decimals));
    };
    // Taken before the inserts because the serial rows below point back to this history row
    // through StkHisID.
    const qint64 stockHisId = db::NextId(transaction, History, QStringLiteral("StockHisId"));
    // BAtch holds the batch code here, whereas insertHolding writes the StockId into the tblStock
    // column of that name. The rates are stored for both directions; the value columns are split
    // into in and out.
    db::insertRow(company, History,
                  {{QStringLiteral("StockHisId"), stockHisId},
                   {QStringLiteral("VchDate"), call.VchDate},
                   {QStringLiteral("VchTypeID"), call.VchTypeID},
                   {QStringLiteral("RefId"), call.RefID},
                   {QStringLiteral("AdnlRefID"), call.AdnlRefID},
                   {QStringLiteral("ItemID"), line.ItemID},
                   {QStringLiteral("QtyIN"), side(true, line.Qty)},
                   {QStringLiteral("QtyINAU"), side(true, line.QtyAU)},
                   {QStringLiteral("QtyINAU2"), side(true, line.QtyAU2)},
                   {QStringLiteral("QtyOut"), side(false, line.Qty)},
                   {QStringLiteral("QtyOutAU"), side(false, line.QtyAU)},
                   {QStringLiteral("QtyOutAU2"), side(false, line.QtyAU2)},
                   {QStringLiteral("BAtch"), line.BatchCode},
                   {QStringLiteral("Expiry"), line.Expiry},
                   {QStringLiteral("PvalueIN"), value(true, line.PRate)},
                   {QStringLiteral("PvalueOut"), value(false, line.PRate)},
                   {QStringLiteral("SValueIN"), value(true, line.SRate)},
                   {QStringLiteral("SValueOut"), value(false, line.SRate)},
                   {QStringLiteral("MrpValueIN"), value(true, line.MRP)},
                   {QStringLiteral("MrpValueOut"), value(false, line.MRP)},
                   {QStringLiteral("FreeQtyIn"), side(true, line.FreeQty)},
                   {QStringLiteral("FreeQtyOut"), side(false, line.FreeQty)},
                   {QStringLiteral("BatchCode"), line.BatchCode},
                   {QStringLiteral("CCID"), line.CCID},
                   {QStringLiteral("WeightIn"), side(true, line.Weight)},
                   {QStringLiteral("WeightOut"), side(false, line.Weight)},
                   {QStringLiteral("Prate"), line.PRate},
                   {QStringLiteral("Srate"), line.SRate},
                   {QStringLiteral("CRate"), line.CRate},
                   {QStringLiteral("MRP"), line.MRP},
                   {QStringLiteral("PrateAU"), line.PRateAU},
                   {QStringLiteral("SrateAU"), line.SRateAU},
                   {QStringLiteral("CRateAU"), line.CRateAU},
                   {QStringLiteral("MRPAU"), line.MRPAU},
                   {QStringLiteral("PrateAU2"), line.PRateAU2},
                   {QStringLiteral("SrateAU2"), line.SRateAU2},
                   {QStringLiteral("CRateAU2"), line.CRateAU2},
                   {QStringLiteral("MRPAU2"), line.MRPAU2},
                   {QStringLiteral("SHSupplierID"), line.SupplierID}});
    // An outgoing line, or an incoming one with a quantity of 0 or less, leaves no rate layer. The
    // voucher type and reference in the row are what removeDocument deletes it by.
    if (in && line.Qty > 0) {
        db::insertRow(company, Layers,
                      {{QStringLiteral("ItemID"), line.ItemID},
                       {QStringLiteral("Vchdate"), call.VchDate},
                       {QStringLiteral("VchTypeID"), call.VchTypeID},
                       {QStringLiteral("RefID"), call.RefID},
                       {QStringLiteral("Qty"), line.Qty},
                       {QStringLiteral("Prate"), line.PRate},
                       {QStringLiteral("Crate"), line.CRate},
                       {QStringLiteral("SRate"), line.SRate},
                       {QStringLiteral("MRP"), line.MRP},
                       {QStringLiteral("CCID"), line.CCID}});
    }
    // Each serial number stands for one unit in or out. The list is written as it comes, without
    // comparing its length to the line's quantity.
    for (const QString &serial : line.SerialNos) {
        db::insertRow(company, Serials,
                      {{QStringLiteral("StkHisID"), stockHisId},
                       {QStringLiteral("VchTypeID"), call.VchTypeID},
                       {QStringLiteral("RefId"), call.RefID},
                       {QStringLiteral("SerialNo"), serial},
                       {QStringLiteral("QtyIN"), in ? 1 : 0},
                       {QStringLiteral("QtyOut"), in ? 0 : 1},
                       {QStringLiteral("ItemID"), line.ItemID}});
    }
}

void postLine(db::Transaction &transaction, const StockMovementCall &call, StockLine &line, const StockAnswers &answers)
{
    db::Connection &company = transaction.connection();
    const shell::GlobalSettings &settings = shell::globalSettings();
    // The line's quantities are given without direction; this turns an outgoing 5 into -5 for the
    // holding.
    const double sign = call.Mode == 1 ? 1.0 : -1.0;
    const bool batchCodes = settings.BatchCodeEnabled;
    // The code is made from the item alone, so item 12 is filed as "12BATCHCODE" at every cost
    // centre and a typed code is dropped.
    if (!batchCodes)
        line.BatchCode = QString::number(line.ItemID) + QStringLiteral("BATCHCODE");
    // Without expiry tracking the date on the line is replaced by today's, in the holding and in
    // the history alike.
    if (!settings.TrackExpiry)
        line.Expiry = sys::today();

    // Every reader of the holdings (the clash check, the batch numbers, the holding's own row)
    // answers for this transaction alone until it ends: another workstation's posting waits.
    transaction.lock(Stock);

    int steps = 0;
    std::optional<qint64> renumbered;
    if (batchCodes) {
        // Ends as soon as no other item holds the code, which for a free code is the first round.
        // The new code is looked up again because prefix and suffix can make it equal to one
        // already in use.
        for (;;) {
            const std::optional<Holder> holder = otherHolder(company, line.BatchCode, line.ItemID);
            if (!holder)
                break;
            if (keepsManufacturerCode(call.ParentID))
                throw StockRefused(clashText(line.BatchCode, *holder) + QStringLiteral(" YOU CAN'T PROCEED ANY MORE "),
                                   true);
            // Refused without the critical flag: the caller can put BatchCodeClashQuestion to the
            // user and post again with the answer set.
            if (!answers.AssignNextBatchCode)
                throw StockRefused(clashText(line.BatchCode, *holder), false);
            if (++steps > MaxBatchCodeTries)
                throw StockRefused(
                    QStringLiteral("No free batch code found after %1 tries, the last was ").arg(MaxBatchCodeTries)
                        + line.BatchCode,
                    false);
            // Nothing is written during the loop, so nextBatchNumber returns the same value each
            // round and steps does the moving: with 41 the highest in use, the tries are 43, 44
            // and so on.
            const qint64 number = nextBatchNumber(company) + steps;
            line.BatchCode = FormatBatchCode(number, call.VchDate);
            renumbered = number;
        }
    }
    // The update comes first and its row count decides: 0 means there is no holding to add to, so
    // one is opened with this movement as its first quantity.
    if (updateHolding(company, call, line, batchCodes, sign) == 0)
        insertHolding(transaction, call, line, answers, batchCodes, sign, renumbered, steps);
    recordMovement(transaction, call, line);
}

void removeDocument(db::Connection &company, const StockMovementCall &call)
{
    // Works on the rows written by recordMovement, found by voucher type and reference. The
    // quantities in tblStock are not changed here.
    company.execute(QStringLiteral("DELETE FROM tblStockHistorySerialNo WHERE VchTypeID = ? AND RefId = ?"),
                    {call.VchTypeID, call.RefID});
    // Without an additional reference all history rows of the document go; with one, just the rows
    // that carry it.
    if (call.AdnlRefID.isEmpty())
        company.execute(QStringLiteral("DELETE FROM tblStockHistory WHERE VchTypeID = ? AND RefId = ?"),
                        {call.VchTypeID, call.RefID});
    else
        company.execute(
            QStringLiteral("DELETE FROM tblStockHistory WHERE VchTypeID = ? AND RefId = ? AND AdnlRefID = ?"),
            {call.VchTypeID, call.RefID, call.AdnlRefID});
    company.execute(QStringLiteral("DELETE FROM tblItemRates WHERE VchTypeID = ? AND RefID = ?"),
                    {call.VchTypeID, call.RefID});
}

} // namespace

// The base class holds the text as UTF-8 for what(), while m_text keeps the QString.
StockRefused::StockRefused(const QString &text, bool critical)
    : std::runtime_error(text.toStdString())
    , m_text(text)
    , m_critical(critical)
{}

void PostStockMovement(db::Transaction &transaction, const StockMovementCall &call, StockLine &line,
                       const StockAnswers &answers)
{
    db::Connection &company = transaction.connection();
    fillDefaults(call, line);
    // Any other Mode writes no stock rows, yet the defaults above and the two optional steps below
    // still apply.
    if (call.Mode == 1 || call.Mode == 2)
        postLine(transaction, call, line, answers);
    else if (call.Mode == 5)
        removeDocument(company, call);

    // Has to run before the line is cleared, which would leave ItemID and all rates at 0. The cost
    // rates are not carried to the item master.
    if (call.UpdateItemMaster) {
        db::updateRow(company, QStringLiteral("tblItemMaster"),
                      {{QStringLiteral("PRate"), line.PRate},
                       {QStringLiteral("Srate"), line.SRate},
                       {QStringLiteral("MRP"), line.MRP},
                       {QStringLiteral("PrateAU"), line.PRateAU},
                       {QStringLiteral("SrateAU"), line.SRateAU},
                       {QStringLiteral("MRPAU"), line.MRPAU},
                       {QStringLiteral("PrateAU2"), line.PRateAU2},
                       {QStringLiteral("SrateAU2"), line.SRateAU2},
                       {QStringLiteral("MRPAU2"), line.MRPAU2}},
                      db::Where().eq(QStringLiteral("ItemID"), line.ItemID));
    }
    // BatchCode and CCID are left alone, so a code assigned during posting can still be read from
    // the cleared line.
    if (call.ClearLine) {
        line.ItemID = 0;
        line.Qty = 0;
        line.Weight = 0;
        line.FreeQty = 0;
        line.SupplierID = 0;
        line.PRate = line.SRate = line.CRate = line.MRP = 0;
        line.PRateAU = line.SRateAU = line.CRateAU = line.MRPAU = 0;
        line.PRateAU2 = line.SRateAU2 = line.CRateAU2 = line.MRPAU2 = 0;
        line.Text = QStringLiteral("0");
    }
}

QString FormatBatchCode(qint64 batchNumber, const QDate &vchDate)
{
    // Prefix, number and suffix are joined without padding or separator: with prefix "B", number
    // 43 and a blank suffix the code is "B43".
    const shell::GlobalSettings &settings = shell::globalSettings();
    // A setting is either exactly one of the two placeholders or plain text. A placeholder inside
    // a longer text, or in lower case, is taken literally.
    const auto part = [&](const QString &setting) -> QString {
        const QString trimmed = setting.trimmed();
        if (trimmed == QLatin1String("<YEARMONTH>")) {
            // The month has two digits and falls back to today's when no working date is set. In
            // 2025 the letter is 65 + 25 = 90, "Z", so a working date in March gives "Z03".
            const QDate working = settings.WorkingDate.isValid() ? settings.WorkingDate : sys::today();
            // 2026 gives "[": the letters run out after 2025, and the code keeps what follows.
            const QChar letter(char16_t(65 + sys::today().year() % 1000));
            return letter + QStringLiteral("%1").arg(working.month(), 2, 10, QLatin1Char('0'));
        }
        // 5 March 2025 gives "05/03/25". An invalid date gives an empty text, leaving the code
        // without this part.
        if (trimmed == QLatin1String("<INVDATE>"))
            return vchDate.toString(QStringLiteral("dd/MM/yy"));
        return trimmed;
    };
    return part(settings.BatchCodePrefix) + QString::number(batchNumber) + part(settings.BatchCodeSuffix);
}

QString BatchCodeClashQuestion(db::Connection &company, const StockLine &line, qint64 parentId)
{
    // An empty result means there is nothing to ask. For manufacturer codes there is no choice to
    // offer, since postLine refuses those clashes whatever the answer.
    if (!shell::globalSettings().BatchCodeEnabled || keepsManufacturerCode(parentId))
        return {};
    // Trimmed here because this can run before fillDefaults has done so. No lock is taken, so
    // postLine looks for the clash again once it holds the table.
    const QString code = line.BatchCode.trimmed();
    const std::optional<Holder> holder = otherHolder(company, code, line.ItemID);
    if (!holder)
        return {};
    return clashText(code, *holder) + QStringLiteral(" Do you want to auto assign next batch code ");
}

bool NeedsStartingBatchNumber(db::Connection &company)
{
    // The same test insertHolding makes before it uses StartingBatchNumber, so the user can be
    // asked for that number ahead of the first posting.
    return nextBatchNumber(company) == 1;
}

} // namespace tavrin::accounting::mdlStock
