#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowReader.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QTest>

#include <optional>

using namespace tavrin;
using namespace tavrin::db;

namespace {

TableDef peopleTable()
{
    return {QStringLiteral("tblPeople"),
            {{QStringLiteral("ID"), ColumnType::Id, true},
             {QStringLiteral("Name"), ColumnType::Text},
             {QStringLiteral("Amount"), ColumnType::Real},
             {QStringLiteral("Joined"), ColumnType::Date},
             {QStringLiteral("Stamp"), ColumnType::DateTime}},
            {QStringLiteral("ID")},
            {}};
}

// The kind a statement's failure carries; nullopt when it ran.
std::optional<ErrorKind> kindThrownBy(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

// The forward-only read of large results: typed values as a Recordset gives them, failures by
// kind as query() throws them, and one read at a time on a connection, ended cleanly by the
// next statement.
class RowReaderTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<Connection> cn;

    void addPeople(int count)
    {
        for (int id = 1; id <= count; ++id)
            cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name, Amount) VALUES (?, ?, ?)"),
                        {id, QStringLiteral("P%1").arg(id), id * 0.5});
    }

    QList<qint64> idsRead(RowReader &reader)
    {
        QList<qint64> ids;
        const int id = reader.column(QStringLiteral("ID"));
        while (reader.next())
            ids.append(reader.integer(id));
        return ids;
    }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        cn = install->createCompany(QStringLiteral("Reader"));
        createTableIfMissing(*cn, peopleTable());
    }

    void tearDown() override
    {
        cn.reset();
        install.reset();
    }

private Q_SLOTS:
    // Every type read by index, its name resolved once without regard to case; NULLs told
    // apart from zero and empty text; a date a QDate whether the engine gives text or a date,
    // from a column, a date and time, or an aggregate; bound values select the rows.
    void valuesOfEachTypeAndNulls()
    {
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name, Amount, Joined, Stamp) VALUES (?, ?, ?, ?, ?)"),
                    {5000000000LL, QStringLiteral("Ünïcødé O'Brien"), 1234.56, QDate(2026, 3, 10),
                     QDateTime(QDate(2026, 3, 11), QTime(20, 15, 5))});
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name, Amount, Joined, Stamp) VALUES (?, ?, ?, ?, ?)"),
                    {7, QString(), 0.0, QVariant(), QVariant()});
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID) VALUES (?)"), {8});

        RowReader reader = cn->reader(
            QStringLiteral("SELECT ID, Name, Amount, Joined, Stamp FROM tblPeople WHERE ID <> ? ORDER BY ID DESC"),
            {8});
        QCOMPARE(reader.columnCount(), 5);
        const int id = reader.column(QStringLiteral("id"));
        const int name = reader.column(QStringLiteral("NAME"));
        const int amount = reader.column(QStringLiteral("Amount"));
        const int joined = reader.column(QStringLiteral("joined"));
        const int stamp = reader.column(QStringLiteral("Stamp"));
        QCOMPARE(kindThrownBy([&] { reader.column(QStringLiteral("Nope")); }), ErrorKind::MissingColumn);

        QVERIFY(reader.next());
        QCOMPARE(reader.integer(id), 5000000000LL);
        QCOMPARE(reader.text(name), QStringLiteral("Ünïcødé O'Brien"));
        QCOMPARE(reader.number(amount), 1234.56);
        QCOMPARE(reader.date(joined), QDate(2026, 3, 10));
        QCOMPARE(reader.date(stamp), QDate(2026, 3, 11));
        for (const int column : {id, name, amount, joined, stamp})
            QVERIFY(!reader.isNull(column));

        // Empty text and zero are values; a missing date is NULL and reads invalid.
        QVERIFY(reader.next());
        QCOMPARE(reader.integer(id), 7);
        QVERIFY(!reader.isNull(name));
        QCOMPARE(reader.text(name), QString());
        QVERIFY(!reader.isNull(amount));
        QCOMPARE(reader.number(amount), 0.0);
        QVERIFY(reader.isNull(joined));
        QVERIFY(!reader.date(joined).isValid());
        QVERIFY(reader.isNull(stamp));
        QVERIFY(!reader.next());
        QVERIFY(!reader.next()); // over stays over
        QCOMPARE(kindThrownBy([&] { reader.text(name); }), ErrorKind::InvalidArgument);

        // The row left out above: every column NULL but its key.
        RowReader nulls = cn->reader(QStringLiteral("SELECT Name, Amount, MAX(Joined) AS Latest FROM tblPeople "
                                                    "WHERE ID = ? GROUP BY Name, Amount"),
                                     {8});
        QVERIFY(nulls.next());
        QVERIFY(nulls.isNull(0));
        QVERIFY(nulls.text(0).isEmpty());
        QVERIFY(nulls.isNull(1));
        QCOMPARE(nulls.number(1), 0.0);
        QVERIFY(nulls.isNull(2));
        QVERIFY(!nulls.next());

        // An aggregate of dates comes back as text from one engine and as a date from the other.
        RowReader latest = cn->reader(QStringLiteral("SELECT MAX(Joined) AS Latest FROM tblPeople"));
        QVERIFY(latest.next());
        QCOMPARE(latest.date(latest.column(QStringLiteral("Latest"))), QDate(2026, 3, 10));
    }

    // A statement that fails throws the kind query() throws for it, whether it fails at once
    // or while its rows are read.
    void aBadStatementThrowsItsKind_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<bool>("uniqueViolation");
        QTest::newRow("missing table") << "SELECT ID FROM tblNowhere" << QVariantList{} << false;
        QTest::newRow("missing column") << "SELECT Nope FROM tblPeople WHERE ID = ?" << QVariantList{1} << false;
        QTest::newRow("not SQL") << "SELEC ID FROM tblPeople" << QVariantList{} << false;
        QTest::newRow("a key taken") << "INSERT INTO tblPeople (ID, Name) VALUES (?, ?) RETURNING ID"
                                     << QVariantList{1, QStringLiteral("again")} << true;
    }
    void aBadStatementThrowsItsKind()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(bool, uniqueViolation);
        addPeople(1);
        const std::optional<ErrorKind> byQuery = kindThrownBy([&] { cn->query(sql, params); });
        QVERIFY(byQuery);
        const std::optional<ErrorKind> byReader = kindThrownBy([&] {
            RowReader reader = cn->reader(sql, params);
            while (reader.next()) {
            }
        });
        QVERIFY(byReader);
        QCOMPARE(errorKindName(*byReader), errorKindName(*byQuery));
        if (uniqueViolation)
            QCOMPARE(errorKindName(*byReader), errorKindName(ErrorKind::UniqueViolation));
        // The connection goes on.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeople")).toInt(), 1);
    }

    // The command time-out reaches a read: one whose first row comes at once and whose next
    // row takes too long is stopped with an error all the same, and the connection serves
    // the next statement.
    void aReadPastItsTimeOutIsStopped()
    {
        cn->setCommandTimeout(1);
        const QString slowSecondRow = cn->engine() == Engine::Postgres
            ? QStringLiteral("SELECT i FROM generate_series(1, 3) AS g(i) WHERE i = 1 OR pg_sleep(30) IS NULL")
            : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                             "SELECT i FROM n WHERE i = 1 OR i < 0");
        QList<qint64> read;
        QVERIFY(kindThrownBy([&] {
            RowReader reader = cn->reader(slowSecondRow);
            while (reader.next())
                read.append(reader.integer(0));
        }));
        QVERIFY(read.size() <= 1);
        cn->setCommandTimeout(0);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    }

    // Inside a transaction a read sees the transaction's own rows; the transaction goes on
    // after it, and its end (commit or rollback) ends a read still under way.
    void readingInsideATransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }
    void readingInsideATransaction()
    {
        QFETCH(bool, commit);
        addPeople(2);
        Transaction tx(*cn);
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {3, QStringLiteral("new")});
        {
            RowReader all = cn->reader(QStringLiteral("SELECT ID FROM tblPeople ORDER BY ID"));
            QCOMPARE(idsRead(all), (QList<qint64>{1, 2, 3}));
        }
        cn->execute(QStringLiteral("DELETE FROM tblPeople WHERE ID = ?"), {1});
        RowReader open = cn->reader(QStringLiteral("SELECT ID FROM tblPeople WHERE ID > ? ORDER BY ID"), {0});
        QVERIFY(open.next());
        QCOMPARE(open.integer(0), 2);
        if (commit)
            tx.commit();
        else
            tx.rollback();
        QVERIFY(!cn->inTransaction());
        QCOMPARE(kindThrownBy([&] { open.next(); }), ErrorKind::InvalidArgument);
        RowReader after = cn->reader(QStringLiteral("SELECT ID FROM tblPeople ORDER BY ID"));
        QCOMPARE(idsRead(after), commit ? (QList<qint64>{2, 3}) : (QList<qint64>{1, 2}));
    }

    // A read left half-way, its reader kept or let go, disturbs nothing after it: the same
    // statement read again gives every row, a write and a change of the very table it read go
    // through. A kept reader then refuses to read on rather than pass the rest over silently.
    void aHalfReadReaderDisturbsNothingAfter_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("reader kept") << true;
        QTest::newRow("reader let go") << false;
    }
    void aHalfReadReaderDisturbsNothingAfter()
    {
        QFETCH(bool, kept);
        constexpr int People = 300;
        addPeople(People);
        const QString everyone = QStringLiteral("SELECT ID, Name FROM tblPeople WHERE ID > ? ORDER BY ID");
        std::optional<RowReader> reader(cn->reader(everyone, {0}));
        QVERIFY(reader->next());
        QVERIFY(reader->next());
        QCOMPARE(reader->integer(0), 2);
        if (!kept)
            reader.reset();

        const Recordset again = cn->query(everyone, {0});
        QCOMPARE(again.recordCount(), People);
        QCOMPARE(again.value(People - 1, QStringLiteral("Name")).toString(), QStringLiteral("P%1").arg(People));
        QCOMPARE(cn->execute(QStringLiteral("UPDATE tblPeople SET Name = ? WHERE ID <= ?"), {QStringLiteral("x"), 10}),
                 10);
        cn->execute(QStringLiteral("ALTER TABLE tblPeople ADD COLUMN Extra INTEGER"));
        RowReader second = cn->reader(QStringLiteral("SELECT COUNT(Extra), COUNT(*) FROM tblPeople"));
        QVERIFY(second.next());
        QCOMPARE(second.integer(1), People);
        second.finish();
        cn->execute(QStringLiteral("DROP TABLE tblPeople"));
        QVERIFY(!cn->hasTable(QStringLiteral("tblPeople")));
        if (kept)
            QCOMPARE(kindThrownBy([&] { reader->next(); }), ErrorKind::InvalidArgument);
    }

    // A statement read again takes the plan its last read left and reads the rows of its new
    // values: after a read to the end, after one given up half-way, and after its table gained
    // a column, which "SELECT *" then brings back.
    void aStatementReadAgainReadsItsNewValues()
    {
        addPeople(6);
        const QString from = QStringLiteral("SELECT * FROM tblPeople WHERE ID >= ? ORDER BY ID");
        {
            RowReader reader = cn->reader(from, {5});
            QCOMPARE(idsRead(reader), (QList<qint64>{5, 6}));
        }
        {
            RowReader reader = cn->reader(from, {2});
            QVERIFY(reader.next());
            QCOMPARE(reader.integer(reader.column(QStringLiteral("ID"))), 2);
        }
        {
            RowReader reader = cn->reader(from, {4});
            QCOMPARE(idsRead(reader), (QList<qint64>{4, 5, 6}));
        }
        cn->execute(QStringLiteral("ALTER TABLE tblPeople ADD COLUMN Extra INTEGER"));
        cn->execute(QStringLiteral("UPDATE tblPeople SET Extra = ID * 10"));
        RowReader reader = cn->reader(from, {6});
        QVERIFY(reader.next());
        QCOMPARE(reader.integer(reader.column(QStringLiteral("Extra"))), 60);
        QVERIFY(!reader.next());
    }

    // A second read on the connection ends the first; a reader moved keeps reading.
    void oneReadAtATime()
    {
        addPeople(5);
        RowReader first = cn->reader(QStringLiteral("SELECT ID FROM tblPeople ORDER BY ID"));
        QVERIFY(first.next());
        RowReader moved = std::move(first);
        QVERIFY(moved.next());
        QCOMPARE(moved.integer(0), 2);
        RowReader second = cn->reader(QStringLiteral("SELECT ID FROM tblPeople WHERE ID >= ? ORDER BY ID"), {4});
        QCOMPARE(kindThrownBy([&] { moved.next(); }), ErrorKind::InvalidArgument);
        QCOMPARE(idsRead(second), (QList<qint64>{4, 5}));
    }
};

TAVRIN_REGISTER_TEST(RowReaderTest)
#include "tst_rowreader.moc"
