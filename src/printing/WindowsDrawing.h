#pragma once

#include "platform/print/PageSurface.h"
#include "printing/FailureSink.h"
#include "printing/WindowsTemplate.h"

#include "shell/UserError.h"

#include <QString>

// How a Windows template is drawn on a page: the primitives the window's page drawing is made
// of, and the page drawing itself. Positions come in inches and are drawn in twips times the
// zoom, the same on the preview and on paper. A primitive that fails tells its failure to the
// sink its caller gives and reports it, as the page drawing expects; a printer that fails
// (print::PrintError) is thrown on to the caller.
namespace tavrin::printing {

// A template without a Header section: "Error identying vchtype. unable to proceed" (told as
// critical), with nothing drawn.
class UnknownTemplateKind : public shell::UserError
{
public:
    UnknownTemplateKind();
};

// What the drawing reads of its window.
struct DrawingState
{
    double zoom = 1;          // the zoom list's percentage / 100
    double lineThickness = 1; // below 1: no border, box or rule at all
    double leftMargin = 0;    // inches, added to every element's Left
    bool preview = true;      // the document view (false: the design view)
    bool variableItems = false;
    double footerShift = 0; // inches
    double itemsBottom = 0; // inches, 0 until the first empty item row is met
};

// The primitives over the surface being drawn on (nullptr: nothing happens).
class WindowsDrawing
{
public:
    DrawingState state;
    print::PageSurface *surface = nullptr;
    // Where a primitive's failure is told (a text as information, the rest as warnings) before
    // it returns false; without one the failure is thrown.
    FailureSink failed;

    // One text in a box; iAlignMent 1 centre, 2 right, else left. A blank text draws nothing.
    // A back colour (IbColor not 0) is for this text alone.
    bool DrawText(const QString &sText, double Ileft, double Itop, double Iwidth, double iHeight, qint64 IfColor,
                  qint64 IbColor, int iAlignMent, const QString &sFontName, double SFontSize, bool BlnBold,
                  bool BlnFooter);
    // Iwidth is the right edge; 0 makes a vertical line at Ileft.
    bool DrawBox(double Ileft, double Itop, double Iwidth, double iHeight, qint64 Forecolor, qint64 Backcolor,
                 int ILinewidth, bool BlnFooter);
    // iHeight above 0: a vertical line; otherwise a horizontal one from Ileft to the right
    // edge Iwidth. In the surface's pen width, which the last box set.
    bool drawLine(double Ileft, double Itop, double iHeight, double Iwidth, qint64 Icolor);
    void SetFont(const QString &FaceName, double Size, bool Bold, bool Italics, bool Underline, bool StrikeThru,
                 int Rotation);
    // The picture file stretched to the rectangle, without zoom. A file that is missing or is
    // no picture draws nothing and is no failure.
    bool DrawPicture(const QString &path, double left, double top, double width, double height);
};

// A text wrapped and fitted into a box, shrinking a point at a time down to 6 points; false,
// drawing nothing, when it does not fit even then, or when the fitting failed (told to failed
// as a warning; thrown without it). Alignment 4 left, 1 centre, 2 right, 0 justified. The font
// name and bold are the surface's own.
bool PrintTextInBox(print::PageSurface &surface, const QString &text, double left, double top, double width,
                    double height, qint64 foreColour, qint64 backColour, int alignment, const QString &fontName,
                    bool bold, double fontSize, double zoom, const FailureSink &failed = {});

// Places where find occurs, searching again one character after each find.
int CountOccurrences(const QString &text, const QString &find);

// The keys that follow the item rows.
bool isFooterKey(const QString &key);

// The topmost Top of the ticked footer elements at the end of the tree, at most 5 inches.
double GetMaxFooterTop(const WindowsTemplate &tpl);

// Where the page drawing puts its pages.
class PageTarget
{
public:
    virtual ~PageTarget() = default;
    // The surface page n (from 1) is drawn on. A printer starts a new sheet for every page
    // but the first.
    virtual print::PageSurface &pageSurface(int page) = 0;
    // Page n is drawn: the preview brings it to the front.
    virtual void pageDone(int page) { Q_UNUSED(page); }
};

struct DocumentDrawing
{
    const WindowsTemplate &tpl;
    // zoom, line thickness, left margin, preview and variable items as the window has them;
    // the drawing keeps itemsBottom and footerShift here.
    DrawingState &state;
    // Pages to draw; the footer goes on the last.
    int pages = 1;
    // A footer element whose node text is this is drawn blue (the one selected in the tree).
    QString selectedNodeText;
    // The copy being printed ("" for the first).
    QString copyLabel;
    // Where an element that failed is told while the rest is drawn (the primitives' failures,
    // and a value the database cannot give, which prints empty, as a warning). Without one,
    // the first such failure ends the drawing, thrown.
    FailureSink failed;
};

// Pages a document needs: 1 with variable item lines (0 item lines per page count as
// variable), else the items over the item lines per page rounded up, at least 1.
int documentPageCount(const WindowsTemplate &tpl, bool variableItems);

// Draws every page of the document of the print-data record on the template. A tree without a
// Header section throws UnknownTemplateKind before anything is drawn; a failure outside the
// elements ends the drawing, thrown, as does what the target throws (print::PrintError).
void drawDocument(const DocumentDrawing &document, PageTarget &target);

} // namespace tavrin::printing
