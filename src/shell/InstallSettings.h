#pragma once

#include "platform/db/ServerAddress.h"
#include "platform/sys/PasswordHash.h"

namespace tavrin::shell {

// Settings of the installation that are secrets: Resources/Install.ini, a file only the
// installation's owner may read. Without the file (or a key) the built-in values apply, so an
// installation set up before the file existed keeps working until its owner changes them.
//   [Database] User             the PostgreSQL login when the server name names none ("sa")
//   [Database] Password         the installation's own password for that login. Only when it is
//                               given does the program log in with it and make it the role's
//                               password; without it the server's own authentication decides
//                               (the PostgreSQL password file, PGPASSWORD, peer or trust rules).
//   [Users] AdminPassword       the password the ADMIN user is seeded with in a new company
//   [Users] PasswordHashOperations, PasswordHashMemoryKiB
//                               what hashing one password costs (the library's interactive
//                               cost by default); a lower cost makes passwords easier to guess
db::Credentials DatabaseLogin();
QString SeedAdminPassword();
// The cost of every password and hint-answer hash made from now on.
sys::HashCost PasswordHashCost();

} // namespace tavrin::shell
