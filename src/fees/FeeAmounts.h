#pragma once

// The amounts of each fee document, checked before its save writes anything: every money save
// of the fee counter calls CheckAmounts on what it was given first, so an amount that is not a
// number, or one the books cannot keep to the paisa, never reaches the fee history or the books
// (shell::AmountOutOfRange names the first one found).
namespace tavrin::fees {

struct FeesReceiptEntry;

namespace FeeTransfers {
struct FeeTransfer;
}
namespace FeesJoinings {
struct Joining;
}
namespace OpeningDues {
struct Voucher;
}
namespace ExtraFees {
struct Voucher;
}
namespace BusJoiningSave {
struct Joining;
}

void CheckAmounts(const FeesReceiptEntry &entry);
void CheckAmounts(const FeeTransfers::FeeTransfer &transfer);
void CheckAmounts(const FeesJoinings::Joining &joining);
void CheckAmounts(const OpeningDues::Voucher &voucher);
void CheckAmounts(const ExtraFees::Voucher &voucher);
void CheckAmounts(const BusJoiningSave::Joining &joining);

} // namespace tavrin::fees
