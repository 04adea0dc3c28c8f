#pragma once

#include "FeesReceiptEntry.h"

#include "printing/PrintRequest.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::db {
class Connection;
}

// The fee receipt on paper: the print-data record filled from the receipt as the counter holds
// it, line by line or with the months of one head at one fee merged, and printed on the
// voucher type's scheme of the chosen kind.
namespace tavrin::fees {

// The four kinds of receipt print, in the order of the window's list; each kind's text is
// also the name of the voucher type's scheme it prints on.
enum class ReceiptScheme { WindowsPrint, WindowsPrintConsolidated, PrintDesigner, PrintDesignerConsolidated };
QStringList ReceiptSchemeNames();
// The kind a list text names; none for any other text.
std::optional<ReceiptScheme> ReceiptSchemeNamed(const QString &text);

// What the print reads besides the receipt: the window's captions as the clerk sees them.
struct FeesReceiptPrintSource
{
    FeesReceiptEntry entry;
    // The voucher type's name (the window's caption).
    QString caption;
    QString studentName;
    QString semester;
    // The staff list's text.
    QString staff;
};

// Empties the print-data record, then fills it from the receipt: the header, the student's
// address, phone and course read from the database, the amount in words, and one item per line
// whose head has a ledger (consolidated: consecutive months of one head at one fee merged into
// one item). Throws DbError.
void FillReceiptPrintData(db::Connection &company, const FeesReceiptPrintSource &source, bool consolidated);

// The request that prints the receipt on the voucher type's scheme of that kind.
printing::PrintRequest FeesReceiptRequest(ReceiptScheme scheme, qint64 vchTypeId, int parentVchTypeId);

// Fills the print data and prints (outputs.print) and/or leaves the preview open
// (outputs.preview); with neither, the scheme is still read and nothing comes out. False, with
// nothing filled or printed, when no line names a fee head. Throws what printing throws.
bool PrintFeesReceipt(db::Connection &company, const FeesReceiptPrintSource &source, ReceiptScheme scheme,
                      int parentVchTypeId, printing::PrintOutputs outputs);

// Fills the print data and opens the scheme of that kind on it, to look at or design.
void PreviewFeesReceipt(db::Connection &company, const FeesReceiptPrintSource &source, ReceiptScheme scheme,
                        int parentVchTypeId);

// What Print and Preview tell for a cancelled receipt.
inline constexpr char CancelledReceiptPrintText[] = "Preview can't be opened for cancelled receipts.";

} // namespace tavrin::fees
