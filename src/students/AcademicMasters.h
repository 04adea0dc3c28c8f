#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The academic masters: course categories (tblCourseCategory), departments (tblDepartment),
// subjects (tblSubject) and universities or boards (tblUniversity).
namespace tavrin::students::AcademicMasters {

// Every list of these masters that a window offers is read here. Each throws DbError.
// Course categories by name: id CourseCategoryID, text CourseCategoryName.
QList<shell::PickEntry> CourseCategoryList(db::Connection &company);
// Subjects by code, as the course window's code editor offers them: id SubjectID, text SubjectCode.
QList<shell::PickEntry> SubjectCodeList(db::Connection &company);
// Universities and boards by name: id UniversityID, text UniversityName.
QList<shell::PickEntry> UniversityList(db::Connection &company);

// The priorities the subjects use, each once, in order: what the subject window offers.
QStringList SubjectPriorities(db::Connection &company);
// The locations the universities use, each once, by text: what the university window offers.
QStringList UniversityLocations(db::Connection &company);

// The university every company starts with; it is never edited.
inline constexpr qint64 DefaultUniversityId = 1;
// Ids up to 20 are kept for the universities a company is given; new ones are numbered above.
inline constexpr qint64 FirstOwnUniversityId = 21;
// The longest location a university takes.
inline constexpr int LocationLength = 500;

// Each record holds its texts exactly as typed; id 0 is a new entry, which the save numbers.
struct CourseCategoryRecord
{
    qint64 id = 0;
    QString name;
    QString remarks;
};

struct DepartmentRecord
{
    qint64 id = 0;
    QString name;
    QString headOfDept;
    QString location;
};

struct SubjectRecord
{
    qint64 id = 0;
    QString name;
    QString code;
    // Orders the subjects in other lists.
    qint64 priority = 0;
};

struct UniversityRecord
{
    qint64 id = 0;
    QString name;
    QString location;
    QString remarks;
    bool active = true;
};

// The row of that id, or nothing when there is none. Nulls read as empty texts, 0 and not
// active. Each throws DbError.
std::optional<CourseCategoryRecord> ReadCourseCategory(db::Connection &company, qint64 id);
std::optional<DepartmentRecord> ReadDepartment(db::Connection &company, qint64 id);
std::optional<SubjectRecord> ReadSubject(db::Connection &company, qint64 id);
std::optional<UniversityRecord> ReadUniversity(db::Connection &company, qint64 id);

// Writes the record in the caller's transaction and returns its id. A new record takes the
// highest id plus one (a university the highest above 20 plus one, at least 21); an edited
// one whose row has gone meanwhile is written again under its id. Each throws DbError
// (UniqueViolation for a subject or university name another row has).
qint64 SaveCourseCategory(db::Transaction &transaction, const CourseCategoryRecord &record);
qint64 SaveDepartment(db::Transaction &transaction, const DepartmentRecord &record);
qint64 SaveSubject(db::Transaction &transaction, const SubjectRecord &record);
qint64 SaveUniversity(db::Transaction &transaction, const UniversityRecord &record);

// A priority as typed: the number it begins with ("3rd" is 3), 0 when it begins with none.
qint64 PriorityOf(const QString &typedText);

} // namespace tavrin::students::AcademicMasters
