#pragma once

#include "ReportDesign.h"

#include <QMetaType>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The field-selection page's rules, apart from its grid: the grid's rows as read from the
// report view, the aggregated marks and the field check.
namespace tavrin::reports {

// A column's kind from its data-access type number: 129 and 200 text, 135 date, anything
// else numeric.
FieldKind GetDataType(int fieldsType);
// The kind the field grid gives a view column: its kind in the view's description, except
// that a name holding "InvNo" or "VchNo" (any case) is text.
FieldKind ColumnKind(const QString &view, const QString &column);

// The field grid as the third wizard page fills it: every column of the type's view (and of
// its detail view after the master's "Cancelled" column), in the view's order, read with no
// row fetched; key columns (InvID, VchID, VchTypeID, StockID, MainID, TrID) left out; each
// unticked with its defaults (DataType, Format and Alignment from its kind, Function "None");
// then the blank last row. amountFormat is the company's AmountFormat.
FieldRows ReadViewFields(db::Connection &company, const QString &reportType, const QString &amountFormat);
// The view's columns the field grid may name (both views of a master/detail type), for the
// checks of DesignRules.h.
QStringList ViewColumns(db::Connection &company, const QString &reportType);

// Marks every viewed row whose function is not None (an empty one counts as None) or whose
// field name holds an aggregate; marks are only set. Returns whether this call found such a
// row: a mark left from a function since set back to None does not count.
bool MarkAggregatedFields(FieldRows &rows);

// The field check of the third page. On a failure: the message as the user reads it, the grid
// row (1-based) and the grid column the cursor goes to.
struct FieldCheck
{
    bool passed = true;
    QString message;
    int row = 0;
    int column = 0;
    // On a pass: CustomGroupingFields, empty when nothing is aggregated.
    QString customGrouping;
};
FieldCheck ValidateFieldGrid(FieldRows &rows);

} // namespace tavrin::reports
