#include "Books.h"
#include "InjectedFailure.h"
#include "ReportSchool.h"
#include "StatementBooks.h"
#include "StockBooks.h"
#include "TestCase.h"
#include "TestMain.h"
#include "Workstations.h"

#include "accounting/StockValuation.h"
#include "reports/LedgerSums.h"
#include "reports/StatementStock.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/UserSettings.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/SettingsStores.h"
#include "shell/helpers/Money.h"

#include <QTest>

#include <latch>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::GetStockValueByCategory;
using reports::StatementFilter;
using reports::StockValues;

namespace {

namespace stock = accounting::mdlStock;

const QDate YearEnd(2027, 3, 31);
const QDate July(2026, 7, 1);
const QDate September(2026, 9, 15);

StatementFilter period(const QDate &from, const QDate &to, const reports::CostCentreFilter &costCentres = {})
{
    return {.from = from, .to = to, .costCentres = costCentres, .finYearStart = SchoolYearStart};
}

// "name=value" per category, in the order given.
QStringList categoryTexts(const StockValues &values)
{
    QStringList texts;
    for (const reports::CategoryStock &category : values.categories)
        texts << category.category + u'=' + QString::number(category.value, 'f', 2);
    return texts;
}

// The stock the books have always read after the valuation: what was held by the date at the
// VRate it left, for the counted product types, under the cost centres.
double valuedByVRate(db::Connection &company, const QDate &date, bool before, const QList<qint64> &ccIds)
{
    QVariantList params{date};
    QString sql = QStringLiteral("SELECT SUM((H.QtyIN - H.QtyOut) * S.VRate) FROM tblStockHistory H "
                                 "JOIN tblItemMaster M ON M.ItemID = H.ItemID "
                                 "JOIN tblStock S ON S.ItemID = H.ItemID AND S.CCID = H.CCID "
                                 "WHERE M.ProductTypeID IN (0, 1, 2, 3) AND H.VchDate %1 ?")
                      .arg(before ? QStringLiteral("<") : QStringLiteral("<="));
    if (!ccIds.isEmpty()) {
        sql += QStringLiteral(" AND S.CCID IN (%1)").arg(db::placeholders(ccIds.size()));
        for (qint64 id : ccIds)
            params << id;
    }
    return shell::roundAmount(company.scalar(sql, params).toDouble(), 2);
}

const QStringList ValuationKeys{QStringLiteral("ItemratesTime"), QStringLiteral("ItemratesCtiteria"),
                                QStringLiteral("ItemratesDate"), QStringLiteral("CCIDCtiteria")};

QStringList userValuationKeys()
{
    QStringList values;
    for (const QString &key : ValuationKeys)
        values << sys::GetSetting(shell::globalSettings().SettingsAppName, QStringLiteral("Settings"), key);
    return values;
}

} // namespace

class StatementStockTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    std::unique_ptr<StockBooks> stockBooks;

protected:
    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        stockBooks = std::make_unique<StockBooks>(company());
        StockBooks::setStockSettings(stock::CostingMethod::PurchaseRate, false);
    }
    void tearDown() override
    {
        stockBooks.reset();
        school.reset();
        StockBooks::setStockSettings(0, false);
    }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // Each costing method without batch codes: the statement's opening stock within the year
    // and closing stock are the figures the books read after the valuation for the same date
    // and cost centres, and reading them first wrote nothing of the books, the stock, the
    // company's settings or the user's valuation keys. The closing figures are also worked
    // out by hand, so that the two cannot agree by both being wrong.
    void figuresAreThoseOfTheValuation_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QVariantList>("ccIds");
        QTest::addColumn<double>("closing");

        // Held on 15-Sep: SHIRT 8 (+5 in the hostel), TEXTBOOK 15, PEN 100 (+50 in transport),
        // ATLAS 4.
        QTest::newRow("purchase rate") << 0 << QVariantList{} << 832.0 + 550 + 600 + 200 + 150 + 180;
        // The shirts left are those bought at 100; the atlas, with no layer that counts, at
        // its own rate.
        QTest::newRow("layers' purchase rate") << 1 << QVariantList{} << 800.0 + 550 + 600 + 200 + 150 + 180;
        QTest::newRow("layers' cost rate") << 2 << QVariantList{} << 840.0 + 560 + 600 + 250 + 150 + 180;
        QTest::newRow("sales rate") << 3 << QVariantList{} << 1200.0 + 750 + 825 + 500 + 250 + 240;
        QTest::newRow("MRP") << 4 << QVariantList{} << 1280.0 + 800 + 900 + 600 + 300 + 260;
        // Shirts at (10 x 90 + 10 x 100) / 20; the atlas came in only as a batch opening, so
        // it has no inward rate.
        QTest::newRow("inward average") << 5 << QVariantList{} << 760.0 + 550 + 600 + 200 + 150;
        QTest::newRow("layers, two cost centres") << 1 << QVariantList{Hostel, Transport} << 550.0 + 150;
    }
    void figuresAreThoseOfTheValuation()
    {
        QFETCH(int, method);
        QFETCH(QVariantList, ccIds);
        QFETCH(double, closing);
        fillSchoolStock(*stockBooks);
        StockBooks::setStockSettings(qint16(method), false);
        QList<qint64> selected;
        for (const QVariant &id : ccIds)
            selected << id.toLongLong();
        const StatementFilter filter = period(July, September, {.selected = selected});
        // Left as a valuation would never leave them, so that one run now would show.
        shell::AppSetting(company(), QStringLiteral("DATACHANGED"), true, QStringLiteral("1"));
        for (const QString &key : ValuationKeys)
            sys::SaveSetting(shell::globalSettings().SettingsAppName, QStringLiteral("Settings"), key,
                             QStringLiteral("untouched"));
        const QString books = test::booksSnapshot(company());
        const QString stockTables = stockSnapshot(company());

        const StockValues opening = GetStockValueByCategory(company(), filter, true, false);
        const StockValues closingStock = GetStockValueByCategory(company(), filter, false, true);

        QCOMPARE(test::booksSnapshot(company()), books);
        QCOMPARE(stockSnapshot(company()), stockTables);
        QCOMPARE(userValuationKeys(), QStringList(ValuationKeys.size(), QStringLiteral("untouched")));
        QCOMPARE(closingStock.total, closing);

        stock::ValueStock(company(), qint16(method), July, selected);
        QCOMPARE(opening.total, valuedByVRate(company(), July, true, selected));
        stock::ValueStock(company(), qint16(method), September, selected);
        QCOMPARE(closingStock.total, valuedByVRate(company(), September, false, selected));
    }

    // The cases of the stock figure that differ: the period starting with the year (on its
    // first day or the day after) takes the opening lines as entered, batch openings too under
    // batch codes; within the year, what was held before the period at the rate as on its
    // first day; closing, what is held at its end. Under batch codes the rate is the batch's
    // column by the costing method. Categories are listed by name whatever the case, the
    // service never counts, and the cost centres are those ticked, else all but the user's
    // barred ones.
    void matrixOfCases_data()
    {
        QTest::addColumn<bool>("batchCodes");
        QTest::addColumn<int>("method");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<QVariantList>("selected");
        QTest::addColumn<QVariantList>("barred");
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("categories");

        const QVariantList all;
        QTest::newRow("opening with the year") << false << 0 << SchoolYearStart << true << all << all << 1700.0
                                               << QStringList{"books=800.00", "Uniforms=900.00"};
        QTest::newRow("opening from the day after the year's start")
            << false << 0 << SchoolYearStart.addDays(1) << true << all << all << 1700.0
            << QStringList{"books=800.00", "Uniforms=900.00"};
        QTest::newRow("opening with the year, batch openings too")
            << true << 0 << SchoolYearStart << true << all << all << 1880.0
            << QStringList{"books=980.00", "Uniforms=900.00"};
        QTest::newRow("opening within the year")
            << false << 0 << July << true << all << all << 3960.0
            << QStringList{"books=980.00", "Stationery=350.00", "Uniforms=2630.00"};
        QTest::newRow("opening within the year, batches at their sales rate")
            << true << 8 << July << true << all << all << 5840.0
            << QStringList{"books=1340.00", "Stationery=750.00", "Uniforms=3750.00"};
        QTest::newRow("closing") << false << 0 << July << false << all << all << 2512.0
                                 << QStringList{"books=780.00", "Stationery=350.00", "Uniforms=1382.00"};
        QTest::newRow("closing, batches at their purchase rate")
            << true << 3 << July << false << all << all << 2512.0
            << QStringList{"books=780.00", "Stationery=350.00", "Uniforms=1382.00"};
        QTest::newRow("closing, batches at their cost rate")
            << true << 7 << July << false << all << all << 2610.0
            << QStringList{"books=810.00", "Stationery=400.00", "Uniforms=1400.00"};
        QTest::newRow("closing, batches at their MRP")
            << true << 9 << July << false << all << all << 4140.0
            << QStringList{"books=1160.00", "Stationery=900.00", "Uniforms=2080.00"};
        QTest::newRow("closing of the hostel")
            << false << 0 << July << false << QVariantList{Hostel} << all << 550.0 << QStringList{"Uniforms=550.00"};
        QTest::newRow("opening with the year, of the hostel")
            << true << 0 << SchoolYearStart << true << QVariantList{Hostel} << all << 0.0 << QStringList{};
        QTest::newRow("closing, transport barred")
            << false << 0 << July << false << all << QVariantList{Transport} << 2362.0
            << QStringList{"books=780.00", "Stationery=200.00", "Uniforms=1382.00"};
        QTest::newRow("closing of batches, transport barred")
            << true << 0 << July << false << all << QVariantList{Transport} << 2362.0
            << QStringList{"books=780.00", "Stationery=200.00", "Uniforms=1382.00"};
        QTest::newRow("opening within the year of batches, transport barred")
            << true << 0 << July << true << all << QVariantList{Transport} << 3810.0
            << QStringList{"books=980.00", "Stationery=200.00", "Uniforms=2630.00"};
    }
    void matrixOfCases()
    {
        QFETCH(bool, batchCodes);
        QFETCH(int, method);
        QFETCH(QDate, from);
        QFETCH(bool, opening);
        QFETCH(QVariantList, selected);
        QFETCH(QVariantList, barred);
        QFETCH(double, total);
        QFETCH(QStringList, categories);
        fillSchoolStock(*stockBooks, false);
        StockBooks::setStockSettings(qint16(method), batchCodes);
        reports::CostCentreFilter costCentres;
        for (const QVariant &id : selected)
            costCentres.selected << id.toLongLong();
        for (const QVariant &id : barred)
            costCentres.barred << id.toLongLong();
        const StatementFilter filter = period(from, September, costCentres);

        const StockValues byCategory = GetStockValueByCategory(company(), filter, opening, true);
        QCOMPARE(categoryTexts(byCategory), categories);
        QCOMPARE(byCategory.total, total);
        const StockValues alone = GetStockValueByCategory(company(), filter, opening, false);
        QCOMPARE(alone.total, total);
        QVERIFY(alone.categories.isEmpty());
    }

    // Under batch codes, a period starting within the year opens with what was held before it
    // in total as in its category lines: 10 bought at 5 in May and nothing sold give 50 at
    // the start of July and 50 at the end of September, so the stock alone makes no profit.
    void batchOpeningWithinTheYearAgreesWithItsLines()
    {
        StockBooks::setStockSettings(stock::CostingMethod::PurchaseRate, true);
        stockBooks->addCategory(UniformsCategory, QStringLiteral("Uniforms"));
        stockBooks->addItem({201, QStringLiteral("TIE"), UniformsCategory, GoodsType, 5, 8, 9});
        stockBooks->addHolding({1, 201, MainCentre, {}, 5, 5, 8, 9});
        stockBooks->purchase({.itemId = 201, .date = QDate(2026, 5, 12), .qtyIn = 10, .prate = 5});
        const StatementFilter filter = period(July, QDate(2026, 9, 30));

        const StockValues opening = GetStockValueByCategory(company(), filter, true, false);
        QCOMPARE(opening.total, 50.0);
        QCOMPARE(categoryTexts(GetStockValueByCategory(company(), filter, true, true)), QStringList{"Uniforms=50.00"});
        QCOMPARE(GetStockValueByCategory(company(), filter, false, false).total, 50.0);
    }

    // A batch held in two cost centres (moved from one to the other) is valued in each at that
    // cost centre's rate, once: 4 at 5 and 6 at 6, the same before the period as at its end.
    void batchInTwoCostCentresCountsOnce()
    {
        StockBooks::setStockSettings(stock::CostingMethod::PurchaseRate, true);
        stockBooks->addCategory(UniformsCategory, QStringLiteral("Uniforms"));
        stockBooks->addItem({202, QStringLiteral("BELT"), UniformsCategory, GoodsType, 5, 8, 9});
        stockBooks->addHolding({1, 202, MainCentre, QStringLiteral("B1"), 5, 5, 8, 9});
        stockBooks->addHolding({2, 202, Hostel, QStringLiteral("B1"), 6, 6, 8, 9});
        stockBooks->addLine({.itemId = 202,
                             .ccid = MainCentre,
                             .batchCode = QStringLiteral("B1"),
                             .date = QDate(2026, 5, 12),
                             .qtyIn = 4,
                             .prate = 5});
        stockBooks->addLine({.itemId = 202,
                             .ccid = Hostel,
                             .batchCode = QStringLiteral("B1"),
                             .date = QDate(2026, 5, 20),
                             .qtyIn = 6,
                             .prate = 6});
        const StatementFilter filter = period(July, QDate(2026, 9, 30));

        QCOMPARE(GetStockValueByCategory(company(), filter, true, false).total, 56.0);
        QCOMPARE(GetStockValueByCategory(company(), filter, false, false).total, 56.0);
    }

    // Two workstations valuing at once for different dates each get their own rates, and
    // their own stock figure: the rates are each connection's own.
    void workstationsValuingAtOnceGetTheirOwnDate()
    {
        fillSchoolStock(*stockBooks, false);
        StockBooks::setStockSettings(stock::CostingMethod::LayerPurchaseRate, false);
        const QList<QDate> dates{QDate(2026, 5, 31), September};
        QList<double> expected;
        QList<QStringList> expectedRates;
        for (const QDate &date : dates) {
            expected << GetStockValueByCategory(company(), period(SchoolYearStart, date), false, false).total;
            expectedRates << rates(company());
        }
        // Before the July sale the shirts are worth what both layers average (and no pen is held
        // yet), after it 100.
        QCOMPARE(expected, (QList<double>{20 * 95.0 + 550 + 800 + 180, 2480.0}));
        QVERIFY(expectedRates.at(0) != expectedRates.at(1));

        const db::ServerAddress address = school->fixture.install.address();
        const db::Credentials login = school->fixture.install.credentials();
        const QString catalog = company().catalog();
        std::latch bothValued(2);
        QList<QStringList> read(2);
        QList<QList<double>> figures(2);
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            db::Connection own(address, catalog, login);
            own.open();
            const QDate date = dates.at(number - 1);
            try {
                stock::StatementRates(own, stock::CostingMethod::LayerPurchaseRate, date);
            } catch (...) {
                bothValued.count_down();
                throw;
            }
            bothValued.arrive_and_wait();
            read[number - 1] = rates(own);
            for (int round = 0; round < 5; ++round)
                figures[number - 1] << GetStockValueByCategory(own, period(SchoolYearStart, date), false, false).total;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(read, expectedRates);
        QCOMPARE(figures.at(0), QList<double>(5, expected.at(0)));
        QCOMPARE(figures.at(1), QList<double>(5, expected.at(1)));
    }

    // A statement values the stock while another workstation holds the stock (a posting or a
    // valuation under way, its rates and layers not yet committed): it neither waits for that
    // workstation nor counts what it has not committed.
    void valuesWhileAnotherWorkstationHoldsTheStock()
    {
        fillSchoolStock(*stockBooks, false);
        StockBooks::setStockSettings(stock::CostingMethod::LayerPurchaseRate, false);
        const StatementFilter filter = period(July, September);
        const double closing = GetStockValueByCategory(company(), filter, false, false).total;
        const double opening = GetStockValueByCategory(company(), filter, true, false).total;
        // Waiting would end in an error here rather than hold the test up.
        if (company().engine() == db::Engine::Postgres)
            company().execute(QStringLiteral("SET lock_timeout = 2000"));

        db::Connection other(school->fixture.install.address(), company().catalog(),
                             school->fixture.install.credentials());
        other.open();
        db::Transaction held(other);
        held.lock(QStringLiteral("tblStock"));
        other.execute(QStringLiteral("UPDATE tblStock SET Prate = 999, VRate = 999"));
        other.execute(QStringLiteral("UPDATE tblItemRates SET Prate = 999, QtyBalance = 1"));
        other.execute(QStringLiteral("DELETE FROM tblStockHistory WHERE VchDate > ?"), {QDate(2026, 5, 31)});

        QCOMPARE(GetStockValueByCategory(company(), filter, false, false).total, closing);
        QCOMPARE(GetStockValueByCategory(company(), filter, true, false).total, opening);
        held.rollback();
    }

    // A statement whose rates cannot be written gets the database's error, not a figure.
    void failureThrows()
    {
        fillSchoolStock(*stockBooks, false);
        const StatementFilter filter = period(July, September);
        GetStockValueByCategory(company(), filter, false, false);
        const auto failure = test::InjectedFailure::whenRow(company(), QString::fromLatin1(stock::StatementRatesTable),
                                                            QStringLiteral("NEW.StockId IS NOT NULL"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, GetStockValueByCategory(company(), filter, false, false));
        QVERIFY_THROWS_EXCEPTION(db::DbError, GetStockValueByCategory(company(), filter, true, true));
    }

private:
    // The rates of the connection's own table, "stock id=rate".
    static QStringList rates(db::Connection &connection)
    {
        const db::Recordset rs = connection.query(QStringLiteral("SELECT StockId, VRate FROM %1 ORDER BY StockId")
                                                      .arg(QString::fromLatin1(stock::StatementRatesTable)));
        QStringList texts;
        for (int r = 0; r < rs.recordCount(); ++r)
            texts << rs.row(r).value(0).toString() + u'=' + QString::number(rs.row(r).value(1).toDouble(), 'f', 4);
        return texts;
    }
};

TAVRIN_REGISTER_TEST(StatementStockTest)

#include "tst_statementstock.moc"
