#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// A member of the school's staff (tblEmployee) as the staff window keeps him: the columns it
// shows and writes, by their names, the lists it offers, and his save with the photo copy and
// the ledger a new member may get.
namespace tavrin::academics::Staff {

// How a column is kept.
enum class Kind {
    // Text, an empty box as an empty text.
    Text,
    // A number: the number at the start of the box's text, 0 where there is none.
    Number,
    // A check box: 0 or 1.
    Flag,
    // A date.
    Date,
    // A date kept as its text "dd/MMM/yyyy": the driving licence's and the passport's expiry.
    DayText,
};

struct Column
{
    // As the schema spells it.
    QString name;
    Kind kind = Kind::Text;
};

// The columns a save writes from the window, in the order an edit writes them: Name,
// FirstName, EmpCode, address ... Active, blnSalesstaff (86 in all). Name always takes the first
// name. A new member gets them too, and the columns of FixedOnInsert besides.
const QList<Column> &WindowColumns();

// What a new member gets in the columns the window has no box for, which an edit leaves as
// they are: phno, EmpFname, MainSubjectids, AuxilliarySubjectids, Deactive, Increment, GradeID,
// ESINo, Code.
const QVariantMap &FixedOnInsert();

// A staff member: his id (0 for a new one) and the values of WindowColumns by column name.
struct StaffRecord
{
    qint64 empId = 0;
    // Keyed by Column::name. On reading, NULL is a null QVariant, and GradeID is there too (the
    // pay-scale list is chosen by it first). Read back as: Text and DayText a QString, Number a
    // qint64 for categoryid, CourseID, NoOfFamilyMembers and GradeID and a double otherwise,
    // Flag 0 or 1, Date a QDate.
    // On saving, a missing key or a null counts as empty: Text an empty text, Number 0 (a text
    // gives the number at its start), Flag 0 (a bool, a number or "0"/"1"), Date NULL (an
    // invalid date too), DayText an empty text; a DayText given as a QDate is written as
    // "dd/MMM/yyyy" with the English month, a text as it is. Name and PhotoPath are not taken
    // from here: Name and FirstName both take the trimmed first name, PhotoPath the photo's copy.
    QVariantMap values;
};

// The stored member with every column of WindowColumns and GradeID; nothing when there is no
// such id. Throws DbError.
std::optional<StaffRecord> ReadStaff(db::Connection &company, qint64 empId);

struct SaveRequest
{
    // empId 0: a new member, whose id the save takes.
    StaffRecord record;
    // A new member only: a ledger of his own in the EMPLOYEE group, named after his first name.
    bool createLedger = false;
    // The photo chosen or loaded (a full path); empty for none.
    QString photo;
    // Where photo copies go (ImagesFolder() in the program; a test's own folder).
    QString imagesFolder;
};

struct Saved
{
    qint64 empId = 0;
    // The ledger made for him; 0 when none was.
    qint64 ledgerId = 0;
    // What PhotoPath now holds.
    QString photoPath;
    // Why the photo could not be copied, where it could not: the member was saved without one.
    QString photoError;
};

// Saves the member inside the caller's transaction: a new one takes the id with NextId under
// the table's lock, and his ledger, where asked, is written in the same transaction, so the
// member and his ledger stand or fall together. Throws DbError, or the ledger save's refusal.
// The photo is copied last, once the rows are written, so a refused save leaves the member's
// former copy as it was; a copy that fails leaves PhotoPath empty and says why in photoError.
Saved SaveStaff(db::Transaction &transaction, const SaveRequest &request);

// The program folder's Images folder, where photo copies are kept.
QString ImagesFolder();

// Copies the photo into the folder (made when missing) as the id, a point and the last three
// characters of the photo's name ("12.jpg"; a ".jpeg" becomes "12.peg"), replacing a copy of
// that name, and returns the copy's full path. Empty when there is nothing to copy (no path,
// or the file is gone). A photo that already is that copy stays as it is. Throws
// std::runtime_error when the copy fails.
QString CopyPhoto(const QString &photo, qint64 empId, const QString &imagesFolder);

// The lists that offer what other staff already hold, one entry per staff row.
enum class UsedList {
    PayScale,
    AppointmentType,
    Programme,
    AppointmentFTPT,
    FacultyType,
    SalaryMode,
    PGDegree,
    UGDegree,
    Qualification,
    Specialization,
};
QStringList UsedValues(db::Connection &company, UsedList list);

// Every subject by name: id SubjectID, text SubjectName. Throws DbError.
QList<shell::PickEntry> SubjectList(db::Connection &company);

// The id of the login of that name; 0 when there is none. Throws DbError.
qint64 UserNamed(db::Connection &company, const QString &name);

} // namespace tavrin::academics::Staff
