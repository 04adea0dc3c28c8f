#pragma once

#include "reports/frmAccDisplay.h"
#include "shell/UserError.h"
#include "students/DueMonth.h"

#include "platform/ui/GridRows.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

// What every school report of the report window shares: how its criteria become SQL conditions
// (every value bound), how the window is set up for it, and how its rows and totals are drawn.
// A report is a module function that reads its rows apart from the window, and a report method
// that sets the window up with BeginReport, then draws the rows with DrawReport, both inside
// RunReport, which tells a failure and leaves what was drawn.
namespace tavrin::schoolreports {

// ---- Criteria ----------------------------------------------------------------------------

// A report read by receipt date or by fees date without being told which.
class NoDateType : public shell::UserError
{
public:
    NoDateType();
};

// The receipt date column a report reads its period on.
enum class DateType { VchDate, FeesDate };

// The selector's text ("VchDate" or "FeesDate", in any letter case, blanks around it) as the
// column it names; anything else throws NoDateType, since the text becomes a column of the
// query and only these two may.
DateType ParseDateType(const QString &text);
// "VchDate" or "FeesDate".
QString DateColumnName(DateType type);

// A piece of a WHERE clause, starting with " AND ", with the values it binds in their order.
// An empty condition adds nothing.
struct Condition
{
    QString sql;
    QVariantList binds;

    Condition &operator+=(const Condition &other);
};

// The mode of payment: blank or "All" (after trimming, any letter case) adds nothing; any
// other text, a typed one too, keeps the receipts whose column equals the trimmed text.
Condition MopCondition(const QString &mop, const QString &column);

// The selectors pass their cost centres as a comma list of ids; blanks and entries that are
// no whole number are dropped.
QList<qint64> CostCentreIds(const QString &commaList);
// None for an empty list; else the column must be one of the ids.
Condition IdListCondition(const QList<qint64> &ids, const QString &column);
// The cost centres chosen, where none chosen is every cost centre (IdListCondition).
Condition CostCentreCondition(const QList<qint64> &ids, const QString &column);

// An id above 0 keeps the rows whose column equals it; 0 or less adds nothing.
Condition IdCondition(qint64 id, const QString &column);

// The column lies in the period, both days included (dates bound as dates).
Condition PeriodCondition(const QString &column, const QDate &from, const QDate &to);

// A fee line chosen by its due month (students::DueMonth): the first day of its due month lies in the period; a line
// without a due month by its fees date.
Condition DueMonthCondition(const QString &dueColumn, const QString &feesDateColumn, const QDate &from,
                            const QDate &to);

// The student's full name as the reports show it, "first middle last" with a missing part
// taken as empty.
QString FullNameExpression(const QString &studentTable = QStringLiteral("tblStudent"));

// ---- Drawing -----------------------------------------------------------------------------

// How a report sets up its window before it reads anything.
struct ReportSetup
{
    // The report-type key, under which the window keeps the report's column widths; empty
    // stores none (and shares the widths kept under the empty key).
    QString key;
    QString caption;
    // The period written into the date pickers; without one the pickers and their labels are
    // hidden.
    std::optional<QDate> from;
    std::optional<QDate> to;
    // Toolbar buttons hidden besides Refresh, which no school report shows.
    QList<reports::frmAccDisplay::Button> hiddenButtons;
    // The two-state Detail button shown or not.
    bool detailShown = false;
    QString format;
    int cols = 0;
    // Fractions of the grid's width; 0 hides a column, whose cells still count in totals.
    QList<double> widths;
};

// The report's rows below the heading and how it ends.
enum class Trailer {
    // Nothing after the rows.
    None,
    // The report's own totals: a separator, "Total : " with the columns' totals, a separator,
    // an empty row.
    Totals,
    // SumupCols over the columns: its separator, "Total:" row, separator and empty row, every
    // totalled cell rewritten in the amount format (the empty data row's as 0).
    Sumup,
};

struct ReportBody
{
    // The data rows as the report fills them, with the empty row it leaves after them; none
    // keeps the empty data row of the set-up.
    ui::GridRows rows;
    Trailer trailer = Trailer::None;
    // The columns the trailer totals.
    QList<int> totalColumns;
};

// The window set up for a report: the key, Refresh and the other buttons hidden, the period
// or no pickers, the caption, the heading, the columns and their widths, and the heading row
// with one empty data row.
void BeginReport(reports::frmAccDisplay &window, const ReportSetup &setup);

// Draws the rows from row 1 and the trailer. A "Totals" trailer adds each listed column's
// figures as the cells keep them (rounded to the company's decimals).
void DrawReport(reports::frmAccDisplay &window, ReportBody body);

// Runs a report: any failure is told in a box with the report's icon (information unless it
// says otherwise), and what was drawn stays in the window.
void RunReport(const std::function<void()> &report, ui::MsgStyle icon = ui::MsgInformation);

// An amount cell in the company's amount format, its rounded number kept beside the text.
void WriteAmount(ui::GridRows &rows, int row, int col, double amount);

// A date cell as the reports write dates: dd-MMM-yyyy; empty for a null date.
QString DateText(const QDate &date);

// The period as the captions give it: from + " To " + to, both dd-MMM-yyyy.
QString PeriodText(const QDate &from, const QDate &to);

} // namespace tavrin::schoolreports
