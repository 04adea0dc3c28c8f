#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Fee structures (tblFeesStructure with its lines in tblFeesStructureDetails): a year of
// amounts per monthly fee head and month, one amount per yearly and first-time head, and the
// fine rules per head and month. Joinings turn a structure's lines into dues, building each
// due month from a monthly line's month name and year (students::DueMonth::structureText).
namespace tavrin::fees::FeeStructures {

// The periods a structure's lines carry.
inline constexpr char PeriodMonthly[] = "Monthly";
inline constexpr char PeriodYearly[] = "Yearly";
inline constexpr char PeriodFirstTime[] = "FirstTime";
inline constexpr char PeriodFine[] = "Fine";

// Bus fees: its dues come from the bus joinings, never from a structure's monthly lines.
inline constexpr qint64 BusFeesHead = 1;

// One month of a structure: its English full month name, whatever the desktop's language, and
// its year.
struct MonthColumn
{
    QString month;
    int year = 0;
    bool operator==(const MonthColumn &) const = default;
};

// The twelve months a structure starting at fromDate covers, the first one fromDate's.
QList<MonthColumn> MonthColumns(const QDate &fromDate);

// The last month's date of a structure starting at fromDate: eleven months on.
QDate ToDateOf(const QDate &fromDate);

struct MonthlyLine
{
    qint64 feesId = 0;
    QString month;
    int year = 0;
    double amount = 0;
    bool operator==(const MonthlyLine &) const = default;
};

// A yearly or first-time line.
struct HeadAmount
{
    qint64 feesId = 0;
    double amount = 0;
    bool operator==(const HeadAmount &) const = default;
};

struct FineLine
{
    qint64 feesId = 0;
    // As chosen in the fine grid: one of the structure's month names.
    QString month;
    // The days of the fine step (FineDate).
    qint64 fineDays = 0;
    double amount = 0;
    bool operator==(const FineLine &) const = default;
};

struct StructureRecord
{
    qint64 id = 0; // 0 for a new structure: the save numbers it
    QString name;
    QDate fromDate;
    QDate toDate;
    bool deactivated = false;
    QList<MonthlyLine> monthly;
    QList<HeadAmount> yearly;
    QList<HeadAmount> firstTime;
    QList<FineLine> fines;
};

// The structure of that id with its lines, or nothing when there is none. Lines of a period
// this program does not know are read as monthly ones, as they were written. Throws DbError.
std::optional<StructureRecord> ReadStructure(db::Connection &company, qint64 id);

// Writes the structure in the caller's transaction and returns its id: a new one (the highest
// id plus one, read inside the transaction) or record.id, whose lines are replaced as a whole
// and whose header is updated, or inserted again under that id when it is gone. Amounts are
// brought to the company's decimals; monthly, yearly and first-time lines are stored only for
// amounts above 0, fine lines whatever their amount. Throws DbError.
qint64 SaveStructure(db::Transaction &transaction, const StructureRecord &record);

} // namespace tavrin::fees::FeeStructures
