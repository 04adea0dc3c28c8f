/*
 * Edits a user group's name and its rights, shown as a grid with one row per rights key and one
 * check mark column per right. AddForms builds the rows from the rights tree, with a header row
 * above each block of keys, and the column boxes give the marks their starting state. loadRights
 * turns a stored rights string into marks, ToggleCell changes them, and GetcheckedStr turns them
 * back into a string. The rows must exist and the voucher range must be known before marks are
 * set, since that range decides which rows have the last three rights at all.
 */
#include "frmUserGroups.h"

#include "AppContext.h"
#include "ColumnLimits.h"
#include "GlobalSettings.h"
#include "Rights.h"
#include "UserAction.h"
#include "UserGroups.h"
#include "helpers/CheckTrees.h"
#include "helpers/FormControls.h"
#include "helpers/FormStyle.h"
#include "helpers/ScreenHelpers.h"

#include "platform/ui/CheckMarkDelegate.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace tavrin::shell {

namespace {

// Serves both as the rights key that guards this window and as its list kind.
const QString RightsKeyName = QStringLiteral("User Group");
const QString Groups = QStringLiteral("tblUserGroupMaster");
// Closes each entry of the rights string; GetcheckedStr writes it and loadRights splits on it, so
// both must keep the same text.
const QString EntryEnd = QStringLiteral("><");
// The 76 blanks act as a ruler: their width in the grid's font sets the first column's width and
// the gap left of the column boxes, which keeps each box above its column.
const QString FirstColumnHeading = QString(76, QLatin1Char(' '));
// Row 0 is the grid's heading; the rights keys start below it.
constexpr int FirstKeyRow = 1;
// The row data of a group's header row; key rows keep 0.
constexpr qint64 HeaderRowData = 1;

// The headings keep their padding blanks: they set how wide each heading looks.
const QStringList RightHeadings{QStringLiteral("View        "),       QStringLiteral("New        "),
                                QStringLiteral("Edit       "),        QStringLiteral("Cancel    "),
                                QStringLiteral("Delete   "),          QStringLiteral("Print       "),
                                QStringLiteral("DateEditable      "), QStringLiteral("WaitAuthorisation")};
// In the order of RightHeadings and of the boxes in chkNED; the same entry sizes a grid column and
// the box above it.
const int RightWidthsTwips[] = {800, 800, 800, 800, 800, 800, 1600, 1600};

// The flag each right column writes when it is unchecked (WaitAuthorisation: when checked).
QString flagOf(int column)
{
    // Indexed from ColNew, so New gives "|N" and DateEditable gives "|A". View has no letter,
    // because a key without View is left out of the string altogether.
    static const QString letters = QStringLiteral("NECDPA");
    return column == frmUserGroups::ColWait ? QStringLiteral("|W")
                                            : QStringLiteral("|") + letters.at(column - frmUserGroups::ColNew);
}

// A mark refused for want of View is drawn greyed until the cell is clicked again.
constexpr int DimmedRole = Qt::UserRole + 1;

// The grid's format string: each right's heading centred, with its blanks shown, and the
// hidden key column last.
QString rightsFormat()
{
    // Gives ten columns: the blank text column, eight centred rights, and the key column that the
    // closing bar opens with an empty heading.
    return FirstColumnHeading + QStringLiteral("|^") + RightHeadings.join(QStringLiteral("|^")) + QStringLiteral("|");
}

} // namespace

frmUserGroups::frmUserGroups(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName,
                    .recentCaption = QStringLiteral("UserGroups"),
                    .escCloses = true,
                    .listKind = RightsKeyName,
                    .duplicateText = QStringLiteral("A user group with the same name already exists. Please "
                                                    "choose a different one to continue.")},
                   parent, Qt::Window)
    , txtGroupName(Named(new QLineEdit(this), "txtGroupName"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , tvwForms(Named(new QTreeWidget(this), "tvwForms"))
    , cmdSave(NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    StyleForm(this);
    // The colour goes into the style sheet as a fixed value, read once after StyleForm has run; a
    // later palette change does not reach the headings.
    const QColor buttonFace = palette().color(QPalette::Button);
    msg->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { color: black; background-color: %1; }").arg(buttonFace.name()));
}

void frmUserGroups::buildControls()
{
    setObjectName(QStringLiteral("frmUserGroups"));
    setWindowTitle(QStringLiteral("User Groups"));
    LimitToColumn(txtGroupName, Groups, QStringLiteral("GroupName"));
    tvwForms->setVisible(false);
    tvwForms->setHeaderHidden(true);

    // One fixed row, the heading, which the grid keeps in view as the table's header.
    msg->setFixedRows(FirstKeyRow);
    msg->setShowGrid(false);
    msg->setSelectionMode(QAbstractItemView::SingleSelection);
    msg->setSelectionBehavior(QAbstractItemView::SelectItems);
    msg->viewport()->setAutoFillBackground(true);
    msg->setStyleSheet(QStringLiteral("QTableView { background-color: palette(window); }"));
    // Lets eventFilter see the space bar before the grid handles it.
    msg->installEventFilter(this);
    auto *marks = new ui::CheckMarkDelegate(msg, DimmedRole);
    for (int column = ColView; column <= ColWait; ++column)
        msg->setItemDelegateForColumn(column, marks);
    // The press that ends in the click made the cell current.
    connect(msg, &QAbstractItemView::clicked, this, [this] { ToggleCell(msg->row(), msg->col()); });

    auto *boxes = new QHBoxLayout;
    // Skips the width of the text column, so the first box stands over View.
    boxes->addSpacing(QFontMetrics(msg->font()).horizontalAdvance(FirstColumnHeading));
    for (int index = 0; index < 8; ++index) {
        auto *box = Named(new QCheckBox(this), QStringLiteral("chkNED_%1").arg(index));
        box->setFixedWidth(TwipsToPixels(RightWidthsTwips[index]));
        // clicked comes only from the user, not from setChecked; code that changes a box has to go
        // through setColumnBox for the grid to follow.
        connect(box, &QCheckBox::clicked, this, [this, index] { applyColumnBox(index); });
        chkNED.append(box);
        boxes->addWidget(box);
    }
    boxes->addStretch();

    auto *name = new QFormLayout;
    lblGroupName = Named(AddFormRow(name, QStringLiteral("Group &Name:"), txtGroupName), "lblGroupName");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(boxes);
    layout->addWidget(msg, 1);
    layout->addWidget(tvwForms);
    layout->addLayout(buttons);
    resize(TwipsToPixels(14000), TwipsToPixels(8000));

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// ---- Building the grid ---------------------------------------------------------------------

void frmUserGroups::AddForms()
{
    try {
        // Read before anything is cleared: when the query throws, the previous rows stay and the
        // user sees the error.
        const QList<RightsKeyGroup> tree = RightsKeyTree(CompanyConnection());
        tvwForms->clear();
        msg->setRows(FirstKeyRow);
        msg->setFormatString(rightsFormat());
        m_firstVoucherRow = m_lastVoucherRow = -1;

        for (const RightsKeyGroup &group : tree) {
            auto *groupNode = new QTreeWidgetItem(tvwForms, {group.caption});
            const bool transactions = group.caption == QLatin1String("Transactions");
            // Taken before the header row is added, when the row count equals the index that row
            // will get. The voucher range therefore starts at the "Transactions" header itself,
            // which lets the header carry marks in the last three columns too.
            if (transactions)
                m_firstVoucherRow = msg->rows();
            addGridRow(group.caption, QString(), true);
            for (const RightsKey &key : group.keys) {
                auto *node = new QTreeWidgetItem(groupNode, {key.caption});
                SetNodeKey(node, key.key);
                addGridRow(QStringLiteral(">       ") + key.caption, key.key, false);
            }
            if (transactions)
                m_lastVoucherRow = msg->rows() - 1;
        }
        // Has to wait until all rows exist and the voucher range is complete, because
        // isCellFillable uses it. Afterwards each fillable cell holds a mark, checked or not, and
        // the others stay empty.
        for (int index = 0; index < chkNED.size(); ++index)
            applyColumnBox(index);

        msg->setColWidth(ColText, QFontMetrics(msg->font()).horizontalAdvance(FirstColumnHeading));
        const QHeaderView *header = msg->horizontalHeader();
        const QFontMetrics headingMetrics(header->font());
        const int headingMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = ColView; column <= ColWait; ++column) {
            const int width = TwipsToPixels(RightWidthsTwips[column - ColView]);
            msg->setColWidth(column, width);
            // The headings' blanks were measured for a narrower font than most desktops have:
            // a heading wider than its column starts at its left edge, so its word stays whole.
            if (headingMetrics.horizontalAdvance(RightHeadings.at(column - ColView)) + headingMargins > width)
                msg->setCellAlignment(0, column, Qt::AlignLeft | Qt::AlignVCenter);
        }
        // Hidden by zero width, not removed: rowOfKey and GetcheckedStr still read the key from
        // this column.
        msg->setColWidth(ColKey, 0);
    } catch (const std::exception &error) {
        ShowUserError(error);
    }
}

void frmUserGroups::addGridRow(const QString &text, const QString &key, bool header)
{
    // Starts as ColumnCount empty strings, so the joined text has a tab for every column and the
    // key lands in ColKey.
    QStringList cells(ColumnCount);
    cells[ColText] = text;
    cells[ColKey] = key;
    msg->addItem(cells.join(QLatin1Char('\t')));
    if (!header)
        return;
    const int row = msg->rows() - 1;
    msg->setRowData(row, HeaderRowData);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int column = ColView; column < ColumnCount; ++column)
        msg->setCellBackColor(row, column, buttonFace);
}

bool frmUserGroups::isHeaderRow(int row) const
{
    return msg->rowData(row) == HeaderRowData;
}

// The range is -1 when the tree has no "Transactions" group; then no row counts as a voucher row.
bool frmUserGroups::isVoucherRow(int row) const
{
    return m_firstVoucherRow >= 0 && row >= m_firstVoucherRow && row <= m_lastVoucherRow;
}

// The rights before Print apply to every row, while Print, DateEditable and WaitAuthorisation
// exist only on voucher rows.
bool frmUserGroups::isCellFillable(int row, int column) const
{
    return column < ColPrint || isVoucherRow(row);
}

// An empty cell has no check state at all, which differs from an unchecked one: unchecked means a
// right withheld, empty means the right does not apply to the row.
bool frmUserGroups::isFilled(int row, int column) const
{
    return msg->cellData(row, column, Qt::CheckStateRole).isValid();
}

bool frmUserGroups::isChecked(int row, int column) const
{
    return isFilled(row, column) && msg->cellData(row, column, Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Also turns an empty cell into a filled one, so callers must first make sure the right applies to
// that row.
void frmUserGroups::setMark(int row, int column, bool checked)
{
    msg->setCellData(row, column, Qt::CheckStateRole, int(checked ? Qt::Checked : Qt::Unchecked));
}

// Header rows are passed over because their key is empty and would match an entry without a key.
// Returns -1 for a key that is not in the grid.
int frmUserGroups::rowOfKey(const QString &key) const
{
    for (int row = FirstKeyRow; row < msg->rows(); ++row) {
        if (!isHeaderRow(row) && msg->textMatrix(row, ColKey) == key)
            return row;
    }
    return -1;
}

// ---- Column boxes --------------------------------------------------------------------------

void frmUserGroups::setColumnBox(int index, bool checked)
{
    // setChecked does not emit clicked, so the column has to be applied explicitly.
    chkNED.at(index)->setChecked(checked);
    applyColumnBox(index);
}

void frmUserGroups::applyColumnBox(int index)
{
    const int column = ColView + index;
    const bool checked = chkNED.at(index)->isChecked();
    for (int row = FirstKeyRow; row < msg->rows(); ++row) {
        if (isCellFillable(row, column))
            setMark(row, column, checked);
    }
}

// ---- Loading -------------------------------------------------------------------------------

void frmUserGroups::clearEntry()
{
    mblnOwnGroup = false;
    AddForms();
    txtGroupName->clear();
    // A longer name loaded before widened the box.
    LimitToColumn(txtGroupName, Groups, QStringLiteral("GroupName"));
    // A new group starts with View, New, Edit and Cancel; the other four boxes keep the state they
    // had, which AddForms has already applied.
    for (int index : {0, 1, 2, 3})
        setColumnBox(index, true);
    txtGroupName->setFocus();
}

bool frmUserGroups::loadEntry(qint64 refID)
{
    // Reset before the read, so that a group that is not found cannot leave the flag of the one
    // loaded before.
    mblnOwnGroup = false;
    AddForms();
    const std::optional<UserGroups::StoredGroup> group = UserGroups::ReadGroup(CompanyConnection(), refID);
    if (!group)
        return false;
    SetTextWhole(txtGroupName, group->name);
    mblnOwnGroup = UserGroups::IsGroupOf(CompanyConnection(), globalSettings().UserName, group->name);
    if (group->hasRights)
        loadRights(group->rights);
    return true;
}

void frmUserGroups::loadRights(const QString &rights)
{
    // Clears View to Delete on every row first, since a key missing from the string means no right
    // to it; the entries then switch on what they grant.
    for (int index : {0, 1, 2, 3, 4})
        setColumnBox(index, false);
    const QStringList entries = rights.split(EntryEnd, Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        loadRightsEntry(entry);
}

// An entry is a key followed by flags for withheld rights, except W, which grants its mark. For a
// voucher key K, "K|N|P" checks View, Edit, Cancel, Delete and DateEditable and leaves New, Print
// and WaitAuthorisation unchecked. An entry whose key has no row is skipped.
void frmUserGroups::loadRightsEntry(const QString &entry)
{
    const int row = rowOfKey(entry.section(QLatin1Char('|'), 0, 0));
    if (row < 0)
        return;
    setMark(row, ColView, true);
    // A key with no bar at all grants New to Delete outright and says nothing about the three
    // voucher rights. "K|" is not plain: it goes through the flags and finds none.
    const bool plain = !entry.contains(QLatin1Char('|'));
    for (int column = ColNew; column <= ColDelete; ++column)
        setMark(row, column, plain || !entry.contains(flagOf(column)));
    if (plain || !isVoucherRow(row))
        return;
    setMark(row, ColPrint, !entry.contains(flagOf(ColPrint)));
    setMark(row, ColDate, !entry.contains(flagOf(ColDate)));
    setMark(row, ColWait, entry.contains(flagOf(ColWait)));
}

// ---- Toggling ------------------------------------------------------------------------------

void frmUserGroups::ToggleCell(int row, int column)
{
    if (row < FirstKeyRow || row >= msg->rows() || column < ColView || column > ColWait)
        return;
    try {
        // Each click lifts the greying of an earlier refusal; it is set again below if this click
        // is refused as well.
        msg->setCellData(row, column, DimmedRole, false);
        const bool header = isHeaderRow(row);
        if (!header && column > ColView && !isChecked(row, ColView)) {
            ui::MsgBox(QStringLiteral("Please enable view permission before setting other permissions"),
                       ui::MsgInformation);
            msg->setCellData(row, column, DimmedRole, true);
            return;
        }
        if (!isFilled(row, column))
            return;
        if (!header) {
            // Only adds marks: rights already checked while View was off stay checked, and those
            // whose column box is off are left as they are.
            if (column == ColView && !isChecked(row, ColView)) {
                // Granting a key starts it with the rights the column boxes stand for. Outside
                // the voucher rows the print cell stays empty, so it can never write a flag.
                for (int other = ColNew; other <= ColPrint; ++other) {
                    if (chkNED.at(other - ColView)->isChecked() && isFilled(row, other))
                        setMark(row, other, true);
                }
            }
            setMark(row, column, !isChecked(row, column));
            return;
        }
        // The header's new state is copied to its whole block, not toggled row by row, so mixed
        // rows end up alike. The loop stops at the next header.
        const bool state = !isChecked(row, column);
        setMark(row, column, state);
        for (int next = row + 1; next < msg->rows() && !isHeaderRow(next); ++next) {
            if (!isFilled(next, column))
                continue;
            // Rights other than View change only on rows that have View, the same rule a single
            // click follows, but here without a message.
            if (column == ColView || isChecked(next, ColView))
                setMark(next, column, state);
        }
    } catch (const std::exception &error) {
        ShowUserError(error, ui::MsgOkOnly);
    }
}

bool frmUserGroups::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == msg && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        ToggleCell(msg->row(), msg->col());
        // Consumes the key, so the grid does not also act on the space bar.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Saving --------------------------------------------------------------------------------

QString frmUserGroups::GetcheckedStr() const
{
    QString rights;
    for (int row = FirstKeyRow; row < msg->rows(); ++row) {
        const QString key = msg->textMatrix(row, ColKey);
        // Header rows drop out through their empty key. A key without View is not written,
        // whatever its other marks say.
        if (key.isEmpty() || !isChecked(row, ColView))
            continue;
        QString flags;
        for (int column = ColNew; column <= ColDate; ++column) {
            // Empty cells write nothing, so a key outside the voucher rows never gets P or A. With
            // only Edit and Delete unchecked, such a key K becomes "K|E|D><".
            if (isFilled(row, column) && !isChecked(row, column))
                flags += flagOf(column);
        }
        if (isChecked(row, ColWait))
            flags += flagOf(ColWait);
        // A key with nothing withheld is written as "K|><"; the bar keeps loadRightsEntry from
        // taking it as plain, so a voucher row gets its Print and DateEditable marks back.
        rights += key + (flags.isEmpty() ? QStringLiteral("|") : flags) + EntryEnd;
    }
    return rights;
}

bool frmUserGroups::validate()
{
    // Groups with ids below FirstEditableGroupId are built in and can be opened but not saved; a
    // new group is not in edit mode and passes.
    if (EditMode() && RecordId() < UserGroups::FirstEditableGroupId) {
        ui::MsgBox(QStringLiteral("Default GroupNames can't be edited"), ui::MsgCritical);
        return false;
    }
    if (txtGroupName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Enter Group Name"), ui::MsgExclamation);
        txtGroupName->setFocus();
        return false;
    }
    return true;
}

// Groups are not written to the audit log.
void frmUserGroups::saveEntry(db::Transaction &transaction)
{
    // Kept so that afterSave can hand the session exactly the string that was written.
    m_savedRights = GetcheckedStr();
    UserGroups::SaveGroup(transaction, {RecordId(), txtGroupName->text(), m_savedRights});
}

QWidget *frmUserGroups::keyField() const
{
    return txtGroupName;
}

void frmUserGroups::afterSave(bool wasNew)
{
    // The logged-in user's rights follow their own group without a new login.
    if (!wasNew && mblnOwnGroup)
        globalSettings().AccessLevel = m_savedRights;
    RecordWindow::afterSave(wasNew);
}

} // namespace tavrin::shell
