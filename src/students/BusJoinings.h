#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// A student's bus line in a class semester's bus-joining voucher (tblBusJoining) and the
// monthly dues it owes in the fee history. The join window and the student history window
// both write bus lines through here, so a bus line owes the same dues whichever wrote it.
namespace tavrin::students::BusJoinings {

// The kind number itself: the bus joinings written here are of it whatever voucher types of
// that kind a school has made.
inline constexpr qint64 BusJoiningKind = 26;
// The bus fee is fee head 1 in every company.
inline constexpr qint64 BusFeesId = 1;

// The cost centre of the bus fee head; 0 when it has none (a bus due cannot be posted then).
qint64 BusFeesCostCentre(db::Connection &company);

// A template's concession on one fee head; zero when the template (0: none) has no row for it.
struct Concession
{
    double percentage = 0;
    double amount = 0;
};
Concession TemplateConcession(db::Connection &company, qint64 templateId, qint64 feesId);

// The bus-joining voucher a line is written under.
struct Voucher
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate vchDate;
    qint64 vchTypeId = BusJoiningKind;
};

// The class semester's bus-joining voucher; when it has none, a new one numbered inside the
// transaction and dated newVoucherDate. The caller has locked tblBusJoining.
Voucher ClassSemesterVoucher(db::Transaction &transaction, qint64 classId, qint64 semesterId,
                             const QDate &newVoucherDate);

struct BusLine
{
    qint64 studentId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    QDate fromDate;
    QDate toDate;
    qint64 routeId = 0;
    qint64 busStopId = 0;
    qint64 carrierIdFn = 0;
    qint64 carrierIdAn = 0;
    // The monthly fee before the concession.
    double fee = 0;
    // The concession template; its bus fee line gives the concession unless the line gives its
    // own.
    qint64 concessionId = 0;
    // The line's own concession, in place of the template's; each due then records the
    // month's concession itself.
    std::optional<Concession> concession;
    // The date the dues carry as their voucher date.
    QDate duesDate;
    // Also fill the identity columns of older bus joinings (BusJoiningID, JoiningNo,
    // BusJoiningDate) with the voucher's values, for the routines that still read them.
    bool alsoOlderColumns = false;
    // The line's place in its joining, and the fine day and fine the joining charges.
    int slNo = 1;
    qint64 fineDay = 0;
    double fine = 0;
    // The row and its dues carry the voucher's type rather than the kind number.
    bool underVoucherType = false;
};

// What a written line owes a month, after its concession.
struct WrittenLine
{
    double monthlyDue = 0;
    int dues = 0;
};

// Writes the line's row under the voucher and nothing else: no due. For revisions of stored
// joinings whose dues follow when the joining is next saved. The concession is the line's own
// or its template's, as below. Throws db::DbError.
void WriteBusRow(db::Transaction &transaction, const Voucher &voucher, const BusLine &line);

// Writes the line's row under the voucher and posts one due a month through the fee link,
// from the from-date's month to the to-date's month: the fee less the concession (the line's
// own or its template's; a percentage, when one is given, in place of the amount), never below
// 0, rounded to the company's decimals. Throws FeesNotAvailable, FeesPostingRefused or db::DbError; the
// caller's transaction then rolls back.
WrittenLine WriteBusLine(db::Transaction &transaction, const Voucher &voucher, const BusLine &line);

} // namespace tavrin::students::BusJoinings
