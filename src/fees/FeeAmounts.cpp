/*
 * Hands the amounts of six kinds of fee document to the shell's amount check, one overload for
 * each. Each overload reads the company's decimals once and passes every value with a caption,
 * numbered by ofLine where it belongs to a line. Nothing is rounded or changed here: a document
 * passes or the check throws, so a save has to call this before it writes.
 */
#include "FeeAmounts.h"

#include "BusJoiningSave.h"
#include "ExtraFees.h"
#include "FeeTransferSave.h"
#include "FeesJoinings.h"
#include "FeesReceiptEntry.h"
#include "OpeningDues.h"

#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

namespace tavrin::fees {

namespace {

// "Fees of line 2": the user finds the amount by the grid's line number.
QString ofLine(const char *name, qsizetype index)
{
    return QStringLiteral("%1 of line %2").arg(QLatin1String(name)).arg(index + 1);
}

} // namespace

void CheckAmounts(const FeesReceiptEntry &entry)
{
    const int decimals = vouchertypes::amountDecimals();
    for (qsizetype i = 0; i < entry.lines.size(); ++i) {
        const FeesReceiptLine &line = entry.lines.at(i);
        shell::checkAmounts({{ofLine("Fine", i), line.fine},
                             {ofLine("Discount", i), line.discount},
                             {ofLine("Concession", i), line.concession},
                             {ofLine("Fees", i), line.fees},
                             {ofLine("FeesPayable", i), line.feesPayable},
                             {ofLine("FinePaid", i), line.finePaid},
                             {ofLine("Amount", i), line.amount},
                             {ofLine("Concession per cent", i), line.concessionPer},
                             {ofLine("Actual fee", i), line.actualFee}},
                            decimals);
    }
    // Lines that each pass can still add up to more than the check allows, so the sums are tested
    // too; they come last so that a single bad line is named first.
    shell::checkAmounts({{QStringLiteral("Total amount"), entry.totalAmount()},
                         {QStringLiteral("Total discount"), entry.totalDiscount()}},
                        decimals);
}

void CheckAmounts(const FeeTransfers::FeeTransfer &transfer)
{
    const int decimals = vouchertypes::amountDecimals();
    shell::checkAmounts({{QStringLiteral("Amount"), transfer.amount},
                         {QStringLiteral("Source balance"), transfer.sourceBalance},
                         {QStringLiteral("Destination due"), transfer.destinationDue}},
                        decimals);
    // Pointers let one body check both sides without copying them; the source goes first.
    for (const FeeTransfers::FeeTransferSide *side : {&transfer.source, &transfer.destination})
        shell::checkAmounts({{QStringLiteral("Concession per cent"), side->concessionPer},
                             {QStringLiteral("Concession"), side->concessionAmt},
                             {QStringLiteral("Concession paid"), side->concessionPaid}},
                            decimals);
}

void CheckAmounts(const FeesJoinings::Joining &joining)
{
    const int decimals = vouchertypes::amountDecimals();
    for (qsizetype i = 0; i < joining.heads.size(); ++i) {
        const FeesJoinings::JoinedHead &head = joining.heads.at(i);
        shell::checkAmounts(
            {{ofLine("Concession per cent", i), head.concessionPer}, {ofLine("Concession", i), head.concessionAmt}},
            decimals);
    }
}

// A voucher without lines passes, as there is nothing to check.
void CheckAmounts(const OpeningDues::Voucher &voucher)
{
    const int decimals = vouchertypes::amountDecimals();
    for (qsizetype i = 0; i < voucher.lines.size(); ++i)
        shell::checkAmounts(
            {{ofLine("Amount", i), voucher.lines.at(i).amount}, {ofLine("Fine", i), voucher.lines.at(i).fine}},
            decimals);
}

void CheckAmounts(const ExtraFees::Voucher &voucher)
{
    const int decimals = vouchertypes::amountDecimals();
    for (qsizetype i = 0; i < voucher.lines.size(); ++i)
        shell::checkAmount(voucher.lines.at(i).amount, ofLine("Amount", i), decimals);
}

void CheckAmounts(const BusJoiningSave::Joining &joining)
{
    const int decimals = vouchertypes::amountDecimals();
    // The fine goes through NumberIn first, unlike the row amounts, which are passed as they are.
    // It belongs to the whole joining, so its caption has no line number.
    shell::checkAmount(shell::NumberIn(joining.fine), QStringLiteral("Fine"), decimals);
    for (qsizetype i = 0; i < joining.rows.size(); ++i) {
        const BusJoiningSave::Row &row = joining.rows.at(i);
        shell::checkAmounts({{ofLine("Fee", i), row.fee},
                             {ofLine("Concession per cent", i), row.concessionPer},
                             {ofLine("Concession", i), row.concessionAmt}},
                            decimals);
    }
}

} // namespace tavrin::fees
