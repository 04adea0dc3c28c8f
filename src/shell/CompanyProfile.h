#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// The company's own profile as the options window edits it (tblCompanyMaster, one row).
// A null column reads as a null text or an invalid date.
struct CompanyProfileRecord
{
    QString CompanyName;
    QString Address;
    QString City;
    QString StateOrProvince;
    QString PostalCode;
    QString Country;
    QString PhoneNumber;
    QString FaxNumber;
    QString Email;
    QString Cst;
    QString Kgst;
    QDate FyStartDate;
    QDate FyEndDate;
};

// Options in the order they are stored: key as written, value as text.
using OptionValues = QList<std::pair<QString, QString>>;

// The profile row of this company code (blanks around the code ignored); nothing when none.
std::optional<CompanyProfileRecord> ReadCompanyProfile(db::Connection &company, const QString &companyCode);

// Every stored option, key and value, in the order the server gives them.
OptionValues ReadOptions(db::Connection &company);

// Replaces the profile and stores every option in one transaction: a failure anywhere
// leaves the profile and the options as they were, and throws db::DbError.
void SaveCompanySettings(db::Connection &company, const QString &companyCode, const CompanyProfileRecord &profile,
                         const OptionValues &options);

// The company's row of the company list (tblCompany of the system database): name and
// financial year. Another database, so it runs after the company's own commit; throws.
// Returns the rows changed (0 when the list does not hold the code).
int UpdateCompanyList(db::Connection &system, const QString &companyCode, const CompanyProfileRecord &profile);

// The report settings kept in one text: four margins in 1/1845 inch, the two header ticks and
// the logo path, joined by "<>".
struct ReportLayout
{
    double left = 100;
    double right = 100;
    double top = 100;
    double bottom = 100;
    bool showCompanyName = false;
    bool showCompanyAddress = false;
    QString logoPath;
};
inline constexpr double MarginUnitsPerInch = 1845;
QString JoinReportLayout(const ReportLayout &layout);
// Missing or unreadable fields keep their defaults.
ReportLayout SplitReportLayout(const QString &text);
// A margin as its box shows it: inches with two decimals when above 0, else the number.
QString MarginText(double units);
// The units a box's inches give.
double MarginUnits(const QString &inches);

// Whether a file in a backup folder is one our backup programs wrote for this company
// database: the catalog's name exactly, optionally followed by "_" and a date stamp of
// digits, the tag of a copy kept before a restore and the number of a second backup of the
// same second, with the extension .bak or .zip. A company whose name merely begins with the
// catalog's (ABC7 beside ABC) is not taken.
bool IsCompanyBackupFile(const QString &fileName, const QString &catalog);
// The backup files of this company in the folder.
QStringList CompanyBackupFiles(const QString &folder, const QString &catalog);

// Whether the company has taken any fee receipt: from then on its currency decimals stay as
// they are.
bool HasFeeReceipts(db::Connection &company);

} // namespace tavrin::shell
