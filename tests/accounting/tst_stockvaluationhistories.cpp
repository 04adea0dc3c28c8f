/*
 * Checks the set-based stock valuation against a plain reference loop that handles one holding and
 * one layer at a time. The histories come from a seeded generator, or from a few fixed tenths, and
 * go into the company the fixture opens. For a comparison with the loop, the loop runs first
 * inside a transaction, its results are read as keyed figures, and the block ends before the code
 * under test starts, so both begin from the same rows. StatementRates is checked differently: its
 * table is held against the rates ValueStock writes afterwards. The final comparison goes by
 * position, so both sides must be read in the same order.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "accounting/StockValuation.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <array>
#include <cmath>
#include <vector>

using namespace tavrin;
using namespace tavrin::accounting::mdlStock;

// The layer valuation against the loop it replaced, kept here as the reference: the layers of
// one holding after another, a statement for each layer, on random movement histories.

namespace {

// --- The loop the set-based statements replaced, as it was ----------------------------------

namespace loop {

// Quantities closer than this count as equal. It is far above the error of adding decimals (0.1 +
// 0.2 misses 0.3 by about 6e-17) and a million times below the smallest step used here, 0.001.
constexpr double QuantityTolerance = 1e-9;

bool isZeroQuantity(double quantity)
{
    return quantity > -QuantityTolerance && quantity < QuantityTolerance;
}

// What a valuation covers. An empty list sets no limit, it does not mean "nothing".
struct Scope
{
    // Inclusive: rows dated on this day count.
    QDate asOn;
    QList<qint64> ccIds;
    QList<qint64> itemIds;
};

// A piece of SQL with its bound values. The placeholders in text and the entries in params must
// stay in the same order, and text starts with AND, so it can only follow an existing WHERE
// condition.
struct Condition
{
    QString text;
    QVariantList params;
};

// Returns an empty condition for an empty list, as IN () is not valid SQL in PostgreSQL. For CCID
// and the ids 1 and 3 it gives an AND CCID IN condition with two placeholders and 1, 3 as its
// params.
Condition idsIn(const QString &column, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    Condition condition{QStringLiteral(" AND %1 IN (%2)").arg(column, db::placeholders(ids.size())), {}};
    for (qint64 id : ids)
        condition.params.append(id);
    return condition;
}

// Joins the cost centre and item conditions, adding text and params in the same step so the values
// keep matching their placeholders. The alias has to bring its own dot, as in "H.".
Condition scopeFilters(const Scope &scope, const QString &alias)
{
    Condition all;
    for (const Condition &part :
         {idsIn(alias + QStringLiteral("CCID"), scope.ccIds), idsIn(alias + QStringLiteral("ItemID"), scope.itemIds)}) {
        all.text += part.text;
        all.params += part.params;
    }
    return all;
}

struct Holding
{
    qint64 itemId = 0;
    qint64 ccId = 0;
    // Stock on hand up to the date; it may be below 0. The rebuild asks no more of it than whether
    // it is zero.
    double qoh = 0;
};

struct Layer
{
    qint64 autoId = 0;
    double qty = 0;
    double prate = 0;
    double crate = 0;
};

struct Outward
{
    double qty = 0;
    qint64 refId = 0;
    // The parent of the voucher type, 1 for sales. It is 0 when the movement has no type or the
    // type has no row, so such outflows use up layers but set no sales rate.
    qint64 kind = 0;
};

using GroupKey = std::pair<qint64, qint64>;

// Sums the movements up to the date. The ORDER BY matters: rebuildLayers walks the layer and
// outward rows once, alongside these holdings, and relies on the same ascending item and cost
// centre. A holding without movements up to the date is not returned, so its layers stay as they
// are.
std::vector<Holding> readHoldings(db::Connection &connection, const Scope &scope)
{
    // The date's placeholder stands before the filters in the statement, so asOn has to be the
    // first parameter below.
    const Condition filters = scopeFilters(scope, {});
    const db::Recordset rs = connection.query(
        QStringLiteral("SELECT ItemID, CCID, COALESCE(SUM(QtyIN - QtyOut), 0) AS QOH FROM tblStockHistory "
                       "WHERE VchDate <= ? AND ItemID IS NOT NULL AND CCID IS NOT NULL%1 "
                       "GROUP BY ItemID, CCID ORDER BY ItemID, CCID")
            .arg(filters.text),
        QVariantList{scope.asOn} + filters.params);
    std::vector<Holding> holdings;
    for (int r = 0; r < rs.recordCount(); ++r)
        holdings.push_back({rs.row(r).at(0).toLongLong(), rs.row(r).at(1).toLongLong(), rs.row(r).at(2).toDouble()});
    return holdings;
}

// Gives a holding without a layer up to the date one of quantity 0, priced from the item master.
// Outflows can then be charged to it: with 4 gone out, consume leaves its balance at -4, and the
// weighted rate is still the master's, since -4 * rate / -4 is the rate.
void insertOpeningLayers(db::Connection &connection, const Scope &scope, const std::vector<Holding> &holdings)
{
    const Condition filters = scopeFilters(scope, {});
    const db::Recordset layered = connection.query(
        QStringLiteral("SELECT DISTINCT ItemID, CCID FROM tblItemRates WHERE Vchdate <= ?%1").arg(filters.text),
        QVariantList{scope.asOn} + filters.params);
    // Layers dated after the valuation date are not in this set, so a holding that has only those
    // still gets an opening layer.
    QSet<GroupKey> hasLayers;
    for (int r = 0; r < layered.recordCount(); ++r)
        hasLayers.insert({layered.row(r).at(0).toLongLong(), layered.row(r).at(1).toLongLong()});
    for (const Holding &holding : holdings) {
        if (hasLayers.contains({holding.itemId, holding.ccId}))
            continue;
        const db::Recordset master = connection.query(
            QStringLiteral("SELECT PRate, Srate, MRP FROM tblItemMaster WHERE ItemID = ?"), {holding.itemId});
        // Without a master row there is no price to take, so the holding stays without layers and
        // its stock later falls back to its own Prate.
        if (master.isEmpty())
            continue;
        // The master's PRate goes into both Prate and Crate, so an opening layer costs the same
        // whichever of the two rates the method reads.
        const QVariant prate = master.value(0, QStringLiteral("PRate"));
        db::insertRow(connection, QStringLiteral("tblItemRates"),
                      {{QStringLiteral("ItemID"), holding.itemId},
                       {QStringLiteral("Vchdate"), scope.asOn},
                       {QStringLiteral("RefID"), 0},
                       {QStringLiteral("Qty"), 0.0},
                       {QStringLiteral("QtyUsed"), 0.0},
                       {QStringLiteral("QtyBalance"), 0.0},
                       {QStringLiteral("Prate"), prate},
                       {QStringLiteral("Crate"), prate},
                       {QStringLiteral("SRate"), master.value(0, QStringLiteral("Srate"))},
                       {QStringLiteral("MRP"), master.value(0, QStringLiteral("MRP"))},
                       {QStringLiteral("AvarageRate"), 0.0},
                       {QStringLiteral("VchTypeID"), OpeningLayerVchType},
                       {QStringLiteral("CCID"), holding.ccId}});
    }
}

// The order within a holding is the order in which layers are used up: oldest first, then type,
// rate and reference, with AutoID settling the remaining ties. NULLS FIRST is spelled out because
// PostgreSQL otherwise puts NULLs last in an ascending sort.
db::Recordset readLayers(db::Connection &connection, const Scope &scope)
{
    const Condition filters = scopeFilters(scope, {});
    return connection.query(
        QStringLiteral("SELECT AutoID, ItemID, CCID, Qty, Prate, Crate FROM tblItemRates WHERE Vchdate <= ? "
                       "AND ItemID IS NOT NULL AND CCID IS NOT NULL%1 ORDER BY ItemID, CCID, Vchdate, "
                       "VchTypeID NULLS FIRST, Prate NULLS FIRST, RefID NULLS FIRST, AutoID")
            .arg(filters.text),
        QVariantList{scope.asOn} + filters.params);
}

// Outflows in the order they draw on the layers. QtyOut > 0 leaves out corrections entered as
// negative outflows, though these do count in the stock on hand. The type's parent comes from a
// subquery, so a movement whose type is NULL or has no row stays in the result with a NULL parent.
db::Recordset readOutwards(db::Connection &connection, const Scope &scope)
{
    const Condition filters = scopeFilters(scope, QStringLiteral("H."));
    return connection.query(
        QStringLiteral("SELECT H.ID, H.ItemID, H.CCID, H.QtyOut, H.RefId, "
                       "(SELECT V.ParentID FROM tblVchType V WHERE V.VchTypeID = H.VchTypeID) AS ParentID "
                       "FROM tblStockHistory H WHERE H.QtyOut > 0 AND H.VchDate <= ? "
                       "AND H.ItemID IS NOT NULL AND H.CCID IS NOT NULL%1 ORDER BY H.ItemID, H.CCID, H.VchDate, "
                       "H.VchTypeID, H.PvalueOut NULLS FIRST, H.RefId NULLS FIRST, H.ID")
            .arg(filters.text),
        QVariantList{scope.asOn} + filters.params);
}

// What consume finds for the layer at the same index.
struct Consumed
{
    double balance = 0;
    // Documents of the sales taken up while this layer was being used; their lines get this
    // layer's rate.
    QList<qint64> salesRefs;
};

// Charges the outflows to the layers, first in, first out. With layers 5 and 3 and outflows 4, 2
// and 1, the first layer takes 4 and 2, ends at 0 and passes 1 on; the second adds the last 1 to
// that, 2 in all, and keeps 1. The outflow of 2 spans both layers, but its document is noted for
// the first alone.
std::vector<Consumed> consume(const std::vector<Layer> &layers, const std::vector<Outward> &outwards)
{
    std::vector<Consumed> result(layers.size());
    // Quantity already taken from the outflows but not yet charged to a layer; it carries over
    // from one layer to the next.
    double running = 0;
    size_t next = 0;
    for (size_t l = 0; l < layers.size(); ++l) {
        const double qty = layers[l].qty;
        // The tolerance stops a layer that is used up but for rounding from drawing on the next
        // outflow, which would give that sale the wrong layer's rate. A layer of 0 or less takes
        // no outflow at all.
        while (next < outwards.size() && running < qty - QuantityTolerance) {
            running += outwards[next].qty;
            if (outwards[next].kind == 1)
                result[l].salesRefs.append(outwards[next].refId);
            ++next;
        }
        // Of layers 0.1 and 0.2 with an outflow of 0.3, the second is met by 0.3 - 0.1, which
        // comes out just under 0.2. Without the tolerance a tiny balance would remain, and the
        // holding would be valued at this layer's rate.
        if (running >= qty - QuantityTolerance) {
            result[l].balance = 0;
            // qMax drops a negative rounding remainder. A layer below 0 adds to what is carried:
            // with 1 running and a layer of -2, the next layer is charged 3.
            running = qMax(0.0, running - qty);
        } else {
            // Reached when the outflows have run out, since otherwise the loop above would have
            // gone on. Later layers with a positive quantity therefore keep it whole, unless a
            // layer below 0 comes between.
            result[l].balance = qty - running;
            running = 0;
        }
    }
    // Outflows beyond the last layer. Their documents are not noted, so those sales add no rate of
    // their own.
    for (; next < outwards.size(); ++next)
        running += outwards[next].qty;
    // The shortage goes to the last layer as a negative balance: one layer of 5 against an outflow
    // of 8 ends at -3. No real balance is overwritten, because a last layer that keeps some leaves
    // running at 0 and no outflow over. The check for no layers is needed, as back() on an empty
    // vector is undefined.
    if (!layers.empty() && !isZeroQuantity(running))
        result.back().balance = -running;
    return result;
}

// Relies on both statements selecting ItemID and CCID as their second and third columns.
GroupKey keyAt(const db::Recordset &rs, int row)
{
    return {rs.row(row).at(1).toLongLong(), rs.row(row).at(2).toLongLong()};
}

// Collects the rows of one holding and moves the cursor past them. Calls must come with ascending
// keys, because the cursor does not go back; pairs compare by item, then cost centre, just as the
// statements sort.
template <typename Row, typename Make>
std::vector<Row> rowsOf(const db::Recordset &rs, int *next, const GroupKey &key, Make make)
{
    // Passes over rows whose holding is not in the list, such as a layer with no movement behind
    // it. Left in place, they would block every later holding.
    while (*next < rs.recordCount() && keyAt(rs, *next) < key)
        ++*next;
    std::vector<Row> rows;
    for (; *next < rs.recordCount() && keyAt(rs, *next) == key; ++*next)
        rows.push_back(make(*next));
    return rows;
}

// Writes the layer balances and the sales line rates for the given holdings. The opening layers
// must go in before the layers are read, or they would get no balance.
void rebuildLayers(db::Connection &connection, qint16 method, const Scope &scope, const std::vector<Holding> &holdings)
{
    insertOpeningLayers(connection, scope, holdings);
    const db::Recordset layerRows = readLayers(connection, scope);
    const db::Recordset outwardRows = readOutwards(connection, scope);
    const bool costAtPurchaseRate = method <= CostingMethod::LayerPurchaseRate;
    int layerRow = 0;
    int outwardRow = 0;
    for (const Holding &holding : holdings) {
        const GroupKey key{holding.itemId, holding.ccId};
        const std::vector<Layer> layers = rowsOf<Layer>(layerRows, &layerRow, key, [&](int r) {
            const db::Recordset::Row &row = layerRows.row(r);
            return Layer{row.at(0).toLongLong(), row.at(3).toDouble(), row.at(4).toDouble(), row.at(5).toDouble()};
        });
        const std::vector<Outward> outwards = rowsOf<Outward>(outwardRows, &outwardRow, key, [&](int r) {
            const db::Recordset::Row &row = outwardRows.row(r);
            return Outward{row.at(3).toDouble(), row.at(4).toLongLong(), row.at(5).toLongLong()};
        });
        // Nothing on hand: the balances are cleared without matching outflows, and the sales lines
        // keep their rates. The statement has no date condition, so layers dated after the
        // valuation date are cleared too.
        if (isZeroQuantity(holding.qoh)) {
            connection.execute(QStringLiteral("UPDATE tblItemRates SET QtyBalance = 0 WHERE ItemID = ? AND CCID = ?"),
                               {holding.itemId, holding.ccId});
            continue;
        }
        const std::vector<Consumed> consumed = consume(layers, outwards);
        for (size_t l = 0; l < layers.size(); ++l) {
            connection.execute(QStringLiteral("UPDATE tblItemRates SET QtyBalance = ? WHERE AutoID = ?"),
                               {consumed[l].balance, layers[l].autoId});
            const double rate = costAtPurchaseRate ? layers[l].prate : layers[l].crate;
            // A sales line is found by item and document, not by cost centre, so the last write
            // stays. If document 500 takes an item from cost centres 1 and 3, the line ends with
            // the rate from centre 3. The order of holdings and layers is thus part of the result.
            for (qint64 refId : consumed[l].salesRefs)
                connection.execute(QStringLiteral("UPDATE tblSalesItem SET Prate = ? WHERE ItemID = ? AND InvID = ?"),
                                   {rate, holding.itemId, refId});
        }
    }
}

// Sets each holding's rate to the average of its layer rates weighted by balance: 2 left at 4 and
// 6 left at 5 give 38 / 8 = 4.75. When there are no layers, the balances sum to 0 or the average
// is 0, the CASE and NULLIF give NULL and the holding's own Prate is used.
void valueByLayers(db::Connection &connection, qint16 method, const Scope &scope)
{
    const QString rate = method == CostingMethod::LayerPurchaseRate ? QStringLiteral("Prate") : QStringLiteral("Crate");
    const Condition layerFilter = idsIn(QStringLiteral("R.CCID"), scope.ccIds);
    const Condition stockFilters = scopeFilters(scope, {});
    // The text has the date first, then the filter inside the subquery, then the one on tblStock;
    // the parameters are joined in that same order.
    connection.execute(
        QStringLiteral("UPDATE tblStock SET VRate = COALESCE(NULLIF((SELECT CASE WHEN SUM(R.QtyBalance) <> 0 "
                       "THEN SUM(R.%1 * R.QtyBalance) / SUM(R.QtyBalance) END FROM tblItemRates R "
                       "WHERE R.ItemID = tblStock.ItemID AND R.CCID = tblStock.CCID AND R.Vchdate <= ? "
                       "AND R.VchTypeID > 0%2), 0), Prate) WHERE 1 = 1%3")
            .arg(rate, layerFilter.text, stockFilters.text),
        QVariantList{scope.asOn} + layerFilter.params + stockFilters.params);
    // Filtered by item but not by cost centre, so with a cost centre list this also reaches rows
    // of other centres whose VRate is 0 or NULL.
    const Condition itemFilter = idsIn(QStringLiteral("ItemID"), scope.itemIds);
    connection.execute(
        QStringLiteral("UPDATE tblStock SET VRate = Prate WHERE (VRate = 0 OR VRate IS NULL)%1").arg(itemFilter.text),
        itemFilter.params);
}

// The layer part of ValueStock as it was (the flag and the settings keys aside).
void valueStock(db::Connection &connection, qint16 method, const Scope &scope)
{
    // The rebuild comes first because the valuation reads the QtyBalance it writes.
    rebuildLayers(connection, method, scope, readHoldings(connection, scope));
    valueByLayers(connection, method, scope);
}

} // namespace loop

// --- The random histories -------------------------------------------------------------------

// Voucher types of the fixture: a sales kind, whose lines take their layer's rate, an issue, a
// purchase, a sales return coming back in. The carried-forward opening (1005) has no row.
constexpr qint64 Sales = 901;
constexpr qint64 Issue = 902;
constexpr qint64 Purchase = 903;
constexpr qint64 SalesReturn = 904;
constexpr qint64 CarriedForward = 1005;

// Six items in three cost centres make 18 holdings, each with one tblStock row.
constexpr int Items = 6;
constexpr int CostCentres = 3;
// An item without a master row: nothing to price an opening layer from.
constexpr qint64 ItemWithoutMaster = 6;
// Sales document numbers are drawn from a few per item, so one document takes from several
// layers and cost centres.
constexpr int SalesDocuments = 5;

const QDate AsOn(2026, 3, 31);
const QDate FirstDay(2026, 1, 1);

QList<qint64> idList(const QVariantList &values)
{
    QList<qint64> ids;
    for (const QVariant &v : values)
        ids.append(v.toLongLong());
    return ids;
}

// The test columns hold a QVariantList, which can also be passed on directly as statement
// parameters.
QVariantList ids(std::initializer_list<qint64> values)
{
    QVariantList list;
    for (qint64 v : values)
        list.append(v);
    return list;
}

// What the valuation leaves, by what each row stands for (an opening layer's row number is not
// the same twice on PostgreSQL, whose sequences do not roll back).
struct Figure
{
    // A row letter and the identifying columns joined by slashes, such as S/4 for stock row 4 or
    // I/500/2 for item 2 on sales document 500.
    QString key;
    // Kept as a QVariant so that NULL stays distinct from 0.
    QVariant value;
};

} // namespace

class StockValuationHistoriesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("STKHIST"));
        shell::globalSettings().SettingsAppName = QStringLiteral("TavrinSTKHIST");
        shell::globalSettings().WorkingDate = AsOn;
        // Only the parent 1 makes the loop write sales rates; the other kinds are there to show
        // that their outflows do not.
        for (const auto &[id, kind] :
             {std::pair{Sales, 1}, std::pair{Issue, 12}, std::pair{Purchase, 2}, std::pair{SalesReturn, 3}})
            db::insertRow(company(), QStringLiteral("tblVchType"),
                          {{QStringLiteral("VchTypeID"), id},
                           {QStringLiteral("VchType"), QStringLiteral("ZH %1").arg(id)},
                           {QStringLiteral("ParentID"), kind}});
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // A whole valuation by the layers leaves every layer balance, sales line rate, opening
    // layer and holding rate the loop left, on histories with purchases (some after the date,
    // some without a layer, some layers empty, 0 or below 0), returns and corrections, sales
    // of one document from several layers and cost centres, issues, carried-forward openings,
    // outflows that use the layers up exactly, stock at 0 and below 0.
    void valuationMatchesTheLoop_data()
    {
        // The columns are filled by position, so the values streamed into a row must follow this
        // order.
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("quantum");
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<QVariantList>("itemIds");

        // Quantities in quarters add up exactly, so the two must agree to the last bit; in
        // thousandths they carry the floats' error, and agree to far below a thousandth.
        for (quint32 seed : {11u, 23u, 37u, 41u, 59u, 67u, 73u, 89u}) {
            const int method = seed % 2 ? CostingMethod::LayerPurchaseRate : CostingMethod::LayerCostRate;
            QTest::addRow("seed %u quarters", seed) << seed << method << 0.25 << QVariantList{} << QVariantList{};
            QTest::addRow("seed %u thousandths", seed) << seed << method << 0.001 << QVariantList{} << QVariantList{};
        }
        // With lists given, figures() still reads the whole tables, so these rows also check that
        // holdings outside the lists end as the loop leaves them.
        QTest::newRow("two cost centres") << 97u << 1 << 0.25 << ids({1, 3}) << QVariantList{};
        QTest::newRow("two items") << 101u << 2 << 0.25 << QVariantList{} << ids({2, ItemWithoutMaster});
        QTest::newRow("both lists") << 103u << 1 << 0.001 << ids({2}) << ids({1, 4});
    }
    void valuationMatchesTheLoop()
    {
        QFETCH(quint32, seed);
        QFETCH(int, method);
        QFETCH(double, quantum);
        QFETCH(QVariantList, ccIds);
        QFETCH(QVariantList, itemIds);
        generate(seed, quantum);

        std::vector<Figure> byLoop;
        {
            // The figures have to be read inside this block: at its end the loop's writes are
            // undone, and ValueStock then starts from the generated rows.
            db::Transaction undo(company());
            loop::valueStock(company(), qint16(method), {AsOn, idList(ccIds), idList(itemIds)});
            byLoop = figures();
        }
        ValueStock(company(), qint16(method), AsOn, idList(ccIds), idList(itemIds));

        compare(figures(), byLoop, quantum);
    }

    // The statements' rates, worked out without writing: on the same histories, every
    // holding's rate in the connection's own table is the VRate the valuation then writes for
    // the same method, date and cost centres, whether the layers are as entered or as a
    // valuation for an earlier date left them (with its opening layers); and the statements'
    // call leaves every rate, layer and sales line as it was.
    void statementRatesMatchTheValuation_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("quantum");
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<bool>("valuedBefore");

        for (quint32 seed : {11u, 23u, 37u, 41u}) {
            for (int method : {int(CostingMethod::LayerPurchaseRate), int(CostingMethod::LayerCostRate)}) {
                QTest::addRow("seed %u method %d quarters", seed, method)
                    << seed << method << 0.25 << QVariantList{} << false;
                QTest::addRow("seed %u method %d thousandths", seed, method)
                    << seed << method << 0.001 << QVariantList{} << false;
                QTest::addRow("seed %u method %d after an earlier valuation", seed, method)
                    << seed << method << 0.25 << QVariantList{} << true;
            }
        }
        for (int method : {int(CostingMethod::PurchaseRate), int(CostingMethod::SalesRate), int(CostingMethod::Mrp),
                           int(CostingMethod::InwardAverage), 7})
            QTest::addRow("method %d", method) << 59u << method << 0.25 << QVariantList{} << true;
        QTest::newRow("layers, two cost centres") << 97u << 1 << 0.25 << ids({1, 3}) << true;
        QTest::newRow("inward average, one cost centre") << 67u << 5 << 0.25 << ids({2}) << false;
    }
    void statementRatesMatchTheValuation()
    {
        QFETCH(quint32, seed);
        QFETCH(int, method);
        QFETCH(double, quantum);
        QFETCH(QVariantList, ccIds);
        QFETCH(bool, valuedBefore);
        generate(seed, quantum);
        // Values the stock as on 19 February first, so the layers already carry balances, and
        // opening layers of that date, when the rates are worked out.
        if (valuedBefore)
            ValueStock(company(), qint16(method), AsOn.addDays(-40), idList(ccIds));

        const std::vector<Figure> before = figures();
        StatementRates(company(), qint16(method), AsOn, idList(ccIds));
        // A quantum of 1 makes the comparison exact: StatementRates must not change a stored
        // figure by even a rounding error.
        compare(figures(), before, 1);
        const std::vector<Figure> byStatement = rates(
            QStringLiteral("SELECT 'S', StockId, VRate FROM %1 ORDER BY StockId")
                .arg(QString::fromLatin1(StatementRatesTable)));

        // Has to come after StatementRates, because it rewrites the layers, sales lines and rates
        // that call starts from.
        ValueStock(company(), qint16(method), AsOn, idList(ccIds));
        const std::vector<Figure> valued = rates(
            QStringLiteral("SELECT 'S', StockId, VRate FROM tblStock WHERE StockId IN (SELECT StockId FROM %1) "
                           "ORDER BY StockId")
                .arg(QString::fromLatin1(StatementRatesTable)));
        // The query above reads only holdings present in the rates table, so one missing there
        // would be missing on both sides and go unnoticed. Counting the holdings in scope catches
        // that.
        const qint64 inScope =
            company()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM tblStock WHERE 1 = 1%1")
                            .arg(ccIds.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" AND CCID IN (%1)").arg(db::placeholders(ccIds.size()))),
                        ccIds)
                .toLongLong();
        QCOMPARE(qint64(byStatement.size()), inScope);
        compare(byStatement, valued, quantum);
    }

    // One holding rebuilt on its own, with the quantity on hand its caller gives (0, what it
    // holds, or another figure), leaves what the loop left for it.
    void singleHoldingMatchesTheLoop_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("quantum");

        for (quint32 seed : {5u, 17u, 29u}) {
            QTest::addRow("seed %u quarters", seed) << seed << 1 << 0.25;
            QTest::addRow("seed %u thousandths", seed) << seed << 2 << 0.001;
        }
    }
    void singleHoldingMatchesTheLoop()
    {
        QFETCH(quint32, seed);
        QFETCH(int, method);
        QFETCH(double, quantum);
        generate(seed, quantum);
        // A generator of its own, so the quantities chosen below repeat for a seed whatever
        // generate draws.
        QRandomGenerator random(seed);

        for (qint64 item = 1; item <= Items; ++item) {
            for (qint64 cc = 1; cc <= CostCentres; ++cc) {
                const QVariant held = company().scalar(
                    QStringLiteral("SELECT SUM(QtyIN - QtyOut) FROM tblStockHistory WHERE ItemID = ? AND CCID = ? "
                                   "AND VchDate <= ?"),
                    {item, cc, AsOn});
                // Picks 0, the true stock, or a figure from -3 to 8 steps. A holding without
                // movements gives NULL, which reads as 0.
                const double qoh = std::array{0.0, held.toDouble(), random.bounded(-3, 9) * quantum}[random.bounded(3)];
                const loop::Holding holding{item, cc, qoh};
                std::vector<Figure> byLoop;
                {
                    db::Transaction undo(company());
                    // The holding is passed in rather than read from the movements, so one that
                    // never moved is rebuilt as well.
                    loop::rebuildLayers(company(), qint16(method), {AsOn, {cc}, {item}}, {holding});
                    byLoop = figures();
                }
                // Not undone: the next holding starts from this result, for the loop and for the
                // code under test alike.
                RebuildItemRateLayers(company(), item, qint16(method), qoh, AsOn, cc);
                compare(figures(), byLoop, quantum);
                // A failing QCOMPARE returns from compare alone, so without this check the test
                // would carry on with the next holding.
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Tenths add up with the floats' error (0.1 + 0.2 is not 0.3): a layer the outflow uses up
    // to within that error is used up, and an outflow beyond the layers by that error owes
    // nothing, so a holding whose layers are used up (it has stock in besides) is valued at
    // its own rate (7), as by the loop; the layer after one used up keeps the rest.
    void layersUsedUpToTheFloatsError_data()
    {
        QTest::addColumn<QVariantList>("layers"); // at rates 4, 5, 6
        QTest::addColumn<QVariantList>("outflows");
        QTest::addColumn<double>("expectedVRate");

        // Both layers are used up, so the balances sum to 0 and the rate falls back to the
        // holding's own 7. A remainder of even 3e-17 in the second layer would give 5.
        QTest::newRow("two layers, one outflow") << QVariantList{0.1, 0.2} << QVariantList{0.3} << 7.0;
        QTest::newRow("one layer, two outflows") << QVariantList{0.3} << QVariantList{0.1, 0.2} << 7.0;
        QTest::newRow("three and three") << QVariantList{0.1, 0.7, 0.2} << QVariantList{0.6, 0.3, 0.1} << 7.0;
        QTest::newRow("first layer used up") << QVariantList{0.3, 0.5} << QVariantList{0.1, 0.2} << 5.0;
        // The second outflow starts where the second layer ends: the third supplies it.
        QTest::newRow("outflow from the third") << QVariantList{0.1, 0.2, 0.5} << QVariantList{0.3, 0.2} << 6.0;
    }
    void layersUsedUpToTheFloatsError()
    {
        QFETCH(QVariantList, layers);
        QFETCH(QVariantList, outflows);
        QFETCH(double, expectedVRate);
        // Prate is the fallback, set apart from the layer rates 4, 5 and 6 so that the result
        // tells which one was used. It is the one stock row, which lets the last check read VRate
        // without a condition.
        db::insertRow(company(), QStringLiteral("tblStock"),
                      {{QStringLiteral("StockId"), 1},
                       {QStringLiteral("ItemID"), 1},
                       {QStringLiteral("CCID"), 1},
                       {QStringLiteral("BatchCode"), QStringLiteral("ZH1")},
                       {QStringLiteral("Prate"), 7.0}});
        // Counts on through layers and outflows, so each gets a later date than the one before and
        // they are used in the order listed. The layer rates come from it too: 3 + day.
        int day = 0;
        for (const QVariant &qty : layers) {
            ++day;
            addMovement(1, 1, Purchase, day, FirstDay.addDays(day), qty.toDouble(), 0, 3);
            addLayer(1, 1, Purchase, day, FirstDay.addDays(day), qty, 3.0 + day, 3.0);
        }
        // Keeps about 2 on hand beyond the layers. Without it the stock would be zero wherever the
        // layers are used up, and the loop would clear the balances without matching anything.
        addMovement(1, 1, SalesReturn, 100, FirstDay, 2, 0, 1);
        for (const QVariant &qty : outflows)
            addMovement(1, 1, Sales, 500, FirstDay.addDays(10 + ++day), 0, qty.toDouble(), 1);
        db::insertRow(company(), QStringLiteral("tblSalesItem"),
                      {{QStringLiteral("InvID"), 500}, {QStringLiteral("ItemID"), 1}, {QStringLiteral("Prate"), 0.5}});

        std::vector<Figure> byLoop;
        {
            db::Transaction undo(company());
            loop::valueStock(company(), CostingMethod::LayerPurchaseRate, {AsOn, {}, {}});
            byLoop = figures();
        }
        ValueStock(company(), CostingMethod::LayerPurchaseRate, AsOn);

        compare(figures(), byLoop, 0.1);
        // A fixed figure besides the loop's, so that a mistake shared by both would still show.
        QCOMPARE(company().scalar(QStringLiteral("SELECT VRate FROM tblStock")).toDouble(), expectedVRate);
    }

private:
    // From one step up to most steps, never 0. The upper bound of bounded is exclusive, hence the
    // + 1.
    double quantity(QRandomGenerator &random, double quantum, int most)
    {
        return random.bounded(1, most + 1) * quantum;
    }

    // The last day itself can come up: from 1 January to 31 March there are 90 possible dates.
    QDate dayBefore(QRandomGenerator &random, const QDate &last)
    {
        return FirstDay.addDays(random.bounded(int(FirstDay.daysTo(last)) + 1));
    }

    // PvalueOut follows from the quantity and the rate. It is a sort key for outflows of one day
    // and type, so the rate passed here can decide which of them draws on the layers first.
    void addMovement(qint64 itemId, qint64 ccId, const QVariant &vchTypeId, qint64 refId, const QDate &date, double in,
                     double out, double prate)
    {
        db::insertRow(company(), QStringLiteral("tblStockHistory"),
                      {{QStringLiteral("ItemID"), itemId},
                       {QStringLiteral("CCID"), ccId},
                       {QStringLiteral("VchTypeID"), vchTypeId},
                       {QStringLiteral("RefId"), refId},
                       {QStringLiteral("VchDate"), date},
                       {QStringLiteral("QtyIN"), in},
                       {QStringLiteral("QtyOut"), out},
                       {QStringLiteral("Prate"), prate},
                       {QStringLiteral("PvalueOut"), out * prate}});
    }

    // The balance starts at 99. The generated layers hold at most 15 and consume leaves no more
    // than a layer's quantity, so a 99 afterwards means the layer was not written.
    void addLayer(qint64 itemId, qint64 ccId, qint64 vchTypeId, qint64 refId, const QDate &date, const QVariant &qty,
                  const QVariant &prate, const QVariant &crate)
    {
        db::insertRow(company(), QStringLiteral("tblItemRates"),
                      {{QStringLiteral("ItemID"), itemId},
                       {QStringLiteral("CCID"), ccId},
                       {QStringLiteral("VchTypeID"), vchTypeId},
                       {QStringLiteral("RefID"), refId},
                       {QStringLiteral("Vchdate"), date},
                       {QStringLiteral("Qty"), qty},
                       {QStringLiteral("QtyBalance"), 99.0},
                       {QStringLiteral("Prate"), prate},
                       {QStringLiteral("Crate"), crate}});
    }

    // Every item in every cost centre gets a history of its own: layers bought (a few of them
    // on one day, some after the date, some empty or 0, in quarters now and then below 0), stock
    // coming in without a layer, then outflows made to use the layers up exactly, to leave
    // some, or to go beyond them, split into sales, issues and carried-forward openings.
    void generate(quint32 seed, double quantum)
    {
        // The draws follow one another from the seed, so adding or removing one changes the
        // history that comes after it.
        QRandomGenerator random(seed);
        // Keeps quantities to at most 15 whatever the step: 60 quarters or 15000 thousandths.
        // Rounding avoids losing a step where the division comes out just below a whole number.
        const int most = int(std::lround(15 / quantum));
        const bool negativeLayers = quantum >= 0.25; // they sum to 0 only exactly in quarters
        // New references start at 1001, clear of the shared sales documents 500 to 504.
        qint64 ref = 1000;
        qint64 stockId = 0;
        for (qint64 item = 1; item <= Items; ++item) {
            if (item != ItemWithoutMaster)
                db::insertRow(company(), QStringLiteral("tblItemMaster"),
                              {{QStringLiteral("ItemID"), item},
                               {QStringLiteral("ItemName"), QStringLiteral("ZH ITEM %1").arg(item)},
                               {QStringLiteral("PRate"), random.bounded(1, 40) * 0.5},
                               {QStringLiteral("Srate"), 2.0},
                               {QStringLiteral("MRP"), 3.0}});
            // One line per item and document, so a rate written by ItemID and InvID has a single
            // row to land on.
            for (int document = 0; document < SalesDocuments; ++document)
                db::insertRow(company(), QStringLiteral("tblSalesItem"),
                              {{QStringLiteral("InvID"), 500 + document},
                               {QStringLiteral("ItemID"), item},
                               {QStringLiteral("Prate"), 0.5}});
            for (qint64 cc = 1; cc <= CostCentres; ++cc) {
                // The Prate can be 0, so the fallback rate is sometimes 0 as well. The VRate of 99
                // shows up where a valuation leaves a row unwritten.
                db::insertRow(company(), QStringLiteral("tblStock"),
                              {{QStringLiteral("StockId"), ++stockId},
                               {QStringLiteral("ItemID"), item},
                               {QStringLiteral("CCID"), cc},
                               {QStringLiteral("BatchCode"), QStringLiteral("ZH%1").arg(stockId)},
                               {QStringLiteral("Prate"), random.bounded(0, 20) * 0.5},
                               {QStringLiteral("VRate"), 99.0}});
                generateHolding(random, item, cc, quantum, most, negativeLayers, &ref);
            }
        }
    }

    void generateHolding(QRandomGenerator &random, qint64 item, qint64 cc, double quantum, int most,
                         bool negativeLayers, qint64 *ref)
    {
        // Shape 0 leaves the holding without rows in the history or the layers. Shape 1 moves
        // without purchases, which mostly calls for an opening layer.
        const int shape = random.bounded(10);
        if (shape == 0)
            return;         // never moved
        double layered = 0; // what the layers dated up to the date hold, roughly
        std::vector<double> layerSizes;
        const int purchases = shape == 1 ? 0 : random.bounded(0, 6);
        // Purchases that share this day tie on date and type, so rate, reference and row number
        // decide which layer is used first.
        const QDate sameDay = dayBefore(random, AsOn);
        for (int p = 0; p < purchases; ++p) {
            const bool later = random.bounded(6) == 0;
            const QDate date = later ? AsOn.addDays(random.bounded(1, 20))
                                     : (random.bounded(3) == 0 ? sameDay : dayBefore(random, AsOn));
            double qty = quantity(random, quantum, most);
            // The movement keeps qty while the layer may hold NULL, 0 or the negated quantity, so
            // stock on hand and layers can disagree.
            QVariant layerQty = qty;
            switch (random.bounded(12)) {
            case 0: layerQty = QVariant(); break;
            case 1: layerQty = 0.0; break;
            case 2:
                if (negativeLayers)
                    layerQty = -qty;
                break;
            default: break;
            }
            const QVariant prate = random.bounded(8) == 0 ? QVariant() : QVariant(random.bounded(1, 60) * 0.25);
            const QVariant crate = random.bounded(8) == 0 ? QVariant() : QVariant(random.bounded(1, 60) * 0.25);
            ++*ref;
            addMovement(item, cc, Purchase, *ref, date, qty, 0, prate.toDouble());
            addLayer(item, cc, Purchase, *ref, date, layerQty, prate, crate);
            // layered adds what the layer really holds, but layerSizes takes the purchased
            // quantity, which is above 0. A piece of 0 taken from that list would leave the
            // outflow loop below without progress.
            if (!later) {
                layered += layerQty.toDouble();
                layerSizes.push_back(qty);
            }
        }
        // Stock back from a customer, and corrections either way, without a layer.
        if (random.bounded(4) == 0)
            addMovement(item, cc, SalesReturn, ++*ref, dayBefore(random, AsOn), quantity(random, quantum, most), 0, 1);
        // A negative outflow raises the stock on hand but is not an outflow to match, so it must
        // not use up a layer.
        if (random.bounded(6) == 0)
            addMovement(item, cc, Issue, ++*ref, dayBefore(random, AsOn), 0, -quantity(random, quantum, most / 4), 1);
        // A layer with no movement behind it, its holding perhaps moving only after the date.
        if (random.bounded(8) == 0)
            addLayer(item, cc, Purchase, ++*ref, dayBefore(random, AsOn), quantity(random, quantum, most), 4.0, 4.5);

        // Read after the movements above and before the outflows, so it is the quantity that must
        // go out to bring the stock to 0.
        const QVariant held = company().scalar(
            QStringLiteral("SELECT SUM(QtyIN - QtyOut) FROM tblStockHistory WHERE ItemID = ? AND CCID = ? "
                           "AND VchDate <= ?"),
            {item, cc, AsOn});
        double outflow = 0;
        switch (random.bounded(5)) {
        case 0: outflow = std::max(layered, 0.0); break;                    // the layers used up exactly
        case 1: outflow = std::max(held.toDouble(), 0.0); break;            // nothing left on hand
        case 2: outflow = layered + quantity(random, quantum, most); break; // beyond the layers
        // Two draws in five land here: whole steps from 0 up to all the layers hold. For 7.5 in
        // quarters that is 0 to 30 steps.
        default: outflow = random.bounded(0, int(std::lround(std::max(layered, 0.0) / quantum)) + 1) * quantum; break;
        }
        // In pieces: some the size of a layer, some at random, the rest in one.
        while (outflow > quantum / 2) {
            const int size = random.bounded(3);
            double piece = size == 0               ? outflow
                : size == 1 && !layerSizes.empty() ? layerSizes[size_t(random.bounded(int(layerSizes.size())))]
                                                   : quantity(random, quantum, most / 2);
            // Caps the piece, so the pieces together do not exceed the planned outflow.
            piece = std::min(piece, outflow);
            outflow -= piece;
            // What is left below half a step is rounding error. Adding it to this piece makes the
            // pieces sum to the outflow and ends the loop.
            if (std::abs(outflow) < quantum / 2) {
                piece += outflow;
                outflow = 0;
            }
            const int kind = random.bounded(8);
            // Of eight draws, four are sales, two issues, one a carried-forward opening and one
            // has no type.
            const QVariant type = kind < 4 ? QVariant(Sales)
                : kind < 6                 ? QVariant(Issue)
                : kind < 7                 ? QVariant(CarriedForward)
                                           : QVariant();
            // Issues share the document numbers of the sales, so a rate wrongly written for an
            // issue would show in tblSalesItem.
            const qint64 document = kind < 6 ? 500 + random.bounded(SalesDocuments) : ++*ref;
            addMovement(item, cc, type, document, dayBefore(random, AsOn), 0, piece, random.bounded(0, 3) * 0.5);
        }
        // A sale three days after the valuation date, which must not draw on the layers.
        if (random.bounded(3) == 0)
            addMovement(item, cc, Sales, 500 + random.bounded(SalesDocuments), AsOn.addDays(3), 0,
                        quantity(random, quantum, most), 1);
    }

    // Reads the results of a valuation from whole tables, so changes outside its scope show too.
    // Each statement sorts by its identifying columns, because compare pairs rows by position.
    std::vector<Figure> figures()
    {
        std::vector<Figure> all;
        // The first keys columns form the key and the column after them is the value, so the
        // number passed must match the SELECT list.
        const auto read = [&](const QString &sql, int keys) {
            const db::Recordset rs = company().query(sql);
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList key;
                for (int k = 0; k < keys; ++k)
                    key.append(rs.row(r).at(k).toString());
                all.push_back({key.join(QLatin1Char('/')), rs.row(r).at(keys)});
            }
        };
        read(QStringLiteral("SELECT 'S', StockId, VRate FROM tblStock ORDER BY StockId"), 2);
        // Quantities and rates are part of the key here, so an opening layer with a different
        // price fails on its key before its balance is compared.
        read(QStringLiteral("SELECT 'L', ItemID, CCID, VchTypeID, RefID, Vchdate, Qty, Prate, Crate, SRate, MRP, "
                            "QtyBalance FROM tblItemRates ORDER BY ItemID, CCID, VchTypeID, RefID, Vchdate"),
             11);
        read(QStringLiteral("SELECT 'I', InvID, ItemID, Prate FROM tblSalesItem ORDER BY InvID, ItemID"), 3);
        return all;
    }

    // Builds the same S/id keys as figures, from a statement that selects the letter, the id and
    // the rate in that order.
    std::vector<Figure> rates(const QString &sql)
    {
        std::vector<Figure> all;
        const db::Recordset rs = company().query(sql);
        for (int r = 0; r < rs.recordCount(); ++r)
            all.push_back({rs.row(r).at(0).toString() + u'/' + rs.row(r).at(1).toString(), rs.row(r).at(2)});
        return all;
    }

    // Row by row; in quarters to the last bit, in smaller steps to within 1e-9 of the figure (or of 1).
    void compare(const std::vector<Figure> &actual, const std::vector<Figure> &expected, double quantum)
    {
        const double tolerance = quantum >= 0.25 ? 0 : 1e-9;
        // The sizes have to agree first, as the loop indexes both lists by the length of one.
        QCOMPARE(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            QCOMPARE(actual[i].key, expected[i].key);
            const QVariant &a = actual[i].value;
            const QVariant &e = expected[i].value;
            // NULL matches nothing but NULL, not even 0. In small steps the allowance grows with
            // the figure: 2e-7 for 200, but 1e-9 for anything up to 1.
            const bool same = a.isNull() == e.isNull()
                && (a.isNull()
                    || std::abs(a.toDouble() - e.toDouble()) <= tolerance * std::max(1.0, std::abs(e.toDouble())));
            // 17 significant digits tell any two different doubles apart, so a last-bit difference
            // can be seen in the message.
            QVERIFY2(
                same,
                qPrintable(QStringLiteral("%1: %2, the loop %3")
                               .arg(actual[i].key, QString::number(a.toDouble(), 'g', 17),
                                    e.isNull() ? QStringLiteral("NULL") : QString::number(e.toDouble(), 'g', 17))));
        }
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
TAVRIN_REGISTER_TEST(StockValuationHistoriesTest)
#include "tst_stockvaluationhistories.moc"
