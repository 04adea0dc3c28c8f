#include "frmReceipt.h"

namespace tavrin::accounting {

void frmReceipt::PrintVoucher() {}
void frmReceipt::cmdPreview_Click() {}
void frmReceipt::cmdPreviewCheque_Click() {}

} // namespace tavrin::accounting
