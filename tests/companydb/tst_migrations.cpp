/*
 * Tests two repairs for older companies, UpdateOldUpdations and CorrectMigrationIssues, on a model
 * company. setUp makes the install and the company, and tearDown releases them in reverse. The
 * tests of the second repair mostly call fillFixture, run the repair and compare either single
 * values or snapshots, which are whole tables turned into sorted text. Snapshots also serve to
 * prove that nothing changed, after a second run or after a failure. The fixture's ids and dates
 * are tied to the expected values in the tests, so the two must be changed together.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanySchema.h"
#include "companydb/OlderMigrations.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QTest>

#include <algorithm>
#include <set>

using namespace tavrin;

namespace {

// The failure test opens the company a second time under this same name.
const QString Catalog = QStringLiteral("MIGTEST");

// The base voucher types by number; 31 and 39 are the inactive ones.
const std::set<int> BaseTypeIds{7,  8,  9,  10, 23, 24, 25, 26, 27, 29, 30, 31,
                                32, 33, 34, 35, 36, 37, 38, 39, 40, 50, 51};

// Every row of a table as text, sorted: equal lists mean an unchanged table.
QStringList snapshot(db::Connection &cn, const QString &table)
{
    const db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM ") + cn.checkedTable(table));
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList values;
        // Nulls get a mark of their own, so a null that became an empty text, or the reverse,
        // shows as a change.
        for (const QVariant &value : rs.row(r))
            values.append(value.isNull() ? QStringLiteral("<null>") : value.toString());
        rows.append(values.join(u'|'));
    }
    // Without ORDER BY the engine may return rows in any order, and a rewritten row may move.
    // Duplicates stay in the list, so a row inserted twice is noticed too.
    rows.sort();
    return rows;
}

// Keyed by table name, so two results are equal only when each table has the same rows.
QMap<QString, QStringList> snapshot(db::Connection &cn, const QStringList &tables)
{
    QMap<QString, QStringList> all;
    for (const QString &table : tables)
        all.insert(table, snapshot(cn, table));
    return all;
}

void insert(db::Connection &cn, const QString &table, const QVariantMap &row)
{
    db::insertRow(cn, table, row);
}

// PostgreSQL keeps views that read a table from being dropped with it; the report views go
// with it here, and the routines under test make them again.
void dropTable(db::Connection &cn, const QString &table)
{
    cn.execute(QStringLiteral("DROP TABLE ") + cn.checkedTable(table)
               + (test::onPostgres() ? QStringLiteral(" CASCADE") : QString()));
}

// Makes the table again from the given description, which may differ from the company's own. The
// old rows are lost, so rows a test needs must be inserted afterwards.
void recreate(db::Connection &cn, const db::TableDef &table)
{
    dropTable(cn, table.name);
    for (const QString &sql : db::createTableSql(table, cn.engine()))
        cn.execute(sql);
}

// Passes only if the action throws a DbError of the unique kind. The kinds are compared by name so
// that a mismatch prints readable text, and the final QFAIL is reached only when the action
// returns normally. A failed check leaves this helper but not, by default, the calling test.
void expectUniqueViolation(const std::function<void()> &action)
{
    try {
        action();
    } catch (const db::DbError &error) {
        QCOMPARE(db::errorKindName(error.kind()), db::errorKindName(db::ErrorKind::UniqueViolation));
        return;
    }
    QFAIL("the row was accepted");
}

// The tables the 3.6 repair rewrites, as the fixture fills them.
const QStringList FixtureTables{
    QStringLiteral("tblSemester"),    QStringLiteral("tblClassMaster"),        QStringLiteral("tblClassStudents"),
    QStringLiteral("tblCourse"),      QStringLiteral("tblCourseDetail"),       QStringLiteral("tblEmployee"),
    QStringLiteral("tblFeesReceipt"), QStringLiteral("tblFeesReceiptDetails"), QStringLiteral("tblFeesJoining"),
    QStringLiteral("tblExtraFees"),   QStringLiteral("tblFeesHistory"),        QStringLiteral("tblOpening"),
    QStringLiteral("tblVoucher"),
};

// Two semesters numbered against the order of their names; a class whose division is one of
// them (written in other letters), two classes of a new division and one of none; two
// courses without details; a receipt paying a monthly due of 17-Mar-2020 and an extra fee;
// staff with and without first names; an opening due in the fee history; three postings.
void fillFixture(db::Connection &cn)
{
    // Emptied first, so that rows the model company brings cannot clash with the fixed ids below
    // or add to the expected results.
    for (const QString &table : FixtureTables)
        cn.execute(QStringLiteral("DELETE FROM ") + cn.checkedTable(table));

    insert(cn, "tblSemester", {{"SemesterID", 1}, {"Semester", "Second Term"}, {"Remarks", ""}});
    insert(cn, "tblSemester", {{"SemesterID", 2}, {"Semester", "First Term"}, {"Remarks", ""}});

    // "first TERM" differs from semester 2 only in case, so class 1 must lead to SemesterID 2 and
    // not to a new semester.
    insert(cn, "tblClassMaster",
           {{"ClassID", 1},
            {"ClassName", "I A"},
            {"Division", "first TERM"},
            {"StartDate", QDate(2020, 6, 1)},
            {"EndDate", QDate(2021, 3, 31)}});
    insert(cn, "tblClassMaster", {{"ClassID", 2}, {"ClassName", "II A"}, {"Division", "Annual"}});
    insert(cn, "tblClassMaster", {{"ClassID", 3}, {"ClassName", "III A"}, {"Division", "Annual"}});
    insert(cn, "tblClassMaster", {{"ClassID", 4}, {"ClassName", "IV A"}});
    // No SemesterID is given. The repair finds it through the class: student 7 is in class 1,
    // whose division is semester 2.
    insert(cn, "tblClassStudents", {{"ClassID", 1}, {"StudentID", 7}});

    insert(cn, "tblCourse", {{"CourseID", 10}, {"CourseName", "Primary"}});
    insert(cn, "tblCourse", {{"CourseID", 20}, {"CourseName", "Secondary"}});

    // The receipt's first detail points here by FeesJID 500 and takes its semester 2 and voucher
    // type 27 from this row.
    insert(cn, "tblFeesJoining",
           {{"FeesJID", 500}, {"VchID", 50}, {"StudentID", 7}, {"ClassID", 1}, {"SemesterID", 2}, {"VchtypeID", 27}});
    insert(cn, "tblFeesReceipt",
           {{"VchID", 100},
            {"VchNO", 1},
            {"VchDate", QDate(2020, 3, 17)},
            {"StudentID", 7},
            {"ClassID", 1},
            {"VchtypeID", 24}});
    // FJSemID and FJVchtypeID are left out for the repair to fill, and both dates lie inside the
    // month so that the move to 1-Mar-2020 can be seen.
    insert(cn, "tblFeesReceiptDetails",
           {{"ID", 1},
            {"VchID", 100},
            {"FeesJID", 500},
            {"FJClassID", 1},
            {"Period", "Monthly"},
            {"FeesDueDate", QDate(2020, 3, 17)},
            {"FeesDate", QDate(2020, 3, 17)}});
    insert(cn, "tblExtraFees",
           {{"VchID", 600}, {"VchNo", 3}, {"VchDate", QDate(2020, 2, 10)}, {"StudentID", 7}, {"VchtypeID", 40}});
    // For this period FeesJID 600 is the VchID of the extra fee above, not a joining. The detail
    // must take that document's date, 10-Feb-2020, and voucher type 40 in place of 0.
    insert(cn, "tblFeesReceiptDetails",
           {{"ID", 2},
            {"VchID", 100},
            {"FeesJID", 600},
            {"FJVchtypeID", 0},
            {"Period", "ExtraFees"},
            {"FeesDueDate", QDate(2020, 3, 17)},
            {"FeesDate", QDate(2020, 3, 17)}});

    // The empty and the missing first name are separate cases, since SQL does not treat null as
    // equal to ''. Both get the full name; employee 3 keeps "Ravi".
    insert(cn, "tblEmployee", {{"EmpID", 1}, {"Name", "Anitha Rao"}, {"FirstName", ""}});
    insert(cn, "tblEmployee", {{"EmpID", 2}, {"Name", "Joseph D'Souza"}});
    insert(cn, "tblEmployee", {{"EmpID", 3}, {"Name", "Ravi Kumar"}, {"FirstName", "Ravi"}});

    insert(cn, "tblOpening",
           {{"VchID", 900}, {"VchNo", 5}, {"StudentID", 7}, {"FeesID", 3}, {"DueDate", "April/2020"}});
    // Agrees with the opening row above in number, student, fee and due date, and RefNO holds its
    // VchID. The repair turns kind 1038 into 38 and writes 900 to FJID and FSID.
    insert(cn, "tblFeesHistory",
           {{"ID", 1},
            {"Period", "Opening"},
            {"VchNo", 5},
            {"StudentID", 7},
            {"FeesID", 3},
            {"DueDate", "April/2020"},
            {"RefNO", 900},
            {"VchTypeID", 1038}});

    // Posting 1 has zeros to replace: cost centre 0 becomes 1 and voucher type 0 becomes 1005.
    // Posting 2 gets 1005 for its opening balance though it has a type already, and keeps cost
    // centre 3. Posting 3 keeps type 8.
    insert(cn, "tblVoucher", {{"MainID", 1}, {"CCID", 0}, {"VchTypeID", 0}, {"TrType", "Receipt"}});
    insert(cn, "tblVoucher", {{"MainID", 2}, {"CCID", 3}, {"VchTypeID", 7}, {"TrType", "Opening Balance"}});
    insert(cn, "tblVoucher", {{"MainID", 3}, {"CCID", 2}, {"VchTypeID", 8}, {"TrType", "Payment"}});
}

QVariant valueOf(db::Connection &cn, const QString &sql, const QVariantList &params = {})
{
    return cn.scalar(sql, params);
}

} // namespace

class MigrationsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    // Declared after the install so that it is destroyed first even without tearDown; members go
    // in reverse order of declaration.
    std::unique_ptr<db::Connection> company;

    QStringList voucherTypes() { return snapshot(*company, QStringLiteral("tblVchType")); }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        company = install->createModelCompany(Catalog);
    }

    void tearDown() override
    {
        company.reset();
        install.reset();
    }

private Q_SLOTS:
    // --- Update database (OLD) ----------------------------------------------------------

    void oldUpdationsKeepEveryVoucherTypeTheCompanyHas()
    {
        // A base type is its own parent, while a school's own type names another one: 1024 further
        // down has parent 24 and would not be picked here.
        const db::Recordset base = company->query(
            QStringLiteral("SELECT VchTypeID FROM tblVchType WHERE VchTypeID = ParentID"));
        std::set<int> present;
        for (int r = 0; r < base.recordCount(); ++r)
            present.insert(base.row(r).value(0).toInt());
        // std::includes needs both ranges sorted, which std::set guarantees. The company may hold
        // further types of this form without failing the check.
        QVERIFY(std::includes(present.begin(), present.end(), BaseTypeIds.begin(), BaseTypeIds.end()));

        // The school has made fee receipts its own, and added a type of its own.
        company->execute(
            QStringLiteral("UPDATE tblVchType SET VchType = ?, Prefix = ?, ActiveStatus = ?, GeneralSettings = ? "
                           "WHERE VchTypeID = ?"),
            {QStringLiteral("School Fees"), QStringLiteral("SF/"), 0, QStringLiteral("BLNSHOWPREVIEW;"), 24});
        insert(*company, "tblVchType",
               {{"VchTypeID", 1024}, {"VchType", "Hostel Fees"}, {"ParentID", 24}, {"ActiveStatus", 1}});
        // Removed so that finding it after the run proves the rebuild; hasTable answers for views
        // as well as tables.
        company->execute(QStringLiteral("DROP VIEW IF EXISTS LEDGER"));
        const QStringList before = voucherTypes();

        companydb::UpdateOldUpdations(*company, false);

        QCOMPARE(voucherTypes(), before);
        QVERIFY(company->hasTable(QStringLiteral("LEDGER"))); // the report views are rebuilt
    }

    void oldUpdationsFillAnEmptyVoucherTypeTable()
    {
        company->execute(QStringLiteral("DELETE FROM tblVchType"));

        companydb::UpdateOldUpdations(*company, false);

        const db::Recordset rs = company->query(
            QStringLiteral("SELECT VchTypeID, ParentID, ActiveStatus FROM tblVchType"));
        std::set<int> ids;
        std::set<int> inactive;
        for (int r = 0; r < rs.recordCount(); ++r) {
            const int id = rs.row(r).value(0).toInt();
            ids.insert(id);
            QCOMPARE(rs.row(r).value(1).toInt(), id);
            if (rs.row(r).value(2).toInt() == 0)
                inactive.insert(id);
        }
        // The sets would hide a type inserted twice, so the row count is checked as well: 23 rows
        // and 23 different ids leave no room for duplicates.
        QCOMPARE(rs.recordCount(), 23);
        QVERIFY(ids == BaseTypeIds);
        QVERIFY((inactive == std::set<int>{31, 39}));
    }

    // A voucher-type table of an older version, without its keys: it gets them, and the base
    // voucher types beside the company's own.
    void oldUpdationsGiveAnOlderTableItsKeys()
    {
        // A copy of the description, so clearing its keys and indexes does not touch the schema
        // the routine itself works from.
        db::TableDef keyless = *companydb::findCompanyTable(QStringLiteral("tblVchType"));
        keyless.primaryKey.clear();
        keyless.indexes.clear();
        recreate(*company, keyless);
        insert(*company, "tblVchType", {{"VchTypeID", 1024}, {"VchType", "Hostel Fees"}, {"ParentID", 24}});

        companydb::UpdateOldUpdations(*company, false);

        // The 23 base types and the company's own 1024.
        QCOMPARE(valueOf(*company, QStringLiteral("SELECT COUNT(*) FROM tblVchType")).toInt(), 24);
        // The id is new and the name differs from "Hostel Fees" only in case, so the refusal must
        // come from a unique name that ignores case. The second attempt turns this round, with a
        // new name and the id 1024 taken already, to test the primary key.
        expectUniqueViolation([&] {
            insert(*company, "tblVchType", {{"VchTypeID", 2000}, {"VchType", "hostel FEES"}, {"ParentID", 24}});
        });
        expectUniqueViolation([&] {
            insert(*company, "tblVchType", {{"VchTypeID", 1024}, {"VchType", "Transport Fees"}, {"ParentID", 24}});
        });
    }

    // --- Correct 3.6 Migration Issues ------------------------------------------------------

    void semestersComeFromDivisionsAndEveryCourseGetsThemAll()
    {
        fillFixture(*company);

        companydb::CorrectMigrationIssues(*company);

        // "first TERM" is the semester "First Term" already; "Annual" comes once, numbered on.
        QCOMPARE(snapshot(*company, QStringLiteral("tblSemester")),
                 (QStringList{QStringLiteral("1|Second Term|"), QStringLiteral("2|First Term|"),
                              QStringLiteral("3|Annual|")}));
        QCOMPARE(valueOf(*company, QStringLiteral("SELECT SemesterID FROM tblClassStudents WHERE StudentID = ?"), {7})
                     .toInt(),
                 2);

        const db::Recordset details = company->query(QStringLiteral(
            "SELECT CourseID, SlNo, Semester, SemesterID, SubjectID, DurationMonths, DurationHours, Period "
            "FROM tblCourseDetail ORDER BY CourseID, SlNo"));
        QStringList rows;
        for (int r = 0; r < details.recordCount(); ++r) {
            QStringList values;
            for (const QVariant &value : details.row(r))
                values.append(value.toString());
            rows.append(values.join(u'|'));
        }
        // Two courses times three semesters give six rows. SlNo follows the semester names in
        // alphabetical order, not their ids: Annual (3), First Term (2), Second Term (1). The
        // fixture numbers its semesters against their names so that the two orders cannot be
        // confused. Class 4, without a division, adds no semester.
        QCOMPARE(rows,
                 (QStringList{
                     QStringLiteral("10|1|Annual|3|1|10|10|5"),
                     QStringLiteral("10|2|First Term|2|1|10|10|5"),
                     QStringLiteral("10|3|Second Term|1|1|10|10|5"),
                     QStringLiteral("20|1|Annual|3|1|10|10|5"),
                     QStringLiteral("20|2|First Term|2|1|10|10|5"),
                     QStringLiteral("20|3|Second Term|1|1|10|10|5"),
                 }));
    }

    void rowsAreRewritten_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");

        // Chained arg calls fill the lowest marker left, so the column goes in first and the row's
        // id second.
        const QString line = QStringLiteral("SELECT %1 FROM tblFeesReceiptDetails WHERE ID = %2");
        QTest::newRow("monthly due: due date to the 1st")
            << line.arg("FeesDueDate").arg(1) << QVariant(QDate(2020, 3, 1));
        QTest::newRow("monthly due: fee date follows") << line.arg("FeesDate").arg(1) << QVariant(QDate(2020, 3, 1));
        QTest::newRow("monthly due: semester of the joining") << line.arg("FJSemID").arg(1) << QVariant(2);
        QTest::newRow("monthly due: voucher type of the joining") << line.arg("FJVchtypeID").arg(1) << QVariant(27);
        QTest::newRow("extra fee: date of its document")
            << line.arg("FeesDueDate").arg(2) << QVariant(QDate(2020, 2, 10));
        QTest::newRow("extra fee: fee date follows") << line.arg("FeesDate").arg(2) << QVariant(QDate(2020, 2, 10));
        QTest::newRow("extra fee: kind 40") << line.arg("FJVchtypeID").arg(2) << QVariant(40);

        const QString staff = QStringLiteral("SELECT FirstName FROM tblEmployee WHERE EmpID = %1");
        QTest::newRow("staff: empty first name") << staff.arg(1) << QVariant(QStringLiteral("Anitha Rao"));
        QTest::newRow("staff: no first name") << staff.arg(2) << QVariant(QStringLiteral("Joseph D'Souza"));
        QTest::newRow("staff: own first name") << staff.arg(3) << QVariant(QStringLiteral("Ravi"));

        const QString history = QStringLiteral("SELECT %1 FROM tblFeesHistory WHERE ID = 1");
        QTest::newRow("opening due: kind 38") << history.arg("VchTypeID") << QVariant(38);
        QTest::newRow("opening due: joining kind 38") << history.arg("FJVchtypeID") << QVariant(38);
        QTest::newRow("opening due: its voucher") << history.arg("FJID") << QVariant(900);
        QTest::newRow("opening due: its voucher as fee structure") << history.arg("FSID") << QVariant(900);

        const QString voucher = QStringLiteral("SELECT %1 FROM tblVoucher WHERE MainID = %2");
        QTest::newRow("posting: cost centre 0") << voucher.arg("CCID").arg(1) << QVariant(1);
        QTest::newRow("posting: voucher type 0") << voucher.arg("VchTypeID").arg(1) << QVariant(1005);
        QTest::newRow("posting: opening balance") << voucher.arg("VchTypeID").arg(2) << QVariant(1005);
        QTest::newRow("posting: own cost centre") << voucher.arg("CCID").arg(2) << QVariant(3);
        QTest::newRow("posting: payment") << voucher.arg("VchTypeID").arg(3) << QVariant(8);
    }

    void rowsAreRewritten()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        fillFixture(*company);

        companydb::CorrectMigrationIssues(*company);

        const QVariant actual = valueOf(*company, sql);
        // The type of the expected value picks the comparison, because the engines may hand back
        // the same value in different types. Dates go through db::toDate and numbers are compared
        // as doubles. A null would read as 0, which no row expects, so an unfilled number still
        // fails.
        if (expected.typeId() == QMetaType::QDate)
            QCOMPARE(db::toDate(actual), expected.toDate());
        else if (expected.typeId() == QMetaType::Int)
            QCOMPARE(actual.toDouble(), expected.toDouble());
        else
            QCOMPARE(actual.toString(), expected.toString());
    }

    // A user without working days, cost centres or hours keeps logging in every day and seeing
    // every cost centre.
    void usersWithoutLimitsKeepTheirAccess()
    {
        // The four limit columns read below are left out, so their values after the run come from
        // the table's defaults or the repair.
        insert(*company, "tblUserMaster", {{"UserID", 99}, {"UserName", "CLERK"}, {"GroupID", 2}, {"Status", 1}});

        companydb::CorrectMigrationIssues(*company);

        const db::Recordset user = company->query(
            QStringLiteral("SELECT WorkingDays, CostCentre, WorkFrom, WorkTo FROM tblUserMaster WHERE UserID = ?"),
            {99});
        QCOMPARE(user.text(QStringLiteral("WorkingDays")), QStringLiteral("0"));
        QCOMPARE(user.text(QStringLiteral("CostCentre")), QStringLiteral("-1"));
        // Checked before the comparison, since two unset times could also read as equal.
        QVERIFY(!user.isNull(QStringLiteral("WorkFrom")));
        QCOMPARE(user.dateTime(QStringLiteral("WorkFrom")), user.dateTime(QStringLiteral("WorkTo")));
    }

    void aSecondRunChangesNothing()
    {
        fillFixture(*company);
        companydb::CorrectMigrationIssues(*company);
        // The voucher types and users are outside the fixture, so they are added by name. A second
        // run must not, for example, number "Annual" again as semester 4 or give the courses
        // another six details.
        const QStringList tables = FixtureTables
            + QStringList{QStringLiteral("tblVchType"), QStringLiteral("tblUserMaster")};
        const auto afterFirst = snapshot(*company, tables);

        companydb::CorrectMigrationIssues(*company);

        QCOMPARE(snapshot(*company, tables), afterFirst);
    }

    // The last step cannot insert its course details; everything before it is undone, the
    // column a step added included.
    void aFailureLeavesTheCompanyAsItWas()
    {
        fillFixture(*company);
        // Gives the repair a column to add, so that the undoing covers a change of structure and
        // not just of rows.
        company->execute(QStringLiteral("ALTER TABLE tblEmployee DROP COLUMN TotExp"));
        db::TableDef details = *companydb::findCompanyTable(QStringLiteral("tblCourseDetail"));
        // The repair gives this required column no value, so its insert into tblCourseDetail is
        // refused.
        details.columns.append({QStringLiteral("Required"), db::ColumnType::Integer, true});
        recreate(*company, details);
        // Taken after the table was made again, so it holds the state the failed run has to return
        // to.
        const auto before = snapshot(*company, FixtureTables);

        QVERIFY_THROWS_EXCEPTION(db::DbError, companydb::CorrectMigrationIssues(*company));

        QVERIFY(!company->inTransaction());
        QCOMPARE(snapshot(*company, FixtureTables), before);
        // The first connection would also see its own uncommitted changes. A second one reads only
        // what was committed, so it shows that the database itself was left as before.
        const auto fresh = install->server().open(Catalog);
        QVERIFY(!fresh->hasColumn(QStringLiteral("tblEmployee"), QStringLiteral("TotExp")));
        QCOMPARE(snapshot(*fresh, FixtureTables), before);
    }
};

TAVRIN_REGISTER_TEST(MigrationsTest)
#include "tst_migrations.moc"
