#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "accounting/StockValuation.h"
#include "accounting/StockValueView.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "shell/AppContext.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::accounting;
using mdlExcelReports::RebuildStockValueView;
namespace CostingMethod = mdlStock::CostingMethod;

namespace {

constexpr qint64 Stationery = 901;
constexpr qint64 Pen = 101;
constexpr qint64 Ink = 102;  // its category row is missing
constexpr qint64 Glue = 103; // held, never moved
constexpr qint64 Store = 2;  // a second cost centre
constexpr qint64 Supplier = 501;
constexpr double OldRate = 7.25; // what the last valuation left in every holding
// The batch codes the posting gives the holdings of an item when batch codes are off.
const QString InkBatch = QStringLiteral("102BATCHCODE");
const QString GlueBatch = QStringLiteral("103BATCHCODE");

struct Holding
{
    qint64 stockId;
    qint64 itemId;
    qint64 ccid;
    QString batch;
    QDate expiry;
    double prate;
    double srate;
};

// In the order the view is read back: item, cost centre, batch.
const QList<Holding> Holdings{
    {1, Pen, 1, QStringLiteral("B1"), QDate(2022, 6, 30), 9, 11},
    {2, Pen, 1, QStringLiteral("B2"), QDate(2022, 12, 31), 9.5, 11.5},
    {3, Ink, Store, InkBatch, QDate(2023, 1, 31), 19, 22},
    {4, Glue, 1, GlueBatch, QDate(2023, 3, 31), 4, 5},
};

const QString ViewRows = QStringLiteral("SELECT * FROM vwStockValue ORDER BY ItemID, CCID, BatchCode");

QVariant none()
{
    return {};
}

} // namespace

class StockValueViewTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("STKVIEW"));
        shell::globalSettings().WorkingDate = QDate(2021, 3, 31);
        addFixture();
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    void addFixture()
    {
        db::Connection &cn = company();
        db::insertRow(cn, QStringLiteral("tblCostCentre"),
                      {{QStringLiteral("CCID"), Store}, {QStringLiteral("CCName"), QStringLiteral("STORE")}});
        db::insertRow(
            cn, QStringLiteral("tblCategories"),
            {{QStringLiteral("CategoryID"), Stationery}, {QStringLiteral("Category"), QStringLiteral("STATIONERY")}});
        addItem(Pen, QStringLiteral("PEN"), Stationery, 10, 12, 15);
        addItem(Ink, QStringLiteral("INK"), 99, 20, 24, 30);
        addItem(Glue, QStringLiteral("GLUE"), Stationery, 5, 6, 7);
        for (const Holding &h : Holdings)
            db::insertRow(cn, QStringLiteral("tblStock"),
                          {{QStringLiteral("StockId"), h.stockId},
                           {QStringLiteral("ItemID"), h.itemId},
                           {QStringLiteral("CCID"), h.ccid},
                           {QStringLiteral("BatchCode"), h.batch},
                           {QStringLiteral("Expiry"), h.expiry},
                           {QStringLiteral("Prate"), h.prate},
                           {QStringLiteral("SRate"), h.srate},
                           {QStringLiteral("Mrp"), h.srate + 2},
                           {QStringLiteral("VRate"), OldRate},
                           {QStringLiteral("SupplierID"), Supplier}});
        // The last out of B1 falls on the day the tests value at: a day's own movements count.
        move(1, Pen, 1, QStringLiteral("B1"), QDate(2021, 1, 10), 10, 0, 8);
        move(2, Pen, 1, QStringLiteral("B2"), QDate(2021, 2, 10), 5, 0, 11);
        move(3, Pen, 1, QStringLiteral("B1"), QDate(2021, 3, 31), 0, 3, 0);
        move(4, Ink, Store, InkBatch, QDate(2021, 1, 5), 4, 0, 18);
        // The same item and batch in the other cost centre, which holds none of it.
        move(5, Pen, Store, QStringLiteral("B1"), QDate(2021, 1, 1), 100, 0, 1);
    }

    void addItem(qint64 id, const QString &name, qint64 category, double prate, double srate, double mrp)
    {
        db::insertRow(company(), QStringLiteral("tblItemMaster"),
                      {{QStringLiteral("ItemID"), id},
                       {QStringLiteral("ItemCode"), name.left(2) + QString::number(id)},
                       {QStringLiteral("ItemName"), name},
                       {QStringLiteral("CategoryID"), category},
                       {QStringLiteral("Description"), name + QStringLiteral(" DESC")},
                       {QStringLiteral("Unit"), QStringLiteral("NOS")},
                       {QStringLiteral("AlterUnit"), QStringLiteral("BOX")},
                       {QStringLiteral("AlterUnitConversion"), 12},
                       {QStringLiteral("TaxClassID"), 1},
                       {QStringLiteral("Manufacturer"), QStringLiteral("ACME")},
                       {QStringLiteral("ProductType"), QStringLiteral("GOODS")},
                       {QStringLiteral("ProductTypeID"), 0},
                       {QStringLiteral("PRate"), prate},
                       {QStringLiteral("Srate"), srate},
                       {QStringLiteral("MRP"), mrp}});
    }

    void move(qint64 id, qint64 item, qint64 ccid, const QString &batch, const QDate &date, double in, double out,
              double prate)
    {
        db::insertRow(company(), QStringLiteral("tblStockHistory"),
                      {{QStringLiteral("StockHisId"), id},
                       {QStringLiteral("ItemID"), item},
                       {QStringLiteral("CCID"), ccid},
                       {QStringLiteral("BatchCode"), batch},
                       {QStringLiteral("VchDate"), date},
                       {QStringLiteral("VchTypeID"), 1005},
                       {QStringLiteral("RefId"), id},
                       {QStringLiteral("QtyIN"), in},
                       {QStringLiteral("QtyOut"), out},
                       {QStringLiteral("Prate"), prate}});
    }

    void rebuild(const QDate &asOn, qint16 method = CostingMethod::PurchaseRate, const QList<qint64> &ccIds = {})
    {
        RebuildStockValueView(company(), asOn, ccIds, method);
    }

    QList<QVariant> column(const QString &field)
    {
        const db::Recordset rows = company().query(ViewRows);
        QList<QVariant> values;
        for (int r = 0; r < rows.recordCount(); ++r)
            values << rows.value(r, field);
        return values;
    }

    // The view's rows and every holding's rate, as text: equal before and after a rebuild
    // that failed means it left both as they were.
    QString snapshot()
    {
        QString out;
        const auto dump = [&](const QString &sql) {
            const db::Recordset rs = company().query(sql);
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList fields;
                for (int f = 0; f < rs.fieldCount(); ++f)
                    fields << rs.row(r).value(f).toString();
                out += fields.join(u'|') + u'\n';
            }
        };
        dump(ViewRows);
        dump(QStringLiteral("SELECT StockId, VRate FROM tblStock ORDER BY StockId"));
        return out;
    }

    // Makes every change of a stock row's rate fail, as a database refusing the write would.
    void refuseStockUpdates()
    {
        if (test::onPostgres()) {
            company().execute(QStringLiteral("CREATE FUNCTION refuse_stock_update() RETURNS trigger AS $$ BEGIN "
                                             "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
            company().execute(QStringLiteral("CREATE TRIGGER refuse_stock_update BEFORE UPDATE ON tblStock "
                                             "FOR EACH ROW EXECUTE FUNCTION refuse_stock_update()"));
        } else {
            company().execute(QStringLiteral("CREATE TRIGGER refuse_stock_update BEFORE UPDATE ON tblStock "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }

private Q_SLOTS:
    // QTY counts the movements of the holding's item and cost centre up to and including the
    // date, per batch when batch codes are on; a holding without movements up to the date
    // shows none. Without batch codes the holdings are valued first (here at their purchase
    // rate); with them, the rates stay as the last valuation left them.
    void quantityAsOnDate_data()
    {
        QTest::addColumn<bool>("batchWise");
        QTest::addColumn<QDate>("asOn");
        QTest::addColumn<QList<QVariant>>("qty");

        QTest::newRow("per item, the day before the out")
            << false << QDate(2021, 3, 30) << QList<QVariant>{15.0, 15.0, 4.0, none()};
        QTest::newRow("per item, the day of the out")
            << false << QDate(2021, 3, 31) << QList<QVariant>{12.0, 12.0, 4.0, none()};
        QTest::newRow("per item, before any movement")
            << false << QDate(2020, 12, 31) << QList<QVariant>{none(), none(), none(), none()};
        QTest::newRow("per batch, the day of the out")
            << true << QDate(2021, 3, 31) << QList<QVariant>{7.0, 5.0, 4.0, none()};
        QTest::newRow("per batch, before the second batch")
            << true << QDate(2021, 1, 31) << QList<QVariant>{10.0, none(), 4.0, none()};
    }
    void quantityAsOnDate()
    {
        QFETCH(bool, batchWise);
        QFETCH(QDate, asOn);
        QFETCH(QList<QVariant>, qty);
        shell::globalSettings().BatchCodeEnabled = batchWise;

        rebuild(asOn);

        const db::Recordset rows = company().query(ViewRows);
        QCOMPARE(rows.recordCount(), int(Holdings.size()));
        for (int r = 0; r < rows.recordCount(); ++r) {
            const Holding &h = Holdings.at(r);
            QCOMPARE(rows.value(r, QStringLiteral("ItemID")).toLongLong(), h.itemId);
            QCOMPARE(rows.value(r, QStringLiteral("CCID")).toLongLong(), h.ccid);
            QCOMPARE(rows.value(r, QStringLiteral("BatchCode")).toString(), h.batch);
            const QVariant got = rows.value(r, QStringLiteral("QTY"));
            QCOMPARE(got.isNull(), qty.at(r).isNull());
            if (!got.isNull())
                QCOMPARE(got.toDouble(), qty.at(r).toDouble());
            QCOMPARE(rows.value(r, QStringLiteral("ValuationRate")).toDouble(), batchWise ? OldRate : h.prate);
        }
    }

    // A row carries the holding's supplier, cost centre, batch and rate, and the item's master
    // data and rates (the purchase rate again as CRate), in the columns and order the readers
    // take; an item whose category row is missing keeps its holding with an empty category.
    // The year-end's own reading of the view runs on it.
    void rowCarriesItemAndHolding()
    {
        rebuild(QDate(2021, 3, 31));

        const db::Recordset rows = company().query(ViewRows);
        const QStringList expected{"SupplierID",  "CCID",        "AlterUnitConversion",
                                   "Expiry",      "ItemID",      "ProductTypeID",
                                   "ItemCode",    "ItemName",    "CategoryID",
                                   "Description", "Unit",        "AlterUnit",
                                   "AlterUnit2",  "TaxClassID",  "Manufacturer",
                                   "Category",    "ProductType", "ValuationRate",
                                   "Prate",       "SRate",       "Mrp",
                                   "CRate",       "BatchCode",   "PRateAU",
                                   "SrateAU",     "CRateAU",     "MRPAU",
                                   "PrateAU2",    "SrateAU2",    "CRateAU2",
                                   "MRPAU2",      "QTY",         "QTYAU",
                                   "QTYAU2",      "Weight"};
        QCOMPARE(rows.fieldNames().join(u',').toLower(), expected.join(u',').toLower());

        const auto field = [&](int row, const char *name) { return rows.value(row, QString::fromLatin1(name)); };
        QCOMPARE(field(0, "SupplierID").toLongLong(), Supplier);
        QCOMPARE(field(0, "AlterUnitConversion").toDouble(), 12.0);
        QCOMPARE(field(0, "ItemCode").toString(), QStringLiteral("PE101"));
        QCOMPARE(field(0, "ItemName").toString(), QStringLiteral("PEN"));
        QCOMPARE(field(0, "CategoryID").toLongLong(), Stationery);
        QCOMPARE(field(0, "Description").toString(), QStringLiteral("PEN DESC"));
        QCOMPARE(field(0, "Unit").toString(), QStringLiteral("NOS"));
        QCOMPARE(field(0, "AlterUnit").toString(), QStringLiteral("BOX"));
        QCOMPARE(field(0, "AlterUnit2").toString(), QString());
        QCOMPARE(field(0, "TaxClassID").toLongLong(), qint64(1));
        QCOMPARE(field(0, "Manufacturer").toString(), QStringLiteral("ACME"));
        QCOMPARE(field(0, "Category").toString(), QStringLiteral("STATIONERY"));
        QCOMPARE(field(0, "ProductType").toString(), QStringLiteral("GOODS"));
        QCOMPARE(field(0, "Prate").toDouble(), 10.0);
        QCOMPARE(field(0, "SRate").toDouble(), 12.0);
        QCOMPARE(field(0, "Mrp").toDouble(), 15.0);
        QCOMPARE(field(0, "CRate").toDouble(), 10.0);
        for (const char *zero : {"PRateAU", "SrateAU", "CRateAU", "MRPAU", "PrateAU2", "SrateAU2", "CRateAU2", "MRPAU2",
                                 "QTYAU", "QTYAU2", "Weight"}) {
            QVERIFY2(!field(0, zero).isNull(), zero);
            QCOMPARE(field(0, zero).toDouble(), 0.0);
        }
        // The held item that never moved: its sums are empty, as its quantity is.
        for (const char *empty : {"QTY", "QTYAU", "QTYAU2", "Weight"})
            QVERIFY2(field(3, empty).isNull(), empty);

        QCOMPARE(field(2, "ItemName").toString(), QStringLiteral("INK"));
        QCOMPARE(field(2, "Category").toString(), QString());
        QCOMPARE(field(2, "QTY").toDouble(), 4.0);

        const db::Recordset carried = company().query(QStringLiteral(
            "SELECT vwStockValue.*,I.AlterUnitConversion,'' as AlterUnitConversion2,ValuationRate as Crate,"
            "ValuationRate as Vrate from  vwStockValue,tblItemMaster as i where vwStockValue.ItemID=i.ItemID and "
            "i.ProductTypeID IN (0, 1, 2, 3,9) Order By CCID,i.ItemName"));
        QCOMPARE(carried.recordCount(), int(Holdings.size()));
        QCOMPARE(carried.value(carried.recordCount() - 1, QStringLiteral("ItemID")).toLongLong(), Ink);
    }

    // With expiry tracked each row shows its holding's expiry; without, 12 May 2020 for all.
    void expiry_data()
    {
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<bool>("batchWise");
        QTest::newRow("tracked") << true << false;
        QTest::newRow("tracked, per batch") << true << true;
        QTest::newRow("not tracked") << false << false;
        QTest::newRow("not tracked, per batch") << false << true;
    }
    void expiry()
    {
        QFETCH(bool, tracked);
        QFETCH(bool, batchWise);
        shell::globalSettings().TrackExpiry = tracked;
        shell::globalSettings().BatchCodeEnabled = batchWise;

        rebuild(QDate(2021, 3, 31));

        const QList<QVariant> expiries = column(QStringLiteral("Expiry"));
        QCOMPARE(expiries.size(), Holdings.size());
        for (int r = 0; r < expiries.size(); ++r)
            QCOMPARE(db::toDate(expiries.at(r)), tracked ? Holdings.at(r).expiry : QDate(2020, 5, 12));
    }

    // The valuation runs by the method given, over the cost centres given: the inward average
    // of only the first cost centre leaves the other's holding without a rate.
    void valuesByMethodFirst_data()
    {
        QTest::addColumn<qint16>("method");
        QTest::addColumn<QList<qint64>>("ccIds");
        QTest::addColumn<QList<QVariant>>("rates");

        QTest::newRow("sales rate") << CostingMethod::SalesRate << QList<qint64>{}
                                    << QList<QVariant>{11.0, 11.5, 22.0, 5.0};
        QTest::newRow("inward average, every cost centre")
            << CostingMethod::InwardAverage << QList<qint64>{} << QList<QVariant>{9.0, 9.0, 18.0, none()};
        QTest::newRow("inward average, first cost centre")
            << CostingMethod::InwardAverage << QList<qint64>{1} << QList<QVariant>{9.0, 9.0, none(), none()};
    }
    void valuesByMethodFirst()
    {
        QFETCH(qint16, method);
        QFETCH(QList<qint64>, ccIds);
        QFETCH(QList<QVariant>, rates);

        rebuild(QDate(2021, 3, 31), method, ccIds);

        const QList<QVariant> got = column(QStringLiteral("ValuationRate"));
        QCOMPARE(got.size(), rates.size());
        for (int r = 0; r < got.size(); ++r) {
            QCOMPARE(got.at(r).isNull(), rates.at(r).isNull());
            if (!got.at(r).isNull())
                QCOMPARE(got.at(r).toDouble(), rates.at(r).toDouble());
        }
    }

    // Workstations rebuilding the view at the same moment (the stock reports each rebuild it)
    // take turns: none fails, and the view they leave is whole.
    void workstationsRebuildingAtOnce()
    {
        shell::globalSettings().BatchCodeEnabled = true;
        const QStringList errors = test::RunAtOnce(6, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            db::Connection &own = *workstation;
            for (int r = 0; r < 5; ++r)
                RebuildStockValueView(own, QDate(2021, 1, 31).addDays(number), {}, CostingMethod::PurchaseRate);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(column(QStringLiteral("QTY")).size(), int(Holdings.size()));
    }

    // A rebuild that fails, in its valuation, in making the view or for want of a date,
    // reaches the caller and leaves the previous view and every holding's rate as they were.
    void failureKeepsPreviousView_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("valuation refused") << QStringLiteral("valuation");
        QTest::newRow("column missing") << QStringLiteral("column");
        QTest::newRow("no date") << QStringLiteral("date");
    }
    void failureKeepsPreviousView()
    {
        QFETCH(QString, failure);
        rebuild(QDate(2021, 1, 31));
        QDate asOn(2021, 3, 31);
        if (failure == QLatin1String("valuation")) {
            refuseStockUpdates();
        } else if (failure == QLatin1String("column")) {
            // A database that lacks a column the tracked expiry reads: the view cannot be made.
            company().execute(QStringLiteral("DROP VIEW Stock")); // the report view reads it too
            company().execute(QStringLiteral("ALTER TABLE tblStock DROP COLUMN Expiry"));
            shell::globalSettings().TrackExpiry = true;
        } else {
            asOn = QDate();
        }
        QCOMPARE(column(QStringLiteral("QTY")).value(0).toDouble(), 10.0); // B1 as on the earlier date
        const QString before = snapshot();

        try {
            rebuild(asOn, CostingMethod::SalesRate);
            QFAIL("the rebuild reported success");
        } catch (const db::DbError &error) {
            if (failure == QLatin1String("date"))
                QCOMPARE(error.kind(), db::ErrorKind::InvalidArgument);
        }

        QCOMPARE(snapshot(), before);
        QVERIFY(!company().inTransaction());
    }
};

TAVRIN_REGISTER_TEST(StockValueViewTest)
#include "tst_stockvalueview.moc"
