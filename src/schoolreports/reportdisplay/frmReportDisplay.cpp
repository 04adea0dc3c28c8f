/*
 * Shows a report in a grid and lets the user choose its columns, print it, export it and follow
 * its rows to other windows. LoadExcelReport runs a query, hides the leading carrier columns,
 * builds the chooser and then applies the saved or default layout, in that order; the exam reports
 * draw straight into the grid instead. Each column's width lives both in the grid and in its
 * chooser item, and the two are brought together only by the handlers below. m_carrierColumns says
 * whether a double-click may be followed, and m_ownGridChange keeps the window's own grid work
 * from clearing it.
 */
#include "frmReportDisplay.h"

#include "ReportGridOps.h"
#include "SavedLayouts.h"

#include "schoolreports/SchoolReportFrame.h"

#include "accounting/frmStockHistory.h"
#include "platform/db/Connection.h"
#include "platform/office/GridExport.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "printing/frmPlainPaperPreview.h"
#include "reports/LedgerStatement.h"
#include "reports/ListReport.h"
#include "reports/ReportOutput.h"
#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace tavrin::schoolreports {

namespace {

// Columns 0 to 4 of a loaded report carry what a double-click opens; the report starts at 5.
constexpr int FirstReportColumn = 5;
// The width a chooser item is created with, and a shown column's width when none is given.
constexpr int NewItemTwips = 1005;
constexpr int ShownColumnTwips = 1000;
// A column narrower than this counts as hidden when the report's widths are taken.
constexpr int NarrowestShownTwips = 20;
// The chooser's width in design mode.
constexpr int ChooserPixels = 300;

const QString NoDataText = QStringLiteral("No data available to show reports . Please redefine the criteria");
const QString NoParentText = QStringLiteral("Uanble to get Parent report");
const QString NoDrillDownText = QStringLiteral("No Drilldown for this report");
const QString NotOpenedText = QStringLiteral("Window could not be opened. Please try again.");
const QString WidthLabelText = QStringLiteral("Column Width For ");

// A carrier cell's id: the whole text a whole number. An empty cell is 0; a text that is no
// number is no id at all, so that a row never opens a record read out of words.
std::optional<qint64> carrierId(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // "12" gives 12, while "12.0" and "12abc" fail as a whole, because toLongLong accepts no
    // partial number.
    bool ok = false;
    const qint64 id = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

// A number typed in the width box: its leading digits, 0 when there are none.
int leadingWhole(const QString &text)
{
    // "1005.5" gives 1005 and "abc" gives 0; digits too large for an int give 0 as well. The
    // chooser items' keys are read through here too, so "7Key" gives 7.
    static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

// escCloses is off because keyPressEvent decides about Escape itself: it first puts an open print
// panel away and closes the window only when there is none.
frmReportDisplay::frmReportDisplay(QWidget *parent)
    : ReportWindow({.escCloses = false,
                    .passesHotKeys = true,
                    .area = Area::Designed,
                    .designedWidthTwips = 15360,
                    .designedHeightTwips = 9000},
                   parent)
{
    setObjectName(QString::fromLatin1(shell::WindowReportDisplay));
    setWindowTitle(QStringLiteral("Reports Display"));
    // Nothing is kept when it closes: the next caller makes a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls have to exist before the loading, since loadReport styles the text boxes and
    // the print panel.
    buildControls();
    // The report routines fill it before they show it.
    LoadOnce();
}

frmReportDisplay::~frmReportDisplay() = default;

// The cast gives null when there is no window or it is of another class, so a caller has to check
// the result.
frmReportDisplay *frmReportDisplay::Shared()
{
    // The kind is registered shared: the open window, else a new one.
    return qobject_cast<frmReportDisplay *>(
        shell::windowOfKind(QString::fromLatin1(shell::WindowReportDisplay)).window);
}

// Has to run before the first call of Shared, which looks the window up under the same name.
void registerReportDisplayWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowReportDisplay), [] { return new frmReportDisplay; },
        shell::WindowInstance::Shared);
}

// Makes every control once and connects it. The order counts: frames come before the controls
// inside them, and layOut comes near the end because it calls SetDesignMode, which needs the
// Design button and the chooser.
void frmReportDisplay::buildControls()
{
    tlbMain = shell::Named(new QToolBar(this), "tlbMain");
    // The key becomes the action's object name, by which ToolButton finds it. The caption cannot
    // serve for that, since the Design button's caption changes with the mode.
    const struct
    {
        const char *key;
        const char *caption;
        bool twoState;
    } buttons[] = {{"Design", "Design", true}, {"Print", "Print", false}, {"Excel", "Excel   ", false}};
    for (const auto &spec : buttons) {
        QAction *action = tlbMain->addAction(QString::fromLatin1(spec.caption));
        action->setObjectName(QString::fromLatin1(spec.key));
        action->setCheckable(spec.twoState);
        const QString key = QString::fromLatin1(spec.key);
        // triggered is sent for the user's press but not for setChecked, so SetDesignMode can set
        // the button's state without coming back here.
        connect(action, &QAction::triggered, this, [this, key] { tlbMain_ButtonClick(key); });
        m_buttons.append(action);
    }
    tlbMain->addSeparator();

    txtCaption = shell::Named(new QLineEdit(this), "txtCaption");

    msgDetails = shell::Named(new ui::FlexGrid(this), "msgDetails");
    msgDummy = shell::Named(new ui::FlexGrid(this), "msgDummy");
    for (ui::FlexGrid *grid : {msgDetails, msgDummy}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // As in every report window: no figure is cut where the reader cannot see it.
    msgDetails->setColumnsFitText(true);
    connect(msgDetails, &ui::FlexGrid::cellDoubleClicked, this, [this](int row, int) { DrillDown(row); });
    // A report drawn into the grid by a routine of its own writes its columns or its headings:
    // from then on the grid carries nothing a double-click could follow.
    const auto drawnElsewhere = [this] {
        // Counts the window's own operations in progress; their changes leave the flag alone. A
        // counter rather than a flag lets such operations nest without the inner one's end
        // exposing the outer one's changes.
        if (m_ownGridChange == 0)
            m_carrierColumns = false;
    };
    connect(msgDetails->model(), &QAbstractItemModel::columnsInserted, this, drawnElsewhere);
    connect(msgDetails->model(), &QAbstractItemModel::columnsRemoved, this, drawnElsewhere);
    connect(msgDetails->model(), &QAbstractItemModel::modelReset, this, drawnElsewhere);
    connect(msgDetails, &ui::FlexGrid::cellChanged, this, [drawnElsewhere](int row, int) {
        // Row 0 holds the headings. A cell written further down leaves the flag as it is, so rows
        // can be amended without losing the drill-down.
        if (row == 0)
            drawnElsewhere();
    });

    lstColumns = shell::Named(new QTreeWidget(this), "lstColumns");
    lstColumns->setColumnCount(2);
    lstColumns->setHeaderLabels({QStringLiteral("Column"), QStringLiteral("Width")});
    lstColumns->setRootIsDecorated(false);
    lstColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    lstColumns->setFixedWidth(ChooserPixels);
    // Ticks and widths written from code go in with the list's signals blocked: a change that
    // arrives here is the user's own tick.
    connect(lstColumns, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 0)
            itemTickedByUser(item);
    });
    // Runs for a click anywhere on an item, so choosing an item without changing its tick also
    // brings its width into the box.
    connect(lstColumns, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        shell::RunUserAction([&] { applyItem(item); });
        showWidthLabel(item);
    });
    // Mouse presses in a scrolling view arrive at its viewport and not at the tree itself, so the
    // filter has to sit there.
    lstColumns->viewport()->installEventFilter(this);

    fraReportName = shell::Named(new QGroupBox(QStringLiteral("Settings"), this), "fraReportName");
    fraReportName->setFixedWidth(ChooserPixels);
    lblRptName = shell::Named(new QLabel(QStringLiteral("ReportName:"), fraReportName), "lblRptName");
    txtRptName = shell::Named(new QLineEdit(fraReportName), "txtRptName");
    lblRptCaption = shell::Named(new QLabel(QStringLiteral("ReportCaption:"), fraReportName), "lblRptCaption");
    txtRptCaption = shell::Named(new QLineEdit(fraReportName), "txtRptCaption");
    lblColWidth = shell::Named(new QLabel(WidthLabelText, fraReportName), "lblColWidth");
    txtColumnWidth = shell::Named(new QLineEdit(fraReportName), "txtColumnWidth");
    cmdGetWidths = shell::NamedButton(fraReportName, "cmdGetWidths", QStringLiteral("-][-"));
    cmdGetWidths->setToolTip(QStringLiteral("Get Report Width to Settings..."));
    cmdRefresh = shell::NamedButton(fraReportName, "cmdRefresh", QStringLiteral("><"));
    cmdRefresh->setToolTip(QStringLiteral("Set Settings width to Report"));
    cmdSave = shell::NamedButton(fraReportName, "cmdSave", QStringLiteral("Save"));
    auto *settings = new QGridLayout(fraReportName);
    settings->addWidget(lblRptName, 0, 0);
    settings->addWidget(txtRptName, 0, 1, 1, 2);
    settings->addWidget(lblRptCaption, 1, 0);
    settings->addWidget(txtRptCaption, 1, 1, 1, 2);
    settings->addWidget(lblColWidth, 2, 0, 1, 3);
    settings->addWidget(txtColumnWidth, 3, 0);
    settings->addWidget(cmdGetWidths, 3, 1);
    settings->addWidget(cmdRefresh, 3, 2);
    settings->addWidget(cmdSave, 4, 1, 1, 2);
    // textChanged also reports a name written by applyLayout, so the button's caption follows it.
    // The width box below uses textEdited instead, which reports only the user's typing.
    connect(txtRptName, &QLineEdit::textChanged, this, [this] { captionSaveButton(); });
    connect(txtColumnWidth, &QLineEdit::textEdited, this, [this] { widthTyped(); });
    connect(cmdGetWidths, &QPushButton::clicked, this, [this] { shell::RunUserAction([&] { takeReportWidths(); }); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { shell::RunUserAction([&] { giveReportWidths(); }); });
    connect(cmdSave, &QPushButton::clicked, this,
            [this] { SetExcelReport(txtRptName->text(), txtRptCaption->text(), true, QString()); });

    fraReportMgt = shell::Named(new QFrame(this), "fraReportMgt");
    fraReportMgt->setFrameShape(QFrame::StyledPanel);
    fraReportMgt->setAutoFillBackground(true);
    lblShiftBarCode = shell::Named(new QLabel(QStringLiteral("Print Management"), fraReportMgt), "lblShiftBarCode");
    cmdPrintAdvanced = shell::NamedButton(fraReportMgt, "cmdPrintAdvanced", QStringLiteral("Print Advanced"));
    cmdPreviewPlainPaper = shell::NamedButton(fraReportMgt, "cmdPreviewPlainPaper",
                                              QStringLiteral("Preview Plain Paper"));
    cmdClose = shell::NamedButton(fraReportMgt, "cmdClose", QStringLiteral("X"));
    auto *management = new QHBoxLayout(fraReportMgt);
    management->addWidget(lblShiftBarCode);
    management->addStretch(1);
    management->addWidget(cmdPrintAdvanced);
    management->addWidget(cmdPreviewPlainPaper);
    management->addWidget(cmdClose);
    fraReportMgt->hide();
    connect(cmdPrintAdvanced, &QPushButton::clicked, this, [this] { cmdPrintAdvanced_Click(); });
    connect(cmdPreviewPlainPaper, &QPushButton::clicked, this, [this] { cmdPreviewPlainPaper_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { showPrintPanel(false); });

    layOut();
    setReportList(msgDetails);
}

void frmReportDisplay::layOut()
{
    // The work grid lies exactly in the report grid's place, behind it.
    auto *grids = new QGridLayout;
    grids->setContentsMargins(0, 0, 0, 0);
    grids->addWidget(msgDummy, 0, 0);
    grids->addWidget(msgDetails, 0, 0);
    msgDetails->raise();

    // The caption line takes the grid's left and width in either layout.
    auto *report = new QVBoxLayout;
    report->addWidget(txtCaption);
    report->addLayout(grids, 1);

    auto *chooser = new QVBoxLayout;
    chooser->addWidget(lstColumns, 1);
    chooser->addWidget(fraReportName);

    auto *body = new QHBoxLayout;
    body->addLayout(chooser);
    body->addLayout(report, 1);

    auto *window = new QVBoxLayout(this);
    window->addWidget(tlbMain);
    window->addWidget(fraReportMgt);
    window->addLayout(body, 1);
    // The window starts in preview; without this the chooser and its settings would appear
    // together with the window.
    SetDesignMode(false);
}

void frmReportDisplay::loadReport()
{
    // The styling of the whole form comes first, so that the exceptions set below for casing, font
    // and colours have the last word.
    shell::StyleForm(this);
    // The layout's name and caption are kept as typed.
    shell::SetCasingOnLeave(txtRptName, false);
    shell::SetCasingOnLeave(txtRptCaption, false);
    QFont bold = lblShiftBarCode->font();
    bold.setBold(true);
    lblShiftBarCode->setFont(bold);
    QPalette white = lblShiftBarCode->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblShiftBarCode->setPalette(white);
    QPalette panel = fraReportMgt->palette();
    panel.setColor(QPalette::Window, QColor(0x40, 0x40, 0x80));
    fraReportMgt->setPalette(panel);
    // Report queries run as long as they take.
    shell::CompanyConnection().setCommandTimeout(0);
}

// Gives null for a key that is not in the toolbar's table. The callers here use the result
// unchecked, so the keys they spell out must stay in that table.
QAction *frmReportDisplay::ToolButton(const QString &key) const
{
    for (QAction *action : m_buttons)
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void frmReportDisplay::tlbMain_ButtonClick(const QString &key)
{
    // The button has already changed its state when the press is reported, so isChecked is the
    // mode being asked for.
    if (key == QLatin1String("Design"))
        SetDesignMode(ToolButton(key)->isChecked());
    else if (key == QLatin1String("Print"))
        showPrintPanel(true);
    else if (key == QLatin1String("Excel"))
        ExportReport();
}

void frmReportDisplay::SetDesignMode(bool design)
{
    QAction *button = ToolButton(QStringLiteral("Design"));
    button->setChecked(design);
    // The caption names the mode a press leads to, not the present one: "Preview" while designing.
    button->setText(design ? QStringLiteral("Preview") : QStringLiteral("Design"));
    lstColumns->setVisible(design);
    fraReportName->setVisible(design);
}

// The mode is kept nowhere but in the button's check state.
bool frmReportDisplay::InDesignMode() const
{
    return ToolButton(QStringLiteral("Design"))->isChecked();
}

void frmReportDisplay::showPrintPanel(bool show)
{
    fraReportMgt->setVisible(show);
    if (show)
        fraReportMgt->raise();
}

void frmReportDisplay::cmdPrintAdvanced_Click()
{
    // The subheading is put together on one line, so line breaks are taken out of this copy of the
    // title; the caption itself is handed on as it stands.
    QString caption = windowTitle();
    caption.remove(QLatin1Char('\n'));
    // One job: the same grid handed on twice would print it twice for one press.
    reports::PrintReportGrid(*msgDetails,
                             {.caption = windowTitle(),
                              .subHeadings = caption + QStringLiteral(" - ") + txtCaption->text(),
                              .runs = reports::ReportPrintRuns::EffectsOnly},
                             this);
}

void frmReportDisplay::cmdPreviewPlainPaper_Click()
{
    printing::PreviewGridPlainPaper(*msgDetails, windowTitle(), txtCaption->text());
    showPrintPanel(false);
}

QString frmReportDisplay::ExportReport(const QString &path)
{
    return office::ExportGridToExcel(*msgDetails, shell::globalSettings().CompanyName, txtCaption->text(),
                                     windowTitle(), path);
}

void frmReportDisplay::exportReport()
{
    ExportReport();
}

// ---- Layouts --------------------------------------------------------------------------------

int frmReportDisplay::columnTwips(int col) const
{
    // The grid keeps widths in pixels, so a width set in twips can read back slightly different.
    // At 96 dpi a pixel is 15 twips, and 1000 twips does not fall on a whole pixel.
    return qRound(shell::PixelsToTwips(msgDetails->colWidth(col)));
}

void frmReportDisplay::setColumnTwips(int col, int twips)
{
    // 0 or less hides the column, while a width too small for a pixel still gets one: 5 twips is a
    // third of a pixel at 96 dpi and would otherwise round to a hidden column.
    msgDetails->setColWidth(col, twips <= 0 ? 0 : qMax(1, shell::TwipsToPixels(twips)));
}

// Hiding means width 0 throughout this window. No column is taken out of the grid for it, so
// column numbers and the keys of the chooser items stay valid.
void frmReportDisplay::hideAllColumns()
{
    for (int col = 0; col < msgDetails->cols(); ++col)
        msgDetails->setColWidth(col, 0);
}

// The first half runs the query and fills the grid; only when that has worked are the chooser
// rebuilt and the layout applied. After a failed load the chooser, the captions and the layout
// stay as they were.
void frmReportDisplay::LoadExcelReport(const QString &strQuery, const QVariantList &binds, const QString &ReportName,
                                       const QString &rptCaption, const QString &AddArgs, const QDate &FromDate,
                                       const QDate &todate)
{
    // The period is kept for the drill-down, which hands it to the ledger or stock history it
    // opens.
    Mfromdate = FromDate;
    Mtodate = todate;
    // Nobody acts on a half-filled grid.
    setEnabled(false);
    const bool loaded = shell::RunUserAction([&] {
        const shell::WaitCursor busy;
        // The query runs before the grid is touched, so one that fails leaves the report on show
        // as it was.
        reports::ListReportRows list = reports::ReadListReport(shell::CompanyConnection(), strQuery, binds);
        ++m_ownGridChange;
        // Lowers the count on every way out, a throw from the filling included. A count left above
        // 0 would stop drawnElsewhere from clearing the flag for the rest of the window's life.
        struct Done
        {
            int &depth;
            ~Done() { --depth; }
        } done{m_ownGridChange};
        reports::FillListGrid(*msgDetails, std::move(list));
        // The grid holds the query's columns and no more: the list's empty column at the
        // right would be a report column of its own.
        msgDetails->setCols(msgDetails->cols() - 1);
        // Set after the column cut, once the grid holds the query's own columns and 0 to 4 can be
        // read as carriers.
        m_carrierColumns = true;
    });
    // Must come before the focus is set below, as a disabled window cannot take it.
    setEnabled(true);
    msgDetails->show();
    if (!loaded)
        return;
    // Report routines may fill the window before showing it; an invisible one is not given the
    // focus.
    if (isEnabled() && isVisible())
        msgDetails->setFocus();
    for (int col = 0; col < FirstReportColumn && col < msgDetails->cols(); ++col)
        msgDetails->setColWidth(col, 0);
    // The chooser has to be rebuilt before the layout is applied: applyLayout ticks these items
    // and passes over a heading that has none.
    AddgridColumnsToListBox();
    SetExcelReport(ReportName, rptCaption, false, AddArgs);
}

// Makes one unticked item for each report column the option flags allow. A column they hide gets
// no item at all, and that is what later keeps a saved layout from showing it.
void frmReportDisplay::AddgridColumnsToListBox()
{
    shell::RunUserAction([&] {
        // Without this, setting the check state below would count as the user's own untick, and
        // itemTickedByUser would hide the column.
        const QSignalBlocker quiet(lstColumns);
        lstColumns->clear();
        for (int col = 0; col < FirstReportColumn && col < msgDetails->cols(); ++col)
            msgDetails->setColWidth(col, 0);
        const shell::GlobalSettings &settings = shell::globalSettings();
        for (int col = FirstReportColumn; col < msgDetails->cols(); ++col) {
            const QString heading = msgDetails->textMatrix(0, col);
            if (HiddenByOptions(heading, settings)) {
                msgDetails->setColWidth(col, 0);
                continue;
            }
            auto *item = new QTreeWidgetItem(lstColumns, {heading, QString::number(NewItemTwips)});
            // An item's place in the list is not its column once a heading has been passed over.
            // With columns 5, 6 and 7 and 6 hidden by an option, the two items carry "5Key" and
            // "7Key".
            item->setData(0, Qt::UserRole, QString::number(col) + QStringLiteral("Key"));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    });
}

// Items are numbered from 1; a number outside the list gives null.
QTreeWidgetItem *frmReportDisplay::chooserItem(int number) const
{
    return number >= 1 && number <= lstColumns->topLevelItemCount() ? lstColumns->topLevelItem(number - 1) : nullptr;
}

int frmReportDisplay::itemColumn(const QTreeWidgetItem *item) const
{
    // The column is the number the item's key starts with ("7Key").
    return leadingWhole(item->data(0, Qt::UserRole).toString());
}

// A blank or unreadable width gives 0, which applyItem takes to mean the column's present width.
int frmReportDisplay::itemWidth(const QTreeWidgetItem *item) const
{
    return leadingWhole(item->text(1));
}

void frmReportDisplay::setItemWidth(QTreeWidgetItem *item, int twips)
{
    const QSignalBlocker quiet(lstColumns);
    item->setText(1, QString::number(twips));
}

void frmReportDisplay::setTicked(QTreeWidgetItem *item, bool ticked)
{
    // A tick from code changes the check box alone; the tick handling is the user's.
    const QSignalBlocker quiet(lstColumns);
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// Carries an item's tick and width over to its grid column and shows the width in the box. Null,
// or an item that is not at the top level of the list, is passed over.
void frmReportDisplay::applyItem(QTreeWidgetItem *item)
{
    if (!item || lstColumns->indexOfTopLevelItem(item) < 0)
        return;
    int width = itemWidth(item);
    const int col = itemColumn(item);
    // An emptied box or a width zeroed by takeReportWidths leaves the item at 0. The column's
    // present width then stands in; when the column is hidden that is 0 too, and a ticked item
    // gets the 1000 twips of ShownColumnTwips below.
    if (width == 0)
        width = columnTwips(col);
    {
        const QSignalBlocker quiet(txtColumnWidth);
        txtColumnWidth->setText(QString::number(width));
    }
    // The tick decides whether the column shows and the width only how wide. A ticked item with 0
    // or a negative width is still shown, and an unticked one is hidden but keeps the width in its
    // text.
    if (item->checkState(0) == Qt::Checked)
        setColumnTwips(col, width > 0 ? width : ShownColumnTwips);
    else
        setColumnTwips(col, 0);
}

void frmReportDisplay::itemTickedByUser(QTreeWidgetItem *item)
{
    // The width box works on the current item, so the item just ticked has to become that one
    // before its width is shown.
    lstColumns->setCurrentItem(item);
    if (item->checkState(0) == Qt::Checked) {
        shell::RunUserAction([&] { applyItem(item); });
        txtColumnWidth->setEnabled(true);
        showWidthLabel(item);
    } else {
        // Only the grid column changes. The item keeps its width, so ticking it again brings the
        // column back as wide as before.
        setColumnTwips(itemColumn(item), 0);
    }
}

void frmReportDisplay::showWidthLabel(const QTreeWidgetItem *item)
{
    if (item)
        lblColWidth->setText(WidthLabelText + item->text(0));
}

void frmReportDisplay::widthTyped()
{
    QTreeWidgetItem *item = lstColumns->currentItem();
    if (!item)
        return;
    // The item has to take the new width first, because applyItem reads it from the item and not
    // from the box.
    setItemWidth(item, leadingWhole(txtColumnWidth->text()));
    // Kept because applyItem rewrites the box. When the user empties it, the item's width becomes
    // 0 and applyItem fills in the column's present width; without the restore below the box could
    // not be cleared to type a new figure.
    const int cursor = txtColumnWidth->cursorPosition();
    const QString typed = txtColumnWidth->text();
    shell::RunUserAction([&] { applyItem(item); });
    // Applying writes the width back into the box; what the user is typing stays as typed.
    {
        const QSignalBlocker quiet(txtColumnWidth);
        txtColumnWidth->setText(typed);
        txtColumnWidth->setCursorPosition(cursor);
    }
    showWidthLabel(item);
}

// Changes the check boxes alone. setTicked blocks the list's signals, so the grid shows the newly
// ticked columns only when giveReportWidths or applyItem carries them over.
void frmReportDisplay::tickAll()
{
    for (int i = 0; i < lstColumns->topLevelItemCount(); ++i)
        setTicked(lstColumns->topLevelItem(i), true);
}

// Copies from the grid to the chooser, so that widths the user has dragged in the report become
// the items' widths. giveReportWidths goes the other way.
void frmReportDisplay::takeReportWidths()
{
    QStringList headings;
    for (int col = FirstReportColumn; col < msgDetails->cols(); ++col)
        headings << msgDetails->textMatrix(0, col);
    QStringList texts;
    for (int i = 0; i < lstColumns->topLevelItemCount(); ++i)
        texts << lstColumns->topLevelItem(i)->text(0);
    // The pairs count from the first report column, so index 2 means grid column 7. Headings of
    // columns without an item are stepped over by the pairing.
    for (const auto &[columnIndex, itemIndex] : PairColumnsWithItems(headings, texts)) {
        const int col = FirstReportColumn + columnIndex;
        QTreeWidgetItem *item = lstColumns->topLevelItem(itemIndex);
        if (item->checkState(0) == Qt::Checked)
            setItemWidth(item, columnTwips(col));
        else
            setColumnTwips(col, 0);
        // Reads the width again, because the branch above may just have hidden the column. An
        // unticked item therefore ends with width 0 here, and a ticked column dragged down to one
        // pixel, 15 twips at 96 dpi, loses its tick as well.
        if (columnTwips(col) < NarrowestShownTwips) {
            setTicked(item, false);
            setItemWidth(item, 0);
        }
    }
}

// Copies from the chooser to the grid: a ticked item gives its column its width and an unticked
// one hides it. The ticks and the items' own widths are left as they are.
void frmReportDisplay::giveReportWidths()
{
    QStringList headings;
    for (int col = FirstReportColumn; col < msgDetails->cols(); ++col)
        headings << msgDetails->textMatrix(0, col);
    QStringList texts;
    for (int i = 0; i < lstColumns->topLevelItemCount(); ++i)
        texts << lstColumns->topLevelItem(i)->text(0);
    for (const auto &[columnIndex, itemIndex] : PairColumnsWithItems(headings, texts)) {
        QTreeWidgetItem *item = lstColumns->topLevelItem(itemIndex);
        if (item->checkState(0) == Qt::Checked)
            applyItem(item);
        else
            setColumnTwips(FirstReportColumn + columnIndex, 0);
    }
}

// "Save" stands for replacing the layout on show, and saveLayout makes the same comparison to
// decide on it, so the two must change together. The comparison minds case: "Stock" typed as
// "STOCK" reads "Save As", and a stored "Stock" then makes SaveLayout refuse the name.
void frmReportDisplay::captionSaveButton()
{
    cmdSave->setText(m_rptNameTag == txtRptName->text() ? QStringLiteral("Save") : QStringLiteral("Save As"));
}

// Does two jobs, chosen by BlnSave. When saving, the other arguments are not read, since
// saveLayout takes name and caption from the text boxes itself.
void frmReportDisplay::SetExcelReport(const QString &ReportName, const QString &rptCaption, bool BlnSave,
                                      const QString &AddArgs)
{
    if (BlnSave) {
        saveLayout();
        return;
    }
    shell::RunUserAction([&] { applyLayout(ReportName, rptCaption, AddArgs); });
}

// First puts in what the caller gave, then lets a stored layout of that name overrule it. Without
// a stored layout the default ticks decide which columns show.
void frmReportDisplay::applyLayout(const QString &reportName, const QString &rptCaption, const QString &addArgs)
{
    // Everything starts hidden, so only columns named below come back. Ticks are not cleared here;
    // LoadExcelReport has just built its items unticked.
    hideAllColumns();
    // The tag goes in before the text, because a changed name sends textChanged and the save
    // button is then captioned by comparing the two. The direct call further down covers a name
    // already in the box, for which no signal is sent.
    m_rptNameTag = reportName;
    txtRptName->setText(reportName);
    txtRptCaption->setText(DeleteBlankPairs(rptCaption));
    setWindowTitle(rptCaption);
    txtCaption->setText(DeleteBlankPairs(addArgs.trimmed()));
    captionSaveButton();

    const std::optional<SavedLayout> layout = ReadLayout(shell::CompanyConnection(), reportName);
    if (layout) {
        setWindowTitle(layout->rptCaption);
        MReportParent = layout->parentReport;
        m_rptNameTag = layout->reportName;
        txtRptName->setText(layout->reportName);
        // Falls back on the layout's own name when no parent is stored, while MReportParent keeps
        // the stored value even if empty. saveLayout turns to this one when the other is empty.
        m_rptNameParent = layout->parent();
        txtRptCaption->setText(layout->rptCaption);
        captionSaveButton();
        // A stored layout without columns leaves the whole grid hidden; the default ticks are for
        // reports with no stored layout.
        if (layout->displayColumns.isEmpty())
            return;
        // Columns are found by heading and not by position, so a layout still fits when the query
        // returns its columns in another order. Entries of width 0 are columns that were hidden
        // when the layout was saved, and they stay hidden.
        for (const LayoutColumn &column : LayoutColumns(*layout)) {
            if (column.width <= 0)
                continue;
            int col = -1;
            for (int c = FirstReportColumn; c < msgDetails->cols() && col < 0; ++c)
                if (msgDetails->textMatrix(0, c).compare(column.heading, Qt::CaseInsensitive) == 0)
                    col = c;
            QTreeWidgetItem *item = nullptr;
            for (int i = 0; i < lstColumns->topLevelItemCount() && !item; ++i)
                if (lstColumns->topLevelItem(i)->text(0).compare(column.heading, Qt::CaseInsensitive) == 0)
                    item = lstColumns->topLevelItem(i);
            // A heading the hiding rules left without an item stays hidden whatever the layout says.
            if (col < 0 || !item)
                continue;
            setColumnTwips(col, column.width);
            setTicked(item, true);
            setItemWidth(item, column.width);
        }
        return;
    }

    // One row is the heading row alone. The message comes only for a report without a stored
    // layout, as the branch above has returned by then.
    if (msgDetails->rows() <= 1) {
        ui::MsgBox(NoDataText, ui::MsgInformation);
        return;
    }
    // Too few columns for a report beside the carrier columns: nothing to show by default.
    if (msgDetails->cols() < 10)
        return;
    const QList<bool> ticks = DefaultLayoutTicks(lstColumns->topLevelItemCount());
    for (int i = 0; i < ticks.size(); ++i) {
        if (!ticks.at(i))
            continue;
        // The ticks count chooser items, not grid columns, so the column has to come from the
        // item's key; the two numbers differ as soon as an option has hidden a heading.
        QTreeWidgetItem *item = lstColumns->topLevelItem(i);
        setTicked(item, true);
        setColumnTwips(itemColumn(item), ShownColumnTwips);
    }
}

void frmReportDisplay::saveLayout()
{
    SavedLayout layout;
    layout.reportName = txtRptName->text();
    layout.rptCaption = txtRptCaption->text();
    QStringList headings;
    QStringList widths;
    // Every report column is recorded, hidden ones with 0, and the widths are those of the grid at
    // this moment. Name at 1005 and a hidden Class give ",Name,Class" and ",1005,0". A width that
    // stands only in an unticked chooser item is not saved.
    for (int col = FirstReportColumn; col < msgDetails->cols(); ++col) {
        headings << msgDetails->textMatrix(0, col);
        widths << QString::number(columnTwips(col));
    }
    layout.displayColumns = LayoutList(headings);
    layout.colWidths = LayoutList(widths);
    if (MReportParent.isEmpty())
        MReportParent = m_rptNameParent;
    // The user is told, but the save goes on; an empty parent is later read as the layout's own
    // name by SavedLayout::parent.
    if (MReportParent.isEmpty())
        ui::MsgBox(NoParentText, ui::MsgCritical);
    layout.parentReport = MReportParent;
    // The layout shown saved under its own name replaces its row; under another name it is a
    // new layout, which a name already taken refuses.
    const bool replace = m_rptNameTag == txtRptName->text();
    // A refused name is an exception like the others, so its handler has to stand before the
    // general one or it would not be reached.
    try {
        SaveLayout(shell::CompanyConnection(), layout, replace);
    } catch (const LayoutNameTaken &taken) {
        shell::ShowUserError(taken);
        txtRptCaption->setFocus();
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
    }
}

// ---- Grid operations ------------------------------------------------------------------------

void frmReportDisplay::SumupCols(int StartRow, const QList<int> &ColNo)
{
    // While the count is up, a write to the heading row does not end the drill-down. The plain
    // decrement below relies on RunUserAction keeping a failure to itself.
    ++m_ownGridChange;
    shell::RunUserAction(
        [&] { schoolreports::SumupCols(*msgDetails, StartRow, ColNo, vouchertypes::companyAmountMask()); });
    --m_ownGridChange;
    // The chooser is empty when the report did not come through LoadExcelReport, or when the
    // options hid all its headings. Building it now also sets columns 0 to 4 to width 0.
    if (lstColumns->topLevelItemCount() == 0)
        AddgridColumnsToListBox();
}

// Leaves the chooser alone, unlike SumupCols, and so does not change which columns are shown.
void frmReportDisplay::SumupColsStr(int StartRow, const QString &strCols)
{
    ++m_ownGridChange;
    shell::RunUserAction(
        [&] { schoolreports::SumupColsStr(*msgDetails, StartRow, strCols, vouchertypes::companyAmountMask()); });
    --m_ownGridChange;
}

// The grid is the caller's choice and need not be msgDetails. The count is raised either way,
// which does no harm because only msgDetails is watched.
void frmReportDisplay::DrawLineOnGrid(ui::FlexGrid &msg, int RowToLine, int startCol)
{
    ++m_ownGridChange;
    shell::RunUserAction([&] { schoolreports::DrawLineOnGrid(msg, RowToLine, startCol); });
    --m_ownGridChange;
}

void frmReportDisplay::FormatDateinGrid(ui::FlexGrid &msg, int StartRow, const QString &strCols)
{
    ++m_ownGridChange;
    shell::RunUserAction([&] { schoolreports::FormatDateinGrid(msg, StartRow, strCols); });
    --m_ownGridChange;
}

void frmReportDisplay::RemoveDuplicates(int remDupCol, const QList<int> &RemoveColIDs)
{
    ++m_ownGridChange;
    shell::RunUserAction([&] { schoolreports::RemoveDuplicates(*msgDetails, remDupCol, RemoveColIDs); });
    --m_ownGridChange;
}

// ---- Exam reports ---------------------------------------------------------------------------

void frmReportDisplay::drawExamReport(ExamReport report, const ExamReportCriteria &criteria)
{
    // The rows start with a serial number where a loaded report keeps what a double-click
    // opens: whatever the grid held before, nothing of it may be followed from these rows.
    m_carrierColumns = false;
    // The report's return value becomes the title. A report that throws gives none, so the
    // previous title stays above the rows drawn so far.
    RunReport([&] { setWindowTitle(report(shell::CompanyConnection(), *msgDetails, criteria)); });
    // Only LoadExcelReport sets this flag. Clearing it once more after the run keeps exam rows
    // from being followed whatever happened in between.
    m_carrierColumns = false;
    fitColumnsToText();
}

void frmReportDisplay::fitColumnsToText()
{
    // The exam reports give no widths of their own: each column takes its widest text, names
    // included, up to a width that leaves room for the others.
    constexpr int Padding = 16;
    constexpr int WidestPixels = 360;
    // Totals may be drawn in bold, which usually runs wider than the plain face, so every text is
    // measured in bold.
    QFont bold = msgDetails->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int col = 0; col < msgDetails->cols(); ++col) {
        // Width 0 means the column was hidden on purpose, and fitting it would bring it back.
        if (msgDetails->colWidth(col) == 0)
            continue;
        int widest = 0;
        for (int row = 0; row < msgDetails->rows(); ++row) {
            const QString text = msgDetails->textMatrix(row, col);
            // Line rows are drawn to the column's width, whatever it is.
            if (!text.startsWith(u'_'))
                widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        // A widest text of 100 pixels gives 116; one of 400 would give 416 and is held to 360. A
        // column without text keeps the padding alone, 16 pixels, and so stays visible.
        msgDetails->setColWidth(col, std::min(widest + Padding, WidestPixels));
    }
}

// The window's functions share their names with the routines that draw the reports; the namespace
// prefix picks the routine, since the bare name would mean the member. Criteria not named in the
// braces keep their defaults.
void frmReportDisplay::ClassWiseRanking(const QDate &FromDate, const QDate &todate, qint64 ClassID,
                                        const QString &ClassName, qint64 ExamTemplateID)
{
    drawExamReport(schoolreports::ClassWiseRanking, {.from = FromDate,
                                                     .to = todate,
                                                     .classId = ClassID,
                                                     .className = ClassName,
                                                     .examTemplateId = ExamTemplateID});
}

void frmReportDisplay::ClassWiseMarkList(const QDate &FromDate, const QDate &todate, qint64 ClassID,
                                         const QString &ClassName, qint64 ExamTemplateID)
{
    drawExamReport(schoolreports::ClassWiseMarkList, {.from = FromDate,
                                                      .to = todate,
                                                      .classId = ClassID,
                                                      .className = ClassName,
                                                      .examTemplateId = ExamTemplateID});
}

void frmReportDisplay::StudentWiseMarkList(const QDate &FromDate, const QDate &todate, qint64 ClassID,
                                           const QString &ClassName, qint64 ExamTemplateID, qint64 StudentID,
                                           const QString &StudentName)
{
    drawExamReport(schoolreports::StudentWiseMarkList, {.from = FromDate,
                                                        .to = todate,
                                                        .classId = ClassID,
                                                        .className = ClassName,
                                                        .examTemplateId = ExamTemplateID,
                                                        .studentId = StudentID,
                                                        .studentName = StudentName});
}

void frmReportDisplay::MarkList(const QDate &FromDate, const QDate &todate, qint64 ClassID, const QString &ClassName,
                                const QList<qint64> &costCentres)
{
    // A mark list is as often wanted on paper as in a workbook: both stay offered.
    ToolButton(QStringLiteral("Print"))->setVisible(true);
    ToolButton(QStringLiteral("Excel"))->setVisible(true);
    // No exam template is handed over, because this list takes the marks of every template; the
    // cost centres are what can narrow it.
    drawExamReport(schoolreports::MarkList, {.from = FromDate,
                                             .to = todate,
                                             .classId = ClassID,
                                             .className = ClassName,
                                             .costCentres = costCentres});
}

// ---- Drill-down -----------------------------------------------------------------------------

void frmReportDisplay::DrillDown(int row)
{
    // Column 0 says what a row opens: three texts are handled here, and any other goes to the
    // stock history. Heading rows, rows outside the grid and reports that carry no such columns
    // are turned away first.
    if (!m_carrierColumns || row < msgDetails->fixedRows() || row >= msgDetails->rows())
        return;
    const QString key = msgDetails->textMatrix(row, 0);
    if (key == QLatin1String("NoDrillDown")) {
        ui::MsgBox(NoDrillDownText, ui::MsgExclamation);
        return;
    }
    if (key == QLatin1String("CustomerAgeing")) {
        // Ledger 0 would be the opening lines of every ledger: a row without its party opens
        // nothing.
        if (msgDetails->rowData(row) <= 0)
            return;
        // Column 2 holds the party's name, perhaps with ">" marks in it: "> Cash" becomes "CASH".
        // It serves only as the alias, while the ledger itself is picked by the row data.
        QString ledger = msgDetails->textMatrix(row, 2);
        ledger.remove(QLatin1Char('>'));
        reports::LedgerStatementRequest request;
        request.ledgerId = msgDetails->rowData(row);
        request.from = Mfromdate;
        request.to = Mtodate;
        request.aliasName = ledger.trimmed().toUpper();
        request.costCentres = CostCentres;
        reports::ShowOnNewWindow([&](reports::frmAccDisplay &next) { reports::FillLedger(next, request); });
        return;
    }
    if (key == QLatin1String("OpenTrans")) {
        // For both ids a text that is no number ends the drill-down without a message, while an
        // empty cell passes as 0.
        const std::optional<qint64> vchId = carrierId(msgDetails->textMatrix(row, 1));
        const std::optional<qint64> vchTypeId = carrierId(msgDetails->textMatrix(row, 2));
        if (!vchId || !vchTypeId)
            return;
        // The opener goes by the type's id alone: handed a name, it would open the master
        // window of that name, and a voucher type may be called anything.
        if (!shell::OpenEntryWindow(QStringLiteral("Edit"), false, *vchTypeId, *vchId, QString(), QString()))
            ui::MsgBox(NotOpenedText, ui::MsgInformation);
        return;
    }
    drillIntoStockHistory(row);
}

// Takes the item's id from column 1 and the voucher type's from column 2. It serves every row
// whose column 0 holds none of the texts DrillDown knows.
void frmReportDisplay::drillIntoStockHistory(int row)
{
    const std::optional<qint64> itemId = carrierId(msgDetails->textMatrix(row, 1));
    const std::optional<qint64> vchTypeId = carrierId(msgDetails->textMatrix(row, 2));
    if (!itemId || !vchTypeId)
        return;
    shell::RunUserAction([&] {
        // The stock history is given the type by name, so the id has to be looked up first. Id 0
        // stands for no type and is not looked up.
        QString typeName;
        if (*vchTypeId != 0)
            if (const auto type = shell::ReadVoucherType(shell::CompanyConnection(), *vchTypeId))
                typeName = type->name;
        // A period never set is the working date.
        const QDate workingDate = shell::globalSettings().WorkingDate;
        // No type (or none of that id) leaves the window's first voucher type chosen.
        accounting::OpenStockHistory({.itemId = *itemId,
                                      .from = Mfromdate.isValid() ? Mfromdate : workingDate,
                                      .to = Mtodate.isValid() ? Mtodate : workingDate,
                                      .vchTypeName = typeName});
    });
}

// ---- Keys and mouse -------------------------------------------------------------------------

void frmReportDisplay::keyPressEvent(QKeyEvent *event)
{
    // Escape together with a modifier is left to the base window. Closing also deletes the window,
    // because of the attribute set in the constructor.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (fraReportMgt->isVisible())
            showPrintPanel(false);
        else
            close();
        return;
    }
    ReportWindow::keyPressEvent(event);
}

bool frmReportDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstColumns->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The press is used up here, so the tree neither moves its selection nor reports a
            // click for it.
            tickAll();
            return true;
        }
        // A press beside the items sends no itemClicked, so the label is brought back to the
        // current item here. The position is relative to the viewport being watched, which is what
        // itemAt expects, and the press still goes on to the tree.
        if (mouse->button() == Qt::LeftButton && !lstColumns->itemAt(mouse->position().toPoint()))
            showWidthLabel(lstColumns->currentItem());
    }
    return ReportWindow::eventFilter(watched, event);
}

} // namespace tavrin::schoolreports
