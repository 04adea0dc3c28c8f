#pragma once

#include "shell/helpers/ScreenHelpers.h"

#include <QWidget>

namespace tavrin::students {

// The small masters open wide enough to show a long name or location whole; their height is
// what their rows need.
inline void SizeSmallMaster(QWidget *window)
{
    constexpr double WidthTwips = 5600;
    window->resize(shell::TwipsToPixels(WidthTwips), window->sizeHint().height());
}

} // namespace tavrin::students
