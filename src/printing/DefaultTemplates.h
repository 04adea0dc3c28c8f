#pragma once

#include "printing/WindowsTemplate.h"

#include <QString>

namespace tavrin::printing {

// The default template of a scheme, in its stored form ("Ü", "£" and "ª" for the
// separators), chosen by the parent voucher kind and the scheme: the cheque layout for a
// cheque scheme (kept under a negative voucher type id, or named with "CHEQUE"), the voucher
// layout for the accounts vouchers (kinds 7 to 10), the receipt layout for fee receipts (kind
// 24), and the empty template for every other kind (documents, and the invoice, purchase and
// job-card kinds that no window prints on). Sets line thickness 1, left margin 0 and 30 items first; the default's
// own settings, read when it is loaded, have the last word.
QString fillTemplateStrValue(TemplateSettings &settings, int parentKind, const QString &schemeName, int vchTypeId);

} // namespace tavrin::printing
