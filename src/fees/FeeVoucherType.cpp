/*
 * Loads a voucher type's options for a fee document window as it opens, returns the key its rights
 * are asked under, and opens the window where those options are edited.
 */
#include "FeeVoucherType.h"

#include "shell/Rights.h"
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"

namespace tavrin::fees {

QString TakeVoucherType(db::Connection &company, const shell::RecordWindow::VoucherLoad &request,
                        vouchertypes::VoucherTypeSettings &settings)
{
    // Clearing comes first, so nothing of a voucher type loaded earlier into the same object
    // survives.
    settings = {};
    settings.VchTypeID = request.vchTypeId;
    settings.ParentID = request.parentVchTypeId;
    settings.VchType = request.vchType;
    settings.EditMode = request.editMode;
    vouchertypes::LoadVoucherTypeSettings(company, settings.VchTypeID, settings);
    // The extra read happens only when the name is still empty after the load; if the voucher type
    // has no row, the name stays empty.
    if (settings.VchType.isEmpty())
        if (const std::optional<shell::VoucherTypeRow> type = shell::ReadVoucherType(company, settings.VchTypeID))
            settings.VchType = type->name;
    return shell::VoucherTypeRightsKey(settings.VchTypeID);
}

void OpenVoucherTypeOptions(qint64 vchTypeId)
{
    shell::OpenRegisteredWindow({.className = QString::fromLatin1(shell::WindowVoucherType),
                                 .instance = shell::WindowInstance::New,
                                 .editMode = true,
                                 .refID = vchTypeId});
}

} // namespace tavrin::fees
