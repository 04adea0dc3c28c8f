#include "VoucherLookups.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

namespace tavrin::accounting {

namespace {

constexpr int Active = 1;
constexpr qint64 Contra = 9;
constexpr qint64 Journal = 10;
constexpr qint64 BankAccounts = 16;
constexpr qint64 CashInHand = 17;

// The ledgers the system keeps for itself, never offered on a voucher.
const QString NotSystemLedgers = QStringLiteral("LID NOT IN (45, 46, 47, 48)");

// " AND column IN (?, ...)" for a limit, nothing without one. A limit of no ids matches
// nothing, as the settings record promises its readers.
QString limitedTo(const QString &column, const vouchertypes::IdLimit &limit, QVariantList &params)
{
    if (!limit.limits)
        return {};
    if (limit.ids.isEmpty())
        return QStringLiteral(" AND 1 = 0");
    params += limit.values();
    return QStringLiteral(" AND %1 IN (%2)").arg(column, db::placeholders(limit.ids.size()));
}

qint64 largestPlusOne(db::Connection &company, const QString &sql, const QVariantList &params = {})
{
    return company.scalar(sql, params).toLongLong() + 1;
}

QString withoutSpaces(const QString &expr)
{
    return QStringLiteral("REPLACE(%1, ' ', '')").arg(expr);
}

} // namespace

ProposedVoucher ProposeNewVoucher(db::Connection &company, qint64 vchTypeId)
{
    ProposedVoucher proposed;
    proposed.vchId = NextVoucherId(company);
    proposed.number = largestPlusOne(
        company, QStringLiteral("SELECT COALESCE(MAX(AutoNum), 0) FROM tblNotes WHERE VchTypeID = ?"), {vchTypeId});
    return proposed;
}

std::optional<bool> NumberBoxEditable(qint16 numberingCode, const std::optional<ProposedVoucher> &newEntry)
{
    if (newEntry && newEntry->isFirstOfType())
        return true;
    if (numberingCode == 1 || numberingCode == 2)
        return true;
    if (numberingCode < 1)
        return false;
    return std::nullopt;
}

qint64 NextVoucherId(db::Connection &company)
{
    return largestPlusOne(company, QStringLiteral("SELECT COALESCE(MAX(VchID), 0) FROM tblNotes"));
}

std::optional<qint64> AdjacentVoucher(db::Connection &company, qint64 vchTypeId, qint64 referenceVchId, bool up)
{
    const QString sql = up ? QStringLiteral("SELECT MIN(VchID) FROM tblNotes WHERE VchTypeID = ? AND VchID > ?")
                           : QStringLiteral("SELECT MAX(VchID) FROM tblNotes WHERE VchTypeID = ? AND VchID < ?");
    const QVariant found = company.scalar(sql, {vchTypeId, referenceVchId});
    if (found.isNull())
        return std::nullopt;
    return found.toLongLong();
}

QList<ListEntry> VouchersFrom(db::Connection &company, qint64 vchTypeId, const QDate &from)
{
    // A voucher is several rows sharing its VchID and number: one entry each.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT VchID, VchNo FROM tblNotes WHERE VchDate >= ? AND VchTypeID = ? "
                       "ORDER BY VchNo DESC, VchID DESC"),
        {from, vchTypeId});
    return shell::PickEntries(rows);
}

QList<LedgerSearchRow> SearchLineLedgers(db::Connection &company, const QString &text,
                                         const vouchertypes::IdLimit &creditGroups)
{
    // The names are compared with their spaces taken out, so the text must lose its own too,
    // or a name typed as it is written (two words) would never be found.
    const QString typed = QString(text).remove(u' ');
    if (typed.isEmpty())
        return {};
    const db::Dialect &dialect = company.dialect();
    const QString pattern = u'%' + db::Dialect::escapeLike(typed) + u'%';
    QVariantList params{Active, pattern, pattern};
    const QString sql =
        QStringLiteral("SELECT LID, LName, LAliasName, Address, AccountGroupID, MobileNo, blnBillWise FROM tblLedger "
                       "WHERE ActiveStatus = ? AND %1 AND (%2 OR %3)")
            .arg(NotSystemLedgers,
                 dialect.likeInsensitive(withoutSpaces(QStringLiteral("LAliasName")), QStringLiteral("?")),
                 dialect.likeInsensitive(withoutSpaces(QStringLiteral("LName")), QStringLiteral("?")))
        + limitedTo(QStringLiteral("AccountGroupID"), creditGroups, params) + QStringLiteral(" ORDER BY LAliasName");
    const db::Recordset rows = company.query(sql, params);

    QList<LedgerSearchRow> found;
    found.reserve(rows.recordCount());
    for (int row = 0; row < rows.recordCount(); ++row) {
        LedgerSearchRow ledger;
        ledger.id = rows.value(row, QStringLiteral("LID")).toLongLong();
        ledger.alias = rows.value(row, QStringLiteral("LAliasName")).toString();
        ledger.name = rows.value(row, QStringLiteral("LName")).toString();
        ledger.address = rows.value(row, QStringLiteral("Address")).toString();
        ledger.mobile = rows.value(row, QStringLiteral("MobileNo")).toString();
        ledger.accountGroupId = rows.value(row, QStringLiteral("AccountGroupID")).toLongLong();
        ledger.billWise = rows.value(row, QStringLiteral("blnBillWise")).toInt() != 0;
        found.append(ledger);
    }
    return found;
}

qint64 getLedgerIDFromName(db::Connection &company, const QString &ledgerName)
{
    // The alias is unique; the lowest id still decides should an old book hold it twice.
    const QVariant id = company.scalar(QStringLiteral("SELECT MIN(LID) FROM tblLedger WHERE LAliasName = ?"),
                                       {ledgerName});
    return id.isNull() ? 0 : id.toLongLong();
}

std::optional<TdsOfLines> GetTDSPer(db::Connection &company, const QList<qint64> &lineLedgerIds)
{
    QList<qint64> ids;
    for (qint64 id : lineLedgerIds)
        if (id > 0 && !ids.contains(id))
            ids.append(id);
    if (ids.isEmpty())
        return std::nullopt;

    QVariantList params;
    for (qint64 id : ids)
        params.append(id);
    // Several other ledgers may share a rate: the lowest id takes the TDS, the same on every
    // opening and on both engines.
    const db::Recordset rows = company.query(
        QStringLiteral(
            "SELECT L1.LID, L1.TDSPer, "
            "(SELECT MIN(L2.LID) FROM tblLedger L2 WHERE L2.LID <> L1.LID AND L2.TDSPer = L1.TDSPer) AS TDSLID "
            "FROM tblLedger L1 WHERE L1.LID IN (%1) AND L1.TDSPer <> 0")
            .arg(db::placeholders(ids.size())),
        params);

    for (qint64 id : ids) {
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.value(row, QStringLiteral("LID")).toLongLong() != id)
                continue;
            TdsOfLines tds;
            tds.rate = rows.value(row, QStringLiteral("TDSPer")).toDouble();
            tds.lineLedgerId = id;
            tds.tdsLedgerId = rows.value(row, QStringLiteral("TDSLID")).toLongLong();
            return tds;
        }
    }
    return std::nullopt;
}

double LedgerTdsRate(db::Connection &company, qint64 ledgerId)
{
    return company.scalar(QStringLiteral("SELECT TDSPer FROM tblLedger WHERE LID = ?"), {ledgerId}).toDouble();
}

QList<ListEntry> HeaderLedgerList(db::Connection &company, qint64 parentKind, const vouchertypes::IdLimit &debitGroups)
{
    QVariantList params{Active};
    QString sql =
        QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE %1 AND ActiveStatus = ?").arg(NotSystemLedgers);
    if (parentKind == Journal)
        sql += QStringLiteral(" AND GroupName NOT IN ('NONE')");
    if (debitGroups.limits)
        sql += limitedTo(QStringLiteral("AccountGroupID"), debitGroups, params);
    else if (parentKind == Contra) {
        sql += QStringLiteral(" AND AccountGroupID IN (?, ?)");
        params << BankAccounts << CashInHand;
    }
    sql += QStringLiteral(" ORDER BY LAliasName");
    return shell::PickEntries(company.query(sql, params));
}

QList<ListEntry> TdsLedgerList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE TDSPer > 0 "
                                     "AND GroupName NOT IN ('CUSTOMER', 'SUPPLIER') ORDER BY LAliasName")));
}

QList<ListEntry> StudentList(db::Connection &company, qint64 vchTypeId)
{
    if (vchTypeId == Contra)
        return {};
    // A missing middle or last name would blank the whole text: each part reads empty instead.
    const QString fullName = QStringLiteral(
        "COALESCE(s.StudentName, '') || ' ' || COALESCE(s.MiddleName, '') || ' ' || COALESCE(s.LastName, '') "
        "|| ' (' || COALESCE(s.AdmissionNo, '') || ')'");
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT l.LID, %1 AS FullName FROM tblLedger l "
                                     "JOIN tblStudent s ON l.LID = s.LedgerID ORDER BY FullName, l.LID")
                          .arg(fullName)));
}

QStringList BankNameList(db::Connection &company)
{
    QStringList names;
    // The names written on vouchers are few and the vouchers many: rather than reading every
    // voucher's name, the index on BankName is walked from one name to the next greater one,
    // a seek per name. "> ''" leaves out the vouchers without a bank (NULL or blank), and the
    // comparisons are the column's own, so names differing only in case are one name, in the
    // order the column sorts them. The step number keeps that order to the end.
    const db::Recordset written = company.query(QStringLiteral(
        "WITH RECURSIVE banks (Step, BankName) AS ("
        "SELECT 1, (SELECT n.BankName FROM tblNotes n WHERE n.BankName > '' ORDER BY n.BankName LIMIT 1) "
        "UNION ALL "
        "SELECT b.Step + 1, (SELECT n.BankName FROM tblNotes n WHERE n.BankName > b.BankName "
        "ORDER BY n.BankName LIMIT 1) FROM banks b WHERE b.BankName IS NOT NULL) "
        "SELECT BankName FROM banks WHERE BankName IS NOT NULL ORDER BY Step"));
    for (int row = 0; row < written.recordCount(); ++row)
        names << written.value(row, QStringLiteral("BankName")).toString();
    const db::Recordset ledgers = company.query(
        QStringLiteral("SELECT LAliasName FROM tblLedger WHERE AccountGroupID = ? ORDER BY LAliasName"),
        {BankAccounts});
    for (int row = 0; row < ledgers.recordCount(); ++row)
        names << ledgers.value(row, QStringLiteral("LAliasName")).toString();
    return names;
}

namespace {

QList<ListEntry> schemesOf(db::Connection &company, qint64 storedTypeId)
{
    const db::Recordset rows = company.query(
        QStringLiteral(
            "SELECT DISTINCT BlnDoS, SchemeName FROM tblPrintScheme WHERE VchTypeID = ? ORDER BY SchemeName, BlnDoS"),
        {storedTypeId});
    QList<ListEntry> entries;
    for (int row = 0; row < rows.recordCount(); ++row)
        entries.append({rows.value(row, QStringLiteral("BlnDoS")).toInt() != 0 ? 1 : 0,
                        rows.value(row, QStringLiteral("SchemeName")).toString()});
    return entries;
}

} // namespace

QList<ListEntry> PrintSchemeList(db::Connection &company, qint64 vchTypeId)
{
    QList<ListEntry> entries = schemesOf(company, vchTypeId);
    if (entries.size() < 3) {
        entries.append({0, QStringLiteral("WINDOWS PRINT")});
        entries.append({1, QStringLiteral("DOS PRINT")});
    }
    return entries;
}

QList<ListEntry> ChequeSchemeList(db::Connection &company, qint64 vchTypeId)
{
    QList<ListEntry> entries = schemesOf(company, -vchTypeId);
    if (entries.isEmpty())
        entries.append({0, QStringLiteral("DEFAULT")});
    return entries;
}

db::Recordset VoucherRows(db::Connection &company, qint64 vchId)
{
    return company.query(
        QStringLiteral("SELECT n.*, L.LAliasName, Lc.LAliasName AS lAliasNamec, "
                       "COALESCE(L.blnBillWise, 0) AS blnBillWiseD, COALESCE(Lc.blnBillWise, 0) AS blnBillWiseC "
                       "FROM tblNotes n JOIN tblLedger L ON L.LID = n.CrLid JOIN tblLedger Lc ON Lc.LID = n.DrLid "
                       "WHERE n.VchID = ? ORDER BY n.ID"),
        {vchId});
}

QVariant VoucherReconcileDate(db::Connection &company, qint64 vchTypeId, qint64 vchId)
{
    // Particulars holds the VchID as text: compared as the same text, never cast.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ReconcileDate FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? ORDER BY MainID"),
        {vchTypeId, QString::number(vchId)});
    return rows.isEmpty() ? QVariant() : rows.value(0, QStringLiteral("ReconcileDate"));
}

} // namespace tavrin::accounting
