/*
 * Checks the bill-wise party statements against a small set of company books built anew for the
 * tests: which parties and references are listed, what each balance comes to, and what is left in
 * the work table for other readers. A typical test adds parties, bills, settlements and ledger
 * lines, fills a BillWiseRequest, and compares the returned rows as text. Tests that also look at
 * the work table go through RunBillWiseSettlement and must read it back on the connection that ran
 * the statement, since another connection does not see it. The window tests show the same
 * statements in a frmAccDisplay and check its grid, caption and messages.
 */
#include "BillWiseBooks.h"
#include "ReportSchool.h"
#include "StatementBooks.h"
#include "TestCase.h"
#include "TestMain.h"
#include "Workstations.h"

#include "reports/BillWiseStatements.h"
#include "reports/LedgerSums.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"

#include <QDateEdit>
#include <QPointer>
#include <QTest>

#include <latch>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::BillWiseRequest;
using reports::BillWiseStatement;
using reports::frmAccDisplay;

namespace {

// The date sits between the rows the tests place on either side of it: bills and receipts from May
// to August count, while those of 1 September, 20 September, 1 October and 1 December fall after
// it.
const QDate AsOn(2026, 8, 31);
// These ids are also the first figure in each expected work table row ("201 ACME TRADERS ..."), so
// changing one means changing those texts too.
constexpr qint64 Acme = 201;
constexpr qint64 Beta = 202;
constexpr qint64 Campus = 203;
constexpr qint64 PaperMills = 211;

// The pending references a reader finds in the work table on this connection, read as the
// year-end reads them: the table unqualified, joined to the ledgers, in party order.
QStringList workTableRows(db::Connection &connection)
{
    // The table must already exist on this connection, or the query throws a DbError. An empty
    // list therefore means an existing table without rows. The inner join would drop a row whose
    // party has no ledger.
    const db::Recordset rows = connection.query(
        QStringLiteral("SELECT tblTempBillWise.PartyID, tblLedger.LAliasName, tblTempBillWise.RefNo, "
                       "tblTempBillWise.VchDate, tblTempBillWise.AmountD, tblTempBillWise.AmountC, "
                       "tblTempBillWise.StaffID, tblTempBillWise.CCID FROM tblTempBillWise "
                       "INNER JOIN tblLedger ON tblTempBillWise.PartyID = tblLedger.LID "
                       "ORDER BY tblTempBillWise.PartyID, tblTempBillWise.RefNo"));
    QStringList text;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const auto &row = rows.row(r);
        // The figures go through roundAmount, so a balance of 350 reads "D350" and the unused side
        // reads "C0". The D and C marks show which column held the amount, which a bare figure
        // would not.
        text << QStringLiteral("%1 %2 %3 %4 D%5 C%6 staff %7 cc %8")
                    .arg(row.value(0).toLongLong())
                    .arg(row.value(1).toString(), row.value(2).toString(), shell::DateText(db::toDate(row.value(3))))
                    .arg(shell::roundAmount(row.value(4).toDouble()))
                    .arg(shell::roundAmount(row.value(5).toDouble()))
                    .arg(row.value(6).toLongLong())
                    .arg(row.value(7).toLongLong());
    }
    return text;
}

// What the settlement view shows of one reference: its balance, and for each of its settlement
// rows the connected reference and the settlement (an empty text for a row shown without them).
struct ReferenceBlock
{
    // Text of column 6 in the reference's own row, with two decimals as the settlement view writes
    // it, or "(not listed)" when no such row was found.
    QString balance;
    // One entry per settlement row in grid order, made of columns 4 and 5, for example "R-20 -
    // Receipt | -400.00".
    QStringList settlements;
};

// Works on settlement view rows, which carry the party id as row data. The first row with the
// reference wins, so when two parties use the same text the request has to be narrowed to one of
// them.
ReferenceBlock referenceBlock(const ui::GridRows &rows, const QString &refNo)
{
    // A reference row is the one with its cost centre in column 7; its settlement rows follow,
    // each with the party's id as row data, up to the next reference or the party's total.
    for (int row = 0; row < rows.count(); ++row) {
        // The reference text stands in column 2 even though the heading above it says VchType.
        // Column 7 tells a reference row from the heading, settlement and total rows, where it is
        // blank in this view.
        if (rows.text(row, 7).isEmpty() || rows.text(row, 2) != refNo)
            continue;
        ReferenceBlock block{rows.text(row, 6), {}};
        // Row data 0 marks the party's total, and a filled column 7 marks the next reference.
        // Without both stops the total or a neighbour's rows would be taken as settlements.
        for (int next = row + 1; next < rows.count() && rows.rowData(next) != 0 && rows.text(next, 7).isEmpty(); ++next)
            block.settlements << rowText({rows.text(next, 4), rows.text(next, 5)});
        return block;
    }
    // A missing reference gives this text instead of an empty balance, so a comparison fails
    // readably. filtersReachTheReads compares with the same words to skip such references, so the
    // two must stay alike.
    return {QStringLiteral("(not listed)"), {}};
}

// The parties a statement lists, in its order.
QStringList listedParties(const ui::GridRows &rows)
{
    QStringList names;
    // A party's name stands directly above its column headings, so the row before each "VchDate"
    // is taken. The loop ends one row early because it looks ahead; with no rows it does not run
    // at all.
    for (int row = 0; row + 1 < rows.count(); ++row)
        if (rows.text(row + 1, 0) == QLatin1String("VchDate"))
            names << rows.text(row, 0);
    return names;
}

// A ledgerId of 0 asks for all parties that the rest of the request allows; any other id narrows
// the statement to that ledger. Saving, suppliers, area, staff and cost centres are left at their
// defaults for the caller to set.
BillWiseRequest customersAsOn(const QDate &asOn, qint64 ledgerId = 0)
{
    BillWiseRequest request;
    request.ledgerId = ledgerId;
    request.asOn = asOn;
    return request;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot it is named after. Helpers and the window list therefore stand above the slots section,
// where they are not taken for tests. The tests reuse the same voucher numbers (10, 11, 20, 21),
// so each relies on books that hold nothing from another.
class BillWiseStatementsTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;

    // Usable only between setUp and tearDown, while school is set.
    db::Connection &company() { return school->company(); }

    // ACME is a customer and PAPER MILLS a supplier. Neither has a ledger line yet, so they stay
    // off the lists until a test posts something to them; tests add the other parties themselves.
    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        addParty(company(), Acme, QStringLiteral("ACME TRADERS"));
        addParty(company(), PaperMills, QStringLiteral("PAPER MILLS"), SupplierGroup);
    }

    void tearDown() override
    {
        // The windows go before the school, because they were filled from its connection. A window
        // already destroyed leaves a null QPointer, and deleting null does nothing.
        for (const QPointer<frmAccDisplay> &window : std::as_const(m_windows))
            delete window.data();
        m_windows.clear();
        school.reset();
    }

    // The window has no parent, so m_windows is what gets it deleted in tearDown. Callers must not
    // delete it through a kept raw pointer and then go on using it.
    frmAccDisplay *openWindow()
    {
        auto *window = new frmAccDisplay;
        window->resize(1000, 600);
        window->show();
        m_windows << window;
        return window;
    }

    // ACME's bill A-1 of 1,000 on 4 May, 400 of it settled by receipt R-20 on 1 June.
    void addAcmeBillPartlySettled()
    {
        // The posted helpers write the reference and the party's ledger line together, so the
        // reference total and the ledger balance agree: 1000 - 400 = 600 on both sides. addBill
        // and addSettlement write the reference alone, which lets a test make the two differ.
        addPostedBill(
            company(),
            {.refNo = "A-1", .partyId = Acme, .amount = 1000, .date = QDate(2026, 5, 4), .vchId = 10, .vchNo = "S-10"});
        addPostedSettlement(company(),
                            {.refNo = "A-1",
                             .partyId = Acme,
                             .amount = -400,
                             .date = QDate(2026, 6, 1),
                             .billVchId = 10,
                             .vchId = 20,
                             .vchNo = "R-20"});
    }

    // Guarded pointers, so that a window which goes away before tearDown is not deleted twice.
    QList<QPointer<frmAccDisplay>> m_windows;

private Q_SLOTS:
    // A reference's balance is its amount brought towards zero by its settlements, whatever
    // their sign; the reference rows with something left are what the work table keeps, a
    // debit in AmountD and a credit's size in AmountC.
    void referencesAndTheirBalances_data()
    {
        // Picks both the party that gets the bill (PAPER MILLS or ACME) and the side of the books
        // the request asks for, so the two cannot fall out of step.
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<double>("billAmount");
        QTest::addColumn<QList<double>>("settlements");
        // One text per statement row, cells joined by " | ". The rows run: a blank one, the party
        // with its ledger balance, the headings, each reference followed by its settlements, the
        // total, and a blank one.
        QTest::addColumn<QStringList>("expectedRows");
        QTest::addColumn<QStringList>("expectedSaved");

        // 1000 - 400 - 250 = 350, both for the reference and in the ledger. The "1 | 0" ending the
        // reference row are its cost centre and staff id, the same two values the saved row shows
        // as "staff 0 cc 1".
        QTest::newRow("an invoice settled in part")
            << false << 1000.0 << QList<double>{-400, -250}
            << QStringList{QString(),
                           QStringLiteral("ACME TRADERS |  | 350.00 | 350.00 Dr"),
                           QStringLiteral(
                               "VchDate | VchNo | VchType | Amount | ConnectedRefNos | Settlement | Balance"),
                           QStringLiteral("04-May-2026 | S-10 | INV-1 | 1000.00 | INV-1 |  | 350.00 | 1 | 0"),
                           QStringLiteral(" |  |  |  | R-20 - Receipt | -400.00"),
                           QStringLiteral(" |  |  |  | R-21 - Receipt | -250.00"),
                           QStringLiteral(" |  |  |  |  |  | 350.00"),
                           QString()}
            << QStringList{QStringLiteral("201 ACME TRADERS INV-1 04-May-2026 D350 C0 staff 0 cc 1")};
        // -800 + 300 = -500. The statement keeps the sign, the party's row adds "500.00 Cr", and
        // the work table holds the size 500 in AmountC with AmountD at 0.
        QTest::newRow("a supplier's bill paid in part")
            << true << -800.0 << QList<double>{300}
            << QStringList{QString(),
                           QStringLiteral("PAPER MILLS |  | -500.00 | 500.00 Cr"),
                           QStringLiteral(
                               "VchDate | VchNo | VchType | Amount | ConnectedRefNos | Settlement | Balance"),
                           QStringLiteral("04-May-2026 | S-10 | INV-1 | -800.00 | INV-1 |  | -500.00 | 1 | 0"),
                           QStringLiteral(" |  |  |  | R-20 - Receipt | 300.00"),
                           QStringLiteral(" |  |  |  |  |  | -500.00"),
                           QString()}
            << QStringList{QStringLiteral("211 PAPER MILLS INV-1 04-May-2026 D0 C500 staff 0 cc 1")};
        // 1000 - 600 - 400 = 0. The reference still has its rows in the statement, but with
        // nothing left to settle it puts no row in the work table. A zero ledger balance is
        // written on the credit side, as "0.00 Cr".
        QTest::newRow("a reference fully settled is shown, not kept")
            << false << 1000.0 << QList<double>{-600, -400}
            << QStringList{QString(),
                           QStringLiteral("ACME TRADERS |  | 0.00 | 0.00 Cr"),
                           QStringLiteral(
                               "VchDate | VchNo | VchType | Amount | ConnectedRefNos | Settlement | Balance"),
                           QStringLiteral("04-May-2026 | S-10 | INV-1 | 1000.00 | INV-1 |  | 0.00 | 1 | 0"),
                           QStringLiteral(" |  |  |  | R-20 - Receipt | -600.00"),
                           QStringLiteral(" |  |  |  | R-21 - Receipt | -400.00"),
                           QStringLiteral(" |  |  |  |  |  | 0.00"),
                           QString()}
            << QStringList{};
        // The ledger adds the two debits, 1000 + 400 = 1400, while the reference takes the
        // settlement's size off its amount, 1000 - 400 = 600. This is the one row here where the
        // party's balance and its total differ, so it shows that they are worked out separately.
        QTest::newRow("a settlement of the reference's own sign still reduces it")
            << false << 1000.0 << QList<double>{400}
            << QStringList{QString(),
                           QStringLiteral("ACME TRADERS |  | 1400.00 | 1400.00 Dr"),
                           QStringLiteral(
                               "VchDate | VchNo | VchType | Amount | ConnectedRefNos | Settlement | Balance"),
                           QStringLiteral("04-May-2026 | S-10 | INV-1 | 1000.00 | INV-1 |  | 600.00 | 1 | 0"),
                           QStringLiteral(" |  |  |  | R-20 - Receipt | 400.00"),
                           QStringLiteral(" |  |  |  |  |  | 600.00"),
                           QString()}
            << QStringList{QStringLiteral("201 ACME TRADERS INV-1 04-May-2026 D600 C0 staff 0 cc 1")};
    }

    void referencesAndTheirBalances()
    {
        QFETCH(bool, supplier);
        QFETCH(double, billAmount);
        QFETCH(QList<double>, settlements);
        QFETCH(QStringList, expectedRows);
        QFETCH(QStringList, expectedSaved);

        const qint64 party = supplier ? PaperMills : Acme;
        addPostedBill(company(),
                      {.refNo = QStringLiteral("INV-1"),
                       .partyId = party,
                       .amount = billAmount,
                       .date = QDate(2026, 5, 4),
                       .vchId = 10,
                       .vchNo = QStringLiteral("S-10")});
        // Settlement i gets voucher 20 + i, number R-(20 + i) and the date 1 June plus i days,
        // which is where the expected R-20 and R-21 and their order come from. All of them name
        // voucher 10, the bill, as the one they settle.
        for (int i = 0; i < settlements.size(); ++i)
            addPostedSettlement(company(),
                                {.refNo = QStringLiteral("INV-1"),
                                 .partyId = party,
                                 .amount = settlements.at(i),
                                 .date = QDate(2026, 6, 1 + i),
                                 .billVchId = 10,
                                 .vchId = 20 + i,
                                 .vchNo = QStringLiteral("R-%1").arg(20 + i)});

        BillWiseRequest request = customersAsOn(AsOn);
        request.supplier = supplier;
        request.saveToDatabase = true;
        // The run returns the rows and, with saving on, also fills the work table. Both results
        // are checked from this one call, and the table is read on the same connection.
        const BillWiseStatement statement = reports::RunBillWiseSettlement(company(), request);
        QCOMPARE(rowsText(statement.rows), expectedRows);
        QCOMPARE(workTableRows(company()), expectedSaved);
    }

    // Who the settlement view lists, and who the undated view lists from the same books.
    void partiesListed_data()
    {
        QTest::addColumn<qint64>("ledgerId");
        QTest::addColumn<qint64>("areaId");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QList<qint64>>("costCentres");
        // The two views are read from the same books. Only the ledger id, the cost centres and the
        // date are handed to the undated view, so the area and supplier columns can change this
        // list but not the other.
        QTest::addColumn<QStringList>("settlementView");
        QTest::addColumn<QStringList>("undatedView");

        // The settlement view leaves out CAMPUS CANTEEN, which is not kept bill-wise, and the
        // reserved ledger 45; the undated view lists both. ECHO UNIFORMS and FOXTROT TRAVELS are
        // in neither, having no ledger line that counts. Ledger 45 comes last although its id is
        // the lowest, so the order is by name.
        QTest::newRow("every customer") << qint64(0) << qint64(0) << false << QList<qint64>{}
                                        << QStringList{"ACME TRADERS", "BETA BOOKS", "HOSTEL MESS"}
                                        << QStringList{"ACME TRADERS", "BETA BOOKS", "CAMPUS CANTEEN", "HOSTEL MESS",
                                                       "RESERVED LEDGER 45"};
        // Reserved ledgers are left out of the general list only; naming the id brings this one
        // into the settlement view.
        QTest::newRow("a reserved ledger asked for by its id")
            << qint64(45) << qint64(0) << false << QList<qint64>{} << QStringList{"RESERVED LEDGER 45"}
            << QStringList{"RESERVED LEDGER 45"};
        // Unlike a reserved ledger, a party not kept bill-wise stays out of the settlement view
        // even when its id is given.
        QTest::newRow("a customer not kept bill-wise") << qint64(Campus) << qint64(0) << false << QList<qint64>{}
                                                       << QStringList{} << QStringList{"CAMPUS CANTEEN"};
        // Only BETA BOOKS is given area 2. The undated list is the full one, because no area
        // reaches that view.
        QTest::newRow("one area") << qint64(0) << qint64(2) << false << QList<qint64>{} << QStringList{"BETA BOOKS"}
                                  << QStringList{"ACME TRADERS", "BETA BOOKS", "CAMPUS CANTEEN", "HOSTEL MESS",
                                                 "RESERVED LEDGER 45"};
        // PAPER MILLS is the one supplier with a line. The undated view still lists the customers,
        // since the supplier choice is not passed to it.
        QTest::newRow("the suppliers") << qint64(0) << qint64(0) << true << QList<qint64>{}
                                       << QStringList{"PAPER MILLS"}
                                       << QStringList{"ACME TRADERS", "BETA BOOKS", "CAMPUS CANTEEN", "HOSTEL MESS",
                                                      "RESERVED LEDGER 45"};
        // HOSTEL MESS has its only line under the hostel and the other parties have none there, so
        // both views shrink to it.
        QTest::newRow("one cost centre") << qint64(0) << qint64(0) << false << QList<qint64>{Hostel}
                                         << QStringList{"HOSTEL MESS"} << QStringList{"HOSTEL MESS"};
    }

    void partiesListed()
    {
        QFETCH(qint64, ledgerId);
        QFETCH(qint64, areaId);
        QFETCH(bool, supplier);
        QFETCH(QList<qint64>, costCentres);
        QFETCH(QStringList, settlementView);
        QFETCH(QStringList, undatedView);

        // BETA BOOKS sits in a group under the customers; the reserved ledger is moved among them.
        addGroup(company(), 120, QStringLiteral("BOOKSHOPS"), CustomerGroup, QStringLiteral("Current Asset"));
        // The last arguments are the group, whether the party is kept bill-wise, and the area.
        // Group 120 lies under the customers, so listing BETA shows that subgroups are followed.
        addParty(company(), Beta, QStringLiteral("BETA BOOKS"), 120, true, 2);
        addParty(company(), Campus, QStringLiteral("CAMPUS CANTEEN"), CustomerGroup, false);
        addParty(company(), 204, QStringLiteral("HOSTEL MESS"));
        addParty(company(), 205, QStringLiteral("ECHO UNIFORMS"));
        // Gets no line at all, so that a customer without postings is seen to be left out of both
        // views.
        addParty(company(), 206, QStringLiteral("FOXTROT TRAVELS"));
        // The ledger is already in the books. Making it a bill-wise customer removes every other
        // ground for leaving it out, so its absence from the general settlement list can come only
        // from its being reserved.
        company().execute(QStringLiteral("UPDATE tblLedger SET AccountGroupID = ?, blnBillWise = ? WHERE LID = ?"),
                          {CustomerGroup, 1, 45});
        const QDate day(2026, 5, 2);
        for (const qint64 party : {Acme, Beta, Campus, PaperMills, qint64(45)})
            postParty(company(), party, 100, day);
        postParty(company(), 204, 100, day, Hostel);
        // Lines of a later date count: the party list has no date.
        postParty(company(), Acme, 50, QDate(2026, 12, 1));
        // Only a cheque not yet collected: no line of its own.
        postParty(company(), 205, 100, day, MainCentre, true);

        BillWiseRequest request = customersAsOn(AsOn, ledgerId);
        request.areaId = areaId;
        request.supplier = supplier;
        request.costCentres.selected = costCentres;
        // Both reads take the same ledger id, cost centres and date, so a difference between the
        // lists comes from the views and not from the input.
        QCOMPARE(listedParties(reports::ReadBillWiseSettlement(company(), request).rows), settlementView);
        QCOMPARE(listedParties(reports::ReadBillWise(company(), ledgerId, request.costCentres, AsOn).rows),
                 undatedView);
    }

    // The cost centres, the staff member and the date reach the references, their settlements
    // and the party's balance alike.
    void filtersReachTheReads_data()
    {
        QTest::addColumn<QDate>("asOn");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<QList<qint64>>("barred");
        QTest::addColumn<qint64>("staffId");
        // Each text is a reference, its balance and its settlements in brackets, as in "INV-2
        // 500.00 []" for one with no settlement that counts. A reference that is not listed has no
        // text.
        QTest::addColumn<QStringList>("references");

        const QList<qint64> none;
        // INV-1 is 1000 - 400 - 100 = 500. R-22 is dated 1 September, a day after the statement
        // date, so INV-2 keeps its full 500.
        QTest::newRow("everything up to the date")
            << AsOn << none << none << qint64(0)
            << QStringList{"INV-1 500.00 [R-20 - Receipt | -400.00; R-21 - Receipt | -100.00]", "INV-2 500.00 []"};
        // By 30 September R-22 counts as well, and INV-2 falls to 500 - 200 = 300.
        QTest::newRow("a later date takes the later payment")
            << QDate(2026, 9, 30) << none << none << qint64(0)
            << QStringList{"INV-1 500.00 [R-20 - Receipt | -400.00; R-21 - Receipt | -100.00]",
                           "INV-2 300.00 [R-22 - Receipt | -200.00]"};
        // INV-2 is dated 10 May and the payments June or later, so on 5 May INV-1 stands alone at
        // its full amount.
        QTest::newRow("a date before the second bill")
            << QDate(2026, 5, 5) << none << none << qint64(0) << QStringList{"INV-1 1000.00 []"};
        QTest::newRow("a date before the payments")
            << QDate(2026, 5, 20) << none << none << qint64(0) << QStringList{"INV-1 1000.00 []", "INV-2 500.00 []"};
        // INV-2 belongs to the hostel and drops out. So does R-21, although the bill it settles is
        // kept, which leaves 1000 - 400 = 600.
        QTest::newRow("the main cost centre ticked") << AsOn << QList<qint64>{MainCentre} << none << qint64(0)
                                                     << QStringList{"INV-1 600.00 [R-20 - Receipt | -400.00]"};
        // With two cost centres in these books, barring the hostel must give the same result as
        // ticking the main one; this row takes the other way in.
        QTest::newRow("the hostel barred") << AsOn << none << QList<qint64>{Hostel} << qint64(0)
                                           << QStringList{"INV-1 600.00 [R-20 - Receipt | -400.00]"};
        // INV-2 and R-22 are staff member 8's. R-21 is also 8's but settles INV-1, a bill of staff
        // member 7, so it has no reference row to appear under.
        QTest::newRow("one staff member's bills") << QDate(2026, 9, 30) << none << none << qint64(8)
                                                  << QStringList{"INV-2 300.00 [R-22 - Receipt | -200.00]"};
        // R-21 was taken by staff member 8 and is left out, so INV-1 stands at 600 and not 500.
        // The filter looks at the staff id of the settlement itself as well as that of the bill.
        QTest::newRow("another staff member's")
            << AsOn << none << none << qint64(7) << QStringList{"INV-1 600.00 [R-20 - Receipt | -400.00]"};
    }

    void filtersReachTheReads()
    {
        QFETCH(QDate, asOn);
        QFETCH(QList<qint64>, selected);
        QFETCH(QList<qint64>, barred);
        QFETCH(qint64, staffId);
        QFETCH(QStringList, references);

        addPostedBill(company(),
                      {.refNo = "INV-1",
                       .partyId = Acme,
                       .amount = 1000,
                       .date = QDate(2026, 5, 4),
                       .vchId = 10,
                       .vchNo = "S-10",
                       .staffId = 7});
        addPostedBill(company(),
                      {.refNo = "INV-2",
                       .partyId = Acme,
                       .amount = 500,
                       .date = QDate(2026, 5, 10),
                       .vchId = 11,
                       .vchNo = "S-11",
                       .ccid = Hostel,
                       .staffId = 8});
        addPostedSettlement(company(),
                            {.refNo = "INV-1",
                             .partyId = Acme,
                             .amount = -400,
                             .date = QDate(2026, 6, 1),
                             .billVchId = 10,
                             .vchId = 20,
                             .vchNo = "R-20",
                             .staffId = 7});
        // The one settlement whose cost centre and staff member both differ from its bill's. A
        // filter that reached only the bills would still take its 100 off, and the 600.00 rows
        // would fail.
        addPostedSettlement(company(),
                            {.refNo = "INV-1",
                             .partyId = Acme,
                             .amount = -100,
                             .date = QDate(2026, 6, 2),
                             .billVchId = 10,
                             .vchId = 21,
                             .vchNo = "R-21",
                             .ccid = Hostel,
                             .staffId = 8});
        addPostedSettlement(company(),
                            {.refNo = "INV-2",
                             .partyId = Acme,
                             .amount = -200,
                             .date = QDate(2026, 9, 1),
                             .billVchId = 11,
                             .vchId = 22,
                             .vchNo = "R-22",
                             .ccid = Hostel,
                             .staffId = 8});

        BillWiseRequest request = customersAsOn(asOn);
        // Two empty lists mean no limit on cost centres, as the rows without a selection show.
        request.costCentres = {.selected = selected, .barred = barred};
        request.salesManId = staffId;
        const BillWiseStatement statement = reports::ReadBillWiseSettlement(company(), request);

        QStringList listed;
        // The references are asked for by name in a fixed order, so the comparison covers which
        // are listed and their figures, not the order they have in the statement.
        for (const QString &refNo : {QStringLiteral("INV-1"), QStringLiteral("INV-2")}) {
            const ReferenceBlock block = referenceBlock(statement.rows, refNo);
            if (block.balance != QLatin1String("(not listed)"))
                listed << QStringLiteral("%1 %2 [%3]")
                              .arg(refNo, block.balance, block.settlements.join(QStringLiteral("; ")));
        }
        QCOMPARE(listed, references);
        // The party's row carries its ledger balance under the same cost centres and date.
        QCOMPARE(statement.rows.text(1, 0), QStringLiteral("ACME TRADERS"));
        // The expected figure is worked out without the staff id. For staff member 8 on 30
        // September the party's row shows the whole ledger, 1000 + 500 - 400 - 100 - 200 = 800,
        // above an INV-2 of 300. An absent balance is compared as 0.
        QCOMPARE(statement.rows.value(1, 2),
                 reports::GetLedgerBalance(company(), Acme, asOn, request.costCentres).value_or(0.0));
    }

    // A settlement row shows the reference its connected voucher (the one it names as the
    // bill) first wrote when that is another one, else its own voucher number and type; it
    // counts only when that voucher wrote a row up to the date, and only under the reference
    // exactly as written.
    void connectedReferences_data()
    {
        QTest::addColumn<QString>("settledRef");
        QTest::addColumn<qint64>("billVchId");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("settlementCells");

        // Voucher 10 first wrote INV-1, the very reference being settled, so the row falls back to
        // the receipt's own number and type.
        QTest::newRow("the bill's own reference first")
            << "INV-1" << qint64(10) << "600.00" << QStringList{"R-20 - Receipt | -400.00"};
        // Voucher 12 wrote INV-0 before INV-1, so the row shows INV-0. The 400 still comes off:
        // 1000 - 400 = 600.
        QTest::newRow("another reference of the voucher first")
            << "INV-1" << qint64(12) << "600.00" << QStringList{"INV-0 | -400.00"};
        // No row was written by voucher 99, so the settlement does not count and the balance stays
        // 1000. Its row is still there with both cells blank, which is why one empty text is
        // expected and not an empty list.
        QTest::newRow("a voucher that wrote nothing") << "INV-1" << qint64(99) << "1000.00" << QStringList{QString()};
        // Voucher 13's only row is dated 1 October, after the statement date, so it is treated
        // like a voucher that wrote nothing.
        QTest::newRow("a voucher whose rows come after the date")
            << "INV-1" << qint64(13) << "1000.00" << QStringList{QString()};
        // The connected voucher is the right one here, but "inv-1" is not "INV-1": the row appears
        // blank and takes nothing off the balance.
        QTest::newRow("the reference in another letter case")
            << "inv-1" << qint64(10) << "1000.00" << QStringList{QString()};
    }

    void connectedReferences()
    {
        QFETCH(QString, settledRef);
        QFETCH(qint64, billVchId);
        QFETCH(QString, balance);
        QFETCH(QStringList, settlementCells);

        addBill(company(),
                {.refNo = "INV-1",
                 .partyId = Acme,
                 .amount = 1000,
                 .date = QDate(2026, 5, 4),
                 .vchId = 10,
                 .vchNo = "S-10"});
        // Voucher 12 wrote a reference of its own before it wrote one under INV-1's text.
        addBill(
            company(),
            {.refNo = "INV-0", .partyId = Beta, .amount = 70, .date = QDate(2026, 5, 6), .vchId = 12, .vchNo = "S-12"});
        // This gives BETA a reference with the same text as ACME's. The request below names ACME
        // alone, so referenceBlock, which goes by text, cannot pick up this one.
        addBill(
            company(),
            {.refNo = "INV-1", .partyId = Beta, .amount = 30, .date = QDate(2026, 5, 6), .vchId = 12, .vchNo = "S-12"});
        addBill(company(),
                {.refNo = "INV-9",
                 .partyId = Beta,
                 .amount = 10,
                 .date = QDate(2026, 10, 1),
                 .vchId = 13,
                 .vchNo = "S-13"});
        addSettlement(company(),
                      {.refNo = settledRef,
                       .partyId = Acme,
                       .amount = -400,
                       .date = QDate(2026, 6, 1),
                       .billVchId = billVchId,
                       .vchId = 20,
                       .vchNo = "R-20"});
        // The bills above were added without ledger lines, and a party with none is not listed, so
        // ACME needs this line to appear at all.
        postParty(company(), Acme, 1000, QDate(2026, 5, 4));

        const BillWiseStatement statement = reports::ReadBillWiseSettlement(company(), customersAsOn(AsOn, Acme));
        const ReferenceBlock block = referenceBlock(statement.rows, QStringLiteral("INV-1"));
        QCOMPARE(block.balance, balance);
        QCOMPARE(block.settlements, settlementCells);
    }

    // Two workstations save their pending references at the same moment, each for other
    // parties and dates: each reads back exactly its own, on its own connection, and the
    // company's tables are what they were.
    void twoWorkstationsKeepTheirOwnPendingReferences()
    {
        addParty(company(), Beta, QStringLiteral("BETA BOOKS"));
        addAcmeBillPartlySettled();
        // A cost centre and staff member other than the defaults, so the saved row has to carry
        // both: "staff 5 cc 3".
        addPostedBill(company(),
                      {.refNo = "B-1",
                       .partyId = Beta,
                       .amount = 700,
                       .date = QDate(2026, 7, 1),
                       .vchId = 11,
                       .vchNo = "S-11",
                       .ccid = Hostel,
                       .staffId = 5});
        // Dated after BETA's statement date of 10 August, so it must be missing from that
        // workstation's rows even though it lies before ACME's date of 31 August.
        addPostedBill(
            company(),
            {.refNo = "B-2", .partyId = Beta, .amount = 300, .date = QDate(2026, 8, 20), .vchId = 12, .vchNo = "S-12"});
        // Taken before any run, to show at the end that the statements added no table to the
        // company.
        const QStringList tablesBefore = company().tables();

        // The connection details are copied out here so that the threads need not touch the
        // fixture or the test's own connection; each opens one for itself.
        const db::ServerAddress address = school->fixture.install.address();
        const db::Credentials login = school->fixture.install.credentials();
        const QString catalog = company().catalog();
        const QList<BillWiseRequest> requests{
            {.ledgerId = Acme, .asOn = AsOn, .saveToDatabase = true},
            {.ledgerId = Beta, .asOn = QDate(2026, 8, 10), .saveToDatabase = true},
        };
        // Neither thread reads until both have saved. If the work table were shared, each would
        // then find the other's rows or lose its own; without the wait, one could finish before
        // the other began and the clash would go unseen.
        std::latch bothSaved(2);
        // Sized beforehand, so each thread only assigns to its own element and the list never
        // grows while both are running.
        QList<QStringList> read(2);
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            db::Connection own(address, catalog, login);
            own.open();
            try {
                reports::RunBillWiseSettlement(own, requests.at(number - 1));
            } catch (...) {
                // A run that throws must still count down, or the other thread would wait at the
                // latch for ever. The exception is then passed on so that the failure is reported
                // in errors.
                bothSaved.count_down();
                throw;
            }
            bothSaved.arrive_and_wait();
            read[number - 1] = workTableRows(own);
        });
        // Checked before the rows, so that a thread's own error text is shown and not a puzzling
        // comparison with an empty list.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // A-1 is 1000 - 400 = 600, with nothing of BETA's beside it.
        QCOMPARE(read.at(0), QStringList{"201 ACME TRADERS A-1 04-May-2026 D600 C0 staff 0 cc 1"});
        QCOMPARE(read.at(1), QStringList{"202 BETA BOOKS B-1 01-Jul-2026 D700 C0 staff 5 cc 3"});

        // Neither made a table of the company: another connection has none of that name.
        db::Connection other(address, catalog, login);
        other.open();
        QCOMPARE(other.tables(), tablesBefore);
        QVERIFY(!other.hasTable(reports::BillWiseWorkTable));
        // The unqualified name that works on a saving connection fails on this one, so the table
        // belongs to the connection that made it.
        QVERIFY_THROWS_EXCEPTION(db::DbError, other.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTempBillWise")));
    }

    // Each call empties the work table of the calls before it on the connection, with saving
    // on or off.
    void eachCallEmptiesTheWorkTable()
    {
        addParty(company(), Beta, QStringLiteral("BETA BOOKS"));
        addPostedBill(
            company(),
            {.refNo = "A-1", .partyId = Acme, .amount = 1000, .date = QDate(2026, 5, 4), .vchId = 10, .vchNo = "S-10"});
        // A customer's bill with a negative amount, so this party's pending reference is a credit
        // and lands in AmountC: "D0 C700".
        addPostedBill(
            company(),
            {.refNo = "B-1", .partyId = Beta, .amount = -700, .date = QDate(2026, 7, 1), .vchId = 11, .vchNo = "S-11"});

        BillWiseRequest request = customersAsOn(AsOn, Acme);
        request.saveToDatabase = true;
        reports::RunBillWiseSettlement(company(), request);
        QCOMPARE(workTableRows(company()), QStringList{"201 ACME TRADERS A-1 04-May-2026 D1000 C0 staff 0 cc 1"});

        // Only BETA's row is expected afterwards. If the run added to the table without emptying
        // it, ACME's row would come first.
        request.ledgerId = Beta;
        reports::RunBillWiseSettlement(company(), request);
        QCOMPARE(workTableRows(company()), QStringList{"202 BETA BOOKS B-1 01-Jul-2026 D0 C700 staff 0 cc 1"});

        // With saving off the table is emptied but stays in place: workTableRows would throw if it
        // were gone.
        request.saveToDatabase = false;
        reports::RunBillWiseSettlement(company(), request);
        QCOMPARE(workTableRows(company()), QStringList{});
    }

    // A call that fails says so, and leaves none of an earlier call's rows behind for a reader
    // to take as its own.
    void aFailedCallLeavesNoEarlierRows()
    {
        addPostedBill(
            company(),
            {.refNo = "A-1", .partyId = Acme, .amount = 1000, .date = QDate(2026, 5, 4), .vchId = 10, .vchNo = "S-10"});
        BillWiseRequest request = customersAsOn(AsOn);
        request.saveToDatabase = true;
        reports::RunBillWiseSettlement(company(), request);
        // Makes sure there is an earlier row to lose; without it the empty result at the end would
        // prove nothing.
        QCOMPARE(workTableRows(company()).size(), 1);

        // With its settlements table gone, the next run cannot finish reading and has to throw.
        company().execute(QStringLiteral("DROP TABLE tblBillWiseSettlement"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, reports::RunBillWiseSettlement(company(), request));
        // The table can still be read and is empty, so a reader who overlooks the error gets no
        // rows rather than those of the earlier run.
        QCOMPARE(workTableRows(company()), QStringList{});
    }

    // The settlement view in the window: caption, columns, rows, the grey headings, each
    // party's total green when it agrees with its ledger balance and red when not, and the
    // message once when any does not.
    void settlementViewInTheWindow()
    {
        addParty(company(), Beta, QStringLiteral("BETA BOOKS"));
        addAcmeBillPartlySettled();
        // BETA's ledger has 500 of a 700 bill.
        addBill(
            company(),
            {.refNo = "B-1", .partyId = Beta, .amount = 700, .date = QDate(2026, 7, 1), .vchId = 11, .vchNo = "S-11"});
        postParty(company(), Beta, 500, QDate(2026, 7, 1));

        frmAccDisplay *window = openWindow();
        BillWiseRequest request = customersAsOn(AsOn);
        request.displayString = QStringLiteral("Customer ALL");
        reports::ShowBillWiseSettlement(*window, request);

        QCOMPARE(window->windowTitle(), QStringLiteral("BIllWise Settlement  :Customer ALL  as on   31/Aug/2026"));
        QCOMPARE(window->DisplayType, reports::BillWiseDisplayType);
        QVERIFY(!window->dtpFrom->isEnabled());
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), 12);
        QCOMPARE(grid.fixedRows(), 1);
        // The grid has a fixed row above the statement's own, hence two blank texts at the start
        // and every index one higher than in the returned rows. ACME's total is on row 6 and
        // BETA's on row 11, the rows whose colours are checked below.
        QCOMPARE(rowsText(grid),
                 (QStringList{QString(), QString(), "ACME TRADERS |  | 600.00 | 600.00 Dr",
                              "VchDate | VchNo | VchType | Amount | ConnectedRefNos | Settlement | Balance",
                              "04-May-2026 | S-10 | A-1 | 1000.00 | A-1 |  | 600.00 | 1 | 0",
                              " |  |  |  | R-20 - Receipt | -400.00", " |  |  |  |  |  | 600.00", QString(),
                              "BETA BOOKS |  | 500.00 | 500.00 Dr",
                              "VchDate | VchNo | VchType | Amount | ConnectedRefNos | Settlement | Balance",
                              "01-Jul-2026 | S-11 | B-1 | 700.00 | B-1 |  | 700.00 | 1 | 0", " |  |  |  |  |  | 700.00",
                              QString()}));
        // Party and reference rows carry the party id, the total carries 0. referenceBlock uses
        // that 0 to know where a party's references end.
        QCOMPARE(grid.rowData(2), Acme);
        QCOMPARE(grid.rowData(4), Acme);
        QCOMPARE(grid.rowData(6), qint64(0));
        for (int col = 0; col < 12; ++col) {
            QCOMPARE(grid.cellBackColor(3, col), QColor(192, 192, 192));
            QCOMPARE(grid.cellForeColor(3, col), QColor(Qt::black));
        }
        QVERIFY(grid.colWidth(0) > 0 && grid.colWidth(6) > 0);
        // The columns from 7 on are kept at width 0. Column 7 holds the cost centre and column 8
        // the staff id, which are there for the code and not for the reader.
        for (int col = 7; col < 12; ++col)
            QCOMPARE(grid.colWidth(col), 0);
        // The mask leaves out the vertical part of the alignment, so only left and right are
        // compared.
        QCOMPARE(grid.colAlignment(3) & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignRight));
        QCOMPARE(grid.colAlignment(4) & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignLeft));

        // A failed check inside the lambda returns from the lambda only. The failure is recorded,
        // and the test carries on with the lines after the call.
        const auto checkTotal = [&](int row, const QColor &colour) {
            QCOMPARE(grid.cellBackColor(row, 6), colour);
            QVERIFY(grid.cellFontBold(row, 6));
            QVERIFY(grid.cellFontUnderline(row, 6));
        };
        // ACME's 600 outstanding equals its ledger's 600, so green; BETA's 700 against 500 is red.
        checkTotal(6, QColor(0, 255, 0));
        checkTotal(11, QColor(255, 0, 0));
        // Guards the call to last() below, which needs a list that is not empty.
        QVERIFY(!school->fixture.messages.shown().isEmpty());
        QCOMPARE(school->fixture.messages.shown().last().icon(), 0);
        // Taking the texts also clears them, so the icon is read first and the second showing
        // starts with no messages.
        QCOMPARE(school->fixture.messages.takeTexts(), QStringList{reports::BillWiseMismatchText});

        // Once BETA's ledger has the rest of the bill, nothing disagrees and nothing is said.
        postParty(company(), Beta, 200, QDate(2026, 7, 2));
        // Shown again in the same window: 500 + 200 = 700 now matches the bill, so the red total
        // has to turn green and not keep its old colour.
        reports::ShowBillWiseSettlement(*window, request);
        checkTotal(6, QColor(0, 255, 0));
        checkTotal(11, QColor(0, 255, 0));
        QCOMPARE(school->fixture.messages.takeTexts(), QStringList{});
    }

    // The undated view: every customer with lines under the window's cost centres, bill-wise
    // or not, each balance as on the working date, the references of every date, plain
    // figures and no colours.
    void undatedViewInTheWindow()
    {
        addParty(company(), Campus, QStringLiteral("CAMPUS CANTEEN"), CustomerGroup, false);
        // The half shows how this view writes figures: the bill's amount as "1000.50", but
        // balances plainly, as "350.5".
        addPostedBill(company(),
                      {.refNo = "INV-1",
                       .partyId = Acme,
                       .amount = 1000.5,
                       .date = QDate(2026, 5, 4),
                       .vchId = 10,
                       .vchNo = "S-10"});
        addPostedSettlement(company(),
                            {.refNo = "INV-1",
                             .partyId = Acme,
                             .amount = -400,
                             .date = QDate(2026, 6, 1),
                             .billVchId = 10,
                             .vchId = 20,
                             .vchNo = "R-20"});
        addPostedSettlement(company(),
                            {.refNo = "INV-1",
                             .partyId = Acme,
                             .amount = -250,
                             .date = QDate(2026, 6, 2),
                             .billVchId = 10,
                             .vchId = 21,
                             .vchNo = "R-21",
                             .ccid = Hostel});
        // After the working date: listed, but not in the balance.
        addPostedBill(company(),
                      {.refNo = "INV-2",
                       .partyId = Acme,
                       .amount = 200,
                       .date = QDate(2026, 9, 20),
                       .vchId = 11,
                       .vchNo = "S-11"});
        postParty(company(), Campus, 90, QDate(2026, 5, 1));

        frmAccDisplay *window = openWindow();
        window->SetCostCentreFilter({MainCentre, Hostel});
        // Read after the cost centres are set, so that the later comparison covers only what
        // ShowBillWise does to the caption.
        const QString caption = window->windowTitle();
        reports::ShowBillWise(*window, 0);

        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->DisplayType, reports::BillWiseDisplayType);
        QVERIFY(!window->dtpFrom->isEnabled());
        const ui::FlexGrid &grid = *window->msgDetails;
        // One column more than the settlement view, for the "Settlement Details" heading at the
        // far end.
        QCOMPARE(grid.cols(), 13);
        const QString headings = QStringLiteral("VchDate | VchNo | VchType | Amount | ConnectedRefNos | Settlement | "
                                                "Balance | Amount | Paid | Balance |  |  Settlement Details ...... ");
        // CAMPUS CANTEEN has a ledger balance of 90 and no references, so its block is only a
        // name, headings and a total of 0.
        QCOMPARE(rowsText(grid),
                 (QStringList{QString(), QString(), "ACME TRADERS |  | 350.5", headings,
                              "04-May-2026 | S-10 | INV-1 | 1000.50 | INV-1 |  | 350.5",
                              " |  |  |  | R-20 - Receipt | -400", " |  |  |  | R-21 - Receipt | -250",
                              "20-Sep-2026 | S-11 | INV-2 | 200.00 | INV-2 |  | 200", " |  |  |  |  |  | 550.5",
                              QString(), "CAMPUS CANTEEN |  | 90", headings, " |  |  |  |  |  | 0", QString()}));
        // No row carries a party id in this view, so a helper that relies on row data, as
        // referenceBlock does, cannot be used on it.
        for (int row = 0; row < grid.rows(); ++row)
            QCOMPARE(grid.rowData(row), qint64(0));
        QVERIFY(grid.cellBackColor(3, 0) != QColor(192, 192, 192));
        QVERIFY(grid.colWidth(7) > 0);
        QCOMPARE(grid.colWidth(8), 0);
        QCOMPARE(grid.colAlignment(6) & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignHCenter));

        // The window's cost centres reach the list and the balance.
        window->SetCostCentreFilter({Hostel});
        reports::ShowBillWise(*window, 0);
        // Of ACME's lines only R-21 was posted under the hostel, so the balance is -250.
        QCOMPARE(rowsText(grid).mid(2, 1), QStringList{"ACME TRADERS |  | -250"});
        // The first showing had 14 rows. CAMPUS, with no hostel line, takes its four away, and 10
        // are left: ACME's block has kept its length although its balance has changed.
        QCOMPARE(rowsText(grid).size(), 10);
        // No message comes from either showing, although CAMPUS had 90 in its ledger against a
        // total of 0: this view does not report such differences.
        QVERIFY(school->fixture.messages.takeTexts().isEmpty());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
TAVRIN_REGISTER_TEST(BillWiseStatementsTest)
#include "tst_billwisestatements.moc"
