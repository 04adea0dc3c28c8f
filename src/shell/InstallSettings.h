#pragma once

#include "platform/db/ServerAddress.h"

namespace tavrin::shell {

// Settings of the installation that are secrets: Resources/Install.ini, a file only the
// installation's owner may read. Without the file (or a key) the system's own built-in values
// apply, so an installation behaves as the system always did until its owner changes them.
//   [Database] User, Password   the database login (PostgreSQL; the embedded engine needs none)
//   [Users] AdminPassword       the password the ADMIN user is seeded with in a new company
db::Credentials DatabaseLogin();
QString SeedAdminPassword();

} // namespace tavrin::shell
