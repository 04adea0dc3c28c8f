#pragma once

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QString>

namespace tavrin::db {
class Connection;
}

// What every fee document window does first when it is opened for a voucher type.
namespace tavrin::fees {

// Fills the settings from the request (identity and edit mode) and the voucher type's stored
// options; the name is the request's, else the stored one. Returns the voucher type's rights
// key, which the window then asks.
QString TakeVoucherType(db::Connection &company, const shell::RecordWindow::VoucherLoad &request,
                        vouchertypes::VoucherTypeSettings &settings);

// The voucher-type window on the voucher type, as a document window's options button opens it.
void OpenVoucherTypeOptions(qint64 vchTypeId);

} // namespace tavrin::fees
