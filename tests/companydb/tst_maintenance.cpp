/*
 * Runs the maintenance routines on model companies and reads back what they leave behind. Each
 * test builds its own TestInstall and company, puts in tables or rows by SQL, calls a routine and
 * then queries the result on the same connection. The last test gives that connection up before
 * its final check, because CheckDatabase works from the server and the company's name.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/MaintenanceTools.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

class MaintenanceTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void clearTempReportsDropsOnlyWorkTables()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Temps"));
        cn->execute(QStringLiteral("CREATE TABLE tblReportTempPC1 (x INTEGER)"));
        cn->execute(QStringLiteral("CREATE TABLE TBLTEMPLEDGER (x INTEGER)"));
        cn->execute(
            QStringLiteral("INSERT INTO tblTemplate (TemplateID, TemplateName) VALUES (1, 'Transfer certificate')"));
        // A view with a work table's name is not dropped as a table.
        cn->execute(QStringLiteral("CREATE VIEW tblTempView AS SELECT 1 AS x"));

        // The routine reports the dropped names through this list. The result is sorted and
        // lowered before comparing, so neither the order of dropping nor the engine's spelling
        // matters; PostgreSQL folds unquoted names to lower case.
        QStringList dropped;
        ClearTempReports(*cn, dropped);
        dropped.sort(Qt::CaseInsensitive);
        QCOMPARE(dropped.join(u',').toLower(), QStringLiteral("tblreporttemppc1,tbltempledger"));
        // The certificate templates share the prefix and must survive.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTemplate")).toInt(), 1);
        QVERIFY(!cn->hasTable(QStringLiteral("tblReportTempPC1")));
        // tblTemplate and tblTempView still exist here, so an empty list also shows that the
        // lister passes over both.
        QVERIFY(TempReportTables(*cn).isEmpty());
        QVERIFY(cn->hasTable(QStringLiteral("tblTempView")));
    }

    void removeNullsFillsEachKindOfColumn()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Nulls"));
        // Only the two ids are given. BatchCode, Expiry and CCID stand for a text, a date and a
        // number column to be filled, while ItemID 5 must come through untouched.
        cn->execute(QStringLiteral("INSERT INTO tblStock (StockId, ItemID) VALUES (1, 5)"));
        RemoveNulls(*cn, QStringLiteral("tblStock"));
        const db::Recordset rs = cn->query(QStringLiteral("SELECT BatchCode, Expiry, CCID, ItemID FROM tblStock"));
        QCOMPARE(rs.text(QStringLiteral("BatchCode")), QString());
        // A null and an empty QString compare equal, so the comparison above would accept an
        // unfilled column; this check tells them apart.
        QVERIFY(!rs.isNull(QStringLiteral("BatchCode")));
        QCOMPARE(rs.date(QStringLiteral("Expiry")), QDate(1900, 1, 1));
        QCOMPARE(rs.integer(QStringLiteral("CCID")), 0);
        QCOMPARE(rs.integer(QStringLiteral("ItemID")), 5);

        RemoveNulls(*cn, QStringLiteral("tblSales")); // an empty table is left alone
        QCOMPARE(removeNullsTables().size(), 8);
    }

    void upkeepOfTheDatabase()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Upkeep"));
        cn->execute(QStringLiteral(
            "INSERT INTO tblVersionHistory (Version, Application, SystemName) VALUES ('5.4.318', 'x', 'PC1')"));
        RecreateVersionHistory(*cn);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblVersionHistory")).toInt(), 0);
        // A model company's columns need no change, so the list of altered columns starts empty
        // and the column added next is the only one that can appear.
        QVERIFY(AlterCollation(*cn).isEmpty());
        // A text column added by hand compares minding case on PostgreSQL; the embedded
        // engine's columns are declared folding.
        cn->execute(QStringLiteral("ALTER TABLE tblTemplate ADD COLUMN HandAdded VARCHAR(20)"));
        QCOMPARE(AlterCollation(*cn).join(u',').toLower(),
                 test::onPostgres() ? QStringLiteral("tbltemplate.handadded") : QString());
        cn.reset();
        QCOMPARE(CheckDatabase(install.server(), QStringLiteral("Upkeep")), QStringList());
    }
};

TAVRIN_REGISTER_TEST(MaintenanceTest)
#include "tst_maintenance.moc"
