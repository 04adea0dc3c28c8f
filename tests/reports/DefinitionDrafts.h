#pragma once

#include "reports/ReportDefinitions.h"

#include <QStringList>

// A definition over the Sales view as the designer holds it before saving: three viewed fields
// (Party moved to the top and sorted, InvNo asked for, NetAmount summed), a custom field typed
// into the blank row, one sub-total. The view's rows carry the names of real Sales columns, so
// the same draft serves the database tests.
namespace tavrin::test {

inline reports::FieldRow salesColumn(const QString &name, const QString &dataType, int ordinal)
{
    reports::FieldRow row;
    row.fieldName = name;
    row.displayName = name;
    row.dataType = dataType;
    row.format = dataType == u"Numeric" ? QStringLiteral("#0.00")
        : dataType == u"Date"           ? QStringLiteral("dd-MMM-yyyy")
                                        : QString();
    row.alignment = dataType == u"Numeric" ? QStringLiteral("right") : QStringLiteral("Left");
    row.table = QStringLiteral("Sales");
    row.rowData = ordinal;
    return row;
}

// A few of the Sales view's columns as the field grid lists them, unticked, then the blank row.
inline reports::FieldRows salesViewRows()
{
    return {salesColumn(QStringLiteral("InvNo"), QStringLiteral("Text"), 2),
            salesColumn(QStringLiteral("VchDate"), QStringLiteral("Date"), 3),
            salesColumn(QStringLiteral("Party"), QStringLiteral("Text"), 10),
            salesColumn(QStringLiteral("NetAmount"), QStringLiteral("Numeric"), 60),
            salesColumn(QStringLiteral("TaxAmt"), QStringLiteral("Numeric"), 55),
            reports::FieldRow{}};
}

inline QStringList salesViewColumns()
{
    QStringList names;
    for (const reports::FieldRow &row : salesViewRows())
        if (row.rowData > 0)
            names.append(row.fieldName);
    return names;
}

inline reports::DefinitionDraft salesDraft(const QString &name = QStringLiteral("Sales list"))
{
    const reports::FieldRows view = salesViewRows();
    reports::FieldRow party = view[2];
    party.view = true;
    party.sort = true;
    party.displayName = QStringLiteral("Customer");
    reports::FieldRow invNo = view[0];
    invNo.view = true;
    invNo.input = true;
    invNo.displayName = QStringLiteral("BillNo");
    reports::FieldRow net = view[3];
    net.view = true;
    net.function = QStringLiteral("Sum");
    net.displayName = QStringLiteral("Total");
    reports::FieldRow custom;
    custom.view = true;
    custom.fieldName = QStringLiteral("NetAmount-TaxAmt");
    custom.displayName = QStringLiteral("NetOfTax");
    custom.dataType = QStringLiteral("Numeric");
    custom.format = QStringLiteral("#0.00");
    custom.alignment = QStringLiteral("right");
    custom.rowData = -6;

    reports::DefinitionDraft draft;
    draft.name = name;
    draft.heading = QStringLiteral("Sales by customer");
    draft.reportType = QStringLiteral("Sales");
    draft.fields = {party, invNo, view[1], net, view[4], custom, reports::FieldRow{}};
    draft.subTotals = {{QStringLiteral("Customer"), QStringLiteral("Total")}, {}};
    draft.subTotalMode = reports::SubTotalMode::Advanced;
    draft.customGrouping = QStringLiteral(",NETAMOUNT,TAXAMT");
    draft.queryText = QStringLiteral(" Select Party as \"Customer\",'Rs' as \"Unit\"");
    return draft;
}

} // namespace tavrin::test
