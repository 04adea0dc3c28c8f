/*
 * Turns a choice of grouping fields and sub-totalled fields into grid rows, each cell holding
 * names joined by commas. LoadSubTotalGrid fills the two lists and the grid from the stored text,
 * apply writes the lists' selection into the current row, and Rows reads the grid back. In Simple
 * mode the lists stand alone; in Advanced mode the grid shows, and F2 or a letter in the floating
 * editor opens the lists on that row's names. Row 0 is the header, and loading or applying keeps
 * an empty last row for the next sub-total. Cells and row counts are changed with the grid's
 * signals blocked.
 */
#include "SubTotalPage.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/FormControls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace tavrin::reports {

namespace {

constexpr int ColGrouping = 0;
constexpr int ColSubTotal = 1;
// The stored SUBTOTAL text: grouping cell, this, sub-total cell, then the row's end.
const QString CellSeparator = QStringLiteral("\u00F4");
const QString RowSeparator = QStringLiteral("\u00E1");
// 4000 twips at the usual 15 twips a pixel.
constexpr int CellWidth = 267;

// Blank parts are dropped and the rest trimmed: "Party, ,City " gives Party and City, and an empty
// cell gives no names at all.
QStringList namesOfCell(const QString &cell)
{
    QStringList names;
    for (const QString &part : cell.split(u',')) {
        if (!part.trimmed().isEmpty())
            names.append(part.trimmed());
    }
    return names;
}

// Names come out in the order of the list, not the order of clicking, in the form namesOfCell
// splits again. No selection gives an empty text, which apply and Rows take as an unfilled cell.
QString selectedNames(const QListWidget *list)
{
    QStringList names;
    for (int index = 0; index < list->count(); ++index) {
        if (list->item(index)->isSelected())
            names.append(list->item(index)->text());
    }
    return names.join(u',');
}

// With exactly, the selection becomes the named items and nothing else; without it, named items
// are added to what is already selected. Case is ignored, and a name that is not in the list has
// no effect.
void selectNamed(QListWidget *list, const QStringList &names, bool exactly)
{
    for (int index = 0; index < list->count(); ++index) {
        QListWidgetItem *item = list->item(index);
        const bool named = names.contains(item->text(), Qt::CaseInsensitive);
        if (named || exactly)
            item->setSelected(named);
    }
}

// Arrow and function keys carry no text, so the size test keeps them out before the first
// character is read.
bool isLetterKey(const QKeyEvent &key)
{
    const QString text = key.text();
    return text.size() == 1 && text.at(0).isLetter();
}

} // namespace

// Members are initialised in the order the class declares them, so fraSimple must stay declared
// before the lists and buttons that are created inside it.
SubTotalPage::SubTotalPage(QWidget *parent)
    : QWidget(parent)
    , tabMode(shell::Named(new QTabBar(this), "tabMode"))
    , msgSubTotal(shell::Named(new ui::FlexGrid(this), "msgSubTotal"))
    , fraSimple(shell::Named(new QGroupBox(QStringLiteral("Simple Mode Sub Totalling"), this), "fraSimple"))
    , lstConditionValues(shell::Named(new QListWidget(fraSimple), "lstConditionValues"))
    , lstSubTotalValue(shell::Named(new QListWidget(fraSimple), "lstSubTotalValue"))
    , cmdSubTotalValue(shell::NamedButton(fraSimple, "cmdSubTotalValue", QStringLiteral("Apply")))
    , cmdCloseSubTotal(shell::NamedButton(fraSimple, "cmdCloseSubTotal", QStringLiteral("Close")))
    , txtFloatSubTotal(shell::Named(new QLineEdit, "txtFloatSubTotal"))
    , m_editing(nullptr)
{
    buildControls();
}

void SubTotalPage::buildControls()
{
    setObjectName(QStringLiteral("SubTotalPage"));
    tabMode->addTab(QStringLiteral("Simple"));
    tabMode->setTabToolTip(0, QStringLiteral("Simple Mode"));
    tabMode->addTab(QStringLiteral("Advanced"));
    tabMode->setTabToolTip(1, QStringLiteral("Advanced Mode"));
    // Connected only after the tabs are added: the first addTab makes that tab current and emits
    // currentChanged, and modeChanged would then use m_editing while it is still null.
    connect(tabMode, &QTabBar::currentChanged, this, &SubTotalPage::modeChanged);

    // A cell holds names chosen from the lists, never typed ones.
    txtFloatSubTotal->setReadOnly(true);
    msgSubTotal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_editing = new ui::FormHelper(msgSubTotal, {txtFloatSubTotal, txtFloatSubTotal}, this);
    // Installed after the helper's, so it sees the keys first.
    txtFloatSubTotal->installEventFilter(this);

    for (QListWidget *list : {lstConditionValues, lstSubTotalValue})
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    // A list view gets its mouse presses through its viewport, so a filter on the list itself
    // would miss the right click.
    lstSubTotalValue->viewport()->installEventFilter(this);
    connect(cmdSubTotalValue, &QPushButton::clicked, this, &SubTotalPage::apply);
    // Closing only hides the frame: the selection stays in the lists and nothing is written to the
    // grid.
    connect(cmdCloseSubTotal, &QPushButton::clicked, this, [this] { fraSimple->hide(); });

    auto *lists = new QGridLayout;
    lists->addWidget(shell::CaptionLabel(fraSimple, "lblConditionValues",
                                         QStringLiteral("Fields that are grouped for sub totalling"),
                                         lstConditionValues),
                     0, 0);
    lists->addWidget(shell::CaptionLabel(fraSimple, "lblSubTotalValue",
                                         QStringLiteral("Fields that are to be sub totalled"), lstSubTotalValue),
                     0, 1);
    lists->addWidget(lstConditionValues, 1, 0);
    lists->addWidget(lstSubTotalValue, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSubTotalValue);
    buttons->addWidget(cmdCloseSubTotal);
    auto *frame = new QVBoxLayout(fraSimple);
    frame->addLayout(lists, 1);
    frame->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabMode);
    layout->addWidget(msgSubTotal, 1);
    layout->addWidget(fraSimple, 1);

    // Both calls need m_editing, created above. modeChanged is called by hand because no tab
    // change has happened since the signal was connected.
    resetGrid();
    modeChanged();
}

// Leaves the header and one empty row. The count goes down to the header alone before it grows to
// two, so that row 1 starts afresh instead of keeping its old text. The lists are not touched,
// which ReduceToSimpleRow relies on.
void SubTotalPage::resetGrid()
{
    const QSignalBlocker quiet(msgSubTotal);
    m_editing->cancelEditor();
    msgSubTotal->setFixedRows(1);
    msgSubTotal->setRows(1);
    msgSubTotal->setRows(2);
    msgSubTotal->setFormatString(QStringLiteral("<Grouping Fields|<Sub Total "));
    msgSubTotal->setColWidth(ColGrouping, CellWidth);
    msgSubTotal->setColWidth(ColSubTotal, CellWidth);
}

// Simple mode is the two lists alone; Advanced is the grid, whose cells open the lists.
void SubTotalPage::modeChanged()
{
    const bool simple = Mode() == SubTotalMode::Simple;
    if (simple)
        m_editing->closeEditor();
    msgSubTotal->setVisible(!simple);
    fraSimple->setVisible(simple);
}

// Index 1 alone means Advanced; any other index, even -1 for no tab, reads as Simple.
SubTotalMode SubTotalPage::Mode() const
{
    return tabMode->currentIndex() == 1 ? SubTotalMode::Advanced : SubTotalMode::Simple;
}

// Setting the index that is already current emits no signal, so modeChanged is then called
// directly; otherwise currentChanged brings it about.
void SubTotalPage::SetMode(SubTotalMode mode)
{
    const int index = mode == SubTotalMode::Advanced ? 1 : 0;
    if (tabMode->currentIndex() == index)
        modeChanged();
    else
        tabMode->setCurrentIndex(index);
}

QString SubTotalPage::KeptSubTotal() const
{
    return m_keptSubTotal;
}

// The text is only held for KeptSubTotal to return; the grid and the lists stay as they are until
// LoadSubTotalGrid runs.
void SubTotalPage::SetKeptSubTotal(const QString &subTotal, SubTotalMode mode)
{
    m_keptSubTotal = subTotal;
    SetMode(mode);
}

void SubTotalPage::ClearLists()
{
    lstConditionValues->clear();
    lstSubTotalValue->clear();
}

bool SubTotalPage::HasListSelection() const
{
    return !lstConditionValues->selectedItems().isEmpty() || !lstSubTotalValue->selectedItems().isEmpty();
}

// The lists must be filled before the stored rows are read, since selectNamed can only select
// items that exist. When the stored text is blank the mode argument is not used: the strip stays
// on its tab and the numeric fields stay selected.
void SubTotalPage::LoadSubTotalGrid(const QString &subTotal, SubTotalMode mode, const FieldRows &fields)
{
    resetGrid();
    txtFloatSubTotal->clear();
    txtFloatSubTotal->hide();
    ClearLists();
    for (const FieldRow &field : fields) {
        if (!field.view || field.displayName.isEmpty())
            continue;
        lstConditionValues->addItem(field.displayName);
        if (field.dataType == QLatin1String("Numeric")) {
            lstSubTotalValue->addItem(field.displayName);
            lstSubTotalValue->item(lstSubTotalValue->count() - 1)->setSelected(true);
        }
    }
    const QSignalBlocker quiet(msgSubTotal);
    if (!subTotal.trimmed().isEmpty()) {
        SetMode(mode);
        // With one stored row, the text after its row separator is an empty part and is skipped.
        // That row goes into row 1, the grid grows from 2 rows to 3, and row 2 waits empty.
        for (const QString &part : subTotal.split(RowSeparator)) {
            if (part.trimmed().isEmpty())
                continue;
            const QString grouping = part.section(CellSeparator, 0, 0);
            // Takes everything after the first cell separator; a part without one leaves the
            // sub-total cell empty.
            const QString subTotalled = part.section(CellSeparator, 1);
            const int row = msgSubTotal->rows() - 1;
            msgSubTotal->setTextMatrix(row, ColGrouping, grouping);
            msgSubTotal->setTextMatrix(row, ColSubTotal, subTotalled);
            msgSubTotal->setRows(row + 2);
            // Over several stored rows the grouping names add up, while the sub-total list follows
            // the last row and loses its default selection.
            if (mode == SubTotalMode::Simple) {
                selectNamed(lstConditionValues, namesOfCell(grouping), false);
                selectNamed(lstSubTotalValue, namesOfCell(subTotalled), true);
            }
        }
    }
    modeChanged();
    txtFloatSubTotal->setText(msgSubTotal->textMatrix(1, ColGrouping));
    // The cursor ends on the empty last row, so the next apply adds a sub-total rather than
    // overwriting a loaded one.
    msgSubTotal->setRowCol(msgSubTotal->rows() - 1, ColSubTotal);
}

// One filled cell is enough for a row to count; the header and the waiting empty row are left out.
QList<SubTotalRow> SubTotalPage::Rows() const
{
    QList<SubTotalRow> rows;
    for (int row = 1; row < msgSubTotal->rows(); ++row) {
        const SubTotalRow each{msgSubTotal->textMatrix(row, ColGrouping), msgSubTotal->textMatrix(row, ColSubTotal)};
        if (!each.grouping.isEmpty() || !each.subTotal.isEmpty())
            rows.append(each);
    }
    return rows;
}

void SubTotalPage::writeRow(int row)
{
    const QSignalBlocker quiet(msgSubTotal);
    msgSubTotal->setTextMatrix(row, ColGrouping, selectedNames(lstConditionValues));
    msgSubTotal->setTextMatrix(row, ColSubTotal, selectedNames(lstSubTotalValue));
}

// The lists' choice goes into the current row; filling the last row opens a new one below it,
// so that a second sub-total can follow the first.
void SubTotalPage::apply()
{
    m_editing->cancelEditor();
    int row = msgSubTotal->row();
    // With the header or no row current, the choice goes into the last row.
    if (row < 1)
        row = msgSubTotal->rows() - 1;
    writeRow(row);
    const bool filled = !msgSubTotal->textMatrix(row, ColGrouping).isEmpty()
        || !msgSubTotal->textMatrix(row, ColSubTotal).isEmpty();
    // Filling row 1 of a two-row grid makes three rows; applying to row 1 again changes its text
    // but not the count, and an empty choice adds no row.
    if (row == msgSubTotal->rows() - 1 && filled) {
        const QSignalBlocker quiet(msgSubTotal);
        msgSubTotal->setRows(msgSubTotal->rows() + 1);
    }
    if (Mode() == SubTotalMode::Advanced) {
        fraSimple->hide();
        msgSubTotal->setFocus(Qt::OtherFocusReason);
    }
}

void SubTotalPage::ReduceToSimpleRow()
{
    resetGrid();
    writeRow(1);
}

// F2 or a letter on a cell opens the lists on the row's choice, or closes them again.
void SubTotalPage::showFrameFor(int row, int col)
{
    // isHidden asks about the frame's own state, whether or not the page around it is on screen.
    if (!fraSimple->isHidden()) {
        fraSimple->hide();
        return;
    }
    // Selecting exactly clears what was left from another row, so that apply cannot carry it into
    // this one.
    selectNamed(lstConditionValues, namesOfCell(msgSubTotal->textMatrix(row, ColGrouping)), true);
    selectNamed(lstSubTotalValue, namesOfCell(msgSubTotal->textMatrix(row, ColSubTotal)), true);
    fraSimple->show();
    (col == ColGrouping ? lstConditionValues : lstSubTotalValue)->setFocus(Qt::OtherFocusReason);
}

void SubTotalPage::askSelectAll()
{
    if (ui::MsgBox(QStringLiteral("All the fields will be selected for subtotal. Are you sure to continue."),
                   ui::MsgYesNo + ui::MsgQuestion)
        == ui::MsgResult::Yes)
        lstSubTotalValue->selectAll();
}

bool SubTotalPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstSubTotalValue->viewport()) {
        // Returning true keeps the right press from the list, where it could also change the
        // selection of the item under the mouse.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            askSelectAll();
            return true;
        }
        return false;
    }
    if (watched == txtFloatSubTotal && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift with a letter still opens the lists, but a letter with Ctrl or Alt passes on, so
        // shortcuts keep working.
        if (key->key() == Qt::Key_F2 || (isLetterKey(*key) && !(key->modifiers() & ~Qt::ShiftModifier))) {
            showFrameFor(msgSubTotal->row(), msgSubTotal->col());
            return true;
        }
    }
    return false;
}

} // namespace tavrin::reports
