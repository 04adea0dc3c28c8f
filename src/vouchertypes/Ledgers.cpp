/*
 * Maps ledger rows and ledger pictures between the database and the ledger window's records.
 * ReadLedger and ledgerRow are two halves of one mapping, so a column the window edits has to
 * appear in both, or a save loses what was read. Reading takes a plain connection, while
 * SaveLedger and StoreLedgerPicture work on the connection of the caller's transaction and leave
 * the commit to the caller. For a new ledger SaveLedger has to run first, because the picture row
 * is stored under the id it returns.
 */
#include "Ledgers.h"

#include "CompanyAmounts.h"
#include "VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"

#include <QVariantMap>

namespace tavrin::vouchertypes::Ledgers {

namespace {

const QString LedgerTable = QStringLiteral("tblLedger");
const QString ImageTable = QStringLiteral("tblImageData");
const QString LedgerPictures = QStringLiteral("LEDGER");

// Builds the column values that an insert and an update share. LID and EntryDate are left out on
// purpose: SaveLedger adds them for a new row, and an update therefore keeps the stored id and
// entry date.
QVariantMap ledgerRow(const LedgerRecord &ledger)
{
    // Only the two money columns are rounded to the company's decimals; the percentages are stored
    // as they come.
    const int decimals = amountDecimals();
    // An area id of 0 is stored as 1. CustomerCardID and plid are written as 0 by updates too, so
    // a different value in an existing row does not survive a save.
    return {
        {QStringLiteral("LName"), ledger.name},
        {QStringLiteral("LAliasName"), ledger.alias},
        {QStringLiteral("GroupName"), ledger.groupName},
        {QStringLiteral("Type"), ledger.type},
        {QStringLiteral("OpBalance"), shell::roundAmount(ledger.opBalance, decimals)},
        {QStringLiteral("Address"), ledger.address},
        {QStringLiteral("CreditDays"), ledger.creditDays},
        {QStringLiteral("Phone"), ledger.phone},
        {QStringLiteral("Fax"), ledger.fax},
        {QStringLiteral("AccountGroupID"), ledger.accountGroupId},
        {QStringLiteral("CustomerCardID"), 0},
        {QStringLiteral("emailaddress"), ledger.email},
        {QStringLiteral("TargetAmt"), shell::roundAmount(ledger.targetAmt, decimals)},
        {QStringLiteral("Area"), ledger.area},
        {QStringLiteral("AreaID"), ledger.areaId == 0 ? 1 : ledger.areaId},
        {QStringLiteral("plid"), 0},
        {QStringLiteral("ACTIVESTATUS"), ledger.active ? 1 : 0},
        {QStringLiteral("Notes"), ledger.notes},
        {QStringLiteral("CurrencyID"), ledger.currencyId},
        {QStringLiteral("DiscPer"), ledger.discPer},
        {QStringLiteral("BlnBank"), ledger.bank ? 1 : 0},
        {QStringLiteral("blnBillWise"), ledger.billWise ? 1 : 0},
        {QStringLiteral("MobileNo"), ledger.mobileNo},
        {QStringLiteral("TDSPer"), ledger.tdsPer},
    };
}

} // namespace

std::optional<LedgerRecord> ReadLedger(db::Connection &company, qint64 ledgerId)
{
    db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblLedger WHERE LID = ?"), {ledgerId});
    if (row.isEmpty())
        return std::nullopt;
    row.moveFirst();
    LedgerRecord ledger;
    ledger.id = row.integer(QStringLiteral("LID"));
    ledger.name = row.text(QStringLiteral("LName"));
    ledger.alias = row.text(QStringLiteral("LAliasName"));
    ledger.groupName = row.text(QStringLiteral("GroupName"));
    ledger.accountGroupId = row.integer(QStringLiteral("AccountGroupID"));
    // Blanks around the stored side are dropped, so "DR " reads as "DR".
    ledger.type = row.text(QStringLiteral("Type")).trimmed();
    ledger.opBalance = row.number(QStringLiteral("OpBalance"));
    ledger.address = row.text(QStringLiteral("Address"));
    ledger.creditDays = int(row.integer(QStringLiteral("CreditDays")));
    ledger.phone = row.text(QStringLiteral("Phone"));
    ledger.fax = row.text(QStringLiteral("Fax"));
    ledger.email = row.text(QStringLiteral("emailaddress"));
    ledger.targetAmt = row.number(QStringLiteral("TargetAmt"));
    ledger.area = row.text(QStringLiteral("Area"));
    // A null area reads as 0, which ledgerRow turns into area 1 at the next save.
    ledger.areaId = row.isNull(QStringLiteral("AreaID")) ? 0 : row.integer(QStringLiteral("AreaID"));
    // A null status counts as active; only a stored 0 makes the ledger inactive. The next save
    // replaces the null by 1.
    ledger.active = row.isNull(QStringLiteral("ACTIVESTATUS")) || row.integer(QStringLiteral("ACTIVESTATUS")) != 0;
    ledger.notes = row.text(QStringLiteral("Notes"));
    ledger.currencyId = row.integer(QStringLiteral("CurrencyID"));
    ledger.discPer = row.number(QStringLiteral("DiscPer"));
    ledger.bank = row.integer(QStringLiteral("BlnBank")) != 0;
    ledger.billWise = row.integer(QStringLiteral("blnBillWise")) != 0;
    ledger.mobileNo = row.text(QStringLiteral("MobileNo"));
    ledger.tdsPer = row.number(QStringLiteral("TDSPer"));
    return ledger;
}

qint64 ProposedLedgerId(db::Connection &company)
{
    // MAX over an empty table gives null, hence the separate answer 1; with a largest id of 120
    // the proposal is 121.
    const QVariant largest = company.scalar(QStringLiteral("SELECT MAX(LID) FROM tblLedger"));
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

bool HasPostingsBeyondOpenings(db::Connection &company, qint64 ledgerId)
{
    // Looking at DrLID alone also finds credits, because a credit to the ledger has a mirrored row
    // with the ledger as DrLID.
    return !company
                .query(QStringLiteral("SELECT DrLID FROM tblVoucher WHERE VchTypeID <> ? AND DrLID = ?"),
                       {mdlAccounts::OpeningVchTypeID, ledgerId})
                .isEmpty();
}

qint64 SaveLedger(db::Transaction &transaction, const LedgerRecord &ledger, const QDate &entryDate)
{
    db::Connection &company = transaction.connection();
    QVariantMap row = ledgerRow(ledger);
    if (ledger.id != 0) {
        // The id in the record is used only to find the row; it is not among the values written.
        db::updateRow(company, LedgerTable, row, db::Where().eq(QStringLiteral("LID"), ledger.id));
        return ledger.id;
    }
    // The number is drawn here rather than taken from ProposedLedgerId, so the saved id can differ
    // from the one proposed earlier. Callers must go on with the returned id.
    const qint64 id = db::NextId(transaction, LedgerTable, QStringLiteral("LID"));
    row.insert(QStringLiteral("LID"), id);
    row.insert(QStringLiteral("EntryDate"), entryDate);
    db::insertRow(company, LedgerTable, row);
    return id;
}

QList<shell::PickEntry> PostingLedgerList(db::Connection &company)
{
    // The commas in the patterns keep ids apart: "%,1,%" does not match the path ",10,2,0,". A
    // group's HID lists only its ancestors, so the LIKE tests find the groups beneath 1, 6, 7 and
    // 9, and the IN list adds those groups themselves. Group 15 has no pattern, so its child
    // groups come in only when they lie beneath one of the other four.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE AccountGroupID IN (SELECT AccountGroupID FROM "
                       "tblAccountGroup WHERE HID LIKE ? OR HID LIKE ? OR HID LIKE ? OR HID LIKE ? OR AccountGroupID "
                       "IN (1, 6, 7, 9, 15)) AND LID NOT IN (45, 46, 47, 48) ORDER BY LAliasName, LID"),
        {QStringLiteral("%,1,%"), QStringLiteral("%,6,%"), QStringLiteral("%,7,%"), QStringLiteral("%,9,%")}));
}

QByteArray ReadLedgerPicture(db::Connection &company, qint64 ledgerId)
{
    // The same pair of id and source text is the key StoreLedgerPicture writes under; both must
    // stay alike for a picture to be found. A null value becomes an empty array.
    const QVariant picture = company.scalar(
        QStringLiteral("SELECT Picture FROM tblImageData WHERE TemplateID = ? AND SourceWindow = ?"),
        {ledgerId, LedgerPictures});
    return picture.toByteArray();
}

void StoreLedgerPicture(db::Transaction &transaction, qint64 ledgerId, const QString &alias, const QByteArray &picture)
{
    db::Connection &company = transaction.connection();
    const db::Where ofLedger =
        db::Where().eq(QStringLiteral("TemplateID"), ledgerId).eq(QStringLiteral("SourceWindow"), LedgerPictures);
    const QVariantMap row{{QStringLiteral("ImageName"), alias}, {QStringLiteral("Picture"), picture}};
    // The update is tried first and its row count tells whether the ledger had a picture row, so
    // storing again replaces the row instead of adding a second one. An empty picture is stored in
    // the same way; the row is not deleted.
    if (db::updateRow(company, ImageTable, row, ofLedger) > 0)
        return;
    QVariantMap added = row;
    added.insert(QStringLiteral("TemplateID"), ledgerId);
    added.insert(QStringLiteral("SourceWindow"), LedgerPictures);
    db::insertRow(company, ImageTable, added);
}

} // namespace tavrin::vouchertypes::Ledgers
