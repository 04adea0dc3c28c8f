/*
 * Checks how cost centres are saved, how their service stock rows and voucher type copies are
 * made, and which of them each pick list offers, by comparing what the calls return with what the
 * tables hold. The tests of the first class each build an install and a model company of their
 * own, so rows changed by one are not seen by another. They write through two helpers that commit
 * before returning, then query the same connection. The second class opens one company for all its
 * tests and adds its cost centres once, before the first of them runs.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/PickLists.h"
#include "vouchertypes/CostCentres.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes::CostCentres;

namespace {

// An id of 0 in the record asks for a new cost centre, any other id edits that row; the id
// returned is the one stored under. A save that throws never reaches the commit.
qint64 saved(db::Connection &company, const CostCentreRecord &record, bool serviceRates = false)
{
    db::Transaction transaction(company);
    const qint64 id = SaveCostCentre(transaction, record, serviceRates);
    transaction.commit();
    return id;
}

// The ids returned are those of the copies made, in the order of the sources, so the list is
// shorter than the sources when some are passed over.
QList<qint64> created(db::Connection &company, qint64 costCentreId, const QList<qint64> &sources)
{
    db::Transaction transaction(company);
    const QList<qint64> ids = CreateCostCentreVoucherTypes(transaction, costCentreId, sources);
    transaction.commit();
    return ids;
}

// The code serves as the name too. The product type decides whether the item counts as a service:
// the stock test expects rows for types 5 and 7 and none for 4.
void addItem(db::Connection &company, qint64 id, const QString &code, int productType, double rate)
{
    company.execute(
        QStringLiteral(
            "INSERT INTO tblItemMaster (ItemID, ItemCode, ItemName, ProductTypeID, Srate) VALUES (?, ?, ?, ?, ?)"),
        {id, code, code, productType, rate});
}

// Selects every column, because the copy test walks the field names of the result instead of a
// fixed list.
db::Recordset voucherType(db::Connection &company, qint64 id)
{
    return company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"), {id});
}

} // namespace

class CostCentresTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Gaps are not filled: with 1 and 40 stored the next id is 41, not 2. An empty table starts at
    // 1.
    void newCostCentresTakeTheHighestIdPlusOne_data()
    {
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty table") << QList<qint64>{} << qint64(1);
        QTest::newRow("only <main>") << QList<qint64>{1} << qint64(2);
        QTest::newRow("gap below the highest") << QList<qint64>{1, 40} << qint64(41);
    }
    void newCostCentresTakeTheHighestIdPlusOne()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(qint64, expected);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("CCIDS"));
        // The model company brings cost centres of its own, which would otherwise count towards
        // the highest id.
        company->execute(QStringLiteral("DELETE FROM tblCostCentre"));
        for (qint64 id : stored)
            company->execute(QStringLiteral("INSERT INTO tblCostCentre (CCID, CCName) VALUES (?, ?)"),
                             {id, QStringLiteral("CC%1").arg(id)});

        QCOMPARE(saved(*company, {0, QStringLiteral("North Wing"), {}, {}}), expected);
        QCOMPARE(
            company->scalar(QStringLiteral("SELECT CCName FROM tblCostCentre WHERE CCID = ?"), {expected}).toString(),
            QStringLiteral("North Wing"));
    }

    // The name loses the blanks around it while the description keeps them, and the quote in the
    // name survives the write. A description left out reads back as empty text.
    void savedAsTypedAndReadBack()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("CCSAVE"));
        const qint64 id = saved(*company, {0, QStringLiteral("  O'Brien Hall "), QStringLiteral(" first "), {}});
        const std::optional<CostCentreRecord> stored = ReadCostCentre(*company, id);
        // Stops the test here when no row was found, as the lines below dereference the optional.
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("O'Brien Hall"));
        QCOMPARE(stored->description1, QStringLiteral(" first "));
        QCOMPARE(stored->description2, QString());

        // An edit rewrites the row it names and numbers nothing.
        const qint64 rows = test::rowCount(*company, QStringLiteral("tblCostCentre"));
        QCOMPARE(saved(*company, {id, QStringLiteral("O'Brien Annexe"), {}, QStringLiteral("second")}), id);
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblCostCentre")), rows);
        QCOMPARE(ReadCostCentre(*company, id)->name, QStringLiteral("O'Brien Annexe"));
        QCOMPARE(ReadCostCentre(*company, id)->description2, QStringLiteral("second"));
        // The new id was the highest plus one and the edit added no row, so the id after it names
        // nothing and the read gives an empty optional.
        QVERIFY(!ReadCostCentre(*company, id + 1));
    }

    // Each service item gets one row of the cost centre at its selling rate, replacing the one
    // it had; goods and other cost centres' rows are left alone.
    void serviceRatesReplaceTheCostCentresRows()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("CCSTOCK"));
        // The item codes run against the item ids, TU'A being item 2 and TU'B item 1, so that rows
        // made by code can be told from rows made by id. The quotes check that codes reach the
        // statements intact.
        addItem(*company, 1, QStringLiteral("TU'B"), 5, 120.5);
        addItem(*company, 2, QStringLiteral("TU'A"), 7, 80);
        addItem(*company, 3, QStringLiteral("GD1"), 4, 999);
        // Saved without the service rates first, so that an old stock row can be put under the new
        // id before the save that must replace it.
        const qint64 id = saved(*company, {0, QStringLiteral("Hostel"), {}, {}});
        company->execute(QStringLiteral("INSERT INTO tblStock (StockId, ItemID, CCID, BatchCode, Qty) VALUES "
                                        "(70, 1, ?, 'OLD', 5), (71, 1, 1, 'KEPT', 3)"),
                         {id});

        // The same record saved again, now as an edit and with the service rates asked for.
        saved(*company, {id, QStringLiteral("Hostel"), {}, {}}, true);

        const db::Recordset rows = company->query(
            QStringLiteral("SELECT StockId, ItemID, BatchCode, BAtch, Expiry, Qty, Prate, SRate, CRate, CRateAU, "
                           "CRateAU2, Mrp, SupplierID FROM tblStock WHERE CCID = ? ORDER BY StockId"),
            {id});
        // One row for each of the two services: old row 70 is gone and item 3, the goods, got
        // none.
        QCOMPARE(rows.recordCount(), 2);
        // By item code.
        QCOMPARE(rows.value(0, QStringLiteral("ItemID")).toLongLong(), 2);
        QCOMPARE(rows.value(1, QStringLiteral("ItemID")).toLongLong(), 1);
        // Row 71 of the other cost centre holds the highest StockId, so the first new row takes
        // 72.
        QCOMPARE(rows.value(0, QStringLiteral("StockId")).toLongLong(), 72);
        QCOMPARE(rows.value(1, QStringLiteral("BatchCode")).toString(), QStringLiteral("TU'B"));
        QCOMPARE(rows.value(1, QStringLiteral("BAtch")).toString(), QStringLiteral("TU'B"));
        QCOMPARE(rows.value(1, QStringLiteral("Expiry")).toDate(), QDate(2025, 2, 1));
        // The quantity of 5 on the replaced row is not carried over.
        QCOMPARE(rows.value(1, QStringLiteral("Qty")).toDouble(), 0.0);
        // The item's one selling rate fills all five of these columns, while Mrp below stays 0.
        for (const char *rate : {"Prate", "SRate", "CRate", "CRateAU", "CRateAU2"})
            QCOMPARE(rows.value(1, QString::fromLatin1(rate)).toDouble(), 120.5);
        QCOMPARE(rows.value(1, QStringLiteral("Mrp")).toDouble(), 0.0);
        QCOMPARE(rows.value(1, QStringLiteral("SupplierID")).toLongLong(), 100);
        // Row 71 is for item 1 as well, so removing old rows by item alone, without the cost
        // centre, would lose it.
        QCOMPARE(company->scalar(QStringLiteral("SELECT BatchCode FROM tblStock WHERE CCID = 1")).toString(),
                 QStringLiteral("KEPT"));
    }

    // The copy is its source in every column but its id, name, hot key, suffix, active flag
    // and primary cost centre; nulls stay null.
    void copyKeepsEverySettingOfItsSource()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("CCCOPY"));
        // Gives the suffix, hot key and active flag values the copy must not take over, so that a
        // plain copy of the row would fail below. The null description and the staff and colour
        // texts must come through unchanged.
        company->execute(QStringLiteral("UPDATE tblVchType SET Sufix = 'R/', ShortKey = 'Ctrl+Q', ActiveStatus = 0, "
                                        "Description = NULL, StaffIDS = '4,5', gridColor = '255' WHERE VchTypeID = 7"));
        const qint64 ccId = saved(*company, {0, QStringLiteral("O'Brien Hall"), {}, {}});
        // Read before copying, since the copy itself raises the highest id.
        const qint64 highest = company->scalar(QStringLiteral("SELECT MAX(VchTypeID) FROM tblVchType")).toLongLong();

        const QList<qint64> ids = created(*company, ccId, {7});
        QCOMPARE(ids, QList<qint64>{highest + 1});
        const db::Recordset source = voucherType(*company, 7);
        const db::Recordset copy = voucherType(*company, ids.first());
        // The copy's name is the source's name, a hyphen and the cost centre's name.
        QCOMPARE(copy.value(0, QStringLiteral("VchType")).toString(), QStringLiteral("Receipt-O'Brien Hall"));
        QCOMPARE(copy.value(0, QStringLiteral("ActiveStatus")).toInt(), 1);
        QCOMPARE(copy.value(0, QStringLiteral("ShortKey")).toString(), QString());
        QCOMPARE(copy.value(0, QStringLiteral("Sufix")).toString(), QString());
        // The new cost centre's id followed by a 0: id 2 would give "2,0".
        QCOMPARE(copy.value(0, QStringLiteral("PrimaryCCIDS")).toString(), QStringLiteral("%1,0").arg(ccId));
        // The prefix holds text like a hot key but is copied as it stands; only ShortKey is
        // cleared.
        QCOMPARE(copy.value(0, QStringLiteral("Prefix")).toString(), QStringLiteral("Ctrl+R"));
        // Tested with isNull because a comparison with an empty string would also accept an empty
        // text.
        QVERIFY(copy.value(0, QStringLiteral("Description")).isNull());
        const QStringList replaced{QStringLiteral("VchTypeID"),    QStringLiteral("VchType"),
                                   QStringLiteral("ActiveStatus"), QStringLiteral("ShortKey"),
                                   QStringLiteral("Sufix"),        QStringLiteral("PrimaryCCIDS")};
        // Walks the columns the table really has, so a column added to tblVchType later is
        // compared too unless it is listed as replaced. Names are matched in any case, as
        // PostgreSQL folds unquoted names to lower case.
        for (const QString &column : source.fieldNames()) {
            if (replaced.contains(column, Qt::CaseInsensitive))
                continue;
            QVERIFY2(copy.value(0, column) == source.value(0, column), qPrintable(column));
        }
    }

    // A source that is gone, or whose copy's name is taken (in any case), is passed over; the
    // others are copied in the order asked.
    void copiesSkipMissingSourcesAndTakenNames()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("CCSKIP"));
        const qint64 ccId = saved(*company, {0, QStringLiteral("Annexe"), {}, {}});
        // Takes the name that the copy of source 8 would get, in another case.
        company->execute(QStringLiteral("UPDATE tblVchType SET VchType = 'PAYMENT-annexe' WHERE VchTypeID = 31"));
        const qint64 before = test::rowCount(*company, QStringLiteral("tblVchType"));

        // Source 999 does not exist and the copy of 8 finds its name taken, which leaves 24 and
        // then 7. Asking for 24 before 7 shows that the order asked decides, not the order of the
        // ids.
        const QList<qint64> ids = created(*company, ccId, {24, 999, 8, 7});
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids.at(0) < ids.at(1));
        QCOMPARE(voucherType(*company, ids.at(0)).value(0, QStringLiteral("VchType")).toString(),
                 QStringLiteral("Fees Receipt-Annexe"));
        QCOMPARE(voucherType(*company, ids.at(1)).value(0, QStringLiteral("VchType")).toString(),
                 QStringLiteral("Receipt-Annexe"));
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblVchType")), before + 2);

        // A second run finds every name taken.
        QCOMPARE(created(*company, ccId, {24, 7}), QList<qint64>{});
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblVchType")), before + 2);
    }

    // Source 7 exists, so the missing cost centre 77 is the only cause of the exception. It leaves
    // the helper before the commit, and the row count shows that no copy stayed behind.
    void copiesForACostCentreThatIsGoneCreateNothing()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("CCGONE"));
        const qint64 before = test::rowCount(*company, QStringLiteral("tblVchType"));
        QVERIFY_THROWS_EXCEPTION(CostCentreMissing, created(*company, 77, {7}));
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblVchType")), before);
    }
};

TAVRIN_REGISTER_TEST(CostCentresTest)

using shell::PickEntry;
using tavrin::vouchertypes::IdLimit;
using WhenNone = CostCentreChoice::WhenNone;

// Every window's list of cost centres, read from one company: the model's "<main>" (1) and
// three of our own, named out of their ids' order.
class CostCentreListTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

    // The true switches the limit on even for an empty list, so limitTo({}) allows no cost centre,
    // whereas a choice without a limit allows every one.
    static IdLimit limitTo(const QList<qint64> &ids) { return IdLimit{true, ids}; }

private Q_SLOTS:
    // Qt Test calls this once before the first test function, so the rows are there for every data
    // row below.
    void initTestCase()
    {
        db::Connection &company = m_company.open(QStringLiteral("CCLISTS"));
        // The first element is written as a std::pair to give the list its type; the bare braces
        // after it convert to that type. Sorted by id the names would read branch, annexe, hostel,
        // so a list in id order cannot pass for one in name order.
        for (const auto &[id, name] : {std::pair{9101, "ZQ BRANCH"}, {9102, "ZQ ANNEXE"}, {9103, "ZQ HOSTEL"}})
            db::insertRow(company, QStringLiteral("tblCostCentre"),
                          {{QStringLiteral("CCID"), id}, {QStringLiteral("CCName"), QString::fromLatin1(name)}});
    }
    void cleanupTestCase() { m_company.close(); }

    // The ledger, voucher-type and users windows offer every cost centre; the stock history
    // those the user is not barred from (the users window's -1 bars none); a voucher its
    // type's own, or "<MAIN>" alone when none is left.
    void listsByName_data()
    {
        QTest::addColumn<CostCentreChoice>("choice");
        QTest::addColumn<QList<PickEntry>>("expected");

        const PickEntry main{1, QStringLiteral("<main>")};
        const PickEntry annexe{9102, QStringLiteral("ZQ ANNEXE")};
        const PickEntry branch{9101, QStringLiteral("ZQ BRANCH")};
        const PickEntry hostel{9103, QStringLiteral("ZQ HOSTEL")};
        // Shares id 1 with the stored cost centre but is spelled in capitals, which lets the rows
        // below tell the stand-alone entry from the row read out of the table.
        const PickEntry offeredMain{1, QStringLiteral("<MAIN>")};
        QTest::newRow("every one") << CostCentreChoice{} << QList<PickEntry>{main, annexe, branch, hostel};
        QTest::newRow("less the barred") << CostCentreChoice{.barred = {9101, 1}} << QList<PickEntry>{annexe, hostel};
        // No cost centre has the id -1, so it removes nothing, while 9103 beside it is still
        // barred.
        QTest::newRow("the users window's -1 bars none")
            << CostCentreChoice{.barred = {9103, -1}} << QList<PickEntry>{main, annexe, branch};
        // The limit's own order is not kept, as 9101 comes out before 9103 by name, and 9999,
        // which no cost centre has, is dropped without an error.
        QTest::newRow("the voucher type's own")
            << CostCentreChoice{.only = limitTo({9103, 9101, 9999})} << QList<PickEntry>{branch, hostel};
        // The bar is applied on top of the limit: of 9101 and 9102 only 9101 remains.
        QTest::newRow("its own less the barred")
            << CostCentreChoice{.only = limitTo({9101, 9102}), .barred = {9102}} << QList<PickEntry>{branch};
        QTest::newRow("a type naming none") << CostCentreChoice{.only = limitTo({})} << QList<PickEntry>{};
        // The entry is offered although the limit does not name id 1.
        QTest::newRow("<MAIN> when none is left")
            << CostCentreChoice{.only = limitTo({9999}), .whenNone = WhenNone::Main} << QList<PickEntry>{offeredMain};
        QTest::newRow("<MAIN> for a type naming none")
            << CostCentreChoice{.only = limitTo({}), .whenNone = WhenNone::Main} << QList<PickEntry>{offeredMain};
        // One match, 9102, is enough to keep the extra entry out.
        QTest::newRow("<MAIN> only when none is left")
            << CostCentreChoice{.only = limitTo({9102}), .whenNone = WhenNone::Main} << QList<PickEntry>{annexe};
    }
    void listsByName()
    {
        QFETCH(CostCentreChoice, choice);
        QFETCH(QList<PickEntry>, expected);
        QCOMPARE(CostCentreList(*m_company, choice), expected);
    }

    // The users window, in the shell, reaches the same list through the registry.
    void theShellReadsTheListOnceRegistered()
    {
        const QString name = QString::fromLatin1(shell::PickListCostCentres);
        // Relies on nothing in this process having registered the list earlier. The registration
        // below is not undone, so a test that needs the list absent has to run before this one.
        QVERIFY(shell::ReadPickList(name, *m_company).isEmpty());
        registerCostCentreList();
        // Through the registry the list comes without a choice, so it equals the one with no limit
        // and nobody barred.
        QCOMPARE(shell::ReadPickList(name, *m_company), CostCentreList(*m_company));
    }
};

// The moc include that follows must stay after both classes, because it holds the generated code
// for each Q_OBJECT class declared here.
TAVRIN_REGISTER_TEST(CostCentreListTest)

#include "tst_costcentres.moc"
