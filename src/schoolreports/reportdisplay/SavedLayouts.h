#pragma once

#include "shell/UserError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tavrin::db {
class Connection;
}
namespace tavrin::shell {
struct GlobalSettings;
}

// The saved report layouts of the second report window (the table tblExcelReport, one row a
// layout, its name the key without regard to case) and the column chooser's rules that need no
// window: which headings the option flags hide, the default layout's ticks, the walk that pairs
// grid columns with chooser items, and the caption's blank-pair deletion.
namespace tavrin::schoolreports {

struct SavedLayout {
    QString reportName, displayColumns, colWidths, rptCaption, parentReport;
    QString parent() const; // parentReport when not blank after trimming, else reportName
};

struct LayoutColumn { QString heading; int width = 0; };

// The pairs of the two comma lists (",Name,Class" / ",1005,0"), element 0 skipped.
QList<LayoutColumn> LayoutColumns(const SavedLayout &layout);
// ",a,b" from the items; "" for none.
QString LayoutList(const QStringList &items);

// The layout whose name equals reportName without regard to case; nullopt when none.
std::optional<SavedLayout> ReadLayout(db::Connection &company, const QString &reportName);

// Saves in ONE transaction: with replace, the row of that name (any case) is deleted first,
// so a failed insert keeps the old layout; a name another row holds (any case) throws
// LayoutNameTaken ("The Report with same name already exists.") and writes nothing.
void SaveLayout(db::Connection &company, const SavedLayout &layout, bool replace);

// A save under a name another layout holds.
class LayoutNameTaken : public shell::UserError
{
public:
    LayoutNameTaken();
};

// The hiding rules by option flag: heading compared trimmed and upper-cased, whole, against
// the lists exactly as given (spellings included; the empty heading with UnitConversion off).
bool HiddenByOptions(const QString &heading, const shell::GlobalSettings &settings);

// The default layout's ticks for a chooser of itemCount items (index 0 = item 1):
// 20 items -> 1..10 and 14..19 ticked; 5 -> 1..4.
QList<bool> DefaultLayoutTicks(int itemCount);

// The "-][-" / "><" walk: grid column headings (from column 5) and chooser item texts walked
// together, a column pairs with the waiting item when equal without regard to case;
// returns (column list index, item list index) pairs.
QList<std::pair<int, int>> PairColumnsWithItems(const QStringList &columnHeadings, const QStringList &itemTexts);

// Every pair of adjacent blanks deleted (an even run vanishes, an odd run leaves one blank).
QString DeleteBlankPairs(const QString &text);

} // namespace tavrin::schoolreports
