#pragma once

#include "FeeDocumentChanged.h"

#include "shell/PickLists.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Opening dues: what a student already owed when the books began to hold his fees. One voucher
// is one student's lines (tblOpening, one row per line sharing the voucher's VchID), each a fee
// head, a due month and an amount, and each line's due in the fee history. The voucher stands
// for both the structure and the joining of its dues: a receipt line settling one names the
// voucher's VchID as FeesJID and its voucher type as FJVchtypeID.
namespace tavrin::fees::OpeningDues {

// The kind of every opening-dues voucher type.
inline constexpr qint64 OpeningKind = 38;

// One line of a fee document's grid: a fee head, a due month and an amount.
struct Line
{
    qint64 feesId = 0;
    // Shown only.
    QString feesName;
    // The due month as the grid shows it, "Mar-2021".
    QString dueDate;
    // The first day of the due month; when invalid, the month is read from dueDate.
    QDate feesDueDate;
    double amount = 0;
    qint64 ccId = 0;
    // The head's collection period.
    QString period;
    // Kept from a stored line; 0 for a line entered in the window.
    double fine = 0;
    qint64 fineFsId = 0;
    // A receipt (a cancelled one too) settled this head of the stored voucher.
    bool paid = false;
};

struct Voucher
{
    // 0 for a new voucher: the save takes the next VchID inside its transaction.
    qint64 vchId = 0;
    // 0 asks the save for the next number of the voucher type.
    qint64 vchNo = 0;
    qint64 vchTypeId = OpeningKind;
    QDate vchDate;
    qint64 studentId = 0;
    // 0 when the student is shown without a class; the fee history then refuses the dues.
    qint64 classId = 0;
    qint64 semesterId = 0;
    // The class's division, copied onto the dues.
    QString division;
    qint64 staffId = 0;
    // Lines without a fee head are not stored.
    QList<Line> lines;
    // The student of the stored voucher as it was loaded for this edit (ReadOpening sets it); 0
    // for a new voucher. The edit is saved or deleted only while the voucher is still stored
    // under its id for that student.
    qint64 loadedStudentId = 0;
    // Every stored value of its rows as it was loaded (ReadOpening sets it; empty for a new
    // voucher): the edit is saved or deleted only while they are still so, not over another
    // workstation's change to its heads, months or amounts.
    QStringList loadedRows;
};

// A stored voucher with the names the window shows.
struct StoredVoucher
{
    Voucher voucher;
    QString admissionNo;
    // First, middle and last name joined by single blanks.
    QString studentName;
    QString address;
    QString className;
    QString semester;
};

// A voucher the save or the deletion refuses; nothing was written. The text is what the user
// is told.
class OpeningRefused : public std::runtime_error
{
public:
    enum class Reason {
        // A line with a fee head names no due month; line() is its index in the voucher's lines.
        NoDueMonth,
        // An uncancelled receipt settles the voucher: it cannot be deleted. line() is -1.
        SettledByReceipt,
    };
    OpeningRefused(Reason reason, const QString &text, int line);
    Reason reason() const { return m_reason; }
    QString text() const { return m_text; }
    int line() const { return m_line; }

private:
    Reason m_reason;
    QString m_text;
    int m_line;
};

inline constexpr char OpeningChangedText[] =
    "This voucher was deleted or changed on another workstation after it was opened here. It has not been saved.";
inline constexpr char NoDueMonthText[] = "Please enter duedate to continue.";
inline constexpr char SettledByReceiptText[] =
    "Cannot Delete Fees Details. Fees Details is associated with fees receipt.";

// The first day of the line's due month: its feesDueDate's month, else the month its dueDate
// names ("Mar-2021", "March/2021"); invalid when neither names one.
QDate DueMonth(const Line &line);
// A due month as the grid shows it: "Mar-2021".
QString GridMonth(const QDate &month);

// The stored voucher, each line's paid flag set from the receipts of its student (cancelled
// ones included); nothing for an unknown VchID. The division is the class's.
std::optional<StoredVoucher> ReadOpening(db::Connection &company, qint64 vchId);

// The next voucher number of the voucher type, proposed to a new voucher.
qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId);

// The fee heads a voucher type offers, by name: only those of its cost centres when it limits
// them.
QList<shell::PickEntry> FeeHeadList(db::Connection &company, const vouchertypes::IdLimit &costCentres);

// What a line takes from its fee head.
struct HeadDefaults
{
    qint64 ccId = 0;
    QString period;
};
std::optional<HeadDefaults> ReadHeadDefaults(db::Connection &company, qint64 feesId);

// Writes the voucher inside the caller's transaction, under the books' locks taken first: an edit
// whose stored voucher is gone or was changed since it was loaded is refused (FeeDocumentChanged); a stored voucher's rows and dues
// are removed first; each line with a fee head gets its row (its amount rounded to the company's
// decimals, 0 included) and its due through the fee link (a line of amount 0 posts none). Sets
// vchId and vchNo when they were 0. Throws OpeningRefused (NoDueMonth, before writing
// anything), students::FeesPostingRefused (a due the fee history refuses, e.g. without a class)
// or db::DbError; the caller's transaction then rolls everything back.
void SaveOpening(db::Transaction &transaction, Voucher &voucher);

// Under the same locks as the save: refuses (FeeDocumentChanged) a voucher loaded for editing
// that is no longer stored for its student or was changed since, and (OpeningRefused, SettledByReceipt) while an
// uncancelled receipt settles the voucher; otherwise removes its rows and dues inside the transaction.
void DeleteOpening(db::Transaction &transaction, const Voucher &voucher);

} // namespace tavrin::fees::OpeningDues
