#pragma once

#include <QList>
#include <QString>
#include <QTime>

#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Bus routes (tblBusRoute): each an ordered list of stops with the bus's arrival and departure
// time at each. A route has no row of its own: its name and totals are repeated on every stop
// row, and a route without rows does not exist.
namespace tavrin::fees::BusRoutes {

struct RouteStop
{
    qint64 rowId = 0; // the stored row's ID; 0 for a stop not saved yet
    qint64 stopId = 0;
    QString stopName; // as read; the save writes only the id
    QTime arrival;
    QTime departure;
};

struct BusRouteRecord
{
    qint64 id = 0; // 0 for a new route: the save numbers it
    QString name;
    double totalKms = 0;
    double totalTime = 0;   // hours
    QList<RouteStop> stops; // in their order on the route
};

// The route with its stops by SlNo, or nothing when it has no row. Throws DbError.
std::optional<BusRouteRecord> ReadBusRoute(db::Connection &company, qint64 id);

// Writes the route in the caller's transaction and returns its id (a new route takes the next
// one). Stops are numbered 1, 2, ... in the order given. A stop with a rowId keeps its row,
// updated in place; the others are inserted; of loadedRowIds (the rows the route had when it
// was read), those no stop names any more are deleted, and only those. Throws RouteNameTaken
// when another route has the name, trimmed and in any case; DbError.
qint64 SaveBusRoute(db::Transaction &transaction, const BusRouteRecord &record, const QList<qint64> &loadedRowIds);

class RouteNameTaken : public std::runtime_error
{
public:
    RouteNameTaken();
};

// The time a route's time cell shows: "hh:mm" as read, "H:m" as picked. An invalid time for
// text that is neither.
QTime TimeFromText(const QString &text);

} // namespace tavrin::fees::BusRoutes
