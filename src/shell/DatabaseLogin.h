#pragma once

#include "platform/db/ServerAddress.h"

namespace tavrin::shell {

// The database login of this installation: Resources/DbLogin.ini, section [Login], keys
// User and Password, a file only the installation's owner may read. Without the file the
// system's own login applies. The embedded engine uses none of it.
db::Credentials DatabaseLogin();

} // namespace tavrin::shell
