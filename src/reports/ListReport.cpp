/*
 * Runs one SELECT into rows held in memory, then moves those rows into a grid, so the grid is not
 * touched until the whole read has succeeded. Each non-null value becomes display text on the way,
 * and numeric types also keep a double beside that text. Dates show alike whether they arrive as
 * date types or as ISO text recognised by its shape.
 */
#include "ListReport.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/helpers/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

namespace tavrin::reports {

namespace {

bool isDigitAt(QStringView text, qsizetype at)
{
    return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
}

// ISO text the embedded engine keeps its dates in: "yyyy-MM-dd", then optionally a blank or
// "T" and the time. Checked by shape before it is parsed: most texts are not dates.
std::optional<QDateTime> isoDateTime(QStringView text)
{
    if (text.size() < 10 || !isDigitAt(text, 0) || !isDigitAt(text, 3) || text[4] != u'-' || text[7] != u'-'
        || !isDigitAt(text, 9))
        return std::nullopt;
    const QDate date = QDate::fromString(text.first(10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    if (text.size() == 10)
        return date.startOfDay();
    // A tail too short for a full HH:mm:ss, as in "2024-03-05 note", leaves the value ordinary
    // text.
    if ((text[10] != u' ' && text[10] != u'T') || text.size() < 19)
        return std::nullopt;
    QStringView time = text.sliced(11);
    const qsizetype zone = time.indexOf(u'+');
    if (zone >= 0)
        time = time.first(zone);
    // Twelve characters hold HH:mm:ss.zzz, so "10:20:30.1234567" is cut to "10:20:30.123" before
    // parsing. A "+" offset was dropped above, not applied: the clock time shows as stored.
    const QTime clock = QTime::fromString(time.first(qMin<qsizetype>(time.size(), 12)).toString(),
                                          time.size() > 8 ? Qt::ISODateWithMs : Qt::ISODate);
    if (!clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock);
}

QString dateTimeText(const QDateTime &when)
{
    const QString date = shell::DateText(when.date());
    const QTime time = when.time();
    if (time == QTime(0, 0))
        return date;
    return date + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

// Bool is left out on purpose of the switch's result: a flag shows as True or False and gets no
// number.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

} // namespace

QString ListHeading(const QString &columnName)
{
    QString heading = columnName;
    heading.remove(u'[');
    heading.remove(u']');
    return heading;
}

QString ListCellText(const QVariant &value)
{
    // Tested before the type, because a typed NULL would otherwise convert to 0 or False.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    // The 'g' format turns to exponent form from 1e15 upwards.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return shell::DateText(value.toDate());
    case QMetaType::QDateTime: return dateTimeText(value.toDateTime());
    case QMetaType::QString: {
        const QString text = value.toString();
        // This applies to text from any column: a remark that is exactly "2024-03-05" is also
        // redrawn as a date.
        if (const auto when = isoDateTime(text))
            return dateTimeText(*when);
        return text;
    }
    default: return value.toString();
    }
}

ListReportRows ReadListReport(db::Connection &company, const QString &sql, const QVariantList &params)
{
    db::RowReader read = company.reader(sql, params);
    ListReportRows list;
    const int fields = read.columnCount();
    for (const QString &name : read.columnNames())
        list.headings.append(ListHeading(name));
    list.records = ui::GridRows(fields + 1);
    while (read.next()) {
        const int row = list.records.append();
        for (int field = 0; field < fields; ++field) {
            const QVariant value = read.value(field);
            if (value.isNull())
                continue;
            list.records.setText(row, field, ListCellText(value));
            // The double is exact for whole numbers only up to 2^53; the text above keeps every
            // digit.
            if (isNumber(value))
                list.records.setValue(row, field, value.toDouble());
        }
    }
    return list;
}

void FillListGrid(ui::FlexGrid &grid, ListReportRows list)
{
    grid.setRows(1);
    grid.clear();
    // One more than the headings, to match the width of the records.
    grid.setCols(int(list.headings.size()) + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int col = 0; col < list.headings.size(); ++col)
        grid.setTextMatrix(0, col, list.headings.at(col));
    grid.setRowsFrom(1, std::move(list.records));
}

void FillListReport(ui::FlexGrid &grid, db::Connection &company, const QString &sql, const QVariantList &params)
{
    // The read is an argument, so it finishes or throws before FillListGrid clears anything.
    FillListGrid(grid, ReadListReport(company, sql, params));
}

} // namespace tavrin::reports
