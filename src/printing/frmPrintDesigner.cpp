/*
 * Runs the window in which a text-mode print layout is edited as fixed-pitch text, previewed and
 * sent to a printer. The layout and its settings live twice, in the boxes and in the model tpl:
 * readBoxes copies boxes to model before the model is loaded, stored, imported or restored, and
 * showTemplate or showSettings copies the result back. setFormType starts the work by building the
 * tag tree, loading the template and opening the Preview tab. BuildPreview turns the design box
 * into m_preview, and both print paths send that kept text, so a preview has to be built before
 * there is anything to print.
 */
#include "printing/frmPrintDesigner.h"
#include "printing/TextModePrint.h"

#include "shell/AppContext.h"
#include "shell/HotKeys.h"
#include "shell/UserAction.h"
#include "shell/frmPassword.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/sys/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::printing {

using shell::Named;
using shell::NamedButton;

namespace {

// These are positions in tabMain, so they must follow the order of the addTab calls in
// buildControls.
constexpr int TabDesign = 0;
constexpr int TabPreview = 1;

// A fixed-pitch face: the design's columns are the printer's columns.
QFont designFont()
{
    QFont font(QStringLiteral("Courier New"));
    // If the named face is not installed, the hint and the fixed-pitch request steer Qt to another
    // typewriter face, so the columns still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The character columns: "!" every fifth, the tens digit every tenth.
QString rulerText(int columns)
{
    // For 12 columns the result is "....!....1..": column 5 gives the mark, column 10 gives the
    // digit 1, and the rest are dots.
    QString ruler;
    ruler.reserve(columns);
    for (int column = 1; column <= columns; ++column) {
        // Each tenth column is also a multiple of five, so this test has to come first. The digit
        // wraps after 90: column 100 gives 10 % 10, which is 0.
        if (column % 10 == 0)
            ruler.append(QChar(u'0' + (column / 10) % 10));
        else if (column % 5 == 0)
            ruler.append(QLatin1Char('!'));
        else
            ruler.append(QLatin1Char('.'));
    }
    return ruler;
}
// The length of the full ruler and also the upper limit for the green cover, so the cover cannot
// run past the ruler beneath it.
constexpr int RulerColumns = 250;

} // namespace

QString printDesignerCaption()
{
    return QStringLiteral("Bill Preview");
}

QString incorrectPasswordText()
{
    return QStringLiteral("Incorrect password");
}

QString actionAbortedText()
{
    return QStringLiteral("Action Aborted");
}

// It sizes itself to the screen's client area as it is made, so it is laid out as it stands;
// its key filter takes Esc from any control first, and the base's closes it from the window.
frmPrintDesigner::frmPrintDesigner(QWidget *parent) : ReportWindow({.escCloses = true}, parent)
{
    // The order of these calls matters: the layout, the connections and the key filters use
    // widgets that buildControls makes, and installKeyFilters reaches only the children that exist
    // when it runs.
    setObjectName(QStringLiteral("frmPrintDesigner"));
    setWindowTitle(printDesignerCaption());
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    layOutControls();
    connectControls();
    installKeyFilters();

    // Both calls set the first state by hand. The width box got its text before its signal was
    // connected, so nothing has drawn the ruler cover yet.
    setDesignText(tpl.design);
    txtWidth_Change();

    move(0, 0);
    const int width = shell::TwipsToPixels(shell::ScreenWidthTwips());
    const int height = shell::TwipsToPixels(shell::AvailableClientHeight());
    // If the screen measures come out as zero or less, the window keeps the size its layout gives
    // it.
    if (width > 0 && height > 0)
        resize(width, height);
    AddPRinterNames();
    // The preview box shows until setFormType builds the preview.
    {
        // Without the blocker the change of tab would reach tabMain_Click and build a preview
        // before a template is loaded. As the signal is held back, showDesignView is called
        // directly afterwards.
        const QSignalBlocker quiet(tabMain);
        tabMain->setCurrentIndex(TabPreview);
    }
    showDesignView(false);
}

frmPrintDesigner::~frmPrintDesigner() = default;

void frmPrintDesigner::buildControls()
{
    tabMain = Named(new QTabBar(this), "tabMain");
    tabMain->addTab(QStringLiteral("Design"));
    tabMain->addTab(QStringLiteral("Preview"));

    cmdSaveScheme = NamedButton(this, "cmdSaveScheme", QStringLiteral("S"));
    cmdSaveScheme->setToolTip(QStringLiteral("Save As"));
    cmdExportSettings = NamedButton(this, "cmdExportSettings", QStringLiteral("E"));
    cmdImportSettings = NamedButton(this, "cmdImportSettings", QStringLiteral("I"));
    cmdSave = NamedButton(this, "cmdSave", QStringLiteral("Save"));
    cmdPrint = NamedButton(this, "cmdPrint", QStringLiteral("Print"));
    chkDotted = Named(new QCheckBox(this), "chkDotted");
    chkDotted->setToolTip(QStringLiteral("Show/Hide Spaces"));
    cmdClose = NamedButton(this, "cmdClose", QStringLiteral("Close"));
    cmdRestore = NamedButton(this, "cmdRestore", QStringLiteral("Restore"));

    fraScheme = Named(new QFrame(this), "fraScheme");
    fraScheme->setFrameShape(QFrame::StyledPanel);
    txtSchemeName = Named(new QLineEdit(fraScheme), "txtSchemeName");
    cmdSaveas = NamedButton(fraScheme, "cmdSaveas", QStringLiteral("Sa&ve as"));
    cmdDelete = NamedButton(fraScheme, "cmdDelete", QStringLiteral("Delete"));

    tabPrint = Named(new QTabWidget(this), "tabPrint");
    trvPrint = Named(new QTreeWidget(tabPrint), "trvPrint");
    trvPrint->setHeaderHidden(true);
    // The group box has no parent here. It gets one, and with it an owner, when layOutControls
    // adds it to tabPrint as a page.
    fraDetails = Named(new QGroupBox(QStringLiteral("Details")), "fraDetails");
    txtWidth = Named(new QLineEdit(QStringLiteral("80"), fraDetails), "txtWidth");
    optCondensed = Named(new QRadioButton(QStringLiteral("Condensed"), fraDetails), "optCondensed");
    Option1 = Named(new QRadioButton(QStringLiteral("Normal"), fraDetails), "Option1");
    Option1->setChecked(true);
    txtLeft = Named(new QLineEdit(QStringLiteral("0"), fraDetails), "txtLeft");
    txtNoOfLines = Named(new QLineEdit(QStringLiteral("0"), fraDetails), "txtNoOfLines");
    txtPaperFeeder = Named(new QLineEdit(QStringLiteral("10"), fraDetails), "txtPaperFeeder");
    txtReverseFeed = Named(new QLineEdit(QStringLiteral("10"), fraDetails), "txtReverseFeed");
    cboPrinters = Named(new QComboBox(fraDetails), "cboPrinters");
    cboPrinters->setEditable(true);
    // The user may type a printer name that is not in the list. NoInsert keeps such a name in the
    // edit line without adding it to the entries.
    cboPrinters->setInsertPolicy(QComboBox::NoInsert);
    cboFont = Named(new QComboBox(fraDetails), "cboFont");
    cboFont->addItems(textModeFontNames());
    // With index -1 nothing is chosen and currentText is empty, so a template without a font is
    // not shown as having the first one in the list.
    cboFont->setCurrentIndex(-1);
    cboFontSize = Named(new QComboBox(fraDetails), "cboFontSize");
    cboFontSize->addItems(textModeFontSizes());
    cboFontSize->setCurrentIndex(-1);
    txtfooterLines = Named(new QLineEdit(QStringLiteral("10"), fraDetails), "txtfooterLines");
    cboPrinterType = Named(new QComboBox(fraDetails), "cboPrinterType");
    // The position in this list is what readBoxes stores as the printer type and what rawSettings
    // compares with ThermalPrinter, so the entries cannot be reordered without changing what
    // stored templates mean.
    cboPrinterType->addItems({QStringLiteral("Dot Matrix"), QStringLiteral("Thermal Printer")});
    cboPrinterType->setCurrentIndex(-1);
    txtPrintCopies = Named(new QLineEdit(QStringLiteral("1"), fraDetails), "txtPrintCopies");
    lblPrintFolder = Named(new QLabel(QStringLiteral("Print Folder for fast(DOS) Printout:"), fraDetails),
                           "lblPrintFolder");
    txtPrintFolder = Named(new QLineEdit(fraDetails), "txtPrintFolder");
    cmdBrowseFolder = NamedButton(fraDetails, "cmdBrowseFolder", QStringLiteral("::"));
    txtDescCharWidth = Named(new QLineEdit(QStringLiteral("43"), fraDetails), "txtDescCharWidth");
    txtDescCharWidth->setToolTip(QStringLiteral("Put zero (0) for printing Each serial Number In Seperate Row"));
    chkShowSLNoOnBottom = Named(new QCheckBox(QStringLiteral("Show Serial No Under Item Name"), fraDetails),
                                "chkShowSLNoOnBottom");
    chkShowDescription = Named(new QCheckBox(QStringLiteral("Show Description Under Item Name"), fraDetails),
                               "chkShowDescription");

    lblRuler = Named(new QLabel(this), "lblRuler");
    // The cover is a child of the ruler and is in no layout, so it stays at the ruler's top left
    // corner and its columns lie exactly over the same columns below.
    lblRulerCover = Named(new QLabel(lblRuler), "lblRulerCover");
    lblRulerCover->setAutoFillBackground(true);
    QPalette green = lblRulerCover->palette();
    green.setColor(QPalette::Window, QColor(0, 192, 0));
    lblRulerCover->setPalette(green);
    txtDesign = Named(new QPlainTextEdit(this), "txtDesign");
    txtPreview = Named(new QPlainTextEdit(this), "txtPreview");
    txtPreview->setReadOnly(true);
    // The ruler, its cover and both text boxes share one font. A different face on one of them
    // would put the ruler's marks over the wrong characters.
    for (QWidget *fixed : std::initializer_list<QWidget *>{lblRuler, lblRulerCover, txtDesign, txtPreview}) {
        fixed->setFont(designFont());
    }
    // A wrapped line would start again at column one and no longer match the ruler, so long lines
    // scroll sideways instead.
    txtDesign->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblRuler->setText(rulerText(RulerColumns));
}

void frmPrintDesigner::layOutControls()
{
    auto *form = new QFormLayout(fraDetails);
    shell::AddFormRow(form, QStringLiteral("Width:"), txtWidth);
    auto *pitch = new QHBoxLayout;
    pitch->addWidget(optCondensed);
    pitch->addWidget(Option1);
    form->addRow(pitch);
    shell::AddFormRow(form, QStringLiteral("Left:"), txtLeft);
    shell::AddFormRow(form, QStringLiteral("Item Lines"), txtNoOfLines);
    shell::AddFormRow(form, QStringLiteral("Forward:"), txtPaperFeeder);
    shell::AddFormRow(form, QStringLiteral("Reverse:"), txtReverseFeed);
    shell::AddFormRow(form, QStringLiteral("Active Printer:"), cboPrinters);
    shell::AddFormRow(form, QStringLiteral("Font:"), cboFont);
    shell::AddFormRow(form, QStringLiteral("Font Size:"), cboFontSize);
    shell::AddFormRow(form, QStringLiteral("FootrLines"), txtfooterLines);
    shell::AddFormRow(form, QStringLiteral("Printer Type:"), cboPrinterType);
    shell::AddFormRow(form, QStringLiteral("PrintCopies:"), txtPrintCopies);
    auto *folder = new QHBoxLayout;
    folder->addWidget(txtPrintFolder, 1);
    folder->addWidget(cmdBrowseFolder);
    form->addRow(lblPrintFolder);
    form->addRow(folder);
    shell::AddFormRow(form, QStringLiteral("Char Width of Serial No and Description:"), txtDescCharWidth);
    form->addRow(chkShowSLNoOnBottom);
    form->addRow(chkShowDescription);
    tabPrint->addTab(trvPrint, QStringLiteral("Tags"));
    tabPrint->addTab(fraDetails, QStringLiteral("Settings"));

    auto *scheme = new QHBoxLayout(fraScheme);
    auto *schemeCaption = new QLabel(QStringLiteral("Sc&heme Name :"), fraScheme);
    schemeCaption->setBuddy(txtSchemeName);
    scheme->addWidget(schemeCaption);
    scheme->addWidget(txtSchemeName, 1);
    scheme->addWidget(cmdSaveas);
    scheme->addWidget(cmdDelete);
    fraScheme->hide();

    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(tabMain);
    for (QWidget *tool : std::initializer_list<QWidget *>{cmdSaveScheme, cmdExportSettings, cmdImportSettings, cmdSave,
                                                          cmdPrint, chkDotted, cmdClose, cmdRestore})
        toolbar->addWidget(tool);
    toolbar->addStretch();

    auto *boxes = new QVBoxLayout;
    boxes->setSpacing(0);
    boxes->addWidget(lblRuler);
    // Both boxes share this column. showDesignView hides one of them, and the other takes the
    // whole height under the ruler.
    boxes->addWidget(txtDesign, 1);
    boxes->addWidget(txtPreview, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(tabPrint);
    body->addLayout(boxes, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(fraScheme);
    layout->addLayout(body, 1);
}

void frmPrintDesigner::connectControls()
{
    // A change of tab by mouse or key, and a click on the tab already chosen, which builds the
    // preview again.
    connect(tabMain, &QTabBar::currentChanged, this, &frmPrintDesigner::tabMain_Click);
    // The signal brings the index under the mouse, or -1 beside the tabs. Only a click on the
    // current tab passes the test, so a click on another tab is left to currentChanged and is not
    // handled twice.
    connect(tabMain, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == tabMain->currentIndex())
            tabMain_Click(index);
    });
    connect(cmdSaveScheme, &QPushButton::clicked, this, &frmPrintDesigner::cmdSaveScheme_Click);
    connect(cmdExportSettings, &QPushButton::clicked, this, &frmPrintDesigner::cmdExportSettings_Click);
    connect(cmdImportSettings, &QPushButton::clicked, this, &frmPrintDesigner::cmdImportSettings_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmPrintDesigner::cmdSave_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintDesigner::cmdPrint_Click);
    connect(chkDotted, &QCheckBox::clicked, this, &frmPrintDesigner::chkDotted_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPrintDesigner::cmdClose_Click);
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(RestoreAsk::Password); });
    connect(cmdSaveas, &QPushButton::clicked, this, &frmPrintDesigner::cmdSaveas_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPrintDesigner::cmdDelete_Click);
    connect(cmdBrowseFolder, &QPushButton::clicked, this, &frmPrintDesigner::cmdBrowseFolder_Click);
    // The text signal covers both a pick from the list and a typed name, so the print folder boxes
    // follow either way.
    connect(cboPrinters, &QComboBox::currentTextChanged, this, &frmPrintDesigner::cboPrinters_Change);
    connect(txtWidth, &QLineEdit::textChanged, this, &frmPrintDesigner::txtWidth_Change);
    connect(trvPrint, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node, int) { trvPrint_DblClick(node); });
    connect(txtDesign, &QPlainTextEdit::cursorPositionChanged, this, &frmPrintDesigner::rememberCaret);
    // While blanks are being shown, a typed space is swapped for the visible mark at once. The
    // swap sets the text again and so raises this same signal; m_settingBlanks stops it from
    // calling itself without end.
    connect(txtDesign, &QPlainTextEdit::textChanged, this, [this] {
        rememberCaret();
        if (chkDotted->isChecked() && !m_settingBlanks)
            showVisibleBlanks();
    });
}

void frmPrintDesigner::installKeyFilters()
{
    // Membership of this list gives a field two things in eventFilter: the highlight while it has
    // the focus, and Enter moving on as Tab does.
    m_enterFields = {txtWidth, txtLeft,     txtNoOfLines,   txtReverseFeed, txtPaperFeeder, cboFontSize,
                     cboFont,  cboPrinters, txtfooterLines, cboPrinterType, txtPrintCopies, txtSchemeName};
    // The window sees every key before the control with the focus, as a form previewing its
    // keys does; the window itself too, for when no control has the focus.
    installEventFilter(this);
    // The search covers all descendants made so far. A control added to the window later needs its
    // own installEventFilter call, or Esc, F6 and the short keys will not work from it.
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
}

bool frmPrintDesigner::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const bool field = widget && m_enterFields.contains(widget);
    // Focus events are only used for the highlight. They fall through to the next test and go on
    // to the control as usual.
    if (field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        shell::HighlightFocus(widget, event->type() == QEvent::FocusIn, false);
    if (event->type() != QEvent::KeyPress || !widget || !widget->hasFocus())
        return QWidget::eventFilter(watched, event);
    // Only the control with the focus answers, so a key passed up to its parents is not
    // taken twice.
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return true;
    }
    // The key works from any focused control, whichever tab is open, while the Print button itself
    // shows only with the preview.
    if (key->key() == Qt::Key_F6) {
        cmdPrint_Click();
        return true;
    }
    // The key is handed on here and still continues to the Enter handling and to the control,
    // because nothing is made of this call's result.
    shell::VchTypeShortKey(key->key(), key->modifiers());
    if (field && shell::EnterAsTab(widget, *key))
        return true;
    return QWidget::eventFilter(watched, event);
}

// --- The design box ---

QString frmPrintDesigner::designText() const
{
    // Undoes what setDesignText does, so the model and the preview get plain spaces and CRLF line
    // ends whether or not blanks are being shown. A reader of the design should use this and not
    // the box's own text, which may hold the visible marks.
    QString text = txtDesign->toPlainText();
    text.replace(VisibleBlank, QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void frmPrintDesigner::setDesignText(const QString &design)
{
    QString text = design;
    // The edit box works with single line feeds and gives them back from toPlainText. Positions
    // such as m_caret therefore count one character for each line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (chkDotted->isChecked())
        text.replace(QLatin1Char(' '), VisibleBlank);
    // The flag tells the textChanged handler that this text already has the right blanks, so it
    // does not convert it a second time.
    m_settingBlanks = true;
    txtDesign->setPlainText(text);
    m_settingBlanks = false;
}

void frmPrintDesigner::rememberCaret()
{
    const int position = txtDesign->textCursor().position();
    // Setting the whole text puts the cursor at position 0, which would wipe out the remembered
    // place. Position 0 is therefore passed over and m_caret keeps the last place after it.
    if (position > 0)
        m_caret = position;
}

void frmPrintDesigner::showVisibleBlanks()
{
    QString text = txtDesign->toPlainText();
    if (chkDotted->isChecked())
        text.replace(QLatin1Char(' '), VisibleBlank);
    else
        text.replace(VisibleBlank, QLatin1Char(' '));
    // The caret is copied first because setting the text below raises signals that call
    // rememberCaret. The copy stays correct since one character is swapped for one character and
    // no position moves.
    const int caret = m_caret;
    // Text that would not change is not set again, as setPlainText also throws away the undo
    // history and moves the cursor.
    if (text != txtDesign->toPlainText()) {
        m_settingBlanks = true;
        txtDesign->setPlainText(text);
        m_settingBlanks = false;
    }
    m_caret = caret;
    QTextCursor cursor = txtDesign->textCursor();
    // The remembered caret may come from a longer text that has since been replaced, so it is held
    // to the end of the present one; a cursor position past the end would be refused.
    cursor.setPosition(std::min<int>(caret, int(text.size())));
    txtDesign->setTextCursor(cursor);
}

void frmPrintDesigner::chkDotted_Click()
{
    showVisibleBlanks();
}

void frmPrintDesigner::txtWidth_Change()
{
    // A width of 80 draws a cover of 80 characters ending in the digit 8, while 300 is cut to 250.
    // At 0 the cover is empty and is hidden.
    const int width = std::clamp(boxNumber(txtWidth->text()), 0, RulerColumns);
    lblRulerCover->setText(rulerText(width));
    // No layout manages the cover, so it has to be resized by hand after each new text.
    lblRulerCover->adjustSize();
    lblRulerCover->setVisible(width > 0);
}

void frmPrintDesigner::trvPrint_DblClick(QTreeWidgetItem *node)
{
    // A node with children is a group heading and inserts nothing; only the tags under it can go
    // into the design.
    if (!node || node->childCount() > 0)
        return;
    const QString tag = GetTreTag(node->text(0));
    const QString text = txtDesign->toPlainText();
    const int caret = std::min<int>(m_caret, int(text.size()));
    const QString tail = text.mid(caret);
    // The tag takes the place of blanks after the caret, at most as many as it is long, so that
    // text further along the line keeps its column. A 6-character tag before 10 blanks uses 6 and
    // moves nothing; before 4 blanks it uses those 4 and pushes the rest 2 columns to the right. A
    // line break is not a blank, so the next line is not drawn in.
    qsizetype blanks = 0;
    while (blanks < tail.size() && blanks < tag.size()
           && (tail[blanks] == QLatin1Char(' ') || tail[blanks] == VisibleBlank))
        ++blanks;
    const QString result = text.left(caret) + tag + tail.mid(blanks);
    // The flag keeps the textChanged handler from converting blanks halfway. Any spaces inside the
    // tag are converted by the call below, once the new text is in place.
    m_settingBlanks = true;
    txtDesign->setPlainText(result);
    m_settingBlanks = false;
    if (chkDotted->isChecked())
        showVisibleBlanks();
    // Set only now, because the calls above move the cursor and may change m_caret. The caret
    // lands just behind the tag, so a second double-click puts its tag directly after the first.
    m_caret = caret + int(tag.size());
    QTextCursor cursor = txtDesign->textCursor();
    cursor.setPosition(m_caret);
    txtDesign->setTextCursor(cursor);
    txtDesign->setFocus();
}

// --- The tag tree ---

void frmPrintDesigner::buildTagTree(const QString &formType)
{
    // The tree is kept as well as shown, because BuildPreview takes the document's tags from
    // m_tree and not from the widget.
    m_tree = textModeTagTree(formType);
    tpl.tagNodeCount = tagNodeCount(m_tree);
    trvPrint->clear();
    for (const TextTagGroup &group : m_tree) {
        auto *section = new QTreeWidgetItem(trvPrint, {group.text});
        section->setData(0, Qt::UserRole, group.key);
        for (const TextTagNode &child : group.children) {
            auto *node = new QTreeWidgetItem(section, {child.text});
            node->setData(0, Qt::UserRole, child.key);
        }
    }
    trvPrint->expandAll();
    if (trvPrint->topLevelItemCount() > 0)
        trvPrint->scrollToItem(trvPrint->topLevelItem(0));
}

// --- Tabs, printers and the print folder ---

void frmPrintDesigner::showDesignView(bool design)
{
    txtDesign->setVisible(design);
    tabPrint->setVisible(design);
    for (QWidget *tool : std::initializer_list<QWidget *>{cmdSave, cmdSaveScheme, chkDotted, cmdRestore,
                                                          cmdExportSettings, cmdImportSettings, cmdSaveas})
        tool->setVisible(design);
    // The scheme bar belongs to designing, so leaving the design closes it. Coming back does not
    // open it again; that is left to cmdSaveScheme.
    if (!design)
        fraScheme->hide();
    txtPreview->setVisible(!design);
    cmdPrint->setVisible(!design);
}

void frmPrintDesigner::tabMain_Click(int index)
{
    // A call from code with another index only moves the tab. currentChanged then calls this
    // method again with matching indexes, and the second pass does the work once. setFormType
    // finds Preview already chosen by the constructor, so its call goes straight on to the
    // preview.
    if (tabMain->currentIndex() != index) {
        // The change of tab comes back here.
        tabMain->setCurrentIndex(index);
        return;
    }
    if (index == TabDesign) {
        showDesignView(true);
        return;
    }
    showDesignView(false);
    BuildPreview();
}

void frmPrintDesigner::AddPRinterNames()
{
    // Clearing and filling the list would report several changes of text. They are held back, and
    // cboPrinters_Change runs once at the end for the final, empty choice.
    const QSignalBlocker quiet(cboPrinters);
    cboPrinters->clear();
    cboPrinters->addItems(QPrinterInfo::availablePrinterNames());
    cboPrinters->addItem(QString::fromLatin1(PrintToFileEntry));
    cboPrinters->setCurrentIndex(-1);
    cboPrinters->setEditText(QString());
    cboPrinters_Change();
}

void frmPrintDesigner::cboPrinters_Change()
{
    const bool toFile =
        cboPrinters->currentText().trimmed().compare(QString::fromLatin1(PrintToFileEntry), Qt::CaseInsensitive) == 0;
    lblPrintFolder->setVisible(toFile);
    txtPrintFolder->setVisible(toFile);
    cmdBrowseFolder->setVisible(toFile);
    // The default goes only into an empty box, so a folder the user chose earlier survives
    // switching to a printer and back.
    if (toFile && txtPrintFolder->text().isEmpty())
        txtPrintFolder->setText(QStringLiteral("D:\\PrintFolder"));
}

void frmPrintDesigner::cmdBrowseFolder_Click()
{
    const std::optional<QString> folder = ui::dialogs().existingFolder(QStringLiteral("Print Folder"),
                                                                       txtPrintFolder->text());
    if (folder)
        txtPrintFolder->setText(*folder);
}

void frmPrintDesigner::cmdSaveScheme_Click()
{
    fraScheme->setVisible(!fraScheme->isVisible());
}

void frmPrintDesigner::cmdClose_Click()
{
    close();
}

// --- The boxes and the model ---

void frmPrintDesigner::readBoxes()
{
    // The scheme name and the type ids in tpl are not touched here; they have no box that this
    // method reads. Most settings are taken over as typed text, and numbers are made from them
    // only where they are used, as in rawSettings.
    tpl.design = designText();
    TextTemplateSettings &settings = tpl.settings;
    settings.charWidth = txtWidth->text();
    settings.condensed = optCondensed->isChecked();
    settings.left = txtLeft->text();
    settings.itemLines = txtNoOfLines->text();
    settings.forwardFeed = txtPaperFeeder->text();
    settings.reverseFeed = txtReverseFeed->text();
    settings.printer = cboPrinters->currentText();
    settings.fontName = cboFont->currentText();
    settings.fontSize = cboFontSize->currentText();
    settings.footerLines = txtfooterLines->text();
    settings.printerType = cboPrinterType->currentIndex();
    settings.copies = txtPrintCopies->text();
    settings.printFolder = txtPrintFolder->text();
    tpl.columns.showSerialNo = chkShowSLNoOnBottom->isChecked();
    tpl.columns.showDescription = chkShowDescription->isChecked();
    tpl.columns.charWidthSerialNo = boxNumber(txtDescCharWidth->text());
}

void frmPrintDesigner::showSettings(const TextTemplateSettings &settings)
{
    // A changed width reaches txtWidth_Change through the box's signal, so the ruler cover follows
    // without a call here.
    txtWidth->setText(settings.charWidth);
    // Checking one radio button clears the other, as both have the same parent. Unchecking
    // optCondensed by itself would not select Option1.
    if (settings.condensed)
        optCondensed->setChecked(true);
    else
        Option1->setChecked(true);
    txtLeft->setText(settings.left);
    txtNoOfLines->setText(settings.itemLines);
    txtPaperFeeder->setText(settings.forwardFeed);
    txtReverseFeed->setText(settings.reverseFeed);
    if (cboPrinters->currentText() != settings.printer) {
        // A printer stored on another workstation may not be in this one's list. Its name is then
        // put into the edit line, so that readBoxes finds it again and a later save does not lose
        // it.
        const int listed = cboPrinters->findText(settings.printer, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (listed >= 0)
            cboPrinters->setCurrentIndex(listed);
        else
            cboPrinters->setEditText(settings.printer);
    }
    // This list cannot be typed into. A name it does not hold gives -1 and leaves the box without
    // a choice.
    cboFont->setCurrentIndex(cboFont->findText(settings.fontName, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    cboFontSize->setCurrentIndex(
        cboFontSize->findText(settings.fontSize, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    txtfooterLines->setText(settings.footerLines);
    cboPrinterType->setCurrentIndex(settings.printerType);
    txtPrintCopies->setText(settings.copies);
    // Has to follow the printer: choosing the print-to-file entry may fill in the default folder,
    // which the stored one must then replace.
    txtPrintFolder->setText(settings.printFolder);
}

void frmPrintDesigner::showTemplate()
{
    setDesignText(tpl.design);
    showSettings(tpl.settings);
    chkShowSLNoOnBottom->setChecked(tpl.columns.showSerialNo);
    chkShowDescription->setChecked(tpl.columns.showDescription);
    txtDescCharWidth->setText(QString::number(tpl.columns.charWidthSerialNo));
}

RawPrintSettings frmPrintDesigner::rawSettings() const
{
    // Taken from the boxes and not from tpl, so a printer or feed changed on the Settings page
    // counts for the next print without being saved first.
    RawPrintSettings settings;
    settings.printer = cboPrinters->currentText();
    settings.thermal = cboPrinterType->currentIndex() == ThermalPrinter;
    settings.condensed = optCondensed->isChecked();
    settings.left = boxNumber(txtLeft->text());
    settings.forwardFeed = boxNumber(txtPaperFeeder->text());
    settings.reverseFeed = boxNumber(txtReverseFeed->text());
    settings.fontName = cboFont->currentText();
    settings.fontSize = boxNumber(cboFontSize->currentText());
    settings.printFolder = txtPrintFolder->text();
    settings.copies = boxNumber(txtPrintCopies->text());
    return settings;
}

// --- Preparing, loading and the preview ---

void frmPrintDesigner::setFormType(const QString &StrFormtype, const QString &PrintSchemeName_, qint64 VchtypeID,
                                   int ParentVchTypeID_, bool)
{
    shell::RunUserAction([&] {
        tpl.vchTypeId = VchtypeID;
        tpl.parentVchTypeId = ParentVchTypeID_;
        m_formType = StrFormtype;
        // The tree comes before the load and the preview, since it sets tpl.tagNodeCount and the
        // m_tree that BuildPreview reads.
        buildTagTree(StrFormtype);
        PrintSchemeName = PrintSchemeName_;
        loadPrintTemplate(PrintSchemeName, ParentVchTypeID_, false, QString(), VchtypeID);
        tabMain_Click(TabPreview);
    });
}

void frmPrintDesigner::loadPrintTemplate(const QString &SchemeName_, int ParentVchTypeID_, bool,
                                         const QString &REstorefilename, qint64 VchtypeID)
{
    // The model first takes over what the boxes show. Whatever the load leaves alone then comes
    // back unchanged from showTemplate, which runs even if the load failed.
    readBoxes();
    shell::RunUserAction(
        [&] { tpl.load(shell::CompanyConnection(), SchemeName_, ParentVchTypeID_, REstorefilename, VchtypeID); });
    showTemplate();
}

void frmPrintDesigner::BuildPreview()
{
    PreviewRequest request;
    // The design comes from the box and not from tpl.design, so edits that are not yet saved show
    // in the preview.
    request.design = designText();
    request.itemLines = boxNumber(txtNoOfLines->text());
    request.footerLines = boxNumber(txtfooterLines->text());
    request.tags = documentTags(m_tree);
    request.schemeName = tpl.schemeName;
    const PreviewResult result = BuildPreviewText(request);
    switch (result.outcome) {
    case PreviewOutcome::Built: {
        // m_preview keeps the text as it was built, because this is what gets printed. Only the
        // copy for the box has its line ends changed.
        m_preview = result.document;
        QString shown = m_preview;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        txtPreview->setPlainText(shown);
        setWindowTitle(result.caption);
        return;
    }
    case PreviewOutcome::NoTableTag:
        ui::MsgBox(noTableTagText(), ui::MsgCritical);
        // RestoreAsk::Nothing leaves out the password, yet the user still has to agree before the
        // default layout replaces the present one.
        cmdRestore_Click(RestoreAsk::Nothing);
        return;
    case PreviewOutcome::Failed: ui::MsgBox(result.message, ui::MsgExclamation); return;
    }
}

// --- Store buttons ---

QString frmPrintDesigner::SavePrintTemplate(const QString &path)
{
    readBoxes();
    std::optional<QString> text;
    shell::RunUserAction([&] {
        // An empty path means the store on the company connection, any other path a file. The text
        // stays unset if the action fails, and the caller then gets an empty string.
        if (path.isEmpty()) {
            text = tpl.save(shell::CompanyConnection());
        } else {
            tpl.exportTo(shell::CompanyConnection(), path);
            text = tpl.text();
        }
    });
    // Only the settings are shown again, so the design box keeps its caret and its undo history
    // through a save.
    showSettings(tpl.settings);
    return text.value_or(QString());
}

void frmPrintDesigner::cmdSave_Click()
{
    SavePrintTemplate();
}

void frmPrintDesigner::cmdSaveas_Click()
{
    readBoxes();
    bool nameRefused = false;
    const bool saved = shell::RunUserAction([&] {
        // The refusal is noted and thrown on, so RunUserAction still handles it as an error. The
        // focus moves to the name box only afterwards, once the error has been dealt with.
        try {
            tpl.saveAs(shell::CompanyConnection(), txtSchemeName->text());
        } catch (const SchemeNameRefused &) {
            nameRefused = true;
            throw;
        }
    });
    showSettings(tpl.settings);
    if (nameRefused)
        txtSchemeName->setFocus();
    if (!saved)
        return;
    txtSchemeName->setFocus();
    cmdSaveas->setEnabled(false);
    // Reached only after a successful save, so listeners do not hear of a scheme that was not
    // stored. callerId goes along with the notice to tell them which caller it concerns.
    SchemeListNotices::instance().announce(
        {callerId, SchemeListChange::Kind::Added, txtSchemeName->text().trimmed(), SchemeKind::TextMode});
}

void frmPrintDesigner::cmdDelete_Click()
{
    QString name = txtSchemeName->text();
    // An empty name box stands for the scheme now open. That needs one more question, and the name
    // is written into the box so the user sees what the second question is about.
    if (name.trimmed().isEmpty()) {
        if (ui::MsgBox(QStringLiteral("Do you want to delete current print scheme?"), ui::MsgYesNo + ui::MsgQuestion)
            != ui::MsgResult::Yes)
            return;
        name = tpl.schemeName;
        txtSchemeName->setText(name);
    }
    if (ui::MsgBox(QStringLiteral("Are you sure to Delete this Print Scheme"), ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    DeleteOutcome outcome = DeleteOutcome::Kept;
    // A failed removal ends here, before the notice, so the scheme stays in the caller's list and
    // this window stays open.
    if (!shell::RunUserAction([&] { outcome = tpl.remove(shell::CompanyConnection(), name); }))
        return;
    if (outcome == DeleteOutcome::Kept)
        ui::MsgBox(nothingDeletedText());
    // A default scheme stays stored, yet leaves the caller's list all the same.
    SchemeListNotices::instance().announce(
        {callerId, SchemeListChange::Kind::Removed, name.trimmed(), SchemeKind::TextMode});
    // Once the open scheme has been dealt with, the window closes. For any other scheme it stays
    // open with an empty name box, ready for the next name.
    if (name == tpl.schemeName) {
        close();
        return;
    }
    txtSchemeName->clear();
    txtSchemeName->setFocus();
}

void frmPrintDesigner::cmdRestore_Click(RestoreAsk ask)
{
    // The password is asked for only when the button was used; for RestoreAsk::Nothing the first
    // half of the test fails and the password window does not open.
    if (ask == RestoreAsk::Password && !shell::frmPassword::Confirm(this, false)) {
        ui::MsgBox(incorrectPasswordText(), ui::MsgExclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("This will clear all current schemes and default scheme will be loaded"),
                   ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    readBoxes();
    shell::RunUserAction([&] { tpl.restore(); });
    showTemplate();
}

namespace {

// The dialogs take Qt's filter form: "text(pattern);;text(pattern)".
QString dialogFilter()
{
    // Texts and patterns alternate between the bars, and only the texts are kept. "A (*.x)|*.x|B
    // (*.y)|*.y" splits into four parts, and parts 0 and 2 give "A (*.x);;B (*.y)". This relies on
    // each text naming its pattern in brackets, and a last text without a pattern is dropped.
    const QStringList parts = dpsFileFilter().split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2)
        filters.append(parts[index]);
    return filters.join(QStringLiteral(";;"));
}

} // namespace

QString frmPrintDesigner::proposedDpsPath() const
{
    // Uses the scheme name handed to setFormType, the same one that the import passes on, so
    // export and import propose the same file.
    return QDir(sys::resourcesFolder()).filePath(proposedDpsFileName(PrintSchemeName, tpl.vchTypeId));
}

void frmPrintDesigner::cmdExportSettings_Click()
{
    const std::optional<QString> path = ui::dialogs().saveFileName(QStringLiteral("Export"), proposedDpsPath(),
                                                                   dialogFilter());
    // A blank path must not get through, because SavePrintTemplate takes an empty one as the order
    // to save to the store instead of a file.
    if (!path || path->trimmed().isEmpty()) {
        ui::MsgBox(actionAbortedText(), ui::MsgExclamation);
        return;
    }
    SavePrintTemplate(*path);
}

void frmPrintDesigner::cmdImportSettings_Click()
{
    // Cancel keeps the proposed file, which is then read as if it had been chosen.
    const std::optional<QString> chosen = ui::dialogs().openFileName(QStringLiteral("Import"), proposedDpsPath(),
                                                                     dialogFilter());
    const QString path = chosen && !chosen->trimmed().isEmpty() ? *chosen : proposedDpsPath();
    readBoxes();
    shell::RunUserAction([&] { tpl.importFrom(shell::CompanyConnection(), PrintSchemeName, path); });
    // The imported layout is shown in the design; the preview follows when its tab is next chosen.
    showTemplate();
}

// --- Printing ---

void frmPrintDesigner::cmdPrint_Click()
{
    // Zero copies would print nothing, so the box itself is set to 1. This has to come before
    // rawSettings, which reads the count from that box.
    if (boxNumber(txtPrintCopies->text()) == 0)
        txtPrintCopies->setText(QStringLiteral("1"));
    // The namespace is written out because the member function of the same name would otherwise
    // hide the free one. What goes out is the last preview built, so edits made since then need a
    // new preview first.
    shell::RunUserAction([&] { printing::PrintPreviewText(m_preview, rawSettings(), shell::ShowUserError); });
}

void frmPrintDesigner::PrintPreviewText(bool blnThermal)
{
    // Works on a copy of the settings: the caller decides on thermal and the count is one, while
    // the boxes and the template keep their own values.
    RawPrintSettings settings = rawSettings();
    settings.thermal = blnThermal;
    settings.copies = 1;
    shell::RunUserAction([&] { printing::PrintPreviewText(m_preview, settings, shell::ShowUserError); });
}

} // namespace tavrin::printing
