#pragma once

// The company every statement comparison reads: the model company's groups and ledgers with
// sixty groups of its own four deep below the primary groups, about four hundred ledgers,
// twenty cost centres and a financial year of a million voucher lines (half a million
// postings, both rows each), a few of them uncollected cheques, the first postings being the
// ledgers' opening balances against ledger 0, some dated before the year as carried bills are;
// beside them a school's store with a year of stock history and its purchase-rate layers.
// The server fills it from the formulas below in a database of its own, once per run; the
// same formulas are here in C++ so a comparison can work out what any figure must be.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <iterator>
#include <vector>

namespace tavrin::db {
class Connection;
}

namespace tavrin::bench {
class BenchDatabase;
}

namespace tavrin::bench::statements {

inline const QDate YearStart(2025, 4, 1);
inline const QDate YearEnd(2026, 3, 31);

constexpr qint64 Postings = 500000;
constexpr qint64 Lines = 2 * Postings;
// MainID and TrID of the generated lines run from 1 up to this; a comparison that posts more
// numbers its own lines above it and deletes them again.
constexpr qint64 LastMainId = Postings;

constexpr qint64 OpeningVchType = 1005;
constexpr qint64 OpeningDifferenceLedger = 0;
constexpr qint64 CashLedger = 3;

// Cost centres 1 ("<main>") to CostCentres.
constexpr int CostCentres = 20;

// The groups of the company's own, below the model company's (ids up to 24): three levels of
// twenty under the primary groups (level 2 under a primary group, level 3 under a level-2
// group or one of the model's groups of that level, level 4 under a level-3 group).
// The model's groups: ids 1 to 20 but 4, and the capital group 24.
constexpr int ModelGroups = 20;
constexpr qint64 FirstGroup = 51;
constexpr int GroupsPerLevel = 20;
constexpr int OwnGroups = 3 * GroupsPerLevel;
// The primary groups, in the order the trial balance walks them.
inline constexpr qint64 PrimaryGroups[] = {6, 7, 9, 1, 2, 3, 24, 5, 8};

struct Group
{
    qint64 id;
    QString name;
    qint64 parentId;
    int sortOrder;
};
// The company's own groups, parents first.
const QList<Group> &ownGroups();

// The model company's ledgers 1 to 101 keep their groups; the company's own ledgers
// FirstOwnLedger.. take its own groups in turn, five to a group.
constexpr qint64 ModelLedgers = 101;
constexpr qint64 FirstOwnLedger = 201;
constexpr int OwnLedgers = 300;
qint64 ownLedgerGroup(qint64 ledgerId);

// The ledgers the postings use, by slot: the model's ledgers 1 to 100 in slots 0 to 99, the
// company's own in slots 100 to 399. Ledger 101 has no line.
constexpr int LedgerSlots = 400;
constexpr qint64 ledgerOfSlot(int slot)
{
    return slot < 100 ? slot + 1 : slot + 101;
}

// Posting p (0 to Postings - 1) is MainID p + 1. The first LedgerSlots postings are the opening
// balances, one for each slot's ledger against ledger 0; the rest is the year: fees into cash,
// payments out of it, and transfers between the other ledgers.
constexpr int OpeningPostings = LedgerSlots;
struct Posting
{
    qint64 vchTypeId;
    QDate date;
    qint64 drLid;
    qint64 crLid;
    double amount;
    bool optional;
    qint64 ccid;
};
Posting postingOf(qint64 p);

// What a statement of the period counts under the cost-centre selection (empty: all): every
// ledger's Sum(AmountD - AmountC) over its lines dated from..to, Optional left out, with the
// opening lines dated before `from` too when earlierOpenings; ledger 0 among them. Ledgers
// without a counted line are absent.
QHash<qint64, double> expectedNets(const QDate &from, const QDate &to, const QList<qint64> &costCentres,
                                   bool earlierOpenings);

// --- the stock ---
// A school's store beside the books, as large as the stock valuation's own comparison makes it:
// StockItems items in StockCategories categories, each held in three of the cost centres (a
// holding: an item in a cost centre, one row of tblStock, its batch code the item's). Every
// holding has MovesPerHolding movements: its opening stock (voucher type 1005) on the year's
// first day, then one a week or so through the year, two in five purchases that each open a
// purchase-rate layer in tblItemRates, the rest sales. A few items are of a product type the
// accounts leave out. The stock history need not match the voucher lines.
constexpr int StockItems = 2000;
constexpr int StockCategories = 12;
inline constexpr qint64 StockCostCentres[] = {1, 7, 13};
constexpr int CentresPerItem = int(std::size(StockCostCentres));
constexpr int StockHoldings = StockItems * CentresPerItem;
constexpr int MovesPerHolding = 50;
constexpr qint64 StockMovements = qint64(StockHoldings) * MovesPerHolding;
// Voucher types of the movements, each its own kind (tblVchType.ParentID): 1 sales, 2 purchase.
constexpr qint64 SalesVchType = 1;
constexpr qint64 PurchaseVchType = 2;

// Holding h (0 to StockHoldings - 1) is StockId h + 1: item h / CentresPerItem + 1 in the cost
// centre StockCostCentres[h % CentresPerItem].
qint64 itemOfHolding(int holding);
qint64 costCentreOfHolding(int holding);
// Its tblStock rates.
struct StockRates
{
    double prate;
    double crate;
    double srate;
    double mrp;
};
StockRates stockRatesOf(int holding);
qint64 categoryOf(qint64 item); // 1 to StockCategories, named "CATEGORY 01".. in the same order
int productTypeOf(qint64 item);
// Whether the final accounts count the item's stock (product types 0 to 3).
bool countsInAccounts(qint64 item);

// Movement x (0 to StockMovements - 1) of holding x / MovesPerHolding, StockHisId and RefId
// x + 1, dated later than the holding's movement before it.
struct StockMove
{
    int holding;
    qint64 vchTypeId;
    QDate date;
    double qtyIn;
    double qtyOut;
    double prate; // of an inward movement: the rate its layer carries; 0 for a sale
};
StockMove stockMoveOf(qint64 x);

// First in, first out over a holding's layers (their quantities, in order) and its outward
// quantities (in order), as the stock valuation rebuilds them: each layer takes movements until
// they reach its quantity, a movement straddling two layers is taken by the first, the excess
// passes on; what the layers could not cover the last one owes. The balance of each layer.
std::vector<double> firstInFirstOut(const std::vector<double> &layers, const std::vector<double> &outwards);

// What the stock the accounts count is worth by the stock valuation's methods 0 (the holding's
// purchase rate) and 1 (the purchase rate averaged over what is left of its layers after first
// in, first out, as on rateDate; the purchase rate when nothing is left), of the quantities
// dated up to qtyDate (before it when !qtyInclusive), under the cost centres (empty: all). By
// category id; the total is their sum.
QHash<qint64, double> expectedStock(qint16 method, const QDate &rateDate, const QDate &qtyDate, bool qtyInclusive,
                                    const QList<qint64> &costCentres);

// The generated company on the benchmark's server, filled on the first call of the run
// (outside any timing) and checked against the formulas above.
db::Connection &company(BenchDatabase &database);
// Seconds the server took to fill it; 0 before it was filled.
double generationSeconds();

} // namespace tavrin::bench::statements
