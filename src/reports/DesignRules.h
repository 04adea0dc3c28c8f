#pragma once

#include "ReportDesign.h"

#include <QString>
#include <QStringList>

// The designer's own rules for what a definition may hold. The field grid admits only what
// they allow as the user types; a definition read from a file or from tblReports is checked
// against them again before any of it reaches SQL text, since names, captions, functions and
// custom expressions are written into the query rather than bound.
namespace tavrin::reports {

// One of OfferedReportTypes(), compared without regard to case.
bool IsAllowedReportType(const QString &reportType);
// The functions a field may take, in the list's order: "None", "Sum", "Avg", "Min", "Max".
const QStringList &FunctionList();
// One of FunctionList(), without regard to case; an empty text counts as None.
bool IsAllowedFunction(const QString &function);
// Letters and digits only, not empty: field names and captions (display names).
bool IsPlainName(const QString &name);
// A custom field's expression: numbers, the view's columns (compared without regard to case),
// "+", "-", "*", "/", SUM, AVG, MIN, MAX each followed by "(", parentheses and blanks, and
// nothing else: no comment, no quote, no separator, no other word.
bool IsSafeExpression(const QString &expression, const QStringList &viewColumns);
// CustomGroupingFields: empty, or "," and a column of the view, repeated.
bool IsSafeGroupingText(const QString &text, const QStringList &viewColumns);

} // namespace tavrin::reports
