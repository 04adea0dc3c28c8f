#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// A voucher type as the voucher-type window edits it: read from its tblVchType row, and
// written back, with the hot key it takes from any other type, in the save's transaction.
namespace tavrin::vouchertypes {

// What the hot-key list stores for a voucher type without a hot key.
inline constexpr char NoShortKey[] = "<None>";

// The kinds a voucher type can be made under; every other row (the openings' 1005 among
// them) is no voucher type this window shows.
const QList<qint64> &VoucherTypeKinds();

// The base voucher types of those kinds, by name: what a new voucher type is made under. Id
// VchTypeID, text VchType. Throws DbError.
QList<shell::PickEntry> VoucherTypeKindList(db::Connection &company);

struct VoucherTypeRecord
{
    qint64 id = 0; // 0 for a new voucher type: the save numbers it
    QString name;
    qint64 parentId = 0; // the kind: the base voucher type it is made under
    QString description;
    bool active = true;
    qint64 sortOrder = 0;
    QString shortKey = QString::fromLatin1(NoShortKey);
    int numberingCode = 0; // 0 automatic locked, 1 automatic editable, 2 custom
    QString prefix;

    // Ticked account groups, in tree order.
    QList<qint64> debitGroupIds;
    QList<qint64> creditGroupIds;
    // Written only while the settings hold the extra-accounts option.
    QList<qint64> extraAccountsGroupIds;

    // Selected entries of the id lists, in list order.
    QList<qint64> itemClassIds;
    QList<qint64> itemClassIds2;
    QList<qint64> primaryCostCentreIds;
    QList<qint64> secondaryCostCentreIds;
    QList<qint64> orderVchTypeIds;
    QList<qint64> noteVchTypeIds;
    QList<qint64> quotationVchTypeIds;
    QList<qint64> staffIds;
    qint64 jobCardVchTypeId = 43;

    // Captions of the eight custom fields; the window empties the caption of a field that is
    // not ticked.
    std::array<QString, 8> customFields;
    // Formulas of the numeric custom fields 6, 7, 2 and 3.
    QString itemField1Formula;
    QString itemField2Formula;
    QString detailField1Formula;
    QString detailField2Formula;
    bool useAsCostFactor = false;

    // The option keys ticked, in list order; stored each followed by ";".
    QStringList settingKeys;

    int discountMode = 0;
    int negativeBalance = 0;
    int creditLimit = 0;
    double roundOffBlock = 0.5;
    int roundOffMode = 0;
    int consolidated = 0; // 1 consolidated, 2 detailed, 0 none

    qint64 consolidatedLedgerId = 0;
    qint64 cessLedgerId = 0;
    qint64 otherExpenseLedgerId = 0;
    qint64 cashDiscountLedgerId = 0;
    qint64 roundOffLedgerId = 0;
    qint64 itemField1LedgerId = 0;
    qint64 itemField2LedgerId = 0;
    qint64 detailField1LedgerId = 0;
    qint64 detailField2LedgerId = 0;
    qint64 serviceAmtLedgerId = 0;
    qint64 serviceTaxLedgerId = 0;
    qint64 customerPointLedgerId = 0;

    // Kept in the forms their own pages read and write.
    QString taxClassWiseLedgers;
    QString columnWidths;

    int defaultMop = 0;
    bool lockMop = false;
    qint64 defaultSalesmanId = 0;
    bool lockSalesman = false;
    // The default print scheme's position in its list; -1 for the last one entered.
    int defaultPrintId = 0;
    bool lockPrint = false;
    std::array<int, 4> addCharges{}; // bill charges 1 and 2, item charges 1 and 2

    QString vehicleCheckList;
    QString jobCardType;
    QString jobCardStatus;
    QString fuelStatus;
    QString gridColor = QStringLiteral("16777215");
};

// A voucher type as it is stored, for the window to show. Columns that are null read as the
// window's defaults; the few whose controls keep what they hold when a column is null say
// so through their empty optional.
struct StoredVoucherType
{
    VoucherTypeRecord record;
    std::optional<int> numberingCode;
    std::optional<qint64> sortOrder;
    std::optional<int> defaultMop; // as stored; the window takes its absolute value
    std::optional<bool> useAsCostFactor;
    std::optional<QString> vehicleCheckList;
    std::optional<QString> jobCardType;
    std::optional<QString> jobCardStatus;
    std::optional<QString> fuelStatus;

    // A base voucher type is its own kind: its name and kind stay as they are.
    bool isBase() const { return record.id == record.parentId; }
};

// The voucher type of that id, or nothing when there is none of a kind the window offers.
// Throws DbError.
std::optional<StoredVoucherType> ReadVoucherTypeRecord(db::Connection &company, qint64 vchTypeId);

// The account groups an accounts voucher type's postings already use, which the window
// shows ticked and marked: the groups of the debited ledgers and of the credited ones, each
// in the order of their ids. Both come from the debit line of every posting.
struct GroupsInUse
{
    QList<qint64> debit;
    QList<qint64> credit;
};
GroupsInUse AccountGroupsInUse(db::Connection &company, qint64 vchTypeId);

// An edit whose voucher type is no longer there (deleted from another workstation, or an id
// that never had a row): nothing is saved.
class VoucherTypeMissing : public std::runtime_error
{
public:
    explicit VoucherTypeMissing(qint64 vchTypeId);
    qint64 vchTypeId() const { return m_vchTypeId; }

private:
    qint64 m_vchTypeId;
};

// Writes the voucher type in the caller's transaction and returns its id: a new one gets the
// highest id plus one, at least 50 and never 1005 (the openings' kind). The hot key chosen
// is first taken from every voucher type that holds it, in the same transaction, so a save
// that fails takes it from nobody. The name is stored without apostrophes, trimmed.
// Throws DbError (UniqueViolation for a name another type has), or VoucherTypeMissing for an
// edit of a row that is not there.
qint64 SaveVoucherType(db::Transaction &transaction, const VoucherTypeRecord &record);

// Stored forms of the lists, as the voucher-type rows keep them and the settings loader
// reads them back: "3,5,8"; a group list between two -1 markers, "-1,7,10,-1", or "-1-1"
// for none; "A;B;" for the option keys.
QString IdListText(const QList<qint64> &ids);
QString GroupListText(const QList<qint64> &groupIds);
QString SettingsText(const QStringList &keys);

// How many entries a voucher type has in the table its kind keeps them in; nothing for a kind
// whose entries are kept nowhere this program knows. Throws on a database error.
std::optional<qint64> VoucherTypeEntryCount(db::Connection &company, qint64 parentKind, qint64 vchTypeId);

// The sort order a new voucher type is offered: one after the highest.
qint64 NextVoucherTypeSortOrder(db::Connection &company);

} // namespace tavrin::vouchertypes
