#include "SavedLayouts.h"

#include "platform/db/Connection.h"
#include "shell/GlobalSettings.h"

namespace tavrin::schoolreports {

QString SavedLayout::parent() const { return parentReport.trimmed().isEmpty() ? reportName : parentReport; }

LayoutNameTaken::LayoutNameTaken()
    : shell::UserError(QStringLiteral("The Report with same name already exists."), ui::MsgExclamation)
{}

QList<LayoutColumn> LayoutColumns(const SavedLayout &) { return {}; }
QString LayoutList(const QStringList &) { return {}; }
std::optional<SavedLayout> ReadLayout(db::Connection &, const QString &) { return std::nullopt; }
void SaveLayout(db::Connection &, const SavedLayout &, bool) {}
bool HiddenByOptions(const QString &, const shell::GlobalSettings &) { return false; }
QList<bool> DefaultLayoutTicks(int itemCount) { return QList<bool>(qMax(0, itemCount), false); }
QList<std::pair<int, int>> PairColumnsWithItems(const QStringList &, const QStringList &) { return {}; }
QString DeleteBlankPairs(const QString &text) { return text; }

} // namespace tavrin::schoolreports
