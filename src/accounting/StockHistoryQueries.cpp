/*
 * Reads the history of stock in one set of queries: the balance before a date, the movements
 * between two dates, and the distinct voucher types, serial numbers and batch codes on record.
 * ReadOpening and ReadMovements build their SQL from the same join and filter helpers, so apart
 * from the dates both select rows by the same conditions. The helpers append a bound value for
 * every placeholder they add, so values must be appended in the order of the placeholders in the
 * finished text. No state is kept between calls.
 */
#include "StockHistoryQueries.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QPair>
#include <QVariant>

namespace tavrin::accounting {

namespace stockhistory {

namespace {

// The quantity and rate columns of tblStockHistory in the list's order.
const char *const QuantityColumns[] = {"QtyIN",    "QtyOut",    "QtyINAU",  "QtyOutAU",
                                       "QtyINAU2", "QtyOutAU2", "WeightIn", "WeightOut"};
// The position is the index into Rates: RateColumns[i] is read into rates[i], so moving a name
// here puts values under the wrong rate. QuantityColumns pairs with Quantities in the same way.
const char *const RateColumns[] = {"Prate",   "CRate", "Srate",    "MRP",      "PrateAU",  "CRateAU",
                                   "SrateAU", "MRPAU", "PrateAU2", "CRateAU2", "SrateAU2", "MRPAU2"};

// The filters every form takes, each with its bound value.
QString commonFilters(const HistoryFilter &filter, QVariantList &params)
{
    QString sql;
    if (filter.vchTypeId != 0) {
        sql += QStringLiteral(" AND s.VchTypeID = ?");
        params << filter.vchTypeId;
    }
    if (filter.ccid != 0) {
        sql += QStringLiteral(" AND s.CCID = ?");
        params << filter.ccid;
    }
    return sql;
}

// A text as typed: a pattern when it holds "*", else the text itself.
QString textFilter(const db::Dialect &dialect, const QString &column, const QString &text, QVariantList &params)
{
    // "AB*" becomes the pattern "AB%" and matches without regard to case, while "AB" is compared
    // with = under the column's own rules.
    if (text.contains(u'*')) {
        params << WildcardPattern(text);
        return QStringLiteral(" AND ") + dialect.likeInsensitive(column, QStringLiteral("?"));
    }
    params << text;
    return QStringLiteral(" AND %1 = ?").arg(column);
}

QString formFilters(const db::Dialect &dialect, const HistoryFilter &filter, QVariantList &params)
{
    QString sql = commonFilters(filter, params);
    // SR is joined in the serial form alone, so without the serialForm test a set serialNo would
    // name a table the query does not have.
    if (filter.serialForm && filter.serialNo)
        sql += textFilter(dialect, QStringLiteral("SR.SerialNo"), *filter.serialNo, params);
    if (filter.batchCode)
        sql += textFilter(dialect, QStringLiteral("s.BatchCode"), *filter.batchCode, params);
    return sql;
}

// The serial rows are joined by the movement they belong to, so a document that moves the
// item twice lists each serial row once.
QString fromClause(const HistoryFilter &filter)
{
    // The inner join drops movements without serial rows from the serial form. Both texts end with
    // a blank because the callers append WHERE or LEFT JOIN directly.
    return filter.serialForm ? QStringLiteral(" FROM tblStockHistory s JOIN tblStockHistorySerialNo SR "
                                              "ON SR.StkHisID = s.StockHisId AND SR.ItemID = s.ItemID ")
                             : QStringLiteral(" FROM tblStockHistory s ");
}

double number(const QVariant &value)
{
    // AVG over rates that are all NULL gives NULL, which counts as 0 here.
    return value.isNull() ? 0.0 : value.toDouble();
}

// The kinds are values of tblVchType.ParentID. The view name goes into the SQL as text, since a
// table name cannot be bound, so it has to stay a constant.
struct DocumentLookup
{
    QList<qint64> kinds;
    const char *view;
};

// No kind stands in two rows. Keep it so, because readDocument stops at the first row that lists
// the kind.
const DocumentLookup DocumentLookups[] = {
    {{1, 3, 12, 18, 44}, "Sales"},
    {{2, 4, 13}, "Purchase"},
    {{5, 6, 16, 17, 20, 41, 1005}, "StockMovement"},
};

struct Document
{
    bool found = false;
    QString vchType;
    QString party;
    QString number;
};

// The kind chooses the view, then voucher type and reference choose the row: kind 13 reads
// Purchase. A kind without a lookup returns found = false and runs no query.
Document readDocument(db::Connection &company, qint64 kind, qint64 vchTypeId, qint64 refId)
{
    for (const DocumentLookup &lookup : DocumentLookups) {
        if (!lookup.kinds.contains(kind))
            continue;
        const db::Recordset document = company.query(
            QStringLiteral("SELECT InvNo, Party, VchType FROM %1 WHERE VchTypeID = ? AND InvId = ?")
                .arg(QLatin1String(lookup.view)),
            {vchTypeId, refId});
        if (document.isEmpty())
            return {};
        return {true, document.value(0, QStringLiteral("VchType")).toString(),
                document.value(0, QStringLiteral("Party")).toString(),
                document.value(0, QStringLiteral("InvNo")).toString()};
    }
    return {};
}

} // namespace

QString WildcardPattern(const QString &text)
{
    // Split before escaping, so that a typed % is escaped while the % put in for * stays a
    // wildcard: "5%*" gives the parts "5%" and an empty one, and the join adds a plain % after the
    // escaped text.
    QStringList parts = text.split(u'*');
    for (QString &part : parts)
        part = db::Dialect::escapeLike(part);
    return parts.join(u'%');
}

std::optional<Opening> ReadOpening(db::Connection &company, const HistoryFilter &filter)
{
    // In the serial form the quantity is the serial rows'; the other sums stay the movements'.
    const QString qty = filter.serialForm ? QStringLiteral("SUM(COALESCE(SR.QtyIN, 0) - COALESCE(SR.QtyOut, 0))")
                                          : QStringLiteral("SUM(COALESCE(s.QtyIN, 0) - COALESCE(s.QtyOut, 0))");
    // COALESCE works on each side: with QtyIN 5 and QtyOut NULL the bare difference would be NULL,
    // and SUM would skip the row instead of adding 5.
    QString sql = QStringLiteral("SELECT s.ItemID, %1 AS Qty, "
                                 "SUM(COALESCE(s.QtyINAU, 0) - COALESCE(s.QtyOutAU, 0)) AS QtyAU, "
                                 "SUM(COALESCE(s.QtyINAU2, 0) - COALESCE(s.QtyOutAU2, 0)) AS QtyAU2, "
                                 "SUM(COALESCE(s.WeightIn, 0) - COALESCE(s.WeightOut, 0)) AS Weight")
                      .arg(qty);
    for (const char *rate : RateColumns)
        sql += QStringLiteral(", AVG(s.%1) AS %1").arg(QLatin1String(rate));
    // The from date itself is left out here and included by ReadMovements, so no movement counts
    // in both. formFilters appends its values after these two, as its conditions follow theirs.
    QVariantList params{filter.itemId, filter.from};
    sql += fromClause(filter) + QStringLiteral("WHERE s.ItemID = ? AND s.VchDate < ?")
        + formFilters(company.dialect(), filter, params) + QStringLiteral(" GROUP BY s.ItemID");
    const db::Recordset rs = company.query(sql, params);
    // GROUP BY makes the empty case visible: without it the sums would come back as one row of
    // NULLs even when nothing matched.
    if (rs.isEmpty())
        return std::nullopt;
    Opening opening;
    opening.qty = number(rs.value(0, QStringLiteral("Qty")));
    opening.qtyAU = number(rs.value(0, QStringLiteral("QtyAU")));
    opening.qtyAU2 = number(rs.value(0, QStringLiteral("QtyAU2")));
    opening.weight = number(rs.value(0, QStringLiteral("Weight")));
    for (int i = 0; i < int(opening.rates.size()); ++i)
        opening.rates[i] = number(rs.value(0, QLatin1String(RateColumns[i])));
    return opening;
}

QList<Movement> ReadMovements(db::Connection &company, const HistoryFilter &filter)
{
    QString sql = QStringLiteral("SELECT s.StockHisId, s.VchDate, s.VchTypeID, s.RefId, s.AdnlRefID, "
                                 "t.VchType AS TypeName, t.ParentID");
    // The serial form shows the serial rows' quantities with the movement's other columns.
    for (const char *column : QuantityColumns) {
        const QString name = QLatin1String(column);
        // The alias keeps the column's name whichever table it comes from, so the reading loop
        // below needs no case for the serial form.
        const bool serialSide = filter.serialForm && (name == u"QtyIN" || name == u"QtyOut");
        sql += QStringLiteral(", %1.%2 AS %2").arg(serialSide ? QStringLiteral("SR") : QStringLiteral("s"), name);
    }
    for (const char *rate : RateColumns)
        sql += QStringLiteral(", s.%1").arg(QLatin1String(rate));
    QVariantList params{filter.itemId, filter.from, filter.to};
    // Both dates are included. The left join keeps a movement whose voucher type has no tblVchType
    // row; its kind then reads as 0, which no lookup lists.
    sql += fromClause(filter)
        + QStringLiteral("LEFT JOIN tblVchType t ON t.VchTypeID = s.VchTypeID "
                         "WHERE s.ItemID = ? AND s.VchDate BETWEEN ? AND ?")
        + formFilters(company.dialect(), filter, params);
    sql += filter.serialForm ? QStringLiteral(" ORDER BY SR.vchType, s.VchDate, s.ID, SR.SerialNo")
                             : QStringLiteral(" ORDER BY s.VchDate, s.vchType, s.ID");
    const db::Recordset rs = company.query(sql, params);

    QList<Movement> movements;
    movements.reserve(rs.recordCount());
    // A document that moves several rows (or serial numbers) is looked up once.
    QHash<QPair<qint64, qint64>, Document> documents;
    for (int row = 0; row < rs.recordCount(); ++row) {
        Movement m;
        m.stockHisId = rs.value(row, QStringLiteral("StockHisId")).toLongLong();
        m.vchDate = rs.value(row, QStringLiteral("VchDate")).toDate();
        m.vchTypeId = rs.value(row, QStringLiteral("VchTypeID")).toLongLong();
        m.refId = rs.value(row, QStringLiteral("RefId")).toLongLong();
        m.adnlRefId = rs.value(row, QStringLiteral("AdnlRefID")).toString();
        m.vchTypeName = rs.value(row, QStringLiteral("TypeName")).toString();
        m.kind = rs.value(row, QStringLiteral("ParentID")).toLongLong();
        for (int i = 0; i < int(m.quantities.size()); ++i)
            m.quantities[i] = number(rs.value(row, QLatin1String(QuantityColumns[i])));
        for (int i = 0; i < int(m.rates.size()); ++i)
            m.rates[i] = number(rs.value(row, QLatin1String(RateColumns[i])));
        const QPair<qint64, qint64> key(m.vchTypeId, m.refId);
        auto known = documents.constFind(key);
        // A document that was not found is stored too, so its query is not repeated for the next
        // row.
        if (known == documents.constEnd())
            known = documents.insert(key, readDocument(company, m.kind, m.vchTypeId, m.refId));
        m.documentFound = known->found;
        m.documentVchType = known->vchType;
        m.party = known->party;
        m.number = known->number;
        movements << m;
    }
    return movements;
}

std::optional<ItemHolding> ItemOfBatch(db::Connection &company, const QString &batchCode)
{
    // Two holdings under one code, for instance at two cost centres, count as ambiguous even when
    // they belong to the same item. The inner join leaves out holdings whose item has no master
    // row.
    const db::Recordset rs = company.query(
        QStringLiteral("SELECT st.BatchCode, i.ItemCode, i.ItemID "
                       "FROM tblStock st JOIN tblItemMaster i ON i.ItemID = st.ItemID "
                       "WHERE st.BatchCode = ?"),
        {batchCode});
    if (rs.recordCount() != 1)
        return std::nullopt;
    return ItemHolding{rs.value(0, QStringLiteral("ItemID")).toLongLong(),
                       rs.value(0, QStringLiteral("ItemCode")).toString()};
}

QString ItemName(db::Connection &company, qint64 itemId)
{
    return company.scalar(QStringLiteral("SELECT ItemName FROM tblItemMaster WHERE ItemID = ?"), {itemId}).toString();
}

namespace {

QList<ListEntry> entries(const db::Recordset &rs, const QString &id, const QString &text)
{
    QList<ListEntry> found;
    for (int row = 0; row < rs.recordCount(); ++row)
        found.append({rs.value(row, id).toLongLong(), rs.value(row, text).toString()});
    return found;
}

QStringList texts(const db::Recordset &rs, const QString &column)
{
    QStringList found;
    for (int row = 0; row < rs.recordCount(); ++row)
        found << rs.value(row, column).toString();
    return found;
}

} // namespace

QList<ListEntry> MovingVoucherTypes(db::Connection &company)
{
    // The inner join leaves out a voucher type that occurs in the history but has no tblVchType
    // row.
    return entries(company.query(QStringLiteral("SELECT DISTINCT t.VchTypeID, t.VchType FROM tblStockHistory h "
                                                "JOIN tblVchType t ON h.VchTypeID = t.VchTypeID ORDER BY t.VchType")),
                   QStringLiteral("VchTypeID"), QStringLiteral("VchType"));
}

QStringList SerialNumbersOf(db::Connection &company, qint64 itemId)
{
    // Read from the history, so a serial number that has since gone out is still listed.
    return texts(company.query(QStringLiteral("SELECT DISTINCT SerialNo FROM tblStockHistorySerialNo "
                                              "WHERE ItemID = ? AND SerialNo IS NOT NULL ORDER BY SerialNo"),
                               {itemId}),
                 QStringLiteral("SerialNo"));
}

QStringList BatchCodesOf(db::Connection &company, qint64 itemId)
{
    // Read from the holdings without a test of Qty, so a batch with nothing left is listed as
    // well.
    return texts(company.query(QStringLiteral("SELECT DISTINCT BatchCode FROM tblStock "
                                              "WHERE ItemID = ? AND BatchCode IS NOT NULL ORDER BY BatchCode"),
                               {itemId}),
                 QStringLiteral("BatchCode"));
}

} // namespace stockhistory

} // namespace tavrin::accounting
