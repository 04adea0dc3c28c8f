/*
 * Checks the permission test CheckRight and the key tree that RightsKeyTree builds for a company.
 * Rows of access strings, user names, group flags, action codes and keys are put into the global
 * settings one at a time, and both the answer and the message box it raises are compared. The
 * access string is the heart of it: a key missing from the string is refused outright, while a key
 * that is present is granted except for the actions its letters withhold. The last test changes a
 * company's voucher types first and then reads the tree, because the keys on offer follow those
 * rows.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Rights.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Expected when the key itself is not in the access string; a withheld action on a key that is
// present gives its own message or none.
const QString AllDenied = QStringLiteral("User Permission denied for all Activities.");
// Entries end with "><" and hold a key, a bar and the letters of withheld actions. "Fees Head|N|D"
// therefore grants the key but refuses creating and deleting, while "Admission|" withholds
// nothing.
const QString Sample = QStringLiteral("Admission|><Fees Head|N|D><12Key|E|P|W><");
// Holds both 1Key and 24Key, so that 11Key and 4Key can show whether a key is matched whole or as
// a piece of text.
const QString Voucher24 = QStringLiteral("Course|><1Key|><24Key|E|P|W><");

} // namespace

class RightsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // An empty message column means that no box may appear, whether because the action is allowed,
    // the call is silent or the refusal is one that says nothing.
    void checkRight_data()
    {
        QTest::addColumn<QString>("accessLevel");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("message");

        const QString user = QStringLiteral("CLERK");
        QTest::newRow("empty string denies")
            << QString() << user << false << 5 << "Admission" << false << false << AllDenied;
        QTest::newRow("empty string denies silently")
            << QString() << user << false << 1 << "Admission" << true << false << QString();
        // 0Key is granted even with nothing in the access string, and the next row shows that this
        // exception needs the exact spelling: 0KEY is looked up like an ordinary key and refused.
        QTest::newRow("0Key passes an empty string")
            << QString() << user << false << 2 << "0Key" << false << true << QString();
        QTest::newRow("0KEY is compared with case")
            << QString() << user << false << 5 << "0KEY" << false << false << AllDenied;

        // The rows for 24Key go through the action codes against the letters E, P and W: 2
        // (update), 6 (print) and 8 (post at once) are refused; 5, 1, 3, 4 and 7 pass because
        // their letters are absent.
        QTest::newRow("24 view") << Voucher24 << user << false << 5 << "24Key" << false << true << QString();
        QTest::newRow("24 new") << Voucher24 << user << false << 1 << "24Key" << false << true << QString();
        QTest::newRow("24 update") << Voucher24 << user << false << 2 << "24Key" << false << false
                                   << "User Permission denied for Updation.";
        QTest::newRow("24 update silent") << Voucher24 << user << false << 2 << "24Key" << true << false << QString();
        QTest::newRow("24 delete") << Voucher24 << user << false << 3 << "24Key" << false << true << QString();
        QTest::newRow("24 cancel") << Voucher24 << user << false << 4 << "24Key" << false << true << QString();
        QTest::newRow("24 print") << Voucher24 << user << false << 6 << "24Key" << false << false
                                  << "User Permission denied for printing.";
        QTest::newRow("24 date") << Voucher24 << user << false << 7 << "24Key" << false << true << QString();
        // Code 8 is refused without a message although silent is false, so a caller cannot take
        // the lack of a box as permission.
        QTest::newRow("24 post at once, no message")
            << Voucher24 << user << false << 8 << "24Key" << false << false << QString();
        // A code without a letter of its own passes once the key is found.
        QTest::newRow("24 other code") << Voucher24 << user << false << 99 << "24Key" << false << true << QString();
        // Keys from the access string match without regard to case: 24KEY finds 24Key and then
        // meets its withheld E.
        QTest::newRow("24 KEY in capitals")
            << Voucher24 << user << false << 2 << "24KEY" << false << false << "User Permission denied for Updation.";

        QTest::newRow("sample new withheld") << Sample << user << false << 1 << "Fees Head" << false << false
                                             << "User Permission denied for Creating New.";
        QTest::newRow("sample delete withheld")
            << Sample << user << false << 3 << "Fees Head" << false << false << "User Permission denied for Deletion.";
        QTest::newRow("sample update allowed")
            << Sample << user << false << 2 << "Fees Head" << false << true << QString();
        QTest::newRow("cancel withheld") << "Admission|C><" << user << false << 4 << "Admission" << false << false
                                         << "User Permission denied for Cancellation.";
        // The letter A withholds code 7, again without a message.
        QTest::newRow("date withheld, no message")
            << "Admission|><12Key|A><" << user << false << 7 << "12Key" << false << false << QString();
        QTest::newRow("key in lower case") << Sample << user << false << 5 << "admission" << false << true << QString();
        QTest::newRow("string in lower case")
            << "admission|><" << user << false << 5 << "ADMISSION" << false << true << QString();

        QTest::newRow("Course granted") << Voucher24 << user << false << 5 << "Course" << false << true << QString();
        // Keys must match from end to end. A search for bare text would let Course and
        // CourseCategory, or 4Key and 24Key, grant one another.
        QTest::newRow("CourseCategory not granted by Course")
            << Voucher24 << user << false << 5 << "CourseCategory" << false << false << AllDenied;
        QTest::newRow("Course not granted by CourseCategory")
            << "CourseCategory|><" << user << false << 5 << "Course" << false << false << AllDenied;
        QTest::newRow("voucher type 11 not granted by 1")
            << Voucher24 << user << false << 5 << "11Key" << false << false << AllDenied;
        QTest::newRow("voucher type 1 not granted by 11")
            << "11Key|><" << user << false << 5 << "1Key" << false << false << AllDenied;
        QTest::newRow("4Key not found inside 24Key")
            << Voucher24 << user << false << 5 << "4Key" << false << false << AllDenied;

        // Codes 7 and 8 are quiet when their letter is withheld, but a missing key still gives the
        // general refusal unless the call is silent.
        QTest::newRow("code 7 missing key")
            << Voucher24 << user << false << 7 << "Admission" << false << false << AllDenied;
        QTest::newRow("code 7 missing key silent")
            << Voucher24 << user << false << 7 << "Admission" << true << false << QString();
        QTest::newRow("code 8 missing key")
            << Voucher24 << user << false << 8 << "Admission" << false << false << AllDenied;
        QTest::newRow("code 8 missing key silent")
            << Voucher24 << user << false << 8 << "Admission" << true << false << QString();
        QTest::newRow("key absent from the tree refused")
            << Sample << user << false << 5 << "Stock History" << false << false << AllDenied;

        // The user name ADMIN passes with an empty access string and without the group flag. The
        // name is compared with case, so Admin in the next row is refused.
        QTest::newRow("user ADMIN in another group")
            << QString() << "ADMIN" << false << 2 << "Stock History" << false << true << QString();
        QTest::newRow("user Admin is not the administrator")
            << QString() << "Admin" << false << 5 << "Admission" << false << false << AllDenied;
        QTest::newRow("group ADMIN") << QString() << user << true << 6 << "24Key" << false << true << QString();
        // The group flag outranks the letters: code 8 on 24Key is withheld by W for CLERK in an
        // ordinary group, yet passes here.
        QTest::newRow("group ADMIN ignores withheld flags")
            << Voucher24 << user << true << 8 << "24Key" << false << true << QString();
    }

    // Runs once for each row of checkRight_data.
    void checkRight()
    {
        QFETCH(QString, accessLevel);
        QFETCH(QString, userName);
        QFETCH(bool, isAdmin);
        QFETCH(int, action);
        QFETCH(QString, key);
        QFETCH(bool, silent);
        QFETCH(bool, allowed);
        QFETCH(QString, message);

        test::ShellFixture fixture;
        // CheckRight receives just the action, key and silent flag, so the user, group flag and
        // access string must be in the global settings before the call.
        GlobalSettings &settings = globalSettings();
        settings.AccessLevel = accessLevel;
        settings.UserName = userName;
        settings.IsAdmin = isAdmin;

        QCOMPARE(CheckRight(action, key, silent), allowed);
        // The absence of a box is checked as strictly as its text, which keeps silent calls and
        // quiet refusals from starting to speak.
        if (message.isEmpty()) {
            QVERIFY(fixture.messages.shown().isEmpty());
        } else {
            QCOMPARE(fixture.messages.texts(), QStringList{message});
            QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
            QCOMPARE(fixture.messages.shown().first().buttons(), int(ui::MsgOkOnly));
        }
        // Checking a right must leave the access string as it was, since later checks read the
        // same setting.
        QCOMPARE(settings.AccessLevel, accessLevel);
    }

    // The Transactions group follows the company's voucher types: each active base type with
    // its active derived types straight after it; inactive ones and their keys are not offered.
    void keyTreeFollowsTheVoucherTypes()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("RIGHTS"));
        const QString insert = QStringLiteral(
            "INSERT INTO tblVchType (VchTypeID, VchType, ParentID, ActiveStatus, SortOrder) "
            "VALUES (?, ?, ?, ?, ?)");
        // Both new types hang under 24, one active and one not, and base type 50 is switched off
        // below; the tree should therefore gain 1001Key and lack 1002Key and 50Key.
        company->execute(insert, {1001, QStringLiteral("Bus Fee Receipt"), 24, 1, 1});
        company->execute(insert, {1002, QStringLiteral("Old Receipt"), 24, 0, 2});
        company->execute(QStringLiteral("UPDATE tblVchType SET ActiveStatus = 0 WHERE VchTypeID = 50"));

        const QList<RightsKeyGroup> tree = RightsKeyTree(*company);
        QStringList captions;
        for (const RightsKeyGroup &group : tree)
            captions << group.caption;
        // Fixes the order as well as the names. The lookups by position below rely on it: index 2
        // is Transactions and index 6 is User Admin.
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Settings"), QStringLiteral("Masters"), QStringLiteral("Transactions"),
                              QStringLiteral("Analysis"), QStringLiteral("Accounts"), QStringLiteral("Reports"),
                              QStringLiteral("User Admin"), QStringLiteral("Tools")}));

        QStringList keys;
        QString receiptCaption;
        for (const RightsKey &key : tree.at(2).keys) {
            keys << key.key;
            if (key.key == QLatin1String("24Key"))
                receiptCaption = key.caption;
        }
        const qsizetype receipt = keys.indexOf(QStringLiteral("24Key"));
        // Must hold before the next key is looked up: with a result of -1, receipt + 1 would be 0
        // and the first key would be compared instead.
        QVERIFY(receipt >= 0);
        // The caption has to come from the company's own row for type 24, not from a fixed text.
        QCOMPARE(receiptCaption,
                 company->scalar(QStringLiteral("SELECT VchType FROM tblVchType WHERE VchTypeID = 24")).toString());
        QCOMPARE(keys.value(receipt + 1), QStringLiteral("1001Key"));
        QVERIFY(!keys.contains(QStringLiteral("1002Key")));
        QVERIFY(!keys.contains(QStringLiteral("50Key")));
        // removeDuplicates returns how many entries it took out, so 0 means that no key is offered
        // twice in this group.
        QCOMPARE(keys.removeDuplicates(), 0);
        QCOMPARE(tree.at(6).keys.last().key, QStringLiteral("Activity Monitor"));
    }
};

TAVRIN_REGISTER_TEST(RightsTest)
#include "tst_rights.moc"
