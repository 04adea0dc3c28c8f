#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a designed report is made of: the rows of the designer's field grid, the sub-total
// rows and the stored definition. The window edits these plain records; the modules encode,
// check, store and turn them into a query, so that each can be tested without a window.
namespace tavrin::reports {

// The kind of a view column: GetDataType's numbers.
enum class FieldKind { Text = 0, Numeric = 1, Date = 3 };

// The report types the designer offers, in its list's order; each names its view.
QStringList OfferedReportTypes();
// Whether the type has a detail view named by the type followed by "Item" (Sales, Quotation,
// Purchase, StockMovement of the offered ones).
bool HasDetailView(const QString &reportType);

// One row of the field grid (grid rows from 1; the blank last row is the list's last entry).
struct FieldRow
{
    bool view = false;  // shown in the report
    bool input = false; // asked for as a condition when the report is run
    bool sort = false;  // part of the sort order
    QString fieldName;
    QString displayName;
    QString dataType; // "Numeric", "Text" or "Date"
    QString format;
    QString alignment; // "right", "centre" or "Left"
    QString function = QStringLiteral("None");
    // The aggregated mark (ConditionField): set by MarkAggregatedFields, only cleared when the
    // grid is filled again.
    bool aggregated = false;
    // The view the column comes from: the report type, or the type followed by "Item".
    QString table;
    // A view column's 1-based ordinal in the view; minus the grid row number for a field the
    // user added (custom); 0 for the blank last row.
    int rowData = 0;

    bool isCustom() const { return rowData < 0; }
    bool isBlank() const { return rowData == 0 && fieldName.isEmpty() && displayName.isEmpty(); }
    bool operator==(const FieldRow &) const = default;
};

// The field grid's rows 1 to rows-1: the grid row number of entry i is i + 1.
using FieldRows = QList<FieldRow>;

// One row of the sub-total grid: display names joined by ",".
struct SubTotalRow
{
    QString grouping;
    QString subTotal;
    bool operator==(const SubTotalRow &) const = default;
};

enum class SubTotalMode { Simple = 1, Advanced = 2 };

// A row of tblReports, the list columns as the encodings give them.
struct ReportDefinition
{
    qint64 reportId = 0;
    QString reportName;
    QString reportHeading;
    QString reportType;
    QString selectFields;
    QString sortFields;
    QString whereFields;
    QString queryString;
    QString fieldPosition;
    QString groupField;
    QString aliasField;
    QString sortOrder;
    QString subTotal;
    QString conditionField;
    int subGroupingMode = int(SubTotalMode::Simple);
    QString groupingFields;
    QString customGroupingFields;
    bool distinct = false;
    bool operator==(const ReportDefinition &) const = default;
};

} // namespace tavrin::reports
