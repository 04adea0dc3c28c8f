/*
 * Gives the window's pickers and grid cells one date format and one amount mask. Dates are shown
 * and parsed with the same DateFormat in the C locale, so month names do not change with the
 * machine's language.
 */
#pragma once

#include "shell/helpers/FieldValues.h"
#include "shell/PickLists.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QWidget>

// Small helpers of the student history window's files; no other window includes this.
namespace tavrin::fees::studenthistory {

inline const QString DateFormat = QStringLiteral("dd-MMM-yyyy");

// A control whose tag was not set gives 0, as an invalid variant converts to 0.
inline qint64 tagOf(const QWidget *control)
{
    return control->property("tag").toLongLong();
}

inline void setTag(QWidget *control, qint64 id)
{
    control->setProperty("tag", id);
}

inline void fill(QComboBox *combo, const QList<shell::PickEntry> &entries)
{
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
}

inline void setDatePicker(QDateEdit *picker)
{
    picker->setCalendarPopup(true);
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(DateFormat);
}

// Text that does not fit DateFormat, an empty cell included, gives an invalid QDate, so callers
// must check it.
inline QDate dateFrom(const QString &text)
{
    return QLocale::c().toDate(text.trimmed(), DateFormat);
}

inline QDate dateIn(const ui::FlexGrid *grid, int row, int col)
{
    return dateFrom(grid->textMatrix(row, col));
}

inline QString amountText(double value)
{
    return shell::formatWithMask(value, vouchertypes::companyAmountMask());
}

} // namespace tavrin::fees::studenthistory
