/*
 * Holds the rules for deleting master records as data: for each kind, the queries whose rows
 * refuse a deletion, the statements that carry it out and the text of its audit row. DeleteMasters
 * looks a kind up by its rights key, and judgeEntry then walks the checks and deletes in the order
 * they stand here, inside one transaction per master. Small binder functions supply the values
 * wherever repeating the master's id for each placeholder is not enough. The table is built once,
 * on first use, and is only read afterwards.
 */
#include "MasterDeleteKinds.h"

#include "platform/db/Dialect.h"

namespace tavrin::periodend {

namespace {

// A ledger's opening balance is voucher type 1005: its own lines do not keep it.
constexpr qint64 OpeningVoucherType = 1005;

// Serves the ledger's first check, which looks for postings of any type but the opening one. The
// opening lines it leaves out are removed after the ledger itself, through
// AfterDelete::LedgerOpenings, so the two belong together: without that step a deleted ledger
// would leave its opening lines behind.
QVariantList openingTypeAndId(const MasterEntry &entry)
{
    // The order follows the placeholders, VchTypeID first and DrLID second. For ledger 230 the
    // query asks for VchTypeID <> 1005 AND DrLID = 230.
    return {OpeningVoucherType, entry.id};
}

// For the queries that look for a student's ledger instead of the student. Use it only in a kind
// with `student` set, since judgeEntry fills in ledgerId for no other kind.
QVariantList studentLedger(const MasterEntry &entry)
{
    // judgeEntry reads this id from tblStudent before any statement runs, so it is still at hand
    // when the student's row has just been deleted. It is 0 when no ledger is found.
    return {entry.ledgerId};
}

// The eleven ledger columns of a voucher type, then the tax-class list read with "=" and "?"
// as separators, in which the id followed by a comma occurs anywhere (so 5 is found in
// "15,", as it always was).
QVariantList voucherTypeLedgers(const MasterEntry &entry)
{
    // Fourteen values in the order of the placeholders: eleven ids, the two separators, then the
    // LIKE pattern. checkSql puts the REPLACE expression with its two placeholders in place of %1,
    // ahead of the pattern's own.
    QVariantList values;
    // The count must equal the number of "= ?" comparisons in the ledger's tblVchType check. A
    // column added there needs one more round here, or every later value moves to the wrong
    // placeholder.
    for (int column = 0; column < 11; ++column)
        values << entry.id;
    // The separators are bound as values because a question mark written into the SQL could be
    // taken for a placeholder. A stored text "12=15?" turns into "12,15," through the two REPLACE
    // calls, and ledger 15 is then found by "%15,%".
    values << QStringLiteral("=") << QStringLiteral("?")
           << QString(u'%' + db::Dialect::escapeLike(QString::number(entry.id) + u',') + u'%');
    return values;
}

// A group's HID lists its ancestors' ids; any HID that holds the id's digits keeps it.
QVariantList digitsOfId(const MasterEntry &entry)
{
    // Group 50 gives "%50%", which also matches an HID holding 150 or 501. Such a chance match can
    // only keep a group that might have gone; it does not let a referenced one be deleted. A
    // binder is required because the check's SQL has no "?" until checkSql fills in %1, so the
    // default binding would supply no value at all.
    return {QString(u'%' + db::Dialect::escapeLike(QString::number(entry.id)) + u'%')};
}

// A paper line's QuestionIDs holds the chosen questions separated by commas: the id as one
// of them, not as a part of another.
QVariantList oneOfTheQuestions(const MasterEntry &entry)
{
    // Works together with the check's operand, which puts a comma before and after the stored list
    // so that its first and last ids can match too. "3,7,17" is compared as ",3,7,17,": question 7
    // is found by "%,7,%", while question 1 is not, although 17 contains its digit.
    return {QString(QStringLiteral("%,") + db::Dialect::escapeLike(QString::number(entry.id)) + QStringLiteral(",%"))};
}

// Lays down every kind in full. A check or statement without a binder gets the master's id once
// for each "?" in its SQL. Each kind marks exactly one delete statement as its own row, because
// judgeEntry commits only if that statement removed something; with two marked, the last would
// decide. Checks go from first to last, so under FirstHit their order settles which reason the
// user reads. Designated initializers must follow the order in which MasterKind declares its
// members.
std::vector<MasterKind> buildKinds()
{
    // No key occurs in two kinds, so the order of the entries has no effect on a lookup. A
    // repeated key would make the later kind unreachable, as FindMasterKind stops at the first
    // match.
    std::vector<MasterKind> kinds;

    // Accounts, rights and messaging: the kinds that carry default rows.
    kinds.push_back(MasterKind{
        .keys = {"Ledger", "Customer", "Supplier", "SUPPLIER"},
        .protectedUpTo = 100,
        .mode = CheckMode::FirstHit,
        .label = "ledger :- ",
        .name = {"tblLedger", "LAliasName", "LID"},
        .checks =
            {
                {"SELECT VchTypeID FROM tblVoucher WHERE VchTypeID <> ? AND DrLID = ?", "is associated with ", true,
                 openingTypeAndId},
                {"SELECT InvNo FROM tblPurchase WHERE LedgerID = ?", "is associated with Purchase Inv nos ", true},
                {"SELECT InvNo FROM tblSales WHERE LedgerID = ?", "is associated with Sales Invoices ", true},
                {"SELECT InvNo FROM tblStockJournal WHERE LedgerID = ?", "is associated with delivery / receipt Note ",
                 true},
                {"SELECT InvNo FROM tblOrder WHERE LedgerID = ?", "is associated with ", true},
                {"SELECT VchType FROM tblVchType WHERE LItemDiscount = ? OR LDiscount = ? OR LOtherExp = ? "
                 "OR LCashDiscount = ? OR LRoundOff = ? OR LItemField1 = ? OR LItemField2 = ? OR LDetailField1 = ? "
                 "OR LDetailField2 = ? OR LServiceTax = ? OR LServiceAmt = ? OR %1",
                 "Ledger is associated with ", false, voucherTypeLedgers,
                 "REPLACE(REPLACE(TaxClassWiseLedgers, ?, ','), ?, ',')"},
            },
        .deletes = {{"DELETE FROM tblLedger WHERE LID = ?", true}},
        .auditText = "Deleted Ledger",
        .auditWithName = true,
        .afterDelete = AfterDelete::LedgerOpenings,
    });
    // Groups 1 to 49 are refused before any query, so 50 is the first id that can go. Ledgers in
    // the group are looked for first; groups below it are reported only when no ledger is found.
    // Both checks are named, so the text opens with the label and the group's name, followed by
    // the heading and the list.
    kinds.push_back(MasterKind{
        .keys = {"Account Group"},
        .protectedUpTo = 49,
        .mode = CheckMode::FirstHit,
        .label = "AccountGroup :- ",
        .name = {"tblAccountGroup", "AccountGroup", "AccountGroupID"},
        .checks =
            {
                {"SELECT LAliasName FROM tblLedger WHERE AccountGroupID = ?", "is associated with ", true},
                {"SELECT AccountGroup FROM tblAccountGroup WHERE %1", "is associated with ", true, digitsOfId, "HID"},
            },
        .deletes = {{"DELETE FROM tblAccountGroup WHERE AccountGroupID = ?", true}},
        .auditText = "Deleted AccountGroup ",
        .auditWithName = true,
    });
    // With AllChecks the user gets every reason at once, one heading and list per table that still
    // uses the cost centre. The first check's column name contains "date", so judgeEntry lists its
    // values in the form 05-Mar-2024. The name is looked up for the audit row only, since the
    // headings already say what they are about.
    kinds.push_back(MasterKind{
        .keys = {"CostCentre"},
        .protectedUpTo = 1,
        .mode = CheckMode::AllChecks,
        .name = {"tblCostCentre", "CCName", "CCID"},
        .checks =
            {
                {"SELECT VchDate FROM tblAttendance WHERE CCID = ?", "Cost Centre is associated with Attendance "},
                {"SELECT FeesID FROM tblFees WHERE CCID = ?", "Cost Centre is associated with "},
                {"SELECT InvNo FROM tblSales WHERE CCID = ?", "Cost Centre is associated with "},
                {"SELECT InvNo FROM tblPurchase WHERE CCID = ?", "Cost Centre is associated with "},
                {"SELECT InvNo FROM tblOrder WHERE CCID = ?", "Cost Centre is associated with "},
                {"SELECT VchNo FROM tblNotes WHERE CCID = ?", "Cost Centre is associated with "},
                {"SELECT VchNo FROM tblService WHERE CCID = ?", "Cost Centre is associated with "},
                {"SELECT InvNo FROM tblStockJournal WHERE CCID = ?", "Cost Centre is associated with "},
            },
        .deletes = {{"DELETE FROM tblCostCentre WHERE CCID = ?", true}},
        .auditText = "Deleted CostCentre ",
        .auditWithName = true,
    });
    // The limit takes in the opening voucher type itself: 1005 is refused as a default and 1006 is
    // the first to be checked. The last check keeps a type while others name it as their parent; a
    // type that is its own parent is found by it too. The explorer is rebuilt once after the whole
    // selection, not per entry, and only if something was deleted.
    kinds.push_back(MasterKind{
        .keys = {"VoucherType"},
        .protectedUpTo = 1005,
        .mode = CheckMode::FirstHit,
        .checks =
            {
                {"SELECT ID FROM tblAttendance WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT ID FROM tblSalaryStatement WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT InvNo FROM tblSales WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT InvNo FROM tblPurchase WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT InvNo FROM tblOrder WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT VchNo FROM tblNotes WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT VchNo FROM tblService WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT InvNo FROM tblStockJournal WHERE VchTypeID = ?", "Voucher Type is associated with "},
                {"SELECT VchType FROM tblVchType WHERE ParentID = ?", "Voucher Type is associated with "},
            },
        // A voucher type that is its own parent is a base type: never removed here.
        .deletes = {{"DELETE FROM tblVchType WHERE VchTypeID <> ParentID AND VchTypeID = ?", true}},
        .auditText = "Deleted Voucher ",
        .afterWalk = AfterWalk::RebuildExplorer,
        .voucherTypeAudit = true,
    });
    // The checks with DISTINCT list a value once however many rows carry it; the others add one
    // item per row, so a salary date shared by several rows is repeated. TrDate contains "date" in
    // its name and is therefore listed as a formatted date. The tables call the employee StaffID,
    // ClassTeacherID, EmpID or SalesManID, so a new check has to pick the right column.
    kinds.push_back(MasterKind{
        .keys = {"Employee"},
        .protectedUpTo = 1,
        .mode = CheckMode::AllChecks,
        .name = {"tblEmployee", "Name", "EmpID"},
        .checks =
            {
                {"SELECT DISTINCT VchNo FROM tblDocumentHistory WHERE StaffID = ?", "Employee is associated with "},
                // The classes this member teaches, each once, whatever tblClassStudents holds.
                {"SELECT DISTINCT ClassName FROM tblClassMaster WHERE ClassTeacherID = ?",
                 "Employee is associated with class "},
                {"SELECT DISTINCT VchNo FROM tblTC WHERE StaffID = ?", "Employee is associated with "},
                {"SELECT DISTINCT VchNo FROM tblFeesReceipt WHERE StaffID = ?", "Employee is associated with "},
                {"SELECT DISTINCT VchNo FROM tblFeeTransfer WHERE StaffID = ?", "Employee is associated with "},
                {"SELECT DISTINCT VchNo FROM tblFeesJoining WHERE StaffID = ?", "Employee is associated with "},
                {"SELECT TrDate FROM tblSalaryStatement WHERE EmpID = ?",
                 "Employee is associated with SalaryStatement "},
                {"SELECT InvNo FROM tblSales WHERE SalesManID = ?", "Employee is associated with Sales "},
                {"SELECT InvNo FROM tblPurchase WHERE SalesManID = ?", "Employee is associated with Purchase "},
                {"SELECT InvNo FROM tblOrder WHERE SalesManID = ?", "Employee is associated with "},
                {"SELECT VchNo FROM tblNotes WHERE SalesManID = ?", "Employee is associated with "},
                {"SELECT VchNo FROM tblService WHERE SalesManID = ?", "Employee is associated with "},
                {"SELECT InvNo FROM tblStockJournal WHERE SalesManID = ?", "Employee is associated with "},
            },
        .deletes = {{"DELETE FROM tblEmployee WHERE EmpID = ?", true}},
        .auditText = "Deleted Employee ",
        .auditWithName = true,
    });
    // A refusal for a category called Driver reads "Category :- Driver", then "is associated with
    // ", then the first names of its employees, each followed by a comma.
    kinds.push_back(MasterKind{
        .keys = {"EmployeeCategory"},
        .mode = CheckMode::FirstHit,
        .label = "Category :- ",
        .name = {"tblPayCategories", "Category", "CategoryID"},
        .checks = {{"SELECT FirstName FROM tblEmployee WHERE CategoryID = ?", "is associated with ", true}},
        .deletes = {{"DELETE FROM tblPayCategories WHERE CategoryID = ?", true}},
        .auditText = "Deleted employee category ",
        .auditWithName = true,
    });
    // Users 1 and 2 are refused as defaults. The check is not a named one, so the refusal starts
    // with the heading and goes on with the voucher numbers.
    kinds.push_back(MasterKind{
        .keys = {"User"},
        .protectedUpTo = 2,
        .mode = CheckMode::FirstHit,
        .checks = {{"SELECT VchNo FROM tblNotes WHERE UserID = ?",
                    "User is associated with Receipt Payment Journal Contra "}},
        .deletes = {{"DELETE FROM tblUserMaster WHERE UserID = ?", true}},
        .auditText = "Deleted User",
    });
    // Ids 1 and 2 are protected here as well. Members refer to the group as GroupID while its own
    // key is ID, so the check and the delete use different columns. A group can go once its last
    // user has been moved or deleted.
    kinds.push_back(MasterKind{
        .keys = {"User Group"},
        .protectedUpTo = 2,
        .mode = CheckMode::FirstHit,
        .label = "User Group :- ",
        .name = {"tblUserGroupMaster", "GroupName", "ID"},
        .checks = {{"SELECT UserName FROM tblUserMaster WHERE GroupID = ?", "is associated with ", true}},
        .deletes = {{"DELETE FROM tblUserGroupMaster WHERE ID = ?", true}},
        .auditText = "Deleted User group : ",
        .auditWithName = true,
    });
    // The scheme's id may stand in several rows, which is why judgeEntry asks for more than zero
    // rows removed and not for exactly one. The name comes from a single lookup made before the
    // delete, as the audit row still needs it afterwards.
    kinds.push_back(MasterKind{
        .keys = {"SmsScheme"},
        .mode = CheckMode::FirstHit,
        .label = "SmsScheme :- ",
        .name = {"tbltransSMSScheme", "SMSName", "SMSSchID"},
        .checks = {{"SELECT LName FROM tblLedger WHERE SMSSchID = ?", "is associated with ", true}},
        // One row per sending scenario: all of them go.
        .deletes = {{"DELETE FROM tbltransSMSScheme WHERE SMSSchID = ?", true}},
        .auditText = "Deleted smsscheme ",
        .auditWithName = true,
    });

    // School kinds: no default rows, plain pieces, the first hit ends the checks.
    kinds.push_back(MasterKind{
        .keys = {"Admission"},
        .checks =
            {
                {"SELECT StudentID FROM tblClassStudents WHERE StudentID = ?",
                 "This Student is associated with Class "},
                {"SELECT StudentID FROM tblFeesJoining WHERE StudentID = ?",
                 "This Student is associated with FeesJoining "},
                {"SELECT StudentID FROM tblBusJoining WHERE StudentID = ?",
                 "This Student is associated with BusJoining "},
                {"SELECT StudentID FROM tblFeesReceipt WHERE StudentID = ?",
                 "This Student is associated with FeesReceipt "},
                // A student without a ledger has no documents of its own: ledger 0 is where
                // every opening's mirrored line stands, and it would keep any such student.
                {"SELECT InvNo FROM tblSales WHERE LedgerID = ? AND LedgerID > 0",
                 "This Student is associated with Sales (InvNo s are) ", false, studentLedger},
                {"SELECT InvNo FROM tblPurchase WHERE LedgerID = ? AND LedgerID > 0",
                 "This Student is associated with Purchase (InvNo s are) ", false, studentLedger},
                {"SELECT DrLID FROM tblVoucher WHERE DrLID = ? AND DrLID > 0",
                 "This Student is associated with Vouchers ", false, studentLedger},
            },
        .deletes =
            {
                {"DELETE FROM tblStudent WHERE StudentID = ?", true},
                // The student's customer ledger goes with the student.
                {"DELETE FROM tblLedger WHERE LID = ?", false, studentLedger},
            },
        .auditText = "Deleted Students ",
        .student = true,
    });
    // The students hold the category as StudentCategoryID, the category table as CategoryID. The
    // list shows the ids of the students that keep it.
    kinds.push_back(MasterKind{
        .keys = {"Student Category"},
        .checks = {{"SELECT StudentID FROM tblStudent WHERE StudentCategoryID = ?",
                    "This Student Category is associated with Student "}},
        .deletes = {{"DELETE FROM tblStudentCategory WHERE CategoryID = ?", true}},
        .auditText = "Deleted Student Categories ",
    });
    // What refuses a deletion is that a row comes back, not what the selected column holds: a
    // joining with a bus fee of 0 keeps the template just the same.
    kinds.push_back(MasterKind{
        .keys = {"Concession Template"},
        .checks =
            {
                {"SELECT BusFees FROM tblBusJoining WHERE ConcessionID = ?",
                 "This concession template is associated with Bus Joining "},
                {"SELECT ConcessionID FROM tblFeesJoining WHERE ConcessionID = ?",
                 "This concession template is associated with FeesJoining "},
            },
        .deletes = {{"DELETE FROM tblConcessionTemplate WHERE ConcessionID = ?", true}},
        .auditText = "Deleted Concesion template ",
    });
    // The order of the two deletes matters, because the subquery finds the ledger through the
    // head's own row. For head 7 with LedgerID 230, ledger 230 goes first and head 7 second; the
    // other way round the subquery would find nothing and the ledger would stay. If the head turns
    // out to be gone already, nothing is committed.
    kinds.push_back(MasterKind{
        .keys = {"Fees Head"},
        .checks =
            {
                {"SELECT FeesID FROM tblFeesReceiptDetails WHERE FeesID = ?",
                 "This Fees Head is associated with tblFeesReceiptDetails "},
                {"SELECT FeesID FROM tblFeesStructureDetails WHERE FeesID = ?",
                 "This Fees Head is associated with tblFeesStructureDetails "},
                {"SELECT FeesID FROM tblFeesJoining WHERE FeesID = ?",
                 "This Fees Head is associated with tblFeesJoining "},
                {"SELECT FeesID FROM tblBusJoining WHERE FeesID = ?",
                 "This Fees Head is associated with tblBusJoining "},
            },
        .deletes =
            {
                // The head's income ledger first, while the head still names it.
                {"DELETE FROM tblLedger WHERE LID = (SELECT LedgerID FROM tblFees WHERE FeesID = ?)"},
                {"DELETE FROM tblFees WHERE FeesID = ?", true},
            },
        .auditText = "Deleted fee head ",
    });
    // The detail lines are found by the structure's id alone, so they can go after their head row.
    // Only the first statement decides whether the structure counts as deleted; one without detail
    // lines is still a success. Classes refer to the structure as DefFeeID, the other tables as
    // FSID.
    kinds.push_back(MasterKind{
        .keys = {"Fees Structure"},
        .checks =
            {
                {"SELECT FSID FROM tblFeesJoining WHERE FSID = ?",
                 "This Fees Structure is associated with fees joining "},
                {"SELECT FSID FROM tblFeesReceiptDetails WHERE FSID = ?",
                 "This Fees Structure is associated with tblFeesReceiptDetails "},
                {"SELECT FSID FROM tblCourse WHERE FSID = ?", "This Fees Structure is associated with tblCourse "},
                {"SELECT DefFeeID FROM tblClassMaster WHERE DefFeeID = ?",
                 "This Fees Structure is associated with tblClassMaster "},
            },
        .deletes =
            {
                {"DELETE FROM tblFeesStructure WHERE FSID = ?", true},
                {"DELETE FROM tblFeesStructureDetails WHERE FSID = ?"},
            },
        .auditText = "Deleted fees structure ",
    });
    // Each check returns the subject's own id once per referring row, so subject 8 used in three
    // rows is listed as "8,8,8,". The heading tells the user which table to look in.
    kinds.push_back(MasterKind{
        .keys = {"Subject"},
        .checks =
            {
                {"SELECT SubjectID FROM tblQuestionPaper WHERE SubjectID = ?",
                 "This Subject is associated with tblQuestionPaper "},
                {"SELECT SubjectID FROM tblExamTemplate WHERE SubjectID = ?",
                 "This Subject is associated with tblExamTemplate "},
                {"SELECT SubjectID FROM tblMarkListDetails WHERE SubjectID = ?",
                 "This Subject is associated with tblMarkListdetails "},
                {"SELECT SubjectID FROM tblPromotionDetails WHERE SubjectID = ?",
                 "This Subject is associated with tblPromotiondetails "},
                {"SELECT SubjectID FROM tblClassSubject WHERE SubjectID = ?",
                 "This Subject is associated with tblClassSubject "},
                {"SELECT SubjectID FROM tblCourseDetail WHERE SubjectID = ?",
                 "This Subject is associated with tblCourseDetail "},
            },
        .deletes = {{"DELETE FROM tblSubject WHERE SubjectID = ?", true}},
        .auditText = "Deleted Subject ",
    });
    // Courses are checked before students, so a university used by both is reported for its
    // courses first.
    kinds.push_back(MasterKind{
        .keys = {"Accredited University"},
        .checks =
            {
                {"SELECT UniversityID FROM tblCourse WHERE UniversityID = ?",
                 "This University is associated with tblCourse "},
                {"SELECT UniversityID FROM tblStudent WHERE UniversityID = ?",
                 "This University is associated with tblStudent "},
            },
        .deletes = {{"DELETE FROM tblUniversity WHERE UniversityID = ?", true}},
        .auditText = "Deleted Accredited University ",
    });
    // A row of tblDocumentHistory keeps more than the document: the same table is also checked for
    // employees and semesters, and it is one of the student's daily record tables.
    kinds.push_back(MasterKind{
        .keys = {"Document"},
        .checks =
            {
                {"SELECT DocumentID FROM tblCourseDocuments WHERE DocumentID = ?",
                 "This Document is associated with tblCourseDocuments "},
                {"SELECT DocumentID FROM tblDocumentHistory WHERE DocumentID = ?",
                 "This Document is associated with tblDocumentHistory "},
            },
        .deletes = {{"DELETE FROM tblDocument WHERE DocumentID = ?", true}},
        .auditText = "Deleted Document ",
    });
    // Only courses hold a category, so it can go as soon as they have been given another or
    // deleted.
    kinds.push_back(MasterKind{
        .keys = {"CourseCategory"},
        .checks = {{"SELECT CourseCategoryID FROM tblCourse WHERE CourseCategoryID = ?",
                    "This Course Category is associated with tblCourse "}},
        .deletes = {{"DELETE FROM tblCourseCategory WHERE CourseCategoryID = ?", true}},
        .auditText = "Deleted course category ",
    });
    // tblCourseDetail is deliberately absent from the checks: its rows are part of the course and
    // go with it, and a check on them would keep every course that has any. Removing them also
    // frees the semesters and subjects they name, which those kinds check for.
    kinds.push_back(MasterKind{
        .keys = {"Course"},
        .checks =
            {
                {"SELECT CourseID FROM tblClassMaster WHERE CourseID = ?",
                 "This Course is associated with tblClassMaster "},
                {"SELECT CourseID FROM tblExamTemplate WHERE CourseID = ?",
                 "This Course is associated with tblExamTemplate "},
                {"SELECT CourseID FROM tblStudent WHERE CourseID = ?", "This Course is associated with tblStudent "},
            },
        .deletes =
            {
                {"DELETE FROM tblCourse WHERE CourseID = ?", true},
                // The course's semesters and subjects.
                {"DELETE FROM tblCourseDetail WHERE CourseID = ?"},
            },
        .auditText = "Deleted course ",
    });
    // The fee receipts call the semester FJSemID, all the other tables here SemesterID. A semester
    // named in a course is reported for tblCourseDetail even when attendance or fees use it as
    // well, because that check comes first.
    kinds.push_back(MasterKind{
        .keys = {"Semester"},
        .checks =
            {
                {"SELECT SemesterID FROM tblCourseDetail WHERE SemesterID = ?",
                 "This Semester is associated with tblCourseDetail "},
                {"SELECT SemesterID FROM tblClassStudents WHERE SemesterID = ?",
                 "This Semester is associated with tblClassStudents "},
                {"SELECT FJSemID FROM tblFeesReceiptDetails WHERE FJSemID = ?",
                 "This Semester is associated with tblFeesReceiptDetails "},
                {"SELECT SemesterID FROM tblDocumentHistory WHERE SemesterID = ?",
                 "This Semester is associated with tblDocumentHistory "},
                {"SELECT SemesterID FROM tblBusJoining WHERE SemesterID = ?",
                 "This Semester is associated with tblBusJoining "},
                {"SELECT SemesterID FROM tblFeesJoining WHERE SemesterID = ?",
                 "This Semester is associated with tblFeesJoining "},
                {"SELECT SemesterID FROM tblWorkingDays WHERE SemesterID = ?",
                 "This Semester is associated with tblWorkingDays "},
                {"SELECT SemesterID FROM tblAttendance WHERE SemesterID = ?",
                 "This Semester is associated with tblAttendance "},
            },
        .deletes = {{"DELETE FROM tblSemester WHERE SemesterID = ?", true}},
        .auditText = "Deleted Semester ",
    });
    // Without checks judgeEntry goes straight to the delete, so a department fails only when its
    // row is gone or the database raises an error.
    kinds.push_back(MasterKind{
        .keys = {"Department"},
        .deletes = {{"DELETE FROM tblDepartment WHERE DepartmentID = ?", true}},
        .auditText = "Deleted Department ",
    });
    // The own row may come second: judgeEntry looks at the result after all statements have run.
    // If the template's row is missing, the transaction is left uncommitted and the pictures
    // deleted just before are kept.
    kinds.push_back(MasterKind{
        .keys = {"Certificate Template"},
        .checks = {{"SELECT TemplateID FROM tblTC WHERE TemplateID = ?",
                    "This Certificate Template is associated with tblTC "}},
        .deletes =
            {
                // The template's pictures.
                {"DELETE FROM tblImageData WHERE TemplateID = ?"},
                {"DELETE FROM tblTemplate WHERE TemplateID = ?", true},
            },
        .auditText = "Deleted Certificate Template ",
    });
    // Routes hold the stops, so the rows of tblBusRoute that use a stop have to go before the stop
    // can.
    kinds.push_back(MasterKind{
        .keys = {"Bus Stop"},
        .checks = {{"SELECT StopID FROM tblBusRoute WHERE StopID = ?",
                    "This Bus Stop is associated with tblBusRoute "}},
        .deletes = {{"DELETE FROM tblBusStop WHERE StopID = ?", true}},
        .auditText = "Deleted BusStop ",
    });
    // Deleting by RouteID removes every tblBusRoute row of the route, and with them the references
    // that keep its stops.
    kinds.push_back(MasterKind{
        .keys = {"Bus Route"},
        .checks = {{"SELECT RouteID FROM tblBusJoining WHERE RouteID = ?",
                    "This Bus Route is associated with tblBusJoining "}},
        .deletes = {{"DELETE FROM tblBusRoute WHERE RouteID = ?", true}},
        .auditText = "Deleted BusRoute ",
    });
    // One joining can name a carrier in two columns, and AllChecks reports both. Carrier 4 found
    // in two rows as CarrierIDFN and in one as CarrierIDAN gives the heading twice, with "4,4,"
    // and then "4,".
    kinds.push_back(MasterKind{
        .keys = {"Carrier"},
        .mode = CheckMode::AllChecks,
        .checks =
            {
                {"SELECT CarrierIDFN FROM tblBusJoining WHERE CarrierIDFN = ?",
                 "This Carrier is associated with BusJoining "},
                {"SELECT CarrierIDAN FROM tblBusJoining WHERE CarrierIDAN = ?",
                 "This Carrier is associated with BusJoining "},
            },
        .deletes = {{"DELETE FROM tblCarrier WHERE CarrierID = ?", true}},
        .auditText = "Deleted carrier ",
    });
    // The list shows question names instead of ids, so the user can see which questions to
    // reclassify or delete first.
    kinds.push_back(MasterKind{
        .keys = {"Question Classification"},
        .checks = {{"SELECT QuestionName FROM tblQuestionMaster WHERE ClassificationID = ?",
                    "This classification is associated with QuestionMaster "}},
        .deletes = {{"DELETE FROM tblClassification WHERE ClassificationID = ?", true}},
        .auditText = "Deleted Classification ",
    });
    // Papers store their questions as one text, so the check needs a LIKE on the padded list in
    // place of a plain comparison. The paper numbers are listed. As in the account group's check,
    // the SQL has no "?" before %1 is filled in, and the binder has to supply the value.
    kinds.push_back(MasterKind{
        .keys = {"Question"},
        .checks = {{"SELECT VchNo FROM tblQuestionPaper WHERE %1", "This question is associated with QuestionPaper ",
                    false, oneOfTheQuestions, "',' || QuestionIDs || ','"}},
        .deletes = {{"DELETE FROM tblQuestionMaster WHERE QuestionID = ?", true}},
        .auditText = "Deleted Question ",
    });
    return kinds;
}

} // namespace

// The reference, and pointers to the kinds in it, stay valid for the rest of the program because
// the vector is never changed after it is built.
const std::vector<MasterKind> &MasterKinds()
{
    // Built on the first call, not at program start; the language guarantees that this happens
    // once even if two threads arrive together.
    static const std::vector<MasterKind> kinds = buildKinds();
    return kinds;
}

// Returns a pointer into the shared table, which the caller must not delete. A null result is an
// ordinary outcome: DeleteMasters then deletes nothing and tells the user so.
const MasterKind *FindMasterKind(const QString &key)
{
    // The whole key has to match, case included: "Course" does not find "CourseCategory", and
    // "supplier" finds nothing although both "Supplier" and "SUPPLIER" are listed.
    for (const MasterKind &kind : MasterKinds())
        if (kind.keys.contains(key, Qt::CaseSensitive))
            return &kind;
    return nullptr;
}

// studentKeptSilently goes through these tables once the reference checks have found nothing and
// before the first delete. It queries each by StudentID, so a table added here must have that
// column.
const QStringList &StudentDailyRecordTables()
{
    // The order affects only how soon a match ends the search. A student kept by any of these adds
    // no text to the failure message, so a table whose rows the user should hear about belongs in
    // the Admission checks instead.
    static const QStringList tables{"tblAttendance", "tblMarkListDetails", "tblPromotionDetails", "tblDocumentHistory",
                                    "tblOpening"};
    return tables;
}

} // namespace tavrin::periodend
