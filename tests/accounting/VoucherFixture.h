#pragma once

// What the accounts-voucher tests share: ledgers, students and cost centres to post to, a
// user's rights on a voucher type, the rows a voucher leaves in the books, and a database
// that refuses a chosen write, on either engine.

#include "Audit.h"
#include "Books.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestInstall.h"
#include "Users.h"

#include "shell/AppContext.h"
#include "shell/Rights.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrin::test::voucher {

// The shared helpers, under the names the voucher tests call them by.
using test::auditActions;
using test::auditRows;
using test::booksSnapshot;
using test::countOf;
using test::InjectedFailure;
using test::logInAsAdmin;

// The model company's voucher types of the four kinds (each type's id is its kind's).
inline constexpr qint64 Receipt = 7;
inline constexpr qint64 Payment = 8;
inline constexpr qint64 Contra = 9;
inline constexpr qint64 Journal = 10;

// The model company's own ledgers and groups.
inline constexpr qint64 Cash = 3;
inline constexpr qint64 Bank = 4;
inline constexpr qint64 BankGroup = 16;
inline constexpr qint64 CashGroup = 17;
inline constexpr qint64 SundryGroup = 10; // CUSTOMER

struct FixtureLedger
{
    qint64 id = 0;
    QString alias;
    QString name;
    qint64 group = SundryGroup;
    double tdsPer = 0;
    bool billWise = false;
    bool active = true;
};

// A ledger of the company; the group's name is written as the ledgers window writes it.
inline void addLedger(db::Connection &company, const FixtureLedger &ledger)
{
    const QString groupName =
        company
            .scalar(QStringLiteral("SELECT AccountGroup FROM tblAccountGroup WHERE AccountGroupID = ?"), {ledger.group})
            .toString();
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), ledger.id},
                   {QStringLiteral("LAliasName"), ledger.alias},
                   {QStringLiteral("LName"), ledger.name.isEmpty() ? ledger.alias : ledger.name},
                   {QStringLiteral("AccountGroupID"), ledger.group},
                   {QStringLiteral("GroupName"), groupName},
                   {QStringLiteral("TDSPer"), ledger.tdsPer},
                   {QStringLiteral("blnBillWise"), ledger.billWise ? 1 : 0},
                   {QStringLiteral("ACTIVESTATUS"), ledger.active ? 1 : 0}});
}

// A student with a ledger of its own (the ledger the vouchers name).
inline void addStudent(db::Connection &company, qint64 studentId, qint64 ledgerId, const QString &name)
{
    addLedger(company, {ledgerId, QStringLiteral("STUDENT %1").arg(studentId), name});
    db::insertRow(company, QStringLiteral("tblStudent"),
                  {{QStringLiteral("StudentID"), studentId},
                   {QStringLiteral("StudentName"), name},
                   {QStringLiteral("AdmissionNo"), QStringLiteral("A%1").arg(studentId)},
                   {QStringLiteral("LedgerID"), ledgerId}});
}

inline void addCostCentre(db::Connection &company, qint64 ccid, const QString &name)
{
    db::insertRow(company, QStringLiteral("tblCostCentre"),
                  {{QStringLiteral("CCID"), ccid}, {QStringLiteral("CCName"), name}});
}

// A user who is no administrator, holding the voucher type's key with every action except
// the withheld ones, by their letters: N create, E update, D delete, C cancel, P print,
// A change date, W post at once (its absence makes the rows wait for authorisation). Other
// keys (such as "Qel Search") may be granted with every action.
inline void logInWithVoucherRights(qint64 vchTypeId, const QString &withheld = {}, const QStringList &otherKeys = {})
{
    QString rights = shell::VoucherTypeRightsKey(vchTypeId) + QLatin1Char('|');
    for (const QChar letter : withheld)
        rights += letter + QStringLiteral("|");
    rights += QStringLiteral("><");
    logInAsClerk(rights + everyActionOn(otherKeys));
}

// A user who holds no key of the voucher type at all.
inline void logInWithoutVoucherType()
{
    logInAsClerk(QStringLiteral("Ledger|><"));
}

// The voucher's tblNotes rows, in the order they were written.
inline db::Recordset notesOf(db::Connection &company, qint64 vchId)
{
    return company.query(QStringLiteral("SELECT * FROM tblNotes WHERE VchID = ? ORDER BY ID"), {vchId});
}

// The voucher's postings, each posting's debit row before its credit row.
inline db::Recordset postingsOf(db::Connection &company, qint64 vchTypeId, qint64 vchId)
{
    return company.query(QStringLiteral("SELECT * FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? "
                                        "ORDER BY MainID, AmountD DESC"),
                         {vchTypeId, QString::number(vchId)});
}

// The settlement rows the voucher's own save wrote.
inline db::Recordset settlementsOf(db::Connection &company, qint64 vchTypeId, qint64 vchId)
{
    return company.query(QStringLiteral("SELECT * FROM tblBillWiseSettlement WHERE WindowVchTypeID = ? "
                                        "AND WindowRefID = ? ORDER BY BillWiseSID"),
                         {vchTypeId, vchId});
}

// Every reference (bill) of the company, in the order they were opened.
inline db::Recordset billReferences(db::Connection &company)
{
    return company.query(QStringLiteral("SELECT * FROM tblBillWise ORDER BY BillWiseID"));
}

} // namespace tavrin::test::voucher
