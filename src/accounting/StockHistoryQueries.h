#pragma once

#include "VoucherLookups.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

namespace tavrin::db {
class Connection;
}

namespace tavrin::accounting {

// What the stock history reads, kept out of the window so the queries are tested by themselves.
namespace stockhistory {

// The filters of one Show. Texts are as the user typed them; "*" is their only wildcard.
struct HistoryFilter
{
    qint64 itemId = 0;
    QDate from;
    QDate to;
    // 0: every voucher type.
    qint64 vchTypeId = 0;
    // The movements' serial rows are read (one list row per serial row) when set; the serial
    // number filter applies only when serialNo is set too.
    bool serialForm = false;
    std::optional<QString> serialNo;
    // Filters by batch code when set.
    std::optional<QString> batchCode;
    // 0: every cost centre.
    qint64 ccid = 0;
};

// The eight quantities in list order: in, out, in and out in the two alternate units, weight
// in and out.
using Quantities = std::array<double, 8>;
// The twelve rates in list order: PRate, CRate, SRate, MRP, then the same for each alternate unit.
using Rates = std::array<double, 12>;

// The balance before the from date, with the average rates of those movements.
struct Opening
{
    double qty = 0;
    double qtyAU = 0;
    double qtyAU2 = 0;
    double weight = 0;
    Rates rates{};
};

// One movement (or, in the serial form, one serial row of a movement) with its document.
struct Movement
{
    qint64 stockHisId = 0;
    QDate vchDate;
    qint64 vchTypeId = 0;
    qint64 refId = 0;
    QString adnlRefId;
    Quantities quantities{};
    Rates rates{};
    // The voucher type's own name and kind from tblVchType.
    QString vchTypeName;
    qint64 kind = 0;
    // The document, when its kind has a lookup and the document was found.
    bool documentFound = false;
    QString documentVchType;
    QString party;
    QString number;
};

// A LIKE pattern for a text whose only wildcard is "*": "%" and "_" match themselves.
QString WildcardPattern(const QString &text);

// The balance before the from date; nothing when the item has no movement before it.
std::optional<Opening> ReadOpening(db::Connection &company, const HistoryFilter &filter);
// The movements between the two dates, each with its document looked up by its kind.
QList<Movement> ReadMovements(db::Connection &company, const HistoryFilter &filter);

struct ItemHolding
{
    qint64 itemId = 0;
    QString itemCode;
};
// The item of a batch code: set only when exactly one holding has that code.
std::optional<ItemHolding> ItemOfBatch(db::Connection &company, const QString &batchCode);

// The item's name, empty when there is no such item.
QString ItemName(db::Connection &company, qint64 itemId);

// The voucher types that have moved stock, by name; id = the voucher type.
QList<ListEntry> MovingVoucherTypes(db::Connection &company);
// The item's serial numbers and its batch codes, each sorted.
QStringList SerialNumbersOf(db::Connection &company, qint64 itemId);
QStringList BatchCodesOf(db::Connection &company, qint64 itemId);

} // namespace stockhistory

} // namespace tavrin::accounting
