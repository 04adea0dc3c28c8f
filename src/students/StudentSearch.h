#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tavrin::db {
class Connection;
class Dialect;
} // namespace tavrin::db

// Finding students by what the office remembers of them: any combination of the search
// window's criteria, and the lists its criteria offer.
namespace tavrin::students::StudentSearch {

// A criterion that is off has no value; one that is on matches its value. Every text matches
// anywhere in its column, ignoring case, its wildcards taken literally. The student name is
// matched against the first name alone.
struct Criteria
{
    std::optional<QString> admissionNo;
    std::optional<QString> studentName;
    std::optional<QString> address;
    std::optional<QString> phoneNo;
    // The student's Location.
    std::optional<QString> area;
    std::optional<QString> reservationClass;
    std::optional<QString> cast;
    std::optional<QString> religion;
    std::optional<QString> firstLanguage;
    std::optional<QString> secondLanguage;
    // Students admitted to the course. With a semester: those of them who are members of a
    // class in that semester.
    std::optional<qint64> courseId;
    // Members of the class (a course, when given too, wins over it). With a semester: members
    // of the class in that semester.
    std::optional<qint64> classId;
    // Counts only with a course or a class.
    std::optional<qint64> semesterId;
    std::optional<QString> nationality;
};

// One student found, as the result list shows him.
struct FoundStudent
{
    qint64 studentId = 0;
    // First, middle and last name, each followed by a blank but the last: a missing part
    // leaves its blank in place.
    QString studentName;
    // Without a class criterion, the class he joined last (by the class's start date) and the
    // division of his admission; with one, that class and its division.
    QString className;
    QString division;
    QString admissionNo;
    QString address;
    QString nameOfFather;
    QString localGuardian;
    QDate dob;
    QString firstLanguage;
    QString secondLanguage;

    bool operator==(const FoundStudent &) const = default;
};

// The result list's column headings, in the order of FoundStudent's fields after the id.
QStringList ResultHeadings();

// The statement of a search, its values bound: one row per student, id first, then the
// columns of ResultHeadings, ordered by the joined name ignoring case. Without a course or a
// class, only students whose course exists are found; transferred and deactivated students
// are found like any other.
struct Statement
{
    QString sql;
    QVariantList params;
};
Statement SearchStatement(const db::Dialect &dialect, const Criteria &criteria);

// The students the criteria find. Throws DbError.
QList<FoundStudent> FindStudents(db::Connection &company, const Criteria &criteria);

// The columns of tblStudent whose values a criterion offers to choose from.
enum class ValueColumn {
    Location,
    ReservationClass,
    Cast,
    Religion,
    FirstLanguage,
    SecondLanguage,
    Nationality,
};
// Each value the students hold in the column once, in order, every entry with id 0; a null
// value has no entry. Throws DbError.
QList<shell::PickEntry> ValuesOf(db::Connection &company, ValueColumn column);

// The semesters in which a class of the course has members, by name. Throws DbError.
QList<shell::PickEntry> SemestersOfCourse(db::Connection &company, qint64 courseId);
// Every semester in which any class has members, by name: what a chosen class offers,
// whichever class it is. Throws DbError.
QList<shell::PickEntry> SemestersWithMembers(db::Connection &company);

} // namespace tavrin::students::StudentSearch
