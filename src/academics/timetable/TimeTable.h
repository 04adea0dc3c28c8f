#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Weekly class timetables: generated from the classes' subjects, periods and teachers so that
// no teacher is in two classes at once. Only what a timetable was made of is stored (its
// classes, periods per day, days per week); the grids are generated again each time.
namespace tavrin::academics::TimeTable {

// One subject of a class as the timetable places it: a line of the window's resources.
struct ClassSubject
{
    qint64 classId = 0;
    QString className;
    qint64 teacherId = 0;
    // The teacher's EmpCode.
    QString teacherCode;
    qint64 subjectId = 0;
    QString subjectName;
    int periodsInAWeek = 0;
    // The class's class teacher where this is the class teacher's subject; 0 otherwise.
    qint64 classTeacherId = 0;
    // The class's class teacher, on every subject of the class (0 for none).
    qint64 teacherOfClass = 0;
};

// The subjects of the classes, of every semester, whose teacher is a staff member: by class
// name, each class's class-teacher subject first, then by subject priority. Throws DbError.
QList<ClassSubject> ReadClassSubjects(db::Connection &company, const QList<qint64> &classIds);

// A cell of a grid.
struct Cell
{
    // The teacher who teaches there; 0 for an empty cell.
    qint64 teacherId = 0;
    // As the grid shows it.
    QString text;
    bool isEmpty() const { return teacherId == 0; }
};

// A class's or a teacher's week: cells[period][day], periods from the first, days from Monday.
struct Grid
{
    // The class's or the teacher's id.
    qint64 id = 0;
    // Its tab's caption: the class name, the teacher code.
    QString caption;
    QList<QList<Cell>> cells;
};

// A line of the teacher summary.
struct TeacherLoad
{
    qint64 teacherId = 0;
    QString teacherCode;
    // The weekly periods of his class subjects.
    int periods = 0;
    // Days per week times periods per day.
    int maximum = 0;
    int leisure = 0;
};

struct ChosenClass
{
    qint64 classId = 0;
    QString className;
};

struct Generation
{
    // One per chosen class, in the order chosen.
    QList<Grid> classGrids;
    // One per subject given, in that order: the periods left unplaced.
    QList<int> balances;
    // By teacher code.
    QList<TeacherLoad> teachers;
    // One per teacher, in the order of teachers: each cell the class name followed by the
    // class cell's text.
    QList<Grid> teacherGrids;
    // The weekly periods of every subject given.
    int periodsPerWeek = 0;
    // The distinct teachers times (periods per day - 1) times periods per day.
    int teacherPeriods = 0;
};

// The timetables of the chosen classes from their subjects (as ReadClassSubjects gives them):
// the class teacher's subject takes the first period of each day, then every other subject
// gets at most one period a pass, in the first free cell of its class, where its teacher is
// free, for as long as passes place anything.
Generation Generate(const QList<ChosenClass> &classes, const QList<ClassSubject> &subjects, int periodsPerDay,
                    int daysPerWeek);

// A cell's text: the first five characters of the teacher code, "-", the first five of the
// subject name.
QString CellText(const QString &teacherCode, const QString &subjectName);

// A stored timetable: what it was made of.
struct Stored
{
    qint64 vchtypeId = 0;
    // 0 for a new one.
    qint64 timeTableId = 0;
    QList<qint64> classIds;
    int periodsPerDay = 0;
    int daysPerWeek = 0;
};

// The timetable of that type and number; nothing when there is none. Throws DbError.
std::optional<Stored> ReadTimeTable(db::Connection &company, qint64 vchtypeId, qint64 timeTableId);
// A new one takes its type's largest number plus one under the table's lock; a stored one is
// written again under its number. Returns the number. Throws DbError.
qint64 SaveTimeTable(db::Transaction &transaction, const Stored &timeTable);
void DeleteTimeTable(db::Transaction &transaction, qint64 vchtypeId, qint64 timeTableId);

} // namespace tavrin::academics::TimeTable
