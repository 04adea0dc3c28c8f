/*
 * Reads a fee structure's stored rows back as text, one string a row, so that a test can compare
 * the whole structure with a plain list of strings.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QStringList>

namespace tavrin::test {

// Every stored line of a fee structure as "Period:FeesID:Month:Year:FineDate:Amount", a column
// left empty shown as nothing, in a fixed order.
inline QStringList storedStructureLines(db::Connection &company, qint64 structureId)
{
    // Year sorts before Month, though the text shows Month first: December 2021 comes ahead of
    // January 2022.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT Period, FeesID, Month, Year, FineDate, Amount FROM tblFeesStructureDetails "
                       "WHERE FSID = ? ORDER BY Period, FeesID, Year, Month"),
        {structureId});
    const auto text = [&rows](int row, const char *column) {
        const QVariant value = rows.value(row, QLatin1String(column));
        return value.isNull() ? QString() : value.toString();
    };
    QStringList lines;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // An empty column still keeps its colons, as in "1:2::::500". Amount goes through a
        // double, so 1000.00 reads "1000" however the column stores its decimals.
        lines.append(QStringList{text(r, "Period"), text(r, "FeesID"), text(r, "Month"), text(r, "Year"),
                                 text(r, "FineDate"),
                                 QString::number(rows.value(r, QStringLiteral("Amount")).toDouble())}
                         .join(u':'));
    }
    return lines;
}

} // namespace tavrin::test
