#pragma once

#include "DueMonth.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The one road from the student windows to the fee routines, which are built after them: the
// fee library sets these callbacks at start-up, and the class, joining, admission and
// certificate windows call them. A window that needs one nobody set refuses before it writes
// anything (FeesNotAvailable).
namespace tavrin::students {

// One row of the fee history, as the window posting it fills it: a due (Amountd) or a credit
// (Amountc) of one student, fee head and due month. The poster reads it and never changes it.
struct FeesHistoryEntry
{
    qint64 VchTypeID = 0;
    QString RefNO;
    qint64 FJID = 0;
    qint64 FJVchtypeID = 0;
    qint64 StudentID = 0;
    qint64 CCID = 0;
    qint64 ClassID = 0;
    qint64 FSID = 0;
    qint64 SemesterID = 0;
    QString Division;
    qint64 FeesID = 0;
    double Amountc = 0;
    double Amountd = 0;
    double Fine = 0;
    double FinePaid = 0;
    QDate VchDate;
    // The due month as "June/2021" (DueMonth); empty for a yearly or first-time due.
    QString DueDate;
    QDate FeesDate;
    QDate FeesDueDate;
    double Discount = 0;
    QString Period;
    double ConcessionPer = 0;
    double ConcessionAmt = 0;
    qint64 ConcessionID = 0;
    double ConcessionPaid = 0;
    QString VchNo;
    qint64 FineFSID = 0;

    bool operator==(const FeesHistoryEntry &) const = default;
};

// Insert one row from the entry, or remove every row of the entry's document (its VchTypeID
// and RefNO).
enum class FeesPosting { Insert = 1, Remove = 2 };

// The poster refused an entry (a due without a cost centre, class, structure ...). Thrown
// inside the caller's transaction, which then rolls back; the text is what the user is told.
class FeesPostingRefused : public std::runtime_error
{
public:
    explicit FeesPostingRefused(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// A save needed a fee routine that this build does not provide.
class FeesNotAvailable : public std::runtime_error
{
public:
    FeesNotAvailable();
    QString text() const;
};

// What a window is told when no fee routines are installed.
inline constexpr char FeesNotAvailableText[] = "The fee routines are not available. Nothing was saved.";

// A due still pending for a student at a date: one fee head and due month.
struct PendingDue
{
    qint64 feesId = 0;
    QString feesName;
    QString period;
    QString dueDate;
    double amountDue = 0;
};

// The student's pending dues, and what the user is told when none is listed ("No fees pending
// for the selected student.", ...); empty when dues are listed.
struct PendingDueList
{
    QList<PendingDue> dues;
    QString message;
    // Told with the information icon once the dues are shown (a listed due's fee head has no
    // ledger); empty for nothing to tell.
    QString notice;
};

namespace FeeLink {

// Inside the caller's transaction; throws FeesPostingRefused or a db::DbError.
using PostFeesHistory =
    std::function<void(db::Transaction &transaction, const FeesHistoryEntry &entry, FeesPosting mode)>;
// The dues of the student still pending at the date. Throws when they could not be reckoned:
// a list cut short is never a student's dues.
using PendingDues = std::function<PendingDueList(db::Connection &company, qint64 studentId, const QDate &asOf)>;
// Opens the fee-receipt window for a new receipt of the student.
using OpenFeesReceipt = std::function<void(const QString &admissionNo)>;

// Each is set once; a second setting is a wiring fault (shell::DuplicateRegistration). An
// empty function clears it.
void setPostFeesHistory(PostFeesHistory routine);
void setPendingDues(PendingDues routine);
void setOpenFeesReceipt(OpenFeesReceipt routine);

bool hasPostFeesHistory();
bool hasPendingDues();
bool hasOpenFeesReceipt();

// Call the routine; throw FeesNotAvailable when none is set.
void postFeesHistory(db::Transaction &transaction, const FeesHistoryEntry &entry, FeesPosting mode);
PendingDueList pendingDues(db::Connection &company, qint64 studentId, const QDate &asOf);
void openFeesReceipt(const QString &admissionNo);

} // namespace FeeLink

} // namespace tavrin::students
