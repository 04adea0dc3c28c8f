#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Promotion results (tblPromotion, one row per result, and tblPromotionDetails, one row per
// student, subject and mark list): a class's mark lists compiled into "Pass" or "Fail" per
// student, which the user may change before saving. Saving moves no student.
namespace tavrin::academics::Promotions {

// The voucher kind of every promotion voucher type.
inline constexpr qint64 PromotionKind = 35;
// What a detail row holds for a subject the student has no mark in.
inline constexpr double BlankMark = -999;

// ---- The window's lists ------------------------------------------------------------------

enum class Classes { Active, All };
// The classes by name: a new result offers those not deactivated, an opened one every class.
QList<shell::PickEntry> ClassList(db::Connection &company, Classes which);

// The semesters of a class by the promotion date are those a mark list offers:
// MarkLists::SemesterList.

struct ClassDates
{
    // Invalid where the class has none.
    QDate startDate;
    QDate endDate;
};
// Nothing when there is no such class.
std::optional<ClassDates> ReadClassDates(db::Connection &company, qint64 classId);

// A mark list as the promotion's list shows it: "12 - BSc(21/22) - 01 Nov 2021".
QString MarkListText(qint64 vchNo, const QString &className, const QDate &date);

// The mark lists of the class dated on or before the promotion date, whatever their semester,
// by number; each item's id is the mark list's VchID.
QList<shell::PickEntry> MarkLists(db::Connection &company, qint64 classId, const QDate &promotionDate);

// The text of one mark list as MarkLists gives it; empty when there is none.
QString MarkListTitle(db::Connection &company, qint64 markListId);

// ---- Compiling ---------------------------------------------------------------------------

// One subject column of a block: a subject with the maximum and pass marks it was marked
// against. A subject marked against two sets of marks has two columns.
struct SubjectColumn
{
    qint64 subjectId = 0;
    QString name;
    double maximumMark = 0;
    double passMark = 0;
};

// A mark of a student in a block's columns; nothing where the student has none (a blank).
using Marks = QList<std::optional<double>>;

// What the marks of one student in one block come to.
struct Judgement
{
    QString result;
    int failedCount = 0;
    // One per column: the subject failed.
    QList<bool> failed;
};

// The result rule. A subject fails when its cell is not blank and its pass mark is above the
// mark (a mark equal to the pass mark passes). "Fail" when any subject fails; otherwise "Pass"
// when any mark is other than 0; otherwise (only zeros and blanks) "Fail" with none failed.
Judgement Judge(const QList<SubjectColumn> &columns, const Marks &marks);

// A student's line of a block.
struct StudentLine
{
    qint64 studentId = 0;
    QString name;
    Marks marks;
    QString result;
    int failedCount = 0;
    // One per column: shown red.
    QList<bool> red;
    // The total and percentage shown red too (a reloaded "Fail" with marks).
    bool totalsRed = false;
    double total = 0;
};

// One block of the promotion grid: one mark list's subjects and students.
struct Block
{
    qint64 markListId = 0;
    QString title;
    QList<SubjectColumn> columns;
    QList<StudentLine> students;

    double maximumSum() const;
    double passSum() const;
    // The student's total as a percentage of the block's maximum marks; nothing when they are 0.
    std::optional<double> percentage(const StudentLine &student) const;
};

// The block of a mark list compiled afresh from its marks: the subjects in which any student
// has a mark, by priority then name, with the maximum and pass marks stored in the mark list;
// the students with marks who are still members of the class, by name; each judged. The title
// is the caller's (the list's text). Every student's marks are read at once.
Block CompileBlock(db::Connection &company, qint64 classId, qint64 markListId, const QString &title);

// The block of a mark list as the promotion result saved it: its subjects with the maximum and
// pass marks saved (a subject saved against two sets has two columns, as compiled), its
// students by name with the results saved. A "Fail" shows every mark it
// has red, each counted failed; a blank saved is blank again and adds nothing to the total.
Block ReadSavedBlock(db::Connection &company, qint64 promotionId, qint64 markListId, const QString &title);

// ---- Saving ------------------------------------------------------------------------------

// One detail row: a student's mark in a subject of a block, and the block's result for him.
struct Detail
{
    qint64 studentId = 0;
    qint64 subjectId = 0;
    // Nothing for a blank cell: stored as BlankMark.
    std::optional<double> mark;
    double maximumMark = 0;
    double passMark = 0;
    QString passOrFail;
    qint64 markListId = 0;
};

struct PromotionRecord
{
    // 0 for a new result: the save numbers it.
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    qint64 classId = 0;
    qint64 semesterId = 0;
    // The class's dates.
    QDate fromDate;
    QDate toDate;
    qint64 ccId = 0;
    qint64 vchTypeId = 0;
    // The ticked mark lists in list order.
    QList<qint64> markListIds;
    QList<Detail> details;
};

// The number proposed to a new result of the voucher type: its largest plus one, or 1.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

// Writes the result inside the caller's transaction and returns its VchID. A new one takes the
// largest VchID plus one under the table's lock; an edited one, under the same lock, loses its
// rows and is written again under its own id. Throws DbError (UniqueViolation for a number the
// voucher type has already).
qint64 SavePromotion(db::Transaction &transaction, const PromotionRecord &record);

// Removes the result and its rows inside the caller's transaction.
void DeletePromotion(db::Transaction &transaction, qint64 vchId);

// The stored header of a result; nothing when there is none. Details are left empty.
std::optional<PromotionRecord> ReadPromotion(db::Connection &company, qint64 vchId);

} // namespace tavrin::academics::Promotions
