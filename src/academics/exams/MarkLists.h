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

// Mark lists (tblMarkList, tblMarkListDetails, voucher kind 34): the marks the students of one
// class obtained in one semester in the subjects of one exam template, each stored with the
// maximum and pass marks the template gave when the list was saved. Promotion results are
// compiled from them, so a mark list a promotion uses is never removed.
namespace tavrin::academics::MarkLists {

inline constexpr qint64 MarkListKind = 34;
inline constexpr qint64 ExamTemplateKind = 33;

// One mark of a student in a subject.
struct Mark
{
    qint64 studentId = 0;
    qint64 subjectId = 0;
    double marks = 0;
    double maximumMark = 0;
    double passMark = 0;
};

// A mark list as the window gathers it for the save and as it is stored. The class is kept in
// tblMarkList.CourseID, which despite its name has always held a class id.
struct MarkListRecord
{
    // 0 for a new mark list: the save numbers it.
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    qint64 classId = 0;
    qint64 semesterId = 0;
    qint64 templateId = 0;
    qint64 ccId = 0;
    qint64 vchTypeId = 0;
    QList<Mark> marks;
};

// A stored mark as the window shows it again: the subject's name heads its column.
struct StoredMark
{
    Mark mark;
    QString subjectName;
};

struct StoredMarkList
{
    MarkListRecord record;
    // Only the marks whose student and subject still exist, by the student's name and number.
    QList<StoredMark> marks;
};

// A member of the class semester, as a row of the mark grid.
struct ClassStudent
{
    qint64 studentId = 0;
    QString admissionNo;
    QString name;
};

// A subject of a template with the marks it sets, as a column of the mark grid.
struct TemplateSubject
{
    qint64 subjectId = 0;
    QString name;
    double maximumMark = 0;
    double passMark = 0;
};

// A voucher type by id and name.
struct VoucherTypeEntry
{
    qint64 id = 0;
    QString name;
};

// A mark list a promotion has been compiled from: removing it would leave the promotion
// pointing at nothing.
class UsedByPromotion : public shell::UserError
{
public:
    UsedByPromotion();
    static const QString Text;
};

// Every class, by name.
QList<shell::PickEntry> ClassList(db::Connection &company);

// The semesters in which the class has at least one member admitted on or before the date,
// by name. Throws DbError.
QList<shell::PickEntry> SemesterList(db::Connection &company, qint64 classId, const QDate &date);

// The templates of the class's course for the semester, by name, offered only while some
// student belongs to that course. Throws DbError.
QList<shell::PickEntry> TemplateList(db::Connection &company, qint64 classId, qint64 semesterId);

// The members of the class semester, by full name ("Bindu Menon", parts a student lacks left
// out) and then admission number. Throws DbError.
QList<ClassStudent> ClassStudents(db::Connection &company, qint64 classId, qint64 semesterId);

// The template's subjects by their priority, one per distinct subject and marks. Throws DbError.
QList<TemplateSubject> TemplateSubjects(db::Connection &company, qint64 templateId);

// The number a new mark list of the voucher type is offered: its largest number plus one, or 1.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

// The active voucher type of the kind with the lowest id, or nothing. Throws DbError.
std::optional<VoucherTypeEntry> FirstActiveVoucherType(db::Connection &company, qint64 kind);

// The mark list of that VchID with its marks, or nothing. Throws DbError.
std::optional<StoredMarkList> ReadMarkList(db::Connection &company, qint64 vchId);

// Writes the mark list in the caller's transaction and returns its VchID: a new one takes the
// largest VchID plus one under the table's lock; an edited one is removed and written again
// under its own VchID, under the same lock. Only marks above 0 of a student and a subject are
// stored. Throws DbError (UniqueViolation for a number its voucher type has already).
qint64 SaveMarkList(db::Transaction &transaction, const MarkListRecord &record);

// True when a promotion has been compiled from the mark list. Throws DbError.
bool IsUsedByPromotion(db::Connection &company, qint64 vchId);

// Removes the mark list and its marks in the caller's transaction; false when there is none.
// Throws UsedByPromotion (and removes nothing) when a promotion uses it, or DbError.
bool DeleteMarkList(db::Transaction &transaction, qint64 vchId);

} // namespace tavrin::academics::MarkLists
