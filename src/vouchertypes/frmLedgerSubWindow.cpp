/*
 * Lets the user pick a supplier or customer ledger from two lists under one search box and hands
 * the choice back to the field that asked. The lists are filled whole by the refresh action or,
 * when ledgers are not loaded at startup, by database searches run while typing. Each row carries
 * its ledger's key as item data, and the balance, edit and statement actions read the id back from
 * it. OK writes the chosen row to PickedLedger() and moves the focus to FocusControl. The window
 * is hidden rather than destroyed between picks, so its rows and sort orders live on.
 */
#include "frmLedgerSubWindow.h"

#include "VoucherLines.h"
#include "frmLedger.h"

#include "platform/sys/Clock.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/HotKeys.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmInitialize.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WindowFrames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::vouchertypes {

using shell::CompanyConnection;
using shell::globalSettings;
using shell::Named;
using shell::NamedButton;

namespace {

// Value of m_fillMarker while a database search is adding rows; a further search that meets it
// returns at once.
const QString Loading = QStringLiteral("LOADING");
// Value the "tag" property of lsvGlobalList must hold for closeEvent to let the window really
// close.
const QString Unload = QStringLiteral("Unload");
// Role on column 0 that holds the ledger's key. Rows are matched to ledgers by it, because their
// position changes with every sort.
constexpr int KeyRole = Qt::UserRole;

// Automatic sorting stays off, so added rows go to the end until sortBy is called.
QTreeWidget *newList(QWidget *parent, const char *name)
{
    auto *list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    // A click on a column header sorts by that column.
    list->header()->setSectionsClickable(true);
    // The mouse passing over the list stores its column widths.
    list->viewport()->setMouseTracking(true);
    return list;
}

// A label has no clicked signal: eventFilter turns the mouse release on these labels into a close.
QLabel *closingLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// One of the two lines that frame the current row. It lies over the list as a child of the window,
// so it must let the mouse through or it would swallow clicks meant for the row beneath.
QFrame *pointerFrame(QWidget *parent, const char *name)
{
    auto *frame = Named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFixedHeight(2);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->hide();
    return frame;
}

} // namespace

frmLedgerSubWindow::frmLedgerSubWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(shell::WindowLedgerSubWindow));
    setWindowTitle(QStringLiteral("Ledgers"));

    lblParty = Named(new QLabel(QStringLiteral("Customer [F12]"), this), "lblParty");
    cmdCloseBox = closingLabel(this, "cmdCloseBox", QStringLiteral("X"));
    Label2 = closingLabel(this, "Label2", QStringLiteral("Close"));
    txtItem = Named(new QLineEdit(this), "txtItem");
    lsvGlobalList = newList(this, "lsvGlobalList");
    lsvCustList = newList(this, "lsvCustList");
    lblBalance = Named(new QLabel(this), "lblBalance");
    CmdOK = NamedButton(this, "CmdOK", QStringLiteral("OK"));
    cmdClose = NamedButton(this, "cmdClose", QStringLiteral("Close"));
    cmdRefresh = NamedButton(this, "cmdRefresh", QStringLiteral("Refresh [F8]"));
    cmdNew = NamedButton(this, "cmdNew", QStringLiteral("New [F3]"));
    cmdEdit = NamedButton(this, "cmdEdit", QStringLiteral("Edit [F4]"));
    cmdledger = NamedButton(this, "cmdledger", QStringLiteral("Ledger [F6]"));
    cmdSwapItem = NamedButton(this, "cmdSwapItem", QStringLiteral("Outstanding"));
    cmdItemNames = NamedButton(this, "cmdItemNames", QStringLiteral("Names"));
    fraPointerTop = pointerFrame(this, "fraPointerTop");
    fraPointer = pointerFrame(this, "fraPointer");

    auto *top = new QHBoxLayout;
    top->addWidget(lblParty);
    top->addStretch();
    top->addWidget(Label2);
    top->addWidget(cmdCloseBox);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {CmdOK, cmdNew, cmdEdit, cmdledger, cmdSwapItem, cmdItemNames, cmdRefresh, cmdClose})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(txtItem);
    layout->addWidget(lsvGlobalList);
    layout->addWidget(lsvCustList);
    layout->addWidget(lblBalance);
    layout->addLayout(buttons);

    buildLists();
    shell::StyleForm(this);
    // The search text is what the user typed: casing it on leaving would run a search.
    shell::SetCasingOnLeave(txtItem, false);

    // This signal also fires when code changes the text, so each method that sets or clears the
    // box itself holds a QSignalBlocker; without it, a search would run and move the selection.
    connect(txtItem, &QLineEdit::textChanged, this, [this](const QString &text) { searchTextChanged(text); });
    for (QTreeWidget *list : {lsvGlobalList, lsvCustList}) {
        connect(list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { itemClicked(item); });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOk_Click(); });
        // Mouse moves over the rows arrive at the viewport, not at the list. The loop at the
        // constructor's end installs the same filter again, which Qt treats as a move to the
        // front, so an event still reaches it only once.
        list->viewport()->installEventFilter(this);
    }
    connect(lsvGlobalList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lsvGlobalList_ColumnClick(column); });
    connect(lsvCustList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lsvCustList_ColumnClick(column); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdREfresh_Click(); });
    // The three buttons stand for their keys, so both roads do the same.
    connect(cmdNew, &QPushButton::clicked, this, [this] { openLedgerWindow(false); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { openLedgerWindow(true); });
    connect(cmdledger, &QPushButton::clicked, this, [this] { openLedgerStatement(); });
    // The request carries ledger id 0 and nothing from the lists, so this works with no row
    // selected.
    connect(cmdSwapItem, &QPushButton::clicked, this, [] {
        shell::RunUserAction(
            [] { OpenPartyStatement({.kind = PartyStatementRequest::Kind::BillWiseOutstanding, .ledgerId = 0}); });
    });

    // After StyleForm's filter, so Enter in the search box picks instead of moving on.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

// The children go after this window's own part: none may hand its last events to it.
frmLedgerSubWindow::~frmLedgerSubWindow()
{
    for (QWidget *child : findChildren<QWidget *>())
        child->removeEventFilter(this);
}

// Also empties both lists, since setColumns clears the rows; the refresh relies on that before it
// fills them again.
void frmLedgerSubWindow::buildLists()
{
    setColumns(lsvGlobalList, false);
    setColumns(lsvCustList, true);
}

void frmLedgerSubWindow::setColumns(QTreeWidget *list, bool customerList)
{
    const QList<PickListColumn> columns = PickListColumns(customerList);
    list->clear();
    list->setColumnCount(int(columns.size()));
    QStringList headers;
    for (const PickListColumn &column : columns)
        headers << column.header;
    list->setHeaderLabels(headers);
    for (int c = 0; c < columns.size(); ++c) {
        // A width of 0 marks a column to hide. It keeps its index and its text, so code that reads
        // cells by position still finds them.
        list->setColumnHidden(c, columns.at(c).widthTwips == 0);
        list->setColumnWidth(c, shell::TwipsToPixels(columns.at(c).widthTwips));
    }
}

// Adds a party to one of the two lists, as IsCustomerEntry decides for this kind of fill. The list
// owns the item from then on.
void frmLedgerSubWindow::addParty(const PickListParty &party, PickListFill fill)
{
    const bool customer = IsCustomerEntry(party, fill);
    auto *item = new QTreeWidgetItem(PickListItemTexts(party, customer, fill));
    item->setData(0, KeyRole, PickListKey(party.id));
    (customer ? lsvCustList : lsvGlobalList)->addTopLevelItem(item);
}

// Reads all parties first and only then replaces the rows. The disabled button doubles as a flag:
// SearchLedgersInDatabase does nothing while it is off.
void frmLedgerSubWindow::cmdREfresh_Click()
{
    // Typing goes on while the lists fill: no database search may start half way.
    cmdRefresh->setEnabled(false);
    shell::frmInitialize progress;
    shell::RunUserAction([&] {
        // Read before buildLists empties the lists, so a read that throws leaves the former rows
        // in place.
        const QList<PickListParty> parties = LoadPickListParties(CompanyConnection(), globalSettings().LoadOnStartup);
        buildLists();
        // The pointer lines frame a row that has just been removed.
        hidePointer();
        const int count = int(parties.size());
        progress.lblCAption->setText(QStringLiteral("Loading %1 Ledgers. Please wait....").arg(count));
        // With no parties the maximum is left alone: a range of 0 to 0 would turn the bar into
        // Qt's endless busy display.
        if (count > 0)
            progress.prg->setMaximum(count);
        progress.prg->setValue(0);
        progress.show();
        int done = 0;
        // Told a few times a second, not once a party: painting the count for each of some
        // thousand parties would take longer than filling the lists.
        QElapsedTimer sinceTold;
        sinceTold.start();
        for (const PickListParty &party : parties) {
            addParty(party, PickListFill::FullLoad);
            ++done;
            // The last party is reported whatever the clock says, so the display ends on the full
            // count. If 3 parties are added within 50 ms, the first two are skipped and only 3/3
            // is shown.
            if (done < count && sinceTold.elapsed() < 50)
                continue;
            sinceTold.restart();
            progress.ShowProgress(QStringLiteral("%1 Loading %2/%3 Ledgers . Please wait....")
                                      .arg(sys::timeOfDay().toString(QStringLiteral("hh:mm:ss")))
                                      .arg(done)
                                      .arg(count),
                                  done);
        }
    });
    progress.close();
    cmdRefresh->setEnabled(true);
}

// Asks for visibility relative to this window, so the answer is also right while the window itself
// is hidden. If both lists are showing, the customers win; if neither is, the suppliers are
// returned.
QTreeWidget *frmLedgerSubWindow::ShownList() const
{
    return lsvCustList->isVisibleTo(this) ? lsvCustList : lsvGlobalList;
}

// A list can have a current row that is not selected; that counts as no choice. Callers must
// expect null.
QTreeWidgetItem *frmLedgerSubWindow::SelectedItem() const
{
    QTreeWidget *list = ShownList();
    QTreeWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Looks for the typed text in the shown list and hides the other one. Returns column 0 of the row
// found by alias, or an empty string, which sends searchTextChanged on to the database. Name mode
// returns empty even after a find, but there SearchLedgersInDatabase stops at its own
// LoadOnStartup check.
QString frmLedgerSubWindow::KeypressSearchItem(const QString &SrchStr)
{
    QTreeWidget *searched = lsvCustList->isVisibleTo(this) ? lsvCustList : lsvGlobalList;
    (searched == lsvCustList ? lsvGlobalList : lsvCustList)->hide();
    if (!m_nameMode) {
        for (int i = 0; i < searched->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = searched->topLevelItem(i);
            // Empty text is a prefix of everything, so emptying the box by hand selects the first
            // row.
            if (!item->text(0).startsWith(SrchStr, Qt::CaseInsensitive))
                continue;
            searched->setCurrentItem(item);
            searched->scrollToItem(item);
            itemClicked(item);
            return item->text(0);
        }
        return {};
    }
    // Without the full load, names are searched by SearchLedgersInDatabase instead.
    if (!globalSettings().LoadOnStartup)
        return {};
    try {
        // The database supplies the id and the list is then scanned for its key. If the ledger has
        // no row here, the selection stays where it was.
        if (const std::optional<qint64> id = FindPartyByName(CompanyConnection(), SrchStr, searched == lsvCustList)) {
            for (int i = 0; i < searched->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = searched->topLevelItem(i);
                if (item->data(0, KeyRole).toString() != PickListKey(*id))
                    continue;
                searched->setCurrentItem(item);
                searched->scrollToItem(item);
                itemClicked(item);
                break;
            }
        }
        // Puts the pointer lines back on the current row, whether or not the search moved it, and
        // hides them when there is none.
        SelectionInListView(searched);
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgOkOnly);
    }
    return {};
}

// Replaces the rows of both lists with the parties that match the text. Does nothing when the
// lists are fully loaded, during a refresh, while another search is filling them, or for blank
// text.
void frmLedgerSubWindow::SearchLedgersInDatabase(const QString &text)
{
    if (globalSettings().LoadOnStartup || !cmdRefresh->isEnabled() || m_fillMarker == Loading
        || text.trimmed().isEmpty())
        return;
    try {
        const QString boxText = txtItem->text();
        const QList<PickListParty> parties = SearchPickListParties(
            CompanyConnection(), text, m_nameMode ? PickSearchMode::Name : PickSearchMode::Alias);
        // Lets waiting key presses in. Each one changes the box and runs its own search, nested
        // inside this call, before the comparison below.
        QApplication::processEvents();
        // What the user typed meanwhile has had its own search: these parties would replace
        // its finds with those of an older text.
        if (txtItem->text() != boxText)
            return;
        // A search without finds leaves the former rows standing.
        if (!parties.isEmpty()) {
            lsvGlobalList->clear();
            lsvCustList->clear();
            hidePointer();
            m_fillMarker = Loading;
            for (const PickListParty &party : parties)
                addParty(party, PickListFill::DatabaseSearch);
            m_fillMarker.clear();
            QApplication::processEvents();
        }
        cmdRefresh->setEnabled(true);
    } catch (const std::exception &error) {
        // Without this, an error during the fill would leave the marker set and block all later
        // database searches.
        m_fillMarker.clear();
        shell::ShowUserError(error, ui::MsgExclamation);
        lsvGlobalList->show();
        lsvCustList->hide();
        cmdRefresh->setEnabled(true);
    }
}

// The loaded rows come first: if "ab" matches a row "Abbey" in alias mode, that row is selected
// and no database search is made.
void frmLedgerSubWindow::searchTextChanged(const QString &text)
{
    if (KeypressSearchItem(text).isEmpty())
        SearchLedgersInDatabase(text);
}

// Shows the balance as on the working date and frames the row. Searches and arrow keys call it
// too, so a row chosen by keyboard behaves like a clicked one. Null is accepted because F5 passes
// on the selection unchecked.
void frmLedgerSubWindow::itemClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The balance is shown as a help: one that cannot be read leaves the label blank.
    try {
        lblBalance->setText(mdlAccounts::LedgerBalanceAsOn(
            CompanyConnection(), LedgerIdOfKey(item->data(0, KeyRole).toString()), globalSettings().WorkingDate));
    } catch (const std::exception &) {
        lblBalance->clear();
    }
    SelectionInListView(item->treeWidget());
}

// Frames the list's current row with the two lines. They are placed in window coordinates and do
// not follow the row by themselves, so this must run again whenever the current row changes.
void frmLedgerSubWindow::SelectionInListView(QTreeWidget *MylistView)
{
    QTreeWidgetItem *item = MylistView ? MylistView->currentItem() : nullptr;
    if (!item) {
        hidePointer();
        return;
    }
    const QRect row = MylistView->visualItemRect(item);
    // The row's rectangle is relative to the viewport, which begins below the header, so its top
    // is mapped from there; the left edge is taken from the list itself.
    const QPoint rowTop = MylistView->viewport()->mapTo(this, row.topLeft());
    const QPoint listLeft = MylistView->mapTo(this, QPoint(0, 0));
    // With 14 items or more the scroll bar takes the list's right edge.
    const int width = MylistView->width() - (MylistView->topLevelItemCount() >= 14 ? shell::TwipsToPixels(250) : 0);
    // One line goes on the row's upper edge and one on its lower: a row at y 100 with height 20
    // gets them at 100 and 120.
    fraPointerTop->setGeometry(listLeft.x(), rowTop.y(), width, 2);
    fraPointer->setGeometry(listLeft.x(), rowTop.y() + row.height(), width, 2);
    fraPointerTop->show();
    fraPointer->show();
    fraPointerTop->raise();
    fraPointer->raise();
}

void frmLedgerSubWindow::hidePointer()
{
    fraPointerTop->hide();
    fraPointer->hide();
}

// True shows the suppliers, false the customers, and exactly one list is left visible. The focus
// goes to the search box so typing can start at once.
void frmLedgerSubWindow::SetDisplay(bool blnSupplier)
{
    lsvGlobalList->setVisible(blnSupplier);
    lsvCustList->setVisible(!blnSupplier);
    txtItem->setFocus(Qt::OtherFocusReason);
}

// topval is in twips and sets only the vertical position. Inside the main window's area the
// surrounding frame is what must be moved and shown.
void frmLedgerSubWindow::ShowMe(int topval)
{
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    frame->move(frame->x(), shell::TwipsToPixels(topval));
    show();
    frame->show();
}

void frmLedgerSubWindow::sortList(QTreeWidget *list, int column)
{
    // Each click on a column turns its order round.
    const ListOrder last = m_orders.value(list);
    // Only the column sorted last is remembered for each list. After column 0 ascending, another
    // click on 0 gives descending; a click on 2 gives ascending, and going back to 0 starts
    // ascending again.
    const bool ascending = last.column == column && last.order == Qt::AscendingOrder;
    sortBy(list, column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The order is kept here, not in the header, which turns its own indicator round on a click.
void frmLedgerSubWindow::sortBy(QTreeWidget *list, int column, Qt::SortOrder order)
{
    // Mode switches and RefreshPickListEntry sort through here as well, so a header click turns
    // round the order they left: after entering name mode, the first click on column 1 gives
    // descending.
    m_orders.insert(list, {column, order});
    // Cells are compared as text, so "100" comes before "20".
    list->sortItems(column, order);
}

void frmLedgerSubWindow::lsvGlobalList_ColumnClick(int column)
{
    sortList(lsvGlobalList, column);
}

void frmLedgerSubWindow::lsvCustList_ColumnClick(int column)
{
    sortList(lsvCustList, column);
}

// Brings one saved ledger up to date without reloading: finds its row by key or adds one, then
// rewrites the texts.
void frmLedgerSubWindow::RefreshPickListEntry(int viewType, const QString &entry)
{
    QTreeWidget *list = viewType == int(LedgerView::Suppliers) ? lsvGlobalList
        : viewType == int(LedgerView::Customers)               ? lsvCustList
                                                               : nullptr;
    const std::optional<PickListEntry> parsed = ParsePickListEntry(entry);
    // A view other than suppliers or customers has no list here, and an entry that cannot be
    // parsed is ignored.
    if (!list || !parsed)
        return;
    const QString key = PickListKey(parsed->id);
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !item; ++i)
        if (list->topLevelItem(i)->data(0, KeyRole).toString() == key)
            item = list->topLevelItem(i);
    // The new row needs its key at once, or the next save of the same ledger would add it a second
    // time.
    if (!item) {
        item = new QTreeWidgetItem;
        item->setData(0, KeyRole, key);
        list->addTopLevelItem(item);
    }
    item->setText(0, parsed->alias);
    // Column 0 holds the alias, so sub-item 0 belongs in column 1.
    for (int c = 0; c < parsed->subItems.size(); ++c)
        item->setText(c + 1, parsed->subItems.at(c));
    // A new row stands at the end and a changed alias may be out of order, so the list is sorted
    // again.
    sortBy(list, 0, Qt::AscendingOrder);
}

void frmLedgerSubWindow::cmdOk_Click()
{
    // Stays empty when no row is selected and is stored all the same, so the caller does not find
    // an earlier pick in PickedLedger().
    PickedRecord picked;
    if (QTreeWidgetItem *item = SelectedItem()) {
        picked.set(QStringLiteral("ledgerID"), LedgerIdOfKey(item->data(0, KeyRole).toString()));
        picked.set(QStringLiteral("LedgerName"), item->text(0).trimmed());
        picked.set(QStringLiteral("AliasName"), item->text(1).trimmed());
        picked.set(QStringLiteral("Address"), item->text(2).trimmed());
        picked.set(QStringLiteral("Phone"), item->text(3).trimmed());
        picked.set(QStringLiteral("TAXNO"), item->text(4).trimmed());
    }
    PickedLedger() = picked;
    shell::SetTopMost(this, false);
    if (FocusControl)
        FocusControl->setFocus(Qt::OtherFocusReason);
    hidePickList();
    {
        // Clearing the box unblocked would search for empty text and, in alias mode, select the
        // first row.
        const QSignalBlocker quiet(txtItem);
        txtItem->clear();
    }
    m_nameMode = false;
    QPalette palette = txtItem->palette();
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
    txtItem->setPalette(palette);
}

// Unlike OK, this leaves PickedLedger(), the search text and the search mode as they are.
void frmLedgerSubWindow::cmdClose_Click()
{
    hidePickList();
    if (FocusControl)
        FocusControl->setFocus(Qt::OtherFocusReason);
}

// Hiding only the inner widget would leave its empty frame standing in the main window.
void frmLedgerSubWindow::hidePickList()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->hide();
    else
        hide();
}

// Moves the current row by step and stops at both ends: in a list of 5, row 4 plus 1 gives 5,
// which is held at 4. With no current row it starts at row 0, whatever the step.
void frmLedgerSubWindow::moveSelection(int step)
{
    QTreeWidget *list = ShownList();
    const int count = list->topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem *current = list->currentItem();
    const int row = current ? qBound(0, list->indexOfTopLevelItem(current) + step, count - 1) : 0;
    QTreeWidgetItem *item = list->topLevelItem(row);
    list->setCurrentItem(item);
    list->scrollToItem(item);
    itemClicked(item);
    // The item is chosen already: the box only shows it, without searching again.
    const QSignalBlocker quiet(txtItem);
    txtItem->setText(item->text(0));
    // With all the text selected, the next typed character replaces it and starts a fresh search.
    txtItem->selectAll();
}

// Opens the ledger window in the view that matches the shown list. Editing needs a selected row; a
// new ledger is requested with id -1.
void frmLedgerSubWindow::openLedgerWindow(bool edit)
{
    QTreeWidget *list = ShownList();
    const int view = int(list == lsvCustList ? LedgerView::Customers : LedgerView::Suppliers);
    qint64 id = -1;
    if (edit) {
        QTreeWidgetItem *item = SelectedItem();
        if (list->topLevelItemCount() == 0 || !item)
            return;
        id = LedgerIdOfKey(item->data(0, KeyRole).toString());
    }
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main)
        return;
    const QString className = QString::fromLatin1(shell::WindowLedger);
    shell::RunUserAction([&] {
        // The ledger window serves every caller from one window.
        QWidget *shared = shell::SharedWindow(*main, className);
        QWidget *window = shared;
        if (!window) {
            const shell::RecordWindowFactory make = shell::recordWindowFactory(className);
            window = make ? make() : nullptr;
        }
        auto *ledger = qobject_cast<frmLedger *>(window);
        if (!ledger) {
            // Only a window made here is deleted. It has no parent yet and would leak, whereas the
            // shared one belongs to the main window.
            if (window != shared)
                delete window;
            ui::MsgBox(shell::NothingRegisteredText(className), ui::MsgInformation);
            return;
        }
        if (ledger->LoadWindow(id, edit, view)) {
            // The pick list takes its new ledger from the save itself: no caller waits on it.
            ledger->setHandBack({});
            // Reached only after LoadWindow has accepted; on a refusal a window made here is
            // deleted below and a shared one is left alone.
            main->AddChild(ledger);
        } else if (window != shared) {
            delete ledger;
        }
    });
}

void frmLedgerSubWindow::openLedgerStatement()
{
    QTreeWidgetItem *item = SelectedItem();
    if (ShownList()->topLevelItemCount() == 0 || !item)
        return;
    const QDate workingDate = globalSettings().WorkingDate;
    // Covers the month up to the working date. addMonths falls back to the last valid day, so 31
    // March starts at the end of February.
    PartyStatementRequest request{.kind = PartyStatementRequest::Kind::LedgerStatement,
                                  .ledgerId = LedgerIdOfKey(item->data(0, KeyRole).toString()),
                                  .aliasName = item->text(0),
                                  .from = workingDate.addMonths(-1),
                                  .to = workingDate};
    shell::RunUserAction([&] { OpenPartyStatement(request); });
}

void frmLedgerSubWindow::switchList()
{
    // Read before either list changes, because both new states and the label depend on it.
    const bool customersShown = lsvCustList->isVisibleTo(this);
    lsvGlobalList->setVisible(customersShown);
    lsvCustList->setVisible(!customersShown);
    // The label names the list that F12 would bring next, not the one now shown.
    lblParty->setText(customersShown ? QStringLiteral("Customer [F12]") : QStringLiteral("Supplier [F12]"));
    hidePointer();
}

// Toggles between searching by alias and by name. The box is emptied because its text belonged to
// the other mode, and its cyan background marks name mode.
void frmLedgerSubWindow::switchSearchMode()
{
    {
        const QSignalBlocker quiet(txtItem);
        txtItem->clear();
    }
    m_nameMode = !m_nameMode;
    QPalette palette = txtItem->palette();
    palette.setColor(QPalette::Base, m_nameMode ? QColor(Qt::cyan) : this->palette().color(QPalette::Window));
    txtItem->setPalette(palette);
    // Both lists are sorted by the column now being searched: 1 for names, 0 for aliases.
    const int column = m_nameMode ? 1 : 0;
    sortBy(lsvGlobalList, column, Qt::AscendingOrder);
    sortBy(lsvCustList, column, Qt::AscendingOrder);
}

// Enter picks and the arrows move through the list while the focus stays in the box. True tells
// eventFilter that the key is used up.
bool frmLedgerSubWindow::searchBoxKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: cmdOk_Click(); return true;
    case Qt::Key_Down: moveSelection(1); return true;
    case Qt::Key_Up: moveSelection(-1); return true;
    default: return false;
    }
}

// Handles the window's shortcuts, whether the key comes from a child through eventFilter or from
// keyPressEvent. Returns true when the key was one of them.
bool frmLedgerSubWindow::windowKey(QKeyEvent *event)
{
    if (lsvGlobalList->isVisibleTo(this) && lsvCustList->isVisibleTo(this))
        ui::MsgBox(QStringLiteral("Both list views are visible."), ui::MsgExclamation);
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl must be the only modifier, so Ctrl+Shift+N does not open a new ledger. F6 is likewise
    // left alone when Shift is held.
    const bool ctrl = modifiers == Qt::ControlModifier;
    bool used = true;
    if (key == Qt::Key_F3 || (ctrl && key == Qt::Key_N))
        openLedgerWindow(false);
    else if (key == Qt::Key_F4 || (ctrl && key == Qt::Key_E))
        openLedgerWindow(true);
    else if (key == Qt::Key_F5)
        itemClicked(SelectedItem());
    else if (key == Qt::Key_F6 && !(modifiers & Qt::ShiftModifier))
        openLedgerStatement();
    else if (key == Qt::Key_F8)
        cmdREfresh_Click();
    else if (key == Qt::Key_F9)
        (txtItem->hasFocus() ? static_cast<QWidget *>(ShownList()) : txtItem)->setFocus(Qt::OtherFocusReason);
    else if (key == Qt::Key_F12)
        switchList();
    else if (key == Qt::Key_F2)
        switchSearchMode();
    else if (key == Qt::Key_Escape)
        cmdClose_Click();
    else
        used = false;
    // Gets every key, including those used above, and has no say in the return value.
    shell::VchTypeShortKey(key, modifiers);
    return used;
}

// Sees the children's events before they do: mouse moves over the rows store column widths, a
// release on a closing label closes, and key presses are tried as shortcuts first. Returning true
// keeps the event from the child.
bool frmLedgerSubWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool onList = watched == lsvGlobalList->viewport() || watched == lsvCustList->viewport();
    if (event->type() == QEvent::MouseMove && onList) {
        // onList has established that the watched object is a viewport, whose parent is the list;
        // the casts depend on that check.
        auto *list = static_cast<QTreeWidget *>(static_cast<QWidget *>(watched)->parentWidget());
        keepColumnLayout(list, true);
    }
    if (watched == cmdCloseBox || watched == Label2) {
        if (event->type() == QEvent::MouseButtonRelease) {
            cmdClose_Click();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // A key the field leaves unused comes on to the window itself: it is offered once.
    m_offeredKey = event;
    if (watched == txtItem && searchBoxKey(keyEvent))
        return true;
    // Enter on a list picks as it does in the search box; other keys fall through to the
    // shortcuts, and those not used there reach the list for its own navigation.
    if ((watched == lsvGlobalList || watched == lsvCustList)
        && (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)) {
        cmdOk_Click();
        return true;
    }
    return windowKey(keyEvent);
}

void frmLedgerSubWindow::keyPressEvent(QKeyEvent *event)
{
    // Compared by address: when a child ignores a key, Qt passes the same event object up to its
    // parent. Handling it here again would offer it to VchTypeShortKey twice.
    if (event == m_offeredKey) {
        m_offeredKey = nullptr;
        QWidget::keyPressEvent(event);
        return;
    }
    if (!windowKey(event))
        QWidget::keyPressEvent(event);
}

void frmLedgerSubWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShown)
        return;
    // The setup below runs on the first show only, so later shows keep the list and the widths the
    // user left.
    m_firstShown = false;
    if (!mBlnSupplier)
        lsvCustList->hide();
    txtItem->setFocus(Qt::OtherFocusReason);
    // Reads the stored widths and notes them as known, so that the first mouse move does not write
    // them straight back.
    keepColumnLayout(lsvGlobalList, false);
    keepColumnLayout(lsvCustList, false);
}

void frmLedgerSubWindow::closeEvent(QCloseEvent *event)
{
    if (lsvGlobalList->property("tag").toString() == Unload) {
        event->accept();
        return;
    }
    // Only the main window's closing unloads the pick list; any other close hides it.
    event->ignore();
    // Closing the frame thus acts like the Close button, focus included.
    cmdClose_Click();
}

void frmLedgerSubWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint();
    QWidget::mousePressEvent(event);
}

// Dragging the window's own surface moves it, or its frame when it has one.
void frmLedgerSubWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
        const QPoint now = event->globalPosition().toPoint();
        // Global positions are used because local ones shift as the window moves. From (100, 100)
        // to (110, 95) the frame moves by 10 and -5, and the new point becomes the start of the
        // next step.
        frame->move(frame->pos() + now - m_dragFrom);
        m_dragFrom = now;
    }
    QWidget::mouseMoveEvent(event);
}

namespace {
// Puts the widths into one comparable text, such as ":120:0:80" with the second column hidden. The
// colons keep 12 and 0 apart from 1 and 20.
QString columnWidths(const QTreeWidget *list)
{
    QString widths;
    for (int column = 0; column < list->columnCount(); ++column)
        widths += u':' + QString::number(list->isColumnHidden(column) ? 0 : list->columnWidth(column));
    return widths;
}
} // namespace

// The mouse moves over a list all the time: only widths the user changed since they were last
// read or stored go to the settings. The settings store tells its own errors.
void frmLedgerSubWindow::keepColumnLayout(QTreeWidget *list, bool save)
{
    // A list not yet recorded yields an empty text, which differs from that of a list with
    // columns, so its first save goes through.
    if (save && m_storedWidths.value(list) == columnWidths(list))
        return;
    shell::RunUserAction([&] { shell::GridLayout(list, layoutKey(), save); });
    // Taken after the call, so that after a read these are the widths the list really has now.
    m_storedWidths.insert(list, columnWidths(list));
}

QString frmLedgerSubWindow::layoutKey() const
{
    // Both lists share this key, and it is the same property that closeEvent compares with Unload.
    return lsvGlobalList->property("tag").toString();
}

// Registers the action that reloads the pick list. Its first run also creates the window; later
// runs find the shared one and only refill it.
void registerLedgerPickList()
{
    shell::registerAction(QString::fromLatin1(shell::ActionReloadLedgerPickList), [] {
        shell::frmMDIMain *main = shell::MainWindow();
        if (!main)
            return;
        auto *pickList = dynamic_cast<frmLedgerSubWindow *>(
            shell::SharedWindow(*main, QString::fromLatin1(shell::WindowLedgerSubWindow)));
        if (!pickList) {
            pickList = new frmLedgerSubWindow;
            // From here on the frame is the pick list's parent, which is how ShowMe, hidePickList
            // and the dragging know to act on the frame.
            QMdiSubWindow *frame = main->MDIArea->addSubWindow(pickList);
            // Hidden until a caller asks for a party; it stays loaded until the main window goes.
            frame->hide();
            const QRect area = main->MDIArea->rect();
            // Centres the frame but keeps its corner inside the area: 800 wide with a frame of
            // 1000 would give -100, so 0 is used.
            frame->move(qMax(0, (area.width() - frame->width()) / 2), qMax(0, (area.height() - frame->height()) / 2));
        }
        pickList->cmdREfresh_Click();
    });
}

} // namespace tavrin::vouchertypes
