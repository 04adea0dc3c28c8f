/*
 * Keeps a bus route as a group of tblBusRoute rows, one per stop, and turns that group into a
 * BusRouteRecord and back. ReadBusRoute gathers the rows in order and gives each stop its row ID;
 * the caller hands those IDs back to SaveBusRoute, which compares them with the stops it is given
 * to decide what to delete, update or insert. The save runs in the caller's transaction, so after
 * a taken name or a database error the rollback is the caller's.
 */
#include "BusRoutes.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QSet>
#include <QVariantMap>

namespace tavrin::fees::BusRoutes {

namespace {

const QString Table = QStringLiteral("tblBusRoute");
const QString RouteKey = QStringLiteral("RouteID");
const QString RowKey = QStringLiteral("ID");

// The times are date-and-time columns of which only the time of day counts.
QVariant timeValue(const QTime &time)
{
    // Seconds are dropped and each time is put on the same fixed day. An invalid time is stored as
    // midnight, because Qt gives a valid date without a valid time 00:00.
    return QDateTime(QDate(1900, 1, 1), QTime(time.hour(), time.minute()));
}

QTime storedTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    // Text is cut down to what follows its last space and then its last T:
    // "1900-01-01T08:30:00.000" leaves "08:30:00.000", whose first eight characters parse. A
    // shorter "8:05" does not fit that pattern and is left to TimeFromText.
    const QString text = value.toString().trimmed().section(QLatin1Char(' '), -1).section(QLatin1Char('T'), -1);
    QTime time = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time : TimeFromText(text);
}

bool nameTaken(db::Connection &company, qint64 routeId, const QString &name)
{
    // The route's own rows must be left out, since each of its stops repeats the name. Both sides
    // are trimmed and lowered, so " North Line" typed clashes with a stored "north line".
    return !company
                .query(QStringLiteral("SELECT 1 FROM tblBusRoute WHERE RouteID <> ? AND LOWER(TRIM(RouteName)) = ? "
                                      "LIMIT 1"),
                       {routeId, name.trimmed().toLower()})
                .isEmpty();
}

} // namespace

RouteNameTaken::RouteNameTaken() : std::runtime_error("This route name already exists, Please try another route name.")
{}

QTime TimeFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A format must match the whole text, so "08:05:30" fails the first and is read by the second.
    for (const char *format : {"H:m", "H:m:s"}) {
        const QTime time = QTime::fromString(trimmed, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return {};
}

std::optional<BusRouteRecord> ReadBusRoute(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT r.RouteID, r.RouteName, r.SlNo, r.ID, r.StopID, s.StopName, r.ArrivalTime, "
                       "r.DepartureTime, r.TotalKMS, r.TotalTime FROM tblBusRoute r INNER JOIN tblBusStop s ON "
                       "s.StopID = r.StopID WHERE r.RouteID = ? ORDER BY r.SlNo, r.ID"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    BusRouteRecord record;
    record.id = rows.value(0, RouteKey).toLongLong();
    record.name = rows.value(0, QStringLiteral("RouteName")).toString();
    record.totalKms = rows.value(0, QStringLiteral("TotalKMS")).toDouble();
    record.totalTime = rows.value(0, QStringLiteral("TotalTime")).toDouble();
    for (int row = 0; row < rows.recordCount(); ++row)
        record.stops.append({rows.value(row, RowKey).toLongLong(),
                             rows.value(row, QStringLiteral("StopID")).toLongLong(),
                             rows.value(row, QStringLiteral("StopName")).toString(),
                             storedTime(rows.value(row, QStringLiteral("ArrivalTime"))),
                             storedTime(rows.value(row, QStringLiteral("DepartureTime")))});
    return record;
}

qint64 SaveBusRoute(db::Transaction &transaction, const BusRouteRecord &record, const QList<qint64> &loadedRowIds)
{
    db::Connection &company = transaction.connection();
    // The lock comes before the id is drawn and the name is compared, because both answers depend
    // on the rows other saves write to this table.
    transaction.lock(Table);
    const qint64 id = record.id > 0 ? record.id : db::NextId(transaction, Table, RouteKey);
    if (nameTaken(company, id, record.name))
        throw RouteNameTaken();

    // With rows 11, 12 and 13 loaded and stops naming 11, 13 and 0, only row 12 is deleted. A row
    // 14 added elsewhere since the load is in neither list and stays.
    QSet<qint64> kept;
    for (const RouteStop &stop : record.stops)
        if (stop.rowId > 0)
            kept.insert(stop.rowId);
    for (qint64 rowId : loadedRowIds)
        if (!kept.contains(rowId))
            company.execute(QStringLiteral("DELETE FROM tblBusRoute WHERE RouteID = ? AND ID = ?"), {id, rowId});

    // The position in the list decides the number, so each stop is written even when only its
    // place has changed.
    int slNo = 0;
    for (const RouteStop &stop : record.stops) {
        const QVariantMap row{
            {QStringLiteral("RouteName"), record.name.trimmed()},
            {QStringLiteral("SlNo"), ++slNo},
            {QStringLiteral("StopID"), stop.stopId},
            {QStringLiteral("ArrivalTime"), timeValue(stop.arrival)},
            {QStringLiteral("DepartureTime"), timeValue(stop.departure)},
            {QStringLiteral("TotalKMS"), record.totalKms},
            {QStringLiteral("TotalTime"), record.totalTime},
        };
        // A row removed meanwhile is inserted again, as a new stop would be.
        if (stop.rowId > 0
            && db::updateRow(company, Table, row, db::Where().eq(RouteKey, id).eq(RowKey, stop.rowId)) > 0)
            continue;
        // RouteID is added only here, as the update finds its row by it. The insert names no ID,
        // so a stop whose row had vanished does not ask for its old one.
        QVariantMap inserted = row;
        inserted.insert(RouteKey, id);
        db::insertRow(company, Table, inserted);
    }
    return id;
}

} // namespace tavrin::fees::BusRoutes
