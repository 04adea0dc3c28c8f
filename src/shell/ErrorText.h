#pragma once

#include <QString>

#include <exception>

namespace tavrin::shell {

// The text the user is shown for a failure: a database error's own message, or the text any
// other exception carries (UTF-8, as every exception of this program is built).
QString ErrorText(const std::exception &error);

} // namespace tavrin::shell
