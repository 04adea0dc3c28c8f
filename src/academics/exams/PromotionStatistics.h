#pragma once

#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
}

// The promotion window's statistics tab and its hand-over of the passed students to a new
// class. Neither writes to the database.
namespace tavrin::academics::PromotionStatistics {

// A student row of the promotion grid as the statistics read it.
struct ResultRow
{
    qint64 studentId = 0;
    QString name;
    QString result;
    double percentage = 0;
};

// The student rows of the promotion grid, from its first student row down, in grid order (a
// student in two blocks comes twice).
QList<ResultRow> StudentRows(const ui::FlexGrid &msg);

struct Counts
{
    // Membership rows of the class, every semester counted.
    qint64 total = 0;
    int attended = 0;
    int passed = 0;
    int failed = 0;
    int above80 = 0;
    int above60 = 0;
};

// The members of the class, counted over all its semesters.
qint64 ClassMemberCount(db::Connection &company, qint64 classId);
Counts Count(qint64 total, const QList<ResultRow> &rows);

// Lays out the statistics grid's captions (its rows and columns, numbers empty).
void SetUpGrid(ui::FlexGrid &msgStatistics);
// Writes the counts and their percentages of the total into the statistics grid. Throws when
// the total is 0, after the counts, with the percentages left as they were.
void ShowCounts(ui::FlexGrid &msgStatistics, const Counts &counts);

// The second tab chosen: counts the class and the promotion grid and shows them. Throws when
// the class has no members, with the percentages left as they were.
void ShowStatistics(db::Connection &company, qint64 classId, const ui::FlexGrid &msg, ui::FlexGrid &msgStatistics);

// "&Load Class": opens the class window for a new class and hands it the students of the
// promotion grid whose result is exactly "Pass".
void LoadClass(const ui::FlexGrid &msg);

} // namespace tavrin::academics::PromotionStatistics
