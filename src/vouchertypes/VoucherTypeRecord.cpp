/*
 * Turns a row of tblVchType into a record for the voucher-type window and back, and answers the
 * questions asked around such a record: its base kinds, the account groups its postings use, its
 * entry count and the next sort order. Reading goes from the query through StoredRow to storedOf,
 * which fills a plain record and keeps apart the columns that were null. Saving goes through
 * columnsOf, which writes the same columns back, so a column added to one of the two needs its
 * line in the other. The list writers at the end produce the texts that the reading side splits. A
 * save runs inside the caller's transaction and takes effect when the caller commits.
 */
#include "VoucherTypeRecord.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariantMap>

namespace tavrin::vouchertypes {

namespace {

const QString Table = QStringLiteral("tblVchType");

// New voucher types are numbered above the base ones' range, and 1005 stays the openings'.
constexpr qint64 FirstOwnId = 50;
constexpr qint64 OpeningsId = 1005;

// The option that keeps the extra accounts' groups; without it they are stored empty.
const QString ExtraAccountsKey = QStringLiteral("BLNEXTRAACCOUNTS");

// The ids a stored list names. The window only selects the entries listed, so a piece that
// names no id selects nothing rather than failing the whole window; this also reads the
// -1 markers of a group list, and "-1-1", as no group.
QList<qint64> listedIds(const QVariant &stored, bool groupList)
{
    // Empty text splits into one empty piece, which is no number, so the list comes back empty. A
    // group list "-1,5,7,-1" gives 5 and 7, and "-1-1" fails as a number and gives nothing.
    QList<qint64> ids;
    for (const QString &piece : stored.toString().split(u',')) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        // Outside group lists -1 is kept like any other id.
        if (ok && !(groupList && id == -1))
            ids.append(id);
    }
    return ids;
}

// Typed reading of the first row of a result, with a value for null chosen per call. The caller
// makes sure there is a row before reading.
class StoredRow
{
public:
    explicit StoredRow(const db::Recordset &rows) : m_rows(rows) {}

    QVariant value(const char *column) const { return m_rows.value(0, QString::fromLatin1(column)); }
    bool isNull(const char *column) const { return value(column).isNull(); }
    QString text(const char *column, const QString &orNull = {}) const
    {
        return isNull(column) ? orNull : value(column).toString();
    }
    qint64 number(const char *column, qint64 orNull = 0) const
    {
        // The fallback is for null alone: text that is no number does not get orNull but ends as 0
        // below.
        if (isNull(column))
            return orNull;
        // Text such as "2.0" is refused as a whole number, so it is read as a double and rounded:
        // "2.0" gives 2, "2.6" gives 3.
        bool ok = false;
        const qint64 whole = value(column).toLongLong(&ok);
        return ok ? whole : qRound64(value(column).toDouble());
    }
    // Keeps null apart from empty text, which text() without a fallback would merge.
    std::optional<QString> optionalText(const char *column) const
    {
        if (isNull(column))
            return std::nullopt;
        return value(column).toString();
    }
    QList<qint64> ids(const char *column) const { return listedIds(value(column), false); }
    QList<qint64> groups(const char *column) const { return listedIds(value(column), true); }

private:
    // A reference, not a copy: the recordset has to live as long as this reader.
    const db::Recordset &m_rows;
};

// Fills the record completely, with fallbacks for null, and then sets the optionals beside it for
// the columns where the window has to know that nothing was stored.
StoredVoucherType storedOf(const StoredRow &row)
{
    StoredVoucherType stored;
    VoucherTypeRecord &r = stored.record;
    r.id = row.number("VchTypeID");
    r.name = row.text("VchType");
    r.parentId = row.number("ParentID");
    r.description = row.text("Description");
    r.active = row.number("ActiveStatus") == 1;
    r.prefix = row.text("Prefix");
    // Null, empty and blank keys all become NoShortKey, so the record has one form for having no
    // key.
    const QString shortKey = row.text("ShortKey");
    r.shortKey = shortKey.trimmed().isEmpty() ? QString::fromLatin1(NoShortKey) : shortKey;

    r.debitGroupIds = row.groups("DebitGroupIDs");
    r.creditGroupIds = row.groups("CreditGroupIDs");
    r.extraAccountsGroupIds = row.groups("ExtraAccountsGroupIDS");
    r.itemClassIds = row.ids("ItemClassIDS");
    r.itemClassIds2 = row.ids("ItemClassIDS2");
    r.primaryCostCentreIds = row.ids("PrimaryCCIDS");
    r.secondaryCostCentreIds = row.ids("SecondaryCCIDS");
    r.orderVchTypeIds = row.ids("OrderVchTypeIDS");
    r.noteVchTypeIds = row.ids("NoteVchTypeIDS");
    r.quotationVchTypeIds = row.ids("QuotationVchTypeIDS");
    r.staffIds = row.ids("StaffIDS");
    // A single id, although the column is named like the lists around it. Null gives 43; columnsOf
    // then writes that number back on the next save.
    r.jobCardVchTypeId = row.number("EnquiryVchTypeIDS", 43);

    // The position in this array is the field's index. The loop runs to the size of
    // r.customFields, so there must be a name here for each of its slots.
    const char *customColumns[] = {"CustomField0", "CustomField1", "CustomField2", "CustomField3",
                                   "CustomField4", "CustomField5", "CustomField6", "CustomField7"};
    for (size_t field = 0; field < r.customFields.size(); ++field)
        r.customFields[field] = row.text(customColumns[field]);
    r.itemField1Formula = row.text("LItemField1Formula");
    r.itemField2Formula = row.text("LItemField2Formula");
    r.detailField1Formula = row.text("LDetailField1Formula");
    r.detailField2Formula = row.text("LDetailField2Formula");

    // Stored keys each end with ";": what follows the last one is no key.
    const QString settings = row.text("GeneralSettings");
    // "A;B;" splits into "A", "B" and an empty piece, and removeLast drops that piece.
    // SettingsText writes the closing ";" that this relies on: from "A;B" the key B would be lost.
    if (!settings.isEmpty()) {
        r.settingKeys = settings.split(u';');
        r.settingKeys.removeLast();
    }

    r.discountMode = int(row.number("DiscountMode"));
    r.negativeBalance = int(row.number("NegativeBalance"));
    r.creditLimit = int(row.number("CreditLImit"));
    // Read as a double, since number() would round a fraction away: a block of 0.25 would become
    // 0. Null gives 0.
    r.roundOffBlock = row.value("RoundOffBlock").toDouble();
    r.roundOffMode = int(row.number("RoundOffMode"));
    r.consolidated = int(row.number("Consolidated"));

    r.consolidatedLedgerId = row.number("ConsolidatedLedgerID");
    r.cessLedgerId = row.number("LCess");
    r.otherExpenseLedgerId = row.number("LOtherExp");
    r.cashDiscountLedgerId = row.number("LCashDiscount");
    r.roundOffLedgerId = row.number("LRoundOff");
    r.itemField1LedgerId = row.number("LItemField1");
    r.itemField2LedgerId = row.number("LItemField2");
    r.detailField1LedgerId = row.number("LDetailField1");
    r.detailField2LedgerId = row.number("LDetailField2");
    r.serviceAmtLedgerId = row.number("LServiceAmt");
    r.serviceTaxLedgerId = row.number("LServiceTax");
    r.customerPointLedgerId = row.number("LCustomerPoint");

    // Null reads as "0", while stored empty text stays empty.
    r.taxClassWiseLedgers = row.text("TaxClassWiseLedgers", QStringLiteral("0"));
    r.columnWidths = row.text("ColwidthStr");

    // The lock columns count as set for any number but 0, -1 included, whereas ActiveStatus above
    // counts for 1 alone.
    r.lockMop = row.number("BLNLOCKMOP") != 0;
    r.defaultSalesmanId = row.number("DEFSALESMANID");
    r.lockSalesman = row.number("BLNLOCKSALESMAN") != 0;
    r.defaultPrintId = int(row.number("DEFPRINTID"));
    r.lockPrint = row.number("BLNLOCKPRINT") != 0;
    // The order fixes the meaning of the index: 0 and 1 are the bill charges, 2 and 3 the item
    // charges. columnsOf writes them by the same positions.
    const char *chargeColumns[] = {"BLNADDBillCHARGES1", "BLNADDBillCHARGES2", "BLNADDItemCHARGES1",
                                   "BLNADDItemCHARGES2"};
    for (size_t charge = 0; charge < r.addCharges.size(); ++charge)
        r.addCharges[charge] = int(row.number(chargeColumns[charge]));

    // Null and empty text both get the default colour, so the record's colour is not empty after a
    // read.
    const QString color = row.text("gridColor");
    r.gridColor = color.isEmpty() ? QStringLiteral("16777215") : color;

    // Controls that keep what they show when their column is null.
    if (!row.isNull("numberingCode"))
        stored.numberingCode = int(row.number("numberingCode"));
    if (!row.isNull("SortOrder"))
        stored.sortOrder = row.number("SortOrder");
    if (!row.isNull("DEFMOPID"))
        stored.defaultMop = int(row.number("DEFMOPID"));
    // Compared as a double, so that exactly 1 counts: through number() a stored 0.6 would round to
    // 1 and tick the option.
    if (!row.isNull("ActiCFasCostLedger"))
        stored.useAsCostFactor = row.value("ActiCFasCostLedger").toDouble() == 1.0;
    // The record itself has no null: an absent value becomes 0, false or empty text here. Saving
    // the record therefore writes that value where the column was null; whoever needs the
    // difference reads the optionals.
    r.numberingCode = stored.numberingCode.value_or(0);
    r.sortOrder = stored.sortOrder.value_or(0);
    // The sign stays in stored.defaultMop alone: a stored -3 gives 3 in the record, and a save of
    // the record writes 3.
    r.defaultMop = qAbs(stored.defaultMop.value_or(0));
    r.useAsCostFactor = stored.useAsCostFactor.value_or(false);
    stored.vehicleCheckList = row.optionalText("VehicleCheckList");
    stored.jobCardType = row.optionalText("JobCardType");
    stored.jobCardStatus = row.optionalText("JObCardStatus");
    stored.fuelStatus = row.optionalText("FuelStatus");
    r.vehicleCheckList = stored.vehicleCheckList.value_or(QString());
    r.jobCardType = stored.jobCardType.value_or(QString());
    r.jobCardStatus = stored.jobCardStatus.value_or(QString());
    r.fuelStatus = stored.fuelStatus.value_or(QString());
    return stored;
}

// A new voucher type's id, read under the table's write lock.
qint64 newId(db::Transaction &transaction)
{
    qint64 id = db::NextId(transaction, Table, QStringLiteral("VchTypeID"));
    if (id < FirstOwnId)
        id = FirstOwnId;
    // A next id of 1005 is handed out as 1006; other ids pass this step unchanged.
    if (id == OpeningsId)
        id = OpeningsId + 1;
    return id;
}

// The column values for both an insert and an update. VchTypeID is left out on purpose of both
// uses: an update finds its row by it, and an insert adds it once the new id is known.
QVariantMap columnsOf(const VoucherTypeRecord &r)
{
    // Joined before the map is built, because two columns depend on it: GeneralSettings stores it,
    // and ExtraAccountsGroupIDS looks in it for the option.
    const QString settings = SettingsText(r.settingKeys);
    // Quotes go before the trim, so a space they enclosed goes too: "' Sale" is stored as "Sale".
    // Flags are stored as 1 or 0, and Sufix is always written empty.
    QVariantMap row{
        {QStringLiteral("VchType"), QString(r.name).remove(u'\'').trimmed()},
        {QStringLiteral("ParentID"), r.parentId},
        {QStringLiteral("Description"), r.description.trimmed()},
        {QStringLiteral("ActiveStatus"), r.active ? 1 : 0},
        {QStringLiteral("SortOrder"), r.sortOrder},
        {QStringLiteral("ShortKey"), r.shortKey},
        {QStringLiteral("numberingCode"), r.numberingCode},
        {QStringLiteral("Prefix"), r.prefix},
        {QStringLiteral("Sufix"), QStringLiteral("")},
        {QStringLiteral("DebitGroupIDs"), GroupListText(r.debitGroupIds)},
        {QStringLiteral("CreditGroupIDs"), GroupListText(r.creditGroupIds)},
        {QStringLiteral("ExtraAccountsGroupIDS"),
         settings.contains(ExtraAccountsKey) ? GroupListText(r.extraAccountsGroupIds) : QStringLiteral("")},
        {QStringLiteral("ItemClassIDS"), IdListText(r.itemClassIds)},
        {QStringLiteral("ItemClassIDS2"), IdListText(r.itemClassIds2)},
        {QStringLiteral("PrimaryCCIDS"), IdListText(r.primaryCostCentreIds)},
        {QStringLiteral("SecondaryCCIDS"), IdListText(r.secondaryCostCentreIds)},
        {QStringLiteral("OrderVchTypeIDS"), IdListText(r.orderVchTypeIds)},
        {QStringLiteral("NoteVchTypeIDS"), IdListText(r.noteVchTypeIds)},
        {QStringLiteral("QuotationVchTypeIDS"), IdListText(r.quotationVchTypeIds)},
        {QStringLiteral("EnquiryVchTypeIDS"), QString::number(r.jobCardVchTypeId)},
        {QStringLiteral("StaffIDS"), IdListText(r.staffIds)},
        {QStringLiteral("GeneralSettings"), settings},
        {QStringLiteral("LItemField1Formula"), r.itemField1Formula},
        {QStringLiteral("LItemField2Formula"), r.itemField2Formula},
        {QStringLiteral("LDetailField1Formula"), r.detailField1Formula},
        {QStringLiteral("LDetailField2Formula"), r.detailField2Formula},
        {QStringLiteral("ActiCFasCostLedger"), r.useAsCostFactor ? 1 : 0},
        {QStringLiteral("DiscountMode"), r.discountMode},
        {QStringLiteral("NegativeBalance"), r.negativeBalance},
        {QStringLiteral("CreditLImit"), r.creditLimit},
        {QStringLiteral("RoundOffBlock"), r.roundOffBlock},
        {QStringLiteral("RoundOffMode"), r.roundOffMode},
        {QStringLiteral("Consolidated"), r.consolidated},
        {QStringLiteral("ConsolidatedLedgerID"), r.consolidatedLedgerId},
        {QStringLiteral("LCess"), r.cessLedgerId},
        {QStringLiteral("LOtherExp"), r.otherExpenseLedgerId},
        {QStringLiteral("LCashDiscount"), r.cashDiscountLedgerId},
        {QStringLiteral("LRoundOff"), r.roundOffLedgerId},
        {QStringLiteral("LItemField1"), r.itemField1LedgerId},
        {QStringLiteral("LItemField2"), r.itemField2LedgerId},
        {QStringLiteral("LDetailField1"), r.detailField1LedgerId},
        {QStringLiteral("LDetailField2"), r.detailField2LedgerId},
        {QStringLiteral("LServiceAmt"), r.serviceAmtLedgerId},
        {QStringLiteral("LServiceTax"), r.serviceTaxLedgerId},
        {QStringLiteral("LCustomerPoint"), r.customerPointLedgerId},
        {QStringLiteral("TaxClassWiseLedgers"), r.taxClassWiseLedgers},
        {QStringLiteral("ColwidthStr"), r.columnWidths},
        {QStringLiteral("DEFMOPID"), r.defaultMop},
        {QStringLiteral("BLNLOCKMOP"), r.lockMop ? 1 : 0},
        {QStringLiteral("DEFSALESMANID"), r.defaultSalesmanId},
        {QStringLiteral("BLNLOCKSALESMAN"), r.lockSalesman ? 1 : 0},
        {QStringLiteral("DEFPRINTID"), r.defaultPrintId},
        {QStringLiteral("BLNLOCKPRINT"), r.lockPrint ? 1 : 0},
        {QStringLiteral("BLNADDBillCHARGES1"), r.addCharges[0]},
        {QStringLiteral("BLNADDBillCHARGES2"), r.addCharges[1]},
        {QStringLiteral("BLNADDItemCHARGES1"), r.addCharges[2]},
        {QStringLiteral("BLNADDItemCHARGES2"), r.addCharges[3]},
        {QStringLiteral("VehicleCheckList"), r.vehicleCheckList},
        {QStringLiteral("JobCardType"), r.jobCardType},
        {QStringLiteral("JObCardStatus"), r.jobCardStatus},
        {QStringLiteral("FuelStatus"), r.fuelStatus},
        {QStringLiteral("gridColor"), r.gridColor},
    };
    // Tax modes, agents and price lists have no default on this window.
    for (const char *column :
         {"DEFTAXMODEID", "BLNLOCKTAXMODE", "DEFAGENTID", "BLNLOCKAGENT", "DEFPRICELISTID", "BLNLOCKPRICELIST"})
        row.insert(QString::fromLatin1(column), 0);
    // The same names in the same order as in storedOf; if the two lists differ, a field comes back
    // in another slot than it was saved from.
    const char *customColumns[] = {"CustomField0", "CustomField1", "CustomField2", "CustomField3",
                                   "CustomField4", "CustomField5", "CustomField6", "CustomField7"};
    for (size_t field = 0; field < r.customFields.size(); ++field)
        row.insert(QString::fromLatin1(customColumns[field]), r.customFields[field]);
    return row;
}

} // namespace

// The base kinds this window handles. The list is built on the first call and shared by reference
// afterwards. A kind added here also needs its case in entryTable, or its entries cannot be
// counted.
const QList<qint64> &VoucherTypeKinds()
{
    static const QList<qint64> kinds{23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35,
                                     36, 37, 38, 39, 40, 50, 51, 7,  8,  9,  10};
    return kinds;
}

QList<shell::PickEntry> VoucherTypeKindList(db::Connection &company)
{
    QVariantList kinds;
    for (qint64 kind : VoucherTypeKinds())
        kinds.append(kind);
    // A base type is its own parent, which keeps the types derived from it out of the list. The
    // kinds are bound as parameters, one placeholder each, and the id settles the order of equal
    // names.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT VchTypeID, VchType FROM tblVchType WHERE VchTypeID = ParentID AND "
                                     "VchTypeID IN (%1) ORDER BY VchType, VchTypeID")
                          .arg(db::placeholders(kinds.size())),
                      kinds));
}

std::optional<StoredVoucherType> ReadVoucherTypeRecord(db::Connection &company, qint64 vchTypeId)
{
    // The parameters follow the order of the question marks: the type's id first, then the kinds.
    QVariantList params{vchTypeId};
    for (qint64 kind : VoucherTypeKinds())
        params.append(kind);
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ? AND ParentID IN (")
            + db::placeholders(VoucherTypeKinds().size()) + u')',
        params);
    // Empty for an unknown id and also for a type whose parent is not among the kinds; the caller
    // cannot tell the two apart.
    if (rows.isEmpty())
        return std::nullopt;
    // The reader is a temporary over the local rows, which works because storedOf returns values
    // and keeps nothing of the reader.
    return storedOf(StoredRow(rows));
}

// The account groups found on the debit and on the credit side of this type's postings, in that
// order.
GroupsInUse AccountGroupsInUse(db::Connection &company, qint64 vchTypeId)
{
    // A posting's debit line carries the debited ledger in DrLID and the credited one in CrLID.
    const auto groups = [&company, vchTypeId](const QString &ledgerColumn, const QString &amountCondition) {
        // The ledger column and the condition become part of the SQL text, since a column name
        // cannot be bound; the two calls below pass literals. The type's id is bound.
        const db::Recordset rows = company.query(
            QStringLiteral("SELECT DISTINCT L.AccountGroupID FROM tblLedger L JOIN tblVoucher V ON V.") + ledgerColumn
                + QStringLiteral(" = L.LID WHERE ") + amountCondition
                + QStringLiteral(" AND V.VchTypeID = ? ORDER BY L.AccountGroupID"),
            {vchTypeId});
        QList<qint64> ids;
        for (int row = 0; row < rows.recordCount(); ++row)
            ids.append(rows.value(row, QStringLiteral("AccountGroupID")).toLongLong());
        return ids;
    };
    // Both conditions look for debit lines, one by a debit amount, the other by the lack of a
    // credit amount. The ledger column decides which side's groups come back.
    return {groups(QStringLiteral("DrLID"), QStringLiteral("V.AmountD <> 0")),
            groups(QStringLiteral("CrLID"), QStringLiteral("V.AmountC = 0"))};
}

VoucherTypeMissing::VoucherTypeMissing(qint64 vchTypeId)
    : std::runtime_error(QStringLiteral("This voucher type is no longer there (id %1): it may have been deleted "
                                        "from another computer. Nothing was saved.")
                             .arg(vchTypeId)
                             .toStdString())
    , m_vchTypeId(vchTypeId)
{}

// Writes the record and returns its id; id 0 means a new type. The commit is the caller's. When
// VoucherTypeMissing is thrown, the hot key has already been taken from its holder within the
// transaction, so the caller must not commit then.
qint64 SaveVoucherType(db::Transaction &transaction, const VoucherTypeRecord &record)
{
    // The key is cleared before the record is written. The clearing does not leave out the
    // record's own row, so in the other order the save would wipe the key it had just stored.
    db::Connection &company = transaction.connection();
    // A hot key belongs to one voucher type: whoever holds it loses it, but only if this
    // save commits.
    db::updateRow(company, Table, {{QStringLiteral("ShortKey"), QString::fromLatin1(NoShortKey)}},
                  db::Where().eq(QStringLiteral("ShortKey"), record.shortKey));

    QVariantMap row = columnsOf(record);
    if (record.id != 0) {
        // No row updated means that the type was deleted since it was read. Throwing keeps the
        // save from passing as done or from creating the type anew.
        if (db::updateRow(company, Table, row, db::Where().eq(QStringLiteral("VchTypeID"), record.id)) == 0)
            throw VoucherTypeMissing(record.id);
        return record.id;
    }
    const qint64 id = newId(transaction);
    row.insert(QStringLiteral("VchTypeID"), id);
    db::insertRow(company, Table, row);
    return id;
}

// 3, 8 and 12 become "3,8,12"; no ids give empty text, which listedIds reads back as an empty
// list.
QString IdListText(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(u',');
}

// 5 and 7 become "-1,5,7,-1", so each id has a comma on both sides, the first and last too. An
// empty list has a text of its own, "-1-1"; listedIds takes both forms.
QString GroupListText(const QList<qint64> &groupIds)
{
    if (groupIds.isEmpty())
        return QStringLiteral("-1-1");
    return QStringLiteral("-1,") + IdListText(groupIds) + QStringLiteral(",-1");
}

// Ends each key with ";", the last one too, as storedOf expects; no keys give empty text.
QString SettingsText(const QStringList &keys)
{
    QString text;
    for (const QString &key : keys)
        text += key + u';';
    return text;
}

// The table each kind keeps its entries in; empty for a kind with none of ours.
static QString entryTable(qint64 kind)
{
    // Kinds 7 to 10 share one table, and so do 25 and 37. The count below filters by the type's
    // own id, so sharing does not mix their entries.
    switch (kind) {
    case 7:
    case 8:
    case 9:
    case 10: return QStringLiteral("tblNotes");
    case 23: return QStringLiteral("tblClassMaster");
    case 24: return QStringLiteral("tblFeesReceipt");
    case 25:
    case 37: return QStringLiteral("tblDocumentHistory");
    case 26: return QStringLiteral("tblBusJoining");
    case 27: return QStringLiteral("tblFeesJoining");
    case 29: return QStringLiteral("tblWorkingDays");
    case 30: return QStringLiteral("tblAttendance");
    case 31: return QStringLiteral("tblTimeTableTemplate");
    case 32: return QStringLiteral("tblQuestionPaper");
    case 33: return QStringLiteral("tblExamTemplate");
    case 34: return QStringLiteral("tblMarkList");
    case 35: return QStringLiteral("tblPromotion");
    case 36: return QStringLiteral("tblTC");
    case 38: return QStringLiteral("tblOpening");
    case 39: return QStringLiteral("tblClassShifting");
    case 40: return QStringLiteral("tblExtraFees");
    case 50: return QStringLiteral("tblFeeTransfer");
    case 51: return QStringLiteral("tblSendSMS");
    default: return {};
    }
}

// No value means that the kind has no table to count in, which is not the same as 0, a table
// without entries of this type. Callers have to keep the two apart.
std::optional<qint64> VoucherTypeEntryCount(db::Connection &company, qint64 parentKind, qint64 vchTypeId)
{
    const QString table = entryTable(parentKind);
    if (table.isEmpty())
        return std::nullopt;
    // The table's name cannot be bound as a parameter, so it goes through checkedTable into the
    // text.
    return company
        .scalar(QStringLiteral("SELECT COUNT(VchTypeID) FROM %1 WHERE VchTypeID = ?").arg(company.checkedTable(table)),
                {vchTypeId})
        .toLongLong();
}

qint64 NextVoucherTypeSortOrder(db::Connection &company)
{
    // With no rows MAX gives null, which reads as 0, so the first number is 1; after 12 comes 13.
    // The number is only read, not reserved.
    return company.scalar(QStringLiteral("SELECT MAX(SortOrder) FROM tblVchType")).toLongLong() + 1;
}

} // namespace tavrin::vouchertypes
