/*
 * Lists, deletes, measures, repairs and copies company databases, along with the list rows,
 * settings keys and print files that belong to them. Nothing is remembered between calls: the
 * caller passes in the server and the open connections. Deleting is split into separate calls, so
 * the checks on the company and on the password have to come before DeleteCompany, which makes
 * neither. A transfer takes the longest path: it picks a name, copies the database, renames the
 * settings keys inside the copy and carries the files last. Situations the user can resolve often
 * come back as a Refusal, while database errors are mostly thrown.
 */
#include "CompanyFiles.h"

#include "CompanyCopy.h"
#include "SystemDatabase.h"

#include "shell/AuditLog.h"
#include "shell/Passwords.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/text/AmountInWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin::companydb {

namespace {

// Held for as long as a repair runs; the lock goes however the repair ends.
class ServerLock
{
public:
    // A lock that was not won is only recorded here, so whoever makes the object must ask held()
    // before going on.
    ServerLock(db::DatabaseServer &server, const QString &name)
        : m_server(server)
        , m_name(name)
        , m_held(server.tryLock(name))
    {}
    ~ServerLock()
    {
        // Without this test, a repair that was turned away would try to release a lock belonging
        // to another one.
        if (!m_held)
            return;
        // An exception leaving a destructor ends the program, so a failed release is swallowed
        // here.
        try {
            m_server.unlock(m_name);
        } catch (const db::DbError &) {
            // The lock goes with its connection or file anyway once this program lets go of it.
        }
    }
    bool held() const { return m_held; }

private:
    db::DatabaseServer &m_server;
    QString m_name;
    bool m_held;
};

QString countInWords(qint64 count)
{
    // A double holds whole numbers exactly up to 2 to the power 53, far above the record counts
    // passed in here.
    return text::amountInWords(double(count), text::WordsStyle::LakhsCrores);
}

} // namespace

QList<ListedCompany> ClientCompanies(db::Connection &system, const QString &clientId)
{
    QList<ListedCompany> companies = shell::ListCompanies(system, clientId,
                                                          shell::CompanyListing::EveryCompanyNewestFirst);
    // CreateCompany numbers its companies from 100 up, so none of those is dropped here. The order
    // of the remaining entries is kept.
    companies.removeIf([](const ListedCompany &company) { return company.id <= 1; });
    return companies;
}

bool AdminPasswordMatches(db::Connection &company, const QString &typed)
{
    return shell::PasswordMatches(company, QStringLiteral("ADMIN"), typed);
}

shell::Outcome<> DeletableCompany(const QString &code, const QString &loggedInCatalog)
{
    // Both sides are trimmed and put in upper case, so " abc " is recognised as the logged-in
    // catalog "ABC".
    const QString upper = code.trimmed().toUpper();
    if (upper == loggedInCatalog.trimmed().toUpper())
        return shell::Refusal{QStringLiteral("You can't delete the company you have logged on to."),
                              ui::MsgInformation};
    if (upper == QString::fromLatin1(DemoCatalog).toUpper())
        return shell::Refusal{QStringLiteral("You can't delete Demo Company ."), ui::MsgInformation};
    return {};
}

// The database goes first and its list row last. If a step after the drop fails, the company is
// still listed and the deletion can be repeated: the second drop then reports MissingDatabase,
// which is let through to the row's removal.
int DeleteCompany(db::DatabaseServer &server, db::Connection &system, const QString &code)
{
    try {
        server.drop(code);
    } catch (const db::DbError &error) {
        if (error.kind() == db::ErrorKind::DatabaseInUse)
            // The servers' own words name the database as the server stores it.
            throw db::DbError(db::ErrorKind::DatabaseInUse,
                              QStringLiteral("The company %1 is in use. Close it in every program that has it open, "
                                             "here and on the other computers, and try again.")
                                  .arg(code),
                              error.nativeCode());
        // A database already gone leaves only its row to remove.
        if (error.kind() != db::ErrorKind::MissingDatabase)
            throw;
    }
    shell::WriteUserLog(shell::UserLogDelete, QStringLiteral("DeleteCompany"),
                        QStringLiteral("Deteled Company ") + code);
    return system.execute(QStringLiteral("DELETE FROM tblCompany WHERE CompanyCode = ?"), {code});
}

DbStatistics ReadDbStatistics(db::DatabaseServer &server, db::Connection &company)
{
    DbStatistics statistics;
    const QString catalog = company.catalog();
    const db::ServerAddress &address = server.address();
    // Our engines keep a database as one file (embedded) or one database of the server, which
    // grows as needed with no limit of its own: one file's five rows.
    const QString physical = address.isPostgres()
        ? address.name.section(u'?', 0, 0) + u'/' + address.databaseName(catalog)
        : QDir::toNativeSeparators(address.sqliteFile(catalog));
    // Only the first three values are read from the connection and the server; the last two are
    // fixed texts.
    statistics.files = {
        {QStringLiteral("Name"), catalog},
        {QStringLiteral("PhysicalName"), physical},
        {QStringLiteral("CurDBSize"), QString::number(server.spaceUsed(catalog))},
        {QStringLiteral("Growth"), QStringLiteral("as needed")},
        {QStringLiteral("MaxCurLogSize"), QStringLiteral("unlimited")},
    };

    // Each branch gives one row even for an empty table, with a count of 0. The distinct Property
    // texts keep UNION from merging two tables with equal counts, and ordering by Property second
    // gives such ties a fixed order.
    const db::Recordset rs = company.query(QStringLiteral(
        "SELECT 'Stock' AS Property, COUNT(ID) AS Expr1 FROM tblStockHistory UNION "
        "SELECT 'StockBatch' AS Property, COUNT(StockId) AS Expr1 FROM tblStock UNION "
        "SELECT 'Sales' AS Property, COUNT(InvId) AS Expr1 FROM tblSales UNION "
        "SELECT 'Items' AS Property, COUNT(ItemID) AS Expr1 FROM tblItemMaster UNION "
        "SELECT 'Accounts' AS Property, COUNT(MainID) AS Expr1 FROM tblVoucher UNION "
        "SELECT 'Logs' AS Property, COUNT(SystemName) AS Expr1 FROM tbluserLog ORDER BY Expr1 DESC, Property"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const qint64 count = rs.row(r).value(1).toLongLong();
        statistics.counts.append({rs.row(r).value(0).toString(), QString::number(count) + u' ' + countInWords(count)});
    }
    return statistics;
}

int DeleteUserLogs(db::Connection &company)
{
    db::Transaction transaction(company);
    transaction.lock(QStringLiteral("tbluserlog"));
    // The count has to be known before the audit row is written, and that row must come after the
    // delete or it would be deleted too. The number returned therefore leaves the new row out.
    const int deleted = company.execute(QStringLiteral("DELETE FROM tbluserlog"));
    shell::InsertUserLog(
        company, shell::UserLogDelete, QStringLiteral("DeleteUserLogs"),
        QStringLiteral("Deleted %1 rows of the user log while shrinking %2").arg(deleted).arg(company.catalog()));
    transaction.commit();
    return deleted;
}

shell::Outcome<QStringList> RepairDatabase(db::DatabaseServer &server, const QString &catalog)
{
    // The catalog is part of the lock's name, so repairs of different databases do not hold each
    // other up.
    const ServerLock lock(server, QStringLiteral("Repair_") + catalog);
    if (!lock.held())
        return shell::Refusal{
            QStringLiteral("The database %1 is being repaired from another computer. Try again when it is done.")
                .arg(catalog),
            ui::MsgExclamation};
    // The check runs before the reindexing, so the problems returned describe the database as it
    // was found. Finding some does not stop the two steps that follow.
    const QStringList problems = server.check(catalog);
    server.reindex(catalog);
    server.updateStatistics(catalog);
    return problems;
}

QStringList ListFolderFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

CarriedFiles ReplacefileNames(const QString &path, const QString &searchStr, const QString &replaceStr)
{
    CarriedFiles carried;
    // Every name contains the empty text, so without this return every file in the folder would be
    // taken for a match.
    if (searchStr.isEmpty())
        return carried;
    const QDir folder(path);
    // The names are listed once before the first copy is made, so copies added during the loop are
    // not themselves visited.
    for (const QString &name : ListFolderFiles(path)) {
        if (!name.contains(searchStr, Qt::CaseInsensitive))
            continue;
        QString target = name;
        // With searchStr ABC and replaceStr ABC102, "ABC_Bill.txt" gives "ABC102_Bill.txt", while
        // "abc_Bill.txt" passes the test above but comes out unchanged.
        target.replace(searchStr, replaceStr, Qt::CaseSensitive);
        // Only the code in its own letter case is replaced: a name holding it in another case
        // would be copied onto itself.
        if (target == name)
            continue;
        // A replacement holding a folder separator would put the copy outside the folder.
        if (target.contains(u'/') || target.contains(u'\\') || target == QLatin1String("..")) {
            carried.error = QStringLiteral("Cannot carry %1: %2 is not a file name.").arg(name, target);
            return carried;
        }
        const QString source = folder.filePath(name);
        const QString copy = folder.filePath(target);
        // QFile::copy does not overwrite, so an earlier copy has to be removed first.
        if (QFileInfo::exists(copy) && !QFile::remove(copy)) {
            carried.error = QStringLiteral("Cannot replace %1.").arg(QDir::toNativeSeparators(copy));
            return carried;
        }
        if (!QFile::copy(source, copy)) {
            carried.error = QStringLiteral("Cannot copy %1 to %2.")
                                .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(copy));
            // Copies made before the failure stay on disk and remain listed in copied.
            return carried;
        }
        carried.copied.append(copy);
    }
    return carried;
}

int TransferRegistrySettings(db::DatabaseServer &server, db::Connection &oldCompany, const QString &oldDbName,
                             const QString &newFileName)
{
    const db::Recordset rs = oldCompany.query(QStringLiteral("SELECT KeyName FROM tblSettings ORDER BY ID"));
    auto target = server.open(newFileName);
    db::Transaction transaction(*target);
    transaction.lock(QStringLiteral("tblSettings"));
    int renamed = 0;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString key = rs.row(r).value(0).toString();
        // A key that already holds the new name usually holds the old one inside it: replacing ABC
        // in "ABC102_Printer" would give "ABC102102_Printer".
        if (oldDbName.isEmpty() || key.contains(newFileName, Qt::CaseSensitive))
            continue;
        QString newKey = key;
        newKey.replace(oldDbName, newFileName, Qt::CaseSensitive);
        if (newKey.trimmed().isEmpty() || newKey.trimmed() == key.trimmed())
            continue;
        // Counts 1 for a key however many rows it matched. If the same key was read twice, the
        // second update finds nothing left to rename and adds 0.
        renamed +=
            target->execute(QStringLiteral("UPDATE tblSettings SET KeyName = ? WHERE KeyName = ?"), {newKey, key}) > 0;
    }
    transaction.commit();
    return renamed;
}

QString TransferName(db::Connection &system, const QString &catalog)
{
    const QVariant highest = system.scalar(QStringLiteral("SELECT MAX(CompanyID) FROM tblCompany"));
    // MAX over an empty table gives null, which counts as 1 and so yields 2. With a highest number
    // of 101, catalog ABC becomes ABC102.
    const qint64 number = (highest.isNull() ? 1 : highest.toLongLong()) + 1;
    return catalog + QString::number(number);
}

shell::Outcome<Transferred> TransferCompany(db::DatabaseServer &server, db::Connection &oldCompany,
                                            db::Connection &system, const QString &programFolder,
                                            const TransferProgress &progress)
{
    const auto report = [&progress](const QString &message, int value) {
        if (progress)
            progress(message, value);
    };
    const QString catalog = oldCompany.catalog();
    Transferred transferred;
    transferred.name = TransferName(system, catalog);
    // The number is new but the joined name may not be: a company may already have been given the
    // code ABC102.
    const bool listed =
        !system.query(QStringLiteral("SELECT 1 FROM tblCompany WHERE CompanyCode = ?"), {transferred.name}).isEmpty();
    if (listed || server.exists(transferred.name))
        return shell::Refusal{QStringLiteral("A database named %1 already exists. The database was not compressed "
                                             "by copying, so that no other company's database is replaced.")
                                  .arg(transferred.name),
                              ui::MsgExclamation};

    report(QString(), 5);
    // Stays outside the try block below: CopyCompanyDatabase clears up after its own failures, and
    // it also throws when a database of that name has appeared since the check above. Dropping the
    // name then would remove a database this transfer did not make.
    CopyCompanyDatabase(server, catalog, transferred.name);
    report(QStringLiteral("Compressing Database ......"), 35);
    try {
        TransferRegistrySettings(server, oldCompany, catalog, transferred.name);
    } catch (...) {
        try {
            server.drop(transferred.name);
        } catch (const db::DbError &) {
            // The error that stopped the transfer is the one to report.
        }
        // Rethrows the error from the settings keys, even when the drop failed as well.
        throw;
    }
    // Runs once the database is complete. A file that cannot be carried is reported in files.error
    // and the new database is kept.
    transferred.files = ReplacefileNames(programFolder + QStringLiteral("/Resources/PrintSCH"), catalog,
                                         transferred.name);
    return transferred;
}

} // namespace tavrin::companydb
