/*
 * Stores and reads a fee structure as one header row and a flat set of lines, where each line's
 * period text tells which list of the record it belongs to. SaveStructure clears the old lines,
 * writes the header, then writes the lines from the record's four lists; ReadStructure reads the
 * header first and sorts the lines back into those lists. MonthColumns and ToDateOf work out the
 * months covered from the start date and touch no database.
 */
#include "FeeStructures.h"

#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QVariantMap>

namespace tavrin::fees::FeeStructures {

namespace {

const QString Structures = QStringLiteral("tblFeesStructure");
const QString Lines = QStringLiteral("tblFeesStructureDetails");
constexpr int MonthsInStructure = 12;

// Rounding comes before the test in worthALine, so the amount tested is the one that would be
// stored. With two decimals, 0.004 becomes 0 and gets no line.
double stored(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

// A stored amount is worth a line only above 0; a negative one is a slip, and stores nothing.
bool worthALine(double amount)
{
    return shell::compareAmount(amount, 0, vouchertypes::amountDecimals()) > 0;
}

QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// The further columns depend on the period: month and year for monthly lines, month and fine days
// for fines, none for yearly and first-time lines, whose Month and Year are not set here.
void insertLine(db::Connection &company, qint64 structureId, qint64 feesId, const QString &period, double amount,
                const QVariantMap &more = {})
{
    QVariantMap row{{QStringLiteral("FSID"), structureId},
                    {QStringLiteral("FeesID"), feesId},
                    {QStringLiteral("Period"), period},
                    {QStringLiteral("Amount"), amount}};
    // Merging replaces columns of the same name, so a caller must not pass one of the four above
    // unless it means to override it.
    row.insert(more);
    db::insertRow(company, Lines, row);
}

void writeHeader(db::Transaction &transaction, qint64 id, const StructureRecord &record, bool isNew)
{
    db::Connection &company = transaction.connection();
    QVariantMap row{{QStringLiteral("FSName"), record.name},
                    {QStringLiteral("FromDate"), record.fromDate},
                    {QStringLiteral("ToDate"), record.toDate},
                    {QStringLiteral("FineDate"), 0},
                    {QStringLiteral("Fine"), 0.0},
                    {QStringLiteral("Deactivate"), record.deactivated ? 1 : 0}};
    // A structure deleted from another workstation while this one edited it is written back
    // under its own id.
    if (!isNew && db::updateRow(company, Structures, row, db::Where().eq(QStringLiteral("FSID"), id)) > 0)
        return;
    // Added after the update attempt, because an update finds the row by its condition and has no
    // need to write the id.
    row.insert(QStringLiteral("FSID"), id);
    db::insertRow(company, Structures, row);
}

void writeLines(db::Connection &company, qint64 id, const StructureRecord &record)
{
    const QString monthly = QString::fromLatin1(PeriodMonthly);
    for (const MonthlyLine &line : record.monthly) {
        const double amount = stored(line.amount);
        if (worthALine(amount))
            insertLine(company, id, line.feesId, monthly, amount,
                       {{QStringLiteral("Month"), line.month}, {QStringLiteral("Year"), line.year}});
    }
    // The pairs hold pointers to the record's lists, so the lists are not copied; both kinds share
    // the same shape and differ just in the period text.
    for (auto [lines, period] :
         {std::pair{&record.yearly, PeriodYearly}, std::pair{&record.firstTime, PeriodFirstTime}}) {
        for (const HeadAmount &line : *lines) {
            const double amount = stored(line.amount);
            if (worthALine(amount))
                insertLine(company, id, line.feesId, QString::fromLatin1(period), amount);
        }
    }
    // No worthALine test here: a fine line is kept even at 0.
    for (const FineLine &line : record.fines)
        insertLine(company, id, line.feesId, QString::fromLatin1(PeriodFine), stored(line.amount),
                   {{QStringLiteral("Month"), line.month}, {QStringLiteral("FineDate"), line.fineDays}});
}

// Needs record.id set beforehand and appends to the lists, so it expects them empty. The query
// gives no order, so callers must not rely on the order of the lines.
void readLines(db::Connection &company, StructureRecord &record)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, Period, Month, Year, Amount, FineDate FROM tblFeesStructureDetails "
                       "WHERE FSID = ?"),
        {record.id});
    for (int row = 0; row < rows.recordCount(); ++row) {
        const qint64 feesId = rows.value(row, QStringLiteral("FeesID")).toLongLong();
        const QString period = textOf(rows, row, QStringLiteral("Period"));
        const double amount = rows.value(row, QStringLiteral("Amount")).toDouble();
        // Case is ignored when matching the period. A null period arrives as empty text, matches
        // none of the three and falls through to the monthly list.
        if (period.compare(QLatin1String(PeriodYearly), Qt::CaseInsensitive) == 0)
            record.yearly.append({feesId, amount});
        else if (period.compare(QLatin1String(PeriodFirstTime), Qt::CaseInsensitive) == 0)
            record.firstTime.append({feesId, amount});
        else if (period.compare(QLatin1String(PeriodFine), Qt::CaseInsensitive) == 0)
            record.fines.append({feesId, textOf(rows, row, QStringLiteral("Month")),
                                 rows.value(row, QStringLiteral("FineDate")).toLongLong(), amount});
        else
            record.monthly.append({feesId, textOf(rows, row, QStringLiteral("Month")),
                                   rows.value(row, QStringLiteral("Year")).toInt(), amount});
    }
}

} // namespace

// An invalid start date gives an empty list rather than twelve blank months.
QList<MonthColumn> MonthColumns(const QDate &fromDate)
{
    QList<MonthColumn> months;
    if (!fromDate.isValid())
        return months;
    // English names whatever the desktop's language: they are read back as months later.
    const QLocale english = QLocale::c();
    for (int i = 0; i < MonthsInStructure; ++i) {
        // Counted from the start date each time, not from the month before, so a shortened day
        // does not carry over: from 31 January the second date is the end of February, yet the
        // third is 31 March. A start of 1 June 2024 gives June 2024 to May 2025.
        const QDate month = fromDate.addMonths(i);
        months.append({english.monthName(month.month(), QLocale::LongFormat), month.year()});
    }
    return months;
}

// From 1 June 2024 this gives 1 May 2025: the start's day in the last month, not that month's end.
// An invalid date stays invalid.
QDate ToDateOf(const QDate &fromDate)
{
    return fromDate.addMonths(MonthsInStructure - 1);
}

std::optional<StructureRecord> ReadStructure(db::Connection &company, qint64 id)
{
    const db::Recordset header = company.query(
        QStringLiteral("SELECT FSID, FSName, FromDate, ToDate, Deactivate FROM tblFeesStructure WHERE FSID = ?"), {id});
    if (header.isEmpty())
        return std::nullopt;
    StructureRecord record;
    record.id = id;
    record.name = textOf(header, 0, QStringLiteral("FSName"));
    record.fromDate = db::toDate(header.value(0, QStringLiteral("FromDate")));
    record.toDate = db::toDate(header.value(0, QStringLiteral("ToDate")));
    record.deactivated = header.value(0, QStringLiteral("Deactivate")).toLongLong() != 0;
    // Comes after record.id is filled in, since readLines queries by it.
    readLines(company, record);
    return record;
}

// An id of 0 or below counts as new. The record itself is not changed, so the caller must take the
// id from the return value.
qint64 SaveStructure(db::Transaction &transaction, const StructureRecord &record)
{
    db::Connection &company = transaction.connection();
    const bool isNew = record.id <= 0;
    const qint64 id = isNew ? db::NextId(transaction, Structures, QStringLiteral("FSID")) : record.id;
    // The old lines go before any are written, since writeLines just inserts; without this, an
    // edited structure would hold its lines twice.
    if (!isNew)
        company.execute(QStringLiteral("DELETE FROM tblFeesStructureDetails WHERE FSID = ?"), {id});
    writeHeader(transaction, id, record, isNew);
    writeLines(company, id, record);
    return id;
}

} // namespace tavrin::fees::FeeStructures
