/*
 * Builds a tab with labels and a grid for each fee joining, and handles the editing of the one
 * joining not yet stored. A voucher id tagged on lblJoiningNo tells them apart: above 0 the
 * joining is stored and its grid disabled, otherwise it is the new one. addTab creates a tab,
 * fillJoiningTab loads it, and tabMain_Click shows the controls that suit it. In the new grid the
 * floating editors pass through editorKey, txtfloat_Change and cbofloat_Click, which write
 * straight to the cells. newJoiningHeads finally reads the cells back, so the grid itself is the
 * working copy.
 */
#include "FrmStudentHistory.h"

#include "ConcessionTemplates.h"
#include "FrmStudentHistoryShared.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/UserAction.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin::fees {

using namespace studenthistory;
namespace Queries = StudentHistoryQueries;

namespace {

// The headings, Widths and the column constants must keep the same order. There are nine of each
// heading and width, and the 0 in sixth place hides SavedValue, which lineLocked still reads.
const QString Heading = QStringLiteral(
    "SlNo|<FeesName|>Avg Amount|< Joined|<FromDate|<SavedValue|>Concession%|>ConcessionAmt|<Period");
const QList<double> Widths = {500, 1500, 1500, 1500, 1500, 0, 1500, 1500, 1500};
const QString Yes = QStringLiteral("YES");
const QString NotInList = QStringLiteral("Select from the list");
// The head's cost centre, kept on its name cell.
constexpr int CostCentreRole = Qt::UserRole + 1;

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QLabel *namedLabel(QWidget *parent, const QString &name, const QString &text = {})
{
    return shell::Named(new QLabel(text, parent), name);
}

} // namespace

// ---- The tabs -------------------------------------------------------------------------------

void FrmStudentHistory::clearTabs()
{
    // The helper goes before the grid it works on. The null matters as well, because other methods
    // test m_editing before they use it.
    delete m_editing;
    m_editing = nullptr;
    // The cell editors outlive the grids they float over.
    for (QWidget *editor : {static_cast<QWidget *>(txtfloat), static_cast<QWidget *>(cbofloat)}) {
        editor->hide();
        editor->setParent(tabMain->parentWidget());
    }
    // Removing a tab changes the current one. With signals on, a handler could run while the lists
    // still point at labels of deleted pages.
    const QSignalBlocker quiet(tabMain);
    while (tabMain->count() > 0) {
        // removeTab only takes the page out of the tab widget, so the page has to be deleted
        // separately; its labels and grid go with it.
        QWidget *page = tabMain->widget(0);
        tabMain->removeTab(0);
        delete page;
    }
    // These lists hold pointers to widgets that have just died with their pages, so they must be
    // emptied too.
    msg.clear();
    lblJoiningNo.clear();
    lblJoiningDate.clear();
    lblFeeStructure.clear();
    lblConcessionTemplate.clear();
}

// The tab's number is the count of grids so far. This holds only while tabs and lists grow
// together and are emptied together in clearTabs. A vchId of 0 or less makes the tab for the new
// joining.
void FrmStudentHistory::addTab(const QString &caption, qint64 vchId)
{
    const QString index = QString::number(msg.size());
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabPage_") + index);
    auto *grid = shell::Named(new ui::FlexGrid(page), QStringLiteral("msg_") + index);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the new joining can be edited in place; a stored one is opened through
    // cmdEditFeeJoining_Click.
    grid->setEnabled(vchId <= 0);
    grid->installEventFilter(this);
    auto *number = namedLabel(page, QStringLiteral("lblJoiningNo_") + index);
    // This tag, not the label's text, decides later whether the tab is a stored joining or the new
    // one.
    setTag(number, vchId);
    auto *date = namedLabel(page, QStringLiteral("lblJoiningDate_") + index);
    auto *structure = namedLabel(page, QStringLiteral("lblFeeStructure_") + index);
    auto *concession = namedLabel(page, QStringLiteral("lblConcessionTemplate_") + index);

    auto *labels = new QGridLayout;
    labels->addWidget(namedLabel(page, QStringLiteral("lblJoiningNoCaption_") + index, QStringLiteral("FJ VchNo:")), 0,
                      0);
    labels->addWidget(number, 0, 1);
    labels->addWidget(namedLabel(page, QStringLiteral("lblJoiningDateCaption_") + index, QStringLiteral("FJ Date:")), 0,
                      2);
    labels->addWidget(date, 0, 3);
    labels->addWidget(
        namedLabel(page, QStringLiteral("lblFeeStructureCaption_") + index, QStringLiteral("Fees Structure [F3]:")), 1,
        0);
    labels->addWidget(structure, 1, 1);
    labels->addWidget(namedLabel(page, QStringLiteral("lblConcessionTemplateCaption_") + index,
                                 QStringLiteral("Concession Template [F3]:")),
                      1, 2);
    labels->addWidget(concession, 1, 3);
    labels->setColumnStretch(1, 1);
    labels->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(labels);
    layout->addWidget(grid, 1);

    // The five lists are parallel: the third tab has index 2 in each of them and in tabMain. A tab
    // left out of one list would shift the entries after it.
    msg.append(grid);
    lblJoiningNo.append(number);
    lblJoiningDate.append(date);
    lblFeeStructure.append(structure);
    lblConcessionTemplate.append(concession);
    resetJoiningGrid(grid);
    shell::StyleField(this, grid);
    // QTabWidget makes the first page added the current one and signals it; that signal is held
    // back here.
    const QSignalBlocker quiet(tabMain);
    tabMain->addTab(page, caption);
    // There is one pair of floating editors, and it moves to the new joining's grid.
    if (vchId <= 0)
        bindEditors(grid);
}

// Gives the first tab without a voucher id, or -1 if all joinings are stored. Callers have to
// handle the -1.
int FrmStudentHistory::newJoiningTab() const
{
    for (int index = 0; index < lblJoiningNo.size(); ++index) {
        if (tagOf(lblJoiningNo.at(index)) <= 0)
            return index;
    }
    return -1;
}

void FrmStudentHistory::resetJoiningGrid(ui::FlexGrid *grid)
{
    const QSignalBlocker quiet(grid);
    // Going down to the heading row drops the old lines, and going up to two leaves one blank line
    // under it.
    grid->setRows(1);
    grid->setRows(2);
    grid->setFormatString(Heading);
    grid->setCols(JoiningColumns);
    for (int col = 0; col < Widths.size(); ++col)
        grid->setColWidth(col, shell::TwipsToPixels(Widths.at(col)));
    grid->setCurrentIndex({});
}

// The grid of a stored joining shows its heads as stored; the new joining's lists the heads of
// the chosen structure.
void FrmStudentHistory::fillJoiningTab(int index)
{
    // cboFeesStructures_Click passes on the result of newJoiningTab unchecked, so -1 does arrive
    // here.
    if (index < 0 || index >= msg.size())
        return;
    ui::FlexGrid *grid = msg.at(index);
    // With no new joining, value(-1) gives a null pointer and the comparison fails. An open edit
    // is cancelled before the reset, since the line it belongs to is about to go.
    if (grid == msg.value(newJoiningTab()) && m_editing)
        m_editing->cancelEditor();
    resetJoiningGrid(grid);
    // Only the shown text goes; the voucher id read below comes from the tag.
    for (QLabel *label :
         {lblJoiningNo.at(index), lblJoiningDate.at(index), lblFeeStructure.at(index), lblConcessionTemplate.at(index)})
        label->clear();
    db::Connection &company = shell::CompanyConnection();
    const qint64 vchId = tagOf(lblJoiningNo.at(index));
    qint64 fsId = 0;
    if (vchId > 0) {
        // If the header is not found, fsId stays 0 and the grid stays blank.
        if (const std::optional<Queries::JoiningHeader> header = Queries::ReadJoiningHeader(company, vchId)) {
            fsId = header->fsId;
            lblJoiningNo.at(index)->setText(QString::number(header->vchNo));
            // cmdEditFeeJoining_Click reads this property to know which voucher type to open.
            lblJoiningNo.at(index)->setProperty("VchtypeID", header->vchTypeId);
            lblJoiningDate.at(index)->setText(shell::DateText(header->date));
            lblFeeStructure.at(index)->setText(header->fsName);
            setTag(lblFeeStructure.at(index), header->fsId);
            lblConcessionTemplate.at(index)->setText(header->concessionName);
            setTag(lblConcessionTemplate.at(index), header->concessionId);
        }
    } else {
        fsId = shell::ChosenId(cboFeesStructures);
    }
    if (studentId() <= 0 || fsId <= 0)
        return;
    const QList<FeesJoinings::JoinedHead> heads = Queries::JoiningLines(company, fsId, vchId,
                                                                        shell::globalSettings().WorkingDate);
    const QSignalBlocker quiet(grid);
    // Five heads give six rows with the heading. No heads still leave two, the second blank and
    // without row data, which cboConcessionTemplate_Click and newJoiningHeads recognise.
    grid->setRows(qMax(2, int(heads.size()) + 1));
    for (int i = 0; i < heads.size(); ++i) {
        const FeesJoinings::JoinedHead &head = heads.at(i);
        const int row = i + 1;
        // The head's id is kept as row data; template lines are matched against it, and
        // newJoiningHeads takes it back from there.
        grid->setRowData(row, head.feesId);
        grid->setTextMatrix(row, ColSlNo, QString::number(row));
        grid->setTextMatrix(row, ColFeesName, head.feesName);
        grid->setCellData(row, ColFeesName, CostCentreRole, head.ccId);
        grid->setTextMatrix(row, ColAvgAmount, amountText(head.avgAmount));
        grid->setTextMatrix(row, ColJoined, head.joined);
        grid->setTextMatrix(row, ColFromDate, shell::DateText(head.fromDate));
        grid->setTextMatrix(row, ColSavedValue, head.savedValue);
        grid->setTextMatrix(row, ColConcessionPer, QString::number(head.concessionPer));
        grid->setTextMatrix(row, ColConcessionAmt, QString::number(head.concessionAmt));
        grid->setTextMatrix(row, ColPeriod, head.period);
    }
}

void FrmStudentHistory::tabMain_Click()
{
    // An open edit is closed before the editors are hidden and the controls change over.
    if (m_editing)
        m_editing->closeEditor();
    txtfloat->hide();
    cbofloat->hide();
    const int index = tabMain->currentIndex();
    // Without any tab both indexes are -1, so the first test is needed to keep that from passing
    // for the new joining.
    const bool isNew = index >= 0 && index == newJoiningTab();
    for (QWidget *control : {static_cast<QWidget *>(dtpFjDate), static_cast<QWidget *>(cboFeesStructures),
                             static_cast<QWidget *>(cboConcessionTemplate)})
        control->setVisible(isNew);
    cmdEditFeeJoining->setEnabled(index >= 0 && !isNew);
    if (index >= 0 && index < msg.size()) {
        // On the new joining's tab the combo boxes take the place of these two labels.
        lblFeeStructure.at(index)->setVisible(!isNew);
        lblConcessionTemplate.at(index)->setVisible(!isNew);
    }
}

void FrmStudentHistory::cboFeesStructures_Click()
{
    // A choice's failure leaves the grid as it was; nothing is written.
    try {
        fillJoiningTab(newJoiningTab());
    } catch (const std::exception &) {
    }
}

// A template resets every line's concession first, so a line it does not name keeps none.
void FrmStudentHistory::cboConcessionTemplate_Click()
{
    const int index = newJoiningTab();
    if (index < 0)
        return;
    ui::FlexGrid *grid = msg.at(index);
    // An edit still open on a concession cell is dropped before the cells are reset.
    if (m_editing)
        m_editing->cancelEditor();
    for (int row = 1; row < grid->rows(); ++row) {
        grid->setTextMatrix(row, ColConcessionPer, QStringLiteral("0"));
        grid->setTextMatrix(row, ColConcessionAmt, QStringLiteral("0"));
    }
    const qint64 templateId = shell::ChosenId(cboConcessionTemplate);
    // Row data of 0 in the first line means that no heads are loaded. The concessions then stay at
    // 0, as they do when no template is chosen.
    if (templateId <= 0 || shell::ChosenId(cboFeesStructures) <= 0 || grid->rowData(1) == 0)
        return;
    shell::RunUserAction(
        [&] {
            const std::optional<ConcessionTemplates::TemplateRecord> found = ConcessionTemplates::ReadTemplate(
                shell::CompanyConnection(), templateId);
            if (!found)
                return;
            // A template line lands only on joined heads. With a line giving head 7 ten per cent,
            // the row of head 7 gets 10 if it says YES and keeps 0 otherwise. Should that head be
            // joined later, cbofloat_Click fetches the concession then.
            for (const ConcessionTemplates::TemplateLine &line : found->lines) {
                for (int row = 1; row < grid->rows(); ++row) {
                    if (grid->rowData(row) != line.feesId
                        || grid->textMatrix(row, ColJoined).trimmed().toUpper() != Yes)
                        continue;
                    grid->setTextMatrix(row, ColConcessionPer, QString::number(line.percent));
                    grid->setTextMatrix(row, ColConcessionAmt, QString::number(line.amount));
                }
            }
        },
        ui::MsgInformation);
}

// ---- Editing the new joining ----------------------------------------------------------------

void FrmStudentHistory::bindEditors(ui::FlexGrid *grid)
{
    // The former helper goes first, so that two never work on the same editors.
    delete m_editing;
    // Qt gives cell rectangles in viewport coordinates, so the editors have to be children of the
    // viewport to sit over a cell.
    txtfloat->setParent(grid->viewport());
    cbofloat->setParent(grid->viewport());
    txtfloat->hide();
    cbofloat->hide();
    // One entry per column from the left. The serial number and the hidden SavedValue have none,
    // and Period lies beyond the list. The fee name and average amount do get txtfloat, but
    // editorKey refuses changes there.
    m_editing = new ui::FormHelper(grid, {nullptr, txtfloat, txtfloat, cbofloat, txtfloat, nullptr, txtfloat, txtfloat},
                                   this);
    // Ahead of the helper's own filter: a locked line or a shown-only column keeps its text.
    for (QWidget *editor : {static_cast<QWidget *>(txtfloat), static_cast<QWidget *>(cbofloat)}) {
        // Qt asks the filter installed last first. Removing the form's filter and installing it
        // again after the helper was made puts it in front.
        editor->removeEventFilter(this);
        editor->installEventFilter(this);
    }
}

// True for a line whose SavedValue is YES, and also when there is no new joining or no line is
// current, so callers may treat true as "do not change".
bool FrmStudentHistory::lineLocked() const
{
    const int index = newJoiningTab();
    if (index < 0)
        return true;
    const ui::FlexGrid *grid = msg.at(index);
    const int row = grid->row();
    return row < 1 || grid->textMatrix(row, ColSavedValue).trimmed().toUpper() == Yes;
}

// Returning true keeps the key from the editor, false lets it through.
bool FrmStudentHistory::editorKey(QObject *editor, QKeyEvent *event)
{
    const int index = newJoiningTab();
    if (index < 0)
        return false;
    const ui::FlexGrid *grid = msg.at(index);
    // On a locked line only Return and Enter get through.
    if (lineLocked())
        return !isEnter(event);
    // The lines are the structure's heads: none is removed here.
    if (event->key() == Qt::Key_Delete && event->modifiers().testFlag(Qt::AltModifier))
        return true;
    if (editor == cbofloat) {
        // These keys would leave the cell, so they are held back until the combo's text is one of
        // its items. Other keys reach the combo unchecked.
        const bool leaves = isEnter(event) || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab
            || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
        return leaves && !ui::ValidateComboText(cbofloat, NotInList);
    }
    const int col = grid->col();
    const bool erases = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    const QString typed = event->text();
    // Arrows and Tab carry no printable text, and Ctrl+C gives a control character, so none of
    // them counts as typing.
    const bool types = !typed.isEmpty() && typed.at(0).isPrint();
    // Outside the date and the two concession columns, erasing and typing are refused while moving
    // about still works.
    if (col != ColFromDate && col != ColConcessionPer && col != ColConcessionAmt)
        return erases || types;
    // A null character from FilterNumericKey means the key was refused. Delete and Backspace do
    // not come this way, so figures can be erased.
    if ((col == ColConcessionPer || col == ColConcessionAmt) && types)
        return shell::FilterNumericKey(typed.at(0), txtfloat, false).isNull();
    return false;
}

bool FrmStudentHistory::joinedEditorLeft(QFocusEvent *event)
{
    if (!cbofloat->isVisible() || lineLocked())
        return false;
    const Qt::FocusReason reason = event->reason();
    // Only leaving by Tab or mouse is checked. Opening the combo's own list or switching windows
    // also takes the focus, but with other reasons, and must not bring up the message.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
        return false;
    return !ui::ValidateComboText(cbofloat, NotInList);
}

// What is typed goes into the cell at once. A per cent other than 0 clears the amount and is
// held to 100; an amount other than 0 clears the per cent.
void FrmStudentHistory::txtfloat_Change(const QString &text)
{
    const int index = newJoiningTab();
    // Text that code puts into the editor while it lacks the focus is not the user's typing and
    // stays out of the grid.
    if (index < 0 || !txtfloat->hasFocus())
        return;
    ui::FlexGrid *grid = msg.at(index);
    const int row = grid->row();
    const int col = grid->col();
    if (row < 1)
        return;
    QString value = text;
    if (col == ColConcessionPer) {
        // Typing 150 puts 100 into both the editor and the cell, and sets the amount to 0.
        if (shell::compareAmount(shell::NumberIn(value), 100) > 0) {
            value = QStringLiteral("100");
            txtfloat->setText(value);
        }
        // A 0 here leaves the amount alone. Otherwise, zeroing one cell would also wipe a
        // concession entered in the other.
        if (!shell::isZeroAmount(shell::NumberIn(value)))
            grid->setTextMatrix(row, ColConcessionAmt, QStringLiteral("0"));
    } else if (col == ColConcessionAmt) {
        if (!shell::isZeroAmount(shell::NumberIn(value)))
            grid->setTextMatrix(row, ColConcessionPer, QStringLiteral("0"));
    }
    grid->setTextMatrix(row, col, value);
}

// Joining a head takes the chosen template's concession for it.
void FrmStudentHistory::cbofloat_Click(int index)
{
    const int tab = newJoiningTab();
    if (tab < 0 || index < 0)
        return;
    ui::FlexGrid *grid = msg.at(tab);
    const int row = grid->row();
    if (row < 1)
        return;
    if (lineLocked()) {
        // A locked line takes its old answer back into the combo, so editor and cell agree again.
        cbofloat->setCurrentText(grid->textMatrix(row, ColJoined));
        return;
    }
    const QString joined = cbofloat->itemText(index);
    // Written before the template is looked up: if the lookup fails, the head is joined all the
    // same and keeps the concession it had.
    grid->setTextMatrix(row, ColJoined, joined);
    const qint64 templateId = shell::ChosenId(cboConcessionTemplate);
    if (templateId <= 0 || joined != Yes)
        return;
    // A choice's failure changes nothing further; nothing is written.
    try {
        // The pair holds the per cent first and the amount second. When the template has nothing
        // for this head, the cells stay as they are.
        if (const auto concession = Queries::TemplateConcession(shell::CompanyConnection(), templateId,
                                                                grid->rowData(row))) {
            grid->setTextMatrix(row, ColConcessionPer, QString::number(concession->first));
            grid->setTextMatrix(row, ColConcessionAmt, QString::number(concession->second));
        }
    } catch (const std::exception &) {
    }
}

// Turns the new joining's cells back into records, one for each line with a head, whether or not
// it is joined. The result is empty when there is no new joining.
QList<FeesJoinings::JoinedHead> FrmStudentHistory::newJoiningHeads() const
{
    QList<FeesJoinings::JoinedHead> heads;
    const int index = newJoiningTab();
    if (index < 0)
        return heads;
    const ui::FlexGrid *grid = msg.at(index);
    for (int row = 1; row < grid->rows(); ++row) {
        // This passes over the blank line that an empty grid keeps.
        if (grid->rowData(row) <= 0)
            continue;
        const QDate from = dateIn(grid, row, ColFromDate);
        // Amounts are read from the cell text, so they come back as displayed. The cost centre
        // comes from the extra role that fillJoiningTab set on the name cell.
        heads.append({.feesId = grid->rowData(row),
                      .feesName = grid->textMatrix(row, ColFeesName),
                      .avgAmount = shell::NumberIn(grid->textMatrix(row, ColAvgAmount)),
                      .joined = grid->textMatrix(row, ColJoined),
                      .fromDate = from,
                      .savedValue = grid->textMatrix(row, ColSavedValue),
                      .concessionPer = shell::NumberIn(grid->textMatrix(row, ColConcessionPer)),
                      .concessionAmt = shell::NumberIn(grid->textMatrix(row, ColConcessionAmt)),
                      .period = grid->textMatrix(row, ColPeriod),
                      .ccId = grid->cellData(row, ColFeesName, CostCentreRole).toLongLong()});
    }
    return heads;
}

} // namespace tavrin::fees
