/*
 * Stores names with accented letters and checks, through the results of queries, that their case
 * makes no difference where it should not. Every test begins with its own install and one table
 * whose Name column has a unique index, and most go through insert to fill it, texts to read it
 * and kindOf to tell how a statement failed. The later tests close the shared connection first,
 * since they work on the database as a whole: they back it up, copy it, open it straight through
 * Qt or open it again. Tests that read SQLite's own tables or files skip themselves on PostgreSQL.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tavrin;
using namespace tavrin::db;

namespace {

// The warning expected in anOlderFileWhoseNamesWouldCollideStaysAsItWas spells this name out in
// its pattern, so the two must change together.
const QString Catalog = QStringLiteral("CaseTest");

// The UniqueViolation checks rest on the index over Name. The tests insert a Name alone, so the ID
// has to come from the database.
TableDef namesTable()
{
    return {QStringLiteral("tblNames"),
            {{QStringLiteral("ID"), ColumnType::Id, false, true}, {QStringLiteral("Name"), ColumnType::Text, true}},
            {QStringLiteral("ID")},
            {{QStringLiteral("IX_tblNames_Name"), {QStringLiteral("Name")}, true}}};
}

// Gives Unknown when the action throws nothing, so a comparison with UniqueViolation also fails if
// the statement went through. Exceptions other than DbError pass on to the caller.
ErrorKind kindOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &error) {
        return error.kind();
    }
    return ErrorKind::Unknown;
}

// Takes the first column only and keeps the order of the rows, so comparing the result with a list
// checks the sequence as well as the values.
QStringList texts(const Recordset &rs)
{
    QStringList values;
    for (int r = 0; r < rs.recordCount(); ++r)
        values.append(rs.row(r).value(0).toString());
    return values;
}

} // namespace

// Names typed in any case find the same row and collide in a unique key, for every letter and
// not only A to Z, on both engines; sorting and LIKE ignore case the same way.
class TextCaseTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    // Declared after install, so that it is also destroyed before it, the same order tearDown
    // follows.
    std::unique_ptr<Connection> cn;

    // Inserts one name at a time in list order, which is what the tests sorting by ID expect to
    // read back. A name that collides throws DbError out of the loop, and the names after it are
    // not tried.
    void insert(const QStringList &names)
    {
        for (const QString &name : names)
            cn->execute(QStringLiteral("INSERT INTO tblNames (Name) VALUES (?)"), {name});
    }

    // Reads the CREATE TABLE text that SQLite keeps for a table, where the collation of each
    // column can be seen. The sqlite_master table exists only there, so callers skip on PostgreSQL
    // first.
    QString declaration(const QString &table)
    {
        return cn->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
            .toString();
    }

    // A table as files made before every letter folded declared it.
    void makeOldStyleTable(const QStringList &names)
    {
        // NOCASE folds the letters A to Z and no others, so under this declaration "Übel" and
        // "übel" are two different texts.
        cn->execute(QStringLiteral("CREATE TABLE tblOld (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "Name TEXT COLLATE NOCASE NOT NULL, Note TEXT COLLATE NOCASE)"));
        // The index takes its collation from the column, which is why it accepts that pair
        // although it is unique.
        cn->execute(QStringLiteral("CREATE UNIQUE INDEX IX_tblOld_Name ON tblOld (Name)"));
        for (const QString &name : names)
            cn->execute(QStringLiteral("INSERT INTO tblOld (Name, Note) VALUES (?, ?)"), {name, name});
    }

    // Drops the old connection before asking for the new one. A plain assignment would run open
    // while the old connection still existed, and it is this open that the tests of older files
    // are about.
    void reopen()
    {
        cn.reset();
        cn = install->server().open(Catalog);
    }

protected:
    // The table has to start empty for each data row too: likeIgnoresCase inserts the same four
    // names every time, and the unique index would refuse them the second time.
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        cn = install->createCompany(Catalog);
        createTableIfMissing(*cn, namesTable());
    }

    // The connection goes before the install it came from. Some tests have already closed it, and
    // resetting an empty pointer does nothing.
    void tearDown() override
    {
        cn.reset();
        install.reset();
    }

private Q_SLOTS:
    void theOtherCaseIsTheSameText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("same");
        // Every letter changes case here. A fold of A to Z alone would match "bel" with "BEL" but
        // still fail on the first letter.
        QTest::newRow("Ü and ü") << QStringLiteral("Übel") << QStringLiteral("üBEL") << true;
        QTest::newRow("Ñ and ñ") << QStringLiteral("ñu") << QStringLiteral("ÑU") << true;
        QTest::newRow("É and é") << QStringLiteral("Émile") << QStringLiteral("éMILE") << true;
        QTest::newRow("a whole name") << QStringLiteral("Zoë Ñandú") << QStringLiteral("ZOË ÑANDÚ") << true;
        QTest::newRow("plain ASCII") << QStringLiteral("Anand Kumar") << QStringLiteral("ANAND kumar") << true;
        // An accent is not a case: these stay two names.
        QTest::newRow("ü and u") << QStringLiteral("Über") << QStringLiteral("Uber") << false;
        // Case and accent differ together, so once case is folded away the ñ alone must keep the
        // two names apart.
        QTest::newRow("ñ and n") << QStringLiteral("Nuñez") << QStringLiteral("NUNEZ") << false;
    }

    void theOtherCaseIsTheSameText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, same);
        insert({stored});

        const Recordset found = cn->query(QStringLiteral("SELECT Name FROM tblNames WHERE Name = ?"), {typed});
        // The answer must be the name as it was stored, not as it was typed: folding applies to
        // the comparison and leaves the data alone.
        QCOMPARE(texts(found), same ? QStringList{stored} : QStringList{});
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblNames WHERE Name IN (?)"), {typed}).toInt(),
                 same ? 1 : 0);

        if (same) {
            QCOMPARE(kindOf([&] { insert({typed}); }), ErrorKind::UniqueViolation);
        } else {
            insert({typed});
            // DISTINCT compares by the column's rule as well, so 2 shows that the names stay apart
            // in grouping and not only in the index.
            QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(DISTINCT Name) FROM tblNames")).toInt(), 2);
        }
    }

    void orderingIgnoresCase_data()
    {
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QStringList>("sorted");
        // Upper-case letters beyond ASCII come before their lower-case forms in the raw bytes,
        // so an order by bytes puts "üa" last.
        QTest::newRow("Ü and ü") << QStringList{QStringLiteral("Üb"), QStringLiteral("üa"), QStringLiteral("Üc")}
                                 << QStringList{QStringLiteral("üa"), QStringLiteral("Üb"), QStringLiteral("Üc")};
        // An order by bytes would turn this list round completely: "ÑAPA", "Ñandú", "ñame".
        // Folded, the third letters m, n and p decide.
        QTest::newRow("Ñ and ñ") << QStringList{QStringLiteral("Ñandú"), QStringLiteral("ñame"), QStringLiteral("ÑAPA")}
                                 << QStringList{QStringLiteral("ñame"), QStringLiteral("Ñandú"),
                                                QStringLiteral("ÑAPA")};
        QTest::newRow("É and é") << QStringList{QStringLiteral("Étoile"), QStringLiteral("école"),
                                                QStringLiteral("ÉCRAN")}
                                 << QStringList{QStringLiteral("école"), QStringLiteral("ÉCRAN"),
                                                QStringLiteral("Étoile")};
        QTest::newRow("plain ASCII") << QStringList{QStringLiteral("Bb"), QStringLiteral("ab"), QStringLiteral("Ac")}
                                     << QStringList{QStringLiteral("ab"), QStringLiteral("Ac"), QStringLiteral("Bb")};
    }

    void orderingIgnoresCase()
    {
        QFETCH(QStringList, inserted);
        QFETCH(QStringList, sorted);
        insert(inserted);
        QCOMPARE(texts(cn->query(QStringLiteral("SELECT Name FROM tblNames ORDER BY Name"))), sorted);
        // Turning the list round gives the one right descending order because no two names in a
        // row are equal once folded; the unique index would refuse such a pair.
        QStringList descending = sorted;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(texts(cn->query(QStringLiteral("SELECT Name FROM tblNames ORDER BY Name DESC"))), descending);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT MIN(Name) FROM tblNames")).toString(), sorted.first());
    }

    void likeIgnoresCase_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("matched");
        // These four repeat the names that likeIgnoresCase inserts and must be spelled exactly as
        // they are there.
        const QString zoe = QStringLiteral("Zoë Ñandú");
        const QString uber = QStringLiteral("ÜBER 100% _x_");
        const QString emile = QStringLiteral("émile");
        const QString anand = QStringLiteral("Anand");
        QTest::newRow("Ñ typed as ñ") << QStringLiteral("%ñand%") << QStringList{zoe};
        QTest::newRow("ë typed as Ë, at the start") << QStringLiteral("ZOË%") << QStringList{zoe};
        QTest::newRow("ü typed as Ü") << QStringLiteral("über%") << QStringList{uber};
        QTest::newRow("É typed as é") << QStringLiteral("ÉMILE") << QStringList{emile};
        QTest::newRow("one character, then Ü") << QStringLiteral("_BER%") << QStringList{uber};
        // The é takes two bytes in UTF-8, so a match that counted bytes would find one too many
        // before "mile".
        QTest::newRow("one character is one letter, not one byte") << QStringLiteral("_mile") << QStringList{emile};
        QTest::newRow("plain ASCII") << QStringLiteral("an%") << QStringList{anand};
        // Only the percent sign put in front is a wildcard. The escaped part must match literally
        // and still fold, "über" to "ÜBER" and "_X_" to "_x_".
        QTest::newRow("a wildcard typed by the user matches itself")
            << QStringLiteral("%") + Dialect::escapeLike(QStringLiteral("über 100% _X_")) << QStringList{uber};
        // Left unescaped, the underscore would match the middle digit of "100" and find the row,
        // so an empty result shows that the escape holds. The percent sign is added after escaping
        // to stay a wildcard.
        QTest::newRow("an escaped wildcard is no wildcard")
            << Dialect::escapeLike(QStringLiteral("ÜBER 1_0")) + u'%' << QStringList{};
        QTest::newRow("an accent is not a case") << QStringLiteral("%nandu%") << QStringList{};
    }

    void likeIgnoresCase()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, matched);
        insert({QStringLiteral("Zoë Ñandú"), QStringLiteral("ÜBER 100% _x_"), QStringLiteral("émile"),
                QStringLiteral("Anand")});
        // Ordering by ID returns the matches in the order of insertion, so the result can be
        // compared as a list.
        const QString viaDialect = QStringLiteral("SELECT Name FROM tblNames WHERE ")
            + cn->dialect().likeInsensitive(QStringLiteral("Name"), QStringLiteral("?"))
            + QStringLiteral(" ORDER BY ID");
        QCOMPARE(texts(cn->query(viaDialect, {pattern})), matched);
        // A LIKE written plainly in a module's SQL behaves the same on a text column.
        QCOMPARE(texts(cn->query(QStringLiteral("SELECT Name FROM tblNames WHERE Name LIKE ? ESCAPE '\\' ORDER BY ID"),
                                 {pattern})),
                 matched);
    }

    // The restore checks the backup through a connection of its own before putting it in
    // place; the copy must keep the rule too.
    void backupsAndCopiesKeepTheRule()
    {
        insert({QStringLiteral("Zoë Ñandú")});
        // Closed before the server backs up and copies the catalog; the checks below open
        // connections of their own.
        cn.reset();
        const QString backup = install->folder() + QStringLiteral("/CaseTest.bak");
        install->server().backup(Catalog, backup);
        install->server().restore(backup, QStringLiteral("CaseRestored"));
        install->server().copy(Catalog, QStringLiteral("CaseCopied"));
        for (const QString &catalog : {QStringLiteral("CaseRestored"), QStringLiteral("CaseCopied")}) {
            auto other = install->server().open(catalog);
            QCOMPARE(
                other->scalar(QStringLiteral("SELECT Name FROM tblNames WHERE Name = ?"), {QStringLiteral("ZOË ÑANDÚ")})
                    .toString(),
                QStringLiteral("Zoë Ñandú"));
            // The lookup above shows that the comparison folds; this insert shows that the unique
            // index came along and folds too.
            QCOMPARE(kindOf([&] {
                         other->execute(QStringLiteral("INSERT INTO tblNames (Name) VALUES (?)"),
                                        {QStringLiteral("zoë ñandú")});
                     }),
                     ErrorKind::UniqueViolation);
        }
    }

    // Any connection to a file of ours, even one opened straight through Qt, folds the same way:
    // otherwise it could not read the text columns at all.
    void aConnectionOutsideOurLayerFoldsToo()
    {
        if (test::onPostgres())
            QSKIP("citext belongs to the database; only SQLite's rule lives in the program");
        insert({QStringLiteral("Übel")});
        const QString file = install->address().sqliteFile(Catalog);
        cn.reset();
        {
            // The inner block ends the lives of the query and the database handle before
            // removeDatabase runs, because Qt warns about a connection that is still in use when
            // it is removed.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("case-raw"));
            raw.setDatabaseName(file);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.prepare(QStringLiteral("SELECT Name FROM tblNames WHERE Name = ? AND Name LIKE ?")));
            q.addBindValue(QStringLiteral("üBEL"));
            q.addBindValue(QStringLiteral("ÜB%"));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Übel"));
            q.finish();
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("case-raw"));
    }

    void anOlderFileMovesToTheRuleOnOpen()
    {
        if (test::onPostgres())
            QSKIP("only SQLite files were made with the ASCII-only rule");
        makeOldStyleTable({QStringLiteral("Übel"), QStringLiteral("ñu"), QStringLiteral("Zoë")});
        reopen();

        QVERIFY(!declaration(QStringLiteral("tblOld")).contains(QLatin1String("COLLATE NOCASE")));
        // The check also compares each index with its table, so an index left in the order of the
        // old rule would be reported here.
        QCOMPARE(cn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // Each half of the OR finds one row: Name finds "Übel" and Note finds "Zoë". Note has no
        // index and allows NULL, and must have moved to the new rule as well.
        QCOMPARE(texts(cn->query(QStringLiteral("SELECT Name FROM tblOld WHERE Name = ? OR Note = ?"),
                                 {QStringLiteral("ÜBEL"), QStringLiteral("zoË")})),
                 (QStringList{QStringLiteral("Übel"), QStringLiteral("Zoë")}));
        QCOMPARE(kindOf([&] {
                     cn->execute(QStringLiteral("INSERT INTO tblOld (Name) VALUES (?)"), {QStringLiteral("ÑU")});
                 }),
                 ErrorKind::UniqueViolation);
        // Folded, the first letters run z, ñ, ü. NOCASE would put "Übel" before "ñu", because the
        // bytes of Ü come before those of ñ.
        QCOMPARE(texts(cn->query(QStringLiteral("SELECT Name FROM tblOld ORDER BY Name"))),
                 (QStringList{QStringLiteral("Zoë"), QStringLiteral("ñu"), QStringLiteral("Übel")}));
    }

    // Two names that only NOCASE's rule kept apart cannot share the new unique key: the file is
    // left exactly as it was, every row in place, and keeps working by the old rule.
    void anOlderFileWhoseNamesWouldCollideStaysAsItWas()
    {
        if (test::onPostgres())
            QSKIP("only SQLite files were made with the ASCII-only rule");
        makeOldStyleTable({QStringLiteral("Übel"), QStringLiteral("übel")});
        const QString before = declaration(QStringLiteral("tblOld"));
        // Must be announced before reopen, which gives the warning. Qt also fails the test if the
        // expected message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("CaseTest keeps comparing only A to Z")));
        reopen();

        QCOMPARE(declaration(QStringLiteral("tblOld")), before);
        QCOMPARE(cn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(texts(cn->query(QStringLiteral("SELECT Name FROM tblOld ORDER BY ID"))),
                 (QStringList{QStringLiteral("Übel"), QStringLiteral("übel")}));
        // Under NOCASE "üBEL" equals "übel", since only B, E and L need folding, but not "Übel";
        // the new rule would count 2.
        QCOMPARE(
            cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblOld WHERE Name = ?"), {QStringLiteral("üBEL")}).toInt(),
            1);
        // The rest of the file follows the new rule.
        insert({QStringLiteral("Ñandú")});
        QCOMPARE(kindOf([&] { insert({QStringLiteral("ñANDÚ")}); }), ErrorKind::UniqueViolation);
    }
};

TAVRIN_REGISTER_TEST(TextCaseTest)
#include "tst_textcase.moc"
