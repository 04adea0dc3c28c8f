#pragma once

namespace tavrin::academics {

void registerTimeTableWindow();

} // namespace tavrin::academics
