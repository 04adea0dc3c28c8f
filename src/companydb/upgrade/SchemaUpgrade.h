#pragma once

#include "UpgradeStep.h"

#include <QStringList>

namespace tavrin::companydb {

// The value of the per-user marker after a run that succeeded.
inline constexpr char UpgradeMarker[] = "PexoERP17sep2010";

struct UpgradeResult
{
    bool ran = false;
    // "Step 18: <message>" for every step that failed.
    QStringList failures;
    bool succeeded() const { return ran && failures.isEmpty(); }
};

// Every step, in order.
const std::vector<upgrade::Step> &upgradeSteps();

// Runs the steps in order, each in a transaction of its own, and goes on after a step that
// fails, so that one broken step does not hold back the others.
UpgradeResult runUpgradeSteps(upgrade::Context &context, const std::vector<upgrade::Step> &steps = upgradeSteps());

// Brings the open company database to the current schema unless this user's marker for the
// company says it is current. Writes the marker only after a run that succeeded; after a run
// that failed, shows which steps failed and does not run again for that company until the
// program restarts. Returns false when the company is not current.
bool databaseupdation();
// The same with another list of steps.
bool databaseupdation(const std::vector<upgrade::Step> &steps);
// Lets the next databaseupdation of the company try again after a run that failed in this
// program run: the maintenance window's button asks for exactly that.
void forgetFailedUpgrade(const QString &company);

} // namespace tavrin::companydb
