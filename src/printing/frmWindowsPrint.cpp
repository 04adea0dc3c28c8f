/*
 * Runs the design and preview window for graphical voucher prints. The template lives in tpl: the
 * tree and property frame edit one element's record at a time, and settingsFromBoxes copies the
 * page settings out of the boxes before a draw, save, export or load. Loading goes the other way,
 * from tpl to the boxes and tree ticks, and ends with an element selected. Redraws go through
 * cmdApply_Click, which rebuilds the page pictures with SetPages and has DrawWindowsDocument paint
 * them. Program changes to tabs and tree are made under signal blockers, so they don't start the
 * handlers meant for the user.
 */
#include "printing/frmWindowsPrint.h"

#include "printing/DefaultTemplates.h"
#include "printing/PrintData.h"
#include "printing/PrintSchemeStore.h"

#include "shell/AppContext.h"
#include "shell/HotKeys.h"
#include "shell/UserAction.h"
#include "shell/frmPassword.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/WaitCursor.h"

#include "platform/sys/Paths.h"
#include "platform/text/Windows1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tavrin::printing {

namespace {

using shell::Named;
using shell::NamedButton;

// Tree items carry their index in tpl.tree().nodes under this role. nodeItem, isItemDetails and
// showNode rely on it to get from an item to its record, so the tree has to be rebuilt whenever
// the node list changes.
constexpr int NodeRole = Qt::UserRole;
// The colour of the page in the design view.
constexpr qint64 DesignBackground = 12448481;

const QString ZoomQuestion = QStringLiteral(
    "The Modifications can be done only at 100%. Do you want to change Zoom Mode to 100%");
const QString ClosePreviewQuestion = QStringLiteral("Are you sure to close Print Preview");
const QString RestoreQuestion = QStringLiteral("This will clear all current schemes and default scheme will be loaded");
const QString DeleteCurrentQuestion = QStringLiteral("Do you want to delete current print scheme?");
const QString DeleteQuestion = QStringLiteral("Are you sure to Delete this Print Scheme");
const QString SchemeFileFilter = QStringLiteral("Windows Print scheme(*.wps);;All files(*.*)");
const QString LogoFileFilter = QStringLiteral(
    "Bitmap Files (*.bmp);;Graphics Interchange Format (*.gif);;JPEG Files Format (*.jpg *.jpeg)");

// Rounds to the nearest pixel instead of cutting off, so 10.6 pixels become 11. The page scrolling
// and the selection box both measure through here.
int pixels(double twips)
{
    return int(std::lround(twips / print::TwipsPerPixel));
}

// Box1 to Box20 print no caption.
bool isBoxKey(const QString &key)
{
    // Anchored at both ends, so Box1 and Box20 match while Box0, Box21 and Box1a do not. Being
    // static, the expression is compiled once.
    static const QRegularExpression box(QStringLiteral("^Box([1-9]|1[0-9]|20)$"));
    return box.match(key).hasMatch();
}

QLabel *caption(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

// What the help line says while the mouse is over a toolbar control.
const char *const HelpProperty = "tavrinHelpText";

} // namespace

// --- Building the window ---

frmWindowsPrint::frmWindowsPrint(QWidget *parent)
    // Laid over the whole of the main window's area rather than maximized: a maximized window
    // moves its frame's buttons into the main window's menu bar and leaves the area maximizing,
    // so the voucher under a closed preview came back maximized, with its Close wanting two
    // clicks. Its Esc asks first, so it takes Esc itself.
    : ReportWindow({.area = Area::Whole}, parent)
    , m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("frmWindowsPrint"));
    setWindowTitle(QStringLiteral("Videz Idura"));

    tabMain = Named(new QTabBar(this), "tabMain");
    tabMain->addTab(QStringLiteral("   Design   "));
    tabMain->addTab(QStringLiteral("   Preview   "));

    auto *toolbar = Named(new QWidget(this), "tlbMain");
    buildToolbar(toolbar);

    tabPane = Named(new QTabWidget(this), "tabPane");
    tabPane->setFixedWidth(330);
    buildPagePane();
    buildPrinterPane();

    fraPreview = Named(new QFrame(this), "fraPreview");
    fraPreview->setFrameShape(QFrame::StyledPanel);
    picContainer = Named(new QWidget(fraPreview), "picContainer");
    picContainer->setMinimumSize(100, 100);
    vsbPreview = Named(new QScrollBar(Qt::Vertical, fraPreview), "vsbPreview");
    hsbPreview = Named(new QScrollBar(Qt::Horizontal, fraPreview), "hsbPreview");
    auto *previewGrid = new QGridLayout(fraPreview);
    previewGrid->setContentsMargins(0, 0, 0, 0);
    previewGrid->setSpacing(0);
    previewGrid->addWidget(picContainer, 0, 0);
    previewGrid->addWidget(vsbPreview, 0, 1);
    previewGrid->addWidget(hsbPreview, 1, 0);
    // Picture 0 is a permanent base that is never shown as a page: printed pages start at index 1,
    // showPage refuses 0, and the page count is therefore PicDocument.size() - 1.
    PicDocument.append(new PagePicture(*this, 0, picContainer));
    PicDocument[0]->setObjectName(QStringLiteral("PicDocument_0"));
    // The selection box starts on the container and is moved onto the shown page by
    // placeSelectionBox. SetPages takes it back before it deletes pages.
    objResize = new SelectionBox(*this, picContainer);
    objResize->hide();

    fraResize = Named(new QFrame(this), "fraResize");
    fraResize->setFrameShape(QFrame::Panel);
    auto *resizeLayout = new QVBoxLayout(fraResize);
    resizeLayout->addWidget(new QLabel(QStringLiteral("Resize ItemDetails"), fraResize));
    msgResize = Named(new ui::FlexGrid(fraResize), "msgResize");
    resizeLayout->addWidget(msgResize);
    fraResize->hide();

    auto *top = new QHBoxLayout;
    tabMain->setUsesScrollButtons(false);
    tabMain->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(tabMain);
    top->addWidget(toolbar, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(tabPane);
    body->addWidget(fraPreview, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    shell::StyleForm(this);
    // As narrow as their captions: the whole toolbar has to stand beside the tabs on an office
    // screen, where the style's least button width would push Refresh and Print out of sight.
    for (QPushButton *button : {cmdExport, cmdImport, cmdAdobe, cmdClose, cmdRestore, cmdSave, cmdFirst, cmdPrevious,
                                cmdNext, cmdLast, cmdApply, cmdPrint})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
    // Connected once the panes, toolbar and preview exist, since the connections and event filters
    // take these pointers directly.
    connectControls();

    tabPane->setCurrentIndex(0);
    cboAlignment->setCurrentIndex(0);
    {
        // An unblocked tab change would reach tabMain_Click, which switches the view and redraws,
        // before the settings below are in place.
        const QSignalBlocker blocker(tabMain);
        tabMain->setCurrentIndex(0);
    }
    // The order matters: the defaults go into tpl, then into the boxes, and LayoutPreviewPage then
    // reads the landscape box to choose the page size.
    tpl.settings = TemplateSettings::windowDefaults();
    boxesFromSettings();
    LayoutPreviewPage();
}

frmWindowsPrint::~frmWindowsPrint() = default;

void frmWindowsPrint::buildPagePane()
{
    auto *page = new QWidget(tabPane);
    auto *layout = new QVBoxLayout(page);
    trvPrint = Named(new QTreeWidget(page), "trvPrint");
    trvPrint->setHeaderHidden(true);
    trvPrint->setRootIsDecorated(true);
    layout->addWidget(trvPrint, 1);

    fraProperties = Named(new QGroupBox(page), "fraProperties");
    auto *grid = new QGridLayout(fraProperties);
    txtCaption = Named(new QLineEdit(fraProperties), "txtCaption");
    txtLogoPath = Named(new QLineEdit(fraProperties), "txtLogoPath");
    cmdLogo = NamedButton(fraProperties, "cmdLogo", QStringLiteral("::"));
    txtFont = Named(new QLineEdit(QStringLiteral("Tahoma"), fraProperties), "txtFont");
    cmdFont = NamedButton(fraProperties, "cmdFont", QStringLiteral(">"));
    shpFontColor = Named(new QLabel(fraProperties), "shpFontColor");
    shpFontColor->setFixedSize(18, 18);
    shpFontColor->setAutoFillBackground(true);
    shpFontColor->setFrameShape(QFrame::Box);
    txtSize = Named(new QLineEdit(QStringLiteral("30"), fraProperties), "txtSize");
    chkBold = Named(new QCheckBox(QStringLiteral("B"), fraProperties), "chkBold");
    cboAlignment = Named(new QComboBox(fraProperties), "cboAlignment");
    // Each entry carries its alignment constant as data. showNode finds the entry by that value
    // and writePanelIntoRecord reads it back, so the entries can be reordered without changing
    // stored records.
    cboAlignment->addItem(QStringLiteral("Left"), int(AlignLeft));
    cboAlignment->addItem(QStringLiteral("Right"), int(AlignRight));
    cboAlignment->addItem(QStringLiteral("Centre"), int(AlignCentre));
    cboAlignment->addItem(QStringLiteral("Justified"), int(AlignJustified));
    txtTop = Named(new QLineEdit(QStringLiteral(".10"), fraProperties), "txtTop");
    txtLeft = Named(new QLineEdit(QStringLiteral("0"), fraProperties), "txtLeft");
    txtWidth = Named(new QLineEdit(QStringLiteral("8"), fraProperties), "txtWidth");
    lblHeight = Named(caption(fraProperties, QStringLiteral("Height")), "lblHeight");
    txtHeight = Named(new QLineEdit(QStringLiteral("1.5"), fraProperties), "txtHeight");
    txtNoOfLines = Named(new QLineEdit(fraProperties), "txtNoOfLines");
    txtItemHeight = Named(new QLineEdit(fraProperties), "txtItemHeight");
    txtItemTop = Named(new QLineEdit(fraProperties), "txtItemTop");
    // The logo path and its button share the grid cells of the caption box. showNode shows one or
    // the other, depending on whether the LOGO node is selected.
    txtLogoPath->hide();
    cmdLogo->hide();

    int row = 0;
    grid->addWidget(caption(fraProperties, QStringLiteral("Caption")), row, 0);
    grid->addWidget(txtCaption, row, 1, 1, 3);
    grid->addWidget(txtLogoPath, row, 1, 1, 2);
    grid->addWidget(cmdLogo, row++, 3);
    grid->addWidget(caption(fraProperties, QStringLiteral("Font")), row, 0);
    // The face name takes the room: the button and the swatch need only their own.
    cmdFont->setFixedWidth(28);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(txtFont, 1);
    fontRow->addWidget(cmdFont);
    fontRow->addWidget(shpFontColor);
    grid->addLayout(fontRow, row++, 1, 1, 3);
    grid->addWidget(caption(fraProperties, QStringLiteral("Size")), row, 0);
    grid->addWidget(txtSize, row, 1);
    grid->addWidget(chkBold, row++, 2, 1, 2);
    grid->addWidget(caption(fraProperties, QStringLiteral("Alignment")), row, 0);
    grid->addWidget(cboAlignment, row++, 1, 1, 3);
    grid->addWidget(caption(fraProperties, QStringLiteral("Top")), row, 0);
    grid->addWidget(txtTop, row, 1);
    grid->addWidget(caption(fraProperties, QStringLiteral("Left")), row, 2);
    grid->addWidget(txtLeft, row++, 3);
    grid->addWidget(caption(fraProperties, QStringLiteral("Width")), row, 0);
    grid->addWidget(txtWidth, row, 1);
    grid->addWidget(lblHeight, row, 2);
    grid->addWidget(txtHeight, row++, 3);
    grid->addWidget(caption(fraProperties, QStringLiteral("No of Items :")), row, 0);
    grid->addWidget(txtNoOfLines, row, 1);
    grid->addWidget(caption(fraProperties, QStringLiteral("ItemsHeight:")), row, 2);
    grid->addWidget(txtItemHeight, row++, 3);
    grid->addWidget(caption(fraProperties, QStringLiteral("Item Top")), row, 0);
    grid->addWidget(txtItemTop, row++, 1);
    layout->addWidget(fraProperties);
    tabPane->addTab(page, QStringLiteral("Page"));
}

void frmWindowsPrint::buildPrinterPane()
{
    auto *page = new QWidget(tabPane);
    auto *layout = new QVBoxLayout(page);
    auto *frame = Named(new QGroupBox(QStringLiteral("Printer Settings"), page), "fraPrinter");
    auto *form = new QFormLayout(frame);
    txtDescCharWidth = Named(new QLineEdit(frame), "txtDescCharWidth");
    txtDescCharWidth->setToolTip(QStringLiteral("Put zero (0) for printing Each serial Number In Seperate Row"));
    txtPrintCopies = Named(new QLineEdit(frame), "txtPrintCopies");
    txtPaperWidth = Named(new QLineEdit(frame), "txtPaperWidth");
    txtPaperHeight = Named(new QLineEdit(frame), "txtPaperHeight");
    txtLeftMargin = Named(new QLineEdit(frame), "txtLeftMargin");
    txtLineThickNess = Named(new QLineEdit(frame), "txtLineThickNess");
    // The pane is narrow: the longest caption wraps instead of being cut.
    shell::AddFormRow(form, QStringLiteral("Char Width of Serial No and Description:"), txtDescCharWidth)
        ->setWordWrap(true);
    shell::AddFormRow(form, QStringLiteral("PrintCopies:"), txtPrintCopies);
    shell::AddFormRow(form, QStringLiteral("Width:"), txtPaperWidth);
    shell::AddFormRow(form, QStringLiteral("Height:"), txtPaperHeight);
    shell::AddFormRow(form, QStringLiteral("Left Margin:"), txtLeftMargin);
    shell::AddFormRow(form, QStringLiteral("Line thickness:"), txtLineThickNess);
    chkLandScape = Named(new QCheckBox(QStringLiteral("Landscape Printing"), frame), "chkLandScape");
    chkSelectPrinter = Named(new QCheckBox(QStringLiteral("Enable Printer Selection during print"), frame),
                             "chkSelectPrinter");
    chkHideBorder = Named(new QCheckBox(QStringLiteral("Hide Border"), frame), "chkHideBorder");
    chkVariable = Named(new QCheckBox(QStringLiteral("Variable Items Line"), frame), "chkVariable");
    chkPaperTear = Named(new QCheckBox(QStringLiteral("Paper Tear for thermal printers"), frame), "chkPaperTear");
    chkShowSLNoOnBottom = Named(new QCheckBox(QStringLiteral("Show Serial No Under Item Name"), frame),
                                "chkShowSLNoOnBottom");
    chkShowDescription = Named(new QCheckBox(QStringLiteral("Show Description Under Item Name"), frame),
                               "chkShowDescription");
    for (QCheckBox *box : {chkLandScape, chkSelectPrinter, chkHideBorder, chkVariable, chkPaperTear,
                           chkShowSLNoOnBottom, chkShowDescription})
        form->addRow(box);
    txtSchemeName = Named(new QLineEdit(frame), "txtSchemeName");
    shell::AddFormRow(form, QStringLiteral("Sc&heme Name :"), txtSchemeName);
    cmdSaveAs = NamedButton(frame, "cmdSaveAs", QStringLiteral("Sa&ve as"));
    cmdDelete = NamedButton(frame, "cmdDelete", QStringLiteral("Delete"));
    // Stays disabled until the user types a name that is not blank, and is disabled again after a
    // successful save under a new name.
    cmdSaveAs->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdDelete);
    form->addRow(buttons);
    layout->addWidget(frame);
    layout->addStretch(1);
    tabPane->addTab(page, QStringLiteral("Printer"));
}

void frmWindowsPrint::buildToolbar(QWidget *toolbar)
{
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    cmdExport = NamedButton(toolbar, "cmdExport", QStringLiteral("Export"));
    cmdImport = NamedButton(toolbar, "cmdImport", QStringLiteral("Import"));
    cmdAdobe = NamedButton(toolbar, "cmdAdobe", QStringLiteral("PDF"));
    cboZoom = Named(new QComboBox(toolbar), "cboZoom");
    // The percentage is kept as item data, which zoomFactor divides by 100. The initial index 2
    // below is the 100% entry, so a zoom inserted above it needs that index changed; other code
    // looks 100 up by value.
    for (int percent : {200, 150, 100, 95, 85, 75, 65, 50, 25, 10})
        cboZoom->addItem(QString::number(percent) + QLatin1Char('%'), percent);
    cboZoom->setCurrentIndex(2);
    chkResize = Named(new QCheckBox(QStringLiteral("Resize ItemDetails"), toolbar), "chkResize");
    cmdClose = NamedButton(toolbar, "cmdClose", QStringLiteral("Close"));
    cmdRestore = NamedButton(toolbar, "cmdRestore", QStringLiteral("Restore"));
    cmdSave = NamedButton(toolbar, "cmdSave", QStringLiteral("Save"));
    txtPage = Named(new QLineEdit(QStringLiteral("1"), toolbar), "txtPage");
    txtPage->setFixedWidth(36);
    cmdFirst = NamedButton(toolbar, "cmdFirst", QStringLiteral("|<"));
    cmdPrevious = NamedButton(toolbar, "cmdPrevious", QStringLiteral("<"));
    cmdNext = NamedButton(toolbar, "cmdNext", QStringLiteral(">"));
    cmdLast = NamedButton(toolbar, "cmdLast", QStringLiteral(">|"));
    cmdApply = NamedButton(toolbar, "cmdApply", QStringLiteral("Refresh"));
    cmdPrint = NamedButton(toolbar, "cmdPrint", QStringLiteral("Print"));
    lblHelp = Named(new QLabel(toolbar), "lblHelp");

    for (QWidget *control : std::initializer_list<QWidget *>{cmdExport, cmdImport, cmdAdobe, cboZoom, chkResize,
                                                             cmdClose, cmdRestore, cmdSave})
        row->addWidget(control);
    row->addWidget(caption(toolbar, QStringLiteral("Pages:")));
    for (QWidget *control :
         std::initializer_list<QWidget *>{txtPage, cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdApply, cmdPrint})
        row->addWidget(control);
    row->addWidget(lblHelp, 1);

    const std::pair<QWidget *, const char *> helps[] = {
        {cmdSave, "Save"},   {cmdRestore, "Restore"}, {cmdPrint, "Print"},
        {cmdClose, "Close"}, {cmdApply, "Refresh"},   {chkResize, "Resize Item"},
    };
    for (const auto &[control, help] : helps)
        control->setProperty(HelpProperty, QString::fromLatin1(help));
    // The filter sets the help line when the mouse enters one of these. The toolbar itself has no
    // help text, so moving from a button onto the bare toolbar clears the line.
    for (QWidget *control :
         std::initializer_list<QWidget *>{toolbar, cmdSave, cmdRestore, cmdPrint, cmdClose, cmdApply, chkResize})
        control->installEventFilter(this);
    // Needed for the focus text in eventFilter. The zoom box has no help property, so the mouse
    // entering it blanks the line while keyboard focus fills it.
    cboZoom->installEventFilter(this);
}

void frmWindowsPrint::connectControls()
{
    // Mouse presses in a tree arrive at its viewport, not at the tree. The filter sees them before
    // the tree does, so mouseClick is already set when itemPressed is emitted and
    // trvPrint_NodeClick lets the click through.
    trvPrint->viewport()->installEventFilter(this);
    connect(trvPrint, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item) { trvPrint_NodeClick(item); });
    connect(trvPrint, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        const int node = item->data(0, NodeRole).toInt();
        const bool checked = item->checkState(0) == Qt::Checked;
        // itemChanged is emitted for other item changes than ticks as well. Comparing with the
        // model lets through just a tick that really differs.
        if (checked == tpl.isChecked(node))
            return;
        // The model is updated first because showNode asks tpl.isChecked to decide whether the
        // property frame is visible.
        tpl.setChecked(node, checked);
        {
            const QSignalBlocker blocker(trvPrint);
            trvPrint->setCurrentItem(item);
        }
        // The frame must show the ticked node before it is written into the node's record.
        if (mouseClick)
            trvPrint_NodeClick(item);
        else
            showNode(item);
        SaveInTreTag();
    });

    // The element's properties: each edit by the user is written into the record at once.
    for (QLineEdit *box : {txtCaption, txtFont, txtSize, txtTop, txtLeft, txtWidth, txtHeight, txtNoOfLines,
                           txtItemHeight, txtItemTop, txtPaperWidth, txtLeftMargin, txtLineThickNess})
        connect(box, &QLineEdit::textEdited, this, [this, box] { propertyEdited(box); });
    // Checked when editing ends, not at each key. A height of 0 or above 12.5 becomes 11.25, so
    // 12.5 stays and 13 turns into 11.25. With variable item lines the height is left as typed.
    connect(txtPaperHeight, &QLineEdit::editingFinished, this, [this] {
        if (chkVariable->isChecked())
            return;
        const double height = leadingNumber(txtPaperHeight->text());
        if (height > 12.5 || height == 0)
            txtPaperHeight->setText(QStringLiteral("11.25"));
    });
    connect(txtSchemeName, &QLineEdit::textEdited, this,
            [this] { cmdSaveAs->setEnabled(!txtSchemeName->text().trimmed().isEmpty()); });
    // clicked and activated, like textEdited above, are emitted for the user's actions and not for
    // setChecked, setCurrentIndex or setText. That lets showNode fill the frame without writing
    // the half-filled frame back into the record.
    connect(chkBold, &QCheckBox::clicked, this, [this] { SaveInTreTag(); });
    connect(cboAlignment, &QComboBox::activated, this, [this] { SaveInTreTag(); });
    for (QLineEdit *box : {txtSize, txtTop, txtLeft, txtWidth, txtHeight, txtNoOfLines, txtItemHeight, txtItemTop,
                           txtPaperWidth, txtPaperHeight, txtLeftMargin})
        shell::InstallNumericFilter(box, false);
    txtCaption->installEventFilter(this);
    // The form's own filter gives every box Enter as Tab and the focus colour; captions,
    // font names, paths and scheme names stay as typed, whatever casing the options ask for.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        shell::SetCasingOnLeave(box, false);
    shpFontColor->installEventFilter(this);
    fraResize->installEventFilter(this);

    connect(cmdFont, &QPushButton::clicked, this, [this] { chooseFont(); });
    connect(cmdLogo, &QPushButton::clicked, this, [this] { chooseLogo(); });
    connect(cmdSaveAs, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(cmdAdobe, &QPushButton::clicked, this, [this] { cmdAdobe_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(true); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cboZoom, &QComboBox::activated, this, [this] { cmdApply_Click(); });
    // Any index change that is not blocked switches the view and redraws, which is why code that
    // moves the tab itself uses a QSignalBlocker.
    connect(tabMain, &QTabBar::currentChanged, this, [this](int index) { tabMain_Click(index); });

    // A page count of 0 tells SetPages to keep the existing pictures and merely bring another page
    // to the front.
    connect(cmdFirst, &QPushButton::clicked, this, [this] { SetPages(0, 1); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] {
        if (currentPage() > 1)
            SetPages(0, currentPage() - 1);
    });
    // With three pages PicDocument holds four pictures, so the step is allowed from pages 1 and 2
    // and ignored on page 3.
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        if (currentPage() < PicDocument.size() - 1)
            SetPages(0, currentPage() + 1);
    });
    connect(cmdLast, &QPushButton::clicked, this, [this] { SetPages(0, int(PicDocument.size()) - 1); });
    // Scrolling moves the picture of the current page inside the container; nothing is drawn
    // again.
    connect(vsbPreview, &QScrollBar::valueChanged, this, [this] { showPage(currentPage()); });
    connect(hsbPreview, &QScrollBar::valueChanged, this, [this] { showPage(currentPage()); });
}

// --- Page settings ---

void frmWindowsPrint::boxesFromSettings()
{
    // Counterpart of settingsFromBoxes: a setting added to one needs adding to the other, or the
    // next redraw overwrites it with a stale value. None of these calls starts a handler that
    // writes an element's record, since those listen for user edits.
    const TemplateSettings &s = tpl.settings;
    txtLineThickNess->setText(s.lineThickness);
    chkShowDescription->setChecked(s.showDescription);
    chkShowSLNoOnBottom->setChecked(s.showSerialNoUnder);
    txtLeftMargin->setText(s.leftMargin);
    txtLogoPath->setText(s.logoPath);
    txtPaperHeight->setText(s.paperHeight);
    txtPaperWidth->setText(s.paperWidth);
    txtNoOfLines->setText(s.noOfLines);
    chkLandScape->setChecked(s.landscape);
    txtItemHeight->setText(s.itemHeight);
    txtItemTop->setText(s.itemTop);
    chkSelectPrinter->setChecked(s.printSelection);
    chkHideBorder->setChecked(s.hideBorder);
    chkVariable->setChecked(s.variableItemsLine);
    chkPaperTear->setChecked(s.paperTear);
    txtPrintCopies->setText(s.copies);
    // The character width is kept in the template itself, outside its settings, so it is handled
    // separately in both directions.
    txtDescCharWidth->setText(QString::number(tpl.charWidthSerialNo));
}

// Most of these boxes have no handler that updates tpl while they are edited, so whatever uses
// tpl.settings or tpl.text() has to call this first. Numbers are kept as the text typed, without
// conversion; the character width is the exception.
void frmWindowsPrint::settingsFromBoxes()
{
    TemplateSettings &s = tpl.settings;
    s.lineThickness = txtLineThickNess->text();
    s.showDescription = chkShowDescription->isChecked();
    s.showSerialNoUnder = chkShowSLNoOnBottom->isChecked();
    s.leftMargin = txtLeftMargin->text();
    s.logoPath = txtLogoPath->text();
    s.paperHeight = txtPaperHeight->text();
    s.paperWidth = txtPaperWidth->text();
    s.noOfLines = txtNoOfLines->text();
    s.landscape = chkLandScape->isChecked();
    s.itemHeight = txtItemHeight->text();
    s.itemTop = txtItemTop->text();
    s.printSelection = chkSelectPrinter->isChecked();
    s.hideBorder = chkHideBorder->isChecked();
    s.variableItemsLine = chkVariable->isChecked();
    s.paperTear = chkPaperTear->isChecked();
    s.copies = txtPrintCopies->text();
    // The fraction is cut off: 12.7 is stored as 12.
    tpl.charWidthSerialNo = int(leadingNumber(txtDescCharWidth->text()));
}

// Page width, left margin and line thickness are range-checked here and reach tpl with the next
// settingsFromBoxes. The other boxes belong to the selected element and go to its record at once.
// The corrections use setText, which emits no textEdited, so the method does not call itself.
void frmWindowsPrint::propertyEdited(QLineEdit *box)
{
    const double value = leadingNumber(box->text());
    if (box == txtPaperWidth) {
        // The limit itself is refused here, unlike for the height: 12.4 stays, 12.5 becomes 8.26.
        if (value >= 12.5 || value == 0)
            box->setText(QStringLiteral("8.26"));
    } else if (box == txtLeftMargin) {
        if (value > 10)
            box->setText(QStringLiteral("0.2"));
    } else if (box == txtLineThickNess) {
        // Zero is rewritten as a plain 0 and values above 5 fall back to 1, so 5 stays and 6
        // becomes 1.
        if (value == 0)
            box->setText(QStringLiteral("0"));
        else if (value > 5)
            box->setText(QStringLiteral("1"));
    } else {
        SaveInTreTag();
    }
}

// --- Preparing and loading ---

void frmWindowsPrint::setFormType(const QString &StrFormtype, const QString &PrintSchemeName, qint64 VchtypeID,
                                  int ParentVchTypeID, bool BlnService)
{
    // The scheme name has no effect here: this prepares an empty template and its tree, and a
    // scheme is loaded afterwards by loadPrintTemplate or handed over by showDocument.
    Q_UNUSED(PrintSchemeName);
    Q_UNUSED(BlnService);
    MVchTypeID = VchtypeID;
    MParentVchTypeID = ParentVchTypeID;
    m_formType = StrFormtype;
    // The new template replaces the records and ticks of the previous one. Its settings are then
    // taken from the boxes, so that model and window agree again.
    tpl = WindowsTemplate(StrFormtype);
    settingsFromBoxes();

    // Filling in the items' text and ticks would otherwise emit itemChanged while the tree is only
    // partly built.
    const QSignalBlocker blocker(trvPrint);
    trvPrint->clear();
    QTreeWidgetItem *section = nullptr;
    const QVector<TreeNode> &nodes = tpl.tree().nodes;
    for (int i = 0; i < nodes.size(); ++i) {
        // The node list is flat: a section opens a top-level item, and the nodes after it become
        // its children until the next section. For section A, x, y, section B, z this puts x and y
        // under A and z under B. A node ahead of the first section stays at the top level.
        QTreeWidgetItem *item = nodes[i].isSection || !section ? new QTreeWidgetItem(trvPrint)
                                                               : new QTreeWidgetItem(section);
        if (nodes[i].isSection)
            section = item;
        item->setText(0, nodes[i].text);
        item->setData(0, NodeRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    trvPrint->expandAll();
    if (QTreeWidgetItem *first = nodeItem(tpl.selected()))
        trvPrint->setCurrentItem(first);
}

// Copies the model's ticks into the tree. Signals are blocked because the itemChanged handler
// would otherwise select nodes and write the property frame into their records.
void frmWindowsPrint::ticksFromModel()
{
    const QSignalBlocker blocker(trvPrint);
    for (int node = 0; node < tpl.nodeCount(); ++node)
        if (QTreeWidgetItem *item = nodeItem(node))
            item->setCheckState(0, tpl.isChecked(node) ? Qt::Checked : Qt::Unchecked);
}

void frmWindowsPrint::loadPrintTemplate(const QString &SchemeName, qint64 VchtypeID, bool BlnRestore,
                                        const QString &ExternalFileName)
{
    std::optional<QString> fileText;
    // A file is read as an imported scheme file is: code page 1252, byte for byte. One that
    // is missing or unreadable leaves the stored template in place.
    if (!ExternalFileName.isEmpty()) {
        QFile file(ExternalFileName);
        if (file.exists() && file.open(QIODevice::ReadOnly))
            fileText = text::fromWindows1252(file.readAll());
    }
    // A null pointer means that no file text was given, while a readable but empty file is passed
    // on as an empty text. The two cases must stay distinct for loadTemplate.
    loadTemplate(SchemeName, VchtypeID, BlnRestore, fileText ? &*fileText : nullptr);
}

// Common path for a stored scheme, a restored default and an imported text. After tpl is loaded,
// the boxes and ticks follow it and the serial number column is selected. It catches nothing, so
// callers must handle exceptions.
void frmWindowsPrint::loadTemplate(const QString &SchemeName, qint64 VchtypeID, bool BlnRestore,
                                   const QString *fileText)
{
    // Settings the text does not name keep what the boxes show.
    settingsFromBoxes();
    const PlaceholderValues values = PlaceholderValues::fromGlobals(int(VchtypeID));
    if (BlnRestore) {
        // A restore starts from the text fillTemplateStrValue supplies for the parent voucher
        // type, instead of reading the scheme through LoadPrintScheme.
        tpl.load(fillTemplateStrValue(tpl.settings, MParentVchTypeID, SchemeName, int(VchtypeID)), values, fileText);
    } else {
        // A scheme that cannot be read is not taken for an empty one: the failure goes to the
        // caller, and nothing of the window changes.
        const std::optional<StoredScheme> row = LoadPrintScheme(shell::CompanyConnection(), VchtypeID, SchemeName);
        tpl.loadScheme(row, values, fileText);
    }
    // Taken over once loading has succeeded. If it throws, the window keeps the old voucher type
    // and scheme name, and a later Save still goes to the scheme that was open.
    MVchTypeID = VchtypeID;
    CurrentSchemeName = SchemeName;
    boxesFromSettings();
    ticksFromModel();
    // For a new template the window changes to the preview layout, which also redraws, and is then
    // shown.
    if (tpl.newTemplate) {
        picSplit_Click(false);
        show();
    }
    selectSerialNo();
}

// Gives the property frame a defined node after a load. mouseClick is raised around the call
// because trvPrint_NodeClick ignores selections not made with the mouse. A template without a SlNo
// node keeps its selection, since nodeItem then finds no item.
void frmWindowsPrint::selectSerialNo()
{
    if (QTreeWidgetItem *serialNo = nodeItem(tpl.tree().indexOf(QStringLiteral("SlNo")))) {
        mouseClick = true;
        trvPrint_NodeClick(serialNo);
        mouseClick = false;
        const QSignalBlocker blocker(trvPrint);
        trvPrint->setCurrentItem(serialNo);
        trvPrint->scrollToItem(serialNo);
    }
    FillResizeGrid();
}

void frmWindowsPrint::showDocument(const WindowsDocument &document, PrintView view)
{
    // Builds the tree before the document's own template replaces the blank one. Ticks are matched
    // by node index, so that template must have the node list of the same form type.
    setFormType(document.formType, document.schemeName, document.vchTypeId, document.parentVchTypeId);
    CurrentSchemeName = document.schemeName;
    tpl = document.tpl;
    boxesFromSettings();
    ticksFromModel();
    cmdRestore->setEnabled(!document.defaultRestored);
    MblnPreview = view == PrintView::Preview;
    // A new scheme opens on the Preview tab with the settings pane hidden even when the design
    // view was asked for; MblnPreview still follows the requested view.
    if (MblnPreview || document.newScheme) {
        {
            const QSignalBlocker blocker(tabMain);
            tabMain->setCurrentIndex(1);
        }
        chkResize->setChecked(false);
        tabPane->hide();
    }
    // The page size comes first because SetPages sizes the pictures from it. The node is selected
    // before the redraw, which remembers the selected node and shows it again at its end.
    LayoutPreviewPage();
    selectSerialNo();
    cmdApply_Click();
}

// --- Drawing ---

namespace {

// The page pictures of the preview; each page drawn comes to the front.
class PreviewTarget : public PageTarget
{
public:
    // Keeps a reference to the window, so a target must not outlive it. cmdApply_Click creates one
    // on the stack for a single draw.
    explicit PreviewTarget(frmWindowsPrint &window) : m_window(window) {}

    // The page number is used directly as index into PicDocument, so SetPages must have created
    // enough pictures before drawing starts.
    print::PageSurface &pageSurface(int page) override { return m_window.PicDocument.at(page)->surface(); }
    // Bringing each finished page to the front means that the page finished last is the one
    // showing when drawing ends.
    void pageDone(int page) override
    {
        m_window.SetPages(0, page);
        m_window.PicDocument.at(page)->update();
    }

private:
    frmWindowsPrint &m_window;
};

} // namespace

double frmWindowsPrint::zoomFactor() const
{
    // Without a selected entry the data converts to 0, which counts as full size. 150 gives a
    // factor of 1.5.
    const int percent = cboZoom->currentData().toInt();
    return percent == 0 ? 1.0 : percent / 100.0;
}

int frmWindowsPrint::pageCount() const
{
    return int(PicDocument.size()) - 1;
}

// The page box itself holds the current page. Empty, zero or non-numeric text counts as page 1;
// there is no upper limit, so showPage and placeSelectionBox check the number against PicDocument.
int frmWindowsPrint::currentPage() const
{
    return std::max(1, txtPage->text().toInt());
}

void frmWindowsPrint::cmdApply_Click()
{
    // A redraw asked for while one runs (a focus change inside it) would draw on pages
    // being laid out.
    if (m_busy)
        return;

    if (cboZoom->currentIndex() < 0)
        cboZoom->setCurrentIndex(cboZoom->findData(100));
    // SetPages puts the scroll bars back to 0 and showNode may change the selection, so both are
    // noted before the pages are rebuilt.
    const int scroll = vsbPreview->value();
    const int remembered = selectedNode();

    cmdApply->setEnabled(false);
    // A redraw makes Save available again. cmdSave_Click disables it after a successful save.
    cmdSave->setEnabled(true);
    // With the window disabled and m_busy set, the user can't change the boxes or start a second
    // redraw while the pages are being replaced and painted.
    setEnabled(false);
    m_busy = true;
    // Every way out leaves the window as the user can use it.
    struct NormalState
    {
        frmWindowsPrint &w;
        int scroll;
        ~NormalState()
        {
            w.setEnabled(true);
            w.m_busy = false;
            w.trvPrint->show();
            w.cmdApply->setEnabled(true);
            // Setting the old position emits valueChanged when it differs from 0, and showPage
            // then moves the new picture to where the user had scrolled.
            w.vsbPreview->setValue(scroll);
        }
    } normal{*this, scroll};
    // Declared after the guard above, so it is destroyed first: the wait cursor ends before the
    // window is enabled again.
    const shell::WaitCursor wait;

    objResize->hide();
    // Must precede the page count and the drawing, which both work from tpl and would otherwise
    // use the settings of the previous redraw.
    settingsFromBoxes();
    const DrawingView view{zoomFactor(), MblnPreview};
    // At least one page is created, even for a document that counts none. The count takes the same
    // zoom and view as the drawing, so both work from the same state.
    SetPages(std::max(1, documentPageCount(tpl, drawingStateOf(tpl, view).variableItems)), 1);
    trvPrint->hide();

    PreviewTarget target(*this);
    try {
        DrawWindowsDocument(tpl, view, target, {}, shell::ShowUserError);
    } catch (const std::exception &error) {
        // The error is shown and the method goes on, so the remembered node and the window title
        // are restored after a failed draw too.
        shell::ShowUserError(error);
    }

    fraPreview->show();
    if (QTreeWidgetItem *item = nodeItem(remembered)) {
        {
            const QSignalBlocker blocker(trvPrint);
            trvPrint->setCurrentItem(item);
        }
        trvPrint->scrollToItem(item);
        // Fills the property frame again and makes the remembered node the one that edits are
        // written to.
        showNode(item);
    }
    setWindowTitle(windowsPrintCaption(CurrentSchemeName));
}

// Does two jobs. A positive PageCount throws away the old pages and creates blank ones in the
// current page size; 0 keeps them. Either way the scroll position returns to the top left and
// CurrentActivePage is brought to the front, with numbers below 1 taken as 1.
void frmWindowsPrint::SetPages(int PageCount, int CurrentActivePage)
{
    if (PageCount > 0) {
        // The box must not go with a page it lies on.
        if (objResize->parentWidget() != picContainer) {
            // placeSelectionBox makes the box a child of the shown page, and Qt deletes children
            // together with their parent. Back on the container it survives the loop below.
            objResize->hide();
            objResize->setParent(picContainer);
        }
        // Removes from the end down to picture 0, which stays for the life of the window.
        while (PicDocument.size() > 1)
            delete PicDocument.takeLast();
        const QColor background = MblnPreview ? QColor(Qt::white) : print::windowsColor(DesignBackground);
        PicDocument[0]->resetPage(m_pageWidthTwips, m_pageHeightTwips, background);
        PicDocument[0]->hide();
        PicDocument[0]->move(0, 0);
        for (int index = 1; index <= PageCount; ++index) {
            auto *page = new PagePicture(*this, index, picContainer);
            page->setObjectName(QStringLiteral("PicDocument_%1").arg(index));
            page->resetPage(m_pageWidthTwips, m_pageHeightTwips, background);
            page->hide();
            page->move(0, 0);
            PicDocument.append(page);
        }
        txtPage->setProperty("PageCount", PageCount);
    }
    for (PagePicture *page : std::as_const(PicDocument)) {
        page->lower();
        page->hide();
    }
    {
        // Unblocked, resetting the bars would call showPage for the number still in the page box,
        // before the new one is written.
        const QSignalBlocker vertical(vsbPreview);
        const QSignalBlocker horizontal(hsbPreview);
        vsbPreview->setValue(0);
        hsbPreview->setValue(0);
    }
    txtPage->setText(QString::number(std::max(1, CurrentActivePage)));
    showPage(currentPage());
}

// Moves the page against the scroll position, so a vertical value of 200 puts its top edge 200
// pixels above the container. Numbers outside the existing pages are ignored. Other pages are not
// hidden here; SetPages does that.
void frmWindowsPrint::showPage(int page)
{
    if (page < 1 || page >= PicDocument.size())
        return;
    PagePicture *picture = PicDocument[page];
    picture->move(-hsbPreview->value(), -vsbPreview->value());
    picture->show();
    picture->raise();
}

// Sets the picture size and fits the scroll ranges to the visible area. At 1440 twips to the inch
// the page is 8.5 by 12.5 inches, or turned for landscape; the paper size boxes play no part.
// Existing pictures keep their size until SetPages creates them anew.
void frmWindowsPrint::LayoutPreviewPage()
{
    if (chkLandScape->isChecked()) {
        m_pageWidthTwips = 18000;
        m_pageHeightTwips = 12240;
    } else {
        m_pageWidthTwips = 12240;
        m_pageHeightTwips = 18000;
    }
    const QSize shown = picContainer->size();
    // The end of the range is the part of the page, with a small margin, that does not fit. If
    // page and margin take 836 pixels and 600 are visible, scrolling ends at 236; a page that fits
    // ends at 0.
    hsbPreview->setRange(-1, std::max(0, pixels(m_pageWidthTwips + 300) - shown.width()));
    hsbPreview->setSingleStep(pixels(500));
    hsbPreview->setPageStep(std::max(1, shown.width()));
    vsbPreview->setRange(-1, std::max(0, pixels(m_pageHeightTwips + 50) - shown.height()));
    vsbPreview->setSingleStep(pixels(500));
    vsbPreview->setPageStep(std::max(1, shown.height()));
}

// True shows the settings pane for designing, false hides it for the preview. MblnPreview is not
// changed here, so a caller that wants the other drawing mode sets it first, as tabMain_Click
// does.
void frmWindowsPrint::picSplit_Click(bool blnExpand)
{
    if (blnExpand) {
        tabPane->show();
        // While tabMain_Click is running the tab bar is disabled and already stands on the right
        // tab. Calls from elsewhere find it enabled and move the tab along with the view.
        if (tabMain->isEnabled()) {
            const QSignalBlocker blocker(tabMain);
            tabMain->setCurrentIndex(0);
        }
    } else {
        if (tabMain->isEnabled()) {
            const QSignalBlocker blocker(tabMain);
            tabMain->setCurrentIndex(1);
        }
        chkResize->setChecked(false);
        tabPane->hide();
    }
    LayoutPreviewPage();
    cmdApply_Click();
}

void frmWindowsPrint::tabMain_Click(int index)
{
    // Disabling the bar keeps the user from switching again during the redraw and tells
    // picSplit_Click to leave the tab alone. MblnPreview is set before that call because the
    // redraw takes the drawing mode and page colour from it.
    tabMain->setEnabled(false);
    MblnPreview = index != 0;
    picSplit_Click(!MblnPreview);
    tabMain->setEnabled(true);
}

// --- The tree and the property frame ---

QTreeWidgetItem *frmWindowsPrint::nodeItem(int node) const
{
    // Negative indexes stand for no node. Otherwise the whole tree is walked until the stored
    // index matches; the result is null when no item has it, which callers have to check.
    if (node < 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(trvPrint); *it; ++it)
        if ((*it)->data(0, NodeRole).toInt() == node)
            return *it;
    return nullptr;
}

// This is the model's selection, not the tree's current item. Moving with the arrow keys changes
// the latter alone, so edits still go to the node whose properties are shown.
int frmWindowsPrint::selectedNode() const
{
    return tpl.selected();
}

// True for a direct child of the ItemDetails section, that is, a column of the item table. The
// section itself and null give false.
bool frmWindowsPrint::isItemDetails(QTreeWidgetItem *node) const
{
    if (!node || !node->parent())
        return false;
    const int parent = node->parent()->data(0, NodeRole).toInt();
    return parent >= 0 && parent < tpl.nodeCount() && tpl.tree().nodes[parent].key == QLatin1String("ItemDetails");
}

void frmWindowsPrint::trvPrint_NodeClick(QTreeWidgetItem *node)
{
    // Moving through the tree with the keys loads nothing.
    if (!node || !mouseClick)
        return;
    if (cboZoom->currentIndex() < 0)
        cboZoom->setCurrentIndex(cboZoom->findData(100));
    // If the user declines 100%, the method ends and the frame stays on the previous node.
    if (cboZoom->currentData().toInt() != 100) {
        if (ui::MsgBox(ZoomQuestion, ui::MsgYesNo + ui::MsgQuestion) != ui::MsgResult::Yes)
            return;
        cboZoom->setCurrentIndex(cboZoom->findData(100));
        // Called explicitly because setCurrentIndex does not emit activated, the signal that
        // redraws when the user picks a zoom. The redraw shows the old node again, so the clicked
        // one is shown after it.
        cmdApply_Click();
    }
    showNode(node);
}

// Selects the node in the model and fills the property frame from its record. From then on
// SaveInTreTag writes to this node, so selecting it has to stay together with filling the frame.
void frmWindowsPrint::showNode(QTreeWidgetItem *node)
{
    const int index = node->data(0, NodeRole).toInt();
    if (index < 0 || index >= tpl.nodeCount())
        return;
    tpl.select(index);
    const bool ticked = tpl.isChecked(index);
    const QString key = tpl.tree().nodes[index].key;

    txtFont->setEnabled(true);
    txtHeight->setEnabled(true);
    txtHeight->show();
    lblHeight->show();
    fraProperties->setVisible(ticked);

    // Used for a node whose record has fewer than two fields: one inch from the left, at the top,
    // 0.5 wide and 0.25 high, in black Tahoma 8 with the key as caption.
    double top = 0, left = 1, width = 0.5, height = 0.25;
    int alignment = AlignLeft;
    const QStringList fields = recordFields(tpl.record(index));
    if (fields.size() < 2) {
        txtCaption->setText(key);
        txtFont->setText(QStringLiteral("Tahoma"));
        txtSize->setText(QStringLiteral("8"));
        chkBold->setChecked(false);
        setFontColour(0);
    } else {
        const ElementRecord record = ElementRecord::fromText(tpl.record(index));
        txtCaption->setText(record.caption);
        txtFont->setText(record.font);
        // Sizes below 2 are shown as 8.
        txtSize->setText(decimalText(record.size < 2 ? 8 : record.size));
        chkBold->setChecked(record.bold);
        alignment = record.alignment;
        top = record.top;
        left = record.left;
        width = record.width;
        height = record.height;
        // The colour is read just from a record with more than 14 fields.
        if (fields.size() > 14)
            setFontColour(record.colour);
    }
    // An alignment that the list does not contain is shown as Left.
    const int entry = cboAlignment->findData(alignment);
    cboAlignment->setCurrentIndex(entry < 0 ? 0 : entry);
    txtTop->setText(decimalText(top));
    txtLeft->setText(decimalText(left));
    txtWidth->setText(decimalText(width));
    txtHeight->setText(decimalText(height));

    // An item column's height is the item height; its box shows the item area.
    if (isItemDetails(node)) {
        txtHeight->setEnabled(false);
        // Once ItemDetails has a record, the height box disappears and the selection box covers
        // the item area. With an item top of 3 and an item height of 4 it spans from 3 to 7
        // inches. The Top box still shows the column's own value.
        if (recordFields(tpl.record(QStringLiteral("ItemDetails"))).size() >= 2) {
            txtHeight->hide();
            lblHeight->hide();
            top = leadingNumber(txtItemTop->text());
            height = leadingNumber(txtItemHeight->text());
        }
    }
    // Needs the caption, font and size boxes filled already, because the selection box copies its
    // text and font from them.
    placeSelectionBox(left, top, width, height, alignment);
    // Drag state measured on the previous element's outline must not carry over to this one.
    m_dragging = false;
    m_dragOffset = {};
    m_overRightEdge = false;
    m_overBottomEdge = false;
    // The outline appears for a ticked node while the tree has the keyboard focus. This comes
    // after placeSelectionBox, since changing a widget's parent hides it in Qt.
    objResize->setVisible(ticked && trvPrint->hasFocus());

    const bool logo = key == QLatin1String("LOGO");
    txtLogoPath->setVisible(logo);
    cmdLogo->setVisible(logo);
    txtCaption->setVisible(!logo);
    FillResizeGrid();
}

void frmWindowsPrint::placeSelectionBox(double left, double top, double width, double height, int alignment)
{
    QWidget *page = picContainer;
    // The box lies on the page now in front. If the page box names a page that does not exist, it
    // goes on the container instead.
    const int shown = currentPage();
    if (shown < PicDocument.size())
        page = PicDocument[shown];
    if (objResize->parentWidget() != page)
        objResize->setParent(page);
    const double perInch = print::TwipsPerInch;
    // The measures are inches, turned into twips and then pixels without the zoom factor, so they
    // match the picture at 100%; trvPrint_NodeClick asks for that zoom. A width or height of 0
    // still gives one pixel.
    objResize->setGeometry(pixels(left * perInch), pixels(top * perInch), std::max(1, pixels(width * perInch)),
                           std::max(1, pixels(height * perInch)));
    QFont font(txtFont->text());
    // QFont does not accept a size of 0 or less, which an empty size box could lead to.
    font.setPointSizeF(std::max(1.0, leadingNumber(txtSize->text())));
    objResize->setFont(font);
    objResize->setText(txtCaption->text());
    // The box has no justified mode, so justified text is outlined centred.
    objResize->setAlignment(alignment == AlignRight                                       ? Qt::AlignRight
                                : alignment == AlignCentre || alignment == AlignJustified ? Qt::AlignHCenter
                                                                                          : Qt::AlignLeft);
}

// m_fontColour is the value stored with the element; the swatch and the text of the font box just
// display it. The record is not written here, so chooseColour calls SaveInTreTag afterwards.
void frmWindowsPrint::setFontColour(qint64 colour)
{
    m_fontColour = colour;
    const QColor shown = print::windowsColor(colour);
    QPalette swatch = shpFontColor->palette();
    swatch.setColor(QPalette::Window, shown);
    shpFontColor->setPalette(swatch);
    QPalette text = txtFont->palette();
    text.setColor(QPalette::Text, shown);
    txtFont->setPalette(text);
}

// For edits made in the frame: the outline still has the old position and text, so it is hidden
// before the record is written.
void frmWindowsPrint::SaveInTreTag()
{
    if (objResize->isVisible())
        objResize->hide();
    writePanelIntoRecord();
}

// Collects the whole frame into one DesignPanel and hands it to the model for the selected node.
// Because it writes every property and not just the edited one, the frame must be showing that
// node when this is called.
void frmWindowsPrint::writePanelIntoRecord()
{
    const int node = selectedNode();
    if (node < 0 || node >= tpl.nodeCount())
        return;
    if (isBoxKey(tpl.tree().nodes[node].key))
        txtCaption->clear();
    DesignPanel panel;
    panel.font = txtFont->text();
    panel.size = leadingNumber(txtSize->text());
    panel.bold = chkBold->isChecked();
    panel.alignment = cboAlignment->currentData().toInt();
    panel.top = leadingNumber(txtTop->text());
    panel.left = leadingNumber(txtLeft->text());
    panel.width = leadingNumber(txtWidth->text());
    panel.height = leadingNumber(txtHeight->text());
    panel.caption = txtCaption->text();
    // Line count, item height and item top are handed over with any element, as the text typed and
    // not as numbers.
    panel.noOfLines = txtNoOfLines->text();
    panel.itemHeight = txtItemHeight->text();
    panel.itemTop = txtItemTop->text();
    panel.colour = m_fontColour;
    tpl.saveInTreeTag(panel);
    FillResizeGrid();
}

void frmWindowsPrint::chooseFont()
{
    QFont initial(txtFont->text());
    // The dialog opens with a size between 8 and 30 whatever the box says: 6 is offered as 8.
    initial.setPointSizeF(std::clamp(leadingNumber(txtSize->text()), 8.0, 30.0));
    initial.setBold(chkBold->isChecked());
    const std::optional<QFont> chosen = ui::dialogs().font(initial);
    if (!chosen)
        return;
    txtFont->setText(chosen->family());
    // The chosen size is rounded and then limited, so 10.6 becomes 11 and 36 becomes 30. A font
    // measured in pixels reports -1 points and ends up as 8.
    txtSize->setText(decimalText(std::clamp(std::round(chosen->pointSizeF()), 8.0, 30.0)));
    chkBold->setChecked(chosen->bold());
    // The boxes were filled by code, which emits no textEdited, so the record has to be written
    // explicitly.
    SaveInTreTag();
}

void frmWindowsPrint::chooseColour()
{
    const std::optional<QColor> chosen = ui::dialogs().color(print::windowsColor(m_fontColour));
    if (!chosen || !chosen->isValid())
        return;
    // Must come before the save below, which stores m_fontColour.
    setFontColour(print::windowsColorNumber(*chosen));
    SaveInTreTag();
}

void frmWindowsPrint::chooseLogo()
{
    const std::optional<QString> file = ui::dialogs().openFileName(
        QStringLiteral("Logo"), QDir(sys::programFolder()).filePath(QStringLiteral("Graphics")), LogoFileFilter);
    // The path belongs to the page settings, not to the element's record. It reaches tpl with the
    // next settingsFromBoxes, so the new logo is drawn at the next redraw.
    if (file && !file->isEmpty())
        txtLogoPath->setText(*file);
}

// --- Store buttons ---

void frmWindowsPrint::cmdSave_Click()
{
    // Brings the page settings into tpl before its text is taken for storing.
    settingsFromBoxes();
    try {
        SavePrintTemplate(shell::CompanyConnection(), MVchTypeID, CurrentSchemeName, tpl.text(), tpl.columns());
        // Reached when saving did not throw; after a failure the button stays available for
        // another try. The next redraw enables it again.
        cmdSave->setEnabled(false);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
    }
}

void frmWindowsPrint::cmdSaveAs_Click()
{
    settingsFromBoxes();
    const QString name = txtSchemeName->text().trimmed();
    try {
        SavePrintTemplateAs(shell::CompanyConnection(), MVchTypeID, CurrentSchemeName, txtSchemeName->text(),
                            tpl.text(), tpl.columns());
    } catch (const SchemeNameRefused &refused) {
        // A refused name puts the focus back in the name box for correction. This handler stands
        // before the general one, which would otherwise take the exception without moving the
        // focus.
        shell::ShowUserError(refused);
        txtSchemeName->setFocus();
        return;
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return;
    }
    // The window moves to the new scheme once it has been stored, so the save that follows, and
    // later ones, go to the new name and leave the old scheme as it was.
    CurrentSchemeName = name;
    txtSchemeName->setFocus();
    cmdSave_Click();
    cmdSaveAs->setEnabled(false);
    // The callerId tells listeners whose scheme list the change concerns.
    SchemeListNotices::instance().announce({callerId, SchemeListChange::Kind::Added, name, SchemeKind::Windows});
    tabPane->setCurrentIndex(0);
}

void frmWindowsPrint::cmdDelete_Click()
{
    if (txtSchemeName->text().trimmed().isEmpty()) {
        // An empty name box means the open scheme. That case takes two confirmations, this one and
        // the general one below.
        if (ui::MsgBox(DeleteCurrentQuestion, ui::MsgYesNo + ui::MsgQuestion) != ui::MsgResult::Yes)
            return;
        txtSchemeName->setText(CurrentSchemeName);
    }
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo + ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    const QString name = txtSchemeName->text().trimmed();
    try {
        // A default scheme stays stored, yet leaves the caller's list all the same.
        DeletePrintScheme(shell::CompanyConnection(), MVchTypeID, name);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return;
    }
    SchemeListNotices::instance().announce({callerId, SchemeListChange::Kind::Removed, name, SchemeKind::Windows});
    // Deleting the open scheme closes the window, which would otherwise go on editing and saving
    // under the deleted name. The notice has already been sent by then.
    if (name == CurrentSchemeName) {
        cmdClose_Click();
        return;
    }
    txtSchemeName->clear();
    txtSchemeName->setFocus();
}

bool frmWindowsPrint::keepsDefaultLayout()
{
    return ui::MsgBox(restoreDefaultQuestion(), ui::MsgYesNo + ui::MsgQuestion) == ui::MsgResult::Yes;
}

bool frmWindowsPrint::wantsCopy(const QString &label)
{
    // Any answer but No prints the copy, whereas the other questions in this window go ahead on
    // Yes alone.
    return ui::MsgBox(QStringLiteral("Do you want to print ") + label + QStringLiteral(" copy of this print"),
                      ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::No;
}

// Returns true when the default layout was loaded, and false when the password or the question was
// refused or loading failed. The toolbar button asks for the password; a caller passing false
// skips that step but not the question.
bool frmWindowsPrint::cmdRestore_Click(bool askPassword)
{
    if (askPassword && !shell::frmPassword::Confirm(this, true))
        return false;
    if (ui::MsgBox(RestoreQuestion, ui::MsgYesNo + ui::MsgQuestion) != ui::MsgResult::Yes)
        return false;
    try {
        loadPrintTemplate(CurrentSchemeName, MVchTypeID, true);
        // Cleared after loading, which sets both boxes from the template, and before the redraw,
        // which copies them into tpl. In any other order the loaded values would win.
        chkShowDescription->setChecked(false);
        chkShowSLNoOnBottom->setChecked(false);
        cmdApply_Click();
        // The default layout is already showing, so restoring again is blocked. Save was enabled
        // by the redraw and stores the restored template under the current scheme name.
        cmdRestore->setEnabled(false);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
    return true;
}

namespace {

// The file a scheme is exported to or imported from is offered under the program's
// Resources folder, named after the scheme and its voucher type.
QString proposedSchemeFile(const QString &scheme, qint64 vchTypeId)
{
    // Scheme Retail of voucher type 5 is offered as Retail5WindowsPrint.wps. Export and import
    // propose the same name, so an exported file is found again by default.
    return QDir(sys::resourcesFolder())
        .filePath(scheme + QString::number(vchTypeId) + QStringLiteral("WindowsPrint.wps"));
}

} // namespace

void frmWindowsPrint::cmdExport_Click()
{
    const std::optional<QString> file = ui::dialogs().saveFileName(
        QStringLiteral("Export Template"), proposedSchemeFile(CurrentSchemeName, MVchTypeID), SchemeFileFilter);
    if (!file || file->isEmpty()) {
        ui::MsgBox(actionCancelledText(), ui::MsgInformation);
        return;
    }
    // Read after the dialog, so the exported text has the settings as they stand in the boxes,
    // saved or not.
    settingsFromBoxes();
    try {
        ExportPrintScheme(shell::CompanyConnection(), MVchTypeID, CurrentSchemeName, tpl.text(), tpl.columns(), *file);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
    }
}

void frmWindowsPrint::cmdImport_Click()
{
    const std::optional<QString> file = ui::dialogs().openFileName(
        QStringLiteral("Import template"), proposedSchemeFile(CurrentSchemeName, MVchTypeID), SchemeFileFilter);
    if (!file || file->isEmpty()) {
        ui::MsgBox(actionCancelledText(), ui::MsgInformation);
        return;
    }
    settingsFromBoxes();
    QString text;
    try {
        // Importing takes two steps: the file becomes scheme text here, then loadTemplate puts
        // that text into the window. An error in either is shown and ends the import without a
        // redraw.
        text = ImportPrintScheme(shell::CompanyConnection(), MVchTypeID, CurrentSchemeName, tpl.columns(), *file);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return;
    }
    try {
        // Not a restore: the stored scheme is read as usual and the imported text is passed along
        // with it.
        loadTemplate(CurrentSchemeName, MVchTypeID, false, &text);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return;
    }
    cmdApply_Click();
}

void frmWindowsPrint::cmdClose_Click()
{
    // In the main window's area the form sits inside a subwindow frame, and it is the frame that
    // has to be closed. Shown on its own, the form closes itself.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

// --- Window events ---

void frmWindowsPrint::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6) {
        cmdPrint_Click();
        return;
    }
    // During a redraw Esc and the voucher hot keys are ignored, so the window can't be closed
    // while its pages are being drawn.
    if (!cmdApply->isEnabled() || m_busy)
        return;
    if (event->key() == Qt::Key_Escape && isEnabled()) {
        if (ui::MsgBox(ClosePreviewQuestion, ui::MsgYesNo + ui::MsgQuestion) == ui::MsgResult::Yes)
            cmdClose_Click();
        return;
    }
    // Keys not handled above go to the voucher hot keys and are not passed to the base class.
    shell::VchTypeShortKey(event->key(), event->modifiers());
}

void frmWindowsPrint::showEvent(QShowEvent *event)
{
    ReportWindow::showEvent(event);
    // The window takes all the room it is given: the base gives it the main window's area, and
    // shown on its own it takes the screen.
    if (!parentWidget() && screen())
        setGeometry(screen()->availableGeometry());
}

void frmWindowsPrint::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll ranges depend on the visible area, and the resize frame on the preview's
    // position, so both are worked out again.
    LayoutPreviewPage();
    placeResizeFrame();
}

void frmWindowsPrint::placeResizeFrame()
{
    // Over the lower part of the page, where it hides the least of the header.
    const QRect preview = fraPreview->geometry();
    // Starts two thirds down and takes the last third, but at least 120 pixels: a preview 600 high
    // gives a frame 200 high starting at 400, and one 300 high gives 120 starting at 200.
    fraResize->setGeometry(preview.x(), preview.y() + preview.height() * 2 / 3, preview.width(),
                           std::max(120, preview.height() / 3));
}

void frmWindowsPrint::closeEvent(QCloseEvent *event)
{
    ReportWindow::closeEvent(event);
}

bool frmWindowsPrint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == fraResize)
            placeResizeFrame();
        break;
    case QEvent::MouseButtonPress:
        // mouseClick is true from press to release, which is how trvPrint_NodeClick tells a click
        // from a move with the keys. A right click also redraws the pages.
        if (watched == trvPrint->viewport()) {
            mouseClick = true;
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                cmdApply_Click();
        } else if (watched == shpFontColor) {
            // The swatch is a plain label without a clicked signal, so the press opens the colour
            // dialog from here and is consumed.
            chooseColour();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == trvPrint->viewport())
            mouseClick = false;
        break;
    case QEvent::KeyPress:
        // Returning true swallows the key, so a typed closing brace does not get into the caption.
        if (watched == txtCaption && static_cast<QKeyEvent *>(event)->text() == QLatin1String("}"))
            return true;
        break;
    case QEvent::Enter:
        // A watched control without a help text gives an empty string, which clears what the
        // previous control had left in the line.
        if (auto *control = qobject_cast<QWidget *>(watched))
            lblHelp->setText(control->property(HelpProperty).toString());
        break;
    case QEvent::FocusIn:
        if (watched == cboZoom)
            lblHelp->setText(QStringLiteral("Zooming Preview and Print"));
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin::printing
