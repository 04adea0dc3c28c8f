#pragma once

#include <QString>

class QComboBox;

namespace tavrin::printing {

// What a printing window hands the print window, Windows template or text mode alike.
struct PrintRequest
{
    // On a Windows template "FeesReceipt", "Accounts", "ChequePrinting" or "DocumentReceipt";
    // in text mode "Accounts", "FeesReceipt", "DocumentReceipt" or "DocumentDelivery".
    QString formType;
    QString schemeName;
    qint64 vchTypeId = 0; // a cheque scheme's voucher type is negated by the caller
    int parentVchTypeId = 0;
    // The caller's scheme list, kept in step by the window's "Sa&ve as" and "Delete".
    QComboBox *schemeList = nullptr;
};

} // namespace tavrin::printing
