/*
 * Drives the user window as a clerk would and checks the row it leaves in tblUserMaster, the audit
 * rows and the recorded messages. fillAndSave types into the boxes and presses Save, and userValue
 * reads one column back by user name; together they form the path that the tests for new users and
 * for edits follow. LoadWindow comes before the typing, with 0 and false for a new user or a
 * UserID and true for a stored one. Password and hint answer are checked through their hashes, and
 * a refused save must leave database and window as they were.
 */
#include "Audit.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/Registry.h"
#include "shell/Passwords.h"
#include "shell/PickLists.h"
#include "shell/frmUsers.h"

#include "platform/db/DbError.h"
#include "platform/sys/PasswordHash.h"

#include <QComboBox>
#include <QDir>
#include <QTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;
using tavrin::test::logInAsAdmin;

namespace {

const QString Duplicate = QStringLiteral(
    " An user with the same name already exists. Please choose a different one to continue.");

// The column name is joined into the statement because a column cannot be a bound parameter, so
// pass a literal name. The user name is bound, which lets O'Brien be looked up without escaping
// his quote.
QVariant userValue(db::Connection &company, const QString &column, const QString &userName)
{
    return company.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tblUserMaster WHERE UserName = ?"),
                          {userName});
}

// Types into the window as the user would and presses Save.
void fillAndSave(frmUsers &window, const QString &name, const QString &password, const QString &confirmation,
                 const QString &question, const QString &answer)
{
    // keyClicks adds to what a box already holds, and an empty argument types nothing. That is how
    // the edit tests leave a loaded field alone; a test that wants another name has to clear the
    // box first.
    QTest::keyClicks(window.txtUserName, name);
    QTest::keyClicks(window.txtPassword, password);
    QTest::keyClicks(window.txtConfirmPassword, confirmation);
    QTest::keyClicks(window.cboHintQuestion->lineEdit(), question);
    QTest::keyClicks(window.txtHintAnswer, answer);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
}

// A data folder that takes no writes, as the engine reports it.
void makeReadOnly(db::Connection &company)
{
    if (test::onPostgres())
        company.execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    else
        company.execute(QStringLiteral("PRAGMA query_only = ON"));
}

} // namespace

// Qt Test calls the private slots in turn; the _data slots give their namesakes one run per row.
// Fixture and windows are locals, so a slot hands nothing to the next through the class.
class FrmUsersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void opensEmpty()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        frmUsers window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Users"));
        QVERIFY(window.LoadWindow(0, false));
        QCOMPARE(window.txtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(window.txtConfirmPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(window.cbostatus->currentText(), QStringLiteral("Active"));
        QVERIFY(window.cboGroup->count() >= 2);
        QCOMPARE(window.cmdSave->objectName(), QStringLiteral("cmdSave"));
    }

    // "Show User Activity" names the user typed in the window, whatever quotes the name holds,
    // and opens the activity list only for a user with rows.
    void activityViewOfTheTypedUser()
    {
        // Goes through the answers in order: no name, an unknown name, a known user without
        // activity, and a user with one row. The first three must return false and open nothing.
        test::ShellFixture fixture;
        logInAsAdmin();
        const QString name = QStringLiteral("O'Brien");
        QStringList opened;
        const auto editWindow = test::installEditWindowHandler(
            [&opened](const QString &kind, qint64 vchTypeId, const QString &loginName) {
                opened << QStringLiteral("%1|%2|%3").arg(kind).arg(vchTypeId).arg(loginName);
            });
        frmUsers window;
        QVERIFY(window.LoadWindow(0, false));

        QVERIFY(!window.lblShowUserActivity_Click());
        window.txtUserName->setText(name);
        QVERIFY(!window.lblShowUserActivity_Click());
        // Cleared because fillAndSave adds to the box; the save then empties it, which is why the
        // name is set again before the next call.
        window.txtUserName->clear();
        fillAndSave(window, name, QStringLiteral("pw"), QStringLiteral("pw"), QStringLiteral("Pet?"),
                    QStringLiteral("cat"));
        window.txtUserName->setText(name);
        QVERIFY(!window.lblShowUserActivity_Click());
        // The list also shows that the save in between gave no message. Creating the user did not
        // count as activity of O'Brien, as ADMIN was logged in.
        QCOMPARE(fixture.messages.texts(),
                 (QStringList{QStringLiteral("Please enter the UserName and proceed."),
                              QStringLiteral("There is no User existing by this name."),
                              QStringLiteral("There is no actions by this user.")}));
        QVERIFY(opened.isEmpty());

        // WriteUserLog is given no user, so the row goes under the name in
        // globalSettings().UserName. It is O'Brien for this one call and then ADMIN again.
        globalSettings().UserName = name;
        WriteUserLog(UserLogLogin, QStringLiteral("Login"), QStringLiteral("Successfull user login"));
        globalSettings().UserName = QStringLiteral("ADMIN");
        QVERIFY(window.lblShowUserActivity_Click());
        QCOMPARE(opened, QStringList{QStringLiteral("Activity Monitor|0|O'Brien")});
        const db::Recordset rows = UserActivity(name);
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("LoginName")).toString(), name);
    }

    void createsUserWithHashesAndAudit()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        frmUsers window;
        window.LoadWindow(0, false);
        window.show();
        window.dtpWKTFrom->setTime(QTime(8, 30));
        // Blanks around the name are dropped, and the password typed as "Secret1 " is accepted
        // below as "secret1": neither its trailing blank nor its case counts.
        fillAndSave(window, QStringLiteral("  O'Clerk "), QStringLiteral("Secret1 "), QStringLiteral("Secret1 "),
                    QStringLiteral("Name of your Pet"), QStringLiteral("Rex"));

        QCOMPARE(fixture.messages.texts(), QStringList());
        const QString name = QStringLiteral("O'Clerk");
        const QString pwd = userValue(company, QStringLiteral("Pwd"), name).toString();
        // The marker at the front names the hash algorithm, Argon2id, in the usual encoded form
        // that also carries salt and parameters.
        QVERIFY(pwd.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(PasswordMatches(company, name, QStringLiteral("secret1")));
        const QString answer = userValue(company, QStringLiteral("HintAnswer"), name).toString();
        QVERIFY(answer.startsWith(QLatin1String("$argon2id$")));
        // Typed as Rex but verified as REX: the answer is put into capitals before it is hashed.
        QVERIFY(sys::verifyPassword(answer, QStringLiteral("REX")));
        QCOMPARE(userValue(company, QStringLiteral("WorkingDays"), name).toString(), QStringLiteral("0"));
        // The working hours read back as they were set.
        const qint64 id = userValue(company, QStringLiteral("UserID"), name).toLongLong();
        frmUsers reopened;
        reopened.LoadWindow(id, true);
        QCOMPARE(reopened.dtpWKTFrom->time(), QTime(8, 30));
        QCOMPARE(reopened.txtUserName->text(), name);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("New User: O'Clerk Created")), 1);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("User informationO'Clerk Created")), 1);
        // The window is ready for the next user.
        QVERIFY(window.txtUserName->text().isEmpty());
        QVERIFY(window.txtPassword->text().isEmpty());
    }

    // The cost centres come from the master's reader the program registers (a cost centre
    // without a name is left out); those the user leaves unselected are the ones the new user
    // is barred from, and they read back unselected.
    void costCentresLeftUnselectedAreBarred()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        // The fixture's reset forgets it again.
        registerPickList(QString::fromLatin1(PickListCostCentres), [](db::Connection &) {
            return QList<PickEntry>{{3, QStringLiteral("ANNEXE")}, {4, QString()}, {5, QStringLiteral("HOSTEL")}};
        });
        // The reader has to be registered before the window is made and loaded, or its list would
        // lack these entries.
        frmUsers window;
        window.LoadWindow(0, false);
        window.show();
        QListWidget *centres = window.cboCostCenter;
        // Entry 4 is left out, so item 0 is ANNEXE with ID 3 and item 1 is HOSTEL with ID 5.
        QCOMPARE(centres->count(), 2);
        QCOMPARE(centres->item(1)->text(), QStringLiteral("HOSTEL"));
        window.cboGroup->setCurrentIndex(window.cboGroup->findText(QStringLiteral("SALES")));
        // Starts from no selection, so the click leaves ANNEXE as the one selected entry whatever
        // LoadWindow had selected.
        centres->clearSelection();
        QTest::mouseClick(centres->viewport(), Qt::LeftButton, {}, centres->visualItemRect(centres->item(0)).center());
        fillAndSave(window, QStringLiteral("CLERK"), QStringLiteral("pw"), QStringLiteral("pw"),
                    QStringLiteral("Birth Place"), QStringLiteral("x"));

        QCOMPARE(fixture.messages.texts(), QStringList());
        // HOSTEL was left unselected, so its ID 5 is stored, followed by -1; ANNEXE's 3 is not in
        // the list.
        QCOMPARE(userValue(company, QStringLiteral("CostCentre"), QStringLiteral("CLERK")).toString(),
                 QStringLiteral("5,-1"));
        frmUsers reopened;
        QVERIFY(reopened.LoadWindow(userValue(company, QStringLiteral("UserID"), QStringLiteral("CLERK")).toLongLong(),
                                    true));
        QVERIFY(reopened.cboCostCenter->item(0)->isSelected());
        QVERIFY(!reopened.cboCostCenter->item(1)->isSelected());
    }

    // Saves a user with a distinctive password and answer, then searches the whole of
    // tblUserMaster for both, so a copy in an unexpected column is found as well.
    void noPasswordInClear()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        frmUsers window;
        window.LoadWindow(0, false);
        window.show();
        fillAndSave(window, QStringLiteral("CLERK"), QStringLiteral("tulipword"), QStringLiteral("tulipword"),
                    QStringLiteral("Birth Place"), QStringLiteral("mysore"));
        const db::Recordset rows = company.query(QStringLiteral("SELECT * FROM tblUserMaster"));
        // ADMIN, SALES and the new user at least; without this check the loops could pass over an
        // empty result.
        QVERIFY(rows.recordCount() >= 3);
        for (int row = 0; row < rows.recordCount(); ++row)
            for (int field = 0; field < rows.fieldCount(); ++field) {
                const QString text = rows.value(row, rows.fieldNames().at(field)).toString();
                // Case is ignored because the texts may be put into capitals before they are
                // stored.
                QVERIFY2(!text.contains(QLatin1String("tulipword"), Qt::CaseInsensitive), qPrintable(text));
                QVERIFY2(!text.contains(QLatin1String("mysore"), Qt::CaseInsensitive), qPrintable(text));
            }
    }

    void editWithBlankPasswordKeepsHash()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        SetUserPassword(company, QStringLiteral("SALES"), QStringLiteral("rose"));
        const QString before = userValue(company, QStringLiteral("Pwd"), QStringLiteral("SALES")).toString();
        const qint64 id = userValue(company, QStringLiteral("UserID"), QStringLiteral("SALES")).toLongLong();

        frmUsers window;
        QVERIFY(window.LoadWindow(id, true));
        window.show();
        QCOMPARE(window.txtUserName->text(), QStringLiteral("SALES"));
        QVERIFY(window.txtPassword->text().isEmpty());
        QVERIFY(window.txtConfirmPassword->text().isEmpty());
        QVERIFY(window.txtUserName->isEnabled());
        fillAndSave(window, QString(), QString(), QString(), QStringLiteral("Birth Place"), QStringLiteral("x"));

        QCOMPARE(fixture.messages.texts(), QStringList());
        // Hashing rose again would use a new salt and give another string, so equal texts show
        // that the stored hash was not replaced.
        QCOMPARE(userValue(company, QStringLiteral("Pwd"), QStringLiteral("SALES")).toString(), before);
        QVERIFY(PasswordMatches(company, QStringLiteral("SALES"), QStringLiteral("rose")));
        QCOMPARE(test::auditRowCount(company, QStringLiteral("User Edited")), 1);
        QCOMPARE(test::auditRowCount(company, QStringLiteral("User informationSALES Updated")), 1);

        // Opened again, a blank answer box keeps the stored answer too.
        const QString storedAnswer =
            userValue(company, QStringLiteral("HintAnswer"), QStringLiteral("SALES")).toString();
        frmUsers again;
        again.LoadWindow(id, true);
        again.show();
        QVERIFY(again.txtHintAnswer->text().isEmpty());
        // The reverse of the first edit: the password changes and the question and answer are left
        // alone. The typed lily must then be accepted as LILY.
        fillAndSave(again, QString(), QStringLiteral("lily"), QStringLiteral("lily"), QString(), QString());
        QCOMPARE(fixture.messages.texts(), QStringList());
        QVERIFY(PasswordMatches(company, QStringLiteral("SALES"), QStringLiteral("LILY")));
        QCOMPARE(userValue(company, QStringLiteral("HintAnswer"), QStringLiteral("SALES")).toString(), storedAnswer);
    }

    void failedSaveWritesNoAudit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate name") << "SALES"
                                        << "a"
                                        << "a"
                                        << "x" << Duplicate;
        // Blanks and case do not get a reserved name through: " oRv " is trimmed and reported as
        // Orv, with a capital first letter.
        QTest::newRow("reserved name") << " oRv "
                                       << "a"
                                       << "a"
                                       << "x"
                                       << "The user name Orv is not allowed";
        // The two boxes are compared with case, although a stored password later matches without
        // it.
        QTest::newRow("passwords differ in case") << "NEWBIE"
                                                  << "abc"
                                                  << "ABC"
                                                  << "x"
                                                  << "The passwords do not match.Please try again.";
        QTest::newRow("no answer") << "NEWBIE"
                                   << "a"
                                   << "a"
                                   << " "
                                   << "Please enter Hint Answer";
        QTest::newRow("no name") << "  "
                                 << "a"
                                 << "a"
                                 << "x"
                                 << "Required fields are not filled properly";
    }

    // Runs one refused save per row and compares the counts of users and audit rows with those
    // taken before it. A row should break one rule, since the list must hold exactly one message.
    void failedSaveWritesNoAudit()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        const int usersBefore = company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")).toInt();
        const qint64 auditBefore = test::auditRowCount(company);

        frmUsers window;
        window.LoadWindow(0, false);
        window.show();
        fillAndSave(window, name, password, confirmation, QStringLiteral("Birth Place"), answer);

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(test::auditRowCount(company), auditBefore);
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")).toInt(), usersBefore);
        // For " oRv " this includes the blanks, so the trimming is done on a copy and not in the
        // box.
        QCOMPARE(window.txtUserName->text(), name); // the window is left as it was
    }

    void textBoxesTakeTheirColumnLength_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("length");
        QTest::newRow("user name") << "txtUserName" << 30;
        QTest::newRow("hint question") << "cboHintQuestion" << 50;
        QTest::newRow("hint answer") << "txtHintAnswer" << 50;
    }

    void textBoxesTakeTheirColumnLength()
    {
        QFETCH(QString, box);
        QFETCH(int, length);
        test::ShellFixture fixture;
        logInAsAdmin();
        frmUsers window;
        window.LoadWindow(0, false);
        window.show();
        // The hint question is typed into the line edit inside the combo box, which is reached
        // through the combo; the other boxes are found by their object names.
        QLineEdit *edit = box == QLatin1String("cboHintQuestion") ? window.cboHintQuestion->lineEdit()
                                                                  : window.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        // For the user name 50 letters are typed and the first 30 stay.
        QTest::keyClicks(edit, QString(length + 20, QLatin1Char('n')));
        QCOMPARE(edit->text(), QString(length, QLatin1Char('n')));
    }

    // A name stored before names were limited is shown and saved back whole.
    void longerStoredNameIsKeptWhole()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        // Both texts are ten letters over the limit of their box: 40 against 30 for the name and
        // 60 against 50 for the question.
        const QString longName(40, QLatin1Char('L'));
        const QString question(60, QLatin1Char('q'));
        company.execute(QStringLiteral("UPDATE tblUserMaster SET UserName = ?, HintQuestion = ? WHERE UserName = ?"),
                        {longName, question, QStringLiteral("SALES")});
        const qint64 id = userValue(company, QStringLiteral("UserID"), longName).toLongLong();

        frmUsers window;
        QVERIFY(window.LoadWindow(id, true));
        window.show();
        QCOMPARE(window.txtUserName->text(), longName);
        QCOMPARE(window.cboHintQuestion->currentText(), question);
        // Typing nothing into the name and question must not cut them; the answer is the one box
        // filled in.
        fillAndSave(window, QString(), QString(), QString(), QString(), QStringLiteral("x"));

        QCOMPARE(fixture.messages.texts(), QStringList());
        // Finding the same ID under the long name shows that the row was updated in place and not
        // replaced by a new one.
        QCOMPARE(userValue(company, QStringLiteral("UserID"), longName).toLongLong(), id);
        QCOMPARE(userValue(company, QStringLiteral("HintQuestion"), longName).toString(), question);
        // A new user is limited again.
        window.LoadWindow(0, false);
        // The same window is used again, so a limit lifted for the long name has to be back: 40
        // letters typed, 30 kept.
        QTest::keyClicks(window.txtUserName, longName);
        QCOMPARE(window.txtUserName->text(), longName.left(30));
    }

    // The engine's own words name no folder; the clerk is told which one cannot be written.
    void readOnlyDataFolderIsNamed()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        const int usersBefore = company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")).toInt();
        frmUsers window;
        window.LoadWindow(0, false);
        window.show();
        makeReadOnly(company);
        fillAndSave(window, QStringLiteral("CLERK"), QStringLiteral("pw"), QStringLiteral("pw"),
                    QStringLiteral("Birth Place"), QStringLiteral("x"));

        const QStringList texts = fixture.messages.texts();
        QCOMPARE(texts, QStringList{db::readOnlyText(company.server())});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        // With PostgreSQL the message is not searched for the folder. Otherwise the path is
        // cleaned and given native separators before the search, so that it is spelled as the
        // message shows it.
        if (!test::onPostgres())
            QVERIFY(texts.first().contains(
                QDir::toNativeSeparators(QDir::cleanPath(fixture.install.address().dataFolder))));
        QCOMPARE(window.txtUserName->text(), QStringLiteral("CLERK"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster")).toInt(), usersBefore);
    }

    void adminStaysAdmin()
    {
        test::ShellFixture fixture;
        logInAsAdmin();
        db::Connection &company = fixture.company();
        frmUsers window;
        window.LoadWindow(1, true);
        window.show();
        QVERIFY(!window.txtUserName->isEnabled());
        QVERIFY(!window.cboGroup->isEnabled());
        // setText also works on a disabled box, so the save itself has to ignore the changed name.
        window.txtUserName->setText(QStringLiteral("BOSS"));
        fillAndSave(window, QString(), QString(), QString(), QStringLiteral("Birth Place"), QStringLiteral("x"));
        QCOMPARE(fixture.messages.texts(), QStringList());
        // Looked up by UserID, because the name is what might have changed.
        QCOMPARE(company.scalar(QStringLiteral("SELECT UserName FROM tblUserMaster WHERE UserID = 1")).toString(),
                 QStringLiteral("ADMIN"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT GroupID FROM tblUserMaster WHERE UserID = 1")).toLongLong(), 1);
        QCOMPARE(userValue(company, QStringLiteral("CostCentre"), QStringLiteral("ADMIN")).toString(), QString());
    }
};

// The moc output is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header.
TAVRIN_REGISTER_TEST(FrmUsersTest)

#include "tst_frmusers.moc"
