/*
 * Checks that rows already in a table get numbers in the order they were inserted, both when the
 * number becomes the table's key and when it is an ordinary integer column. setUp builds a log
 * table with an index, a view and a gap left by a deleted row. The two tests then apply different
 * schema helpers to it and compare what rowsOf reads back as text.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::db;

namespace {

// An older table without the row number its description now gives it.
TableDef numberedLog()
{
    // The table made in setUp also has a Note column that this description lacks. The identity
    // test reads Note back, so rebuilding the table from the description alone would fail it.
    return {QStringLiteral("tblLog"),
            {{QStringLiteral("ID"), ColumnType::Id, true, true},
             {QStringLiteral("ItemID"), ColumnType::Id},
             {QStringLiteral("Qty"), ColumnType::Real}},
            {QStringLiteral("ID")},
            {}};
}

// Cells become text so that expected values need not match an engine's numeric types; a NULL
// therefore looks like empty text. Rows keep the query's order, so callers need an ORDER BY.
QList<QVariantList> rowsOf(Connection &cn, const QString &sql)
{
    const Recordset rs = cn.query(sql);
    QList<QVariantList> rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rs.fieldCount(); ++c)
            row.append(rs.row(r).value(c).toString());
        rows.append(row);
    }
    return rows;
}

} // namespace

// A number added to the rows of a table that already holds some: given in the order the rows
// were written, with every other column, row, index and view kept.
class TableNumberingTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<Connection> cn;

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        cn = install->createCompany(QStringLiteral("Numbering"));
        cn->execute(QStringLiteral("CREATE TABLE tblLog (ItemID INTEGER, Qty REAL NOT NULL, Note VARCHAR(20))"));
        cn->execute(QStringLiteral("CREATE INDEX IX_tblLog_ItemID ON tblLog (ItemID)"));
        cn->execute(QStringLiteral("CREATE VIEW vwLog AS SELECT ItemID, Qty FROM tblLog"));
        // Written in this order; the second row is gone again, so stored order is not the item order.
        for (const auto &[item, qty, note] :
             {std::tuple{30, 1.5, "a"}, {99, 0.0, "gone"}, {10, 2.0, "b"}, {20, 3.0, "c"}})
            cn->execute(QStringLiteral("INSERT INTO tblLog (ItemID, Qty, Note) VALUES (?, ?, ?)"),
                        {item, qty, QString::fromLatin1(note)});
        // Leaves items 30, 10, 20 in that order. Numbering by ItemID would give item 10 the number
        // 1, and counting the deleted row would give it 3; the tests expect 2.
        cn->execute(QStringLiteral("DELETE FROM tblLog WHERE ItemID = 99"));
    }

    void tearDown() override
    {
        // The connection is released before the install that created it.
        cn.reset();
        install.reset();
    }

private Q_SLOTS:
    void identityColumnNumbersTheRowsInTheOrderWritten()
    {
        const TableDef description = numberedLog();
        addIdentityColumn(*cn, description, description.columns.first());

        QCOMPARE(rowsOf(*cn, QStringLiteral("SELECT ID, ItemID, Note FROM tblLog ORDER BY ID")),
                 (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("a")},
                                      {QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("b")},
                                      {QStringLiteral("3"), QStringLiteral("20"), QStringLiteral("c")}}));
        // Lower-casing keeps the comparison independent of the case in which a name is reported.
        QCOMPARE(primaryKeyColumns(*cn, QStringLiteral("tblLog")).join(u',').toLower(), QStringLiteral("id"));
        QCOMPARE(indexColumns(*cn, QStringLiteral("IX_tblLog_ItemID")).join(u',').toLower(), QStringLiteral("itemid"));
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM vwLog")).toInt(), 3);

        // The server goes on numbering after the rows it numbered, and the kept column still refuses NULL.
        cn->execute(QStringLiteral("INSERT INTO tblLog (ItemID, Qty) VALUES (?, ?)"), {40, 4.0});
        // The existing rows took 1 to 3, so the next must be 4; a counter still at its start would
        // give 1, a key already in use.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT ID FROM tblLog WHERE ItemID = 40")).toInt(), 4);
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 cn->execute(QStringLiteral("INSERT INTO tblLog (ItemID, Qty) VALUES (50, NULL)")));
    }

    void plainColumnNumbersTheRowsInTheOrderWritten()
    {
        // Seq must exist before the next call, which receives only its name and fills it in.
        QVERIFY(addColumnIfMissing(*cn, QStringLiteral("tblLog"), {QStringLiteral("Seq"), ColumnType::Integer}));
        numberRowsInStoredOrder(*cn, QStringLiteral("tblLog"), QStringLiteral("Seq"));
        QCOMPARE(rowsOf(*cn, QStringLiteral("SELECT Seq, ItemID FROM tblLog ORDER BY Seq")),
                 (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("30")},
                                      {QStringLiteral("2"), QStringLiteral("10")},
                                      {QStringLiteral("3"), QStringLiteral("20")}}));
    }
};

TAVRIN_REGISTER_TEST(TableNumberingTest)
#include "tst_tablenumbering.moc"
