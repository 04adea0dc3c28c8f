#pragma once

#include "printing/GridPrint.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QEventLoop;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabBar;
class QToolButton;

// The "Print Options" window of the grid print: the user lays the grid out on sheets, picks
// paper, range, title, effects, page numbers, margins, printer and copies, then prints, cancels
// or prints the grid as plain text. Every option goes straight into the print engine's state;
// the window only shows it. While a print runs with progress shown, the same window is the
// small progress window.
namespace tavrin::printing {

// The sheet numbers typed under "Pages": digits make a number; a comma or a blank ends it (or
// ends the range a dash opened); a dash adds the number so far and opens a range from it; other
// characters are passed over. A range a-b adds a+1 ... b-1 and then b, so "5-3" gives 5, 3 and
// "1-3-5" gives 1, 3, 4, 5. Nothing when no number was read, or when a number is beyond any
// sheet count (MaxPageNumber): a typo such as "1-2000000000" would otherwise fill memory.
inline constexpr int MaxPageNumber = 99999;
std::optional<QList<int>> ParsePageList(const QString &text);

// Two small arrow buttons beside a box, as the window's spinners are.
class SpinButtons : public QWidget
{
    Q_OBJECT

public:
    explicit SpinButtons(QWidget *parent = nullptr);
    QToolButton *upButton;
    QToolButton *downButton;

Q_SIGNALS:
    void up();
    void down();
    // The focus left the spinner's buttons.
    void left();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The grid print's questions and refusals as the message boxes its users know: "Unexpected
// Error" with Abort, Retry and Ignore, the layout's critical refusals and its Yes/No
// questions, each under its own title. The options window asks through one; a report window
// printing without it gives the engine one of its own.
class GridPrintBoxes : public GridPrintPrompts
{
public:
    StepAnswer stepFailed(const std::exception &error, const QString &routine) override;
    void layoutRefused(const QString &title, const QStringList &lines) override;
    bool dropRepeat(const QString &title, const QStringList &lines) override;
};

class frmprintManager : public QWidget, public GridPrintWindow
{
    Q_OBJECT

public:
    // The engine owns the state shown here and outlives the window.
    explicit frmprintManager(GridPrinter &engine, QWidget *parent = nullptr);
    ~frmprintManager() override;

    GridPrinter &engine() { return m_engine; }

    // For a later print that starts afresh: the window closes if it shows, and the print that
    // showed it learns from Withdrawn() to offer nothing more.
    void Withdraw();
    bool Withdrawn() const { return m_withdrawn; }

    // The options window of the engine (engine.window points here while it lives).
    bool isShown() const override;
    void runModal() override;
    // The controls take the engine's choices and switches, the printer list and the paper;
    // the "Selection" tab is shown.
    void optionsPrepared() override;
    // The sheet labels, "Print", the print modes, the requested sheets, the N-up choice and
    // the pages panel.
    void showPageCount() override;
    void beginProgress(int sheets) override;
    void showProgress(int sheet, int sheets) override;
    void endProgress() override;

    void ShowPagesToPrint();
    // The printer page, paper name and size labels, copies, margins and paper picture.
    void ShowPaperInfo();
    void ShowMargins();

    // --- the frame of controls ---
    QTabBar *tabOptions;
    QFrame *fraTab[6]; // Selection, Title, Printer, Effects, Page, Fast
    QCheckBox *chkShowProgress;
    QPushButton *cmdCancel;
    QPushButton *cmdPrint;
    QStatusBar *statusBar;
    QLabel *pnlPrinter;
    QLabel *pnlPages;
    QLabel *pnlCopies;

    // --- "Selection" ---
    QRadioButton *optScaleToFit;
    QRadioButton *optFullSize;
    QRadioButton *optSections; // "&Print 3 up on 2 pages"
    QFrame *linSections;
    QLineEdit *txtWide; // box 0
    SpinButtons *spnWide;
    QLineEdit *txtHigh; // box 1
    SpinButtons *spnHigh;
    QLabel *lblSheetsWide;
    QLabel *lblSheetsHigh;
    QGroupBox *fraPaperSize;
    QRadioButton *optPortrait;
    QRadioButton *optLandscape;
    QComboBox *cboPaperSize;
    QLabel *picPaper;
    QLabel *lblPaperCaption;
    QLabel *lblPaperWidth;
    QLabel *lblPaperHeight;
    QGroupBox *fraRange;
    QRadioButton *optAll;
    QRadioButton *optSelection; // "Selected &Range"
    QRadioButton *optPages;
    QLineEdit *txtPages; // box 8

    // --- "Title" ---
    QPushButton *cmdFont;
    QCheckBox *chkRowCaptions;
    QCheckBox *chkColumnHeadings;
    QRadioButton *optTitlePlace[5]; // Omit, First page only, all pages, First row only, Once each row
    QRadioButton *optJustify[3];    // Left, Centre, Right
    QLineEdit *txtTitle;            // box 3

    // --- "Printer" ---
    QComboBox *cboPrinter;
    QLineEdit *txtCopies; // box 2
    SpinButtons *spnCopies;
    QPushButton *cmdSetup;

    // --- "Effects" ---
    QCheckBox *chkCellGraphics;
    QGroupBox *fraMerged;
    QRadioButton *optMergeWithin;
    QRadioButton *optMergeAcross;
    QCheckBox *chkBackColours;
    QCheckBox *chkTextColours;
    QCheckBox *chkGridLines;
    QCheckBox *chkGridLineColours;
    QCheckBox *chkShadeHeadings;

    // --- "Page" ---
    QRadioButton *optOmitNumbers;
    QRadioButton *optNumberAfterFirst;
    QRadioButton *optNumberAll;
    QCheckBox *chkAboveTop;
    QCheckBox *chkBelowBottom;
    QCheckBox *chkPageOfPages;
    QComboBox *cboLocation;
    QLineEdit *txtMargin[4]; // boxes 4 to 7: top, bottom, left, right
    SpinButtons *spnMargin[4];
    QLabel *lblMarginUnit[4];
    QPushButton *cmdDefaultMargins;

    // --- "Fast" ---
    QRadioButton *optWindows;
    QRadioButton *optDOS;
    QComboBox *cboDefaultPrinter;
    QLineEdit *txtPagesToPrint;
    QLineEdit *txtLinesPerPage;
    QLineEdit *txtDosBottomMargin;

    // --- progress layout ---
    QFrame *fraProgress;
    QProgressBar *prgPrint;
    QLabel *lblProgress;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void chooseTab(int index);
    void FillPrinterList();
    void FillPaperSizes();
    void ReadPaperInfo();
    void LocatePaperImage();
    void setOrientation(int orientation);
    void afterOrientation();
    void ApplyMarginBox(int side);
    void stepMargin(int side, bool up);
    void applySheetsBox(bool wide);
    void stepSheets(bool wide, bool up);
    void ApplyPageList();
    void stepCopies(bool up);
    void applyCopiesBox();
    void sheetsModeChosen();
    void rangeChosen();
    void titleFont();
    void printerSetup();
    void printClicked();
    void printDos();
    void cancelClicked();
    // The sheets the print would take: the N-up sheets, or the requested matrix.
    int sheetsToPrint() const;
    double marginStrip(int side) const;
    double &margin(int side);
    // A margin in the locale's unit, as the boxes show it.
    QString marginText(double twips) const;
    double heightOfP() const;
    bool usMeasure() const { return m_engine.paperInfo.measureSystem == 1; }
    bool quiet() const { return m_filling || m_engine.initialising; }
    void saveFastSettings();

    GridPrinter &m_engine;
    GridPrintBoxes m_boxes;
    int m_shownTab = 0;
    // Set while the window itself selects an orientation.
    bool m_orientationBusy = false;
    // Set while the controls are filled from the engine.
    bool m_filling = false;
    QEventLoop *m_loop = nullptr;
    bool m_closing = false;
    bool m_withdrawn = false;
};

} // namespace tavrin::printing
