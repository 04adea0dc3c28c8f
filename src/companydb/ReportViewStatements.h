#pragma once

#include <QList>
#include <QString>

// The statements the report views are made from, for the description of their columns
// (ReportViewColumns.h), so that the description is read from what the views really select.
namespace tavrin::companydb {

struct ReportViewStatement
{
    QString view;
    QString select;
};

// Every report view in the order they are made, the stock view in its form without batch codes
// (both forms have the same columns).
QList<ReportViewStatement> reportViewStatements();

} // namespace tavrin::companydb
