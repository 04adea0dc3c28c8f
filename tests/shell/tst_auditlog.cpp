/*
 * Checks the rows that WriteUserLog leaves in tbluserlog and the per-user listing that
 * UserActivity reads back from them. A test sets the user and computer names in globalSettings(),
 * calls WriteUserLog, then compares the stored row, the listing or the messages shown. The names
 * and the program's clock are shared state that goes into the row, so they have to be set before
 * the call. The last two tests make the insert fail, by a closed connection and by a dropped
 * table.
 */
#include "shell/AuditLog.h"
#include "shell/Registry.h"
#include "Audit.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Serves as action, data, user name and computer name alike. It must stay under the 100 characters
// kept for an action, because its row expects it back whole.
const QString Awkward = QStringLiteral("O'Brien 100% _x_ C:\\dir\\ \"q\" ;-- DROP TABLE tbluserlog; Ünïcødé ಕನ್ನಡ");

// Moves every row of one action to a given day, as if it had been written then.
void redate(db::Connection &cn, const QString &action, const QDate &day)
{
    // Rows are picked by action text alone, so moving a single row takes an action no other row
    // shares.
    cn.execute(QStringLiteral("UPDATE tbluserlog SET DateOf = ? WHERE Action = ?"), {day, action});
}

} // namespace

class AuditLogTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void eachKindWritesItsTextAndTheRowsContext()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        globalSettings().UserName = QStringLiteral("clerk");
        // Kinds 0 to 7 have a text; 9 and -1 lie outside that range and still write a row, with an
        // empty type.
        const struct
        {
            int kind;
            const char *text;
        } kinds[] = {{0, "Login"}, {1, "Update"},  {2, "New"},    {3, "Cancel"}, {4, "Delete"},
                     {5, "Print"}, {6, "Refresh"}, {7, "Logout"}, {9, ""},       {-1, ""}};

        // The row records the program's clock, not the machine's: a test can set it.
        sys::setNowForTests(QDateTime(QDate(2031, 2, 14), QTime(15, 4, 5)));

        for (const auto &kind : kinds) {
            cn.execute(QStringLiteral("DELETE FROM tbluserlog"));
            WriteUserLog(kind.kind, QStringLiteral("Edited Class "), QStringLiteral("Name:A"), QString());

            const QList<test::AuditRow> rows = test::auditRows(cn);
            QCOMPARE(rows.size(), 1);
            const test::AuditRow &row = rows.first();
            QCOMPARE(row.kind, QString::fromLatin1(kind.text));
            QCOMPARE(row.systemName, globalSettings().ComputerName);
            QCOMPARE(row.loginName, QStringLiteral("clerk"));
            QCOMPARE(row.date, QDate(2031, 2, 14));
            QCOMPARE(row.action, QStringLiteral("Edited Class "));
            QCOMPARE(row.oldData, QStringLiteral("Name:A"));
            QCOMPARE(row.newData, QString());
            // The time is kept as 12-hour text with leading zeros: 15:04:05 on the clock becomes
            // 03:04:05 PM.
            QCOMPARE(row.time, QStringLiteral("03:04:05 PM"));
        }
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void longTextsAreCutAndOddTextsKeptExactly_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("storedAction");
        QTest::addColumn<QString>("storedData");

        const QString longAction = QString(99, u'a') + QStringLiteral("bé'c");
        // These are 503 characters, and the cut at 500 falls right after the ü. That letter takes
        // two bytes in UTF-8, so a limit counted in bytes would split it: 498 + 1 + 2 is 501.
        const QString longData = QString(498, u'd') + QStringLiteral("'ü%_\\");
        QTest::newRow("over the limits") << longAction << longData << longAction.left(100) << longData.left(500);
        QTest::newRow("at the limits") << QString(100, u'x') << QString(500, u'y') << QString(100, u'x')
                                       << QString(500, u'y');
        QTest::newRow("quotes, wildcards, backslash, other scripts") << Awkward << Awkward << Awkward << Awkward;
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
    }

    void longTextsAreCutAndOddTextsKeptExactly()
    {
        QFETCH(QString, action);
        QFETCH(QString, data);
        QFETCH(QString, storedAction);
        QFETCH(QString, storedData);
        test::ShellFixture fixture;
        globalSettings().UserName = Awkward;
        globalSettings().ComputerName = Awkward;

        // The new data is one character longer than the old, so swapped columns show up in the
        // shorter rows. In the row at the limits it makes 501 characters, and the cut takes the
        // added mark off again.
        WriteUserLog(UserLogUpdate, action, data, data + QStringLiteral("!"));

        const QList<test::AuditRow> rows = test::auditRows(fixture.company());
        QCOMPARE(rows.size(), 1);
        const test::AuditRow &row = rows.first();
        QCOMPARE(row.action, storedAction);
        QCOMPARE(row.oldData, storedData);
        QCOMPARE(row.newData, (data + QStringLiteral("!")).left(500));
        QCOMPARE(row.loginName, Awkward);
        QCOMPARE(row.systemName, Awkward);
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void activityListsOneUsersRowsByDate()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        const QString quoted = QStringLiteral("D'Souza");

        globalSettings().UserName = QStringLiteral("D"); // a prefix of the user asked for
        WriteUserLog(UserLogNew, QStringLiteral("other user"));
        // This name begins with the one asked for, so a match by prefix would list its row too.
        globalSettings().UserName = QStringLiteral("D'Souza_%");
        WriteUserLog(UserLogNew, QStringLiteral("wildcard user"));
        globalSettings().UserName = quoted;
        globalSettings().ComputerName = QStringLiteral("PC-B");
        WriteUserLog(UserLogUpdate, QStringLiteral("february"));
        // Written before the PC-A row and given the same date below, yet expected after it, so the
        // order of writing alone cannot produce the list.
        WriteUserLog(UserLogLogin, QStringLiteral("january late"));
        globalSettings().ComputerName = QStringLiteral("PC-A");
        WriteUserLog(UserLogLogout, QStringLiteral("january early"));
        WriteUserLog(UserLogDelete, QStringLiteral("next year"));

        // As text "10/Feb" < "05/Jan" and "05/Jan/2027" < "10/Feb/2026"; as dates neither holds.
        redate(cn, QStringLiteral("february"), QDate(2026, 2, 10));
        redate(cn, QStringLiteral("january late"), QDate(2026, 1, 5));
        redate(cn, QStringLiteral("january early"), QDate(2026, 1, 5));
        redate(cn, QStringLiteral("next year"), QDate(2027, 1, 5));
        const QString earlier = QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE DateOf < ?");
        // Counts the two January 2026 rows. The other two users' rows keep the date they were
        // written with, so the count also relies on the program's clock standing at 1 February
        // 2026 or later.
        QCOMPARE(cn.scalar(earlier, {QDate(2026, 2, 1)}).toInt(), 2);

        db::Recordset rs = UserActivity(quoted);
        QStringList actions;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QCOMPARE(rs.text(QStringLiteral("LoginName")), quoted);
            actions << rs.text(QStringLiteral("Action"));
        }
        QCOMPARE(actions,
                 (QStringList{QStringLiteral("january early"), QStringLiteral("january late"),
                              QStringLiteral("february"), QStringLiteral("next year")}));

        rs.moveFirst();
        QCOMPARE(rs.fieldNames().first().toUpper(), QStringLiteral("ID"));
        // ID is the ISO date directly followed by the time text, as in 2026-01-0503:04:05 PM. It
        // shows the date set by redate, so it follows the row's present date.
        QCOMPARE(rs.text(QStringLiteral("ID")), QStringLiteral("2026-01-05") + rs.text(QStringLiteral("TimeOF")));
        QCOMPARE(rs.date(QStringLiteral("DateOf")), QDate(2026, 1, 5));
        QCOMPARE(rs.text(QStringLiteral("SystemName")), QStringLiteral("PC-A"));
        QCOMPARE(rs.text(QStringLiteral("TypeofAction")), QStringLiteral("Logout"));

        QCOMPARE(UserActivity(QStringLiteral("nobody")).recordCount(), 0);
        QCOMPARE(UserActivity(QStringLiteral("D'Souza_%")).recordCount(), 1);
    }

    void closedConnectionAsksAndNoStillTriesTheInsert()
    {
        test::ShellFixture fixture;
        bool ended = false;
        const auto recordEnd = test::installProgramEndHandler([&ended] { ended = true; });
        app().company->close();

        // The answer is queued first, because the question comes up while WriteUserLog is still
        // running.
        fixture.messages.answer(ui::MsgResult::No);
        WriteUserLog(UserLogUpdate, QStringLiteral("Edited Class "));

        QVERIFY(!ended);
        const QList<test::ShownMessage> shown = fixture.messages.shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text,
                 QStringLiteral("Unable to connect with the database server. Do you want to end the application. "));
        QCOMPARE(shown[0].icon(), int(ui::MsgCritical));
        QCOMPARE(shown[0].buttons(), int(ui::MsgYesNo));
        QCOMPARE(shown[1].icon(), int(ui::MsgExclamation)); // the insert's own error
        QVERIFY(!shown[1].text.isEmpty());
        QVERIFY(fixture.messages.allAnswersUsed());

        fixture.messages.clear();
        // Closed again so that the second half starts from a closed connection, whatever the first
        // call left behind.
        app().company->close();
        fixture.messages.answer(ui::MsgResult::Yes);
        WriteUserLog(UserLogUpdate, QStringLiteral("Edited Class "));
        QVERIFY(ended);
        QCOMPARE(fixture.messages.texts().value(0),
                 QStringLiteral("Unable to connect with the database server. Do you want to end the application. "));
    }

    void insertErrorIsShownAndTheCallerGoesOn()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        // With the table gone but the connection open, the insert fails on its own: no question is
        // asked, one exclamation box appears, and the call returns.
        cn.execute(QStringLiteral("DROP TABLE tbluserlog"));

        WriteUserLog(UserLogDelete, QStringLiteral("Deleted Voucher "));

        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QVERIFY(cn.isOpen());
    }
};

TAVRIN_REGISTER_TEST(AuditLogTest)

#include "tst_auditlog.moc"
