#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Bus stops (tblBusStop): where a student boards, and the monthly bus fee charged for it. The
// bus joinings take a student's fee from his stop.
namespace tavrin::fees::BusStops {

struct BusStopRecord
{
    qint64 id = 0; // 0 for a new stop: the save numbers it
    QString name;  // stored trimmed
    QString description;
    double fees = 0;
};

// The fee typed into the stop's box: 0 for text that holds no number.
double FeeFromText(const QString &typed);

// The stop of that id, or nothing when there is none. Throws DbError.
std::optional<BusStopRecord> ReadBusStop(db::Connection &company, qint64 id);

// Every stop, id StopID and text StopName, by name. Throws DbError.
QList<shell::PickEntry> BusStopList(db::Connection &company);

// Writes the stop in the caller's transaction and returns its id: a new stop takes the next
// id; an edited stop whose row is gone is written again under its id. The fee is brought to
// the company's decimals. Throws DbError (UniqueViolation when another stop has the name in
// any case).
qint64 SaveBusStop(db::Transaction &transaction, const BusStopRecord &record);

} // namespace tavrin::fees::BusStops
