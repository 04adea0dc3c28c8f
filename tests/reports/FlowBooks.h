#pragma once

// The books the receipts and payments account and the flow statements are read from, and
// their rows as text to compare.

#include "StatementBooks.h"

#include "reports/FlowStatements.h"
#include "reports/LedgerSums.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"

#include <QApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolBar>

namespace tavrin::test::reports {

// Ledgers of the model company the cases post to.
inline constexpr qint64 FlowCashLedger = CashLedger; // CASH, in the cash group
inline constexpr qint64 PettyCashLedger = 5;         // PETTY CASH, in the cash group
inline constexpr qint64 FlowBankLedger = BankLedger; // BANK ACCOUNT, in the bank group
inline constexpr qint64 FurnitureLedger = 9;         // a fixed asset
inline constexpr qint64 TelephoneLedger = 23;
inline constexpr qint64 RentLedger = 24;
inline constexpr qint64 DepreciationLedger = 49;
inline constexpr qint64 BusFeesLedger = 50;
inline constexpr qint64 DonationsLedger = 53;
inline constexpr qint64 RentReceivedLedger = 57;
inline constexpr qint64 ElectricityChargesLedger = 22;
// The school's own.
inline constexpr qint64 FeesLedger = 210;          // FEES, under direct income
inline constexpr qint64 CounterDrawerGroup = 340;  // a group of its own under cash in hand
inline constexpr qint64 CounterDrawerLedger = 341; // COUNTER DRAWER, in that group
inline constexpr qint64 JournalVoucherType = 6;

inline void addFlowLedgers(db::Connection &company)
{
    addLedger(company, {.id = FeesLedger, .name = QStringLiteral("FEES"), .groupId = DirectIncomeGroup});
}

// A statement's period with no cost-centre selection and none barred.
inline tavrin::reports::StatementFilter flowFilter(const QDate &from, const QDate &to, const QList<qint64> &barred = {})
{
    return {.from = from, .to = to, .costCentres = {.selected = {}, .barred = barred}, .finYearStart = SchoolYearStart};
}

// A ledger's opening posted as the ledger window does, then marked as an opening carried in
// by an import: TrType "Opening" on a voucher type other than the openings'.
inline void postCarriedOpening(db::Connection &company, qint64 ledgerId, double balance, const QDate &date,
                               qint64 vchTypeId)
{
    postOpening(company, ledgerId, balance, date);
    company.execute(QStringLiteral("UPDATE tblVoucher SET TrType = ?, VchTypeID = ? WHERE VchTypeID = ? "
                                   "AND Particulars = ?"),
                    {QStringLiteral("Opening"), vchTypeId, OpeningVoucherType, QString::number(ledgerId)});
}

// The first count cells of every row, joined by "|".
inline QStringList rowCells(const ui::GridRows &rows, int count = 4)
{
    QStringList all;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < count; ++col)
            cells << rows.text(row, col);
        all << cells.join(u'|');
    }
    return all;
}

// The same of the report grid, below its heading.
inline QStringList gridCells(const ui::FlexGrid &grid, int count = 4)
{
    QStringList all;
    for (int row = 1; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < count; ++col)
            cells << grid.textMatrix(row, col);
        all << cells.join(u'|');
    }
    return all;
}

// The receipts and payments account read back by section: "NAME|amount" entries.
struct ReceiptPaymentView
{
    QStringList openings;
    QStringList receipts;
    QStringList payments;
    QStringList closings;
    QString totals; // "receipts|payments"
};

inline ReceiptPaymentView readReceiptPayment(const ui::GridRows &rows)
{
    namespace col = tavrin::reports::ReceiptPaymentColumn;
    ReceiptPaymentView view;
    const QString indent = QStringLiteral("    ");
    for (int row = 0; row < rows.count(); ++row) {
        const QString left = rows.text(row, col::Receipt);
        const QString right = rows.text(row, col::Payment);
        if (left.startsWith(QStringLiteral("___")))
            continue;
        if (left == QStringLiteral("Total ")) {
            view.totals = rows.text(row, col::ReceiptAmount) + u'|' + rows.text(row, col::PaymentAmount);
            continue;
        }
        if (left.startsWith(indent))
            view.openings << left.trimmed() + u'|' + rows.text(row, col::ReceiptAmount);
        else if (!left.isEmpty() && left != QStringLiteral("Opening Balance"))
            view.receipts << left + u'|' + rows.text(row, col::ReceiptAmount);
        if (right.startsWith(indent))
            view.closings << right.trimmed() + u'|' + rows.text(row, col::PaymentAmount);
        else if (!right.isEmpty() && right != QStringLiteral("Closing Balance"))
            view.payments << right + u'|' + rows.text(row, col::PaymentAmount);
    }
    return view;
}

// A click on the toolbar's Refresh, as the user gives it.
inline void pressRefresh(tavrin::reports::frmAccDisplay &window)
{
    QTest::mouseClick(window.tlbMain->widgetForAction(window.ToolButton(tavrin::reports::frmAccDisplay::Refresh)),
                      Qt::LeftButton);
}

} // namespace tavrin::test::reports
