#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace tavrin::db {
class Connection;
}

// The ledger pick list's data: which parties it lists, how an entry reads in each of its two
// lists, the searches behind its search box, and the record through which a pick is handed
// back to the field that asked for a party (frmLedgerSubWindow is the window).
namespace tavrin::vouchertypes {

// One party as the pick list's queries read it.
struct PickListParty
{
    qint64 id = 0;
    QString name;
    QString alias;
    qint64 accountGroupId = 0;
    QString groupName;
    // Null columns read as empty texts; the two numbers keep their null.
    QString address;
    QVariant creditDays;
    QString phone;
    QString taxNo;
    QVariant creditLimit;
};

// Every listed party, customers first then suppliers, each by alias. Only the first ten when
// allParties is off: the rest are found by SearchPickListParties as the user types.
QList<PickListParty> LoadPickListParties(db::Connection &company, bool allParties);

enum class PickSearchMode { Alias, Name };

// The database search behind the search box: the parties whose alias (or name) starts with
// the text, with or without its blanks; when none does, the parties of the customer and
// supplier groups whose alias (or name) holds it anywhere. The text is matched literally: a
// quote, "%" or "_" in it is just that character. Empty for a blank text.
QList<PickListParty> SearchPickListParties(db::Connection &company, const QString &text, PickSearchMode mode);

// The first active supplier (or customer) whose name, without its blanks, starts with the
// text: the name search of a list that holds every party.
std::optional<qint64> FindPartyByName(db::Connection &company, const QString &text, bool customers);

// How an item was filled: each way puts slightly different values under the same headers.
enum class PickListFill { FullLoad, DatabaseSearch };

// The header and width (twips) of each column of the supplier or the customer list.
struct PickListColumn
{
    QString header;
    int widthTwips = 0;
};
QList<PickListColumn> PickListColumns(bool customerList);

// The texts of an item from column 0 (the alias) on.
QStringList PickListItemTexts(const PickListParty &party, bool customerList, PickListFill fill);

// The list a party goes to. A database search also sends group 10's ledgers to the customers,
// whatever their group name.
bool IsCustomerEntry(const PickListParty &party, PickListFill fill);

// An item's key: the ledger id followed by "Key"; and the id read back from its start.
QString PickListKey(qint64 ledgerId);
qint64 LedgerIdOfKey(const QString &key);

// What the ledger window's save hands the pick list: the id, alias, name, address with
// phone, credit limit and tax number, joined by ">^".
struct PickListEntry
{
    qint64 id = 0;
    QString alias;
    QStringList subItems;
};
std::optional<PickListEntry> ParsePickListEntry(const QString &text);

// A keyed record whose keys are matched without regard to case: what a pick list hands back.
class PickedRecord
{
public:
    void set(const QString &key, const QVariant &value) { m_values.insert(key.toUpper(), value); }
    QVariant value(const QString &key) const { return m_values.value(key.toUpper()); }
    bool contains(const QString &key) const { return m_values.contains(key.toUpper()); }
    bool isEmpty() const { return m_values.isEmpty(); }
    void clear() { m_values.clear(); }

private:
    QMap<QString, QVariant> m_values;
};

// The party of the last pick: "ledgerID", "LedgerName" (the alias), "AliasName" (the name),
// "Address", "Phone" and "TAXNO". The caller's field reads it as it gets the focus back, and
// empties it.
PickedRecord &PickedLedger();

// The ledger window's views: the pick list opens it in the view of the list on show.
enum class LedgerView { General = 0, Suppliers = 1, Customers = 2 };

// What the ledger window's save calls to keep the pick list current (frmLedgerSubWindow
// implements it).
class PickListEntries
{
public:
    virtual ~PickListEntries() = default;
    virtual void RefreshPickListEntry(int viewType, const QString &entry) = 0;
};

// The ledger window's save after its commit: the loaded pick list takes the saved supplier or
// customer (view 1 or 2); nothing happens in the general view or while no pick list is loaded.
void RefreshPickListEntry(int viewType, const QString &entry);

// The statements the pick list opens in the report window: a party's ledger statement, or the
// bill-wise outstanding of all parties (ledgerId 0).
struct PartyStatementRequest
{
    enum class Kind { LedgerStatement, BillWiseOutstanding };
    Kind kind = Kind::LedgerStatement;
    qint64 ledgerId = 0;
    QString aliasName;
    QDate from;
    QDate to;
};
using PartyStatementOpener = std::function<void(const PartyStatementRequest &)>;
// The report subsystem sets it at start-up; an empty opener clears it.
void setPartyStatementOpener(PartyStatementOpener opener);
// Hands the request on; without an opener, tells the user the report window is not part of
// this program and returns false.
bool OpenPartyStatement(const PartyStatementRequest &request);

} // namespace tavrin::vouchertypes
