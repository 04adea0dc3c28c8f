#pragma once

#include "BillWise.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// A ledger's opening balance as lines by bill reference, cost centre and staff member. The
// lines live in the books as openings (voucher type 1005 against ledger 0, Particulars the
// ledger's id) and, while bill-wise settlement is on, as the party's bill-wise references;
// the ledger row keeps only their net.
namespace tavrin::vouchertypes::OpeningSplit {

// What the reference of a line carries in the books while bill-wise settlement is on.
inline constexpr char OpeningMark[] = "(Opening)";
// The reference of a line typed without one.
inline constexpr char PlainOpening[] = "Opening";

struct OpeningLine
{
    QString refNo;
    qint64 ccid = 0; // 0 is posted as cost centre 1
    QString ccName;
    qint64 staffId = 0;
    QString staffName;
    QDate date;
    double debit = 0;
    double credit = 0;
    // How a reference another party already uses is taken; asked before the save begins.
    mdlAccounts::SharedReferenceAnswer answer = mdlAccounts::SharedReferenceAnswer::Share;
};

// The ledger's opening lines in the order they were posted, every one of them: a line whose
// cost centre or staff member has since been deleted comes back with an empty name, so the
// next save posts it again instead of losing it. Throws DbError.
QList<OpeningLine> ReadOpeningLines(db::Connection &company, qint64 ledgerId);

// The text a line with a negative amount is refused with: a negative amount has no side.
QString NegativeAmountText();
// The first line with a negative amount, or -1.
int FirstNegativeLine(const QList<OpeningLine> &lines);

// The first later line whose reference equals an earlier one's, ignoring case (empty
// references never clash), or -1.
int FirstDuplicateReference(const QList<OpeningLine> &lines);

// The net of the lines: debits less credits, at the company's decimals.
double NetOfLines(const QList<OpeningLine> &lines);

// The single line an opening typed without a split stands for: the amount on its side
// ("DR" or "CR", any case), dated the start of the financial year. No line for a zero amount.
QList<OpeningLine> TypedOpening(double amount, const QString &side, const QDate &finYearStart);

struct PostingOptions
{
    bool billWise = false;
    // Added to a line's date for the due date of its bill-wise reference.
    int creditDays = 0;
};

// Replaces the ledger's openings by the lines, inside the caller's transaction: the old
// openings and their bill-wise rows go, every line with an amount is posted (and, with
// billWise, registered as a reference of the party). A line with a negative amount or
// without a date is refused (PostingRefused) and nothing of the save stays. Returns the
// lines as posted: a reference may have been replaced by the next batch code.
QList<OpeningLine> PostOpeningLines(db::Transaction &transaction, qint64 ledgerId, QList<OpeningLine> lines,
                                    const PostingOptions &options);

} // namespace tavrin::vouchertypes::OpeningSplit
