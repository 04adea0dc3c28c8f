/*
 * Reads, lists and writes the bus stops, one tblBusStop row each, and turns a typed fee into a
 * number. SaveBusStop tries an update for a record with an id and falls back to an insert, so both
 * new and vanished stops end in the same insert. It works in the caller's transaction and leaves
 * the commit to the caller.
 */
#include "BusStops.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QVariantMap>

#include <cmath>

namespace tavrin::fees::BusStops {

namespace {

const QString Table = QStringLiteral("tblBusStop");
const QString Key = QStringLiteral("StopID");

} // namespace

double FeeFromText(const QString &typed)
{
    bool ok = false;
    const double value = QString(typed).remove(u',').trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

std::optional<BusStopRecord> ReadBusStop(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StopID, StopName, Description, Fees FROM tblBusStop WHERE StopID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    BusStopRecord record;
    record.id = rows.value(0, Key).toLongLong();
    record.name = rows.value(0, QStringLiteral("StopName")).toString();
    const QVariant description = rows.value(0, QStringLiteral("Description"));
    record.description = description.isNull() ? QString() : description.toString();
    record.fees = rows.value(0, QStringLiteral("Fees")).toDouble();
    return record;
}

QList<shell::PickEntry> BusStopList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT StopID, StopName FROM tblBusStop ORDER BY StopName, StopID")));
}

qint64 SaveBusStop(db::Transaction &transaction, const BusStopRecord &record)
{
    db::Connection &company = transaction.connection();
    const qint64 id = record.id > 0 ? record.id : db::NextId(transaction, Table, Key);
    // The id is left out of these values: the update uses it as its condition, and the insert adds
    // it below.
    const QVariantMap row{
        {QStringLiteral("StopName"), record.name.trimmed()},
        {QStringLiteral("Description"), record.description},
        {QStringLiteral("Fees"), shell::roundAmount(record.fees, vouchertypes::amountDecimals())},
    };
    // A stop removed meanwhile (another workstation) is written afresh under its id.
    if (record.id > 0 && db::updateRow(company, Table, row, db::Where().eq(Key, id)) > 0)
        return id;
    // Reached by a new stop, or by an edited one whose update matched no row.
    QVariantMap inserted = row;
    inserted.insert(Key, id);
    db::insertRow(company, Table, inserted);
    return id;
}

} // namespace tavrin::fees::BusStops
