#pragma once

#include "FeesJoinings.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// What the student history window writes: one field of the student's details, his photo, and
// its Save (the remarks, a new fees joining and added bus lines, with their dues).
namespace tavrin::fees::StudentHistorySave {

// The seven fields the details grid shows, the only columns a single-field update may touch.
enum class DetailField { AdmissionNo, StudentName, Address, PhoneNo, PhoneNo1, PhoneNo2, Email };

// The column name of the field ("PhoneNo1"), as the grid's hidden cell names it; nothing for
// any other text.
std::optional<DetailField> FieldNamed(const QString &column);
QString ColumnOf(DetailField field);

// Stores the value as typed (an apostrophe included). False when no student row was updated.
bool UpdateDetail(db::Transaction &transaction, qint64 studentId, DetailField field, const QString &value);

// Stores the photo path on the student and the picture's bytes in his "STUDENT" picture row
// (named by his admission number; created when missing), all or nothing. Empty bytes store the
// path only. False, with nothing written, when there is no such student; throws db::DbError,
// and the caller's transaction then rolls the path back too.
bool UpdatePhoto(db::Transaction &transaction, qint64 studentId, const QString &admissionNo, const QString &photoPath,
                 const QByteArray &picture);

// A bus line added in the window since the student was loaded.
struct NewBusLine
{
    QDate fromDate;
    QDate toDate;
    double fees = 0;
    qint64 routeId = 0;
    qint64 busStopId = 0;
    qint64 carrierIdFn = 0;
    qint64 carrierIdAn = 0;
};

struct HistorySave
{
    qint64 studentId = 0;
    qint64 classId = 0;
    // The chosen class semester: the new joining and the bus lines belong to it.
    qint64 semesterId = 0;
    QString division;
    QString awards;
    QString teacherRemark;
    QString parentRemark;
    // The new joining tab's joining, numbered inside the transaction in the fees-joining
    // series (kind 27) and belonging to the student and the chosen class semester whatever it
    // names; nothing when no structure is chosen. A structure of 0 or no head joined "YES"
    // writes no joining either, and its vchId stays 0.
    std::optional<FeesJoinings::Joining> newJoining;
    // Every line marked added, each saved with its monthly dues.
    QList<NewBusLine> busLines;
    // The chosen concession template (its fee-head-1 line gives the bus concession), 0 none.
    qint64 concessionId = 0;
    QDate workingDate;
    QString userName;
};

// The text a save without a bus fee cost centre is refused with, before anything is written.
inline constexpr char NoBusCostCentreText[] = "Please set a cost centre for bus fees and try again.";

// The cost centre of the bus fee head, which every bus due carries; 0 when it has none. Read
// before the transaction, to refuse a save with bus lines and NoBusCostCentreText.
qint64 BusFeesCostCentre(db::Connection &company);

// Writes the remarks, the new joining (FeesJoinings::SaveJoining, with the older identity
// columns too) and each bus line with its monthly dues, inside the caller's transaction.
// Sets newJoining's vchId and vchNo. Throws students::FeesPostingRefused (a refused due),
// students::FeesNotAvailable, JoiningHasReceipts or db::DbError; the caller's transaction then
// rolls everything back.
void SaveStudentHistory(db::Transaction &transaction, HistorySave &save);

} // namespace tavrin::fees::StudentHistorySave
