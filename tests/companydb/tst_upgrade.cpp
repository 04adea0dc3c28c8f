/*
 * Checks what a company database holds once the upgrade steps have run, and how the run itself
 * behaves. Some tests compare tables, unique keys and seeded rows with fixed expectations, reading
 * them from a company shared across the class or from one made for the test. Others take a new
 * company, put an older index or column format back, call runUpgradeSteps and look at what it
 * became. The last test goes through databaseupdation instead, with step lists of its own, to
 * follow the marker setting. The helpers above the class turn a database into comparable lines and
 * a failed insert into its error kind.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanySchema.h"
#include "companydb/upgrade/SchemaUpgrade.h"

#include "shell/AppContext.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/UserSettings.h"

#include <QCryptographicHash>
#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

// Everything a run could change: tables, columns, indexes with their columns, and every row.
QStringList snapshot(db::Connection &cn)
{
    // Each fact becomes one self-contained line, so two snapshots can be compared by looking lines
    // up, and a line that differs names the table or index concerned. Names are lowered because
    // PostgreSQL folds unquoted names to lower case.
    QStringList lines;
    for (const QString &table : cn.tables()) {
        // The columns stay in the order the connection reports them, so a column that moved shows
        // up as well as one that was added or renamed.
        lines.append(QStringLiteral("table %1: %2").arg(table.toLower(), cn.columns(table).join(u',').toLower()));
        const db::Recordset rows = cn.query(QStringLiteral("SELECT * FROM ") + cn.checkedTable(table));
        QStringList values;
        for (int r = 0; r < rows.recordCount(); ++r) {
            // NULL gets a text of its own, so that a NULL turned into an empty string, or the
            // reverse, changes the hash.
            QStringList row;
            for (const QVariant &v : rows.row(r))
                row.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            values.append(row.join(u'|'));
        }
        // The SELECT has no ORDER BY, so the engine may hand the rows back in a different order
        // each time. Without the sort, an untouched table could look changed.
        values.sort();
        // The rows are reduced to one hash, which keeps the failure message short even for a large
        // table. The price is that a difference tells which table changed, not which row.
        lines.append(
            QStringLiteral("rows %1: %2")
                .arg(table.toLower(),
                     QString::fromLatin1(
                         QCryptographicHash::hash(values.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex())));
    }
    // SQLite makes indexes of its own for primary keys and unique constraints and names them
    // sqlite_..., so they are left out. PostgreSQL's list is limited to the current schema, which
    // keeps the system catalogs' indexes out.
    const QString indexes = cn.engine() == db::Engine::Sqlite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'")
        : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()");
    const db::Recordset rs = cn.query(indexes);
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString name = rs.row(r).value(0).toString();
        lines.append(
            QStringLiteral("index %1: %2").arg(name.toLower(), db::indexColumns(cn, name).join(u',').toLower()));
    }
    // Tables and indexes arrive in whatever order the engine lists them. Sorting makes equal
    // databases give equal lists.
    lines.sort();
    return lines;
}

// Turns the outcome of an insert into a value a test can compare. A DbError comes back as its
// kind, for example UniqueViolation for a repeated key, and Unknown stands for a row that went in.
// Other exceptions are not caught and reach the test framework.
db::ErrorKind insertKind(db::Connection &cn, const QString &table, const QVariantMap &row)
{
    try {
        db::insertRow(cn, table, row);
    } catch (const db::DbError &error) {
        return error.kind();
    }
    return db::ErrorKind::Unknown; // inserted
}

} // namespace

// Tests that count rows or alter the schema make an install of their own, so what they do cannot
// disturb the others. The table-driven key and seed checks share one company to avoid building a
// database per data row, and therefore have to cope with rows left by earlier cases.
class UpgradeTest : public tavrin::test::TestCase
{
    Q_OBJECT

    // One company for the table-driven checks, which only read or add rows of their own.
    test::SharedCompany company;

private Q_SLOTS:
    // Qt Test calls this once before the first test function, not before each data row, so rows
    // added by one case are still there for the next.
    void initTestCase() { company.open(QStringLiteral("Shared")); }

    void cleanupTestCase() { company.close(); }

    void everyTableAndColumnIsThere()
    {
        // The install is declared before the connection, so the connection is destroyed first at
        // the end of the test. Keep that order here and in the other tests that make their own
        // install.
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("SchoolA"));
        // Misses are collected rather than checked one by one, because a failing QVERIFY leaves
        // the function at once. This way a single run reports every table.column that is absent.
        QStringList missing;
        for (const db::TableDef &table : companyTables()) {
            for (const db::ColumnDef &column : table.columns) {
                if (!cn->hasColumn(table.name, column.name))
                    missing.append(table.name + u'.' + column.name);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
        // The staff attendance of the upgrade never shares the students' table.
        QVERIFY(!cn->hasColumn(QStringLiteral("tblAttendance"), QStringLiteral("EmpID")));
        // The counterpart of the check above: it shows that EmpID did arrive in the staff table,
        // so its absence from tblAttendance is not just a column missing everywhere.
        QVERIFY(cn->hasColumn(QStringLiteral("tblStaffAttendance"), QStringLiteral("EmpID")));
        QVERIFY(!cn->hasTable(QStringLiteral("tblCompany"))); // the company list lives in the system database
    }

    // The main tables of every area with the columns their keys and joins stand on.
    void mainTablesHaveTheirKeyColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // The table name doubles as the data row's tag, so a failure is reported under the name of
        // its table.
        const auto row = [](const char *table, std::initializer_list<const char *> columns) {
            QStringList list;
            for (const char *c : columns)
                list.append(QString::fromLatin1(c));
            QTest::newRow(table) << QString::fromLatin1(table) << list;
        };
        row("tblAppSettings", {"KeyName", "ValueName"});
        row("tblSettings", {"KeyName", "valueName", "SystemName"});
        row("tblCompanyMaster", {"CompanyCode", "CompanyName", "FyStartDate", "FyEndDate"});
        row("tblUserMaster",
            {"UserID", "UserName", "Pwd", "GroupID", "Status", "HintQuestion", "HintAnswer", "WorkingDays", "WorkFrom",
             "WorkTo"});
        row("tblUserGroupMaster", {"ID", "GroupName", "AccessLevel"});
        row("tbluserlog",
            {"SystemName", "LoginName", "DateOf", "Action", "TimeOF", "TypeofAction", "OldData", "NewData"});
        row("tblVersionHistory", {"Version", "Application", "SystemName"});
        row("tblLedger", {"LID", "LName", "LAliasName", "AccountGroupID", "AreaID", "OPBalance"});
        row("tblAccountGroup", {"AccountGroupID", "AccountGroup", "Nature", "ParentID", "HID"});
        row("tblVchType",
            {"VchTypeID", "VchType", "ParentID", "ActiveStatus", "numberingCode", "GeneralSettings", "ShortKey"});
        row("tblVoucher",
            {"MainID", "TrID", "VchTypeID", "TrDate", "DrLID", "CrLID", "AmountD", "AmountC", "CCID", "Optional"});
        row("tblNotes", {"VchID", "VchNo", "VchTypeID", "Amount"});
        row("tblBillWise", {"RefNoBatch", "CCID", "PartyID"});
        row("tblCostCentre", {"CCID", "CCName"});
        row("tblPrintScheme", {"VchTypeID", "SchemeName"});
        row("tblStudent", {"StudentID", "AdmissionNo", "StudentName", "LedgerID", "Deactive", "StudentTransferred"});
        row("tblClassMaster", {"ClassID", "ClassName", "StartDate", "EndDate"});
        row("tblClassStudents", {"ClassID", "SemesterID", "StudentID", "SemStartDate", "SemEndDate"});
        row("tblSemester", {"SemesterID", "Semester"});
        row("tblCourse", {"CourseID"});
        row("tblTC", {"VchID", "VchNo", "VchtypeID", "StudentID"});
        row("tblFees", {"FeesID", "FeesName", "LedgerID", "CCID"});
        row("tblFeesJoining", {"ClassID", "SemesterID", "StudentID", "FeesID", "FSID", "VchID"});
        row("tblFeesHistory",
            {"StudentID", "FeesID", "ClassID", "DueDate", "FeesDueDate", "AmountD", "AmountC", "RefNO", "VchTypeID"});
        row("tblFeesReceipt", {"VchID", "VchNo", "VchtypeID", "StudentID"});
        row("tblFeesReceiptDetails", {"VchID", "FeesID", "Amount", "FineFSID"});
        row("tblFeeTransfer", {"VchID", "VchNo"});
        row("tblBusJoining", {"VchID", "StudentID", "RouteID", "BusStopID", "FeesID"});
        row("tblAttendance", {"ID", "StudentID", "VchDate", "ClassID", "SemesterID"});
        row("tblStaffAttendance", {"EmpID", "TrDate"});
        row("tblWorkingDays", {"ClassID", "SemesterID", "Date"});
        row("tblMarkList", {"VchID", "VchNo", "VchtypeID"});
        row("tblPromotion", {"VchID", "VchNo"});
        row("tblQuestionPaper", {"VchID"});
        row("tblEmployee", {"EmpID", "Name"});
        row("tblSendSMS", {"StudentID", "VchNo"});
        row("tbltransSMSScheme", {"SMSSchID", "SMSName"});
        row("tblStock", {"ItemID", "BatchCode", "CCID"});
        row("tblStockHistory", {"ItemID", "QtyIN", "QtyOut"});
        row("tblItemMaster", {"ItemID", "ItemCode", "ItemName"});
        row("tblSales", {"InvID", "InvNo", "VchTypeID"});
        row("tblReports", {"ReportID", "ReportName", "SUBTOTAL", "blnDistinct"});
    }

    // The table is checked before its columns, so a missing table is reported by its own name and
    // not as a missing first column. The function ends at the first missing column, while the
    // remaining data rows still run.
    void mainTablesHaveTheirKeyColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QVERIFY2(company->hasTable(table), qPrintable(table));
        for (const QString &column : columns)
            QVERIFY2(company->hasColumn(table, column), qPrintable(table + u'.' + column));
    }

    // Documents are numbered per voucher type: a number repeats only across voucher types.
    void uniqueKeysHoldWhereTheSystemNeedsThem_data()
    {
        // Each case gives three rows, inserted in this order: first goes in, sameKey repeats its
        // key and must be refused, and otherKey changes part of the key and must go in. The last
        // one guards against a key that covers too few columns.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("first");
        QTest::addColumn<QVariantMap>("sameKey");
        QTest::addColumn<QVariantMap>("otherKey");
        const auto map = [](std::initializer_list<std::pair<const char *, QVariant>> values) {
            QVariantMap m;
            for (const auto &[k, v] : values)
                m.insert(QString::fromLatin1(k), v);
            return m;
        };
        // VchID differs in all three rows, so the refusal can only come from the pair of number
        // and type. Number 5 under type 24 is taken by the first row, the second repeats it and is
        // refused, and the third uses 5 again under type 124 and is accepted.
        QTest::newRow("receipt number per voucher type")
            << "tblFeesReceipt" << map({{"VchID", 1}, {"VchNo", 5}, {"VchtypeID", 24}})
            << map({{"VchID", 2}, {"VchNo", 5}, {"VchtypeID", 24}})
            << map({{"VchID", 3}, {"VchNo", 5}, {"VchtypeID", 124}});
        QTest::newRow("certificate number per voucher type")
            << "tblTC" << map({{"VchID", 1}, {"VchNo", 1}, {"VchtypeID", 36}})
            << map({{"VchID", 2}, {"VchNo", 1}, {"VchtypeID", 36}})
            << map({{"VchID", 3}, {"VchNo", 1}, {"VchtypeID", 136}});
        QTest::newRow("mark list number per voucher type")
            << "tblMarkList" << map({{"VchID", 1}, {"VchNo", 1}, {"VchtypeID", 34}})
            << map({{"VchID", 2}, {"VchNo", 1}, {"VchtypeID", 34}})
            << map({{"VchID", 3}, {"VchNo", 1}, {"VchtypeID", 134}});
        // The second row is the same as the first in all five columns. The third moves only
        // SemesterID from 1 to 2, which has to be enough to make it a different joining.
        QTest::newRow("one fee joining per class, semester, student, head and structure")
            << "tblFeesJoining"
            << map({{"ClassID", 1}, {"SemesterID", 1}, {"StudentID", 7}, {"FeesID", 21}, {"FSID", 3}})
            << map({{"ClassID", 1}, {"SemesterID", 1}, {"StudentID", 7}, {"FeesID", 21}, {"FSID", 3}})
            << map({{"ClassID", 1}, {"SemesterID", 2}, {"StudentID", 7}, {"FeesID", 21}, {"FSID", 3}});
        QTest::newRow("one working day per class, semester and date")
            << "tblWorkingDays" << map({{"ClassID", 1}, {"SemesterID", 1}, {"Date", QDate(2026, 6, 1)}})
            << map({{"ClassID", 1}, {"SemesterID", 1}, {"Date", QDate(2026, 6, 1)}})
            << map({{"ClassID", 2}, {"SemesterID", 1}, {"Date", QDate(2026, 6, 1)}});
        QTest::newRow("one attendance row per student and date")
            << "tblAttendance" << map({{"StudentID", 7}, {"VchDate", QDate(2026, 6, 1)}})
            << map({{"StudentID", 7}, {"VchDate", QDate(2026, 6, 1)}})
            << map({{"StudentID", 7}, {"VchDate", QDate(2026, 6, 2)}});
        QTest::newRow("one staff attendance row per employee and date")
            << "tblStaffAttendance" << map({{"EmpID", 1}, {"TrDate", QDate(2026, 6, 1)}})
            << map({{"EmpID", 1}, {"TrDate", QDate(2026, 6, 1)}}) << map({{"EmpID", 2}, {"TrDate", QDate(2026, 6, 1)}});
        // The ids 10 and 11 differ, so CLERK is refused for its name and not for its id. The ids
        // and names here also stay clear of those in the other tblUserMaster case, since both run
        // in the shared company.
        QTest::newRow("user names are unique, ignoring case")
            << "tblUserMaster" << map({{"UserID", 10}, {"UserName", QStringLiteral("Clerk")}})
            << map({{"UserID", 11}, {"UserName", QStringLiteral("CLERK")}})
            << map({{"UserID", 12}, {"UserName", QStringLiteral("Cashier")}});
        // Here VchID is 1 in all three rows, because a paper has several lines. The pair (1, 1) is
        // refused the second time, while (1, 2) is accepted as the next line of the same paper.
        QTest::newRow("question paper lines share their paper's id")
            << "tblQuestionPaper" << map({{"VchID", 1}, {"SlNo", 1}, {"VchtypeID", 32}})
            << map({{"VchID", 1}, {"SlNo", 1}, {"VchtypeID", 32}})
            << map({{"VchID", 1}, {"SlNo", 2}, {"VchtypeID", 32}});
        // The names A20 and B20 differ, so the clash can only be over UserID 20. B20 is never
        // stored, and the third row goes in as id 21.
        QTest::newRow("user ids are the key")
            << "tblUserMaster" << map({{"UserID", 20}, {"UserName", QStringLiteral("A20")}})
            << map({{"UserID", 20}, {"UserName", QStringLiteral("B20")}})
            << map({{"UserID", 21}, {"UserName", QStringLiteral("B21")}});
    }

    void uniqueKeysHoldWhereTheSystemNeedsThem()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, sameKey);
        QFETCH(QVariantMap, otherKey);
        // The order matters: sameKey has nothing to clash with until first is stored. If first
        // were refused, for instance because a seeded row already had its key, the case stops here
        // and does not blame the key.
        QCOMPARE(insertKind(*company, table, first), db::ErrorKind::Unknown);
        QCOMPARE(insertKind(*company, table, sameKey), db::ErrorKind::UniqueViolation);
        QCOMPARE(insertKind(*company, table, otherKey), db::ErrorKind::Unknown);
    }

    void seedRowsHaveTheirValues()
    {
        // An install of its own is needed because the test expects exactly two users, and the
        // unique key cases add further users to the shared company.
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Seeds"));
        // The inner join drops a user whose GroupID matches no group, so the count of two also
        // shows that both seeded users belong to an existing group. Sorting by UserID fixes which
        // of them is row 0.
        const db::Recordset users = cn->query(
            QStringLiteral("SELECT u.UserID, u.UserName, u.Pwd, u.Status, g.GroupName FROM tblUserMaster u "
                           "JOIN tblUserGroupMaster g ON g.ID = u.GroupID ORDER BY u.UserID"));
        QCOMPARE(users.recordCount(), 2);
        // Values are read by their position in the SELECT: 1 is the user name, 2 the password
        // hash, 3 the status and 4 the group name. A change to the column list has to be carried
        // over to these numbers.
        QCOMPARE(users.row(0).value(1).toString(), QStringLiteral("ADMIN"));
        QCOMPARE(users.row(0).value(4).toString(), QStringLiteral("ADMIN"));
        QCOMPARE(users.row(1).value(1).toString(), QStringLiteral("SALES"));
        QCOMPARE(users.row(1).value(4).toString(), QStringLiteral("SALES"));
        QCOMPARE(users.row(0).value(3).toInt(), 1);
        // Passwords are kept only as hashes of the text the login compares.
        const QString adminHash = users.row(0).value(2).toString();
        // An encoded Argon2id hash begins with this prefix, so a password stored as plain text
        // would fail here before any comparison. The hash is salted, which is why the following
        // checks go through verifyPassword and do not compare strings.
        QVERIFY(adminHash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(sys::verifyPassword(adminHash, QStringLiteral("TULIP")));
        // The same word in lower case must not match, which shows that the text was hashed in its
        // original case and not folded first.
        QVERIFY(!sys::verifyPassword(adminHash, QStringLiteral("tulip")));
        QVERIFY(sys::verifyPassword(users.row(1).value(2).toString(), QString()));
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserGroupMaster")).toInt(), 2);

        const db::Recordset capital = cn->query(
            QStringLiteral("SELECT AccountGroup, Nature, ParentID, HID, SortOrder, MaintainBudget FROM tblAccountGroup "
                           "WHERE AccountGroupID = 24"));
        // The row count is checked first so that the reads by column name below have a row to read
        // from.
        QCOMPARE(capital.recordCount(), 1);
        QCOMPARE(capital.text(QStringLiteral("AccountGroup")), QStringLiteral("CAPITAL"));
        QCOMPARE(capital.text(QStringLiteral("Nature")), QStringLiteral("CAPITAL"));
        QCOMPARE(capital.text(QStringLiteral("HID")), QStringLiteral(",0,"));
        QCOMPARE(capital.integer(QStringLiteral("SortOrder")), 24);

        QCOMPARE(cn->scalar(QStringLiteral("SELECT FeesName FROM tblFees WHERE FeesID = 1")).toString(),
                 QStringLiteral("BUS FEES"));
        // Counts the voucher types that are their own parent. A seeded type that points to another
        // type as its parent does not count, so adding one of those leaves the 23 as it is.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblVchType WHERE VchTypeID = ParentID")).toInt(), 23);
    }

    // The masters the upgrade seeds, with the values every company starts from.
    void upgradeSeedsHaveTheirValues_data()
    {
        // The expected map names only the columns to be checked. Other columns of the seeded row
        // are not compared.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QVariantMap>("expected");
        // The tag is separate from the table name here because several rows come from one table,
        // such as the four of tblTaxClass. The C++ type of each literal matters too: it decides
        // how the value is compared, so a rate is written 4.0 and a flag 1.
        const auto row = [](const char *tag, const char *table, const char *key, QVariant id,
                            std::initializer_list<std::pair<const char *, QVariant>> values) {
            QVariantMap m;
            for (const auto &[k, v] : values)
                m.insert(QString::fromLatin1(k), v);
            QTest::newRow(tag) << QString::fromLatin1(table) << QString::fromLatin1(key) << id << m;
        };
        const QString empty = QStringLiteral("");
        row("area 1", "tblArea", "AreaID", 1, {{"Area", "None"}, {"Remarks", empty}, {"HID", ",0,"}});
        row("base currency", "tblCurrency", "CurrencyID", 1,
            {{"FormalName", "<BaseCurrency>"}, {"CurrencySymbol", empty}});
        // Id 0 is a real row and not a sign of a missing currency. MinirSymbol has to stay spelled
        // this way, since the keys of the map are looked up as column names.
        row("currency none", "tblCurrency", "CurrencyID", 0,
            {{"FormalName", "NONE"},
             {"MajorSymbol", "NONE"},
             {"MinirSymbol", "NONE"},
             {"Conversion", 1.0},
             {"Description", empty},
             {"CurrencySymbol", empty},
             {"blnMillion", 0}});
        // The rate is about 1/56, cut off after fourteen decimals. The comparison allows a
        // difference of 1e-9, so the digits lost there do not matter.
        row("conversion rate", "tblCurrencyDetail", "CurrencyDetailID", 1,
            {{"CurrencyID", 2}, {"VchDate", QDate(2012, 7, 4)}, {"Conversion", 0.01785714285714}});
        row("course category", "tblCourseCategory", "CourseCategoryID", 1,
            {{"CourseCategoryName", "<DEFAULT>"}, {"Remarks", empty}});
        row("main cost centre", "tblCostCentre", "CCID", 1,
            {{"CCName", "<main>"},
             {"InCharge", empty},
             {"Description1", empty},
             {"Description2", empty},
             {"Description3", empty}});
        row("tax 4", "tblTaxClass", "TaxClassID", 4,
            {{"TaxName", "VAT 4%"},
             {"GSTPER", 4.0},
             {"CSTPER", 2.0},
             {"RateInclusive", 1},
             {"PSTPer", 4.0},
             {"RateInclusivePurchase", 0},
             {"blnCessOnTax", 1},
             {"PCSTPER", 2.0},
             {"ExciseDutyPer", 0.0}});
        row("tax 2", "tblTaxClass", "TaxClassID", 2, {{"TaxName", "VAT 12.5%"}, {"GSTPER", 12.5}, {"PSTPer", 12.5}});
        row("tax 3", "tblTaxClass", "TaxClassID", 3, {{"TaxName", "VAT 1%"}, {"GSTPER", 1.0}, {"PCSTPER", 2.0}});
        row("tax exempted", "tblTaxClass", "TaxClassID", 1,
            {{"TaxName", "EXEMPTED"}, {"GSTPER", 0.0}, {"CSTPER", 0.0}, {"PCSTPER", 0.0}});
        // CCID 1 is the main cost centre of the case further up, so the two seeds have to keep
        // agreeing on that id.
        row("bus fees", "tblFees", "FeesID", 1,
            {{"FeesName", "BUS FEES"},
             {"Feesgroup", "SCHOOL FEES"},
             {"CollectionPeriod", "Monthly"},
             {"FineChargeable", 0},
             {"Amount", 0.0},
             {"GracePeriod", 0},
             {"Fine", 0.0},
             {"SortOrder", 1},
             {"DefaultYes", 1},
             {"ShowInPrint", 1},
             {"CCID", 1}});
    }

    void upgradeSeedsHaveTheirValues()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QVariant, id);
        QFETCH(QVariantMap, expected);
        // Table and column names cannot be bound as parameters, so they are put into the text
        // after passing checkedTable and checkedColumn. The id is a value and is bound.
        const db::Recordset rs = company->query(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                .arg(company->checkedTable(table), company->checkedColumn(table, key)),
            {id});
        QCOMPARE(rs.recordCount(), 1);
        // The branch is chosen by the type of the expected value, not of the one read, because the
        // engines may return the same column as different types. SQLite, for one, has no date
        // type, so dates go through db::toDate first.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant actual = rs.value(it.key());
            if (it.value().typeId() == QMetaType::Double)
                QVERIFY2(qAbs(actual.toDouble() - it.value().toDouble()) < 1e-9, qPrintable(it.key()));
            else if (it.value().typeId() == QMetaType::QDate)
                QCOMPARE(db::toDate(actual), it.value().toDate());
            else if (it.value().typeId() == QMetaType::Int)
                QCOMPARE(actual.toLongLong(), it.value().toLongLong());
            else
                QCOMPARE(actual.toString(), it.value().toString());
        }
    }

    // A second run right after the first finds everything in place.
    void aSecondRunChangesNothing()
    {
        // The company as created is the baseline, and the run below is the second one. An install
        // of its own keeps rows from other tests out of both snapshots.
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Twice"));
        const QStringList before = snapshot(*cn);
        upgrade::Context context{*cn, nullptr, QDate(2026, 6, 1)};
        const UpgradeResult result = runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        const QStringList after = snapshot(*cn);
        // Looks for lines that are new or different after the run. A row changed in one table
        // gives one new rows line for that table, which is then named in the message.
        QStringList changed;
        for (const QString &line : after) {
            if (!before.contains(line))
                changed.append(line);
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u'\n')));
        // The loop above cannot see a line that vanished, such as that of a dropped index. The
        // equal number of lines covers that case.
        QCOMPARE(after.size(), before.size());
    }

    // Starting from 0, each step must be numbered one above the step before it, so a gap, a repeat
    // or a swap fails at the first wrong number. Ending at 450 then means the list has exactly 450
    // steps. Whoever appends a step has to raise this number.
    void theStepsRunInOrderOnce()
    {
        int previous = 0;
        for (const upgrade::Step &step : upgradeSteps()) {
            QCOMPARE(step.number, previous + 1);
            previous = step.number;
        }
        QCOMPARE(previous, 450);
    }

    // A company made before an index was described gets it: the posting and balance indexes
    // of the voucher lines, the voucher window's bank-name and next-voucher indexes, the
    // number of the next fees joining.
    void olderCompanyGetsTheDescribedIndexes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("indexes");
        QTest::newRow("posting and balance") << QStringLiteral("tblVoucher")
                                             << QStringList{QStringLiteral("IX_tblVoucher_TrType_TrID"),
                                                            QStringLiteral("IX_tblVoucher_DrLID_TrDate_Sums")};
        QTest::newRow("bank names and neighbours")
            << QStringLiteral("tblNotes")
            << QStringList{QStringLiteral("IX_tblNotes_BankName"), QStringLiteral("IX_tblNotes_VchTypeID_VchID")};
        QTest::newRow("next joining number")
            << QStringLiteral("tblFeesJoining") << QStringList{QStringLiteral("IX_tblFeesJoining_VchNo")};
    }
    // Makes the older company by removing the named indexes from a new one, then lets a full run
    // put them back. The drop must report success, otherwise the index was not there to begin with
    // and finding it afterwards would prove nothing.
    void olderCompanyGetsTheDescribedIndexes()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, indexes);
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Unindexed"));
        for (const QString &index : indexes)
            QVERIFY(db::dropIndexOfTable(*cn, table, index));
        upgrade::Context context{*cn, nullptr, QDate(2026, 6, 1)};
        const UpgradeResult result = runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        for (const QString &index : indexes)
            QVERIFY2(db::hasIndex(*cn, index), qPrintable(index));
    }

    // A company made when a holding's key still named its item gets the key of batch code and
    // cost centre.
    void olderCompanyGetsTheBatchCodeKey()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("OldStockKey"));
        const db::IndexDef older{QStringLiteral("IX_tblStock"),
                                 {QStringLiteral("ItemID"), QStringLiteral("BatchCode"), QStringLiteral("CCID")},
                                 true};
        // The older key is stored under the name the current key has. A step that merely looked
        // for an index called IX_tblStock would be satisfied with it, which is why the test ends
        // by comparing the columns and not just the name.
        QVERIFY(db::ensureUniqueIndex(*cn, QStringLiteral("tblStock"), older));
        upgrade::Context context{*cn, nullptr, QDate(2026, 6, 1)};
        const UpgradeResult result = runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        // PostgreSQL hands the names back folded to lower case.
        QCOMPARE(db::indexColumns(*cn, QStringLiteral("IX_tblStock")).join(u',').toLower(),
                 QStringLiteral("batchcode,ccid"));
    }

    // A company that has the balance index without the voucher type and cost centre trades it
    // for the wider one the statements read their sums from.
    void olderCompanyTradesTheNarrowBalanceIndex()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("NarrowBalances"));
        const QString voucher = QStringLiteral("tblVoucher");
        const QString narrow = QStringLiteral("IX_tblVoucher_DrLID_TrDate_Amounts");
        const QString wide = QStringLiteral("IX_tblVoucher_DrLID_TrDate_Sums");
        // The wide index has to go first. If it stayed, finding it after the run would not show
        // that the upgrade had made it.
        QVERIFY(db::dropIndexOfTable(*cn, voucher, wide));
        QVERIFY(
            db::createIndexIfMissing(*cn, voucher,
                                     {narrow,
                                      {QStringLiteral("DrLID"), QStringLiteral("TrDate"), QStringLiteral("Optional"),
                                       QStringLiteral("AmountD"), QStringLiteral("AmountC")},
                                      false}));
        upgrade::Context context{*cn, nullptr, QDate(2026, 6, 1)};
        const UpgradeResult result = runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        QVERIFY(!db::hasIndex(*cn, narrow));
        // The columns are compared in order, because an index serves lookups by its leading
        // columns. Against the narrow one, vchtypeid and ccid have been added between optional and
        // the two amounts.
        QCOMPARE(db::indexColumns(*cn, wide).join(u',').toLower(),
                 QStringLiteral("drlid,trdate,optional,vchtypeid,ccid,amountd,amountc"));
    }

    // Dates kept as the grid's text (reconcile dates, exam dates): each becomes the date it
    // names, and a text that names no date becomes NULL; on PostgreSQL the column becomes a date
    // column. A second run finds nothing to change.
    void olderCompanyGetsTextDatesAsDates_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::newRow("reconcile dates") << QStringLiteral("tblVoucher") << QStringLiteral("MainID")
                                         << QStringLiteral("ReconcileDate");
        QTest::newRow("exam dates") << QStringLiteral("tblExamTemplate") << QStringLiteral("VchID")
                                    << QStringLiteral("ExamDate");
    }
    void olderCompanyGetsTextDatesAsDates()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, column);
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("TextDates"));
        // PostgreSQL would refuse a text such as "soon" in a date column, so the column is first
        // turned back into text. SQLite stores text whatever type the column declares and needs no
        // such step.
        if (cn->engine() == db::Engine::Postgres)
            cn->execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE citext").arg(table, column));
        // Each pair holds the stored text and the date it must become, where an invalid QDate
        // stands for NULL. The first two spell the same day differently, "21/Apr/26" has a
        // two-digit year that must land in 2026, and "01/Jan/1900" must stay a date and not be
        // taken for a blank.
        const QList<QPair<QVariant, QDate>> stored{
            {QStringLiteral("2026-04-20"), QDate(2026, 4, 20)},
            {QStringLiteral("20/Apr/2026"), QDate(2026, 4, 20)},
            {QStringLiteral("05-May-2026"), QDate(2026, 5, 5)},
            {QStringLiteral("21/Apr/26"), QDate(2026, 4, 21)},
            {QStringLiteral("01/Jan/1900"), QDate(1900, 1, 1)},
            {QStringLiteral("soon"), QDate()},
            {QStringLiteral(""), QDate()},
            {QVariant(), QDate()},
        };
        // The keys run from 1 to 8 in the order of the list, so that reading back by key lines up
        // each result with its pair.
        for (qsizetype i = 0; i < stored.size(); ++i)
            cn->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, key, column),
                        {i + 1, stored[i].first});

        // Used after both runs, so the two results are read in the same way and can be compared
        // directly. Sorting by the key restores the order of the stored list.
        const auto readBack = [&] {
            const db::Recordset rows =
                cn->query(QStringLiteral("SELECT %2, %3 FROM %1 ORDER BY %2").arg(table, key, column));
            QList<QVariant> values;
            for (int r = 0; r < rows.recordCount(); ++r)
                values.append(rows.value(r, column));
            return values;
        };
        upgrade::Context context{*cn, nullptr, QDate(2026, 6, 1)};
        UpgradeResult result = runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        const QList<QVariant> converted = readBack();
        QCOMPARE(converted.size(), stored.size());
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // NULL and date are checked separately: a text naming no date must give a real NULL,
            // not some value that merely fails to parse. The type check is for PostgreSQL alone,
            // where the column itself has to have become a date column.
            QCOMPARE(converted[i].isNull(), !stored[i].second.isValid());
            QCOMPARE(db::toDate(converted[i]), stored[i].second);
            if (cn->engine() == db::Engine::Postgres && !converted[i].isNull())
                QCOMPARE(converted[i].typeId(), QMetaType::QDate);
        }

        result = runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        // The raw values are compared, not the parsed dates, so a second run that rewrote a date
        // in another form would be noticed on SQLite too.
        QCOMPARE(readBack(), converted);
    }

    // The marker is the only record that a company is current: it is written after a run
    // that succeeded and never after one that failed.
    void theMarkerFollowsTheOutcome()
    {
        // databaseupdation is not told which company to work on, so the fixture has to be in place
        // first. The marker is then read under the same name, MARKED.
        test::ShellFixture fixture(QStringLiteral("MARKED"));
        const auto marker = [] {
            return sys::GetSetting(QStringLiteral("MARKED"), QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"));
        };
        // The counter is shared by all the step lists below, so the expected numbers add up
        // through the test: 2 after the first list, still 2 after the refused call, and 3 once the
        // second company has run its step.
        int ran = 0;
        const auto counting = [&ran](upgrade::Context &) { ++ran; };
        const auto failing = [](upgrade::Context &context) {
            context.company.execute(QStringLiteral("UPDATE tblNoSuchTable SET x = 1"));
        };

        // Step 2 fails on a table that does not exist, between two steps that only count. That
        // gives a count of 2, no marker, and a single message naming step 2.
        QVERIFY(!databaseupdation({{1, counting}, {2, failing}, {3, counting}}));
        QCOMPARE(ran, 2); // the steps after a failure still run
        QCOMPARE(marker(), QString());
        QCOMPARE(fixture.messages.shown().size(), 1);
        QVERIFY(fixture.messages.shown().first().text.contains(QStringLiteral("Step 2:")));

        // Not again for this company in this program run, whatever the list.
        QVERIFY(!databaseupdation({{1, counting}}));
        QCOMPARE(ran, 2);

        // A second company shows that the refusal above belongs to MARKED and not to the whole
        // program run. Its one step succeeds, so the marker is written, and the next call returns
        // true without running anything, whereas the repeated call for MARKED returned false.
        test::ShellFixture other(QStringLiteral("CURRENT"));
        QVERIFY(databaseupdation({{1, counting}}));
        QCOMPARE(ran, 3);
        QCOMPARE(sys::GetSetting(QStringLiteral("CURRENT"), QStringLiteral("Settings"), QStringLiteral("UPDATEINFO")),
                 QString::fromLatin1(UpgradeMarker));
        QVERIFY(databaseupdation({{1, counting}}));
        QCOMPARE(ran, 3); // the marker says it is current: nothing runs
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
// Without it the class's meta-object code would be missing at link time.
TAVRIN_REGISTER_TEST(UpgradeTest)
#include "tst_upgrade.moc"
