#pragma once

namespace tavrin::schoolreports {

// Registers the report selectors and the second report window under their class names, for
// the dispatcher.
void registerWindows();

} // namespace tavrin::schoolreports
