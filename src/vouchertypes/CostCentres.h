#pragma once

#include "VoucherTypeSettings.h"
#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Cost centres (tblCostCentre), the service-rate stock rows a cost centre gets, and the
// voucher types bound to one cost centre that the cost centre window copies from the base
// types.
namespace tavrin::vouchertypes::CostCentres {

// "<main>": postings and documents without a cost centre of their own take it.
inline constexpr qint64 MainCostCentreId = 1;

// Which cost centres a list offers. Every list of cost centres is read here, whatever window
// shows it: they differ only in these.
struct CostCentreChoice
{
    // The voucher type's own cost centres, where it names them (its primary ones).
    IdLimit only;
    // The cost centres the user is barred from (shell::BarredCostCentres of the login's
    // restriction); none for an administrator.
    QList<qint64> barred;
    // What a list left without any cost centre offers: nothing, or "<MAIN>" alone, where a
    // document must name one.
    enum class WhenNone { Nothing, Main };
    WhenNone whenNone = WhenNone::Nothing;
};

// "<MAIN>" as a list offers it.
shell::PickEntry MainCostCentreEntry();

// The cost centres of the choice by name: id CCID, text CCName. Throws DbError.
QList<shell::PickEntry> CostCentreList(db::Connection &company, const CostCentreChoice &choice = {});

// The users window offers every cost centre to bar a user from: the shell reads them here,
// registered under shell::PickListCostCentres.
void registerCostCentreList();

// A cost centre as the window edits it. The name is stored trimmed; the descriptions as typed.
struct CostCentreRecord
{
    qint64 id = 0; // 0 for a new cost centre: the save numbers it
    QString name;
    QString description1;
    QString description2;
};

// The cost centre of that id, or nothing when there is none. Nulls read as empty texts.
// Throws DbError.
std::optional<CostCentreRecord> ReadCostCentre(db::Connection &company, qint64 id);

// Inserts a new cost centre (the highest id plus one) or updates record.id, in the caller's
// transaction, and returns its id. With serviceRates, the cost centre's service-rate stock
// rows are written in the same transaction (UpdateCostcentreItemInstock), so a failure there
// fails the whole save. Throws DbError (UniqueViolation for a name another cost centre has),
// or ServiceRateRefused.
qint64 SaveCostCentre(db::Transaction &transaction, const CostCentreRecord &record, bool serviceRates);

// A service item's stock row for the cost centre was refused by the stock table's unique key.
// Told as the item's failure, never as a cost centre name that exists already.
class ServiceRateRefused : public std::runtime_error
{
public:
    ServiceRateRefused(const QString &itemCode, const QString &reason);
    const QString &itemCode() const { return m_itemCode; }

private:
    QString m_itemCode;
};

// For every service item (product type above 4), by item code: its stock row of this cost
// centre is replaced by one at the item's selling rate, with no quantity. Throws DbError, or
// ServiceRateRefused.
void UpdateCostcentreItemInstock(db::Transaction &transaction, qint64 costCentreId);

// A base voucher type the quick creator offers: one that is its own kind, below 50 or the
// openings' 1005, by name.
struct BaseVoucherType
{
    qint64 id = 0;
    QString name;
};
QList<BaseVoucherType> BaseVoucherTypes(db::Connection &company);

// The cost centre is no longer there (deleted from another workstation): nothing is created.
class CostCentreMissing : public std::runtime_error
{
public:
    explicit CostCentreMissing(qint64 costCentreId);
};

// The name a copy of a voucher type for a cost centre takes: "<voucher type>-<cost centre>",
// trimmed.
QString CostCentreVoucherTypeName(const QString &voucherType, const QString &costCentre);

// Copies each source voucher type, in the order given, into a voucher type bound to the cost
// centre, in the caller's transaction: the stored cost centre's name gives the copy's name,
// and a source that is missing, or whose copy's name is taken already, is skipped. A copy
// keeps every setting of its source but is active, has no hot key and no suffix, and has the
// cost centre as its primary cost centre. Returns the ids created, in order. Throws DbError,
// or CostCentreMissing.
QList<qint64> CreateCostCentreVoucherTypes(db::Transaction &transaction, qint64 costCentreId,
                                           const QList<qint64> &sourceIds);

} // namespace tavrin::vouchertypes::CostCentres
