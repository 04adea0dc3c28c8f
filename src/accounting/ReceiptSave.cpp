#include "frmReceipt.h"

namespace tavrin::accounting {

bool frmReceipt::SaveupdateTrans(bool)
{
    return false;
}

void frmReceipt::CancelDeleteTrans(bool) {}

bool frmReceipt::DeleteEntry(qint64, bool)
{
    return false;
}

bool frmReceipt::CheckDupIngrid()
{
    return true;
}

VoucherEntry frmReceipt::gatherEntry() const
{
    return {};
}

bool frmReceipt::maySave()
{
    return false;
}

bool frmReceipt::validate()
{
    return false;
}

void frmReceipt::saveEntry(db::Transaction &) {}
void frmReceipt::afterSave(bool) {}
void frmReceipt::deleteEntry(db::Transaction &) {}

} // namespace tavrin::accounting
