#pragma once

#include <QDate>
#include <QString>

namespace tavrin::shell {

// The process-wide record every window reads: who is logged in, how the database is
// reached, the company profile and the application options. The login and the options
// loader (LoadApplicationSettings) fill it; windows only read it. Every member starts
// empty, 0 or false.
//
// The database login's password is not kept here: it is a setting of the installation
// (InstallSettings), read where a connection is made and nowhere else.
struct GlobalSettings
{
    // Look of the windows: options; the form styler fills in its defaults where they are empty.
    QString WindowFontName;
    float WindowFontSize = 0;
    QString WindowFontBold;
    QString FocusBackColor;
    QString WindowForeColor;
    QString FocusForeColor;
    QString WindowBackColor;
    QString GridBackColor;
    // 1 lower case, 2 upper case, 3 proper case, anything else none.
    qint16 TextCasing = 0;

    QString ClientID;
    QString BatchCodePrefix;
    QString BatchCodeSuffix;
    // Application name of the per-user settings store: the program's name, then the company code.
    QString SettingsAppName;
    QString CompanyState;
    bool ShowTransactionGadget = false;
    bool ServiceReminder = false;
    qint16 AmountGroupingMode = 0;
    bool IsAdmin = false;
    bool TaxEnabled = false;
    bool TrackWeight = false;
    bool LoadOnStartup = false;
    bool TrackExpiry = false;
    qint16 SerialNoMode = 0;
    QString AccessLevel;
    QString CompanyName;
    QString CompanyAddress;
    QString ComputerName;
    bool BatchCodeEnabled = false;
    bool AreaEnabled = false;

    // The company chosen at login: the name of its database.
    QString CompanyCode;
    QString UserName;
    QString UserID;

    // Display masks, "#0.00" for two decimals.
    QString QuantityFormat;
    QString AmountFormat;
    // Never set: a date formatted with it comes out as dd-MMM-yyyy.
    QString DateFormat;
    qint16 LanguageID = 0;
    bool CostCentreEnabled = false;
    // Never set: stays 0.
    qint16 InWordsOption = 0;
    bool ImagesForMasters = false;
    QString MinorCurrency;
    QString MajorCurrency;
    bool LakhsCroresInWords = false;

    QString ServerName;
    bool IsServerInstall = false;
    QDate WorkingDate;
    QString LoginSeconds;
    // The financial year of the company profile.
    QDate FinYearStart;
    QDate FinYearEnd;
    QString ReportConnectionString;

    bool SmsEnabled = false;
    bool AgentEnabled = false;
    // Never set: stays false, so the report columns of alternate units stay hidden.
    bool UnitConversion = false;
    bool BillWiseEnabled = false;
    bool PriceListEnabled = false;
    bool ItemClassEnabled = false;
    // The login's cost-centre restriction (" where CCID not in (3,5,-1)"), empty for
    // administrators. Never put into a query: lists bind the ids BarredCostCentres reads from it.
    QString CostCentreFilter;
    bool CessOnTaxInclusive = false;
    qint16 CostingMethod = 0;
    bool ScanCustomerCard = false;
    bool TdsEnabled = false;
    bool StartWithRecent = false;
    bool ShowRecent = false;
    bool DocumentsEnabled = false;
    bool ShowExistingStudents = false;
    bool ShowAllClassesOnShifting = false;
    bool AvoidNegativeBalance = false;
    bool CertificatesEnabled = false;
    bool BusEnabled = false;
    bool QuestionsEnabled = false;
    // The options window's "Open Fees Receipt After Admission": a new admission joined to a
    // class goes on to the fee receipt.
    bool OpenFeesReceiptAfterAdmission = false;

    bool operator==(const GlobalSettings &) const = default;
};

} // namespace tavrin::shell
