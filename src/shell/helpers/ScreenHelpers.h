#pragma once

#include <QtGlobal>

class QPrinter;
class QTextDocument;
class QTextEdit;
class QWidget;

// Screen metrics in twips, as windows size and centre themselves with them, and printing a
// rich text across pages.
namespace tavrin::shell {

// A twip is 1/1440 inch; a screen pixel (Qt's device-independent pixel, 1/96 inch) is 15.
inline constexpr double TwipsPerPixel = 15.0;
inline int TwipsToPixels(double twips)
{
    return qRound(twips / TwipsPerPixel);
}
inline double PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

// The main window's status bar, whose height AvailableClientHeight leaves out. The main
// window sets it when it loads; without one nothing is left out.
void SetMainStatusBar(QWidget *statusBar);

// The height a window may take inside the main window: the full-screen client height less a
// window caption, in twips, less the status bar.
double AvailableClientHeight();
double AvailableClientHeight(int fullScreenClientHeight, int captionHeight, double statusBarTwips);
// The full-screen client width in twips; 0 when there is no screen.
double ScreenWidthTwips();

// A report window's size: its designed size (in twips) first, then AvailableClientHeight by
// ScreenWidthTwips, never larger than the area of the main window it is framed in, at that
// area's top left. The main window frames a window as it shows it, taking the window's size
// hint rather than its size, so call this once the window is shown and framed; an unframed
// window is resized itself.
void FillClientArea(QWidget *window, double designedWidthTwips, double designedHeightTwips);

// Prints the whole text page by page, the margins measured from the paper's edges in twips.
// A failure is said as "Unexpected Error in printing" and prints nothing more.
void PrintRichText(const QTextDocument &document, QPrinter &printer, double left, double top, double right,
                   double bottom);
void PrintRichText(const QTextEdit *box, QPrinter &printer, double left, double top, double right, double bottom);

} // namespace tavrin::shell
