#pragma once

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

inline qint64 tagOf(const QWidget *control)
{
    return control->property("tag").toLongLong();
}

inline void setTag(QWidget *control, qint64 id)
{
    control->setProperty("tag", id);
}

inline qint64 chosenId(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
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

inline QString dateText(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, DateFormat) : QString();
}

inline QDate dateFrom(const QString &text)
{
    return QLocale::c().toDate(text.trimmed(), DateFormat);
}

// A figure of a cell: its number, 0 for an empty or unreadable text. Cells show the company's
// amount format, whose group separators are no part of the number.
inline double valueOf(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(u',');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? value : 0;
}

inline qint64 idIn(const ui::FlexGrid *grid, int row, int col)
{
    return qint64(valueOf(grid->textMatrix(row, col)));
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
