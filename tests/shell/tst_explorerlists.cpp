/*
 * Checks how the explorer's lists are built and which of their entries a user gets to see. The
 * fixed lists follow from the settings alone, and ShownEntries turns their slots into the lines on
 * display. The voucher types come from the company's database and are narrowed by active status,
 * rights, cost centres and the state of their parent. What is left is written into the
 * Transactions list and into menu items. The last test covers the key of an entry, in the form
 * that the rights strings of the voucher type test also use.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "shell/AppContext.h"
#include "shell/ExplorerLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

using SettingFlag = bool GlobalSettings::*;

// A derived voucher type under a base kind.
void addVoucherType(db::Connection &company, qint64 id, const QString &name, qint64 parentId, int active,
                    const QVariant &costCentres, int sortOrder = 0, const QString &shortKey = QStringLiteral("<None>"))
{
    // The cost centres are a QVariant so that a type can hold a null as well as a text:
    // voucherTypesListed gives Bus Fees a null and Hostel Fees the text "5". A type whose parent
    // is its own id counts as a base kind, not as a child.
    db::insertRow(company, QStringLiteral("tblVchType"),
                  {{QStringLiteral("VchTypeID"), id},
                   {QStringLiteral("VchType"), name},
                   {QStringLiteral("ParentID"), parentId},
                   {QStringLiteral("ActiveStatus"), active},
                   {QStringLiteral("PrimaryCCIDS"), costCentres},
                   {QStringLiteral("SortOrder"), sortOrder},
                   {QStringLiteral("ShortKey"), shortKey}});
}

// Marks children with "->", so that one flat list of texts shows both the order and which entries
// are children.
QStringList names(const QList<ListedVoucherType> &types)
{
    QStringList result;
    for (const ListedVoucherType &type : types)
        result.append(type.child ? QStringLiteral("->") + type.name : type.name);
    return result;
}

} // namespace

// Most tests here work on plain values; only voucherTypesListed needs a company database and a
// logged-in user, which it sets up for each of its rows.
class ExplorerListsTest : public test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The last slot is never shown and empty slots are skipped, so the gaps the lists keep
    // for entries switched off never show as blank lines.
    void listsShowTheirFilledSlotsTrimmed()
    {
        // Freshly made settings have the optional features switched off, so these are the shortest
        // lists a user can get.
        const ExplorerLists lists = FixedExplorerLists(GlobalSettings{});
        QCOMPARE(ShownEntries(lists.main),
                 QStringList({"Settings", "Masters", "Transactions", "Analysis", "Accounts", "Reports", "User Admin",
                              "Recent", "Tools", "Exit"}));
        QCOMPARE(ShownEntries(lists.settings),
                 QStringList({"Create Company", "Delete Company", "Application Settings", "End Of Year"}));
        QCOMPARE(ShownEntries(lists.analysis),
                 QStringList({"Qel Search", "Search Student", "Student Subwindow", "Edit Window", "Fees History",
                              "Class Shifting", "Cheque Register", "Budget", "Asset Register"}));
        // Only the ends of an entry are trimmed, so the two blanks inside the name stay. Reading
        // with value gives an empty text if the list is too short, and the comparison then fails
        // instead of stopping the program.
        QCOMPARE(ShownEntries(lists.reports).value(1), QStringLiteral("Bus  Reports"));
        QCOMPARE(ShownEntries(lists.masters), QStringList({"Bus", "Fees", "Student", "CourseGroup", "All"}));
        // Entries carry their trailing blanks, the Masters list's none.
        QCOMPARE(lists.main.at(0), QStringLiteral("Settings          "));
        QCOMPARE(lists.masters.at(0), QStringLiteral("Bus"));
        // The second slot is skipped as empty, while the third is filled and dropped for being
        // last. A list must therefore keep one spare slot at its end, or its final entry would
        // vanish.
        QCOMPARE(ShownEntries({QStringLiteral("Shown"), QString(), QStringLiteral("Never shown")}),
                 QStringList({"Shown"}));
    }

    // Each setting switches its entries on in its own list and in All masters, and shows its
    // master menus of the main window; off, all of them go.
    void settingsSwitchEntriesAndMenus_data()
    {
        // The number is an index into the Flags array of the test itself, so the rows and that
        // array have to be kept in the same order.
        QTest::addColumn<int>("flag");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<bool>("inBusList");
        QTest::addColumn<bool>("inStudentList");
        QTest::newRow("bus") << 0 << QStringList{"Bus Stop", "Bus Route", "Carrier"}
                             << QStringList{"mnuBusStop", "mnuBusRoute", "mnuCarrier"} << true << false;
        QTest::newRow("documents") << 1 << QStringList{"Document"} << QStringList{"mnuDocument"} << false << true;
        // Questions belong to neither the bus nor the student list, so the test expects them in
        // All masters only.
        QTest::newRow("questions") << 2 << QStringList{"Question Classification", "Question"}
                                   << QStringList{"mnuQuestionClassification", "mnuQuestion"} << false << false;
        QTest::newRow("certificates") << 3 << QStringList{"Certificate Template"}
                                      << QStringList{"mnuCertificateTemplate"} << false << false;
        QTest::newRow("sms") << 4 << QStringList{"SmsScheme"} << QStringList{"mnuSMSScheme"} << false << false;
        QTest::newRow("cost centres") << 5 << QStringList{"CostCentre"} << QStringList{"mnuCostCentre"} << false
                                      << false;
    }

    void settingsSwitchEntriesAndMenus()
    {
        QFETCH(int, flag);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, menus);
        QFETCH(bool, inBusList);
        QFETCH(bool, inStudentList);
        // Pointers to members let one loop switch any of the settings. Index 0 is the bus setting,
        // as in the "bus" row, and a new setting goes at the end of both.
        static constexpr SettingFlag Flags[] = {&GlobalSettings::BusEnabled,       &GlobalSettings::DocumentsEnabled,
                                                &GlobalSettings::QuestionsEnabled, &GlobalSettings::CertificatesEnabled,
                                                &GlobalSettings::SmsEnabled,       &GlobalSettings::CostCentreEnabled};
        // New settings are made on each pass, so nothing from the pass with the setting on can
        // linger into the one with it off.
        for (const bool on : {true, false}) {
            GlobalSettings settings;
            settings.*Flags[flag] = on;
            const ExplorerLists lists = FixedExplorerLists(settings);
            const QStringList allMasters = ShownEntries(lists.allMasters);
            for (const QString &entry : entries) {
                QCOMPARE(allMasters.contains(entry), on);
                // An entry must be missing from a list it doesn't belong to even when switched on:
                // with documents on, "Document" is expected in the student list and not in the bus
                // list.
                QCOMPARE(ShownEntries(lists.bus).contains(entry), on && inBusList);
                QCOMPARE(ShownEntries(lists.student).contains(entry), on && inStudentList);
            }
            // Every other setting's menus stay hidden.
            for (const MenuSwitch &menu : MasterMenuSwitches(settings))
                QCOMPARE(menu.visible, on && menus.contains(menu.menu));
        }
        // The masters that need no setting are always there.
        const QStringList always = ShownEntries(FixedExplorerLists(GlobalSettings{}).allMasters);
        // The first and last entries are fixed, so switching optional masters on has to place them
        // between these two.
        QCOMPARE(always.first(), QStringLiteral("Admission"));
        QCOMPARE(always.last(), QStringLiteral("VoucherType"));
        QVERIFY(always.contains(QStringLiteral("Ledger")));
    }

    void costCentreTest_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("child");
        QTest::addColumn<bool>("allowed");
        // The filter lists the cost centres a user may not use. A type that names none is not tied
        // to a centre and stays allowed.
        QTest::newRow("none named") << ""
                                    << " where CCID not in (1,2)" << false << true;
        QTest::newRow("no filter") << "3"
                                   << "" << false << true;
        // One usable centre is enough: 1 is excluded, but 3 is not.
        QTest::newRow("one allowed") << "1,3"
                                     << " where CCID not in (1,2)" << false << true;
        QTest::newRow("all excluded") << "1,2"
                                      << " where CCID not in (1,2)" << false << false;
        // The trailing comma leaves a blank item, which must not count as a usable centre; the
        // only real one, 1, is excluded.
        QTest::newRow("blank item names none") << "1,"
                                               << " where CCID not in (1)" << false << false;
        // For a parent, 0 is a centre like the others, and as the filter doesn't exclude it, the
        // type is allowed.
        QTest::newRow("parent zero counts") << "0"
                                            << " where CCID not in (1)" << false << true;
        // For a child, 0 is passed over and the excluded 1 is all that remains. If the 0 counted
        // as it does for a parent, the child would be allowed.
        QTest::newRow("child zero skipped") << "0,1"
                                            << " where CCID not in (1)" << true << false;
        // Once the 0 is passed over the child has no centre left to allow it, so it is refused.
        QTest::newRow("child zero alone") << "0"
                                          << "" << true << false;
        // The 0 is passed over again, but 4 is not excluded, so the child is allowed.
        QTest::newRow("child allowed") << "0,4"
                                       << " where CCID not in (1)" << true << true;
    }

    void costCentreTest()
    {
        QFETCH(QString, primary);
        QFETCH(QString, filter);
        QFETCH(bool, child);
        QFETCH(bool, allowed);
        QCOMPARE(CostCentresAllow(primary, filter, child), allowed);
    }

    // The voucher types listed for a user, on the model company with derived types of the
    // fee receipt (24, primary cost centre 1) added: one per cost centre, one inactive.
    void voucherTypesListed_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("receiptActive");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("hidden");
        const QStringList derived{"->Hostel Fees", "->Bus Fees"};
        // An administrator is not held back by cost centres: centres 1 and 5 are excluded, yet
        // Fees Receipt and Hostel Fees are listed. Being inactive still hides Closed Fees, and
        // some kinds, such as Time Table and Sales, are expected for nobody.
        QTest::newRow("admin sees every active one")
            << true << ""
            << " where CCID not in (1,5,6)" << true
            << QStringList{"Fees Receipt", "->Hostel Fees", "->Bus Fees", "Receipt", "Class", "SMSSender"}
            << QStringList{"->Closed Fees", "Time Table", "ClassShifting", "Sales"};
        // Each type fails or passes for its own reason. Hostel Fees has the right 101Key but sits
        // in excluded centre 5, Closed Fees has 103Key but is inactive, and Class has no right at
        // all. Bus Fees has its right and no centre, so it is listed.
        QTest::newRow("rights and cost centres decide")
            << false << "><24Key|><101Key|><102Key|><103Key|><7Key|><8Key|E|"
            << " where CCID not in (5)" << true << QStringList{"Fees Receipt", "->Bus Fees", "Receipt", "Payment"}
            << QStringList{"->Hostel Fees", "->Closed Fees", "Class", "Contra", "Journal"};
        // Centre 1 belongs to Fees Receipt, so the parent goes. Its children have their rights and
        // are not in centre 1, yet they are hidden along with it.
        QTest::newRow("excluded parent hides its children")
            << false << "><24Key|><101Key|><102Key|><7Key|"
            << " where CCID not in (1)" << true << QStringList{"Receipt"}
            << QStringList{"Fees Receipt", "->Hostel Fees", "->Bus Fees"};
        // The rights include both children but lack 24Key, so without their parent they are not
        // shown.
        QTest::newRow("child only under a granted parent")
            << false << "><101Key|><102Key|><7Key|"
            << "" << true << QStringList{"Receipt"} << QStringList{"Fees Receipt", "->Hostel Fees", "->Bus Fees"};
        // Even an administrator loses the children when the parent is inactive, though they are
        // active themselves.
        QTest::newRow("inactive parent hides active children")
            << true << ""
            << "" << false << QStringList{"Receipt"} << QStringList{"Fees Receipt"} + derived;
        // The only right is for a master entry, which grants no voucher type.
        QTest::newRow("nothing granted") << false << "><Fees Head|"
                                         << "" << true << QStringList{} << QStringList{"Fees Receipt", "Receipt"};
    }

    void voucherTypesListed()
    {
        QFETCH(bool, admin);
        QFETCH(QString, rights);
        QFETCH(QString, filter);
        QFETCH(bool, receiptActive);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, hidden);
        test::ShellFixture shell;
        db::Connection &company = shell.company();
        // The sort orders, 2 for Hostel Fees and 3 for Bus Fees, fix the order checked further
        // down. Closed Fees has 1 and would come first if inactive types were let through.
        addVoucherType(company, 101, QStringLiteral("Hostel Fees"), 24, 1, QStringLiteral("5"), 2);
        addVoucherType(company, 102, QStringLiteral("Bus Fees"), 24, 1, QVariant(), 3);
        addVoucherType(company, 103, QStringLiteral("Closed Fees"), 24, 0, QString(), 1);
        // Sales is active and its own parent, so neither its status nor a missing parent explains
        // why it must stay hidden.
        addVoucherType(company, 71, QStringLiteral("Sales"), 71, 1, QString());
        if (!receiptActive)
            company.execute(QStringLiteral("UPDATE tblVchType SET ActiveStatus = 0 WHERE VchTypeID = ?"), {24});
        // The rights and the cost centre filter reach the listing through globalSettings(), so the
        // login has to come before ListedVoucherTypes is called.
        test::logIn({.name = admin ? QStringLiteral("ADMIN") : QStringLiteral("CLERK"),
                     .administrator = admin,
                     .rights = rights,
                     .costCentreFilter = filter});

        // Counts how often the listing calls back while it works; the check at the end compares
        // this with the number of types.
        int pauses = 0;
        const QList<ListedVoucherType> types = ListedVoucherTypes(company, globalSettings(), [&] { ++pauses; });
        const QStringList shown = names(types);
        // Only the named types are looked for, as the model company holds others as well. On
        // failure the message shows the whole list.
        for (const QString &name : listed)
            QVERIFY2(shown.contains(name), qPrintable(name + QStringLiteral(" missing from ") + shown.join(u',')));
        for (const QString &name : hidden)
            QVERIFY2(!shown.contains(name), qPrintable(name + QStringLiteral(" listed")));
        // Children follow their parent, in their own order; parents in theirs.
        const qsizetype receipt = shown.indexOf(QStringLiteral("Fees Receipt"));
        const QStringList derived{"->Hostel Fees", "->Bus Fees"};
        // Compared only when both children are listed, since some rows hide one or both. They must
        // then stand right after Fees Receipt, Hostel Fees first.
        if (shown.contains(derived.at(0)) && shown.contains(derived.at(1)))
            QCOMPARE(shown.mid(receipt + 1, 2), derived);
        // Fees Receipt must come before Receipt although its id, 24, is higher than 7, so parents
        // are not ordered by id. When it is not listed its index is -1, which would pass the
        // comparison without proving anything, hence the second condition.
        if (shown.contains(QStringLiteral("Receipt")) && receipt >= 0)
            QVERIFY(receipt < shown.indexOf(QStringLiteral("Receipt")));
        // The child flag has to agree with the ids: a base kind is its own parent, as with 24 and
        // 24, while Hostel Fees has 101 and 24.
        for (const ListedVoucherType &type : types)
            QCOMPARE(type.child, type.id != type.parentId);
        // At least one call for each listed type is required; more are accepted, so types that are
        // looked at and left out may call back too.
        QVERIFY(pauses >= types.size());
    }

    // The Transactions list keeps slot 0 empty and its ids beside the entries; the menu item
    // shows the padded name and the hot key, its tag the kind, the id and the name.
    void transactionsEntriesAndMenuItems()
    {
        // The values are the id, the parent's id, the name, the hot key and whether it is a child.
        const ListedVoucherType parent{24, 24, QStringLiteral("Fees Receipt"), QStringLiteral("Ctrl+B"), false};
        const ListedVoucherType child{101, 24, QStringLiteral("Hostel Fees"), QStringLiteral("<None>"), true};
        QCOMPARE(VoucherEntryText(parent), QStringLiteral(" \u2022 Fees Receipt"));
        QCOMPARE(VoucherEntryText(child), QStringLiteral("\u00A0\u00A0\u2022Hostel Fees"));
        // Trimming keeps the child indented: the no-break spaces are no blanks to it.
        QCOMPARE(TrimBlanks(VoucherEntryText(child)), VoucherEntryText(child));
        QCOMPARE(TrimBlanks(QStringLiteral("  Fees Head  ")), QStringLiteral("Fees Head"));

        ExplorerLists lists;
        FillTransactionsList(lists, 25, {parent, child});
        QCOMPARE(lists.transactions.size(), 36);
        QCOMPARE(lists.transactions.at(0), QString());
        // The ids start at slot 1, level with their entries. Entry and id are matched by position,
        // so the two lists must be filled in step.
        QCOMPARE(lists.transactionIds.mid(1, 2), QStringList({"24", "101"}));
        QCOMPARE(ShownEntries(lists.transactions),
                 QStringList({"\u2022 Fees Receipt", "\u00A0\u00A0\u2022Hostel Fees"}));

        // Stands in for the real padding with a visible mark, so the expected texts show where the
        // name ends and the hot key begins.
        const auto align = [](const QString &text) { return text + QStringLiteral("|"); };
        QCOMPARE(VoucherTypeMenuItem(parent, align),
                 qMakePair(QStringLiteral("Fees Receipt|Ctrl+B"), QStringLiteral("24æ24æFees Receipt")));
        // The text "<None>" means no hot key and must not appear, so nothing follows the mark. The
        // arrow belongs to the visible text only; the tag keeps the bare name.
        QCOMPARE(VoucherTypeMenuItem(child, align),
                 qMakePair(QStringLiteral("->Hostel Fees|"), QStringLiteral("24æ101æHostel Fees")));
        for (qint64 kind : {7, 8, 9, 10, 24})
            QVERIFY(ShowsAccountsReports(kind));
        // 6 and 11 lie just outside the range 7 to 10, and 23 just below 24, so a range that is
        // one too wide is caught.
        for (qint64 kind : {6, 11, 23, 40})
            QVERIFY(!ShowsAccountsReports(kind));
    }

    void entryKeys()
    {
        // The first flag marks an entry of the Transactions list: its key comes from the id beside
        // it, and the bullet and name play no part.
        QCOMPARE(ExplorerEntryKey(QStringLiteral(" \u2022 Receipt"), QStringLiteral("7"), true, false),
                 QStringLiteral("7Key"));
        QCOMPARE(ExplorerEntryKey(QStringLiteral("«Fees Receipt"), QStringLiteral("24"), false, true),
                 QStringLiteral("24Key"));
        // With the second flag set, an id of 0 means the entry is no voucher type, so the text
        // itself is the key, its leading mark included. With 24, as above, the id makes the key.
        QCOMPARE(ExplorerEntryKey(QStringLiteral("«Fees Head"), QStringLiteral("0"), false, true),
                 QStringLiteral("«Fees Head"));
        // With neither flag the key is the entry's text without its trailing blanks, so it can
        // match a right such as the "Fees Head" of voucherTypesListed_data.
        QCOMPARE(ExplorerEntryKey(QStringLiteral("Fees Head          "), QString(), false, false),
                 QStringLiteral("Fees Head"));
    }
};

TAVRIN_REGISTER_TEST(ExplorerListsTest)

#include "tst_explorerlists.moc"
