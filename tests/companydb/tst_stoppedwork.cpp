#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanyCopy.h"
#include "companydb/SystemDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

const QString School = QStringLiteral("SCHOOL");
const QString NewCompany = QStringLiteral("NEWCO");
const QString System = QString::fromLatin1(SystemCatalog);

// How the program that did the job ended, and the last step it passed.
struct Stopped
{
    bool finished = false;
    QString step;
};

Stopped lastStep(QProcess &program)
{
    Stopped stopped;
    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(u"step "))
            stopped.step = line.mid(5);
        stopped.finished = line == u"done";
    }
    return stopped;
}

// The server sessions of the stopped program, and of the tools it ran, go by this name.
const QString SessionName = QStringLiteral("stopped-job");

void startJob(QProcess &program, const QString &mode, const QString &at, const QString &serverName,
              const QStringList &job)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGAPPNAME"), SessionName);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(STOPPED_AT_STEP), QStringList{mode, at, serverName} + job);
    QVERIFY(program.waitForStarted());
}

db::TableDef postingTable()
{
    return {QStringLiteral("tblPosting"),
            {{QStringLiteral("PostingID"), db::ColumnType::Id, true},
             {QStringLiteral("VoucherNo"), db::ColumnType::Integer},
             {QStringLiteral("Amount"), db::ColumnType::Real}},
            {QStringLiteral("PostingID")}};
}

// A voucher of two postings that cancel out, as every voucher of balanced books.
void post(db::Connection &books, int voucher)
{
    for (const double amount : {voucher * 100.25, -voucher * 100.25})
        books.execute(QStringLiteral("INSERT INTO tblPosting (PostingID, VoucherNo, Amount) "
                                     "VALUES ((SELECT COALESCE(MAX(PostingID), 0) + 1 FROM tblPosting), ?, ?)"),
                      {voucher, amount});
}

bool listed(db::DatabaseServer &server, const QString &code)
{
    return server.open(System)
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany WHERE CompanyCode = ?"), {code})
               .toInt()
        > 0;
}

} // namespace

class StoppedWorkTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    QString oldBackup;
    QString newBackup;

    db::DatabaseServer &server() { return install->server(); }

    // The vouchers of a company's books, once they are seen to balance to the last paisa.
    int vouchers(const QString &catalog)
    {
        auto books = server().open(catalog);
        const double sum = books->scalar(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tblPosting")).toDouble();
        if (qAbs(sum) >= 0.005)
            return -1;
        return books->scalar(QStringLiteral("SELECT COUNT(DISTINCT VoucherNo) FROM tblPosting")).toInt();
    }

    // Anything besides the catalogs themselves: databases, temporary files and lock files of
    // the work, wherever the engine keeps them.
    QStringList leftovers(const QStringList &catalogs)
    {
        QStringList found;
        for (const QString &catalog : server().list()) {
            if (!catalogs.contains(catalog, Qt::CaseInsensitive))
                found.append(catalog);
        }
        if (test::onPostgres()) {
            found += QDir::temp().entryList({QStringLiteral("tavrin-") + install->address().databasePrefix + u'*'});
        } else {
            for (const QString &file : QDir(install->address().dataFolder).entryList(QDir::Files)) {
                if (file.contains(u".tmp-") || file.endsWith(u".lock"))
                    found.append(file);
            }
        }
        return found;
    }

    // The server lets a killed program's sessions, and their locks, go as soon as it notices
    // the lost link: the next start, seconds later, finds them gone.
    void waitForSessionsToEnd()
    {
        if (!test::onPostgres())
            return;
        auto system = server().open(System);
        QTRY_COMPARE_WITH_TIMEOUT(
            system
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = ?"),
                         {SessionName})
                .toInt(),
            0, 30000);
    }

    Stopped run(const QString &mode, const QString &at, const QStringList &job)
    {
        QProcess program;
        startJob(program, mode, at, install->serverName(), job);
        if (!program.waitForFinished(120000))
            qFatal("The stopped program did not end");
        waitForSessionsToEnd();
        const Stopped stopped = lastStep(program);
        if (!stopped.finished && program.exitStatus() != QProcess::CrashExit)
            qFatal("The job failed: %s", program.readAllStandardError().constData());
        return stopped;
    }

protected:
    // The school's books hold two vouchers; the backup being restored holds three.
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        install->createSystemDatabase();
        auto books = install->createCompany(School);
        db::createTableIfMissing(*books, postingTable());
        for (int voucher = 1; voucher <= 3; ++voucher)
            post(*books, voucher);
        books.reset();
        newBackup = install->folder() + QStringLiteral("/new.bak");
        oldBackup = install->folder() + QStringLiteral("/old.bak");
        server().backup(School, newBackup);
        server().open(School)->execute(QStringLiteral("DELETE FROM tblPosting WHERE VoucherNo = 3"));
        server().backup(School, oldBackup);
    }
    void tearDown() override { install.reset(); }

private Q_SLOTS:
    // The job is killed at each of its steps in turn. Whatever the step, what comes next (the
    // program's next start, or the user running the restore again) finds the school with its
    // old books or the restored ones, whole, and nothing else left behind.
    void aRestoreStoppedAnywhereLeavesTheOldBooksOrTheNew_data()
    {
        QTest::addColumn<bool>("byTheStart");
        QTest::newRow("the next start") << true;
        QTest::newRow("the next restore") << false;
    }
    void aRestoreStoppedAnywhereLeavesTheOldBooksOrTheNew()
    {
        QFETCH(bool, byTheStart);
        QStringList steps;
        for (int n = 1;; ++n) {
            QVERIFY(n < 20);
            const Stopped stopped = run(QStringLiteral("kill"), QString::number(n),
                                        {QStringLiteral("restore"), newBackup, School});
            if (stopped.finished) {
                QCOMPARE(vouchers(School), 3);
                break;
            }
            steps.append(stopped.step);
            if (byTheStart)
                RecoverStoppedWork(server());
            else
                server().restore(newBackup, School);
            const int found = vouchers(School);
            QVERIFY2(found == 3 || (byTheStart && found == 2), qPrintable(stopped.step));
            const QStringList left = leftovers({System, School});
            QVERIFY2(left.isEmpty(), qPrintable(stopped.step + QStringLiteral(": ") + left.join(u", ")));
            server().restore(oldBackup, School);
        }
        const QStringList expected = test::onPostgres()
            ? QStringList{u"created"_qs, u"staged"_qs, u"set aside"_qs, u"in place"_qs, u"old removed"_qs}
            : QStringList{u"staged"_qs, u"in place"_qs};
        QCOMPARE(steps, expected);
    }

    // The same for a new company, copied from the school while a clerk works in it. Killed
    // before it is listed, its database goes (at the next start, or as the same code is made
    // again, which then succeeds); killed after, it is listed, whole, and no longer provisional.
    void aNewCompanyStoppedAnywhereIsListedWholeOrMadeAgain_data()
    {
        QTest::addColumn<bool>("byTheStart");
        QTest::newRow("the next start") << true;
        QTest::newRow("making it again") << false;
    }
    void aNewCompanyStoppedAnywhereIsListedWholeOrMadeAgain()
    {
        QFETCH(bool, byTheStart);
        auto clerk = server().open(School);
        QStringList steps;
        for (int n = 1;; ++n) {
            QVERIFY(n < 20);
            const Stopped stopped = run(QStringLiteral("kill"), QString::number(n),
                                        {QStringLiteral("create"), NewCompany, School});
            if (stopped.finished) {
                QVERIFY(listed(server(), NewCompany));
                QCOMPARE(vouchers(NewCompany), 2);
                QCOMPARE(server().provisional(), QStringList());
                break;
            }
            steps.append(stopped.step);
            if (byTheStart)
                RecoverStoppedWork(server());
            if (listed(server(), NewCompany)) {
                QCOMPARE(vouchers(NewCompany), 2);
                if (byTheStart)
                    QCOMPARE(server().provisional(), QStringList());
            } else {
                QVERIFY2(!byTheStart || !server().exists(NewCompany), qPrintable(stopped.step));
                const auto made = CreateCompany(server(), {NewCompany, School, QStringLiteral("DEFAULT")});
                QVERIFY2(made, qPrintable(stopped.step + QStringLiteral(": ") + made.refusal().text));
                QCOMPARE(vouchers(NewCompany), 2);
            }
            if (!byTheStart)
                RecoverStoppedWork(server());
            const QStringList left = leftovers({System, School, NewCompany});
            QVERIFY2(left.isEmpty(), qPrintable(stopped.step + QStringLiteral(": ") + left.join(u", ")));
            server().drop(NewCompany);
            server().open(System)->execute(QStringLiteral("DELETE FROM tblCompany WHERE CompanyCode = ?"),
                                           {NewCompany});
        }
        const QStringList expected = test::onPostgres()
            ? QStringList{u"created"_qs, u"staged"_qs, u"marked"_qs, u"in place"_qs, u"listed"_qs}
            : QStringList{u"staged"_qs, u"marked"_qs, u"in place"_qs, u"listed"_qs};
        QCOMPARE(steps, expected);
    }

    // A start while another workstation is still at its restore or its new company leaves that
    // work alone; once that program is gone, the next start clears it and says so.
    void workStillRunningIsLeftToItsProgram_data()
    {
        QTest::addColumn<QStringList>("job");
        QTest::addColumn<QString>("step");
        QTest::newRow("restore") << QStringList{u"restore"_qs, u"new.bak"_qs, School} << u"staged"_qs;
        QTest::newRow("new company") << QStringList{u"create"_qs, NewCompany, School} << u"in place"_qs;
    }
    void workStillRunningIsLeftToItsProgram()
    {
        QFETCH(QStringList, job);
        QFETCH(QString, step);
        job.replace(1, job.at(1) == u"new.bak" ? newBackup : job.at(1));
        QProcess program;
        startJob(program, QStringLiteral("hold"), step, install->serverName(), job);
        while (!program.readAllStandardOutput().contains("held"))
            QVERIFY(program.waitForReadyRead(60000));

        const QStringList during = leftovers({System, School});
        QVERIFY(!during.isEmpty());
        QCOMPARE(RecoverStoppedWork(server()), QStringList());
        QCOMPARE(leftovers({System, School}), during);

        program.kill();
        QVERIFY(program.waitForFinished());
        waitForSessionsToEnd();
        QVERIFY(!RecoverStoppedWork(server()).isEmpty());
        QCOMPARE(leftovers({System, School}), QStringList());
        QCOMPARE(vouchers(School), 2);
    }
};

TAVRIN_REGISTER_TEST(StoppedWorkTest)
#include "tst_stoppedwork.moc"
