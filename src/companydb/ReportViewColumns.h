#pragma once

#include <QList>
#include <QString>

// What each report view's columns hold, kept beside the views themselves: the embedded engine
// gives a view's computed columns no declared type, so the designer takes a column's kind from
// here rather than from the driver.
namespace tavrin::companydb {

enum class ViewColumnKind { Text, Number, Date };

struct ViewColumn
{
    QString name;
    ViewColumnKind kind = ViewColumnKind::Text;
    bool operator==(const ViewColumn &) const = default;
};

// The columns of a report view in the view's order; empty for a name that is no report view.
// The view is compared without regard to case.
QList<ViewColumn> ReportViewColumns(const QString &view);

} // namespace tavrin::companydb
