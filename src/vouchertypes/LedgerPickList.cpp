/*
 * Finds customer and supplier ledgers for the pick list and converts them between database rows,
 * list texts and the keys and entry texts that identify them. The list queries are assembled from
 * shared SQL pieces, so they agree on columns, exclusions and order, and their rows pass through
 * one conversion. Two values live as long as the program: the picked record, and the function that
 * opens a party's statement. That function must be set before a statement is asked for; until then
 * the user only gets a message.
 */
#include "LedgerPickList.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

namespace tavrin::vouchertypes {

namespace {

// The pieces are joined as they stand, so the blank at the end matters. The one placeholder here
// comes first in the statement, so Active must lead every parameter list.
const QString PartyColumns = QStringLiteral(
    "SELECT DISTINCT LID, LName, LAliasName, AccountGroupID, GroupName, Address, CreditDays, Phone, Fax, TargetAmt "
    "FROM tblLedger WHERE ActiveStatus = ? AND LID NOT IN (45, 46, 47, 48) ");

// The groups of customers and suppliers at any depth: beneath the current assets (2) or the
// current liabilities (3).
const QString PartyGroups = QStringLiteral(
    "AND AccountGroupID IN (SELECT AccountGroupID FROM tblAccountGroup WHERE HID LIKE '%,2,0,%' OR HID LIKE '%,3,0,%') "
    "AND GroupName IN ('SUPPLIER', 'CUSTOMER') ");

const QString PartyOrder = QStringLiteral("ORDER BY GroupName, LAliasName");

constexpr int Active = 1;
constexpr qint64 CustomerGroup = 10;
constexpr qint64 SupplierGroup = 11;

QList<PickListParty> partiesOf(const db::Recordset &rows)
{
    QList<PickListParty> parties;
    parties.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        // Columns are read by name, so their order in the SELECT does not matter.
        auto value = [&](const char *column) { return rows.value(r, QString::fromLatin1(column)); };
        PickListParty party;
        party.id = value("LID").toLongLong();
        party.name = value("LName").toString();
        party.alias = value("LAliasName").toString();
        party.accountGroupId = value("AccountGroupID").toLongLong();
        party.groupName = value("GroupName").toString();
        party.address = value("Address").toString();
        // Credit days and credit limit stay variants, so that a null can still be told from 0 when
        // the texts are made.
        party.creditDays = value("CreditDays");
        party.phone = value("Phone").toString();
        party.taxNo = value("Fax").toString();
        party.creditLimit = value("TargetAmt");
        parties.append(party);
    }
    return parties;
}

// The searched column comes from this fixed pair, never from the user.
QString searchedColumn(PickSearchMode mode)
{
    return mode == PickSearchMode::Name ? QStringLiteral("LName") : QStringLiteral("LAliasName");
}

// Builds an SQL expression, not a value: with it "ABC" also finds a stored "A BC".
QString withoutBlanks(const QString &expr)
{
    return QStringLiteral("REPLACE(%1, ' ', '')").arg(expr);
}

// Up to fifteen significant digits without trailing zeros: 2500.50 becomes "2500.5".
QString numberText(const QVariant &value, const QString &whenNull)
{
    if (value.isNull())
        return whenNull;
    return QString::number(value.toDouble(), 'g', 15);
}

} // namespace

QList<PickListParty> LoadPickListParties(db::Connection &company, bool allParties)
{
    // The limit has to follow the ORDER BY, and gives the first ten parties by group name and
    // alias.
    QString sql = PartyColumns + PartyGroups + PartyOrder;
    if (!allParties)
        sql += company.dialect().limit(10);
    return partiesOf(company.query(sql, {Active}));
}

QList<PickListParty> SearchPickListParties(db::Connection &company, const QString &text, PickSearchMode mode)
{
    const QString typed = text.trimmed();
    // A blank text would turn into the pattern "%", which matches every name, so it finds nothing
    // instead.
    if (typed.isEmpty())
        return {};
    const db::Dialect &dialect = company.dialect();
    const QString column = searchedColumn(mode);
    // Escaped before the wildcards are added, so that only the added ones act as wildcards.
    const QString literal = db::Dialect::escapeLike(typed);

    const QString prefix = PartyColumns + PartyGroups
        + QStringLiteral("AND (%1 OR %2) ")
              .arg(dialect.likeInsensitive(column, QStringLiteral("?")),
                   dialect.likeInsensitive(withoutBlanks(column), QStringLiteral("?")))
        + PartyOrder;
    // The same pattern is bound twice, for the column as stored and for the column without its
    // blanks. If anything begins with the text, those rows are the whole answer and the wider
    // search is not run.
    const QList<PickListParty> starting = partiesOf(company.query(prefix, {Active, literal + u'%', literal + u'%'}));
    if (!starting.isEmpty())
        return starting;

    // Anywhere in the alias or name, among the customer and supplier groups themselves.
    const QString contains = PartyColumns
        + QStringLiteral("AND AccountGroupID IN (?, ?) AND (%1 OR %2) ")
              .arg(dialect.likeInsensitive(column, QStringLiteral("?")),
                   dialect.likeInsensitive(withoutBlanks(column), QStringLiteral("?")))
        + PartyOrder;
    // The column without blanks is compared with the typed text without blanks, so "AB C" also
    // finds "XABCD".
    const QString compact = db::Dialect::escapeLike(QString(typed).remove(u' '));
    return partiesOf(
        company.query(contains, {Active, CustomerGroup, SupplierGroup, u'%' + literal + u'%', u'%' + compact + u'%'}));
}

// Matches the beginning of the name with its blanks removed, not the whole name. Where several
// ledgers match, the lowest id is taken.
std::optional<qint64> FindPartyByName(db::Connection &company, const QString &text, bool customers)
{
    const QString sql =
        QStringLiteral("SELECT LID FROM tblLedger WHERE LID NOT IN (45, 46, 47, 48) AND ActiveStatus = ? "
                       "AND AccountGroupID = ? AND %1 ORDER BY LID")
            .arg(company.dialect().likeInsensitive(withoutBlanks(QStringLiteral("LName")), QStringLiteral("?")))
        + company.dialect().limit(1);
    const db::Recordset rows = company.query(
        sql, {Active, customers ? CustomerGroup : SupplierGroup, db::Dialect::escapeLike(text.trimmed()) + u'%'});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.value(0, QStringLiteral("LID")).toLongLong();
}

// For customers the order must match the six texts of PickListItemTexts; the last column, without
// a heading, receives the credit days.
QList<PickListColumn> PickListColumns(bool customerList)
{
    if (customerList)
        return {{QStringLiteral("Customer Code"), 3000}, {QStringLiteral("Customer"), 2000},
                {QStringLiteral("Address"), 1000},       {QStringLiteral("CreditDetails"), 900},
                {QStringLiteral("TIN No"), 1300},        {QString(), 0}};
    return {{QStringLiteral("Supplier AliasName"), 2000},
            {QStringLiteral("Supplier Name"), 1000},
            {QStringLiteral("Address"), 3200},
            {QStringLiteral("Phone"), 0},
            {QStringLiteral("TIN No"), 1000},
            {QStringLiteral("CreditDetails"), 1000}};
}

QStringList PickListItemTexts(const PickListParty &party, bool customerList, PickListFill fill)
{
    const bool full = fill == PickListFill::FullLoad;
    // The cut comes before the phone is appended, so a customer's address text can still exceed
    // 200 characters.
    const QString address = full ? party.address.left(200) : party.address;
    // A null limit shows as "0", while null credit days show as an empty text.
    const QString creditLimit = numberText(party.creditLimit, QStringLiteral("0"));
    const QString creditDays = party.creditDays.isNull() ? QString() : party.creditDays.toString();
    if (customerList)
        return {party.alias, party.name, full ? address + party.phone : address, creditLimit, party.taxNo, creditDays};
    if (full)
        return {party.alias, party.name, address, creditLimit, party.taxNo, party.phone};
    return {party.alias, party.name, address, party.phone, party.taxNo};
}

bool IsCustomerEntry(const PickListParty &party, PickListFill fill)
{
    const bool customerGroupName = party.groupName.toUpper() == QLatin1String("CUSTOMER");
    // The group id counts here as well because the search inside names selects by group id,
    // whatever group name the ledger row carries.
    if (fill == PickListFill::DatabaseSearch)
        return customerGroupName || party.accountGroupId == CustomerGroup;
    return customerGroupName;
}

// Ledger 120 gets the key "120Key"; LedgerIdOfKey turns it back, so the two must change together.
QString PickListKey(qint64 ledgerId)
{
    return QString::number(ledgerId) + QStringLiteral("Key");
}

// Reads the leading digits, with a minus allowed only in first place: "-7Key" gives -7. A key that
// begins with no number gives 0.
qint64 LedgerIdOfKey(const QString &key)
{
    qsizetype digits = 0;
    while (digits < key.size() && (key.at(digits).isDigit() || (digits == 0 && key.at(0) == u'-')))
        ++digits;
    return key.left(digits).toLongLong();
}

std::optional<PickListEntry> ParsePickListEntry(const QString &text)
{
    const QStringList parts = text.split(QStringLiteral(">^"));
    // The id, the alias and four further texts are required, which keeps the reads below within
    // the list. In "12>^C01>^a>^b>^c>^d" the id is 12, the alias C01 and the sub-items a to d;
    // later parts are ignored.
    if (parts.size() < 6)
        return std::nullopt;
    bool isNumber = false;
    PickListEntry entry;
    entry.id = parts.at(0).trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    entry.alias = parts.at(1);
    entry.subItems = parts.mid(2, 4);
    return entry;
}

// Every caller gets the same record by reference, so a change made through it is seen by all and
// stays until overwritten.
PickedRecord &PickedLedger()
{
    static PickedRecord record;
    return record;
}

void RefreshPickListEntry(int viewType, const QString &entry)
{
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main)
        return;
    // The cast yields null for a window that keeps no such entries, and the refresh is then
    // dropped silently.
    if (auto *pickList = dynamic_cast<PickListEntries *>(
            shell::SharedWindow(*main, QString::fromLatin1(shell::WindowLedgerSubWindow))))
        pickList->RefreshPickListEntry(viewType, entry);
}

namespace {
// Being local to the function, the opener is constructed on first use, so it can be set at any
// point of program start.
PartyStatementOpener &statementOpener()
{
    static PartyStatementOpener opener;
    return opener;
}
} // namespace

// A later call replaces the opener set before.
void setPartyStatementOpener(PartyStatementOpener opener)
{
    statementOpener() = std::move(opener);
}

// True means that the opener was called, not that it succeeded in showing a statement.
bool OpenPartyStatement(const PartyStatementRequest &request)
{
    if (!statementOpener()) {
        ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowAccDisplay)), ui::MsgInformation);
        return false;
    }
    statementOpener()(request);
    return true;
}

} // namespace tavrin::vouchertypes
