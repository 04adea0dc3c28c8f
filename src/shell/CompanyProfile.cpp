/*
 * Reads and writes a company's profile and options, and converts the report settings and backup
 * file names that go with them. ReadCompanyProfile and ReadOptions fill plain records from the
 * company database, and SaveCompanySettings writes both back in one transaction. UpdateCompanyList
 * carries the name and financial year to the system database in a separate step. The layout
 * functions turn one stored text into margins, ticks and a logo path and back, and the backup
 * functions work on file names alone, without a database.
 */
#include "CompanyProfile.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QRegularExpression>

namespace tavrin::shell {

namespace {

const QString ProfileTable = QStringLiteral("tblCompanyMaster");
const QString OptionsTable = QStringLiteral("tblAppSettings");
const QString LayoutSeparator = QStringLiteral("<>");

// Reads row 0, so the caller must have made sure that the recordset holds a row. A null column
// gives a null text.
QString text(const db::Recordset &rs, const char *column)
{
    const QVariant value = rs.value(0, QString::fromLatin1(column));
    return value.isNull() ? QString() : value.toString();
}

// Has the same precondition as text(): row 0 must exist. A null column gives an invalid date,
// which dateOrNull takes again when the profile is saved.
QDate date(const db::Recordset &rs, const char *column)
{
    const QVariant value = rs.value(0, QString::fromLatin1(column));
    return value.isNull() ? QDate() : db::toDate(value);
}

// Same as the store's own write, but on the caller's transaction: the guard AppSetting
// would open joins it, and a failure throws instead of being shown.
void storeOption(db::Connection &company, const QString &key, const QString &value)
{
    // The update comes first and its row count decides: 0 means that no row has this key yet, so
    // the option is inserted. The key and value change places between the two statements,
    // following the order of the placeholders.
    if (company.execute(QStringLiteral("UPDATE tblAppSettings SET ValueName = ? WHERE KeyName = ?"), {value, key}) == 0)
        company.execute(QStringLiteral("INSERT INTO tblAppSettings (KeyName, ValueName) VALUES (?, ?)"), {key, value});
}

} // namespace

std::optional<CompanyProfileRecord> ReadCompanyProfile(db::Connection &company, const QString &companyCode)
{
    const db::Recordset rs = company.query(QStringLiteral("SELECT * FROM tblCompanyMaster WHERE CompanyCode = ?"),
                                           {companyCode.trimmed()});
    // This check has to stay ahead of the text() and date() calls, as they read row 0 without
    // looking at the row count.
    if (rs.isEmpty())
        return std::nullopt;
    CompanyProfileRecord profile;
    profile.CompanyName = text(rs, "CompanyName");
    profile.Address = text(rs, "Address");
    profile.City = text(rs, "City");
    profile.StateOrProvince = text(rs, "StateOrProvince");
    profile.PostalCode = text(rs, "PostalCode");
    profile.Country = text(rs, "Country");
    profile.PhoneNumber = text(rs, "PhoneNumber");
    profile.FaxNumber = text(rs, "FaxNumber");
    profile.Email = text(rs, "Email_id");
    profile.Cst = text(rs, "cst");
    profile.Kgst = text(rs, "kgst");
    profile.FyStartDate = date(rs, "FyStartDate");
    profile.FyEndDate = date(rs, "FyEndDate");
    return profile;
}

OptionValues ReadOptions(db::Connection &company)
{
    const db::Recordset rs = company.query(QStringLiteral("SELECT KeyName, ValueName FROM tblAppSettings"));
    OptionValues options;
    for (int row = 0; row < rs.recordCount(); ++row) {
        const QVariant value = rs.value(row, QStringLiteral("ValueName"));
        options.append(
            {rs.value(row, QStringLiteral("KeyName")).toString(), value.isNull() ? QString() : value.toString()});
    }
    return options;
}

// Replaces the profile row and then stores the options one by one. Stored options whose key is not
// in the list keep their values, because nothing deletes from the options table. An exception on
// the way skips the commit, so neither part is kept.
void SaveCompanySettings(db::Connection &company, const QString &companyCode, const CompanyProfileRecord &profile,
                         const OptionValues &options)
{
    db::Transaction transaction(company);
    // Both locks are taken before the first write and in a fixed order. Two saves at the same time
    // then wait for each other instead of each holding the table the other needs; other code that
    // locks both tables should keep this order.
    transaction.lock(ProfileTable);
    transaction.lock(OptionsTable);
    // Empties the whole table rather than deleting one code's row, so the insert below leaves
    // exactly one profile, with CompanyID 1, even if the old row carried another code.
    company.execute(QStringLiteral("DELETE FROM tblCompanyMaster"));
    db::insertRow(company, ProfileTable,
                  {{QStringLiteral("CompanyID"), 1},
                   {QStringLiteral("CompanyName"), profile.CompanyName.trimmed()},
                   {QStringLiteral("Address"), profile.Address},
                   {QStringLiteral("City"), profile.City},
                   {QStringLiteral("StateOrProvince"), profile.StateOrProvince},
                   {QStringLiteral("PostalCode"), profile.PostalCode},
                   {QStringLiteral("Country"), profile.Country},
                   {QStringLiteral("PhoneNumber"), profile.PhoneNumber},
                   {QStringLiteral("FaxNumber"), profile.FaxNumber},
                   {QStringLiteral("Type"), QString()},
                   {QStringLiteral("Email_id"), profile.Email},
                   {QStringLiteral("cst"), profile.Cst},
                   {QStringLiteral("kgst"), profile.Kgst},
                   {QStringLiteral("CompanyCode"), companyCode.trimmed()},
                   {QStringLiteral("FyStartDate"), db::dateOrNull(profile.FyStartDate)},
                   {QStringLiteral("FyEndDate"), db::dateOrNull(profile.FyEndDate)}});
    for (const auto &[key, value] : options)
        storeOption(company, key, value);
    transaction.commit();
}

// The row is found by the trimmed company code, and the name is trimmed as in SaveCompanySettings,
// so the list and the profile agree. Invalid dates go through dateOrNull here too.
int UpdateCompanyList(db::Connection &system, const QString &companyCode, const CompanyProfileRecord &profile)
{
    return db::updateRow(system, QStringLiteral("tblCompany"),
                         {{QStringLiteral("CompanyName"), profile.CompanyName.trimmed()},
                          {QStringLiteral("FyStartDate"), db::dateOrNull(profile.FyStartDate)},
                          {QStringLiteral("FyEndDate"), db::dateOrNull(profile.FyEndDate)}},
                         db::Where().eq(QStringLiteral("CompanyCode"), companyCode.trimmed()));
}

// The field order is the storage format and has to match SplitReportLayout. A default layout gives
// "100<>100<>100<>100<>0<>0<>", with an empty last field for the logo. Margins are written with
// QString's default of six significant digits, so 922.5 stays "922.5".
QString JoinReportLayout(const ReportLayout &layout)
{
    return QStringList{QString::number(layout.left),
                       QString::number(layout.right),
                       QString::number(layout.top),
                       QString::number(layout.bottom),
                       layout.showCompanyName ? QStringLiteral("1") : QStringLiteral("0"),
                       layout.showCompanyAddress ? QStringLiteral("1") : QStringLiteral("0"),
                       layout.logoPath}
        .join(LayoutSeparator);
}

// Starts from the default layout and overwrites what the text supplies. An empty text splits into
// one empty field, which is no number, so all defaults stay. "50<>x<>70" sets left to 50 and top
// to 70, while right and bottom keep 100.
ReportLayout SplitReportLayout(const QString &text)
{
    ReportLayout layout;
    const QStringList fields = text.split(LayoutSeparator);
    // The order of the pointers is the order of the stored fields: left, right, top, bottom.
    double *margins[] = {&layout.left, &layout.right, &layout.top, &layout.bottom};
    for (int i = 0; i < 4 && i < fields.size(); ++i) {
        bool ok = false;
        const double value = fields.at(i).trimmed().toDouble(&ok);
        if (ok)
            *margins[i] = value;
    }
    // A tick that is present but not a whole number reads as 0 and so as off.
    if (fields.size() > 4)
        layout.showCompanyName = fields.at(4).trimmed().toInt() != 0;
    if (fields.size() > 5)
        layout.showCompanyAddress = fields.at(5).trimmed().toInt() != 0;
    // The logo path is the last field, so everything from field 6 on belongs to it. Joining the
    // rest again keeps a path whole that itself contains the separator.
    if (fields.size() > 6)
        layout.logoPath = fields.mid(6).join(LayoutSeparator);
    return layout;
}

QString MarginText(double units)
{
    // Rounding to two decimals makes the shown text coarser than the stored value: 100 units are
    // 0.0542 inch and show as "0.05", which MarginUnits turns into 92.25. Zero and negative values
    // are shown as they are, undivided.
    if (units > 0)
        return QString::number(units / MarginUnitsPerInch, 'f', 2);
    return QString::number(units);
}

double MarginUnits(const QString &inches)
{
    // An empty or half-typed box ("-", ".") counts as no margin.
    return inches.trimmed().toDouble() * MarginUnitsPerInch;
}

bool IsCompanyBackupFile(const QString &fileName, const QString &catalog)
{
    // With an empty catalog the name part of the pattern would vanish, and a file called just
    // ".bak" would match.
    if (catalog.trimmed().isEmpty())
        return false;
    // The backup program puts "_before_restore" after the stamp of the copy it keeps before a
    // restore, and "_2", "_3" ... after a second backup of the same second.
    const QRegularExpression pattern(
        QStringLiteral("^%1(_[0-9]{8}([_-]?[0-9]{4,6})?(_before_restore)?(_[0-9]+)?)?\\.(bak|zip)$")
            .arg(QRegularExpression::escape(catalog.trimmed())),
        QRegularExpression::CaseInsensitiveOption);
    // For catalog ABC this takes "ABC.bak", "ABC_12345678.zip" and
    // "ABC_12345678_123456_before_restore_2.bak". "ABC7.bak" fails, because only "_" or the
    // extension may follow the name. The stamp is checked for its number of digits, not for being
    // a real date. Escaping the catalog makes a dot or bracket in its name match literally.
    return pattern.match(fileName).hasMatch();
}

QStringList CompanyBackupFiles(const QString &folder, const QString &catalog)
{
    QStringList files;
    const QDir dir(folder);
    // Hidden files are listed too, which QDir leaves out unless asked. A folder that does not
    // exist gives an empty list.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (IsCompanyBackupFile(name, catalog))
            files.append(dir.filePath(name));
    }
    return files;
}

bool HasFeeReceipts(db::Connection &company)
{
    // Asks for a constant from at most one row, as only the existence of a receipt matters and the
    // table may be large. The dialect supplies the row limit, so the SQL carries none of its own.
    return !company.query(QStringLiteral("SELECT 1 FROM tblFeesReceipt") + company.dialect().limit(1)).isEmpty();
}

} // namespace tavrin::shell
