#pragma once

#include "ClassSchool.h"

// The school of ClassSchool.h with the subjects its classes are taught, for timetables.
//
// Teachers (teaching category): Anil (1, code T1), Beena (2, T2), and Deepa (4, T3); Clerk (3, O1)
// teaches nothing. Subject priorities: Physics 1, Chemistry 2, Maths 3.
// BSc(21/22) (class teacher Anil), SEM 1: Physics by Anil, 6 periods a week, the class
// teacher's subject; Chemistry by Beena, 4; SEM 2: Maths by Deepa, 3.
// BCom(21/22) (class teacher Beena), SEM 1: Maths by Beena, 5, the class teacher's subject;
// Physics by Anil, 4.
// Write more with addClassSubject.
namespace tavrin::test::timetableschool {

using namespace classschool;

inline constexpr qint64 Deepa = 4;
inline constexpr qint64 TimeTableType = 31;

inline void addClassSubject(db::Connection &company, qint64 classId, qint64 semesterId, qint64 subjectId,
                            qint64 teacherId, int periodsInAWeek, bool classTeachers = false)
{
    insert(company, "tblClassSubject",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"SubjectID", subjectId},
            {"TeacherID", teacherId},
            {"PeriodsInAweek", periodsInAWeek},
            {"blnClassTeacher", classTeachers ? 1 : 0}});
}

inline void fill(db::Connection &company)
{
    classschool::fill(company);
    insert(company, "tblEmployee",
           {{"EmpID", Deepa}, {"EmpCode", "T3"}, {"Name", "Deepa"}, {"FirstName", "Deepa"}, {"categoryid", 1}});
    for (const auto &[subject, priority] : {std::pair{Physics, 1}, {Chemistry, 2}, {Maths, 3}})
        company.execute(QStringLiteral("UPDATE tblSubject SET SubjectPriority = ? WHERE SubjectID = ?"),
                        {priority, subject});
    company.execute(QStringLiteral("UPDATE tblClassMaster SET ClassTeacherID = ? WHERE ClassID = ?"),
                    {Anil, BScClass});
    company.execute(QStringLiteral("UPDATE tblClassMaster SET ClassTeacherID = ? WHERE ClassID = ?"),
                    {Beena, BComClass});
    addClassSubject(company, BScClass, Sem1, Physics, Anil, 6, true);
    addClassSubject(company, BScClass, Sem1, Chemistry, Beena, 4);
    addClassSubject(company, BScClass, Sem2, Maths, Deepa, 3);
    addClassSubject(company, BComClass, Sem1, Maths, Beena, 5, true);
    addClassSubject(company, BComClass, Sem1, Physics, Anil, 4);
}

} // namespace tavrin::test::timetableschool
