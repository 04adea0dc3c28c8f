#pragma once

// The books a statement's tests write: account groups placed in the tree as the group window
// places them, ledgers with the columns the party lists read, postings through the posting
// module, and bill-wise rows written as the vouchers write them.

#include "ReportSchool.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "reports/frmAccDisplay.h"
#include "vouchertypes/VoucherLines.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace tavrin::test::reports {

// The model company's fixed groups and ledgers the statements draw by id.
inline constexpr qint64 IndirectIncomeGroup = 1;
inline constexpr qint64 CurrentAssetGroup = 2;
inline constexpr qint64 CurrentLiabilityGroup = 3;
inline constexpr qint64 DirectExpenseGroup = 6;
inline constexpr qint64 DirectIncomeGroup = 7;
inline constexpr qint64 FixedAssetGroup = 8;
inline constexpr qint64 IndirectExpenseGroup = 9;
inline constexpr qint64 CustomerGroup = 10;
inline constexpr qint64 SupplierGroup = 11;
inline constexpr qint64 CapitalGroup = 24;
inline constexpr qint64 CapitalLedger = 1;
inline constexpr qint64 CashLedger = 3;
inline constexpr qint64 BankLedger = 4;
inline constexpr qint64 OpeningVoucherType = 1005;
inline constexpr qint64 ReceiptVoucherType = 7;
inline constexpr qint64 PaymentVoucherType = 8;
inline constexpr qint64 SalesVoucherType = 3;

// A group under parent, its path as the group window writes it: the parent's path with the
// parent's id in front (",5,0," under group 5 at the top).
inline void addGroup(db::Connection &company, qint64 id, const QString &name, qint64 parentId, const QString &nature,
                     int sortOrder = 0)
{
    const QString parentPath =
        company.scalar(QStringLiteral("SELECT HID FROM tblAccountGroup WHERE AccountGroupID = ?"), {parentId})
            .toString();
    const QString path = parentPath.isEmpty() ? QStringLiteral(",%1,0,").arg(parentId)
                                              : QStringLiteral(",%1").arg(parentId) + parentPath;
    db::insertRow(company, QStringLiteral("tblAccountGroup"),
                  {{QStringLiteral("AccountGroupID"), id},
                   {QStringLiteral("AccountGroup"), name},
                   {QStringLiteral("Nature"), nature},
                   {QStringLiteral("ParentID"), parentId},
                   {QStringLiteral("HID"), path},
                   {QStringLiteral("SortOrder"), sortOrder},
                   {QStringLiteral("MaintainBudget"), 0}});
}

struct LedgerSpec
{
    qint64 id = 0;
    QString name;
    qint64 groupId = 0;
    bool billWise = false;
    qint64 areaId = 1;
    int creditDays = 0;
    double creditLimit = 0; // TargetAmt
    QString address;
};

inline void addLedger(db::Connection &company, const LedgerSpec &ledger)
{
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), ledger.id},
                   {QStringLiteral("LName"), ledger.name},
                   {QStringLiteral("LAliasName"), ledger.name},
                   {QStringLiteral("AccountGroupID"), ledger.groupId},
                   {QStringLiteral("blnBillWise"), ledger.billWise ? 1 : 0},
                   {QStringLiteral("AreaID"), ledger.areaId},
                   {QStringLiteral("CreditDays"), ledger.creditDays},
                   {QStringLiteral("TargetAmt"), ledger.creditLimit},
                   {QStringLiteral("Address"), ledger.address},
                   {QStringLiteral("OpBalance"), 0.0},
                   {QStringLiteral("CurrencyID"), 1},
                   {QStringLiteral("ACTIVESTATUS"), 1}});
}

// One posting (its debit row and the mirrored credit row) through the posting module, as every
// voucher writes them. Returns the posting's MainID.
inline qint64 post(db::Connection &company, const vouchertypes::mdlAccounts::VoucherPosting &posting)
{
    db::Transaction transaction(company);
    const std::optional<qint64> mainId = vouchertypes::mdlAccounts::PostVoucher(transaction, posting);
    transaction.commit();
    return mainId.value_or(0);
}

// The usual posting of a statement test: amount from cr to dr on the date, of the voucher type,
// under document number `document`; as a record for a test that sets more of it.
inline vouchertypes::mdlAccounts::VoucherPosting postingOf(const QDate &date, qint64 drLid, qint64 crLid,
                                                           double amount, qint64 vchTypeId = ReceiptVoucherType,
                                                           qint64 document = 1, qint64 ccid = MainCentre,
                                                           bool optional = false)
{
    vouchertypes::mdlAccounts::VoucherPosting posting;
    posting.vchTypeId = vchTypeId;
    posting.date = date;
    posting.drLid = drLid;
    posting.crLid = crLid;
    posting.particulars = QString::number(document);
    posting.narration = QString::number(document);
    posting.amount = amount;
    posting.ccid = ccid;
    posting.optional = optional;
    return posting;
}

inline qint64 post(db::Connection &company, const QDate &date, qint64 drLid, qint64 crLid, double amount,
                   qint64 vchTypeId = ReceiptVoucherType, qint64 document = 1, qint64 ccid = MainCentre,
                   bool optional = false)
{
    return post(company, postingOf(date, drLid, crLid, amount, vchTypeId, document, ccid, optional));
}

// A ledger's opening balance as the ledger window posts it: against ledger 0, voucher type
// 1005, a debit balance positive.
inline void postOpening(db::Connection &company, qint64 ledgerId, double balance, const QDate &date,
                        qint64 ccid = MainCentre)
{
    if (balance > 0)
        post(company, date, ledgerId, 0, balance, OpeningVoucherType, ledgerId, ccid);
    else
        post(company, date, 0, ledgerId, -balance, OpeningVoucherType, ledgerId, ccid);
}

// One row of tblBillWiseSettlement. A reference row names the voucher that wrote it as its own
// (windowVchTypeId/windowRefId equal to vchTypeId/refId); a settlement row names the voucher
// of the reference it settles in vchTypeId/refId and its own in the window ids.
struct BillWiseRow
{
    QString refNo;
    qint64 partyId = 0;
    double debit = 0;
    double credit = 0;
    qint64 vchTypeId = 0;
    qint64 refId = 0;
    QString trType;
    QDate vchDate;
    QString vchNo;
    qint64 windowVchTypeId = 0;
    qint64 windowRefId = 0;
    qint64 ccid = MainCentre;
    qint64 staffId = 0;
};

inline void addBillWiseRow(db::Connection &company, const BillWiseRow &row)
{
    const qint64 id = company
                          .scalar(QStringLiteral("SELECT COALESCE(MAX(BillWiseSID), 0) + 1 FROM tblBillWiseSettlement"))
                          .toLongLong();
    db::insertRow(company, QStringLiteral("tblBillWiseSettlement"),
                  {{QStringLiteral("BillWiseSID"), id},
                   {QStringLiteral("RefNoBatch"), row.refNo},
                   {QStringLiteral("CCID"), row.ccid},
                   {QStringLiteral("StaffID"), row.staffId},
                   {QStringLiteral("PartyID"), row.partyId},
                   {QStringLiteral("Debit"), row.debit},
                   {QStringLiteral("Credit"), row.credit},
                   {QStringLiteral("VchTypeID"), row.vchTypeId},
                   {QStringLiteral("RefID"), row.refId},
                   {QStringLiteral("TrType"), row.trType},
                   {QStringLiteral("VchDate"), row.vchDate},
                   {QStringLiteral("DueDate"), row.vchDate},
                   {QStringLiteral("VchNo"), row.vchNo},
                   {QStringLiteral("WindowVchTypeID"), row.windowVchTypeId},
                   {QStringLiteral("WindowRefID"), row.windowRefId}});
}

// Every report window a test left open, deleted before its company goes.
// The report window on screen (tests show one at a time), or none.
inline tavrin::reports::frmAccDisplay *shownReportWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<tavrin::reports::frmAccDisplay *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

inline void closeReportWindows()
{
    QList<QPointer<tavrin::reports::frmAccDisplay>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<tavrin::reports::frmAccDisplay *>(widget))
            windows << window;
    for (const QPointer<tavrin::reports::frmAccDisplay> &window : std::as_const(windows))
        delete window.data();
}

} // namespace tavrin::test::reports
