#pragma once

// The books of the outstanding statement's tests: a school that bills its customers (parents
// and institutions paying by account) through journals and takes their receipts, and buys
// from suppliers; the statement's rows as short texts to compare.

#include "StatementBooks.h"

#include "reports/Outstanding.h"
#include "reports/ReportDrawing.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"

#include <QStringList>

namespace tavrin::test::reports {

inline constexpr qint64 JournalVoucherType = 10;
inline constexpr qint64 IncomeLedger = 501;
inline constexpr qint64 PurchaseLedger = 502;
inline constexpr qint64 DayScholarsGroup = 41;    // under the customers
inline constexpr qint64 LocalSuppliersGroup = 40; // under the suppliers
inline constexpr qint64 Asha = 201;
inline constexpr qint64 Bindu = 202;
inline constexpr qint64 Chandra = 203;
inline constexpr qint64 Deepak = 301;

// The as-on date of every statement here.
inline const QDate AsOn = SchoolWorkingDate;

// The school's income and purchase ledgers and the two sub-groups the parties may sit in.
inline void addOutstandingMasters(db::Connection &company)
{
    addGroup(company, DayScholarsGroup, QStringLiteral("DAY SCHOLARS"), CustomerGroup, QStringLiteral("Assets"));
    addGroup(company, LocalSuppliersGroup, QStringLiteral("LOCAL SUPPLIERS"), SupplierGroup,
             QStringLiteral("Liabilities"));
    addLedger(company, {.id = IncomeLedger, .name = QStringLiteral("TUITION FEES"), .groupId = DirectIncomeGroup});
    addLedger(company,
              {.id = PurchaseLedger, .name = QStringLiteral("STATIONERY PURCHASE"), .groupId = DirectExpenseGroup});
}

inline vouchertypes::mdlAccounts::VoucherPosting posting(qint64 vchTypeId, const QDate &date, qint64 drLid,
                                                         qint64 crLid, double amount, qint64 document)
{
    vouchertypes::mdlAccounts::VoucherPosting line;
    line.vchTypeId = vchTypeId;
    line.date = date;
    line.drLid = drLid;
    line.crLid = crLid;
    line.amount = amount;
    line.particulars = QString::number(document);
    line.narration = QString::number(document);
    line.ccid = MainCentre;
    return line;
}

// What a party is charged or pays, with the options a statement filters on.
struct PartyLine
{
    QDate date;
    double amount = 0;
    qint64 document = 0;
    qint64 salesManId = 0;
    qint64 ccid = MainCentre;
    bool optional = false;
};

// A customer billed by a journal (the customer debited, the income credited).
inline void billCustomer(db::Connection &company, qint64 customer, const PartyLine &line)
{
    auto entry = posting(JournalVoucherType, line.date, customer, IncomeLedger, line.amount, line.document);
    entry.salesManId = line.salesManId;
    entry.ccid = line.ccid;
    entry.optional = line.optional;
    post(company, entry);
}

// A customer's receipt into the cash.
inline void receiveFrom(db::Connection &company, qint64 customer, const PartyLine &line)
{
    auto entry = posting(ReceiptVoucherType, line.date, CashLedger, customer, line.amount, line.document);
    entry.salesManId = line.salesManId;
    entry.ccid = line.ccid;
    entry.optional = line.optional;
    post(company, entry);
}

// A supplier's bill (the purchase debited, the supplier credited) and a payment to him.
inline void billFromSupplier(db::Connection &company, qint64 supplier, const PartyLine &line)
{
    auto entry = posting(JournalVoucherType, line.date, PurchaseLedger, supplier, line.amount, line.document);
    entry.ccid = line.ccid;
    post(company, entry);
}

inline void payTo(db::Connection &company, qint64 supplier, const PartyLine &line)
{
    auto entry = posting(PaymentVoucherType, line.date, supplier, CashLedger, line.amount, line.document);
    entry.ccid = line.ccid;
    post(company, entry);
}

// A row of the statement as "row data: date/name | delay | amount | paid | balance"; a
// separator as "-200: ____".
inline QString outstandingRowText(const ui::GridRows &rows, int row)
{
    namespace Col = tavrin::reports::OutstandingCol;
    if (rows.text(row, 0) == tavrin::reports::SeparatorText())
        return QStringLiteral("%1: ____").arg(rows.rowData(row));
    return QStringLiteral("%1: %2 | %3 | %4 | %5 | %6")
        .arg(rows.rowData(row))
        .arg(rows.text(row, Col::Date), rows.text(row, Col::Delay), rows.text(row, Col::Amount),
             rows.text(row, Col::Paid), rows.text(row, Col::Balance));
}

inline QStringList outstandingText(const ui::GridRows &rows)
{
    QStringList text;
    for (int row = 0; row < rows.count(); ++row)
        text << outstandingRowText(rows, row);
    return text;
}

} // namespace tavrin::test::reports
