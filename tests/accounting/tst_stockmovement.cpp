/*
 * Posts stock movements into a fixture company database and checks what they leave in the holdings
 * (tblStock), the movement rows (tblStockHistory), the serial rows, the rate layers (tblItemRates)
 * and the item master. A test builds a StockLine with lineOf and a StockMovementCall with callOf,
 * sends them through post or refusal, and reads the tables back with plain SQL. The posting also
 * depends on the shell's global settings and the test clock, so a test sets these before it posts.
 * The line is both input and output: the posting fills in defaults there, and some tests read them
 * back.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "accounting/StockMovement.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "shell/AppContext.h"

#include <QLocale>
#include <QTest>

#include <memory>
#include <set>

using namespace tavrin;
using namespace tavrin::accounting::mdlStock;

namespace {

// Items of the fixture company.
constexpr qint64 Pencil = 11;
constexpr qint64 Paper = 12;
constexpr qint64 Chalk = 13;

// An opening-stock voucher type with its kind, as the year-end posts under; a kind that may take
// the next batch code; and one whose batch code is the manufacturer's bar code.
constexpr qint64 OpeningStock = 1005;
constexpr qint64 ZeroBatches = 1004;
constexpr qint64 StockJournal = 24;
constexpr qint64 Purchase = 2;
constexpr qint64 Sales = 1;

// The three dates differ from one another and from the working date in setUp, so a date found in a
// row tells which source it came from: the call, the clock or the line.
const QDate DocumentDate(2021, 3, 5);
const QDate Today(2021, 6, 15);
const QDate LineExpiry(2022, 1, 31);

// Derives the whole line from one quantity and one purchase rate. Alternate quantities are a half
// and a quarter, and their rates two and four times the base, so a value comes out the same in
// each unit: for 10 at 5, 10 x 5 = 5 x 10 = 2.5 x 20 = 50. CRate and its alternates are left
// unset, because tests check that the posting fills them from the purchase rates.
StockLine lineOf(qint64 item, double qty, double prate, qint64 ccid = 1)
{
    StockLine line;
    line.ItemID = item;
    line.Qty = qty;
    line.QtyAU = qty / 2;
    line.QtyAU2 = qty / 4;
    line.Weight = qty * 0.5;
    line.PRate = prate;
    line.SRate = prate + 2;
    line.MRP = prate + 3;
    line.PRateAU = prate * 2;
    line.SRateAU = prate * 2 + 4;
    line.MRPAU = prate * 2 + 6;
    line.PRateAU2 = prate * 4;
    line.SRateAU2 = prate * 4 + 8;
    line.MRPAU2 = prate * 4 + 12;
    // The free quantity is 1 whatever qty is, so a check on the free columns cannot pass by
    // picking up the main quantity, as long as a test posts some other quantity.
    line.FreeQty = 1;
    line.CCID = ccid;
    line.Expiry = LineExpiry;
    line.SupplierID = 700;
    return line;
}

// A negative kind means the voucher type is its own kind. Tests of kind rules pass both, for
// example type 24 with kind 1, to show that the batch rules go by ParentID while the movement is
// filed under VchTypeID.
StockMovementCall callOf(qint64 vchType, int mode, qint64 refId, qint64 kind = -1)
{
    StockMovementCall call;
    call.VchTypeID = vchType;
    call.Mode = mode;
    call.RefID = refId;
    call.VchDate = DocumentDate;
    call.ParentID = kind < 0 ? vchType : kind;
    return call;
}

} // namespace

// The slots named with _data supply rows to the slot of the same name, which Qt Test runs once for
// each row. The helpers above the slots go through the company's main connection; only the
// workstation test opens further ones.
class StockMovementTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    // Fixes what the expected results rest on: two decimals for amounts, the working date, today's
    // date, and three items that have no stock yet. A test that wants a holding posts one or calls
    // addHolding.
    void setUp() override
    {
        m_company.open(QStringLiteral("STOCKPOST"));
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.AmountFormat = QStringLiteral("#0.00");
        // This date supplies the month in a <YEARMONTH> batch code, while today's date supplies
        // the year letter; formatBatchCode relies on the two being in different months.
        settings.WorkingDate = QDate(2021, 3, 10);
        sys::setTodayForTests(Today);
        addItem(Pencil, QStringLiteral("PEN"), QStringLiteral("Pencil HB"));
        addItem(Paper, QStringLiteral("PAP"), QStringLiteral("Paper A4"));
        addItem(Chalk, QStringLiteral("CHK"), QStringLiteral("Chalk"));
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    // The three rates start at 1.0, a value the tests of the item master do not post, so an
    // updated item can be told from an untouched one.
    void addItem(qint64 id, const QString &code, const QString &name)
    {
        db::insertRow(company(), QStringLiteral("tblItemMaster"),
                      {{QStringLiteral("ItemID"), id},
                       {QStringLiteral("ItemCode"), code},
                       {QStringLiteral("ItemName"), name},
                       {QStringLiteral("PRate"), 1.0},
                       {QStringLiteral("Srate"), 1.0},
                       {QStringLiteral("MRP"), 1.0}});
    }

    // A holding as an earlier posting left it.
    void addHolding(qint64 stockId, qint64 item, qint64 ccid, const QString &batchCode, qint64 batchId, double qty)
    {
        // Writes the row directly, without a movement row or rate layer. A negative batchId stands
        // for a typed batch number and a positive one for a generated number. SupplierID is left
        // out, which lets batchHoldings see whether a posting brought one.
        db::insertRow(company(), QStringLiteral("tblStock"),
                      {{QStringLiteral("StockId"), stockId},
                       {QStringLiteral("ItemID"), item},
                       {QStringLiteral("CCID"), ccid},
                       {QStringLiteral("BatchCode"), batchCode},
                       {QStringLiteral("batchID"), batchId},
                       {QStringLiteral("Qty"), qty},
                       {QStringLiteral("Prate"), 1.0}});
    }

    // Posts in a transaction of its own. If PostStockMovement throws, commit is not reached and
    // the exception goes on to the caller. The line is taken by reference, so the defaults the
    // posting fills in are visible to the test afterwards.
    void post(const StockMovementCall &call, StockLine &line, const StockAnswers &answers = {})
    {
        db::Transaction transaction(company());
        PostStockMovement(transaction, call, line, answers);
        transaction.commit();
    }
    // Lets a test pass a temporary when it has no use for the filled-in line.
    void post(const StockMovementCall &call, StockLine &&line, const StockAnswers &answers = {})
    {
        // Inside this function the named parameter is an lvalue, so the call picks the overload
        // above and does not recurse.
        post(call, line, answers);
    }

    // The refusal a posting ends in ("critical: text" or "warning: text"), empty when it posted.
    QString refusal(const StockMovementCall &call, StockLine line, const StockAnswers &answers = {})
    {
        // The line came in by value, so what the posting writes into it stays out of the caller's
        // copy. Only StockRefused is turned into text; a database error passes through and fails
        // the test instead of looking like a refusal.
        try {
            post(call, line, answers);
        } catch (const StockRefused &refused) {
            return (refused.critical() ? QStringLiteral("critical: ") : QStringLiteral("warning: ")) + refused.text();
        }
        return {};
    }

    db::Recordset rows(const QString &sql, const QVariantList &params = {}) { return company().query(sql, params); }

    // Every row the posting writes or reads, as text: equal before and after a posting that
    // failed means nothing of it stayed.
    QString snapshot()
    {
        QString out;
        // Each query has a fixed order, since SQL promises none without ORDER BY and two snapshots
        // are compared as plain text. tblStockJournal is included for
        // failureRollsBackTheCallersWork, which writes its own document there.
        for (const char *sql :
             {"SELECT * FROM tblStock ORDER BY StockId", "SELECT * FROM tblStockHistory ORDER BY ID",
              "SELECT * FROM tblStockHistorySerialNo ORDER BY StkHisID, SerialNo",
              "SELECT * FROM tblItemRates ORDER BY AutoID", "SELECT * FROM tblItemMaster ORDER BY ItemID",
              "SELECT * FROM tblStockJournal ORDER BY InvId"}) {
            const db::Recordset rs = company().query(QString::fromLatin1(sql));
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList fields;
                for (int f = 0; f < rs.fieldCount(); ++f)
                    fields << rs.row(r).value(f).toString();
                out += fields.join(u'|') + u'\n';
            }
            // The separator marks where a table ends, even an empty one, so rows cannot appear to
            // have moved from one table to the next.
            out += QStringLiteral("--\n");
        }
        return out;
    }

    // Makes every statement of one kind (INSERT, UPDATE or DELETE) on the table fail, as a
    // database refusing the write would, on either engine.
    void failEvery(const QString &event, const QString &table)
    {
        // The trigger fires for each row touched, so an UPDATE or DELETE that matches no row still
        // succeeds, and a test must first create rows for its statement to hit. Call this after
        // the preparing postings, because they would fail as well.
        if (test::onPostgres()) {
            // PostgreSQL needs the trigger's body as a separate function, while SQLite takes it
            // inside the trigger. RAISE EXCEPTION there and RAISE(ABORT) here both fail the
            // statement that fired the trigger.
            company().execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_stock() RETURNS trigger AS $$ BEGIN "
                                             "RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
            company().execute(QStringLiteral("CREATE TRIGGER injected_stock BEFORE %1 ON %2 FOR EACH ROW "
                                             "EXECUTE FUNCTION injected_stock()")
                                  .arg(event, table));
        } else {
            company().execute(QStringLiteral("CREATE TRIGGER injected_stock BEFORE %1 ON %2 "
                                             "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                                  .arg(event, table));
        }
    }

private Q_SLOTS:
    // Without batch codes an item has one holding per cost centre, filed under "<item>BATCHCODE":
    // a second inward movement adds its quantity and brings its own rates, and each movement
    // keeps a row of its own; cost centre 0 is cost centre 1.
    void twoInwardMovementsMakeOneHolding()
    {
        // Cost centre 0 is passed on purpose; the checks below expect 1 in the holding, in the
        // movement row, in the rate layer and in this line itself.
        StockLine first = lineOf(Pencil, 10, 5, 0);
        post(callOf(StockJournal, 1, 1), first);
        post(callOf(StockJournal, 1, 2), lineOf(Pencil, 4, 6, 0));

        const db::Recordset stock = rows(QStringLiteral("SELECT * FROM tblStock"));
        QCOMPARE(stock.recordCount(), 1);
        const qint64 stockId = stock.value(0, QStringLiteral("StockId")).toLongLong();
        QCOMPARE(stock.value(0, QStringLiteral("ItemID")).toLongLong(), Pencil);
        QCOMPARE(stock.value(0, QStringLiteral("CCID")).toLongLong(), 1);
        // Pencil's id is 11, hence the 11 in front of BATCHCODE.
        QCOMPARE(stock.value(0, QStringLiteral("BatchCode")).toString(), QStringLiteral("11BATCHCODE"));
        // Without batch codes the holding has no batch number of its own, so batchID repeats the
        // StockId, and the BAtch column holds the same number as text.
        QCOMPARE(stock.value(0, QStringLiteral("batchID")).toLongLong(), stockId);
        QCOMPARE(stock.value(0, QStringLiteral("BAtch")).toString(), QString::number(stockId));
        // 10 + 4 = 14, and the weights of half the quantity add up the same way, 5 + 2 = 7.
        QCOMPARE(stock.value(0, QStringLiteral("Qty")).toDouble(), 14.0);
        QCOMPARE(stock.value(0, QStringLiteral("Weight")).toDouble(), 7.0);
        // The alternate-unit quantities stay as the first movement made them.
        QCOMPARE(stock.value(0, QStringLiteral("QtyAu")).toDouble(), 5.0);
        QCOMPARE(stock.value(0, QStringLiteral("QtyAu2")).toDouble(), 2.5);
        // The rates are the second movement's, not an average: 6 for purchase, 6 + 2 = 8 for sales
        // and 6 + 3 = 9 for MRP. The cost rate was not given and follows the purchase rate.
        QCOMPARE(stock.value(0, QStringLiteral("Prate")).toDouble(), 6.0);
        QCOMPARE(stock.value(0, QStringLiteral("SRate")).toDouble(), 8.0);
        QCOMPARE(stock.value(0, QStringLiteral("Mrp")).toDouble(), 9.0);
        QCOMPARE(stock.value(0, QStringLiteral("CRate")).toDouble(), 6.0);
        // 6 x 4 + 12 = 36, so the second alternate unit's rates are replaced too, although its
        // quantity above is not added to.
        QCOMPARE(stock.value(0, QStringLiteral("MRPAU2")).toDouble(), 36.0);
        QCOMPARE(stock.value(0, QStringLiteral("SupplierID")).toLongLong(), 700);
        // The line carried LineExpiry, but expiry tracking is not switched on here, so the holding
        // gets today's date.
        QCOMPARE(db::toDate(stock.value(0, QStringLiteral("Expiry"))), Today);

        const db::Recordset history = rows(
            QStringLiteral("SELECT StockHisId, RefId, QtyIN, CCID, BatchCode FROM tblStockHistory ORDER BY RefId"));
        QCOMPARE(history.recordCount(), 2);
        // Ordering by RefId makes row 0 the first document and row 1 the second, whatever ids the
        // movements were given.
        QVERIFY(history.value(0, QStringLiteral("StockHisId")).toLongLong()
                != history.value(1, QStringLiteral("StockHisId")).toLongLong());
        QCOMPARE(history.value(1, QStringLiteral("QtyIN")).toDouble(), 4.0);
        QCOMPARE(history.value(1, QStringLiteral("CCID")).toLongLong(), 1);
        QCOMPARE(history.value(1, QStringLiteral("BatchCode")).toString(), QStringLiteral("11BATCHCODE"));

        // Each inward movement opens a rate layer of its own.
        const db::Recordset layers = rows(
            QStringLiteral("SELECT ItemID, Vchdate, VchTypeID, RefID, Qty, Prate, Crate, SRate, MRP, CCID "
                           "FROM tblItemRates ORDER BY RefID"));
        QCOMPARE(layers.recordCount(), 2);
        // Unlike the holding, a layer keeps the quantity and rates of its own movement: 10 at 5
        // here and 4 in the next one, where the holding shows 14 at 6.
        QCOMPARE(layers.value(0, QStringLiteral("Qty")).toDouble(), 10.0);
        QCOMPARE(layers.value(0, QStringLiteral("Prate")).toDouble(), 5.0);
        QCOMPARE(layers.value(0, QStringLiteral("Crate")).toDouble(), 5.0);
        QCOMPARE(layers.value(0, QStringLiteral("SRate")).toDouble(), 7.0);
        QCOMPARE(layers.value(0, QStringLiteral("MRP")).toDouble(), 8.0);
        QCOMPARE(layers.value(0, QStringLiteral("CCID")).toLongLong(), 1);
        QCOMPARE(layers.value(0, QStringLiteral("VchTypeID")).toLongLong(), StockJournal);
        QCOMPARE(db::toDate(layers.value(0, QStringLiteral("Vchdate"))), DocumentDate);
        QCOMPARE(layers.value(1, QStringLiteral("Qty")).toDouble(), 4.0);

        // An outward movement takes its quantity and its weight off the holding.
        post(callOf(StockJournal, 2, 3), lineOf(Pencil, 2, 6, 0));
        // 14 - 2 = 12, and the weight goes down by 2 x 0.5 to 6.
        const db::Recordset after = rows(QStringLiteral("SELECT Qty, Weight FROM tblStock"));
        QCOMPARE(after.value(0, QStringLiteral("Qty")).toDouble(), 12.0);
        QCOMPARE(after.value(0, QStringLiteral("Weight")).toDouble(), 6.0);

        // The defaults stay in the caller's record.
        QCOMPARE(first.CCID, 1);
        // The cost rates were unset in lineOf and are now copies of the purchase rates in the
        // three units: 5, 5 x 2 = 10 and 5 x 4 = 20. A caller that goes on using the line depends
        // on getting them back.
        QCOMPARE(first.CRate, 5.0);
        QCOMPARE(first.CRateAU, 10.0);
        QCOMPARE(first.CRateAU2, 20.0);
        QCOMPARE(first.BatchCode, QStringLiteral("11BATCHCODE"));
        QCOMPARE(first.Expiry, Today);
    }

    // The movement's quantities, values, free quantity and weight go to the side its direction
    // names and 0 to the other; an outward movement with no holding leaves a negative quantity
    // and a positive weight, and opens no rate layer.
    void movementColumnsFollowTheDirection_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("inward") << 1;
        QTest::newRow("outward") << 2;
    }
    void movementColumnsFollowTheDirection()
    {
        QFETCH(int, mode);
        // The rate is chosen so that the three values have a 5 in the third decimal, which makes
        // the rounding visible.
        StockLine line = lineOf(Paper, 3, 2.335);
        line.SerialNos = {QStringLiteral("S1")};
        StockMovementCall call = callOf(StockJournal, mode, 9);
        call.AdnlRefID = QStringLiteral("A-1");
        post(call, line);

        const bool in = mode == 1;
        // The column names are built from the direction, which lets one table of patterns check
        // the filled side and the zero side for both modes.
        const QString mine = in ? QStringLiteral("IN") : QStringLiteral("Out");
        const QString other = in ? QStringLiteral("Out") : QStringLiteral("IN");
        const db::Recordset history = rows(QStringLiteral("SELECT * FROM tblStockHistory"));
        QCOMPARE(history.recordCount(), 1);
        const auto value = [&](const QString &column) { return history.value(0, column).toDouble(); };
        // 3 x 2.335 = 7.005, brought to the company's decimals.
        const QList<std::pair<QString, double>> sided{
            {QStringLiteral("Qty%1"), 3},        {QStringLiteral("Qty%1AU"), 1.5},
            {QStringLiteral("Qty%1AU2"), 0.75},  {QStringLiteral("Pvalue%1"), 7.01},
            {QStringLiteral("SValue%1"), 13.01}, {QStringLiteral("MrpValue%1"), 16.01},
            {QStringLiteral("FreeQty%1"), 1},    {QStringLiteral("Weight%1"), 1.5}};
        // The sales value is 3 x 4.335 = 13.005, kept as 13.01, and the MRP value is 3 x 5.335 =
        // 16.005, kept as 16.01. The quantities, free quantity and weight are stored as the line
        // gave them.
        for (const auto &[pattern, expected] : sided) {
            QCOMPARE(value(pattern.arg(mine)), expected);
            QCOMPARE(value(pattern.arg(other)), 0.0);
        }
        QCOMPARE(history.value(0, QStringLiteral("AdnlRefID")).toString(), QStringLiteral("A-1"));
        QCOMPARE(history.value(0, QStringLiteral("SHSupplierID")).toLongLong(), 700);
        QCOMPARE(history.value(0, QStringLiteral("CRate")).toDouble(), 2.335);
        QCOMPARE(db::toDate(history.value(0, QStringLiteral("VchDate"))), DocumentDate);

        const db::Recordset serial = rows(QStringLiteral("SELECT * FROM tblStockHistorySerialNo"));
        QCOMPARE(serial.recordCount(), 1);
        QCOMPARE(serial.value(0, QStringLiteral("StkHisID")).toLongLong(),
                 history.value(0, QStringLiteral("StockHisId")).toLongLong());
        // A serial row counts one piece on the movement's side, not the line's quantity of 3.
        QCOMPARE(serial.value(0, QStringLiteral("QtyIN")).toDouble(), in ? 1.0 : 0.0);
        QCOMPARE(serial.value(0, QStringLiteral("QtyOut")).toDouble(), in ? 0.0 : 1.0);

        const db::Recordset stock = rows(QStringLiteral("SELECT Qty, QtyAu, Weight FROM tblStock"));
        // Nothing was held before, so the outward movement opens the holding at 0 - 3 = -3, with
        // its alternate quantity negative as well.
        QCOMPARE(stock.value(0, QStringLiteral("Qty")).toDouble(), in ? 3.0 : -3.0);
        QCOMPARE(stock.value(0, QStringLiteral("QtyAu")).toDouble(), in ? 1.5 : -1.5);
        QCOMPARE(stock.value(0, QStringLiteral("Weight")).toDouble(), 1.5);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblItemRates")), in ? 1 : 0);
    }

    // Five serial numbers give five serial rows, all on the movement's row.
    void eachSerialNumberHasItsRow()
    {
        StockLine line = lineOf(Chalk, 5, 1);
        line.SerialNos = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4"),
                          QStringLiteral("C5")};
        post(callOf(StockJournal, 1, 3), line);
        // The join ties serial rows to the movement through StkHisID. A serial filed under another
        // id would drop out of the result and bring the count below five.
        const db::Recordset serials = rows(QStringLiteral(
            "SELECT r.SerialNo, r.ItemID, r.VchTypeID, r.RefId FROM tblStockHistorySerialNo r JOIN tblStockHistory h "
            "ON h.StockHisId = r.StkHisID ORDER BY r.SerialNo"));
        QCOMPARE(serials.recordCount(), 5);
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(serials.value(r, QStringLiteral("SerialNo")).toString(), QStringLiteral("C%1").arg(r + 1));
            QCOMPARE(serials.value(r, QStringLiteral("ItemID")).toLongLong(), Chalk);
            QCOMPARE(serials.value(r, QStringLiteral("RefId")).toLongLong(), 3);
        }
    }

    // Expiry is the line's own only while expiry is tracked.
    void expiryIsTodayUnlessTracked()
    {
        // The setting is read at the time of posting, so it can be switched between two postings
        // in one test. The items differ, but the check reads the movement rows, where RefId gives
        // the order.
        shell::globalSettings().TrackExpiry = true;
        post(callOf(StockJournal, 1, 1), lineOf(Pencil, 1, 1));
        shell::globalSettings().TrackExpiry = false;
        post(callOf(StockJournal, 1, 2), lineOf(Paper, 1, 1));
        const db::Recordset history = rows(QStringLiteral("SELECT Expiry FROM tblStockHistory ORDER BY RefId"));
        QCOMPARE(db::toDate(history.value(0, QStringLiteral("Expiry"))), LineExpiry);
        QCOMPARE(db::toDate(history.value(1, QStringLiteral("Expiry"))), Today);
    }

    // Mode 5 removes the document's serial rows and rate layers, and its movement rows (only
    // those of the additional reference when one is given); the holdings and other documents stay.
    void removalTakesTheDocumentsMovements()
    {
        // Document 40 gets two movements, Pencil under reference 11 with a serial number and Paper
        // under 12 without one. Document 41 is there to show that a removal leaves its neighbours
        // alone.
        StockLine pencil = lineOf(Pencil, 10, 5);
        pencil.SerialNos = {QStringLiteral("P1")};
        StockMovementCall call = callOf(StockJournal, 1, 40);
        call.AdnlRefID = QStringLiteral("11");
        post(call, pencil);
        call.AdnlRefID = QStringLiteral("12");
        post(call, lineOf(Paper, 6, 2));
        post(callOf(StockJournal, 1, 41), lineOf(Chalk, 2, 1));
        // Written down before the removals and compared at the end. The removed quantities are not
        // taken back off the holdings: Pencil still shows 10 after its movement row is gone.
        const QString holdings = [&] {
            const db::Recordset rs = rows(QStringLiteral("SELECT StockId, Qty FROM tblStock ORDER BY StockId"));
            QString text;
            for (int r = 0; r < rs.recordCount(); ++r)
                text += rs.row(r).value(0).toString() + u':' + rs.row(r).value(1).toString() + u' ';
            return text;
        }();

        StockMovementCall removal = callOf(StockJournal, 5, 40);
        removal.AdnlRefID = QStringLiteral("11");
        post(removal, StockLine{});
        // With reference 11 given, the Paper row under 12 is the one left of document 40. Together
        // with document 41 that makes two movement rows.
        QCOMPARE(
            rows(QStringLiteral("SELECT AdnlRefID FROM tblStockHistory WHERE RefId = 40")).row(0).value(0).toString(),
            QStringLiteral("12"));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblStockHistory")), 2);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblStockHistorySerialNo")), 0);
        // The layers do not follow the additional reference: Paper's layer is gone as well,
        // although its movement row is still there.
        QCOMPARE(company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblItemRates WHERE RefID = 40")).toLongLong(),
                 0);

        // Without an additional reference the removal takes whatever movement rows of document 40
        // remain. One movement row and one layer are left, those of document 41.
        removal.AdnlRefID.clear();
        post(removal, StockLine{});
        QCOMPARE(company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblStockHistory WHERE RefId = 40")).toLongLong(),
                 0);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblStockHistory")), 1);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblItemRates")), 1);
        const db::Recordset rs = rows(QStringLiteral("SELECT StockId, Qty FROM tblStock ORDER BY StockId"));
        QString after;
        for (int r = 0; r < rs.recordCount(); ++r)
            after += rs.row(r).value(0).toString() + u':' + rs.row(r).value(1).toString() + u' ';
        QCOMPARE(after, holdings);
    }

    // What a posting refuses, with nothing written; an item of 0 is fine for a removal.
    void refusals_data()
    {
        QTest::addColumn<qint64>("vchType");
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("item");
        QTest::addColumn<QString>("expected");
        // The type of a value must match its column's, so the zero is cast: a plain 0 is an int
        // and does not fit a qint64 column.
        QTest::newRow("no voucher type") << qint64(0) << 1 << Pencil
                                         << "critical: Voucher type not identified. Please re open the window";
        QTest::newRow("no voucher type, removal")
            << qint64(0) << 5 << Pencil << "critical: Voucher type not identified. Please re open the window";
        // The item check covers mode 3 as well as the two directions, so a mode other than removal
        // needs an item even if it is neither inward nor outward.
        QTest::newRow("no item, inward") << StockJournal << 1 << qint64(0) << "warning: Item ID Missing";
        QTest::newRow("no item, outward") << StockJournal << 2 << qint64(0) << "warning: Item ID Missing";
        QTest::newRow("no item, other mode") << StockJournal << 3 << qint64(0) << "warning: Item ID Missing";
        QTest::newRow("no item, removal") << StockJournal << 5 << qint64(0) << QString();
    }
    void refusals()
    {
        QFETCH(qint64, vchType);
        QFETCH(int, mode);
        QFETCH(qint64, item);
        QFETCH(QString, expected);
        // The kind is fixed to the stock journal, so a refusal for a missing voucher type comes
        // from VchTypeID alone and not from an empty ParentID.
        QCOMPARE(refusal(callOf(vchType, mode, 1, StockJournal), lineOf(item, 1, 1)), expected);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblStock"))
                     + test::rowCount(company(), QStringLiteral("tblStockHistory")),
                 0);
    }

    // The item master takes the line's purchase, sales and retail rates (not its cost rates),
    // and the cleared line keeps only its alternate quantities, batch, cost centre, expiry and
    // serial numbers.
    void itemMasterRatesAndClearedLine()
    {
        StockLine line = lineOf(Pencil, 8, 3);
        // 99 equals none of the expected rates, so it would show up at once if a cost rate reached
        // one of the nine columns.
        line.CRate = 99;
        line.VRate = 4.5;
        line.SerialNos = {QStringLiteral("X")};
        line.Text = QStringLiteral("kept?");
        StockMovementCall call = callOf(StockJournal, 1, 1);
        call.UpdateItemMaster = true;
        call.ClearLine = true;
        post(call, line);

        const db::Recordset item = rows(QStringLiteral("SELECT * FROM tblItemMaster WHERE ItemID = ?"), {Pencil});
        // From a purchase rate of 3: 3, 5 and 6 in the base unit, doubled to 6, 10 and 12, and
        // four times that base, 12, 20 and 24.
        const QList<std::pair<const char *, double>> rates{{"PRate", 3},     {"Srate", 5},     {"MRP", 6},
                                                           {"PrateAU", 6},   {"SrateAU", 10},  {"MRPAU", 12},
                                                           {"PrateAU2", 12}, {"SrateAU2", 20}, {"MRPAU2", 24}};
        for (const auto &[column, expected] : rates)
            QCOMPARE(item.value(0, QString::fromLatin1(column)).toDouble(), expected);
        // The update is limited to the posted item; Paper keeps the 1.0 that setUp gave it.
        QCOMPARE(rows(QStringLiteral("SELECT PRate FROM tblItemMaster WHERE ItemID = ?"), {Paper})
                     .row(0)
                     .value(0)
                     .toDouble(),
                 1.0);

        QCOMPARE(line.ItemID, 0);
        QCOMPARE(line.Qty, 0.0);
        QCOMPARE(line.Weight, 0.0);
        QCOMPARE(line.FreeQty, 0.0);
        QCOMPARE(line.SupplierID, 0);
        for (double rate : {line.PRate, line.SRate, line.CRate, line.MRP, line.PRateAU, line.SRateAU, line.CRateAU,
                            line.MRPAU, line.PRateAU2, line.SRateAU2, line.CRateAU2, line.MRPAU2})
            QCOMPARE(rate, 0.0);
        // Clearing sets the text to "0" and not to an empty string.
        QCOMPARE(line.Text, QStringLiteral("0"));
        // The alternate quantities are the line's own, 8 / 2 = 4 and 8 / 4 = 2, while the main
        // quantity above is already 0. VRate is the one rate that survives the clearing. Code that
        // reuses a cleared line must overwrite these fields itself.
        QCOMPARE(line.QtyAU, 4.0);
        QCOMPARE(line.QtyAU2, 2.0);
        QCOMPARE(line.VRate, 4.5);
        // The batch code, cost centre and expiry are what the posting left in the line, and
        // clearing does not take them out.
        QCOMPARE(line.BatchCode, QStringLiteral("11BATCHCODE"));
        QCOMPARE(line.CCID, 1);
        QCOMPARE(line.Expiry, Today);
        QCOMPARE(line.SerialNos, QStringList{QStringLiteral("X")});
    }

    // With batch codes on, a code another item holds is the manufacturer's bar code for kinds
    // 44, 1 and 12, refused without a question; for other kinds the caller's answer decides.
    void codeHeldByAnotherItem_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("expected");
        const QString held = QStringLiteral("The batchCode B-9 is already used for another Item PAP-Paper A4 "
                                            "(Manufacturer BarCode).");
        // The answer is Yes in these rows, which shows that the refusal does not depend on it.
        for (qint64 kind : {44, 1, 12})
            QTest::addRow("kind %lld", kind) << kind << true << "critical: " + held + " YOU CAN'T PROCEED ANY MORE ";
        QTest::newRow("answered no") << StockJournal << false << "warning: " + held;
    }
    void codeHeldByAnotherItem()
    {
        QFETCH(qint64, kind);
        QFETCH(bool, yes);
        QFETCH(QString, expected);
        shell::globalSettings().BatchCodeEnabled = true;
        // The code is held in cost centre 2 while the line is for cost centre 1, so the clash is
        // looked for across cost centres.
        addHolding(1, Paper, 2, QStringLiteral("B-9"), -1, 5);
        const QString before = snapshot();

        StockLine line = lineOf(Pencil, 1, 1);
        // The spaces around the code must not hide the clash; the message shows the code without
        // them.
        line.BatchCode = QStringLiteral("  B-9 ");
        StockAnswers answers;
        answers.AssignNextBatchCode = yes;
        // The question is empty for the kinds that are refused outright, since there is nothing to
        // ask. An empty result therefore does not mean that the posting will succeed.
        QCOMPARE(BatchCodeClashQuestion(company(), line, kind).isEmpty(), kind != StockJournal);
        QCOMPARE(refusal(callOf(StockJournal, 1, 1, kind), line, answers), expected);
        QCOMPARE(snapshot(), before);
    }

    // Answered Yes, the line takes the next batch code: the highest batch number plus the steps
    // taken, formatted; kinds that start a batch take the same number for the holding, others
    // add the steps once more, as the numbering has always done.
    void codeHeldByAnotherItemIsRenumbered_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<bool>("autoBatchCode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("batchId");
        // The highest batch number is 6 (typed, so held as -6): one step gives 7 + 1.
        QTest::newRow("purchase") << Purchase << false << "N8" << qint64(-8);
        // A generated code keeps its batch number positive and a typed one negative; the number
        // itself is 8 in both purchase rows.
        QTest::newRow("purchase, generated codes") << Purchase << true << "N8" << qint64(8);
        // The line has taken N8, and the holding's number then goes one step further, 8 + 1 = 9.
        // As the code counts as typed it stays N8, so here code and number differ.
        QTest::newRow("stock journal") << StockJournal << false << "N8" << qint64(-9);
        // With generated codes the code is formed again from the later number, so both show 9.
        QTest::newRow("stock journal, generated codes") << StockJournal << true << "N9" << qint64(9);
    }
    void codeHeldByAnotherItemIsRenumbered()
    {
        QFETCH(qint64, kind);
        QFETCH(bool, autoBatchCode);
        QFETCH(QString, code);
        QFETCH(qint64, batchId);
        shell::globalSettings().BatchCodeEnabled = true;
        shell::globalSettings().BatchCodePrefix = QStringLiteral("N");
        addHolding(1, Paper, 1, QStringLiteral("B-9"), -6, 5);
        StockLine line = lineOf(Pencil, 2, 1);
        line.BatchCode = QStringLiteral("B-9");
        // Asked before posting, as a caller would do it: a text that is not empty is the question,
        // and the answer goes into StockAnswers.
        QVERIFY(!BatchCodeClashQuestion(company(), line, kind).isEmpty());
        StockMovementCall call = callOf(StockJournal, 1, 1, kind);
        call.AutoBatchCode = autoBatchCode;
        StockAnswers yes;
        yes.AssignNextBatchCode = true;
        post(call, line, yes);

        // The new code must agree in three places: the caller's line, the holding and the movement
        // row. Paper's holding keeps its 5.
        QCOMPARE(line.BatchCode, code);
        const db::Recordset mine = rows(QStringLiteral("SELECT BatchCode, batchID, Qty FROM tblStock WHERE ItemID = ?"),
                                        {Pencil});
        QCOMPARE(mine.recordCount(), 1);
        QCOMPARE(mine.value(0, QStringLiteral("BatchCode")).toString(), code);
        QCOMPARE(mine.value(0, QStringLiteral("batchID")).toLongLong(), batchId);
        QCOMPARE(rows(QStringLiteral("SELECT BatchCode FROM tblStockHistory")).row(0).value(0).toString(), code);
        QCOMPARE(rows(QStringLiteral("SELECT Qty FROM tblStock WHERE ItemID = ?"), {Paper}).row(0).value(0).toDouble(),
                 5.0);
    }

    // A renumbered code that another item holds as well is renumbered again.
    void renumberingSkipsCodesHeldToo()
    {
        shell::globalSettings().BatchCodeEnabled = true;
        shell::globalSettings().BatchCodePrefix = QStringLiteral("N");
        // The highest number is 3, taken without its sign. The first step gives 4 + 1 = 5, but N5
        // belongs to Chalk, so a second step gives 4 + 2 = 6. Opening stock uses the same number
        // for the holding, stored as -6 because the code was typed.
        addHolding(1, Paper, 1, QStringLiteral("B-9"), -3, 5);
        addHolding(2, Chalk, 1, QStringLiteral("N5"), -1, 5);
        StockLine line = lineOf(Pencil, 2, 1);
        line.BatchCode = QStringLiteral("B-9");
        StockAnswers yes;
        yes.AssignNextBatchCode = true;
        post(callOf(OpeningStock, 1, 1), line, yes);
        QCOMPARE(line.BatchCode, QStringLiteral("N6"));
        QCOMPARE(rows(QStringLiteral("SELECT batchID FROM tblStock WHERE ItemID = ?"), {Pencil})
                     .row(0)
                     .value(0)
                     .toLongLong(),
                 -6);
    }

    // With generated codes, the first batch of the database starts from the caller's number,
    // later ones follow it, and a code already filed in the cost centre is passed over.
    void generatedCodesStartFromTheAnsweredNumber()
    {
        shell::globalSettings().BatchCodeEnabled = true;
        shell::globalSettings().BatchCodePrefix = QStringLiteral("G");
        StockMovementCall call = callOf(Purchase, 1, 1);
        call.AutoBatchCode = true;
        StockAnswers answers;
        answers.StartingBatchNumber = 500;
        // True while no batch has been filed. After the first generated one the database has a
        // number to go on from, and the caller need not ask again.
        QVERIFY(NeedsStartingBatchNumber(company()));
        post(call, lineOf(Pencil, 1, 1), answers);
        QVERIFY(!NeedsStartingBatchNumber(company()));
        // G502 is already filed in cost centre 1 (under a typed number), so the next is G503.
        addHolding(50, Chalk, 1, QStringLiteral("G502"), -501, 1);
        // The highest number is now 501, from the holding just added, so 502 is tried first and
        // passed over. The answer of 500 is still passed in but no longer has an effect.
        post(call, lineOf(Paper, 1, 1), answers);
        // In cost centre 2 the numbering goes on with 504, since the highest number is taken from
        // the whole database and not from one cost centre.
        post(call, lineOf(Paper, 1, 1, 2), answers);
        const db::Recordset stock = rows(
            QStringLiteral("SELECT ItemID, BatchCode, batchID, CCID FROM tblStock ORDER BY StockId"));
        QCOMPARE(stock.recordCount(), 4);
        // Row 0 is the first posting and row 1 the Chalk holding with StockId 50. The two later
        // postings got higher ids and are rows 2 and 3.
        QCOMPARE(stock.value(0, QStringLiteral("BatchCode")).toString(), QStringLiteral("G500"));
        QCOMPARE(stock.value(0, QStringLiteral("batchID")).toLongLong(), 500);
        QCOMPARE(stock.value(2, QStringLiteral("BatchCode")).toString(), QStringLiteral("G503"));
        QCOMPARE(stock.value(2, QStringLiteral("batchID")).toLongLong(), 503);
        QCOMPARE(stock.value(3, QStringLiteral("BatchCode")).toString(), QStringLiteral("G504"));
    }

    // With batch codes on, a movement of a code the item holds adds to that holding; kinds 2,
    // 1005 and 6 also bring the supplier and rates. Kinds 44, 1 and 12 cannot make up a batch.
    void batchHoldings_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<double>("prate");
        QTest::addColumn<QString>("expected");
        // The prate column belongs to the first posting, of a code already held, and the expected
        // text to the second, of an unknown code.
        QTest::newRow("purchase brings its rates") << Purchase << 7.0 << QString();
        QTest::newRow("opening stock brings its rates") << OpeningStock << 7.0 << QString();
        QTest::newRow("kind 6 brings its rates") << qint64(6) << 7.0 << QString();
        QTest::newRow("stock journal keeps the rates") << StockJournal << 1.0 << QString();
        // These kinds may move a batch that exists, as the first posting does, but an unknown code
        // is refused, so the number of holdings stays at 1.
        QTest::newRow("sales of an unknown code") << Sales << 1.0 << "critical: FAILED TO LOCATE BATCHCODE NEW";
        QTest::newRow("kind 44 of an unknown code") << qint64(44) << 1.0 << "critical: FAILED TO LOCATE BATCHCODE NEW";
    }
    void batchHoldings()
    {
        QFETCH(qint64, kind);
        QFETCH(double, prate);
        QFETCH(QString, expected);
        shell::globalSettings().BatchCodeEnabled = true;
        addHolding(1, Pencil, 1, QStringLiteral("OLD"), -1, 5);
        StockLine old = lineOf(Pencil, 2, 7);
        // Small letters and a trailing space still find the holding OLD; otherwise a second
        // holding would appear and the row count below would fail.
        old.BatchCode = QStringLiteral("old ");
        post(callOf(StockJournal, 2, 1, kind), old);
        const db::Recordset stock = rows(QStringLiteral("SELECT Qty, Prate, SupplierID FROM tblStock"));
        QCOMPARE(stock.recordCount(), 1);
        // 5 - 2 = 3 for each kind. What differs is the rate, 7 from the line or 1 from addHolding,
        // and with it the supplier, 700 or none.
        QCOMPARE(stock.value(0, QStringLiteral("Qty")).toDouble(), 3.0);
        QCOMPARE(stock.value(0, QStringLiteral("Prate")).toDouble(), prate);
        QCOMPARE(stock.value(0, QStringLiteral("SupplierID")).toLongLong(), prate == 7.0 ? 700 : 0);

        StockLine fresh = lineOf(Pencil, 2, 7);
        fresh.BatchCode = QStringLiteral("NEW");
        QCOMPARE(refusal(callOf(StockJournal, 1, 2, kind), fresh), expected);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblStock")), expected.isEmpty() ? 2 : 1);
    }

    // A holding belongs to one cost centre: the same item and batch moved in another cost centre
    // opens a holding there and leaves the first as it was.
    void costCentresHoldTheirOwnStock_data()
    {
        QTest::addColumn<bool>("batchCodes");
        QTest::newRow("without batch codes") << false;
        QTest::newRow("with batch codes") << true;
    }
    void costCentresHoldTheirOwnStock()
    {
        QFETCH(bool, batchCodes);
        shell::globalSettings().BatchCodeEnabled = batchCodes;
        // The quantities are 3, 6 and 3, so both cost centres end at 6: the first by 3 + 3, the
        // second by its single movement. A holding shared between them would show 12.
        for (qint64 ccid : {1, 2, 1}) {
            StockLine line = lineOf(Pencil, double(ccid) * 3, 1, ccid);
            // With batch codes off the typed code is not used, and the item and cost centre alone
            // decide which holding is meant.
            line.BatchCode = QStringLiteral("K1");
            post(callOf(OpeningStock, 1, ccid), line);
        }
        const db::Recordset stock = rows(QStringLiteral("SELECT CCID, Qty FROM tblStock ORDER BY CCID"));
        QCOMPARE(stock.recordCount(), 2);
        QCOMPARE(stock.value(0, QStringLiteral("Qty")).toDouble(), 6.0);
        QCOMPARE(stock.value(1, QStringLiteral("CCID")).toLongLong(), 2);
        QCOMPARE(stock.value(1, QStringLiteral("Qty")).toDouble(), 6.0);
    }

    // Prefix and suffix rules: the year's letter and the working month, the document date with
    // "/" whatever the locale, other texts trimmed.
    void formatBatchCode_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");
        // Prefix, number and suffix follow each other with nothing between them: 05/03/21, then 7,
        // then V03.
        QTest::newRow("date and year-month") << "<INVDATE>"
                                             << "<YEARMONTH>" << Today << "05/03/217V03";
        QTest::newRow("date as suffix") << ""
                                        << "<INVDATE>" << Today << "705/03/21";
        // The letter counts on from A by the last two digits of the year: 21 gives V, and 26 goes
        // past Z to the next character, [. The month remains 03 although today is in January,
        // because it comes from the working date.
        QTest::newRow("2026 gives [") << "<YEARMONTH>"
                                      << "" << QDate(2026, 1, 2) << "[037";
        QTest::newRow("plain texts") << " AB "
                                     << " Z" << Today << "AB7Z";
        QTest::newRow("none") << ""
                              << "" << Today << "7";
    }
    void formatBatchCode()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        shell::globalSettings().BatchCodePrefix = prefix;
        shell::globalSettings().BatchCodeSuffix = suffix;
        sys::setTodayForTests(today);
        // A default-constructed QLocale holds the current default, so this remembers what to put
        // back. German writes dates with dots, which would show if the code were formatted by
        // locale.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString code = FormatBatchCode(7, DocumentDate);
        // Restored before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave the German default to later tests.
        QLocale::setDefault(before);
        QCOMPARE(code, expected);
    }

    // A failure at any statement of a posting reaches the caller, whose transaction then rolls
    // back the movement's rows and its own document together.
    void failureRollsBackTheCallersWork_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("mode");
        QTest::newRow("holding opened") << "INSERT"
                                        << "tblStock" << 1;
        QTest::newRow("holding added to") << "UPDATE"
                                          << "tblStock" << 1;
        QTest::newRow("movement row") << "INSERT"
                                      << "tblStockHistory" << 2;
        QTest::newRow("rate layer") << "INSERT"
                                    << "tblItemRates" << 1;
        QTest::newRow("serial row") << "INSERT"
                                    << "tblStockHistorySerialNo" << 1;
        QTest::newRow("item master") << "UPDATE"
                                     << "tblItemMaster" << 1;
        QTest::newRow("removal of layers") << "DELETE"
                                           << "tblItemRates" << 5;
    }
    void failureRollsBackTheCallersWork()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        QFETCH(int, mode);
        // Paper's earlier document: a holding to add to and rows for the removal to take.
        StockLine earlier = lineOf(Paper, 4, 2);
        earlier.SerialNos = {QStringLiteral("E1")};
        post(callOf(StockJournal, 1, 1), earlier);
        post(callOf(StockJournal, 1, 2), lineOf(Chalk, 4, 2));
        // Set up after the two postings, which need the same statements to succeed. The snapshot
        // follows, so it contains their rows.
        failEvery(event, table);
        const QString before = snapshot();

        // UPDATE cases use Paper, which already has a holding to add to. INSERT cases use Pencil,
        // which has none, so that a holding must be opened. The removal goes to document 1, whose
        // layer gives the DELETE a row to fail on.
        StockLine line = lineOf(mode == 5 ? Paper : (event == QLatin1String("UPDATE") ? Paper : Pencil), 3, 2);
        line.SerialNos = {QStringLiteral("F1"), QStringLiteral("F2")};
        StockMovementCall call = callOf(StockJournal, mode, mode == 5 ? 1 : 3);
        call.UpdateItemMaster = true;
        bool failed = false;
        try {
            // Does not go through post, since the caller's own row has to be written in the same
            // transaction. When the exception leaves this block the transaction is destroyed
            // uncommitted, before the snapshot below is taken.
            db::Transaction transaction(company());
            db::insertRow(company(), QStringLiteral("tblStockJournal"),
                          {{QStringLiteral("InvId"), 3}, {QStringLiteral("VchTypeid"), StockJournal}});
            PostStockMovement(transaction, call, line);
            transaction.commit();
        } catch (const db::DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(snapshot(), before);
    }

    // The year-end carries each holding as one movement: opening stock (1005) inward for a
    // positive balance and outward otherwise, with no additional reference; a zero batch (1004)
    // inward with the quantity -111 and the item id as additional reference, which opens no
    // rate layer. Each keeps the old company's batch code under a typed batch number.
    void yearEndCallShapes_data()
    {
        QTest::addColumn<bool>("batchCodes");
        QTest::addColumn<qint64>("vchType");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("holding");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("layers");
        // The holding column is signed while qty is what the call passes: an outward 3 leaves -3.
        QTest::newRow("opening, positive") << true << OpeningStock << 1 << 12.0 << 12.0 << "OLD-7" << 1;
        QTest::newRow("opening, negative") << true << OpeningStock << 2 << 3.0 << -3.0 << "OLD-7" << 0;
        // The movement is inward, yet the negative quantity adds up to a holding of -111 and opens
        // no layer. Direction alone therefore does not decide whether there is a layer.
        QTest::newRow("zero batch") << true << ZeroBatches << 1 << -111.0 << -111.0 << "OLD-7" << 0;
        // The code OLD-7 is passed here too, but it is replaced by the item's fixed code.
        QTest::newRow("opening, without batch codes")
            << false << OpeningStock << 1 << 12.0 << 12.0 << "11BATCHCODE" << 1;
    }
    void yearEndCallShapes()
    {
        QFETCH(bool, batchCodes);
        QFETCH(qint64, vchType);
        QFETCH(int, mode);
        QFETCH(double, qty);
        QFETCH(double, holding);
        QFETCH(QString, code);
        QFETCH(int, layers);
        shell::globalSettings().BatchCodeEnabled = batchCodes;
        const QDate dayBefore(2021, 3, 31);
        StockLine line = lineOf(Pencil, qty, 4, 3);
        line.BatchCode = QStringLiteral("OLD-7");
        line.Text = QStringLiteral("0");
        StockMovementCall call = callOf(vchType, mode, 1);
        call.VchDate = dayBefore;
        call.AdnlRefID = vchType == ZeroBatches ? QString::number(Pencil) : QString();
        post(call, line);

        const db::Recordset stock = rows(QStringLiteral("SELECT * FROM tblStock"));
        QCOMPARE(stock.recordCount(), 1);
        QCOMPARE(stock.value(0, QStringLiteral("Qty")).toDouble(), holding);
        QCOMPARE(stock.value(0, QStringLiteral("BatchCode")).toString(), code);
        QCOMPARE(stock.value(0, QStringLiteral("CCID")).toLongLong(), 3);
        // The first typed batch of an empty company gets number 1, held as -1. Without batch codes
        // batchID repeats the StockId, which is 1 for the first holding.
        QCOMPARE(stock.value(0, QStringLiteral("batchID")).toLongLong(), batchCodes ? -1 : 1);
        QCOMPARE(stock.value(0, QStringLiteral("SupplierID")).toLongLong(), 700);
        const db::Recordset history = rows(QStringLiteral("SELECT * FROM tblStockHistory"));
        QCOMPARE(history.recordCount(), 1);
        QCOMPARE(history.value(0, QStringLiteral("VchTypeID")).toLongLong(), vchType);
        QCOMPARE(db::toDate(history.value(0, QStringLiteral("VchDate"))), dayBefore);
        // Opening stock passes a null QString. A null and an empty QString compare equal, so the
        // check accepts either an empty text or NULL in the column.
        QCOMPARE(history.value(0, QStringLiteral("AdnlRefID")).toString(), call.AdnlRefID);
        QCOMPARE(history.value(0, QStringLiteral("QtyIN")).toDouble(), mode == 1 ? qty : 0.0);
        QCOMPARE(history.value(0, QStringLiteral("QtyOut")).toDouble(), mode == 2 ? qty : 0.0);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblItemRates")), layers);
        // The record keeps what the posting filled in: the year-end writes its journal line from it.
        QCOMPARE(line.CRate, 4.0);
        // The line's purchase rate is 4, so the cost rate in the second alternate unit is 4 x 4 =
        // 16.
        QCOMPARE(line.CRateAU2, 16.0);

        // A second batch of the item in the same cost centre is a holding of its own.
        if (batchCodes) {
            StockLine second = lineOf(Pencil, 1, 4, 3);
            second.BatchCode = QStringLiteral("OLD-8");
            post(callOf(vchType, 1, 2), second);
            QCOMPARE(test::rowCount(company(), QStringLiteral("tblStock")), 2);
        }
    }

    // Workstations posting at once, some of them the same item, never share a holding's or a
    // movement's id, and one item in one cost centre stays one holding.
    void workstationsPostingAtOnceKeepTheirIdsApart()
    {
        constexpr int Workstations = 4;
        constexpr int PostsEach = 6;
        // Makes items 101 to 124. The workstations use 12 of them, those with odd ids.
        for (int n = 1; n <= Workstations * PostsEach; ++n)
            addItem(100 + n, QStringLiteral("I%1").arg(n), QStringLiteral("Item %1").arg(n));
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Each workstation has a connection of its own, so the transactions really compete
            // with one another.
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            db::Connection &own = *workstation;
            // Postings 0, 2 and 4 go to Pencil, and 1, 3 and 5 to own items: workstation 1 takes
            // 101, 103 and 105, workstation 2 starts at 107. The reference number * 100 + p keeps
            // the documents apart.
            for (int p = 0; p < PostsEach; ++p) {
                // Every other posting is the shared item; the rest are items of this workstation.
                StockLine line = lineOf(p % 2 == 0 ? Pencil : 100 + (number - 1) * PostsEach + p, 1, 1);
                db::Transaction transaction(own);
                PostStockMovement(transaction, callOf(StockJournal, 1, number * 100 + p), line);
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        constexpr int Posts = Workstations * PostsEach;
        // Returns the number of rows and the number of different ids among them; the two are equal
        // exactly when no id occurs twice.
        const auto distinct = [&](const QString &sql) {
            const db::Recordset rs = rows(sql);
            std::set<qint64> ids;
            for (int r = 0; r < rs.recordCount(); ++r)
                ids.insert(rs.row(r).value(0).toLongLong());
            return std::pair{rs.recordCount(), int(ids.size())};
        };
        // The extra parentheses around the pair are needed because the preprocessor would
        // otherwise split the macro's arguments at the comma inside the braces.
        QCOMPARE(distinct(QStringLiteral("SELECT StockHisId FROM tblStockHistory")), (std::pair{Posts, Posts}));
        // One shared holding plus 4 x 6 / 2 = 12 own ones makes 13. Two workstations each opening
        // a holding for Pencil would make it more.
        constexpr int Holdings = 1 + Workstations * PostsEach / 2;
        QCOMPARE(distinct(QStringLiteral("SELECT StockId FROM tblStock")), (std::pair{Holdings, Holdings}));
        // Four workstations post Pencil three times with a quantity of 1, so a lost update would
        // leave less than 12.
        QCOMPARE(rows(QStringLiteral("SELECT Qty FROM tblStock WHERE ItemID = ?"), {Pencil}).row(0).value(0).toDouble(),
                 double(Workstations * PostsEach / 2));
    }
};

// The .moc include below has to stay after the class: a class with Q_OBJECT defined in a .cpp file
// gets its meta-object code that way, and that code needs the complete class.
TAVRIN_REGISTER_TEST(StockMovementTest)
#include "tst_stockmovement.moc"
