/*
 * Tests that user passwords are kept only as hashes and that the windows which ask for, check or
 * change them behave as expected. Each test builds its own installation and model company, logs a
 * user in where a window needs one, drives the window with simulated keys and clicks, then reads
 * the messages the fixture recorded and the stored Pwd text. The login comes before the window is
 * made, because the window takes its user from it. Windows that run modally are answered from a
 * zero timer queued before the blocking call.
 */
#include "HashCostOf.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "shell/AppContext.h"
#include "shell/Passwords.h"
#include "shell/frmPassword.h"
#include "shell/frmUserPasswordChange.h"
#include "shell/frmUsers.h"

#include "platform/sys/PasswordHash.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The message texts are compared whole, so the blank at the end of the last one is part of what is
// expected.
const QString PasswordIncorrect = QStringLiteral("Password incorrect");
const QString OldIncorrect = QStringLiteral("Incorrect old password. Please retry");
const QString ConfirmIncorrect = QStringLiteral("The password you typed is incorrect");
const QString Changed = QStringLiteral("Password successfully changed ");

// Reads the Pwd column past the functions under test, so a test can look at the stored text itself
// or see that it has stayed the same.
QString storedPwd(db::Connection &company, const QString &userName)
{
    return company.scalar(QStringLiteral("SELECT Pwd FROM tblUserMaster WHERE UserName = ?"), {userName}).toString();
}

// Whoever the name says, no administrator: the right to change the password and nothing else.
void logIn(const QString &userName)
{
    // changeNeedsTheRight takes this right away again by clearing AccessLevel after the login.
    test::logIn({.name = userName, .rights = QStringLiteral("Change Password|><")});
}

// Types the password into the re-confirmation window and presses OK, as the user would.
void confirmWith(frmPassword &window, const QString &typed)
{
    // Keys rather than setText, so that the box treats the text as typed: setText would not go
    // through its key handling, on which the messages about overlong input depend.
    QTest::keyClicks(window.txtPassword, typed);
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
}

// Fills the three boxes and presses nothing, so that the caller chooses between Apply and OK. The
// keys are added to what a box already holds, and an empty string sends none, which leaves that
// box as it was.
void fillChange(frmUserPasswordChange &window, const QString &oldPassword, const QString &newPassword,
                const QString &confirmation)
{
    QTest::keyClicks(window.txtOldPassword, oldPassword);
    QTest::keyClicks(window.txtPassword, newPassword);
    QTest::keyClicks(window.txtConfirmPassword, confirmation);
}

// Makes the window that a data row names; the caller owns it. Any name other than the two tested
// for gives the re-confirmation window, so a misspelt row would open that one and not fail here.
std::unique_ptr<QWidget> openWindow(const QString &name)
{
    if (name == QLatin1String("Users"))
        return std::make_unique<frmUsers>();
    if (name == QLatin1String("ChangePassword"))
        return std::make_unique<frmUserPasswordChange>();
    return std::make_unique<frmPassword>();
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data at its end. The
// fixture is the first object built in a test, so the windows declared after it are destroyed
// while its company and message recorder still exist.
class PasswordsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The password set is "hello". Case and outer blanks do not count, so " HELLO " matches, but a
    // part of the password or nothing at all does not.
    void passwordMatches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("as set") << "hello" << true;
        QTest::newRow("other case") << "Hello" << true;
        QTest::newRow("blanks and capitals") << " HELLO " << true;
        QTest::newRow("shorter") << "hell" << false;
        QTest::newRow("empty") << "" << false;
    }

    void passwordMatches()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        test::ShellFixture fixture;
        // The result is 1 for a user that exists; storedOnlyAsHash expects 0 for one that does
        // not.
        QCOMPARE(SetUserPassword(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("hello")), 1);
        QCOMPARE(PasswordMatches(fixture.company(), QStringLiteral("ADMIN"), typed), matches);
    }

    // Checks the form of the stored text and that it is of no use as a password, then how users
    // that do not exist or have an empty password are treated.
    void storedOnlyAsHash()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        SetUserPassword(company, QStringLiteral("ADMIN"), QStringLiteral("hello"));
        const QString stored = storedPwd(company, QStringLiteral("ADMIN"));
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        // The search ignores case, so the password is found in whatever case it might have been
        // written.
        QVERIFY(!stored.contains(QLatin1String("HELLO"), Qt::CaseInsensitive));
        // Typing the stored text must not match: the comparison has to hash what is typed and not
        // compare it with the column directly.
        QVERIFY(!PasswordMatches(company, QStringLiteral("ADMIN"), stored));
        QVERIFY(!PasswordMatches(company, QStringLiteral("NOBODY"), QStringLiteral("hello")));
        QCOMPARE(SetUserPassword(company, QStringLiteral("NOBODY"), QStringLiteral("x")), 0);
        // The model company's own users.
        QVERIFY(PasswordMatches(company, QStringLiteral("ADMIN"), QStringLiteral("hello")));
        // SALES has an empty password that is stored as a hash, so empty input matches it. This
        // differs from a user with no password stored, whom confirmPassword expects to be refused.
        QVERIFY(PasswordMatches(company, QStringLiteral("SALES"), QString()));
        QVERIFY(!PasswordMatches(company, QStringLiteral("SALES"), QStringLiteral("TULIP")));
    }

    // An unknown user is refused with an empty text. Callers must therefore judge by the outcome
    // itself and not by whether there is a text to show.
    void confirmPassword_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("own password") << "ADMIN"
                                      << " Hello " << true << QString();
        QTest::newRow("wrong password") << "ADMIN"
                                        << "hell" << false << PasswordIncorrect;
        QTest::newRow("no password stored") << "CLERK"
                                            << "" << false << PasswordIncorrect;
        QTest::newRow("no such user, no word") << "NOBODY"
                                               << "hello" << false << QString();
    }

    void confirmPassword()
    {
        QFETCH(QString, userName);
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QFETCH(QString, refusal);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        SetUserPassword(company, QStringLiteral("ADMIN"), QStringLiteral("hello"));
        // Pwd is NULL here. The row for CLERK types nothing and must still be refused, so that
        // NULL is not taken for an empty password.
        company.execute(QStringLiteral("INSERT INTO tblUserMaster (UserID, UserName, Pwd, GroupID, Status) "
                                       "VALUES (50, 'CLERK', NULL, 2, 1)"));
        const Outcome<> outcome = ConfirmPassword(company, userName, typed);
        QCOMPARE(bool(outcome), confirmed);
        QCOMPARE(outcome.refusal().text, refusal);
        // ConfirmPassword hands its refusal back to the caller and shows no message of its own.
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    // The tag is "1" after a confirmed password and "0" after a refused one. The empty password
    // typed for ADMIN is the one that belongs to SALES, and "TULIP" typed for SALES is ADMIN's, so
    // a check against the wrong user's row would show.
    void reconfirmation_data()
    {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("own password") << "ADMIN"
                                      << "tulip"
                                      << "1" << QStringList();
        QTest::newRow("own password with blanks") << "ADMIN"
                                                  << " Tulip "
                                                  << "1" << QStringList();
        QTest::newRow("another user's password") << "ADMIN"
                                                 << ""
                                                 << "0" << QStringList{PasswordIncorrect};
        QTest::newRow("SALES typing ADMIN's") << "SALES"
                                              << "TULIP"
                                              << "0" << QStringList{PasswordIncorrect};
        QTest::newRow("SALES own empty password") << "SALES"
                                                  << ""
                                                  << "1" << QStringList();
        QTest::newRow("unknown user, no message") << "GHOST"
                                                  << "tulip"
                                                  << "0" << QStringList();
    }

    // Runs the window without Confirm: it is shown, answered and then asked for its tag, which is
    // empty until OK has been pressed.
    void reconfirmation()
    {
        QFETCH(QString, loggedIn);
        QFETCH(QString, typed);
        QFETCH(QString, tag);
        QFETCH(QStringList, messages);
        test::ShellFixture fixture;
        logIn(loggedIn);

        frmPassword window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Password"));
        QCOMPARE(window.txtUserName->text(), loggedIn);
        QVERIFY(window.txtUserName->isReadOnly());
        QCOMPARE(window.txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(window.OkTag().isEmpty());
        window.show();
        confirmWith(window, typed);

        QCOMPARE(window.OkTag(), tag);
        // The same answer is kept as a property of the OK button, and the two have to agree.
        QCOMPARE(window.cmdOK->property("tag").toString(), tag);
        QCOMPARE(fixture.messages.texts(), messages);
        // The list may be empty, and first() must not be called on an empty list.
        if (!messages.isEmpty())
            QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        // The window closes after a wrong password as well as after a right one, and either way
        // the typed text does not stay behind in the hidden window.
        QVERIFY(window.isHidden());
        QVERIFY(window.txtPassword->text().isEmpty());
    }

    // The whole hash is typed key by key. The message about the length comes first, while typing;
    // the refusal follows when OK checks the part that fitted.
    void reconfirmationRefusesTheStoredHash()
    {
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));
        frmPassword window;
        window.show();
        // The hash is longer than a password can be: what fits of it is refused too.
        confirmWith(window, storedPwd(fixture.company(), QStringLiteral("ADMIN")));
        QCOMPARE(window.OkTag(), QStringLiteral("0"));
        // The inner parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QCOMPARE(fixture.messages.texts(), (QStringList{PasswordTooLongText(), PasswordIncorrect}));
    }

    // The right password is typed, yet the tag stays empty and does not become "0". That is how a
    // cancelled window is told from a refused password.
    void reconfirmationCancelled()
    {
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));
        frmPassword window;
        window.show();
        QTest::keyClicks(window.txtPassword, QStringLiteral("tulip"));
        QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
        QVERIFY(window.OkTag().isEmpty());
        QVERIFY(window.isHidden());
        QVERIFY(window.txtPassword->text().isEmpty());
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    // A wrong password gives two messages, the first from the window and the second from Confirm.
    // A cancelled one gives only the second, although the right password was typed.
    void confirmShownModally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("right") << "tulip" << false << true << QStringList();
        QTest::newRow("wrong") << "rose" << false << false << QStringList{PasswordIncorrect, "Incorrect password"};
        QTest::newRow("cancelled") << "tulip" << true << false << QStringList{"Incorrect password"};
    }

    void confirmShownModally()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, messages);
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));

        // Confirm blocks until the window closes, so the answer is queued first and runs inside
        // the modal event loop. Queued after the call, it would never be reached while the window
        // waits.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
            // A failed check in here leaves only the lambda, not the test.
            QVERIFY(window);
            QTest::keyClicks(window->txtPassword, typed);
            QTest::mouseClick(cancel ? window->cmdCancel : window->cmdOK, Qt::LeftButton);
        });
        QCOMPARE(frmPassword::Confirm(), confirmed);
        QCOMPARE(fixture.messages.texts(), messages);
    }

    // From the keyboard alone: Enter in the password box confirms, as in every password box;
    // Enter on OK presses it.
    void confirmedFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("fromOK");
        QTest::newRow("Enter in the box") << false;
        QTest::newRow("Tab to OK, Enter") << true;
    }

    // Takes both ways through the modal window without the mouse; both must end with Confirm
    // returning true.
    void confirmedFromTheKeyboard()
    {
        QFETCH(bool, fromOK);
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
            QVERIFY(window);
            // Keyboard focus belongs to the active window, so the window is activated before the
            // box is given the focus. The check of focusWidget() after Tab relies on this.
            QApplication::setActiveWindow(window);
            window->txtPassword->setFocus();
            QTest::keyClicks(window->txtPassword, QStringLiteral("tulip"));
            if (!fromOK) {
                QTest::keyClick(window->txtPassword, Qt::Key_Return);
                // The state is noted before anything else is done. If Enter did not close the
                // window, Cancel does, since Confirm would otherwise never return and the test
                // would hang; only then is the noted state checked.
                const bool closed = !window->isVisible();
                if (!closed)
                    window->cmdCancel->click();
                QVERIFY(closed);
                return;
            }
            QTest::keyClick(window->txtPassword, Qt::Key_Tab);
            // A single Tab from the password box must reach OK, with no other control in between.
            QCOMPARE(QApplication::focusWidget(), window->cmdOK);
            QTest::keyClick(window->cmdOK, Qt::Key_Return);
        });
        QVERIFY(frmPassword::Confirm());
    }

    // A login without a name still gives a window for ADMIN. The name cannot be edited, and the
    // password boxes start empty and masked.
    void changeOpens()
    {
        test::ShellFixture fixture;
        logIn(QString());
        frmUserPasswordChange window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Change Password"));
        QCOMPARE(window.txtUserName->text(), QStringLiteral("ADMIN"));
        QVERIFY(!window.txtUserName->isEnabled());
        for (QLineEdit *box : {window.txtOldPassword, window.txtPassword, window.txtConfirmPassword}) {
            QVERIFY(box->text().isEmpty());
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        }
        QVERIFY(window.cmdApply->isEnabled());
    }

    // Two rules of comparison meet here. The old password is checked without regard to case, so
    // "TULIP" passes for "tulip", while the confirmation must have the same case as the new
    // password: "rose" and "ROSE" are refused, " rose " and "rose" are accepted. An empty new
    // password is allowed.
    void change_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("right old password") << "tulip"
                                            << "rose"
                                            << "rose" << Changed;
        QTest::newRow("old password in capitals") << "TULIP"
                                                  << "Rose"
                                                  << "Rose" << Changed;
        // The confirmation is compared as typed, blanks aside.
        QTest::newRow("confirmation in other case") << "tulip"
                                                    << "rose"
                                                    << "ROSE" << ConfirmIncorrect;
        QTest::newRow("blanks around the new one") << "tulip"
                                                   << " rose "
                                                   << "rose" << Changed;
        QTest::newRow("empty new password") << "tulip"
                                            << ""
                                            << "" << Changed;
        QTest::newRow("wrong old password") << "lily"
                                            << "rose"
                                            << "rose" << OldIncorrect;
        QTest::newRow("no old password") << ""
                                         << "rose"
                                         << "rose" << OldIncorrect;
        QTest::newRow("confirmation differs") << "tulip"
                                              << "rose"
                                              << "roses" << ConfirmIncorrect;
    }

    // One body serves the accepted and the refused rows; the expected message decides which set of
    // checks applies.
    void change()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // The flag is set beforehand so that both results can be seen: a successful change must
        // clear it, and a refused one must leave it at 1.
        company.execute(QStringLiteral("UPDATE tblUserMaster SET changepwdonlogon = ? WHERE UserName = ?"),
                        {1, QStringLiteral("ADMIN")});
        const QString before = storedPwd(company, QStringLiteral("ADMIN"));
        logIn(QStringLiteral("ADMIN"));

        frmUserPasswordChange window;
        window.show();
        fillChange(window, oldPassword, newPassword, confirmation);
        QTest::mouseClick(window.cmdApply, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        const QString after = storedPwd(company, QStringLiteral("ADMIN"));
        QVERIFY(after.startsWith(QLatin1String("$argon2id$")));
        const int mustChange = company
                                   .scalar(
                                       QStringLiteral("SELECT changepwdonlogon FROM tblUserMaster WHERE UserName = ?"),
                                       {QStringLiteral("ADMIN")})
                                   .toInt();
        if (message == Changed) {
            QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgInformation));
            QVERIFY(PasswordMatches(company, QStringLiteral("ADMIN"), newPassword));
            // None of the rows that succeed sets "tulip" again, so the old password must have
            // stopped working in each of them.
            QVERIFY(!PasswordMatches(company, QStringLiteral("ADMIN"), QStringLiteral("tulip")));
            QCOMPARE(mustChange, 0);
            // Apply closes the window on success, empties the three boxes and disables itself.
            QVERIFY(window.isHidden());
            QVERIFY(!window.cmdApply->isEnabled());
            QVERIFY(window.txtOldPassword->text().isEmpty());
            QVERIFY(window.txtPassword->text().isEmpty());
            QVERIFY(window.txtConfirmPassword->text().isEmpty());
        } else {
            // A new hash of the same password would differ by its salt, so equal texts show that
            // nothing was written.
            QCOMPARE(after, before);
            QCOMPARE(mustChange, 1);
            QVERIFY(window.isVisible());
            // The focus goes to the box to be corrected: the old password if that was wrong, the
            // new one if the confirmation differs from it.
            QCOMPARE(window.focusWidget(),
                     static_cast<QWidget *>(message == OldIncorrect ? window.txtOldPassword : window.txtPassword));
        }
        // Nothing readable is left of any password.
        const db::Recordset users = company.query(QStringLiteral("SELECT Pwd FROM tblUserMaster"));
        for (int row = 0; row < users.recordCount(); ++row) {
            const QString pwd = users.value(row, QStringLiteral("Pwd")).toString();
            QVERIFY(pwd.startsWith(QLatin1String("$argon2id$")));
            // An empty string is contained in every string, so the row with the empty new password
            // has to skip this check.
            if (!newPassword.trimmed().isEmpty())
                QVERIFY(!pwd.contains(newPassword.trimmed(), Qt::CaseInsensitive));
        }
    }

    // Only the first 20 characters of the hash are typed. They fit into the box, so no message
    // about the length comes before the refusal.
    void changeRefusesTheStoredHashAsOldPassword()
    {
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));
        const QString before = storedPwd(fixture.company(), QStringLiteral("ADMIN"));
        frmUserPasswordChange window;
        window.show();
        fillChange(window, before.left(20), QStringLiteral("rose"), QStringLiteral("rose"));
        QTest::mouseClick(window.cmdApply, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList{OldIncorrect});
        QCOMPARE(storedPwd(fixture.company(), QStringLiteral("ADMIN")), before);
    }

    // There is no row for GHOST to update. The user is told that the old password is wrong, not
    // that the change was made, and the window stays open.
    void changeOfAnUnknownUserIsNotReportedAsDone()
    {
        test::ShellFixture fixture;
        logIn(QStringLiteral("GHOST"));
        frmUserPasswordChange window;
        window.show();
        fillChange(window, QString(), QStringLiteral("rose"), QStringLiteral("rose"));
        QTest::mouseClick(window.cmdApply, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList{OldIncorrect});
        QVERIFY(window.isVisible());
    }

    // SALES has an empty password, so the empty old password is right and the confirmation agrees.
    // The missing right is then the only reason left to refuse.
    void changeNeedsTheRight()
    {
        test::ShellFixture fixture;
        logIn(QStringLiteral("SALES"));
        globalSettings().AccessLevel.clear();
        const QString before = storedPwd(fixture.company(), QStringLiteral("SALES"));
        frmUserPasswordChange window;
        window.show();
        fillChange(window, QString(), QStringLiteral("rose"), QStringLiteral("rose"));
        QTest::mouseClick(window.cmdApply, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});
        QCOMPARE(storedPwd(fixture.company(), QStringLiteral("SALES")), before);
    }

    // OK carries out the change as Apply does and closes the window. The password is checked in
    // capitals because the stored one ignores case.
    void okAppliesAndCloses()
    {
        test::ShellFixture fixture;
        logIn(QStringLiteral("SALES"));
        frmUserPasswordChange window;
        window.show();
        fillChange(window, QString(), QStringLiteral("daisy"), QStringLiteral("daisy"));
        QTest::mouseClick(window.cmdOK, Qt::LeftButton);
        QCOMPARE(fixture.messages.texts(), QStringList{Changed});
        QVERIFY(window.isHidden());
        QVERIFY(PasswordMatches(fixture.company(), QStringLiteral("SALES"), QStringLiteral("DAISY")));
    }

    // A password as long as a box takes is stored whole: the login, which compares the same
    // text through the same hash, lets its owner in.
    void longPasswordSetInTheChangeWindowLogsIn_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("20 characters") << 20;
        QTest::newRow("the longest a box takes") << PasswordMaxLength;
    }

    void longPasswordSetInTheChangeWindowLogsIn()
    {
        QFETCH(int, length);
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));
        // The 16 characters of the literal are repeated up to the length wanted, so 20 gives
        // "Correct horse 42Corr", with capitals, blanks and digits in it.
        QString typed;
        for (int i = 0; i < length; ++i)
            typed += QLatin1Char("Correct horse 42"[i % 16]);

        frmUserPasswordChange window;
        window.show();
        fillChange(window, QStringLiteral("tulip"), typed, typed);
        QTest::mouseClick(window.cmdApply, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList{Changed});
        const QString stored = storedPwd(fixture.company(), QStringLiteral("ADMIN"));
        // Checks the hash directly, with the text brought into the form used for comparing, and so
        // does not depend on PasswordMatches.
        QVERIFY(sys::verifyPassword(stored, PasswordCompareText(typed)));
        // The first 15 characters alone, "Correct horse 4", must fail; they would pass if the
        // password had been cut to that length before hashing.
        QVERIFY(!sys::verifyPassword(stored, PasswordCompareText(typed.left(15))));
    }

    // Every box that sets or checks a password takes the same length, and one that is full
    // says so rather than dropping keys or the rest of a paste behind the mask.
    void everyPasswordBoxTakesTheSameLength_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::newRow("users: password") << "Users"
                                         << "txtPassword";
        QTest::newRow("users: confirmation") << "Users"
                                             << "txtConfirmPassword";
        QTest::newRow("change: old password") << "ChangePassword"
                                              << "txtOldPassword";
        QTest::newRow("change: new password") << "ChangePassword"
                                              << "txtPassword";
        QTest::newRow("change: confirmation") << "ChangePassword"
                                              << "txtConfirmPassword";
        QTest::newRow("re-confirmation") << "Password"
                                         << "txtPassword";
    }

    // Fills a box to its limit, types past it and then pastes past it. Reaching the limit exactly
    // is silent; only input that does not fit is reported.
    void everyPasswordBoxTakesTheSameLength()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));
        const std::unique_ptr<QWidget> opened = openWindow(window);
        opened->show();
        // The box is looked up by its object name, so the names in the rows must be those the
        // windows give their boxes.
        auto *edit = opened->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        const QString full(PasswordMaxLength, QLatin1Char('k'));

        QTest::keyClicks(edit, full);
        QCOMPARE(edit->text(), full);
        QVERIFY(fixture.messages.texts().isEmpty());
        // Four keys are refused but a single message is expected: a full box speaks once and not
        // at each key.
        QTest::keyClicks(edit, QStringLiteral("more"));
        QCOMPARE(edit->text(), full);
        QCOMPARE(fixture.messages.texts(), QStringList{PasswordTooLongText()});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));

        // A paste that does not fit is said too, once the box has room again.
        fixture.messages.clear();
        // Backspace makes room for one character. Of "pasted" only the "p" fits, so the box is
        // full again and one new message is due for the rest.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), full.left(PasswordMaxLength - 1) + QLatin1Char('p'));
        QCOMPARE(fixture.messages.texts(), QStringList{PasswordTooLongText()});
    }

    // The cost is the installation's: the library's interactive cost unless Install.ini names
    // another, within what the library accepts. The model company's own users were hashed at
    // the test installation's cost when it was made.
    void hashCostIsTheInstallations_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<quint64>("operations");
        QTest::addColumn<quint64>("memoryKiB");
        const sys::HashCost interactive{2, 65536};
        QTest::newRow("not set") << "" << interactive.operations << interactive.memoryKiB;
        QTest::newRow("set") << "PasswordHashOperations=3\nPasswordHashMemoryKiB=1024" << quint64(3) << quint64(1024);
        QTest::newRow("below the least") << "PasswordHashOperations=0\nPasswordHashMemoryKiB=1" << quint64(1)
                                         << quint64(8);
        QTest::newRow("no number") << "PasswordHashOperations=many\nPasswordHashMemoryKiB=" << interactive.operations
                                   << interactive.memoryKiB;
    }

    void hashCostIsTheInstallations()
    {
        QFETCH(QString, settings);
        QFETCH(quint64, operations);
        QFETCH(quint64, memoryKiB);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Before any setting is written, ADMIN's hash has the lowest cost, so the cost found later
        // can only come from the new hash.
        QCOMPARE(test::HashCostOf(storedPwd(company, QStringLiteral("ADMIN"))), sys::lowestHashCost());

        // The settings are written after the fixture is built and before the password is set, so
        // the cost has to be taken from the file as it stands when hashing.
        fixture.install.writeResource(QStringLiteral("Install.ini"), QStringLiteral("[Users]\n") + settings);
        SetUserPassword(company, QStringLiteral("ADMIN"), QStringLiteral("hello"));
        const QString stored = storedPwd(company, QStringLiteral("ADMIN"));
        QCOMPARE(test::HashCostOf(stored), (sys::HashCost{operations, memoryKiB}));
        // An encoded Argon2 hash carries its own cost, so a password can be checked whatever the
        // installation's setting is.
        QVERIFY(PasswordMatches(company, QStringLiteral("ADMIN"), QStringLiteral("hello")));
    }

    // In a forced change OK and Cancel are disabled and Escape does not close the window, which
    // leaves a successful Apply as the way out.
    void forcedChangeClosesOnlyOnSuccess()
    {
        test::ShellFixture fixture;
        logIn(QStringLiteral("ADMIN"));
        frmUserPasswordChange window;
        window.SetForcedChange();
        QVERIFY(!window.cmdOK->isEnabled());
        QVERIFY(!window.cmdCancel->isEnabled());
        QVERIFY(window.txtOldPassword->text().isEmpty());

        int attempt = 0;
        std::function<void()> answer = [&] {
            ++attempt;
            if (attempt == 1) {
                QTest::keyClick(&window, Qt::Key_Escape);
                QVERIFY(window.isVisible());
                // A refused Apply leaves the new password and its confirmation in place, so the
                // second try types only the old one.
                fillChange(window, QStringLiteral("wrong"), QStringLiteral("rose"), QStringLiteral("rose"));
                QTest::mouseClick(window.cmdApply, Qt::LeftButton);
                QVERIFY(window.isVisible());
                // Without this the new keys could join the text already there and make
                // "wrongtulip".
                window.txtOldPassword->clear();
                QTest::keyClicks(window.txtOldPassword, QStringLiteral("tulip"));
                QTest::mouseClick(window.cmdApply, Qt::LeftButton);
            }
        };
        // Queued before exec(), which blocks: the answers are given inside its event loop, and the
        // second Apply ends it with Accepted.
        QTimer::singleShot(0, answer);
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        QCOMPARE(fixture.messages.texts(), (QStringList{OldIncorrect, Changed}));
        QVERIFY(PasswordMatches(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("rose")));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// after it.
TAVRIN_REGISTER_TEST(PasswordsTest)
#include "tst_passwords.moc"
