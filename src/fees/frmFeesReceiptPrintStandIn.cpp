#include "frmFeesReceipt.h"

// Printing is not part of this build yet: the window prints nothing and keeps no print settings.
namespace tavrin::fees {

void frmFeesReceipt::restorePrintSettings() {}
void frmFeesReceipt::keepPrintSettings() const {}
void frmFeesReceipt::printAfterSave(bool) {}
void frmFeesReceipt::cmdPrint_Click() {}
void frmFeesReceipt::cmdPreview_Click() {}

} // namespace tavrin::fees
