#include "frmReceipt.h"

namespace tavrin::accounting {

void frmReceipt::CalcTotal() {}
void frmReceipt::GetTDSPer() {}
void frmReceipt::ShowSubwindow(const QString &, int, bool) {}
void frmReceipt::UpdownInvoices(bool) {}

qint64 frmReceipt::getLedgerIDFromName(const QString &)
{
    return 0;
}

} // namespace tavrin::accounting
