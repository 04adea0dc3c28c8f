#pragma once

#include <QString>

namespace tavrin::text {

} // namespace tavrin::text
