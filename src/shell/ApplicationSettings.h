#pragma once

namespace tavrin::shell {

} // namespace tavrin::shell
