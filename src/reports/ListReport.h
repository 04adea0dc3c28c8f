#pragma once

#include "platform/ui/GridRows.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
}

// Plain list reports: one finished SELECT, one row per record, the query's column names as the
// headings. The query runs on the company connection with its values bound; the rows are read
// as they come and go into the report grid in one move, so that a list of a year's records
// costs the grid little more than its text.
namespace tavrin::reports {

// A list report's records as the query gave them, before they reach a grid.
struct ListReportRows
{
    // The column names, square brackets taken out: an alias written "[Due Date]" (on the
    // embedded engine) or "\"[Due Date]\"" (on the server) heads its column as Due Date.
    QStringList headings;
    // One row per record in the query's order, a column per heading and one empty column
    // after them. A value shows as ListCellText has it; a number keeps its number.
    ui::GridRows records;
};

// Runs the SELECT with its values bound and reads every record. A failing query throws
// db::DbError with the engine's text, before anything is drawn.
ListReportRows ReadListReport(db::Connection &company, const QString &sql, const QVariantList &params = {});

// The grid becomes the list: row 0 the headings (fixed), the records from row 1, one empty
// column at the right. The grid's column widths stay as they are.
void FillListGrid(ui::FlexGrid &grid, ListReportRows list);

// Both in turn: a query that fails throws and leaves the grid as it was.
void FillListReport(ui::FlexGrid &grid, db::Connection &company, const QString &sql, const QVariantList &params = {});

// A heading from a column name: the name without its square brackets.
QString ListHeading(const QString &columnName);

// How a list shows a value of a record: nothing for NULL; a date as dd-MMM-yyyy, and a date
// with a time of day followed by a blank and the time (HH:mm:ss), whichever engine gave it (the
// embedded engine gives its dates as ISO text); a whole number as it is; any other number with
// up to 15 significant digits, so that a sum worked out in binary (0.30000000000000004) shows
// as the figure it stands for; True and False; any other text as it is.
QString ListCellText(const QVariant &value);

} // namespace tavrin::reports
