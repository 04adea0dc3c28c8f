/*
 * Each login helper ends in logIn, which overwrites the same four fields of the global settings,
 * so no rights of an earlier user linger.
 */
#include "Users.h"

#include "shell/AppContext.h"

namespace tavrin::test {

void logIn(const User &user)
{
    shell::GlobalSettings &settings = shell::globalSettings();
    settings.UserName = user.name;
    settings.IsAdmin = user.administrator;
    settings.AccessLevel = user.rights;
    settings.CostCentreFilter = user.costCentreFilter;
}

void logInAsAdmin()
{
    logIn({.name = QStringLiteral("ADMIN"), .administrator = true});
}

void logInAsClerk(const QString &rights)
{
    logIn({.name = QStringLiteral("CLERK"), .rights = rights});
}

void logInAsClerkHolding(const QStringList &keys)
{
    logInAsClerk(everyActionOn(keys));
}

QString everyActionOn(const QStringList &keys)
{
    QString rights;
    // Nothing stands between a key and its closing mark, so no action is withheld: Ledger and Bank
    // give "Ledger|><Bank|><".
    for (const QString &key : keys)
        rights += key + QStringLiteral("|><");
    return rights;
}

} // namespace tavrin::test
