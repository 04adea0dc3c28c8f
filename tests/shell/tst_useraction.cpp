/*
 * Runs actions through RunUserAction and checks what the user is told when one throws: the text
 * comes from the exception, the box style from the caller unless the exception brings its own. It
 * also checks that a closed company connection is opened again after a lost-connection error and
 * left closed after another kind, whether the error passes through RunUserAction or is handed to
 * ShowUserError from a catch block. The tests read the recorded messages and the company
 * connection from a ShellFixture.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/UserAction.h"
#include "shell/UserError.h"

#include "platform/db/DbError.h"

#include <QTest>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::shell;

// Lets the enum travel in the QVariant of a data column, as the kind column of the second test
// does.
Q_DECLARE_METATYPE(tavrin::db::ErrorKind)

class UserActionTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // What the action throws decides the text; the window decides the icon and buttons, but
    // for an error that names its own box.
    void anErrorIsToldWithTheWindowsStyle_data()
    {
        QTest::addColumn<int>("thrown"); // 0 nothing, 1 a database error, 2 any other error, 3 a UserError
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("told");
        // An empty text stands for no message at all, so told is not looked at for this row.
        QTest::newRow("runs to its end") << 0 << int(ui::MsgExclamation) << QString() << 0;
        QTest::newRow("database error, warning")
            << 1 << int(ui::MsgExclamation) << QStringLiteral("duplicate key « x »") << int(ui::MsgExclamation);
        QTest::newRow("database error, plain")
            << 1 << int(ui::MsgOkOnly) << QStringLiteral("duplicate key « x »") << int(ui::MsgOkOnly);
        QTest::newRow("other error, its own text")
            << 2 << int(ui::MsgCritical) << QStringLiteral("Ünïcødé went wrong") << int(ui::MsgCritical);
        // The caller passes MsgExclamation, but the UserError is built with MsgInformation, and
        // that is the style expected in the box.
        QTest::newRow("error with its own box")
            << 3 << int(ui::MsgExclamation) << QStringLiteral("Ünïcødé cancelled") << int(ui::MsgInformation);
    }

    void anErrorIsToldWithTheWindowsStyle()
    {
        QFETCH(int, thrown);
        QFETCH(int, style);
        QFETCH(QString, shown);
        QFETCH(int, told);
        test::ShellFixture fixture;
        bool ranAfterThrow = false;
        const bool completed = RunUserAction(
            [&] {
                if (thrown == 1)
                    throw db::DbError(db::ErrorKind::UniqueViolation, shown);
                if (thrown == 2)
                    throw std::runtime_error(shown.toStdString());
                if (thrown == 3)
                    throw UserError(shown, ui::MsgInformation);
                // Reached when nothing was thrown, so it must agree with the result of
                // RunUserAction.
                ranAfterThrow = true;
            },
            ui::MsgStyle(style));
        QCOMPARE(completed, thrown == 0);
        QCOMPARE(ranAfterThrow, thrown == 0);
        if (shown.isEmpty()) {
            QVERIFY(fixture.messages.shown().isEmpty());
            return;
        }
        QCOMPARE(fixture.messages.texts(), QStringList{shown});
        QCOMPARE(fixture.messages.shown().first().style, told);
        QVERIFY(fixture.company().isOpen());
    }

    // The next action finds the company database again after the link dropped; any other
    // failure leaves the connection as it is.
    void aLostConnectionIsOpenedAgain_data()
    {
        QTest::addColumn<db::ErrorKind>("kind");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("connection lost") << db::ErrorKind::ConnectionLost << true;
        QTest::newRow("any other kind") << db::ErrorKind::Unknown << false;
    }

    void aLostConnectionIsOpenedAgain()
    {
        QFETCH(db::ErrorKind, kind);
        QFETCH(bool, reopened);
        test::ShellFixture fixture;
        // Closed by hand, so that an open connection afterwards can only come from the handling of
        // the error.
        fixture.company().close();
        QVERIFY(!RunUserAction([&] { throw db::DbError(kind, QStringLiteral("the server went away")); }));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("the server went away")});
        QCOMPARE(fixture.company().isOpen(), reopened);

        // The same from a catch block of the window's own.
        fixture.company().close();
        try {
            throw db::DbError(kind, QStringLiteral("again"));
        } catch (const std::exception &error) {
            // The error arrives as a plain std::exception, so the reopening depends on
            // ShowUserError recognising the DbError behind the reference.
            ShowUserError(error, ui::MsgCritical);
        }
        QCOMPARE(fixture.messages.texts().last(), QStringLiteral("again"));
        QCOMPARE(fixture.messages.shown().last().icon(), int(ui::MsgCritical));
        QCOMPARE(fixture.company().isOpen(), reopened);
    }
};

TAVRIN_REGISTER_TEST(UserActionTest)
#include "tst_useraction.moc"
