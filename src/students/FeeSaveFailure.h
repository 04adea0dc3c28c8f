#pragma once

#include <exception>

namespace tavrin::students {

// What a window that saved fee dues tells the user when its save failed: a refused due its own
// text, then "Unspecified error."; missing fee routines their own text; anything else through the
// shell's error display. The save's transaction has already rolled back.
void ShowFeeSaveFailure(const std::exception &error);

} // namespace tavrin::students
