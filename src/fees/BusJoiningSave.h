#pragma once

#include "shell/UserError.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The save of a bus joining: the students of one class semester put on a route, a stop and two
// buses for a period, each owing the bus fee (fee head 1) every month of it. The join window
// hands its header and grid here; the maintenance re-creation loads a stored joining and saves
// it again through the same road, so a joining's rows and dues are the same whoever wrote them.
//
// The caller asks Check() first, outside any transaction: it refuses what must not be saved and
// lists the questions the user answers (another bus joining of a student over the period). Only
// when every answer is Yes does the caller open the transaction and call Save().
namespace tavrin::fees::BusJoiningSave {

struct Row
{
    // 0 for a grid row without a student.
    qint64 studentId = 0;
    // For the messages only.
    QString admissionNo;
    QString studentName;
    // Invalid when the cell does not read as a date.
    QDate fromDate;
    QDate toDate;
    qint64 routeId = 0;
    qint64 busStopId = 0;
    qint64 carrierIdFn = 0;
    qint64 carrierIdAn = 0;
    // The monthly fee before the concession.
    double fee = 0;
    // A per cent, when not 0, takes the place of the amount.
    double concessionPer = 0;
    double concessionAmt = 0;
    // Loaded from the stored joining, with the period it was stored with: the months it loses
    // are tested against the receipts of this joining.
    bool loaded = false;
    QDate storedFrom;
    QDate storedTo;

    // Student, route, stop, both buses and both dates: the row can be written.
    bool complete() const;
    // No stop and no bus: the student leaves the joining.
    bool dropped() const;
};

struct Joining
{
    // 0 for a new joining: the save takes the next VchID inside its transaction.
    qint64 vchId = 0;
    // A new joining is stored under the next number of its voucher type, read at save time.
    qint64 vchNo = 0;
    QDate vchDate;
    qint64 vchTypeId = 26;
    QString vchTypeName;
    qint64 classId = 0;
    QString className;
    qint64 semesterId = 0;
    // 0 for none.
    qint64 concessionId = 0;
    QString concessionName;
    // The fine day of the month and the fine, as typed.
    QString fineDay;
    QString fine;
    QList<Row> rows;

    bool isNew() const { return vchId == 0; }
};

// A joining that must not be saved; nothing was written. The text is what the user is told, in
// the box style() names.
class Refused : public shell::UserError
{
public:
    enum class Reason {
        NoCostCentre,
        NoNumber,
        NoClass,
        InvalidEntries,
        // A row would lose a month that a receipt of this joining settled.
        SettledMonths,
        NotOfClass,
        NoCompleteRow,
        // A row with its first cells filled but no student, route, stop, bus or date.
        IncompleteRow,
    };
    // Where the window sends the focus.
    enum class Focus { None, Number, Class, Row };
    Refused(Reason reason, const QString &text, ui::MsgStyle style, Focus focus, int row = -1);
    Reason reason() const { return m_reason; }
    QString text() const { return m_text; }
    Focus focus() const { return m_focus; }
    // The index in Joining::rows, -1 for none.
    int row() const { return m_row; }

private:
    Reason m_reason;
    QString m_text;
    Focus m_focus;
    int m_row;
};

inline constexpr char NoCostCentreText[] = "Please set a cost centre for bus fees and try again.";
inline constexpr char NoNumberText[] = "Please enter correct joining number.";
inline constexpr char NoClassText[] = "Please select a class to continue.";
inline constexpr char InvalidEntriesText[] =
    "Some entries seems to be invalid. Please correct the entry and try again.";
inline constexpr char NotOfClassText[] = "Please select students of the class and students of the selected class only.";
inline constexpr char NoCompleteRowText[] =
    "Required fields are not filled properly. Please correct the entries and try again.";

// A question to ask before saving: Yes goes on, No leaves the joining unsaved with the focus on
// the row.
struct Question
{
    int row = -1;
    QString text;
};

// The refusals (Refused) in the order the user meets them, then the questions to ask, in row
// order. Reads only.
QList<Question> Check(db::Connection &company, const Joining &joining);

struct Saved
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    int rows = 0;
    int dues = 0;
};

// Writes the joining inside the caller's transaction, its questions answered Yes: the refusals
// of Check() again (a receipt may have been taken since), then a new joining's id and number, or
// an edited one's rows and dues removed, then one row per complete row and one due per month of
// its period on fee head 1. Throws Refused, students::FeesPostingRefused or db::DbError; the
// caller's transaction then rolls all of it back.
Saved Save(db::Transaction &transaction, const Joining &joining);

// The joining as the audit rows describe it: the new data of its save, and the old data of the
// next edit, which the window keeps from the load.
QString Description(const Joining &joining, qint64 vchNo);

// The audit row of a save, written after the commit: created or edited, with the old data the
// window kept from the load.
void WriteAudit(db::Connection &company, const Joining &joining, const Saved &saved, const QString &oldData);

inline constexpr char UsedByReceiptText[] = "Cannot Delete Bus Joining. Bus Joining is associated with transactions.";
inline constexpr char PostedElsewhereText[] =
    "Cannot Delete FeesJoiningDetails. FeesJoiningDetails is associated with fees receipt.";

// Why the joining may not be deleted: a receipt that stands settles it, or another voucher
// posted an amount against it. Empty when it may. Reads only.
QString DeleteRefusal(db::Connection &company, qint64 vchTypeId, qint64 vchId);

// Deletes the joining's rows and dues inside the caller's transaction, after DeleteRefusal
// again (a receipt may have been taken since): a refusal is thrown as a shell::UserError with
// its text. Throws students::FeesPostingRefused or db::DbError otherwise.
void Delete(db::Transaction &transaction, qint64 vchTypeId, qint64 vchId);

// The stored joining in the form Save() takes, its rows loaded with their stored periods; the
// names of the messages and the audit left empty. An empty joining for an unknown VchID.
Joining Read(db::Connection &company, qint64 vchId);

} // namespace tavrin::fees::BusJoiningSave
