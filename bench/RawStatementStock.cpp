/*
 * Values stock in two stages on one connection: a temporary table is filled with one rate per
 * holding, and prepared sums then multiply quantities by those rates. The constructor creates the
 * table first because the statements prepared after it name that table. Each call of value()
 * empties and refills it before summing, so no rates survive from an earlier date.
 * openingEntries() sums the values stored with the entries and needs no rates. Both go through
 * read(), which does the rounding.
 */
#include "RawStatementStock.h"

#include "StatementCompany.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"

#include <QSqlError>
#include <QStringList>

#include <cmath>

namespace tavrin::bench::statements {

namespace {

const QString RatesTable = QStringLiteral("BenchStockRates");

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// Two decimals, halves away from zero: 12.346 becomes 12.35.
double rounded(double value)
{
    return std::round(value * 100) / 100;
}

} // namespace

RawStatementStock::RawStatementStock(db::Connection &cn, qint16 method)
    : m_method(method)
    , m_empty(cn.database())
    , m_rates(cn.database())
    , m_opening(cn.database())
    , m_closing(cn.database())
    , m_openingByCategory(cn.database())
    , m_closingByCategory(cn.database())
    , m_entries(cn.database())
    , m_entriesByCategory(cn.database())
{
    const db::Engine engine = cn.engine();
    const QStringList columns{
        db::columnSql({QStringLiteral("ItemID"), db::ColumnType::Id}, engine),
        db::columnSql({QStringLiteral("CCID"), db::ColumnType::Id}, engine),
        db::columnSql({QStringLiteral("Rate"), db::ColumnType::Real}, engine),
    };
    // A second object on the same connection finds the table already there and shares its rows,
    // which is harmless only because value() refills it before every sum.
    cn.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)")
                   .arg(RatesTable, columns.join(QStringLiteral(", "))));
    // The sums join it on the holding.
    cn.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Holding ON %1 (ItemID, CCID)").arg(RatesTable));
    const QString rates = cn.dialect().temporaryTable(RatesTable);

    // Method 1 as the stock valuation rebuilds the layers: the holdings still held, their
    // layers' running sums against what went out, what is left of each layer, its average.
    const QString layered = QStringLiteral(
        "WITH H AS (SELECT ItemID, CCID, SUM(QtyIN - QtyOut) AS QOH, COALESCE(SUM(CASE WHEN QtyOut > 0 THEN "
        "QtyOut END), 0) AS Outflow FROM tblStockHistory WHERE VchDate <= ? GROUP BY ItemID, CCID), "
        "L AS (SELECT R.ItemID, R.CCID, H.Outflow, COALESCE(R.Prate, 0) AS Rate, SUM(R.Qty) OVER w AS Filled, "
        "ROW_NUMBER() OVER w AS Place, COUNT(*) OVER (PARTITION BY R.ItemID, R.CCID) AS Layers FROM H JOIN "
        "tblItemRates R ON R.ItemID = H.ItemID AND R.CCID = H.CCID WHERE R.Vchdate <= ? AND R.VchTypeID > 0 AND "
        "(H.QOH <= -1e-09 OR H.QOH >= 1e-09) WINDOW w AS (PARTITION BY R.ItemID, R.CCID ORDER BY R.Vchdate, "
        "R.VchTypeID, R.Prate, R.RefID, R.AutoID ROWS UNBOUNDED PRECEDING)), "
        "P AS (SELECT L.*, MAX(L.Filled) OVER (PARTITION BY L.ItemID, L.CCID ORDER BY L.Place ROWS BETWEEN "
        "UNBOUNDED PRECEDING AND 1 PRECEDING) AS Reached FROM L), "
        "B AS (SELECT F.ItemID, F.CCID, F.Rate, CASE WHEN F.Spare > 1e-09 OR (F.Place = F.Layers AND F.Spare <= "
        "-1e-09) THEN F.Spare ELSE 0 END AS Balance FROM (SELECT P.*, P.Filled - CASE WHEN P.Reached > "
        "P.Outflow THEN P.Reached ELSE P.Outflow END AS Spare FROM P) F), "
        "A AS (SELECT ItemID, CCID, CASE WHEN SUM(Balance) <> 0 THEN SUM(Rate * Balance) / SUM(Balance) END AS "
        "Rate FROM B GROUP BY ItemID, CCID) "
        "INSERT INTO %1 (ItemID, CCID, Rate) SELECT S.ItemID, S.CCID, COALESCE(NULLIF(A.Rate, 0), S.Prate) FROM "
        "tblStock S LEFT JOIN A ON A.ItemID = S.ItemID AND A.CCID = S.CCID");
    // The first place takes the joins and the second the condition on H. Both joins to the master
    // and to the rates are inner, so a history row whose item has no master row is not counted.
    const QString counted = QStringLiteral(
        "FROM tblStockHistory H JOIN tblItemMaster M ON M.ItemID = H.ItemID %1 WHERE M.ProductTypeID IN (0, 1, 2, 3) "
        "AND %2");
    // The rates come from tblStock, so history of a holding absent there finds no rate and drops
    // out of the sum.
    const QString atRates = QStringLiteral("JOIN %1 T ON T.ItemID = H.ItemID AND T.CCID = H.CCID").arg(rates);
    // Its own place is filled with the rates join or with nothing, which lets the valued and the
    // entry sums share the category join.
    const QString byCategory = QStringLiteral("%1 JOIN tblCategories C ON C.CategoryID = M.CategoryID");
    const QString valued = QStringLiteral("SUM((H.QtyIN - H.QtyOut) * T.Rate)");
    const QString entries = QStringLiteral("SUM(H.PvalueIN - H.PvalueOut)");
    const QString grouped = QStringLiteral(" GROUP BY C.Category ORDER BY C.Category");
    // The category statements select the name first and the value second, the order read() relies
    // on. Opening sums stop before the date, closing sums include it.
    const std::pair<QSqlQuery *, QString> statements[] = {
        {&m_empty, QStringLiteral("DELETE FROM %1").arg(rates)},
        {&m_rates,
         method == 1 ? layered.arg(rates)
                     : QStringLiteral("INSERT INTO %1 (ItemID, CCID, Rate) SELECT ItemID, CCID, Prate FROM "
                                      "tblStock")
                           .arg(rates)},
        {&m_opening, QStringLiteral("SELECT %1 ").arg(valued) + counted.arg(atRates, QStringLiteral("H.VchDate < ?"))},
        {&m_closing, QStringLiteral("SELECT %1 ").arg(valued) + counted.arg(atRates, QStringLiteral("H.VchDate <= ?"))},
        {&m_openingByCategory,
         QStringLiteral("SELECT C.Category, %1 ").arg(valued)
             + counted.arg(byCategory.arg(atRates), QStringLiteral("H.VchDate < ?")) + grouped},
        {&m_closingByCategory,
         QStringLiteral("SELECT C.Category, %1 ").arg(valued)
             + counted.arg(byCategory.arg(atRates), QStringLiteral("H.VchDate <= ?")) + grouped},
        {&m_entries,
         QStringLiteral("SELECT %1 ").arg(entries) + counted.arg(QString(), QStringLiteral("H.VchTypeID = ?"))},
        {&m_entriesByCategory,
         QStringLiteral("SELECT C.Category, %1 ").arg(entries)
             + counted.arg(byCategory.arg(QString()), QStringLiteral("H.VchTypeID = ?")) + grouped},
    };
    for (const auto &[query, text] : statements) {
        // Qt wants forward-only set before the query is prepared or executed.
        query->setForwardOnly(true);
        if (!query->prepare(text))
            fail(*query);
    }
}

void RawStatementStock::exec(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        fail(q);
}

RawStatementStock::Values RawStatementStock::read(QSqlQuery &q, const QVariantList &values, bool byCategory)
{
    Values out;
    exec(q, values);
    while (q.next()) {
        if (byCategory) {
            // Each category is rounded before it is added, so the total agrees with the listed
            // values. Two categories of 1.004 total 2.00 here, while the ungrouped sum of 2.008
            // would read 2.01.
            const double value = rounded(q.value(1).toDouble());
            out.categories.emplace_back(q.value(0).toString(), value);
            out.total += value;
        } else {
            // A sum over no rows is NULL and reads as 0.
            out.total = rounded(q.value(0).toDouble());
        }
    }
    // Ends the result but keeps the statement prepared for the next call.
    q.finish();
    // Adding rounded doubles can still leave a tiny binary remainder.
    out.total = rounded(out.total);
    return out;
}

RawStatementStock::Values RawStatementStock::value(const QDate &date, bool opening, bool byCategory)
{
    // Leftover rows would join a second time and multiply the sums.
    exec(m_empty, {});
    // The two dates limit the history and the layers alike. With layers of 10 at 5 and 10 at 8 and
    // an outflow of 4, 6 and 10 are left, so the rate is (30 + 80) / 16 = 6.875. With an outflow
    // of 25 only the last layer keeps a balance, -5, and the rate is 8. A holding with no quantity
    // left, or an average of zero, falls back to Prate.
    if (m_method == 1)
        exec(m_rates, {date, date});
    else
        exec(m_rates, {});
    QSqlQuery &sums = opening ? (byCategory ? m_openingByCategory : m_opening)
                              : (byCategory ? m_closingByCategory : m_closing);
    return read(sums, {date}, byCategory);
}

RawStatementStock::Values RawStatementStock::openingEntries(bool byCategory)
{
    return read(byCategory ? m_entriesByCategory : m_entries, {OpeningVchType}, byCategory);
}

} // namespace tavrin::bench::statements
