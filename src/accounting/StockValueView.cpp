#include "StockValueView.h"

#include "StockValuation.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"

namespace tavrin::accounting::mdlExcelReports {

namespace {

// A view keeps no bound values, so the date is written into its text; only our own
// formatting of a QDate reaches the SQL, never a text from elsewhere.
QString dateLiteral(const db::Dialect &dialect, const QDate &date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw db::DbError(db::ErrorKind::InvalidArgument,
                          QStringLiteral("The stock value view needs a date between the years 1 and 9999."));
    return dialect.dateOnly(QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
}

// The four sums of the holding's movements up to the date come from one grouped pass over the
// history, joined to each holding, rather than four subqueries per holding; a holding without
// movements up to the date finds no group and shows empty sums, as the subqueries would.
QString stockValueSelect(const db::Dialect &dialect, const QDate &asOn, bool batchWise, bool trackExpiry)
{
    const QString expiry = trackExpiry ? QStringLiteral("st.Expiry") : dateLiteral(dialect, FixedExpiry);
    const QString group = batchWise ? QStringLiteral("ItemID, CCID, BatchCode") : QStringLiteral("ItemID, CCID");
    const QString batchMatch = batchWise ? QStringLiteral(" AND h.BatchCode = st.BatchCode") : QString();
    return QStringLiteral(
               "SELECT st.SupplierID, st.CCID, i.AlterUnitConversion, %1 AS Expiry, i.ItemID, i.ProductTypeID, "
               "i.ItemCode, i.ItemName, i.CategoryID, i.Description, i.Unit, i.AlterUnit, '' AS AlterUnit2, "
               "i.TaxClassID, i.Manufacturer, COALESCE(cat.Category, '') AS Category, i.ProductType, "
               "st.VRate AS ValuationRate, i.PRate AS Prate, i.Srate AS SRate, i.MRP AS Mrp, i.PRate AS CRate, "
               "st.BatchCode, 0 AS PRateAU, 0 AS SrateAU, 0 AS CRateAU, 0 AS MRPAU, 0 AS PrateAU2, 0 AS SrateAU2, "
               "0 AS CRateAU2, 0 AS MRPAU2, h.QTY, h.QTYAU, h.QTYAU2, h.Weight "
               "FROM tblItemMaster i "
               "JOIN tblStock st ON st.ItemID = i.ItemID "
               "LEFT JOIN tblCategories cat ON cat.CategoryID = i.CategoryID "
               "LEFT JOIN (SELECT %2, SUM(QtyIN - QtyOut) AS QTY, SUM(0) AS QTYAU, SUM(0) AS QTYAU2, "
               "SUM(0) AS Weight FROM tblStockHistory WHERE VchDate <= %3 GROUP BY %2) h "
               "ON h.ItemID = st.ItemID AND h.CCID = st.CCID%4")
        .arg(expiry, group, dateLiteral(dialect, asOn), batchMatch);
}

} // namespace

void RebuildStockValueView(db::Connection &connection, const QDate &asOn, const QList<qint64> &ccIds, qint16 method,
                           mdlStock::ValuationProgress *progress)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    const bool batchWise = settings.BatchCodeEnabled;
    const QString view = QString::fromLatin1(StockValueView);
    const QString select = stockValueSelect(connection.dialect(), asOn, batchWise, settings.TrackExpiry);

    db::Transaction transaction(connection);
    // Two workstations rebuilding at once would otherwise race to make the same view.
    transaction.lock(view);
    connection.execute(QStringLiteral("DROP VIEW IF EXISTS ") + view);
    // Batch-wise holdings keep the rates the last valuation gave them.
    if (!batchWise)
        mdlStock::ValueStock(connection, method, asOn, ccIds, {}, progress);
    connection.execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(view, select));
    // SQLite accepts a view it cannot read and fails only when it is read: read it once here,
    // so such a view is rolled back with the drop and the previous one stays.
    connection.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(view));
    transaction.commit();
}

} // namespace tavrin::accounting::mdlExcelReports
