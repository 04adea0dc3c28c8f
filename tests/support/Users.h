#pragma once

#include <QString>
#include <QStringList>

namespace tavrin::test {

// Who the settings record says is logged in, as the login leaves it: the tests of a window log
// a user in this way instead of through the login window.
struct User
{
    QString name;
    // Passes every rights check, whatever the rights text says.
    bool administrator = false;
    // The rights text of the user's group, as the groups window stores it
    // ("Ledger|N|E|><Fees Head|><": a key, the actions withheld, then "><").
    QString rights;
    // What the login appends to the user's cost-centre lists (" where CCID not in (3)");
    // empty keeps no cost centre back.
    QString costCentreFilter;
};

void logIn(const User &user);
// ADMIN, the administrator, with no rights text.
void logInAsAdmin();
// CLERK, no administrator, holding what the rights text grants and nothing else.
void logInAsClerk(const QString &rights);
// CLERK, no administrator, holding each key with every action and nothing else.
void logInAsClerkHolding(const QStringList &keys);

// The rights text of a group that holds each key with every action.
QString everyActionOn(const QStringList &keys);

} // namespace tavrin::test
