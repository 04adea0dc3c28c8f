/*
 * Reads the pick lists of the fee report selector. Each reader passes one fixed SELECT to
 * entries(), which runs it on the company connection and turns the rows into pick entries. The
 * queries share one shape, the id in the first column and the text in the second, and nothing is
 * cached, so each call reads the database again.
 */
#include "FeeReportSources.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QStringList>

namespace tavrin::schoolreports::feereportsources {

namespace {

// Values that vary go through binds, one for each question mark in order. The statement is read as
// Latin-1, so its text should stay plain ASCII.
QList<shell::PickEntry> entries(db::Connection &company, const char *sql, const QVariantList &binds = {})
{
    return shell::PickEntries(company.query(QString::fromLatin1(sql), binds));
}

} // namespace

QList<shell::PickEntry> ActiveClasses(db::Connection &company)
{
    // A class whose Deactive is NULL counts as in use.
    return entries(company,
                   "SELECT DISTINCT ClassID, ClassName FROM tblClassMaster "
                   "WHERE COALESCE(Deactive, 0) = 0 ORDER BY ClassName");
}

QList<shell::PickEntry> Courses(db::Connection &company)
{
    return entries(company, "SELECT DISTINCT CourseID, CourseName FROM tblCourse ORDER BY CourseName");
}

QList<shell::PickEntry> CourseCategories(db::Connection &company)
{
    return entries(company,
                   "SELECT DISTINCT CourseCategoryID, CourseCategoryName FROM tblCourseCategory "
                   "ORDER BY CourseCategoryName");
}

QList<shell::PickEntry> ReceiptUsers(db::Connection &company)
{
    // The constant 0 fills the id column, so DISTINCT works on the user name alone and a user with
    // fifty receipts is listed once. Callers must tell these entries apart by text.
    return entries(company, "SELECT DISTINCT 0 AS ClassID, UserName FROM tblFeesReceipt ORDER BY UserName");
}

QList<shell::PickEntry> Students(db::Connection &company)
{
    return entries(company, "SELECT DISTINCT StudentID, AdmissionNo FROM tblStudent ORDER BY AdmissionNo");
}

QList<shell::PickEntry> FeeHeads(db::Connection &company)
{
    return entries(company, "SELECT DISTINCT FeesID, FeesName FROM tblFees ORDER BY FeesName");
}

QList<shell::PickEntry> MonthlyFeeHeads(db::Connection &company)
{
    return entries(company,
                   "SELECT DISTINCT FeesID, FeesName FROM tblFees WHERE CollectionPeriod = ? ORDER BY FeesName",
                   {QStringLiteral("Monthly")});
}

QList<shell::PickEntry> ReceiptPeriods(db::Connection &company)
{
    // As with the receipt users, the constant id leaves one entry for each different period.
    return entries(company, "SELECT DISTINCT 0 AS FeesID, Period FROM tblFeesReceiptDetails ORDER BY Period");
}

QList<shell::PickEntry> ConcessionTemplates(db::Connection &company)
{
    return entries(company,
                   "SELECT DISTINCT ConcessionID, ConcessionName FROM tblConcessionTemplate "
                   "ORDER BY ConcessionName");
}

QList<shell::PickEntry> Carriers(db::Connection &company)
{
    return entries(company, "SELECT DISTINCT CarrierID, CarrierName FROM tblCarrier ORDER BY CarrierName");
}

QList<shell::PickEntry> SemestersWithMembers(db::Connection &company, qint64 classId)
{
    // The join gives one row per membership, and DISTINCT reduces thirty members of one semester
    // to a single entry. Deactivated memberships are not filtered out here.
    return entries(company,
                   "SELECT DISTINCT tblSemester.SemesterID, COALESCE(tblSemester.Semester, '0') AS Semester "
                   "FROM tblSemester, tblClassStudents "
                   "WHERE tblSemester.SemesterID = tblClassStudents.SemesterID AND tblClassStudents.ClassID = ? "
                   "ORDER BY Semester",
                   {classId});
}

} // namespace tavrin::schoolreports::feereportsources
