#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/LedgerPickList.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

constexpr qint64 Customers = 10;
constexpr qint64 Suppliers = 11;
// The model's own supplier, which every list holds beside the test's parties.
constexpr qint64 GeneralSupplier = 101;

struct Party
{
    qint64 id;
    QString alias;
    QString name;
    qint64 group = Suppliers;
    QString groupName = QStringLiteral("SUPPLIER");
    int active = 1;
};

void addParty(db::Connection &company, const Party &party)
{
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), party.id},
                   {QStringLiteral("LAliasName"), party.alias},
                   {QStringLiteral("LName"), party.name},
                   {QStringLiteral("AccountGroupID"), party.group},
                   {QStringLiteral("GroupName"), party.groupName},
                   {QStringLiteral("ACTIVESTATUS"), party.active}});
}

// A group beneath the suppliers (two levels under the current liabilities).
void addSupplierSubGroup(db::Connection &company, qint64 id)
{
    db::insertRow(company, QStringLiteral("tblAccountGroup"),
                  {{QStringLiteral("AccountGroupID"), id},
                   {QStringLiteral("AccountGroup"), QStringLiteral("LOCAL SUPPLIERS")},
                   {QStringLiteral("ParentID"), Suppliers},
                   {QStringLiteral("HID"), QStringLiteral(",11,3,0,")}});
}

QList<qint64> idsOf(const QList<PickListParty> &parties)
{
    QList<qint64> ids;
    for (const PickListParty &party : parties)
        ids << party.id;
    return ids;
}

// The order of aliases with punctuation is the server's collation: compared as sets.
QList<qint64> sortedIds(const QList<PickListParty> &parties)
{
    QList<qint64> ids = idsOf(parties);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class LedgerPickListTest : public tavrin::test::TestCase
{
    Q_OBJECT

private:
    test::SharedCompany m_company;

private Q_SLOTS:
    void initTestCase()
    {
        db::Connection &company = m_company.open(QStringLiteral("PICKLIST"));
        addSupplierSubGroup(company, 60);
        const QList<Party> parties{
            {500, QStringLiteral("O'BRIEN"), QStringLiteral("Sean O'Brien")},
            {501, QStringLiteral("OBRIEN"), QStringLiteral("Obrien Stores")},
            {502, QStringLiteral("50% OFF"), QStringLiteral("Half Price Mart")},
            {503, QStringLiteral("5000 TRADERS"), QStringLiteral("Five Thousand Traders")},
            {504, QStringLiteral("A_B"), QStringLiteral("Underscore Ltd")},
            {505, QStringLiteral("AXB"), QStringLiteral("Axb Ltd")},
            {506, QStringLiteral("BRIGHT STAR"), QStringLiteral("Bright Star Books")},
            {507, QStringLiteral("ANITA"), QStringLiteral("Anita Kumar"), Customers, QStringLiteral("CUSTOMER")},
            {508, QStringLiteral("LOCAL PAPER"), QStringLiteral("Local Paper Co"), 60},
            {514, QStringLiteral("ABACUS"), QStringLiteral("Abacus Books")},
            // Left out: deactivated, outside the customer and supplier branches, or a group
            // name the lists do not take.
            {509, QStringLiteral("CLOSED SHOP"), QStringLiteral("Closed Shop"), Suppliers, QStringLiteral("SUPPLIER"),
             0},
            {510, QStringLiteral("WRONG BRANCH"), QStringLiteral("Wrong Branch"), 7},
            {511, QStringLiteral("OTHER NAMED"), QStringLiteral("Other Named"), Suppliers, QStringLiteral("GENERAL")},
            {512, QStringLiteral("SUBGROUP OTHER"), QStringLiteral("Subgroup Other"), 60, QStringLiteral("GENERAL")},
        };
        for (const Party &party : parties)
            addParty(company, party);
        // A reserved ledger made to look like a supplier still never shows.
        db::updateRow(
            company, QStringLiteral("tblLedger"),
            {{QStringLiteral("AccountGroupID"), Suppliers}, {QStringLiteral("GroupName"), QStringLiteral("SUPPLIER")}},
            db::Where().eq(QStringLiteral("LID"), 45));
    }

    void cleanupTestCase() { m_company.close(); }

    // Active parties whose group lies beneath the current assets or liabilities and whose
    // group name is a party's; customers before suppliers, each by alias.
    void fullLoadTakesActivePartiesOfThePartyGroups()
    {
        const QList<PickListParty> parties = LoadPickListParties(*m_company, true);
        QCOMPARE(sortedIds(parties),
                 (QList<qint64>{GeneralSupplier, 500, 501, 502, 503, 504, 505, 506, 507, 508, 514}));
        QCOMPARE(parties.first().id, 507);
        const QList<qint64> ids = idsOf(parties);
        QVERIFY(ids.indexOf(514) < ids.indexOf(506) && ids.indexOf(506) < ids.indexOf(508));

        // Without every party loaded at login, only the first ten come.
        QCOMPARE(idsOf(LoadPickListParties(*m_company, false)), ids.mid(0, 10));
    }

    // The typed text matches itself only: a quote, "%", "_" and "\" are plain characters,
    // first as the start of the alias (or name), then anywhere in it among the customer and
    // supplier groups themselves.
    void searchMatchesTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QList<qint64>>("found");
        QTest::newRow("quote") << QStringLiteral("O'Brien") << false << QList<qint64>{500};
        QTest::newRow("percent") << QStringLiteral("50%") << false << QList<qint64>{502};
        QTest::newRow("underscore") << QStringLiteral("a_b") << false << QList<qint64>{504};
        // As an escape it would find "ABACUS".
        QTest::newRow("backslash") << QStringLiteral("A\\B") << false << QList<qint64>{};
        QTest::newRow("case and blanks ignored") << QStringLiteral(" brightstar ") << false << QList<qint64>{506};
        QTest::newRow("blank typed") << QStringLiteral("   ") << false << QList<qint64>{};
        QTest::newRow("by name") << QStringLiteral("half") << true << QList<qint64>{502};
        // No alias starts with it: anywhere in the alias, in groups 10 and 11 only, whatever
        // their group name, and never in a sub-group.
        QTest::newRow("inside") << QStringLiteral("BRIEN") << false << QList<qint64>{500, 501};
        QTest::newRow("inside, quote") << QStringLiteral("'BRI") << false << QList<qint64>{500};
        QTest::newRow("inside, any group name") << QStringLiteral("NAMED") << false << QList<qint64>{511};
        QTest::newRow("inside, not in a sub-group") << QStringLiteral("PAPER") << false << QList<qint64>{};
        QTest::newRow("inside, typed blanks dropped") << QStringLiteral("HT S TAR") << false << QList<qint64>{506};
        QTest::newRow("inside, percent") << QStringLiteral("0%") << false << QList<qint64>{502};
        QTest::newRow("deactivated never") << QStringLiteral("CLOSED") << false << QList<qint64>{};
    }
    void searchMatchesTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(bool, byName);
        QFETCH(QList<qint64>, found);
        const QList<PickListParty> parties = SearchPickListParties(
            *m_company, text, byName ? PickSearchMode::Name : PickSearchMode::Alias);
        QCOMPARE(sortedIds(parties), found);
    }

    // The name search of a list that holds every party: the name without its blanks starts
    // with the text, in the list's own group.
    void nameSearchFindsTheFirstPartyOfTheList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("customers");
        QTest::addColumn<qint64>("found");
        QTest::newRow("supplier") << QStringLiteral("BrightStar") << false << qint64(506);
        QTest::newRow("quote") << QStringLiteral("Sean O'B") << false << qint64(0);
        QTest::newRow("quote, no blank") << QStringLiteral("SeanO'B") << false << qint64(500);
        QTest::newRow("percent is literal") << QStringLiteral("%") << false << qint64(0);
        QTest::newRow("customer") << QStringLiteral("anita") << true << qint64(507);
        QTest::newRow("not in the other list") << QStringLiteral("anita") << false << qint64(0);
    }
    void nameSearchFindsTheFirstPartyOfTheList()
    {
        QFETCH(QString, text);
        QFETCH(bool, customers);
        QFETCH(qint64, found);
        QCOMPARE(FindPartyByName(*m_company, text, customers).value_or(0), found);
    }

    // What each column of an item holds depends on the list and on how it was filled.
    void itemTextsByListAndFill_data()
    {
        QTest::addColumn<bool>("customerList");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QStringList>("texts");
        const QString address(210, u'a');
        const QString cut = address.left(200);
        QTest::newRow("supplier, loaded")
            << false << int(PickListFill::FullLoad) << QStringList{"AL", "Name", cut, "2500.5", "TIN9", "044-1"};
        QTest::newRow("supplier, searched")
            << false << int(PickListFill::DatabaseSearch) << QStringList{"AL", "Name", address, "044-1", "TIN9"};
        QTest::newRow("customer, loaded")
            << true << int(PickListFill::FullLoad) << QStringList{"AL", "Name", cut + "044-1", "2500.5", "TIN9", "30"};
        QTest::newRow("customer, searched")
            << true << int(PickListFill::DatabaseSearch) << QStringList{"AL", "Name", address, "2500.5", "TIN9", "30"};
    }
    void itemTextsByListAndFill()
    {
        QFETCH(bool, customerList);
        QFETCH(int, fill);
        QFETCH(QStringList, texts);
        PickListParty party;
        party.id = 7;
        party.alias = QStringLiteral("AL");
        party.name = QStringLiteral("Name");
        party.address = QString(210, u'a');
        party.phone = QStringLiteral("044-1");
        party.taxNo = QStringLiteral("TIN9");
        party.creditLimit = 2500.5;
        party.creditDays = 30;
        QCOMPARE(PickListItemTexts(party, customerList, PickListFill(fill)), texts);
        QCOMPARE(PickListItemTexts(party, customerList, PickListFill(fill)).size(),
                 qMin(PickListColumns(customerList).size(), texts.size()));

        // Null numbers: no credit limit reads "0", no credit days nothing.
        party.creditLimit = QVariant();
        party.creditDays = QVariant();
        const QStringList empty = PickListItemTexts(party, customerList, PickListFill(fill));
        if (customerList) {
            QCOMPARE(empty.at(3), QStringLiteral("0"));
            QCOMPARE(empty.at(5), QString());
        } else if (PickListFill(fill) == PickListFill::FullLoad) {
            QCOMPARE(empty.at(3), QStringLiteral("0"));
        }
    }

    // A party goes to the customers by its group name; a search also sends group 10 there.
    void customersByGroupNameOrTheirGroup()
    {
        PickListParty party;
        party.accountGroupId = Customers;
        party.groupName = QStringLiteral("GENERAL");
        QVERIFY(!IsCustomerEntry(party, PickListFill::FullLoad));
        QVERIFY(IsCustomerEntry(party, PickListFill::DatabaseSearch));
        party.accountGroupId = 60;
        party.groupName = QStringLiteral("customer");
        QVERIFY(IsCustomerEntry(party, PickListFill::FullLoad));
        party.groupName = QStringLiteral("SUPPLIER");
        QVERIFY(!IsCustomerEntry(party, PickListFill::DatabaseSearch));
    }

    // The ledger window's entry text: parts after ">^", the id read from the item key.
    void entryTextAndKeys()
    {
        const std::optional<PickListEntry> entry = ParsePickListEntry(
            QStringLiteral("512>^NEW ALIAS>^New Name>^12 Road 0441>^900>^TIN>^900"));
        QVERIFY(entry);
        QCOMPARE(entry->id, 512);
        QCOMPARE(entry->alias, QStringLiteral("NEW ALIAS"));
        QCOMPARE(entry->subItems, (QStringList{"New Name", "12 Road 0441", "900", "TIN"}));
        QVERIFY(!ParsePickListEntry(QStringLiteral("x>^a>^b>^c>^d>^e")));
        QVERIFY(!ParsePickListEntry(QStringLiteral("5>^a>^b")));
        QCOMPARE(PickListKey(512), QStringLiteral("512Key"));
        QCOMPARE(LedgerIdOfKey(PickListKey(512)), 512);
    }

    // The keyed record finds its keys without regard to case.
    void pickedRecordKeysIgnoreCase()
    {
        PickedRecord record;
        record.set(QStringLiteral("ledgerID"), 7);
        QCOMPARE(record.value(QStringLiteral("LedgerID")).toInt(), 7);
        QVERIFY(record.contains(QStringLiteral("LEDGERID")));
        record.clear();
        QVERIFY(record.isEmpty());
    }
};

TAVRIN_REGISTER_TEST(LedgerPickListTest)

#include "tst_ledgerpicklist.moc"
