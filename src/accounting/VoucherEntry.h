#pragma once

#include "vouchertypes/BillWise.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// An accounts voucher (receipt, payment, contra or journal) as the window hands it over: plain
// values, no widgets. The save, the print data and the benchmarks all take this record, so
// what is saved and what is printed are read from one place.
namespace tavrin::accounting {

// The side the header ledger stands on; every line stands on the other.
enum class HeaderSide { Dr, Cr };

// One line of the voucher: a ledger on the side opposite the header, with its amount.
struct VoucherLine
{
    qint64 ledgerId = 0;
    // The ledger's alias as the line shows it.
    QString ledgerAlias;
    // The bill reference typed in the line (empty when none).
    QString billReference;
    double amount = 0;
    // The line's ledger keeps bill-wise details.
    bool billWise = false;
};

struct VoucherEntry
{
    // The voucher type, as its settings record names it: the name written to the rows, the
    // bill references and the audit texts is always this one.
    qint64 vchTypeId = 0;
    QString vchType;
    qint64 parentKind = 0;

    // A stored voucher being saved again keeps its VchID and AutoNum; a new one (editing
    // false) takes both inside the save's transaction.
    bool editing = false;
    qint64 vchId = 0;
    qint64 autoNum = 0;
    // The number in the number box, and the number the window proposed (or loaded from a
    // file): left as proposed, a new voucher takes the next free number at save time.
    qint64 number = 0;
    qint64 proposedNumber = 0;

    QDate date;
    HeaderSide side = HeaderSide::Dr;
    qint64 headerLedgerId = 0;
    QList<VoucherLine> lines;

    QString reference;
    QString narration;
    QString notes;
    QString chequeNo;
    QString bankName;
    QString chequeStatus;
    QDate chequeDate;
    // 1 is the main cost centre.
    qint64 ccid = 1;
    qint64 staffId = 0;
    // The chosen student's ledger; 0 for none.
    qint64 studentLedgerId = 0;

    // 0 for no TDS ledger.
    qint64 tdsLedgerId = 0;
    double tdsRate = 0;
    // The TDS amount the window shows, posted as the voucher's TDS line.
    double tdsAmount = 0;

    qint64 userId = 0;
    // The user may post at once; without it the rows wait for authorisation and nothing is posted.
    bool postAtOnce = true;
    // The company's options at the time of the save.
    bool billWiseEnabled = false;

    // The summary of the voucher as it was loaded: the old data of an update's audit row.
    QString loadedSummary;

    // The user's answers, asked before the save began, for bill references that another
    // party already holds in the cost centre, by the reference text asked about.
    QHash<QString, vouchertypes::mdlAccounts::SharedReferenceAnswer> sharedReferenceAnswers;
};

// The voucher's total: its lines' amounts rounded to the company's decimals.
double VoucherTotal(const VoucherEntry &entry);

// " VchNo:" + number + " Dated:" + date + " Amount:" + total + three spaces + narration: how
// the audit rows describe a voucher before and after a change.
QString VoucherSummary(qint64 number, const QDate &date, double total, const QString &narration);

// A cheque not yet collected (receipts) or paid (payments) stays out of the books: its
// postings are optional rows.
bool IsOptionalCheque(const VoucherEntry &entry);

// The reference a bill-wise line is booked under: the number and, in brackets, the voucher
// type's name.
QString BillReferenceOf(qint64 number, const QString &vchType);

} // namespace tavrin::accounting
