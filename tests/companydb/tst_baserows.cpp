/*
 * Checks the base rows of a company database: account groups, ledgers, default masters and voucher
 * types, and how companydb::insertBaseRows treats rows that are there already. Most tests only
 * read one model company, opened before the first test and closed after the last, so a write to it
 * would reach the tests that follow. The two tests that do write, runningAgainChangesNothing and
 * onlyMissingRowsAreInserted, each make a company of their own in a TestInstall. Helpers turn
 * query results into hashes, id lists or a full dump for comparison. Several tests lean on each
 * other's facts, such as ledger 44 sitting in group 9 and ledger 101 in group 11.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/BaseRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QTest>

using namespace tavrin;

namespace {

// The primary groups the trial balance walks; a ledger under any other primary group would
// be left out of it.
const QList<qint64> WalkedPrimaries{6, 7, 9, 1, 2, 3, 24, 5, 8};

// One row of tblAccountGroup without its id, which is the key in the hash from accountGroups.
// QHash::value returns a default Group for an unknown id, and that one looks like a primary group
// since its parentId is 0, so callers ask contains() first where it matters.
struct Group
{
    QString name;
    QString nature;
    // 0 marks a primary group; walks up the tree stop there.
    qint64 parentId = 0;
    // The ancestors' ids, nearest first, closed by 0 and with a comma on both sides of each: ",0,"
    // for a primary group, ",2,0," for a group right under group 2.
    QString hid;
};

// Reads the whole table at once, so that a walk up the tree needs no further query.
QHash<qint64, Group> accountGroups(db::Connection &cn)
{
    QHash<qint64, Group> groups;
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT AccountGroupID, AccountGroup, Nature, ParentID, HID FROM tblAccountGroup"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const db::Recordset::Row &row = rs.row(r);
        // Values are taken by position, so the column order in the SELECT, the indices here and
        // the order of Group's fields have to change together. A null ParentID would come out as
        // 0, that is, as a primary group.
        groups.insert(
            row.value(0).toLongLong(),
            {row.value(1).toString(), row.value(2).toString(), row.value(3).toLongLong(), row.value(4).toString()});
    }
    return groups;
}

// Collects the first column of each row; further columns are ignored. The order is whatever the
// statement gives, so compare the result with a list of several ids only if the SQL has an ORDER
// BY, and otherwise use contains().
QList<qint64> ids(db::Connection &cn, const QString &sql, const QVariantList &params = {})
{
    QList<qint64> list;
    const db::Recordset rs = cn.query(sql, params);
    for (int r = 0; r < rs.recordCount(); ++r)
        list.append(rs.row(r).value(0).toLongLong());
    return list;
}

// Every row of every table, each table's rows sorted: what a run could have changed.
QStringList everyRow(db::Connection &cn)
{
    QStringList lines;
    for (const QString &table : cn.tables()) {
        // A table name cannot be a bound parameter, so it goes into the statement's text by way of
        // checkedTable.
        const db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM ") + cn.checkedTable(table));
        QStringList rows;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList values;
            // Null gets a text of its own, or a change from null to an empty string would not
            // show.
            for (const QVariant &v : rs.row(r))
                values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            // The table's name leads each line, so equal values in two tables stay apart: a row of
            // tblArea with the values 1 and null becomes "tblarea:1|<null>".
            rows.append(table.toLower() + u':' + values.join(u'|'));
        }
        // Without an ORDER BY the database may return rows in any order, and two dumps of the same
        // data could differ.
        rows.sort();
        lines += rows;
    }
    return lines;
}

// Runs the insert inside a transaction that the caller owns. With commit false the transaction
// leaves its scope uncommitted, which onlyMissingRowsAreInserted uses to show that no inserted row
// stays behind.
void insertBaseRowsIn(db::Connection &cn, bool commit)
{
    db::Transaction transaction(cn);
    companydb::insertBaseRows(cn);
    if (commit)
        transaction.commit();
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its _data partner. A failing QCOMPARE or QVERIFY returns from the slot at once, so it ends
// the check of that row but not of the next.
class BaseRowsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    // One model company for the checks that only read.
    test::SharedCompany company;

private Q_SLOTS:
    // Qt Test calls this before all tests and cleanupTestCase after them; the company can be used
    // only in between.
    void initTestCase() { company.open(QStringLiteral("BaseRows")); }

    void cleanupTestCase() { company.close(); }

    // Ids, parents and paths that have to stay fixed. Each child carries the nature of the primary
    // group above it: 10 lies under 2 and so is a Current Asset.
    void fixedGroupsHaveTheirPlace_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name"); // empty: any name
        QTest::addColumn<QString>("nature");
        QTest::addColumn<qint64>("parentId");
        QTest::addColumn<QString>("hid");
        // Names each row after its id, so a failure reads "group 12" even where the group's name
        // is left open.
        const auto row = [](qint64 id, const char *name, const char *nature, qint64 parent, const char *hid) {
            QTest::addRow("group %lld", id)
                << id << QString::fromLatin1(name) << QString::fromLatin1(nature) << parent << QString::fromLatin1(hid);
        };
        // For a primary group the name and the nature are the same text, the parent is 0 and the
        // path is ",0,".
        row(1, "InDirect Income", "InDirect Income", 0, ",0,");
        row(2, "Current Asset", "Current Asset", 0, ",0,");
        row(3, "Current Liability", "Current Liability", 0, ",0,");
        row(5, "LongTerm Liability", "LongTerm Liability", 0, ",0,");
        row(6, "Direct Expense", "Direct Expense", 0, ",0,");
        row(7, "Direct Income", "Direct Income", 0, ",0,");
        row(8, "Fixed Asset", "Fixed Asset", 0, ",0,");
        row(9, "InDirect Expense", "InDirect Expense", 0, ",0,");
        row(10, "CUSTOMER", "Current Asset", 2, ",2,0,");
        row(11, "SUPPLIER", "Current Liability", 3, ",3,0,");
        // Groups 12, 15, 16 and 17 are held to their place and nature only; a different name does
        // not fail the test.
        row(12, "", "Direct Expense", 6, ",6,0,");
        row(15, "", "Current Liability", 3, ",3,0,");
        row(16, "", "Current Asset", 2, ",2,0,");
        row(17, "", "Current Asset", 2, ",2,0,");
        row(20, "EMPLOYEE", "Current Asset", 2, ",2,0,");
        row(24, "CAPITAL", "CAPITAL", 0, ",0,");
    }

    void fixedGroupsHaveTheirPlace()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, nature);
        QFETCH(qint64, parentId);
        QFETCH(QString, hid);
        const QHash<qint64, Group> groups = accountGroups(*company);
        // This has to come before value(), which would hand back an empty Group for a missing id
        // and make the failure look like a wrong nature.
        QVERIFY(groups.contains(id));
        const Group &group = groups.value(id);
        if (!name.isEmpty())
            QCOMPARE(group.name, name);
        QCOMPARE(group.nature, nature);
        QCOMPARE(group.parentId, parentId);
        QCOMPARE(group.hid, hid);
    }

    // Each group's path lists its ancestors, its nature is its primary group's, and every
    // primary group is one the statements walk, so no ledger falls out of them.
    void theGroupTreeIsConsistent()
    {
        const QHash<qint64, Group> groups = accountGroups(*company);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const QString which = QStringLiteral("group %1").arg(it.key());
            // Keeps the base groups below the range for new ones: id 49 would pass, 50 would fail.
            QVERIFY2(it.key() < 50, qPrintable(which)); // new groups start at 50
            QString path = QStringLiteral(",0,");
            // A primary group is its own primary: the loop below does not run for it, and this
            // value stands.
            qint64 primary = it.key();
            QStringList ancestors;
            // Climbs from parent to parent until 0. For group 10 it sees parent 2, notes "2" and
            // takes 2 as the primary; the parent of 2 is 0, so it stops.
            for (qint64 parent = it->parentId; parent != 0; parent = groups.value(parent).parentId) {
                // A missing parent must fail here, because value() would give it parentId 0 and
                // the walk would end as if it had reached the top.
                QVERIFY2(groups.contains(parent),
                         qPrintable(which + QStringLiteral(" has no parent ") + QString::number(parent)));
                // Stops a circle of parents from looping without end. Among n groups a group has
                // at most n - 1 different ancestors, so a list that has already grown to n must
                // hold a repeat.
                QVERIFY2(ancestors.size() < groups.size(), qPrintable(which + QStringLiteral(" is its own ancestor")));
                ancestors.append(QString::number(parent));
                primary = parent;
            }
            // With ancestors "2" this gives ",2" and ",0,", hence ",2,0,". Without the test for
            // empty, a primary group would get ",,0,".
            if (!ancestors.isEmpty())
                path = QStringLiteral(",") + ancestors.join(u',') + path;
            QCOMPARE(it->hid, path);
            QVERIFY2(WalkedPrimaries.contains(primary), qPrintable(which));
            QCOMPARE(it->nature, groups.value(primary).nature);
            if (it->parentId == 0)
                QCOMPARE(it->nature, it->name);
        }
    }

    // Ledgers with fixed ids, with the group each has to sit in. Two placements carry other tests:
    // 44 in group 9 makes it a charge ledger on offer, and 101 in group 11, SUPPLIER, makes it a
    // party.
    void fixedLedgersSitInTheirGroups_data()
    {
        QTest::addColumn<qint64>("lid");
        QTest::addColumn<qint64>("groupId");
        QTest::newRow("3 cash") << qint64(3) << qint64(17);
        QTest::newRow("4 collecting bank") << qint64(4) << qint64(16);
        QTest::newRow("30 profit and loss carried forward") << qint64(30) << qint64(24);
        QTest::newRow("44 voucher-type charges") << qint64(44) << qint64(9);
        QTest::newRow("50 bus fee income") << qint64(50) << qint64(7);
        QTest::newRow("52 fee transfer clearing") << qint64(52) << qint64(3);
        QTest::newRow("100 opening stock journals") << qint64(100) << qint64(2);
        QTest::newRow("101 default supplier") << qint64(101) << qint64(11);
    }

    void fixedLedgersSitInTheirGroups()
    {
        QFETCH(qint64, lid);
        QFETCH(qint64, groupId);
        // The inner join drops a ledger whose group does not exist, so the row count below fails
        // both for a missing ledger and for one with a dangling group.
        const db::Recordset rs = company->query(
            QStringLiteral(
                "SELECT l.AccountGroupID, l.GroupName, g.AccountGroup, l.AreaID, l.CurrencyID, l.ACTIVESTATUS, "
                "l.OpBalance FROM tblLedger l JOIN tblAccountGroup g ON g.AccountGroupID = l.AccountGroupID "
                "WHERE l.LID = ?"),
            {lid});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.integer(QStringLiteral("AccountGroupID")), groupId);
        // The ledger keeps its own copy of the group's name, and the two must agree, since the
        // party list selects by that copy and not by the joined name.
        QCOMPARE(rs.text(QStringLiteral("GroupName")), rs.text(QStringLiteral("AccountGroup")));
        QCOMPARE(rs.integer(QStringLiteral("AreaID")), 1);
        QCOMPARE(rs.integer(QStringLiteral("CurrencyID")), 1);
        QCOMPARE(rs.integer(QStringLiteral("ACTIVESTATUS")), 1);
        // QCOMPARE allows doubles a tolerance relative to the smaller value, so against 0.0 only
        // an exact zero passes.
        QCOMPARE(rs.number(QStringLiteral("OpBalance")), 0.0);
    }

    // Ledgers 1 to 101 and no others, every one in an existing group, area and currency, so
    // that the joins of the statements and exports find them, and ids from 103 are free.
    void ledgersOneToHundredAndOneAreThere()
    {
        // The first count finds gaps, the second finds extra ledgers. With ledger 7 missing and a
        // ledger 150 added the total would still be 101, but the count between 1 and 101 would be
        // 100.
        QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LID BETWEEN 1 AND 101")).toInt(),
                 101);
        QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger")).toInt(), 101);
        // Each statement counts ledgers with no partner row. A null AreaID, CurrencyID or
        // AccountGroupID equals nothing, so such a ledger counts as an orphan too.
        const QStringList orphans{
            QStringLiteral("SELECT COUNT(*) FROM tblLedger l WHERE NOT EXISTS "
                           "(SELECT 1 FROM tblAccountGroup g WHERE g.AccountGroupID = l.AccountGroupID)"),
            QStringLiteral("SELECT COUNT(*) FROM tblLedger l WHERE NOT EXISTS (SELECT 1 FROM tblArea a WHERE a.AreaID "
                           "= l.AreaID)"),
            QStringLiteral("SELECT COUNT(*) FROM tblLedger l WHERE NOT EXISTS "
                           "(SELECT 1 FROM tblCurrency c WHERE c.CurrencyID = l.CurrencyID)"),
        };
        // The statement itself is the failure message, as it tells which of the three links is
        // broken.
        for (const QString &sql : orphans)
            QVERIFY2(company->scalar(sql).toInt() == 0, qPrintable(sql));
    }

    // The voucher-type window offers as charge ledgers those of groups 1, 6, 7, 9 and 15 and
    // below, never 45 to 48: the default 44 must be among them to be shown as chosen.
    void theDefaultChargeLedgerIsOffered()
    {
        // A group's path holds its ancestors but not itself, so the patterns find the groups below
        // and the IN list adds the named groups. Group 12 with path ",6,0," matches "%,6,%". The
        // commas around the id matter: without them 6 would also match 16.
        const QList<qint64> offered = ids(
            *company,
            QStringLiteral(
                "SELECT LID FROM tblLedger WHERE AccountGroupID IN (SELECT AccountGroupID FROM tblAccountGroup "
                "WHERE HID LIKE ? OR HID LIKE ? OR HID LIKE ? OR HID LIKE ? OR AccountGroupID IN (1, 6, 7, 9, 15)) "
                "AND LID NOT IN (45, 46, 47, 48)"),
            {QStringLiteral("%,1,%"), QStringLiteral("%,6,%"), QStringLiteral("%,7,%"), QStringLiteral("%,9,%")});
        QVERIFY(offered.contains(44));
        // The query drops these four by number, so their absence from the list proves nothing;
        // each must really be in the table, once.
        for (qint64 reserved : {45, 46, 47, 48})
            QCOMPARE(
                company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LID = ?"), {reserved}).toInt(), 1);
    }

    // The party pick list takes active ledgers named SUPPLIER or CUSTOMER under groups 2 and 3.
    void theDefaultSupplierIsAParty()
    {
        // The path patterns end in the primary group: ",2,0," fits a direct child of 2, and a
        // deeper path such as ",10,2,0," fits as well. GroupName then narrows the result to
        // suppliers and customers.
        const QList<qint64> parties = ids(
            *company,
            QStringLiteral(
                "SELECT LID FROM tblLedger WHERE ActiveStatus = 1 AND LID NOT IN (45, 46, 47, 48) "
                "AND AccountGroupID IN (SELECT AccountGroupID FROM tblAccountGroup WHERE HID LIKE ? OR HID LIKE ?) "
                "AND GroupName IN (?, ?)"),
            {QStringLiteral("%,2,0,%"), QStringLiteral("%,3,0,%"), QStringLiteral("SUPPLIER"),
             QStringLiteral("CUSTOMER")});
        // The exact list also shows that no customer ledger exists at the start. The braces are
        // needed: round brackets would build a list of 101 zeros.
        QCOMPARE(parties, QList<qint64>{101});
    }

    // Bus-fee receipts credit fee head 1's ledger: it is ledger 50, never ledger 0.
    void theBusFeeHeadHasItsIncomeLedger()
    {
        // A fee head whose LedgerID is 0 or names no ledger drops out of the join, so the row
        // count catches it before any value is compared.
        const db::Recordset rs = company->query(
            QStringLiteral("SELECT f.FeesName, f.CCID, l.LID, l.LAliasName, l.AccountGroupID FROM tblFees f "
                           "JOIN tblLedger l ON l.LID = f.LedgerID WHERE f.FeesID = 1"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(QStringLiteral("FeesName")), QStringLiteral("BUS FEES"));
        QCOMPARE(rs.integer(QStringLiteral("LID")), 50);
        QCOMPARE(rs.text(QStringLiteral("LAliasName")), QStringLiteral("BUS FEES"));
        QCOMPARE(rs.integer(QStringLiteral("AccountGroupID")), 7);
        // Follows the head's cost centre id to its name, so both a wrong id and a renamed centre
        // fail.
        QCOMPARE(company
                     ->scalar(QStringLiteral("SELECT CCName FROM tblCostCentre WHERE CCID = ?"),
                              {rs.integer(QStringLiteral("CCID"))})
                     .toString(),
                 QStringLiteral("<main>"));
    }

    // The first row of each master that windows pick by default, whether these rows or the
    // schema upgrade put it there.
    void defaultMastersAreThere_data()
    {
        // Each row is a full statement that yields one value, so masters with different tables and
        // columns share one test body.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("name");
        const auto row = [](const char *tag, const char *sql, const char *name) {
            QTest::newRow(tag) << QString::fromLatin1(sql) << QString::fromLatin1(name);
        };
        row("staff 1", "SELECT Name FROM tblEmployee WHERE EmpID = 1", "ADMIN");
        row("staff 2", "SELECT Name FROM tblEmployee WHERE EmpID = 2", "SALES");
        row("pay category 1", "SELECT Category FROM tblPayCategories WHERE CategoryID = 1", "GENERAL");
        row("stock category 1", "SELECT Category FROM tblCategories WHERE CategoryID = 1", "GENERAL");
        row("agent 1", "SELECT AgentName FROM tblAgent WHERE AgentID = 1", "DIRECT");
        row("university 1", "SELECT UniversityName FROM tblUniversity WHERE UniversityID = 1", "<DEFAULT>");
        row("cost centre 1", "SELECT CCName FROM tblCostCentre WHERE CCID = 1", "<main>");
        row("area 1", "SELECT Area FROM tblArea WHERE AreaID = 1", "None");
        row("currency 1", "SELECT FormalName FROM tblCurrency WHERE CurrencyID = 1", "<BaseCurrency>");
        row("course category 1", "SELECT CourseCategoryName FROM tblCourseCategory WHERE CourseCategoryID = 1",
            "<DEFAULT>");
        row("tax class 1", "SELECT TaxName FROM tblTaxClass WHERE TaxClassID = 1", "EXEMPTED");
        // This row checks a count and not a name; the test compares text, so four classes are
        // written as "4".
        row("tax classes 1 to 4", "SELECT CAST(COUNT(*) AS INTEGER) FROM tblTaxClass WHERE TaxClassID BETWEEN 1 AND 4",
            "4");
        row("user 1", "SELECT UserName FROM tblUserMaster WHERE UserID = 1", "ADMIN");
        row("user 2", "SELECT UserName FROM tblUserMaster WHERE UserID = 2", "SALES");
    }

    void defaultMastersAreThere()
    {
        QFETCH(QString, sql);
        QFETCH(QString, name);
        QCOMPARE(company->scalar(sql).toString(), name);
    }

    // Staff 1 is the default sales staff and class teacher: the salesman lists and the
    // class windows' teacher lists must offer it.
    void staffOneIsOfferedWhereItIsTheDefault()
    {
        // The sales flag and the active flag are on the staff row itself, while the teaching flag
        // below belongs to the pay category. Moving staff 1 to another category, or clearing that
        // category's flag, would take them off the teacher lists.
        QVERIFY(ids(*company, QStringLiteral("SELECT EmpID FROM tblEmployee WHERE Active = 1 AND blnSalesstaff = 1"))
                    .contains(1));
        QVERIFY(ids(*company,
                    QStringLiteral(
                        "SELECT e.EmpID FROM tblEmployee e JOIN tblPayCategories c ON c.CategoryID = e.categoryid "
                        "WHERE c.blnTeachingStaff = 1"))
                    .contains(1));
    }

    // A sample of voucher types chosen to differ in activity, numbering, group lists, settings and
    // cost centres. The ids are cast to qint64 because a value's type must match its column's type
    // exactly; plain text literals are turned into QString by Qt Test.
    void baseVoucherTypesHaveTheirValues_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<int>("numbering");
        QTest::addColumn<QString>("debitGroups");
        QTest::addColumn<QString>("creditGroups");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("costCentres");
        QTest::addColumn<int>("consolidated");
        QTest::addColumn<double>("roundOffBlock");
        // Lists start and end with -1, so each real group id between has a comma on both sides.
        // The second list holds all of the first, and the third holds all of the second and adds
        // 8, 9, 1, 5 and 20.
        const QString a = QStringLiteral("-1,16,17,-1");
        const QString b = QStringLiteral("-1,2,6,7,16,17,10,19,15,12,13,14,-1");
        const QString c = QStringLiteral("-1,2,6,7,8,9,1,5,16,17,10,19,15,12,13,14,20,-1");
        QTest::newRow("7 Receipt") << qint64(7) << "Receipt" << 1 << 17 << 1 << a << a << "BLNSHOWPREVIEW;"
                                   << "" << 0 << 0.0;
        QTest::newRow("8 Payment") << qint64(8) << "Payment" << 1 << 18 << 1 << a << b << ""
                                   << "" << 0 << 0.0;
        QTest::newRow("24 Fees Receipt") << qint64(24) << "Fees Receipt" << 1 << 4 << 2 << c << c << ""
                                         << "1" << 0 << 0.0;
        QTest::newRow("31 Time Table") << qint64(31) << "Time Table" << 0 << 16 << 1 << c << c << ""
                                       << "" << 0 << 0.0;
        // The only row here with a consolidated flag, a rounding block other than 0 and numbering
        // 0, so a column filled with the same value for all types would show up.
        QTest::newRow("50 FeeTransfer") << qint64(50) << "FeeTransfer" << 1 << 50 << 0 << c << c
                                        << "BLNPRINTIMMEDIATELY;"
                                        << "1" << 1 << 0.5;
    }

    void baseVoucherTypesHaveTheirValues()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(int, active);
        QFETCH(int, sortOrder);
        QFETCH(int, numbering);
        QFETCH(QString, debitGroups);
        QFETCH(QString, creditGroups);
        QFETCH(QString, settings);
        QFETCH(QString, costCentres);
        QFETCH(int, consolidated);
        QFETCH(double, roundOffBlock);
        const db::Recordset rs = company->query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"), {id});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(QStringLiteral("VchType")), name);
        // A base type is its own parent; thereAreExactlyTheBaseVoucherTypes counts the base types
        // by this.
        QCOMPARE(rs.integer(QStringLiteral("ParentID")), id);
        QCOMPARE(rs.integer(QStringLiteral("ActiveStatus")), active);
        QCOMPARE(rs.integer(QStringLiteral("SortOrder")), sortOrder);
        QCOMPARE(rs.integer(QStringLiteral("numberingCode")), numbering);
        QCOMPARE(rs.text(QStringLiteral("DebitGroupIDs")), debitGroups);
        QCOMPARE(rs.text(QStringLiteral("CreditGroupIDs")), creditGroups);
        QCOMPARE(rs.text(QStringLiteral("GeneralSettings")), settings);
        QCOMPARE(rs.text(QStringLiteral("PrimaryCCIDS")), costCentres);
        QCOMPARE(rs.integer(QStringLiteral("Consolidated")), consolidated);
        QCOMPARE(rs.number(QStringLiteral("RoundOffBlock")), roundOffBlock);
        // All four charge columns point to ledger 44, whose place among the offered ledgers
        // theDefaultChargeLedgerIsOffered checks.
        for (const char *charge : {"ConsolidatedLedgerID", "LCess", "LRoundOff", "LCustomerPoint"})
            QCOMPARE(rs.integer(QString::fromLatin1(charge)), 44);
        QCOMPARE(rs.integer(QStringLiteral("DEFSALESMANID")), 1);
        QCOMPARE(rs.integer(QStringLiteral("DEFPRINTID")), -1);
    }

    // Every group the base voucher types list exists, or their ledger lists come up short.
    void theVoucherTypesNameExistingGroups()
    {
        const QHash<qint64, Group> groups = accountGroups(*company);
        const db::Recordset rs = company->query(
            QStringLiteral("SELECT VchTypeID, DebitGroupIDs, CreditGroupIDs FROM tblVchType"));
        for (int r = 0; r < rs.recordCount(); ++r) {
            // Joining the two lists lets one loop check both. If the debit list is empty the text
            // starts with a comma, and SkipEmptyParts drops the empty piece.
            const QString lists = rs.row(r).value(1).toString() + u',' + rs.row(r).value(2).toString();
            for (const QString &id : lists.split(u',', Qt::SkipEmptyParts)) {
                // The -1 at the ends of a list is no group and is passed over.
                if (id != u"-1")
                    QVERIFY2(groups.contains(id.toLongLong()),
                             qPrintable(rs.row(r).value(0).toString() + QStringLiteral(": group ") + id));
            }
        }
    }

    void thereAreExactlyTheBaseVoucherTypes()
    {
        QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblVchType WHERE VchTypeID = ParentID")).toInt(),
                 23);
        // The ORDER BY is needed, since the list is compared as a whole. The round brackets around
        // the expected list keep the macro from taking its comma as the start of another argument.
        QCOMPARE(
            ids(*company, QStringLiteral("SELECT VchTypeID FROM tblVchType WHERE ActiveStatus = 0 ORDER BY VchTypeID")),
            (QList<qint64>{31, 39}));
    }

    // The model company already has its base rows, so a second run must find every one. Comparing
    // the full dump catches updates and stray rows in any table, not just those that the insert is
    // known to fill.
    void runningAgainChangesNothing()
    {
        // Declared before the connection, so the connection is destroyed first and the
        // installation after it; the next test keeps the same order.
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Again"));
        const QStringList before = everyRow(*cn);
        insertBaseRowsIn(*cn, true);
        QCOMPARE(everyRow(*cn), before);
    }

    // Missing rows come back; a company's own rows, and rows whose unique name a company row
    // has taken, stay as they are. Nothing is written outside the caller's transaction.
    void onlyMissingRowsAreInserted()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Missing"));
        // A base ledger renamed by the company: its id is still there, so its own name must
        // survive.
        cn->execute(QStringLiteral("UPDATE tblLedger SET LName = ?, LAliasName = ? WHERE LID = 3"),
                    {QStringLiteral("CASH IN OFFICE"), QStringLiteral("CASH IN OFFICE")});
        // Read before the delete below, since the name is what ledger 150 is going to take over.
        const QString purchases =
            cn->scalar(QStringLiteral("SELECT LAliasName FROM tblLedger WHERE LID = 60")).toString();
        // Both ledgers go missing, but only 61 can come back; the name of 60 is taken by the next
        // statement.
        cn->execute(QStringLiteral("DELETE FROM tblLedger WHERE LID IN (60, 61)"));
        cn->execute(QStringLiteral(
                        "INSERT INTO tblLedger (LID, LName, LAliasName, AccountGroupID, GroupName, AreaID, CurrencyID) "
                        "VALUES (150, ?, ?, 12, ?, 1, 1)"),
                    {purchases, purchases, QStringLiteral("PURCHASE ACCOUNTS")});
        // Group 14 is deleted and has to return with its path, while group 18 keeps its id and
        // must keep its new name.
        cn->execute(QStringLiteral("DELETE FROM tblAccountGroup WHERE AccountGroupID = 14"));
        cn->execute(QStringLiteral("UPDATE tblAccountGroup SET AccountGroup = ? WHERE AccountGroupID = 18"),
                    {QStringLiteral("ACCRUALS")});
        cn->execute(QStringLiteral("DELETE FROM tblEmployee WHERE EmpID = 2"));
        // The fee head stays but points to no ledger. This tells an insert of missing rows from a
        // repair of existing ones.
        cn->execute(QStringLiteral("UPDATE tblFees SET LedgerID = 0 WHERE FeesID = 1"));
        cn->execute(QStringLiteral("DELETE FROM tblVchType WHERE VchTypeID = 38"));

        // The first run is not committed, so ledger 61 must still be missing afterwards. If the
        // insert committed on its own, the next check would find it.
        insertBaseRowsIn(*cn, false);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LID = 61")).toInt(), 0);

        insertBaseRowsIn(*cn, true);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT LAliasName FROM tblLedger WHERE LID = 3")).toString(),
                 QStringLiteral("CASH IN OFFICE"));
        // Ledger 60 stays out because ledger 150 holds its name, and the lookup by that name still
        // leads to 150.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LID = 60")).toInt(), 0);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT LID FROM tblLedger WHERE LAliasName = ?"), {purchases}).toInt(),
                 150);
        // Ledger 61 came in although 60 before it could not, so one blocked row does not stop the
        // others.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT AccountGroupID FROM tblLedger WHERE LID = 61")).toInt(), 12);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT HID FROM tblAccountGroup WHERE AccountGroupID = 14")).toString(),
                 QStringLiteral(",2,0,"));
        QCOMPARE(
            cn->scalar(QStringLiteral("SELECT AccountGroup FROM tblAccountGroup WHERE AccountGroupID = 18")).toString(),
            QStringLiteral("ACCRUALS"));
        QCOMPARE(cn->scalar(QStringLiteral("SELECT Name FROM tblEmployee WHERE EmpID = 2")).toString(),
                 QStringLiteral("SALES"));
        // Still 0: the row exists, so the insert leaves its values alone, even one that differs
        // from the base row.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT LedgerID FROM tblFees WHERE FeesID = 1")).toInt(), 0);
        QCOMPARE(cn->scalar(QStringLiteral("SELECT VchType FROM tblVchType WHERE VchTypeID = 38")).toString(),
                 QStringLiteral("OpeningFees"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so moc's output is included after it; without that
// include its meta-object code would be missing at link time.
TAVRIN_REGISTER_TEST(BaseRowsTest)
#include "tst_baserows.moc"
