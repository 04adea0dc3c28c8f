#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The class master (tblClassMaster): a running batch of a course, and what may refuse its
// deletion or the deletion of one of its class semesters or memberships.
namespace tavrin::students::Classes {

// The voucher kind (and base voucher type) of the class window.
inline constexpr qint64 ClassVoucherKind = 23;

struct ClassRecord
{
    qint64 classId = 0; // 0 for a new class: the save numbers it
    QString className;
    qint64 courseId = 0;
    QDate startDate;
    QDate endDate;
    bool deactive = false;
    // The voucher type the class is saved under.
    qint64 vchTypeId = ClassVoucherKind;
};

std::optional<ClassRecord> ReadClass(db::Connection &company, qint64 classId);

// Updates the stored class, or inserts it (under its own id when an edited class was deleted
// meanwhile, under the next free id for a new one), inside the transaction. Returns its id. A
// second class of the same name is refused by the database (db::DbError, unique violation).
qint64 SaveClass(db::Transaction &transaction, const ClassRecord &record);

// The name proposed for a class of the course over those dates: "BSc(20/21)".
QString ProposedClassName(const QString &courseName, const QDate &start, const QDate &end);

// The audit description of a class: "Course BSc Date 16-Dec-2026 ClassStartDate ... ClassEndDate ...".
QString ClassDescription(const QString &courseName, const QDate &today, const QDate &start, const QDate &end);

// What a dependency check covers: a whole class, one of its class semesters, or one student's
// membership of a class semester.
enum class DeleteCheck { Class = 1, Semester = 2, Student = 3 };

// The refusal of the first table (in the fixed order) that holds rows of the class, class
// semester or membership ("The Class is associated with FeesJoining. The Class can't be deleted
// now."); nothing when none does. A failed lookup throws, so it never lets a deletion through.
std::optional<QString> StudentDeleteCheck(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId,
                                          DeleteCheck type);

// A deletion refused by the data (its text is what the user is told).
class DeleteRefused : public std::runtime_error
{
public:
    explicit DeleteRefused(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

inline constexpr char DeleteSemestersFirstText[] = "Please delete the semester details.";

// Whether the class still has members in any class semester.
bool HasMembers(db::Connection &company, qint64 classId);

// Deletes the class inside the transaction, after checking again under it what the window
// checked before asking: throws DeleteRefused with the dependency check's text or
// DeleteSemestersFirstText.
void DeleteClass(db::Transaction &transaction, qint64 classId);

// Deletes the members of the class semester (its subject and fee-structure rows stay), after
// the dependency check under the transaction; throws DeleteRefused.
void DeleteClassSemester(db::Transaction &transaction, qint64 classId, qint64 semesterId);

} // namespace tavrin::students::Classes
