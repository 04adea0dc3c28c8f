#include "frmAccDisplay.h"

#include "ListReport.h"
#include "ReportDrawing.h"
#include "ReportMethods.h"
#include "ReportOutput.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/LoginAccounts.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/CostCentres.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin::reports {

namespace {

struct ButtonSpec
{
    const char *key;
    const char *caption;
    bool twoState;
};

// In the toolbar's order: the report methods address some buttons by their number.
const ButtonSpec Buttons[] = {
    {"DayBook", "DayBook", false},  {"Refresh", "Refresh", false}, {"Detail", "Detail", true},
    {"Print", "Print", false},      {"Excel", "Excel   ", false},  {"CostCentre", "CostCentre", true},
    {"Advanced", "Advanved", true},
};

const QString GridName = QStringLiteral("msgDetails");

bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A period end handed to a list report: a date as it is, anything else (nothing, a text that
// is no date) today.
QDate dateOrToday(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        if (value.toDate().isValid())
            return value.toDate();
        break;
    case QMetaType::QDateTime:
        if (value.toDateTime().isValid())
            return value.toDateTime().date();
        break;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        for (const QString &format : {QStringLiteral("dd-MMM-yyyy"), QStringLiteral("dd/MMM/yyyy"),
                                      QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
            const QDate date = QDate::fromString(text, format);
            if (date.isValid())
                return date;
        }
        break;
    }
    default: break;
    }
    return sys::today();
}

} // namespace

frmAccDisplay::frmAccDisplay(QWidget *parent)
    : ReportWindow({.escCloses = true, .passesHotKeys = true, .area = Area::Whole}, parent)
{
    setObjectName(QString::fromLatin1(shell::WindowAccDisplay));
    setWindowTitle(QStringLiteral("Accounts Display"));
    // It holds nothing but the report shown: closed, the next caller makes a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // Its callers run a report method on it before they show it.
    LoadOnce();
    // Ahead of the style's Enter-as-Tab: Enter in the To date refreshes, on the grid it drills
    // down; the right button has its own work on the grid and on the list.
    for (QObject *control :
         std::initializer_list<QObject *>{dtpTo, msgDetails, msgDetails->viewport(), cboCostCentre->viewport()})
        control->installEventFilter(this);
}

frmAccDisplay::~frmAccDisplay() = default;

frmAccDisplay *frmAccDisplay::Shared()
{
    // The kind is registered shared: the open window, else a new one.
    return qobject_cast<frmAccDisplay *>(
        shell::windowOfKind(QString::fromLatin1(shell::WindowSharedAccDisplay)).window);
}

void registerSharedDisplayWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowSharedAccDisplay),
        [] {
            auto *window = new frmAccDisplay;
            window->setObjectName(QString::fromLatin1(shell::WindowSharedAccDisplay));
            return window;
        },
        shell::WindowInstance::Shared);
}

void frmAccDisplay::buildControls()
{
    tlbMain = shell::Named(new QToolBar(this), "tlbMain");
    for (const ButtonSpec &spec : Buttons) {
        QAction *action = tlbMain->addAction(QString::fromLatin1(spec.caption));
        action->setObjectName(QString::fromLatin1(spec.key));
        action->setCheckable(spec.twoState);
        const QString key = QString::fromLatin1(spec.key);
        connect(action, &QAction::triggered, this, [this, key] { tlbMain_ButtonClick(key); });
        m_buttons.append(action);
    }
    tlbMain->addSeparator();
    lblFrom = shell::Named(new QLabel(QStringLiteral("From:"), this), "lblFrom");
    dtpFrom = shell::Named(new ui::DateBox(this), "dtpFrom");
    lblTo = shell::Named(new QLabel(QStringLiteral("To:"), this), "lblTo");
    dtpTo = shell::Named(new ui::DateBox(this), "dtpTo");
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    for (QWidget *widget : std::initializer_list<QWidget *>{lblFrom, dtpFrom, lblTo, dtpTo})
        tlbMain->addWidget(widget);

    msgDetails = shell::Named(new ui::FlexGrid(this), "msgDetails");
    msgDummy = shell::Named(new ui::FlexGrid(this), "msgDummy");
    for (ui::FlexGrid *grid : {msgDetails, msgDummy}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // Every figure of a report shows whole: a column is as wide as its widest text, whatever
    // width the report or a saved layout gave it; one the user narrows shows its cut texts
    // with an ellipsis, while a separator still fills its cell.
    msgDetails->setColumnsFitText(true);
    connect(msgDetails, &ui::FlexGrid::cellDoubleClicked, this, [this](int row, int) { drillDown(*msgDetails, row); });
    connect(msgDummy, &ui::FlexGrid::cellDoubleClicked, this, [this](int row, int) { drillDown(*msgDummy, row); });

    // Floats over the grid under the CostCentre button while that button is pressed.
    cboCostCentre = shell::Named(new QListWidget(this), "cboCostCentre");
    cboCostCentre->setSelectionMode(QAbstractItemView::MultiSelection);
    cboCostCentre->hide();
    connect(cboCostCentre, &QListWidget::itemSelectionChanged, this, [this] { costCentresTicked(); });

    // The work grid lies in the report grid's place, behind it.
    auto *grids = new QGridLayout;
    grids->addWidget(msgDummy, 0, 0);
    grids->addWidget(msgDetails, 0, 0);
    msgDetails->raise();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tlbMain);
    layout->addLayout(grids, 1);
    setReportList(msgDetails);
}

void frmAccDisplay::loadReport()
{
    shell::StyleForm(this);
    // The pickers stand on the toolbar, where the style does not look for fields.
    shell::StyleField(this, dtpFrom);
    shell::StyleField(this, dtpTo);
    const shell::GlobalSettings &settings = shell::globalSettings();
    // Report queries over a year of vouchers run as long as they take.
    shell::CompanyConnection().setCommandTimeout(0);
    dtpFrom->setDate(settings.WorkingDate);
    dtpTo->setDate(settings.WorkingDate);
    m_costCentres = {};
    m_costCentres.barred = shell::BarredCostCentres(settings.CostCentreFilter);
    fillCostCentres();
    if (settings.CostCentreEnabled) {
        // Every cost centre the user may see counts until he unticks some.
        {
            const QSignalBlocker quiet(cboCostCentre);
            cboCostCentre->selectAll();
        }
        costCentresTicked();
    } else {
        ToolButton(CostCentre)->setVisible(false);
    }
    WidthsResetRequested = false;
}

void frmAccDisplay::fillCostCentres()
{
    const QSignalBlocker quiet(cboCostCentre);
    cboCostCentre->clear();
    QList<shell::PickEntry> entries = vouchertypes::CostCentres::CostCentreList(shell::CompanyConnection(),
                                                                                {.barred = m_costCentres.barred});
    std::sort(entries.begin(), entries.end(),
              [](const shell::PickEntry &a, const shell::PickEntry &b) { return a.id < b.id; });
    for (const shell::PickEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.text, cboCostCentre);
        item->setData(Qt::UserRole, entry.id);
    }
}

QList<qint64> frmAccDisplay::TickedCostCentres() const
{
    QList<qint64> ids;
    for (int i = 0; i < cboCostCentre->count(); ++i) {
        const QListWidgetItem *item = cboCostCentre->item(i);
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        // -1 stands for no cost centre in the users window's lists, never a real one.
        if (item->isSelected() && id != -1)
            ids.append(id);
    }
    return ids;
}

void frmAccDisplay::SetCostCentreFilter(const QList<qint64> &selected)
{
    m_costCentres.selected = selected;
    const QSignalBlocker quiet(cboCostCentre);
    for (int i = 0; i < cboCostCentre->count(); ++i) {
        QListWidgetItem *item = cboCostCentre->item(i);
        // No selection counts every cost centre the user may see.
        item->setSelected(selected.isEmpty() || selected.contains(item->data(Qt::UserRole).toLongLong()));
    }
}

void frmAccDisplay::costCentresTicked()
{
    // Unticking every entry counts nothing: the last selection that named any stays in force.
    const QList<qint64> ticked = TickedCostCentres();
    if (!ticked.isEmpty())
        m_costCentres.selected = ticked;
}

void frmAccDisplay::showCostCentres(bool show)
{
    if (!show) {
        cboCostCentre->hide();
        return;
    }
    QWidget *button = tlbMain->widgetForAction(ToolButton(CostCentre));
    const QPoint below = button ? button->mapTo(this, QPoint(0, button->height())) : QPoint();
    cboCostCentre->move(below);
    cboCostCentre->resize(qMax(cboCostCentre->sizeHintForColumn(0) + 40, 200),
                          qMin(height() - below.y(), qMax(120, cboCostCentre->sizeHintForRow(0) * 12)));
    cboCostCentre->show();
    cboCostCentre->raise();
    cboCostCentre->setFocus();
}

QAction *frmAccDisplay::ToolButton(Button button) const
{
    return m_buttons.value(int(button) - 1);
}

QAction *frmAccDisplay::ToolButton(const QString &key) const
{
    for (QAction *action : m_buttons)
        if (action->objectName() == key)
            return action;
    return nullptr;
}

bool frmAccDisplay::IsPressed(Button button) const
{
    return ToolButton(button)->isChecked();
}

void frmAccDisplay::SetPressed(Button button, bool pressed)
{
    ToolButton(button)->setChecked(pressed);
}

void frmAccDisplay::tlbMain_ButtonClick(const QString &key)
{
    if (key == QLatin1String("CostCentre"))
        showCostCentres(IsPressed(CostCentre));
    else if (key == QLatin1String("DayBook") || key == QLatin1String("Refresh") || key == QLatin1String("Detail")
             || key == QLatin1String("Advanced"))
        RefreshReport();
    else if (key == QLatin1String("Print"))
        PrintReport();
    else if (key == QLatin1String("Excel"))
        ExportReport();
}

void frmAccDisplay::RefreshReport()
{
    showCostCentres(false);
    SetPressed(CostCentre, false);
    // The list goes from the screen before a long statement starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    {
        const shell::WaitCursor busy;
        if (const RefreshHandler redraw = refreshHandler(DisplayType)) {
            const RefreshRequest request{.from = dtpFrom->date(),
                                         .to = dtpTo->date(),
                                         .detail = IsPressed(Detail),
                                         .advanced = IsPressed(Advanced)};
            shell::RunUserAction([&] { redraw(*this, request); });
        }
        // Detail changes the width key as well as the form.
        RestoreColumnWidths();
    }
    ToolButton(Detail)->setText(IsPressed(Detail) ? QStringLiteral("Condensed") : QStringLiteral("Detail"));
}

QString frmAccDisplay::WidthKey() const
{
    return IsPressed(Detail) ? DisplayType + QStringLiteral("Detail") : DisplayType;
}

void frmAccDisplay::RestoreColumnWidths()
{
    shell::GridLayout(msgDetails, WidthKey(), false);
}

void frmAccDisplay::DeleteSavedColumnWidths()
{
    if (DisplayType.isEmpty())
        return;
    const shell::GlobalSettings &settings = shell::globalSettings();
    shell::RunUserAction([&] {
        shell::CompanyConnection().execute(
            QStringLiteral("DELETE FROM tblSettings WHERE KeyName = ? AND SystemName = ?"),
            {settings.SettingsAppName + DisplayType + GridName, settings.ComputerName});
    });
}

void frmAccDisplay::PrintReport()
{
    // Saved without "Detail", so that the widths printed come back on the condensed form too.
    if (!WidthsResetRequested)
        shell::GridLayout(msgDetails, DisplayType, true);
    PrintReportGrid(*msgDetails, windowTitle(), this);
}

void frmAccDisplay::ExportReport()
{
    const shell::WaitCursor busy;
    ExportReportGrid(*msgDetails, windowTitle());
}

void frmAccDisplay::exportReport()
{
    ExportReport();
}

bool frmAccDisplay::FillExcelReport(const QString &query, const QVariantList &binds, const QString &title,
                                    const QString &displayType, const QVariant &fromDate, const QVariant &toDate,
                                    const CostCentreFilter &costCentres, const QString &vchTypeFilter)
{
    DisplayType = displayType;
    // A list keeps the widths the grid has.
    m_columnShares.clear();
    // A list report holds its period and cost centres in its query: nothing here changes them.
    showCostCentres(false);
    SetPressed(CostCentre, false);
    ToolButton(Refresh)->setVisible(false);
    ToolButton(CostCentre)->setVisible(false);
    dtpFrom->setDate(dateOrToday(fromDate));
    dtpTo->setDate(dateOrToday(toDate));
    StoredCostCentres = costCentres;
    VchTypeFilter = vchTypeFilter;
    SetPeriodShown(false);

    // Nobody acts on a half-filled grid, and neither grid is redrawn cell by cell.
    const auto showGrids = [this] {
        setEnabled(true);
        msgDummy->show();
        msgDetails->show();
        msgDetails->raise();
    };
    setEnabled(false);
    msgDetails->hide();
    msgDummy->hide();
    const bool drawn = shell::RunUserAction([&] {
        const shell::WaitCursor busy;
        FillListReport(*msgDummy, shell::CompanyConnection(), query, binds);
        // The work grid holds the query's columns; the copy adds the report grid's one empty
        // column at the right, as the list already did.
        msgDummy->setCols(msgDummy->cols() - 1);
        reports::CloneGridWithBand(*msgDummy, *msgDetails);
    });
    showGrids();
    if (!drawn)
        return false;
    setWindowTitle(title);
    FillStyletoFlexGrid(*msgDetails);
    RestoreColumnWidths();
    if (isEnabled() && isVisible())
        msgDetails->setFocus();
    return true;
}

void frmAccDisplay::DrawLineOnGrid(ui::FlexGrid &grid, int rowToLine, int startCol)
{
    reports::DrawLineOnGrid(grid, rowToLine, startCol);
}

void frmAccDisplay::SumupCols(int startRow, const QList<int> &colNo)
{
    reports::SumupCols(*msgDetails, startRow, colNo, vouchertypes::companyAmountMask());
}

void frmAccDisplay::SumupColsStr(int startRow, const QString &strCols)
{
    reports::SumupColsStr(*msgDetails, startRow, strCols, vouchertypes::companyAmountMask());
}

void frmAccDisplay::FillStyletoFlexGrid(ui::FlexGrid &grid)
{
    reports::FillStyletoFlexGrid(grid);
}

void frmAccDisplay::MangeColumnWidth(bool percentage, const QList<double> &columnWidth)
{
    reports::MangeColumnWidth(*msgDetails, percentage, columnWidth, msgDetails->width());
    m_columnShares = percentage ? columnWidth : QList<double>();
}

void frmAccDisplay::FormatDateinGrid(ui::FlexGrid &grid, int startRow, const QString &strCols)
{
    reports::FormatDateinGrid(grid, startRow, strCols);
}

int frmAccDisplay::GivemeLastRowNo(const QString &drCr, ui::FlexGrid &msgBalance)
{
    return reports::GivemeLastRowNo(drCr, msgBalance, LastRowSearchStart);
}

void frmAccDisplay::CloneGridWithBand(const ui::FlexGrid &sourcegrid, ui::FlexGrid &destGrid)
{
    reports::CloneGridWithBand(sourcegrid, destGrid);
}

void frmAccDisplay::SetPeriodShown(bool shown)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{lblFrom, dtpFrom, lblTo, dtpTo})
        setWidgetShown(widget, shown);
}

void frmAccDisplay::setWidgetShown(QWidget *widget, bool shown)
{
    // The toolbar hides a widget's place when it next lays itself out; the widget goes at once.
    for (QAction *action : tlbMain->actions())
        if (tlbMain->widgetForAction(action) == widget)
            action->setVisible(shown);
    widget->setVisible(shown);
}

void frmAccDisplay::gridRightClick()
{
    msgDetails->setMergeCells(msgDetails->mergeCells() == ui::FlexGrid::MergeFree ? ui::FlexGrid::MergeNever
                                                                                  : ui::FlexGrid::MergeFree);
    for (int col = 1; col < msgDetails->cols(); ++col) {
        if (msgDetails->textMatrix(0, col).toUpper().contains(QLatin1String("ITEM")))
            break;
        msgDetails->setMergeCol(col, true);
    }
    for (int col = 0; col <= 3 && col < msgDetails->cols(); ++col)
        msgDetails->setColAlignment(col, Qt::AlignLeft | Qt::AlignTop);
    if (ui::MsgBox(QStringLiteral("Are you sure to restore Column width to Default"), ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    DeleteSavedColumnWidths();
    WidthsResetRequested = true;
    ui::MsgBox(QStringLiteral("Please reopen the window to apply changes Requested."), ui::MsgInformation);
}

void frmAccDisplay::drillDown(ui::FlexGrid &grid, int row)
{
    if (const DrillDown open = reports::drillDown())
        shell::RunUserAction([&] { open(*this, grid, row); });
}

void frmAccDisplay::showEvent(QShowEvent *event)
{
    ReportWindow::showEvent(event);
    RestoreColumnWidths();
}

void frmAccDisplay::closeEvent(QCloseEvent *event)
{
    if (!WidthsResetRequested)
        shell::GridLayout(msgDetails, WidthKey(), true);
    ReportWindow::closeEvent(event);
}

bool frmAccDisplay::eventFilter(QObject *watched, QEvent *event)
{
    // Shares drawn for columns the grid no longer has are not applied (the drawing refuses them).
    if (watched == msgDetails && event->type() == QEvent::Resize && !m_columnShares.isEmpty()
        && m_columnShares.size() <= msgDetails->cols()) {
        reports::MangeColumnWidth(*msgDetails, true, m_columnShares, msgDetails->width());
        RestoreColumnWidths();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == dtpTo && isEnter(key)) {
            RefreshReport();
            if (dtpFrom->isEnabled() && dtpFrom->isVisible())
                dtpFrom->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == msgDetails && isEnter(key)) {
            drillDown(*msgDetails, msgDetails->row());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (watched == msgDetails->viewport()) {
            gridRightClick();
            return true;
        }
        if (watched == cboCostCentre->viewport()) {
            // One change, not one per entry: clearing them one by one would leave the last
            // entry alone in force as the last selection that named any.
            {
                const QSignalBlocker quiet(cboCostCentre);
                shell::ApplySelectionToAll(Qt::RightButton, *cboCostCentre);
            }
            cboCostCentre->viewport()->update();
            costCentresTicked();
            return true;
        }
    }
    return ReportWindow::eventFilter(watched, event);
}

} // namespace tavrin::reports
