#pragma once

class QWidget;

// A window kept above the others, and the flat frame the program's controls are drawn with.
namespace tavrin::shell {

// Keeps the window above the others, or lets it go back to normal, where it stands.
void SetTopMost(QWidget *window, bool topMost);
// A flat one-pixel frame in place of a sunken one.
void FlatBorder(QWidget *control);

} // namespace tavrin::shell
