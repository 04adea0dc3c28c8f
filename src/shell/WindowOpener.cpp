/*
 * Opens record windows inside the main window, for a new entry or for an existing record.
 * OpenEntryWindow takes an action and a window name: a name in the master table goes to editMaster
 * or newMaster, the rest go by voucher type to openVoucher. These ask the right, find a factory
 * and fill a RecordWindowRequest, which OpenRecordWindow carries out: it picks or makes the
 * window, loads it and shows, hides or discards it. OpenRegisteredWindow brings in requests built
 * elsewhere. Open windows are recognised by objectName alone, so UnloadWindow clears that name
 * before the deferred deletion.
 */
#include "WindowOpener.h"

#include "AppContext.h"
#include "DocumentWindows.h"
#include "Registry.h"
#include "UserAction.h"
#include "VoucherTypeRows.h"
#include "WindowNames.h"
#include "frmMDIMain.h"
#include "frmUserGroups.h"
#include "frmUsers.h"
#include "helpers/WaitCursor.h"

#include "platform/ui/Messages.h"

#include <QMdiSubWindow>

#include <memory>
#include <stdexcept>

namespace tavrin::shell {

namespace {

// Picks the window to load. With made set, the window is new, has no parent yet and belongs to the
// caller; otherwise it is already a child of the main window and must not be deleted directly.
RecordWindow *windowFor(frmMDIMain &main, const RecordWindowRequest &request, bool &made)
{
    made = false;
    // The request's own choice comes first, then the rule registered for the class, then Shared.
    const WindowInstance instance = request.instance.value_or(
        windowInstance(request.className).value_or(WindowInstance::Shared));
    // New skips the search, so windows of the same name stay open side by side.
    if (instance != WindowInstance::New) {
        if (QWidget *open = SharedWindow(main, request.className)) {
            if (instance == WindowInstance::Shared) {
                if (auto *shared = qobject_cast<RecordWindow *>(open))
                    return shared;
            }
            // Reached for UnloadFirst, and also for Shared when the widget holding the name is not
            // a RecordWindow and so cannot be loaded.
            UnloadWindow(open);
        }
    }
    made = true;
    return request.make();
}

// Fills the window and returns its verdict: false means that LoadWindow refused.
bool load(RecordWindow &window, const RecordWindowRequest &request)
{
    const bool ready = request.voucher ? window.LoadWindow(*request.voucher)
                                       : window.LoadWindow(request.refID, request.editMode);
    // Set on every load, refused ones too, so a shared window does not keep handing records to an
    // earlier caller. If LoadWindow throws, this line is not reached and the old target stays.
    window.setHandBack(request.handBack);
    return ready;
}

void focusField(RecordWindow &window, const RecordWindowRequest &request)
{
    if (request.focusField.isEmpty())
        return;
    QWidget *field = window.findChild<QWidget *>(request.focusField);
    // isVisible is false for a control whose window is not on screen, so this has to run after the
    // window is shown. A name that matches no control leaves the focus where it is.
    if (field && field->isEnabled() && (!request.focusFieldMustBeVisible || field->isVisible()))
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace

void UnloadWindow(QWidget *window)
{
    window->setObjectName(QString());
    window->hide();
    // Inside the MDI area the parent is the subwindow frame. It has to go as well, or an empty
    // frame would remain.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        frame->hide();
        frame->deleteLater();
    }
    // Deleting the frame first also deletes the window as its child. Qt then drops the window's
    // own pending deletion, so the two requests do not clash; a window without a frame depends on
    // this one.
    window->deleteLater();
}

QWidget *SharedWindow(const frmMDIMain &main, const QString &className)
{
    // Discarded windows have an empty name until they are deleted, so an empty search name could
    // match one of them.
    if (className.isEmpty())
        return nullptr;
    // Where several windows share the name, as with WindowInstance::New, the first in the main
    // window's order is returned.
    for (QWidget *window : main.ChildWindows())
        if (window->objectName() == className)
            return window;
    return nullptr;
}

bool OpenRecordWindow(frmMDIMain &main, const RecordWindowRequest &request)
{
    WaitCursor hourglass;
    // The openers further down ask their rights themselves and leave rightsKey empty, so the user
    // is not asked twice.
    if (!request.rightsKey.isEmpty() && !CheckRight(request.right, request.rightsKey))
        return false;
    try {
        bool made = false;
        // Owns a newly made window until it is handed to the main window. If LoadWindow throws or
        // refuses before that, the window is deleted on the way out; a reused window is never held
        // here.
        std::unique_ptr<RecordWindow> fresh;
        RecordWindow *window = windowFor(main, request, made);
        if (made)
            fresh.reset(window);
        // Gives up ownership on the first call for a fresh window. The raw pointer stays usable
        // afterwards, since the main window then holds it.
        const auto show = [&] { main.AddChild(fresh ? fresh.release() : window); };
        // On this road the verdict of LoadWindow is ignored, and a window whose load throws stays
        // on screen, because ownership has already passed on.
        if (request.showBeforeLoad) {
            show();
            load(*window, request);
            // The focus goes where the loaded entry wants it, not where it was while empty.
            main.AddChild(window);
            focusField(*window, request);
            return true;
        }
        const bool ready = load(*window, request);
        if (ready || request.showWhenRefused) {
            show();
            // The second load needs the window on screen, and its verdict is not looked at.
            // AddChild follows again to bring the window forward after the reload.
            if (ready && request.loadAgainAfterShowing) {
                load(*window, request);
                main.AddChild(window);
            }
            focusField(*window, request);
        } else if (request.unloadWhenRefused) {
            // Only a reused window needs unloading here; a fresh one is deleted by its unique_ptr
            // when the block ends.
            if (!fresh)
                UnloadWindow(window);
        } else if (fresh) {
            // Left loaded and unshown, as a child of the main window that closes with it.
            main.AddChild(fresh.release())->hide();
        }
        return true;
    } catch (const std::exception &error) {
        ShowUserError(error);
        return false;
    }
}

// ---- The entry-window opener ---------------------------------------------------------------

namespace {

const QString ActionNew = QStringLiteral("New");
const QString ActionEdit = QStringLiteral("Edit");
const QString ActionDelete = QStringLiteral("Delete");

// What becomes of a master window whose LoadWindow refused an edit.
enum class EditRefused { KeptUnshown, Unloaded, ShownAnyway };

// Where "New" of a master leads.
enum class NewRoad {
    // Make or reuse the window and call its LoadWindow through OpenRecordWindow.
    Window,
    // The main window's own menu action, which goes on to the dispatcher.
    DayBookMenu,
    EmployeeMenu,
    // The window shown and focused as it is: it has no entry to prepare.
    ShowOnly,
};

struct MasterEntry
{
    const char *name;
    // May be empty when no road uses it, as for "Day Book": its edit takes the voucher path and
    // its "New" goes to the menu.
    const char *className;
    // "Edit" takes the voucher path, as for a name the table does not hold.
    bool editByVoucherPath = false;
    WindowInstance editInstance = WindowInstance::Shared;
    RightAction editRight = RightView;
    // Left null, it becomes an empty QString, and askRight then lets the edit through without
    // asking.
    const char *editRightsKey{};
    EditRefused editRefused = EditRefused::KeptUnshown;
    bool editLoadsAgain = false;
    NewRoad newRoad = NewRoad::Window;
    WindowInstance newInstance = WindowInstance::Shared;
    RightAction newRight = RightCreate;
    // As with the edit key, null asks nothing; "Bank Reconciliation" leaves it so.
    const char *newRightsKey{};
    // Shown before its LoadWindow (it is shown whatever LoadWindow says in any case).
    bool newShowsBeforeLoad = false;
};

constexpr WindowInstance UnloadFirst = WindowInstance::UnloadFirst;

// Masters by the name the edit window and the reports pass. Most of them are discarded and
// opened afresh each time; the rights keys are the groups window's, except "Student" and
// "Documents", which no group is offered, so that only administrators pass them.
const QList<MasterEntry> &masterEntries()
{
    // Built once and never changed, so the entry pointers that masterEntry returns stay valid.
    // Fields an entry does not name keep the defaults of MasterEntry: "Account Group", for
    // example, reuses its open window for both actions and keeps a refused edit unshown.
    static const QList<MasterEntry> entries{
        {.name = "User Group",
         .className = WindowUserGroups,
         .editInstance = UnloadFirst,
         .editRefused = EditRefused::Unloaded,
         .newRightsKey = "User Group",
         .newShowsBeforeLoad = true},
        {.name = "User",
         .className = WindowUsers,
         .editRefused = EditRefused::Unloaded,
         .newRightsKey = "User",
         .newShowsBeforeLoad = true},
        {.name = "SmsScheme",
         .className = WindowSmsScheme,
         .editInstance = UnloadFirst,
         .editRight = RightUpdate,
         .editRightsKey = "SmsScheme",
         .editRefused = EditRefused::ShownAnyway,
         .newInstance = UnloadFirst,
         .newRightsKey = "SmsScheme"},
        {.name = "Day Book",
         .className = "",
         .editByVoucherPath = true,
         .newRoad = NewRoad::DayBookMenu,
         .newRight = RightView,
         .newRightsKey = "Day Book"},
        {.name = "Student Category",
         .className = WindowStudentCategory,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Student Category"},
        {.name = "Admission",
         .className = WindowStudent,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Student"},
        {.name = "Document",
         .className = WindowDocuments,
         .editInstance = UnloadFirst,
         .editRightsKey = "Documents",
         .newInstance = UnloadFirst,
         .newRightsKey = "Document"},
        {.name = "Fees Head",
         .className = WindowFeeHead,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Fees Head"},
        {.name = "Fees Structure",
         .className = WindowFeeStructure,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Fees Structure"},
        {.name = "Concession Template",
         .className = WindowConcessionTemplate,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Concession Template"},
        {.name = "CourseCategory",
         .className = WindowCourseCategory,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "CourseCategory"},
        {.name = "Course",
         .className = WindowCourse,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Course"},
        {.name = "Semester",
         .className = WindowSemester,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Semester"},
        {.name = "Department",
         .className = WindowDepartment,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Department"},
        {.name = "Carrier",
         .className = WindowCarrier,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Carrier"},
        {.name = "Bus Route",
         .className = WindowBusRoute,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Bus Route"},
        {.name = "Bus Stop",
         .className = WindowBusStop,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Bus Stop"},
        {.name = "Subject",
         .className = WindowSubject,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Subject"},
        {.name = "Accredited University",
         .className = WindowUniversity,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Accredited University"},
        // Its view type 0 is the window's own default.
        {.name = "Ledger",
         .className = WindowLedger,
         .editInstance = UnloadFirst,
         .newInstance = UnloadFirst,
         .newRightsKey = "Ledger"},
        {.name = "Employee", .className = WindowEmployee, .newRoad = NewRoad::EmployeeMenu, .newRightsKey = "Employee"},
        {.name = "EmployeeCategory", .className = WindowEmployeeCategory, .newRightsKey = "EmployeeCategory"},
        {.name = "Question Classification",
         .className = WindowClassification,
         .newInstance = UnloadFirst,
         .newRightsKey = "Question Classification"},
        {.name = "Certificate Template",
         .className = WindowCertificateTemplate,
         .newInstance = UnloadFirst,
         .newRightsKey = "Certificate Template"},
        {.name = "Question", .className = WindowQuestion, .newInstance = UnloadFirst, .newRightsKey = "Question"},
        {.name = "Account Group", .className = WindowAccountGroup, .newRightsKey = "Account Group"},
        // Its tree is only laid out once it is on screen: the record is loaded again then.
        {.name = "CostCentre", .className = WindowCostCentre, .editLoadsAgain = true, .newRightsKey = "CostCentre"},
        // Not inheriting from another type is the window's own default.
        {.name = "VoucherType",
         .className = WindowVoucherType,
         .editInstance = WindowInstance::New,
         .newInstance = WindowInstance::New,
         .newRightsKey = "VoucherType"},
        {.name = "Bank Reconciliation",
         .className = WindowBankReconciliation,
         .editByVoucherPath = true,
         .newRoad = NewRoad::ShowOnly},
    };
    return entries;
}

const MasterEntry *masterEntry(const QString &name)
{
    // The match is exact, including case: "Fees Head" is found, while "fees head" would be treated
    // as a voucher window.
    for (const MasterEntry &entry : masterEntries())
        if (name == QLatin1String(entry.name))
            return &entry;
    return nullptr;
}

// An empty key asks nothing.
bool askRight(RightAction action, const QString &rightsKey)
{
    return rightsKey.isEmpty() || CheckRight(action, rightsKey);
}

// How to make a window of the class; empty, after telling the user, when this program has
// none. The shell's own two record windows need no registration.
RecordWindowFactory factoryOf(const QString &className)
{
    // The registry is asked first, so a registration for one of the two classes below takes
    // precedence over the built-in factory.
    if (RecordWindowFactory factory = recordWindowFactory(className))
        return factory;
    if (className == QLatin1String(WindowUsers))
        return [] { return new frmUsers; };
    if (className == QLatin1String(WindowUserGroups))
        return [] { return new frmUserGroups; };
    ui::MsgBox(NothingRegisteredText(className), ui::MsgInformation);
    return {};
}

// Opens the master's window on record refID. A class without a factory still returns true, as
// factoryOf has already told the user.
bool editMaster(frmMDIMain &main, const MasterEntry &entry, qint64 refID)
{
    if (!askRight(entry.editRight, entry.editRightsKey))
        return false;
    const QString className = QString::fromLatin1(entry.className);
    RecordWindowFactory make = factoryOf(className);
    if (!make)
        return true;
    RecordWindowRequest request{.className = className,
                                .make = std::move(make),
                                .instance = entry.editInstance,
                                .editMode = true,
                                .refID = refID};
    // EditRefused becomes two flags: KeptUnshown sets both false, Unloaded sets only this one,
    // ShownAnyway only the next. It must be assigned even for KeptUnshown, because the request's
    // default is true.
    request.unloadWhenRefused = entry.editRefused == EditRefused::Unloaded;
    request.showWhenRefused = entry.editRefused == EditRefused::ShownAnyway;
    request.loadAgainAfterShowing = entry.editLoadsAgain;
    return OpenRecordWindow(main, request);
}

// A window without an entry to prepare: the window of its kind, shown and brought forward.
bool showPlainWindow(frmMDIMain &main, const QString &className)
{
    // With no window to show, nothing happens and the answer is still true.
    if (QWidget *window = windowOfKind(className).window)
        main.AddChild(window);
    return true;
}

// Starts a new entry. The right is asked before the road is chosen, so it covers the menu roads
// too; what the menu action then does is not reported back, and the result is true.
bool newMaster(frmMDIMain &main, const MasterEntry &entry)
{
    if (!askRight(entry.newRight, entry.newRightsKey))
        return false;
    const QString className = QString::fromLatin1(entry.className);
    switch (entry.newRoad) {
    case NewRoad::DayBookMenu: main.mnuDayBookMaster_Click(); return true;
    case NewRoad::EmployeeMenu: main.mnuEmployee_Click(); return true;
    case NewRoad::ShowOnly: return showPlainWindow(main, className);
    case NewRoad::Window: break;
    }
    RecordWindowFactory make = factoryOf(className);
    if (!make)
        return true;
    // refID and editMode keep their defaults, so the window gets LoadWindow(0, false), which
    // stands for a new entry.
    RecordWindowRequest request{.className = className, .make = std::move(make), .instance = entry.newInstance};
    request.showBeforeLoad = entry.newShowsBeforeLoad;
    // Matters only when the window is loaded first; with showBeforeLoad, OpenRecordWindow returns
    // before it looks at this flag.
    request.showWhenRefused = true;
    return OpenRecordWindow(main, request);
}

// Opens a transaction window. The right is asked for the voucher type itself, while the window is
// chosen by the type's kind, parentId, so types derived from the same base share a window class.
bool openVoucher(frmMDIMain &main, bool edit, qint64 refID, qint64 vchTypeId, const VoucherTypeRow &type)
{
    if (!MayOpenDocuments(vchTypeId))
        return false;
    const DocumentWindow *row = DocumentWindowOf(type.parentId);
    // No window for this kind, or one this opener does not serve: nothing opens, and that does not
    // count as a failure.
    if (!row || !row->fromOpener)
        return true;
    const QString className = QString::fromLatin1(row->className);
    RecordWindowFactory make = factoryOf(className);
    if (!make)
        return true;

    // The table row turns type, kind, action and record into the load. Once it is stored in
    // request.voucher, load() calls the voucher form of LoadWindow and leaves the request's refID
    // and editMode unread.
    const RecordWindow::VoucherLoad load = row->load(type.name, vchTypeId, type.parentId, edit, refID);
    RecordWindowRequest request{.className = className,
                                .make = std::move(make),
                                .instance = edit ? row->edit : row->newEntry,
                                .editMode = edit,
                                .refID = load.refID};
    // A new entry the window refused is always closed; an edit as the row says.
    request.unloadWhenRefused = !edit || row->refusedEdit == DocumentWindow::Refused::Closed;
    request.voucher = load;
    request.focusField = row->focusField(edit);
    request.focusFieldMustBeVisible = true;
    return OpenRecordWindow(main, request);
}

// Checks the action and the selection, then sends the request to the master or the voucher road.
// Exceptions are left to OpenEntryWindow.
bool openEntry(const QString &action, qint64 vchTypeId, qint64 refID, const QString &windowName)
{
    // Keeps id 0, parentId 0 and an empty name when no type is given or its row is missing. Only
    // the voucher road reads it.
    VoucherTypeRow type;
    if (vchTypeId > 0) {
        if (const std::optional<VoucherTypeRow> row = ReadVoucherType(CompanyConnection(), vchTypeId))
            type = *row;
    }
    const bool edit = action == ActionEdit;
    // With refID 0, "Edit" of "Fees Head" says "Select a Fees Head to edit." and stops before any
    // right is asked.
    if ((edit || action == ActionDelete) && refID == 0) {
        ui::MsgBox(QStringLiteral("Select a ") + windowName + QStringLiteral(" to ") + action.toLower()
                       + QLatin1Char('.'),
                   ui::MsgInformation);
        return false;
    }
    // "Delete" with a record selected ends here, as does an unknown action: nothing opens and the
    // result is true.
    if (!edit && action != ActionNew)
        return true;

    frmMDIMain *main = MainWindow();
    if (!main)
        throw std::runtime_error("The main window is not open.");
    // The edits of "Day Book" and "Bank Reconciliation" fall through to the voucher road although
    // both names are in the table; their "New" is handled by newMaster.
    if (const MasterEntry *master = masterEntry(windowName); master && !(edit && master->editByVoucherPath))
        return edit ? editMaster(*main, *master, refID) : newMaster(*main, *master);
    return openVoucher(*main, edit, refID, vchTypeId, type);
}

} // namespace

void OpenRegisteredWindow(RecordWindowRequest request)
{
    frmMDIMain *main = MainWindow();
    // The class must be registered even when the request brings its own factory. The built-in
    // factories of factoryOf do not count here.
    if (!main || !hasRecordWindow(request.className)) {
        ui::MsgBox(NothingRegisteredText(request.className), ui::MsgInformation);
        return;
    }
    if (!request.make)
        request.make = recordWindowFactory(request.className);
    // The result is dropped: OpenRecordWindow has already shown the text of an error it caught.
    RunUserAction([&] { OpenRecordWindow(*main, request); });
}

bool OpenEntryWindow(const QString &strAction, bool, qint64 VchtypeID, qint64 refID, const QString &strWindowName,
                     const QString &)
{
    if (strAction.isEmpty())
        return true;
    // OpenRecordWindow handles its own errors; this catches those raised earlier, such as a failed
    // read of the voucher type or the main window not being open.
    try {
        return openEntry(strAction, VchtypeID, refID, strWindowName);
    } catch (const std::exception &error) {
        ShowUserError(error);
        return false;
    }
}

} // namespace tavrin::shell
