#pragma once

#include <QStringList>

// The option keys each branch of voucher kinds offers, in the order the settings list shows
// them: what the catalogue gives and what the voucher-type window shows are checked against
// the same lists.
namespace tavrin::test {

inline const QStringList AccountsKeys{
    QStringLiteral("BLNPRINTIMMEDIATELY"),
    QStringLiteral("BLNSHOWPREVIEW"),
    QStringLiteral("BLNREFNO"),
    QStringLiteral("BLNCHEQUEDETAILS"),
    QStringLiteral("BLNCHEQUEPRINTING"),
    QStringLiteral("BLNSHOWLEDGERBALANCES"),
    QStringLiteral("BLNDuplicateGridEntry"),
};

inline const QStringList FeeReceiptKeys{
    QStringLiteral("BLNPRINTIMMEDIATELY"),       QStringLiteral("BLNSHOWPREVIEW"),
    QStringLiteral("BLNPARTYDETAILS"),           QStringLiteral("BLNSUBWINDOW"),
    QStringLiteral("BLNREJECTZEROVALUEVOUCHER"), QStringLiteral("BLNREJECTZEROVALUEITEMENTRY"),
    QStringLiteral("BLNDisableDateEditing"),
};

inline const QStringList GeneralKeys{
    QStringLiteral("BLNPRINTIMMEDIATELY"),
    QStringLiteral("BLNSHOWPREVIEW"),
    QStringLiteral("BLNREFNO"),
    QStringLiteral("BLNPARTYDETAILS"),
    QStringLiteral("BLNSALESSTAFF"),
    QStringLiteral("BLNEXTRACHARGE"),
    QStringLiteral("BLNROUNDOFF"),
    QStringLiteral("BLNPACK"),
    QStringLiteral("BLNEDITBATCHDET"),
    QStringLiteral("BLNPIECESFORTEXTILES"),
    QStringLiteral("BLNFREE"),
    QStringLiteral("BLNITEMDISCOUNTPERCENT"),
    QStringLiteral("BLNITEMDISCOUNTAMOUNT"),
    QStringLiteral("BLNREJECTZEROVALUEVOUCHER"),
};

} // namespace tavrin::test
