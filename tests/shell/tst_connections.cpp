#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Connections.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"

#include <QFile>
#include <QSettings>
#include <QScopeGuard>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Role statements take no bound values: the server quotes the name into them.
void runServerQuoted(db::Connection &cn, const QString &statement, const QString &name)
{
    cn.execute(
        cn.scalar(QStringLiteral("SELECT format(CAST(? AS TEXT), CAST(? AS TEXT))"), {statement, name}).toString());
}

} // namespace

class ConnectionsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void catalogOrServerReadAndReplacedInAConnectionString_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        const QString company = QStringLiteral("Initial Catalog=ABC;Data Source=PC1\\ABCSQL");
        QTest::newRow("catalog") << company << QString() << QStringLiteral("ABC");
        QTest::newRow("replaced everywhere")
            << company << QStringLiteral("XYZ") << QStringLiteral("Initial Catalog=XYZ;Data Source=PC1\\XYZSQL");
        QTest::newRow("names ignore case")
            << QStringLiteral("Provider=x;INITIAL CATALOG=Demo;data source=S") << QString() << QStringLiteral("Demo");
        QTest::newRow("data source first")
            << QStringLiteral("Data Source=S1;Initial Catalog=C1") << QString() << QStringLiteral("S1");
        QTest::newRow("neither part") << QStringLiteral("Provider=x;User ID=y") << QString() << QString();
        QTest::newRow("nothing to replace")
            << QStringLiteral("Provider=x") << QStringLiteral("XYZ") << QStringLiteral("Provider=x");
    }

    void catalogOrServerReadAndReplacedInAConnectionString()
    {
        QFETCH(QString, connection);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(ConnectionStringPart(connection, replacement), expected);
    }

    void installTypeMatchesServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("serverInstall");
        QTest::addColumn<bool>("matches");
        QTest::newRow("local instance") << QStringLiteral("PC1\\Pexo2005") << true << true;
        QTest::newRow("case ignored") << QStringLiteral("pc1\\other") << true << true;
        QTest::newRow("bare computer name") << QStringLiteral("PC1") << true << false;
        QTest::newRow("local shorthand") << QStringLiteral("(local)\\Pexo2005") << true << false;
        QTest::newRow("other computer") << QStringLiteral("PC2\\Pexo2005") << true << false;
        QTest::newRow("client on other computer") << QStringLiteral("PC2\\Pexo2005") << false << true;
        QTest::newRow("client on this computer") << QStringLiteral("PC1\\Pexo2005") << false << false;
        QTest::newRow("prefix is not the computer") << QStringLiteral("PC10\\Pexo2005") << true << false;
        QTest::newRow("postgres here") << QStringLiteral("postgresql://tavrin@pc1:5432") << true << true;
        QTest::newRow("postgres elsewhere") << QStringLiteral("postgresql://tavrin@office:5432") << true << false;
        QTest::newRow("postgres on the loopback")
            << QStringLiteral("postgresql://tavrin@localhost:5432") << true << true;
        QTest::newRow("postgres on a local socket")
            << QStringLiteral("postgresql://tavrin@/?host=/run/pg") << true << true;
    }

    void installTypeMatchesServer()
    {
        QFETCH(QString, server);
        QFETCH(bool, serverInstall);
        QFETCH(bool, matches);
        QCOMPARE(InstallTypeMatchesServer(server, QStringLiteral("PC1"), serverInstall), matches);
    }

    void timeZoneCrossesMidnight()
    {
        // A client at UTC+05:30 while the server's UTC clock reads 20:00 on 10 March.
        const QDateTime server(QDate(2026, 3, 10), QTime(20, 0));
        QCOMPARE(WorkingClock(server, 330), QDateTime(QDate(2026, 3, 11), QTime(1, 30)));
        QCOMPARE(WorkingClock(server, -720), QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    }

    void serverDateTimeOnClientInstalls()
    {
        test::ShellFixture fixture;
        globalSettings().IsServerInstall = false;
        fixture.install.writeResource(QStringLiteral("TIMEZONE.ini"), QStringLiteral("330"));
        QString dateText;
        QString timeText;

        // No row in the company's settings table: the local clock.
        sys::setNowForTests(QDateTime(QDate(2027, 8, 9), QTime(19, 8, 9)));
        QDate date = ServerDateTime(dateText, timeText);
        QCOMPARE(date, QDate(2027, 8, 9));
        QCOMPARE(dateText, QStringLiteral("09/Aug/2027"));
        QCOMPARE(timeText, QStringLiteral("07:08:09 PM"));

        // With a row: the server's UTC clock moved by the client's zone. Two days' worth of
        // minutes give a date that no clock of this computer shows, at any hour.
        fixture.install.writeResource(QStringLiteral("TIMEZONE.ini"), QStringLiteral("2880"));
        fixture.company().execute(
            QStringLiteral("INSERT INTO tblSettings (KeyName, valueName, SystemName) VALUES ('k', 'v', 'PC')"));
        const QDate before = QDateTime::currentDateTimeUtc().addSecs(2880 * 60).date();
        date = ServerDateTime(dateText, timeText);
        QVERIFY(date == before || date == QDateTime::currentDateTimeUtc().addSecs(2880 * 60).date());
        QVERIFY(date > sys::machineNow().date().addDays(1));
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void openCompanyConnectionRunsNoSchemaChange()
    {
        test::ShellFixture fixture;
        const QStringList tablesBefore = fixture.company().tables();
        const QStringList columnsBefore = fixture.company().columns(QStringLiteral("tblSettings"));
        globalSettings().SettingsAppName = QStringLiteral("TavrinERP");
        OpenCompanyConnection();
        QVERIFY(CompanyConnection().isOpen());
        QCOMPARE(globalSettings().SettingsAppName, QStringLiteral("TESTCO"));
        QCOMPARE(ConnectionStringPart(globalSettings().ReportConnectionString), QStringLiteral("TESTCO"));
        QVERIFY(!globalSettings().ReportConnectionString.contains(QStringLiteral("assword"), Qt::CaseInsensitive));
        QCOMPARE(CompanyConnection().tables(), tablesBefore);
        QCOMPARE(CompanyConnection().columns(QStringLiteral("tblSettings")), columnsBefore);
    }

    // A lost link during a save must never reopen (and so never commit) underneath it.
    void reconnectWaitsForTheTransaction()
    {
        test::ShellFixture fixture;
        const db::DbError lost(db::ErrorKind::ConnectionLost, QStringLiteral("link broken"));
        db::Connection *before = &CompanyConnection();
        {
            db::Transaction save(CompanyConnection());
            CompanyConnection().execute(
                QStringLiteral("INSERT INTO tblSettings (KeyName, valueName, SystemName) VALUES ('a', 'b', 'c')"));
            ReopenOnConnectionError(lost);
            QCOMPARE(&CompanyConnection(), before);
            QVERIFY(CompanyConnection().inTransaction());
        }
        QCOMPARE(CompanyConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM tblSettings")).toInt(), 0);

        before->close(); // the link is gone
        ReopenOnConnectionError(db::DbError(db::ErrorKind::UniqueViolation, QStringLiteral("not a link error")));
        QVERIFY(!before->isOpen());
        ReopenOnConnectionError(lost);
        QVERIFY(before->isOpen()); // reopened in place: references held by windows stay good
        QCOMPARE(&CompanyConnection(), before);
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void connectSqlOnTheEmbeddedEngineHasNothingToDo()
    {
        if (test::onPostgres())
            QSKIP("the embedded engine only");
        test::ShellFixture fixture;
        QVERIFY(ConnectSql());
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    // The login's password goes to the server exactly as the setting holds it, quoted by the
    // server itself; afterwards only that password opens a connection over the network.
    void connectSqlSetsTheRolePassword()
    {
        if (!test::onPostgres())
            QSKIP("needs the PostgreSQL test server");
        test::ShellFixture fixture;
        const QString role = QStringLiteral("pwtest_%1").arg(QCoreApplication::applicationPid());
        const QString password = QStringLiteral("O'Brien 100% _x_ \\ ;-- Ünï$$code");
        runServerQuoted(fixture.company(), QStringLiteral("CREATE ROLE %I LOGIN"), role);
        {
            QSettings login(fixture.install.resources() + QStringLiteral("/Install.ini"), QSettings::IniFormat);
            login.setValue(QStringLiteral("Database/User"), role);
            login.setValue(QStringLiteral("Database/Password"), password);
        }
        const QString viaSocket = QString(qEnvironmentVariable("TAVRIN_TEST_PG"))
                                      .replace(QStringLiteral("//tavrin@"), QStringLiteral("//%1@").arg(role));
        QVERIFY(ConnectSql(viaSocket));
        QVERIFY2(fixture.messages.shown().isEmpty(), qPrintable(fixture.messages.texts().join(u'\n')));

        db::ServerAddress tcp = db::ServerAddress::parse(qEnvironmentVariable("TAVRIN_TEST_PG_TCP"));
        tcp.user.clear(); // log in as the role, not as the user the address names
        db::Connection right(tcp, QStringLiteral("postgres"), {role, password});
        right.open();
        QVERIFY(right.isOpen());
        right.close();
        db::Connection wrong(tcp, QStringLiteral("postgres"), {role, QStringLiteral("O'Brien")});
        QVERIFY_THROWS_EXCEPTION(db::DbError, wrong.open());
        runServerQuoted(fixture.company(), QStringLiteral("DROP ROLE %I"), role);
    }

    // Without a password of the installation's own, no role's password is touched: the login is
    // what the server name and the server's authentication give.
    void connectSqlWithoutAPasswordChangesNoRole()
    {
        if (!test::onPostgres())
            QSKIP("needs the PostgreSQL test server");
        test::ShellFixture fixture;
        const QString role = QStringLiteral("pwkeep_%1").arg(QCoreApplication::applicationPid());
        runServerQuoted(fixture.company(), QStringLiteral("CREATE ROLE %I LOGIN PASSWORD 'kept-Password-1'"), role);
        const auto dropRole = qScopeGuard(
            [&] { runServerQuoted(fixture.company(), QStringLiteral("DROP ROLE %I"), role); });
        const auto stored = [&] {
            return fixture.company()
                .scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {role})
                .toString();
        };
        const QString before = stored();
        {
            QSettings login(fixture.install.resources() + QStringLiteral("/Install.ini"), QSettings::IniFormat);
            login.setValue(QStringLiteral("Database/User"), role);
            login.remove(QStringLiteral("Database/Password"));
        }
        const QString viaSocket = QString(qEnvironmentVariable("TAVRIN_TEST_PG"))
                                      .replace(QStringLiteral("//tavrin@"), QStringLiteral("//%1@").arg(role));
        QVERIFY(ConnectSql(viaSocket));
        QVERIFY(ConnectSql(fixture.install.serverName())); // the user the server name gives
        QVERIFY2(fixture.messages.shown().isEmpty(), qPrintable(fixture.messages.texts().join(u'\n')));
        QCOMPARE(stored(), before);

        db::ServerAddress tcp = db::ServerAddress::parse(qEnvironmentVariable("TAVRIN_TEST_PG_TCP"));
        tcp.user.clear();
        db::Connection kept(tcp, QStringLiteral("postgres"), {role, QStringLiteral("kept-Password-1")});
        kept.open();
        QVERIFY(kept.isOpen());
    }

    // A password in the server name would be copied wherever the name goes: it is refused,
    // and the message does not repeat it.
    void connectSqlRefusesAServerNameHoldingAPassword()
    {
        test::ShellFixture fixture;
        QVERIFY(!ConnectSql(QStringLiteral("postgresql://tavrin:s3cret@127.0.0.1:5432")));
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
        QVERIFY(fixture.messages.texts().first().contains(QStringLiteral("must not hold a password")));
        QVERIFY(!fixture.messages.texts().first().contains(QStringLiteral("s3cret")));
    }

    void connectSqlReportsAFailure()
    {
        if (!test::onPostgres())
            QSKIP("needs the PostgreSQL test server");
        test::ShellFixture fixture;
        QVERIFY(!ConnectSql(QStringLiteral("postgresql://nobody@127.0.0.1:1")));
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
    }
};

TAVRIN_REGISTER_TEST(ConnectionsTest)
#include "tst_connections.moc"
