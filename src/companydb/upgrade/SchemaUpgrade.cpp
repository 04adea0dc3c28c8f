/*
 * Upgrades the open company's database by running a list of steps and gathering the error texts of
 * those that fail. A stored marker or an earlier failure held in memory ends the call before any
 * step runs. Otherwise the outcome is recorded in one of these two places, which decides what the
 * next call does.
 */
#include "SchemaUpgrade.h"

#include "shell/AppContext.h"
#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QSet>

namespace tavrin::companydb {

namespace {

std::vector<upgrade::Step> allSteps()
{
    std::vector<upgrade::Step> all;
    // The order of this list is the run order; nothing sorts by step number later.
    for (const auto &block :
         {upgrade::stepsFeesAndUsers, upgrade::stepsCostCentresAndMasters, upgrade::stepsTransfersAndSemesters,
          upgrade::stepsProfilesAndSms, upgrade::stepsStockAndAuthorisation, upgrade::stepsKeysAndViews})
        for (upgrade::Step &step : block())
            all.push_back(std::move(step));
    return all;
}

// Companies whose upgrade failed in this program run: the login would otherwise repeat it on
// every pick of a user name.
QSet<QString> &failedCompanies()
{
    static QSet<QString> companies;
    return companies;
}

} // namespace

const std::vector<upgrade::Step> &upgradeSteps()
{
    static const std::vector<upgrade::Step> steps = allSteps();
    return steps;
}

UpgradeResult runUpgradeSteps(upgrade::Context &context, const std::vector<upgrade::Step> &steps)
{
    UpgradeResult result;
    result.ran = true;
    for (const upgrade::Step &step : steps) {
        try {
            // Declared inside the try, so it is gone before the handler runs and the next step
            // opens its own.
            db::Transaction transaction(context.company);
            step.apply(context);
            transaction.commit();
        } catch (const db::DbError &error) {
            result.failures.append(QStringLiteral("Step %1: %2").arg(step.number).arg(shell::ErrorText(error)));
        }
    }
    return result;
}

void forgetFailedUpgrade(const QString &company)
{
    // Names are stored in upper case, so "Abc" and "ABC" share one entry.
    failedCompanies().remove(company.toUpper());
}

bool databaseupdation()
{
    return databaseupdation(upgradeSteps());
}

bool databaseupdation(const std::vector<upgrade::Step> &steps)
{
    shell::AppContext &app = shell::app();
    const QString company = app.settings.SettingsAppName;
    const QString marker = sys::GetSetting(company, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"));
    // Changing UpgradeMarker makes all stored markers stale, and another user has a separate one,
    // so steps must cope with a database already upgraded.
    if (marker == QLatin1String(UpgradeMarker))
        return true;
    if (failedCompanies().contains(company.toUpper()))
        return false;
    QCoreApplication::processEvents();

    UpgradeResult result;
    try {
        // The system connection is null when it is not open, so a step must check it before use.
        upgrade::Context context{shell::CompanyConnection(),
                                 app.system && app.system->isOpen() ? app.system.get() : nullptr,
                                 app.settings.WorkingDate.isValid() ? app.settings.WorkingDate : sys::today()};
        context.batchCodeEnabled = app.settings.BatchCodeEnabled;
        result = runUpgradeSteps(context, steps);
    } catch (const db::DbError &error) {
        // Reached by errors outside the steps, such as from getting the connection, hence no step
        // number in the text.
        result.ran = true;
        result.failures.append(shell::ErrorText(error));
    }
    if (!result.succeeded()) {
        failedCompanies().insert(company.toUpper());
        ui::MsgBox(QStringLiteral("The database of %1 could not be brought up to date:\n%2")
                       .arg(company, result.failures.join(u'\n')),
                   ui::MsgExclamation);
        return false;
    }
    // A marker that cannot be saved still counts as success; the next call simply repeats the
    // steps.
    if (!sys::SaveSetting(company, QStringLiteral("Settings"), QStringLiteral("UPDATEINFO"),
                          QLatin1String(UpgradeMarker)))
        qWarning("Could not record that %s is up to date.", qPrintable(company));
    return true;
}

} // namespace tavrin::companydb
