/*
 * Holds what the school reports share: the pieces their SQL filters are made of, and the steps
 * that put a report on the account display window. Each condition starts with AND, so it must
 * follow an existing WHERE, and a criterion left open gives an empty Condition that adds neither
 * text nor binds. A report runs inside RunReport, calls BeginReport to set up the heading and
 * columns, and then DrawReport to add the trailer and fill the grid below the heading.
 */
#include "SchoolReportFrame.h"

#include "reports/ReportDrawing.h"
#include "reports/TrialBalanceWindow.h"

#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/ErrorText.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "students/DueMonth.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QAction>
#include <QDateEdit>
#include <QStringList>

namespace tavrin::schoolreports {

namespace {

// year * 100 + month: the due months compare as whole numbers.
int monthKey(const QDate &date)
{
    return students::DueMonth::of(date).key();
}

} // namespace

// ---- Criteria ----------------------------------------------------------------------------

NoDateType::NoDateType() : shell::UserError(QStringLiteral("Please select a datetype."), ui::MsgInformation) {}

// Ignores case and outer spaces. Blank or unknown text throws, so a report cannot go on without a
// date type.
DateType ParseDateType(const QString &text)
{
    const QString chosen = text.trimmed();
    if (chosen.compare(QLatin1String("VchDate"), Qt::CaseInsensitive) == 0)
        return DateType::VchDate;
    if (chosen.compare(QLatin1String("FeesDate"), Qt::CaseInsensitive) == 0)
        return DateType::FeesDate;
    throw NoDateType();
}

QString DateColumnName(DateType type)
{
    return type == DateType::VchDate ? QStringLiteral("VchDate") : QStringLiteral("FeesDate");
}

// Text and binds are appended together, which keeps each placeholder matched with its value.
Condition &Condition::operator+=(const Condition &other)
{
    sql += other.sql;
    binds += other.binds;
    return *this;
}

Condition MopCondition(const QString &mop, const QString &column)
{
    const QString chosen = mop.trimmed();
    if (chosen.isEmpty() || chosen.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return {};
    return {QStringLiteral(" AND ") + column + QStringLiteral(" = ?"), {chosen}};
}

// Parts that are not whole numbers are dropped: "3, x,,7" gives 3 and 7. A list with no readable
// id comes back empty, which IdListCondition takes as no limit.
QList<qint64> CostCentreIds(const QString &commaList)
{
    QList<qint64> ids;
    for (const QString &part : commaList.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

Condition CostCentreCondition(const QList<qint64> &ids, const QString &column)
{
    return IdListCondition(ids, column);
}

// The column name goes into the SQL as it stands; only the ids are bound, one for each
// placeholder.
Condition IdListCondition(const QList<qint64> &ids, const QString &column)
{
    if (ids.isEmpty())
        return {};
    Condition condition{QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + db::placeholders(ids.size())
                            + QStringLiteral(")"),
                        {}};
    for (const qint64 id : ids)
        condition.binds.append(id);
    return condition;
}

Condition IdCondition(qint64 id, const QString &column)
{
    if (id <= 0)
        return {};
    return {QStringLiteral(" AND ") + column + QStringLiteral(" = ?"), {id}};
}

// Both days are included, and unlike the id conditions this one always limits the query.
Condition PeriodCondition(const QString &column, const QDate &from, const QDate &to)
{
    return {QStringLiteral(" AND ") + column + QStringLiteral(" BETWEEN ? AND ?"), {from, to}};
}

// A row without a due month is judged by its fees date, any other row by its due month. The period
// 15 June to 10 September 2024 takes the due months 202407 to 202409. From 5 to 20 June the first
// key is 202407 and the last 202406, so no due month matches.
Condition DueMonthCondition(const QString &dueColumn, const QString &feesDateColumn, const QDate &from,
                            const QDate &to)
{
    // The first day of a due month lies in the period when its month does, save the from-date's
    // own month, which counts only when the period starts on its first day.
    const int first = from.day() == 1 ? monthKey(from) : monthKey(from.addMonths(1));
    const int last = monthKey(to);
    const QString blank = QStringLiteral("COALESCE(TRIM(") + dueColumn + QStringLiteral("), '') = ''");
    // The binds follow the text: the two dates for the blank case, then the two month keys.
    return {QStringLiteral(" AND ((") + blank + QStringLiteral(" AND ") + feesDateColumn
                + QStringLiteral(" BETWEEN ? AND ?) OR (NOT ") + blank + QStringLiteral(" AND ")
                + students::DueMonthExpression(dueColumn) + QStringLiteral(" BETWEEN ? AND ?))"),
            {from, to, first, last}};
}

// Each part is wrapped because joining a null with || would make the whole name null. An empty
// middle name leaves two spaces between the others.
QString FullNameExpression(const QString &studentTable)
{
    const auto part = [&](const char *column) {
        return QStringLiteral("COALESCE(") + studentTable + u'.' + QLatin1String(column) + QStringLiteral(", '')");
    };
    return part("StudentName") + QStringLiteral(" || ' ' || ") + part("MiddleName") + QStringLiteral(" || ' ' || ")
        + part("LastName");
}

// ---- Drawing -----------------------------------------------------------------------------

void BeginReport(reports::frmAccDisplay &window, const ReportSetup &setup)
{
    using Button = reports::frmAccDisplay::Button;
    window.DisplayType = setup.key;
    window.ToolButton(Button::Refresh)->setVisible(false);
    for (const Button button : setup.hiddenButtons)
        window.ToolButton(button)->setVisible(false);
    // A button listed as hidden stays hidden even when the detail is asked for.
    window.ToolButton(Button::Detail)->setVisible(setup.detailShown && !setup.hiddenButtons.contains(Button::Detail));
    // The pickers are set only when both dates are given; with one missing the period is hidden.
    if (setup.from && setup.to) {
        window.dtpFrom->setDate(*setup.from);
        window.dtpTo->setDate(*setup.to);
        window.SetPeriodShown(true);
    } else {
        window.SetPeriodShown(false);
    }
    window.setWindowTitle(setup.caption);

    ui::FlexGrid &grid = *window.msgDetails;
    grid.setRows(1);
    grid.setFixedRows(0);
    grid.setFormatString(setup.format);
    // Comes after the format so that a report can have more columns than headings.
    if (setup.cols > 0)
        grid.setCols(setup.cols);
    QList<double> widths = setup.widths;
    // Surplus widths are cut off, so that none refers to a column the grid lacks.
    while (widths.size() > grid.cols())
        widths.removeLast();
    window.MangeColumnWidth(true, widths);
    grid.setRows(2);
    grid.setFixedRows(1);
}

void DrawReport(reports::frmAccDisplay &window, ReportBody body)
{
    ui::GridRows &rows = body.rows;
    // Without a record the report keeps its one empty data row.
    if (rows.count() == 0)
        rows.append();
    QList<int> separators;
    if (body.trailer == Trailer::Totals) {
        const int decimals = vouchertypes::amountDecimals();
        QList<double> totals(body.totalColumns.size(), 0.0);
        for (int row = 0; row < rows.count(); ++row)
            for (int i = 0; i < body.totalColumns.size(); ++i) {
                const int col = body.totalColumns.at(i);
                // A cell without a stored value is read from its text, so amounts written as plain
                // text still count.
                const double figure = rows.hasValue(row, col) ? rows.value(row, col)
                                                              : reports::LeadingNumber(rows.text(row, col));
                // Each figure is rounded before it is added, so the total matches the figures
                // shown: three times 0.333 at two decimals gives 0.99.
                totals[i] += shell::roundAmount(figure, decimals);
            }
        // Noted before the separator is appended, when the count equals its index. With four rows
        // the separators are 4 and 6 and the total is 5; on the grid each lies one lower, below
        // the heading.
        separators.append(rows.count());
        reports::AppendSeparator(rows, 0);
        const int total = rows.append();
        rows.setText(total, 0, QStringLiteral("Total : "));
        for (int i = 0; i < body.totalColumns.size(); ++i)
            WriteAmount(rows, total, body.totalColumns.at(i), totals.at(i));
        separators.append(rows.count());
        reports::AppendSeparator(rows, 0);
        rows.append();
    }
    ui::FlexGrid &grid = *window.msgDetails;
    // Moves the rows out, so body.rows must not be read after this line.
    grid.setRowsFrom(1, std::move(body.rows));
    // The separators take their height on the grid.
    for (const int row : separators)
        window.DrawLineOnGrid(grid, row + 1, 0);
    // Works on the window's grid from row 1, so the rows must be in place first.
    if (body.trailer == Trailer::Sumup)
        window.SumupCols(1, body.totalColumns);
}

void RunReport(const std::function<void()> &report, ui::MsgStyle icon)
{
    try {
        // Declared inside the try block, so the wait cursor has ended before the message box
        // opens.
        const shell::WaitCursor busy;
        report();
    } catch (const std::exception &error) {
        ui::MsgBox(shell::ErrorText(error), icon);
    }
}

void WriteAmount(ui::GridRows &rows, int row, int col, double amount)
{
    reports::WriteAmount(rows, row, col, amount);
}

QString DateText(const QDate &date)
{
    return shell::DateText(date);
}

QString PeriodText(const QDate &from, const QDate &to)
{
    return DateText(from) + QStringLiteral(" To ") + DateText(to);
}

} // namespace tavrin::schoolreports
