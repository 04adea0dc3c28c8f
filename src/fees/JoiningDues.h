#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace tavrin::db {
class Connection;
}

namespace tavrin::ui {
class FlexGrid;
}

// What a student still owes, reckoned from the documents that charge him (opening dues, fee
// joinings with their structures, extra fees, bus joinings) less the receipts paid against
// them: the older reckoning, kept for the certificate's fee check. The fee counter bills from
// the fee history instead (PendingDues.h).
namespace tavrin::fees::mdlFees {

inline constexpr int JoiningDueColumns = 21;

inline constexpr char SelectStudentText[] = "Please select a student";
inline constexpr char NoFeesPendingText[] = "No fees pending for the selected student.";
inline constexpr char NoJoiningText[] = "No fees/bus joining for the selected student.";

// One due still to pay, as the grid lays it out.
struct JoiningDue
{
    // The grid row's data: the fee head, 1 for the bus.
    qint64 feesId = 0;
    // The cells as shown; column 0 is the row number, column 5 stays empty.
    std::array<QString, JoiningDueColumns> cells;
    // Column 10: the amount still due, the balance the running reckoning left on this row.
    double amountDue = 0;
    // Column 9: the amount due with its fine.
    double total = 0;
    bool showInPrint = false;
};

struct JoiningDues
{
    QList<JoiningDue> rows;
    // Column 9 over every row, and over the rows printed.
    double pendingTotal = 0;
    double printableTotal = 0;
    // Empty, or one of the three texts above.
    QString message;
    // A listed due's fee head has no ledger (NoLedgerText); the row is listed all the same.
    bool headWithoutLedger = false;
};

// The student's dues at the cut-off date in six kinds, each in its order (openings, first-time,
// yearly, extra fees, monthly, bus), late fines reckoned to the fine date. A payment counts
// against the document it settles where the receipt names one. Throws db::DbError: a
// reckoning cut short is never handed on as the student's dues.
JoiningDues FillPendingFeesFromJoinings(db::Connection &company, qint64 studentId, const QDate &cutOff,
                                        const QDate &fineDate);

// The grid of 21 columns: the heading row, the dues, and one empty row after them.
void FillJoiningDuesGrid(ui::FlexGrid &grid, const JoiningDues &dues);

} // namespace tavrin::fees::mdlFees
