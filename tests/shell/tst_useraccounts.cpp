/*
 * Checks how users and user groups are stored in the company database. A test builds a record,
 * often from the clerk() sample, saves it inside a transaction through the helpers, and then looks
 * at the result twice: as raw columns, and as the record the read functions return. Refused writes
 * arrive as a DbError whose kind is compared, and row counts or names show that nothing was
 * changed. Each test that needs a database creates its own ShellFixture, so rows written by one do
 * not count in another.
 */
#include "HashCostOf.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/Passwords.h"
#include "shell/UserAccounts.h"
#include "shell/UserGroups.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The column name is joined into the statement, since a placeholder can stand for a value but not
// for an identifier. Pass fixed column names here; the user id is bound.
QVariant userValue(db::Connection &company, const QString &column, qint64 userId)
{
    return company.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tblUserMaster WHERE UserID = ?"),
                          {userId});
}

// Returns 0 for a name no group has, because an empty QVariant converts to 0. The last test uses
// this to show that a group does not exist.
qint64 groupIdOf(db::Connection &company, const QString &name)
{
    return company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {name}).toLongLong();
}

// A sample with awkward values on purpose: an apostrophe, blanks around the name and the hint
// question, a trailing blank in the password and lists with 0 or -1 in them. The id is left unset,
// so saving it adds a user; setting an existing id turns it into an edit.
UserAccounts::UserRecord clerk(db::Connection &company)
{
    UserAccounts::UserRecord user;
    user.userName = QStringLiteral("  O'Clerk ");
    user.password = QStringLiteral("Secret1 ");
    user.groupId = groupIdOf(company, QStringLiteral("SALES"));
    user.status = 0;
    user.costCentre = QStringLiteral("4,9,-1");
    user.changePasswordOnLogon = true;
    user.hintQuestion = QStringLiteral(" Birth Place ");
    user.hintAnswer = QStringLiteral("Mysore");
    user.workingDays = QStringLiteral("MONDAY,TUESDAY,0");
    user.workFrom = QTime(8, 30);
    user.workTo = QTime(16, 45);
    return user;
}

// Returns the id of the saved row, new or edited. When SaveUser throws, commit is skipped and the
// transaction ends with the scope, which takenNameIsRefusedByKind depends on.
qint64 save(db::Connection &company, const UserAccounts::UserRecord &user)
{
    db::Transaction transaction(company);
    const qint64 id = UserAccounts::SaveUser(transaction, user);
    transaction.commit();
    return id;
}

// Gives no id back, so callers look the group up by name with groupIdOf, blanks included.
void saveGroup(db::Connection &company, const UserGroups::GroupRecord &group)
{
    db::Transaction transaction(company);
    UserGroups::SaveGroup(transaction, group);
    transaction.commit();
}

} // namespace

class UserAccountsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // What a new user is stored as, read back as a window shows it.
    void newUserIsStoredAndReadBack()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Read before the save, because the new id is expected to be one above the highest one in
        // use.
        const qint64 highest = company.scalar(QStringLiteral("SELECT MAX(UserID) FROM tblUserMaster")).toLongLong();

        const qint64 id = save(company, clerk(company));

        QCOMPARE(id, highest + 1);
        // The sample's "  O'Clerk " was stored trimmed, and its password "Secret1 " matches
        // "secret1": neither letter case nor the trailing blank counts.
        QVERIFY(PasswordMatches(company, QStringLiteral("O'Clerk"), QStringLiteral("secret1")));
        const QString answer = userValue(company, QStringLiteral("HintAnswer"), id).toString();
        // The hint answer is hashed in capitals, so "Mysore" verifies as "MYSORE". Code that
        // checks an answer has to convert it the same way first.
        QVERIFY(sys::verifyPassword(answer, QStringLiteral("MYSORE")));
        // Both hashes at the installation's cost (the test install's, the lowest).
        QCOMPARE(test::HashCostOf(answer), sys::lowestHashCost());
        QCOMPARE(test::HashCostOf(userValue(company, QStringLiteral("Pwd"), id).toString()), sys::lowestHashCost());
        const std::optional<UserAccounts::StoredUser> stored = UserAccounts::ReadUser(company, id);
        QVERIFY(stored);
        QCOMPARE(stored->userName, QStringLiteral("O'Clerk"));
        QCOMPARE(stored->groupId, groupIdOf(company, QStringLiteral("SALES")));
        QCOMPARE(stored->status, 0);
        QCOMPARE(stored->costCentre, QStringLiteral("4,9,-1"));
        QVERIFY(stored->changePasswordOnLogon);
        QCOMPARE(stored->hintQuestion, QStringLiteral("Birth Place"));
        // The stored record tells that an answer exists without handing out its hash.
        QVERIFY(stored->hasHintAnswer);
        QVERIFY(stored->hasWorkingDays);
        QCOMPARE(stored->workingDays, QStringLiteral("MONDAY,TUESDAY,0"));
        QCOMPARE(stored->workFrom, QTime(8, 30));
        QCOMPARE(stored->workTo, QTime(16, 45));
        // An id without a row gives an empty optional and no error, so callers must test the
        // result before using it.
        QVERIFY(!UserAccounts::ReadUser(company, id + 100));
    }

    // Blank password and answer on an edit keep the stored hashes; typed ones replace them.
    // The name of an edit is kept as typed.
    void editKeepsBlankSecrets()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        UserAccounts::UserRecord user = clerk(company);
        // Taking over the returned id makes the following saves edits of this row.
        user.userId = save(company, user);
        // Both hashes are kept as text, so that the comparison after the edit shows the columns
        // were left exactly as they were.
        const QString pwd = userValue(company, QStringLiteral("Pwd"), user.userId).toString();
        const QString answer = userValue(company, QStringLiteral("HintAnswer"), user.userId).toString();

        user.userName = QStringLiteral("O'Clerk ");
        user.password.clear();
        // An answer made only of blanks counts as blank, just like an empty one.
        user.hintAnswer = QStringLiteral("  ");
        // A real change beside the blank secrets: it shows that the edit was written and that the
        // hashes were kept while it was.
        user.status = 1;
        QCOMPARE(save(company, user), user.userId);
        QCOMPARE(userValue(company, QStringLiteral("Pwd"), user.userId).toString(), pwd);
        QCOMPARE(userValue(company, QStringLiteral("HintAnswer"), user.userId).toString(), answer);
        QCOMPARE(userValue(company, QStringLiteral("UserName"), user.userId).toString(), QStringLiteral("O'Clerk "));
        QCOMPARE(userValue(company, QStringLiteral("Status"), user.userId).toInt(), 1);

        user.password = QStringLiteral("lily");
        user.hintAnswer = QStringLiteral("Delhi");
        save(company, user);
        // PasswordCompareText gives the form in which a password is hashed. The plain typed text
        // need not verify against the stored hash, so the test converts it first.
        QVERIFY(sys::verifyPassword(userValue(company, QStringLiteral("Pwd"), user.userId).toString(),
                                    PasswordCompareText(QStringLiteral("lily"))));
        QVERIFY(sys::verifyPassword(userValue(company, QStringLiteral("HintAnswer"), user.userId).toString(),
                                    QStringLiteral("DELHI")));
    }

    // Whatever a caller hands over, the first user stays the administrator, and members of the
    // administrators' group keep no cost-centre list.
    void firstUserStaysAdministrator()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        UserAccounts::UserRecord user = clerk(company);
        // The sample brings another name, the SALES group and a cost-centre list, so each of the
        // three must be overridden on saving. The reads below use the literal 1 for this same
        // user.
        user.userId = UserAccounts::AdminUserId;
        save(company, user);
        QCOMPARE(userValue(company, QStringLiteral("UserName"), 1).toString(), QStringLiteral("ADMIN"));
        QCOMPARE(userValue(company, QStringLiteral("GroupID"), 1).toLongLong(), UserAccounts::AdminGroupId);
        // Comparing with QString() accepts both a NULL and an empty text, as either converts to an
        // empty string.
        QCOMPARE(userValue(company, QStringLiteral("CostCentre"), 1).toString(), QString());

        // The cost-centre rule follows the group, not the user id: a newly added member of the
        // administrators' group loses the list "4,9,-1" too.
        UserAccounts::UserRecord member = clerk(company);
        member.groupId = UserAccounts::AdminGroupId;
        const qint64 id = save(company, member);
        QCOMPARE(userValue(company, QStringLiteral("CostCentre"), id).toString(), QString());
    }

    // A name another user has is refused by its kind, and the transaction leaves nothing behind.
    void takenNameIsRefusedByKind()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        const qint64 users = test::rowCount(company, QStringLiteral("tblUserMaster"));
        UserAccounts::UserRecord user = clerk(company);
        // Differs from the existing user SALES in case only, so the refusal also shows that names
        // are unique regardless of case.
        user.userName = QStringLiteral("sales");
        try {
            save(company, user);
            // Reached only if the save did not throw. QFAIL then ends the test, so a missing
            // refusal cannot pass unnoticed.
            QFAIL("a second user named SALES was written");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        QCOMPARE(test::rowCount(company, QStringLiteral("tblUserMaster")), users);
        // The failed save must not leave its transaction open on the connection, which later
        // statements share.
        QVERIFY(!company.inTransaction());
    }

    void reservedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("as written") << "Orv" << true;
        // Surrounding blanks and letter case are ignored, but the whole name has to match: the
        // longer "Orvin" is free, and so is an empty name.
        QTest::newRow("other case, blanks") << " oRV  " << true;
        QTest::newRow("longer") << "Orvin" << false;
        QTest::newRow("empty") << "" << false;
    }

    void reservedName()
    {
        QFETCH(QString, name);
        QFETCH(bool, reserved);
        QCOMPARE(UserAccounts::IsReservedName(name), reserved);
    }

    void activityToShow()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Turns an outcome into text: the refusal's message, or an empty string when the activity
        // may be shown.
        const auto refusalFor = [&](const QString &name) {
            const Outcome<> outcome = UserAccounts::ActivityToShow(company, name);
            return outcome ? QString() : outcome.refusal().text;
        };
        // The three refusals are met one after another: a blank name, a name without a user, then
        // a user without log entries. SALES passes the first two and fails on the third until a
        // row is logged below.
        QCOMPARE(refusalFor(QStringLiteral("  ")), QStringLiteral("Please enter the UserName and proceed."));
        QCOMPARE(refusalFor(QStringLiteral("NOBODY")), QStringLiteral("There is no User existing by this name."));
        QCOMPARE(refusalFor(QStringLiteral("SALES")), QStringLiteral("There is no actions by this user."));
        company.execute(QStringLiteral("INSERT INTO tbluserlog (LoginName, Action) VALUES (?, ?)"),
                        {QStringLiteral("SALES"), QStringLiteral("Login")});
        // The blanks around the name are dropped before the lookup, so this finds the row logged
        // for SALES.
        QVERIFY(UserAccounts::ActivityToShow(company, QStringLiteral(" SALES ")));
        // Refusals come back to the caller as values; the check itself opens no message.
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    // A group is written with its name as typed and its rights string, and read back so.
    void groupsAreWrittenAndReadBack()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Id 0 adds a group. Unlike a new user's name, the group name keeps its trailing blank, so
        // the lookup on the next line has to include it.
        saveGroup(company, {0, QStringLiteral("O'Office "), QStringLiteral("Course|><")});
        const qint64 id = groupIdOf(company, QStringLiteral("O'Office "));
        QVERIFY(id >= UserGroups::FirstEditableGroupId);
        std::optional<UserGroups::StoredGroup> group = UserGroups::ReadGroup(company, id);
        QVERIFY(group);
        QCOMPARE(group->name, QStringLiteral("O'Office "));
        QVERIFY(group->hasRights);
        QCOMPARE(group->rights, QStringLiteral("Course|><"));

        // The same call with an existing id renames the group and replaces its rights, here with
        // an empty string.
        saveGroup(company, {id, QStringLiteral("OFFICE"), QString()});
        group = UserGroups::ReadGroup(company, id);
        QCOMPARE(group->name, QStringLiteral("OFFICE"));
        QCOMPARE(group->rights, QString());

        // NULL is written directly, to separate "no rights stored" from a rights text: hasRights
        // is false for it.
        company.execute(QStringLiteral("UPDATE tblUserGroupMaster SET AccessLevel = NULL WHERE ID = ?"), {id});
        QVERIFY(!UserGroups::ReadGroup(company, id)->hasRights);
        QVERIFY(!UserGroups::ReadGroup(company, id + 100));
    }

    // The users window's group box: every group by name, with its id.
    void groupListByName()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Saved in reverse alphabetical order, so a list in order of creation would fail the
        // comparison below.
        saveGroup(company, {0, QStringLiteral("ZQ OFFICE"), QString()});
        saveGroup(company, {0, QStringLiteral("ZQ ACCOUNTS"), QString()});
        const QList<PickEntry> groups = UserGroups::GroupList(company);
        QStringList names;
        for (const PickEntry &group : groups) {
            names << group.text;
            QCOMPARE(group.id, groupIdOf(company, group.text));
        }
        // The whole list is compared, so it also depends on ADMIN and SALES being the only groups
        // a new fixture has.
        QCOMPARE(names, (QStringList{"ADMIN", "SALES", "ZQ ACCOUNTS", "ZQ OFFICE"}));
    }

    void takenGroupNameIsRefusedByKind_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new group") << false;
        QTest::newRow("renamed group") << true;
    }

    void takenGroupNameIsRefusedByKind()
    {
        QFETCH(bool, edit);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        saveGroup(company, {0, QStringLiteral("OFFICE"), QStringLiteral("Course|><")});
        const qint64 office = groupIdOf(company, QStringLiteral("OFFICE"));
        const qint64 groups = test::rowCount(company, QStringLiteral("tblUserGroupMaster"));
        try {
            // With id 0 this tries to insert a second SALES; with the id of OFFICE it tries to
            // rename that group. Both must hit the same uniqueness rule.
            saveGroup(company, {edit ? office : 0, QStringLiteral("SALES"), QString()});
            QFAIL("a second group named SALES was written");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        QCOMPARE(test::rowCount(company, QStringLiteral("tblUserGroupMaster")), groups);
        // Needed for the rename, where the number of rows stays the same whether or not it was
        // refused. Only the name shows that OFFICE was left alone.
        QCOMPARE(UserGroups::ReadGroup(company, office)->name, QStringLiteral("OFFICE"));
    }

    void ownGroupIgnoresCase()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Both the user name and the group name are given in another case than stored, and still
        // match. An unknown user, as in the last line, belongs to no group and raises no error.
        QVERIFY(UserGroups::IsGroupOf(company, QStringLiteral("sales"), QStringLiteral("Sales")));
        QVERIFY(!UserGroups::IsGroupOf(company, QStringLiteral("SALES"), QStringLiteral("ADMIN")));
        QVERIFY(!UserGroups::IsGroupOf(company, QStringLiteral("NOBODY"), QStringLiteral("SALES")));
    }

    // The saves above rely on an update that names its row: one that names none, or a column
    // the table lacks, is refused before anything is written.
    void updateRowNeedsItsRowAndKnownColumns()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        const QString table = QStringLiteral("tblUserGroupMaster");
        // Shared by the refused and the accepted update of this test, so the condition is the only
        // thing that differs between them.
        const QVariantMap rename{{QStringLiteral("GroupName"), QStringLiteral("EVERYONE")}};
        try {
            // An empty Where is refused with InvalidArgument instead of being taken as "all rows",
            // which would rename every group.
            db::updateRow(company, table, rename, db::Where());
            QFAIL("an update without a condition ran");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::InvalidArgument);
        }
        try {
            // Column names become part of the statement's text, so one the table lacks is refused
            // as InvalidIdentifier even though the condition is valid.
            db::updateRow(company, table, {{QStringLiteral("GroupName; DROP"), 1}},
                          db::Where().eq(QStringLiteral("ID"), 2));
            QFAIL("an unknown column was written");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::InvalidIdentifier);
        }
        // 0 means that no group has this name, so neither refused call wrote anything.
        QCOMPARE(groupIdOf(company, QStringLiteral("EVERYONE")), 0);
        // With a condition the same rename goes through, and the return value is the number of
        // rows changed: one, the former SALES.
        QCOMPARE(
            db::updateRow(company, table, rename, db::Where().eq(QStringLiteral("GroupName"), QStringLiteral("SALES"))),
            1);
        QVERIFY(groupIdOf(company, QStringLiteral("EVERYONE")) > 0);
    }
};

TAVRIN_REGISTER_TEST(UserAccountsTest)

#include "tst_useraccounts.moc"
