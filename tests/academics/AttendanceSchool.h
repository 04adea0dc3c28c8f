#pragma once

#include "ExamSchool.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The school of ExamSchool.h, made ready for working days and attendance.
//
// Members of BSc(21/22) (1-Jun-2021 to 31-May-2022): SEM 1 from 1-Jun-2021 to 30-Nov-2021 Arun
// (1), Bindu (2), Chitra (3), and Deepak (4, transferred) and Esha (5, deactivated), who are in
// no register; SEM 2 from 1-Dec-2021 to 31-May-2022 Arun and Bindu. BCom(21/22) has none.
// Phones: Arun 9847011111 and 9847011112, Bindu only the second, 9847022222; Chitra none.
// The model company's voucher types stand: Working Days (29), Attendance (30).
//
// Registers and working days are written straight into their tables by the helpers below.
namespace tavrin::test::attendanceschool {

using namespace examschool;

inline constexpr qint64 Deepak = 4;
inline constexpr qint64 Esha = 5;
inline constexpr qint64 WorkingDaysType = 29;
inline constexpr qint64 AttendanceType = 30;
inline const QDate Sem1Start(2021, 6, 1);
inline const QDate Sem1End(2021, 11, 30);
inline const QDate Sem2Start(2021, 12, 1);
inline const QDate Sem2End(2022, 5, 31);

// Makes the student a member of the class semester from the date on.
inline void addMember(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId,
                      const QDate &start, const QDate &end)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", studentId},
            {"SemStartDate", start},
            {"SemEndDate", end},
            {"Deactive", 0}});
}

// A student admitted to BSc, with the phone numbers given (a null for none).
inline void addStudent(db::Connection &company, qint64 studentId, const char *admissionNo, const char *name,
                       const QVariant &phone, const QVariant &phone1 = {})
{
    insert(company, "tblStudent",
           {{"StudentID", studentId},
            {"AdmissionNo", admissionNo},
            {"AdmissionDate", QDate(2021, 5, 20)},
            {"StudentName", name},
            {"CourseID", BSc},
            {"StudentCategoryID", General},
            {"PhoneNo", phone},
            {"PhoneNo1", phone1},
            {"StudentTransferred", 0},
            {"Deactive", 0}});
}

inline void fill(db::Connection &company)
{
    examschool::fill(company);
    db::Transaction transaction(company);
    const struct
    {
        qint64 semester;
        QDate start;
        QDate end;
    } terms[] = {{Sem1, Sem1Start, Sem1End}, {Sem2, Sem2Start, Sem2End}};
    for (const auto &term : terms)
        company.execute(QStringLiteral("UPDATE tblClassStudents SET SemStartDate = ?, SemEndDate = ?, Deactive = 0"
                                       " WHERE SemesterID = ?"),
                        {term.start, term.end, term.semester});
    addMember(company, BScClass, Sem1, Deepak, Sem1Start, Sem1End);
    addMember(company, BScClass, Sem1, Esha, Sem1Start, Sem1End);
    const QVariant none;
    const struct
    {
        qint64 student;
        QVariant phone;
        QVariant phone1;
    } phones[] = {{Arun, "9847011111", "9847011112"}, {Bindu, none, "9847022222"}};
    for (const auto &p : phones)
        company.execute(QStringLiteral("UPDATE tblStudent SET PhoneNo = ?, PhoneNo1 = ? WHERE StudentID = ?"),
                        {p.phone, p.phone1, p.student});
    transaction.commit();
}

// One student's stored marks.
struct Mark
{
    qint64 studentId = 0;
    QString foreNoon;
    QString afterNoon;
    QString remarks;
};

// A register of BSc(21/22) SEM 1 (unless told otherwise) under voucher type 30.
struct Register
{
    qint64 id = 0;
    qint64 vchNo = 0;
    QDate date;
    QList<Mark> marks;
    qint64 classId = BScClass;
    qint64 semesterId = Sem1;
    qint64 ccId = Main;
};

inline void addRegister(db::Connection &company, const Register &r)
{
    int slNo = 0;
    for (const Mark &mark : r.marks)
        insert(company, "tblAttendance",
               {{"ID", r.id},
                {"VchNo", r.vchNo},
                {"ClassID", r.classId},
                {"SLNO", ++slNo},
                {"StudentID", mark.studentId},
                {"VchDate", r.date},
                {"ForeNoon", mark.foreNoon},
                {"AfterNoon", mark.afterNoon},
                {"CCID", r.ccId},
                {"VchtypeID", AttendanceType},
                {"SemesterID", r.semesterId},
                {"Remarks", mark.remarks},
                {"SubjectID", 0},
                {"blnSubjectWise", 0}});
}

// One class semester's working days in a month.
struct Days
{
    qint64 classId = BScClass;
    qint64 semesterId = Sem1;
    double workingDays = 0;
};

// A working-days voucher for the month of the date (its first day is stored) under type 29.
struct WorkingDays
{
    qint64 id = 0;
    qint64 vchNo = 0;
    QDate month;
    QList<Days> rows;
    qint64 ccId = Main;
    QDate vchDate = QDate(2021, 6, 1);
};

inline void addWorkingDays(db::Connection &company, const WorkingDays &w)
{
    int slNo = 0;
    for (const Days &row : w.rows)
        insert(company, "tblWorkingDays",
               {{"id", w.id},
                {"VchNo", w.vchNo},
                {"VchDate", w.vchDate},
                {"ClassID", row.classId},
                {"SemesterID", row.semesterId},
                {"Date", QDate(w.month.year(), w.month.month(), 1)},
                {"SLNO", ++slNo},
                {"WorkingDays", row.workingDays},
                {"CCID", w.ccId},
                {"VchtypeID", WorkingDaysType}});
}

} // namespace tavrin::test::attendanceschool
