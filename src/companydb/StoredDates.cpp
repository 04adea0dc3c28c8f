#include "StoredDates.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace tavrin::companydb {

QDate DateOfStoredValue(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    static const QStringList formats{
        QStringLiteral("yyyy-MM-dd"),  QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"),
        QStringLiteral("dd/MMM/yyyy"), QStringLiteral("d/MMM/yyyy"),  QStringLiteral("dd/MM/yyyy"),
        QStringLiteral("dd/MMM/yy"),
    };
    for (const QString &format : formats) {
        QDate date = QLocale::c().toDate(text, format);
        if (!date.isValid())
            continue;
        // The locale puts a two-digit year in the 1900s; the years up to 29 are this century's.
        if (format.endsWith(QLatin1String("/yy")) && date.year() < 1930)
            date = date.addYears(100);
        return date;
    }
    return QDateTime::fromString(text, Qt::ISODate).date();
}

QDate ParseReconcileDate(const QVariant &stored)
{
    // Old books marked "no reconcile date" with this day or an earlier one.
    static const QDate noDateBefore(1975, 1, 1);
    const QDate date = DateOfStoredValue(stored);
    if (!date.isValid() || date <= noDateBefore)
        return {};
    return date;
}

} // namespace tavrin::companydb
