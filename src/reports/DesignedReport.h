#pragma once

#include "ReportQuery.h"

#include "platform/ui/GridRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrin::db {
class Connection;
}

namespace tavrin::reports {

class frmAccDisplay;

// What a Show or a Preview hands the report window.
struct DesignedReport
{
    DesignedQuery query;
    QList<SubTotalDefinition> subTotals;
    // 1-based positions among the viewed fields (the grid's columns, column 0 the serial
    // number), comma-separated.
    QString dateColumns;
    QString numberColumns;
    QString hiddenColumns; // accepted, not used
    QString reportName;
};

// The rows of a designed report, built in memory before the grid sees them.
struct DesignedRows
{
    QStringList headings;   // the query's column names
    QList<bool> numeric;    // per column: right-aligned
    ui::GridRows rows;      // row 0 the headings; sub-total, separator and total rows included
    QList<int> subTotalRows; // grid rows drawn bold and underlined
    QList<int> separatorRows;
    // Per column, the mark the sub-total passes left (column data): -1 a grouping column,
    // -100 a sub-totalled one, 0 none.
    QList<qint64> columnMarks;
};

// Progress of a run, given by its caller; returning false abandons the run. Either may be
// left empty.
struct DesignedReportProgress
{
    // Asked once with 0 when the query has answered, then after every record taken in.
    std::function<bool(int loaded, int total)> loading;
    // Asked once when the formatting begins, then at each sub-total definition and after every
    // row a sub-total pass walks.
    std::function<bool()> formatting;
};

// Runs the query inside a read-only transaction, on PostgreSQL as the report reader
// (platform/db/ReportReader.h), as one prepared statement, and builds the
// rows: serial numbers, the sub-total passes, the dates cut to dd-MMM-yyyy, the grand total.
// Returns nothing when the progress abandons it. A failing query throws db::DbError.
std::optional<DesignedRows> BuildDesignedReport(db::Connection &company, const DesignedReport &report,
                                                const QString &amountFormat,
                                                const DesignedReportProgress &progress = {});

// The report window's public operation: the progress window while it loads (closing it closes
// the report window), the rows drawn in one move, the window shown.
void FillQueryReport(frmAccDisplay &window, const DesignedReport &report);

} // namespace tavrin::reports
