#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "accounting/StockMovement.h"
#include "accounting/StockValuation.h"
#include "accounting/ValuationProgressWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/UserSettings.h"
#include "shell/AppContext.h"
#include "shell/SettingsStores.h"
#include "shell/frmInitialize.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>

using namespace tavrin;
using namespace tavrin::accounting::mdlStock;

namespace {

// Voucher types of the fixture, clear of the model company's own: a sales kind (1), whose
// documents' lines take the rate of the layer that supplied them, an issue of another kind,
// and a purchase.
constexpr qint64 Sales = 901;
constexpr qint64 Issue = 902;
constexpr qint64 Purchase = 903;

constexpr qint64 MainCc = 1;
constexpr qint64 BranchCc = 2;

const QDate AsOn(2026, 3, 31);
const QDate Early(2026, 1, 10);
const QDate Mid(2026, 2, 10);
const QDate Late(2026, 3, 20);
const QDate AfterAsOn(2026, 4, 5);

struct Rates
{
    double prate = 0;
    double srate = 0;
    double mrp = 0;
};

// What a missing value reads as in the checks: a rate no fixture uses.
constexpr double NoRate = -12345;

double orNoRate(const QVariant &value)
{
    return value.isNull() ? NoRate : value.toDouble();
}

QList<double> doubles(const QVariant &value)
{
    QList<double> list;
    for (const QVariant &v : value.toList())
        list.append(v.toDouble());
    return list;
}

QVariantList ids(std::initializer_list<qint64> values)
{
    QVariantList list;
    for (qint64 v : values)
        list.append(v);
    return list;
}

QList<qint64> idList(const QVariant &value)
{
    QList<qint64> list;
    for (const QVariant &v : value.toList())
        list.append(v.toLongLong());
    return list;
}

} // namespace

class StockValuationTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("STKVAL"));
        shell::globalSettings().SettingsAppName = QStringLiteral("TavrinSTKVAL");
        shell::globalSettings().WorkingDate = AsOn;
        for (const auto &[id, name, kind] : {std::tuple{Sales, "ZQ SALES", 1}, std::tuple{Issue, "ZQ ISSUE", 12},
                                             std::tuple{Purchase, "ZQ PURCHASE", 2}})
            db::insertRow(company(), QStringLiteral("tblVchType"),
                          {{QStringLiteral("VchTypeID"), id},
                           {QStringLiteral("VchType"), QString::fromLatin1(name)},
                           {QStringLiteral("ParentID"), kind}});
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    void addItem(qint64 itemId, Rates rates)
    {
        db::insertRow(company(), QStringLiteral("tblItemMaster"),
                      {{QStringLiteral("ItemID"), itemId},
                       {QStringLiteral("ItemName"), QStringLiteral("ZQ ITEM %1").arg(itemId)},
                       {QStringLiteral("PRate"), rates.prate},
                       {QStringLiteral("Srate"), rates.srate},
                       {QStringLiteral("MRP"), rates.mrp}});
    }
    void addHolding(qint64 stockId, qint64 itemId, qint64 ccId, Rates rates, const QVariant &vrate = {})
    {
        db::insertRow(company(), QStringLiteral("tblStock"),
                      {{QStringLiteral("StockId"), stockId},
                       {QStringLiteral("ItemID"), itemId},
                       {QStringLiteral("CCID"), ccId},
                       {QStringLiteral("BatchCode"), QStringLiteral("B%1").arg(stockId)},
                       {QStringLiteral("Prate"), rates.prate},
                       {QStringLiteral("SRate"), rates.srate},
                       {QStringLiteral("Mrp"), rates.mrp},
                       {QStringLiteral("VRate"), vrate}});
    }
    void addMovement(qint64 itemId, qint64 ccId, qint64 vchTypeId, qint64 refId, const QDate &date, double in,
                     double out, double prate = 0)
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
    // A purchase: its movement and the layer it opens.
    void addInward(qint64 itemId, qint64 ccId, qint64 refId, const QDate &date, double qty, double prate,
                   double crate = 0)
    {
        addMovement(itemId, ccId, Purchase, refId, date, qty, 0, prate);
        addLayer(itemId, ccId, refId, date, qty, prate, crate);
    }
    void addLayer(qint64 itemId, qint64 ccId, qint64 refId, const QDate &date, double qty, double prate,
                  double crate = 0)
    {
        db::insertRow(company(), QStringLiteral("tblItemRates"),
                      {{QStringLiteral("ItemID"), itemId},
                       {QStringLiteral("CCID"), ccId},
                       {QStringLiteral("VchTypeID"), Purchase},
                       {QStringLiteral("RefID"), refId},
                       {QStringLiteral("Vchdate"), date},
                       {QStringLiteral("Qty"), qty},
                       {QStringLiteral("QtyBalance"), qty},
                       {QStringLiteral("Prate"), prate},
                       {QStringLiteral("Crate"), crate}});
    }

    double vrate(qint64 stockId)
    {
        return orNoRate(company().scalar(QStringLiteral("SELECT VRate FROM tblStock WHERE StockId = ?"), {stockId}));
    }
    QList<double> balances(qint64 itemId, qint64 ccId)
    {
        const db::Recordset rs = company().query(
            QStringLiteral("SELECT QtyBalance FROM tblItemRates WHERE ItemID = ? AND CCID = ? ORDER BY AutoID"),
            {itemId, ccId});
        QList<double> list;
        for (int r = 0; r < rs.recordCount(); ++r)
            list.append(orNoRate(rs.row(r).value(0)));
        return list;
    }
    // Every rate and balance the valuation writes, to compare a whole database before and
    // after. Layers go by what they stand for, not by their row number.
    QStringList valuationState()
    {
        QStringList state;
        db::Recordset rs = company().query(QStringLiteral("SELECT StockId, VRate FROM tblStock ORDER BY StockId"));
        for (int r = 0; r < rs.recordCount(); ++r)
            state.append(
                QStringLiteral("S%1=%2").arg(rs.row(r).value(0).toLongLong()).arg(orNoRate(rs.row(r).value(1))));
        rs = company().query(QStringLiteral("SELECT ItemID, CCID, VchTypeID, RefID, Vchdate, QtyBalance FROM "
                                            "tblItemRates ORDER BY ItemID, CCID, VchTypeID, RefID, Vchdate"));
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList key;
            for (int f = 0; f < 5; ++f)
                key.append(rs.row(r).value(f).toString());
            state.append(key.join(QLatin1Char('/')) + QLatin1Char('=') + QString::number(orNoRate(rs.row(r).value(5))));
        }
        return state;
    }

private Q_SLOTS:
    // Methods 0, 3 and 4 copy one of the holding's own rates, whatever the date and the cost
    // centres asked for; an item list narrows them; a method outside the six changes nothing.
    void ownRateMethods_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QVariantList>("itemIds");
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<QVariantList>("expected"); // VRate of holdings 1, 2 and 3

        QTest::newRow("0 purchase rate") << 0 << QVariantList{} << QVariantList{} << QVariantList{10.0, 20.0, 30.0};
        QTest::newRow("3 sales rate") << 3 << QVariantList{} << QVariantList{} << QVariantList{11.0, 21.0, 31.0};
        QTest::newRow("4 retail rate") << 4 << QVariantList{} << QVariantList{} << QVariantList{12.0, 22.0, 32.0};
        QTest::newRow("3 cost centres ignored")
            << 3 << QVariantList{} << ids({BranchCc}) << QVariantList{11.0, 21.0, 31.0};
        QTest::newRow("0 one item") << 0 << ids({2}) << QVariantList{} << QVariantList{5.0, 20.0, 5.0};
        QTest::newRow("4 two items") << 4 << ids({1, 3}) << QVariantList{} << QVariantList{12.0, 5.0, 32.0};
        QTest::newRow("9 unknown") << 9 << QVariantList{} << QVariantList{} << QVariantList{5.0, 5.0, 5.0};
    }
    void ownRateMethods()
    {
        QFETCH(int, method);
        QFETCH(QVariantList, itemIds);
        QFETCH(QVariantList, ccIds);
        QFETCH(QVariantList, expected);
        addHolding(1, 1, MainCc, {10, 11, 12}, 5.0);
        addHolding(2, 2, MainCc, {20, 21, 22}, 5.0);
        addHolding(3, 3, BranchCc, {30, 31, 32}, 5.0);
        // Moved only after the date: these methods do not look at movements.
        addInward(1, MainCc, 1, AfterAsOn, 4, 99);

        ValueStock(company(), qint16(method), AsOn, idList(ccIds), idList(itemIds));

        QCOMPARE((QList<double>{vrate(1), vrate(2), vrate(3)}), doubles(expected));
    }

    // First in, first out over layers of 10 and 10 (each movement takes from the first layer
    // that still holds something; what the layers cannot cover leaves the last one below 0),
    // valued at the average purchase rate of what is left. Layers and movements after the date
    // play no part; nothing on hand empties every layer, those after the date included.
    void layersConsumedFirstInFirstOut_data()
    {
        QTest::addColumn<QVariantList>("outflows");         // dated Mid, one movement each
        QTest::addColumn<QVariantList>("expectedBalances"); // layers of 10 at 4, 10 at 6, 7 after the date at 9
        QTest::addColumn<double>("expectedVRate");

        QTest::newRow("none") << QVariantList{} << QVariantList{10.0, 10.0, 7.0} << 5.0;
        QTest::newRow("4 and 4") << QVariantList{4.0, 4.0} << QVariantList{2.0, 10.0, 7.0} << (2 * 4.0 + 10 * 6.0) / 12;
        QTest::newRow("15") << QVariantList{15.0} << QVariantList{0.0, 5.0, 7.0} << 6.0;
        QTest::newRow("25") << QVariantList{25.0} << QVariantList{0.0, -5.0, 7.0} << 6.0;
        QTest::newRow("10, 10 and 5") << QVariantList{10.0, 10.0, 5.0} << QVariantList{0.0, -5.0, 7.0} << 6.0;
        QTest::newRow("8 straddling") << QVariantList{8.0, 8.0} << QVariantList{0.0, 4.0, 7.0} << 6.0;
        QTest::newRow("20 nothing on hand") << QVariantList{20.0} << QVariantList{0.0, 0.0, 0.0} << 5.0;
    }
    void layersConsumedFirstInFirstOut()
    {
        QFETCH(QVariantList, outflows);
        QFETCH(QVariantList, expectedBalances);
        QFETCH(double, expectedVRate);
        addItem(1, {5, 0, 0});
        addHolding(1, 1, MainCc, {5, 0, 0}, 77.0);
        addInward(1, MainCc, 1, Early, 10, 4);
        addInward(1, MainCc, 2, Early.addDays(1), 10, 6);
        addInward(1, MainCc, 3, AfterAsOn, 7, 9);
        qint64 ref = 100;
        for (const QVariant &out : outflows)
            addMovement(1, MainCc, Issue, ++ref, Mid, 0, out.toDouble());
        addMovement(1, MainCc, Issue, 999, AfterAsOn, 0, 3);

        ValueStock(company(), CostingMethod::LayerPurchaseRate, AsOn);

        QCOMPARE(balances(1, MainCc), doubles(expectedBalances));
        QCOMPARE(vrate(1), expectedVRate);
    }

    // An outward movement takes from the layers whatever voucher type moved it, one without a
    // voucher type row (a carried-forward opening) included.
    void outwardWithoutVoucherTypeRowConsumes()
    {
        addItem(1, {5, 0, 0});
        addHolding(1, 1, MainCc, {5, 0, 0}, 77.0);
        addInward(1, MainCc, 1, Early, 10, 4);
        addInward(1, MainCc, 2, Early.addDays(1), 10, 6);
        addMovement(1, MainCc, 1005, 101, Mid, 0, 15);

        ValueStock(company(), CostingMethod::LayerPurchaseRate, AsOn);

        QCOMPARE(balances(1, MainCc), doubles(QVariantList{0.0, 5.0}));
    }

    // Method 1 averages the layers' purchase rates, method 2 their cost rates; a holding whose
    // layers hold nothing takes its own purchase rate, even over a rate an earlier valuation
    // left; a cost-centre list rebuilds and values only its holdings, and a holding outside it
    // keeps its rate unless it has none.
    void layerMethods_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<QVariantList>("expected"); // VRate of holdings 1 (main), 2 (branch), 3 (branch, used up)
        QTest::addColumn<QVariantList>("branchBalances");

        QTest::newRow("1") << 1 << QVariantList{} << QVariantList{(6 * 4.0 + 10 * 6.0) / 16, 8.0, 3.0}
                           << QVariantList{5.0, 0.0};
        QTest::newRow("2") << 2 << QVariantList{} << QVariantList{(6 * 4.5 + 10 * 6.5) / 16, 8.5, 3.0}
                           << QVariantList{5.0, 0.0};
        QTest::newRow("1 main only") << 1 << ids({MainCc}) << QVariantList{(6 * 4.0 + 10 * 6.0) / 16, 50.0, 3.0}
                                     << QVariantList{5.0, 5.0};
    }
    void layerMethods()
    {
        QFETCH(int, method);
        QFETCH(QVariantList, ccIds);
        QFETCH(QVariantList, expected);
        QFETCH(QVariantList, branchBalances);
        addHolding(1, 1, MainCc, {1, 0, 0}, 50.0);
        addHolding(2, 1, BranchCc, {2, 0, 0}, 50.0);
        addHolding(3, 2, BranchCc, {3, 0, 0}, 50.0);
        addInward(1, MainCc, 1, Early, 10, 4, 4.5);
        addInward(1, MainCc, 2, Mid, 10, 6, 6.5);
        addMovement(1, MainCc, Issue, 10, Mid, 0, 4);
        addInward(1, BranchCc, 3, Early, 5, 8, 8.5);
        addInward(2, BranchCc, 4, Early, 5, 9, 9.5);
        addMovement(2, BranchCc, Issue, 11, Mid, 0, 5);
        if (!ccIds.isEmpty())
            company().execute(QStringLiteral("UPDATE tblStock SET VRate = NULL WHERE StockId = 3"));

        ValueStock(company(), qint16(method), AsOn, idList(ccIds));

        QCOMPARE((QList<double>{vrate(1), vrate(2), vrate(3)}), doubles(expected));
        QCOMPARE(balances(1, BranchCc) + balances(2, BranchCc), doubles(branchBalances));
    }

    // An item that moved without a layer up to the date gets one opening layer of quantity 0
    // priced from its master, at the date, under voucher type 1005, owing what went out; an
    // item without a master row gets none.
    void itemWithoutLayersGetsAnOpeningLayer()
    {
        addItem(1, {7, 8, 9});
        addHolding(1, 1, MainCc, {2, 0, 0});
        addMovement(1, MainCc, Issue, 10, Mid, 0, 3);
        addLayer(1, MainCc, 5, AfterAsOn, 4, 99);
        addHolding(2, 2, MainCc, {3, 0, 0});
        addMovement(2, MainCc, Issue, 11, Mid, 0, 3);

        ValueStock(company(), CostingMethod::LayerCostRate, AsOn);

        const db::Recordset rs = company().query(
            QStringLiteral("SELECT Vchdate, RefID, Qty, QtyUsed, QtyBalance, Prate, Crate, SRate, MRP, AvarageRate, "
                           "VchTypeID FROM tblItemRates WHERE ItemID = 1 AND VchTypeID = ?"),
            {OpeningLayerVchType});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.date(QStringLiteral("Vchdate")), AsOn);
        QCOMPARE(rs.integer(QStringLiteral("RefID")), 0);
        QCOMPARE(rs.number(QStringLiteral("Qty")), 0.0);
        QCOMPARE(rs.number(QStringLiteral("QtyUsed")), 0.0);
        QCOMPARE(rs.number(QStringLiteral("QtyBalance")), -3.0);
        QCOMPARE(rs.number(QStringLiteral("Prate")), 7.0);
        QCOMPARE(rs.number(QStringLiteral("Crate")), 7.0);
        QCOMPARE(rs.number(QStringLiteral("SRate")), 8.0);
        QCOMPARE(rs.number(QStringLiteral("MRP")), 9.0);
        QCOMPARE(rs.number(QStringLiteral("AvarageRate")), 0.0);
        QCOMPARE(vrate(1), 7.0);
        QCOMPARE(company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblItemRates WHERE ItemID = 2")).toInt(), 0);
        QCOMPARE(vrate(2), 3.0);

        // A second valuation finds the layer and makes no other.
        ValueStock(company(), CostingMethod::LayerCostRate, AsOn);
        QCOMPARE(company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblItemRates WHERE ItemID = 1")).toInt(), 2);
    }

    // The sales lines of a sales document take the rate (purchase for method 1, cost for 2) of
    // the layer that supplied its movement, a movement straddling two layers the first one's;
    // documents of other kinds and other items' lines keep theirs.
    void salesLinesTakeTheirLayersRate_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QVariantList>("expected"); // Prate of sales 21, 22, 23, issue 24, other item on 21

        QTest::newRow("1") << 1 << QVariantList{4.0, 4.0, 6.0, 0.5, 0.5};
        QTest::newRow("2") << 2 << QVariantList{4.5, 4.5, 6.5, 0.5, 0.5};
    }
    void salesLinesTakeTheirLayersRate()
    {
        QFETCH(int, method);
        QFETCH(QVariantList, expected);
        addHolding(1, 1, MainCc, {1, 0, 0});
        addInward(1, MainCc, 1, Early, 10, 4, 4.5);
        addInward(1, MainCc, 2, Early.addDays(1), 10, 6, 6.5);
        addMovement(1, MainCc, Sales, 21, Mid, 0, 6);
        addMovement(1, MainCc, Sales, 22, Mid.addDays(1), 0, 6); // straddles
        addMovement(1, MainCc, Issue, 24, Mid.addDays(2), 0, 2);
        addMovement(1, MainCc, Sales, 23, Mid.addDays(3), 0, 2);
        for (const auto &[invId, itemId] : {std::pair<qint64, qint64>{21, 1}, {22, 1}, {23, 1}, {24, 1}, {21, 2}})
            db::insertRow(
                company(), QStringLiteral("tblSalesItem"),
                {{QStringLiteral("InvID"), invId}, {QStringLiteral("ItemID"), itemId}, {QStringLiteral("Prate"), 0.5}});

        ValueStock(company(), qint16(method), AsOn);

        QList<double> rates;
        for (const auto &[invId, itemId] : {std::pair<qint64, qint64>{21, 1}, {22, 1}, {23, 1}, {24, 1}, {21, 2}})
            rates.append(company()
                             .scalar(QStringLiteral("SELECT Prate FROM tblSalesItem WHERE InvID = ? AND ItemID = ?"),
                                     {invId, itemId})
                             .toDouble());
        QCOMPARE(rates, doubles(expected));
    }

    // Method 5: the weighted average purchase rate of what came in up to the date, in the
    // holding's own cost centre; a holding with nothing in, or outside the lists, gets no rate.
    void inwardAverage_data()
    {
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<QVariantList>("itemIds");
        QTest::addColumn<QVariantList>("expected"); // holdings 1 (item 1 main), 2 (item 1 branch), 3 (item 2, none in)

        const double mainAverage = (10 * 4.0 + 30 * 8.0) / 40;
        QTest::newRow("all") << QVariantList{} << QVariantList{} << QVariantList{mainAverage, 5.0, NoRate};
        QTest::newRow("branch") << ids({BranchCc}) << QVariantList{} << QVariantList{NoRate, 5.0, NoRate};
        QTest::newRow("item 2") << QVariantList{} << ids({2}) << QVariantList{NoRate, NoRate, NoRate};
    }
    void inwardAverage()
    {
        QFETCH(QVariantList, ccIds);
        QFETCH(QVariantList, itemIds);
        QFETCH(QVariantList, expected);
        addHolding(1, 1, MainCc, {1, 0, 0}, 50.0);
        addHolding(2, 1, BranchCc, {2, 0, 0}, 50.0);
        addHolding(3, 2, MainCc, {3, 0, 0}, 50.0);
        addMovement(1, MainCc, Purchase, 1, Early, 10, 0, 4);
        addMovement(1, MainCc, Purchase, 2, Mid, 30, 0, 8);
        addMovement(1, MainCc, Purchase, 3, AfterAsOn, 50, 0, 100);
        addMovement(1, MainCc, Issue, 4, Mid, 0, 5, 70);
        addMovement(1, MainCc, 0, 5, Mid, 10, 0, 70); // no voucher type
        addMovement(1, BranchCc, Purchase, 6, Early, 2, 0, 5);
        addMovement(2, MainCc, Issue, 7, Mid, 0, 5, 9);

        ValueStock(company(), CostingMethod::InwardAverage, AsOn, idList(ccIds), idList(itemIds));

        QCOMPARE((QList<double>{vrate(1), vrate(2), vrate(3)}), doubles(expected));
    }

    // Layers of one day and voucher type go by their purchase rate, an empty one first on
    // both engines, and an empty quantity counts as none.
    void layersWithEmptyValues()
    {
        addHolding(1, 1, MainCc, {1, 0, 0});
        addInward(1, MainCc, 1, Early, 10, 3);
        addInward(1, MainCc, 2, Early, 10, 2);
        addInward(1, MainCc, 3, Early, 10, 0);
        company().execute(QStringLiteral("UPDATE tblItemRates SET Prate = NULL WHERE RefID = 3"));
        addLayer(1, MainCc, 4, Early.addDays(1), 0, 7);
        company().execute(QStringLiteral("UPDATE tblItemRates SET Qty = NULL WHERE RefID = 4"));
        addMovement(1, MainCc, Issue, 5, Mid, 0, 25);

        ValueStock(company(), CostingMethod::LayerPurchaseRate, AsOn);

        QCOMPARE(balances(1, MainCc), (QList<double>{5.0, 0.0, 0.0, 0.0}));
        QCOMPARE(vrate(1), 3.0);
    }

    // The layer methods tell the caller's progress how many items and cost centres they
    // rebuild, then that all of them are done (they are rebuilt together); the others tell
    // nothing.
    void progressPerItemAndCostCentre_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<QStringList>("told");

        const QStringList everyHolding{"start 3", "3"};
        QTest::newRow("1") << 1 << QVariantList{} << everyHolding;
        QTest::newRow("2") << 2 << QVariantList{} << everyHolding;
        QTest::newRow("1, one cost centre") << 1 << ids({MainCc}) << QStringList{"start 2", "2"};
        QTest::newRow("5") << 5 << QVariantList{} << QStringList{};
    }
    void progressPerItemAndCostCentre()
    {
        QFETCH(int, method);
        QFETCH(QVariantList, ccIds);
        QFETCH(QStringList, told);
        addInward(1, MainCc, 1, Early, 5, 4);
        addInward(1, BranchCc, 2, Early, 5, 4);
        addInward(2, MainCc, 3, Early, 5, 4);
        struct Recorder : ValuationProgress
        {
            QStringList calls;
            void start(int holdings) override { calls.append(QStringLiteral("start %1").arg(holdings)); }
            void advance(int done) override { calls.append(QString::number(done)); }
        } recorder;

        ValueStock(company(), qint16(method), AsOn, idList(ccIds), {}, &recorder);

        QCOMPARE(recorder.calls, told);
    }

    // The window a caller shows counts the holdings, from none to all, the bar with the
    // caption, and goes when its owner lets it go. (How many steps between get painted depends
    // on the machine's speed.)
    void progressWindowCountsTheHoldings()
    {
        addInward(1, MainCc, 1, Early, 5, 4);
        addInward(1, BranchCc, 2, Early, 5, 4);
        addInward(2, MainCc, 3, Early, 5, 4);
        const auto progressWindows = [] {
            QList<shell::frmInitialize *> found;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<shell::frmInitialize *>(window))
                    found.append(progress);
            return found;
        };
        QStringList seen;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (shell::frmInitialize *progress : progressWindows()) {
                if (!progress->isVisible())
                    continue;
                const QString text = QStringLiteral("%1 at %2 of %3")
                                         .arg(progress->lblCAption->text())
                                         .arg(progress->prg->value())
                                         .arg(progress->prg->maximum());
                if (seen.isEmpty() || seen.last() != text)
                    seen.append(text);
            }
        });
        watcher.start(0);

        {
            accounting::ValuationProgressWindow shown;
            ValueStock(company(), CostingMethod::LayerPurchaseRate, AsOn, {}, {}, &shown);
            watcher.stop();
            QCOMPARE(progressWindows().size(), 1);
            QCOMPARE(progressWindows().first()->lblCAption->text(),
                     QStringLiteral("Stock Valuation in progress 3 / 3"));
        }

        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.first(), QStringLiteral("Stock Valuation in progress 0 / 3 at 0 of 3"));
        static const QRegularExpression step(QStringLiteral("^Stock Valuation in progress (\\d) / 3 at \\1 of 3$"));
        for (const QString &text : seen)
            QVERIFY2(step.match(text).hasMatch(), qPrintable(text));
        QCOMPARE(progressWindows(), QList<shell::frmInitialize *>{});
    }

    // Stock as postings leave it (cost centre 0 posted as 1, the holding and its layers
    // written by the posting) values as the rows written by hand do.
    void postedMovementsValue_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("expected");

        QTest::newRow("1") << 1 << 6.0;
        QTest::newRow("2") << 2 << 6.5;
        QTest::newRow("5") << 5 << 5.0;
    }
    void postedMovementsValue()
    {
        QFETCH(int, method);
        QFETCH(double, expected);
        addItem(1, {5, 0, 0});
        const auto post = [&](qint64 vchTypeId, qint64 kind, int mode, qint64 refId, const QDate &date, double qty,
                              double prate, double crate) {
            StockLine line;
            line.ItemID = 1;
            line.Qty = qty;
            line.PRate = prate;
            line.CRate = crate;
            StockMovementCall call;
            call.VchTypeID = vchTypeId;
            call.ParentID = kind;
            call.Mode = mode;
            call.RefID = refId;
            call.VchDate = date;
            db::Transaction transaction(company());
            PostStockMovement(transaction, call, line);
            transaction.commit();
        };
        post(Purchase, 2, 1, 1, Early, 10, 4, 4.5);
        post(Purchase, 2, 1, 2, Mid, 10, 6, 6.5);
        post(Issue, 12, 2, 3, Late, 15, 4, 4);

        ValueStock(company(), qint16(method), AsOn);

        QCOMPARE(company()
                     .scalar(QStringLiteral("SELECT VRate FROM tblStock WHERE ItemID = 1 AND CCID = ?"), {MainCc})
                     .toDouble(),
                 expected);
        if (method != CostingMethod::InwardAverage)
            QCOMPARE(balances(1, MainCc), (QList<double>{0.0, 5.0}));
    }

    // No date values as on the working date.
    void noDateMeansTheWorkingDate()
    {
        addHolding(1, 1, MainCc, {1, 0, 0});
        addMovement(1, MainCc, Purchase, 1, Early, 10, 0, 4);
        addMovement(1, MainCc, Purchase, 2, Late, 10, 0, 8);
        shell::globalSettings().WorkingDate = Mid;

        ValueStock(company(), CostingMethod::InwardAverage, QDate());

        QCOMPARE(vrate(1), 4.0);
    }

    // The valuation clears the company's "data changed" flag and records its date, method and
    // cost centres in the user's settings store.
    void valuationClearsTheFlagAndRecordsItsKeys()
    {
        shell::AppSetting(company(), QStringLiteral("DATACHANGED"), true, QStringLiteral("1"));

        ValueStock(company(), CostingMethod::SalesRate, AsOn, {2, 3});

        QCOMPARE(shell::AppSetting(company(), QStringLiteral("DATACHANGED"), false), QStringLiteral("0"));
        const QString app = shell::globalSettings().SettingsAppName;
        const QString section = QStringLiteral("Settings");
        QCOMPARE(sys::GetSetting(app, section, QStringLiteral("ItemratesDate")), QStringLiteral("2026-03-31"));
        QCOMPARE(sys::GetSetting(app, section, QStringLiteral("ItemratesCtiteria")), QStringLiteral("3"));
        QCOMPARE(sys::GetSetting(app, section, QStringLiteral("CCIDCtiteria")), QStringLiteral("2,3"));
        QVERIFY(!sys::GetSetting(app, section, QStringLiteral("ItemratesTime")).isEmpty());
    }

    // What a valuation leaves in the user's settings store, from what the last one left: the
    // criteria with the time when they changed, the company's data changed, or the last time
    // is none or now (then without the cost centres unless they changed); otherwise nothing.
    void valuationKeysFollowTheLastOnes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<bool>("dataChanged");
        QTest::addColumn<QStringList>("expected");

        const QStringList same{"ItemratesTime=09:00:00", "ItemratesCtiteria=3", "ItemratesDate=2026-03-31",
                               "CCIDCtiteria=2,3"};
        const QStringList renewed{"ItemratesTime=10:15:00", "ItemratesCtiteria=3", "ItemratesDate=2026-03-31",
                                  "CCIDCtiteria=2,3"};
        QTest::newRow("none yet") << QStringList{} << ids({2, 3}) << false << renewed;
        QTest::newRow("none yet, every cost centre")
            << QStringList{} << QVariantList{} << false
            << QStringList{"ItemratesTime=10:15:00", "ItemratesCtiteria=3", "ItemratesDate=2026-03-31"};
        QTest::newRow("same criteria") << same << ids({2, 3}) << false << same;
        QTest::newRow("same criteria, data changed") << same << ids({2, 3}) << true << renewed;
        QTest::newRow("other date") << QStringList{"ItemratesTime=09:00:00", "ItemratesCtiteria=3",
                                                   "ItemratesDate=2026-02-28", "CCIDCtiteria=2,3"}
                                    << ids({2, 3}) << false << renewed;
        QTest::newRow("other method") << QStringList{"ItemratesTime=09:00:00", "ItemratesCtiteria=1",
                                                     "ItemratesDate=2026-03-31", "CCIDCtiteria=2,3"}
                                      << ids({2, 3}) << false << renewed;
        QTest::newRow("other cost centres") << same << ids({2}) << false
                                            << QStringList{"ItemratesTime=10:15:00", "ItemratesCtiteria=3",
                                                           "ItemratesDate=2026-03-31", "CCIDCtiteria=2"};
        QTest::newRow("last time now, other criteria") << QStringList{"ItemratesTime=10:15:00", "ItemratesCtiteria=5",
                                                                      "ItemratesDate=2026-02-28", "CCIDCtiteria=2,3"}
                                                       << ids({2, 3}) << false << renewed;
        QTest::newRow("last time now, every cost centre as before")
            << QStringList{"ItemratesTime=10:15:00", "ItemratesCtiteria=5", "ItemratesDate=2026-02-28"}
            << QVariantList{} << false
            << QStringList{"ItemratesTime=10:15:00", "ItemratesCtiteria=3", "ItemratesDate=2026-03-31"};
    }
    void valuationKeysFollowTheLastOnes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QVariantList, ccIds);
        QFETCH(bool, dataChanged);
        QFETCH(QStringList, expected);
        const QString app = shell::globalSettings().SettingsAppName;
        const QString section = QStringLiteral("Settings");
        const QStringList keys{"ItemratesTime", "ItemratesCtiteria", "ItemratesDate", "CCIDCtiteria"};
        for (const QString &key : keys)
            sys::DeleteSetting(app, section, key);
        for (const QString &entry : stored)
            QVERIFY(sys::SaveSetting(app, section, entry.section(u'=', 0, 0), entry.section(u'=', 1)));
        sys::setNowForTests(QDateTime(AsOn.addDays(3), QTime(10, 15)));
        shell::AppSetting(company(), QStringLiteral("DATACHANGED"), true,
                          dataChanged ? QStringLiteral("1") : QStringLiteral("0"));

        ValueStock(company(), CostingMethod::SalesRate, AsOn, idList(ccIds));

        QStringList left;
        for (const QString &key : keys) {
            const QString value = sys::GetSetting(app, section, key, QStringLiteral("(none)"));
            if (value != QStringLiteral("(none)"))
                left.append(key + u'=' + value);
        }
        QCOMPARE(left, expected);
    }

    // A failure half way (after the layers, at the rates) rolls the whole valuation back and
    // reaches the caller: every balance, rate and the flag as they were.
    void failureHalfWayLeavesEverythingAsItWas()
    {
        addItem(1, {5, 0, 0});
        addHolding(1, 1, MainCc, {5, 0, 0}, 42.0);
        addInward(1, MainCc, 1, Early, 10, 4);
        addInward(1, MainCc, 2, Early, 10, 6);
        addMovement(1, MainCc, Issue, 3, Mid, 0, 15);
        addHolding(2, 2, MainCc, {5, 0, 0}, 43.0);
        addItem(2, {5, 0, 0});
        addMovement(2, MainCc, Issue, 4, Mid, 0, 1); // would get an opening layer
        shell::AppSetting(company(), QStringLiteral("DATACHANGED"), true, QStringLiteral("1"));
        const QStringList before = valuationState();
        failUpdatesOfStock();

        QVERIFY_THROWS_EXCEPTION(db::DbError, ValueStock(company(), CostingMethod::LayerPurchaseRate, AsOn));

        dropFailure();
        QCOMPARE(valuationState(), before);
        QCOMPARE(company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblItemRates")).toInt(), 2);
        QCOMPARE(shell::AppSetting(company(), QStringLiteral("DATACHANGED"), false), QStringLiteral("1"));
    }

    // The valuation of all items at once gives what each item's own rebuild and a plain
    // computation of each holding's rate give, on a generated company.
    void wholeValuationEqualsPerItemComputation_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("5") << 5;
    }
    void wholeValuationEqualsPerItemComputation()
    {
        QFETCH(int, method);
        generateCompany(20260315);

        ValueStock(company(), qint16(method), AsOn);
        const QStringList whole = valuationState();

        // Back to the generated company: balances as bought, the old rates, no opening layers.
        company().execute(QStringLiteral("UPDATE tblItemRates SET QtyBalance = Qty"));
        company().execute(QStringLiteral("DELETE FROM tblItemRates WHERE VchTypeID = ?"), {OpeningLayerVchType});
        company().execute(QStringLiteral("UPDATE tblStock SET VRate = 99"));
        computeEachHolding(qint16(method));
        QCOMPARE(valuationState(), whole);
    }

    void idLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("expected");
        QTest::addColumn<bool>("refused");

        QTest::newRow("empty") << QString() << QVariantList{} << false;
        QTest::newRow("blank") << QStringLiteral("  ") << QVariantList{} << false;
        QTest::newRow("one") << QStringLiteral("7") << ids({7}) << false;
        QTest::newRow("spaced") << QStringLiteral(" 3, 12 ,40") << ids({3, 12, 40}) << false;
        QTest::newRow("sql") << QStringLiteral("1) OR (1=1") << QVariantList{} << true;
        QTest::newRow("empty part") << QStringLiteral("1,,2") << QVariantList{} << true;
    }
    void idLists()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, expected);
        QFETCH(bool, refused);
        try {
            const QList<qint64> parsed = ParseIdList(text);
            QVERIFY(!refused);
            QCOMPARE(parsed, idList(expected));
        } catch (const db::DbError &error) {
            QVERIFY(refused);
            QCOMPARE(error.kind(), db::ErrorKind::InvalidArgument);
        }
    }

private:
    void failUpdatesOfStock()
    {
        if (test::onPostgres()) {
            company().execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_stock_update() RETURNS trigger AS $$ "
                                             "BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
            company().execute(QStringLiteral("CREATE TRIGGER injected_stock_update BEFORE UPDATE ON tblStock "
                                             "FOR EACH ROW EXECUTE FUNCTION injected_stock_update()"));
        } else {
            company().execute(QStringLiteral("CREATE TRIGGER injected_stock_update BEFORE UPDATE ON tblStock "
                                             "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
        }
    }
    void dropFailure()
    {
        if (test::onPostgres()) {
            company().execute(QStringLiteral("DROP TRIGGER IF EXISTS injected_stock_update ON tblStock"));
            company().execute(QStringLiteral("DROP FUNCTION IF EXISTS injected_stock_update()"));
        } else {
            company().execute(QStringLiteral("DROP TRIGGER IF EXISTS injected_stock_update"));
        }
    }

    // Items in two cost centres with purchases (some after the date, some without a layer),
    // issues and sales in random order, a few items with movements and no layers at all.
    void generateCompany(quint32 seed)
    {
        QRandomGenerator random(seed);
        qint64 stockId = 0;
        qint64 ref = 0;
        for (qint64 item = 1; item <= 12; ++item) {
            addItem(item, {double(random.bounded(1, 20)), 0, 0});
            for (qint64 cc : {MainCc, BranchCc}) {
                addHolding(++stockId, item, cc, {double(random.bounded(1, 20)), 0, 0}, 99.0);
                const bool noLayers = item % 5 == 0;
                const int moves = random.bounded(0, 8);
                for (int m = 0; m < moves; ++m) {
                    const QDate date = Early.addDays(random.bounded(0, 100));
                    const double qty = random.bounded(1, 15);
                    switch (random.bounded(3)) {
                    case 0:
                        if (noLayers)
                            addMovement(item, cc, Purchase, ++ref, date, qty, 0, random.bounded(1, 30));
                        else
                            addInward(item, cc, ++ref, date, qty, random.bounded(1, 30), random.bounded(1, 30));
                        break;
                    case 1: addMovement(item, cc, Issue, ++ref, date, 0, qty, random.bounded(1, 30)); break;
                    default: addMovement(item, cc, Sales, ++ref, date, 0, qty, random.bounded(1, 30)); break;
                    }
                }
            }
        }
    }

    // Each holding on its own: its item's layers rebuilt in its cost centre, then its rate
    // from its own rows, computed here.
    void computeEachHolding(qint16 method)
    {
        const db::Recordset holdings = company().query(
            QStringLiteral("SELECT StockId, ItemID, CCID, Prate FROM tblStock ORDER BY StockId"));
        for (int h = 0; h < holdings.recordCount(); ++h) {
            const qint64 stockId = holdings.row(h).value(0).toLongLong();
            const qint64 itemId = holdings.row(h).value(1).toLongLong();
            const qint64 ccId = holdings.row(h).value(2).toLongLong();
            const double ownPrate = holdings.row(h).value(3).toDouble();
            const QVariant moved = company().scalar(
                QStringLiteral("SELECT SUM(QtyIN - QtyOut) FROM tblStockHistory WHERE ItemID = ? AND CCID = ? "
                               "AND VchDate <= ?"),
                {itemId, ccId, AsOn});
            QVariant rate;
            if (method == CostingMethod::InwardAverage) {
                const db::Recordset in = company().query(
                    QStringLiteral("SELECT QtyIN, Prate FROM tblStockHistory WHERE ItemID = ? AND CCID = ? "
                                   "AND VchDate <= ? AND VchTypeID > 0 AND QtyIN > 0"),
                    {itemId, ccId, AsOn});
                double qty = 0;
                double value = 0;
                for (int r = 0; r < in.recordCount(); ++r) {
                    qty += in.row(r).value(0).toDouble();
                    value += in.row(r).value(0).toDouble() * in.row(r).value(1).toDouble();
                }
                if (in.recordCount() > 0)
                    rate = value / qty;
            } else {
                if (!moved.isNull())
                    RebuildItemRateLayers(company(), itemId, method, moved.toDouble(), AsOn, ccId);
                const db::Recordset layers = company().query(
                    QStringLiteral("SELECT QtyBalance, Prate, Crate FROM tblItemRates WHERE ItemID = ? AND CCID = ? "
                                   "AND Vchdate <= ? AND VchTypeID > 0"),
                    {itemId, ccId, AsOn});
                double qty = 0;
                double value = 0;
                for (int r = 0; r < layers.recordCount(); ++r) {
                    const double balance = layers.row(r).value(0).toDouble();
                    qty += balance;
                    value += balance
                        * layers.row(r).value(method == CostingMethod::LayerPurchaseRate ? 1 : 2).toDouble();
                }
                rate = (qty != 0 && value / qty != 0) ? value / qty : ownPrate;
            }
            company().execute(QStringLiteral("UPDATE tblStock SET VRate = ? WHERE StockId = ?"), {rate, stockId});
        }
    }
};

TAVRIN_REGISTER_TEST(StockValuationTest)
#include "tst_stockvaluation.moc"
