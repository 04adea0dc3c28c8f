/*
 * Runs the database layer against a real company database: values in and out, error kinds,
 * time-outs, transactions, the next id, dialect functions, schema changes and saved recordsets.
 * setUp makes the installation, a company and tblPeople, and the tests work on that table or on
 * tables they create themselves. The same tests serve both engines; where the engines differ, a
 * test asks engine() or compares two answers of the same connection. A second connection is opened
 * only where another workstation's work matters.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <set>

using namespace tavrin;
using namespace tavrin::db;

namespace {

// Quote, LIKE wildcards, the escape character, a comment starter and letters beyond ASCII.
const QString Awkward = QStringLiteral("O'Brien 100% _x_ C:\\dir\\ ;-- DROP TABLE t; Ünïcødé ಕನ್ನಡ");

// Name is required and has a unique index, which the tests on error kinds and on case rely on. The
// columns other than ID and Name may be null, so a test can insert just those two. setUp and
// schemaStepsRunTwiceChangeNothing must pass the same definition, which is why it is built here.
TableDef peopleTable()
{
    return {QStringLiteral("tblPeople"),
            {{QStringLiteral("ID"), ColumnType::Id, true},
             {QStringLiteral("ParentID"), ColumnType::Integer},
             {QStringLiteral("Name"), ColumnType::Text, true},
             {QStringLiteral("Amount"), ColumnType::Real},
             {QStringLiteral("Joined"), ColumnType::Date},
             {QStringLiteral("Stamp"), ColumnType::DateTime},
             {QStringLiteral("Photo"), ColumnType::Blob}},
            {QStringLiteral("ID")},
            {{QStringLiteral("IX_tblPeople_Name"), {QStringLiteral("Name")}, true}}};
}

// Passes only when the action raises a DbError of this kind; other exception types go through to
// the caller. A failed check is recorded but by default returns from this helper alone, so the
// calling test carries on with its next line.
void expectKind(ErrorKind kind, const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &error) {
        QCOMPARE(errorKindName(error.kind()), errorKindName(kind));
        // Without this return the expected error would run on into the QFAIL below.
        return;
    }
    QFAIL("no error was raised");
}

} // namespace

// Every test begins with tblPeople present and empty, so row counts and ids can be given as fixed
// numbers.
class ConnectionTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    // Declared after the installation, so it is destroyed before it even when tearDown has not
    // run.
    std::unique_ptr<Connection> cn;

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        cn = install->createCompany(QStringLiteral("ConnTest"));
        createTableIfMissing(*cn, peopleTable());
    }

    void tearDown() override
    {
        cn.reset();
        install.reset();
    }

private Q_SLOTS:
    void valuesRoundTripUnchangedAndTouchNothingElse()
    {
        // A bystander: the update and the query by name below must not reach this row.
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {1, QStringLiteral("Other")});
        // The photo is given its length because it begins with a zero byte; built from the pointer
        // alone it would be empty.
        cn->execute(
            QStringLiteral("INSERT INTO tblPeople (ID, Name, Amount, Joined, Stamp, Photo) VALUES (?, ?, ?, ?, ?, ?)"),
            {2, Awkward, 1234.56, QDate(2026, 3, 10), QDateTime(QDate(2026, 3, 10), QTime(20, 15, 5)),
             QByteArray("\x00\x01\xff", 3)});
        // execute returns the number of rows changed, and 1 shows that the percent sign and
        // underscores in the name did not act as wildcards.
        QCOMPARE(cn->execute(QStringLiteral("UPDATE tblPeople SET Amount = ? WHERE Name = ?"), {99.5, Awkward}), 1);

        Recordset rs = cn->query(QStringLiteral("SELECT * FROM tblPeople WHERE Name = ?"), {Awkward});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(QStringLiteral("name")), Awkward); // fields by name, whatever the case
        QCOMPARE(rs.number(QStringLiteral("Amount")), 99.5);
        QCOMPARE(rs.date(QStringLiteral("Joined")), QDate(2026, 3, 10));
        QCOMPARE(rs.dateTime(QStringLiteral("Stamp")), QDateTime(QDate(2026, 3, 10), QTime(20, 15, 5)));
        QCOMPARE(rs.value(QStringLiteral("Photo")).toByteArray(), QByteArray("\x00\x01\xff", 3));
        // A column the insert did not mention reads as null, not as 0.
        QVERIFY(rs.isNull(QStringLiteral("ParentID")));

        const Recordset other = cn->query(QStringLiteral("SELECT Name, Amount FROM tblPeople WHERE ID = ?"), {1});
        QCOMPARE(other.text(QStringLiteral("Name")), QStringLiteral("Other"));
        // Still null, so the update did not touch the bystander.
        QVERIFY(other.isNull(QStringLiteral("Amount")));
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeople")).toInt(), 2);
    }

    void textComparesWithoutRegardToCase()
    {
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"),
                    {1, QStringLiteral("Anand Kumar")});
        QCOMPARE(cn->query(QStringLiteral("SELECT ID FROM tblPeople WHERE Name = ?"), {QStringLiteral("ANAND kumar")})
                     .recordCount(),
                 1);
        // The unique index follows the same rule as the comparison: a name that differs only in
        // case is a duplicate.
        expectKind(ErrorKind::UniqueViolation, [&] {
            cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"),
                        {2, QStringLiteral("anand KUMAR")});
        });
    }

    void errorsCarryTheirKind()
    {
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {1, QStringLiteral("A")});
        expectKind(ErrorKind::UniqueViolation, [&] {
            // The name is new and only the ID repeats, so the violation comes from the primary key
            // and not from the index on Name.
            cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {1, QStringLiteral("B")});
        });
        expectKind(ErrorKind::NotNullViolation, [&] {
            // An invalid QVariant is bound as NULL.
            cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {3, QVariant()});
        });
        expectKind(ErrorKind::MissingDatabase, [&] { install->server().open(QStringLiteral("NoSuchCompany")); });
        // A table or column name cannot be bound as a parameter, it becomes part of the
        // statement's text; so a name the catalogue does not know is refused before any statement
        // is built from it.
        expectKind(ErrorKind::InvalidIdentifier, [&] { cn->checkedTable(QStringLiteral("tblPeople; DROP TABLE x")); });
        expectKind(ErrorKind::InvalidIdentifier,
                   [&] { cn->checkedColumn(QStringLiteral("tblPeople"), QStringLiteral("Nope")); });
        // A good insert goes first, so that the refusal below also holds for a table that has
        // already been inserted into.
        insertRow(*cn, QStringLiteral("tblPeople"),
                  {{QStringLiteral("ID"), 4}, {QStringLiteral("Name"), QStringLiteral("C")}});
        expectKind(ErrorKind::InvalidIdentifier, [&] {
            insertRow(*cn, QStringLiteral("tblPeople"), {{QStringLiteral("ID"), 5}, {QStringLiteral("Nope"), 1}});
        });
    }

    // A statement that outruns the command time-out is stopped with an error, on a connection
    // reopened too; one that finishes in time is untouched.
    void aStatementPastItsTimeOutIsStopped()
    {
        Connection &connection = *cn;
        connection.setCommandTimeout(1);
        connection.close();
        connection.open();
        // The limit was set before the close, so this shows that reopening keeps it.
        QCOMPARE(connection.commandTimeout(), 1);
        // On Postgres a sleep of 30 seconds; on the other engine a recursion with no end
        // condition, which nothing but the time-out can stop.
        const QString endless = connection.engine() == Engine::Postgres
            ? QStringLiteral("SELECT pg_sleep(30)")
            : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n");
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(DbError, connection.scalar(endless));
        // 20 seconds leaves a slow machine plenty of room above the limit of 1, yet stays under
        // the 30 of the sleep.
        QVERIFY2(clock.elapsed() < 20000, "the statement ran on past its time-out");
        // The connection has to remain usable after a statement on it was stopped.
        QCOMPARE(connection.scalar(QStringLiteral("SELECT 1")).toInt(), 1);

        // A limit of 0 must not stop statements at once: this one still counts its 1000 rows, the
        // last made from i = 999.
        connection.setCommandTimeout(0);
        QCOMPARE(
            connection
                .scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                       "SELECT COUNT(*) FROM n"))
                .toInt(),
            1000);
    }

    void transactionRollsBackUnlessCommitted()
    {
        {
            // Leaving the block without a commit lets the guard's destructor roll back.
            Transaction tx(*cn);
            cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {1, QStringLiteral("A")});
        }
        QVERIFY(!cn->inTransaction());
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeople")).toInt(), 0);

        try {
            Transaction tx(*cn);
            cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {1, QStringLiteral("A")});
            {
                Transaction inner(*cn); // joins: only the outer guard decides
                QVERIFY(!inner.isOutermost());
                cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {2, QStringLiteral("B")});
                inner.commit();
            }
            // The ID is new but the name repeats, so the unique index raises the error and the
            // outer commit is never reached.
            cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {3, QStringLiteral("A")});
            tx.commit();
        } catch (const DbError &error) {
            QCOMPARE(error.kind(), ErrorKind::UniqueViolation);
        }
        // The row of the inner guard is gone too, although that guard had committed. The count
        // also covers the case where no error was raised: the outer commit would then have left
        // three rows.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeople")).toInt(), 0);

        // After two rollbacks the connection must still be able to begin and commit a transaction.
        Transaction tx(*cn);
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (?, ?)"), {1, QStringLiteral("A")});
        tx.commit();
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeople")).toInt(), 1);
    }

    // The result is the highest id among the matching rows plus one, or 1 when no row matches.
    // With ids 5 (ParentID 7) and 9 (ParentID 8), the whole table gives 10, ParentID 7 gives 6 and
    // ParentID 70 gives 1.
    void nextIdReadsMaximumPlusOneUnderConditions()
    {
        Transaction tx(*cn);
        QCOMPARE(NextId(tx, QStringLiteral("tblPeople"), QStringLiteral("ID")), 1);
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, ParentID, Name) VALUES (5, 7, 'a'), (9, 8, 'b')"));
        QCOMPARE(NextId(tx, QStringLiteral("tblPeople"), QStringLiteral("ID")), 10);
        QCOMPARE(
            NextId(tx, QStringLiteral("tblPeople"), QStringLiteral("ID"), Where().eq(QStringLiteral("ParentID"), 7)),
            6);
        QCOMPARE(
            NextId(tx, QStringLiteral("tblPeople"), QStringLiteral("ID"), Where().eq(QStringLiteral("ParentID"), 70)),
            1);
        // The value of a condition may hold quotes and comment signs: it matches no row and gives
        // 1 without disturbing the statement.
        QCOMPARE(
            NextId(tx, QStringLiteral("tblPeople"), QStringLiteral("ID"), Where().eq(QStringLiteral("Name"), Awkward)),
            1);
        // The column name does go into the statement's text, so one that carries SQL has to be
        // refused as an unknown identifier.
        expectKind(ErrorKind::InvalidIdentifier,
                   [&] { NextId(tx, QStringLiteral("tblPeople"), QStringLiteral("ID) + 1 --")); });
        expectKind(ErrorKind::InvalidIdentifier,
                   [&] { NextId(tx, QStringLiteral("tblMissing"), QStringLiteral("ID")); });
    }

    // Two workstations saving at the same moment: each takes the next id inside its own
    // transaction; none may get an id the other took.
    void concurrentNextIdNeverRepeats()
    {
        // Copied before the writers start, so that they share no access to the installation
        // object.
        const ServerAddress address = install->address();
        const Credentials login = install->credentials();
        constexpr int PerWriter = 60;
        // Each writer opens a connection of its own, since two transactions that compete need two
        // connections. What went wrong in a writer comes back in the list, and is checked only
        // after both have finished.
        const QStringList errors = test::RunAtOnce(2, [&](int writerNo) {
            Connection own(address, QStringLiteral("ConnTest"), login);
            own.open();
            for (int i = 0; i < PerWriter; ++i) {
                // The guard spans both the reading of the id and the insert that uses it. With the
                // insert outside, the other writer could read the same maximum in between.
                Transaction tx(own);
                const qint64 id = NextId(tx, QStringLiteral("tblPeople"), QStringLiteral("ID"));
                QThread::usleep(200); // widen the window between the read and the write
                // Writer number and counter make each name unique, so a clash can only come from
                // the ID.
                own.execute(QStringLiteral("INSERT INTO tblPeople (ID, ParentID, Name) VALUES (?, ?, ?)"),
                            {id, writerNo, QStringLiteral("w%1-%2").arg(writerNo).arg(i)});
                tx.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        const Recordset rs = cn->query(QStringLiteral("SELECT ID FROM tblPeople ORDER BY ID"));
        // 2 * 60 = 120 rows whose ids run from 1 to 120 without a gap: row r holds r + 1.
        QCOMPARE(rs.recordCount(), 2 * PerWriter);
        for (int r = 0; r < rs.recordCount(); ++r)
            QCOMPARE(rs.row(r).value(0).toLongLong(), qint64(r + 1));
    }

    void dialectFunctionsAgreeOnBothEngines()
    {
        // A leap day late in the evening, so that adding a day crosses into March and adding
        // minutes crosses midnight.
        cn->execute(
            QStringLiteral("INSERT INTO tblPeople (ID, Name, Joined, Stamp) VALUES (?, ?, ?, ?)"),
            {1, QStringLiteral("50% off_sale"), QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(23, 30))});
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name, Joined) VALUES (?, ?, ?)"),
                    {2, QStringLiteral("50 percent"), QDate(2024, 12, 1)});
        const Dialect &d = cn->dialect();
        // The dialect builds each expression as text around a column and a question mark. The
        // values are bound in the order in which the marks stand in the statement: 1 for PLUS, the
        // date for DAYS, 45 for LATER.
        const Recordset rs = cn->query(
            QStringLiteral("SELECT %1 AS M, %2 AS Y, %3 AS MN, %4 AS SOM, %5 AS PLUS, %6 AS DAYS, %7 AS LATER FROM "
                           "tblPeople WHERE ID = 1")
                .arg(d.monthNumber(QStringLiteral("Joined")), d.yearNumber(QStringLiteral("Joined")),
                     d.monthName(QStringLiteral("Joined")), d.startOfMonth(QStringLiteral("Joined")),
                     d.addDays(QStringLiteral("Joined"), QStringLiteral("?")),
                     d.daysBetween(QStringLiteral("Joined"), QStringLiteral("?")),
                     d.addMinutes(QStringLiteral("Stamp"), QStringLiteral("?"))),
            {1, QDate(2024, 3, 10), 45});
        QCOMPARE(rs.integer(QStringLiteral("M")), 2);
        QCOMPARE(rs.integer(QStringLiteral("Y")), 2024);
        QCOMPARE(rs.text(QStringLiteral("MN")), QStringLiteral("February"));
        QCOMPARE(rs.date(QStringLiteral("SOM")), QDate(2024, 2, 1));
        // 29 February plus one day.
        QCOMPARE(rs.date(QStringLiteral("PLUS")), QDate(2024, 3, 1));
        // Counted from the column to the value: one day to 1 March and nine more to the 10th.
        QCOMPARE(rs.integer(QStringLiteral("DAYS")), 10);
        // 23:30 plus 45 minutes is a quarter past midnight on the next day.
        QCOMPARE(rs.dateTime(QStringLiteral("LATER")), QDateTime(QDate(2024, 3, 1), QTime(0, 15)));

        // A user's text with wildcards matches only itself; case is ignored.
        const QString like = QStringLiteral("SELECT ID FROM tblPeople WHERE ")
            + d.likeInsensitive(QStringLiteral("Name"), QStringLiteral("?")) + QStringLiteral(" ORDER BY ID")
            + d.limit(5);
        // Only the user's part is escaped; the percent signs added around it stay wildcards. The
        // pattern therefore looks for "% off_" anywhere in the name.
        QCOMPARE(
            cn->query(like, {QStringLiteral("%") + Dialect::escapeLike(QStringLiteral("% OFF_")) + QStringLiteral("%")})
                .recordCount(),
            1);
        // Without escaping the percent sign keeps its meaning, so both names that begin with 50
        // are found.
        QCOMPARE(cn->query(like, {QStringLiteral("50%")}).recordCount(), 2);
        QCOMPARE(
            cn->query(QStringLiteral("SELECT ID FROM tblPeople ORDER BY ID DESC") + d.limit(1)).row(0).value(0).toInt(),
            2);
    }

    // The column and index changes of an upgrade: done where the engine keeps such facts, a
    // second time changes nothing, and an index of that name on another table is left alone.
    void columnAndIndexChangesOfAnUpgrade()
    {
        Connection &connection = *cn;
        // Both column functions report whether they changed anything. The first call is expected
        // to return true on Postgres and false on the other engine, where the column stays as it
        // was declared.
        const bool postgres = connection.engine() == Engine::Postgres;
        connection.execute(QStringLiteral("CREATE TABLE tblOld (ID INTEGER NOT NULL, Code INTEGER)"));
        connection.execute(QStringLiteral("CREATE INDEX IX_Shared ON tblOld (Code)"));

        const ColumnDef code{QStringLiteral("Code"), ColumnType::Text};
        QCOMPARE(changeColumnType(connection, QStringLiteral("tblOld"), code), postgres);
        QVERIFY(!changeColumnType(connection, QStringLiteral("tblOld"), code));
        connection.execute(QStringLiteral("INSERT INTO tblOld (ID, Code) VALUES (1, 'Ab')"));
        // On Postgres the column is now of the Text type, which compares without regard to case,
        // so 'Ab' equals 'aB'. On the other engine it is still the INTEGER column of the CREATE
        // TABLE, and the comparison is exact.
        QCOMPARE(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM tblOld WHERE Code = 'aB'")).toInt(),
                 postgres ? 1 : 0);

        QCOMPARE(setColumnNullable(connection, QStringLiteral("tblOld"), QStringLiteral("ID"), true), postgres);
        QVERIFY(!setColumnNullable(connection, QStringLiteral("tblOld"), QStringLiteral("ID"), true));
        // A null ID that is accepted proves that the constraint is gone, not merely that the
        // function returned true.
        if (postgres)
            connection.execute(QStringLiteral("INSERT INTO tblOld (ID, Code) VALUES (NULL, 'x')"));
        // This can be applied because both rows inserted so far have a Code; a null among them
        // would stand in the way.
        QCOMPARE(setColumnNullable(connection, QStringLiteral("tblOld"), QStringLiteral("Code"), false), postgres);
        if (postgres)
            QVERIFY_THROWS_EXCEPTION(
                DbError, connection.execute(QStringLiteral("INSERT INTO tblOld (ID, Code) VALUES (2, NULL)")));

        // The index belongs to tblOld. Asked for under tblPeople it must be neither dropped nor
        // reported as dropped, which the next line confirms.
        QVERIFY(!dropIndexOfTable(connection, QStringLiteral("tblPeople"), QStringLiteral("IX_Shared")));
        QVERIFY(hasIndex(connection, QStringLiteral("IX_Shared")));
        QVERIFY(dropIndexOfTable(connection, QStringLiteral("tblOld"), QStringLiteral("IX_Shared")));
        QVERIFY(!hasIndex(connection, QStringLiteral("IX_Shared")));
        QVERIFY(!dropIndexOfTable(connection, QStringLiteral("tblOld"), QStringLiteral("IX_Shared")));
        QVERIFY_THROWS_EXCEPTION(
            DbError, dropIndexOfTable(connection, QStringLiteral("tblOld"), QStringLiteral("x; DROP TABLE tblOld")));
    }

    void schemaStepsRunTwiceChangeNothing()
    {
        // setUp has already created the table, so nothing is left to do and the answer is false.
        QVERIFY(!createTableIfMissing(*cn, peopleTable()));
        const ColumnDef fee{QStringLiteral("FeeAmount"), ColumnType::Real, true, false, 0};
        QVERIFY(addColumnIfMissing(*cn, QStringLiteral("tblPeople"), fee));
        QVERIFY(!addColumnIfMissing(*cn, QStringLiteral("tblPeople"), fee));
        // Catalogue names are found whatever their case.
        QVERIFY(cn->hasColumn(QStringLiteral("TBLPEOPLE"), QStringLiteral("feeamount")));
        const IndexDef byParent{QStringLiteral("IX_tblPeople_Parent"), {QStringLiteral("ParentID")}};
        QVERIFY(createIndexIfMissing(*cn, QStringLiteral("tblPeople"), byParent));
        QVERIFY(!createIndexIfMissing(*cn, QStringLiteral("tblPeople"), byParent));

        // A default reaches rows that existed before the column did.
        cn->execute(QStringLiteral("INSERT INTO tblPeople (ID, Name) VALUES (1, 'x')"));
        // The insert leaves FeeAmount out, so the 0 read back is the column's default.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT FeeAmount FROM tblPeople")).toDouble(), 0.0);

        // Defaults are schema constants: anything that could end the statement is refused.
        const ColumnDef hostile{QStringLiteral("Note"), ColumnType::Text, false, false,
                                QStringLiteral("x'); DROP TABLE tblPeople; --")};
        // The default becomes part of the statement's text, so one with a quote and a second
        // statement has to be refused before it is run.
        expectKind(ErrorKind::InvalidArgument, [&] { addColumnIfMissing(*cn, QStringLiteral("tblPeople"), hostile); });
        QVERIFY(cn->hasTable(QStringLiteral("tblPeople")));
    }

    // One connection makes, changes, drops and makes again the same table: every answer about
    // it, and every statement kept for it, follows the table as it is now.
    void catalogueFollowsEachSchemaChange()
    {
        const QString table = QStringLiteral("tblShape");
        const QString selectAll = QStringLiteral("SELECT * FROM tblShape");
        // The same text each time, so a statement kept from an earlier call would be used again;
        // its field names must still be those of the table as it stands.
        auto fields = [&] { return cn->query(selectAll).fieldNames(); };
        // Postgres folds unquoted names to lower case, so names are compared in lower case on both
        // engines.
        auto lowered = [](QStringList names) {
            for (QString &name : names)
                name = name.toLower();
            return names;
        };
        QVERIFY(cn->tables().contains(QStringLiteral("tblPeople"), Qt::CaseInsensitive)); // the whole list read
        // A "no" given before the table exists, which the CREATE TABLE below has to overturn.
        QVERIFY(!cn->hasTable(table));

        cn->execute(QStringLiteral("CREATE TABLE tblShape (A INTEGER)"));
        QVERIFY(cn->tables().contains(table, Qt::CaseInsensitive));
        QCOMPARE(lowered(cn->columns(table)), QStringList{QStringLiteral("a")});
        // Gives the next id something to build on (4 + 1 = 5) and runs an insert on this table
        // before its shape changes.
        insertRow(*cn, table, {{QStringLiteral("A"), 4}});
        QCOMPARE(lowered(fields()), QStringList{QStringLiteral("a")});
        {
            Transaction tx(*cn);
            QCOMPARE(NextId(tx, table, QStringLiteral("A")), 5);
        }

        // A view over the table: what a kept statement reads from it matches what the view is now.
        cn->execute(QStringLiteral("CREATE VIEW vShape AS SELECT * FROM tblShape"));
        const QString selectView = QStringLiteral("SELECT * FROM vShape");
        QCOMPARE(lowered(cn->query(selectView).fieldNames()), lowered(cn->columns(QStringLiteral("vShape"))));

        cn->execute(QStringLiteral("ALTER TABLE tblShape ADD COLUMN B INTEGER"));
        QVERIFY(cn->hasColumn(table, QStringLiteral("b")));
        QCOMPARE(lowered(fields()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Compared with columns() rather than with a fixed list: Postgres settles a view's columns
        // when the view is made, so the new B need not appear in it. The two answers only have to
        // agree.
        QCOMPARE(lowered(cn->query(selectView).fieldNames()), lowered(cn->columns(QStringLiteral("vShape"))));
        // Postgres refuses to drop a table while a view depends on it, so the view goes first.
        cn->execute(QStringLiteral("DROP VIEW vShape"));

        cn->execute(QStringLiteral("DROP TABLE tblShape"));
        QVERIFY(!cn->hasTable(table));
        QVERIFY(!cn->tables().contains(table, Qt::CaseInsensitive));
        expectKind(ErrorKind::InvalidIdentifier, [&] { cn->checkedColumn(table, QStringLiteral("A")); });
        // The insert's text was kept for its columns; it goes with the table.
        expectKind(ErrorKind::InvalidIdentifier, [&] { insertRow(*cn, table, {{QStringLiteral("A"), 5}}); });
        {
            Transaction tx(*cn);
            // The next id was read from this table before; that must not let the call through once
            // the table is gone.
            expectKind(ErrorKind::InvalidIdentifier, [&] { NextId(tx, table, QStringLiteral("A")); });
        }

        // The same name with another shape: A is now second and a text column, so columns or a
        // statement remembered from the first table would show as a wrong list.
        cn->execute(QStringLiteral("CREATE TABLE tblShape (C INTEGER, A TEXT)"));
        QCOMPARE(lowered(cn->columns(table)), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
        QCOMPARE(lowered(fields()), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
        cn->execute(QStringLiteral("INSERT INTO tblShape (C) VALUES (8)"));
        {
            Transaction tx(*cn);
            // 8 + 1, on a column the earlier table of this name did not have.
            QCOMPARE(NextId(tx, table, QStringLiteral("C")), 9);
        }

        // A rename has to work in both directions: the old name is no longer found, and the new
        // one is found along with its columns.
        cn->execute(QStringLiteral("ALTER TABLE tblShape RENAME TO tblShapeOld"));
        QVERIFY(!cn->hasTable(table));
        QVERIFY(cn->hasColumn(QStringLiteral("tblShapeOld"), QStringLiteral("C")));
        QVERIFY(cn->tables().contains(QStringLiteral("tblShapeOld"), Qt::CaseInsensitive));
        QVERIFY(!cn->tables().contains(table, Qt::CaseInsensitive));
    }

    // What a rolled-back transaction made is gone from the catalogue too; what another
    // connection made since is found on the first question about it.
    void catalogueForgetsRolledBackChangesAndFindsOthers()
    {
        // The whole list is read first, so that the checks below meet a catalogue that is already
        // filled.
        QVERIFY(!cn->tables().isEmpty());
        {
            // Never committed, so the new table and the new column are undone at the closing
            // brace.
            Transaction tx(*cn);
            cn->execute(QStringLiteral("CREATE TABLE tblScratch (A INTEGER)"));
            cn->execute(QStringLiteral("ALTER TABLE tblPeople ADD COLUMN Scratch INTEGER"));
            QVERIFY(cn->hasTable(QStringLiteral("tblScratch")));
            QVERIFY(cn->hasColumn(QStringLiteral("tblPeople"), QStringLiteral("Scratch")));
        }
        // The single questions and the whole lists are checked separately, for the table as well
        // as for the column; each must have dropped what was rolled back.
        QVERIFY(!cn->hasTable(QStringLiteral("tblScratch")));
        QVERIFY(!cn->tables().contains(QStringLiteral("tblScratch"), Qt::CaseInsensitive));
        QVERIFY(!cn->hasColumn(QStringLiteral("tblPeople"), QStringLiteral("Scratch")));
        QVERIFY(!cn->columns(QStringLiteral("tblPeople")).contains(QStringLiteral("Scratch"), Qt::CaseInsensitive));

        Connection other(install->address(), QStringLiteral("ConnTest"), install->credentials());
        other.open();
        other.execute(QStringLiteral("CREATE TABLE tblElsewhere (A INTEGER)"));
        other.execute(QStringLiteral("ALTER TABLE tblPeople ADD COLUMN Elsewhere INTEGER"));
        // cn had read its lists before the other connection made these, so a name they lack has to
        // be looked up in the database before the answer may be no.
        QVERIFY(cn->hasTable(QStringLiteral("tblElsewhere")));
        QVERIFY(cn->hasColumn(QStringLiteral("tblPeople"), QStringLiteral("Elsewhere")));
    }

    void recordsetMovesFindsSortsAndSavesNulls()
    {
        cn->execute(
            QStringLiteral("INSERT INTO tblPeople (ID, Name, Amount, Joined) VALUES (1, 'beta', 2.5, '2024-01-02'), "
                           "(2, 'Alpha', NULL, NULL), (3, 'gamma', -1, '2023-12-31')"));
        Recordset rs = cn->query(QStringLiteral("SELECT ID, Name, Amount, Joined FROM tblPeople ORDER BY ID"));
        // find compares without regard to case and leaves the recordset on the row it found, which
        // is why ID can be read straight after.
        QVERIFY(rs.find(QStringLiteral("Name"), QStringLiteral("ALPHA")));
        QCOMPARE(rs.integer(QStringLiteral("ID")), 2);
        QVERIFY(!rs.find(QStringLiteral("Name"), QStringLiteral("delta")));
        // A search that finds nothing leaves the recordset past its last row, where no field
        // should be read before it is moved again.
        QVERIFY(rs.eof());

        // Sorting also goes back to the first row, so the end position left by the failed search
        // no longer matters. The order is now null (ID 2), -1 (ID 3), 2.5 (ID 1).
        rs.sort(QStringLiteral("Amount"));
        QCOMPARE(rs.integer(QStringLiteral("ID")), 2); // nulls first
        rs.moveNext();
        QCOMPARE(rs.integer(QStringLiteral("ID")), 3);

        // The predicate reads each row by its number. A null amount converts to 0 and so is not
        // positive, which leaves only 2.5.
        const Recordset positive = rs.filtered(
            [](const Recordset &r, int row) { return r.value(row, QStringLiteral("Amount")).toDouble() > 0; });
        QCOMPARE(positive.recordCount(), 1);

        const QString file = install->folder() + QStringLiteral("/people.xml");
        rs.save(file);
        // The file holds the rows in sorted order and the loaded recordset starts on the first, ID
        // 2. Its two nulls must come back as nulls, not as 0 or an empty date.
        Recordset loaded = Recordset::load(file);
        QCOMPARE(loaded.fieldNames(), rs.fieldNames());
        QCOMPARE(loaded.recordCount(), 3);
        QVERIFY(loaded.isNull(QStringLiteral("Amount")));
        QVERIFY(loaded.isNull(QStringLiteral("Joined")));
        // The last row in sorted order is ID 1, whose number and date must keep their values
        // through the file.
        loaded.moveLast();
        QCOMPARE(loaded.number(QStringLiteral("Amount")), 2.5);
        QCOMPARE(loaded.date(QStringLiteral("Joined")), QDate(2024, 1, 2));
    }
};

TAVRIN_REGISTER_TEST(ConnectionTest)
#include "tst_connection.moc"
