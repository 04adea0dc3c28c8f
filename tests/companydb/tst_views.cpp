#include "ReportViewNames.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/ReportViews.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>
#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

void insertRow(db::Connection &cn, const QString &table, Values values)
{
    QVariantMap row;
    for (const auto &[column, value] : values)
        row.insert(QString::fromLatin1(column), value);
    db::insertRow(cn, table, row);
}

// The views of the database with their columns, in lower case.
QStringList viewShapes(db::Connection &cn)
{
    const QString sql = cn.engine() == db::Engine::Sqlite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")
        : QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = current_schema()");
    const db::Recordset views = cn.query(sql);
    QStringList shapes;
    for (int r = 0; r < views.recordCount(); ++r) {
        const QString view = views.row(r).value(0).toString();
        shapes.append(view.toLower() + u':' + cn.columns(view).join(u',').toLower());
    }
    shapes.sort();
    return shapes;
}

QStringList texts(const db::Recordset &rs, const QString &field)
{
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append(rs.value(r, field).toString());
    return out;
}

bool near(double a, double b)
{
    return qAbs(a - b) < 1e-9;
}

// A few masters of every kind the views join, numbered apart from the model's own rows.
void insertMasters(db::Connection &cn)
{
    insertRow(cn, QStringLiteral("tblCostCentre"), {{"CCID", 901}, {"CCName", QStringLiteral("North Wing")}});
    insertRow(cn, QStringLiteral("tblCostCentre"), {{"CCID", 902}, {"CCName", QStringLiteral("South Wing")}});
    insertRow(cn, QStringLiteral("tblArea"), {{"AreaID", 901}, {"Area", QStringLiteral("Hill Road")}});
    insertRow(
        cn, QStringLiteral("tblAccountGroup"),
        {{"AccountGroupID", 901}, {"AccountGroup", QStringLiteral("PARENTS")}, {"Nature", QStringLiteral("ASSET")}});
    const auto ledger = [&](int id, const QString &alias, int area, int group) {
        insertRow(cn, QStringLiteral("tblLedger"),
                  {{"LID", id},
                   {"LName", alias + QStringLiteral(" name")},
                   {"LAliasName", alias},
                   {"AreaID", area},
                   {"AccountGroupID", group},
                   {"Area", QStringLiteral("stored area")},
                   {"Fax", QStringLiteral("TAX-") + alias},
                   {"OpBalance", 12.5}});
    };
    ledger(901, QStringLiteral("Ravi Stores"), 901, 901);
    ledger(902, QStringLiteral("School Bank"), 901, 901);
    ledger(903, QStringLiteral("No Area"), 999, 901);
    ledger(904, QStringLiteral("No Group"), 901, 999);
    const auto vchType = [&](int id, int parent, const QString &name) {
        insertRow(cn, QStringLiteral("tblVchType"), {{"VchTypeID", id}, {"ParentID", parent}, {"VchType", name}});
    };
    vchType(9101, 1, QStringLiteral("Test Sales"));
    vchType(9118, 18, QStringLiteral("Test Quotation"));
    vchType(9105, 5, QStringLiteral("Test Delivery Note"));
    vchType(9106, 6, QStringLiteral("Test Receipt Note"));
    vchType(9107, 7, QStringLiteral("Test Receipt"));
    insertRow(cn, QStringLiteral("tblCategories"), {{"CategoryID", 901}, {"Category", QStringLiteral("Stationery")}});
    insertRow(
        cn, QStringLiteral("tblTaxClass"),
        {{"TaxClassID", 901}, {"TaxName", QStringLiteral("GST 5")}, {"GSTPER", 5.0}, {"CSTPER", 2.0}, {"PSTPer", 4.0}});
    const auto item = [&](int id, const QString &code, double prate) {
        insertRow(cn, QStringLiteral("tblItemMaster"),
                  {{"ItemID", id},
                   {"ItemCode", code},
                   {"ItemName", code + QStringLiteral(" item")},
                   {"CategoryID", 901},
                   {"TaxClassID", 901},
                   {"PRate", prate},
                   {"Srate", prate + 1},
                   {"MRP", prate + 2}});
    };
    item(901, QStringLiteral("PEN"), 10.0);
    item(902, QStringLiteral("INK"), 3.0);
    insertRow(cn, QStringLiteral("tblAgent"),
              {{"AgentID", 901}, {"AgentCode", QStringLiteral("AG1")}, {"AgentName", QStringLiteral("Agent One")}});
    insertRow(cn, QStringLiteral("tblEmployee"), {{"EmpID", 901}, {"Name", QStringLiteral("Meera")}});
}

} // namespace

class ReportViewsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    // The model company with the masters above and the report views made, for the checks
    // that only add documents of their own.
    test::SharedCompany company;

    db::Connection &cn() { return *company; }

    void makeViews(bool batchCodeEnabled)
    {
        const QStringList failures = CreateReportViews(cn(), batchCodeEnabled);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

private Q_SLOTS:
    void initTestCase()
    {
        company.open(QStringLiteral("Views"));
        insertMasters(cn());
        makeViews(false);
    }

    void cleanupTestCase() { company.close(); }

    void everyViewSelectsOnAFreshModelCompany()
    {
        test::TestInstall install;
        auto fresh = install.createModelCompany(QStringLiteral("Fresh"));
        for (bool batchWise : {false, true}) {
            const QStringList failures = CreateReportViews(*fresh, batchWise);
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            for (const QString &view : test::reportViewNames()) {
                QVERIFY2(fresh->hasTable(view), qPrintable(view));
                try {
                    fresh->query(QStringLiteral("SELECT * FROM ") + view);
                } catch (const db::DbError &error) {
                    QFAIL(qPrintable(view + QStringLiteral(": ") + error.message()));
                }
            }
        }
    }

    void runningTwiceLeavesTheSameViewsAndReportTable()
    {
        test::TestInstall install;
        auto twice = install.createModelCompany(QStringLiteral("Twice"));
        QVERIFY(CreateReportViews(*twice, true).isEmpty());
        const QStringList views = viewShapes(*twice);
        const QStringList reportColumns = twice->columns(QStringLiteral("tblReports"));
        QVERIFY(CreateReportViews(*twice, true).isEmpty());
        QCOMPARE(viewShapes(*twice), views);
        QCOMPARE(twice->columns(QStringLiteral("tblReports")), reportColumns);
        for (const QString &view : test::reportViewNames())
            QVERIFY2(views.filter(QRegularExpression(u'^' + view.toLower() + u':')).size() == 1, qPrintable(view));
    }

    // Saved report definitions and the windows name view columns: the small views in full and
    // order, the trade views by the names they give their columns.
    void viewsHaveTheColumnsReportsName_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("complete");
        QTest::newRow("AccVouchers") << "AccVouchers"
                                     << "id,voucherno,vchdate,drledger,crledger,amount,narration,chequeno,bankname,"
                                        "chequestatus,notes,ccname,autonum,vchtypeid"
                                     << true;
        QTest::newRow("Accounts")
            << "Accounts"
            << "costcentre,vchdate,vchtype,vchtypeid,vchno,usernarration,debitledger,creditledger,amountd,amountc"
            << true;
        QTest::newRow("LEDGER")
            << "LEDGER"
            << "lid,ledgername,ledgeraliasname,accountgroup,nature,groupname,address,creditdays,phone,taxno,area,notes,"
               "emailaddress,mobileno,opbalance"
            << true;
        QTest::newRow("Stock")
            << "Stock"
            << "category,ccname,batchcode,expiry,itemcode,itemname,description,producttype,unit,prate,srate,mrp,rol,"
               "rack,"
               "manufacturer,alterunit,alterunitconversion,commcode,qoh,salestaxper,cstper,purchasetaxper,value"
            << true;
        QTest::newRow("Sales") << "Sales"
                               << "vchdate,agentcode,tinno,nodename,vchtype,cessontax,mrpvalue,blnwaitforauthorisation"
                               << false;
        QTest::newRow("SalesItem") << "SalesItem"
                                   << "invid,iamount,idiscount,itaxamount,inetamount,edamt" << false;
        QTest::newRow("Purchase") << "Purchase"
                                  << "vchdate,vchtype,tinno,nodename,salesman,expr1,cessontax" << false;
        QTest::newRow("PurchaseItem") << "PurchaseItem"
                                      << "invid,iamount,idiscount,itaxamount,vchtypeid" << false;
        QTest::newRow("Orders") << "Orders"
                                << "vchdate,nodename,computername,tinno,cessontax" << false;
        QTest::newRow("Service") << "Service"
                                 << "vchid,regno,description1,agentname,vchtype,billamount,cancelled" << false;
        QTest::newRow("ServiceItem") << "ServiceItem"
                                     << "vchid,icustomfield1,icustomfield2,icustomfield3,icustomfield4,netamount"
                                     << true;
        QTest::newRow("StockMovement") << "StockMovement"
                                       << "invid,vchtype,vchdate,salesman,tinno,nodename,transactionamt,cessontax"
                                       << false;
        QTest::newRow("RepackingItem") << "RepackingItem"
                                       << "invid,qtyin,qtyout,igrossamount,name" << false;
    }

    void viewsHaveTheColumnsReportsName()
    {
        QFETCH(QString, view);
        QFETCH(QString, columns);
        QFETCH(bool, complete);
        QStringList actual = cn().columns(view);
        for (QString &column : actual)
            column = column.toLower();
        const QStringList expected = columns.split(u',');
        if (complete) {
            QCOMPARE(actual, expected);
        } else {
            for (const QString &column : expected)
                QVERIFY2(actual.contains(column), qPrintable(column));
        }
    }

    // The edit window keys an accounts voucher by its voucher type and row: "17Key3".
    void accVouchersNameTheVoucherAndItsLedgers()
    {
        insertRow(cn(), QStringLiteral("tblNotes"),
                  {{"VchID", 17},
                   {"ID", 3},
                   {"VchNo", 41},
                   {"VchDate", QDate(2026, 6, 3)},
                   {"DrLid", 901},
                   {"CrLid", 902},
                   {"Amount", 250.0},
                   {"Narration", QStringLiteral("June fees")},
                   {"CCID", 901},
                   {"VchTypeID", 9107}});
        // A deleted ledger leaves its side blank; the voucher stays listed.
        insertRow(cn(), QStringLiteral("tblNotes"),
                  {{"VchID", 17},
                   {"ID", 4},
                   {"VchNo", 42},
                   {"VchDate", QDate(2026, 6, 4)},
                   {"DrLid", 901},
                   {"CrLid", 999},
                   {"Amount", 10.0},
                   {"CCID", 901},
                   {"VchTypeID", 9107}});
        // A voucher of a cost centre that is gone is not listed.
        insertRow(cn(), QStringLiteral("tblNotes"),
                  {{"VchID", 17},
                   {"ID", 5},
                   {"VchNo", 43},
                   {"DrLid", 901},
                   {"CrLid", 902},
                   {"CCID", 999},
                   {"VchTypeID", 9107}});

        const db::Recordset rs = cn().query(
            QStringLiteral("SELECT * FROM AccVouchers WHERE vchtypeid = ? ORDER BY VoucherNo"), {9107});
        QCOMPARE(texts(rs, QStringLiteral("ID")), (QStringList{QStringLiteral("17Key3"), QStringLiteral("17Key4")}));
        QCOMPARE(rs.value(0, QStringLiteral("DRLedger")).toString(), QStringLiteral("Ravi Stores"));
        QCOMPARE(rs.value(0, QStringLiteral("CRLedger")).toString(), QStringLiteral("School Bank"));
        QCOMPARE(rs.value(0, QStringLiteral("CCName")).toString(), QStringLiteral("North Wing"));
        QCOMPARE(rs.value(0, QStringLiteral("VoucherNo")).toInt(), 41);
        QCOMPARE(db::toDate(rs.value(0, QStringLiteral("VchDate"))), QDate(2026, 6, 3));
        QVERIFY(near(rs.value(0, QStringLiteral("Amount")).toDouble(), 250.0));
        QCOMPARE(rs.value(0, QStringLiteral("Narration")).toString(), QStringLiteral("June fees"));
        QVERIFY(rs.value(1, QStringLiteral("CRLedger")).isNull());
        // The edit window looks a voucher up by that key.
        QCOMPARE(cn().scalar(QStringLiteral("SELECT Amount FROM AccVouchers WHERE ID = ?"), {QStringLiteral("17Key4")})
                     .toDouble(),
                 10.0);
    }

    // The ledger lists read LEDGER: a ledger without its area or group drops out of them.
    void ledgerViewLeavesOutLedgersWithoutAreaOrGroup()
    {
        const db::Recordset rs = cn().query(QStringLiteral("SELECT * FROM LEDGER WHERE LID >= ? ORDER BY LID"), {901});
        QCOMPARE(texts(rs, QStringLiteral("LedgerAliasName")),
                 (QStringList{QStringLiteral("Ravi Stores"), QStringLiteral("School Bank")}));
        QCOMPARE(rs.value(0, QStringLiteral("LedgerName")).toString(), QStringLiteral("Ravi Stores name"));
        QCOMPARE(rs.value(0, QStringLiteral("AccountGroup")).toString(), QStringLiteral("PARENTS"));
        QCOMPARE(rs.value(0, QStringLiteral("Nature")).toString(), QStringLiteral("ASSET"));
        QCOMPARE(rs.value(0, QStringLiteral("Area")).toString(), QStringLiteral("Hill Road")); // the area master's name
        QCOMPARE(rs.value(0, QStringLiteral("TaxNo")).toString(), QStringLiteral("TAX-Ravi Stores"));
        QVERIFY(near(rs.value(0, QStringLiteral("OPBalance")).toDouble(), 12.5));
    }

    void accountsViewNamesBothLedgersOfAPosting()
    {
        insertRow(cn(), QStringLiteral("tblVoucher"),
                  {{"MainID", 901},
                   {"TrDate", QDate(2026, 6, 5)},
                   {"DrLID", 902},
                   {"CrLID", 901},
                   {"AmountD", 75.0},
                   {"AmountC", 0.0},
                   {"CCID", 902},
                   {"VchTypeID", 9107},
                   {"Particulars", QStringLiteral("R-12")},
                   {"UserNarration", QStringLiteral("cash in")}});
        // A posting to a ledger that is gone is not listed.
        insertRow(cn(), QStringLiteral("tblVoucher"),
                  {{"MainID", 902},
                   {"TrDate", QDate(2026, 6, 5)},
                   {"DrLID", 999},
                   {"CrLID", 901},
                   {"AmountD", 5.0},
                   {"CCID", 902},
                   {"VchTypeID", 9107},
                   {"Particulars", QStringLiteral("R-13")}});

        // One view answers to both spellings the system uses.
        for (const QString &name : {QStringLiteral("Accounts"), QStringLiteral("ACCOUNTS")}) {
            const db::Recordset rs = cn().query(QStringLiteral("SELECT * FROM %1 WHERE VchTypeID = ?").arg(name),
                                                {9107});
            QCOMPARE(rs.recordCount(), 1);
            QCOMPARE(rs.text(QStringLiteral("CostCentre")), QStringLiteral("South Wing"));
            QCOMPARE(rs.date(QStringLiteral("VchDate")), QDate(2026, 6, 5));
            QCOMPARE(rs.text(QStringLiteral("VchType")), QStringLiteral("Test Receipt"));
            QCOMPARE(rs.text(QStringLiteral("VchNo")), QStringLiteral("R-12"));
            QCOMPARE(rs.text(QStringLiteral("UserNarration")), QStringLiteral("cash in"));
            QCOMPARE(rs.text(QStringLiteral("Debitledger")), QStringLiteral("School Bank"));
            QCOMPARE(rs.text(QStringLiteral("CreditLedger")), QStringLiteral("Ravi Stores"));
            QVERIFY(near(rs.number(QStringLiteral("AmountD")), 75.0));
        }

        // The 3.6 migration remakes it by itself.
        cn().execute(QStringLiteral("DROP VIEW Accounts"));
        CreateAccountsView(cn());
        QCOMPARE(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE VchTypeID = ?"), {9107}).toInt(), 1);
    }

    // Two batches of one pen in one cost centre, and movements elsewhere that must not count.
    void stockShowsBatchesOrItemTotals_data()
    {
        QTest::addColumn<bool>("batchWise");
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<QList<double>>("rates");
        QTest::newRow("batch codes on") << true << QStringList{QStringLiteral("B1"), QStringLiteral("B2")}
                                        << QList<double>{7.0, 5.0} << QList<double>{8.0, 9.0};
        QTest::newRow("batch codes off") << false << QStringList{QStringLiteral("B1"), QStringLiteral("B2")}
                                         << QList<double>{12.0, 12.0} << QList<double>{10.0, 10.0};
    }

    void stockShowsBatchesOrItemTotals()
    {
        QFETCH(bool, batchWise);
        QFETCH(QStringList, batches);
        QFETCH(QList<double>, quantities);
        QFETCH(QList<double>, rates);

        test::TestInstall install;
        auto db = install.createModelCompany(QStringLiteral("Stock"));
        insertMasters(*db);
        const auto stock = [&](int id, int item, int cc, const QString &batch, double prate) {
            insertRow(*db, QStringLiteral("tblStock"),
                      {{"StockId", id},
                       {"ItemID", item},
                       {"CCID", cc},
                       {"BatchCode", batch},
                       {"Prate", prate},
                       {"SRate", prate + 1},
                       {"Mrp", prate + 2},
                       {"Expiry", QDate(2027, 1, 31)}});
        };
        stock(901, 901, 901, QStringLiteral("B1"), 8.0);
        stock(902, 901, 901, QStringLiteral("B2"), 9.0);
        const auto moved = [&](int id, int item, int cc, const QString &batch, const QVariant &in,
                               const QVariant &out) {
            insertRow(
                *db, QStringLiteral("tblStockHistory"),
                {{"ID", id}, {"ItemID", item}, {"CCID", cc}, {"BatchCode", batch}, {"QtyIN", in}, {"QtyOut", out}});
        };
        moved(901, 901, 901, QStringLiteral("B1"), 10.0, 0.0);
        moved(902, 901, 901, QStringLiteral("b1"), 0.0, 3.0);        // batch codes compare without regard to case
        moved(903, 901, 901, QStringLiteral("B2"), 5.0, QVariant()); // an issue never written: nothing went out
        moved(904, 901, 902, QStringLiteral("B1"), 100.0, 0.0);      // another cost centre
        moved(905, 902, 901, QStringLiteral("B1"), 50.0, 0.0);       // another item

        const QStringList failures = CreateReportViews(*db, batchWise);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        const db::Recordset rs = db->query(QStringLiteral("SELECT * FROM Stock WHERE ItemCode = ? ORDER BY BatchCode"),
                                           {QStringLiteral("PEN")});
        QCOMPARE(texts(rs, QStringLiteral("BatchCode")), batches);
        for (int r = 0; r < rs.recordCount(); ++r) {
            QVERIFY2(near(rs.value(r, QStringLiteral("QOH")).toDouble(), quantities.at(r)), qPrintable(batches.at(r)));
            QVERIFY2(near(rs.value(r, QStringLiteral("Prate")).toDouble(), rates.at(r)), qPrintable(batches.at(r)));
            QVERIFY2(near(rs.value(r, QStringLiteral("Value")).toDouble(), quantities.at(r) * rates.at(r)),
                     qPrintable(batches.at(r)));
            QCOMPARE(rs.value(r, QStringLiteral("CCName")).toString(), QStringLiteral("North Wing"));
            QCOMPARE(rs.value(r, QStringLiteral("Category")).toString(), QStringLiteral("Stationery"));
            QVERIFY(near(rs.value(r, QStringLiteral("SalesTaxPer")).toDouble(), 5.0));
            QVERIFY(near(rs.value(r, QStringLiteral("PurchaseTaxPer")).toDouble(), 4.0));
        }
    }

    // An invoice with two lines and a quotation: each kind reaches only its own pair of views.
    void salesViewsKeepTheirVoucherKinds()
    {
        const auto invoice = [&](int id, int vchType, const QString &number) {
            insertRow(cn(), QStringLiteral("tblSales"),
                      {{"InvId", id},
                       {"InvNo", number},
                       {"InvDate", QDate(2026, 6, 6)},
                       {"VchtypeID", vchType},
                       {"AgentID", 901},
                       {"LedgerID", 901},
                       {"CCID", 901},
                       {"BillAmt", 120.0},
                       {"COMPUTERNAME", QStringLiteral("DESK1")}});
        };
        const auto line = [&](int invoice, int item, double qty, double amount) {
            insertRow(cn(), QStringLiteral("tblSalesItem"),
                      {{"InvID", invoice}, {"ItemID", item}, {"Qty", qty}, {"Amount", amount}, {"Discount", 1.0}});
        };
        invoice(901, 9101, QStringLiteral("S-1"));
        line(901, 901, 2.0, 100.0);
        line(901, 902, 4.0, 20.0);
        invoice(902, 9118, QStringLiteral("Q-1"));
        line(902, 901, 1.0, 50.0);

        const db::Recordset sales = cn().query(QStringLiteral("SELECT * FROM Sales WHERE InvId >= ?"), {901});
        QCOMPARE(texts(sales, QStringLiteral("InvNo")), QStringList{QStringLiteral("S-1")}); // one row per invoice
        QCOMPARE(sales.text(QStringLiteral("AgentName")), QStringLiteral("Agent One"));
        QCOMPARE(sales.text(QStringLiteral("LAliasName")), QStringLiteral("Ravi Stores"));
        QCOMPARE(sales.text(QStringLiteral("TinNo")), QStringLiteral("TAX-Ravi Stores"));
        QCOMPARE(sales.text(QStringLiteral("NodeName")), QStringLiteral("DESK1"));
        QCOMPARE(sales.text(QStringLiteral("VchType")), QStringLiteral("Test Sales"));
        QCOMPARE(sales.date(QStringLiteral("VchDate")), QDate(2026, 6, 6));

        const db::Recordset lines = cn().query(
            QStringLiteral("SELECT * FROM SalesItem WHERE InvId >= ? ORDER BY ItemCode"), {901});
        QCOMPARE(texts(lines, QStringLiteral("ItemCode")), (QStringList{QStringLiteral("INK"), QStringLiteral("PEN")}));
        QVERIFY(near(lines.value(1, QStringLiteral("iAmount")).toDouble(), 100.0));
        QVERIFY(near(lines.value(1, QStringLiteral("IDiscount")).toDouble(), 1.0));
        QCOMPARE(lines.value(1, QStringLiteral("Category")).toString(), QStringLiteral("Stationery"));

        QCOMPARE(texts(cn().query(QStringLiteral("SELECT InvNo FROM Quotation WHERE InvId >= ?"), {901}),
                       QStringLiteral("InvNo")),
                 QStringList{QStringLiteral("Q-1")});
        QCOMPARE(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM QuotationItem WHERE InvId >= ?"), {901}).toInt(), 1);
    }

    // A delivery note and a receipt note: the movement views hold both, each kind its own.
    void stockJournalViewsKeepTheirVoucherKinds()
    {
        const auto journal = [&](int id, int vchType, const QString &number) {
            insertRow(cn(), QStringLiteral("tblStockJournal"),
                      {{"VchID", id},
                       {"InvId", id},
                       {"InvNo", number},
                       {"InvDate", QDate(2026, 6, 7)},
                       {"VchTypeid", vchType},
                       {"LedgerId", 902},
                       {"CCID", 902},
                       {"SalesManID", 901},
                       {"SaleAmount", 33.0}});
            insertRow(cn(), QStringLiteral("tblStockJournalDetail"),
                      {{"InvID", id}, {"ItemId", 902}, {"Qty", 3.0}, {"QtyOut", 3.0}, {"Amount", 33.0}});
        };
        journal(901, 9105, QStringLiteral("D-1"));
        journal(902, 9106, QStringLiteral("R-1"));

        const auto numbers = [&](const QString &view) {
            return texts(
                cn().query(QStringLiteral("SELECT InvNo FROM %1 WHERE InvId >= ? ORDER BY InvNo").arg(view), {901}),
                QStringLiteral("InvNo"));
        };
        QCOMPARE(numbers(QStringLiteral("StockMovement")), (QStringList{QStringLiteral("D-1"), QStringLiteral("R-1")}));
        QCOMPARE(numbers(QStringLiteral("DeliveryNote")), QStringList{QStringLiteral("D-1")});
        QCOMPARE(numbers(QStringLiteral("ReceiptNote")), QStringList{QStringLiteral("R-1")});
        QVERIFY(numbers(QStringLiteral("stockTransfer")).isEmpty());

        const db::Recordset header = cn().query(QStringLiteral("SELECT * FROM DeliveryNote WHERE InvId = ?"), {901});
        QCOMPARE(header.text(QStringLiteral("SalesMan")), QStringLiteral("Meera"));
        QCOMPARE(header.text(QStringLiteral("CCName")), QStringLiteral("South Wing"));
        QCOMPARE(header.text(QStringLiteral("LAliasName")), QStringLiteral("School Bank"));
        QVERIFY(near(header.number(QStringLiteral("TransactionAmt")), 33.0));

        const db::Recordset lines = cn().query(QStringLiteral("SELECT * FROM DeliveryNoteItem WHERE InvID >= ?"),
                                               {901});
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.text(QStringLiteral("ItemCode")), QStringLiteral("INK"));
        QVERIFY(near(lines.number(QStringLiteral("QtyOut")), 3.0));
        QCOMPARE(lines.text(QStringLiteral("Name")), QStringLiteral("Meera"));
        QCOMPARE(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM StockMovementItem WHERE InvID >= ?"), {901}).toInt(),
                 2);
        QCOMPARE(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ReceiptNoteItem WHERE InvID >= ?"), {901}).toInt(),
                 1);
    }

    // A database without the sales tables loses only the sales views, and says which.
    void aMissingTableLeavesOnlyItsViewsOut()
    {
        test::TestInstall install;
        auto db = install.createModelCompany(QStringLiteral("NoSales"));
        // PostgreSQL keeps a table a view reads: the views a company is made with go first.
        for (const char *view : {"VWWaitingforAuthorisation", "Sales", "Quotation", "SalesItem", "QuotationItem"})
            db->execute(QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1String(view));
        db->execute(QStringLiteral("DROP TABLE tblSales"));

        const QStringList failures = CreateReportViews(*db, false);
        QStringList failed;
        for (const QString &failure : failures)
            failed.append(failure.section(u':', 0, 0));
        QCOMPARE(failed,
                 (QStringList{QStringLiteral("Sales"), QStringLiteral("Quotation"), QStringLiteral("SalesItem"),
                              QStringLiteral("QuotationItem")}));
        for (const QString &view : failed)
            QVERIFY2(!db->hasTable(view), qPrintable(view));
        for (const QString &view : {QStringLiteral("AccVouchers"), QStringLiteral("LEDGER"), QStringLiteral("Stock")}) {
            QVERIFY2(db->hasTable(view), qPrintable(view));
            db->query(QStringLiteral("SELECT * FROM ") + view);
        }
    }

    // Definitions saved before the designer had its newer settings get their defaults; set ones stay.
    void olderReportDefinitionsGetDefaultsForNewerSettings()
    {
        test::TestInstall install;
        auto db = install.createModelCompany(QStringLiteral("Reports"));
        // The table as the first versions made it.
        db->execute(QStringLiteral("DROP TABLE tblReports"));
        db->execute(
            QStringLiteral("CREATE TABLE tblReports (ReportID INTEGER NOT NULL PRIMARY KEY, FieldPosition TEXT, "
                           "ReportName TEXT, ReportHeading TEXT, ReportType TEXT, SelectFields TEXT, "
                           "SortFields TEXT, WhereFields TEXT, QueryString TEXT)"));
        insertRow(
            *db, QStringLiteral("tblReports"),
            {{"ReportID", 1}, {"ReportName", QStringLiteral("Day book")}, {"ReportType", QStringLiteral("Accounts")}});

        QVERIFY(CreateReportViews(*db, false).isEmpty());
        for (const char *column : {"GroupField", "AliasField", "SortOrder", "SUBTOTAL", "ConditionField",
                                   "SubGroupingMode", "GroupingFields", "CustomGroupingFields", "blnDistinct"})
            QVERIFY2(db->hasColumn(QStringLiteral("tblReports"), QString::fromLatin1(column)), column);
        insertRow(*db, QStringLiteral("tblReports"),
                  {{"ReportID", 2},
                   {"ReportName", QStringLiteral("Stock list")},
                   {"SUBTOTAL", QStringLiteral("QOH")},
                   {"SubGroupingMode", 1},
                   {"blnDistinct", 1}});
        insertRow(*db, QStringLiteral("tblReports"), {{"ReportID", 3}, {"ReportName", QStringLiteral("Later")}});
        QVERIFY(CreateReportViews(*db, false).isEmpty());

        const db::Recordset rs = db->query(QStringLiteral("SELECT * FROM tblReports ORDER BY ReportID"));
        QCOMPARE(rs.recordCount(), 3);
        for (int r : {0, 2}) {
            for (const char *column : {"SUBTOTAL", "ConditionField", "GroupingFields", "CustomGroupingFields"}) {
                QVERIFY2(!rs.value(r, QString::fromLatin1(column)).isNull(), column);
                QCOMPARE(rs.value(r, QString::fromLatin1(column)).toString(), QString());
            }
            QCOMPARE(rs.value(r, QStringLiteral("SubGroupingMode")).toInt(), 2);
            QCOMPARE(rs.value(r, QStringLiteral("blnDistinct")).toInt(), 0);
        }
        QCOMPARE(rs.value(0, QStringLiteral("ReportName")).toString(), QStringLiteral("Day book"));
        QCOMPARE(rs.value(1, QStringLiteral("SUBTOTAL")).toString(), QStringLiteral("QOH"));
        QCOMPARE(rs.value(1, QStringLiteral("SubGroupingMode")).toInt(), 1);
        QCOMPARE(rs.value(1, QStringLiteral("blnDistinct")).toInt(), 1);
        // Report names stay unique, as the designer relies on.
        try {
            insertRow(*db, QStringLiteral("tblReports"), {{"ReportID", 4}, {"ReportName", QStringLiteral("Day book")}});
            QFAIL("a second report of the same name was saved");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
    }
};

TAVRIN_REGISTER_TEST(ReportViewsTest)

// The two views the schema upgrade makes, on small fixtures of their own.
class UpgradeViewsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<db::Connection> company;

    db::Connection &cn() { return *company; }

    void student(int id, const QVariant &transferred, const QVariant &deactive)
    {
        insertRow(cn(), QStringLiteral("tblStudent"),
                  {{"StudentID", id},
                   {"StudentName", QStringLiteral("Student %1").arg(id)},
                   {"StudentTransferred", transferred},
                   {"Deactive", deactive}});
    }

    void membership(int student, int classId, const QVariant &semStart, int semester = 1)
    {
        insertRow(cn(), QStringLiteral("tblClassStudents"),
                  {{"StudentID", student}, {"ClassID", classId}, {"SemesterID", semester}, {"SemStartDate", semStart}});
    }

    void feeRow(int id, int student, int classId, int fees, double due, double paid)
    {
        insertRow(cn(), QStringLiteral("tblFeesHistory"),
                  {{"ID", id},
                   {"StudentID", student},
                   {"ClassID", classId},
                   {"FeesID", fees},
                   {"Amountd", due},
                   {"Amountc", paid},
                   {"SemesterID", 7},
                   {"CCID", 1},
                   {"Period", QStringLiteral("June/2026")},
                   {"VchDate", QDate(2026, 6, 1)},
                   {"FeesDueDate", QDate(2026, 6, 10)},
                   {"FJVchtypeID", 27}});
    }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        company = install->createModelCompany(QStringLiteral("Upgrade"));
    }

    void tearDown() override
    {
        company.reset();
        install.reset();
    }

private Q_SLOTS:
    void feesPendingHoldsActiveStudentsInTheirLatestClass()
    {
        for (const auto &[id, name] : {std::pair{901, "Class 1 A"}, std::pair{902, "Class 2 A"}})
            insertRow(cn(), QStringLiteral("tblClassMaster"),
                      {{"ClassID", id}, {"ClassName", QString::fromLatin1(name)}});
        insertRow(cn(), QStringLiteral("tblFees"), {{"FeesID", 901}, {"FeesName", QStringLiteral("TUITION")}});
        student(901, QVariant(), 0);
        membership(901, 901, QDate(2025, 6, 1));
        membership(901, 902, QDate(2026, 6, 1)); // promoted: the latest class
        student(902, 1, 0);                      // transferred
        membership(902, 902, QDate(2026, 6, 1));
        student(903, 0, 1); // deactivated
        membership(903, 902, QDate(2026, 6, 1));

        feeRow(901, 901, 901, 901, 500.0, 0.0); // last year's due, still pending
        feeRow(902, 901, 902, 901, 600.0, 0.0);
        feeRow(903, 901, 902, 901, 0.0, 250.0); // a receipt: credits are kept too
        feeRow(904, 901, 902, 999, 80.0, 0.0);  // its fee head is gone
        feeRow(905, 902, 902, 901, 700.0, 0.0);
        feeRow(906, 903, 902, 901, 700.0, 0.0);

        const db::Recordset rs = cn().query(QStringLiteral("SELECT * FROM vwfeespending ORDER BY amountd, amountc"));
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.value(0, QStringLiteral("amountc")).toDouble(), 250.0);
        QCOMPARE(rs.value(1, QStringLiteral("amountd")).toDouble(), 500.0);
        QCOMPARE(rs.value(2, QStringLiteral("amountd")).toDouble(), 600.0);
        for (int r = 0; r < rs.recordCount(); ++r) {
            QCOMPARE(rs.value(r, QStringLiteral("studentid")).toInt(), 901);
            QCOMPARE(rs.value(r, QStringLiteral("classid")).toInt(), 902); // labelled with the latest class
            QCOMPARE(rs.value(r, QStringLiteral("FeesID")).toInt(), 901);
            QCOMPARE(rs.value(r, QStringLiteral("semesterid")).toInt(), 7); // the fee row's own
            QCOMPARE(rs.value(r, QStringLiteral("period")).toString(), QStringLiteral("June/2026"));
            QCOMPARE(db::toDate(rs.value(r, QStringLiteral("feesduedate"))), QDate(2026, 6, 10));
            QCOMPARE(rs.value(r, QStringLiteral("fjvchtypeid")).toInt(), 27);
        }
    }

    // A membership whose semester start was never filled is not the latest one, on either
    // engine (PostgreSQL alone would sort an unset date first when sorting newest first).
    void feesPendingIgnoresAMembershipWithoutStartDate()
    {
        for (const auto &[id, name] : {std::pair{901, "Class 1 A"}, std::pair{902, "Class 2 A"}})
            insertRow(cn(), QStringLiteral("tblClassMaster"),
                      {{"ClassID", id}, {"ClassName", QString::fromLatin1(name)}});
        insertRow(cn(), QStringLiteral("tblFees"), {{"FeesID", 901}, {"FeesName", QStringLiteral("TUITION")}});
        student(901, 0, 0);
        membership(901, 901, QVariant());
        membership(901, 902, QDate(2026, 6, 1));
        feeRow(901, 901, 902, 901, 600.0, 0.0);

        const db::Recordset rs = cn().query(QStringLiteral("SELECT classid FROM vwfeespending"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(0, QStringLiteral("classid")).toInt(), 902);
    }

    // A student is a member of his class once per semester: each due is still one row, and the
    // balance is what the fee history holds.
    void feesPendingHoldsEachDueOnceForAStudentInTwoSemesters()
    {
        for (const auto &[id, name] : {std::pair{901, "Class 1 A"}, std::pair{902, "Class 2 A"}})
            insertRow(cn(), QStringLiteral("tblClassMaster"),
                      {{"ClassID", id}, {"ClassName", QString::fromLatin1(name)}});
        insertRow(cn(), QStringLiteral("tblFees"), {{"FeesID", 901}, {"FeesName", QStringLiteral("TUITION")}});
        student(901, 0, 0);
        membership(901, 901, QDate(2025, 6, 1), 1);
        membership(901, 902, QDate(2026, 6, 1), 1);
        membership(901, 902, QDate(2026, 11, 1), 2);
        feeRow(901, 901, 902, 901, 1350.0, 0.0);
        feeRow(902, 901, 902, 901, 1350.0, 0.0);
        feeRow(903, 901, 902, 901, 0.0, 1350.0);
        feeRow(904, 901, 901, 901, 1350.0, 0.0);

        const db::Recordset rs = cn().query(
            QStringLiteral("SELECT classid, SUM(amountd - amountc) AS balance, COUNT(*) AS lines FROM vwfeespending "
                           "GROUP BY classid"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(0, QStringLiteral("classid")).toInt(), 902);
        QCOMPARE(rs.value(0, QStringLiteral("lines")).toInt(), 4);
        QCOMPARE(rs.value(0, QStringLiteral("balance")).toDouble(), 2700.0);
    }

    // Memberships that start on the same day: the larger semester is the latest, then the
    // larger class.
    void feesPendingBreaksTiesOfTheLatestMembership_data()
    {
        QTest::addColumn<int>("firstClass");
        QTest::addColumn<int>("firstSemester");
        QTest::addColumn<int>("secondClass");
        QTest::addColumn<int>("secondSemester");
        QTest::addColumn<int>("latestClass");
        QTest::newRow("larger semester, smaller class") << 902 << 1 << 901 << 2 << 901;
        QTest::newRow("larger semester listed first") << 901 << 2 << 902 << 1 << 901;
        QTest::newRow("same semester, larger class") << 901 << 1 << 902 << 1 << 902;
        QTest::newRow("same semester, larger class listed first") << 902 << 1 << 901 << 1 << 902;
    }

    void feesPendingBreaksTiesOfTheLatestMembership()
    {
        QFETCH(int, firstClass);
        QFETCH(int, firstSemester);
        QFETCH(int, secondClass);
        QFETCH(int, secondSemester);
        QFETCH(int, latestClass);
        for (const auto &[id, name] : {std::pair{901, "Class 1 A"}, std::pair{902, "Class 1 B"}})
            insertRow(cn(), QStringLiteral("tblClassMaster"),
                      {{"ClassID", id}, {"ClassName", QString::fromLatin1(name)}});
        insertRow(cn(), QStringLiteral("tblFees"), {{"FeesID", 901}, {"FeesName", QStringLiteral("TUITION")}});
        student(901, 0, 0);
        membership(901, firstClass, QDate(2026, 6, 1), firstSemester);
        membership(901, secondClass, QDate(2026, 6, 1), secondSemester);
        feeRow(901, 901, 901, 901, 600.0, 0.0);

        const db::Recordset rs = cn().query(QStringLiteral("SELECT classid FROM vwfeespending"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(0, QStringLiteral("classid")).toInt(), latestClass);
    }

    void waitingDocumentsStayListedWhenTheirUserIsGone()
    {
        insertRow(cn(), QStringLiteral("tblVchType"),
                  {{"VchTypeID", 9101}, {"ParentID", 1}, {"VchType", QStringLiteral("Test Sales")}});
        insertRow(cn(), QStringLiteral("tblVchType"),
                  {{"VchTypeID", 9107}, {"ParentID", 7}, {"VchType", QStringLiteral("Test Receipt")}});
        insertRow(cn(), QStringLiteral("tblUserMaster"), {{"UserID", 901}, {"UserName", QStringLiteral("CLERK")}});
        const auto sale = [&](int id, int user, int waiting) {
            insertRow(cn(), QStringLiteral("tblSales"),
                      {{"InvId", id},
                       {"InvNo", QString::number(id)},
                       {"InvDate", QDate(2026, 6, 8)},
                       {"VchtypeID", 9101},
                       {"CCID", 1},
                       {"Party", QStringLiteral("Ravi")},
                       {"BillAmt", 40.0},
                       {"UserID", user},
                       {"blnWaitforAuthorisation", waiting}});
        };
        sale(901, 901, 1);
        sale(902, 999, 1); // saved by a user since deleted
        sale(903, 901, 0); // authorised already
        insertRow(cn(), QStringLiteral("tblNotes"),
                  {{"VchID", 901},
                   {"ID", 901},
                   {"VchNo", 5},
                   {"VchDate", QDate(2026, 6, 9)},
                   {"VchTypeID", 9107},
                   {"CCID", 1},
                   {"Narration", QStringLiteral("advance")},
                   {"Amount", 15.0},
                   {"UserID", 901},
                   {"BlnWaitForAuthorisation", 1}});
        insertRow(cn(), QStringLiteral("tblStaffAttendance"),
                  {{"ID", 901},
                   {"EmpID", 1},
                   {"TrDate", QDate(2026, 6, 10)},
                   {"VchtypeID", 9107},
                   {"CCID", 1},
                   {"SalaryAdvance", 100.0},
                   {"INcentiveAdvance", 20.0},
                   {"AllowanceAdvance", 5.0},
                   {"blnWaitforAuthorisation", 1}});

        const db::Recordset rs = cn().query(
            QStringLiteral("SELECT * FROM VWWaitingforAuthorisation ORDER BY InvDate, InvID"));
        QCOMPARE(rs.recordCount(), 4);
        QCOMPARE(rs.value(0, QStringLiteral("InvID")).toInt(), 901);
        QCOMPARE(rs.value(0, QStringLiteral("UserName")).toString(), QStringLiteral("CLERK"));
        QCOMPARE(rs.value(1, QStringLiteral("InvID")).toInt(), 902);
        QVERIFY(rs.value(1, QStringLiteral("UserName")).isNull());
        QCOMPARE(rs.value(1, QStringLiteral("VchType")).toString(), QStringLiteral("Test Sales"));
        QCOMPARE(rs.value(1, QStringLiteral("ParentID")).toInt(), 1);
        QCOMPARE(rs.value(2, QStringLiteral("Party")).toString(), QStringLiteral("advance")); // a voucher's narration
        QCOMPARE(rs.value(2, QStringLiteral("InvNo")).toString(), QStringLiteral("5"));
        QCOMPARE(rs.value(2, QStringLiteral("UserName")).toString(), QStringLiteral("CLERK"));
        QVERIFY(near(rs.value(3, QStringLiteral("BillAmt")).toDouble(), 125.0)); // the three advances
        QCOMPARE(rs.value(3, QStringLiteral("UserName")).toString(), QStringLiteral("<NONE>"));
        QCOMPARE(rs.value(3, QStringLiteral("Party")).toString(), QString());
    }
};

TAVRIN_REGISTER_TEST(UpgradeViewsTest)
#include "tst_views.moc"
