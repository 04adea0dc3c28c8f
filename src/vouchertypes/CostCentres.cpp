/*
 * Lists, reads and writes cost centres, together with two things made for them: a stock row
 * holding the rate of each service item, and copies of voucher types tied to one cost centre.
 * SaveCostCentre writes the row first and then, if asked, passes its id to
 * UpdateCostcentreItemInstock. CreateCostCentreVoucherTypes reads the cost centre back by id, so
 * it can run only once that row is there. The writers work in the caller's transaction and throw
 * on a refusal, which leaves the rollback to the caller.
 */
#include "CostCentres.h"

#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QVariantMap>

namespace tavrin::vouchertypes::CostCentres {

namespace {

const QString Table = QStringLiteral("tblCostCentre");
const QString VoucherTypes = QStringLiteral("tblVchType");
const QString Stock = QStringLiteral("tblStock");

// Items of product types above this one are services: they hold no stock, only a rate.
constexpr int LastGoodsType = 4;
// What every service-rate row carries, as the stock routines expect to find it.
const QDate ServiceExpiry(2025, 2, 1);
constexpr qint64 ServiceSupplierId = 100;

// New voucher types are numbered above the base ones' range, and 1005 stays the openings',
// as the voucher-type window numbers them.
constexpr qint64 FirstOwnVoucherTypeId = 50;
constexpr qint64 OpeningsId = 1005;

// Null and empty text both come out empty, so a caller cannot tell them apart.
QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// Column names ignore case, and the engine may hand them back in a case of its own.
void replaceColumn(QVariantMap &row, const QString &column, const QVariant &value)
{
    // QMap keys are case sensitive, so a plain insert of "VchTypeID" beside an existing
    // "vchtypeid" would name the column twice in the INSERT. Every spelling is removed first;
    // erase already returns the next position, so the iterator advances only when nothing was
    // removed.
    for (auto it = row.begin(); it != row.end();) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            it = row.erase(it);
        else
            ++it;
    }
    row.insert(column, value);
}

qint64 newVoucherTypeId(db::Transaction &transaction)
{
    qint64 id = db::NextId(transaction, VoucherTypes, QStringLiteral("VchTypeID"));
    // A next id of 12 becomes 50, 1005 becomes 1006, and 73 stays as it is.
    if (id < FirstOwnVoucherTypeId)
        id = FirstOwnVoucherTypeId;
    if (id == OpeningsId)
        id = OpeningsId + 1;
    return id;
}

// Replaces the stock row of one service item in one cost centre with a fresh one built from the
// item's Srate.
void writeServiceRate(db::Transaction &transaction, const db::Recordset &items, int row, qint64 costCentreId)
{
    db::Connection &company = transaction.connection();
    const qint64 itemId = items.value(row, QStringLiteral("ItemID")).toLongLong();
    const QString itemCode = textOf(items, row, QStringLiteral("ItemCode"));
    const double rate = items.value(row, QStringLiteral("Srate")).toDouble();

    const qint64 stockId = db::NextId(transaction, Stock, QStringLiteral("StockId"));
    // Clearing the item's rows for this cost centre first lets the rates be written again and
    // again without piling up; rows of other cost centres stay.
    company.execute(QStringLiteral("DELETE FROM tblStock WHERE ItemID = ? AND CCID = ?"), {itemId, costCentreId});
    // With an Srate of 250, Prate, SRate, CRate, CRateAU and CRateAU2 all become 250, while the
    // quantities, the Mrp columns and the remaining unit rates are 0. The item code serves as both
    // BAtch and BatchCode.
    const QVariantMap stockRow{
        {QStringLiteral("StockId"), stockId},
        {QStringLiteral("ItemID"), itemId},
        {QStringLiteral("BAtch"), itemCode},
        {QStringLiteral("Expiry"), ServiceExpiry},
        {QStringLiteral("Qty"), 0},
        {QStringLiteral("QtyAu"), 0},
        {QStringLiteral("QtyAu2"), 0},
        {QStringLiteral("Prate"), rate},
        {QStringLiteral("SRate"), rate},
        {QStringLiteral("Mrp"), 0},
        {QStringLiteral("BatchCode"), itemCode},
        {QStringLiteral("batchID"), 0},
        {QStringLiteral("CCID"), costCentreId},
        {QStringLiteral("Weight"), 0},
        {QStringLiteral("CRate"), rate},
        {QStringLiteral("PrateAU"), 0},
        {QStringLiteral("SrateAU"), 0},
        {QStringLiteral("CRateAU"), rate},
        {QStringLiteral("MRPAU"), 0},
        {QStringLiteral("PrateAU2"), 0},
        {QStringLiteral("SrateAU2"), 0},
        {QStringLiteral("CRateAU2"), rate},
        {QStringLiteral("MRPAU2"), 0},
        {QStringLiteral("SupplierID"), ServiceSupplierId},
    };
    try {
        db::insertRow(company, Stock, stockRow);
    } catch (const db::DbError &error) {
        // Only a clash with a unique key is turned into a refusal naming the item; any other
        // database error passes on unchanged.
        if (error.kind() != db::ErrorKind::UniqueViolation)
            throw;
        throw ServiceRateRefused(itemCode, shell::ErrorText(error));
    }
}

} // namespace

shell::PickEntry MainCostCentreEntry()
{
    return {MainCostCentreId, QStringLiteral("<MAIN>")};
}

QList<shell::PickEntry> CostCentreList(db::Connection &company, const CostCentreChoice &choice)
{
    QList<shell::PickEntry> entries;
    // A voucher type that names no cost centre of its own limits its list to none.
    if (!choice.only.limits || !choice.only.ids.isEmpty()) {
        // The always-true condition lets either restriction, both or neither follow with its own
        // AND.
        QString sql = QStringLiteral("SELECT CCID, CCName FROM tblCostCentre WHERE 1 = 1");
        QVariantList params;
        if (choice.only.limits) {
            sql += QStringLiteral(" AND CCID IN (%1)").arg(db::placeholders(choice.only.ids.size()));
            // Values are bound by position, so they are appended in the order of their clauses:
            // only {2, 5} with barred {5} binds 2, 5, 5 and leaves cost centre 2.
            params += choice.only.values();
        }
        // An empty NOT IN list is not valid SQL everywhere, so the clause is added only when
        // something is barred.
        if (!choice.barred.isEmpty()) {
            sql += QStringLiteral(" AND CCID NOT IN (%1)").arg(db::placeholders(choice.barred.size()));
            for (qint64 id : choice.barred)
                params.append(id);
        }
        entries = shell::PickEntries(company.query(sql + QStringLiteral(" ORDER BY CCName, CCID"), params));
    }
    // Reached both when the query found nothing and when it was skipped because the limit names no
    // cost centre.
    if (entries.isEmpty() && choice.whenNone == CostCentreChoice::WhenNone::Main)
        entries.append(MainCostCentreEntry());
    return entries;
}

void registerCostCentreList()
{
    // The registered list uses the default choice and is read each time the loader runs, on the
    // connection it is given.
    shell::registerPickList(QString::fromLatin1(shell::PickListCostCentres),
                            [](db::Connection &company) { return CostCentreList(company); });
}

std::optional<CostCentreRecord> ReadCostCentre(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CCID, CCName, Description1, Description2 FROM tblCostCentre WHERE CCID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return CostCentreRecord{rows.value(0, QStringLiteral("CCID")).toLongLong(),
                            textOf(rows, 0, QStringLiteral("CCName")), textOf(rows, 0, QStringLiteral("Description1")),
                            textOf(rows, 0, QStringLiteral("Description2"))};
}

qint64 SaveCostCentre(db::Transaction &transaction, const CostCentreRecord &record, bool serviceRates)
{
    db::Connection &company = transaction.connection();
    // The name loses its outer blanks; the descriptions are stored as given. CCID is left out
    // because an update must not set the key.
    QVariantMap row{{QStringLiteral("CCName"), record.name.trimmed()},
                    {QStringLiteral("Description1"), record.description1},
                    {QStringLiteral("Description2"), record.description2}};
    qint64 id = record.id;
    // An id of 0 marks a new cost centre, which takes its number inside the transaction.
    if (id != 0) {
        db::updateRow(company, Table, row, db::Where().eq(QStringLiteral("CCID"), id));
    } else {
        id = db::NextId(transaction, Table, QStringLiteral("CCID"));
        row.insert(QStringLiteral("CCID"), id);
        db::insertRow(company, Table, row);
    }
    // Comes after the write because a new cost centre has no id until then, and the stock rows
    // carry it as their CCID.
    if (serviceRates)
        UpdateCostcentreItemInstock(transaction, id);
    return id;
}

// The two-argument arg fills both places in one pass, so a "%2" inside an item code stays as
// typed.
ServiceRateRefused::ServiceRateRefused(const QString &itemCode, const QString &reason)
    : std::runtime_error(QStringLiteral("The service rate of item %1 could not be written for this cost centre, so "
                                        "nothing was saved: %2")
                             .arg(itemCode, reason)
                             .toStdString())
    , m_itemCode(itemCode)
{}

void UpdateCostcentreItemInstock(db::Transaction &transaction, qint64 costCentreId)
{
    const db::Recordset items = transaction.connection().query(
        QStringLiteral("SELECT ItemID, ItemCode, Srate FROM tblItemMaster WHERE ProductTypeID > ? ORDER BY ItemCode"),
        {LastGoodsType});
    // The first refused item throws out of the loop, so the items after it are not tried.
    for (int row = 0; row < items.recordCount(); ++row)
        writeServiceRate(transaction, items, row, costCentreId);
}

QList<BaseVoucherType> BaseVoucherTypes(db::Connection &company)
{
    // A base type is its own parent and has an id below 50, or is 1005. A type numbered 50 or
    // above is left out even when it is its own parent.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchTypeID, VchType FROM tblVchType WHERE (VchTypeID < ? OR VchTypeID = ?)"
                       " AND VchTypeID = ParentID ORDER BY VchType"),
        {FirstOwnVoucherTypeId, OpeningsId});
    QList<BaseVoucherType> types;
    for (int row = 0; row < rows.recordCount(); ++row) {
        // A type without a name would give the user nothing to choose by.
        if (rows.value(row, QStringLiteral("VchType")).isNull())
            continue;
        types.append({rows.value(row, QStringLiteral("VchTypeID")).toLongLong(),
                      rows.value(row, QStringLiteral("VchType")).toString()});
    }
    return types;
}

CostCentreMissing::CostCentreMissing(qint64 costCentreId)
    : std::runtime_error(QStringLiteral("This cost centre is no longer there (id %1): it may have been deleted from "
                                        "another computer. No voucher type was created.")
                             .arg(costCentreId)
                             .toStdString())
{}

QString CostCentreVoucherTypeName(const QString &voucherType, const QString &costCentre)
{
    // "Sales" and "North" give "Sales-North". Only the ends of the joined text are trimmed, so
    // blanks next to the hyphen stay.
    return (voucherType + u'-' + costCentre).trimmed();
}

QList<qint64> CreateCostCentreVoucherTypes(db::Transaction &transaction, qint64 costCentreId,
                                           const QList<qint64> &sourceIds)
{
    db::Connection &company = transaction.connection();
    // Read once, before anything is written: a missing cost centre stops the whole run, and the
    // stored name goes into every copy's name.
    const std::optional<CostCentreRecord> costCentre = ReadCostCentre(company, costCentreId);
    if (!costCentre)
        throw CostCentreMissing(costCentreId);

    QList<qint64> created;
    for (qint64 sourceId : sourceIds) {
        const db::Recordset source = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                                   {sourceId});
        // A source that is gone, or whose copy's name is taken, is passed over without an error,
        // so the returned list can be shorter than sourceIds and does not line up with it.
        if (source.isEmpty())
            continue;
        const QString name = CostCentreVoucherTypeName(textOf(source, 0, QStringLiteral("VchType")), costCentre->name);
        // Names compare as the column does, ignoring case.
        const db::SelectOne count = db::buildSelectOne(company, VoucherTypes, db::Field::countAll(),
                                                       db::Where().eq(QStringLiteral("VchType"), name));
        // Copies inserted earlier in this loop count too, so a source listed twice is copied once,
        // and running the same choice again adds nothing.
        const qint64 taken = company.scalar(count.sql, count.params).toLongLong();
        if (taken > 0)
            continue;

        // Every setting of the source, nulls included, so the copy behaves as its source does.
        QVariantMap copy;
        for (const QString &column : source.fieldNames()) {
            // A null as read carries its column's type, and would be written as an empty text.
            const QVariant value = source.value(0, column);
            copy.insert(column, value.isNull() ? QVariant() : value);
        }
        const qint64 id = newVoucherTypeId(transaction);
        // These replacements have to follow the loop above, which filled the map with the source's
        // own id, name and settings.
        replaceColumn(copy, QStringLiteral("VchTypeID"), id);
        replaceColumn(copy, QStringLiteral("VchType"), name);
        replaceColumn(copy, QStringLiteral("ActiveStatus"), 1);
        replaceColumn(copy, QStringLiteral("ShortKey"), QStringLiteral(""));
        replaceColumn(copy, QStringLiteral("Sufix"), QStringLiteral(""));
        // Ties the copy to this cost centre in place of the source's list: cost centre 7 is
        // written as "7,0".
        replaceColumn(copy, QStringLiteral("PrimaryCCIDS"), QString::number(costCentreId) + QStringLiteral(",0"));
        db::insertRow(company, VoucherTypes, copy);
        created.append(id);
    }
    return created;
}

} // namespace tavrin::vouchertypes::CostCentres
