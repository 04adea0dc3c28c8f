/*
 * Builds and runs the start pane that lies behind the windows of the main window's MDI area: a
 * wallpaper, a picture with clickable spots, and a list through which the user walks the menus.
 * InitExplorer fills the shared explorer lists from the settings and the company's voucher types,
 * and ShowList copies one of them into the tree. Keys, double clicks and spots become a
 * NavigationRequest for FillListBox, which reaches the pane through the view registered in the
 * constructor. The size mode and the wallpaper are kept in the user settings. A session must be
 * active before the pane is built or shown, and one pane is kept at a time.
 */
#include "frmExplorer.h"

#include "AppContext.h"
#include "CashSummaryPanel.h"
#include "ErrorText.h"
#include "ExplorerLists.h"
#include "HotKeys.h"
#include "RecentList.h"
#include "Session.h"
#include "Registry.h"
#include "UserAction.h"
#include "WindowNames.h"
#include "frmMDIMain.h"
#include "helpers/ScreenHelpers.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

// Watches the pane without owning it: the MDI viewport is its parent and deletes it, after which
// this pointer reads null and Explorer() makes a new pane.
QPointer<frmExplorer> thePane;

const QString Settings = QStringLiteral("Settings");
const QString SizeKey = QStringLiteral("ERPExplorerSize");
// The wallpaper is stored under this fixed application name, while the size mode goes under
// SettingsAppName from the global settings.
const QString WallpaperApp = QStringLiteral("Tavrin2013");
const QString WallpaperKey = QStringLiteral("EXPLORERWALLPAPER");
const QString FullSize = QStringLiteral("FULL");
const QString SmallSize = QStringLiteral("SMALL");
const QString EmptyEntry = QStringLiteral("«[Empty]");
const QString EmptyKey = QStringLiteral("Nothing");
const QString RecentMark = QStringLiteral("«");

// Sizes in twips, as the pane's parts are laid out.
constexpr int SmallWidth = 14040;
// At 15 twips to the pixel the small pane comes to 936 by 622 pixels (14040 / 15 and 9330 / 15).
constexpr int SmallHeight = 9330;
constexpr int PictureWidth = 11800;
constexpr int PictureHeight = 8500;
constexpr int FrameWidth = 4700;
constexpr int FrameHeight = 5000;
constexpr int ListColumnWidth = 4500;

// What a spot on the picture asks the dispatcher for. The kind is sent in both number fields of
// the request, and 0 is used for entries that have none.
struct QuickLink
{
    const char *key;
    qint64 kind;
};
// Spot 6 starts the backup instead.
constexpr int BackupSpot = 6;
// The position in this table is the spot's index, so the order must follow the spots made in
// buildWindow and placed in placeParts. The empty key at position 6 is not sent, because
// lblMenu_Click tests for BackupSpot first.
constexpr QuickLink QuickLinks[] = {
    {"Recent", 0},       {"Masters", 0}, {"Transactions", 0}, {"Accounts", 0},   {"Reports", 0},
    {"Qel Search", 0},   {"", 0},        {"Admission", 0},    {"ExtraFree", 40}, {"FeeTransfer", 50},
    {"Fee Receipt", 24}, {"Logout", 0},  {"Exit", 0},
};

// Entries on which the edit-window shortcut has nothing to list.
const QStringList &notListedInEditWindow()
{
    // Compared with the whole trimmed caption, case included, so an entry here has to be spelled
    // exactly as the list shows it.
    static const QStringList texts{
        QStringLiteral("Change Password"),  QStringLiteral("Activity Monitor"),
        QStringLiteral("Logout"),           QStringLiteral("Exit"),
        QStringLiteral("Cheque Register"),  QStringLiteral("Stock History"),
        QStringLiteral("Item View"),        QStringLiteral("Customer View"),
        QStringLiteral("Supplier View"),    QStringLiteral("Budget"),
        QStringLiteral("Asset Register"),   QStringLiteral("Clear all Data"),
        QStringLiteral("Transaparent"),     QStringLiteral("Backup Database"),
        QStringLiteral("Restore Database"), QStringLiteral("Calculator"),
    };
    return texts;
}

int px(double twips)
{
    return TwipsToPixels(twips);
}

// The leading whole number of a text ("24Key" gives 24), 0 when it starts otherwise.
qint64 leadingNumber(const QString &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    // No leading digits leaves an empty text, and a number too large for 64 bits fails to convert;
    // both give 0, the same value editWindowShortcut passes for entries without a type id.
    return text.left(digits).toLongLong();
}

QString wallpaperKey()
{
    // The user name is part of the key, so each user has a wallpaper of their own. It is read at
    // the moment of the call, which means loading and saving follow whoever is logged in then.
    return WallpaperKey + globalSettings().UserName;
}

QString defaultWallpaper()
{
    return sys::programFolder() + QStringLiteral("/Graphics/QeleXPLORER.jpg");
}

// Hands out a pointer into the shared lists, not a copy, so a rebuild by InitExplorer is seen by
// the next ShowList. The switch has no default, which lets the compiler warn about an enumerator
// left out; a value outside the enumeration gives null, and ShowList then does nothing.
const QStringList *slotsOf(ExplorerView::List list)
{
    const ExplorerLists &lists = explorerLists();
    switch (list) {
    case ExplorerView::List::Main: return &lists.main;
    case ExplorerView::List::Settings: return &lists.settings;
    case ExplorerView::List::Masters: return &lists.masters;
    case ExplorerView::List::Bus: return &lists.bus;
    case ExplorerView::List::Fees: return &lists.fees;
    case ExplorerView::List::Student: return &lists.student;
    case ExplorerView::List::CourseGroup: return &lists.courseGroup;
    case ExplorerView::List::AllMasters: return &lists.allMasters;
    case ExplorerView::List::Transactions: return &lists.transactions;
    case ExplorerView::List::Analysis: return &lists.analysis;
    case ExplorerView::List::Accounts: return &lists.accounts;
    case ExplorerView::List::Reports: return &lists.reports;
    case ExplorerView::List::UserAdmin: return &lists.userAdmin;
    case ExplorerView::List::Tools: return &lists.tools;
    case ExplorerView::List::Recent: return &recentLists().captions;
    }
    return nullptr;
}

// The viewport is where the MDI area keeps its subwindows, so a pane parented here is their
// sibling and lower() can put it beneath them. The constructor also relies on this when it takes
// the parent's parent to be the QMdiArea.
QWidget *clientArea(frmMDIMain &main)
{
    return main.MDIArea->viewport();
}

} // namespace

frmExplorer::frmExplorer(QWidget *parent)
    : QWidget(parent)
    , ImgStrech(new QLabel(this))
    , imgExplorer(new QLabel(this))
    , Frame1(new QFrame(this))
    , lsvExplorer(new QTreeWidget(Frame1))
    , lblDate(new QLabel(this))
    , cmdResize(new QPushButton(this))
    , CashSummary(new CashSummaryPanel(this))
{
    // The parts have to be named, wired and stacked before anything below fills, shows or resizes
    // the pane.
    buildWindow();
    // The settings were read before the pane was made, so the summary takes its state here.
    CashSummary->ShowTansactionView(globalSettings().ShowTransactionGadget);
    // From here on the navigation code can reach this pane as the current view; the destructor
    // takes the registration back.
    setExplorerView(this);
    // The pane is in no layout, so it follows the size of the MDI area by watching the parent's
    // resize events in eventFilter.
    if (parent)
        parent->installEventFilter(this);
    // When the last open window closes the keyboard comes back to the list; nothing else
    // in the main window would take it, and the user's next keys would go nowhere.
    if (auto *area = qobject_cast<QMdiArea *>(parent ? parent->parentWidget() : nullptr)) {
        // The signal carries null when no subwindow is active, which also happens when the
        // application itself loses activation. Hence the test for an active main window, and the
        // search below for a window that is still open.
        connect(area, &QMdiArea::subWindowActivated, this, [this, area](QMdiSubWindow *active) {
            if (active || !isVisible() || !area->window()->isActiveWindow())
                return;
            // One visible frame that is not minimized is enough to leave the focus alone.
            for (const QMdiSubWindow *frame : area->subWindowList())
                if (frame->isVisible() && !frame->isMinimized())
                    return;
            FocusList();
        });
    }
    // The signal covers the whole application, so moves between the pane's own widgets are
    // filtered out. Focus coming from nowhere (old is null) counts as coming from outside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const bool fromOutside = !old || (old != this && !isAncestorOf(old));
        if (now && (now == this || isAncestorOf(now)) && fromOutside)
            bringOthersForward();
    });

    // Loading: centred, today's date, the user's wallpaper, and the stored size where the
    // installation keeps the sizeable pane.
    lblDate->setText(QLocale::c().toString(sys::today(), QStringLiteral("dd-MMM-yyyy")));
    loadWallpaper();
    // Without this file the stored size is not read and m_sizeMode keeps the value it started
    // with.
    if (QFileInfo::exists(sys::programFolder() + QStringLiteral("/Resources/classic.swf")))
        m_sizeMode = sys::GetSetting(globalSettings().SettingsAppName, Settings, SizeKey, FullSize);
    ResizeWindow(m_sizeMode);
}

frmExplorer::~frmExplorer()
{
    // A pane that is no longer the registered view must not clear the registration of another one.
    if (explorerView() == this)
        setExplorerView(nullptr);
}

// Creates no geometry beyond fixed sizes; positions are set by placeParts each time the pane is
// resized.
void frmExplorer::buildWindow()
{
    setObjectName(QString::fromLatin1(WindowExplorer));
    setWindowTitle(QStringLiteral("Explorer"));
    setAutoFillBackground(true);

    ImgStrech->setObjectName(QStringLiteral("ImgStrech"));
    ImgStrech->setScaledContents(true);
    // A QLabel has no double-click signal, so the wallpaper chooser is reached through the event
    // filter.
    ImgStrech->installEventFilter(this);

    imgExplorer->setObjectName(QStringLiteral("imgExplorer"));
    imgExplorer->setFixedSize(px(PictureWidth), px(PictureHeight));
    imgExplorer->setScaledContents(true);
    // The count must match QuickLinks and the 5 + 8 positions in placeParts, which index lblMenu
    // without a check.
    for (int index = 0; index < 13; ++index) {
        auto *spot = new QPushButton(imgExplorer);
        spot->setObjectName(QStringLiteral("lblMenu_%1").arg(index));
        spot->setFlat(true);
        // A spot that took the focus would pull it from the list and, coming from another window,
        // would set off bringOthersForward through focusChanged.
        spot->setFocusPolicy(Qt::NoFocus);
        spot->setCursor(Qt::PointingHandCursor);
        spot->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        connect(spot, &QPushButton::clicked, this, [this, index] { lblMenu_Click(index); });
        lblMenu.append(spot);
    }

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFixedSize(px(FrameWidth), px(FrameHeight));
    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(lsvExplorer);
    lsvExplorer->setObjectName(QStringLiteral("lsvExplorer"));
    lsvExplorer->setColumnCount(1);
    lsvExplorer->setHeaderHidden(true);
    lsvExplorer->setRootIsDecorated(false);
    lsvExplorer->setColumnWidth(0, px(ListColumnWidth));
    lsvExplorer->setProperty("tag", QStringLiteral("False"));
    lsvExplorer->installEventFilter(this);
    // Double-clicking "Transactions" asks for the next list as a voucher list; for other entries
    // the flag is false.
    connect(lsvExplorer, &QTreeWidget::itemDoubleClicked, this,
            [this] { forward(SelectedText() == QLatin1String("Transactions")); });

    lblDate->setObjectName(QStringLiteral("lblDate"));
    cmdResize->setObjectName(QStringLiteral("cmdResize"));
    cmdResize->setFocusPolicy(Qt::NoFocus);
    cmdResize->setFixedSize(24, 24);
    cmdResize->setToolTip(QStringLiteral("Resize"));
    connect(cmdResize, &QPushButton::clicked, this, [this] { cmdResize_Click(); });

    ImgStrech->lower();
    cmdResize->raise();
}

// ---- Lists ---------------------------------------------------------------------------------

void frmExplorer::AddToListBox(const QStringList &strMenu, int iSelIndex, bool blnTransmenu, bool blNRECENT)
{
    // The tag is the pane's record of which sort of list is shown and is what ShowsVoucherList
    // reads. It is set before the list is filled, and corrected below for the recent list.
    lsvExplorer->setProperty("tag", blnTransmenu ? QStringLiteral("True") : QStringLiteral("False"));
    lsvExplorer->clear();
    lsvExplorer->setColumnWidth(0, px(ListColumnWidth));
    // The ids run parallel to the slots of the list being shown, so the id for an entry is found
    // at the entry's own slot number.
    const QStringList &ids = blnTransmenu ? explorerLists().transactionIds : recentLists().ids;
    QStringList keys;
    // The last slot is not read: a list of 5 slots shows 4 entries at most. Empty slots are
    // skipped without closing the gap, so slot still points at the right id.
    for (qsizetype slot = 0; slot + 1 < strMenu.size(); ++slot) {
        const QString entry = strMenu.at(slot);
        if (entry.isEmpty())
            continue;
        // Only voucher and recent entries carry an id. value() gives an empty text where the id
        // list is shorter than the captions, instead of reading past its end.
        const QString key = ExplorerEntryKey(entry, (blnTransmenu || blNRECENT) ? ids.value(slot) : QString(),
                                             blnTransmenu, blNRECENT);
        // A key already present is passed over: each entry is found by its key.
        if (keys.contains(key))
            continue;
        keys.append(key);
        auto *item = new QTreeWidgetItem(lsvExplorer, {TrimBlanks(entry)});
        item->setData(0, Qt::UserRole, key);
    }
    // The recent list counts as a voucher list too, although its keys were built with blnTransmenu
    // as passed in.
    if (blNRECENT)
        lsvExplorer->setProperty("tag", QStringLiteral("True"));
    if (lsvExplorer->topLevelItemCount() > 0) {
        // An index outside the list gives null here, and the first row is chosen instead.
        QTreeWidgetItem *picked = lsvExplorer->topLevelItem(iSelIndex);
        lsvExplorer->setCurrentItem(picked ? picked : lsvExplorer->topLevelItem(0));
    } else {
        // An empty list still gets one row with a key of its own, so there is a current item after
        // every fill, and ShowExplorer can take a row count of 0 to mean that nothing was filled
        // yet.
        auto *item = new QTreeWidgetItem(lsvExplorer, {EmptyEntry});
        item->setData(0, Qt::UserRole, EmptyKey);
        lsvExplorer->setCurrentItem(item);
    }
    FocusList();
}

void frmExplorer::ShowList(List list, const QString &selected)
{
    const QStringList *slots = slotsOf(list);
    if (!slots)
        return;
    // The position is looked up among the shown entries because AddToListBox expects a row, not a
    // slot. A text that is not found gives -1, which qMax turns into the first row.
    const int index = int(ShownEntries(*slots).indexOf(TrimBlanks(selected)));
    AddToListBox(*slots, qMax(index, 0), list == List::Transactions, list == List::Recent);
}

QString frmExplorer::SelectedText() const
{
    const QTreeWidgetItem *item = lsvExplorer->currentItem();
    return item ? TrimBlanks(item->text(0)) : QString();
}

QString frmExplorer::SelectedKey() const
{
    const QTreeWidgetItem *item = lsvExplorer->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

bool frmExplorer::ShowsVoucherList() const
{
    // True for the transactions list and the recent list, as AddToListBox leaves the tag.
    return lsvExplorer->property("tag").toString() == QLatin1String("True");
}

void frmExplorer::FocusList()
{
    // A list that is hidden or disabled is passed over, so filling it behind the scenes does not
    // move the focus.
    if (lsvExplorer->isEnabled() && lsvExplorer->isVisible())
        lsvExplorer->setFocus(Qt::OtherFocusReason);
}

// ---- Keys and mouse ------------------------------------------------------------------------

void frmExplorer::forward(bool transMenu)
{
    // The first flag is the direction, true for forward and false in back(). The key is empty and
    // the kind 0 because no entry is named here, unlike in lblMenu_Click.
    FillListBox(NavigationRequest{true, true, QString(), 0, transMenu, 0});
}

void frmExplorer::back()
{
    FillListBox(NavigationRequest{false, true, QString(), 0, false, 0});
}

void frmExplorer::cmdNewEditBack_Click(int Index)
{
    // 0 goes forward, 1 goes back and 2 opens the edit window on the selected entry; other indexes
    // are ignored.
    switch (Index) {
    case 0: forward(); break;
    case 1: back(); break;
    case 2: editWindowShortcut(); break;
    default: break;
    }
}

bool frmExplorer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == lsvExplorer) {
        // The window sees the key first and leaves it to the list, on whatever list the
        // window's own step left shown.
        const auto *key = static_cast<QKeyEvent *>(event);
        // The order matters because the first step can change the list that the second one looks
        // at. A plain Esc calls back() in windowKey, and listKey then judges the new selection: on
        // "Exit" it stops, otherwise it goes back once more. Backspace is handled by listKey
        // alone. Returning false lets the tree handle the key as well, so arrows still move the
        // selection.
        windowKey(key);
        listKey(key);
        return false;
    }
    if (watched == ImgStrech && event->type() == QEvent::MouseButtonDblClick) {
        chooseWallpaper();
        return true;
    }
    // In small mode the pane stays where it is when the area changes size; in other modes it is
    // stretched to fill it again.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_sizeMode != SmallSize)
        ResizeWindow(m_sizeMode);
    return QWidget::eventFilter(watched, event);
}

void frmExplorer::windowKey(const QKeyEvent *event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (!shift) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: forward(); break;
        case Qt::Key_F2: editWindowShortcut(); break;
        case Qt::Key_Escape: back(); break;
        default: break;
        }
    }
    // Runs for each key press, Shift included, and after the fixed keys above, so a shortcut for a
    // voucher type may use any modifier.
    VchTypeShortKey(event->key(), event->modifiers());
}

void frmExplorer::listKey(const QKeyEvent *event)
{
    if (event->modifiers().testFlag(Qt::ShiftModifier))
        return;
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Backspace)
        return;
    // Going back from "Exit" is the window's to decide: its Esc closes the main window.
    if (SelectedText() == QLatin1String("Exit"))
        return;
    back();
}

void frmExplorer::editWindowShortcut()
{
    RunUserAction([this] {
        const QString text = SelectedText();
        if (text.isEmpty() || notListedInEditWindow().contains(text))
            return;
        // Captions carry their rank as a prefix: a bullet, two no-break spaces and a bullet for a
        // child, or « for a recent entry. The prefix is cut off before the name is passed on. A
        // recent entry also needs its type id, taken from its key: "«Receipt" with the key "24Key"
        // becomes DisplayEditData("Receipt", 24). The child test depends on SelectedText leaving
        // the leading no-break spaces in place.
        const QString childMark = QString(2, NoBreakSpace) + Bullet;
        if (text.startsWith(Bullet))
            DisplayEditData(TrimBlanks(text.mid(1)), 0);
        else if (text.startsWith(childMark))
            DisplayEditData(TrimBlanks(text.mid(childMark.size())), 0);
        else if (text.startsWith(RecentMark))
            DisplayEditData(TrimBlanks(text.mid(RecentMark.size())), leadingNumber(SelectedKey()));
        else
            DisplayEditData(text, 0);
    });
}

void frmExplorer::lblMenu_Click(int index)
{
    if (index < 0 || index >= int(std::size(QuickLinks)))
        return;
    // The spots are shortcuts: the dispatcher tells its own failures; anything else that goes
    // wrong behind one is told here, and the pane stays as it is.
    RunUserAction([index] {
        // Tested before the table is used, since this spot calls the main window directly and
        // sends no request.
        if (index == BackupSpot) {
            if (frmMDIMain *main = MainWindow())
                main->mnurunbackupZ_Click();
            return;
        }
        const QuickLink &link = QuickLinks[index];
        // Spot 10, for example, sends the key "Fee Receipt" with 24 in both number fields. The
        // lambda holds only the index, so nothing here touches the pane once the dispatcher has
        // run.
        FillListBox(NavigationRequest{true, true, QString::fromUtf8(link.key), link.kind, false, link.kind});
    });
}

// Only when the user comes to the pane from elsewhere: the open windows come forward, so
// the pane never covers one.
void frmExplorer::bringOthersForward()
{
    frmMDIMain *main = MainWindow();
    if (!main || m_bringingForward)
        return;
    // Setting the focus below raises focusChanged again while this routine is still at work; the
    // flag turns such a nested call away.
    m_bringingForward = true;
    RunUserAction([main] {
        bool any = false;
        for (QWidget *window : main->ChildWindows()) {
            if (window->objectName() == QLatin1String(WindowLedgerSubWindow))
                continue;
            if (!window->isEnabled() || !window->isVisible())
                continue;
            // A child window hosted in the MDI area has its frame as parent and is activated
            // through it; one without a frame just gets the focus.
            if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
                main->MDIArea->setActiveSubWindow(frame);
            // The box the window last had in focus, so what the user types lands there.
            QWidget *field = window->focusWidget();
            (field && window->isAncestorOf(field) ? field : window)->setFocus(Qt::OtherFocusReason);
            any = true;
        }
        // The windows are rearranged once, after all have been activated, and not at all when none
        // qualified.
        if (any)
            main->mnuCacade_Click();
    });
    m_bringingForward = false;
}

// ---- Size ----------------------------------------------------------------------------------

void frmExplorer::ResizeWindow(const QString &Mode)
{
    QWidget *area = parentWidget();
    // Without a parent the small size stands in for the area, so the pane still gets a usable
    // geometry.
    const QSize client = area ? area->size() : QSize(px(SmallWidth), px(SmallHeight));
    hide();
    if (Mode == SmallSize) {
        const QSize small(px(SmallWidth), px(SmallHeight));
        // Centred, then moved 50 twips to the left. At 15 twips to the pixel, in an area of 1236
        // by 822, x is (1236 - 936) / 2 - 3 = 147 and y is (822 - 622) / 2 = 100.
        setGeometry((client.width() - small.width()) / 2 - px(50), (client.height() - small.height()) / 2,
                    small.width(), small.height());
    } else {
        setGeometry(0, 0, client.width(), client.height());
    }
    show();
    // Has to come after show(), so that the pane ends up under the open subwindows, its siblings
    // in the viewport.
    lower();
}

void frmExplorer::cmdResize_Click()
{
    // Anything other than FULL switches to FULL, so an unknown stored value is put right by the
    // first click.
    m_sizeMode = m_sizeMode == FullSize ? SmallSize : FullSize;
    ResizeWindow(m_sizeMode);
    storeSizeMode();
}

void frmExplorer::storeSizeMode() const
{
    sys::SaveSetting(globalSettings().SettingsAppName, Settings, SizeKey, m_sizeMode);
}

void frmExplorer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void frmExplorer::placeParts()
{
    const int w = width();
    const int h = height();
    ImgStrech->setGeometry(0, 0, w, h);
    imgExplorer->move((w - imgExplorer->width()) / 2, (h - imgExplorer->height()) / 2);
    // The frame sits 900 twips above the middle, half of the 1800 taken off. With h = 622, a frame
    // 333 high and 1800 twips = 120 pixels, y is (622 - 333 - 120) / 2 = 84. The date and the cash
    // summary are placed from the frame's new position, so it must be moved first.
    Frame1->move((w - Frame1->width()) / 2, (h - Frame1->height() - px(1800)) / 2);
    cmdResize->move(w - cmdResize->width() - px(50), 0);
    lblDate->adjustSize();
    lblDate->move(Frame1->geometry().right() + px(2500), Frame1->y() - px(1250));
    CashSummary->adjustSize();
    CashSummary->move(Frame1->geometry().right() + px(300), Frame1->y());
    // Spots 0 to 4 along the top of the picture, 5 to 12 along its bottom.
    static constexpr int TopLefts[] = {1550, 3300, 5050, 6800, 8550};
    static constexpr int BottomLefts[] = {70, 1550, 3080, 4560, 6150, 7700, 9200, 10680};
    // These positions are relative to the picture, which is the spots' parent, so the spots move
    // along with it.
    for (int index = 0; index < 5; ++index)
        lblMenu.at(index)->setGeometry(px(TopLefts[index]), px(100), px(1500), px(500));
    for (int index = 0; index < 8; ++index)
        lblMenu.at(index + 5)->setGeometry(px(BottomLefts[index]), px(7400), px(1000), px(1000));
    // The frame goes up first and the resize button last, which keeps the button on top where the
    // parts overlap in a small pane.
    Frame1->raise();
    CashSummary->raise();
    lblDate->raise();
    cmdResize->raise();
}

void frmExplorer::closeEvent(QCloseEvent *event)
{
    storeSizeMode();
    QWidget::closeEvent(event);
}

// ---- Wallpaper -----------------------------------------------------------------------------

void frmExplorer::showWallpaper(const QString &path)
{
    // A path that is empty or cannot be read gives a null pixmap, and the label is then cleared.
    const QPixmap picture(path);
    ImgStrech->setPixmap(picture);
    if (picture.isNull())
        ImgStrech->clear();
}

void frmExplorer::loadWallpaper()
{
    m_wallpaper = sys::GetSetting(WallpaperApp, Settings, wallpaperKey(), defaultWallpaper());
    showWallpaper(m_wallpaper);
}

void frmExplorer::chooseWallpaper()
{
    // Only the file name of the present wallpaper is kept; the dialog opens in the program's
    // Graphics folder even if the picture came from elsewhere.
    const QString fileName = m_wallpaper.isEmpty() ? QStringLiteral("Tavrin.jpg") : QFileInfo(m_wallpaper).fileName();
    const std::optional<QString> chosen = ui::dialogs().openFileName(
        QStringLiteral("Choose Tavrin Background"), sys::programFolder() + QStringLiteral("/Graphics/") + fileName,
        QStringLiteral("JPEG Files Format (*.jpg *.jpeg);;Bitmap Files (*.bmp);;"
                       "Graphics Interchange Format (*.gif)"));
    // Cancelling, or a picture that will not load, takes the wallpaper away.
    m_wallpaper = chosen && !QPixmap(*chosen).isNull() ? *chosen : QString();
    showWallpaper(m_wallpaper);
    // Saved in every case, so taking the wallpaper away by cancelling is stored as an empty path.
    sys::SaveSetting(WallpaperApp, Settings, wallpaperKey(), m_wallpaper);
}

// ---- The one pane, and the routines others call by name -------------------------------------

frmExplorer *Explorer()
{
    // The pane is made on first use, and again after its parent has deleted it. Callers must allow
    // for null, which is returned while there is no main window to hold it.
    if (thePane)
        return thePane;
    frmMDIMain *main = MainWindow();
    if (!main)
        return nullptr;
    thePane = new frmExplorer(clientArea(*main));
    return thePane;
}

namespace {

void showMainWindowMenus(frmMDIMain *main, const QList<MenuSwitch> &switches)
{
    if (!main)
        return;
    // Menus the main window does not have are passed over.
    for (const MenuSwitch &entry : switches)
        if (QAction *item = main->MenuItem(entry.menu))
            item->setVisible(entry.visible);
}

void setAccountsReportsVisible(frmMDIMain *main, bool visible)
{
    if (!main)
        return;
    if (QAction *item = main->MenuItem(QStringLiteral("mnuAccounts")))
        item->setVisible(visible);
}

// Pending window events go through while the voucher types are read, the user's own input
// excepted: a click meanwhile must not start something on a half-built list.
void letWindowsPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Fills the shared lists in stages. What is assigned before the voucher types are read survives a
// failure of that reading; the transactions and the lists assigned after it then stay empty.
void buildExplorer()
{
    frmMDIMain *main = MainWindow();
    const GlobalSettings &settings = globalSettings();
    ExplorerLists &lists = explorerLists();
    // Emptied in place, so entries of a company opened earlier do not remain and pointers handed
    // out by slotsOf stay valid.
    lists = ExplorerLists{};
    // Called for its effect: the pane must exist before the requests that show a list in it.
    Explorer();

    // Hidden first and shown again below only if a voucher type calls for it, so the state from an
    // earlier build does not linger.
    setAccountsReportsVisible(main, false);
    const int voucherTypeRows = VoucherTypeRowCount(CompanyConnection());

    const ExplorerLists fixed = FixedExplorerLists(settings);
    lists.main = fixed.main;
    lists.settings = fixed.settings;
    lists.masters = fixed.masters;
    lists.fees = fixed.fees;
    lists.courseGroup = fixed.courseGroup;
    lists.student = fixed.student;
    lists.bus = fixed.bus;
    lists.allMasters = fixed.allMasters;
    showMainWindowMenus(main, MasterMenuSwitches(settings));

    const QList<ListedVoucherType> types = ListedVoucherTypes(CompanyConnection(), settings, letWindowsPaint);
    FillTransactionsList(lists, voucherTypeRows, types);
    if (main) {
        QList<QPair<QString, QString>> items;
        bool accounts = false;
        const auto align = [main](const QString &text) { return main->AligntextWidth(text, 2250, 3); };
        for (const ListedVoucherType &type : types) {
            items.append(VoucherTypeMenuItem(type, align));
            // Child types are left out of this decision; one top-level type whose parentId
            // qualifies is enough.
            accounts = accounts || (!type.child && ShowsAccountsReports(type.parentId));
        }
        main->LoadVoucherTypeMenu(items);
        if (accounts)
            setAccountsReportsVisible(main, true);
    }

    lists.analysis = fixed.analysis;
    lists.accounts = fixed.accounts;
    lists.reports = fixed.reports;
    lists.userAdmin = fixed.userAdmin;
    lists.tools = fixed.tools;

    LoadHotKeyTable(CompanyConnection());

    if (settings.StartWithRecent)
        FillListBox(NavigationRequest{true, true, QStringLiteral("Recent"), 0, false, 0});
}

} // namespace

// Rebuilds the lists, the menus and the hot key table for the session's company, and may be called
// repeatedly. Exceptions derived from std::exception are shown to the user and go no further.
void InitExplorer()
{
    // With nobody logged in (closing the windows at a login to another company) there is
    // nothing to list; that login builds the pane again when it completes.
    if (!SessionActive())
        return;
    // A failure ends the build where it stands: the lists not yet filled stay empty.
    try {
        buildExplorer();
    } catch (const std::exception &error) {
        ShowUserError(error, ui::MsgCritical);
    }
}

// Brings up the existing pane, or a new one, without rebuilding the lists. A list already on
// display is kept with its selection; an unfilled one starts on "Settings", or on its first row if
// it has no such entry. The pane is lowered again after show() so it does not cover open windows.
void ShowExplorer()
{
    if (!SessionActive())
        return;
    frmExplorer *pane = Explorer();
    if (!pane)
        return;
    if (pane->lsvExplorer->topLevelItemCount() == 0)
        pane->ShowList(globalSettings().StartWithRecent ? ExplorerView::List::Recent : ExplorerView::List::Main,
                       QStringLiteral("Settings"));
    pane->show();
    pane->lower();
    pane->FocusList();
}

// Puts the routines in the registry under their action names, so callers can run them without
// knowing the pane's class. It must run before any of these names is used.
void registerExplorer()
{
    registerAction(QString::fromLatin1(ActionInitExplorer), [] { InitExplorer(); });
    registerAction(QString::fromLatin1(ActionShowExplorer), [] { ShowExplorer(); });
    registerAction(QString::fromLatin1(ActionShowRecentList), [] {
        FillListBox(NavigationRequest{true, true, QStringLiteral("Recent"), 0, false, 0});
    });
}

} // namespace tavrin::shell
