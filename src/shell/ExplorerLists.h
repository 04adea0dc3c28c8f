#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

struct GlobalSettings;

// The explorer's lists as data, built without a window: the edit window reads three of them
// (All masters, Transactions, User Admin) to fill its own.
//
// A list is an array of slots. Empty slots are skipped when the list is shown, and the last
// slot is never shown. Most entries are stored with ten blanks after the caption (those of
// the Masters and Transactions lists without them); entries are always shown and compared
// trimmed.
struct ExplorerLists
{
    QStringList main;
    QStringList settings;
    QStringList masters;
    QStringList bus;
    QStringList fees;
    QStringList student;
    QStringList courseGroup;
    QStringList allMasters;
    // The listed voucher types from slot 1 on, and their ids as text, slot by slot.
    QStringList transactions;
    QStringList transactionIds;
    QStringList analysis;
    QStringList accounts;
    QStringList reports;
    QStringList userAdmin;
    QStringList tools;
};

// The lists of the last InitExplorer.
ExplorerLists &explorerLists();

// An entry without the blanks around it. Only blanks go: the no-break spaces that indent a
// derived voucher type stay.
QString TrimBlanks(const QString &text);

// The entries a list shows, trimmed of blanks, in slot order.
QStringList ShownEntries(const QStringList &slots);

// Every list but Transactions, from the fixed entries and the settings that switch entries
// on. Transactions is left empty: it comes from the company's voucher types.
ExplorerLists FixedExplorerLists(const GlobalSettings &settings);

// The main window's master menus that follow a setting, each shown or hidden, in the order
// the explorer sets them.
struct MenuSwitch
{
    QString menu;
    bool visible = false;
};
QList<MenuSwitch> MasterMenuSwitches(const GlobalSettings &settings);

// A voucher type the Transactions list and the voucher-type menu show.
struct ListedVoucherType
{
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;
    QString shortKey;
    bool child = false;
};

// The voucher types the user may see, in list order: each listed parent (a type of the
// explorer's kinds that is its own parent) followed by its listed children. An administrator
// sees every active one; anybody else one whose rights key is granted and whose cost-centre
// test passes. `between` runs after each listed type and before each next parent row, so
// the caller can let window events through while a long list is read. Throws DbError.
QList<ListedVoucherType> ListedVoucherTypes(db::Connection &company, const GlobalSettings &settings,
                                            const std::function<void()> &between = {});

// The cost-centre test of a voucher type's primary cost centres against the user's filter
// (" where CCID not in (3,5)", empty for none). For a child, items of 0 or less name no cost
// centre and are skipped.
bool CostCentresAllow(const QString &primaryCostCentres, const QString &costCentreFilter, bool child);

// A voucher type's entry in the Transactions list: a parent as " • name", a child as two
// no-break spaces, the bullet and the name, so trimming keeps children indented.
QString VoucherEntryText(const ListedVoucherType &type);
inline constexpr QChar Bullet = QChar(0x2022);
inline constexpr QChar NoBreakSpace = QChar(0x00A0);

// The rows of tblVchType, listed or not: what the Transactions list is sized for.
int VoucherTypeRowCount(db::Connection &company);

// The Transactions list sized for `voucherTypeRows` rows of tblVchType, the types from slot 1.
void FillTransactionsList(ExplorerLists &lists, int voucherTypeRows, const QList<ListedVoucherType> &types);

// The voucher-type menu item of a type, as (caption, tag): the caption is the name ("->"
// and the name for a child) padded by `align`, followed by the hot key without "<None>";
// the tag is ParentID "æ" VchTypeID "æ" VchType.
QPair<QString, QString> VoucherTypeMenuItem(const ListedVoucherType &type,
                                            const std::function<QString(const QString &)> &align);

// Whether a listed parent of this kind makes the "Accounts Reports" menu visible.
bool ShowsAccountsReports(qint64 kind);

// The key an entry carries in the list view: the id followed by "Key" in a voucher list,
// and in the Recent list for an id above 0; otherwise the trimmed entry text.
QString ExplorerEntryKey(const QString &entry, const QString &id, bool voucherList, bool recentList);

} // namespace tavrin::shell
