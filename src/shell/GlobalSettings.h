#pragma once

#include <QDate>
#include <QString>

namespace tavrin::shell {

// The process-wide record every window reads: who is logged in, how the database is
// reached, the company profile and the application options. The login and the options
// loader fill it; windows only read it.
struct GlobalSettings
{
    // How the database is reached
    QString ServerName;
    bool IsServerInstall = false;
    QString ComputerName;
    QString ClientID;
    QString ReportConnectionString;
    // Application name of the per-user settings store: the program's name, then the company code
    QString SettingsAppName;

    // Who is logged in, where
    QString CompanyCode;
    QString UserName;
    QString UserID;
    QDate WorkingDate;

    // Display of amounts and dates
    QString AmountFormat;
    QString QuantityFormat;
    qint16 AmountGroupingMode = 0;
    QString DateFormat;
};

} // namespace tavrin::shell
