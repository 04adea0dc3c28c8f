#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Courses (tblCourse) with their plan of subjects by semester (tblCourseDetail) and the
// documents a student hands in on admission to them (tblCourseDocuments).
namespace tavrin::students::Courses {

// One subject of a course in one semester.
struct CourseSubjectRow
{
    // The row's serial number in the subject grid; rows are read back in this order.
    int slNo = 0;
    // The semester's name: stored as the grid shows it, read from the semester master.
    QString semester;
    qint64 subjectId = 0;
    double durationMonths = 0;
    double durationHours = 0;
    // Periods in a week.
    double period = 0;
    qint64 semesterId = 0;
    // Read with the row for the grid, never written: the subject master holds them.
    QString subjectCode;
    QString subjectName;
};

// One document a student of the course must hand in.
struct CourseDocumentRow
{
    int slNo = 0;
    qint64 documentId = 0;
    // The number of copies, as typed.
    QString remarks;
    // Read with the row for the grid, never written: the document master holds it.
    QString document;
};

struct CourseRecord
{
    qint64 id = 0; // 0 for a new course: the save numbers it
    QString name;  // as typed
    qint64 universityId = 0;
    qint64 categoryId = 0;
    int durationMonths = 0;
    QList<CourseSubjectRow> subjects;
    QList<CourseDocumentRow> documents;
};

// The course of that id, or nothing when there is none. Its rows come in SlNo order; a row
// whose subject, semester or document is no longer there is left out. Throws DbError.
std::optional<CourseRecord> ReadCourse(db::Connection &company, qint64 id);

// Every course by name, for the windows that offer a course: id CourseID, text CourseName.
// Throws DbError.
QList<shell::PickEntry> CourseList(db::Connection &company);

// Writes the course in the caller's transaction and returns its id: a new course (id 0) takes
// the highest id plus one; an edited one is updated, or written again under its id when it
// was deleted meanwhile. Its subject and document rows become the record's rows, as given.
// Throws DbError: UniqueViolation when two subject rows name the same subject and semester
// (or share a serial number).
qint64 SaveCourse(db::Transaction &transaction, const CourseRecord &record);

// The name of a subject, as the subject grid shows it beside the code; empty when the
// subject is not there. Throws DbError.
QString SubjectNameOf(db::Connection &company, qint64 subjectId);

} // namespace tavrin::students::Courses
