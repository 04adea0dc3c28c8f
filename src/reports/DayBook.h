#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The day book: a period's voucher lines day by day, each day opening with the cash carried
// from the day before and closing with its totals and cash position.
namespace tavrin::reports {

class frmAccDisplay;

struct DayBookRequest
{
    QDate from;
    QDate to;
    // The chosen voucher types' names, for the caption only.
    QString voucherTypeNames;
    // The cost centres chosen by the caller; nothing keeps the ones the window holds.
    std::optional<QList<qint64>> costCentres;
    // The voucher types listed; empty lists every voucher type.
    QList<qint64> vchTypeIds;
    // The chosen cost centres' names, for the caption only.
    QString costCentreNames;
    bool detail = false;
};

// Draws the day book on the window: DisplayType "FillDayBook", the period in the pickers.
void FillDayBook(frmAccDisplay &window, const DayBookRequest &request);

// Refresh's entry and the dispatcher's statement method "FillDayBook".
void registerDayBook();

} // namespace tavrin::reports
