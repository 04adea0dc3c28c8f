/*
 * Runs DeleteMasters against a company database built by a shell fixture, and once through the
 * edit window that calls it by way of a hook. A case inserts its rows, queues the answer to the
 * confirmation question, makes the call, then compares the returned flag and texts, the messages
 * shown, the rows left in the tables and the delete entries in the user log. The cases mostly come
 * from data tables, whose columns the matching slot fetches by name. The answer has to be queued
 * before the call, because the question is asked inside it. Fixture, global settings and rebuild
 * counter are shared by the slots and set afresh in setUp.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "periodend/DeleteMasters.h"
#include "periodend/MasterDeleteKinds.h"

#include "shell/AppContext.h"
#include "shell/ExplorerLists.h"
#include "shell/Registry.h"
#include "shell/frmEditWindow.h"
#include "shell/frmPassword.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::periodend;

namespace {

// A row to be inserted, as table name and column values. Keeping the table with the values lets
// one data column hold rows for several tables.
struct Row
{
    QString table;
    QVariantMap values;
};
using Rows = QList<Row>;

// Ledgers 1 to 100 are the model's defaults; 101 is its general supplier.
constexpr qint64 PartyA = 105;
// Both ids lie above 100, so the default-ledger limit does not stop them. The data tables also
// spell them out inside strings, such as "tblLedger|LID|105" and "3=105?4=7", so a changed
// constant needs those strings changed too.
constexpr qint64 PartyB = 106;

Row ledger(qint64 id, const QString &name)
{
    return {"tblLedger", {{"LID", id}, {"LName", name}, {"LAliasName", name}, {"AccountGroupID", 11}}};
}

// MainID and TrID are fixed, so lines differ only by type, ledgers, particulars and amount. A
// ledger id of 0 leaves that side of the line empty, as the opening lines do. For openings,
// particulars carries the ledger id as text.
Row voucherLine(qint64 vchTypeId, qint64 drLid, qint64 crLid, const QString &particulars, double amount)
{
    return {"tblVoucher",
            {{"MainID", 900},
             {"TrID", 900},
             {"VchTypeID", vchTypeId},
             {"DrLID", drLid},
             {"CrLID", crLid},
             {"Particulars", particulars},
             {"AmountD", amount},
             {"AmountC", 0.0},
             {"TrDate", QDate(2026, 4, 1)}}};
}

// The name follows from the id, so 31 gives "PUPIL 31". A ledgerId of 0 makes a student without a
// ledger.
Row student(qint64 id, qint64 ledgerId)
{
    return {"tblStudent",
            {{"StudentID", id}, {"StudentName", QStringLiteral("PUPIL %1").arg(id)}, {"LedgerID", ledgerId}}};
}

// The outcome of one call: its return value and its two output texts. deleted has a comma in front
// of each key, as in ",105Key3"; failed holds the refusal pieces run together.
struct Result
{
    bool ok = false;
    QString deleted;
    QString failed;
};

} // namespace

// Lets QVariant carry Rows, which addColumn and QFETCH rely on. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Rows)

class DeleteMastersTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    // Raised by the action that setUp registers under ActionInitExplorer, so it tells how often a
    // rebuild was asked for.
    int explorerRebuilds = 0;

    // The connection belongs to the fixture, so the reference is good only between setUp and
    // tearDown.
    db::Connection &company() { return fixture->company(); }

    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        shell::GlobalSettings &settings = shell::globalSettings();
        // An administrator is the starting point, so that rights do not get in the way; the
        // denied-right case switches to another user itself.
        settings.UserName = QStringLiteral("ADMIN");
        settings.IsAdmin = true;
        explorerRebuilds = 0;
        // Registered once the fixture exists. It only counts, so a test can see the request
        // without an explorer being built.
        shell::registerAction(QString::fromLatin1(shell::ActionInitExplorer), [this] { ++explorerRebuilds; });
    }
    void tearDown() override
    {
        // The edit window test registers a deleter with the shell, outside the fixture. Setting an
        // empty one here keeps it from reaching into later tests.
        shell::setMasterDeleter({});
        fixture.reset();
    }

    void insert(const Rows &rows)
    {
        for (const Row &row : rows)
            db::insertRow(company(), row.table, row.values);
    }

    // Deletes after answering Yes to the question.
    Result yes(const QString &kind, const QString &ids)
    {
        // One queued Yes is enough for a call: the question uses it, while the refusal message
        // that may follow needs no answer of its own.
        fixture->messages.answer(ui::MsgResult::Yes);
        Result result;
        result.ok = DeleteMasters(company(), kind, ids, result.deleted, result.failed);
        return result;
    }

    // Table and column are put into the SQL text because a placeholder cannot stand for a name, so
    // pass only literals from the tests. The value is bound. Column "1" with value 1 gives WHERE 1
    // = 1, which counts the whole table.
    qint64 count(const QString &table, const QString &column, const QVariant &value)
    {
        return company()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {value})
            .toLongLong();
    }

    QStringList deleteAudits()
    {
        QStringList actions;
        // Sorting by the text makes the result independent of the order in which the log rows were
        // written.
        const db::Recordset rows = company().query(
            QStringLiteral("SELECT Action FROM tbluserlog WHERE TypeofAction = ? ORDER BY Action"), {"Delete"});
        for (int row = 0; row < rows.recordCount(); ++row)
            actions << rows.row(row).value(0).toString();
        return actions;
    }

private Q_SLOTS:
    // Every statement of every kind is valid on this engine's schema: an id that nothing
    // knows runs all checks and deletes, and is passed over with nothing written.
    void everyKindRunsOnTheSchema()
    {
        // The whole log is counted, not just the delete entries, so that an entry of another type
        // would be noticed as well.
        const qint64 rowsBefore = count(QStringLiteral("tbluserlog"), QStringLiteral("1"), 1);
        for (const MasterKind &kind : MasterKinds()) {
            // A kind may answer to several keys, and the messages quote the key that was passed,
            // so each is tried by itself.
            for (const QString &key : kind.keys) {
                // The comma at the end matters: without it the entry would not be judged and no
                // statement would run.
                const Result result = yes(key, QStringLiteral("987654Key1,"));
                QVERIFY2(!result.ok, qPrintable(key));
                // Nothing refers to the unknown id, so there is no refusal piece and the message
                // ends right after its fixed part.
                QCOMPARE(fixture->messages.texts().last(), QStringLiteral("Unable to delete %1 (s). ").arg(key));
                QCOMPARE(result.deleted, QString());
            }
        }
        QCOMPARE(count(QStringLiteral("tbluserlog"), QStringLiteral("1"), 1), rowsBefore);
        QCOMPARE(explorerRebuilds, 0);
    }

    // What ends the call before any master is judged, and a kind or list that judges none.
    void callsThatDeleteNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("accessLevel"); // empty: an administrator
        QTest::addColumn<int>("answer");          // -1: no question may be asked
        QTest::addColumn<QStringList>("texts");
        const QString key = QStringLiteral("%1Key1,").arg(PartyA);
        // An empty list is caught before the question, hence -1 and a single message.
        QTest::newRow("empty list") << "Ledger"
                                    << ""
                                    << "" << -1 << QStringList{"Please select a master to delete."};
        // For a user who is not an administrator, this access level ends the call before the
        // question is put.
        QTest::newRow("denied right") << "Ledger" << key << "><Ledger|D><" << -1
                                      << QStringList{"User Permission denied for Deletion."};
        // Declining is not a failure to report: the question remains the only message.
        QTest::newRow("answered no") << "Ledger" << key << "" << int(ui::MsgResult::No)
                                     << QStringList{"Are you sure to delete this Ledger"};
        // The question is asked before it turns out that this kind deletes nothing, so the Yes is
        // used up and the general refusal follows with no reason attached.
        QTest::newRow("kind without deletion")
            << "Area"
            << "1Key1,"
            << "" << int(ui::MsgResult::Yes)
            << QStringList{"Are you sure to delete this Area", "Unable to delete Area (s). "};
        // An entry counts only when a comma ends it. "105Key1" is therefore passed over although
        // ledger 105 exists, and callers have to close the list with a comma.
        QTest::newRow("no trailing comma")
            << "Ledger" << QStringLiteral("%1Key1").arg(PartyA) << "" << int(ui::MsgResult::Yes)
            << QStringList{"Are you sure to delete this Ledger", "Unable to delete Ledger (s). "};
    }
    void callsThatDeleteNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, ids);
        QFETCH(QString, accessLevel);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        insert({ledger(PartyA, QStringLiteral("PARTY A"))});
        if (!accessLevel.isEmpty()) {
            shell::GlobalSettings &settings = shell::globalSettings();
            settings.UserName = QStringLiteral("CLERK");
            settings.IsAdmin = false;
            settings.AccessLevel = accessLevel;
        }
        // The answer travels as an int because the column also needs -1, for which nothing is
        // queued.
        if (answer >= 0)
            fixture->messages.answer(ui::MsgResult(answer));
        // Filled beforehand to show that both texts are emptied even when the call ends early.
        QString deleted = QStringLiteral("stale");
        QString failed = QStringLiteral("stale");
        QVERIFY(!DeleteMasters(company(), kind, ids, deleted, failed));
        QCOMPARE(fixture->messages.texts(), texts);
        // Proves that the question was really put wherever an answer was queued.
        QVERIFY(fixture->messages.allAnswersUsed());
        QCOMPARE(deleted, QString());
        QCOMPARE(failed, QString());
        QCOMPARE(count(QStringLiteral("tblLedger"), QStringLiteral("LID"), PartyA), 1);
        QVERIFY(deleteAudits().isEmpty());
    }

    // Default ledgers stop at their limit; each master is judged on its own, and a call of
    // several puts its count in front of the refusals.
    void ledgersProtectedAndCounted_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QStringList>("audits");
        // 100 is the last protected id, so this and the next row test both sides of the limit.
        QTest::newRow("default 100") << "100Key1," << false << ""
                                     << "Unable to Delete Default Ledger (s) " << QStringList();
        // Ledger 101 comes with the fixture's data, not from this test. The log text joins
        // "Deleted Ledger" and the name without a space.
        QTest::newRow("101 is judged") << "101Key1," << true << ",101Key1"
                                       << "" << QStringList{"Deleted LedgerGENERAL SUPPLIER"};
        // Ledger 100 is a default, 106 is used by a voucher line of type 24, and 105 goes although
        // it comes last. The refusals follow in list order after the count line. The blank before
        // the third entry is dropped: the result is ",105Key3".
        QTest::newRow("one of three") << QStringLiteral("100Key1,%1Key2, %2Key3,").arg(PartyB).arg(PartyA) << true
                                      << QStringLiteral(",%1Key3").arg(PartyA)
                                      << "Deleted 1 LedgerOut of 3\r\nUnable to Delete Default Ledger (s) "
                                         "ledger :- PARTY B\r\nis associated with \r\n24,"
                                      << QStringList{"Deleted LedgerPARTY A"};
    }
    void ledgersProtectedAndCounted()
    {
        QFETCH(QString, ids);
        QFETCH(bool, ok);
        QFETCH(QString, deleted);
        QFETCH(QString, failed);
        QFETCH(QStringList, audits);
        insert({ledger(PartyA, "PARTY A"), ledger(PartyB, "PARTY B"), voucherLine(24, PartyB, 2, "7", 500)});
        const Result result = yes(QStringLiteral("Ledger"), ids);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.deleted, deleted);
        QCOMPARE(result.failed, failed);
        QStringList texts{"Are you sure to delete this Ledger"};
        // The refusal box appears only when nothing was deleted. With one of three gone, the
        // reasons come back in failed and showing them is left to the caller.
        if (!ok)
            texts << QStringLiteral("Unable to delete Ledger (s). ") + failed;
        QCOMPARE(fixture->messages.texts(), texts);
        QCOMPARE(deleteAudits(), audits);
        QCOMPARE(count(QStringLiteral("tblLedger"), QStringLiteral("LID"), 100), 1);
        QCOMPARE(count(QStringLiteral("tblLedger"), QStringLiteral("LID"), PartyB), 1);
    }

    // The pieces a refusal leaves: first-hit kinds stop at their first, all-check kinds list
    // each; the lists hold the first column of every row found.
    void refusalPieces_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("failed");
        // Shared by the next two rows: hidden behind a voucher line in the first, found in the
        // second.
        const Row purchase{"tblPurchase", {{"InvId", 1}, {"InvNo", "P-9"}, {"LedgerID", PartyA}}};
        // Three things use the ledger: a debit line of type 24, a credit line of type 26 and a
        // purchase. Only "24," is reported, because the first check that finds something ends the
        // search.
        QTest::newRow("ledger: first hit only") << "Ledger"
                                                << Rows{ledger(PartyA, "PARTY A"), voucherLine(24, PartyA, 2, "7", 10),
                                                        voucherLine(26, 2, PartyA, "8", 5), purchase}
                                                << PartyA << "ledger :- PARTY A\r\nis associated with \r\n24,";
        // The line of type 1005 is an opening and does not count as use, so the search goes on to
        // the purchase and lists its InvNo.
        QTest::newRow("ledger: purchase when no voucher line")
            << "Ledger" << Rows{ledger(PartyA, "PARTY A"), voucherLine(1005, PartyA, 0, "105", 10), purchase} << PartyA
            << "ledger :- PARTY A\r\nis associated with Purchase Inv nos \r\nP-9,";
        // The ledger id sits inside a text column: 105 is found in "3=105?4=7". This piece does
        // not name the ledger, unlike the two above.
        QTest::newRow("ledger: a voucher type's tax-class ledger")
            << "Ledger"
            << Rows{ledger(PartyA, "PARTY A"),
                    {"tblVchType",
                     {{"VchTypeID", 1010},
                      {"VchType", "Sales GST"},
                      {"ParentID", 1010},
                      {"TaxClassWiseLedgers", "3=105?4=7"}}}}
            << PartyA << "Ledger is associated with \r\nSales GST,";
        // HID lists the groups above a group between commas. ",0,60," contains 60, so NORTH is
        // reported; the group's own ",0," does not match.
        QTest::newRow("account group: a group below it")
            << "Account Group"
            << Rows{{"tblAccountGroup", {{"AccountGroupID", 60}, {"AccountGroup", "BRANCHES"}, {"HID", ",0,"}}},
                    {"tblAccountGroup", {{"AccountGroupID", 61}, {"AccountGroup", "NORTH"}, {"HID", ",0,60,"}}}}
            << qint64(60) << "AccountGroup :- BRANCHES\r\nis associated with \r\nNORTH,";
        // Both checks report, and their pieces follow each other without a separator. Dates are
        // written as 03-Jun-2026, and the fee head appears by its id 41, not by its name.
        QTest::newRow("cost centre: all checks")
            << "CostCentre"
            << Rows{{"tblCostCentre", {{"CCID", 5}, {"CCName", "BRANCH"}}},
                    {"tblAttendance", {{"ID", 1}, {"CCID", 5}, {"VchDate", QDate(2026, 6, 3)}}},
                    {"tblFees", {{"FeesID", 41}, {"FeesName", "LAB"}, {"CCID", 5}}}}
            << qint64(5)
            << "Cost Centre is associated with Attendance \r\n03-Jun-2026,Cost Centre is associated with \r\n41,";
        // Class 2 has another teacher but two student rows. It must not appear, and IV A must
        // appear once, however many student rows there are.
        QTest::newRow("employee: classes taught, each once")
            << "Employee"
            << Rows{{"tblEmployee", {{"EmpID", 7}, {"Name", "RUTH"}}},
                    {"tblClassMaster", {{"ClassID", 1}, {"ClassName", "IV A"}, {"ClassTeacherID", 7}}},
                    {"tblClassMaster", {{"ClassID", 2}, {"ClassName", "V B"}, {"ClassTeacherID", 8}}},
                    {"tblClassStudents", {{"ClassID", 2}, {"StudentID", 1}}},
                    {"tblClassStudents", {{"ClassID", 2}, {"StudentID", 2}}}}
            << qint64(7) << "Employee is associated with class \r\nIV A,";
        // The class check finds nothing here and leaves no piece; the salary statement is then
        // reported by its date.
        QTest::newRow("employee: no class without a teacher's class")
            << "Employee"
            << Rows{{"tblEmployee", {{"EmpID", 7}, {"Name", "RUTH"}}},
                    {"tblClassMaster", {{"ClassID", 2}, {"ClassName", "V B"}, {"ClassTeacherID", 8}}},
                    {"tblSalaryStatement", {{"ID", 1}, {"EmpID", 7}, {"VchtypeID", 1}, {"TrDate", QDate(2026, 5, 31)}}}}
            << qint64(7) << "Employee is associated with SalaryStatement \r\n31-May-2026,";
        QTest::newRow("staff category: its staff")
            << "EmployeeCategory"
            << Rows{{"tblPayCategories", {{"CategoryID", 2}, {"Category", "DRIVERS"}}},
                    {"tblEmployee", {{"EmpID", 9}, {"FirstName", "RAVI"}, {"CategoryID", 2}}}}
            << qint64(2) << "Category :- DRIVERS\r\nis associated with \r\nRAVI,";
        // Both class rows are listed, and their first column is the student's own id, hence
        // "31,31,".
        QTest::newRow("student in a class")
            << "Admission"
            << Rows{student(31, PartyA),
                    {"tblClassStudents", {{"ClassID", 1}, {"StudentID", 31}, {"SemesterID", 1}}},
                    {"tblClassStudents", {{"ClassID", 2}, {"StudentID", 31}, {"SemesterID", 2}}}}
            << qint64(31) << "This Student is associated with Class \r\n31,31,";
        // A single row names the carrier in two columns. Each column has its own check, so the
        // same piece comes twice.
        QTest::newRow("carrier of both runs")
            << "Carrier"
            << Rows{{"tblCarrier", {{"CarrierID", 4}, {"CarrierName", "KL-7"}}},
                    {"tblBusJoining", {{"StudentID", 1}, {"CarrierIDFN", 4}, {"CarrierIDAN", 4}}}}
            << qint64(4)
            << "This Carrier is associated with BusJoining \r\n4,This Carrier is associated with BusJoining \r\n4,";
        // The id stands in the middle of the list "3,15,7". The paper is reported by its VchNo,
        // 12, not by its VchID, 1.
        QTest::newRow("question among others in a paper line")
            << "Question"
            << Rows{{"tblQuestionMaster", {{"QuestionID", 15}, {"QuestionName", "Q15"}}},
                    {"tblQuestionPaper", {{"VchID", 1}, {"SlNo", 1}, {"VchNo", 12}, {"QuestionIDs", "3,15,7"}}}}
            << qint64(15) << "This question is associated with QuestionPaper \r\n12,";
    }
    void refusalPieces()
    {
        QFETCH(QString, kind);
        QFETCH(Rows, rows);
        QFETCH(qint64, id);
        QFETCH(QString, failed);
        insert(rows);
        // With a single id in the list, no "Deleted n ... Out of" line precedes the reasons, so
        // failed is exactly the expected pieces.
        const Result result = yes(kind, QStringLiteral("%1Key1,").arg(id));
        QVERIFY(!result.ok);
        QCOMPARE(result.failed, failed);
        QCOMPARE(fixture->messages.texts().last(), QStringLiteral("Unable to delete %1 (s). ").arg(kind) + failed);
        QVERIFY(deleteAudits().isEmpty());
    }

    // A master that nothing refers to goes with what belongs to it, and only that; another
    // master's rows stay.
    void deletedWithItsOwnRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("audit");
        QTest::addColumn<QStringList>("gone"); // "table|column|value"
        QTest::addColumn<QStringList>("stays");
        // Openings are lines of type 1005 whose particulars hold the ledger id. Both the debit and
        // the credit line of 105 go, while the pair of 106 stays.
        QTest::newRow("ledger with its openings")
            << "Ledger"
            << Rows{ledger(PartyA, "PARTY A"),
                    ledger(PartyB, "PARTY B"),
                    voucherLine(1005, PartyA, 0, "105", 100),
                    voucherLine(1005, 0, PartyA, "105", 100),
                    voucherLine(1005, PartyB, 0, "106", 40),
                    voucherLine(1005, 0, PartyB, "106", 40)}
            << PartyA << "Deleted LedgerPARTY A" << QStringList{"tblLedger|LID|105", "tblVoucher|Particulars|105"}
            << QStringList{"tblLedger|LID|106", "tblVoucher|Particulars|106"};
        // The student's LedgerID leads to ledger 105, which goes too; the other pupil keeps both
        // records.
        QTest::newRow("student with its customer ledger")
            << "Admission"
            << Rows{ledger(PartyA, "PUPIL 31"), ledger(PartyB, "PUPIL 32"), student(31, PartyA), student(32, PartyB)}
            << qint64(31) << "Deleted Students " << QStringList{"tblStudent|StudentID|31", "tblLedger|LID|105"}
            << QStringList{"tblStudent|StudentID|32", "tblLedger|LID|106"};
        // The student's ledger id is 0, and each opening line also has 0 on one side. Deleting
        // openings by that id would take the lines of ledger 105, so they have to be there
        // afterwards.
        QTest::newRow("student without a ledger, with openings in the books")
            << "Admission"
            << Rows{ledger(PartyA, "PARTY A"), voucherLine(1005, PartyA, 0, "105", 100),
                    voucherLine(1005, 0, PartyA, "105", 100), student(33, 0)}
            << qint64(33) << "Deleted Students " << QStringList{"tblStudent|StudentID|33"}
            << QStringList{"tblLedger|LID|105", "tblVoucher|Particulars|105"};
        // Fee head 1 and ledger 50 are not inserted here; they come with the fixture's data and
        // show that the delete is held to its own ids.
        QTest::newRow("fee head with its income ledger")
            << "Fees Head"
            << Rows{ledger(PartyA, "LAB FEES"),
                    {"tblFees", {{"FeesID", 41}, {"FeesName", "LAB"}, {"LedgerID", PartyA}}}}
            << qint64(41) << "Deleted fee head " << QStringList{"tblFees|FeesID|41", "tblLedger|LID|105"}
            << QStringList{"tblFees|FeesID|1", "tblLedger|LID|50"};
        QTest::newRow("course with its plan")
            << "Course"
            << Rows{{"tblCourse", {{"CourseID", 8}, {"CourseName", "BSC"}}},
                    {"tblCourseDetail", {{"CourseID", 8}, {"SlNo", 1}, {"SubjectID", 3}}},
                    {"tblCourseDetail", {{"CourseID", 9}, {"SlNo", 1}, {"SubjectID", 3}}}}
            << qint64(8) << "Deleted course " << QStringList{"tblCourse|CourseID|8", "tblCourseDetail|CourseID|8"}
            << QStringList{"tblCourseDetail|CourseID|9"};
        // A delete that finds no plan rows is not a failure; the course still goes.
        QTest::newRow("course without a plan")
            << "Course" << Rows{{"tblCourse", {{"CourseID", 8}, {"CourseName", "BSC"}}}} << qint64(8)
            << "Deleted course " << QStringList{"tblCourse|CourseID|8"} << QStringList();
        // The text "15,25" contains the digit 5 twice but not the entry 5. Matching has to be by
        // whole entry, or this question would be refused.
        QTest::newRow("question used in no paper line")
            << "Question"
            << Rows{{"tblQuestionMaster", {{"QuestionID", 5}, {"QuestionName", "Q5"}}},
                    {"tblQuestionPaper", {{"VchID", 1}, {"SlNo", 1}, {"VchNo", 12}, {"QuestionIDs", "15,25"}}}}
            << qint64(5) << "Deleted Question " << QStringList{"tblQuestionMaster|QuestionID|5"}
            << QStringList{"tblQuestionPaper|VchID|1"};
        QTest::newRow("department, which has no checks")
            << "Department" << Rows{{"tblDepartment", {{"DepartmentID", 3}, {"DepartmentName", "SCIENCE"}}}}
            << qint64(3) << "Deleted Department " << QStringList{"tblDepartment|DepartmentID|3"} << QStringList();
    }
    void deletedWithItsOwnRows()
    {
        QFETCH(QString, kind);
        QFETCH(Rows, rows);
        QFETCH(qint64, id);
        QFETCH(QString, audit);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, stays);
        insert(rows);
        // The part after "Key" is free: Key4 here, Key1 elsewhere. It is handed back unchanged in
        // deleted, where a caller can find its row by it.
        const Result result = yes(kind, QStringLiteral("%1Key4,").arg(id));
        QVERIFY(result.ok);
        QCOMPARE(result.deleted, QStringLiteral(",%1Key4").arg(id));
        QCOMPARE(result.failed, QString());
        // A full success shows nothing beyond the question.
        QCOMPARE(fixture->messages.texts(), QStringList{"Are you sure to delete this " + kind});
        QCOMPARE(deleteAudits(), QStringList{audit});
        for (const QString &where : gone) {
            // "tblLedger|LID|105" splits into table, column and value, which are the three
            // arguments of count.
            const QStringList part = where.split(u'|');
            QVERIFY2(count(part[0], part[1], part[2].toLongLong()) == 0, qPrintable(where));
        }
        for (const QString &where : stays) {
            const QStringList part = where.split(u'|');
            // Only presence is asked for, since one entry may stand for several rows, such as the
            // two opening lines of ledger 106.
            QVERIFY2(count(part[0], part[1], part[2].toLongLong()) > 0, qPrintable(where));
        }
    }

    // Two subjects, the first in an exam template: the second goes, the first is explained.
    void twoSubjectsFirstUsed()
    {
        insert({{"tblSubject", {{"SubjectID", 11}, {"SubjectName", "PHYSICS"}}},
                {"tblSubject", {{"SubjectID", 12}, {"SubjectName", "CHEMISTRY"}}},
                {"tblExamTemplate", {{"VchID", 1}, {"SubjectID", 11}}}});
        const Result result = yes(QStringLiteral("Subject"), QStringLiteral("11Key1,12Key2,"));
        // One deleted master is enough for true, so a caller has to read failed as well to learn
        // of the refusals.
        QVERIFY(result.ok);
        QCOMPARE(result.deleted, QStringLiteral(",12Key2"));
        QCOMPARE(
            result.failed,
            QStringLiteral("Deleted 1 SubjectOut of 2\r\nThis Subject is associated with tblExamTemplate \r\n11,"));
        QCOMPARE(count(QStringLiteral("tblSubject"), QStringLiteral("SubjectID"), 11), 1);
        QCOMPARE(count(QStringLiteral("tblSubject"), QStringLiteral("SubjectID"), 12), 0);
    }

    // A student kept by daily records gets no piece and the walk goes on to the next one.
    void studentWithAttendanceStaysSilently()
    {
        insert({ledger(PartyA, "PUPIL 31"),
                ledger(PartyB, "PUPIL 32"),
                student(31, PartyA),
                student(32, PartyB),
                {"tblAttendance", {{"ID", 1}, {"StudentID", 31}, {"VchDate", QDate(2026, 6, 3)}}}});
        const Result result = yes(QStringLiteral("Admission"), QStringLiteral("31Key1,32Key2,"));
        QVERIFY(result.ok);
        QCOMPARE(result.deleted, QStringLiteral(",32Key2"));
        // The count line stands alone, with no reason after it: one of two went, and the student
        // with attendance is not explained.
        QCOMPARE(result.failed, QStringLiteral("Deleted 1 AdmissionOut of 2\r\n"));
        QCOMPARE(count(QStringLiteral("tblStudent"), QStringLiteral("StudentID"), 31), 1);
        // The refused student keeps the ledger too, so the check has to come before any of the
        // entry's deletes.
        QCOMPARE(count(QStringLiteral("tblLedger"), QStringLiteral("LID"), PartyA), 1);
        QCOMPARE(count(QStringLiteral("tblLedger"), QStringLiteral("LID"), PartyB), 0);
    }

    // A new voucher type goes and the explorer is rebuilt; a base one is refused and nothing
    // is rebuilt.
    void voucherTypes_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<int>("rebuilds");
        // The two ids sit on either side of the limit: 1005 is the last protected voucher type and
        // 1006 the first that may go.
        QTest::newRow("1006 deleted") << qint64(1006) << true << "" << 1;
        QTest::newRow("1005 default") << qint64(1005) << false << "Unable to Delete Default VoucherType (s) " << 0;
    }
    void voucherTypes()
    {
        QFETCH(qint64, id);
        QFETCH(bool, ok);
        QFETCH(QString, failed);
        QFETCH(int, rebuilds);
        insert({{"tblVchType", {{"VchTypeID", 1006}, {"VchType", "Receipt 2"}, {"ParentID", 24}}}});
        // Openings have a voucher type of their own, derived from nothing.
        if (count(QStringLiteral("tblVchType"), QStringLiteral("VchTypeID"), 1005) == 0)
            insert({{"tblVchType", {{"VchTypeID", 1005}, {"VchType", "Opening"}, {"ParentID", 24}}}});
        const Result result = yes(QStringLiteral("VoucherType"), QStringLiteral("%1Key1,").arg(id));
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.failed, failed);
        QCOMPARE(explorerRebuilds, rebuilds);
        QCOMPARE(count(QStringLiteral("tblVchType"), QStringLiteral("VchTypeID"), id), ok ? 0 : 1);
        QCOMPARE(deleteAudits(), ok ? QStringList{"Deleted Voucher "} : QStringList());
        if (!ok)
            QCOMPARE(fixture->messages.texts().last(), QStringLiteral("Unable to delete VoucherType (s). ") + failed);
    }

    // A statement that fails part-way leaves that master and what belongs to it as they were;
    // a master deleted before it in the same call stays deleted, and the error is told.
    void failedStatementKeepsTheEntry()
    {
        insert({{"tblCourse", {{"CourseID", 8}, {"CourseName", "BSC"}}},
                {"tblCourse", {{"CourseID", 9}, {"CourseName", "MSC"}}},
                {"tblCourseDetail", {{"CourseID", 9}, {"SlNo", 1}, {"SubjectID", 3}}}});
        // The plan of course 9 refuses to go.
        if (test::onPostgres()) {
            // PostgreSQL wants a function that the trigger calls, whereas the other engine takes
            // the trigger body inline. Both raise the same text, which is looked for in the
            // message below.
            company().execute(QStringLiteral("CREATE FUNCTION keep_plan() RETURNS trigger AS $$ BEGIN "
                                             "RAISE EXCEPTION 'plan kept'; END $$ LANGUAGE plpgsql"));
            company().execute(QStringLiteral("CREATE TRIGGER keep_plan BEFORE DELETE ON tblCourseDetail "
                                             "FOR EACH ROW EXECUTE FUNCTION keep_plan()"));
        } else {
            // ABORT undoes the failing statement but leaves an open transaction open, so earlier
            // deletes of the same entry are kept whole only if the caller rolls back.
            company().execute(QStringLiteral("CREATE TRIGGER keep_plan BEFORE DELETE ON tblCourseDetail "
                                             "BEGIN SELECT RAISE(ABORT, 'plan kept'); END"));
        }
        // Course 8 has no plan rows, so the row trigger does not fire for it. Course 9 has one and
        // fails. The order matters: 8 has to be finished before the error.
        const Result result = yes(QStringLiteral("Course"), QStringLiteral("8Key1,9Key2,"));
        // An error gives false even though a master was deleted, so deleted may be filled when the
        // result is false.
        QVERIFY(!result.ok);
        QCOMPARE(result.deleted, QStringLiteral(",8Key1"));
        const QList<test::ShownMessage> shown = fixture->messages.shown();
        // The question and the error box are the only messages; the usual "Unable to delete" text
        // is not added.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().icon(), int(ui::MsgCritical));
        QVERIFY2(shown.last().text.contains(QLatin1String("plan kept")), qPrintable(shown.last().text));
        QCOMPARE(count(QStringLiteral("tblCourse"), QStringLiteral("CourseID"), 8), 0);
        QCOMPARE(count(QStringLiteral("tblCourse"), QStringLiteral("CourseID"), 9), 1);
        QCOMPARE(count(QStringLiteral("tblCourseDetail"), QStringLiteral("CourseID"), 9), 1);
        // The log entry of course 8 survives the failure of course 9, and course 9 leaves none.
        QCOMPARE(deleteAudits(), QStringList{"Deleted course "});
    }

    // Through the edit window: rows selected, Delete, the password, the question; the deleted
    // row leaves the list and the refusal is shown.
    void editWindowDeletesThroughTheHook()
    {
        insert({{"tblSubject", {{"SubjectID", 11}, {"SubjectName", "PHYSICS"}}},
                {"tblSubject", {{"SubjectID", 12}, {"SubjectName", "CHEMISTRY"}}},
                {"tblExamTemplate", {{"VchID", 1}, {"SubjectID", 11}}}});
        shell::explorerLists().allMasters = {QStringLiteral("Subject"), QString()};
        // Connects DeleteMasters to the shell, so the window's Delete action reaches it. This has
        // to happen before the action is triggered.
        registerMasterDeleter();
        shell::frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Subject"), 0);
        QCOMPARE(window.lsvMain->topLevelItemCount(), 2);
        window.lsvMain->selectAll();
        // The password box is modal and blocks inside trigger() further down, so the typing is
        // scheduled first. The timer fires once the box runs its event loop, when it is the active
        // modal widget.
        QTimer::singleShot(0, [] {
            auto *password = qobject_cast<shell::frmPassword *>(QApplication::activeModalWidget());
            QVERIFY(password);
            QTest::keyClicks(password->txtPassword, QStringLiteral("tulip"));
            QTest::mouseClick(password->cmdOK, Qt::LeftButton);
        });
        // Queued for the confirmation question, which comes after the password has been accepted.
        fixture->messages.answer(ui::MsgResult::Yes);
        window.ToolButton(QStringLiteral("Delete"))->trigger();
        // Here the window itself shows the reasons for a partly successful delete, which
        // DeleteMasters only returns.
        QCOMPARE(
            fixture->messages.texts().last(),
            QStringLiteral("Deleted 1 SubjectOut of 2\r\nThis Subject is associated with tblExamTemplate \r\n11,"));
        // Physics remains as the only row: the window takes out just what was reported as deleted.
        QCOMPARE(window.lsvMain->topLevelItemCount(), 1);
        QCOMPARE(count(QStringLiteral("tblSubject"), QStringLiteral("SubjectID"), 12), 0);
        QCOMPARE(count(QStringLiteral("tblSubject"), QStringLiteral("SubjectID"), 11), 1);
    }
};

// Makes the class known to the test runner. The moc output is included below because a class with
// Q_OBJECT is defined in this source file rather than in a header.
TAVRIN_REGISTER_TEST(DeleteMastersTest)

#include "tst_deletemasters.moc"
