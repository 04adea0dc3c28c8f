#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tavrin::db {
class Connection;
}

// What the voucher-type window offers for each kind of voucher type: the pages it shows, the
// option entries of its settings list with the key each one stores, the default selectors of
// its default-values page and the item-grid column list with its default widths. All of it is
// plain data the window lays onto its controls; nothing here touches a widget, and only the
// print-scheme choices and the restore of column widths reach the database.
namespace tavrin::vouchertypes {

// Pages of the window's tab strip, by index.
enum VoucherTypePage : int {
    PageGeneral = 0,
    PageAccountGroups = 1,
    PageItemClass = 2,
    PageCustomFields = 3,
    PageDefaultValues = 4,
    PageAccounts = 5,
    PageColumnWidth = 6,
};
inline constexpr int VoucherTypePageCount = 7;

// Receipts, payments, contras and journals share one set of options; fee receipts have their
// own; every other kind takes the general set.
enum class CatalogueBranch { Accounts, FeeReceipt, General };
CatalogueBranch CatalogueBranchOf(qint64 parentKind);

struct OptionEntry
{
    QString key;
    QString caption;
    bool operator==(const OptionEntry &) const = default;
};

// One line of the settings list: the caption, 120 blanks, "_" and the key. The key is read
// back as everything after the first "_", which no caption holds.
QString SettingsEntryText(const OptionEntry &entry);
QString SettingsEntryKey(const QString &entryText);

struct ColumnWidthRow
{
    QString field;
    int width = 0; // twips
    bool operator==(const ColumnWidthRow &) const = default;
};

struct KindLayout
{
    CatalogueBranch branch = CatalogueBranch::General;
    // The pages shown once the parent list's click and the catalogue have both run, in
    // index order; page 0 always. Every other page is hidden.
    QList<int> pages;
    // The entries of the settings list, in order, every one unchecked.
    QList<OptionEntry> options;
    // Fee receipts show the default mode of payment, sales man and print scheme with their
    // labels and lock boxes. Otherwise the mode of payment and the sales man are hidden and
    // the print scheme keeps the state it had.
    bool defaultSelectors = false;
    // When set, the column-width grid holds the heading row and exactly these rows, its name
    // column ColumnWidthNameWidth wide; when empty it keeps the rows it has.
    QList<ColumnWidthRow> columnWidths;
};

// The layout for a parent kind (the kind chosen in the parent list). Besides it, every run
// refills the item classes, sets the add/subtract selectors to AddSubDefaults, shows the cost
// centre list only with cost centres enabled (and never the destination list), shows the
// item-class list only with item classes enabled, hides the linked voucher-type lists and the
// job-card selector, and puts the sales-staff list in the place of the delivery-note list.
KindLayout LoadCustomisationDet(qint64 parentKind);

// The pages the parent list's click shows before the catalogue runs; the general branch
// leaves the column-width page as this gave it.
QList<int> PagesShownByParentKind(qint64 parentKind);

// The ten item classes of the item-class list, item data 0 to 9 in this order.
const QStringList &ItemClasses();
inline constexpr std::array<int, 4> AddSubDefaults{0, 1, 0, 1};
inline constexpr int ColumnWidthNameWidth = 2000; // twips
inline constexpr int SalesStaffLabelTop = 450;     // twips
inline constexpr int PrimaryCostCentreWidth = 5400; // twips

struct PrintSchemeChoice
{
    QString name;
    int itemData = 0; // 1 for a text-mode scheme, 0 for a Windows one, -1 for the last entered
    bool operator==(const PrintSchemeChoice &) const = default;
};
inline constexpr char LastEnteredScheme[] = "<MEM LAST ENTERED>";

// The print-scheme choices of a saved voucher type: each distinct scheme stored for it, by
// name, then the last-entered choice. A new voucher type (id 0) has none to read: nothing is
// returned and the selector keeps its items. Throws DbError.
std::optional<QList<PrintSchemeChoice>> PrintSchemeChoices(db::Connection &company, qint64 vchTypeId);

// Runs one step of the catalogue. A step that fails is tried once more; when it fails again
// its error is shown (warning icon, a lost connection reopened) and the caller goes on with
// the next step, so a fault can neither stop the window from opening nor keep it in a loop.
// True when the step ran to its end.
bool RunCatalogueStep(const std::function<void()> &step);
// Each step in turn under that rule; true when every one ran to its end.
bool RunCatalogueSteps(const QList<std::function<void()>> &steps);

// Enter in the settings list while the account-group page is hidden walks the shown pages
// from the current one to the last: the page it ends on.
int SettingsEnterPage(int currentPage, const QList<int> &shownPages);

// A character typed into a cell of the column-width grid (Enter aside, which moves): the
// cell's new text, or nothing when the cell stays as it is. Backspace takes off the last
// character; a digit is appended; anything else is ignored.
std::optional<QString> ColumnWidthTyped(const QString &cellText, QChar typed);

// Asks whether to restore the column widths of the voucher type, after checking that the user
// may edit voucher types (a refusal shows its message and asks nothing). On Yes its stored
// widths are cleared at once, outside any save. True when the window is to load the voucher
// type again; false when the right was refused or the user said No, with nothing written.
// Throws DbError.
bool RestoreColumnWidths(db::Connection &company, qint64 vchTypeId);
inline constexpr char RestoreColumnWidthsQuestion[] = "Do you want to restore column width of grid Columns";

// The posting ledgers the Accounts page's restore button selects, by the selector's name, and
// the tax-class ledger table it sets.
const QList<QPair<QString, qint64>> &DefaultPostingLedgers();
inline constexpr char DefaultTaxClassLedgers[] =
    "1=235=235=235=235=0?3=232=233=232=231=0?2=234=233=234=233=0?4=229=230=229=230=0?0=0=0=0=0=0?";

} // namespace tavrin::vouchertypes
