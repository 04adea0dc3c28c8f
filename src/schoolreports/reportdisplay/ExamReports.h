#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::ui {
class FlexGrid;
}

// The exam reports of the second report window: the ranking of a class by total marks, the
// class-wise and student-wise mark lists with their totals, and the columnar mark list with a
// pair of columns per subject. Each fills the window's grid itself and gives back the caption
// the window takes.
//
// A student counts by being a member of the class, never by how many membership rows he has
// there: a student in two semesters of the class has each of his marks counted once. A failed
// query throws, and what was drawn before it stays in the grid.
namespace tavrin::schoolreports {

struct ExamReportCriteria
{
    // Shown in the caption only; no report reads its marks by date.
    QDate from;
    QDate to;
    // The class of the mark lists; in the student-wise list 0 or less is every class.
    qint64 classId = 0;
    QString className;
    // The exam template of the mark lists; in the student-wise list 0 or less is every template.
    qint64 examTemplateId = 0;
    // The student of the student-wise list.
    qint64 studentId = 0;
    QString studentName;
    // The columnar mark list takes the marks of mark lists in these cost centres; empty for all.
    QList<qint64> costCentres;
};

// Columns of the class-wise mark list; the student-wise list has the same three figures two
// columns further right (StudentWiseShift).
namespace MarkListColumn {
inline constexpr int Subject = 3;
inline constexpr int PassMark = 4;
inline constexpr int MaximumMark = 5;
inline constexpr int Marks = 6;
inline constexpr int StudentWiseShift = 2;
} // namespace MarkListColumn

// One row per member of the class with his total over every mark list of the class for the
// template, highest first; dense ranks, a tie ranked on its first row only, no rank for a total
// of 0 at the top or for a student without marks.
QString ClassWiseRanking(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria);

// One row per member and subject of the class's mark lists for the template, by name; each
// student's pass, maximum and scored marks totalled between two lines when none of the three is 0.
QString ClassWiseMarkList(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria);

// The student's marks grouped by class, with the class's totals as in the class-wise list.
QString StudentWiseMarkList(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria);

// A row per member of the class with the mark and maximum mark of every subject he was marked
// in (any mark list, any template), "0.00" for a subject he has none in; a totals row adds every
// column of figures, maximum marks included.
QString MarkList(db::Connection &connection, ui::FlexGrid &msgDetails, const ExamReportCriteria &criteria);

} // namespace tavrin::schoolreports
