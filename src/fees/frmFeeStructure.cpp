/*
 * Runs the entry window where a fee structure's monthly, yearly and first-time amounts and its
 * fine rules are typed and saved. The grids are the working copy: text typed in a floating editor
 * is written to the current cell at once, and the totals and the save read the cells back. Each
 * row carries its head's FeesID as row data, and a row without one is not saved. resetGrids must
 * run before a record is shown, then setDates to label the months, and only then can stored
 * amounts be placed. Code that fills grids blocks their signals, so it calls recomputeTotals
 * itself.
 */
#include "frmFeeStructure.h"

#include "FeeHeads.h"
#include "FeeStructures.h"

#include "vouchertypes/CompanyAmounts.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/sys/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QFontMetrics>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin::fees {

namespace {

// A lookup key handed to RecordWindow, not a caption: it differs from the window title "Fee
// Structure", so changing one must not change the other.
const QString RightsKeyName = QStringLiteral("Fees Structure");

// The values are page indexes of SSFees, so they must follow the order of the tabs array in
// buildControls.
enum Tab { TabGeneral = 0, TabYearly = 1, TabFirstTime = 2, TabFine = 3 };

// The monthly grid: the head, then the twelve months.
constexpr int ColHead = 0;
// Months take columns 1 to 12, so the grid has LastMonthCol + 1 = 13 columns, and the last month
// lies LastMonthCol - FirstMonthCol = 11 months after the first.
constexpr int FirstMonthCol = 1;
constexpr int LastMonthCol = 12;
// The yearly and first-time grids.
constexpr int ColAmount = 1;
// The fine grid.
enum FineColumn { ColFineSlno = 0, ColFineHead = 1, ColFineMonth = 2, ColFineDays = 3, ColFineAmount = 4 };

// Each fine column as wide as its widest text: the heading, the cells, and what its list
// editor may put there (a head's name, a month), so that no name is cut to a few letters. A
// column never narrows while the window is open.
void sizeFineColumns(ui::FlexGrid &grid, const QComboBox &heads, const QComboBox &months)
{
    const QFontMetrics metrics(grid.font());
    // The cell's own margins, as the grid draws text, and room for a list's drop-down arrow.
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 4;
    const int arrow = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    for (int col = 0; col < grid.cols(); ++col) {
        int widest = 0;
        for (int row = 0; row < grid.rows(); ++row)
            widest = qMax(widest, metrics.horizontalAdvance(grid.textMatrix(row, col)));
        // Only the head and month columns are edited through lists; the others are measured by
        // their cells alone.
        const QComboBox *list = col == ColFineHead ? &heads : col == ColFineMonth ? &months : nullptr;
        if (list) {
            for (int item = 0; item < list->count(); ++item)
                widest = qMax(widest, metrics.horizontalAdvance(list->itemText(item)) + arrow);
        }
        // Widening only when needed is what keeps a column from shrinking, since this runs again
        // at each change of a fine cell.
        if (widest + margin > grid.colWidth(col))
            grid.setColWidth(col, widest + margin);
    }
}

// Sizes are in twips, 1/1440 of an inch, and go through TwipsToPixels where used: 1500 twips are
// about 100 pixels at 96 dpi.
constexpr double HeadWidthTwips = 1500;
constexpr double MonthWidthTwips = 1100;
constexpr double AmountHeadWidthTwips = 2200;
constexpr double MinimumRowTwips = 300;
// The monthly editor takes whole amounts of at most this many digits.
constexpr int MonthlyDigits = 9;

// What a cell holds as a number: its leading number, as the save reads any text typed into
// the editors that take more than digits; 0 for none. The amount format's grouping commas are
// no part of the number.
double amountOf(const QString &text)
{
    // For example "1,250.50" gives 1250.5, ".5" gives 0.5, "12abc" gives 12 and "abc" gives 0.
    // Exponents are not read: "1e3" gives 1.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = leadingNumber.match(QString(text).remove(u','));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

QString amountText(double amount)
{
    // The result goes back into cells as well as labels, so it has to stay readable by amountOf,
    // which is why that function drops the commas.
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

void setDatePicker(QDateEdit *picker)
{
    picker->setCalendarPopup(true);
    // The C locale keeps the month abbreviations English, as in 05-Apr-2024, whatever language the
    // system uses.
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
}

// The heading row, one row per head with its FeesID as row data, and one empty row.
void fillHeadRows(ui::FlexGrid *grid, const QList<shell::PickEntry> &heads)
{
    // Cutting the grid to its heading first drops the old rows with their amounts and row data.
    // Three heads then make five rows: the heading, rows 1 to 3 for the heads and row 4 empty.
    grid->setRows(1);
    grid->setRows(int(heads.size()) + 2);
    for (int i = 0; i < heads.size(); ++i) {
        grid->setTextMatrix(i + 1, ColHead, heads.at(i).text);
        grid->setRowData(i + 1, heads.at(i).id);
    }
}

// The row holding the head, or -1.
int rowOfHead(const ui::FlexGrid *grid, qint64 feesId)
{
    for (int row = 1; row < grid->rows(); ++row) {
        if (grid->rowData(row) == feesId)
            return row;
    }
    return -1;
}

double columnTotal(const ui::FlexGrid *grid, int firstCol, int lastCol)
{
    double total = 0;
    for (int row = 1; row < grid->rows(); ++row) {
        // The check against cols() lets a caller name month columns that the grid does not have
        // yet.
        for (int col = firstCol; col <= lastCol && col < grid->cols(); ++col)
            total += amountOf(grid->textMatrix(row, col));
    }
    // Rounding once, after the whole sum, removes the small binary errors that adding doubles
    // leaves, without rounding each cell.
    return shell::roundAmount(total, vouchertypes::amountDecimals());
}

QList<FeeStructures::HeadAmount> headAmounts(const ui::FlexGrid *grid)
{
    QList<FeeStructures::HeadAmount> lines;
    for (int row = 1; row < grid->rows(); ++row) {
        // The empty last row has no head and is passed over. A head whose amount is blank is still
        // listed, with 0.
        if (grid->rowData(row) > 0)
            lines.append({grid->rowData(row), amountOf(grid->textMatrix(row, ColAmount))});
    }
    return lines;
}

} // namespace

// The floating editors are children of their grids' viewports, so they are placed in cell
// coordinates and clipped to the grid. The grids themselves get a parent only when buildControls
// puts them on their pages, and connectEditors needs both. No head rows are filled here:
// clearEntry or loadEntry does that through resetGrids.
frmFeeStructure::frmFeeStructure(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName, .escCloses = true, .loadAsksSaveRight = true}, parent)
    , txtFSName(shell::Named(new QLineEdit(this), "txtFSName"))
    , dtpFromDate(shell::Named(new ui::DateBox(this), "dtpFromDate"))
    , dtpToDate(shell::Named(new ui::DateBox(this), "dtpToDate"))
    , chkDeactivate(shell::Named(new QCheckBox(QStringLiteral("Deactivate"), this), "chkDeactivate"))
    , SSFees(shell::Named(new QTabWidget(this), "SSFees"))
    , msg(shell::Named(new ui::FlexGrid, "msg"))
    , txtfloat(shell::Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , msgYearly(shell::Named(new ui::FlexGrid, "msgYearly"))
    , txtyearly(shell::Named(new QLineEdit(msgYearly->viewport()), "txtyearly"))
    , msgFirstTime(shell::Named(new ui::FlexGrid, "msgFirstTime"))
    , txtFirsttime(shell::Named(new QLineEdit(msgFirstTime->viewport()), "txtFirsttime"))
    , msgFine(shell::Named(new ui::FlexGrid, "msgFine"))
    , cboFeesFloat(shell::Named(new QComboBox(msgFine->viewport()), "cboFeesFloat"))
    , cboMonth(shell::Named(new QComboBox(msgFine->viewport()), "cboMonth"))
    , txtFineFloat(shell::Named(new QLineEdit(msgFine->viewport()), "txtFineFloat"))
    , lblMonthlyFees(shell::Named(new QLabel(this), "lblMonthlyFees"))
    , lblYearly(shell::Named(new QLabel(this), "lblYearly"))
    , lblFirstTime(shell::Named(new QLabel(this), "lblFirstTime"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    connectEditors();
    connectDates();
    shell::StyleForm(this);
    fillHeadList();
    SSFees->setCurrentIndex(TabGeneral);
}

void frmFeeStructure::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowFeeStructure));
    setWindowTitle(QStringLiteral("Fee Structure"));
    setDatePicker(dtpFromDate);
    setDatePicker(dtpToDate);

    // Each caption's Alt key takes the user to its field.
    const auto caption = [this](const char *text, const char *name, QWidget *field) {
        return shell::CaptionLabel(this, name, QString::fromLatin1(text), field);
    };
    auto *fields = new QGridLayout;
    fields->addWidget(caption("&Name:", "lblFSName", txtFSName), 0, 0);
    fields->addWidget(txtFSName, 0, 1, 1, 3);
    fields->addWidget(caption("&From:", "lblFromDate", dtpFromDate), 1, 0);
    fields->addWidget(dtpFromDate, 1, 1);
    fields->addWidget(caption("&To:", "lblToDate", dtpToDate), 1, 2);
    fields->addWidget(dtpToDate, 1, 3);
    fields->addWidget(chkDeactivate, 1, 4);
    fields->setColumnStretch(5, 1);

    // The array order gives the page indexes that the Tab values name, so a page added or moved
    // here needs the same change there.
    const struct
    {
        ui::FlexGrid *grid;
        const char *page;
        QString caption;
    } tabs[]{{msg, "fraGeneral", QStringLiteral("General")},
             {msgYearly, "fraYearly", QStringLiteral("Yearly")},
             {msgFirstTime, "fraFirstTime", QStringLiteral("First Time")},
             {msgFine, "fraFine", QStringLiteral("Fine")}};
    const int minimumRow = shell::TwipsToPixels(MinimumRowTwips);
    for (const auto &tab : tabs) {
        auto *page = shell::Named(new QWidget, tab.page);
        (new QVBoxLayout(page))->addWidget(tab.grid);
        SSFees->addTab(page, tab.caption);
        // The filter lets eventFilter see the focus arriving by keyboard and open the editor.
        tab.grid->installEventFilter(this);
        // The three amount grids get rows at least MinimumRowTwips high, or higher if the default
        // already is; the fine grid keeps its own default.
        if (tab.grid != msgFine) {
            tab.grid->verticalHeader()->setMinimumSectionSize(minimumRow);
            tab.grid->verticalHeader()->setDefaultSectionSize(
                qMax(minimumRow, tab.grid->verticalHeader()->defaultSectionSize()));
        }
    }

    auto *totals = new QFormLayout;
    shell::Named(shell::AddFormRow(totals, QStringLiteral("Monthly Fees:"), lblMonthlyFees), "lblMonthlyFeesCaption");
    shell::Named(shell::AddFormRow(totals, QStringLiteral("Yearly:"), lblYearly), "lblYearlyCaption");
    shell::Named(shell::AddFormRow(totals, QStringLiteral("First Time:"), lblFirstTime), "lblFirstTimeCaption");
    for (QLabel *total : {lblMonthlyFees, lblYearly, lblFirstTime})
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *buttons = new QHBoxLayout;
    buttons->addLayout(totals);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(SSFees, 1);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(12000), shell::TwipsToPixels(7200));

    // Each call places the second widget directly after the first, so the calls have to run in the
    // order of the chain.
    QWidget::setTabOrder(txtFSName, dtpFromDate);
    QWidget::setTabOrder(dtpFromDate, dtpToDate);
    QWidget::setTabOrder(dtpToDate, chkDeactivate);
    QWidget::setTabOrder(chkDeactivate, SSFees);
    QWidget::setTabOrder(SSFees, msg);
    QWidget::setTabOrder(msg, msgYearly);
    QWidget::setTabOrder(msgYearly, msgFirstTime);
    QWidget::setTabOrder(msgFirstTime, msgFine);
    QWidget::setTabOrder(msgFine, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdClose);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmFeeStructure::connectEditors()
{
    // The set has one editor for each column. The null in front keeps the head column from being
    // edited, and the same txtfloat serves all twelve months.
    ui::CellEditorSet monthly{nullptr};
    for (int col = FirstMonthCol; col <= LastMonthCol; ++col)
        monthly.append(txtfloat);
    m_monthlyEditing = new ui::FormHelper(msg, monthly, this);
    m_yearlyEditing = new ui::FormHelper(msgYearly, {nullptr, txtyearly}, this);
    m_firstTimeEditing = new ui::FormHelper(msgFirstTime, {nullptr, txtFirsttime}, this);
    // The serial number has no editor, being filled by headChosen. The days and amount columns
    // share txtFineFloat, as only one cell is edited at a time.
    m_fineEditing = new ui::FormHelper(msgFine, {nullptr, cboFeesFloat, cboMonth, txtFineFloat, txtFineFloat}, this);
    // The fine rules are the user's own rows: Enter past the last cell opens another.
    m_fineEditing->setAddRowAtEnd(true);

    shell::InstallNumericFilter(txtfloat, true);
    txtfloat->setMaxLength(MonthlyDigits);
    // Connected after the helper, so the editor is already open on the cell entered.
    connect(msg, &ui::FlexGrid::rowColChange, this, &frmFeeStructure::carryIntoEmptyMonth);

    for (auto [grid, editor] : {std::pair{msg, txtfloat}, std::pair{msgYearly, txtyearly},
                                std::pair{msgFirstTime, txtFirsttime}, std::pair{msgFine, txtFineFloat}}) {
        // textEdited comes from the user's typing and not from setText, so code that fills an
        // editor must write the cell itself, as carryIntoEmptyMonth does. The row and column test
        // protects the headings and the first column.
        connect(editor, &QLineEdit::textEdited, this, [grid](const QString &text) {
            if (grid->row() >= 1 && grid->col() >= 1)
                grid->setTextMatrix(grid->row(), grid->col(), text);
        });
    }
    // A removed line is connected separately from a changed cell, so the totals also follow when a
    // whole row goes.
    for (ui::FlexGrid *grid : {msg, msgYearly, msgFirstTime})
        connect(grid, &ui::FlexGrid::cellChanged, this, &frmFeeStructure::recomputeTotals);
    for (ui::FormHelper *editing : {m_monthlyEditing, m_yearlyEditing, m_firstTimeEditing})
        connect(editing, &ui::FormHelper::lineRemoved, this, &frmFeeStructure::recomputeTotals);
    connect(m_fineEditing, &ui::FormHelper::lineRemoved, this, &frmFeeStructure::renumberFines);

    connect(cboFeesFloat, &QComboBox::activated, this, &frmFeeStructure::headChosen);
    connect(cboMonth, &QComboBox::activated, this, &frmFeeStructure::monthChosen);
    // The month list depends on the monthly amounts, which may have changed since the page was
    // last shown, so it is rebuilt each time the Fine page opens. The widths come second because
    // they measure that list.
    connect(SSFees, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == TabFine) {
            fillMonthList();
            sizeFineColumns(*msgFine, *cboFeesFloat, *cboMonth);
        }
    });
    connect(msgFine, &ui::FlexGrid::cellChanged, this,
            [this] { sizeFineColumns(*msgFine, *cboFeesFloat, *cboMonth); });
}

// Either date moves the other, to keep the span at twelve months. The pickers' own signals call
// setDates, which sets both again, and m_datesFollowing stops those nested signals from starting
// another round.
void frmFeeStructure::connectDates()
{
    connect(dtpFromDate, &QDateEdit::dateChanged, this, [this](const QDate &from) {
        if (m_datesFollowing)
            return;
        setDates(from, FeeStructures::ToDateOf(from));
    });
    connect(dtpToDate, &QDateEdit::dateChanged, this, [this](const QDate &to) {
        if (m_datesFollowing)
            return;
        // Eleven months back makes twelve columns with both ends counted: a To date of 15-Mar-2025
        // gives a From date of 15-Apr-2024.
        setDates(to.addMonths(-(LastMonthCol - FirstMonthCol)), to);
    });
}

void frmFeeStructure::setDates(const QDate &from, const QDate &to)
{
    m_datesFollowing = true;
    dtpFromDate->setDate(from);
    dtpToDate->setDate(to);
    m_datesFollowing = false;
    // Called once, after both dates are in place, and also when neither picker changed, since a
    // grid that was just reset needs its headings even if the dates are the same as before.
    MonthChange();
}

// The list is loaded once, from the constructor, without the monthly, yearly or first-time choice
// that resetGrids passes. Its item data is the FeesID, which headChosen stores and loadEntry
// searches for.
void frmFeeStructure::fillHeadList()
{
    shell::RunUserAction([this] {
        shell::FillControl(cboFeesFloat, shell::CompanyConnection(),
                           [](db::Connection &company) { return FeeHeads::FeeHeadList(company); });
    });
}

// ---- Grids ---------------------------------------------------------------------------------

// Every grid back to its heads with no amounts, the fine grid to one empty row, no cell
// current: nothing opens an editor until the user enters a grid.
void frmFeeStructure::resetGrids()
{
    // Open editors are closed first, while the rows they stand on still exist.
    for (ui::FormHelper *editing : {m_monthlyEditing, m_yearlyEditing, m_firstTimeEditing, m_fineEditing})
        editing->cancelEditor();
    db::Connection &company = shell::CompanyConnection();
    const struct
    {
        ui::FlexGrid *grid;
        FeeHeads::HeadChoice::Heads heads;
    } headGrids[]{{msg, FeeHeads::HeadChoice::Heads::Monthly},
                  {msgYearly, FeeHeads::HeadChoice::Heads::Yearly},
                  {msgFirstTime, FeeHeads::HeadChoice::Heads::FirstTime}};
    for (const auto &each : headGrids) {
        // With signals blocked, the refill neither recomputes the totals for each cell nor sets
        // off the carry of a month's amount. The caller has to call recomputeTotals afterwards.
        const QSignalBlocker quiet(each.grid);
        // The monthly grid gets only its first heading here; the month headings depend on the From
        // date and come from MonthChange.
        if (each.grid == msg) {
            msg->setRows(2);
            msg->setCols(LastMonthCol + 1);
            msg->setTextMatrix(0, ColHead, QStringLiteral("FeesTypes"));
            msg->setColWidth(ColHead, shell::TwipsToPixels(HeadWidthTwips));
        } else {
            // The bar separates the columns, and the sign before each heading aligns it: < to the
            // left, > to the right.
            each.grid->setFormatString(QStringLiteral("<FeesTypes|>Amount"));
            each.grid->setColWidth(ColHead, shell::TwipsToPixels(AmountHeadWidthTwips));
        }
        fillHeadRows(each.grid, FeeHeads::FeeHeadList(company, {.heads = each.heads}));
        each.grid->setCurrentIndex({});
    }
    const QSignalBlocker quietFines(msgFine);
    msgFine->setRows(1);
    msgFine->setRows(2);
    // Row data 0 marks a fine row with no head chosen, which saveEntry skips.
    msgFine->setRowData(1, 0);
    msgFine->setFormatString(QStringLiteral("Slno|<Fees|<Month|>Date|>Amount"));
    msgFine->setCurrentIndex({});
}

// Only headings, years and widths change, and amounts already typed stay in their columns: when
// the From date of a new structure moves from April to May, the first column's amount becomes
// May's. With a From date in April 2024, column 1 carries the year 2024 and column 10, January,
// carries 2025.
void frmFeeStructure::MonthChange()
{
    const QSignalBlocker quiet(msg);
    msg->setCols(LastMonthCol + 1);
    const QList<FeeStructures::MonthColumn> months = FeeStructures::MonthColumns(dtpFromDate->date());
    for (int i = 0; i < months.size(); ++i) {
        const int col = FirstMonthCol + i;
        msg->setTextMatrix(0, col, months.at(i).month);
        // The year is kept as column data because the heading shows the month alone, while
        // loadEntry and saveEntry need both to identify a month.
        msg->setColData(col, months.at(i).year);
        msg->setColWidth(col, shell::TwipsToPixels(MonthWidthTwips));
    }
}

// A month's fee is usually the month before's: an editor opening on an empty month proposes
// the amount of the month to its left, ready to be typed over.
void frmFeeStructure::carryIntoEmptyMonth()
{
    // The first month is excluded because the cell to its left holds the head's name. The editor
    // must be visible, so that moving the cursor by code with no editor open writes nothing.
    const int row = msg->row();
    const int col = msg->col();
    if (row < 1 || col <= FirstMonthCol || col > LastMonthCol || !txtfloat->isVisible())
        return;
    if (!msg->textMatrix(row, col).isEmpty())
        return;
    const QString left = msg->textMatrix(row, col - 1);
    // A blank or zero month is not carried on, so typing 0 in a month ends the run of proposals.
    if (shell::isZeroAmount(amountOf(left), vouchertypes::amountDecimals()))
        return;
    txtfloat->setText(left);
    txtfloat->selectAll();
    // The proposal is written to the cell at once, because setText does not raise textEdited. With
    // 500 in the first month, entering an empty second month stores 500 there even if the user
    // just moves on.
    msg->setTextMatrix(row, col, left);
}

// The months the fine rules may name: those that carry an amount somewhere, each once, in the
// order met reading the grid from the top, each row from the left.
void frmFeeStructure::fillMonthList()
{
    QStringList months;
    for (int row = 1; row < msg->rows(); ++row) {
        for (int col = FirstMonthCol; col <= LastMonthCol && col < msg->cols(); ++col) {
            const QString month = msg->textMatrix(0, col);
            if (!shell::isZeroAmount(amountOf(msg->textMatrix(row, col)), vouchertypes::amountDecimals())
                && !months.contains(month))
                months.append(month);
        }
    }
    const QSignalBlocker quiet(cboMonth);
    cboMonth->clear();
    cboMonth->addItems(months);
    // Adding items to an empty combo box selects the first one; -1 undoes that, so no month looks
    // chosen before the user picks one.
    cboMonth->setCurrentIndex(-1);
}

// Runs on the user's own choice in the list. Besides the visible name it stores the head's id as
// row data, which is what makes the row count when saving, and gives the row its serial number.
void frmFeeStructure::headChosen(int index)
{
    const int row = msgFine->row();
    if (row < 1 || index < 0)
        return;
    msgFine->setTextMatrix(row, ColFineHead, cboFeesFloat->itemText(index));
    msgFine->setRowData(row, cboFeesFloat->itemData(index).toLongLong());
    msgFine->setTextMatrix(row, ColFineSlno, QString::number(row));
}

void frmFeeStructure::monthChosen(int index)
{
    const int row = msgFine->row();
    if (row < 1 || index < 0)
        return;
    // A month alone does not make a fine rule: until a head is chosen too, the row has no id and
    // is left out of the save.
    msgFine->setTextMatrix(row, ColFineMonth, cboMonth->itemText(index));
}

// Alt+Delete closes the fine rows up: their serial numbers follow.
void frmFeeStructure::renumberFines()
{
    for (int row = 1; row < msgFine->rows(); ++row) {
        // A row with no serial number, such as the empty last one, stays blank. When row 2 of
        // three is removed, the old third row moves up and its "3" becomes "2".
        if (!msgFine->textMatrix(row, ColFineSlno).isEmpty())
            msgFine->setTextMatrix(row, ColFineSlno, QString::number(row));
    }
}

void frmFeeStructure::recomputeTotals()
{
    lblMonthlyFees->setText(amountText(columnTotal(msg, FirstMonthCol, LastMonthCol)));
    lblYearly->setText(amountText(columnTotal(msgYearly, ColAmount, ColAmount)));
    lblFirstTime->setText(amountText(columnTotal(msgFirstTime, ColAmount, ColAmount)));
}

// Tabbing into a grid opens its editor: on the first row's first amount when no cell is
// current yet, else where the cursor stands.
void frmFeeStructure::enterGrid(ui::FlexGrid *grid, ui::FormHelper *editing)
{
    if (grid->rows() < 2)
        return;
    // Cell (1, 1) is the first head's first amount, as row 0 holds the headings and column 0 the
    // names.
    if (grid->row() < 1 || grid->col() < 1)
        grid->setRowCol(1, 1);
    editing->openEditor();
    // If the cursor already stood on the cell, no rowColChange came to offer the amount, so it is
    // offered here. Where the signal did come, the cell is no longer empty and the second call
    // changes nothing.
    if (grid == msg)
        carryIntoEmptyMonth();
}

bool frmFeeStructure::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // An editor closing gives its grid the focus for another reason and opens nothing.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            if (watched == msg)
                enterGrid(msg, m_monthlyEditing);
            else if (watched == msgYearly)
                enterGrid(msgYearly, m_yearlyEditing);
            else if (watched == msgFirstTime)
                enterGrid(msgFirstTime, m_firstTimeEditing);
            else if (watched == msgFine)
                enterGrid(msgFine, m_fineEditing);
        }
    }
    // The event is passed on in every case, so opening the editor adds to the normal focus
    // handling and does not replace it.
    return RecordWindow::eventFilter(watched, event);
}

// ---- Steps of the record window ------------------------------------------------------------

void frmFeeStructure::clearEntry()
{
    txtFSName->clear();
    chkDeactivate->setChecked(false);
    // loadEntry locks both dates for a saved structure; a new entry has to unlock them.
    dtpFromDate->setEnabled(true);
    dtpToDate->setEnabled(true);
    resetGrids();
    // Before the login has set a working date, today stands for it.
    const QDate working = shell::globalSettings().WorkingDate;
    const QDate from = working.isValid() ? working : sys::today();
    setDates(from, FeeStructures::ToDateOf(from));
    // Needed because resetGrids and MonthChange work with signals blocked, which would leave the
    // previous record's totals showing.
    recomputeTotals();
    SSFees->setCurrentIndex(TabGeneral);
    txtFSName->setFocus();
}

bool frmFeeStructure::loadEntry(qint64 refID)
{
    // The grids are emptied before the read, so a record that is not found leaves no amounts of
    // the one shown before.
    resetGrids();
    const std::optional<FeeStructures::StructureRecord> stored = FeeStructures::ReadStructure(
        shell::CompanyConnection(), refID);
    if (!stored) {
        recomputeTotals();
        return false;
    }
    txtFSName->setText(stored->name);
    chkDeactivate->setChecked(stored->deactivated);
    // This must come before the monthly lines are placed, because they are matched against the
    // headings and years that it sets.
    setDates(stored->fromDate, stored->toDate);
    // The months of a saved structure are its lines' months: they cannot move.
    dtpFromDate->setEnabled(false);
    dtpToDate->setEnabled(false);

    const QSignalBlocker quietMonths(msg);
    for (const FeeStructures::MonthlyLine &line : stored->monthly) {
        // A head that is not among the grid's rows gives -1, and the loop condition then skips the
        // line.
        const int row = rowOfHead(msg, line.feesId);
        for (int col = FirstMonthCol; row >= 1 && col <= LastMonthCol; ++col) {
            // Both month and year must match, the month's name in any letter case, so a line goes
            // to its column by what it names and not by its position in the list.
            if (msg->textMatrix(0, col).compare(line.month, Qt::CaseInsensitive) == 0 && msg->colData(col) == line.year)
                msg->setTextMatrix(row, col, amountText(line.amount));
        }
    }
    for (auto [grid, lines] : {std::pair{msgYearly, &stored->yearly}, std::pair{msgFirstTime, &stored->firstTime}}) {
        const QSignalBlocker quiet(grid);
        for (const FeeStructures::HeadAmount &line : *lines) {
            if (const int row = rowOfHead(grid, line.feesId); row >= 1)
                grid->setTextMatrix(row, ColAmount, amountText(line.amount));
        }
    }
    const QSignalBlocker quietFines(msgFine);
    // One heading row, one row for each stored rule and an empty row for the next: two rules make
    // four rows.
    msgFine->setRows(int(stored->fines.size()) + 2);
    for (int i = 0; i < stored->fines.size(); ++i) {
        const FeeStructures::FineLine &fine = stored->fines.at(i);
        const int row = i + 1;
        const int head = cboFeesFloat->findData(fine.feesId);
        msgFine->setTextMatrix(row, ColFineSlno, QString::number(row));
        // A head missing from the list shows a blank name, but its id is still set as row data
        // below, so saving again keeps the rule.
        msgFine->setTextMatrix(row, ColFineHead, head >= 0 ? cboFeesFloat->itemText(head) : QString());
        msgFine->setTextMatrix(row, ColFineMonth, fine.month);
        msgFine->setTextMatrix(row, ColFineDays, QString::number(fine.fineDays));
        msgFine->setTextMatrix(row, ColFineAmount, amountText(fine.amount));
        msgFine->setRowData(row, fine.feesId);
    }
    recomputeTotals();
    return true;
}

void frmFeeStructure::loaded()
{
    SSFees->setCurrentIndex(TabGeneral);
    txtFSName->setFocus();
}

bool frmFeeStructure::validate()
{
    if (txtFSName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a Fees structure name."), ui::MsgInformation);
        txtFSName->setFocus();
        return false;
    }
    // Yearly or first-time amounts alone make no structure: a monthly cell of a head must hold
    // something, a 0 included.
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) <= 0)
            continue;
        for (int col = FirstMonthCol; col <= LastMonthCol; ++col) {
            if (!msg->textMatrix(row, col).trimmed().isEmpty())
                return true;
        }
    }
    // Reached when no row with a head has text in a month. The General page is brought forward
    // first, because a grid on a hidden page cannot take the focus. Row 1 exists even when there
    // are no heads, since fillHeadRows always adds an empty row.
    ui::MsgBox(QStringLiteral("Please Enter Fees  details"), ui::MsgInformation);
    SSFees->setCurrentIndex(TabGeneral);
    msg->setFocus();
    msg->setRowCol(1, FirstMonthCol);
    m_monthlyEditing->openEditor();
    return false;
}

void frmFeeStructure::saveEntry(db::Transaction &transaction)
{
    FeeStructures::StructureRecord record{.id = RecordId(),
                                          .name = txtFSName->text(),
                                          .fromDate = dtpFromDate->date(),
                                          .toDate = dtpToDate->date(),
                                          .deactivated = chkDeactivate->isChecked()};
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) <= 0)
            continue;
        // All twelve months of each head are recorded, blank ones as 0, so a head with a single
        // amount still gives twelve lines.
        for (int col = FirstMonthCol; col <= LastMonthCol; ++col)
            record.monthly.append({msg->rowData(row), msg->textMatrix(0, col), int(msg->colData(col)),
                                   amountOf(msg->textMatrix(row, col))});
    }
    record.yearly = headAmounts(msgYearly);
    record.firstTime = headAmounts(msgFirstTime);
    // A row counts by its head's id, not by its text, so the empty last row drops out. Days are
    // rounded to a whole number: "10.6" is saved as 11 and a blank cell as 0.
    for (int row = 1; row < msgFine->rows(); ++row) {
        if (msgFine->rowData(row) <= 0)
            continue;
        record.fines.append({msgFine->rowData(row), msgFine->textMatrix(row, ColFineMonth),
                             qRound64(amountOf(msgFine->textMatrix(row, ColFineDays))),
                             amountOf(msgFine->textMatrix(row, ColFineAmount))});
    }
    const qint64 id = FeeStructures::SaveStructure(transaction, record);
    // The id returned by the save is passed to the base class with the name, as a new structure
    // has its id only from this point.
    setSavedRecord({id, record.name});
}

QWidget *frmFeeStructure::keyField() const
{
    return txtFSName;
}

// Hands over a function that creates the window, so registering builds no window and reads no
// data.
void registerFeeStructureWindow()
{
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowFeeStructure), [] { return new frmFeeStructure; },
        shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::fees
