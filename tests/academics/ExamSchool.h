#pragma once

#include "ClassSchool.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// The small school of ClassSchool.h, made ready for examinations.
//
// Subjects are ordered Physics (priority 1), Chemistry (2), Maths (3).
// Cost centres, in place of the model company's: MAIN (1), ANNEXE (2).
// Members of BSc(21/22): SEM 1 Arun (1), Bindu (2), Chitra (3); SEM 2 Arun and Bindu. BCom(21/22)
// has none. Every student was admitted on 20-May-2021.
// The model company's voucher types stand: Exam Template (33), Mark List (34), Promotion (35).
//
// Templates, mark lists and promotions are written straight into their tables by the helpers
// below, so a test of one window needs none of the others.
namespace tavrin::test::examschool {

using namespace classschool;

inline constexpr qint64 Main = 1;
inline constexpr qint64 Annexe = 2;
inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 Chitra = 3;
inline constexpr qint64 TemplateType = 33;
inline constexpr qint64 MarkListType = 34;
inline constexpr qint64 PromotionType = 35;

inline void fill(db::Connection &company)
{
    classschool::fill(company);
    db::Transaction transaction(company);
    const QList<QPair<qint64, int>> priorities{{Physics, 1}, {Chemistry, 2}, {Maths, 3}};
    for (const auto &[subject, priority] : priorities)
        company.execute(QStringLiteral("UPDATE tblSubject SET SubjectPriority = ? WHERE SubjectID = ?"),
                        {priority, subject});
    company.execute(QStringLiteral("DELETE FROM tblCostCentre"));
    insert(company, "tblCostCentre", {{"CCID", Main}, {"CCName", "MAIN"}});
    insert(company, "tblCostCentre", {{"CCID", Annexe}, {"CCName", "ANNEXE"}});
    const QList<QPair<qint64, qint64>> members{
        {Sem1, Arun}, {Sem1, Bindu}, {Sem1, Chitra}, {Sem2, Arun}, {Sem2, Bindu}};
    for (const auto &[semester, student] : members)
        insert(company, "tblClassStudents", {{"ClassID", BScClass}, {"SemesterID", semester}, {"StudentID", student}});
    transaction.commit();
}

// One subject of a template.
struct TemplateSubject
{
    qint64 subjectId = 0;
    double passMark = 0;
    double maximumMark = 0;
};

// A template of BSc's SEM 1 (unless told otherwise), one row per subject, under voucher type 33.
struct Template
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QString name;
    QList<TemplateSubject> subjects;
    qint64 courseId = BSc;
    qint64 semesterId = Sem1;
    qint64 ccId = Main;
    QDate date = QDate(2021, 10, 1);
};

inline void addTemplate(db::Connection &company, const Template &t)
{
    for (const TemplateSubject &subject : t.subjects)
        insert(company, "tblExamTemplate",
               {{"VchID", t.vchId},
                {"VchNo", t.vchNo},
                {"VchDate", t.date},
                {"ExamTemplate", t.name},
                {"CourseID", t.courseId},
                {"SemesterID", t.semesterId},
                {"CCID", t.ccId},
                {"SubjectID", subject.subjectId},
                {"ExamTime", "09:00"},
                {"ExamType", "Written"},
                {"PassMark", subject.passMark},
                {"MaximumMark", subject.maximumMark},
                {"VchtypeID", TemplateType}});
}

// One stored mark of a mark list, with the maximum and pass marks stored beside it.
struct Mark
{
    qint64 studentId = 0;
    qint64 subjectId = 0;
    double marks = 0;
    double maximumMark = 0;
    double passMark = 0;
};

// The marks of BSc's first term the promotion tests share: Physics and Chemistry out of 50
// (pass 18), Maths out of 100 (pass 35). Arun passes every subject; Bindu fails Chemistry and
// has no Maths mark; Chitra passes, Physics just at its pass mark.
inline QList<Mark> termOneMarks()
{
    return {{Arun, Physics, 40, 50, 18},       {Arun, Chemistry, 30, 50, 18},  {Arun, Maths, 70, 100, 35},
            {Bindu, Physics, 25, 50, 18},      {Bindu, Chemistry, 10, 50, 18}, {Chitra, Physics, 18, 50, 18},
            {Chitra, Chemistry, 20.5, 50, 18}, {Chitra, Maths, 35, 100, 35}};
}

// A mark list of BSc(21/22) SEM 1 (unless told otherwise) under voucher type 34.
struct MarkList
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    qint64 templateId = 0;
    QList<Mark> marks;
    qint64 classId = BScClass;
    qint64 semesterId = Sem1;
    qint64 ccId = Main;
    QDate date = QDate(2021, 11, 1);
};

inline void addMarkList(db::Connection &company, const MarkList &m)
{
    insert(company, "tblMarkList",
           {{"VchID", m.vchId},
            {"VchNo", m.vchNo},
            {"VchDate", m.date},
            {"CourseID", m.classId},
            {"SemesterID", m.semesterId},
            {"ETID", m.templateId},
            {"Division", ""},
            {"CCID", m.ccId},
            {"VchtypeID", MarkListType}});
    for (const Mark &mark : m.marks)
        insert(company, "tblMarkListDetails",
               {{"VchID", m.vchId},
                {"Marks", mark.marks},
                {"SubjectID", mark.subjectId},
                {"StudentID", mark.studentId},
                {"MaximumMark", mark.maximumMark},
                {"PassMark", mark.passMark}});
}

} // namespace tavrin::test::examschool
