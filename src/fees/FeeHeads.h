#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Fee heads (tblFees): the kinds of fee a student can owe. Each head owns an income ledger in
// account group 7, which receipts credit; the head's save writes both, so that the ledger always
// carries the head's current name.
namespace tavrin::fees::FeeHeads {

// Head 1 is the bus fee, seeded with the company; ids up to 20 are kept for such heads, and a
// new head is numbered from 21.
inline constexpr qint64 BusFeesHeadId = 1;
inline constexpr qint64 LastReservedHeadId = 20;
// The bus fee's own income ledger among the base ledgers; the ledgers a head is given are
// numbered above the base chart's, from 103.
inline constexpr qint64 BusFeesLedgerId = 50;
inline constexpr qint64 LastBaseLedgerId = 102;
// Where every head's income ledger stands.
inline constexpr qint64 IncomeGroupId = 7;
inline constexpr char IncomeGroupName[] = "Direct Income";

// The collection periods a head may have, in the order the window offers them.
QStringList CollectionPeriods();

// Which heads a list offers, and in which order: every list of fee heads is read here.
struct HeadChoice
{
    // The heads of one collection period (the structure window's grids; the monthly one never
    // offers the bus fee, whose dues come from the bus joinings); All is every head.
    enum class Heads { Monthly, Yearly, FirstTime, All };
    Heads heads = Heads::All;
    // By SortOrder then name (as the structure's grids and the receipts order them), or by name.
    enum class Order { BySortOrder, ByName };
    Order order = Order::BySortOrder;
};

// The heads of the choice: id FeesID, text FeesName. Throws DbError.
QList<shell::PickEntry> FeeHeadList(db::Connection &company, const HeadChoice &choice = {});

// A fee head as the window edits it.
struct FeeHeadRecord
{
    qint64 id = 0; // 0 for a new head: the save numbers it
    QString name;  // stored trimmed, and so is its ledger's name and alias
    QString group;
    QString collectionPeriod;
    bool fineChargeable = false;
    double amount = 0;
    int gracePeriod = 0;
    double fine = 0;
    int sortOrder = 0;
    qint64 ledgerId = 0; // the income ledger as stored; 0 when the head has none
    bool defaultYes = true;
    bool showInPrint = true;
    qint64 costCentreId = 0;
};

// The head of that id, or nothing when there is none. Nulls read as empty texts and zeros.
// Throws DbError.
std::optional<FeeHeadRecord> ReadFeeHead(db::Connection &company, qint64 id);

// What a save wrote.
struct SavedFeeHead
{
    qint64 id = 0;
    qint64 ledgerId = 0;
};

// Writes the head and its income ledger in the caller's transaction. A new head takes the next
// id above 20 and a new ledger above 102. An edited head keeps its id and ledger, except that a
// head without a ledger gets a new one, and so does head 1 whose ledger is neither the bus
// fee's own nor one given to a head. A head or ledger row that is no longer there is written
// again under the same id. Amounts are brought to the company's decimals. Throws DbError
// (UniqueViolation for a name another head has, in any case), or IncomeLedgerNameTaken.
SavedFeeHead SaveFeeHead(db::Transaction &transaction, const FeeHeadRecord &record);

// Another ledger already carries the name the head's income ledger would take.
class IncomeLedgerNameTaken : public std::runtime_error
{
public:
    explicit IncomeLedgerNameTaken(const QString &name);
};

// The fee groups the window offers: every group in use other than the four usual ones, by
// name, then "SCHOOL FEES", "PTA", "BUILDING FUND" and "<Other>". Ids are 0. Throws DbError.
QList<shell::PickEntry> FeeGroupList(db::Connection &company);

// True when any fee-history row names the head: its period and cost centre are then fixed.
// Throws DbError.
bool HasFeeHistory(db::Connection &company, qint64 headId);

} // namespace tavrin::fees::FeeHeads
