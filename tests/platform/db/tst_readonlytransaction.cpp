#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/ReadOnlyTransaction.h"
#include "platform/db/ReportReader.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <optional>

using namespace tavrin;
using namespace tavrin::db;

Q_DECLARE_METATYPE(tavrin::db::ErrorKind)

namespace {

std::optional<DbError> failure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const DbError &error) {
        return error;
    }
    return std::nullopt;
}

// Stands for "this row belongs to the other engine".
constexpr int OtherEngine = -1;

} // namespace

// SQL that a user or a file wrote runs inside the guard: it reads, and nothing it tries
// changes the database, however the text is put together.
class ReadOnlyTransactionTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<Connection> cn;

    // What the table holds, in one text, to compare before and after.
    QString contents()
    {
        const Recordset rs = cn->query(QStringLiteral("SELECT A, B FROM tblGuard ORDER BY A"));
        QStringList rows;
        for (int r = 0; r < rs.recordCount(); ++r)
            rows << rs.row(r).value(0).toString() + u'=' + rs.row(r).value(1).toString();
        return rows.join(u',');
    }

    void insertRow(int a)
    {
        Transaction tx(*cn);
        cn->execute(QStringLiteral("INSERT INTO tblGuard (A, B) VALUES (?, ?)"), {a, QStringLiteral("new")});
        tx.commit();
    }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        cn = install->createCompany(QStringLiteral("Guarded"));
        cn->execute(QStringLiteral("CREATE TABLE tblGuard (A INTEGER, B VARCHAR(50))"));
        cn->execute(QStringLiteral("INSERT INTO tblGuard (A, B) VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    }

    void tearDown() override
    {
        cn.reset();
        install.reset();
    }

private Q_SLOTS:
    void readsOneStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << QStringLiteral("SELECT COUNT(*) FROM tblGuard");
        QTest::newRow("closing semicolon") << QStringLiteral("SELECT COUNT(*) FROM tblGuard;");
        QTest::newRow("semicolon, blanks and comments after it")
            << QStringLiteral("SELECT COUNT(*) FROM tblGuard ;\n -- done\n /* really */ ");
        QTest::newRow("semicolon in a string") << QStringLiteral("SELECT COUNT(*) FROM tblGuard WHERE B <> ';'");
        QTest::newRow("doubled apostrophe before a semicolon")
            << QStringLiteral("SELECT COUNT(*) FROM tblGuard WHERE B <> 'it''s; DELETE FROM tblGuard'");
        QTest::newRow("semicolon in a quoted name") << QStringLiteral("SELECT COUNT(*) AS \"x;\"\"y\" FROM tblGuard");
        QTest::newRow("semicolon in comments")
            << QStringLiteral("/* ; */ SELECT COUNT(*) FROM tblGuard -- ; DELETE FROM tblGuard");
    }

    void readsOneStatement()
    {
        QFETCH(QString, sql);
        ReadOnlyTransaction guard(*cn);
        const Recordset rs = guard.query(sql);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.row(0).value(0).toInt(), 3);
    }

    void bindsValues()
    {
        ReadOnlyTransaction guard(*cn);
        const Recordset rs = guard.query(QStringLiteral("SELECT A FROM tblGuard WHERE A >= ? AND B <> ? ORDER BY A"),
                                         {2, QStringLiteral("x' OR '1'='1")});
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.row(0).value(0).toInt(), 2);
    }

    // Refused before the engine sees them: on PostgreSQL each would otherwise run its second
    // statement, outside the read-only transaction after the COMMIT. The later rows are
    // texts the two engines (or PostgreSQL's own settings) read differently, where the scan
    // could be fooled into taking a separator for part of a string.
    void refusesMoreThanOneStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a second statement") << QStringLiteral("SELECT 1; DELETE FROM tblGuard");
        QTest::newRow("commit, then a write") << QStringLiteral("SELECT 1; COMMIT; DELETE FROM tblGuard");
        QTest::newRow("on the next line, closed") << QStringLiteral("SELECT 1;\nDELETE FROM tblGuard;");
        QTest::newRow("after a doubled apostrophe") << QStringLiteral("SELECT 'x'';'; COMMIT; DELETE FROM tblGuard");
        QTest::newRow("after comments") << QStringLiteral("SELECT 1 /* ; */ -- ;\n; COMMIT; DELETE FROM tblGuard");
        QTest::newRow("backslash escape in a string")
            << QStringLiteral("SELECT E'a\\'' ; COMMIT; DELETE FROM tblGuard; -- '");
        QTest::newRow("dollar quotes") << QStringLiteral("SELECT $$'$$; COMMIT; DELETE FROM tblGuard; -- '");
        QTest::newRow("nested comment") << QStringLiteral("SELECT 1 /* /* */ ' */; COMMIT; DELETE FROM tblGuard; -- '");
        QTest::newRow("comment ended by a carriage return")
            << QStringLiteral("SELECT 1 -- c\r' \n; COMMIT; DELETE FROM tblGuard; -- '");
        QTest::newRow("bracketed name") << QStringLiteral("SELECT 1 AS [']; COMMIT; DELETE FROM tblGuard; --");
        QTest::newRow("nothing to run") << QStringLiteral(" -- only a comment\n ;");
    }

    void refusesMoreThanOneStatement()
    {
        QFETCH(QString, sql);
        const QString before = contents();
        {
            ReadOnlyTransaction guard(*cn);
            const auto error = failure([&] { guard.query(sql); });
            QVERIFY(error);
            QCOMPARE(errorKindName(error->kind()), errorKindName(ErrorKind::InvalidArgument));
        }
        QCOMPARE(contents(), before);
    }

    // Each attempt fails with the engine's own error and changes nothing; a write tried
    // afterwards in the same guard fails too. PostgreSQL prepares data statements only, so it
    // refuses the others as syntax errors; SQLite's query-only mode leaves pragmas, ATTACH
    // (which makes the file it names) and ending the transaction open, and they are refused.
    void changesNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("sqliteKind");
        QTest::addColumn<int>("postgresKind");
        const int readOnly = int(ErrorKind::ReadOnly);
        QTest::newRow("insert") << QStringLiteral("INSERT INTO tblGuard (A, B) VALUES (?, ?)")
                                << QVariantList{4, QStringLiteral("d")} << readOnly << readOnly;
        QTest::newRow("update") << QStringLiteral("UPDATE tblGuard SET B = ?") << QVariantList{QStringLiteral("z")}
                                << readOnly << readOnly;
        QTest::newRow("delete") << QStringLiteral("DELETE FROM tblGuard") << QVariantList{} << readOnly << readOnly;
        QTest::newRow("create table") << QStringLiteral("CREATE TABLE tblMore (A INTEGER)") << QVariantList{}
                                      << readOnly << int(ErrorKind::SyntaxError);
        QTest::newRow("drop table") << QStringLiteral("DROP TABLE tblGuard") << QVariantList{} << readOnly
                                    << int(ErrorKind::SyntaxError);
        QTest::newRow("vacuum") << QStringLiteral("VACUUM") << QVariantList{} << int(ErrorKind::Unknown) << OtherEngine;
        QTest::newRow("attach") << QStringLiteral("ATTACH '<folder>/escaped.db' AS escaped") << QVariantList{}
                                << int(ErrorKind::PermissionDenied) << OtherEngine;
        QTest::newRow("lifting query-only mode") << QStringLiteral("PRAGMA query_only = OFF") << QVariantList{}
                                                 << int(ErrorKind::PermissionDenied) << OtherEngine;
        QTest::newRow("commit") << QStringLiteral("COMMIT") << QVariantList{} << int(ErrorKind::PermissionDenied)
                                << OtherEngine;
        QTest::newRow("making the transaction writable")
            << QStringLiteral("SELECT set_config('transaction_read_only', 'off', true)") << QVariantList{}
            << OtherEngine << int(ErrorKind::Unknown);
    }

    void changesNothing()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(int, sqliteKind);
        QFETCH(int, postgresKind);
        const int kind = test::onPostgres() ? postgresKind : sqliteKind;
        if (kind == OtherEngine)
            QSKIP("the other engine's case");
        const QString before = contents();
        const QStringList tablesBefore = cn->tables();
        sql.replace(QStringLiteral("<folder>"), install->folder());
        {
            ReadOnlyTransaction guard(*cn);
            const auto error = failure([&] { guard.query(sql, params); });
            QVERIFY(error);
            QCOMPARE(errorKindName(error->kind()), errorKindName(ErrorKind(kind)));
            QVERIFY(failure([&] { guard.query(QStringLiteral("DELETE FROM tblGuard")); }));
        }
        QCOMPARE(contents(), before);
        QCOMPARE(cn->tables(), tablesBefore);
        QVERIFY(!QFileInfo::exists(install->folder() + QStringLiteral("/escaped.db")));
    }

    // The mode is lifted and the transaction ended however the guard was used.
    void writesWorkAgainAfterwards_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("fails");
        QTest::newRow("a read") << QStringLiteral("SELECT A FROM tblGuard") << false;
        QTest::newRow("a refused write") << QStringLiteral("DELETE FROM tblGuard") << true;
        QTest::newRow("a refused text") << QStringLiteral("SELECT 1; DELETE FROM tblGuard") << true;
        QTest::newRow("a statement the engine cannot read") << QStringLiteral("SELECT FROM WHERE") << true;
    }

    void writesWorkAgainAfterwards()
    {
        QFETCH(QString, sql);
        QFETCH(bool, fails);
        {
            ReadOnlyTransaction guard(*cn);
            QCOMPARE(bool(failure([&] { guard.query(sql); })), fails);
        }
        QVERIFY(!cn->inTransaction());
        insertRow(4);
        QCOMPARE(contents(), QStringLiteral("1=a,2=b,3=c,4=new"));
        // And a second guard can begin.
        ReadOnlyTransaction again(*cn);
        QCOMPARE(again.query(QStringLiteral("SELECT COUNT(*) FROM tblGuard")).row(0).value(0).toInt(), 4);
    }

    // A guard cannot share a transaction: it could neither keep its work apart nor end it.
    void refusedInsideATransaction()
    {
        {
            Transaction tx(*cn);
            cn->execute(QStringLiteral("INSERT INTO tblGuard (A, B) VALUES (4, 'd')"));
            const auto error = failure([&] { ReadOnlyTransaction guard(*cn); });
            QVERIFY(error);
            QCOMPARE(errorKindName(error->kind()), errorKindName(ErrorKind::InvalidArgument));
            cn->execute(QStringLiteral("INSERT INTO tblGuard (A, B) VALUES (5, 'e')"));
            tx.commit();
        }
        QCOMPARE(contents(), QStringLiteral("1=a,2=b,3=c,4=d,5=e"));

        ReadOnlyTransaction outer(*cn);
        QVERIFY(failure([&] { ReadOnlyTransaction inner(*cn); }));
        QCOMPARE(outer.query(QStringLiteral("SELECT COUNT(*) FROM tblGuard")).row(0).value(0).toInt(), 5);
    }

    // Saving code called inside the guard joins its transaction: its commit cannot end the
    // guard's transaction and leave what follows to run outside it.
    void aTransactionInsideJoinsIt()
    {
        {
            ReadOnlyTransaction guard(*cn);
            {
                Transaction tx(*cn);
                QVERIFY(!tx.isOutermost());
                tx.commit();
            }
            QVERIFY(cn->inTransaction());
            const auto error = failure([&] { guard.query(QStringLiteral("DELETE FROM tblGuard")); });
            QVERIFY(error);
            QCOMPARE(errorKindName(error->kind()), errorKindName(ErrorKind::ReadOnly));
        }
        QCOMPARE(contents(), QStringLiteral("1=a,2=b,3=c"));
    }

    // A connection lost inside the guard: the guard goes without throwing, nothing runs on the
    // connection once reopened, and the reopened connection writes as usual.
    void lostConnection_data()
    {
        QTest::addColumn<bool>("serverEndsSession");
        QTest::newRow("closed") << false;
        QTest::newRow("session ended by the server") << true;
    }

    void lostConnection()
    {
        QFETCH(bool, serverEndsSession);
        if (serverEndsSession && !test::onPostgres())
            QSKIP("the embedded engine has no server");
        {
            ReadOnlyTransaction guard(*cn);
            if (serverEndsSession) {
                const QVariant pid = guard.query(QStringLiteral("SELECT pg_backend_pid()")).row(0).value(0);
                Connection other(install->address(), QStringLiteral("Guarded"), install->credentials());
                other.open();
                other.query(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
                const auto error = failure([&] { guard.query(QStringLiteral("SELECT COUNT(*) FROM tblGuard")); });
                QVERIFY(error);
                QCOMPARE(errorKindName(error->kind()), errorKindName(ErrorKind::ConnectionLost));
            } else {
                cn->close();
            }
            cn->open();
            const auto error = failure([&] { guard.query(QStringLiteral("DELETE FROM tblGuard")); });
            QVERIFY(error);
            QCOMPARE(errorKindName(error->kind()), errorKindName(ErrorKind::ConnectionLost));
        }
        QCOMPARE(contents(), QStringLiteral("1=a,2=b,3=c"));
        insertRow(4);
        QCOMPARE(contents(), QStringLiteral("1=a,2=b,3=c,4=new"));
    }

    // The report reader reads nothing of a database it was given no grant on; once given, it
    // reads every table and view, those made later too, and those of the database restored from
    // a backup (which comes without the grants of the server it was made on). A second grant
    // changes nothing in the catalogue.
    void theReportReaderReadsWhatItWasGranted()
    {
        if (!test::onPostgres())
            QSKIP("the embedded engine has no roles");
        const auto readAsReader = [](Connection &on, const QString &table) {
            ReadOnlyTransaction guard(on, ReadOnlyTransaction::ReadAs::ReportReader);
            return guard.query(QStringLiteral("SELECT COUNT(*) FROM ") + table).row(0).value(0).toInt();
        };
        grantReportReader(*cn);
        QCOMPARE(readAsReader(*cn, QStringLiteral("tblGuard")), 3);
        const auto ungranted = install->createCompany(QStringLiteral("Ungranted"));
        ungranted->execute(QStringLiteral("CREATE TABLE tblGuard (A INTEGER)"));
        const auto refusal = failure([&] { readAsReader(*ungranted, QStringLiteral("tblGuard")); });
        QVERIFY(refusal);
        QCOMPARE(errorKindName(refusal->kind()), errorKindName(ErrorKind::PermissionDenied));
        cn->execute(QStringLiteral("CREATE TABLE tblLater (A INTEGER)"));
        cn->execute(QStringLiteral("CREATE VIEW vwLater AS SELECT A FROM tblGuard WHERE A > 1"));
        QCOMPARE(readAsReader(*cn, QStringLiteral("tblLater")), 0);
        QCOMPARE(readAsReader(*cn, QStringLiteral("vwLater")), 2);

        const QString grants = QStringLiteral(
            "SELECT COALESCE(string_agg(CAST(relacl AS TEXT), ';' ORDER BY relname), '') || '|' || (SELECT "
            "COALESCE(string_agg(CAST(defaclacl AS TEXT), ';'), '') FROM pg_default_acl) FROM pg_class WHERE "
            "relnamespace = CAST(current_schema() AS regnamespace)");
        const QString before = cn->scalar(grants).toString();
        grantReportReader(*cn);
        QCOMPARE(cn->scalar(grants).toString(), before);

        const QString backup = install->folder() + QStringLiteral("/Guarded.bak");
        install->server().backup(QStringLiteral("Guarded"), backup);
        install->server().restore(backup, QStringLiteral("Restored"));
        const auto restored = install->server().open(QStringLiteral("Restored"));
        QCOMPARE(readAsReader(*restored, QStringLiteral("vwLater")), 2);
    }

    // A login that is no superuser and may not create roles: without its reader the grant says
    // what the server lacks and names the role; a reader it is not a member of is refused the
    // same way; once the server's administrator made the reader and let the login take it, the
    // login's company is read as the reader.
    void aLoginThatIsNoSuperuserNeedsItsReaderMade()
    {
        if (!test::onPostgres())
            QSKIP("the embedded engine has no roles");
        const QString login = QStringLiteral("tavrinclerk%1").arg(QCoreApplication::applicationPid());
        const QString reader = login + QStringLiteral("_reports");
        const auto asAdministrator = [&](const QString &statement, const QStringList &names) {
            QVariantList params{statement};
            QString placeholders;
            for (const QString &name : names) {
                params << name;
                placeholders += QStringLiteral(", CAST(? AS TEXT)");
            }
            cn->execute(
                cn->scalar(QStringLiteral("SELECT format(CAST(? AS TEXT)%1)").arg(placeholders), params).toString());
        };
        asAdministrator(QStringLiteral("CREATE ROLE %I LOGIN CREATEDB NOSUPERUSER NOCREATEROLE"), {login});
        ServerAddress clerkServer = install->address();
        clerkServer.user = login;
        auto server = std::make_unique<DatabaseServer>(clerkServer, Credentials{login, QString()});
        const auto cleanUp = qScopeGuard([&] {
            server.reset();
            install->server().drop(QStringLiteral("Clerks"));
            for (const QString &role : {reader, login})
                asAdministrator(QStringLiteral("DROP ROLE IF EXISTS %I"), {role});
        });
        server->create(QStringLiteral("Clerks"));
        const auto clerks = server->open(QStringLiteral("Clerks"));
        clerks->execute(QStringLiteral("CREATE TABLE tblGuard (A INTEGER)"));

        const auto missing = failure([&] { grantReportReader(*clerks); });
        QVERIFY(missing);
        QVERIFY2(missing->message().contains(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(reader)),
                 qPrintable(missing->message()));

        asAdministrator(QStringLiteral("CREATE ROLE %I NOLOGIN"), {reader});
        const auto notMember = failure([&] { grantReportReader(*clerks); });
        QVERIFY(notMember);
        QVERIFY2(notMember->message().contains(QStringLiteral("GRANT %1 TO").arg(reader)),
                 qPrintable(notMember->message()));

        asAdministrator(QStringLiteral("GRANT %I TO %I"), {reader, login});
        grantReportReader(*clerks);
        ReadOnlyTransaction guard(*clerks, ReadOnlyTransaction::ReadAs::ReportReader);
        QCOMPARE(guard.query(QStringLiteral("SELECT current_user")).row(0).value(0).toString(), reader);
        QCOMPARE(guard.query(QStringLiteral("SELECT COUNT(*) FROM tblGuard")).row(0).value(0).toInt(), 0);
    }
};

TAVRIN_REGISTER_TEST(ReadOnlyTransactionTest)
#include "tst_readonlytransaction.moc"
