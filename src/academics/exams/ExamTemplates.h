#pragma once

#include "shell/PickLists.h"
#include "shell/UserError.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Exam templates (tblExamTemplate, voucher kind 33): one examination of a course in a semester,
// with the date, time, type and marks of each of its subjects. A template has no header row: it
// is the set of rows sharing one VchID, each repeating the template's own fields. Mark lists
// refer to it by that id (tblMarkList.ETID).
namespace tavrin::academics::ExamTemplates {

inline constexpr qint64 ExamTemplateKind = 33;

// One subject of a template. An empty date or time is stored as NULL and reads back empty.
struct SubjectRow
{
    qint64 subjectId = 0;
    QDate examDate;
    // "HH:mm", or empty.
    QString examTime;
    QString examType;
    double passMark = 0;
    double maximumMark = 0;
    bool operator==(const SubjectRow &) const = default;
};

// A template as the window gathers it for the save.
struct TemplateRecord
{
    // 0 for a new template: the save numbers it.
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    QString name;
    qint64 courseId = 0;
    qint64 semesterId = 0;
    qint64 ccId = 0;
    qint64 vchTypeId = 0;
    // In the order they are shown; a subject may appear more than once.
    QList<SubjectRow> subjects;
};

// A subject of a stored template, with its name.
struct StoredSubject
{
    SubjectRow row;
    QString subjectName;
};

// A stored template as the window loads it.
struct StoredTemplate
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    QString name;
    qint64 courseId = 0;
    qint64 semesterId = 0;
    qint64 ccId = 0;
    qint64 vchTypeId = 0;
    // In the order they were saved. A row whose subject is no longer there is left out.
    QList<StoredSubject> subjects;
};

// The readers of the window's lists; each throws DbError.
// Every subject by name: id SubjectID, text SubjectName.
QList<shell::PickEntry> SubjectList(db::Connection &company);
// The name of one subject; empty when it is not there.
QString SubjectName(db::Connection &company, qint64 subjectId);
// The semesters any course plans subjects in, by name, whatever the course: id SemesterID,
// text Semester.
QList<shell::PickEntry> PlannedSemesters(db::Connection &company);
// The course's subjects in the semester, each once, by priority: id SubjectID, text SubjectName.
QList<shell::PickEntry> CourseSubjects(db::Connection &company, qint64 courseId, qint64 semesterId);

// The number a new template of the voucher type is offered: its largest number plus one, or 1.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

// The template of that id, or nothing when no row of it (with a subject still there) exists.
std::optional<StoredTemplate> ReadTemplate(db::Connection &company, qint64 vchId);

// Writes the template in the caller's transaction and returns its VchID. A new one (vchId 0)
// takes the largest VchID plus one under the table's lock; an edited one locks the table too,
// then its rows are replaced by the record's under the same id. Since no key can guard an id
// shared by several rows, the lock is what keeps two workstations' templates apart.
qint64 SaveTemplate(db::Transaction &transaction, const TemplateRecord &record);

// True when a mark list is entered against the template.
bool IsUsedByMarkList(db::Connection &company, qint64 vchId);

// Refusal to delete a template a mark list is entered against.
class TemplateInUse : public shell::UserError
{
public:
    TemplateInUse();
};

// Removes the template's rows in the caller's transaction. Throws TemplateInUse (and removes
// nothing) while a mark list uses it.
void DeleteTemplate(db::Transaction &transaction, qint64 vchId);

} // namespace tavrin::academics::ExamTemplates
