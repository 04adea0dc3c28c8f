/*
 * Reads, lists and saves fee heads, writing an income ledger row beside each head it saves.
 * SaveFeeHead settles both ids first, builds the columns with headRow and ledgerRow, then tries an
 * update of each existing row and falls back to an insert. Its writes go through the connection of
 * the caller's transaction and it neither commits nor rolls back, so an exception part-way leaves
 * that decision to the caller. The lists and ReadFeeHead just query the connection they are given.
 */
#include "FeeHeads.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QVariantMap>

namespace tavrin::fees::FeeHeads {

namespace {

const QString Table = QStringLiteral("tblFees");
const QString LedgerTable = QStringLiteral("tblLedger");

// The groups every company is offered, in this order, after those it uses itself.
const QStringList UsualGroups{QStringLiteral("SCHOOL FEES"), QStringLiteral("PTA"), QStringLiteral("BUILDING FUND"),
                              QStringLiteral("<Other>")};

// Looks at row 0 without checking that it exists; ReadFeeHead returns early on an empty result
// before coming here.
QString textOf(const db::Recordset &rows, const QString &column)
{
    const QVariant value = rows.value(0, column);
    return value.isNull() ? QString() : value.toString();
}

double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

// Numbers a new head above the reserved range. The filter keeps reserved heads out of the
// reckoning, so a company holding just heads 1 and 5 gets 21, and one whose highest head is 34
// gets 35.
qint64 newHeadId(db::Transaction &transaction)
{
    const qint64 next = db::NextId(transaction, Table, QStringLiteral("FeesID"),
                                   db::Where().gt(QStringLiteral("FeesID"), LastReservedHeadId));
    // The floor covers a company with no head above 20 yet, where the filtered query has no row to
    // count on from.
    return std::max(next, LastReservedHeadId + 1);
}

// Same scheme as newHeadId, for ledgers: base ledgers up to 102 are left out and the first ledger
// given to a head is 103.
qint64 newLedgerId(db::Transaction &transaction)
{
    const qint64 next = db::NextId(transaction, LedgerTable, QStringLiteral("LID"),
                                   db::Where().gt(QStringLiteral("LID"), LastBaseLedgerId));
    return std::max(next, LastBaseLedgerId + 1);
}

// Head 1 came with ledger 0 from older companies, and may point at a base ledger that is not
// its own: it gets one of its own, unless it has the bus fee's ledger or one given to a head.
bool needsNewLedger(qint64 headId, qint64 ledgerId)
{
    // Applies to every head, not just head 1: with no ledger stored there is nothing to update.
    if (ledgerId == 0)
        return true;
    // Head 1 with ledger 60 gets a new one, since 60 is neither 50 nor above 102. With 50 or 103
    // it keeps what it has, and head 7 with ledger 60 keeps it too, because this test is for head
    // 1 alone.
    return headId == BusFeesHeadId && ledgerId != BusFeesLedgerId && ledgerId <= LastBaseLedgerId;
}

// Leaves FeesID out, because the same map serves the update, where the id stands in the condition,
// and the insert, where SaveFeeHead adds it to a copy.
QVariantMap headRow(const FeeHeadRecord &record, const QString &name, qint64 ledgerId)
{
    return {
        {QStringLiteral("FeesName"), name},
        {QStringLiteral("Feesgroup"), record.group},
        {QStringLiteral("CollectionPeriod"), record.collectionPeriod},
        {QStringLiteral("FineChargeable"), record.fineChargeable ? 1 : 0},
        {QStringLiteral("Amount"), rounded(record.amount)},
        {QStringLiteral("GracePeriod"), record.gracePeriod},
        {QStringLiteral("Fine"), rounded(record.fine)},
        {QStringLiteral("SortOrder"), record.sortOrder},
        {QStringLiteral("LedgerID"), ledgerId},
        {QStringLiteral("DefaultYes"), record.defaultYes ? 1 : 0},
        {QStringLiteral("ShowInPrint"), record.showInPrint ? 1 : 0},
        {QStringLiteral("CCID"), record.costCentreId},
    };
}

// The income ledger's columns. A ledger rewritten by a later save differs from a new one in its
// area and bank flag, as the accounts have always found these ledgers.
QVariantMap ledgerRow(const QString &name, bool inserting)
{
    // LID is left out for the same reason as FeesID in headRow. An update writes all these
    // columns, so whatever an existing ledger held in them is replaced each time its head is
    // saved.
    return {
        {QStringLiteral("LName"), name},
        {QStringLiteral("LAliasName"), name},
        {QStringLiteral("GroupName"), QString::fromLatin1(IncomeGroupName)},
        {QStringLiteral("Type"), QStringLiteral("DR")},
        {QStringLiteral("AccountGroupID"), IncomeGroupId},
        {QStringLiteral("OpBalance"), 0.0},
        {QStringLiteral("CreditDays"), 0},
        {QStringLiteral("CustomerCardID"), 0},
        {QStringLiteral("TargetAmt"), 0.0},
        {QStringLiteral("plid"), 0},
        {QStringLiteral("DiscPer"), 0.0},
        {QStringLiteral("blnBillWise"), 0},
        {QStringLiteral("TDSPer"), 0.0},
        {QStringLiteral("Address"), QString()},
        {QStringLiteral("Phone"), QString()},
        {QStringLiteral("Fax"), QString()},
        {QStringLiteral("emailaddress"), QString()},
        {QStringLiteral("Area"), QString()},
        {QStringLiteral("Notes"), QString()},
        {QStringLiteral("MobileNo"), QString()},
        {QStringLiteral("ACTIVESTATUS"), 1},
        {QStringLiteral("CurrencyID"), 1},
        {QStringLiteral("AreaID"), inserting ? 0 : 1},
        {QStringLiteral("BlnBank"), inserting ? 0 : 1},
    };
}

// The head's name is unique among heads (IX_tblFees), and a ledger's alias among ledgers: a
// refusal of the ledger is told as the ledger's, never as a head name that exists.
template <typename Write>
int writeLedger(const QString &name, Write write)
{
    // Wrapped around ledger writes alone. A head's own unique violation therefore reaches the
    // caller as a plain DbError, which lets the caller tell the two name clashes apart.
    try {
        return write();
    } catch (const db::DbError &error) {
        // Other database errors pass on unchanged, with their kind intact.
        if (error.kind() != db::ErrorKind::UniqueViolation)
            throw;
        throw IncomeLedgerNameTaken(name);
    }
}

} // namespace

// These texts are compared as stored by FeeHeadList, so a change here must be made there too.
// "First Time" has a space, unlike the PeriodFirstTime text that structure lines carry.
QStringList CollectionPeriods()
{
    return {QStringLiteral("Monthly"), QStringLiteral("Yearly"), QStringLiteral("First Time")};
}

std::optional<FeeHeadRecord> ReadFeeHead(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT FeesID, FeesName, Feesgroup, CollectionPeriod, FineChargeable, Amount, GracePeriod, "
                       "Fine, SortOrder, LedgerID, DefaultYes, ShowInPrint, CCID FROM tblFees WHERE FeesID = ?"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    // A null converts to 0 through the QVariant conversions, so the numeric fields need no null
    // check. A null DefaultYes or ShowInPrint thus reads as false, although a fresh record starts
    // with both true.
    const auto number = [&rows](const char *column) { return rows.value(0, QString::fromLatin1(column)); };
    FeeHeadRecord record;
    record.id = number("FeesID").toLongLong();
    record.name = textOf(rows, QStringLiteral("FeesName"));
    record.group = textOf(rows, QStringLiteral("Feesgroup"));
    record.collectionPeriod = textOf(rows, QStringLiteral("CollectionPeriod"));
    record.fineChargeable = number("FineChargeable").toInt() != 0;
    record.amount = number("Amount").toDouble();
    record.gracePeriod = number("GracePeriod").toInt();
    record.fine = number("Fine").toDouble();
    record.sortOrder = number("SortOrder").toInt();
    record.ledgerId = number("LedgerID").toLongLong();
    record.defaultYes = number("DefaultYes").toInt() != 0;
    record.showInPrint = number("ShowInPrint").toInt() != 0;
    record.costCentreId = number("CCID").toLongLong();
    return record;
}

// For the first new head the ids are 21 and 103, both updates are skipped and two rows are
// inserted. For head 1 stored with ledger 0, the id stays 1, a new ledger id is taken, the head is
// updated to point at it, and the ledger update finds no row and so turns into an insert.
SavedFeeHead SaveFeeHead(db::Transaction &transaction, const FeeHeadRecord &record)
{
    db::Connection &company = transaction.connection();
    const QString name = record.name.trimmed();
    const bool isNew = record.id == 0;
    SavedFeeHead saved{isNew ? newHeadId(transaction) : record.id, record.ledgerId};
    // A new head takes a fresh ledger whatever record.ledgerId says, so a record copied from
    // another head cannot end up sharing that head's ledger.
    if (isNew || needsNewLedger(saved.id, saved.ledgerId))
        saved.ledgerId = newLedgerId(transaction);

    // Built after the ledger id is settled, since the head row carries it. The trimmed name goes
    // to both rows, which keeps them equal.
    const QVariantMap head = headRow(record, name, saved.ledgerId);
    const db::Where ofHead = db::Where().eq(QStringLiteral("FeesID"), saved.id);
    const db::Where ofLedger = db::Where().eq(QStringLiteral("LID"), saved.ledgerId);
    // A head or ledger removed meanwhile (another workstation, a repair) is written afresh.
    const bool headThere = !isNew && db::updateRow(company, Table, head, ofHead) > 0;
    // The count of updated rows decides between update and insert. For a head just given a new
    // ledger id the count is 0, which leads to the insert below. The update of the head runs
    // before this one, so a clash with another head's name is reported ahead of a clash with a
    // ledger's.
    const bool ledgerThere = !isNew
        && writeLedger(name, [&] { return db::updateRow(company, LedgerTable, ledgerRow(name, false), ofLedger); }) > 0;
    // Covers a new head as well as an edited one whose row has gone; both are inserted under the
    // id settled above.
    if (!headThere) {
        QVariantMap row = head;
        row.insert(QStringLiteral("FeesID"), saved.id);
        db::insertRow(company, Table, row);
    }
    if (!ledgerThere) {
        QVariantMap row = ledgerRow(name, true);
        row.insert(QStringLiteral("LID"), saved.ledgerId);
        // The insert can meet a taken name just as the update can, so it needs the same
        // translation.
        writeLedger(name, [&] { return db::insertRow(company, LedgerTable, row); });
    }
    return saved;
}

// The text is held as UTF-8, so whoever shows what() must read it back as UTF-8.
IncomeLedgerNameTaken::IncomeLedgerNameTaken(const QString &name)
    : std::runtime_error(QStringLiteral("Another ledger is already named \"%1\", so this fee head's income ledger "
                                        "cannot take its name. Nothing was saved: rename that ledger or choose "
                                        "another name for the fee head.")
                             .arg(name)
                             .toStdString())
{}

QList<shell::PickEntry> FeeGroupList(db::Connection &company)
{
    QVariantList usual;
    for (const QString &group : UsualGroups)
        usual.append(group);
    // There is one placeholder per usual group, plus the last one for the separate comparison, so
    // the parameters must keep this order. Heads with a null group drop out, because NOT IN is not
    // true for null.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT Feesgroup FROM tblFees WHERE Feesgroup NOT IN (%1) AND Feesgroup <> ? "
                       "ORDER BY Feesgroup")
            .arg(db::placeholders(usual.size())),
        usual + QVariantList{QString()});
    QList<shell::PickEntry> groups;
    for (int row = 0; row < rows.recordCount(); ++row)
        groups.append({0, rows.value(row, QStringLiteral("Feesgroup")).toString()});
    // Added whether or not a head uses them, so a company without heads is still offered these.
    // The query left them out, so they are not listed twice.
    for (const QString &group : UsualGroups)
        groups.append({0, group});
    return groups;
}

bool HasFeeHistory(db::Connection &company, qint64 headId)
{
    return !company.query(QStringLiteral("SELECT 1 FROM tblFeesHistory WHERE FeesID = ? LIMIT 1"), {headId}).isEmpty();
}

// Builds the condition and its parameters side by side; each case must add as many parameters as
// it adds question marks.
QList<shell::PickEntry> FeeHeadList(db::Connection &company, const HeadChoice &choice)
{
    using Heads = HeadChoice::Heads;
    QString sql = QStringLiteral("SELECT FeesID, FeesName FROM tblFees");
    QVariantList params;
    switch (choice.heads) {
    case Heads::Monthly:
        sql += QStringLiteral(" WHERE CollectionPeriod = ? AND FeesID <> ?");
        params = {QStringLiteral("Monthly"), BusFeesHeadId};
        break;
    case Heads::Yearly:
        sql += QStringLiteral(" WHERE CollectionPeriod = ?");
        params = {QStringLiteral("Yearly")};
        break;
    case Heads::FirstTime:
        sql += QStringLiteral(" WHERE CollectionPeriod = ?");
        params = {QStringLiteral("First Time")};
        break;
    // No condition and no parameters, so the bus fee is included here, unlike in the monthly list.
    case Heads::All: break;
    }
    // FeesID comes last to settle ties, so heads with equal sort order and name keep the same
    // order from one call to the next.
    sql += choice.order == HeadChoice::Order::BySortOrder ? QStringLiteral(" ORDER BY SortOrder, FeesName, FeesID")
                                                          : QStringLiteral(" ORDER BY FeesName, FeesID");
    return shell::PickEntries(company.query(sql, params));
}

} // namespace tavrin::fees::FeeHeads
