#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
}

// What the student report selector offers and builds itself: its report tree, the criteria
// each report needs, the lists its boxes offer, and the four student lists it runs through the
// report window's list report (every value bound, so one query text serves both engines; what
// the text of a cell needs beyond the query is done here, on the drawn grid).
namespace tavrin::schoolreports::studentreport {

// ---- The tree ------------------------------------------------------------------------------

inline const QString RootStudents = QStringLiteral("StudentReports");
inline const QString RootAttendance = QStringLiteral("AttendanceReports");
inline const QString RootCertificates = QStringLiteral("CertificateReports");

inline const QString NodeAdmissionSummary = QStringLiteral("Admission Summary");
inline const QString NodeAdmissionCourseWise = QStringLiteral("Admission Course Wise");
inline const QString NodeStudentClassCourseWise = QStringLiteral("Student Class Course Wise");
inline const QString NodeClassStudents = QStringLiteral("Class Students");
inline const QString NodeTcSummary = QStringLiteral("TC Summary");
inline const QString NodeDeactive = QStringLiteral("Deactive");
inline const QString NodeClassAttendanceSummary = QStringLiteral("ClassWiseAttendanceSummary");
inline const QString NodeClassAttendanceDetail = QStringLiteral("ClassWiseAttendanceDetail");
inline const QString NodeStudentAttendanceDetail = QStringLiteral("StudentWiseAttendanceDetail");
inline const QString NodeMusterRoll = QStringLiteral("MusterRoll");
inline const QString NodeStudentCertificateStock = QStringLiteral("StudentWiseCertificateStock");
inline const QString NodeCertificateWiseStock = QStringLiteral("CertificateWiseStock");

struct TreeNode
{
    QString key;
    QString text;
};

struct TreeRoot
{
    // A root's text is its key.
    QString key;
    QList<TreeNode> leaves;
};

QList<TreeRoot> ReportTree();

// ---- Criteria --------------------------------------------------------------------------------

enum class Dates { None, Both, ToOnly };
// What the course box holds for a report.
enum class CourseBox { Hidden, Courses, ActiveClasses, ActiveClassesWithAll, DocumentsWithAll };
enum class StudentBox { Hidden, ByAdmissionNoAndName, ByAdmissionNo };
// What the box that otherwise holds the mode of payment holds.
enum class SecondBox { Hidden, OptionalSubjects, Genders };

struct LeafCriteria
{
    Dates dates = Dates::None;
    CourseBox course = CourseBox::Hidden;
    // The course box's label, and what its message calls a missing choice.
    QString courseLabel;
    QString courseMissing;
    StudentBox student = StudentBox::Hidden;
    SecondBox second = SecondBox::Hidden;
    QString secondLabel;
    bool semester = false;
    // Show reads these boxes' chosen entries: none chosen stops it.
    bool needsCourse = false;
    bool needsSemester = false;
    bool needsStudent = false;
};

// The criteria of a leaf; nothing for a root or an unknown key.
std::optional<LeafCriteria> CriteriaOf(const QString &key);

// Messages of a box Show needs with nothing chosen in it.
inline const QString SelectSemester = QStringLiteral("Please select a semester.");
inline const QString SelectStudent = QStringLiteral("Please select a student.");

// The first entry some boxes get in front of their list, with the id 0.
inline const QString AllUpper = QStringLiteral("<ALL>");
inline const QString AllMixed = QStringLiteral("<All>");

// ---- Lists of the boxes ------------------------------------------------------------------------

// Classes not deactivated, by name.
QList<shell::PickEntry> ActiveClassList(db::Connection &company);
// The genders the students have, as stored, in descending order; every entry's id is 0.
QList<shell::PickEntry> GenderList(db::Connection &company);
// Every student as "admission number - first middle last", a missing part left empty.
QList<shell::PickEntry> StudentsByAdmissionNoAndName(db::Connection &company);
// The students neither transferred nor deactivated, by admission number.
QList<shell::PickEntry> StudentsByAdmissionNo(db::Connection &company);
// The semesters in which a class has active members, by name; none for a class id below 1.
QList<shell::PickEntry> ClassSemesterList(db::Connection &company, qint64 classId);

// ---- The four lists ----------------------------------------------------------------------------

// A list report ready for the report window's list report entry.
struct StudentList
{
    QString sql;
    QVariantList binds;
    QString title;
    // The report-type key.
    QString key;
    QDate from;
    QDate to;
};

// The class students of a course whose class started in the period, by first name; an
// optional subject above 0 keeps the students who take it.
StudentList CourseWiseStudents(qint64 courseId, const QString &courseName, qint64 subjectId, const QDate &from,
                               const QDate &to);
// The active students of the active classes; a class above 0 keeps its members, and then a
// semester above 0 those of that semester; a gender other than empty keeps the students of that
// gender. The class and division texts head the list.
StudentList ClassStudents(qint64 classId, const QString &classText, qint64 semesterId, const QString &semesterText,
                          const QString &gender);
// The students who left with a transfer certificate dated in the period.
StudentList TcSummary(const QDate &from, const QDate &to);
// The deactivated students, whatever the period.
StudentList DeactivatedStudents();

// The report window's key of the class list and the deactivated list end with the window's
// name.
inline const QString WindowName = QStringLiteral("frmStudentReport");

// The address column: line feeds taken out, carriage returns made commas.
void JoinAddressLines(ui::FlexGrid &grid, int column);
// A transfer date beside an empty transfer number is left blank.
void BlankDatesWithoutTransferNo(ui::FlexGrid &grid, int transferNoColumn, int transferDateColumn);
// A column headed by the heading put in front of the others, numbering the rows below the
// heading from 1.
void PrependSerialColumn(ui::FlexGrid &grid, const QString &heading);
// Column 0 numbered from 1 in every row below the heading.
void NumberRows(ui::FlexGrid &grid);

// The column widths (fractions of the grid's width) and date columns of the four lists.
inline const QList<double> CourseWiseWidths{0.05, 0.08, 0.2, 0.1, 0.2};
inline const QString ClassStudentsFormat = QStringLiteral(
    "<SlNo|<AdmissionNo|<RegistrationNo|<StudentName|<Address|<Gender|<PhoneNo|<FatherName|<MotherName|"
    "<LocalGuardian|<Relegion|<Caste|<DOB");
inline const QList<double> ClassStudentsWidths{0.05, 0.15, 0.15, 0.1, 0.2, 0.1, 0.15, 0.1, 0.15, 0.1, 0.1, 0.1, 0.1, 0};
inline const QString ClassStudentsDates = QStringLiteral("12");
inline const QList<double> TcSummaryWidths{0.05, 0.1, 0.2, 0.1, 0.1, 0.1, 0.1, 0.2, 0};
inline const QList<double> DeactiveWidths{0.05, 0.1, 0.2, 0.1, 0.1, 0.1, 0, 0.2, 0};
inline const QString TransferDates = QStringLiteral("1,6");

} // namespace tavrin::schoolreports::studentreport
