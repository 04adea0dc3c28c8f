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

// The school's buses (tblCarrier). Bus joinings name a forenoon and an afternoon carrier for
// each student; the carrier itself belongs to one bus route.
namespace tavrin::fees::Carriers {

// Offered as the only route while no route exists, so that buses can be entered before the
// routes are. Carriers saved with it keep route 1, which is why tblCarrier.RouteID is not tied
// to tblBusRoute.
inline constexpr qint64 DefaultRouteId = 1;
inline constexpr char DefaultRouteName[] = "Tvm";

// A carrier as the window edits it.
struct CarrierRecord
{
    qint64 id = 0; // 0 for a new carrier: the save numbers it
    QString name;
    QString number;
    qint64 seatingCapacity = 0;
    QDate rentedFrom; // invalid (stored as null) for a bus that is not hired
    QDate rentedTo;
    QString model;
    QString chassisNo;
    QString engineNo;
    QString insuranceNo;
    QDate insuranceExpiry;
    QDate taxExpiry;
    QString inCharge;
    QString ownerName;
    QString ownerAddress;
    qint64 routeId = 0;
};

// The carrier of that id, or nothing when there is none. Nulls read as empty texts, zeros and
// invalid dates. Throws DbError.
std::optional<CarrierRecord> ReadCarrier(db::Connection &company, qint64 id);

// The id the next new carrier would take: what the window proposes as its number. The save
// takes the id again inside its transaction. Throws DbError.
qint64 ProposedCarrierId(db::Connection &company);

// The routes by name, each once; "Tvm" (route 1) alone when there is none. Throws DbError.
QList<shell::PickEntry> RouteList(db::Connection &company);

// The carrier as its audit rows show it, before and after a change.
QString AuditText(const CarrierRecord &record);

// Writes the carrier and its audit row ("Created carrier" or "Edited carrier", with the text
// the window kept when it loaded the carrier as the old data) in the caller's transaction, and
// returns its id. A new carrier takes the next id; an edited one keeps its own, and is written
// afresh under it when it was removed meanwhile. Throws DbError.
qint64 SaveCarrier(db::Transaction &transaction, const CarrierRecord &record, const QString &loadedAuditText);

} // namespace tavrin::fees::Carriers
