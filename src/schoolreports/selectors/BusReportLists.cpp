/*
 * Builds the bus report selector's pick lists and the SQL text of three rider lists. The pick
 * lists run at once on the company connection, while the rider lists are only composed here and
 * handed back as a BusListQuery for the caller to run. Placeholders are positional, so each helper
 * appends its condition and its values in the same step, and the order of the helper calls fixes
 * the order of the binds. The period and carrier conditions serve the class-wise and course-wise
 * lists; the whole-school list uses neither.
 */
#include "BusReportLists.h"

#include "schoolreports/SchoolReportFrame.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::schoolreports {

namespace {

// The riders' common filter: students still on the rolls.
const QString OnRolls = QStringLiteral(" COALESCE(tblStudent.StudentTransferred, 0) = 0"
                                       " AND COALESCE(tblStudent.Deactive, 0) = 0");

// A joining rides in the period when its months overlap it: a school year's joining counts
// for any period inside the year, and one without a to-date runs on.
void addOverlap(QString &sql, QVariantList &binds, const BusListCriteria &criteria)
{
    // The two bounds cross: the joining's start is held against the period's end, and its end
    // against the period's start, so the binds go in as to, then from. For a period of 1 to 30
    // June, a joining of 15 May to 10 June passes, since 15 May <= 30 June and 10 June >= 1 June;
    // one that ended on 31 May does not.
    sql += QStringLiteral(" AND tblBusJoining.FromDate <= ?"
                          " AND (tblBusJoining.ToDate IS NULL OR tblBusJoining.ToDate >= ?)");
    binds << criteria.to << criteria.from;
}

void addCarrier(QString &sql, QVariantList &binds, const BusListCriteria &criteria)
{
    if (criteria.carrierId <= 0)
        return;
    // The parentheses keep the OR inside this one condition; without them a match on the afternoon
    // bus would bypass the filters before it. There are two placeholders, so the one id is bound
    // twice: carrier 7 adds 7, 7.
    sql += QStringLiteral(" AND (tblBusJoining.CarrierIDFN = ? OR tblBusJoining.CarrierIDAN = ?)");
    binds << criteria.carrierId << criteria.carrierId;
}

// The class of the table's rows, and the semester of the semester column, when a class is
// chosen; nothing for all classes, whatever semester is chosen.
void addClass(QString &sql, QVariantList &binds, const BusListCriteria &criteria, const QString &classTable,
              const QString &semesterColumn)
{
    if (criteria.classId <= 0)
        return;
    // Table and column names are joined into the text because a placeholder can stand only for a
    // value; the callers here pass fixed names, and the ids are bound.
    sql += QStringLiteral(" AND ") + classTable + QStringLiteral(".ClassID = ?");
    binds << criteria.classId;
    if (criteria.semesterId > 0) {
        sql += QStringLiteral(" AND ") + semesterColumn + QStringLiteral(" = ?");
        binds << criteria.semesterId;
    }
}

// A joining's buses and stop; a rider of one way only keeps the other bus empty.
const QString BusJoins = QStringLiteral(
    " LEFT JOIN tblCarrier tblCarrierFN ON tblCarrierFN.CarrierID = tblBusJoining.CarrierIDFN"
    " LEFT JOIN tblCarrier tblCarrierAN ON tblCarrierAN.CarrierID = tblBusJoining.CarrierIDAN"
    " LEFT JOIN tblBusStop ON tblBusStop.StopID = tblBusJoining.BusStopID");

} // namespace

QList<shell::PickEntry> BusClassList(db::Connection &company)
{
    // Ordering by the id after the name gives classes of the same name a fixed order; each stays a
    // separate entry.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT ClassID, ClassName FROM tblClassMaster ORDER BY ClassName, ClassID")));
}

QList<shell::PickEntry> BusCourseList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT CourseID, CourseName FROM tblCourse ORDER BY CourseName, CourseID")));
}

QList<shell::PickEntry> BusCarrierList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT CarrierID, CarrierName FROM tblCarrier ORDER BY CarrierName, CarrierID")));
}

QList<shell::PickEntry> BusClassSemesters(db::Connection &company, qint64 classId)
{
    QList<shell::PickEntry> semesters = shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT s.SemesterID, s.Semester"
                       " FROM tblClassStudents cs INNER JOIN tblSemester s ON s.SemesterID = cs.SemesterID"
                       " WHERE cs.ClassID = ? AND COALESCE(cs.Deactive, 0) = 0"
                       " ORDER BY s.Semester, s.SemesterID"),
        {classId}));
    // Only a null text is replaced; an empty text that is not null stays as it is.
    for (shell::PickEntry &semester : semesters)
        if (semester.text.isNull())
            semester.text = QStringLiteral("0");
    return semesters;
}

// VchNo is among the selected columns, so DISTINCT does not merge a student's separate joinings:
// two vouchers overlapping the period give two rows. Student and class are inner joins, so a
// joining without either is dropped, while the left joins of BusJoins keep one without a bus or
// stop.
BusListQuery ClassWiseBusStudents(const BusListCriteria &criteria)
{
    BusListQuery list;
    list.sql = QStringLiteral("SELECT DISTINCT tblBusJoining.VchNo, tblStudent.AdmissionNo, ") + FullNameExpression()
        + QStringLiteral(" AS StudentName, tblClassMaster.ClassName, tblCarrierFN.CarrierName AS BusNoFN,"
                         " tblCarrierAN.CarrierName AS BusNoAN, tblBusStop.StopName"
                         " FROM tblBusJoining"
                         " INNER JOIN tblStudent ON tblStudent.StudentID = tblBusJoining.StudentID"
                         " INNER JOIN tblClassMaster ON tblClassMaster.ClassID = tblBusJoining.ClassID")
        + BusJoins + QStringLiteral(" WHERE") + OnRolls;
    // The class, carrier and period conditions each start with AND, so they can follow only once
    // OnRolls has opened the WHERE.
    addClass(list.sql, list.binds, criteria, QStringLiteral("tblClassMaster"),
             QStringLiteral("tblBusJoining.SemesterID"));
    addCarrier(list.sql, list.binds, criteria);
    addOverlap(list.sql, list.binds, criteria);
    list.sql += QStringLiteral(" ORDER BY StudentName, AdmissionNo");
    return list;
}

// The course is reached through the joining's class. There is no DISTINCT, so a student with two
// overlapping joinings is listed twice, and the class and semester of the criteria are not looked
// at.
BusListQuery CourseWiseBusStudents(const BusListCriteria &criteria)
{
    BusListQuery list;
    list.sql = QStringLiteral("SELECT tblStudent.AdmissionNo, ") + FullNameExpression()
        + QStringLiteral(" AS StudentName, tblCourse.CourseName, tblCarrierFN.CarrierName AS BusNoFN,"
                         " tblCarrierAN.CarrierName AS BusNoAN"
                         " FROM tblBusJoining"
                         " INNER JOIN tblStudent ON tblStudent.StudentID = tblBusJoining.StudentID"
                         " INNER JOIN tblClassMaster ON tblClassMaster.ClassID = tblBusJoining.ClassID"
                         " INNER JOIN tblCourse ON tblCourse.CourseID = tblClassMaster.CourseID")
        + BusJoins + QStringLiteral(" WHERE") + OnRolls;
    if (criteria.courseId > 0) {
        list.sql += QStringLiteral(" AND tblClassMaster.CourseID = ?");
        list.binds << criteria.courseId;
    }
    addCarrier(list.sql, list.binds, criteria);
    addOverlap(list.sql, list.binds, criteria);
    list.sql += QStringLiteral(" ORDER BY StudentName, AdmissionNo");
    return list;
}

BusListQuery AllStudentsBusList(const BusListCriteria &criteria)
{
    // The class and semester stand in the join conditions: the membership and the joinings
    // are those of the class, while a student without a joining of it still comes through.
    const QString semester = QStringLiteral("tblClassStudents.SemesterID");
    BusListQuery list;
    list.sql = QStringLiteral("SELECT DISTINCT ") + FullNameExpression()
        + QStringLiteral(" AS StudentName, tblStudent.AdmissionNo, tblClassMaster.ClassName,"
                         " tblCarrierFN.CarrierName AS BusNoFN, tblCarrierAN.CarrierName AS BusNoAN,"
                         " tblBusStop.StopName"
                         " FROM tblStudent"
                         " LEFT OUTER JOIN tblClassStudents ON tblClassStudents.StudentID = tblStudent.StudentID");
    // The same condition goes into three ON clauses, so its values are bound three times: class 5
    // with semester 2 gives 5, 2, 5, 2, 5, 2. The semester is that of the membership each time,
    // even for the joinings. In a WHERE, the test on tblBusJoining would drop the students without
    // a joining.
    addClass(list.sql, list.binds, criteria, QStringLiteral("tblClassStudents"), semester);
    list.sql += QStringLiteral(" INNER JOIN tblClassMaster ON tblClassMaster.ClassID = tblClassStudents.ClassID");
    addClass(list.sql, list.binds, criteria, QStringLiteral("tblClassMaster"), semester);
    list.sql += QStringLiteral(" LEFT OUTER JOIN tblBusJoining ON tblBusJoining.StudentID = tblStudent.StudentID");
    addClass(list.sql, list.binds, criteria, QStringLiteral("tblBusJoining"), semester);
    list.sql += BusJoins + QStringLiteral(" WHERE");
    // Comparing the joined column fails on the nulls of an unmatched left join, so this turns the
    // optional joining into a required one. It ends in AND because OnRolls, which starts without
    // one, follows.
    if (criteria.busOnly)
        list.sql += QStringLiteral(" tblBusJoining.StudentID = tblStudent.StudentID AND");
    list.sql += OnRolls + QStringLiteral(" ORDER BY StudentName, AdmissionNo");
    return list;
}

} // namespace tavrin::schoolreports
