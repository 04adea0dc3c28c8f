/*
 * Builds the explorer's lists as arrays of slots and turns their slots into shown entries and
 * keys. FixedExplorerLists makes the lists that depend on settings alone. The Transactions list
 * takes further steps: ListedVoucherTypes reads and filters the voucher types, VoucherTypeRowCount
 * gives a size, and FillTransactionsList writes names and ids into two parallel arrays. Rights and
 * cost centres are tested while the types are read, so the later steps show whatever they are
 * handed. The lists meet in the one object that explorerLists() holds.
 */
#include "ExplorerLists.h"

#include "GlobalSettings.h"
#include "LoginAccounts.h"
#include "Rights.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QSet>

namespace tavrin::shell {

namespace {

const QString Padding(10, u' ');
// Code that splits a menu tag has to use this same character.
const QString TagSeparator = QStringLiteral("æ");
// Removed from a short key, so that a type without a hot key shows none in the menu.
const QString NoHotKey = QStringLiteral("<None>");

// The voucher kinds whose types the Transactions list offers.
const QList<int> &listedKinds()
{
    // The order here does not matter to the user: the query sorts by SortOrder and VchType.
    static const QList<int> kinds{23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40, 50, 51, 7, 8, 9, 10};
    return kinds;
}

struct Entry
{
    // An index that must lie below the list's slot count; an entry meant to be seen must also stay
    // off the last slot.
    int slot;
    const char *caption;
    // Left out for entries that no setting governs.
    bool on = true;
};

// A list of `slotCount` slots with its entries at their slots; an entry switched off leaves
// its slot empty.
QStringList slotList(int slotCount, const QList<Entry> &entries, bool padded = true)
{
    // Slots that no entry names, such as slot 19 of the All masters list, keep this empty string
    // and are skipped when shown.
    QStringList slots(slotCount, QString());
    for (const Entry &entry : entries)
        if (entry.on)
            slots[entry.slot] = QString::fromUtf8(entry.caption) + (padded ? Padding : QString());
    return slots;
}

// Decides whether one row of either voucher-type query is offered to the user.
bool listed(const db::Recordset &types, int row, const GlobalSettings &settings, bool child)
{
    // Tested before the administrator shortcut, so inactive types are hidden from administrators
    // too. The query for children does not filter on the status, so for them this is the only
    // test.
    if (types.value(row, QStringLiteral("ActiveStatus")).toInt() != 1)
        return false;
    if (settings.IsAdmin)
        return true;
    const qint64 id = types.value(row, QStringLiteral("VchTypeID")).toLongLong();
    // Both tests must pass; the right is asked for only after the cost centres allow the type.
    return CostCentresAllow(types.value(row, QStringLiteral("PrimaryCCIDS")).toString(), settings.CostCentreFilter,
                            child)
        && CheckRight(RightView, VoucherTypeRightsKey(id), true);
}

// Both voucher-type queries must select these four columns under these names.
ListedVoucherType typeAt(const db::Recordset &types, int row, bool child)
{
    return {types.value(row, QStringLiteral("VchTypeID")).toLongLong(),
            types.value(row, QStringLiteral("ParentID")).toLongLong(),
            types.value(row, QStringLiteral("VchType")).toString(),
            types.value(row, QStringLiteral("ShortKey")).toString(), child};
}

// Calling an empty std::function throws, and the callback is empty by default.
void runBetween(const std::function<void()> &between)
{
    if (between)
        between();
}

} // namespace

ExplorerLists &explorerLists()
{
    // Created on the first call and handed out by reference, so a list filled through one caller
    // is seen by the others.
    static ExplorerLists lists;
    return lists;
}

// QString::trimmed() would also strip no-break spaces and so lose the indent of a child type;
// hence the comparison with the plain blank alone.
QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    // Stopping at start keeps text made only of blanks in range: two blanks give start 2 and end
    // 2, and so an empty result.
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

QStringList ShownEntries(const QStringList &slots)
{
    QStringList entries;
    // Adding to slot rather than subtracting from the size lets an empty list end at once. The
    // seven slots of the Settings list are read from 0 to 5, so "End Of Year" in slot 5 is still
    // shown.
    for (qsizetype slot = 0; slot + 1 < slots.size(); ++slot)
        if (!slots.at(slot).isEmpty())
            entries.append(TrimBlanks(slots.at(slot)));
    return entries;
}

// For each list the slot count must be at least two above the highest slot used, or the last entry
// would never be shown. A caption is also the entry's key through ExplorerEntryKey, so respelling
// one changes the key.
ExplorerLists FixedExplorerLists(const GlobalSettings &settings)
{
    const bool bus = settings.BusEnabled;
    const bool documents = settings.DocumentsEnabled;
    const bool questions = settings.QuestionsEnabled;
    ExplorerLists lists;
    lists.main = slotList(12,
                          {{0, "Settings"},
                           {1, "Masters"},
                           {2, "Transactions"},
                           {3, "Analysis"},
                           {4, "Accounts"},
                           {5, "Reports"},
                           {6, "User Admin"},
                           {7, "Recent"},
                           {8, "Tools"},
                           {9, "Exit"}});
    lists.settings = slotList(
        7, {{0, "Create Company"}, {1, "Delete Company"}, {3, "Application Settings"}, {5, "End Of Year"}});
    // Stored without the ten trailing blanks, which the false at the end switches off.
    lists.masters = slotList(6, {{0, "Bus"}, {1, "Fees"}, {2, "Student"}, {3, "CourseGroup"}, {4, "All"}}, false);
    // With the bus setting off all eight slots are empty, and ShownEntries gives an empty list.
    lists.bus = slotList(8, {{0, "Bus Stop", bus}, {1, "Bus Route", bus}, {2, "Carrier", bus}});
    lists.fees = slotList(8, {{0, "Fees Head"}, {1, "Fees Structure"}, {2, "Concession Template"}});
    lists.student = slotList(8, {{0, "Admission"}, {1, "Student Category"}, {2, "Document", documents}});
    lists.courseGroup = slotList(8,
                                 {{0, "Subject"},
                                  {1, "Accredited University"},
                                  {2, "CourseCategory"},
                                  {3, "Course"},
                                  {4, "Semester"},
                                  {5, "Department"}});
    // Slot numbers are fixed whatever the settings are. The same settings govern these masters in
    // MasterMenuSwitches, so a changed condition belongs in both places.
    lists.allMasters = slotList(27,
                                {{0, "Admission"},
                                 {1, "Student Category"},
                                 {2, "Fees Head"},
                                 {3, "Fees Structure"},
                                 {4, "Concession Template"},
                                 {5, "Subject"},
                                 {6, "Accredited University"},
                                 {7, "Document", documents},
                                 {8, "CourseCategory"},
                                 {9, "Course"},
                                 {10, "Semester"},
                                 {11, "Department"},
                                 {12, "Bus Stop", bus},
                                 {13, "Bus Route", bus},
                                 {14, "Carrier", bus},
                                 {15, "EmployeeCategory"},
                                 {16, "Employee"},
                                 {17, "Ledger"},
                                 {18, "Account Group"},
                                 {20, "Question Classification", questions},
                                 {21, "Question", questions},
                                 {22, "Certificate Template", settings.CertificatesEnabled},
                                 {23, "SmsScheme", settings.SmsEnabled},
                                 {24, "CostCentre", settings.CostCentreEnabled},
                                 {25, "VoucherType"}});
    lists.analysis = slotList(13,
                              {{0, "Qel Search"},
                               {1, "Search Student"},
                               {2, "Student Subwindow"},
                               {3, "Edit Window"},
                               {4, "Fees History"},
                               {5, "Class Shifting"},
                               {7, "Cheque Register"},
                               {8, "Budget"},
                               {9, "Asset Register"}});
    lists.accounts = slotList(13,
                              {{0, "Trial Balance"},
                               {1, "Receipt & Payments Account"},
                               {2, "Profit & Loss A/C"},
                               {3, "Balance Sheet"},
                               {4, "Income & Expenditure Account"},
                               {5, "Day Book"},
                               {6, "Negative Ledger"},
                               {7, "Bank Reconciliation"},
                               {8, "Ratio Analysis"},
                               {9, "Fund Flow"},
                               {10, "Cash Flow"}});
    // The two blanks inside "Bus  Reports" survive TrimBlanks, which only works at the ends, so
    // they are part of the entry's key.
    lists.reports = slotList(21,
                             {{0, "Student Reports"},
                              {1, "Bus  Reports"},
                              {2, "Fees Reports"},
                              {3, "Exam Reports"},
                              {4, "Account Reports"}});
    lists.userAdmin = slotList(10,
                               {{0, "User Group"}, {1, "User"}, {2, "Change Password"}, {3, "Logout"}, {4, "Exit"}});
    lists.tools = slotList(13,
                           {{0, "AddPrinter"},
                            {1, "Transaparent"},
                            {2, "CommandWindow"},
                            {3, "Backup Database"},
                            {4, "Restore Database"},
                            {5, "BackupAll"},
                            {6, "RestoreAll"},
                            {7, "Calculator"}});
    return lists;
}

QList<MenuSwitch> MasterMenuSwitches(const GlobalSettings &settings)
{
    return {
        {QStringLiteral("mnuDocument"), settings.DocumentsEnabled},
        {QStringLiteral("mnuBusStop"), settings.BusEnabled},
        {QStringLiteral("mnuBusRoute"), settings.BusEnabled},
        {QStringLiteral("mnuCarrier"), settings.BusEnabled},
        {QStringLiteral("mnuQuestionClassification"), settings.QuestionsEnabled},
        {QStringLiteral("mnuQuestion"), settings.QuestionsEnabled},
        {QStringLiteral("mnuCertificateTemplate"), settings.CertificatesEnabled},
        {QStringLiteral("mnuSMSScheme"), settings.SmsEnabled},
        {QStringLiteral("mnuCostCentre"), settings.CostCentreEnabled},
    };
}

// One named cost centre that is not barred is enough. With 3 and 5 barred, "3,7" passes because of
// 7, while "3,5" fails.
bool CostCentresAllow(const QString &primaryCostCentres, const QString &costCentreFilter, bool child)
{
    // A type without primary cost centres is open to every user as far as this test goes.
    if (primaryCostCentres.trimmed().isEmpty())
        return true;
    const QList<qint64> barred = BarredCostCentres(costCentreFilter);
    const QSet<qint64> excluded(barred.cbegin(), barred.cend());
    for (const QString &item : primaryCostCentres.split(u',')) {
        // A blank between two commas names no cost centre, so it cannot let a type through
        // that every named cost centre keeps from the user.
        if (item.trimmed().isEmpty())
            continue;
        // Text that is no number becomes 0. A child skips it, but for a parent 0 is looked up like
        // any other id and lets the type through unless 0 itself is barred.
        const qint64 id = item.trimmed().toLongLong();
        if (child && id <= 0)
            continue;
        if (!excluded.contains(id))
            return true;
    }
    // Reached when every named cost centre is barred, and also when the text names none, as ","
    // does.
    return false;
}

// Reads the parents in one query, then the children of each listed parent in a query of its own,
// which gives the order parent, its children, next parent.
QList<ListedVoucherType> ListedVoucherTypes(db::Connection &company, const GlobalSettings &settings,
                                            const std::function<void()> &between)
{
    QVariantList kinds;
    for (int kind : listedKinds())
        kinds.append(kind);
    // A type that is its own parent is a top-level one. The status 1 is bound first and the kinds
    // after it, matching the order of the question marks. COALESCE turns missing cost centres into
    // empty text, which CostCentresAllow lets through.
    const db::Recordset parents = company.query(
        QStringLiteral("SELECT VchTypeID, VchType, ParentID, COALESCE(PrimaryCCIDS, '') AS PrimaryCCIDS, SortOrder,"
                       " ActiveStatus, ShortKey FROM tblVchType"
                       " WHERE ParentID = VchTypeID AND ActiveStatus = ? AND ParentID IN (%1)"
                       " ORDER BY SortOrder, VchType")
            .arg(db::placeholders(kinds.size())),
        QVariantList{1} + kinds);

    QList<ListedVoucherType> types;
    for (int row = 0; row < parents.recordCount(); ++row) {
        // A parent that is not listed hides its children as well, since they are only read inside
        // this branch.
        if (listed(parents, row, settings, false)) {
            types.append(typeAt(parents, row, false));
            runBetween(between);
            // Without the second condition the parent would come back as its own child, because
            // its ParentID is its own id.
            const db::Recordset children = company.query(
                QStringLiteral("SELECT VchTypeID, VchType, ParentID, COALESCE(PrimaryCCIDS, '') AS PrimaryCCIDS,"
                               " ActiveStatus, ShortKey FROM tblVchType"
                               " WHERE ParentID = ? AND ParentID <> VchTypeID ORDER BY SortOrder, VchType"),
                {parents.value(row, QStringLiteral("VchTypeID"))});
            for (int child = 0; child < children.recordCount(); ++child) {
                if (!listed(children, child, settings, true))
                    continue;
                types.append(typeAt(children, child, true));
                runBetween(between);
            }
        }
        // Runs for hidden parents too, so a long run of them still gives the caller its turn.
        runBetween(between);
    }
    return types;
}

QString VoucherEntryText(const ListedVoucherType &type)
{
    // The plain blank before a parent's bullet is lost when shown, the no-break spaces before a
    // child's are not.
    if (type.child)
        return QString(2, NoBreakSpace) + Bullet + type.name;
    return QStringLiteral(" ") + Bullet + QStringLiteral(" ") + type.name;
}

int VoucherTypeRowCount(db::Connection &company)
{
    return company.scalar(QStringLiteral("SELECT COUNT(VchTypeID) FROM tblVchType")).toInt();
}

// With 40 rows and 12 types there are 51 slots, and the types fill slots 1 to 12. Taking the
// larger of the two numbers keeps the writes in range even if the row count is lower than the
// number of types.
void FillTransactionsList(ExplorerLists &lists, int voucherTypeRows, const QList<ListedVoucherType> &types)
{
    // Slot 0 stays empty, and one slot is left over at the end for every type listed, as
    // the list is never shown up to its last slot.
    const int slots = qMax(voucherTypeRows, int(types.size())) + 11;
    lists.transactions = QStringList(slots, QString());
    lists.transactionIds = QStringList(slots, QString());
    for (int index = 0; index < types.size(); ++index) {
        // Name and id must go into the same slot, as the index is all that links them.
        lists.transactions[index + 1] = VoucherEntryText(types.at(index));
        lists.transactionIds[index + 1] = QString::number(types.at(index).id);
    }
}

// A child "Bank" with id 52 under parent 8 gets the tag "8æ52æBank"; the arrow goes only into the
// caption.
QPair<QString, QString> VoucherTypeMenuItem(const ListedVoucherType &type,
                                            const std::function<QString(const QString &)> &align)
{
    const QString name = type.child ? QStringLiteral("->") + type.name : type.name;
    QString hotKey = type.shortKey;
    hotKey.remove(NoHotKey);
    const QString tag = QString::number(type.parentId) + TagSeparator + QString::number(type.id) + TagSeparator
        + type.name;
    // The hot key is added after aligning, so its length does not affect the padding.
    return {align(name) + hotKey, tag};
}

bool ShowsAccountsReports(qint64 kind)
{
    // True for 7 to 10 and for 24; the neighbours 6, 11, 23 and 25 give false.
    return (kind >= 7 && kind <= 10) || kind == 24;
}

QString ExplorerEntryKey(const QString &entry, const QString &id, bool voucherList, bool recentList)
{
    // Id "52" gives "52Key". An empty or non-numeric id counts as 0: in a voucher list that gives
    // "0Key", while in the Recent list the entry falls back to its text.
    if (voucherList || (recentList && id.trimmed().toLongLong() > 0))
        return QString::number(id.trimmed().toLongLong()) + QStringLiteral("Key");
    return TrimBlanks(entry);
}

} // namespace tavrin::shell
