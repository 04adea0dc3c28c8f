#pragma once

#include "DesignedReport.h"

#include <QString>

#include <optional>

namespace tavrin::db {
class Recordset;
}

// The rows of a designed report built from the records its query gave, apart from the query
// and from any window: BuildDesignedReport reads the records, this turns them into the report.
namespace tavrin::reports {

// The marks a designed report leaves in its rows and columns, as the grid keeps them.
inline constexpr qint64 SubTotalRowMark = -1;     // row data of a sub-total row
inline constexpr qint64 GroupingColumnMark = -1;  // column data of a grouping column
inline constexpr qint64 TotalledColumnMark = -100; // column data of a sub-totalled column

// The most sub-total definitions a report applies.
inline constexpr int MostSubTotalDefinitions = 101;

// Whether a column of the result is right-aligned as a figure: its values are numbers (the
// driver's type, or where the engine declares none, the values themselves), unless its name
// holds "InvNo" or "VchNo", which are numbers people read as text.
bool IsFigureColumn(const db::Recordset &records, int field);

// The report's rows from its records: the progress is asked as BuildDesignedReport promises.
// A date column that is not a column of the report throws DrawingError.
std::optional<DesignedRows> DesignedRowsOf(const db::Recordset &records, const DesignedReport &report,
                                           const QString &amountFormat, const DesignedReportProgress &progress = {});

} // namespace tavrin::reports
