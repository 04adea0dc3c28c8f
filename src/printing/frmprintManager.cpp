/*
 * Lets the user set up a grid print, keeps the print engine in step with each change, and later
 * serves as the progress display of the job. The constructor builds the controls, fills the text
 * print boxes, connects the handlers and only then registers the window with the engine;
 * optionsPrepared copies the engine's state into the controls, and from then on the handlers write
 * straight back into the engine. Changes that can alter the layout ask the engine for a new count,
 * and showPageCount brings its figures back into the window. m_filling, m_orientationBusy and
 * signal blockers keep such refreshes from being taken for user input. runModal waits until the
 * window is hidden, and printCancelled tells a cancel from a print.
 */
#include "printing/frmprintManager.h"

#include "printing/RawText.h"

#include "platform/print/PrinterPage.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/UserAction.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include <limits>

namespace tavrin::printing {

// Reads the text one character at a time and keeps the pages in the order typed, repeats included.
// "1-3, 7" gives 1 at the dash, then 2 and 3 at the comma, nothing at the space, and 7 at the end.
// A falling range lists just its two ends: "5-3" is 5, 3. The result is empty when there was no
// number at all or when one was larger than MaxPageNumber.
std::optional<QList<int>> ParsePageList(const QString &text)
{
    QList<int> pages;
    qint64 current = 0;
    bool haveDigits = false;
    bool inRange = false;
    int rangeStart = 0;
    bool tooLarge = false;

    // Ends the number being read, if there is one. Without digits it returns before touching
    // inRange, so a space after a dash does not break the range: "5- 7" is still 5, 6, 7.
    const auto addPending = [&] {
        if (!haveDigits)
            return;
        const int number = int(current);
        if (inRange) {
            // Starts one past rangeStart because the dash has already listed the start; the end is
            // added below, as for a single number.
            for (int page = rangeStart + 1; page < number; ++page)
                pages << page;
        }
        pages << number;
        inRange = false;
        haveDigits = false;
        current = 0;
    };

    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            current = current * 10 + (ch.unicode() - '0');
            haveDigits = true;
            // Holding the value at the limit keeps the next multiplication by ten from overflowing
            // however many digits follow. The flag remembers the excess, so the text is refused at
            // the end instead of being read as the limit.
            if (current > MaxPageNumber) {
                tooLarge = true;
                current = MaxPageNumber;
            }
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char(' ')) {
            addPending();
        } else if (ch == QLatin1Char('-')) {
            // The number before a dash is listed as it stands and opens a range, even when a
            // range was open: "1-3-5" is 1, then 3 to 5.
            if (haveDigits) {
                rangeStart = int(current);
                pages << rangeStart;
                inRange = true;
                haveDigits = false;
                current = 0;
            }
        }
    }
    // The last number has no separator after it, so it is still pending when the text runs out.
    addPending();
    if (pages.isEmpty() || tooLarge)
        return std::nullopt;
    return pages;
}

} // namespace tavrin::printing

namespace tavrin::printing {

namespace {

// The window is laid out in twips as it was designed, for a smaller screen font than ours: it
// is drawn larger by this factor, so that our captions fit the places designed for them. A
// screen pixel is 15 twips.
constexpr double LayoutScale = 1.35;

int px(double twips)
{
    return int(twips * LayoutScale / 15);
}

// The way back from px, for measured widgets that at() will place again. Both directions cut the
// fraction, so a round trip may lose a little: 255 twips become 22 pixels, which come back as 244.
int twipsOf(int pixels)
{
    return int(pixels * 15 / LayoutScale);
}

// Places a widget given in twips and hands it back, so that making, naming and placing can stand
// in one expression. Positions are relative to the widget's parent, so the same numbers mean
// different places in different frames.
template <typename W>
W *at(W *widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

// Sets the object name and returns the widget with its own type, which lets the call be nested
// inside at().
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// These sizes are twips before px() scales them. The frames lie under the tab strip, so FrameWidth
// comes to 4800 - 75 = 4725 and FrameHeight to 3400 - 380 - 60 = 2960.
constexpr int TabStripLeft = 50;
constexpr int TabStripWidth = 4800;
constexpr int TabStripHeight = 3400;
constexpr int FrameTop = 380;
constexpr int FrameWidth = TabStripWidth - 75;
constexpr int FrameHeight = TabStripHeight - FrameTop - 60;

} // namespace

// Two arrow buttons stacked in a small widget, used beside a number box. They are placed in plain
// pixels, not through px, and keep these places when at() later gives the holder another size. The
// widget filters the events of its own buttons to learn when focus leaves the pair.
SpinButtons::SpinButtons(QWidget *parent) : QWidget(parent)
{
    upButton = new QToolButton(this);
    upButton->setArrowType(Qt::UpArrow);
    upButton->setObjectName(QStringLiteral("up"));
    downButton = new QToolButton(this);
    downButton->setArrowType(Qt::DownArrow);
    downButton->setObjectName(QStringLiteral("down"));
    upButton->setGeometry(0, 0, 16, 10);
    downButton->setGeometry(0, 10, 16, 10);
    resize(16, 20);
    connect(upButton, &QToolButton::clicked, this, &SpinButtons::up);
    connect(downButton, &QToolButton::clicked, this, &SpinButtons::down);
    upButton->installEventFilter(this);
    downButton->installEventFilter(this);
}

// Emits left() once focus has gone somewhere other than the two buttons. By the time FocusOut
// arrives the application already names the new focus widget, so a move from the up button to the
// down button can be told apart and stays silent. The event itself is always passed on.
bool SpinButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        QWidget *now = QApplication::focusWidget();
        if (now != upButton && now != downButton)
            Q_EMIT left();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin::printing

namespace tavrin::printing {

// Creates the whole window once, with Qt's parent links owning the widgets. No handler is
// connected yet, so the values set here cause no work in the engine.
void frmprintManager::buildControls()
{
    setObjectName(QStringLiteral("frmprintManager"));
    setWindowTitle(QStringLiteral("Print Options"));
    // endProgress puts the window back to this same size after the small progress display, so the
    // two calls have to change together.
    setFixedSize(px(TabStripWidth + 100), px(4860));

    tabOptions = at(named(new QTabBar(this), "tabOptions"), TabStripLeft, 0, TabStripWidth, 360);
    // The row number is the tab index and also the index into fraTab. The sections below fill the
    // frames by these numbers, so moving a row means moving its frame as well.
    const char *tabs[6][2] = {
        {"Selection", "Select pages to print"},
        {"Title", "Control the titles shown on the printed pages"},
        {"Printer", "Select the printer and change printer settings"},
        {"Effects", "Set colour and other presentation options"},
        {"Page", "Set Page Margins and Page Numbering"},
        {"Fast", "Fast"},
    };
    // The six frames share one place and start hidden; chooseTab shows one of them at a time.
    for (int i = 0; i < 6; ++i) {
        tabOptions->addTab(QString::fromLatin1(tabs[i][0]));
        tabOptions->setTabToolTip(i, QString::fromLatin1(tabs[i][1]));
        fraTab[i] = at(new QFrame(this), TabStripLeft, FrameTop, FrameWidth, FrameHeight);
        fraTab[i]->setObjectName(QStringLiteral("fraTab%1").arg(i));
        fraTab[i]->setFrameShape(QFrame::StyledPanel);
        fraTab[i]->hide();
    }
    fraTab[0]->show();

    chkShowProgress = at(named(new QCheckBox(QStringLiteral("Show Print Progress"), this), "chkShowProgress"), 135,
                         3615, 2400, 255);
    cmdCancel = at(named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel"), 2850, 3570, 900, 360);
    cmdPrint = at(named(new QPushButton(QStringLiteral("Print"), this), "cmdPrint"), 3810, 3570, 900, 360);
    statusBar = named(new QStatusBar(this), "statusBar");
    statusBar->setSizeGripEnabled(false);
    // The window is a plain QWidget, which has no slot for a status bar, so it is placed by hand
    // along the bottom edge: 4860 - 420 = 4440 twips down.
    at(statusBar, 0, 4860 - 420, TabStripWidth + 100, 420);
    pnlPrinter = named(new QLabel(statusBar), "pnlPrinter");
    pnlPrinter->setToolTip(QStringLiteral("The currently selected printer"));
    pnlPages = named(new QLabel(QStringLiteral("Pages: "), statusBar), "pnlPages");
    pnlPages->setToolTip(QStringLiteral("The number of pages you have decided to print"));
    pnlCopies = named(new QLabel(QStringLiteral("Copies: "), statusBar), "pnlCopies");
    pnlCopies->setToolTip(QStringLiteral("The number of copies of the document that will be printed"));
    // The stretch factors 2, 1 and 1 give the printer name about half of the bar and the two
    // counts a quarter each.
    statusBar->addWidget(pnlPrinter, 2);
    statusBar->addWidget(pnlPages, 1);
    statusBar->addWidget(pnlCopies, 1);

    // --- Selection ---
    QFrame *f = fraTab[0];
    optScaleToFit = at(named(new QRadioButton(QStringLiteral("&Scale To Fit"), f), "optScaleToFit"), 100, 60, 1500,
                       255);
    optFullSize = at(named(new QRadioButton(QStringLiteral("Print &Full Size"), f), "optFullSize"), 100, 330, 1500,
                     255);
    optSections = at(named(new QRadioButton(QStringLiteral("&Print 3 up on 2 pages"), f), "optSections"), 100, 600,
                     2000, 255);
    // The three choices share their frame with the paper and range choices in frames of their
    // own; left to Qt's grouping by parent, a click on the chosen one found a checked button
    // of those frames and took the choice away. An explicit group keeps one of them chosen.
    auto *sheetsChoice = new QButtonGroup(this);
    for (QRadioButton *choice : {optScaleToFit, optFullSize, optSections})
        sheetsChoice->addButton(choice);
    linSections = at(named(new QFrame(f), "linSections"), 100, 580, 2000, 15);
    linSections->setFrameShape(QFrame::HLine);
    // Printing several up stays out of sight until it is offered, through showPageCount or the
    // nUpOffered choice in optionsPrepared.
    optSections->hide();
    linSections->hide();
    txtWide = at(named(new QLineEdit(f), "txtWide"), 1750, 60, 450, 285);
    spnWide = at(named(new SpinButtons(f), "spnWide"), 2200, 60, 240, 285);
    at(new QLabel(QStringLiteral("Wide"), f), 2480, 90, 500, 255);
    txtHigh = at(named(new QLineEdit(f), "txtHigh"), 1750, 360, 450, 285);
    spnHigh = at(named(new SpinButtons(f), "spnHigh"), 2200, 360, 240, 285);
    at(new QLabel(QStringLiteral("High"), f), 2480, 390, 500, 255);
    lblSheetsWide = at(named(new QLabel(f), "lblSheetsWide"), 3000, 90, 1600, 255);
    lblSheetsHigh = at(named(new QLabel(f), "lblSheetsHigh"), 3000, 390, 1600, 255);

    // A group box of its own makes Portrait and Landscape exclude each other by their shared
    // parent, apart from the range buttons in fraRange.
    fraPaperSize = at(named(new QGroupBox(QStringLiteral("Paper Size"), f), "fraPaperSize"), 60, 880, 4600, 1275);
    optPortrait = at(named(new QRadioButton(QStringLiteral("Portrait"), fraPaperSize), "optPortrait"), 100, 250, 1200,
                     255);
    optLandscape = at(named(new QRadioButton(QStringLiteral("Landscape"), fraPaperSize), "optLandscape"), 100, 520,
                      1200, 255);
    cboPaperSize = at(named(new QComboBox(fraPaperSize), "cboPaperSize"), 100, 820, 2100, 315);
    // No geometry is given here: LocatePaperImage sizes the picture to the proportions of the
    // paper and puts the caption below it.
    picPaper = named(new QLabel(fraPaperSize), "picPaper");
    picPaper->setFrameShape(QFrame::Box);
    picPaper->setAutoFillBackground(true);
    picPaper->setToolTip(QStringLiteral("Click to change paper orietation."));
    // A QLabel has no clicked signal, so the window's eventFilter watches for the mouse release on
    // the picture, and on the caption below.
    picPaper->installEventFilter(this);
    lblPaperCaption = named(new QLabel(fraPaperSize), "lblPaperCaption");
    lblPaperCaption->installEventFilter(this);
    lblPaperWidth = at(named(new QLabel(fraPaperSize), "lblPaperWidth"), 1400, 250, 1300, 255);
    lblPaperHeight = at(named(new QLabel(fraPaperSize), "lblPaperHeight"), 1400, 520, 1300, 255);

    fraRange = at(named(new QGroupBox(QStringLiteral("Print Range"), f), "fraRange"), 60, 2200, 4600, 740);
    optAll = at(named(new QRadioButton(QStringLiteral("&All"), fraRange), "optAll"), 100, 250, 700, 255);
    optSelection = at(named(new QRadioButton(QStringLiteral("Selected &Range"), fraRange), "optSelection"), 850, 250,
                      1600, 255);
    optPages = at(named(new QRadioButton(QStringLiteral("Pages"), fraRange), "optPages"), 2500, 250, 800, 255);
    txtPages = at(named(new QLineEdit(fraRange), "txtPages"), 3350, 220, 1150, 285);

    // --- Title ---
    f = fraTab[1];
    cmdFont = at(named(new QPushButton(QStringLiteral("Font..."), f), "cmdFont"), 3600, 60, 1000, 330);
    chkRowCaptions = at(named(new QCheckBox(QStringLiteral("Print &Row Captions on all pages"), f), "chkRowCaptions"),
                        100, 480, 3400, 255);
    chkRowCaptions->setToolTip(QStringLiteral("Select to repeat the left hand column on all additional pages"));
    chkColumnHeadings = at(
        named(new QCheckBox(QStringLiteral("Print Column &Headings on all pages"), f), "chkColumnHeadings"), 100, 760,
        3400, 255);
    // The position in this list is the value kept as titlePlacement in the heading layout, so the
    // order must not change without changing what the engine is given.
    const char *places[5] = {"Omit", "First page only", "Print on all pages", "First row only", "Once each row"};
    auto *placeBox = at(new QGroupBox(f), 60, 1080, 2300, 1600);
    for (int i = 0; i < 5; ++i) {
        // Buttons lie 290 twips apart, at 100, 390, 680, 970 and 1260; the last one ends at 1515,
        // inside the box height of 1600.
        optTitlePlace[i] = at(new QRadioButton(QString::fromLatin1(places[i]), placeBox), 100, 100 + i * 290, 2100,
                              255);
        optTitlePlace[i]->setObjectName(QStringLiteral("optTitlePlace%1").arg(i));
    }
    // As with the placements, the index is the stored value, here titleJustify.
    const char *justify[3] = {"Left Justify", "Centre Justify", "Right Justify"};
    auto *justifyBox = at(new QGroupBox(f), 2420, 1080, 2240, 1000);
    for (int i = 0; i < 3; ++i) {
        optJustify[i] = at(new QRadioButton(QString::fromLatin1(justify[i]), justifyBox), 100, 100 + i * 290, 2000,
                           255);
        optJustify[i]->setObjectName(QStringLiteral("optJustify%1").arg(i));
    }
    txtTitle = at(named(new QLineEdit(f), "txtTitle"), 100, 60, 3400, 330);

    // --- Printer ---
    f = fraTab[2];
    cboPrinter = at(named(new QComboBox(f), "cboPrinter"), 100, 100, 4500, 315);
    at(new QLabel(QStringLiteral("Number Of Copies"), f), 100, 600, 1600, 255);
    txtCopies = at(named(new QLineEdit(f), "txtCopies"), 1800, 570, 600, 285);
    spnCopies = at(named(new SpinButtons(f), "spnCopies"), 2400, 570, 240, 285);
    cmdSetup = at(named(new QPushButton(QStringLiteral("&Set-Up..."), f), "cmdSetup"), 100, 1100, 1300, 360);
    cmdSetup->setToolTip(QStringLiteral("Use this button to access the Windows printer set-up"));

    // --- Effects ---
    f = fraTab[3];
    chkCellGraphics = at(named(new QCheckBox(QStringLiteral("Print Cell Graphics"), f), "chkCellGraphics"), 100, 60,
                         2600, 255);
    fraMerged = at(named(new QGroupBox(QStringLiteral("Merged Cells"), f), "fraMerged"), 60, 380, 4600, 800);
    optMergeWithin = at(named(new QRadioButton(QStringLiteral("Within each page only"), fraMerged), "optMergeWithin"),
                        100, 250, 3000, 255);
    optMergeAcross = at(
        named(new QRadioButton(QStringLiteral("Across horizontal page breaks"), fraMerged), "optMergeAcross"), 100, 500,
        3000, 255);
    chkBackColours = at(named(new QCheckBox(QStringLiteral("Print &Background Colours"), f), "chkBackColours"), 100,
                        1300, 3000, 255);
    chkTextColours = at(named(new QCheckBox(QStringLiteral("Print &Text Colours"), f), "chkTextColours"), 100, 1580,
                        3000, 255);
    chkGridLines = at(named(new QCheckBox(QStringLiteral("Print &Grid Lines"), f), "chkGridLines"), 100, 1860, 3000,
                      255);
    chkGridLineColours = at(named(new QCheckBox(QStringLiteral("Print &Grid Line Colours"), f), "chkGridLineColours"),
                            100, 2140, 3000, 255);
    chkShadeHeadings = at(named(new QCheckBox(QStringLiteral("Shade Column Headings"), f), "chkShadeHeadings"), 100,
                          2420, 3000, 255);

    // --- Page ---
    f = fraTab[4];
    auto *numbering = at(new QGroupBox(QStringLiteral("Page Numbering"), f), 60, 40, 4600, 1500);
    optOmitNumbers = at(named(new QRadioButton(QStringLiteral("Omit page numbers"), numbering), "optOmitNumbers"), 100,
                        250, 2200, 255);
    optNumberAfterFirst = at(
        named(new QRadioButton(QStringLiteral("Number pages after first"), numbering), "optNumberAfterFirst"), 100, 520,
        2200, 255);
    optNumberAll = at(named(new QRadioButton(QStringLiteral("Number all pages"), numbering), "optNumberAll"), 100, 790,
                      2200, 255);
    chkAboveTop = at(named(new QCheckBox(QStringLiteral("Print above top margin"), numbering), "chkAboveTop"), 2350,
                     250, 2200, 255);
    chkBelowBottom = at(named(new QCheckBox(QStringLiteral("Print below bottom margin"), numbering), "chkBelowBottom"),
                        2350, 520, 2200, 255);
    chkPageOfPages = at(named(new QCheckBox(QStringLiteral("Format as Page n of n"), numbering), "chkPageOfPages"),
                        2350, 790, 2200, 255);
    at(new QLabel(QStringLiteral("Location"), numbering), 100, 1120, 800, 255);
    cboLocation = at(named(new QComboBox(numbering), "cboLocation"), 950, 1080, 1800, 315);

    auto *margins = at(new QGroupBox(QStringLiteral("Page Margins"), f), 60, 1600, 4600, 1300);
    const char *sides[4] = {"Top", "Bottom", "Left", "Right"};
    const char *boxNames[4] = {"txtMarginTop", "txtMarginBottom", "txtMarginLeft", "txtMarginRight"};
    const char *spinNames[4] = {"spnMarginTop", "spnMarginBottom", "spnMarginLeft", "spnMarginRight"};
    // Fills two columns by two rows: Top at (100, 250), Bottom at (2200, 250), Left at (100, 630)
    // and Right at (2200, 630). The index is the side number that margin() and marginStrip() take,
    // so the three have to agree on the order.
    for (int i = 0; i < 4; ++i) {
        const int left = 100 + (i % 2) * 2100;
        const int top = 250 + (i / 2) * 380;
        at(new QLabel(QString::fromLatin1(sides[i]), margins), left, top + 30, 650, 255);
        txtMargin[i] = at(named(new QLineEdit(margins), boxNames[i]), left + 700, top, 600, 285);
        spnMargin[i] = at(named(new SpinButtons(margins), spinNames[i]), left + 1300, top, 240, 285);
        lblMarginUnit[i] = at(new QLabel(margins), left + 1580, top + 30, 400, 255);
    }
    cmdDefaultMargins = at(named(new QPushButton(QStringLiteral("Default"), margins), "cmdDefaultMargins"), 3400,
                           1000 - 40, 1000, 300);
    cmdDefaultMargins->setToolTip(QStringLiteral("Click to set margins to the printer default values"));

    // --- Fast ---
    f = fraTab[5];
    optWindows = at(named(new QRadioButton(QStringLiteral("Windows"), f), "optWindows"), 100, 60, 1200, 255);
    optDOS = at(named(new QRadioButton(QStringLiteral("DOS"), f), "optDOS"), 1400, 60, 1200, 255);
    auto *printerCaption = at(new QLabel(QStringLiteral("&Default Printer:"), f), 100, 450, 1500, 255);
    cboDefaultPrinter = at(named(new QComboBox(f), "cboDefaultPrinter"), 1650, 420, 2950, 315);
    // Editable, so that a printer name missing from the list can still be typed or shown.
    cboDefaultPrinter->setEditable(true);
    printerCaption->setBuddy(cboDefaultPrinter);
    auto *pagesCaption = at(new QLabel(QStringLiteral("Pages T&o Print:"), f), 100, 850, 1500, 255);
    txtPagesToPrint = at(named(new QLineEdit(f), "txtPagesToPrint"), 1650, 820, 1200, 285);
    pagesCaption->setBuddy(txtPagesToPrint);
    auto *linesCaption = at(new QLabel(QStringLiteral("&Lines Per Page:"), f), 100, 1250, 1500, 255);
    txtLinesPerPage = at(named(new QLineEdit(f), "txtLinesPerPage"), 1650, 1220, 1200, 285);
    linesCaption->setBuddy(txtLinesPerPage);
    auto *bottomCaption = at(new QLabel(QStringLiteral("&Bottom Margin:"), f), 100, 1650, 1500, 255);
    txtDosBottomMargin = at(named(new QLineEdit(f), "txtDosBottomMargin"), 1650, 1620, 1200, 285);
    bottomCaption->setBuddy(txtDosBottomMargin);
    at(new QLabel(QStringLiteral("Enter Pages To Print as '1' or PageRanges  ' 1-10' "), f), 100, 2100, 4500, 255);
    // The starting choice of the pair; printClicked takes the text route only when optDOS is
    // checked.
    optWindows->setChecked(true);

    // --- progress ---
    fraProgress = named(new QFrame(this), "fraProgress");
    prgPrint = named(new QProgressBar(fraProgress), "prgPrint");
    prgPrint->setGeometry(10, 10, 130, 18);
    prgPrint->setValue(0);
    lblProgress = named(new QLabel(fraProgress), "lblProgress");
    lblProgress->setGeometry(10, 32, 130, 18);
    fraProgress->resize(150, 56);
    fraProgress->hide();

    // Has to come after the last box is made, since it covers only the line edits that exist now.
    // The search goes through all levels, so it also finds the edit inside the editable
    // cboDefaultPrinter.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(this);
}

} // namespace tavrin::printing

namespace tavrin::printing {

namespace {

const QString SettingsSection = QStringLiteral("Settings");

// Asked for at each use, so the name in force at that moment decides where settings are read and
// written.
QString appName()
{
    return shell::globalSettings().SettingsAppName;
}

// The whole number at the start of a box, as the text print reads its boxes: leading blanks
// passed over, then digits; none gives 0.
int leadingNumber(const QString &text)
{
    // Wider than int, so that one more digit on a value near the int limit can be computed first
    // and compared afterwards; a number too large is returned as the largest int.
    qint64 value = 0;
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    // isDigit also accepts the digits of other scripts, for which subtracting '0' would give
    // nonsense, hence the test for plain ASCII. Reading stops at the first other character: "
    // 12-15" gives 12.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return int(value);
}

// "###.0" below the limit, "##,###.0" from it on (decimals 1), or with 2 decimals.
QString sizeText(double value, int decimals, double groupFrom)
{
    QString text = QString::number(value, 'f', decimals);
    if (value >= groupFrom) {
        // Works back from the decimal point in threes: "1234.5" has its point at 4, so one comma
        // goes in at 1 and gives "1,234.5". Stopping above 0 keeps a comma from landing in front
        // of the first digit, as with "150.00".
        const int point = text.indexOf(QLatin1Char('.'));
        for (int i = point - 3; i > 0; i -= 3)
            text.insert(i, QLatin1Char(','));
    }
    return text;
}

void setBoxEnabled(QLineEdit *box, SpinButtons *spin, bool enabled)
{
    box->setEnabled(enabled);
    spin->setEnabled(enabled);
}

} // namespace

// Puts a failed engine step to the user and turns the button into the engine's answer. Whatever is
// neither Retry nor Ignore counts as Abort, so an unexpected result stops the step rather than
// repeating it.
GridPrintPrompts::StepAnswer GridPrintBoxes::stepFailed(const std::exception &error, const QString &routine)
{
    switch (ui::MsgBox(GridPrinter::unexpectedErrorText(shell::ErrorText(error), routine),
                       ui::MsgAbortRetryIgnore | ui::MsgExclamation, QStringLiteral("Unexpected Error"))) {
    case ui::MsgResult::Retry: return StepAnswer::Retry;
    case ui::MsgResult::Ignore: return StepAnswer::Ignore;
    default: return StepAnswer::Abort;
    }
}

void GridPrintBoxes::layoutRefused(const QString &title, const QStringList &lines)
{
    ui::MsgBox(lines.join(QLatin1Char('\n')), ui::MsgOkOnly | ui::MsgCritical, title);
}

// Returns true only for a clear Yes; any other result keeps the repeat.
bool GridPrintBoxes::dropRepeat(const QString &title, const QStringList &lines)
{
    return ui::MsgBox(lines.join(QLatin1Char('\n')), ui::MsgYesNo | ui::MsgInformation, title) == ui::MsgResult::Yes;
}

// The order matters: controls are built before they are styled and filled, handlers are connected
// after the filling so that it does not reach the engine, and the engine learns of the window
// last, when it is complete.
frmprintManager::frmprintManager(GridPrinter &engine, QWidget *parent) : QWidget(parent, Qt::Dialog), m_engine(engine)
{
    buildControls();
    shell::StyleForm(this);

    m_filling = true;
    // The index in this list is the engine's numberPlace, 0 for Top Right up to 5 for Bottom
    // Right; optionsPrepared clamps to that same range.
    const char *places[6] = {"Top Right", "Top Centre", "Top Left", "Bottom Left", "Bottom Centre", "Bottom Right"};
    for (const char *place : places)
        cboLocation->addItem(QString::fromLatin1(place));
    cboLocation->setCurrentIndex(0);

    if (cboDefaultPrinter->count() <= 1)
        cboDefaultPrinter->addItems(print::printService().printerNames());
    // The text print settings are kept as text and used as they stand, with 5 and 59 for a user
    // who has none stored. They become numbers only in printDos.
    txtDosBottomMargin->setText(
        sys::GetSetting(appName(), SettingsSection, QStringLiteral("BottomMargin"), QStringLiteral("5")));
    txtLinesPerPage->setText(
        sys::GetSetting(appName(), SettingsSection, QStringLiteral("LinesPerPage"), QStringLiteral("59")));
    cboDefaultPrinter->setCurrentText(m_engine.printer().deviceName());
    m_filling = false;

    connectHandlers();
    if (cboDefaultPrinter->isEnabled() && cboDefaultPrinter->isVisible())
        cboDefaultPrinter->setFocus();
    else
        optWindows->setFocus();

    // Divided by a plain 15, without LayoutScale, because these are measures of the real screen
    // and not places in the design. The lower limit of 0 keeps the top left corner on the screen
    // when the window is larger than the area.
    move(std::max(0, (int(shell::ScreenWidthTwips() / 15) - width()) / 2),
         std::max(0, (int(shell::AvailableClientHeight() / 15) - height()) / 2));

    // The engine now holds the addresses of this window and of its member m_boxes, so both must be
    // taken back before the window goes, which the destructor does.
    m_engine.window = this;
    m_engine.prompts = &m_boxes;
}

// Takes back only what is still its own: if another window has registered with the engine in the
// meantime, its pointers are left alone.
frmprintManager::~frmprintManager()
{
    if (m_engine.window == this)
        m_engine.window = nullptr;
    if (m_engine.prompts == &m_boxes)
        m_engine.prompts = nullptr;
}

bool frmprintManager::isShown() const
{
    return isVisible();
}

// Shows the window and returns once it has been hidden, whether by Print, Cancel or closing. There
// is no result; a cancel shows in the engine's printCancelled.
void frmprintManager::runModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
    QEventLoop loop;
    // Points at a local variable, so it is valid only while this call runs and is cleared before
    // returning.
    m_loop = &loop;
    // If the window was already put away before m_loop was set, hideEvent had no loop to quit;
    // entering it now would wait for a hide that has already happened.
    if (isVisible())
        loop.exec();
    m_loop = nullptr;
}

// The place where runModal's wait is ended, whichever button or call hid the window. Outside
// runModal m_loop is null, so hiding the progress display does nothing more here.
void frmprintManager::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_loop)
        m_loop->quit();
}

// Takes the window away from outside. The flag is set even if the window is not visible; a visible
// one is closed and so goes through closeEvent, which marks the print as cancelled.
void frmprintManager::Withdraw()
{
    m_withdrawn = true;
    // A window already put away may still be printing what the user asked for: that job goes on.
    if (isVisible())
        close();
}

// Closing counts as cancelling. Print and Cancel hide the window instead, so they do not come
// through here and neither save the text print settings nor reset the title font.
void frmprintManager::closeEvent(QCloseEvent *event)
{
    m_engine.printCancelled = true;
    saveFastSettings();
    // A title font the user picked lasts only until the window is closed. It must survive a mere
    // hide, because the job that follows Print still needs it.
    m_engine.titleFont = print::SurfaceFont();
    QWidget::closeEvent(event);
}

void frmprintManager::saveFastSettings()
{
    // Each value is tried even when an earlier one could not be written; the user hears of it.
    bool saved = sys::SaveSetting(appName(), SettingsSection, QStringLiteral("PrinterName"),
                                  cboDefaultPrinter->currentText());
    // The call stands before "&& saved" on purpose: the other way round, an earlier failure would
    // skip the write.
    saved = sys::SaveSetting(appName(), SettingsSection, QStringLiteral("BottomMargin"), txtDosBottomMargin->text())
        && saved;
    saved = sys::SaveSetting(appName(), SettingsSection, QStringLiteral("LinesPerPage"), txtLinesPerPage->text())
        && saved;
    if (!saved)
        ui::MsgBox(QStringLiteral("The text print settings could not be saved."), ui::MsgExclamation,
                   QStringLiteral("Print Options"));
}

// Swaps the visible frame for the one of the new tab. A tab bar reports -1 when it has no current
// tab, which the range test drops before it can index fraTab.
void frmprintManager::chooseTab(int index)
{
    if (index < 0 || index >= 6)
        return;
    fraTab[m_shownTab]->hide();
    fraTab[index]->setGeometry(px(TabStripLeft), px(FrameTop), px(FrameWidth), px(FrameHeight));
    fraTab[index]->show();
    // Remembered so that the next change hides the right frame and endProgress can bring this one
    // back.
    m_shownTab = index;
}

// With several pages up on a sheet the count is the number of sheets asked for, so 3 up on 2 pages
// gives 2. Otherwise it is the requested grid of sheets, 2 wide by 3 high giving 6.
int frmprintManager::sheetsToPrint() const
{
    if (optSections->isChecked())
        return m_engine.props.requestSectionsHigh;
    return m_engine.requestedWide * m_engine.requestedHigh;
}

// --- filling from the engine --------------------------------------------------------------

void frmprintManager::optionsPrepared()
{
    m_filling = true;
    const QList<QWidget *> all = findChildren<QWidget *>();
    // QSignalBlocker cannot be copied, which a QList needs of its elements, so the list holds
    // shared pointers. Clearing the list releases the blocks.
    QList<std::shared_ptr<QSignalBlocker>> blockers;
    for (QWidget *w : all)
        blockers << std::make_shared<QSignalBlocker>(w);

    GridPrinter &e = m_engine;
    const OptionChoices &c = e.choices;

    // Comes first because it may change the engine's printer, on which the paper sizes and the
    // margins shown further down depend.
    FillPrinterList();

    // In an exclusive group, setChecked(false) on the chosen button is ignored; it is cleared when
    // another one is set to true. The three calls therefore work in any order, as long as one of
    // them matches the mode.
    optFullSize->setChecked(c.mode == OptionChoices::FullSize);
    optScaleToFit->setChecked(c.mode == OptionChoices::ScaleToFit);
    optSections->setChecked(c.mode == OptionChoices::NUp);
    optSections->setVisible(c.nUpOffered);
    linSections->setVisible(c.nUpOffered);
    txtWide->setText(QString::number(c.sheetsWide));
    txtHigh->setText(QString::number(c.sheetsHigh));
    const bool boxes = c.mode == OptionChoices::ScaleToFit;
    setBoxEnabled(txtWide, spnWide, boxes);
    setBoxEnabled(txtHigh, spnHigh, boxes);

    optAll->setChecked(c.range == OptionChoices::All);
    optSelection->setChecked(c.range == OptionChoices::Selection);
    optPages->setChecked(c.range == OptionChoices::Pages);
    optSelection->setEnabled(c.selectionOffered);
    txtPages->setText(c.pagesText);
    txtPages->setEnabled(c.pagesBoxEnabled);

    const HeadingLayout &h = e.headingLayout;
    // A placement outside 0 to 4 would match no button and leave the previous choice standing.
    for (int i = 0; i < 5; ++i)
        optTitlePlace[i]->setChecked(h.titlePlacement == i);
    for (int i = 0; i < 3; ++i)
        optJustify[i]->setChecked(h.titleJustify == i);
    txtTitle->setText(e.props.reportTitle);
    // A QFont needs a point size above zero, and this constructor takes whole points, so 8.25 is
    // shown as 8. The engine's own font keeps its exact size.
    QFont titleFont(e.titleFont.name, qMax(1, qRound(e.titleFont.size)));
    titleFont.setBold(e.titleFont.bold);
    titleFont.setItalic(e.titleFont.italic);
    titleFont.setUnderline(e.titleFont.underline);
    titleFont.setStrikeOut(e.titleFont.strikeOut);
    txtTitle->setFont(titleFont);
    for (QWidget *w : {static_cast<QWidget *>(txtTitle), static_cast<QWidget *>(cmdFont)})
        w->setEnabled(c.titleOptionsEnabled);
    for (QRadioButton *b : optTitlePlace)
        b->setEnabled(c.titleOptionsEnabled);
    for (QRadioButton *b : optJustify)
        b->setEnabled(c.titleOptionsEnabled);
    chkColumnHeadings->setVisible(c.repeatHeadingsVisible);
    chkColumnHeadings->setChecked(h.repeatColumnHeadings);
    chkRowCaptions->setVisible(c.repeatRowCaptionsVisible);
    chkRowCaptions->setChecked(e.repeatRowCaptions);

    for (QCheckBox *b :
         {chkCellGraphics, chkBackColours, chkTextColours, chkGridLines, chkGridLineColours, chkShadeHeadings})
        b->setEnabled(c.effectOptionsEnabled);
    chkCellGraphics->setChecked(e.props.printCellImages);
    chkBackColours->setChecked(e.backgroundColours);
    chkTextColours->setChecked(e.textColours);
    chkGridLines->setChecked(e.gridLines);
    chkGridLineColours->setChecked(e.gridLineColours);
    // Line colours can be chosen only while grid lines are printed; the handler of chkGridLines
    // keeps to the same rule.
    chkGridLineColours->setEnabled(c.effectOptionsEnabled && e.gridLines);
    chkShadeHeadings->setChecked(e.shadeHeadings);
    // Heading shading is offered only without background colours, the same exclusion the
    // chkBackColours handler applies.
    chkShadeHeadings->setEnabled(c.effectOptionsEnabled && c.shadeHeadingsEnabled && !e.backgroundColours);
    fraMerged->setVisible(c.mergeFrameVisible);
    fraMerged->setEnabled(c.mergeOptionsEnabled);
    optMergeWithin->setChecked(!e.mergeAcrossBreaks);
    optMergeAcross->setChecked(e.mergeAcrossBreaks);
    chkShowProgress->setChecked(e.props.showProgress);

    optOmitNumbers->setChecked(e.numberingMode == 0);
    optNumberAfterFirst->setChecked(e.numberingMode == 1);
    optNumberAll->setChecked(e.numberingMode == 2);
    cboLocation->setCurrentIndex(qBound(0, e.numberPlace, 5));
    chkPageOfPages->setChecked(e.pageOfPages);
    for (QWidget *w : std::initializer_list<QWidget *>{optOmitNumbers, optNumberAfterFirst, optNumberAll, cboLocation,
                                                       chkPageOfPages})
        w->setEnabled(c.numberingOptionsEnabled);

    // The margin bands are offered by the margins; a band asked for stays only where it is.
    const bool above = e.aboveTopMargin;
    const bool below = e.belowBottomMargin;
    ShowPaperInfo();
    chkAboveTop->setChecked(above && chkAboveTop->isEnabled());
    chkBelowBottom->setChecked(below && chkBelowBottom->isEnabled());
    e.aboveTopMargin = chkAboveTop->isChecked();
    e.belowBottomMargin = chkBelowBottom->isChecked();
    // Done after ShowPaperInfo, which may just have enabled the two boxes on the strength of the
    // margins alone.
    if (!c.numberingOptionsEnabled) {
        chkAboveTop->setEnabled(false);
        chkBelowBottom->setEnabled(false);
    }

    // From here m_filling is the only general guard. chooseTab does not test it, so the tab bar is
    // blocked by hand and the frames are switched directly below.
    blockers.clear();
    tabOptions->blockSignals(true);
    tabOptions->setCurrentIndex(0);
    tabOptions->blockSignals(false);
    for (int i = 0; i < 6; ++i)
        fraTab[i]->setVisible(i == 0);
    m_shownTab = 0;
    m_filling = false;
}

// Lists the printers and settles which one the engine uses. The setPrinter property may be a
// position in the list, counted from 0, or a name; a position out of range or a name without a
// match leaves the printer as it was.
void frmprintManager::FillPrinterList()
{
    print::PrinterPage &printer = m_engine.printer();
    const QStringList names = print::printService().printerNames();
    cboPrinter->clear();
    cboPrinter->addItems(names);

    const QVariant &wanted = m_engine.props.setPrinter;
    if (wanted.isValid() && !wanted.isNull()) {
        bool isNumber = false;
        const int index = wanted.toInt(&isNumber);
        // A string such as "2" would also convert to a number. The type test keeps a printer whose
        // name consists of digits from being taken for a position.
        if (isNumber && wanted.typeId() != QMetaType::QString) {
            if (index >= 0 && index < names.size())
                printer.setDeviceName(names.at(index));
        } else {
            // CUPS printers have no port: a name is matched by the printer's name alone, the
            // last match standing.
            const QString text = wanted.toString().trimmed().toUpper();
            for (const QString &name : names)
                if (name.trimmed().toUpper() == text)
                    printer.setDeviceName(name);
        }
    }
    // Read back from the printer instead of using the wanted name, which may have matched nothing.
    const QString current = printer.deviceName();
    const int at = cboPrinter->findText(current);
    if (at >= 0)
        cboPrinter->setCurrentIndex(at);
    else {
        // A printer missing from the list is added at the end, so that the box shows the one
        // really in use.
        cboPrinter->addItem(current);
        cboPrinter->setCurrentIndex(cboPrinter->count() - 1);
    }
    // Has to follow the choice of printer, since the paper list belongs to the printer.
    FillPaperSizes();
    pnlPrinter->setText(current);
}

// Refills the paper list for the current printer and selects its paper. If no entry carries the
// printer's code, or the code is -1, the box is left with nothing selected instead of suggesting a
// wrong size.
void frmprintManager::FillPaperSizes()
{
    const QSignalBlocker block(cboPaperSize);
    cboPaperSize->clear();
    const QList<print::PaperEntry> papers = m_engine.printer().papers();
    const int code = m_engine.printer().paperCode();
    int chosen = -1;
    for (const print::PaperEntry &paper : papers) {
        // The code goes along as item data; the handler of this box and ReadPaperInfo both look
        // papers up by it.
        cboPaperSize->addItem(paper.name, paper.code);
        if (chosen < 0 && paper.code == code && code != -1)
            chosen = cboPaperSize->count() - 1;
    }
    cboPaperSize->setCurrentIndex(chosen);
}

} // namespace tavrin::printing

namespace tavrin::printing {

// --- paper and margins --------------------------------------------------------------------

void frmprintManager::ReadPaperInfo()
{
    print::PrinterPage &printer = m_engine.printer();
    PaperInfo &info = m_engine.paperInfo;
    info.measureSystem = print::localeMeasureSystem();
    const int code = printer.paperCode();
    info.name = print::windowsPaperName(code);
    if (info.name.isEmpty()) {
        info.name = QStringLiteral("Unknown");
        for (int i = 0; i < cboPaperSize->count(); ++i)
            if (cboPaperSize->itemData(i).toInt() == code && code != -1)
                info.name = cboPaperSize->itemText(i);
    }
    // Portrait whatever the orientation, without turning the printer round to read it.
    double width = printer.fullWidth();
    double height = printer.fullHeight();
    // The smaller measure is taken as the width, so a landscape sheet is described by the same
    // figures as an upright one.
    if (width > height)
        std::swap(width, height);
    // Sizes arrive in twips. A sheet 11907 wide is 11907 / 56.7 = 210 mm, and one 12240 wide is
    // 12240 / 1440 = 8.5 inches.
    const double unit = info.measureSystem == 1 ? print::TwipsPerInch : 56.7;
    info.width = width / unit;
    info.height = height / unit;
}

// Refreshes everything that depends on the printer page. The page is read first, because margins
// are held against its strips; the paper's name and size come next, because the picture's caption
// uses the name.
void frmprintManager::ShowPaperInfo()
{
    m_engine.readPrinterPage();
    ReadPaperInfo();
    const PaperInfo &info = m_engine.paperInfo;
    const bool us = info.measureSystem == 1;
    for (QLabel *label : lblMarginUnit)
        label->setText(us ? QStringLiteral("In") : QStringLiteral("mm"));
    if (us) {
        lblPaperWidth->setText(sizeText(info.width, 2, 100) + QStringLiteral(" in Wide"));
        lblPaperHeight->setText(sizeText(info.height, 2, 100) + QStringLiteral(" in High"));
    } else {
        lblPaperWidth->setText(sizeText(info.width, 1, 1000) + QStringLiteral(" mm Wide"));
        lblPaperHeight->setText(sizeText(info.height, 1, 1000) + QStringLiteral(" mm High"));
    }
    txtCopies->setText(QString::number(m_engine.props.printCopies));
    pnlCopies->setText(QStringLiteral("Copies: ") + txtCopies->text());
    ShowMargins();
    LocatePaperImage();
}

// Draws the sheet to scale beside the orientation buttons and brings those buttons and the caption
// into line with the printer.
void frmprintManager::LocatePaperImage()
{
    m_engine.runStep(QStringLiteral("in Sub:P001:LocatePaperImage"), false, [this] {
        print::PrinterPage &printer = m_engine.printer();
        const double widthMm = printer.fullWidth() / 56.7;
        const double heightMm = printer.fullHeight() / 56.7;
        const double longer = std::max(widthMm, heightMm);
        // The longer side is always drawn about 956 twips long. For A4, 210 by 297 mm, the factor
        // is 956 / 297, about 3.22, which makes the short side 675. A size of zero gives scale 0
        // instead of a division by zero.
        const double scale = longer > 0 ? 956 / longer : 0;
        const int w = int(widthMm * scale);
        const int h = int(heightMm * scale);
        // Measured in pixels but needed in twips, as at() multiplies by the layout factor again.
        const int frameWidth = twipsOf(fraPaperSize->width());
        // 1275 is the design height of the paper frame. Two thirds of the spare height go above
        // the picture: a landscape A4 sheet 675 high starts at (1275 - 675) / 3 * 2 = 400.
        const int top = (1275 - h) / 3 * 2;
        at(picPaper, frameWidth * 3 / 4 - w / 2, top, w, h);

        // Setting the buttons fires their toggled handlers. Without this flag they would call
        // setOrientation, which leads through ShowPaperInfo back to this method.
        m_orientationBusy = true;
        const bool landscape = printer.orientation() == 2;
        optLandscape->setChecked(landscape);
        optPortrait->setChecked(!landscape);
        m_orientationBusy = false;
        lblPaperCaption->setText(m_engine.paperInfo.name
                                 + (landscape ? QStringLiteral(" Landscape") : QStringLiteral(" Portrait")));
        // The label must take the size of its new text before it is measured for centring under
        // the picture.
        lblPaperCaption->adjustSize();
        const int captionWidth = twipsOf(lblPaperCaption->width());
        const int captionHeight = twipsOf(lblPaperCaption->height());
        at(lblPaperCaption, frameWidth * 3 / 4 - captionWidth / 2, top + h + 30, captionWidth, captionHeight);
    });
}

// The edge of the sheet on the given side as kept in printerPage, used as the smallest margin
// allowed there. Sides are numbered 0 top, 1 bottom, 2 left, and anything else right.
double frmprintManager::marginStrip(int side) const
{
    const PageFrame &p = m_engine.printerPage;
    switch (side) {
    case 0: return p.top;
    case 1: return p.bottom;
    case 2: return p.left;
    default: return p.right;
    }
}

// Returns a reference into the engine's pageMargins, so assigning to the result changes the engine
// at once. The side numbers are those of marginStrip.
double &frmprintManager::margin(int side)
{
    PageFrame &m = m_engine.pageMargins;
    switch (side) {
    case 0: return m.top;
    case 1: return m.bottom;
    case 2: return m.left;
    default: return m.right;
    }
}

// Inches with two decimals, or whole millimetres: 720 twips read "0.50", and 567 twips read "10".
// The text is rounded, so reading it back need not give the same twips.
QString frmprintManager::marginText(double twips) const
{
    if (usMeasure())
        return QString::number(twips / print::TwipsPerInch, 'f', 2);
    return QString::number(qRound(twips / 56.7));
}

// The height of one line in the grid's font, used by ShowMargins to judge whether a page number
// fits outside the margin. With no grid the surface keeps its own font.
double frmprintManager::heightOfP() const
{
    print::RecordingSurface measure;
    if (m_engine.grid)
        measure.setFont(m_engine.grid->font());
    return measure.textHeight(QStringLiteral("P"));
}

// Rewrites the four boxes from the engine and decides afresh whether page numbers may stand in the
// top or bottom margin. Every call clears both of those choices, in the window and in the engine,
// so a caller that wants to keep them has to save them first.
void frmprintManager::ShowMargins()
{
    for (int side = 0; side < 4; ++side)
        txtMargin[side]->setText(marginText(margin(side)));
    // Keeps the clearing below from running the toggled handlers, which would write to the engine
    // on their own.
    const QSignalBlocker blockBelow(chkBelowBottom);
    const QSignalBlocker blockAbove(chkAboveTop);
    chkBelowBottom->setEnabled(false);
    chkAboveTop->setEnabled(false);
    chkBelowBottom->setChecked(false);
    chkAboveTop->setChecked(false);
    m_engine.belowBottomMargin = false;
    m_engine.aboveTopMargin = false;
    const double p = heightOfP();
    // The margin must exceed the printer's own strip by more than one line of text: with a strip
    // of 200 and a line of 240 twips, it has to be larger than 440.
    if (m_engine.pageMargins.bottom > m_engine.printerPage.bottom + p) {
        chkBelowBottom->setEnabled(true);
        m_engine.belowBottomMargin = chkBelowBottom->isChecked();
    }
    if (m_engine.pageMargins.top > m_engine.printerPage.top + p) {
        chkAboveTop->setEnabled(true);
        m_engine.aboveTopMargin = chkAboveTop->isChecked();
    }
}

// Takes a typed margin when its box loses focus. Text that is not a number, or a value inside the
// printer's strip, becomes the strip itself, and the boxes are then rewritten to show it.
void frmprintManager::ApplyMarginBox(int side)
{
    // A reference into the engine, which is why the old value is copied on the next line before
    // anything is assigned.
    double &value = margin(side);
    const double before = value;
    bool isNumber = false;
    const double typed = txtMargin[side]->text().trimmed().toDouble(&isNumber);
    if (!isNumber) {
        value = marginStrip(side);
        ShowMargins();
    } else {
        value = typed * (usMeasure() ? print::TwipsPerInch : 56.7);
        if (value < marginStrip(side)) {
            value = marginStrip(side);
            ShowMargins();
        }
    }
    // Leaving a box untouched can still shift the value through rounding: 500 twips show as 9 mm
    // and come back as 510.3. A change of up to 25 twips is not worth a new count, so the flag set
    // when the box got focus is simply dropped.
    if (std::abs(value - before) > 25)
        m_engine.countPages(true);
    else
        m_engine.recountNeeded = false;
}

// Moves a margin by one engine step and marks the margins as custom. It does not count pages, so
// repeated clicks stay quick; the count follows when focus leaves the arrows.
void frmprintManager::stepMargin(int side, bool up)
{
    double &value = margin(side);
    const double strip = marginStrip(side);
    const double step = m_engine.marginStep;
    const double printable = side < 2 ? m_engine.printerPage.height : m_engine.printerPage.width;
    if (up) {
        if (value < strip + printable + step)
            value += step;
    } else if (value > strip + step) {
        // Taken only when a full step fits above the strip; otherwise the margin lands on the
        // strip exactly. With a strip of 200 and a step of 50, 230 goes to 200 and not to 180.
        value -= step;
    } else {
        value = strip;
    }
    m_engine.pageMargins.custom = true;
    ShowMargins();
}

// Takes 1 for portrait and 2 for landscape, then has everything that depends on the shape of the
// page worked out again.
void frmprintManager::setOrientation(int orientation)
{
    m_orientationBusy = true;
    m_engine.printer().setOrientation(orientation);
    m_orientationBusy = false;
    afterOrientation();
}

// The new page has to be read before the count, which depends on it, and shown last. Handling
// pending events first lets the click appear on screen before the longer work, but other handlers
// may run at that point too.
void frmprintManager::afterOrientation()
{
    QCoreApplication::processEvents();
    m_engine.readPrinterPage();
    m_engine.countPages(true);
    ShowPaperInfo();
}

// --- the count -----------------------------------------------------------------------------

void frmprintManager::showPageCount()
{
    GridPrinter &e = m_engine;
    lblSheetsWide->setText(QStringLiteral("%1 Sheets Wide").arg(e.pagesWide));
    lblSheetsHigh->setText(QStringLiteral("%1 Sheets High").arg(e.pagesHigh));
    cmdPrint->setEnabled(e.pagesWide > 0 && e.pagesHigh > 0);

    // The mode buttons may be switched below, and sheetsModeChosen must not run halfway through
    // this update.
    const QSignalBlocker blockFull(optFullSize);
    const QSignalBlocker blockScale(optScaleToFit);
    const QSignalBlocker blockSections(optSections);
    // A single sheet leaves nothing to scale and no progress worth showing, so the mode is forced
    // to full size and the progress option is switched off in the engine as well.
    if (e.pagesWide == 1 && e.pagesHigh == 1) {
        optFullSize->setChecked(true);
        optScaleToFit->setEnabled(false);
        chkShowProgress->hide();
        chkShowProgress->setChecked(false);
        e.props.showProgress = false;
        setBoxEnabled(txtWide, spnWide, false);
        setBoxEnabled(txtHigh, spnHigh, false);
    } else {
        optScaleToFit->setEnabled(true);
        if (chkShowProgress->isEnabled())
            chkShowProgress->show();
    }

    // At full size the request simply follows the count. Otherwise a request larger than the new
    // count is replaced by one sheet wide and the full height: 3 by 2 becomes 1 by 2 when the
    // count drops to 2 by 2. The same start is used before the window is visible, unless setPages
    // is set.
    if (optFullSize->isChecked()) {
        e.requestedWide = e.pagesWide;
        e.requestedHigh = e.pagesHigh;
        txtWide->setText(QString::number(e.pagesWide));
        txtHigh->setText(QString::number(e.pagesHigh));
        e.choices.mode = OptionChoices::FullSize;
    } else if (e.pagesWide < txtWide->text().toInt() || e.pagesHigh < txtHigh->text().toInt()
               || (!isVisible() && !e.props.setPages)) {
        txtWide->setText(QStringLiteral("1"));
        txtHigh->setText(QString::number(e.pagesHigh));
        e.requestedWide = 1;
        e.requestedHigh = e.pagesHigh;
    }
    e.choices.sheetsWide = txtWide->text().toInt();
    e.choices.sheetsHigh = txtHigh->text().toInt();

    // Picking single pages makes sense only with at least two sheets in one direction.
    optPages->setEnabled(e.pagesWide >= 2 || e.pagesHigh >= 2);

    // Several up is offered when more than one section is asked for across and the report is more
    // than one page high. Sections of 3 and 2 give the caption "Print 3 up on 2 pages".
    if (e.props.requestSectionsWide > 1 && e.pagesHigh > 1) {
        QString caption =
            QStringLiteral("&Print %1 up on %2 page").arg(e.props.requestSectionsWide).arg(e.props.requestSectionsHigh);
        if (e.props.requestSectionsHigh > 1)
            caption += QLatin1Char('s');
        optSections->setText(caption);
        optSections->show();
        linSections->show();
        e.choices.nUpOffered = true;
        // The lowest bit of multiColumnPrint selects this mode straight away instead of merely
        // offering it.
        if (e.props.multiColumnPrint & 1) {
            optSections->setChecked(true);
            setBoxEnabled(txtWide, spnWide, false);
            setBoxEnabled(txtHigh, spnHigh, false);
            e.sectionsMode = true;
            e.choices.mode = OptionChoices::NUp;
        }
    } else {
        linSections->hide();
        // A button about to be hidden must not stay the chosen one, so the choice passes to full
        // size.
        if (optSections->isChecked()) {
            optFullSize->setChecked(true);
            e.choices.mode = OptionChoices::FullSize;
        }
        optSections->hide();
        e.choices.nUpOffered = false;
        e.sectionsMode = false;
    }
    // Left to the end because the text depends on the mode buttons and requested sheets settled
    // above.
    ShowPagesToPrint();
}

// Shows "Pages: 3 of 6" when three pages are listed out of six requested sheets. While the list is
// empty, even with Pages chosen, the full number of sheets is shown.
void frmprintManager::ShowPagesToPrint()
{
    QString text = QStringLiteral("Pages: ");
    if (optPages->isChecked() && !m_engine.pageList.isEmpty())
        text += QStringLiteral("%1 of %2")
                    .arg(m_engine.pageList.size())
                    .arg(m_engine.requestedWide * m_engine.requestedHigh);
    else
        text += QString::number(sheetsToPrint());
    pnlPages->setText(text);
}

} // namespace tavrin::printing

namespace tavrin::printing {

// --- handlers -------------------------------------------------------------------------------

void frmprintManager::connectHandlers()
{
    GridPrinter &e = m_engine;
    connect(tabOptions, &QTabBar::currentChanged, this, &frmprintManager::chooseTab);

    // A change of choice toggles two buttons, one off and one on. Reacting only to the one going
    // on makes the handler run once.
    for (QRadioButton *mode : {optFullSize, optScaleToFit, optSections})
        connect(mode, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_filling)
                sheetsModeChosen();
        });
    connect(spnWide, &SpinButtons::up, this, [this] { stepSheets(true, true); });
    connect(spnWide, &SpinButtons::down, this, [this] { stepSheets(true, false); });
    connect(spnHigh, &SpinButtons::up, this, [this] { stepSheets(false, true); });
    connect(spnHigh, &SpinButtons::down, this, [this] { stepSheets(false, false); });

    for (QRadioButton *range : {optAll, optSelection, optPages})
        connect(range, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !quiet())
                rangeChosen();
        });

    connect(optPortrait, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_orientationBusy && !m_filling)
            setOrientation(1);
    });
    connect(optLandscape, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_orientationBusy && !m_filling)
            setOrientation(2);
    });
    // activated comes from the user's choice and not from setCurrentIndex, so refilling the list
    // does not start this. A paper the printer refuses changes nothing in the window.
    connect(cboPaperSize, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const int code = cboPaperSize->itemData(index).toInt(&ok);
        if (ok && code != -1 && m_engine.printer().setPaperCode(code))
            ShowPaperInfo();
    });
    // The printer is switched first, because the paper list, the count and the paper details are
    // all read from it.
    connect(cboPrinter, &QComboBox::activated, this, [this](int index) {
        m_engine.printer().setDeviceName(cboPrinter->itemText(index));
        FillPaperSizes();
        pnlPrinter->setText(m_engine.printer().deviceName());
        m_engine.countPages(true);
        ShowPaperInfo();
    });

    for (int i = 0; i < 5; ++i)
        connect(optTitlePlace[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_filling) {
                m_engine.headingLayout.titlePlacement = i;
                m_engine.countPages(true);
            }
        });
    // Only the value is stored; unlike a change of placement, this asks for no new count.
    for (int i = 0; i < 3; ++i)
        connect(optJustify[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_filling)
                m_engine.headingLayout.titleJustify = i;
        });
    connect(cmdFont, &QPushButton::clicked, this, &frmprintManager::titleFont);
    connect(chkColumnHeadings, &QCheckBox::toggled, this, [this](bool on) {
        m_engine.headingLayout.repeatColumnHeadings = on;
        m_engine.countPages(true);
    });
    connect(chkRowCaptions, &QCheckBox::toggled, this, [this](bool on) {
        m_engine.repeatRowCaptions = on;
        m_engine.countPages(true);
    });

    connect(spnCopies, &SpinButtons::up, this, [this] { stepCopies(true); });
    connect(spnCopies, &SpinButtons::down, this, [this] { stepCopies(false); });
    connect(cmdSetup, &QPushButton::clicked, this, &frmprintManager::printerSetup);

    connect(chkBackColours, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (quiet())
            return;
        e.backgroundColours = on;
        // Background colours and heading shading exclude each other. The shading box keeps its
        // tick while disabled, and the engine is given that tick again below.
        chkShadeHeadings->setEnabled(!on);
        e.shadeHeadings = chkShadeHeadings->isChecked();
    });
    connect(chkTextColours, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (!quiet())
            e.textColours = on;
    });
    connect(chkGridLines, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (quiet())
            return;
        e.gridLines = on;
        chkGridLineColours->setEnabled(on);
        // With grid lines on again, the colour box is usable and its tick is handed to the engine.
        // When they go off, the engine's value is left as it was.
        if (chkGridLineColours->isEnabled())
            e.gridLineColours = chkGridLineColours->isChecked();
    });
    connect(chkGridLineColours, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (!quiet())
            e.gridLineColours = on;
    });
    // Clicking the shading turns it off for good in this window, as it always has.
    connect(chkShadeHeadings, &QCheckBox::clicked, this, [this, &e] {
        if (quiet())
            return;
        e.shadeHeadings = false;
        chkShadeHeadings->setEnabled(false);
    });
    connect(chkCellGraphics, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (quiet())
            return;
        e.props.printCellImages = on;
        // Cell pictures bring proportional compression with them. Turning the pictures off again
        // does not take it back.
        if (on)
            e.props.proportionalCompression = true;
    });
    connect(optMergeWithin, &QRadioButton::toggled, this, [this, &e](bool on) {
        if (on && !quiet())
            e.mergeAcrossBreaks = false;
    });
    connect(optMergeAcross, &QRadioButton::toggled, this, [this, &e](bool on) {
        if (on && !quiet())
            e.mergeAcrossBreaks = true;
    });
    connect(chkShowProgress, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (!quiet())
            e.props.showProgress = on;
    });

    const QRadioButton *numbering[3] = {optOmitNumbers, optNumberAfterFirst, optNumberAll};
    for (int i = 0; i < 3; ++i)
        connect(numbering[i], &QRadioButton::toggled, this, [this, &e, i](bool on) {
            if (on && !m_filling)
                e.numberingMode = i;
        });
    connect(cboLocation, &QComboBox::currentIndexChanged, this, [this, &e](int index) {
        if (!m_filling && index >= 0)
            e.numberPlace = index;
    });
    connect(chkPageOfPages, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (!m_filling)
            e.pageOfPages = on;
    });
    // Page numbers go in one margin band at most. Clearing the other box fires its own handler,
    // which resets its engine flag and stops there because its box is going off.
    connect(chkBelowBottom, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (m_filling)
            return;
        e.belowBottomMargin = on;
        if (on)
            chkAboveTop->setChecked(false);
    });
    connect(chkAboveTop, &QCheckBox::toggled, this, [this, &e](bool on) {
        if (m_filling)
            return;
        e.aboveTopMargin = on;
        if (on)
            chkBelowBottom->setChecked(false);
    });
    for (int side = 0; side < 4; ++side) {
        connect(spnMargin[side], &SpinButtons::up, this, [this, side] { stepMargin(side, true); });
        connect(spnMargin[side], &SpinButtons::down, this, [this, side] { stepMargin(side, false); });
        // The count put off by stepMargin happens here, once focus has left both arrows.
        connect(spnMargin[side], &SpinButtons::left, this, [this] { m_engine.countPages(true); });
        // A second filter on these buttons, besides that of SpinButtons. The window uses it to
        // notice focus coming in, and it passes the event on, so left() still works.
        for (QToolButton *b : {spnMargin[side]->upButton, spnMargin[side]->downButton})
            b->installEventFilter(this);
    }
    // Sets each margin to the printer's own strip, the smallest it can have, and drops the custom
    // mark that stepMargin sets.
    connect(cmdDefaultMargins, &QPushButton::clicked, this, [this, &e] {
        for (int side = 0; side < 4; ++side)
            margin(side) = marginStrip(side);
        e.pageMargins.custom = false;
        ShowMargins();
    });

    connect(cmdPrint, &QPushButton::clicked, this, &frmprintManager::printClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmprintManager::cancelClicked);
}

// Applies the chosen sheet mode to the boxes and the engine. Full size shows the counted sheets
// and locks the boxes, scaling opens them, and several up locks them and leaves their figures as
// they are.
void frmprintManager::sheetsModeChosen()
{
    GridPrinter &e = m_engine;
    if (optFullSize->isChecked()) {
        txtWide->setText(QString::number(e.pagesWide));
        txtHigh->setText(QString::number(e.pagesHigh));
        setBoxEnabled(txtWide, spnWide, false);
        setBoxEnabled(txtHigh, spnHigh, false);
        e.requestedWide = e.pagesWide;
        e.requestedHigh = e.pagesHigh;
        e.sectionsMode = false;
        e.choices.mode = OptionChoices::FullSize;
    } else if (optScaleToFit->isChecked()) {
        setBoxEnabled(txtWide, spnWide, true);
        setBoxEnabled(txtHigh, spnHigh, true);
        // Scaling starts at one sheet wide while the height box keeps its figure: after a full
        // size count of 3 by 4, the request becomes 1 by 4.
        txtWide->setText(QStringLiteral("1"));
        e.requestedWide = txtWide->text().toInt();
        e.requestedHigh = txtHigh->text().toInt();
        e.sectionsMode = false;
        e.choices.mode = OptionChoices::ScaleToFit;
    } else {
        setBoxEnabled(txtWide, spnWide, false);
        setBoxEnabled(txtHigh, spnHigh, false);
        e.sectionsMode = true;
        e.choices.mode = OptionChoices::NUp;
    }
    e.choices.sheetsWide = txtWide->text().toInt();
    e.choices.sheetsHigh = txtHigh->text().toInt();
    ShowPagesToPrint();
}

// Steps the width or the height request between 1 and the counted sheets, since scaling only ever
// means fewer sheets than full size. Text box, request and stored choice are changed together.
void frmprintManager::stepSheets(bool wide, bool up)
{
    QLineEdit *box = wide ? txtWide : txtHigh;
    const int counted = wide ? m_engine.pagesWide : m_engine.pagesHigh;
    // An empty box is given a start for the step: going up from 0 yields 1, and going down from 1
    // stays at 1.
    if (box->text().trimmed().isEmpty())
        box->setText(up ? QStringLiteral("0") : QStringLiteral("1"));
    int value = box->text().toInt();
    if (up && value < counted)
        ++value;
    else if (!up && value > 1)
        --value;
    box->setText(QString::number(value));
    (wide ? m_engine.requestedWide : m_engine.requestedHigh) = value;
    (wide ? m_engine.choices.sheetsWide : m_engine.choices.sheetsHigh) = value;
    ShowPagesToPrint();
}

// Brings a typed sheet count into range when its box loses focus. Empty or unreadable text
// converts to 0 and so becomes 1.
void frmprintManager::applySheetsBox(bool wide)
{
    QLineEdit *box = wide ? txtWide : txtHigh;
    const int counted = wide ? m_engine.pagesWide : m_engine.pagesHigh;
    int value = box->text().trimmed().toInt();
    if (value < 1)
        value = 1;
    // With 4 sheets counted, a typed 9 becomes 4. This test comes second, so the count has the
    // last word.
    if (value > counted)
        value = counted;
    box->setText(QString::number(value));
    (wide ? m_engine.requestedWide : m_engine.requestedHigh) = value;
    (wide ? m_engine.choices.sheetsWide : m_engine.choices.sheetsHigh) = value;
    ShowPagesToPrint();
}

// Passes the chosen range to the engine. All and Selection lead to a new count, while Pages only
// prepares the box; its list is read when the box loses focus.
void frmprintManager::rangeChosen()
{
    GridPrinter &e = m_engine;
    // Closed by default; only the Pages choice with more than one sheet opens it again.
    txtPages->setEnabled(false);
    if (optAll->isChecked()) {
        e.choices.range = OptionChoices::All;
        e.columnWidthSet();
        e.rowHeightSet();
        e.printSelection = false;
        e.pageList.clear();
        e.countPages(true);
    } else if (optSelection->isChecked()) {
        e.choices.range = OptionChoices::Selection;
        e.printSelection = true;
        e.countPages(true);
    } else {
        e.choices.range = OptionChoices::Pages;
        const int sheets = sheetsToPrint();
        if (sheets > 1) {
            // Offers the whole run as a start, "1-6" for six sheets. Giving the box focus means
            // that leaving it will pass the text through ApplyPageList.
            txtPages->setText(QStringLiteral("1-%1").arg(sheets));
            txtPages->setEnabled(true);
            txtPages->setFocus();
        } else {
            txtPages->setText(QStringLiteral("1"));
        }
    }
    // Kept with the engine's choices, from which optionsPrepared restores the box.
    e.choices.pagesBoxEnabled = txtPages->isEnabled();
    e.choices.pagesText = txtPages->text();
}

// Turns the typed pages into the engine's list. The old list goes first, so text that cannot be
// read leaves no list at all instead of the previous one; empty text does the same without a
// message.
void frmprintManager::ApplyPageList()
{
    GridPrinter &e = m_engine;
    e.pageList.clear();
    e.choices.pagesText = txtPages->text();
    if (!txtPages->text().isEmpty()) {
        const std::optional<QList<int>> pages = ParsePageList(txtPages->text());
        if (pages)
            e.pageList = *pages;
        else
            ui::MsgBox(QStringLiteral("Selected page range invalid, please try again."), ui::MsgOkOnly,
                       QStringLiteral("Selected Pages"));
    }
    ShowPagesToPrint();
}

// Lets the user change the title font, starting from the engine's present one. Cancelling the
// dialog leaves both the font and the count alone.
void frmprintManager::titleFont()
{
    print::SurfaceFont &font = m_engine.titleFont;
    QFont initial(font.name, qMax(1, qRound(font.size)));
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    initial.setUnderline(font.underline);
    initial.setStrikeOut(font.strikeOut);
    const std::optional<QFont> chosen = ui::dialogs().font(initial);
    if (!chosen)
        return;
    font.name = chosen->family();
    font.bold = chosen->bold();
    font.italic = chosen->italic();
    // pointSizeF is -1 for a font whose size was set in pixels; the previous size is kept then.
    font.size = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : font.size;
    font.strikeOut = chosen->strikeOut();
    font.underline = chosen->underline();
    txtTitle->setFont(*chosen);
    // A title of another height may take more or less room on the page, so the sheets are counted
    // again.
    m_engine.countPages(true);
}

// Text that is not a number is treated as one copy: up gives 2, down gives 1. Stepping down never
// goes below 1.
void frmprintManager::stepCopies(bool up)
{
    bool isNumber = false;
    int copies = txtCopies->text().trimmed().toInt(&isNumber);
    if (up)
        copies = isNumber ? copies + 1 : 2;
    else
        copies = isNumber && copies > 1 ? copies - 1 : 1;
    txtCopies->setText(QString::number(copies));
    m_engine.props.printCopies = copies;
    pnlCopies->setText(QStringLiteral("Copies: ") + txtCopies->text());
}

// Anything under 1, including text that cannot be read and so converts to 0, is replaced by 1
// before the engine gets it.
void frmprintManager::applyCopiesBox()
{
    if (txtCopies->text().trimmed().toInt() < 1)
        txtCopies->setText(QStringLiteral("1"));
    m_engine.props.printCopies = txtCopies->text().trimmed().toInt();
    pnlCopies->setText(QStringLiteral("Copies: ") + txtCopies->text());
}

// Opens the printer dialog and then rereads everything from the printer, because the user may have
// changed the device, paper, orientation and copies in one go.
void frmprintManager::printerSetup()
{
    m_engine.runStep(QStringLiteral("in Sub:P001:Command1_Click"), false, [this] {
        print::PrinterPage &printer = m_engine.printer();
        // Handed over beforehand so that the dialog opens with the number of copies from the
        // window.
        printer.setCopies(qMax(1, txtCopies->text().toInt()));
        if (!ui::dialogs().printer(printer.printer()))
            return;
        m_engine.props.printCopies = qMax(1, printer.copies());
        m_engine.readPrinterPage();
        m_engine.countPages(true);
        FillPaperSizes();
        const QString name = printer.deviceName();
        const int at = cboPrinter->findText(name);
        if (at >= 0)
            cboPrinter->setCurrentIndex(at);
        pnlPrinter->setText(name);
        ShowPaperInfo();
    });
}

// Prints the grid as text through PrintGridText, using the boxes of the Fast tab. It works only
// for a grid held in a FlexGridPrintable; any other kind, or none, ends here without printing.
void frmprintManager::printDos()
{
    auto *printable = dynamic_cast<FlexGridPrintable *>(m_engine.grid);
    ui::FlexGrid *grid = printable ? &printable->flexGrid() : nullptr;
    if (!grid)
        return;
    const int page = leadingNumber(txtPagesToPrint->text());
    try {
        PrintGridText(*grid, m_engine.props.subHeadings, leadingNumber(txtLinesPerPage->text()),
                      leadingNumber(txtDosBottomMargin->text()), page, page, QString(),
                      cboDefaultPrinter->currentText());
    } catch (const RawPrintFailure &failure) {
        // A box of the window to correct, not an unexpected error to retry.
        shell::ShowUserError(failure);
    }
}

// The text route prints at once and leaves the window open. The other route only checks the
// settings and hides the window, which ends runModal with printCancelled untouched. Each early
// return keeps the window open for another try.
void frmprintManager::printClicked()
{
    if (optDOS->isChecked()) {
        m_engine.runStep(QStringLiteral("in Sub:P001:Command1_Click"), false, [this] { printDos(); });
        return;
    }
    m_engine.runStep(QStringLiteral("in Sub:P001:Command1_Click"), false, [this] {
        GridPrinter &e = m_engine;
        // More than one sheet across is put to the user first; only No stops here.
        if (e.pagesWide > 1
            && ui::MsgBox(QStringLiteral("Number of Columns are more. Pexo Automatically changed print mode to 'Scale "
                                         "to fit'. This may affect your print Quality. Do you want to Proceed anyway"),
                          ui::MsgYesNo + ui::MsgQuestion, QString())
                == ui::MsgResult::No)
            return;
        // Set when a box or arrow that affects the layout got focus and no count has settled it
        // since. The count is brought up to date here, and the user is told if the total has
        // changed; printing then goes on.
        if (e.recountNeeded) {
            const int before = e.pagesWide * e.pagesHigh;
            e.countPages(true);
            if (e.pagesWide * e.pagesHigh != before)
                ui::MsgBox(QStringLiteral("Your last action resulted in a change to the\n"
                                          "total number of pages to be printed.\n"
                                          "Please check your settings before printing"),
                           ui::MsgInformation, QStringLiteral("Page Count Change"));
            e.recountNeeded = false;
        }
        e.scaling = false;
        // Scaling is needed only when fewer sheets are requested than counted in some direction.
        // With a count of 2 by 4, a request of 1 by 4 scales, while 2 by 4 prints at full size.
        if (optScaleToFit->isChecked() && (e.requestedWide < e.pagesWide || e.requestedHigh < e.pagesHigh)) {
            e.scaling = true;
            if (!e.scaledTextReadable()) {
                ui::MsgBox(QStringLiteral("You have elected to scale the print. Unfortunately the\n"
                                          "number of pages you have chosen is too few to allow\n"
                                          "the text to be visible.\n"
                                          "Please adjust the number of pages before proceeding."),
                           ui::MsgInformation, QStringLiteral("Text Font Too Small To Read"));
                return;
            }
        }
        // Hidden, not closed: closeEvent would mark the print as cancelled and throw away the
        // title font.
        hide();
    });
}

// Sets the flag before hiding, so that it is already in place when runModal returns.
void frmprintManager::cancelClicked()
{
    m_engine.printCancelled = true;
    hide();
}

// One filter for the paper picture, the margin arrows and the text boxes. Typed values are applied
// when a box loses focus, not at every key. Events are passed on, except for a key refused in a
// number box.
bool frmprintManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picPaper || watched == lblPaperCaption) {
        // A click on the picture or its caption turns the page round: landscape (2) becomes
        // portrait (1), anything else becomes landscape.
        if (event->type() == QEvent::MouseButtonRelease && !m_orientationBusy)
            setOrientation(m_engine.printer().orientation() == 2 ? 1 : 2);
        return QWidget::eventFilter(watched, event);
    }
    for (int side = 0; side < 4; ++side)
        if (watched == spnMargin[side]->upButton || watched == spnMargin[side]->downButton) {
            // A step may follow, so a count is marked as due in case Print is reached before one
            // has been made.
            if (event->type() == QEvent::FocusIn)
                m_engine.recountNeeded = true;
            return QWidget::eventFilter(watched, event);
        }

    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    // The position in txtMargin is the side number; a box that is not a margin gives 4, one past
    // the end.
    const int marginSide = std::find(std::begin(txtMargin), std::end(txtMargin), box) - std::begin(txtMargin);
    const bool isMargin = marginSide < 4;

    if (event->type() == QEvent::FocusIn) {
        // Put off until the event loop runs again, because the mouse press that brought the focus
        // would otherwise place the cursor afterwards and undo the selection. With the box as
        // context, the call is dropped if the box is gone by then.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        if (box == txtTitle || isMargin)
            m_engine.recountNeeded = true;
    } else if (event->type() == QEvent::FocusOut) {
        if (box == txtWide || box == txtHigh)
            applySheetsBox(box == txtWide);
        else if (box == txtPages)
            ApplyPageList();
        else if (box == txtCopies)
            applyCopiesBox();
        else if (isMargin)
            ApplyMarginBox(marginSide);
        else if (box == txtTitle) {
            m_engine.props.reportTitle = txtTitle->text();
            m_engine.countPages(true);
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only printable characters are checked, so Tab, Backspace, Delete and key shortcuts get
        // through. The title takes any text.
        if (box != txtTitle && text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127) {
            // Besides digits, a margin in inches needs the decimal point, and the page list needs
            // the comma and dash that ParsePageList reads. Millimetre margins are whole numbers
            // and get no extra.
            QString extra;
            if (isMargin && usMeasure())
                extra = QStringLiteral(".");
            else if (box == txtPages)
                extra = QStringLiteral(",-");
            const bool numberBox = box == txtWide || box == txtHigh || box == txtCopies || isMargin || box == txtPages;
            // Returning true swallows the key before the box sees it. Pasted text does not come
            // this way, which is why the methods run on focus loss still check the value.
            if (numberBox && GridPrinter::numericOnly(text.at(0).unicode(), extra) == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- progress --------------------------------------------------------------------------------

void frmprintManager::beginProgress(int sheets)
{
    setWindowTitle(QStringLiteral("Print Progress"));
    for (QWidget *w : std::initializer_list<QWidget *>{tabOptions, chkShowProgress, cmdCancel, cmdPrint, statusBar})
        w->hide();
    for (QFrame *frame : fraTab)
        frame->hide();
    setFixedSize(px(2500), px(1200));
    // Centred after the resize, since it uses the new size: 225 by 108 pixels around a frame of
    // 150 by 56 puts it at 37, 26.
    fraProgress->move((width() - fraProgress->width()) / 2, (height() - fraProgress->height()) / 2);
    fraProgress->show();
    // A progress bar whose minimum and maximum are both 0 turns into a busy indicator, so the
    // maximum is at least 1.
    prgPrint->setMaximum(qMax(1, sheets));
    prgPrint->setValue(0);
    lblProgress->clear();
    // The display should not take focus from the window the user is working in. Qt applies a
    // changed modality only when a window is next shown, so both settings come before show().
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowModality(Qt::NonModal);
    show();
}

// Expects the sheet to lie within the maximum set by beginProgress; QProgressBar ignores a value
// outside its range, and the bar would stand still while the text went on.
void frmprintManager::showProgress(int sheet, int sheets)
{
    prgPrint->setValue(sheet);
    lblProgress->setText(QStringLiteral("Printing Page %1 of %2").arg(sheet).arg(sheets));
}

// Undoes beginProgress. The window is hidden first, so the controls called back below are only
// marked as visible and appear when the window is next shown.
void frmprintManager::endProgress()
{
    hide();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    fraProgress->hide();
    setWindowTitle(QStringLiteral("Print Options"));
    setFixedSize(px(TabStripWidth + 100), px(4860));
    for (QWidget *w : std::initializer_list<QWidget *>{tabOptions, cmdCancel, cmdPrint, statusBar})
        w->show();
    // Left out of the list above because it depends on the count: as in showPageCount, a single
    // sheet offers no progress display.
    chkShowProgress->setVisible(m_engine.pagesWide * m_engine.pagesHigh != 1);
    // Only the frame of the remembered tab comes back; the other five stay hidden as chooseTab
    // expects.
    fraTab[m_shownTab]->show();
}

} // namespace tavrin::printing
