#pragma once

#include "shell/Registry.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tavrin::ui {
class FlexGrid;
}

// The tables through which the statement modules reach the report window without the window
// knowing them: what Refresh redraws for a report-type key, which report method a statement
// request of the dispatcher runs, and what the drill-down from a grid row opens. Each module
// registers its entries at start-up (reports::registerWindows and the later register calls);
// a second entry under a key already taken is refused (shell::DuplicateRegistration), and
// shell::clearRegistry forgets them all.
namespace tavrin::reports {

class frmAccDisplay;

// What Refresh hands the statement of the window's report-type key: the pickers' period and
// the two-state buttons as they stand.
struct RefreshRequest
{
    QDate from;
    QDate to;
    bool detail = false;
    bool advanced = false;
};
using RefreshHandler = std::function<void(frmAccDisplay &window, const RefreshRequest &request)>;
void registerRefresh(const QString &displayType, RefreshHandler handler);
// Nothing for a key not in the table.
RefreshHandler refreshHandler(const QString &displayType);

// A report method by the name the dispatcher's statement rows give (StatementRequest::statement).
using StatementMethod = std::function<void(frmAccDisplay &window, const shell::StatementRequest &request)>;
void registerStatementMethod(const QString &name, StatementMethod method);
// Nothing for a name not in the table.
StatementMethod statementMethod(const QString &name);

// Enter or a double-click on a row of one of the window's grids. Without one, nothing happens.
using DrillDown = std::function<void(frmAccDisplay &window, ui::FlexGrid &grid, int row)>;
void setDrillDown(DrillDown drillDown);
DrillDown drillDown();

} // namespace tavrin::reports
