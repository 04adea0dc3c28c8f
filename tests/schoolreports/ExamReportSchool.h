#pragma once

#include "FeeReportSchool.h"

#include "reports/ReportDrawing.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"

#include <QStringList>

// Exam marks on top of the fee school. Chitra and Esha are also members of BSc(21/22) SEM 1 and
// Arun of BCom(21/22) SEM 1, so that BSc has five members, Arun among them in two semesters.
//
// Subjects by priority: Physics (1), Chemistry (2), Maths (3), Drawing (60, priority 4).
// Exam templates: TERM 1 (1, kept as one row per subject, as templates are), TERM 2 (2), EMPTY
// (3, no mark list). Marks are "scored/maximum pass".
//   Mark list 1  BSc   TERM 1 MAIN   Arun Physics 140/200 70; Bindu Physics 150/200 70,
//                                    Chemistry 100/200 70; Chitra Physics 130, Chemistry 120;
//                                    Deepak Physics 120, Chemistry 120; Esha Physics 100,
//                                    Chemistry 100 (all /200 70)
//   Mark list 2  BSc   TERM 1 MAIN   Arun Chemistry 100/200 70 (the template's marks add up
//                                    over both lists)
//   Mark list 3  BSc   TERM 2 ANNEXE Arun Maths 80/100 35; Bindu Drawing 40/50 0
//   Mark list 4  BCom  TERM 1 cost centre 3  Arun Physics 90/200 70
//   Mark list 5  BCom  TERM 2 cost centre 3  Arun Drawing 0/50 0
// Totals of BSc for TERM 1: Bindu 250, Chitra 250, Arun 240, Deepak 240, Esha 200.
namespace tavrin::test::examreports {

using namespace tavrin::test::feereports;

constexpr qint64 Esha = 5;
constexpr qint64 Drawing = 60;
constexpr qint64 Term1 = 1;
constexpr qint64 Term2 = 2;
constexpr qint64 EmptyTemplate = 3;
constexpr qint64 ThirdCostCentre = 3;

inline void markList(db::Connection &c, qint64 id, qint64 classId, qint64 examTemplate, qint64 cc)
{
    insert(c, "tblMarkList",
           {{"VchID", id},
            {"VchNo", id},
            {"VchDate", QDate(2021, 9, 1)},
            {"CourseID", classId},
            {"ETID", examTemplate},
            {"CCID", cc},
            {"VchtypeID", 40}});
}

inline void mark(db::Connection &c, qint64 list, qint64 student, qint64 subject, double marks, double maximum, double pass)
{
    insert(c, "tblMarkListDetails",
           {{"VchID", list},
            {"StudentID", student},
            {"SubjectID", subject},
            {"Marks", marks},
            {"MaximumMark", maximum},
            {"PassMark", pass}});
}

inline void fillExams(db::Connection &c)
{
    membership(c, Chitra, BScClass, Sem1, TermStart);
    membership(c, Esha, BScClass, Sem1, TermStart);
    membership(c, Arun, BComClass, Sem1, TermStart);
    c.execute(QStringLiteral("UPDATE tblSubject SET SubjectPriority = ? WHERE SubjectID = ?"), {1, Physics});
    c.execute(QStringLiteral("UPDATE tblSubject SET SubjectPriority = ? WHERE SubjectID = ?"), {2, Chemistry});
    c.execute(QStringLiteral("UPDATE tblSubject SET SubjectPriority = ? WHERE SubjectID = ?"), {3, Maths});
    insert(c, "tblSubject", {{"SubjectID", Drawing}, {"SubjectName", "Drawing"}, {"SubjectPriority", 4}});
    const struct
    {
        qint64 row;
        qint64 id;
        const char *name;
        qint64 subject;
    } templates[] = {{1, Term1, "TERM 1", Physics},
                     {2, Term1, "TERM 1", Chemistry},
                     {3, Term2, "TERM 2", Maths},
                     {4, EmptyTemplate, "EMPTY", Physics}};
    for (const auto &t : templates)
        insert(c, "tblExamTemplate",
               {{"ID", t.row}, {"VchID", t.id}, {"ExamTemplate", t.name}, {"SubjectID", t.subject}, {"VchtypeID", 39}});

    markList(c, 1, BScClass, Term1, Main);
    mark(c, 1, Arun, Physics, 140, 200, 70);
    mark(c, 1, Bindu, Physics, 150, 200, 70);
    mark(c, 1, Bindu, Chemistry, 100, 200, 70);
    mark(c, 1, Chitra, Physics, 130, 200, 70);
    mark(c, 1, Chitra, Chemistry, 120, 200, 70);
    mark(c, 1, Deepak, Physics, 120, 200, 70);
    mark(c, 1, Deepak, Chemistry, 120, 200, 70);
    mark(c, 1, Esha, Physics, 100, 200, 70);
    mark(c, 1, Esha, Chemistry, 100, 200, 70);
    markList(c, 2, BScClass, Term1, Main);
    mark(c, 2, Arun, Chemistry, 100, 200, 70);
    markList(c, 3, BScClass, Term2, Annexe);
    mark(c, 3, Arun, Maths, 80, 100, 35);
    mark(c, 3, Bindu, Drawing, 40, 50, 0);
    markList(c, 4, BComClass, Term1, ThirdCostCentre);
    mark(c, 4, Arun, Physics, 90, 200, 70);
    markList(c, 5, BComClass, Term2, ThirdCostCentre);
    mark(c, 5, Arun, Drawing, 0, 50, 0);
}

// The grid's rows, a line cell written "-".
inline QStringList shownRows(const ui::FlexGrid &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col) {
            const QString text = grid.textMatrix(row, col);
            cells << (text == reports::SeparatorText() ? QStringLiteral("-") : text);
        }
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace tavrin::test::examreports
