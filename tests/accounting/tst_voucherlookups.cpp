/*
 * Exercises the voucher entry lookups against a real company database. A test writes ledgers,
 * voucher rows, students or print schemes, calls a lookup and compares what comes back, usually
 * including its order. The company is opened before and closed after a test, and it brings rows of
 * its own, so the added rows carry high ids and texts beginning with ZQ, and several tests filter
 * the result down to those before comparing. Most cases are table driven: a _data slot lists
 * inputs with expected results, and the slot of the same name runs once for each row.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "accounting/VoucherLookups.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::accounting;
using vouchertypes::IdLimit;

namespace {

// These four values are written to VchTypeID and passed to the lookups as the voucher type. They
// are qint64 because a value streamed into a data row must have exactly the type its column was
// declared with.
constexpr qint64 Receipt = 7;
constexpr qint64 Payment = 8;
constexpr qint64 Contra = 9;
constexpr qint64 Journal = 10;

// Ids and texts well clear of the model company's own rows.
constexpr qint64 GroupA = 901;
constexpr qint64 GroupB = 902;
// Ledgers put in these two groups keep the default GroupName, so the group id is what sets them
// apart from a GroupA ledger.
constexpr qint64 BankGroup = 16;
constexpr qint64 CashGroup = 17;

// Filled by position from brace lists, so the order of the members matters. Trailing members may
// be left out, but a later one can't be set without those before it: {5012, alias, name, GroupA,
// 0, 0} gives the group and a zero rate just to reach active = 0.
struct Ledger
{
    qint64 id;
    QString alias;
    QString name;
    qint64 group = GroupA;
    double tdsPer = 0;
    int active = 1;
    // Independent of group: ledger 5064 sits in GroupA yet is written with the group name NONE,
    // which lets a test vary one without the other.
    QString groupName = QStringLiteral("ZQGROUP");
};

// Leaves Address, MobileNo and blnBillWise unset. Tests that need those columns insert their
// tblLedger row directly.
void addLedger(db::Connection &company, const Ledger &ledger)
{
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), ledger.id},
                   {QStringLiteral("LAliasName"), ledger.alias},
                   {QStringLiteral("LName"), ledger.name},
                   {QStringLiteral("AccountGroupID"), ledger.group},
                   {QStringLiteral("GroupName"), ledger.groupName},
                   {QStringLiteral("TDSPer"), ledger.tdsPer},
                   {QStringLiteral("ActiveStatus"), ledger.active}});
}

// Also filled by position: {21, Receipt, 2, date} is VchID 21, number 2. The default date matters
// to no test except the one that lists vouchers by date, which passes its own.
struct Note
{
    qint64 vchId;
    qint64 vchTypeId;
    qint64 number;
    QDate date = QDate(2026, 4, 10);
};

// One tblNotes row of a voucher (a voucher of several lines is several rows with one VchID).
void addNote(db::Connection &company, const Note &note)
{
    // VchNo and AutoNum get the same number, so these tests don't distinguish which of the two a
    // lookup reads. The ledgers and the amount are fixed because the tests using this helper look
    // at ids, numbers and dates.
    db::insertRow(company, QStringLiteral("tblNotes"),
                  {{QStringLiteral("VchID"), note.vchId},
                   {QStringLiteral("VchTypeID"), note.vchTypeId},
                   {QStringLiteral("VchNo"), note.number},
                   {QStringLiteral("AutoNum"), note.number},
                   {QStringLiteral("VchDate"), note.date},
                   {QStringLiteral("DrLid"), 3},
                   {QStringLiteral("CrLid"), 5001},
                   {QStringLiteral("Amount"), 10.0}});
}

// Sets the limiting flag even for an empty list. That keeps two cases apart: IdLimit{} lets all
// groups through, while limitTo({}) lets none through.
IdLimit limitTo(const QList<qint64> &ids)
{
    return IdLimit{true, ids};
}

// Keeps the order of the rows, so comparing the result also checks the sorting of the lookup.
QStringList aliasesOf(const QList<LedgerSearchRow> &rows)
{
    QStringList aliases;
    for (const LedgerSearchRow &row : rows)
        aliases << row.alias;
    return aliases;
}

QList<qint64> idsOf(const QList<ListEntry> &entries)
{
    QList<qint64> ids;
    for (const ListEntry &entry : entries)
        ids << entry.id;
    return ids;
}

// The entries among the given ids, in the list's own order.
QList<qint64> idsAmong(const QList<ListEntry> &entries, const QList<qint64> &ours)
{
    // The order comes from entries, not from ours, and an id listed twice is kept twice, so a
    // comparison with the expected list catches wrong order and duplicates alike.
    QList<qint64> ids;
    for (const ListEntry &entry : entries)
        if (ours.contains(entry.id))
            ids << entry.id;
    return ids;
}

} // namespace

class VoucherLookupsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    // The test slots insert the same ledger ids for each of their data rows, so they depend on
    // each run starting without the rows the previous one added.
    void setUp() override { m_company.open(QStringLiteral("LOOKUPS")); }
    void tearDown() override { m_company.close(); }
    // Dereferences the shared company, so it may be used only between open and close.
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // The typed text is matched literally, anywhere in the alias or the name, spaces aside in
    // both, without regard to case, by alias.
    void searchMatchesTheTextLiterally_data()
    {
        // The names and types given here must match the QFETCH lines of the test slot, which look
        // the columns up by name at run time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("aliases");

        // Taken as a LIKE wildcard, the percent sign would also let in ZQ50X OFF. ZQ50% OLD does
        // contain the text but is inactive.
        QTest::newRow("percent only itself") << QStringLiteral("Zq50%") << QStringList{QStringLiteral("ZQ50% OFF")};
        // As a wildcard the underscore would match any one character and bring in ZQAXB as well.
        QTest::newRow("underscore only itself") << QStringLiteral("ZqA_B") << QStringList{QStringLiteral("ZQA_B")};
        // The quote must reach the database as data; pasted unescaped into an SQL string it would
        // end that string early.
        QTest::newRow("quote only itself") << QStringLiteral("ZqO'Br") << QStringList{QStringLiteral("ZQO'BRIEN")};
        // The C++ literal is four characters: Z, q, one backslash and n. The backslash must be
        // neither dropped nor read as an escape for the letter after it.
        QTest::newRow("backslash only itself") << QStringLiteral("Zq\\n") << QStringList{QStringLiteral("ZQ\\N")};
        // Without its space the alias is ZQCASHBOOK, which contains zqcashb.
        QTest::newRow("spaces removed from the names")
            << QStringLiteral("zqcashb") << QStringList{QStringLiteral("ZQCASH BOOK")};
        QTest::newRow("a name typed as it is written")
            << QStringLiteral("Zq Cash Book") << QStringList{QStringLiteral("ZQCASH BOOK")};
        // Spaces go from the typed text too: "zq cashb ook" becomes zqcashbook and meets
        // ZQCASHBOOK.
        QTest::newRow("spaces typed where the name has none")
            << QStringLiteral("zq cashb ook") << QStringList{QStringLiteral("ZQCASH BOOK")};
        // Both ledgers match by name, not alias: BoysQuizHostelMess and Girlsquizhostelfund each
        // contain quizhostel. ZQBB is inserted first, so getting ZQAA first shows that the result
        // is sorted by alias.
        QTest::newRow("two words of the name")
            << QStringLiteral("quiz hostel") << QStringList{QStringLiteral("ZQAA"), QStringLiteral("ZQBB")};
        // Once the spaces are removed nothing is left to look for, and the answer is an empty list
        // rather than every ledger.
        QTest::newRow("nothing but spaces") << QStringLiteral("   ") << QStringList{};
        QTest::newRow("by name, anywhere, by alias")
            << QStringLiteral("quizhostel") << QStringList{QStringLiteral("ZQAA"), QStringLiteral("ZQBB")};
        QTest::newRow("several by alias")
            << QStringLiteral("zq5") << QStringList{QStringLiteral("ZQ50% OFF"), QStringLiteral("ZQ50X OFF")};
        QTest::newRow("empty text") << QString() << QStringList{};
    }
    void searchMatchesTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, aliases);
        // The aliases with special characters have near twins that differ in that one place, such
        // as ZQA_B and ZQAXB, so a character wrongly treated as a wildcard shows up as an extra
        // row.
        const QList<Ledger> ledgers{
            {5001, QStringLiteral("ZQ50% OFF"), QStringLiteral("Discount")},
            {5002, QStringLiteral("ZQ50X OFF"), QStringLiteral("Other discount")},
            {5003, QStringLiteral("ZQA_B"), QStringLiteral("Underscore")},
            {5004, QStringLiteral("ZQAXB"), QStringLiteral("Letter")},
            {5005, QStringLiteral("ZQO'BRIEN"), QStringLiteral("Quote")},
            {5006, QStringLiteral("ZQOXBRIEN"), QStringLiteral("No quote")},
            {5007, QStringLiteral("ZQCASH BOOK"), QStringLiteral("Spaced")},
            {5008, QStringLiteral("ZQBB"), QStringLiteral("Boys Quiz Hostel Mess")},
            {5009, QStringLiteral("ZQAA"), QStringLiteral("Girls quizhostel fund")},
            {5010, QStringLiteral("ZQ\\N"), QStringLiteral("Backslash")},
            {5011, QStringLiteral("ZQXN"), QStringLiteral("Letter n")},
            // Neither an inactive ledger nor one of the system's own is ever offered.
            {5012, QStringLiteral("ZQ50% OLD"), QStringLiteral("Old quizhostel"), GroupA, 0, 0},
        };
        for (const Ledger &ledger : ledgers)
            addLedger(company(), ledger);

        // The whole result is compared, unfiltered, so the company's own ledgers must not match
        // any of the typed texts.
        QCOMPARE(aliasesOf(SearchLineLedgers(company(), text, IdLimit{})), aliases);
    }

    void searchKeepsToTheCreditGroups_data()
    {
        QTest::addColumn<IdLimit>("groups");
        QTest::addColumn<QList<qint64>>("ids");

        // Ledger 5003 is in group 903, which none of the limits names, so it appears only in this
        // row.
        QTest::newRow("no limit") << IdLimit{} << QList<qint64>{5001, 5002, 5003};
        QTest::newRow("one group") << limitTo({GroupB}) << QList<qint64>{5002};
        QTest::newRow("two groups") << limitTo({GroupA, GroupB}) << QList<qint64>{5001, 5002};
        QTest::newRow("a limit of no groups") << limitTo({}) << QList<qint64>{};
    }
    void searchKeepsToTheCreditGroups()
    {
        QFETCH(IdLimit, groups);
        QFETCH(QList<qint64>, ids);
        // All three aliases contain zqfees once the spaces are gone, so the group limit alone
        // decides which are found. Their alias order is also their id order.
        addLedger(company(), {5001, QStringLiteral("ZQ FEES A"), QStringLiteral("a"), GroupA});
        addLedger(company(), {5002, QStringLiteral("ZQ FEES B"), QStringLiteral("b"), GroupB});
        addLedger(company(), {5003, QStringLiteral("ZQ FEES C"), QStringLiteral("c"), 903});

        QList<qint64> found;
        for (const LedgerSearchRow &row : SearchLineLedgers(company(), QStringLiteral("zqfees"), groups))
            found << row.id;
        QCOMPARE(found, ids);
    }

    void searchRowCarriesTheLedgersColumns()
    {
        // Inserted directly because addLedger has no address, mobile number or bill-wise flag. The
        // values differ from column to column, so a mix-up between them would show.
        db::insertRow(company(), QStringLiteral("tblLedger"),
                      {{QStringLiteral("LID"), 5020},
                       {QStringLiteral("LAliasName"), QStringLiteral("ZQ SUPPLIER")},
                       {QStringLiteral("LName"), QStringLiteral("Zq Supplies Ltd")},
                       {QStringLiteral("Address"), QStringLiteral("12 Mill Road")},
                       {QStringLiteral("MobileNo"), QStringLiteral("98470 11111")},
                       {QStringLiteral("AccountGroupID"), GroupB},
                       {QStringLiteral("blnBillWise"), 1},
                       {QStringLiteral("ActiveStatus"), 1}});
        const QList<LedgerSearchRow> rows = SearchLineLedgers(company(), QStringLiteral("zqsupp"), IdLimit{});
        // QCOMPARE leaves the slot on a mismatch, so first() below isn't reached with an empty
        // list.
        QCOMPARE(rows.size(), 1);
        const LedgerSearchRow &row = rows.first();
        QCOMPARE(row.id, 5020);
        QCOMPARE(row.name, QStringLiteral("Zq Supplies Ltd"));
        QCOMPARE(row.address, QStringLiteral("12 Mill Road"));
        QCOMPARE(row.mobile, QStringLiteral("98470 11111"));
        QCOMPARE(row.accountGroupId, GroupB);
        QVERIFY(row.billWise);
    }

    void ledgerIdFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("id");

        // Here the whole alias has to match, case aside, unlike the search, which accepts a part
        // of it.
        QTest::newRow("exact alias") << QStringLiteral("ZQ O'NEIL") << qint64(5031);
        QTest::newRow("another case") << QStringLiteral("zq o'neil") << qint64(5031);
        // As a LIKE pattern ZQ% would match all three ledgers. Read literally it matches none, and
        // 0 is the answer for not found.
        QTest::newRow("percent is no wildcard") << QStringLiteral("ZQ%") << qint64(0);
        // ZQXA is there to be caught by mistake: it fits ZQ_A if the underscore stands for any
        // character.
        QTest::newRow("underscore is no wildcard") << QStringLiteral("ZQ_A") << qint64(0);
        QTest::newRow("the underscore ledger itself") << QStringLiteral("ZQ_B") << qint64(5033);
        QTest::newRow("the full name is not the alias") << QStringLiteral("Neil Account") << qint64(0);
        QTest::newRow("unknown") << QStringLiteral("ZQ NOBODY") << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
    }
    void ledgerIdFromName()
    {
        QFETCH(QString, name);
        QFETCH(qint64, id);
        addLedger(company(), {5031, QStringLiteral("ZQ O'NEIL"), QStringLiteral("Neil Account")});
        addLedger(company(), {5032, QStringLiteral("ZQXA"), QStringLiteral("x")});
        addLedger(company(), {5033, QStringLiteral("ZQ_B"), QStringLiteral("y")});
        QCOMPARE(getLedgerIDFromName(company(), name), id);
    }

    // The first line (in line order) whose ledger carries a rate gives the rate; the TDS goes
    // to another ledger of the same rate, the lowest id when several share it.
    void tdsOfTheLines_data()
    {
        QTest::addColumn<QList<qint64>>("lines");
        QTest::addColumn<bool>("found");
        // The rates used (7.25, 3.75 and 9.5) are exact in binary, so finding ledgers of an equal
        // rate isn't disturbed by rounding.
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("lineLedger");
        QTest::addColumn<qint64>("tdsLedger");

        // 5042, 5045 and 5047 all carry 7.25. With 5045 on the line, the others are 5042 and 5047,
        // and the lower one is taken.
        QTest::newRow("shared rate: lowest other id")
            << QList<qint64>{5045} << true << 7.25 << qint64(5045) << qint64(5042);
        // The ledger of the line can't be its own TDS ledger, so 5042 is skipped and the next
        // lowest, 5045, is given.
        QTest::newRow("the line ledger is itself the lowest")
            << QList<qint64>{5042} << true << 7.25 << qint64(5042) << qint64(5045);
        // 0 is a line without a ledger and 5050 has a zero rate, so 5048 is the first to count,
        // with 3.75. The 7.25 of 5045 further on is not considered, and 5049 is the other ledger
        // at 3.75.
        QTest::newRow("lines without a rate are passed over")
            << QList<qint64>{0, 5050, 5048, 5045} << true << 3.75 << qint64(5048) << qint64(5049);
        // The rate is still reported when no other ledger shares it; the TDS ledger is then 0.
        QTest::newRow("nobody shares the rate") << QList<qint64>{5051} << true << 9.5 << qint64(5051) << qint64(0);
        // With found false the last three values are not compared, since the test returns before
        // reaching them.
        QTest::newRow("no line carries a rate") << QList<qint64>{5050, 0} << false << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("no lines") << QList<qint64>{} << false << 0.0 << qint64(0) << qint64(0);
    }
    void tdsOfTheLines()
    {
        QFETCH(QList<qint64>, lines);
        QFETCH(bool, found);
        QFETCH(double, rate);
        QFETCH(qint64, lineLedger);
        QFETCH(qint64, tdsLedger);
        // Written highest id first, so that neither engine's storage order gives the answer.
        addLedger(company(), {5047, QStringLiteral("ZQ TDS 7C"), QStringLiteral("c"), GroupA, 7.25});
        addLedger(company(), {5045, QStringLiteral("ZQ CONTRACTOR"), QStringLiteral("d"), GroupA, 7.25});
        addLedger(company(), {5042, QStringLiteral("ZQ TDS 7A"), QStringLiteral("a"), GroupA, 7.25});
        addLedger(company(), {5049, QStringLiteral("ZQ TDS 3"), QStringLiteral("e"), GroupA, 3.75});
        addLedger(company(), {5048, QStringLiteral("ZQ RENT"), QStringLiteral("f"), GroupA, 3.75});
        addLedger(company(), {5050, QStringLiteral("ZQ PLAIN"), QStringLiteral("g"), GroupA, 0});
        addLedger(company(), {5051, QStringLiteral("ZQ LONE"), QStringLiteral("h"), GroupA, 9.5});

        // The result is empty when no line gives a rate, which is a different answer from a rate
        // without a TDS ledger.
        const std::optional<TdsOfLines> tds = GetTDSPer(company(), lines);
        QCOMPARE(tds.has_value(), found);
        if (!found)
            return;
        // Reached only when found is true and the comparison above has held, so the optional has a
        // value here.
        QCOMPARE(tds->rate, rate);
        QCOMPARE(tds->lineLedgerId, lineLedger);
        QCOMPARE(tds->tdsLedgerId, tdsLedger);
        // Cross-checks the two lookups: asked for the line's ledger alone, LedgerTdsRate must give
        // the rate that GetTDSPer reported.
        QCOMPARE(LedgerTdsRate(company(), tds->lineLedgerId), rate);
    }

    // A type without vouchers proposes number 1 (the starting number is asked for); then the
    // largest number of that type plus one, and the VchID after the largest of every type.
    void proposedNumberAndId()
    {
        // Taken before any note is added, so the expected VchID depends on what the company
        // already holds and is compared with NextVoucherId instead of a fixed number.
        ProposedVoucher first = ProposeNewVoucher(company(), Receipt);
        QCOMPARE(first.number, 1);
        QVERIFY(first.isFirstOfType());
        QCOMPARE(first.vchId, NextVoucherId(company()));

        // Two rows with VchID 3 make one voucher of two lines.
        addNote(company(), {3, Receipt, 4});
        addNote(company(), {3, Receipt, 4});
        addNote(company(), {8, Receipt, 9});
        addNote(company(), {12, Payment, 50});

        // The largest receipt number is 9, so 10 is proposed, though there are just two receipts:
        // gaps are not filled and rows are not counted. The VchID is 13 because the payment holds
        // 12, the largest id of any type.
        const ProposedVoucher receipt = ProposeNewVoucher(company(), Receipt);
        QCOMPARE(receipt.number, 10);
        QVERIFY(!receipt.isFirstOfType());
        QCOMPARE(receipt.vchId, 13);
        QCOMPARE(ProposeNewVoucher(company(), Payment).number, 51);
        // The numbers run separately for each type while the ids are shared: a first journal gets
        // number 1 but still VchID 13.
        const ProposedVoucher journal = ProposeNewVoucher(company(), Journal);
        QCOMPARE(journal.number, 1);
        QVERIFY(journal.isFirstOfType());
        QCOMPARE(journal.vchId, 13);
    }

    void numberBoxEditable_data()
    {
        QTest::addColumn<int>("numberingCode");
        QTest::addColumn<std::optional<ProposedVoucher>>("newEntry");
        QTest::addColumn<std::optional<bool>>("editable");

        // The two differ only in the second value, the number: 1 makes the voucher the first of
        // its type, 6 does not.
        const ProposedVoucher first{4, 1};
        const ProposedVoucher later{4, 6};
        // A first voucher can be edited even under a locking code, because its number is where the
        // series starts.
        QTest::newRow("locked, first of type") << 0 << std::optional(first) << std::optional(true);
        // Codes below zero lock just as 0 does, with the same exception for the first voucher.
        QTest::newRow("locked, negative code, first") << -1 << std::optional(first) << std::optional(true);
        QTest::newRow("locked, later voucher") << 0 << std::optional(later) << std::optional(false);
        // An empty newEntry means an existing voucher is being edited, so the exception for a
        // first voucher can't apply.
        QTest::newRow("locked, editing") << 0 << std::optional<ProposedVoucher>() << std::optional(false);
        QTest::newRow("automatic editable") << 1 << std::optional(later) << std::optional(true);
        QTest::newRow("custom, editing") << 2 << std::optional<ProposedVoucher>() << std::optional(true);
        // An empty result is a third answer beside true and false: the code gives no decision, so
        // the box is to stay as it is.
        QTest::newRow("unknown code: unchanged") << 3 << std::optional(later) << std::optional<bool>();
        // Being first of the type is decided ahead of the code, so even an unknown code gives true
        // here.
        QTest::newRow("unknown code, first of type") << 3 << std::optional(first) << std::optional(true);
    }
    void numberBoxEditable()
    {
        QFETCH(int, numberingCode);
        QFETCH(std::optional<ProposedVoucher>, newEntry);
        QFETCH(std::optional<bool>, editable);
        // The column holds int because the plain literals in the data rows are int; the cast then
        // gives the type the function takes.
        QCOMPARE(NumberBoxEditable(qint16(numberingCode), newEntry), editable);
    }

    void upDownMoves_data()
    {
        QTest::addColumn<qint64>("reference");
        QTest::addColumn<bool>("up");
        QTest::addColumn<std::optional<qint64>>("found");

        // Voucher 5 lies nearer to 2 but is a payment, so the move goes on to receipt 7.
        QTest::newRow("up skips other types") << qint64(2) << true << std::optional<qint64>(7);
        QTest::newRow("down skips other types") << qint64(7) << false << std::optional<qint64>(2);
        // An empty result means there is nothing further that way; the move doesn't wrap round to
        // the other end.
        QTest::newRow("up from the newest") << qint64(11) << true << std::optional<qint64>();
        QTest::newRow("down from the oldest") << qint64(2) << false << std::optional<qint64>();
        // 12 is one above the largest VchID, the id a new entry would have. It isn't stored, yet
        // moving down from it must reach 11.
        QTest::newRow("down from a new entry") << qint64(12) << false << std::optional<qint64>(11);
        // The reference need not exist either: from 3 the next higher receipt is 7.
        QTest::newRow("up from a reference between") << qint64(3) << true << std::optional<qint64>(7);
    }
    void upDownMoves()
    {
        QFETCH(qint64, reference);
        QFETCH(bool, up);
        QFETCH(std::optional<qint64>, found);
        // Voucher 2 has two rows, so moving up from it must pass its second row and not stop at 2
        // again. The receipts are 2, 7 and 11, with payments 5 and 9 between them.
        addNote(company(), {2, Receipt, 1});
        addNote(company(), {2, Receipt, 1});
        addNote(company(), {5, Payment, 1});
        addNote(company(), {7, Receipt, 2});
        addNote(company(), {9, Payment, 2});
        addNote(company(), {11, Receipt, 3});
        QCOMPARE(AdjacentVoucher(company(), Receipt, reference, up), found);
    }

    // The F3 list: each voucher of the type once, from the date on, the largest number first.
    void voucherListFromTheDate()
    {
        // One day before the start date, so it is left out; voucher 21, dated on the start date
        // itself, is kept.
        addNote(company(), {20, Receipt, 1, QDate(2026, 3, 31)});
        addNote(company(), {21, Receipt, 2, QDate(2026, 4, 1)});
        addNote(company(), {21, Receipt, 2, QDate(2026, 4, 1)});
        // Number 10 tells numeric from text order: compared as text, largest first, the list would
        // run 3, 2, 10.
        addNote(company(), {22, Receipt, 10, QDate(2026, 5, 2)});
        addNote(company(), {23, Receipt, 3, QDate(2026, 4, 30)});
        addNote(company(), {24, Payment, 40, QDate(2026, 4, 20)});

        // In the entries the id is the VchID and the text is the voucher number, so the order 22,
        // 23, 21 follows the numbers 10, 3, 2 and not the ids.
        const QList<ListEntry> list = VouchersFrom(company(), Receipt, QDate(2026, 4, 1));
        const QList<ListEntry> expected{
            {22, QStringLiteral("10")}, {23, QStringLiteral("3")}, {21, QStringLiteral("2")}};
        QCOMPARE(list, expected);
        QVERIFY(VouchersFrom(company(), Receipt, QDate(2026, 5, 3)).isEmpty());
    }

    void headerLedgers_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<IdLimit>("groups");
        QTest::addColumn<QList<qint64>>("ours");

        // Ours by alias: ZQ BANK (5063, bank group), ZQ CASH (5062, cash group), ZQ FEES
        // (5061, group A), ZQ NONE (5064, group name NONE); 5065 is inactive.
        QTest::newRow("receipt") << Receipt << IdLimit{} << QList<qint64>{5063, 5062, 5061, 5064};
        QTest::newRow("payment") << Payment << IdLimit{} << QList<qint64>{5063, 5062, 5061, 5064};
        // Without a limit, contra keeps to the bank and cash groups, which drops 5061 and 5064.
        QTest::newRow("contra: cash and bank") << Contra << IdLimit{} << QList<qint64>{5063, 5062};
        QTest::newRow("journal: not group NONE") << Journal << IdLimit{} << QList<qint64>{5063, 5062, 5061};
        QTest::newRow("receipt, debit groups") << Receipt << limitTo({GroupA}) << QList<qint64>{5061, 5064};
        // A limit takes the place of the cash and bank rule: both ledgers found are in GroupA, and
        // neither 5062 nor 5063 is listed.
        QTest::newRow("contra, debit groups") << Contra << limitTo({GroupA}) << QList<qint64>{5061, 5064};
        // For a journal the rule on NONE still holds under a limit, so 5064 goes although its
        // group is allowed.
        QTest::newRow("journal, debit groups") << Journal << limitTo({GroupA}) << QList<qint64>{5061};
        QTest::newRow("a limit of no groups") << Receipt << limitTo({}) << QList<qint64>{};
    }
    void headerLedgers()
    {
        QFETCH(qint64, kind);
        QFETCH(IdLimit, groups);
        QFETCH(QList<qint64>, ours);
        addLedger(company(), {5061, QStringLiteral("ZQ FEES"), QStringLiteral("a"), GroupA});
        addLedger(company(), {5062, QStringLiteral("ZQ CASH"), QStringLiteral("b"), CashGroup});
        addLedger(company(), {5063, QStringLiteral("ZQ BANK"), QStringLiteral("c"), BankGroup});
        addLedger(company(),
                  {5064, QStringLiteral("ZQ NONE"), QStringLiteral("d"), GroupA, 0, 1, QStringLiteral("NONE")});
        // Inactive, so it is expected in none of the rows, though its cash group would suit
        // contra.
        addLedger(company(), {5065, QStringLiteral("ZQ CLOSED"), QStringLiteral("e"), CashGroup, 0, 0});

        const QList<ListEntry> list = HeaderLedgerList(company(), kind, groups);
        // Without a limit the company's own ledgers are in the list too, so only the five added
        // here are compared.
        QCOMPARE(idsAmong(list, {5061, 5062, 5063, 5064, 5065}), ours);
        // Ledgers 45 to 48 must be missing from the list for any type and limit. The message names
        // the id that was found.
        for (qint64 system : {45, 46, 47, 48})
            QVERIFY2(!idsOf(list).contains(system), qPrintable(QString::number(system)));
        // GroupA is used by the added ledgers alone, so under a limit the whole list can be
        // compared and a stray row would fail the test.
        if (groups.limits)
            QCOMPARE(idsOf(list), ours);
    }

    void tdsLedgers()
    {
        // The list goes by alias: ZQ TDS A (5072) comes before ZQ TDS B (5071), against the order
        // of the ids and of the rates.
        addLedger(company(), {5071, QStringLiteral("ZQ TDS B"), QStringLiteral("a"), GroupA, 2});
        addLedger(company(), {5072, QStringLiteral("ZQ TDS A"), QStringLiteral("b"), GroupA, 1});
        // Carries a rate of 2 just like 5071, yet isn't expected, because its group name is
        // SUPPLIER.
        addLedger(company(),
                  {5073, QStringLiteral("ZQ SUPPLIER"), QStringLiteral("c"), GroupA, 2, 1, QStringLiteral("SUPPLIER")});
        // Left out for its zero rate.
        addLedger(company(), {5074, QStringLiteral("ZQ NO TDS"), QStringLiteral("d"), GroupA, 0});
        QCOMPARE(idsAmong(TdsLedgerList(company()), {5071, 5072, 5073, 5074}), (QList<qint64>{5072, 5071}));
    }

    // A missing middle name leaves its gap rather than blanking the entry; contra names none.
    void studentList()
    {
        // Adds the ledger before the student that refers to it. The names are variants so that an
        // empty QVariant can be written as NULL.
        const auto addStudent = [&](qint64 id, qint64 ledger, const QVariant &name, const QVariant &middle,
                                    const QVariant &last, const QString &admission) {
            addLedger(company(), {ledger, QStringLiteral("ZQ STUDENT %1").arg(id), QStringLiteral("s")});
            db::insertRow(company(), QStringLiteral("tblStudent"),
                          {{QStringLiteral("StudentID"), id},
                           {QStringLiteral("LedgerID"), ledger},
                           {QStringLiteral("StudentName"), name},
                           {QStringLiteral("MiddleName"), middle},
                           {QStringLiteral("LastName"), last},
                           {QStringLiteral("AdmissionNo"), admission}});
        };
        // With the middle name missing, the spaces on both sides of it remain, which gives the two
        // spaces in "Zq Riya  Thomas (A12)".
        addStudent(9201, 5081, QStringLiteral("Zq Riya"), QVariant(), QStringLiteral("Thomas"), QStringLiteral("A12"));
        addStudent(9202, 5082, QStringLiteral("Zq Anu"), QStringLiteral("K"), QStringLiteral("Das"),
                   QStringLiteral("7"));

        QList<ListEntry> ours;
        // The id of an entry is the student's ledger, not the StudentID, so the filter looks for
        // 5081 and 5082 rather than 9201 and 9202.
        for (const ListEntry &entry : StudentList(company(), Receipt))
            if (entry.id == 5081 || entry.id == 5082)
                ours << entry;
        // Sorted by name: Anu comes first although Riya was added first.
        const QList<ListEntry> expected{{5082, QStringLiteral("Zq Anu K Das (7)")},
                                        {5081, QStringLiteral("Zq Riya  Thomas (A12)")}};
        QCOMPARE(ours, expected);
        QVERIFY(StudentList(company(), Contra).isEmpty());
    }

    void bankNames()
    {
        // One name is repeated, one row has NULL and one a blank, so the list has to merge the
        // first and leave out the other two.
        for (const QVariant &bank :
             {QVariant(QStringLiteral("ZQ SBI")), QVariant(), QVariant(QStringLiteral("ZQ CANARA")),
              QVariant(QStringLiteral("ZQ SBI")), QVariant(QString(""))}) {
            db::insertRow(company(), QStringLiteral("tblNotes"),
                          {{QStringLiteral("VchID"), 60},
                           {QStringLiteral("VchTypeID"), Receipt},
                           {QStringLiteral("BankName"), bank}});
        }
        // A cash ledger is not a bank, so ZQ PETTY must not be listed; ZQ BANK AC is, through its
        // group.
        addLedger(company(), {5101, QStringLiteral("ZQ PETTY"), QStringLiteral("a"), CashGroup});
        addLedger(company(), {5102, QStringLiteral("ZQ BANK AC"), QStringLiteral("b"), BankGroup});

        const QStringList names = BankNameList(company());
        QStringList ours;
        for (const QString &name : names)
            if (name.startsWith(QStringLiteral("ZQ")))
                ours << name;
        // ZQ BANK AC would sort ahead of ZQ CANARA. Its place at the end shows that the ledgers
        // are appended after the names from the vouchers and not sorted in with them.
        QCOMPARE(ours,
                 (QStringList{QStringLiteral("ZQ CANARA"), QStringLiteral("ZQ SBI"), QStringLiteral("ZQ BANK AC")}));
        // In Qt a null string equals an empty one, so this single check covers names from both
        // NULL and blank rows.
        QVERIFY(!names.contains(QString()));
    }

    // The names as the column compares them: case aside (the first spelling written stands for
    // the others), ordered without regard to case, blanks and NULLs left out, and the bank
    // ledgers after them all.
    void bankNamesFoldCaseAndKeepTheirOrder_data()
    {
        QTest::addColumn<QVariantList>("written");
        QTest::addColumn<QStringList>("expected");
        const QVariant none;
        const QVariant blank = QString(QLatin1String(""));
        // "zq hdfc" and "Zq Axis" are the spellings written first, so they stand for their
        // variants. Axis then sorts before hdfc.
        QTest::newRow("case variants: the first spelling")
            << QVariantList{QStringLiteral("zq hdfc"), QStringLiteral("ZQ HDFC"), QStringLiteral("Zq Axis"),
                            QStringLiteral("ZQ AXIS"), QStringLiteral("zq axis")}
            << QStringList{QStringLiteral("Zq Axis"), QStringLiteral("zq hdfc"), QStringLiteral("ZQ BANK AC")};
        // Sorting by character code would put the names starting with capital ZQ before "zq
        // alpha"; ignoring case gives alpha, beta, Gamma.
        QTest::newRow("ordered without regard to case")
            << QVariantList{QStringLiteral("ZQ beta"), QStringLiteral("zq alpha"), QStringLiteral("ZQ Gamma"),
                            QStringLiteral("zq BETA")}
            << QStringList{QStringLiteral("zq alpha"), QStringLiteral("ZQ beta"), QStringLiteral("ZQ Gamma"),
                           QStringLiteral("ZQ BANK AC")};
        // The repeats are not next to each other, so comparing a row with just the one before it
        // would not remove them.
        QTest::newRow("repeats among blanks and NULLs")
            << QVariantList{none, QStringLiteral("ZQ SBI"), blank, QStringLiteral("ZQ CANARA"),
                            none, QStringLiteral("ZQ SBI"), blank, QStringLiteral("ZQ CANARA")}
            << QStringList{QStringLiteral("ZQ CANARA"), QStringLiteral("ZQ SBI"), QStringLiteral("ZQ BANK AC")};
        QTest::newRow("only blanks and NULLs")
            << QVariantList{blank, none, blank} << QStringList{QStringLiteral("ZQ BANK AC")};
        // The bank ledgers don't depend on the vouchers: with no notes written, the ledger is
        // still offered.
        QTest::newRow("no vouchers") << QVariantList{} << QStringList{QStringLiteral("ZQ BANK AC")};
    }
    void bankNamesFoldCaseAndKeepTheirOrder()
    {
        QFETCH(QVariantList, written);
        QFETCH(QStringList, expected);
        // Each name gets its own VchID, rising in the order written, which makes clear which
        // spelling came first.
        qint64 vchId = 70;
        for (const QVariant &bank : written)
            db::insertRow(company(), QStringLiteral("tblNotes"),
                          {{QStringLiteral("VchID"), vchId++},
                           {QStringLiteral("VchTypeID"), Receipt},
                           {QStringLiteral("BankName"), bank}});
        addLedger(company(), {5102, QStringLiteral("ZQ BANK AC"), QStringLiteral("b"), BankGroup});

        const QStringList names = BankNameList(company());
        QStringList ours;
        // Has to ignore case, as some expected names begin with a small zq and would otherwise be
        // filtered out.
        for (const QString &name : names)
            if (name.startsWith(QStringLiteral("ZQ"), Qt::CaseInsensitive))
                ours << name;
        QCOMPARE(ours, expected);
        QVERIFY(!names.contains(QString()));
    }

    void printSchemes_data()
    {
        // How many of the three voucher schemes the test stores before it asks for the lists.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<ListEntry>>("voucherSchemes");
        QTest::addColumn<QList<ListEntry>>("chequeSchemes");

        // The id of an entry is the DOS flag, 0 or 1, and not a row key, so several entries of one
        // list can share an id.
        const ListEntry windows{0, QStringLiteral("WINDOWS PRINT")};
        const ListEntry dos{1, QStringLiteral("DOS PRINT")};
        QTest::newRow("none") << 0 << QList<ListEntry>{windows, dos}
                              << QList<ListEntry>{{0, QStringLiteral("DEFAULT")}};
        // B RECEIPT and A5 TEXT are stored in that order and come back sorted by name, with the
        // two built-in entries after them.
        QTest::newRow("two: the defaults follow")
            << 2 << QList<ListEntry>{{1, QStringLiteral("A5 TEXT")}, {0, QStringLiteral("B RECEIPT")}, windows, dos}
            << QList<ListEntry>{{0, QStringLiteral("CHQ SBI")}};
        // From two stored schemes to three the built-in entries disappear, so these two rows pin
        // both sides of that limit.
        QTest::newRow("three: no defaults") << 3
                                            << QList<ListEntry>{{1, QStringLiteral("A5 TEXT")},
                                                                {0, QStringLiteral("B RECEIPT")},
                                                                {0, QStringLiteral("C FULL")}}
                                            << QList<ListEntry>{{0, QStringLiteral("CHQ SBI")}};
    }
    void printSchemes()
    {
        QFETCH(int, stored);
        QFETCH(QList<ListEntry>, voucherSchemes);
        QFETCH(QList<ListEntry>, chequeSchemes);
        const auto addScheme = [&](qint64 typeId, const QString &name, int dos) {
            db::insertRow(company(), QStringLiteral("tblPrintScheme"),
                          {{QStringLiteral("VchTypeID"), typeId},
                           {QStringLiteral("SchemeName"), name},
                           {QStringLiteral("BlnDoS"), dos}});
        };
        const qint64 type = 9301;
        const QList<std::pair<QString, int>> schemes{
            {QStringLiteral("B RECEIPT"), 0}, {QStringLiteral("A5 TEXT"), 1}, {QStringLiteral("C FULL"), 0}};
        // Takes the first entries of schemes, so stored must not exceed 3.
        for (int i = 0; i < stored; ++i)
            addScheme(type, schemes.at(i).first, schemes.at(i).second);
        // Cheque schemes are kept under the negated type id, here -9301. With none stored, the
        // cheque list falls back to DEFAULT.
        if (stored > 0)
            addScheme(-type, QStringLiteral("CHQ SBI"), 0);
        // Belongs to the neighbouring type 9302 and must turn up in neither list.
        addScheme(type + 1, QStringLiteral("OTHER TYPE"), 0);

        QCOMPARE(PrintSchemeList(company(), type), voucherSchemes);
        QCOMPARE(ChequeSchemeList(company(), type), chequeSchemes);
    }

    // The edit load reads each row with the names of both its ledgers, in the order written.
    void voucherRowsCarryBothLedgers()
    {
        addLedger(company(), {5091, QStringLiteral("ZQ CASH"), QStringLiteral("a"), CashGroup});
        // Written directly to set blnBillWise, so that the two ledgers of the second row differ in
        // that flag.
        db::insertRow(company(), QStringLiteral("tblLedger"),
                      {{QStringLiteral("LID"), 5092},
                       {QStringLiteral("LAliasName"), QStringLiteral("ZQ PARTY")},
                       {QStringLiteral("LName"), QStringLiteral("b")},
                       {QStringLiteral("blnBillWise"), 1},
                       {QStringLiteral("ActiveStatus"), 1}});
        addLedger(company(), {5093, QStringLiteral("ZQ RENT"), QStringLiteral("c")});
        const auto addRow = [&](qint64 vchId, qint64 dr, qint64 cr, double amount) {
            db::insertRow(company(), QStringLiteral("tblNotes"),
                          {{QStringLiteral("VchID"), vchId},
                           {QStringLiteral("VchTypeID"), Receipt},
                           {QStringLiteral("DrLid"), dr},
                           {QStringLiteral("CrLid"), cr},
                           {QStringLiteral("Amount"), amount},
                           {QStringLiteral("DrCr"), QStringLiteral("Dr")}});
        };
        // A row of voucher 41 is written between the two of voucher 40, so the lookup has to
        // select by VchID and still return 30 before 70.
        addRow(40, 5091, 5093, 30);
        addRow(41, 5091, 5093, 99);
        addRow(40, 5091, 5092, 70);

        const db::Recordset rows = VoucherRows(company(), 40);
        QCOMPARE(rows.recordCount(), 2);
        // LAliasName comes from the ledger in CrLid, here 5093, and lAliasNamec from the one in
        // DrLid, 5091.
        QCOMPARE(rows.value(0, QStringLiteral("LAliasName")).toString(), QStringLiteral("ZQ RENT"));
        QCOMPARE(rows.value(0, QStringLiteral("lAliasNamec")).toString(), QStringLiteral("ZQ CASH"));
        QCOMPARE(rows.value(0, QStringLiteral("Amount")).toDouble(), 30.0);
        QCOMPARE(rows.value(1, QStringLiteral("LAliasName")).toString(), QStringLiteral("ZQ PARTY"));
        // The bill-wise columns pair up the same way: blnBillWiseD belongs to the CrLid ledger
        // 5092, which has the flag, and blnBillWiseC to the DrLid ledger 5091, which was added
        // without it.
        QCOMPARE(rows.value(1, QStringLiteral("blnBillWiseD")).toInt(), 1);
        QCOMPARE(rows.value(1, QStringLiteral("blnBillWiseC")).toInt(), 0);
        QVERIFY(VoucherRows(company(), 42).isEmpty());
    }

    void reconcileDateOfTheVoucher()
    {
        // Particulars holds the voucher id as text, "55", while the lookup is given the number 55.
        db::insertRow(company(), QStringLiteral("tblVoucher"),
                      {{QStringLiteral("MainID"), 9401},
                       {QStringLiteral("VchTypeID"), Receipt},
                       {QStringLiteral("Particulars"), QStringLiteral("55")},
                       {QStringLiteral("ReconcileDate"), QStringLiteral("2026-05-04")}});
        db::insertRow(company(), QStringLiteral("tblVoucher"),
                      {{QStringLiteral("MainID"), 9402},
                       {QStringLiteral("VchTypeID"), Payment},
                       {QStringLiteral("Particulars"), QStringLiteral("56")},
                       {QStringLiteral("ReconcileDate"), QStringLiteral("2026-06-01")}});
        QCOMPARE(VoucherReconcileDate(company(), Receipt, 55).toString(), QStringLiteral("2026-05-04"));
        // Type and id must both match: a payment exists, but under 56, and 56 isn't a receipt.
        // Either way the answer is a null value.
        QVERIFY(VoucherReconcileDate(company(), Payment, 55).isNull());
        QVERIFY(VoucherReconcileDate(company(), Receipt, 56).isNull());
    }
};

// The Q_OBJECT class is defined in a source file and not in a header, so its moc output has to be
// included here, after the class.
TAVRIN_REGISTER_TEST(VoucherLookupsTest)

#include "tst_voucherlookups.moc"
