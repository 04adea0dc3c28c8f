/*
 * Posts bills and payments for a few parties into a test school's books and checks the outstanding
 * statement made from them. Most tests go through statement(), which reads the books and lays the
 * result out as rows without a window; the window tests call FillOutstanding and inspect the grid.
 * The helpers at the top turn rows into short strings, so one list comparison covers content and
 * order together. Each test adds its own ledgers and postings to the books made in setUp, and any
 * report window it opens is destroyed in tearDown before those books.
 */
#include "OutstandingBooks.h"
#include "ReportGrids.h"
#include "TestCase.h"
#include "TestMain.h"

#include "reports/Outstanding.h"
#include "reports/ReportDrawing.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/UserAction.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::OutstandingRequest;
namespace Col = tavrin::reports::OutstandingCol;

// QTest keeps data columns as QVariants, so both types must be known to Qt's meta-type system
// before addColumn and QFETCH use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tavrin::test::reports::PartyLine)
Q_DECLARE_METATYPE(tavrin::reports::OutstandingRequest)

namespace {

// Amounts in the statement are formatted with this mask, so 50 reads "50.00". The credit limit is
// not: it reads "5000" or "1000.5".
const QString Mask = QStringLiteral("#0.00");
// Expected rows are written as row data, a colon, then the date, delay, amount, paid and balance
// columns. A party row carries its ledger id as row data, here 201, and a customer's credit days
// stand in the delay column.
const QString AshaParty = QStringLiteral("201: ASHA TRADERS | Cr Days: 30 |  |  | ");
// Row data tells the kinds of row apart: -100 is a column heading, -200 a party's total or
// separator, 0 a bill, the grand total or the blank top row, and a positive number a party.
const QString Heading = QStringLiteral("-100: VchDate | DelayedDays | Amount | Paid | Balance");
// The statement begins with this blank row even when no party is listed, so the first party is at
// row 1.
const QString EmptyRow = QStringLiteral("0:  |  |  |  | ");
// The separator has the same row data as a party's total, so row data alone cannot tell the two
// apart.
const QString Separator = QStringLiteral("-200: ____");

// Per party of the statement: its name, the bills left and its total row as
// pending/paid/balance.
QStringList partySummaries(const ui::GridRows &rows)
{
    // Walks the rows once, remembering the party last met and its bills, and writes an entry when
    // that party's total row is reached. Bills of 100 and 60 with 30 paid give "ASHA TRADERS:
    // 100.00 60.00 = 160.00/30.00/130.00". The grand total has row data 0 and so adds no entry.
    QStringList parties;
    QString current;
    QStringList bills;
    for (int row = 0; row < rows.count(); ++row) {
        // Must be tested first: a positive row data is a ledger id, and starting a party has to
        // drop the bills collected for the one before it.
        if (rows.rowData(row) > 0) {
            current = rows.text(row, Col::Date);
            bills.clear();
        } else if (rows.hasValue(row, Col::Delay)) {
            // Only a bill has a number in the delay column; headings have mere text there, which
            // hasValue does not count.
            bills << rows.text(row, Col::Amount);
        } else if (rows.rowData(row) == tavrin::reports::OutstandingTotalRow && rows.text(row, 0) == u"Total") {
            // The text is checked as well as the row data because the separator shares the latter
            // and would otherwise add the party a second time.
            parties << QStringLiteral("%1: %2 = %3/%4/%5")
                           .arg(current, bills.join(u' '), rows.text(row, Col::Amount), rows.text(row, Col::Paid),
                                rows.text(row, Col::Balance));
        }
    }
    return parties;
}

// The ageing layout below its top rows: the periods, and the bills under each as amount@age.
QStringList ageingText(const ui::GridRows &rows)
{
    // Starts at row 3, past the blank row, the party and its heading. Blank spacer rows are
    // skipped, while any other text in the first column is reported as unexpected, so a stray
    // total or separator fails the comparison. The bill test comes before that last branch because
    // a bill has its date in the first column.
    QStringList text;
    for (int row = 3; row < rows.count(); ++row) {
        if (rows.text(row, 0).startsWith(u"Period "))
            text << rows.text(row, 0);
        else if (rows.hasValue(row, Col::Delay))
            text << rows.text(row, Col::Amount) + u'@' + rows.text(row, Col::Delay);
        else if (!rows.text(row, 0).isEmpty())
            text << u"unexpected: "_qs + rows.text(row, 0);
    }
    return text;
}

// A row of the report grid, as tab-separated cells, from the cells given (the rest empty).
QString gridRow(const QStringList &cells, int cols = Col::Count)
{
    // Trailing empty cells must be filled in, since the grid's text has a tab between all columns,
    // used or not. A list longer than cols is left as it is.
    QStringList all = cells;
    while (all.size() < cols)
        all << QString();
    return all.join(u'\t');
}

// The separator text is repeated in every column of its row, unlike other rows, where unused cells
// are empty.
QString separatorRow(int cols = Col::Count)
{
    return QStringList(cols, tavrin::reports::SeparatorText()).join(u'\t');
}

} // namespace

// The outstanding statement on both engines: the oldest bills settled first, the parties it
// leaves out, its filters, the ageing ranges, and what the report window shows.
class OutstandingTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // QPointer turns null when a window is destroyed elsewhere, so tearDown can delete each entry
    // without freeing one twice.
    QList<QPointer<tavrin::reports::frmAccDisplay>> windows;

    // Valid only between setUp and tearDown, as it dereferences school.
    db::Connection &company() { return school->company(); }

    // The address has a line break on purpose: the window test expects it on one line as "12 Hill
    // Road,Ooty". Each test may call this once only, because the ledger id is fixed.
    void addAsha()
    {
        addLedger(company(),
                  {.id = Asha,
                   .name = QStringLiteral("ASHA TRADERS"),
                   .groupId = CustomerGroup,
                   .creditDays = 30,
                   .creditLimit = 5000,
                   .address = QStringLiteral("12 Hill Road\nOoty")});
    }

    // Bills of 100, 50 and 70, and 120 received.
    void addAshaBooks()
    {
        // The receipt of 120 pays off the 100 and takes 20 from the 50, which leaves 30 and 70, a
        // balance of 100. Several tests rest on these figures.
        addAsha();
        billCustomer(company(), Asha, {QDate(2026, 6, 1), 100, 11});
        billCustomer(company(), Asha, {QDate(2026, 7, 1), 50, 12});
        billCustomer(company(), Asha, {QDate(2026, 8, 1), 70, 13});
        receiveFrom(company(), Asha, {QDate(2026, 8, 10), 120, 21});
    }

    // The same request goes to the reading and to the layout, so the filters and the customer or
    // supplier side agree in both.
    ui::GridRows statement(const OutstandingRequest &request)
    {
        return tavrin::reports::OutstandingRows(tavrin::reports::ReadOutstanding(company(), request), request, Mask);
    }

    // The window has no parent and is not freed by the caller; adding it to windows hands it to
    // tearDown.
    tavrin::reports::frmAccDisplay *openWindow()
    {
        auto *window = new tavrin::reports::frmAccDisplay;
        windows << window;
        window->resize(1000, 600);
        // As the report grids of these tests: a row takes the height the drawing gives it,
        // below the least the style would give too.
        window->msgDetails->verticalHeader()->setMinimumSectionSize(0);
        window->show();
        return window;
    }

protected:
    // The tests add the same ledger ids again and again, for every data row too, so they count on
    // new books here. The masters go in before any ledger or bill that refers to them.
    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        addOutstandingMasters(company());
    }

    // The windows are destroyed while the school and its connection still exist. Deleting a null
    // entry does nothing.
    void tearDown() override
    {
        for (const QPointer<tavrin::reports::frmAccDisplay> &window : windows)
            delete window.data();
        windows.clear();
        school.reset();
    }

private Q_SLOTS:
    // What was received settles the oldest bills first: the first bill goes, the second keeps
    // the payment left, every bill its running balance; the party's total and the grand total.
    void settlesTheOldestBillsFirst()
    {
        // Rows are 0 blank, 1 party, 2 heading, 3 and 4 the bills left, 5 the party's total, 6 the
        // separator and 7 the grand total.
        addAshaBooks();

        const ui::GridRows rows = statement({.asOn = AsOn});

        // The balance runs down the bills: 50 - 20 = 30, then 30 + 70 = 100. The total's amount is
        // 120, the bills left only, and its paid figure is the 20 left after the settled bill took
        // 100. A later bill that no payment reaches has an empty paid cell.
        QCOMPARE(
            outstandingText(rows),
            (QStringList{EmptyRow, AshaParty, Heading, u"0: 01-Jul-2026 | 76 | 50.00 | 20.00 | 30.00"_qs,
                         u"0: 01-Aug-2026 | 45 | 70.00 |  | 100.00"_qs, u"-200: Total |  | 120.00 | 20.00 | 100.00"_qs,
                         Separator, u"0:  |  | 120.00 | 20.00 | 100.00"_qs}));
        // Cells hold a number beside their text, and both have to agree.
        QCOMPARE(rows.value(3, Col::Balance), 30.0);
        QCOMPARE(rows.value(5, Col::Paid), 20.0);
        QVERIFY(rows.bold(1, Col::Date));
        QVERIFY(rows.bold(5, Col::Amount));
        QVERIFY(rows.underline(5, Col::Paid));
        // The total row's styling is per cell: its amount is bold and its paid figure underlined,
        // but its balance is not bold.
        QVERIFY(!rows.bold(5, Col::Balance));
    }

    // Each row gives the bills, the payments, an opening, a salesman (0 for no choice) and the
    // statement expected. A PartyLine lists date, amount, document number, salesman, cost centre
    // and whether it is an uncollected cheque. An empty PartyLine as the opening means none is
    // posted.
    void partiesWithoutBillsLeft_data()
    {
        QTest::addColumn<QList<PartyLine>>("bills");
        QTest::addColumn<QList<PartyLine>>("payments");
        QTest::addColumn<PartyLine>("opening");
        QTest::addColumn<qint64>("salesManId");
        QTest::addColumn<QStringList>("expected");

        // The grand total is written even when no party is listed, but the separator is not, as
        // that belongs to a party.
        const QString grandZero = u"0:  |  | 0.00 | 0.00 | 0.00"_qs;
        QTest::newRow("paid in full") << QList<PartyLine>{{QDate(2026, 6, 1), 100, 11}}
                                      << QList<PartyLine>{{QDate(2026, 7, 1), 100, 21}} << PartyLine{} << qint64(0)
                                      << QStringList{EmptyRow, grandZero};
        // The list has always judged a balance to whole units.
        QTest::newRow("a balance under half a unit")
            << QList<PartyLine>{{QDate(2026, 6, 1), 100.4, 11}} << QList<PartyLine>{{QDate(2026, 7, 1), 100, 21}}
            << PartyLine{} << qint64(0) << QStringList{EmptyRow, grandZero};
        // The smallest balance that still lists the party: 100.5 - 100 = 0.5 counts as a whole
        // unit, while the 0.4 of the row above counts as nothing. Once listed, the figures keep
        // their decimals.
        QTest::newRow("a balance of half a unit")
            << QList<PartyLine>{{QDate(2026, 6, 1), 100.5, 11}} << QList<PartyLine>{{QDate(2026, 7, 1), 100, 21}}
            << PartyLine{} << qint64(0)
            << QStringList{EmptyRow,
                           AshaParty,
                           Heading,
                           u"0: 01-Jun-2026 | 106 | 100.50 | 100.00 | 0.50"_qs,
                           u"-200: Total |  | 100.50 | 100.00 | 0.50"_qs,
                           Separator,
                           u"0:  |  | 100.50 | 100.00 | 0.50"_qs};
        // The 100 bill is settled and disappears, and the 50 left over keeps the party listed with
        // a total but no bill rows: 0 - 50 = -50.
        QTest::newRow("paid more than billed")
            << QList<PartyLine>{{QDate(2026, 6, 1), 100, 11}} << QList<PartyLine>{{QDate(2026, 7, 1), 150, 21}}
            << PartyLine{} << qint64(0) << QStringList{EmptyRow,  AshaParty,
                                                       Heading,   u"-200: Total |  | 0.00 | 50.00 | -50.00"_qs,
                                                       Separator, u"0:  |  | 0.00 | 50.00 | -50.00"_qs};
        // With no bill to settle, the whole payment of 150 is left over and shows as a negative
        // balance.
        QTest::newRow("an advance without a bill")
            << QList<PartyLine>{} << QList<PartyLine>{{QDate(2026, 7, 1), 150, 21}} << PartyLine{} << qint64(0)
            << QStringList{EmptyRow,  AshaParty,
                           Heading,   u"-200: Total |  | 0.00 | 150.00 | -150.00"_qs,
                           Separator, u"0:  |  | 0.00 | 150.00 | -150.00"_qs};
        // The balance lists the party; the salesman has neither a bill nor a payment of it.
        QTest::newRow("a balance with nothing of the salesman's")
            << QList<PartyLine>{{QDate(2026, 6, 1), 100, 11, 2}} << QList<PartyLine>{} << PartyLine{} << qint64(3)
            << QStringList{EmptyRow, grandZero};
        // An opening carried at the bill's own date is a bill like any other, though its
        // voucher type has no name.
        QTest::newRow("an opening bill at its own date")
            << QList<PartyLine>{{QDate(2026, 9, 1), 40, 12}} << QList<PartyLine>{{QDate(2026, 7, 1), 30, 21}}
            << PartyLine{QDate(2026, 2, 15), 80} << qint64(0)
            << QStringList{EmptyRow,
                           AshaParty,
                           Heading,
                           u"0: 15-Feb-2026 | 212 | 80.00 | 30.00 | 50.00"_qs,
                           u"0: 01-Sep-2026 | 14 | 40.00 |  | 90.00"_qs,
                           u"-200: Total |  | 120.00 | 30.00 | 90.00"_qs,
                           Separator,
                           u"0:  |  | 120.00 | 30.00 | 90.00"_qs};
        // Only the first bill counts. The 500 and the payment of 60 are flagged as uncollected,
        // and the 70 is dated 20 September, after the 15 September of AsOn. The first bill left
        // shows "0.00" as paid even with no payment, where later bills leave the cell empty.
        QTest::newRow("uncollected cheques and later lines count nowhere")
            << QList<PartyLine>{{QDate(2026, 6, 1), 100, 11},
                                {QDate(2026, 6, 5), 500, 12, 0, MainCentre, true},
                                {QDate(2026, 9, 20), 70, 13}}
            << QList<PartyLine>{{QDate(2026, 7, 1), 60, 21, 0, MainCentre, true}} << PartyLine{} << qint64(0)
            << QStringList{EmptyRow,
                           AshaParty,
                           Heading,
                           u"0: 01-Jun-2026 | 106 | 100.00 | 0.00 | 100.00"_qs,
                           u"-200: Total |  | 100.00 | 0.00 | 100.00"_qs,
                           Separator,
                           u"0:  |  | 100.00 | 0.00 | 100.00"_qs};
    }

    // A party is listed with its bills left, its heading and its total while it has a bill
    // left or something paid; a party whose bills are all settled and who has nothing left
    // over is not listed at all.
    void partiesWithoutBillsLeft()
    {
        QFETCH(QList<PartyLine>, bills);
        QFETCH(QList<PartyLine>, payments);
        QFETCH(PartyLine, opening);
        QFETCH(qint64, salesManId);
        QFETCH(QStringList, expected);
        addAsha();
        for (const PartyLine &bill : bills)
            billCustomer(company(), Asha, bill);
        for (const PartyLine &payment : payments)
            receiveFrom(company(), Asha, payment);
        // A default PartyLine has an invalid date, which is how a data row says that there is no
        // opening.
        if (opening.date.isValid())
            postOpening(company(), Asha, opening.amount, opening.date);

        // The date is the same for all rows, so the delays expected are days up to 15 September
        // 2026, such as 106 for a bill of 1 June.
        QCOMPARE(outstandingText(statement({.asOn = AsOn, .salesManId = salesManId})), expected);
    }

    // Expected entries are in the form partySummaries builds, and their order is compared too. The
    // bills and payments behind them are posted in filters().
    void filters_data()
    {
        QTest::addColumn<OutstandingRequest>("request");
        QTest::addColumn<QStringList>("expected");

        // Bills of 100 and 60 less the 30 received. They belong to different salesmen and cost
        // centres, so the filters below can split them.
        const QString asha = u"ASHA TRADERS: 100.00 60.00 = 160.00/30.00/130.00"_qs;
        const QString bindu = u"BINDU: 200.00 = 200.00/0.00/200.00"_qs;
        const QString chandra = u"CHANDRA: 90.00 = 90.00/0.00/90.00"_qs;
        // Its bills never show; what it was paid shows, as it always has on the customers' side.
        const QString reserved = u"RESERVED LEDGER 45:  = 0.00/25.00/-25.00"_qs;
        QTest::newRow("every customer") << OutstandingRequest{.asOn = AsOn}
                                        << QStringList{asha, bindu, chandra, reserved};
        QTest::newRow("one area") << OutstandingRequest{.asOn = AsOn, .areaId = 2} << QStringList{bindu, chandra};
        // The salesman's own bill of 60 and receipt of 30 are left. The 100 is another salesman's,
        // and parties with nothing of his are not listed.
        QTest::newRow("one salesman's bills and payments")
            << OutstandingRequest{.asOn = AsOn, .salesManId = 3}
            << QStringList{u"ASHA TRADERS: 60.00 = 60.00/30.00/30.00"_qs};
        // The filters add up. The receipt of 30 is the other salesman's, so nothing is paid
        // against the 100. addAsha names no area, so this row relies on a ledger belonging to area
        // 1 by default.
        QTest::newRow("a salesman in an area, one ledger")
            << OutstandingRequest{.ledgerId = Asha, .asOn = AsOn, .areaId = 1, .salesManId = 2}
            << QStringList{u"ASHA TRADERS: 100.00 = 100.00/0.00/100.00"_qs};
        QTest::newRow("one ledger") << OutstandingRequest{.ledgerId = Bindu, .asOn = AsOn} << QStringList{bindu};
        // Only the bill of 60 was posted to the hostel. The receipt of 30 was not, so it does not
        // reduce the balance here.
        QTest::newRow("a ticked cost centre") << OutstandingRequest{.asOn = AsOn, .costCentres = {.selected = {Hostel}}}
                                              << QStringList{u"ASHA TRADERS: 60.00 = 60.00/0.00/60.00"_qs};
        // BINDU's only bill is in the barred centre, which leaves nothing to list for that party;
        // the others are unchanged.
        QTest::newRow("a barred cost centre") << OutstandingRequest{.asOn = AsOn, .costCentres = {.barred = {Annexe}}}
                                              << QStringList{asha, chandra, reserved};
        // Ledger 46 has a bill of 40 and a payment of 10 but is not listed at all, unlike reserved
        // ledger 45 on the customers' side, whose payment still shows.
        QTest::newRow("suppliers") << OutstandingRequest{.asOn = AsOn, .supplier = true}
                                   << QStringList{u"DEEPAK STORES: 500.00 = 500.00/200.00/300.00"_qs};
    }

    // The area chooses parties, the salesman their bills and payments; one ledger, the cost
    // centres, customers or suppliers (their sub-groups with them); the reserved ledgers never
    // show a bill.
    void filters()
    {
        QFETCH(OutstandingRequest, request);
        QFETCH(QStringList, expected);
        addAsha();
        addLedger(company(), {.id = Bindu, .name = u"BINDU"_qs, .groupId = CustomerGroup, .areaId = 2});
        addLedger(company(), {.id = Chandra, .name = u"CHANDRA"_qs, .groupId = DayScholarsGroup, .areaId = 2});
        addLedger(company(), {.id = Deepak, .name = u"DEEPAK STORES"_qs, .groupId = LocalSuppliersGroup});
        // Ledgers 45 and 46 are already in the books, so they are moved under the customers and
        // the suppliers by an update instead of being added.
        company().execute(u"UPDATE tblLedger SET AccountGroupID = ? WHERE LID = ?"_qs, {CustomerGroup, 45});
        company().execute(u"UPDATE tblLedger SET AccountGroupID = ? WHERE LID = ?"_qs, {LocalSuppliersGroup, 46});

        // This bill and the next differ in salesman and cost centre, and the receipt after them
        // carries the second bill's salesman but not its cost centre. The expected figures of the
        // salesman and cost centre rows depend on exactly this split.
        billCustomer(company(), Asha, {QDate(2026, 6, 1), 100, 11, 2});
        billCustomer(company(), Asha, {QDate(2026, 7, 1), 60, 12, 3, Hostel});
        receiveFrom(company(), Asha, {QDate(2026, 7, 10), 30, 21, 3});
        billCustomer(company(), Bindu, {QDate(2026, 8, 1), 200, 13, 2, Annexe});
        billCustomer(company(), Chandra, {QDate(2026, 9, 5), 90, 14});
        billCustomer(company(), 45, {QDate(2026, 8, 1), 75, 15});
        receiveFrom(company(), 45, {QDate(2026, 8, 10), 25, 22});
        billFromSupplier(company(), 46, {QDate(2026, 7, 1), 40, 16});
        payTo(company(), 46, {QDate(2026, 8, 1), 10, 23});
        billFromSupplier(company(), Deepak, {QDate(2026, 7, 1), 500, 17});
        payTo(company(), Deepak, {QDate(2026, 8, 1), 200, 24});

        QCOMPARE(partySummaries(statement(request)), expected);
    }

    // A supplier's terms stand the other way round, his bills are on the debit side, and the
    // latest payment is the last one named.
    void supplierRows()
    {
        addLedger(company(),
                  {.id = Deepak,
                   .name = u"DEEPAK STORES"_qs,
                   .groupId = LocalSuppliersGroup,
                   .creditDays = 15,
                   .creditLimit = 1000.5});
        billFromSupplier(company(), Deepak, {QDate(2026, 7, 1), 500, 17});
        payTo(company(), Deepak, {QDate(2026, 8, 1), 200, 24});
        // Posted last but dated before the other payment, so the check on the last payment shows
        // that the date decides and not the order of entry.
        payTo(company(), Deepak, {QDate(2026, 7, 5), 50, 23});

        const ui::GridRows rows = statement({.asOn = AsOn, .supplier = true});

        // For a supplier the credit days are in the voucher number column and the limit in the
        // delay column; for a customer it is the reverse.
        QCOMPARE(rows.text(1, Col::VchNo), u"Cr Days: 15"_qs);
        QCOMPARE(rows.text(1, Col::Delay), u"Cr Limit: 1000.5"_qs);
        // A supplier's bill reads "By" before the name, a customer's "To".
        QCOMPARE(rows.text(3, Col::Particulars), u"By DEEPAK STORES"_qs);
        QCOMPARE(rows.text(3, Col::LastPayment), u"Payment  24 Dated :  01-Aug-2026 Amt :: 200.00"_qs);
        // Both payments count here, 200 + 50 = 250, though only the later one is named as the last
        // payment.
        QCOMPARE(rows.text(3, Col::Paid), u"250.00"_qs);
        QCOMPARE(rows.text(3, Col::Balance), u"250.00"_qs);
    }

    void ageing_data()
    {
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QStringList>("expected");

        using namespace tavrin::reports;
        // Ranges run from the oldest to the newest, and one without bills still shows its period
        // row. The bill of 45 days is under 0-45, not 45-60.
        QTest::newRow("bills of 45 and 0 days under every range")
            << QList<int>{45, 0} << AgeingRanges()
            << QStringList{u"Period 180-More"_qs, u"Period 120-180"_qs, u"Period  90-120"_qs, u"Period  60-90 "_qs,
                           u"Period  45-60 "_qs,  u"Period   0-45 "_qs, u"10.00@45"_qs,       u"10.00@0"_qs};
        // Tries both sides of each limit: 180 days belongs to 120-180 and 181 to 180-More, 45 to
        // 0-45 and 46 to 45-60. A bill listed twice or lost would change the list.
        QTest::newRow("every bill where the ranges meet in one range")
            << QList<int>{181, 180, 121, 120, 91, 90, 61, 60, 46, 45, 0} << AgeingRanges()
            << QStringList{u"Period 180-More"_qs, u"10.00@181"_qs,      u"Period 120-180"_qs, u"10.00@180"_qs,
                           u"10.00@121"_qs,       u"Period  90-120"_qs, u"10.00@120"_qs,      u"10.00@91"_qs,
                           u"Period  60-90 "_qs,  u"10.00@90"_qs,       u"10.00@61"_qs,       u"Period  45-60 "_qs,
                           u"10.00@60"_qs,        u"10.00@46"_qs,       u"Period   0-45 "_qs, u"10.00@45"_qs,
                           u"10.00@0"_qs};
        QTest::newRow("a bill of 45 days with the two ranges that meet there")
            << QList<int>{45} << QStringList{Ageing46To60, Ageing0To45}
            << QStringList{u"Period  45-60 "_qs, u"Period   0-45 "_qs, u"10.00@45"_qs};
        // The bills of 200 and 10 days fall outside the one range chosen and are left out without
        // a row of their own.
        QTest::newRow("the ranges checked only") << QList<int>{200, 50, 10} << QStringList{Ageing46To60}
                                                 << QStringList{u"Period  45-60 "_qs, u"10.00@50"_qs};
    }

    // Every bill left is under exactly one range: the first takes in the bills of the day,
    // each range the days after the last day of the one below.
    void ageing()
    {
        QFETCH(QList<int>, ages);
        QFETCH(QStringList, ranges);
        QFETCH(QStringList, expected);
        addAsha();
        qint64 document = 10;
        // Dates each bill so that its delay equals the wanted age on AsOn. An age of 0 is a bill
        // of that very day, which is still included.
        for (const int age : ages)
            billCustomer(company(), Asha, {AsOn.addDays(-age), 10, ++document});
        // A settled bill is no one's age.
        billCustomer(company(), Asha, {AsOn.addDays(-400), 35, ++document});
        // The receipt equals the 400-day bill exactly. As that bill is older than all others it
        // takes the whole 35, so the bills of 10 stay untouched and keep their amounts.
        receiveFrom(company(), Asha, {AsOn.addDays(-1), 35, 99});

        const ui::GridRows rows = statement({.asOn = AsOn});
        // The ageing is made from the finished statement rows and not from a second read, so it
        // lists the bills the statement has left.
        const tavrin::reports::OutstandingAgeing ageing = tavrin::reports::OutstandingAgeingRows(rows, ranges);

        QCOMPARE(ageingText(ageing.rows), expected);
        QCOMPARE(outstandingRowText(ageing.rows, 1), AshaParty);
        QCOMPARE(outstandingRowText(ageing.rows, 2), Heading);
        // These row numbers tell the caller which rows to colour, so they must point at the
        // heading and at the period rows of the new layout, not of the statement.
        QCOMPARE(ageing.headingRows, QList<int>{2});
        QCOMPARE(ageing.periodRows.size(), ranges.size());
        for (const int row : ageing.periodRows)
            QVERIFY(ageing.rows.text(row, 0).startsWith(u"Period "));
    }

    // The window: its key, caption and pickers, the cost centres it counts, the rows it draws
    // with their looks, the grey headings over the shading.
    void windowDrawsTheStatement()
    {
        addAshaBooks();
        // Not counted under the cost centres the caller chose.
        billCustomer(company(), Asha, {QDate(2026, 8, 20), 999, 14, 0, Transport});
        auto *window = openWindow();

        // The chosen centres leave out the bill of 999 in the transport centre. Had it counted,
        // the total and the running balance below would change.
        tavrin::reports::FillOutstanding(*window,
                                         {.ledgerId = Asha,
                                          .asOn = AsOn,
                                          .criteria = u"Customer ASHA TRADERS"_qs,
                                          .costCentres = {.selected = {MainCentre, Annexe}}});

        QCOMPARE(window->DisplayType, u"OUTSTANDINGBILL"_qs);
        // The caption is the request's criteria between fixed texts, and its spacing is compared
        // exactly.
        QCOMPARE(window->windowTitle(), u"Outstanding Statement :Customer ASHA TRADERS  as on   15/Sep/2026"_qs);
        // The statement is as on one date, so only the second picker is of use and it carries that
        // date.
        QVERIFY(!window->dtpFrom->isEnabled());
        QCOMPARE(window->dtpTo->date(), AsOn);
        QCOMPARE(window->costCentreFilter().selected, (QList<qint64>{MainCentre, Annexe}));
        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.fixedRows(), 1);
        // The grid has its fixed row on top, so each statement row stands one lower: the party at
        // 2, the heading at 3, the bills at 4 and 5, the total at 6, the separator at 7 and the
        // grand total at 8.
        QCOMPARE(
            test::gridRowsText(grid),
            (QStringList{
                gridRow({}),
                gridRow({}),
                gridRow(
                    {u"ASHA TRADERS"_qs, {}, u"12 Hill Road,Ooty"_qs, u"Cr Limit: 5000"_qs, {}, {}, u"Cr Days: 30"_qs}),
                gridRow({u"VchDate"_qs,
                         u"Particulars"_qs,
                         u"VchType"_qs,
                         u"VchNo"_qs,
                         {},
                         {},
                         u"DelayedDays"_qs,
                         u"Amount"_qs,
                         u"Paid"_qs,
                         u"Balance"_qs,
                         {},
                         u"Last Transaction Details"_qs}),
                gridRow({u"01-Jul-2026"_qs, u"To ASHA TRADERS"_qs, u"Journal"_qs, u"12"_qs, u"12"_qs, u"12"_qs,
                         u"76"_qs, u"50.00"_qs, u"20.00"_qs, u"30.00"_qs, u"201"_qs,
                         u"Receipt  21 Dated :  10-Aug-2026 Amt :: 120.00"_qs}),
                gridRow({u"01-Aug-2026"_qs,
                         u"To ASHA TRADERS"_qs,
                         u"Journal"_qs,
                         u"13"_qs,
                         u"13"_qs,
                         u"13"_qs,
                         u"45"_qs,
                         u"70.00"_qs,
                         {},
                         u"100.00"_qs,
                         u"201"_qs}),
                gridRow({u"Total"_qs, {}, {}, {}, {}, {}, {}, u"120.00"_qs, u"20.00"_qs, u"100.00"_qs}),
                separatorRow(),
                gridRow({{}, {}, {}, {}, {}, {}, {}, u"120.00"_qs, u"20.00"_qs, u"100.00"_qs}),
            }));
        QCOMPARE(grid.rowData(2), Asha);
        QCOMPARE(grid.rowData(3), tavrin::reports::OutstandingHeadingRow);
        QCOMPARE(grid.rowData(4), qint64(0));
        QCOMPARE(grid.rowData(6), tavrin::reports::OutstandingTotalRow);
        QCOMPARE(grid.rowData(7), tavrin::reports::OutstandingTotalRow);
        // The height is defined in twips and drawn in pixels. It can be this small only because
        // openWindow removed the header's minimum section size.
        QCOMPARE(grid.rowHeight(7), shell::TwipsToPixels(tavrin::reports::SeparatorRowTwips));
        QVERIFY(grid.cellFontBold(2, Col::Date));
        QVERIFY(grid.cellFontBold(6, Col::Amount));
        QVERIFY(grid.cellFontUnderline(6, Col::Paid));
        QCOMPARE(grid.valueMatrix(8, Col::Balance), 100.0);
        QCOMPARE(grid.colWidth(Col::RefNo), 0);
        QVERIFY(grid.colWidth(Col::Date) > grid.colWidth(Col::Amount));
        // The heading's grey and black are checked in every column, so a colour set on part of the
        // row is caught.
        for (int col = 0; col < Col::Count; ++col) {
            QCOMPARE(grid.cellBackColor(3, col), QColor(0xC0, 0xC0, 0xC0));
            QCOMPARE(grid.cellForeColor(3, col), QColor(Qt::black));
        }
        // Shading takes the even rows here: row 4 has it and row 5 does not.
        QCOMPARE(grid.cellBackColor(4, Col::Date), tavrin::reports::ShadeColor);
        QVERIFY(grid.cellBackColor(5, Col::Date) != tavrin::reports::ShadeColor);
    }

    // Every party's heading is grey, on the rows the shading takes as on the others.
    void everyHeadingKeepsItsGrey()
    {
        addLedger(company(), {.id = Bindu, .name = u"BINDU"_qs, .groupId = CustomerGroup});
        addLedger(company(), {.id = Chandra, .name = u"CHANDRA"_qs, .groupId = DayScholarsGroup});
        // CHANDRA is billed first but listed second, so the parties do not follow the order of
        // posting.
        billCustomer(company(), Chandra, {QDate(2026, 9, 5), 90, 14});
        billCustomer(company(), Bindu, {QDate(2026, 8, 1), 200, 13});
        auto *window = openWindow();

        tavrin::reports::FillOutstanding(*window, {.asOn = AsOn, .criteria = u"Customer <ALL>"_qs});

        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(test::gridColumnText(grid, Col::Date, 2).mid(0, 8),
                 (QStringList{u"BINDU"_qs, u"VchDate"_qs, u"01-Aug-2026"_qs, u"Total"_qs,
                              tavrin::reports::SeparatorText(), u"CHANDRA"_qs, u"VchDate"_qs, u"05-Sep-2026"_qs}));
        // Row 3 is odd and escapes the shading, while row 8 is even and would take it. Only the
        // second shows that the grey is applied over the shading.
        for (const int row : {3, 8})
            for (int col = 0; col < Col::Count; ++col)
                QCOMPARE(grid.cellBackColor(row, col), QColor(0xC0, 0xC0, 0xC0));
        // Shows that shading was drawn at all; without it the grey of row 8 would prove nothing.
        QCOMPARE(grid.cellBackColor(6, Col::Date), tavrin::reports::ShadeColor);
    }

    // With ranges the window shows the party and heading, then each range in orange with the
    // bills under it.
    void windowDrawsTheAgeing()
    {
        addAshaBooks();
        auto *window = openWindow();

        tavrin::reports::FillOutstanding(*window,
                                         {.ledgerId = Asha,
                                          .asOn = AsOn,
                                          .criteria = u"Customer ASHA TRADERS"_qs,
                                          .ageing = tavrin::reports::AgeingRanges()});

        const ui::FlexGrid &grid = *window->msgDetails;
        const QStringList firstColumn = test::gridColumnText(grid, 0);
        // A blank row follows each period and each bill. The bill of 1 July is 76 days old and so
        // under 60-90, and that of 1 August is 45 days old and under 0-45.
        QCOMPARE(firstColumn,
                 (QStringList{{},
                              {},
                              u"ASHA TRADERS"_qs,
                              u"VchDate"_qs,
                              u"Period 180-More"_qs,
                              {},
                              u"Period 120-180"_qs,
                              {},
                              u"Period  90-120"_qs,
                              {},
                              u"Period  60-90 "_qs,
                              {},
                              u"01-Jul-2026"_qs,
                              {},
                              u"Period  45-60 "_qs,
                              {},
                              u"Period   0-45 "_qs,
                              {},
                              u"01-Aug-2026"_qs,
                              {}}));
        QCOMPARE(grid.textMatrix(12, Col::Amount), u"50.00"_qs);
        QCOMPARE(grid.textMatrix(12, Col::Paid), u"20.00"_qs);
        // Bills keep the running balance of the statement, 30 + 70 = 100; it does not start again
        // in each range.
        QCOMPARE(grid.textMatrix(18, Col::Balance), u"100.00"_qs);
        QVERIFY(grid.cellFontBold(2, Col::Date));
        const QColor orange(0xFF, 0xC0, 0x80);
        // These are the six period rows. All are even, so the orange has to win over the shading,
        // while the bill at row 12 keeps the shade.
        for (const int row : {4, 6, 8, 10, 14, 16}) {
            for (int col = 0; col < Col::Count; ++col) {
                QCOMPARE(grid.cellBackColor(row, col), orange);
                QCOMPARE(grid.cellForeColor(row, col), QColor(Qt::black));
            }
        }
        for (int col = 0; col < Col::Count; ++col)
            QCOMPARE(grid.cellBackColor(3, col), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(grid.cellBackColor(12, Col::Date), tavrin::reports::ShadeColor);
        QCOMPARE(grid.rowData(2), Asha);
        QCOMPARE(grid.rowData(3), tavrin::reports::OutstandingHeadingRow);
    }

    // A read that fails ends the statement: the user is told, and the grid keeps what was
    // drawn before it.
    void aFailingReadIsTold()
    {
        addAshaBooks();
        auto *window = openWindow();
        // Reading the statement needs the voucher types, so taking their table away makes the read
        // fail while the connection itself still works.
        company().execute(u"ALTER TABLE tblVchType RENAME TO tblVchTypeAway"_qs);

        // RunUserAction catches the failure, tells the user and returns false, so the error does
        // not leave the test as an exception.
        const bool ran = shell::RunUserAction(
            [&] { tavrin::reports::FillOutstanding(*window, {.asOn = AsOn, .criteria = u"Customer <ALL>"_qs}); });

        QVERIFY(!ran);
        QCOMPARE(int(school->fixture.messages.takeTexts().size()), 1);
        // The caption and the grid's columns are set before the books are read, so both are
        // already those of the new request when the read fails. No statement row has been added to
        // the grid's two rows.
        QCOMPARE(window->windowTitle(), u"Outstanding Statement :Customer <ALL>  as on   15/Sep/2026"_qs);
        QCOMPARE(window->msgDetails->rows(), 2);
        QCOMPARE(window->msgDetails->cols(), Col::Count);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
TAVRIN_REGISTER_TEST(OutstandingTest)
#include "tst_outstanding.moc"
