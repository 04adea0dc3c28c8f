#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QScopeGuard>
#include <QTest>

using namespace tavrin;
using namespace tavrin::db;

namespace {

const QString Awkward = QStringLiteral("O'Brien 100% _x_ \\ ;-- Ünïcødé");

TableDef ledgerTable()
{
    return {QStringLiteral("tblLedger"),
            {{QStringLiteral("LedgerID"), ColumnType::Id, true},
             {QStringLiteral("LedgerName"), ColumnType::Text},
             {QStringLiteral("Opening"), ColumnType::Real}},
            {QStringLiteral("LedgerID")}};
}

QStringList rowsOf(Connection &cn)
{
    const Recordset rs = cn.query(
        QStringLiteral("SELECT LedgerID, LedgerName, Opening FROM tblLedger ORDER BY LedgerID"));
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r)
        rows.append(
            QStringLiteral("%1|%2|%3")
                .arg(rs.row(r).value(0).toString(), rs.row(r).value(1).toString(), rs.row(r).value(2).toString()));
    return rows;
}

ErrorKind kindOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &error) {
        return error.kind();
    }
    return ErrorKind::Unknown;
}

} // namespace

class DatabaseServerTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;

    DatabaseServer &server() { return install->server(); }

    QStringList makeCompany(const QString &catalog)
    {
        server().create(catalog);
        auto cn = server().open(catalog);
        createTableIfMissing(*cn, ledgerTable());
        for (int i = 1; i <= 50; ++i)
            cn->execute(QStringLiteral("INSERT INTO tblLedger (LedgerID, LedgerName, Opening) VALUES (?, ?, ?)"),
                        {i, i == 7 ? Awkward : QStringLiteral("Ledger %1").arg(i), i * 10.25});
        return rowsOf(*cn);
    }

protected:
    void setUp() override { install = std::make_unique<test::TestInstall>(); }
    void tearDown() override { install.reset(); }

private Q_SLOTS:
    void createCopyBackupAndRestoreKeepEveryRow()
    {
        const QStringList rows = makeCompany(QStringLiteral("SchoolA"));
        QVERIFY(server().exists(QStringLiteral("SchoolA")));
        QVERIFY(server().exists(QStringLiteral("schoola"))); // names ignore case

        server().copy(QStringLiteral("SchoolA"), QStringLiteral("SchoolB"));
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolB"))), rows);

        const QString backup = install->folder() + QStringLiteral("/backups/SchoolA.bak");
        server().backup(QStringLiteral("SchoolA"), backup);
        QVERIFY(QFile::exists(backup));

        {
            auto cn = server().open(QStringLiteral("SchoolA"));
            cn->execute(QStringLiteral("DELETE FROM tblLedger WHERE LedgerID > 10"));
            cn->execute(QStringLiteral("UPDATE tblLedger SET LedgerName = 'changed'"));
        }
        server().restore(backup, QStringLiteral("SchoolA"));
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolA"))), rows);

        server().restore(backup, QStringLiteral("SchoolC")); // a new catalog from the same file
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolC"))), rows);

        const QStringList names = server().list();
        for (const QString &name : {QStringLiteral("schoola"), QStringLiteral("schoolb"), QStringLiteral("schoolc")})
            QVERIFY2(names.contains(name, Qt::CaseInsensitive), qPrintable(names.join(u',')));
    }

    void failuresAreClearAndChangeNothing()
    {
        const QStringList rows = makeCompany(QStringLiteral("SchoolA"));
        const QStringList before = server().list();

        QCOMPARE(kindOf([&] { server().drop(QStringLiteral("NoSuchSchool")); }), ErrorKind::MissingDatabase);
        QCOMPARE(kindOf([&] { server().create(QStringLiteral("SchoolA")); }), ErrorKind::DatabaseExists);
        QCOMPARE(kindOf([&] { server().copy(QStringLiteral("NoSuchSchool"), QStringLiteral("X")); }),
                 ErrorKind::MissingDatabase);
        QCOMPARE(kindOf([&] { server().copy(QStringLiteral("SchoolA"), QStringLiteral("SchoolA")); }),
                 ErrorKind::DatabaseExists);
        QCOMPARE(kindOf([&] { server().create(QStringLiteral("a;DROP DATABASE x")); }), ErrorKind::InvalidIdentifier);
        QCOMPARE(kindOf([&] { server().create(QStringLiteral("../../etc")); }), ErrorKind::InvalidIdentifier);

        const QString damaged = install->folder() + QStringLiteral("/damaged.bak");
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        QCOMPARE(kindOf([&] { server().restore(damaged, QStringLiteral("SchoolA")); }), ErrorKind::CorruptFile);
        QCOMPARE(kindOf([&] {
                     server().restore(install->folder() + QStringLiteral("/missing.bak"), QStringLiteral("SchoolA"));
                 }),
                 ErrorKind::InvalidArgument);

        // A backup cut short is no backup either.
        const QString backup = install->folder() + QStringLiteral("/SchoolA.bak");
        server().backup(QStringLiteral("SchoolA"), backup);
        QFile cut(backup);
        QVERIFY(cut.open(QIODevice::ReadWrite));
        QVERIFY(cut.resize(cut.size() / 2));
        cut.close();
        QCOMPARE(kindOf([&] { server().restore(backup, QStringLiteral("SchoolA")); }), ErrorKind::CorruptFile);

        QCOMPARE(server().list(), before);
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolA"))), rows);
    }

    void upkeepAndCatalogue()
    {
        makeCompany(QStringLiteral("SchoolA"));
        server().shrink(QStringLiteral("SchoolA"));
        server().reindex(QStringLiteral("SchoolA"));
        server().updateStatistics(QStringLiteral("SchoolA"));
        QCOMPARE(server().check(QStringLiteral("SchoolA")), QStringList());
        QVERIFY(server().spaceUsed(QStringLiteral("SchoolA")) > 0);
        QVERIFY(server().tables(QStringLiteral("SchoolA")).contains(QStringLiteral("tblLedger"), Qt::CaseInsensitive));

        QStringList columns;
        for (const ColumnInfo &column : server().columns(QStringLiteral("SchoolA"), QStringLiteral("tblLedger")))
            columns.append(column.name.toLower());
        QCOMPARE(columns,
                 (QStringList{QStringLiteral("ledgerid"), QStringLiteral("ledgername"), QStringLiteral("opening")}));

        server().renameColumn(QStringLiteral("SchoolA"), QStringLiteral("tblLedger"), QStringLiteral("Opening"),
                              QStringLiteral("OpBalance"));
        auto cn = server().open(QStringLiteral("SchoolA"));
        QVERIFY(cn->hasColumn(QStringLiteral("tblLedger"), QStringLiteral("OpBalance")));
        QCOMPARE(cn->scalar(QStringLiteral("SELECT SUM(OpBalance) FROM tblLedger")).toDouble(),
                 13068.75); // 10.25 * (1 + ... + 50)
        cn.reset();

        server().drop(QStringLiteral("SchoolA"));
        QVERIFY(!server().exists(QStringLiteral("SchoolA")));
    }

    // Another workstation's program (or this one's) still has the database open: dropping or
    // restoring it is refused, and what that connection commits afterwards stays.
    void aDatabaseInUseIsNeitherDroppedNorRestored()
    {
        makeCompany(QStringLiteral("SchoolA"));
        const QString backup = install->folder() + QStringLiteral("/SchoolA.bak");
        server().backup(QStringLiteral("SchoolA"), backup);

        auto clerk = server().open(QStringLiteral("SchoolA"));
        QCOMPARE(clerk->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger")).toInt(), 50);
        QCOMPARE(kindOf([&] { server().drop(QStringLiteral("SchoolA")); }), ErrorKind::DatabaseInUse);
        QCOMPARE(kindOf([&] { server().restore(backup, QStringLiteral("SchoolA")); }), ErrorKind::DatabaseInUse);

        clerk->execute(QStringLiteral("INSERT INTO tblLedger (LedgerID, LedgerName, Opening) VALUES (51, 'after', 1)"));
        clerk.reset();
        QCOMPARE(
            server().open(QStringLiteral("SchoolA"))->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger")).toInt(),
            51);

        // Once no one has it, both go ahead.
        server().restore(backup, QStringLiteral("SchoolA"));
        QCOMPARE(
            server().open(QStringLiteral("SchoolA"))->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger")).toInt(),
            50);
        server().drop(QStringLiteral("SchoolA"));
        QVERIFY(!server().exists(QStringLiteral("SchoolA")));
    }

    void renameTakesOnlyAFreeName()
    {
        const QStringList rows = makeCompany(QStringLiteral("SchoolA"));
        makeCompany(QStringLiteral("SchoolB"));
        QCOMPARE(kindOf([&] { server().rename(QStringLiteral("SchoolA"), QStringLiteral("SchoolB")); }),
                 ErrorKind::DatabaseExists);
        server().rename(QStringLiteral("SchoolA"), QStringLiteral("SchoolC"));
        QVERIFY(!server().exists(QStringLiteral("SchoolA")));
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolC"))), rows);
    }

    // What a killed copy leaves in the data folder goes at the next copy; a copy another
    // program is still writing stays.
    void staleTemporaryFilesAreCleared()
    {
        if (test::onPostgres())
            QSKIP("the embedded engine only");
        makeCompany(QStringLiteral("SchoolA"));
        const QString folder = install->address().dataFolder;
        QString host = QSysInfo::machineHostName();
        host.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 128); });
        const QString dead = folder + QStringLiteral("SchoolB.sqlite.tmp-%1-2147483600-0123456789ab").arg(host);
        const QString live = folder
            + QStringLiteral("SchoolC.sqlite.tmp-%1-%2-0123456789ab").arg(host).arg(QCoreApplication::applicationPid());
        const QString realJournal = folder + QStringLiteral("SchoolX.sqlite-journal");
        for (const QString &file : {dead, dead + QStringLiteral("-journal"), live, realJournal}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        server().copy(QStringLiteral("SchoolA"), QStringLiteral("SchoolD"));
        QVERIFY(!QFile::exists(dead));
        QVERIFY(!QFile::exists(dead + QStringLiteral("-journal")));
        QVERIFY(QFile::exists(live));
        QVERIFY(QFile::exists(realJournal)); // a database's own journal is never ours to clear
    }

    // One set-up at a time on a server, whichever program asks.
    void aServerLockIsHeldByOneAtATime()
    {
        DatabaseServer other(install->address(), install->credentials());
        QVERIFY(server().tryLock(QStringLiteral("Setup")));
        QVERIFY(server().tryLock(QStringLiteral("Setup"))); // the holder asking again
        QVERIFY(!other.tryLock(QStringLiteral("Setup")));
        QVERIFY(other.tryLock(QStringLiteral("Other")));
        server().unlock(QStringLiteral("Setup"));
        QVERIFY(other.tryLock(QStringLiteral("Setup")));
        QVERIFY(!server().tryLock(QStringLiteral("Setup")));
    }

    // Checked against a verifier computed apart from this program; the server itself takes
    // one in the login test of the connections.
    void scramVerifier_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QString>("verifier");
        QByteArray counting(16, 0);
        for (int i = 0; i < 16; ++i)
            counting[i] = char(i);
        QTest::newRow("pencil")
            << QStringLiteral("pencil") << counting
            << QStringLiteral(
                   "SCRAM-SHA-256$4096:AAECAwQFBgcICQoLDA0ODw==$zHCdol2044/ZyWzPLi7oxApCkamKw9Z+E4U/QApd/5Y=:"
                   "dd5peBOitVnLNFu7VmwP+HiDaaw4OUCv396eVCWhYiE=");
        QTest::newRow("quote and percent")
            << QStringLiteral("O'Brien 100%") << QByteArray("saltsaltsaltsalt")
            << QStringLiteral(
                   "SCRAM-SHA-256$4096:c2FsdHNhbHRzYWx0c2FsdA==$jQn6kTw0RbSQc8auGLxMRSn2yAbOwLv8Vxf2svxaNO4=:"
                   "v3wSkYmEZkXeGiZo+0b4D6qfDHP7rq0osSNl+ByCcqo=");
    }

    void scramVerifier()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(QString, verifier);
        QCOMPARE(scramSha256Verifier(password, salt, 4096), verifier);
    }

    // The password goes to the server only as a verifier: the statement the server ran (and
    // would log on a failure) does not hold it.
    void aRolePasswordNeverTravelsAsText()
    {
        if (!test::onPostgres())
            QSKIP("needs the PostgreSQL test server");
        const QString role = QStringLiteral("pwtravel_%1").arg(QCoreApplication::applicationPid());
        const QString password = QStringLiteral("Secret-Travel-42");
        makeCompany(QStringLiteral("SchoolA"));
        auto cn = server().open(QStringLiteral("SchoolA"));
        cn->execute(
            cn->scalar(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN', CAST(? AS TEXT))"), {role}).toString());
        const auto dropRole = qScopeGuard([&] {
            cn->execute(
                cn->scalar(QStringLiteral("SELECT format('DROP ROLE %I', CAST(? AS TEXT))"), {role}).toString());
        });

        server().setAdminPassword(role, password);
        // The server's own connection is still open: its last statement is the one it ran.
        const Recordset ran = cn->query(
            QStringLiteral("SELECT query FROM pg_stat_activity WHERE query LIKE ? AND pid <> pg_backend_pid()"),
            {QStringLiteral("%ALTER ROLE %") + role + u'%'});
        QCOMPARE(ran.recordCount(), 1);
        const QString statement = ran.row(0).value(0).toString();
        QVERIFY2(statement.contains(QStringLiteral("SCRAM-SHA-256$4096:")), qPrintable(statement));
        QVERIFY2(!statement.contains(password), qPrintable(statement));
        QVERIFY(cn->scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {role})
                    .toString()
                    .startsWith(QStringLiteral("SCRAM-SHA-256$4096:")));
    }

    void serverNamesHoldingAPasswordAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("user and password") << QStringLiteral("postgresql://tavrin:s3cret@db.school:5432") << true;
        QTest::newRow("empty user, password") << QStringLiteral("postgresql://:s3cret@db.school") << true;
        QTest::newRow("password in the query")
            << QStringLiteral("postgresql://tavrin@db.school?password=s3cret") << true;
        QTest::newRow("user only") << QStringLiteral("postgresql://tavrin@db.school:5432") << false;
        QTest::newRow("socket folder") << QStringLiteral("postgresql://tavrin@localhost?host=/run/postgresql") << false;
    }

    void serverNamesHoldingAPasswordAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        try {
            ServerAddress::parse(name);
            QVERIFY(!refused);
        } catch (const DbError &error) {
            QVERIFY(refused);
            QCOMPARE(error.kind(), ErrorKind::InvalidArgument);
            QVERIFY2(!error.message().contains(QStringLiteral("s3cret")), qPrintable(error.message()));
        }
    }
};

TAVRIN_REGISTER_TEST(DatabaseServerTest)
#include "tst_databaseserver.moc"
