/*
 * Lists the records of one kind, masters or vouchers, and starts the work on them: new, edit,
 * delete, refresh and export. A kind picked in the tree, in the selector or by another window ends
 * in DisplayEditData, which builds the listing and has showResultSet fill the list or, in Advanced
 * mode, the result grid. Buttons, shortcuts and double clicks on a record meet in
 * tbToolBar_ButtonClick under the button's key. The methods share m_currentKind, the selector's
 * current entry and the checked state of the Advanced button, so these must be right before a
 * listing or an action starts.
 */
#include "frmEditWindow.h"

#include "AdvancedSearchGrid.h"
#include "AppContext.h"
#include "DocumentWindows.h"
#include "ExplorerLists.h"
#include "GlobalSettings.h"
#include "RecordWindow.h"
#include "Rights.h"
#include "UserAction.h"
#include "WindowOpener.h"
#include "frmMDIMain.h"
#include "frmPassword.h"
#include "helpers/FormControls.h"
#include "helpers/FormStyle.h"
#include "helpers/ListHelpers.h"
#include "helpers/ScreenHelpers.h"
#include "helpers/WaitCursor.h"

#include "platform/office/GridExport.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace tavrin::shell {

namespace {

// Carries the number 0 in the selector just as a master kind does, so selectorActivated can tell
// it only by this text.
const QString Separator = QStringLiteral("================");

// The numeric value a key starts with: "17Key3" is record 17.
qint64 leadingNumber(const QString &text)
{
    // Text that does not start with a digit gives 0, and so does a number too large for 64 bits.
    // The callers take 0 as "no record" or "not a voucher type", which is why a kind's plain name
    // can be passed in as well as "17Key".
    int end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(end).toLongLong();
}

// A voucher type's name as the explorer lists it, without its indent and bullet.
QString voucherName(const QString &entry)
{
    QString name = entry;
    // remove takes the marks out wherever they stand, not only in front; the trim then clears the
    // ordinary blanks at both ends.
    name.remove(NoBreakSpace).remove(Bullet);
    return name.trimmed();
}

// Every voucher window offers deletion; the base keeps DeleteEntry for the windows that
// show it, so the edit window reaches it through this one door.
struct VoucherDeletion : RecordWindow
{
    // Access to a protected member is checked against the class it is named through, so naming it
    // through this derived struct is allowed. The pointer still has the type of a RecordWindow
    // member and works on any RecordWindow; the window passed in is never a VoucherDeletion
    // itself.
    static bool run(RecordWindow &window) { return (window.*(&VoucherDeletion::DeleteEntry))(); }
};

} // namespace

frmEditWindow::frmEditWindow(QWidget *parent)
    : ReportWindow(
        {.recentCaption = QStringLiteral("EditWindow"), .escCloses = true, .passesHotKeys = true, .area = Area::Whole},
        parent)
{
    setObjectName(QString::fromLatin1(WindowEditWindow));
    setWindowTitle(QStringLiteral("Edit Window"));

    tbToolBar = Named(new QToolBar(this), "tbToolBar");
    // The key serves twice: as the object name by which ToolButton finds the action, and as the
    // text tbToolBar_ButtonClick compares. The lambda keeps only the pointer, so a key must be a
    // string literal or something else that outlives the window.
    const auto button = [this](const char *key, const QString &caption, const QString &tip) {
        QAction *action = tbToolBar->addAction(caption);
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(QString::fromLatin1(key)); });
        return action;
    };
    button("New", QStringLiteral("&New "), QStringLiteral("New [Ctrl+N]"));
    button("Edit", QStringLiteral("Edit [F2]"), QStringLiteral("Edit [F2]"));
    button("Delete", QStringLiteral("Delete"), QStringLiteral("Delete [Del]"));
    button("Refresh", QStringLiteral("Refresh F8"), QStringLiteral("Refresh [F8]"));
    button("ExportToExcel", QStringLiteral("Excel"), QStringLiteral("Export To Excel"));
    // Qt flips a checkable action before it sends triggered, so the click handler already sees the
    // new state in advanced().
    button("Advanced", QStringLiteral("Advanced"), QStringLiteral("Advanced"))->setCheckable(true);
    button("Close", QStringLiteral("Close"), QStringLiteral("Close [Alt+C]"));

    trvMain = Named(new QTreeWidget(this), "trvMain");
    trvMain->setHeaderHidden(true);
    trvMain->installEventFilter(this);
    cboVchType = Named(new QComboBox(this), "cboVchType");
    lsvMain = Named(new QTreeWidget(this), "lsvMain");
    lsvMain->setRootIsDecorated(false);
    // Blank until a listing names its columns, not the column's number.
    lsvMain->setHeaderLabels({QString()});
    lsvMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsvMain->installEventFilter(this);
    // Qt delivers drag and drop events to the viewport and key presses to the list itself, so the
    // filter has to sit on both.
    lsvMain->viewport()->installEventFilter(this);
    dtpFrom = Named(new ui::DateBox(this), "dtpFrom");
    dtpTo = Named(new ui::DateBox(this), "dtpTo");
    // Both dates start on the working date, so the first listing is asked for that single day.
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        date->setCalendarPopup(true);
        date->setDate(globalSettings().WorkingDate);
    }

    msgFields = Named(new AdvancedSearchGrid(this), "msgFields");
    mshg = Named(new ui::FlexGrid(this), "mshg");
    mshg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    msgFields->hide();
    mshg->hide();
    // With nothing chosen in the selector its data converts to 0, and the kind is then looked up
    // by name.
    connect(msgFields, &AdvancedSearchGrid::searchChanged, this,
            [this] { DisplayEditData(m_currentKind, cboVchType->currentData().toLongLong(), searchFilter()); });
    connect(mshg, &ui::FlexGrid::cellDoubleClicked, this, [this] { tbToolBar_ButtonClick(QStringLiteral("Edit")); });

    auto *dates = Named(new QWidget(this), "picboxDateHolder");
    auto *dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(0, 0, 0, 0);
    // Each label is its box's buddy, so Alt+F and Alt+T reach the dates and the "&" marks
    // the letter instead of showing itself.
    auto *fromLabel = new QLabel(QStringLiteral("&From:"), dates);
    fromLabel->setBuddy(dtpFrom);
    auto *toLabel = new QLabel(QStringLiteral("&To:"), dates);
    toLabel->setBuddy(dtpTo);
    dateRow->addWidget(fromLabel);
    dateRow->addWidget(dtpFrom);
    dateRow->addWidget(toLabel);
    dateRow->addWidget(dtpTo);
    dateRow->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Searchable Things:"), this));
    left->addWidget(trvMain);
    auto *right = new QVBoxLayout;
    right->addWidget(cboVchType);
    right->addWidget(dates);
    right->addWidget(new QLabel(QStringLiteral("Result Set:"), this));
    // The list, or in the Advanced mode the search grid and its result grid, in one place:
    // what is hidden gives its room to what is shown.
    auto *results = new QHBoxLayout;
    results->addWidget(lsvMain, 3);
    results->addWidget(msgFields, 2);
    results->addWidget(mshg, 3);
    right->addLayout(results, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbToolBar);
    layout->addLayout(body, 1);

    // One click lists the kind and a double click opens a new entry of it. The first click of a
    // double click counts as a click too, so the listing comes before the new entry.
    connect(trvMain, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeItemClicked(item); });
    connect(trvMain, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { openNewOfKind(item); });
    // activated comes only from the user's own choice, not from setCurrentIndex, so
    // DisplayEditData can move the selector without starting another listing.
    connect(cboVchType, qOverload<int>(&QComboBox::activated), this, [this](int index) { selectorActivated(index); });
    connect(lsvMain, &QTreeWidget::itemDoubleClicked, this, [this] { tbToolBar_ButtonClick(QStringLiteral("Edit")); });
    // The header counts columns from 0, the sort routine from 1.
    connect(lsvMain->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortListViewColumn(*lsvMain, column + 1); });

    // A listing is asked of the window before it is shown: its kinds are there from the start.
    LoadOnce();
    resize(900, 560);
}

void frmEditWindow::loadReport()
{
    AddForms();
    StyleForm(this);
}

// Finds the action among the toolbar's children by the name the constructor gave it. An unknown
// key gives null, which the callers here do not test for, so a key must be spelled exactly as in
// the constructor.
QAction *frmEditWindow::ToolButton(const QString &key) const
{
    return tbToolBar->findChild<QAction *>(key);
}

// Fills the tree and the selector side by side, with the data the other methods rely on. A voucher
// type with id 17 has the text "17Key" in the tree and the number 17 in the selector. A kind that
// is no voucher type has its own name in the tree and 0 in the selector, so it can be found there
// only by name.
void frmEditWindow::AddForms()
{
    const ExplorerLists &lists = explorerLists();
    const QStringList masterKinds = ShownEntries(lists.allMasters);
    const QStringList userKinds{QStringLiteral("User Group"), QStringLiteral("User"),
                                QStringLiteral("Activity Monitor")};
    trvMain->clear();
    cboVchType->clear();
    const auto root = [this](const QString &name) {
        // The blanks are only in the shown text; the data keeps the bare name.
        auto *item = new QTreeWidgetItem(trvMain, {name + QString(50, QLatin1Char(' '))});
        item->setData(0, Qt::UserRole, name);
        return item;
    };
    QTreeWidgetItem *masters = root(QStringLiteral("Masters"));
    for (const QString &kind : masterKinds) {
        auto *item = new QTreeWidgetItem(masters, {kind});
        item->setData(0, Qt::UserRole, kind);
        cboVchType->addItem(kind, 0);
    }
    cboVchType->addItem(Separator, 0);
    QTreeWidgetItem *transactions = root(QStringLiteral("Transactions"));
    // Names and ids come in two lists matched by position, and the loop ends with the shorter one:
    // 12 names and 10 ids give at most 10 voucher types. A slot without a name or a positive id is
    // passed over.
    for (int slot = 0; slot < lists.transactions.size() && slot < lists.transactionIds.size(); ++slot) {
        const QString name = voucherName(lists.transactions.at(slot));
        const qint64 id = lists.transactionIds.at(slot).toLongLong();
        if (name.isEmpty() || id <= 0)
            continue;
        auto *item = new QTreeWidgetItem(transactions, {name});
        item->setData(0, Qt::UserRole, QString::number(id) + QStringLiteral("Key"));
        cboVchType->addItem(name, id);
    }
    cboVchType->addItem(Separator, 0);
    // Activity Monitor is held back here because it is added by name below; without the test it
    // could stand in the selector twice.
    for (const QString &entry : ShownEntries(lists.userAdmin))
        if (entry.contains(QLatin1String("User")) || entry.contains(QLatin1String("Activity")))
            if (entry != QLatin1String("Activity Monitor"))
                cboVchType->addItem(entry, 0);
    cboVchType->addItem(QStringLiteral("Bank Reconciliation"), 0);
    cboVchType->addItem(QStringLiteral("Activity Monitor"), 0);
    QTreeWidgetItem *users = root(QStringLiteral("User Admin"));
    for (const QString &kind : userKinds) {
        auto *item = new QTreeWidgetItem(users, {kind});
        item->setData(0, Qt::UserRole, kind);
    }
    trvMain->expandAll();
    // The first addItem made entry 0 current by itself. With -1 nothing is chosen, and until
    // something is, the toolbar does nothing but close the window.
    cboVchType->setCurrentIndex(-1);
    // The tree is never narrower than its longest kind name; the roots' trailing blanks are
    // the only text it may cut.
    int widest = 0;
    for (QTreeWidgetItemIterator it(trvMain); *it; ++it)
        if ((*it)->parent())
            widest = qMax(widest, trvMain->fontMetrics().horizontalAdvance((*it)->text(0)));
    // To the longest name come one level of indentation, both frame edges, the scroll bar and two
    // characters to spare. With 120 for the name, 20, 2 * 1, 17 and 2 * 7 the tree gets at least
    // 173 pixels.
    trvMain->setMinimumWidth(widest + trvMain->indentation() + 2 * trvMain->frameWidth()
                             + trvMain->verticalScrollBar()->sizeHint().width()
                             + 2 * trvMain->fontMetrics().averageCharWidth());
}

// The key is a kind's name or a text such as "17Key". Making a node current sends no click, so no
// listing starts from here. Roots are passed over, and an unknown key leaves the current node as
// it is.
void frmEditWindow::selectTreeNode(const QString &key)
{
    for (QTreeWidgetItemIterator it(trvMain); *it; ++it)
        if ((*it)->parent() && (*it)->data(0, Qt::UserRole).toString() == key) {
            trvMain->setCurrentItem(*it);
            return;
        }
}

// A listing that fails offers Abort, Retry and Ignore; each ends the listing, since there is no
// later step left to go on with.
constexpr auto ListingFailedStyle = ui::MsgStyle(ui::MsgAbortRetryIgnore | ui::MsgExclamation);

// Shows the records of one kind. A positive VchtypeID finds the voucher type by its id; otherwise
// the name decides. Selector, title and m_currentKind are set before the query runs, so they stand
// for the new kind even when the listing fails or ends early.
void frmEditWindow::DisplayEditData(const QString &strMenuText, qint64 VchtypeID, const ListingFilter &filter)
{
    const QString kind = strMenuText.trimmed();
    if (VchtypeID > 0) {
        const int index = cboVchType->findData(VchtypeID);
        if (index >= 0)
            cboVchType->setCurrentIndex(index);
    } else {
        // A name the selector does not hold leaves its entry unchanged, and the voucher branch
        // below then takes the id from that entry.
        const int index = cboVchType->findText(kind);
        if (index >= 0)
            cboVchType->setCurrentIndex(index);
    }
    setWindowTitle(QStringLiteral("Tavrin Edit Window ") + kind);
    m_currentKind = kind;
    dtpFrom->setEnabled(true);
    dtpTo->setEnabled(true);
    const bool advanced = this->advanced();

    RunUserAction(
        [&] {
            std::optional<Listing> listing;
            // Master kinds are told by name alone and need no id. The tree is marked by the kind's
            // name here and by "<id>Key" for vouchers, as AddForms stored them.
            if (IsMasterListKind(kind)) {
                listing = MasterListing(kind, filter, dtpFrom->date(), dtpTo->date());
                selectTreeNode(kind);
            } else {
                qint64 vchTypeId = VchtypeID;
                if (vchTypeId <= 0) {
                    // Entry 0 is a master kind or the separator, since AddForms puts the voucher
                    // types after both; it can give no voucher id. A return here leaves only the
                    // lambda, and the rows already shown stay.
                    if (cboVchType->currentIndex() <= 0)
                        return;
                    vchTypeId = cboVchType->currentData().toLongLong();
                }
                if (vchTypeId <= 0)
                    return;
                const int parentKind = VoucherParentKind(CompanyConnection(), vchTypeId);
                selectTreeNode(QString::number(vchTypeId) + QStringLiteral("Key"));
                // The fourth argument is true only for a plain listing: no search condition and
                // the Advanced mode off.
                listing = VoucherListing(parentKind, vchTypeId, filter, filter.sql.isEmpty() && !advanced,
                                         dtpFrom->date(), dtpTo->date(), advanced);
            }
            if (listing)
                showResultSet(*listing);
        },
        ListingFailedStyle);
}

// Fills only the control the mode shows and hides the other one. The hidden control keeps its
// former rows, so code that reads a selection must ask advanced() first.
void frmEditWindow::showResultSet(const Listing &listing)
{
    ShowMainStatus(QStringLiteral("Loading Edit window"));
    QElapsedTimer timer;
    timer.start();
    if (advanced()) {
        FillControl(mshg, CompanyConnection(), listing.sql, listing.params);
        // The record id is kept for the actions, not shown.
        mshg->setColWidth(0, 0);
        mshg->setWordWrap(false);
        for (int column = 1; column < mshg->cols(); ++column)
            mshg->setColWidth(column, TwipsToPixels(1800));
        mshg->show();
        lsvMain->hide();
    } else {
        // The list is filled first, as the loop below starts from the widths that filling gave the
        // columns.
        FillControl(lsvMain, CompanyConnection(), listing.sql, listing.params, true);
        // A column is at least as wide as its heading and its longest text; hidden columns
        // (the record's sort number) stay hidden.
        for (int column = 0; column < lsvMain->columnCount(); ++column) {
            // The width from filling is the lower limit. A column laid out at 80 whose text needs
            // 120 becomes 120; one whose text needs 50 goes back to 80. A width of 0 counts as
            // hidden and is not opened.
            const int laidOut = lsvMain->columnWidth(column);
            if (lsvMain->isColumnHidden(column) || laidOut == 0)
                continue;
            lsvMain->resizeColumnToContents(column);
            if (lsvMain->columnWidth(column) < laidOut)
                lsvMain->setColumnWidth(column, laidOut);
        }
        mshg->hide();
        lsvMain->show();
    }
    // Whole seconds, rounded down: 1900 ms is shown as 1.
    ShowMainStatus(QStringLiteral("Edit window loaded in %1 Seconds").arg(timer.elapsed() / 1000));
}

// The mode has no field of its own; the button's checked state is the only record of it.
bool frmEditWindow::advanced() const
{
    return ToolButton(QStringLiteral("Advanced"))->isChecked();
}

// The condition is written for the dialect of the company connection and keeps its values apart as
// parameters, so text and parameters must go on together and to that same connection.
ListingFilter frmEditWindow::searchFilter() const
{
    const SearchFilter filter = msgFields->filter(CompanyConnection().dialect());
    return {filter.text, filter.params};
}

// 0 means the selection is no voucher type: nothing chosen, a separator or a kind known by name.
// The Delete button takes its way through deleteMasters on that value.
int frmEditWindow::parentKindOfSelection()
{
    const qint64 vchTypeId = cboVchType->currentData().toLongLong();
    return cboVchType->currentIndex() > 0 && vchTypeId >= 1 ? VoucherParentKind(CompanyConnection(), vchTypeId) : 0;
}

// In the Advanced mode the rows picked in the result grid (its current row when none is
// picked), never what the hidden list still holds selected.
QString frmEditWindow::selectedKeys() const
{
    // Each key is followed by a comma, the last one too, as in "17Key3,21Key5,".
    // deleteSelectedVouchers counts on that closing comma.
    QString keys;
    if (advanced()) {
        QList<int> rows;
        // The grid's heading row is the table's header, so a table row is one grid row up.
        const int heading = mshg->fixedRows() > 0 ? 1 : 0;
        // The selection holds one index for each cell, so a row is taken only once. With a
        // heading, table row 2 is grid row 3, and its id is read from textMatrix(3, 0).
        for (const QModelIndex &index : mshg->selectionModel()->selectedIndexes())
            if (const int row = index.row() + heading; !rows.contains(row) && row >= 1)
                rows << row;
        if (rows.isEmpty() && mshg->row() >= 1)
            rows << mshg->row();
        // The selection comes in no set order; sorting makes the keys follow the rows as shown. A
        // row without a positive id gives no key.
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            if (const qint64 id = leadingNumber(mshg->textMatrix(row, 0)); id > 0)
                keys += QStringLiteral("%1Key%2,").arg(id).arg(row);
        return keys;
    }
    for (int row = 0; row < lsvMain->topLevelItemCount(); ++row)
        if (lsvMain->topLevelItem(row)->isSelected())
            keys += ListItemKey(*lsvMain, row) + QLatin1Char(',');
    return keys;
}

// The one way in for the buttons, the shortcuts and the double clicks. Close works at any time,
// the rest only with a kind chosen. The record worked on and the kind are settled before the
// branches, which then only tell the keys apart.
void frmEditWindow::tbToolBar_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Close")) {
        close();
        return;
    }
    if (cboVchType->currentIndex() < 0) {
        // The click has already flipped the button, so it is flipped back here. setChecked does
        // not send triggered, so this method is not called again.
        if (key == QLatin1String("Advanced"))
            ToolButton(key)->setChecked(!ToolButton(key)->isChecked());
        return;
    }
    RunUserAction([&] {
        const qint64 vchTypeId = cboVchType->currentData().toLongLong();
        const int parentKind = parentKindOfSelection();
        qint64 record = 0;
        // Fewer than two rows in the result grid leaves at most its heading, so no record is read
        // from it, and the kind stays as it was instead of being taken from the tree.
        const bool keepKind = advanced() && mshg->rows() < 2;
        // In the list the current row counts only while it is selected, since a Ctrl+click can
        // leave a row current but not selected; the first selected row is used then. If nothing is
        // selected the record stays 0.
        if (advanced()) {
            if (!keepKind && mshg->row() >= 1)
                record = leadingNumber(mshg->textMatrix(mshg->row(), 0));
        } else if (QTreeWidgetItem *current = lsvMain->currentItem(); current && current->isSelected()) {
            record = leadingNumber(ListItemKey(*lsvMain, lsvMain->indexOfTopLevelItem(current)));
        } else if (lsvMain->selectedItems().size() > 0) {
            record = leadingNumber(
                ListItemKey(*lsvMain, lsvMain->indexOfTopLevelItem(lsvMain->selectedItems().first())));
        }
        if (QTreeWidgetItem *node = trvMain->currentItem(); node && node->parent() && !keepKind)
            m_currentKind = node->text(0).trimmed();

        // New goes on without a record; the other two end here with a message built from the kind
        // and the key in small letters, "edit" or "delete".
        if ((key == QLatin1String("Edit") || key == QLatin1String("Delete")) && record == 0) {
            ui::MsgBox(QStringLiteral("Select a %1 to %2.").arg(m_currentKind, key.toLower()), ui::MsgInformation);
            return;
        }
        if (key == QLatin1String("New") || key == QLatin1String("Edit")) {
            QElapsedTimer timer;
            timer.start();
            ShowMainStatus(QStringLiteral("Loading%1 ......").arg(m_currentKind));
            bool opened = false;
            {
                const WaitCursor wait;
                // While the entry window is being opened this window takes no clicks or keys, so a
                // second press cannot open another one. The inner block ends before a message box
                // can show, and the wait cursor with it.
                setEnabled(false);
                opened = OpenEntryWindow(key, false, vchTypeId, key == QLatin1String("Edit") ? record : 0,
                                         m_currentKind);
                setEnabled(true);
            }
            if (!opened)
                ui::MsgBox(QStringLiteral("Window could not be opened. Please try again."), ui::MsgInformation);
            else if (key == QLatin1String("Edit"))
                refreshWhenSaved(record);
            ShowMainStatus(QStringLiteral("%1 Fetched in %2 Seconds").arg(m_currentKind).arg(timer.elapsed() / 1000));
        } else if (key == QLatin1String("Delete")) {
            const QString keys = selectedKeys();
            if (parentKind < 1) {
                deleteMasters(keys);
            } else {
                QString deleted;
                QString message;
                if (deleteSelectedVouchers(parentKind, vchTypeId, m_currentKind, keys, deleted, message)) {
                    removeDeletedRows(deleted);
                    // removeDeletedRows takes rows only from the list, so the result grid has to
                    // be listed anew to lose the deleted ones.
                    if (advanced())
                        DisplayEditData(m_currentKind, vchTypeId, searchFilter());
                    // Shown only after a success; a failed deletion has already told its own
                    // message.
                    if (!message.isEmpty())
                        ui::MsgBox(message, ui::MsgExclamation);
                }
            }
            if (lsvMain->isEnabled() && lsvMain->isVisible())
                lsvMain->setFocus();
        } else if (key == QLatin1String("Refresh")) {
            const WaitCursor wait;
            // The lock keeps selectorActivated from starting a listing of its own while this one
            // runs. The id goes in as 0, so the selector is found by the kind's name and a voucher
            // id is taken from its entry.
            m_selectorLocked = true;
            if (advanced())
                msgFields->BuildSearchFields(m_currentKind, parentKind, globalSettings().WorkingDate);
            DisplayEditData(m_currentKind, 0);
            m_selectorLocked = false;
        } else if (key == QLatin1String("ExportToExcel")) {
            // The constructor leaves one blank heading; while it is there the list has no named
            // columns to export.
            if (lsvMain->columnCount() == 0 || lsvMain->headerItem()->text(0).isEmpty())
                return;
            if (ui::MsgBox(QStringLiteral("Do you want to export the displayed data to 'Excel'."),
                           ui::MsgYesNo | ui::MsgQuestion)
                != ui::MsgResult::Yes)
                return;
            if (!advanced()) {
                ListViewToExcel(*lsvMain, m_currentKind, dtpFrom->date(), dtpTo->date());
            } else {
                // The hidden record ids stay out: the export copies visible columns only.
                office::ExportGridToExcel(*mshg, m_currentKind, QString());
            }
        } else if (key == QLatin1String("Advanced")) {
            // The button holds the new state already, so passing advanced() carries out what the
            // click asked for.
            setAdvanced(advanced());
        }
    });
}

// The list shows the record as saved once the window opened on it saves it, as Refresh would.
void frmEditWindow::refreshWhenSaved(qint64 record)
{
    // OpenEntryWindow tells only whether it opened something, so the window is looked up among all
    // widgets by its edit mode and record id. The unique connection keeps a record edited twice in
    // the same window from being refreshed twice for one save; Qt supports it for member functions
    // but not for lambdas, so editSaved has to stay a member.
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *window = qobject_cast<RecordWindow *>(widget);
        if (window && window->EditMode() && window->RecordId() == record)
            connect(window, &RecordWindow::saved, this, &frmEditWindow::editSaved, Qt::UniqueConnection);
    }
}

// After the saving window is done with its own steps (it may close itself).
void frmEditWindow::editSaved()
{
    // A delay of 0 runs the refresh from the event loop, after the saving window's signal handler
    // has returned. With this as context, the call is dropped if the edit window is gone by then.
    QTimer::singleShot(0, this, [this] { tbToolBar_ButtonClick(QStringLiteral("Refresh")); });
}

// Switches between the plain list and the search grid, from a click or from PrepareFor. The kind
// and the selector must be set before the call, as both branches list by them.
void frmEditWindow::setAdvanced(bool pressed)
{
    // After a click this changes nothing; from PrepareFor it is what sets the mode. It has to come
    // first, because DisplayEditData and showResultSet read the mode from the button.
    ToolButton(QStringLiteral("Advanced"))->setChecked(pressed);
    const qint64 vchTypeId = cboVchType->currentData().toLongLong();
    if (pressed) {
        lsvMain->hide();
        findChild<QWidget *>(QStringLiteral("picboxDateHolder"))->hide();
        msgFields->show();
        // The fields are built for the kind before the filter is read from them; the other way
        // round the listing would use conditions left from the kind before.
        msgFields->BuildSearchFields(m_currentKind, parentKindOfSelection(), globalSettings().WorkingDate);
        DisplayEditData(m_currentKind, vchTypeId, searchFilter());
    } else {
        msgFields->hide();
        mshg->hide();
        DisplayEditData(m_currentKind, vchTypeId);
        findChild<QWidget *>(QStringLiteral("picboxDateHolder"))->show();
        lsvMain->show();
    }
}

// Asks for the right, then the password, then looks for the registered deleter; the first that
// fails ends it with nothing deleted.
void frmEditWindow::deleteMasters(const QString &keys)
{
    // The edit window's own delete right is on a key every group holds: the deleter asks the
    // right on the kind itself.
    if (!CheckRight(RightDelete, QStringLiteral("0Key")))
        return;
    if (!frmPassword::Confirm(this, false)) {
        ui::MsgBox(QStringLiteral("Incorrect password"), ui::MsgExclamation);
        return;
    }
    const MasterDeleter deleter = masterDeleter();
    if (!deleter) {
        ui::MsgBox(NothingRegisteredText(QStringLiteral("DeleteMasters")), ui::MsgInformation);
        return;
    }
    QString deleted;
    QString message;
    // Rows go only when the deleter reports success, but its message is shown either way.
    if (deleter(m_currentKind, keys, deleted, message))
        removeDeletedRows(deleted);
    if (!message.isEmpty())
        ui::MsgBox(message, ui::MsgExclamation);
}

// Accepts a list that starts with a comma, as deleteSelectedVouchers builds it: ",17Key3,21Key5"
// gives two keys. Entries without a leading record number are ignored.
void frmEditWindow::removeDeletedRows(const QString &deleted)
{
    QStringList gone;
    for (const QString &entry : deleted.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (leadingNumber(entry) > 0)
            gone << entry;
    // Runs from the bottom up, so taking a row out does not shift those still to be checked.
    // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
    for (int row = lsvMain->topLevelItemCount() - 1; row >= 0; --row)
        if (gone.contains(ListItemKey(*lsvMain, row)))
            delete lsvMain->takeTopLevelItem(row);
}

// Returns true only when at least one voucher was deleted; the caller then shows message. On false
// the user has cancelled or a message was shown here. Vouchers already deleted stay deleted when a
// later one fails.
bool frmEditWindow::deleteSelectedVouchers(int parentKind, qint64 vchTypeId, const QString &vchType,
                                           const QString &keys, QString &deleted, QString &message)
{
    if (!MayDeleteDocuments(vchTypeId))
        return false;
    if (ui::MsgBox(QStringLiteral("Are you sure to delete this %1 entry").arg(vchType),
                   ui::MsgYesNo | ui::MsgQuestion | ui::MsgDefaultButton2)
        != ui::MsgResult::Yes)
        return false;
    // "17Key3,21Key5," splits into three parts with an empty last one, which is dropped. Without
    // the closing comma a real entry would be lost. An empty text leaves no entries at all.
    QStringList entries = keys.split(QLatin1Char(','));
    entries.removeLast();
    int count = 0;
    const DocumentWindow *row = DocumentWindowOf(parentKind);
    const DocumentWindow::Deletion deletion = row ? row->deletion : DocumentWindow::Deletion::None;
    // Nothing is deleted for this kind, so count stays 0 and the message for a failed deletion
    // follows this one.
    if (deletion == DocumentWindow::Deletion::InItsOwnWindow) {
        ui::MsgBox(QStringLiteral("Please open the class and delete semester and class separately."),
                   ui::MsgInformation);
    } else if (deletion == DocumentWindow::Deletion::ByWindow) {
        const QString className = QString::fromLatin1(row->className);
        const RecordWindowFactory make = recordWindowFactory(className);
        if (!make) {
            ui::MsgBox(NothingRegisteredText(className), ui::MsgInformation);
            return false;
        }
        // One window, loaded silently for each entry, and gone after the last.
        std::unique_ptr<RecordWindow> window(make());
        for (const QString &entry : entries) {
            const RecordWindow::VoucherLoad load = row->load(vchType, vchTypeId, parentKind, true,
                                                             leadingNumber(entry));
            // An entry counts only when it was both loaded and deleted; otherwise the loop goes on
            // with the next. Two successes out of three entries give "Deleted 2 ... Out of 3".
            if (window->LoadWindow(load) && VoucherDeletion::run(*window)) {
                deleted += QLatin1Char(',') + entry;
                ++count;
            }
        }
    }
    if (entries.size() > 1)
        message += QStringLiteral("Deleted %1 %2Out of %3\r\n").arg(count).arg(vchType).arg(entries.size());
    if (count == 0) {
        ui::MsgBox(QStringLiteral("Unable to delete %1 (s). ").arg(vchType) + message, ui::MsgExclamation);
        return false;
    }
    return true;
}

// Lists the kind of the clicked node. The roots are only headings and do nothing, and neither does
// another click on the node listed last, which m_treeTag remembers by its text.
void frmEditWindow::treeItemClicked(QTreeWidgetItem *item)
{
    if (!item || !item->parent())
        return;
    const QString text = item->text(0).trimmed();
    if (text == m_treeTag)
        return;
    const int index = cboVchType->findText(text);
    // A kind the selector does not hold gives index -1, which clears the selector.
    cboVchType->setCurrentIndex(index);
    // "17Key" gives 17; a master kind's data is its name and gives 0, so DisplayEditData goes by
    // the name.
    const qint64 vchTypeId = leadingNumber(item->data(0, Qt::UserRole).toString());
    ListingFilter filter;
    if (advanced()) {
        RunUserAction([&] {
            // The fields are rebuilt for the clicked kind before the filter is taken, so the first
            // search listing fits that kind. In the plain mode the filter stays empty.
            msgFields->BuildSearchFields(text, vchTypeId > 0 ? VoucherParentKind(CompanyConnection(), vchTypeId) : 0,
                                         globalSettings().WorkingDate);
            filter = searchFilter();
        });
    }
    DisplayEditData(text, vchTypeId, filter);
    m_treeTag = text;
}

// Reached by a double click and by Enter in the tree; Enter can come with no current node, hence
// the test for null.
void frmEditWindow::openNewOfKind(QTreeWidgetItem *item)
{
    if (!item || !item->parent())
        return;
    const qint64 id = leadingNumber(item->data(0, Qt::UserRole).toString());
    const WaitCursor wait;
    setEnabled(false);
    RunUserAction([&] {
        // An id above 0 marks the request as a voucher type; for other kinds the id is 0 and the
        // name in key says what to open.
        FillListBox(NavigationRequest{.forward = true,
                                      .isNew = true,
                                      .key = item->text(0).trimmed(),
                                      .selId = id,
                                      .transMenu = id > 0,
                                      .vchTypeId = id});
    });
    setEnabled(true);
}

void frmEditWindow::selectorActivated(int index)
{
    // The lock is held during a listing started here or by Refresh, so a choice made meanwhile
    // does not start a second one inside it.
    if (m_selectorLocked || index < 0)
        return;
    const QString text = cboVchType->itemText(index);
    if (text == Separator)
        return;
    m_selectorLocked = true;
    {
        const WaitCursor wait;
        DisplayEditData(text, cboVchType->itemData(index).toLongLong());
    }
    m_selectorLocked = false;
}

// Sets the window up for a search on vouchers; other purposes leave it untouched, and so does a
// selector without any voucher type.
void frmEditWindow::PrepareFor(Purpose purpose)
{
    if (purpose != Purpose::AdvancedSearch && purpose != Purpose::PlainSearch)
        return;
    // The first voucher type of the selector.
    for (int index = 0; index < cboVchType->count(); ++index)
        if (cboVchType->itemData(index).toLongLong() > 0) {
            // Selector, kind and tree node are set before setAdvanced, which reads the first two
            // to build its search fields and listing.
            cboVchType->setCurrentIndex(index);
            m_currentKind = cboVchType->itemText(index);
            selectTreeNode(QString::number(cboVchType->itemData(index).toLongLong()) + QStringLiteral("Key"));
            RunUserAction([&] { setAdvanced(purpose == Purpose::AdvancedSearch); });
            break;
        }
}

void frmEditWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl must be the only modifier here and Alt the only one for Alt+C below, while F2 and F8
    // work with any modifier held.
    if (key == Qt::Key_N && mods == Qt::ControlModifier)
        tbToolBar_ButtonClick(QStringLiteral("New"));
    else if (key == Qt::Key_F2)
        tbToolBar_ButtonClick(QStringLiteral("Edit"));
    else if (key == Qt::Key_F8) {
        if (cboVchType->hasFocus())
            dtpFrom->setFocus();
        tbToolBar_ButtonClick(QStringLiteral("Refresh"));
    } else if (key == Qt::Key_C && mods == Qt::AltModifier) {
        close();
    } else {
        // Esc closes; a voucher type's hot key opens its new voucher from here too.
        ReportWindow::keyPressEvent(event);
    }
}

// Sees the keys of the tree and the list, and the drags over the list, before those widgets do.
// Returning true stops the event there; what is not handled goes on to the widget as usual.
bool frmEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == trvMain && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openNewOfKind(trvMain->currentItem());
            return true;
        }
    }
    if (watched == lsvMain->viewport() && dragEvent(event))
        return true;
    if (watched == lsvMain && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        // A key pressed with only Shift held turns dragging on, and nothing here turns it off
        // again. The event is not used up by this, so Shift with an arrow key still extends the
        // selection.
        if (keyEvent->modifiers() == Qt::ShiftModifier) {
            lsvMain->setDragEnabled(true);
            lsvMain->setAcceptDrops(true);
            lsvMain->viewport()->setAcceptDrops(true);
            lsvMain->setDragDropMode(QAbstractItemView::DragDrop);
        }
        if (keyEvent->key() == Qt::Key_Delete) {
            tbToolBar_ButtonClick(QStringLiteral("Delete"));
            return true;
        }
        // In an empty list Enter is left to the list's own handling.
        if ((keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            && lsvMain->topLevelItemCount() > 0) {
            tbToolBar_ButtonClick(QStringLiteral("Edit"));
            return true;
        }
        if (keyEvent->key() == Qt::Key_A && keyEvent->modifiers() == Qt::ControlModifier) {
            lsvMain->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A row dropped on another would merge two records: that is never allowed from here, and the
// list keeps its rows whatever was dropped. The dragged row shows red and the row it lands on
// green until the refusal has been read.
namespace {

// An empty brush gives the row back the list's own text colour.
void paintRow(QTreeWidgetItem *item, const QBrush &brush)
{
    // A null item is accepted, as itemAt finds none below the last row.
    if (item)
        for (int column = 0; column < item->columnCount(); ++column)
            item->setForeground(column, brush);
}

} // namespace

// Returning true keeps the list's own drop code from running, so no row can be moved by it.
bool frmEditWindow::dragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        // The dragged row is taken down on entering because DragMove makes the row under the
        // pointer current, and the source could not be told from it later.
        if (!m_dragSource && lsvMain->currentItem()) {
            m_dragSource = lsvMain->currentItem();
            paintRow(m_dragSource, Qt::red);
        }
        // Qt sends no move or drop events to a widget that did not accept the enter event.
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        return true;
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        if (QTreeWidgetItem *under = lsvMain->itemAt(move->position().toPoint()))
            lsvMain->setCurrentItem(under);
        move->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave: endDrag(); return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        m_dropTarget = lsvMain->itemAt(drop->position().toPoint());
        paintRow(m_dropTarget, Qt::green);
        if (m_dragSource && m_dropTarget) {
            const qint64 from = leadingNumber(ListItemKey(*lsvMain, lsvMain->indexOfTopLevelItem(m_dragSource)));
            const qint64 to = leadingNumber(ListItemKey(*lsvMain, lsvMain->indexOfTopLevelItem(m_dropTarget)));
            // A row dropped on itself, or on another row with the same record number, ends without
            // a message.
            if (from != to)
                ui::MsgBox(QStringLiteral("Permission Denied"));
        }
        // Comes after the message box, which waits for the user, so the colours stay until it is
        // closed.
        endDrag();
        // Tells the list the drag came from that nothing was moved; after a move action it would
        // remove the dragged rows itself.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
    }
    default: return false;
    }
}

void frmEditWindow::endDrag()
{
    // An item is painted only if the list still holds it. The check compares pointers and does not
    // look into the item, so it works for a row that has been removed meanwhile.
    for (QTreeWidgetItem *item : {m_dragSource, m_dropTarget})
        if (item && lsvMain->indexOfTopLevelItem(item) >= 0)
            paintRow(item, QBrush());
    // Cleared so that the next DragEnter takes a new source row.
    m_dragSource = nullptr;
    m_dropTarget = nullptr;
}

void frmEditWindow::closeEvent(QCloseEvent *event)
{
    // Eleven rows or more ask first, ten close at once. The rows of the list count even while the
    // Advanced mode hides it. The Close button and Alt+C come through here too, as both call
    // close().
    if (lsvMain->topLevelItemCount() > 10
        && ui::MsgBox(QStringLiteral("Are you sure to unload this window"), ui::MsgYesNo | ui::MsgQuestion)
            != ui::MsgResult::Yes) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

namespace {

// The one edit window, a child of the main window when that is open; a new one is placed there.
frmEditWindow *editWindow()
{
    // made tells a window created by this call from one already open. An open one is returned
    // where it stands, and a window of another class gives null.
    const KindWindow kind = windowOfKind(QString::fromLatin1(WindowEditWindow));
    auto *window = qobject_cast<frmEditWindow *>(kind.window);
    if (!window || !kind.made)
        return window;
    // Without a main window to take it in, the new window deletes itself on closing.
    if (frmMDIMain *main = MainWindow())
        main->AddChild(window);
    else
        window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

} // namespace

// Has to run before other code can ask for the edit window. It registers the window as shared, and
// a handler that lists a kind in it on request.
void registerEditWindow()
{
    registerWindow(
        QString::fromLatin1(WindowEditWindow), [] { return new frmEditWindow; }, WindowInstance::Shared);
    setEditWindowHandler([](const QString &kind, qint64 vchTypeId, const QString &loginName) {
        frmEditWindow *window = editWindow();
        if (!window)
            return;
        // A login name narrows the listing to that user's activity; an empty one lists without a
        // filter. The rows are loaded before the window is shown and raised.
        window->DisplayEditData(kind, vchTypeId, loginName.isEmpty() ? ListingFilter{} : ActivityOfUser(loginName));
        window->show();
        window->raise();
    });
}

} // namespace tavrin::shell
