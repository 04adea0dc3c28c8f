/*
 * Decides whether the logged-in user may take an action on a rights key, and builds the tree of
 * keys that can be granted. A check goes through the exemptions first, then looks up the key's
 * entry in the user's rights string, then looks in that entry for the letter that withholds the
 * action. The string works by exception: an entry grants its key, and the letters in it take
 * single actions away. The tree mixes fixed lists with voucher types read from the company
 * database, and its voucher keys come from the same function that callers use to form the keys
 * they check.
 */
#include "Rights.h"

#include "AppContext.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <optional>

namespace tavrin::shell {

namespace {

// Separates two entries, so it closes one and opens the next; entryFlags relies on it for both
// ends of an entry.
const QString EntryEnd = QStringLiteral("><");
const QString MissingKeyMessage = QStringLiteral("User Permission denied for all Activities.");

// Either condition is enough. The name comparison is case-sensitive, so a user called "Admin"
// without the flag is checked against the rights string like anyone else.
bool isAdministrator(const GlobalSettings &settings)
{
    return settings.IsAdmin || settings.UserName == QLatin1String("ADMIN");
}

void refuse(const QString &message, bool silent)
{
    if (!silent)
        ui::MsgBox(message, ui::MsgOkOnly + ui::MsgCritical);
}

// The flags of the key's entry ("|", "|E|P", ...), or nothing when the key has no entry.
// The "|" after the key keeps "Course" from finding "CourseCategory|", and the "><" before
// it keeps "1Key" from finding "11Key|".
std::optional<QString> entryFlags(const QString &accessLevel, const QString &key)
{
    // Both the string and the key are upper-cased, so matching ignores case but not spaces.
    QString rights = accessLevel.toUpper();
    // The first entry may lack a leading separator; adding it lets one needle find an entry at any
    // position. An empty string becomes just "><" and matches no key.
    if (!rights.startsWith(EntryEnd))
        rights.prepend(EntryEnd);
    const QString needle = EntryEnd + key.toUpper() + QLatin1Char('|');
    const qsizetype found = rights.indexOf(needle);
    if (found < 0)
        return std::nullopt;
    const qsizetype flagsStart = found + needle.size();
    const qsizetype flagsEnd = rights.indexOf(EntryEnd, flagsStart);
    // The needle has consumed the "|" after the key, so it is put back to give every flag a "|"
    // before it. With "Course|E|P><Exit|", Course yields "|E|P" and Exit yields "|". The last
    // entry has no closing separator, and a length of -1 takes the rest of the string.
    return QLatin1Char('|') + rights.mid(flagsStart, flagsEnd < 0 ? -1 : flagsEnd - flagsStart);
}

// Ties an action to the letter whose presence in an entry withholds it.
struct WithheldAction
{
    int action;
    // Must be upper case, because entryFlags upper-cases the string it is searched in.
    QChar letter;
    // Empty for the actions that are refused without a word.
    QString message;
};

// RightView is absent on purpose of the lookup: an action without a row here is allowed as soon as
// the key has an entry.
const QList<WithheldAction> &withheldActions()
{
    static const QList<WithheldAction> actions{
        {RightCreate, QLatin1Char('N'), QStringLiteral("User Permission denied for Creating New.")},
        {RightUpdate, QLatin1Char('E'), QStringLiteral("User Permission denied for Updation.")},
        {RightDelete, QLatin1Char('D'), QStringLiteral("User Permission denied for Deletion.")},
        {RightCancel, QLatin1Char('C'), QStringLiteral("User Permission denied for Cancellation.")},
        {RightPrint, QLatin1Char('P'), QStringLiteral("User Permission denied for printing.")},
        {RightChangeDate, QLatin1Char('A'), {}},
        {RightPostAtOnce, QLatin1Char('W'), {}},
    };
    return actions;
}

} // namespace

bool CheckRight(int action, const QString &key, bool silent)
{
    // Voucher type 0 stands for "no voucher type": nothing to guard.
    if (key == QLatin1String("0Key"))
        return true;
    const GlobalSettings &settings = globalSettings();
    // Comes before the lookup, so an administrator needs no entry for any key.
    if (isAdministrator(settings))
        return true;

    const std::optional<QString> flags = entryFlags(settings.AccessLevel, key);
    // No entry refuses every action, and with a message even for the actions whose own refusal is
    // wordless.
    if (!flags) {
        refuse(MissingKeyMessage, silent);
        return false;
    }
    for (const WithheldAction &withheld : withheldActions()) {
        if (withheld.action != action)
            continue;
        // For flags "|E|P", RightUpdate finds "|E" and is refused, while RightDelete looks for
        // "|D", finds none and is allowed.
        if (!flags->contains(QLatin1Char('|') + withheld.letter))
            return true;
        if (!withheld.message.isEmpty())
            refuse(withheld.message, silent);
        return false;
    }
    return true;
}

QString VoucherTypeRightsKey(qint64 voucherTypeId)
{
    // Id 24 gives "24Key", and id 0 gives "0Key", which CheckRight lets through for everyone.
    return QString::number(voucherTypeId) + QStringLiteral("Key");
}

namespace {

// Each string serves as both key and caption, so rewording one also changes the key that checks
// must ask for.
RightsKeyGroup fixedGroup(const QString &caption, const QStringList &keys)
{
    RightsKeyGroup group{caption, {}};
    for (const QString &key : keys)
        group.keys.append({key, key});
    return group;
}

// The voucher kinds whose types may be granted.
const QList<int> &grantableKinds()
{
    // The order here has no effect on the tree, since the query that uses the list sorts its own
    // rows.
    static const QList<int> kinds{23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40,
                                  50, 51, 7,  8,  9,  10, 71, 72, 73, 74, 75, 76, 77, 78, 79};
    return kinds;
}

RightsKey voucherTypeKey(const db::Recordset &types, int row)
{
    const qint64 id = types.value(row, QStringLiteral("VchTypeID")).toLongLong();
    return {VoucherTypeRightsKey(id), types.value(row, QStringLiteral("VchType")).toString()};
}

// Each active base type, followed straight away by its active derived types.
RightsKeyGroup transactionsGroup(db::Connection &company)
{
    QVariantList kinds;
    for (int kind : grantableKinds())
        kinds.append(kind);
    // A base type is its own parent. The parameters follow the order of the question marks: the
    // active status first, then one per kind.
    const db::Recordset bases = company.query(
        QStringLiteral("SELECT VchTypeID, VchType, ParentID FROM tblVchType"
                       " WHERE ParentID = VchTypeID AND ActiveStatus = ? AND ParentID IN (%1)"
                       " ORDER BY SortOrder, VchType")
            .arg(db::placeholders(kinds.size())),
        QVariantList{1} + kinds);

    RightsKeyGroup group{QStringLiteral("Transactions"), {}};
    for (int row = 0; row < bases.recordCount(); ++row) {
        group.keys.append(voucherTypeKey(bases, row));
        // The base row also has itself as parent, so it is excluded here or it would be listed
        // twice. Derived types are reached only through their base, so those of an inactive base
        // do not appear even when active themselves.
        const db::Recordset derived = company.query(
            QStringLiteral("SELECT VchTypeID, VchType FROM tblVchType"
                           " WHERE ActiveStatus = ? AND ParentID = ? AND VchTypeID <> ParentID ORDER BY SortOrder"),
            {1, bases.value(row, QStringLiteral("ParentID"))});
        for (int child = 0; child < derived.recordCount(); ++child)
            group.keys.append(voucherTypeKey(derived, child));
    }
    return group;
}

} // namespace

QList<RightsKeyGroup> RightsKeyTree(db::Connection &company)
{
    // "EndOfYear" under Settings and "End of Year" under Accounts are separate keys, because
    // spaces count in the lookup; granting one does not grant the other.
    return {
        fixedGroup(QStringLiteral("Settings"),
                   {QStringLiteral("Create Company"), QStringLiteral("Delete Company"),
                    QStringLiteral("Company Settings"), QStringLiteral("Application Settings"),
                    QStringLiteral("EndOfYear"), QStringLiteral("Exit")}),
        fixedGroup(QStringLiteral("Masters"),
                   {QStringLiteral("Admission"),
                    QStringLiteral("Student Category"),
                    QStringLiteral("Fees Head"),
                    QStringLiteral("Fees Structure"),
                    QStringLiteral("Concession Template"),
                    QStringLiteral("Subject"),
                    QStringLiteral("Accredited University"),
                    QStringLiteral("Document"),
                    QStringLiteral("CourseCategory"),
                    QStringLiteral("Course"),
                    QStringLiteral("Semester"),
                    QStringLiteral("Department"),
                    QStringLiteral("Bus Stop"),
                    QStringLiteral("Bus Route"),
                    QStringLiteral("Carrier"),
                    QStringLiteral("EmployeeCategory"),
                    QStringLiteral("Employee"),
                    QStringLiteral("Ledger"),
                    QStringLiteral("Account Group"),
                    QStringLiteral("Question Classification"),
                    QStringLiteral("Question"),
                    QStringLiteral("Certificate Template"),
                    QStringLiteral("SmsScheme"),
                    QStringLiteral("CostCentre"),
                    QStringLiteral("VoucherType")}),
        transactionsGroup(company),
        fixedGroup(QStringLiteral("Analysis"),
                   {QStringLiteral("Qel Search"), QStringLiteral("Edit Window"), QStringLiteral("Search Student"),
                    QStringLiteral("Student Subwindow"), QStringLiteral("Fees History"),
                    QStringLiteral("ClassShifting"), QStringLiteral("Bus Fee Updation"),
                    QStringLiteral("Cheque Register"), QStringLiteral("Budget"), QStringLiteral("Asset Register")}),
        fixedGroup(QStringLiteral("Accounts"),
                   {QStringLiteral("Trial Balance"), QStringLiteral("Receipt & Payments Account"),
                    QStringLiteral("Profit and Loss Account"), QStringLiteral("Income & Expenditure Account"),
                    QStringLiteral("Balance Sheet"), QStringLiteral("Day Book"), QStringLiteral("NegativeLedger"),
                    QStringLiteral("End of Year"), QStringLiteral("Bank Reconciliation"),
                    QStringLiteral("Ratio Analysis"), QStringLiteral("Fund Flow"), QStringLiteral("Cash Flow")}),
        fixedGroup(QStringLiteral("Reports"),
                   {QStringLiteral("Student Reports"), QStringLiteral("Bus Reports"), QStringLiteral("Fees Reports"),
                    QStringLiteral("Exam Reports"), QStringLiteral("Accounts Reports"),
                    QStringLiteral("Report Designer")}),
        fixedGroup(QStringLiteral("User Admin"),
                   {QStringLiteral("User Group"), QStringLiteral("User"), QStringLiteral("Change Password"),
                    QStringLiteral("Activity Monitor")}),
        fixedGroup(QStringLiteral("Tools"),
                   {QStringLiteral("Varnisk"), QStringLiteral("BarCodeManager"), QStringLiteral("Restore Database"),
                    QStringLiteral("Backup Database")}),
    };
}

} // namespace tavrin::shell
