#pragma once

#include "students/FeeLink.h"

namespace tavrin::db {
class Transaction;
}

// The fee history (tblFeesHistory), each student's fee sub-ledger: a row per due (Amountd) and
// per amount settled against one (Amountc). Every fee window writes its rows through
// PostFeesHistory inside its own save's transaction, and nothing else ever inserts one.
namespace tavrin::fees::mdlFees {

// Inserts the entry as one row, or removes every row of the entry's document (its VchTypeID
// and RefNO, for every student). An insert whose four amounts (Amountc, Amountd, Fine,
// FinePaid) are all zero writes nothing. Opens no transaction: the caller's holds the rows.
// Throws students::FeesPostingRefused (its text is what the user is told first) for a
// voucher type below 1, and for a row to insert without its cost centre, class, semester,
// joining voucher type, fee structure or joining; DbError when the database refuses.
void PostFeesHistory(db::Transaction &transaction, const students::FeesHistoryEntry &entry, students::FeesPosting mode);

} // namespace tavrin::fees::mdlFees
