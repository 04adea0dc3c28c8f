#pragma once

#include <QtGlobal>

// Where the promotion window's grid keeps what: one block per mark list, its five heading rows
// told by their row data, then one row per student whose row data is the student's id.
namespace tavrin::academics::PromotionGrid {

enum Column {
    ColName = 0,
    // Hidden: the mark list the student's row was compiled from.
    ColMarkListId = 1,
    ColResult = 2,
    ColTotal = 3,
    ColPercentage = 4,
    ColFailed = 5,
    FirstSubjectCol = 6,
};

// Row data of a block's heading rows.
inline constexpr qint64 HeadingsRow = -100;
inline constexpr qint64 MaximumRow = -200;
inline constexpr qint64 PassRow = -300;
inline constexpr qint64 SubjectIdRow = -400;
inline constexpr qint64 TitleRow = -500;

// Student rows are looked for from this grid row down.
inline constexpr int FirstStudentRow = 3;

// The text of a student's result that hands the student over to a new class.
inline constexpr char PassText[] = "Pass";
inline constexpr char FailText[] = "Fail";

} // namespace tavrin::academics::PromotionGrid
