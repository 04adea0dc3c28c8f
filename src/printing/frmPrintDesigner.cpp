#include "printing/frmPrintDesigner.h"

#include "shell/HotKeys.h"
#include "shell/frmPassword.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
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

constexpr QChar VisibleBlank = QChar(0x00BA); // "º"
constexpr int TabDesign = 0;
constexpr int TabPreview = 1;

// A fixed-pitch face: the design's columns are the printer's columns.
QFont designFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The character columns: "!" every fifth, the tens digit every tenth.
QString rulerText(int columns)
{
    QString ruler;
    ruler.reserve(columns);
    for (int column = 1; column <= columns; ++column) {
        if (column % 10 == 0)
            ruler.append(QChar(u'0' + (column / 10) % 10));
        else if (column % 5 == 0)
            ruler.append(QLatin1Char('!'));
        else
            ruler.append(QLatin1Char('.'));
    }
    return ruler;
}
constexpr int RulerColumns = 250;

// The layout a fresh window shows until a scheme gives it another.
const char *const SampleDesign[] = {
    "                         RETAIL INVOICE",
    "<CompanyName>",
    "<CompanyAddress>",
    "Bill No : <VchNo>                          Date : <VchDate>",
    "Customer: <PartyName>",
    "Address : <PartyAddress>",
    "------------------------------------------------------------",
    "SlNo Item                          Qty      Rate     Amount",
    "------------------------------------------------------------",
    "SlNo>ItemName>                     Qty>     Rate>    Total>",
    "------------------------------------------------------------",
    "                                      Gross Amount : <GrossAmt>",
    "                                      Discount     : <Discount>",
    "                                      Round Off    : <RoundOff>",
    "                                      Bill Amount  : <BillAmount>",
    "------------------------------------------------------------",
    "<Inwords>",
    "",
    "Salesman : <SalesMan>",
    "",
    "Thank you, visit again",
    "                                     Authorised Signatory",
};

// One group of the tag tree of a document kind.
struct TagGroup
{
    const char *key;
    const char *text;
    // Keys of the children; an entry "Key=Text" names a child whose text is not its tag.
    QStringList children;
};

enum class TagForm { Bracketed, ItemColumn };

QString tagText(const QString &entry, TagForm form)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals >= 0)
        return entry.mid(equals + 1);
    return form == TagForm::ItemColumn ? entry + QLatin1Char('>') : QLatin1Char('<') + entry + QLatin1Char('>');
}

QString tagKey(const QString &entry)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    return equals >= 0 ? entry.left(equals) : entry;
}

struct KindTags
{
    QStringList pageHeader, itemDetails, reportFooter;
};

// The tags each kind of document offers its designs.
bool kindTags(const QString &formType, KindTags &tags)
{
    if (formType == QLatin1String("DocumentReceipt") || formType == QLatin1String("DocumentDelivery")) {
        tags.pageHeader = {"PageNo", "StudentName", "StudentAddress", "StudentPhone", "AdmissionNo", "Class",
                           "Semester"};
        tags.itemDetails = {"SlNo", "DocumentName", "DocumentID", "Remarks"};
        tags.reportFooter = {"User", "SalesMan", "Narration", "Narration1", "Narration2", "Narration3"};
        return true;
    }
    if (formType == QLatin1String("FeesReceipt")) {
        tags.pageHeader = {"PageNo",    "StudentName", "StudentAddress", "StudentPhone", "AdmissionNo", "Class",
                           "Semester",  "FeesDate",    "RecDate",        "RecNo",        "RecTime",     "ChequeNo",
                           "ChequeDate", "IssuingBank", "ChequeStatus",  "CollectedBank"};
        tags.itemDetails = {"SlNo", "FeesHead", "Period", "Installment", "DueDate",  "Fees",
                            "Fine", "FinePaid", "FeeDiscount", "Amount", "ActAmount"};
        tags.reportFooter = {"GrossAmt",     "ItemDiscount=<ItmDisc>", "Discount",       "TotalAmount",
                             "BillAmount",   "Inwords",                "User",           "SalesMan",
                             "Narration",    "Narration1",             "Narration2",     "Narration3",
                             "FChequeNo",    "FChequeDate",            "FIssuingBank",   "FChequeStatus",
                             "FCollectedBank", "OutstandingAmt"};
        return true;
    }
    if (formType == QLatin1String("Accounts")) {
        tags.pageHeader = {"PageNo",           "DrLedger",          "DrLedgerCode",      "DrLedgerAddress",
                           "DrLedgerAddress1", "DrLedgerAddress2",  "DrLedgerAddress3",  "DrLedgerPhone",
                           "DrLedgerTaxNo",    "HCrLedger",         "HCrLedgerCode",     "HCrLedgerAddress",
                           "HCrLedgerAddress1", "HCrLedgerAddress2", "HCrLedgerAddress3", "HCrLedgerPhNo",
                           "HCrLedgerTaxNo",   "VchDate",           "VchNo",             "VchTime",
                           "CostCentre",       "HNarration",        "StudentName"};
        tags.itemDetails = {"SlNo", "CrLedger", "CrLedgerCode", "CrLedgerAddress", "CrLedgerPhNo", "Amount"};
        tags.reportFooter = {"FDrLedger", "FDrLedgerCode", "FDrLedgerAddress", "FDrLedgerPhone", "FDrLedgerTaxNo",
                             "SalesMan",  "User",          "RefNo",            "Narration",      "Notes",
                             "ChequeNo",  "IssuingBank",   "TotAmt",           "Inwords"};
        return true;
    }
    return false;
}

// The formatting tags, for reference: (key, text); an empty text shows the key.
const char *const FormattingTags[][2] = {
    {"BIG", "<BIG>..</BIG>"},
    {"Bold", "<B>..</B>"},
    {"Smal", "<SML>..</SML>"},
    {"<DH>..</DH>", "<DH>..</DH>"},
    {"<STRONG>..</STRONG>", "<STRONG>..</STRONG>"},
    {"<ITALIC>..</ITALIC>", "<ITALIC>..</ITALIC>"},
    {"<LINED>..</LINED>", "<LINED>..</LINED>"},
    {"<ROMAN>..</ROMAN>", ""},
    {"<DRAFT>..</DRAFT>", ""},
    {"<CASHDRAWER>", "<CASHDRAWER>"},
    {"]", "]"},
};

// The numeric value of a box's text: the number at its start, 0 when there is none.
double numericValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    bool point = false;
    while (end < trimmed.size()
           && (trimmed[end].isDigit() || (!point && trimmed[end] == QLatin1Char('.')))) {
        point = point || trimmed[end] == QLatin1Char('.');
        ++end;
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

QString printDesignerCaption()
{
    return QStringLiteral("Bill Preview");
}

QString printToFileEntry()
{
    return QStringLiteral("<PrintToFile>");
}

frmPrintDesigner::frmPrintDesigner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrintDesigner"));
    setWindowTitle(printDesignerCaption());
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    layOutControls();
    connectControls();
    installKeyFilters();

    QStringList sample;
    for (const char *line : SampleDesign)
        sample.append(QString::fromLatin1(line));
    setDesignText(sample.join(QStringLiteral("\r\n")));
    txtWidth_Change();

    move(0, 0);
    const int width = shell::TwipsToPixels(shell::ScreenWidthTwips());
    const int height = shell::TwipsToPixels(shell::AvailableClientHeight());
    if (width > 0 && height > 0)
        resize(width, height);
    AddPRinterNames();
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
    cboPrinters->setInsertPolicy(QComboBox::NoInsert);
    cboFont = Named(new QComboBox(fraDetails), "cboFont");
    cboFont->addItems({QStringLiteral("DRAFT"), QStringLiteral("SANS SERIEF"), QStringLiteral("ROMAN"),
                       QStringLiteral("<DEFAULT>")});
    cboFont->setCurrentIndex(-1);
    cboFontSize = Named(new QComboBox(fraDetails), "cboFontSize");
    cboFontSize->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")});
    cboFontSize->setCurrentIndex(-1);
    txtfooterLines = Named(new QLineEdit(QStringLiteral("10"), fraDetails), "txtfooterLines");
    cboPrinterType = Named(new QComboBox(fraDetails), "cboPrinterType");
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
    lblRulerCover = Named(new QLabel(lblRuler), "lblRulerCover");
    lblRulerCover->setAutoFillBackground(true);
    QPalette green = lblRulerCover->palette();
    green.setColor(QPalette::Window, QColor(0, 192, 0));
    lblRulerCover->setPalette(green);
    txtDesign = Named(new QPlainTextEdit(this), "txtDesign");
    txtPreview = Named(new QPlainTextEdit(this), "txtPreview");
    txtPreview->setReadOnly(true);
    for (QWidget *fixed : std::initializer_list<QWidget *>{lblRuler, lblRulerCover, txtDesign, txtPreview}) {
        fixed->setFont(designFont());
    }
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
    scheme->addWidget(new QLabel(QStringLiteral("Sc&heme Name :"), fraScheme));
    scheme->addWidget(txtSchemeName, 1);
    scheme->addWidget(cmdSaveas);
    scheme->addWidget(cmdDelete);
    fraScheme->hide();

    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(tabMain);
    for (QWidget *tool : std::initializer_list<QWidget *>{cmdSaveScheme, cmdExportSettings, cmdImportSettings,
                                                          cmdSave, cmdPrint, chkDotted, cmdClose, cmdRestore})
        toolbar->addWidget(tool);
    toolbar->addStretch();

    auto *boxes = new QVBoxLayout;
    boxes->setSpacing(0);
    boxes->addWidget(lblRuler);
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
    connect(tabMain, &QTabBar::tabBarClicked, this, &frmPrintDesigner::tabMain_Click);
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
    connect(cboPrinters, &QComboBox::currentTextChanged, this, &frmPrintDesigner::cboPrinters_Change);
    connect(txtWidth, &QLineEdit::textChanged, this, &frmPrintDesigner::txtWidth_Change);
    connect(trvPrint, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node, int) { trvPrint_DblClick(node); });
    connect(txtDesign, &QPlainTextEdit::cursorPositionChanged, this, &frmPrintDesigner::rememberCaret);
    connect(txtDesign, &QPlainTextEdit::textChanged, this, [this] {
        rememberCaret();
        if (chkDotted->isChecked() && !m_settingBlanks)
            showVisibleBlanks();
    });
}

void frmPrintDesigner::installKeyFilters()
{
    m_enterFields = {txtWidth,    txtLeft,    txtNoOfLines,   txtReverseFeed, txtPaperFeeder, cboFontSize,
                     cboFont,     cboPrinters, txtfooterLines, cboPrinterType, txtPrintCopies, txtSchemeName};
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
}

bool frmPrintDesigner::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const bool field = widget && m_enterFields.contains(widget);
    if (field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        shell::HighlightFocus(widget, event->type() == QEvent::FocusIn, false);
    if (event->type() != QEvent::KeyPress || !widget || !widget->hasFocus())
        return QWidget::eventFilter(watched, event);
    // The window sees every key before the control with the focus, as its own keys.
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return true;
    }
    if (key->key() == Qt::Key_F6) {
        cmdPrint_Click();
        return true;
    }
    shell::VchTypeShortKey(key->key(), key->modifiers());
    if (field && shell::EnterAsTab(widget, *key))
        return true;
    return QWidget::eventFilter(watched, event);
}

void frmPrintDesigner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    if (event->key() == Qt::Key_F6) {
        cmdPrint_Click();
        return;
    }
    QWidget::keyPressEvent(event);
    shell::VchTypeShortKey(event->key(), event->modifiers());
}

void frmPrintDesigner::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

// --- The design box ---

QString frmPrintDesigner::designText() const
{
    QString text = txtDesign->toPlainText();
    text.replace(VisibleBlank, QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void frmPrintDesigner::setDesignText(const QString &design)
{
    QString text = design;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (chkDotted->isChecked())
        text.replace(QLatin1Char(' '), VisibleBlank);
    m_settingBlanks = true;
    txtDesign->setPlainText(text);
    m_settingBlanks = false;
}

void frmPrintDesigner::rememberCaret()
{
    const int position = txtDesign->textCursor().position();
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
    const int caret = m_caret;
    if (text != txtDesign->toPlainText()) {
        m_settingBlanks = true;
        txtDesign->setPlainText(text);
        m_settingBlanks = false;
    }
    m_caret = caret;
    QTextCursor cursor = txtDesign->textCursor();
    cursor.setPosition(std::min<int>(caret, int(text.size())));
    txtDesign->setTextCursor(cursor);
}

void frmPrintDesigner::chkDotted_Click()
{
    showVisibleBlanks();
}

void frmPrintDesigner::txtWidth_Change()
{
    const int width = std::clamp(int(numericValue(txtWidth->text())), 0, RulerColumns);
    lblRulerCover->setText(rulerText(width));
    lblRulerCover->adjustSize();
    lblRulerCover->setVisible(width > 0);
}

void frmPrintDesigner::trvPrint_DblClick(QTreeWidgetItem *node)
{
    if (!node || node->childCount() > 0)
        return;
    // A tag shown with a description in brackets is written up to its first ">".
    QString tag = node->text(0);
    if (tag.contains(QLatin1Char('['))) {
        const qsizetype close = tag.indexOf(QLatin1Char('>'));
        if (close >= 0)
            tag = tag.left(close + 1);
    }
    const QString text = txtDesign->toPlainText();
    const int caret = std::min<int>(m_caret, int(text.size()));
    const QString tail = text.mid(caret);
    qsizetype blanks = 0;
    while (blanks < tail.size() && blanks < tag.size()
           && (tail[blanks] == QLatin1Char(' ') || tail[blanks] == VisibleBlank))
        ++blanks;
    const QString result = text.left(caret) + tag + tail.mid(blanks);
    m_settingBlanks = true;
    txtDesign->setPlainText(result);
    m_settingBlanks = false;
    if (chkDotted->isChecked())
        showVisibleBlanks();
    m_caret = caret + int(tag.size());
    QTextCursor cursor = txtDesign->textCursor();
    cursor.setPosition(m_caret);
    txtDesign->setTextCursor(cursor);
    txtDesign->setFocus();
}

// --- The tag tree ---

void frmPrintDesigner::buildTagTree(const QString &formType)
{
    trvPrint->clear();
    auto addGroup = [this](const QString &key, const QString &text) {
        auto *group = new QTreeWidgetItem(trvPrint, {text});
        group->setData(0, Qt::UserRole, key);
        return group;
    };
    auto addChildren = [](QTreeWidgetItem *group, const QStringList &entries, TagForm form) {
        for (const QString &entry : entries) {
            auto *node = new QTreeWidgetItem(group, {tagText(entry, form)});
            node->setData(0, Qt::UserRole, tagKey(entry));
        }
    };
    QTreeWidgetItem *header = addGroup(QStringLiteral("Header"), QStringLiteral("Header Tag"));
    addChildren(header, {QStringLiteral("TINNo"), QStringLiteral("CSTNo"), QStringLiteral("InvoiceHeader")},
                TagForm::Bracketed);
    KindTags tags;
    if (kindTags(formType, tags)) {
        addChildren(addGroup(QStringLiteral("PageHeader"), QStringLiteral("PageHeader Tag")), tags.pageHeader,
                    TagForm::Bracketed);
        addChildren(addGroup(QStringLiteral("ItemDetails"), QStringLiteral("ItemDetails")), tags.itemDetails,
                    TagForm::ItemColumn);
        addChildren(addGroup(QStringLiteral("ReportFooter"), QStringLiteral("ReportFooter")), tags.reportFooter,
                    TagForm::Bracketed);
    }
    QTreeWidgetItem *formatting = addGroup(QStringLiteral("FormatingTags"), QStringLiteral("FormatingTags"));
    for (const auto &entry : FormattingTags) {
        const QString text = QString::fromLatin1(entry[1]);
        auto *node = new QTreeWidgetItem(formatting, {text.isEmpty() ? QString::fromLatin1(entry[0]) : text});
        node->setData(0, Qt::UserRole, QString::fromLatin1(entry[0]));
    }
    trvPrint->expandAll();
    if (trvPrint->topLevelItemCount() > 0)
        trvPrint->scrollToItem(trvPrint->topLevelItem(0));
}

namespace {

QStringList childTags(const QTreeWidget *tree, std::initializer_list<const char *> groups)
{
    QStringList tags;
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        const QTreeWidgetItem *group = tree->topLevelItem(top);
        const QString key = group->data(0, Qt::UserRole).toString();
        bool wanted = false;
        for (const char *name : groups)
            wanted = wanted || key == QLatin1String(name);
        if (!wanted)
            continue;
        for (int child = 0; child < group->childCount(); ++child)
            tags.append(group->child(child)->text(0));
    }
    return tags;
}

} // namespace

QStringList frmPrintDesigner::headerTags() const
{
    return childTags(trvPrint, {"Header", "PageHeader"});
}

QStringList frmPrintDesigner::itemTags() const
{
    return childTags(trvPrint, {"ItemDetails"});
}

QStringList frmPrintDesigner::footerTags() const
{
    return childTags(trvPrint, {"ReportFooter"});
}

// --- Tabs, printers and the print folder ---

void frmPrintDesigner::showDesignView(bool design)
{
    txtDesign->setVisible(design);
    tabPrint->setVisible(design);
    for (QWidget *tool : std::initializer_list<QWidget *>{cmdSave, cmdSaveScheme, chkDotted, cmdRestore,
                                                          cmdExportSettings, cmdImportSettings, cmdSaveas})
        tool->setVisible(design);
    if (!design)
        fraScheme->hide();
    txtPreview->setVisible(!design);
    cmdPrint->setVisible(!design);
}

void frmPrintDesigner::tabMain_Click(int index)
{
    if (tabMain->currentIndex() != index)
        tabMain->setCurrentIndex(index);
    if (index == TabDesign) {
        showDesignView(true);
        return;
    }
    showDesignView(false);
    BuildPreview();
}

void frmPrintDesigner::AddPRinterNames()
{
    const QSignalBlocker quiet(cboPrinters);
    cboPrinters->clear();
    cboPrinters->addItems(QPrinterInfo::availablePrinterNames());
    cboPrinters->addItem(printToFileEntry());
    cboPrinters->setCurrentIndex(-1);
    cboPrinters->setEditText(QString());
    cboPrinters_Change();
}

void frmPrintDesigner::cboPrinters_Change()
{
    const bool toFile = cboPrinters->currentText().trimmed().compare(printToFileEntry(), Qt::CaseInsensitive) == 0;
    lblPrintFolder->setVisible(toFile);
    txtPrintFolder->setVisible(toFile);
    cmdBrowseFolder->setVisible(toFile);
    if (toFile && txtPrintFolder->text().isEmpty())
        txtPrintFolder->setText(QStringLiteral("D:\\PrintFolder"));
}

void frmPrintDesigner::cmdBrowseFolder_Click()
{
    const std::optional<QString> folder =
        ui::dialogs().existingFolder(QStringLiteral("Print Folder"), txtPrintFolder->text());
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

// --- Steps that stand on the template model and the raw print ---

void frmPrintDesigner::setFormType(const QString &StrFormtype, const QString &PrintSchemeName_, qint64 VchtypeID,
                                   int ParentVchTypeID_, bool)
{
    VchTypeID = VchtypeID;
    ParentVchTypeID = ParentVchTypeID_;
    m_formType = StrFormtype;
    buildTagTree(StrFormtype);
    PrintSchemeName = PrintSchemeName_;
    loadPrintTemplate(PrintSchemeName, ParentVchTypeID, false, QString(), VchTypeID);
    tabMain_Click(TabPreview);
}

void frmPrintDesigner::loadPrintTemplate(const QString &SchemeName_, int ParentVchTypeID_, bool,
                                         const QString &, qint64 VchtypeID)
{
    ParentVchTypeID = ParentVchTypeID_;
    VchTypeID = VchtypeID;
    SchemeName = SchemeName_;
}

void frmPrintDesigner::applySettings(const QString &, bool) {}

QString frmPrintDesigner::templateText()
{
    return {};
}

void frmPrintDesigner::BuildPreview() {}

QString frmPrintDesigner::SavePrintTemplate(const QString &)
{
    return {};
}

void frmPrintDesigner::cmdSave_Click()
{
    SavePrintTemplate();
}

void frmPrintDesigner::cmdSaveas_Click() {}

void frmPrintDesigner::cmdDelete_Click() {}

void frmPrintDesigner::cmdRestore_Click(RestoreAsk ask)
{
    if (ask == RestoreAsk::Password && !shell::frmPassword::Confirm(this, false)) {
        ui::MsgBox(QStringLiteral("Incorrect password"), ui::MsgExclamation);
        return;
    }
}

void frmPrintDesigner::cmdExportSettings_Click() {}

void frmPrintDesigner::cmdImportSettings_Click() {}

void frmPrintDesigner::cmdPrint_Click() {}

void frmPrintDesigner::PrintPreviewText(bool) {}

} // namespace tavrin::printing
