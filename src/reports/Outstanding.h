#pragma once

#include "CostCentreFilter.h"

#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::db {
class Connection;
}

// The outstanding statement: the unpaid bills of customers or suppliers as on a date. For
// every party with a balance its bills are taken oldest first, everything it has paid (or
// been paid) settles the oldest bills first, and the bills left are shown with their age in
// days, a total per party and a grand total; with ageing ranges the bills left are regrouped
// under the range each falls in instead.
//
// The party list is one grouped read, and the bills, payments and last payments of all the
// listed parties two more: never a query per party. Everything is bound; amounts are rounded
// to the company's decimals as they are read, and settled through the amount helpers.
namespace tavrin::reports {

class frmAccDisplay;

// The ageing ranges as the accounts report selector lists them, in its order. The texts are
// padded so that they line up in the list and in the "Period" rows.
inline const QString AgeingAbove180 = QStringLiteral("180-More");
inline const QString Ageing121To180 = QStringLiteral("120-180");
inline const QString Ageing91To120 = QStringLiteral(" 90-120");
inline const QString Ageing61To90 = QStringLiteral(" 60-90 ");
inline const QString Ageing46To60 = QStringLiteral(" 45-60 ");
inline const QString Ageing0To45 = QStringLiteral("  0-45 ");
const QStringList &AgeingRanges();

// Whether a bill aged `days` belongs under the range an entry names: the number before the
// dash is the last day of the range below (0 opens the first range, and takes in a bill of
// the as-on date), the number after it the range's own last day; "More" has none. So every
// bill is under exactly one of the six ranges.
bool InAgeingRange(const QString &range, qint64 days);

// What the statement lists.
struct OutstandingRequest
{
    // One party, or 0 for every party of the group.
    qint64 ledgerId = 0;
    QDate asOn;
    // The parties of one area only, when above 0.
    qint64 areaId = 0;
    // The bills and payments one salesman booked only, when above 0.
    qint64 salesManId = 0;
    // Put into the caption.
    QString criteria;
    // The suppliers (account group 11 and the groups below it) rather than the customers
    // (account group 10 and below).
    bool supplier = false;
    CostCentreFilter costCentres;
    // The ageing ranges checked, in the selector's order (AgeingRanges texts); nothing for the
    // plain statement.
    std::optional<QStringList> ageing;
};

// A bill of a party: the lines of one voucher that charge the party.
struct OutstandingBill
{
    QString refNo; // the voucher's Particulars
    QString userNarration;
    QString vchType;
    QString vchNo; // the voucher's Narration, its visible number
    int sortOrder = 0;
    qint64 vchTypeId = 0;
    QDate date;
    double debit = 0;
    double credit = 0;

    double amount() const { return debit + credit; }
};

// The party's latest payment: the lines of its latest voucher on the paying side.
struct LastPayment
{
    QDate date;
    QString vchType;
    QString refNo;
    double amount = 0;
};

struct OutstandingParty
{
    qint64 ledgerId = 0;
    QString aliasName;
    qint64 creditDays = 0;
    double creditLimit = 0; // TargetAmt
    QString address;
    // The party's balance as on the date, over its own lines.
    double balance = 0;
    // Oldest first.
    QList<OutstandingBill> bills;
    // Everything on the paying side, as one total.
    double paid = 0;
    std::optional<LastPayment> lastPayment;
};

// The row data that marks the rows of the statement: a party row holds its ledger id, a bill
// row 0.
inline constexpr qint64 OutstandingHeadingRow = -100;
inline constexpr qint64 OutstandingTotalRow = -200; // the party total row and the separator after it

// The statement's columns.
namespace OutstandingCol {
inline constexpr int Date = 0, Particulars = 1, VchType = 2, VchNo = 3, RefNo = 4, RefNoAgain = 5, Delay = 6,
                     Amount = 7, Paid = 8, Balance = 9, LedgerId = 10, LastPayment = 11;
inline constexpr int Count = 13;
} // namespace OutstandingCol

// The parties with a balance as on the date, in the order of their alias names, each with its
// bills, payments and last payment. Throws db::DbError when the books cannot be read.
QList<OutstandingParty> ReadOutstanding(db::Connection &connection, const OutstandingRequest &request);

// The statement's rows from row 1 of the report grid on: the empty row 1; per party whose
// bills are not all settled (or who has paid something) its party row, the heading row, the
// bills left, its total row and a separator; the grand total last. Amounts in the mask.
ui::GridRows OutstandingRows(const QList<OutstandingParty> &parties, const OutstandingRequest &request,
                             const QString &amountMask);

// The ageing layout from the statement's rows (as OutstandingRows gives them, from row 1 of
// the grid): the empty row, the first party's row and the first heading row, then for each
// range a "Period" row, an empty row and the bills of that range, each followed by an empty
// row. The rows of the layout that carry a mark colour are listed beside it.
struct OutstandingAgeing
{
    ui::GridRows rows;
    QList<int> headingRows; // indexes into rows
    QList<int> periodRows;
};
OutstandingAgeing OutstandingAgeingRows(const ui::GridRows &statement, const QStringList &ranges);

// The report method: draws the statement (or its ageing layout) into the window. The window's
// cost-centre selection becomes the request's; the user's barred cost centres stay barred.
// Throws at the first failure; the grid keeps what was drawn.
void FillOutstanding(frmAccDisplay &window, const OutstandingRequest &request);

} // namespace tavrin::reports
