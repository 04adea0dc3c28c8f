#pragma once

#include "platform/print/PageSurface.h"
#include "platform/print/PrinterPage.h"

#include <QColor>
#include <QFlags>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace tavrin::ui {
class FlexGrid;
}

// The grid print: a report grid laid out over as many sheets across and down as it needs, or
// scaled to a number of sheets, or printed side by side in sections when it is narrow, with
// a title, sub-headings, repeated headings and page numbers. GridPrinter keeps every setting
// and all the state of one print options window's lifetime; the row printing (GridRows) and
// the option set-up and page start (GridPageStart) work on that state through the free
// functions declared at the end. All lengths are twips unless said otherwise.
namespace tavrin::printing {

// What the print reads of a grid. Sizes in twips of the screen (15 to a pixel); alignments as
// the grid numbers them: 0 left-top, 1 left-centre, 2 left-bottom, 3 centre-top ... 8
// right-bottom, 9 general. An invalid colour is "none".
class PrintableGrid
{
public:
    virtual ~PrintableGrid() = default;

    virtual int rows() const = 0;
    virtual int cols() const = 0;
    virtual int fixedRows() const = 0;
    virtual int fixedCols() const = 0;

    // The current cell and the far corner of the selection.
    virtual int row() const = 0;
    virtual int col() const = 0;
    virtual void setRow(int row) = 0;
    virtual void setCol(int col) = 0;
    virtual int rowSel() const = 0;
    virtual int colSel() const = 0;
    virtual void setRowSel(int row) = 0;
    virtual void setColSel(int col) = 0;

    virtual double colWidth(int col) const = 0;
    virtual double rowHeight(int row) const = 0;
    virtual QString textMatrix(int row, int col) const = 0;

    virtual int colAlignment(int col) const = 0;
    virtual int fixedAlignment(int col) const = 0;
    virtual int cellAlignment(int row, int col) const = 0;
    virtual bool wordWrap() const = 0;
    virtual bool redraw() const = 0;
    virtual void setRedraw(bool redraw) = 0;

    virtual print::SurfaceFont font() const = 0;
    virtual QColor backColor() const = 0;
    virtual QColor backColorFixed() const = 0;
    virtual QColor foreColorFixed() const = 0;
    virtual QColor gridColor() const = 0;
    virtual QColor gridColorFixed() const = 0;
    virtual QColor cellBackColor(int row, int col) const = 0;
    virtual QColor cellForeColor(int row, int col) const = 0;
    virtual bool cellFontBold(int row, int col) const = 0;
    virtual bool cellFontItalic(int row, int col) const = 0;
    virtual bool cellFontUnderline(int row, int col) const = 0;
    // A null image for none.
    virtual QImage cellPicture(int row, int col) const = 0;
    virtual int cellPictureAlignment(int row, int col) const = 0;

    // 0 never, 1 free, 2 rows, 3 columns, 4 both.
    virtual int mergeCells() const = 0;
    virtual bool mergeRow(int row) const = 0;
    virtual bool mergeCol(int col) const = 0;

    virtual qint64 colData(int col) const = 0;
    virtual qint64 rowData(int row) const = 0;
};

// The program's flex grid as a printable grid. The grid stays the caller's.
class FlexGridPrintable : public PrintableGrid
{
public:
    explicit FlexGridPrintable(ui::FlexGrid &grid) : m_grid(grid) {}
    // The grid itself, for the plain-text print of the options window.
    ui::FlexGrid &flexGrid() const { return m_grid; }

    int rows() const override;
    int cols() const override;
    int fixedRows() const override;
    int fixedCols() const override;
    int row() const override;
    int col() const override;
    void setRow(int row) override;
    void setCol(int col) override;
    int rowSel() const override;
    int colSel() const override;
    void setRowSel(int row) override;
    void setColSel(int col) override;
    double colWidth(int col) const override;
    double rowHeight(int row) const override;
    QString textMatrix(int row, int col) const override;
    int colAlignment(int col) const override;
    int fixedAlignment(int col) const override;
    int cellAlignment(int row, int col) const override;
    bool wordWrap() const override;
    bool redraw() const override;
    void setRedraw(bool redraw) override;
    print::SurfaceFont font() const override;
    QColor backColor() const override;
    QColor backColorFixed() const override;
    QColor foreColorFixed() const override;
    QColor gridColor() const override;
    QColor gridColorFixed() const override;
    QColor cellBackColor(int row, int col) const override;
    QColor cellForeColor(int row, int col) const override;
    bool cellFontBold(int row, int col) const override;
    bool cellFontItalic(int row, int col) const override;
    bool cellFontUnderline(int row, int col) const override;
    QImage cellPicture(int row, int col) const override;
    int cellPictureAlignment(int row, int col) const override;
    int mergeCells() const override;
    bool mergeRow(int row) const override;
    bool mergeCol(int col) const override;
    qint64 colData(int col) const override;
    qint64 rowData(int row) const override;

private:
    ui::FlexGrid &m_grid;
};

struct PageFrame
{
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    double height = 0;
    // For the margins: the orientation they were given for (1 portrait, 2 landscape).
    double width = 0;
    // For the margins: set by the caller or the user rather than taken from the printer.
    bool custom = false;
};

struct PaperInfo
{
    QString name;
    // Portrait; inches for the U.S. measurement system, else millimetres.
    double height = 0;
    double width = 0;
    int measureSystem = 0; // 1 U.S., 0 metric
};

// A sheet across (columns first to last) or down (rows), and the extent it uses.
struct PageSpan
{
    int first = 0;
    int last = 0;
    double extent = 0;
};

struct HeadingLayout
{
    double firstPageHeight = 0;     // above the grid rows on the first sheet down
    double columnHeadingHeight = 0; // the heading rows
    double laterPageHeight = 0;     // above the grid rows on later sheets down, headings included
    double laterTitleHeight = 0;    // the title block on later sheets, without headings
    double titleWidth = 0;
    int headingRows = 0;
    int titleJustify = 0; // 0 left, 1 centre, 2 right
    bool repeatColumnHeadings = false;
    bool headingsAboveSelection = false;
    int titlePlacement = 0; // 0 omit, 1 first page, 2 all pages, 3 first row of sheets, 4 each row
};

// PrintGRID's option mask (DefSettings) by name. Bits the engine does not read have no name:
// a mask and the named options it holds give the same print.
enum class GridPrintOption {
    // The options window first, modal; without it the grid prints straight away.
    ShowOptionsWindow = 1,
    // The effect options and the title options can be changed in the window.
    OfferEffects = 2,
    OfferTitleOptions = 8,
    GridLines = 16,
    TitleOnFirstPage = 64,
    TitleOnAllPages = 128,
    RepeatColumnHeadings = 256,
    CellFontStyles = 512,
};
Q_DECLARE_FLAGS(GridPrintOptions, GridPrintOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridPrintOptions)

// The TitlePages property by name: where the title goes, how it is set, what repeats.
enum class TitlePageOption {
    OfferTitleOptions = 0x1,
    TitleOnFirstPage = 0x4,
    TitleOnAllPages = 0x8,
    TitleOnEachRowOfSheets = 0x10,
    TitleOnFirstRowOfSheets = 0x20,
    CentreTitle = 0x80,
    RightJustifyTitle = 0x100,
    RepeatColumnHeadings = 0x200,
    BoldTitle = 0x400,
    // Without it the title is underlined.
    TitleNotUnderlined = 0x800,
    RepeatRowCaptions = 0x1000,
};
Q_DECLARE_FLAGS(TitlePageOptions, TitlePageOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TitlePageOptions)

// The options window's justification of the title, and its page numbering.
enum class TitleJustify { Left = 0, Centre = 1, Right = 2 };
enum class PageNumbers { None = 0, AfterFirst = 1, All = 2 };

// The properties a caller sets. Those with a conversion have setters on GridPrinter.
struct GridPrintProperties
{
    bool allowDialogue = false;
    int printCopies = 1;
    QString reportTitle;
    QString subHeadings;
    int titlePages = 0;
    int setEffects = 0;
    int pageNumbering = 0;
    int mergeRule = 0;
    int selectionPrintRule = 0;
    int multiColumnPrint = 0;
    int subTitleRepeat = 0;
    // In twips, as converted by the margin setters.
    double topMargin = 0;
    double bottomMargin = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    int marginUnits = 0;
    int printerOrientation = 0;
    // A number (index into the printer list) or a text (device name, or port).
    QVariant setPrinter;
    int requestPagesWide = 0;
    int requestPagesHigh = 0;
    bool setPages = false;
    bool proportionalCompression = false;
    bool printCellImages = false;
    bool showProgress = false;
    bool printComplete = false;
    int printProgress = 0;
    int requestSectionsWide = 0;
    int requestSectionsHigh = 0;
    int subHeadJustify = 0;
};

// The choices of the options window that are not engine switches: PrepareOptions sets them,
// the window shows them and writes the user's changes back.
struct OptionChoices
{
    enum PrintMode { FullSize, ScaleToFit, NUp };
    enum Range { All, Selection, Pages };
    PrintMode mode = FullSize;
    int sheetsWide = 1;
    int sheetsHigh = 1;
    bool nUpOffered = false;
    Range range = All;
    bool selectionOffered = false;
    bool pagesBoxEnabled = false;
    QString pagesText;
    bool titleOptionsEnabled = false;
    bool effectOptionsEnabled = false;
    bool numberingOptionsEnabled = false;
    bool mergeOptionsEnabled = false;
    bool mergeFrameVisible = false;
    bool repeatHeadingsVisible = false;
    bool repeatRowCaptionsVisible = false;
    bool shadeHeadingsEnabled = true;
};

// The options window as the engine needs it; the window implements it. Without a window the
// engine prints straight away.
class GridPrintWindow
{
public:
    virtual ~GridPrintWindow() = default;
    virtual bool isShown() const = 0;
    // Modal; returns once "Print" or "Cancel" (or closing) has hidden it.
    virtual void runModal() = 0;
    // The sheets across and down just counted (0 and 0 when the layout does not fit).
    virtual void showPageCount() = 0;
    // After PrepareOptions: the controls take the engine's choices and switches.
    virtual void optionsPrepared() = 0;
    virtual void beginProgress(int sheets) = 0;
    virtual void showProgress(int sheet, int sheets) = 0;
    virtual void endProgress() = 0;
};

// What the engine asks and tells while it runs, for the window that started the print to put
// to the user (GridPrintBoxes, beside the options window, as message boxes).
class GridPrintPrompts
{
public:
    enum class StepAnswer { Abort, Retry, Ignore };

    virtual ~GridPrintPrompts() = default;
    // A step of a routine failed ("in Sub:PrintGrid" and the like names the routine): Retry
    // runs the step again, Ignore goes on without it, Abort ends the routine.
    virtual StepAnswer stepFailed(const std::exception &error, const QString &routine) = 0;
    // The layout cannot be printed on the page, said while the options window shows.
    virtual void layoutRefused(const QString &title, const QStringList &lines) = 0;
    // The layout fits only without a repeat setting: true drops the setting.
    virtual bool dropRepeat(const QString &title, const QStringList &lines) = 0;
};

// The error raised when the user aborts at an error box of a routine whose abort passes the
// error up: the routines that receive it leave at once without a box of their own.
class GridPrintAbort : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class GridPrinter
{
public:
    GridPrinter();
    ~GridPrinter();
    GridPrinter(const GridPrinter &) = delete;
    GridPrinter &operator=(const GridPrinter &) = delete;

    // --- Properties -----------------------------------------------------------------------
    GridPrintProperties props;

    // From MarginUnits (inches or millimetres by the locale when not 1 to 8) into twips.
    void setTopMargin(double value);
    void setBottomMargin(double value);
    void setLeftMargin(double value);
    void setRightMargin(double value);
    // Limited to 1 to 3: the title font's size is 8 points, or the grid font's size, times it.
    void setTitleFontSize(double value);
    void setReportTitle(const QString &title) { props.reportTitle = title; }
    void setTitlePages(TitlePageOptions options) { props.titlePages = options.toInt(); }
    // The options window's title justification and page numbering, set as its buttons set
    // them; a later PrepareOptions sets them again from the properties.
    void setTitleJustify(TitleJustify justify) { headingLayout.titleJustify = int(justify); }
    void setPageNumbers(PageNumbers numbers) { numberingMode = int(numbers); }
    // An empty text is ignored; the sub-heading font takes the grid's font.
    void setSubHeadings(const QString &text);
    void setPrintCopies(int copies);
    void setRequestPagesWide(int sheets);
    void setRequestPagesHigh(int sheets);
    // Kept only when both requests are above 0.
    void setSetPages(bool on);
    // The grid's font becomes the title font.
    void setGridToPrint(PrintableGrid *grid);
    void setTitleFont(const print::SurfaceFont &font);
    void setSubHeadFont(const print::SurfaceFont &font);

    // --- Operations -----------------------------------------------------------------------
    // The report windows' call. The title printed is the company name and as many blanks,
    // whatever title is passed. A failure outside the steps the prompts are asked about is
    // thrown, for the report window to tell, once the grid is given back as it was.
    void printGRID(PrintableGrid &grid, int numCopies, const QString &printTitle, int defSettings);
    void printGRID(PrintableGrid &grid, int numCopies, const QString &printTitle, GridPrintOptions options)
    {
        printGRID(grid, numCopies, printTitle, options.toInt());
    }
    void printGridAPI();
    // Counts without printing into RequestPagesWide and RequestPagesHigh.
    void countGridPages();
    void cancelPrint();
    void setPrintLimits(int colStart, int colEnd, int rowStart, int rowEnd);
    static int numericOnly(int keyAscii, const QString &extraChars = {});

    void applyPrintFlags(int defSettings, const QString &title, int copies);

    // --- Measuring ------------------------------------------------------------------------
    double columnWidthSet();
    double rowHeightSet();
    double selectionHeight();
    double selectionWidth();
    int getMeasurementSystem();
    // Name and size, then the styles.
    static void copyFont(const print::SurfaceFont &source, print::SurfaceFont &target);
    void saveGridSelection();
    void restoreGridSelection();
    void pageNumberBand();
    HeadingLayout readHeadings(const HeadingLayout &layout, int headingRows);
    void rowCaptionWidth();
    void readPrinterPage();
    double usableWidth() const;
    double usableHeight() const;

    bool checkLayoutFits();
    void countPages(bool refresh);
    double calcScaleFactor(bool apply);
    bool scaledTextReadable();
    double calcFontFactor2(double scaleWidth, double scaleHeight, const print::SurfaceFont &font);

    // The sheet's row and column of sheets (from 1), sheets running across, then down.
    static void sheetPosition(int sheet, int sheetsWide, int &row, int &col);

    // --- Error boxes ----------------------------------------------------------------------
    // Runs one step of a routine of the error-box family: an error asks the prompts; Retry
    // runs the step again, Ignore goes on (true). Abort gives false, or throws GridPrintAbort
    // when the routine passes its aborts up. A GridPrintAbort from inside passes through
    // without a question. Without prompts there is no one to ask, and the error is thrown on.
    bool runStep(const QString &tag, bool abortRaises, const std::function<void()> &step);
    // "Unexpected Error Occured." and the lines that name the error and the routine.
    static QString unexpectedErrorText(const QString &error, const QString &tag);

    // --- The printer and the window -------------------------------------------------------
    print::PrinterPage &printer() { return m_printer; }
    // The surface the current sheet is printed on, in the printer's current scale.
    print::PageSurface &surface() { return m_printer.surface(); }
    GridPrintWindow *window = nullptr;
    bool windowShown() const { return window && window->isShown(); }
    // Where the engine's questions and refusals go; the options window gives its own.
    GridPrintPrompts *prompts = nullptr;
    OptionChoices choices;

    // --- Engine state ---------------------------------------------------------------------
    PrintableGrid *grid = nullptr;
    print::SurfaceFont titleFont;
    print::SurfaceFont subHeadFont;

    PageFrame printerPage;
    PageFrame pageMargins;
    PaperInfo paperInfo;
    // The paper as the printer gives it, in the current orientation.
    double paperWidthMm = 0;
    double paperHeightMm = 0;
    QList<PageSpan> columnPages; // sheets across
    QList<PageSpan> rowPages;    // sheets down
    // sectionRows[sheet - 1][section - 1], N-up rows only.
    QList<QList<PageSpan>> sectionRows;
    HeadingLayout headingLayout;
    QList<double> gridColumnWidths;
    QList<double> gridRowHeights;
    int savedTopRow = 0, savedLeftCol = 0, savedBottomRow = 0, savedRightCol = 0;
    bool selectionIsRange = false;
    // One code per column, filled by readColumnAlignments.
    QList<int> columnAlignments;

    double totalWidth = 0;
    double totalHeight = 0;
    double widestColumn = 0;
    double tallestRow = 0;
    int visibleColumns = 0;
    int visibleRows = 0;
    int pagesWide = 0;
    int pagesHigh = 0;
    int requestedWide = 0;
    int requestedHigh = 0;
    bool scaling = false;
    bool sectionsMode = false;
    bool printSelection = false;
    bool headingsAboveSelection = false;
    bool repeatRowCaptions = false;
    int lastFixedCol = -1;
    double rowCaptionsWidth = 0;
    double firstCaptionsWidth = 0;

    bool gridLines = false;
    bool gridLineColours = false;
    bool textColours = false;
    bool backgroundColours = false;
    bool shadeHeadings = false;
    bool cellFontStyles = false;
    bool shadingGrid = false;

    bool mergeRows = false;
    bool mergeColumns = false;
    bool mergeAcrossBreaks = false;

    int numberingMode = 0; // 0 none, 1 after first, 2 all
    int numberPlace = 0;   // 0 top right, 1 top centre, 2 top left, 3 bottom left, 4 bottom centre, 5 bottom right
    bool pageOfPages = false;
    bool aboveTopMargin = false;
    bool belowBottomMargin = false;
    double topNumberBand = 0;
    double bottomNumberBand = 0;

    int limitFirstCol = 0, limitLastCol = 0, limitFirstRow = 0, limitLastRow = 0;
    // The rows and columns counted last (all, the selection, or within the limits).
    int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
    QList<int> pageList;
    double bodyTop = 0;
    double textPadding = 56.7;
    double marginStep = 56.7;
    // The font size the run prints at when scaled (what a reader sees).
    double scaledFontSize = 0;
    // The grid-line colour of the last cell drawn on the sheet; -1 at a new sheet.
    qint64 lastGridLineColour = -1;
    // Merge codes (GridRows): one per column of the row being printed, and one per cell of
    // the block being printed, columnMergeCodes[col - mergeBlockCol][row - mergeBlockRow].
    QList<int> rowMergeCodes;
    QList<QList<int>> columnMergeCodes;
    int mergeBlockRow = 0;
    int mergeBlockCol = 0;

    bool printCancelled = false;
    bool recountNeeded = false;
    bool pageStarted = false;
    bool initialising = false;

private:
    double marginToTwips(double value, bool vertical) const;

    print::PrinterPage m_printer;
};

// The gap between N-up sections.
inline constexpr double SectionGap = 373;

// --- Steps of the run that live with the row printing and the page start ------------------
// GridPageStart: properties onto the options and switches; the printer page read.
void prepareOptions(GridPrinter &engine);
// True when the sheet is printed; it is then begun with its header and number, and the
// current position left at the left margin and the body top.
bool startNewPage(GridPrinter &engine, int sheet);
// GridRows.
void readColumnAlignments(GridPrinter &engine);
void printRowOnPage(GridPrinter &engine, int row, int columnSheet, double xOffset);
void printColumnHeadings(GridPrinter &engine, int columnSheet, double top, double xOffset);
void findMergedCols(GridPrinter &engine, int firstRow, int lastRow, int firstCol, int lastCol);
void printMergedCols(GridPrinter &engine, double top, double xOffset);

} // namespace tavrin::printing
