#pragma once

#include "ReportDesign.h"

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrin::db {
class Connection;
}

// A definition's field rows turned into query text, its run-time conditions and the query a
// Show or a Preview runs. Names, captions and expressions reach the text only after the
// designer's rules passed them (a part that fails is left out); every value the user gives
// (conditions, pick-list names, batch values) is bound.
namespace tavrin::reports {

// The five query parts of the "Report Heading" page.
struct QueryParts
{
    QString select;   // " Select " ...
    QString subQuery; // always empty
    QString from;     // " from Sales as MasterTable  " ...
    QString groupBy;  // " Group By ... "
    QString orderBy;  // " Order by ..."
    // The distinct views of the rows with View, Input or Sort ticked, in grid order.
    QStringList tables;
    bool operator==(const QueryParts &) const = default;
};

// "MasterTable" or "DetailTable" for each row, as the rows are walked from the first.
QString TableAlias(const FieldRows &rows, int index, const QString &reportType);

// Marks the aggregated rows, then builds the parts. viewColumns are the view's columns the
// fields may name (ReportFields.h ViewColumns).
QueryParts BuildReportQuery(FieldRows &rows, const QString &reportType, bool distinct, const QString &customGrouping,
                            const QStringList &viewColumns);

// One condition row of the "Filters:" grid.
struct ConditionRow
{
    QString field;
    QString dataType; // "Text", "Numeric" or "Date"
    QString alias;    // "MasterTable" or "DetailTable"
    QString view;
    // Text and numeric rows: the value (the combo writes it into both).
    QString input1;
    QString input2;
    // Date rows.
    QDate from;
    QDate to;
    bool operator==(const ConditionRow &) const = default;
};

// The pick lists a run offers instead of condition rows.
enum class PickList { CostCentre, VoucherType, ItemClass };
struct PickFilter
{
    PickList list = PickList::CostCentre;
    // The field name, which the list's label shows.
    QString field;
    bool operator==(const PickFilter &) const = default;
};

// What BuildConditionGrid gives the page: a row per Input field (date rows start on the
// first of the working date's month and the working date) and the pick lists to show.
struct ConditionSetup
{
    QList<ConditionRow> rows;
    QList<PickFilter> pickLists;
};
struct ConditionOptions
{
    QDate workingDate;
    bool costCentreEnabled = false;
    bool itemClassEnabled = false;
};
ConditionSetup BuildConditionGrid(const FieldRows &rows, const QString &reportType, const ConditionOptions &options);

// A picked list's chosen names.
struct PickSelection
{
    PickList list = PickList::CostCentre;
    QString field;
    QStringList names;
};

// The query a Show or a Preview hands to FillQueryReport.
struct DesignedQuery
{
    QString sql;
    QVariantList binds;
    QString title;
};

struct ShowRequest
{
    QueryParts parts;
    QString reportType;
    QString heading;
    QList<ConditionRow> conditions;
    QList<PickSelection> picks;
    // The user's barred cost centres: on a view that names its rows' cost centre their rows are
    // left out.
    QList<qint64> barredCostCentres;
    // The master view's column holding the cost centre's name (CostCentreNameColumn); empty
    // when the view has none.
    QString costCentreColumn;
};
// The column of the view that names a row's cost centre: CCName on the document views,
// CostCentre on the Accounts view; empty when there is none.
QString CostCentreNameColumn(const QStringList &viewColumns);
// Show: conditions bound (dates as dates, text as text, other kinds as the number their text
// reads as), pick lists bound as lists, the join when both views are read, the select and
// group texts upper-cased, the title "heading :- " and the condition caption.
DesignedQuery ShowQuery(const ShowRequest &request);
// Preview: the parts as typed, the join when the from text names the detail view, no
// condition and no pick list; the barred cost centres still left out.
DesignedQuery PreviewQuery(const ShowRequest &request);

// The values a condition row's combo offers (an empty entry first): the field's distinct
// values in the view, or for Batch the batches of the item named by the first ItemCode or
// ItemName condition.
QStringList ConditionValues(db::Connection &company, const ConditionRow &row, const QList<ConditionRow> &conditions);
// The voucher types the view lists (VchtypeID, Vchtype).
QList<shell::PickEntry> ViewVoucherTypes(db::Connection &company, const QString &reportType);

// The sub-total definitions a Show passes on: the rows with a filled cell, in order.
struct SubTotalDefinition
{
    QStringList grouping; // display names
    QStringList totals;   // display names
    bool operator==(const SubTotalDefinition &) const = default;
};
QList<SubTotalDefinition> SubTotalDefinitions(const QList<SubTotalRow> &rows);

} // namespace tavrin::reports
