/*
 * Builds the text of a default print template and picks which one a scheme gets.
 * fillTemplateStrValue first writes three base settings, then tests the invoice kinds, the cheque
 * mark, the voucher kinds and the fee receipt kind in turn. A layout is two parts joined by "^|^":
 * the records that place the fields, then the NAME=value settings. The text is positional and its
 * separators are part of the format, so a field dropped or swapped in a record shifts what a
 * reader takes from it.
 */
#include "printing/DefaultTemplates.h"

#include <QStringList>

namespace tavrin::printing {

namespace {

// One stored record: key, font, size, bold, alignment, top, left, width, height, visible,
// caption, then the item lines, item height, item top and colour every default shares.
QString record(const char *key, const char *font, const char *size, const char *bold, const char *align,
               const char *top, const char *left, const char *width, const char *height, const char *visible,
               const char *caption)
{
    // The order here is the record's format, since the fields carry no names once joined. The
    // first eleven come from the arguments and the last four are fixed, so a layout that needs its
    // own item lines, item height, item top or colour needs a new parameter. Numbers stay text,
    // which keeps ".2" and "0.21" as typed.
    const QStringList fields = {QString::fromUtf8(key),     QString::fromUtf8(font),    QString::fromUtf8(size),
                                QString::fromUtf8(bold),    QString::fromUtf8(align),   QString::fromUtf8(top),
                                QString::fromUtf8(left),    QString::fromUtf8(width),   QString::fromUtf8(height),
                                QString::fromUtf8(visible), QString::fromUtf8(caption), QStringLiteral("10"),
                                QStringLiteral(".2"),       QStringLiteral("2"),        QStringLiteral("0")};
    // The last field gets a separator as well, so the cheque date becomes
    // CheQ_Date£Tahoma£10£0£4£0.35£6.32£2£0.25£1£CheQ_Date£10£.2£2£0£. Splitting that on "£" gives
    // the fifteen fields and an empty sixteenth piece.
    return fields.join(QChar(0x00A3)) + QChar(0x00A3);
}

// Ends each entry with "ª", the last one too, so {"height=6", "WIDTH=8.25"} becomes
// height=6ªWIDTH=8.25ª. An empty list gives an empty text.
QString settingsPart(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QChar(0x00AA);
    return text;
}

// Ends each record with "Ü", the last one too. Nothing is escaped here or in record, so a caption
// holding "Ü" or "£" would break its record apart.
QString objectsPart(const QStringList &records)
{
    QString text;
    for (const QString &r : records)
        text += r + QChar(0x00DC);
    return text;
}

// The keys, Header included, are node keys of the tree chequePrinting builds in FormTypeTrees.cpp,
// so a key renamed here must be renamed there to be found by indexOf.
QString chequeLayout()
{
    const QStringList records = {
        record("Header", "Tahoma", "8", "0", "4", "1.17", "1", "2", "0.21", "0", "Inwords"),
        record("CheQ_Date", "Tahoma", "10", "0", "4", "0.35", "6.32", "2", "0.25", "1", "CheQ_Date"),
        record("CheQ_Party", "Tahoma", "8", "0", "4", "0.74", "0.72", "2", "0.25", "1", "CheQ_Party"),
        record("CheQ_Amount", "Tahoma", "12", "0", "4", "1.17", "5.27", "2", "0.28", "1", "CheQ_Amount"),
        record("CheQ_Inwords", "Tahoma", "10", "0", "4", "1.2", "1.56", "2", "0.28", "1", "CheQ_Inwords"),
    };
    // The records go first and the settings second; "^|^" is the one mark of where the first part
    // ends.
    return objectsPart(records) + QStringLiteral("^|^")
        + settingsPart({"LINETHICKNESS=0", "BLNDescription=0", "BLNSLNOUNDER=0", "WINPRINTPAPERLEFTMARGIN=0",
                        "WINPRINTLOGOPATH=", "height=6", "WIDTH=8.25", "NoOfItems=10", "WINPRINTBLNLANDSCAPE=0",
                        "ITEMHEIGHT=.2", "ITEMTOP=2", "BLNPRINTSELECTION=0", "BLNHIDEBORDER=0", "BLNVARIABLE=0",
                        "BLNPAPERTEAR=0"});
}

// A record with "0" in its tenth place, such as TIN No or LOGO, is marked not visible but still
// carries a font, a place and a size, so the field has values to start from when it is switched
// on.
QString voucherLayout()
{
    const QStringList records = {
        record("Header", "Tahoma", "10", "1", "1", "0.21", "0.2", "0.5", "1.5", "0", "Header"),
        record("CompanyName", "Times New Roman", "18", "1", "1", "0.3", "2.09", "4", "0.36", "1", "<SAMPLE COMPANY>"),
        record("TIN No", "Tahoma", "8", "0", "4", "0.21", "0.3", "7", "1.5", "0", "TIN No :"),
        record("CST No", "Tahoma", "8", "0", "2", "0.21", "0", "6.8", "1.5", "0", "CST No :"),
        record("LOGO", "Tahoma", "8", "1", "4", "1", "0.2", "7", "1.5", "0", "SlNo"),
        record("CompanyAddress", "Tahoma", "10", "0", "1", "0.4", "0", "7", "1.5", "1", ""),
        record("TaxDeclaration", "Tahoma", "8", "0", "1", "0.9", "1", "7", "1.5", "0", ""),
        record("InvoiceHeader", "Tahoma", "15", "0", "1", "0.66", "0.6", "7", "1.5", "1", ""),
        record("CashBill", "Tahoma", "15", "0", "1", "1.5", "1", "7", "1.5", "1", ""),
        record("HSeperator", "Tahoma", "0", "0", "4", "1.5", "0.2", "8.3", "1.5", "1", ""),
        record("PageHeader", "Times New Roman", "10", "1", "1", "0.21", "0.2", "0.5", "1.5", "0", ""),
        record("PageNo", "Times New Roman", "8", "0", "2", "0.21", "6.83", "1", "0.25", "1", "Page -/-"),
        record("DrLedger", "Tahoma", "10", "1", "4", "1.5", "0.99", "2", "0.5", "1", ""),
        record("VchDate", "Tahoma", "8", "0", "4", "1.17", "0.24", "2", "0.5", "1", "VchDate"),
        record("VchNo", "Tahoma", "8", "0", "4", "1.4", "5.79", "2", "0.5", "1", "VchNo"),
        record("ItemDetails", "Tahoma", "8", "0", "2", "2", "5.77", "2", "0.2", "1", "Amount"),
        record("SlNo", "Tahoma", "8", "0", "1", "0.21", "0.2", "0.255", "1.5", "1", "No"),
        record("CrLedger", "Tahoma", "8", "0", "4", "0", "1", "2", "1.5", "1", "CrLedger"),
        record("Amount", "Tahoma", "8", "0", "2", "2.04", "5.77", "2", "0.2", "1", "Amount"),
        record("ChequeNo", "Tahoma", "8", "0", "4", "0", "1", "2", "1.5", "1", "ChequeNo"),
        record("TotalAmount", "Times New Roman", "10", "1", "2", "4.44", "7.15", "0.68", "0.5", "1", ""),
        record("RealisedDate", "Tahoma", "8", "0", "4", "0", "1", "2", "1.5", "0", "RealisedDate"),
    };
    return objectsPart(records) + QStringLiteral("^|^")
        + settingsPart({"LINETHICKNESS=1", "BLNDescription=1", "BLNSLNOUNDER=1", "WINPRINTPAPERLEFTMARGIN=0",
                        "WINPRINTLOGOPATH=", "height=6", "WIDTH=8.25", "NoOfItems=10", "WINPRINTBLNLANDSCAPE=0",
                        "ITEMHEIGHT=.2", "ITEMTOP=2", "BLNPRINTSELECTION=0", "BLNHIDEBORDER=0"});
}

// The fee receipt on a half sheet: the school, the receipt's number and date, the student,
// one line a due with its fee, discount and amount, and the total with its words. Without it a
// new company's first receipt printed a framed empty page, and the restore stored that
// emptiness as the scheme, so every receipt after it came out blank too.
QString feesReceiptLayout()
{
    // The item columns meet edge to edge, left plus width giving the next left: 0.2 + 0.4 = 0.6
    // after SlNo, 0.6 + 2.6 = 3.2 after FeesHead, and so on to Amount, where 6.7 + 1.15 = 7.85.
    // ItemDetails ends at the same place, 0.2 + 7.65 = 7.85, so changing one width means moving
    // the columns after it.
    const QStringList records = {
        record("CompanyName", "Times New Roman", "16", "1", "1", "0.3", "0.2", "7.85", "0.3", "1", "<DEFAULT>"),
        record("CompanyAddress", "Tahoma", "9", "0", "1", "0.62", "0.2", "7.85", "0.22", "1", "<DEFAULT>"),
        record("InvoiceHeader", "Tahoma", "12", "1", "1", "0.88", "0.2", "7.85", "0.25", "1", "FEE RECEIPT"),
        record("PageNo", "Tahoma", "7", "0", "2", "0.25", "6.2", "1.6", "0.2", "1", "Page"),
        record("RecNo", "Tahoma", "9", "1", "4", "1.2", "0.3", "3", "0.22", "1", "Receipt No : "),
        record("RecDate", "Tahoma", "9", "0", "4", "1.2", "5.4", "2.4", "0.22", "1", "Date : "),
        record("StudentName", "Tahoma", "9", "1", "4", "1.42", "0.3", "5", "0.22", "1", "Name : "),
        record("AdmissionNo", "Tahoma", "9", "0", "4", "1.42", "5.4", "2.4", "0.22", "1", "Adm No : "),
        record("Class", "Tahoma", "9", "0", "4", "1.64", "0.3", "2.9", "0.22", "1", "Class : "),
        record("Semester", "Tahoma", "9", "0", "4", "1.64", "3.2", "2.1", "0.22", "1", "Semester : "),
        record("CashBill", "Tahoma", "9", "0", "4", "1.64", "5.4", "2.4", "0.22", "1", "Mode : "),
        record("ItemDetails", "Tahoma", "8", "0", "4", "2", "0.2", "7.65", "0.2", "1", ""),
        record("SlNo", "Tahoma", "8", "0", "1", "0", "0.2", "0.4", "0.2", "1", "No"),
        record("FeesHead", "Tahoma", "8", "0", "4", "0", "0.6", "2.6", "0.2", "1", "Fee Head"),
        record("DueDate", "Tahoma", "8", "0", "4", "0", "3.2", "1.5", "0.2", "1", "Month"),
        record("Fees", "Tahoma", "8", "0", "2", "0", "4.7", "1", "0.2", "1", "Fees"),
        record("FeeDiscount", "Tahoma", "8", "0", "2", "0", "5.7", "1", "0.2", "1", "Discount"),
        record("Amount", "Tahoma", "8", "0", "2", "0", "6.7", "1.15", "0.2", "1", "Amount"),
        record("TotalAmount", "Tahoma", "10", "1", "2", "4.5", "5.2", "2.6", "0.25", "1", "Total : "),
        record("Inwords", "Tahoma", "8", "0", "4", "4.5", "0.3", "4.8", "0.4", "1", ""),
        record("Narration", "Tahoma", "8", "0", "4", "4.95", "0.3", "4.8", "0.2", "1", "Narration : "),
        record("FChequeNo", "Tahoma", "8", "0", "4", "5.15", "0.3", "2.4", "0.2", "1", "Cheque No : "),
        record("FIssuingBank", "Tahoma", "8", "0", "4", "5.15", "2.7", "2.5", "0.2", "1", "Bank : "),
        record("User", "Tahoma", "8", "0", "4", "5.5", "0.3", "3", "0.2", "1", "Cashier : "),
        record("AuthorisedSignature", "Tahoma", "8", "0", "2", "5.5", "5.2", "2.6", "0.2", "1", "Authorised Signatory"),
    };
    // Ten items of .2 from ITEMTOP=2 end at 4, clear of the total at 4.5, and the lowest records,
    // at 5.5 and 0.2 high, end at 5.7, inside height=6. Thirteen items would reach 4.6 and run
    // into the total.
    return objectsPart(records) + QStringLiteral("^|^")
        + settingsPart({"LINETHICKNESS=1", "BLNDescription=0", "BLNSLNOUNDER=0", "WINPRINTPAPERLEFTMARGIN=0",
                        "WINPRINTLOGOPATH=", "height=6", "WIDTH=8.25", "NoOfItems=10", "WINPRINTBLNLANDSCAPE=0",
                        "ITEMHEIGHT=.2", "ITEMTOP=2", "BLNPRINTSELECTION=0", "BLNHIDEBORDER=0", "BLNVARIABLE=0",
                        "BLNPAPERTEAR=0", "COPY=1"});
}

// Kind 24 lies outside both the invoice list and the voucher range, so testing it last costs it
// nothing; only the cheque test can take a receipt scheme away from this layout.
bool isFeesReceiptKind(int kind)
{
    return kind == 24;
}

// The invoice kinds come first in the choice: they take their own layout (left empty here,
// as nothing prints on it) even under a name holding "CHEQUE".
bool isInvoiceKind(int kind)
{
    for (int invoice : {3, 4, 5, 6, 14, 15, 16, 17, 18, 41, 1005})
        if (kind == invoice)
            return true;
    return false;
}

// Both ends count: 7 and 10 are vouchers, while 6 is an invoice kind and 11 is neither.
bool isVoucherKind(int kind)
{
    return kind >= 7 && kind <= 10;
}

} // namespace

QString fillTemplateStrValue(TemplateSettings &settings, int parentKind, const QString &schemeName, int vchTypeId)
{
    // Written before the layout is chosen, so the caller gets these three even when the returned
    // template is empty. Whatever the settings held in them before is replaced.
    settings.lineThickness = QStringLiteral("1");
    settings.leftMargin = QStringLiteral("0");
    settings.noOfLines = QStringLiteral("30");
    // A cheque scheme lives under the negated voucher type id whatever it is called; the name
    // test keeps the schemes named that way under other ids.
    if (vchTypeId >= 0 && isInvoiceKind(parentKind))
        return {};
    // A negative id is enough by itself, and it also carries an invoice kind past the test above:
    // kind 3 gets the cheque layout with id -5 and the empty template with id 5. The name is
    // compared in capitals, so "Cheque book" under kind 8 and id 12 gets the cheque layout, not
    // the voucher one.
    if (vchTypeId < 0 || schemeName.toUpper().contains(QLatin1String("CHEQUE")))
        return chequeLayout();
    if (isVoucherKind(parentKind))
        return voucherLayout();
    if (isFeesReceiptKind(parentKind))
        return feesReceiptLayout();
    return {};
}

} // namespace tavrin::printing
