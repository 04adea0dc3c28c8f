/*
 * Moves a carrier between its tblCarrier row and a CarrierRecord, offers the routes it can belong
 * to, and logs each save. The caller makes AuditText of the record it loaded and passes that text
 * back to SaveCarrier, which writes it as the old data beside the text of the new state. The
 * carrier and its log entry are written over the same connection inside the caller's transaction,
 * so they stand or fall together.
 */
#include "Carriers.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AuditLog.h"
#include "shell/helpers/FieldValues.h"

#include <QVariantMap>

namespace tavrin::fees::Carriers {

namespace {

const QString Table = QStringLiteral("tblCarrier");
const QString IdColumn = QStringLiteral("CarrierID");

// Holds each column but CarrierID, so that the same values serve the update, which finds its row
// by the id, and the insert, which adds the id first. A column added to the table has to be added
// here, in ReadCarrier and in AuditText, or it is lost from the save, the load or the log.
QVariantMap carrierRow(const CarrierRecord &record)
{
    return {
        {QStringLiteral("CarrierName"), record.name},
        {QStringLiteral("CarrierNo"), record.number},
        {QStringLiteral("SeatingCapacity"), record.seatingCapacity},
        {QStringLiteral("RentedFrom"), db::dateOrNull(record.rentedFrom)},
        {QStringLiteral("RentedTo"), db::dateOrNull(record.rentedTo)},
        {QStringLiteral("Model"), record.model},
        {QStringLiteral("ChassisNo"), record.chassisNo},
        {QStringLiteral("EngineNo"), record.engineNo},
        {QStringLiteral("InsuranceNo"), record.insuranceNo},
        {QStringLiteral("InsuranceExpiry"), db::dateOrNull(record.insuranceExpiry)},
        {QStringLiteral("TaxExpiryDate"), db::dateOrNull(record.taxExpiry)},
        {QStringLiteral("BusInCharge"), record.inCharge},
        {QStringLiteral("OwnerName"), record.ownerName},
        {QStringLiteral("OwnerAddress"), record.ownerAddress},
        {QStringLiteral("RouteID"), record.routeId},
    };
}

} // namespace

std::optional<CarrierRecord> ReadCarrier(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CarrierID, CarrierName, CarrierNo, SeatingCapacity, RentedFrom, RentedTo, Model, "
                       "ChassisNo, EngineNo, InsuranceNo, InsuranceExpiry, TaxExpiryDate, BusInCharge, OwnerName, "
                       "OwnerAddress, RouteID FROM tblCarrier WHERE CarrierID = ?"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    // A null column becomes an empty text here, whatever the column. The lambda reads row 0 only,
    // which is enough because the query asks for a single CarrierID.
    const auto text = [&rows](const char *column) {
        const QVariant value = rows.value(0, QString::fromLatin1(column));
        return value.isNull() ? QString() : value.toString();
    };
    const auto date = [&rows](const char *column) { return rows.date(QString::fromLatin1(column)); };
    CarrierRecord record;
    record.id = rows.integer(IdColumn);
    record.name = text("CarrierName");
    record.number = text("CarrierNo");
    record.seatingCapacity = rows.integer(QStringLiteral("SeatingCapacity"));
    record.rentedFrom = date("RentedFrom");
    record.rentedTo = date("RentedTo");
    record.model = text("Model");
    record.chassisNo = text("ChassisNo");
    record.engineNo = text("EngineNo");
    record.insuranceNo = text("InsuranceNo");
    record.insuranceExpiry = date("InsuranceExpiry");
    record.taxExpiry = date("TaxExpiryDate");
    record.inCharge = text("BusInCharge");
    record.ownerName = text("OwnerName");
    record.ownerAddress = text("OwnerAddress");
    record.routeId = rows.integer(QStringLiteral("RouteID"));
    return record;
}

qint64 ProposedCarrierId(db::Connection &company)
{
    // An empty table has no maximum, so COALESCE makes it 0 and the proposal 1; with 7 as the
    // highest id the proposal is 8. Nothing is reserved by this, so the id finally saved can
    // differ.
    return company.scalar(QStringLiteral("SELECT COALESCE(MAX(CarrierID), 0) + 1 FROM tblCarrier")).toLongLong();
}

QList<shell::PickEntry> RouteList(db::Connection &company)
{
    // tblBusRoute has a row for each stop, so without DISTINCT a route of five stops would be
    // listed five times.
    QList<shell::PickEntry> routes = shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT RouteID, RouteName FROM tblBusRoute ORDER BY RouteName, RouteID")));
    if (routes.isEmpty())
        routes.append({DefaultRouteId, QString::fromLatin1(DefaultRouteName)});
    return routes;
}

QString AuditText(const CarrierRecord &record)
{
    // The text is built in two halves because this form of arg() takes at most nine values, so the
    // second half starts again at %1. Passing the values together also matters: they are put in at
    // one pass, so a "%2" inside a carrier's name stays as typed. Numbers are turned into strings
    // first because this form takes strings only.
    return QStringLiteral("CarrierName='%1',CarrierNo='%2',SeatingCapacity=%3,RentedFrom='%4',RentedTo='%5',"
                          "Model='%6',ChassisNo='%7',EngineNo='%8',InsuranceNo='%9',")
               .arg(record.name, record.number, QString::number(record.seatingCapacity),
                    shell::DateText(record.rentedFrom), shell::DateText(record.rentedTo), record.model,
                    record.chassisNo, record.engineNo, record.insuranceNo)
        + QStringLiteral("InsuranceExpiry='%1',TaxExpiryDate='%2',BusInCharge='%3',OwnerName='%4',"
                         "OwnerAddress='%5',Route=%6")
              .arg(shell::DateText(record.insuranceExpiry), shell::DateText(record.taxExpiry), record.inCharge,
                   record.ownerName, record.ownerAddress, QString::number(record.routeId));
}

qint64 SaveCarrier(db::Transaction &transaction, const CarrierRecord &record, const QString &loadedAuditText)
{
    db::Connection &company = transaction.connection();
    // Settled once from the incoming id, since it decides three things: where the id comes from,
    // whether an update is tried, and how the log entry reads.
    const bool isNew = record.id == 0;
    const qint64 id = isNew ? db::NextId(transaction, Table, IdColumn) : record.id;
    QVariantMap row = carrierRow(record);
    // A carrier removed from another workstation while it was open here is written afresh.
    const bool updated = !isNew && db::updateRow(company, Table, row, db::Where().eq(IdColumn, id)) > 0;
    // Taken by a new carrier and by an edited one whose update matched no row; the second goes
    // back in under the id it had.
    if (!updated) {
        row.insert(IdColumn, id);
        db::insertRow(company, Table, row);
    }
    CarrierRecord saved = record;
    saved.id = id;
    // The wording follows isNew and not whether a row was inserted, so an edited carrier that had
    // to be written afresh is still logged as an edit with its loaded text as old data.
    shell::InsertUserLog(company, isNew ? shell::UserLogNew : shell::UserLogUpdate,
                         isNew ? QStringLiteral("Created carrier") : QStringLiteral("Edited carrier"),
                         isNew ? QString() : loadedAuditText, AuditText(saved));
    return id;
}

} // namespace tavrin::fees::Carriers
