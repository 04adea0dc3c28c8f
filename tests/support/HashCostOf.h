#pragma once

#include "platform/sys/PasswordHash.h"

#include <QString>

namespace tavrin::test {

// The cost a stored hash was made with ($argon2id$v=19$m=<KiB>,t=<passes>,p=1$salt$hash); a
// zero cost for a text that is no Argon2id hash.
sys::HashCost HashCostOf(const QString &hash);

} // namespace tavrin::test
