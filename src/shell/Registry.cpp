/*
 * Keeps routines and window factories by name, and single hooks for the larger services, in one
 * object shared by the whole program. Setters fill it, and a second registration is refused until
 * an empty one has cleared the first. The calling functions look up a handler, copy it and then
 * run it, so a handler may change the registry while it runs. windowOfKind also remembers the
 * windows it made, which lets a later request reuse or discard the open one. clearRegistry puts
 * everything back to the unregistered state except the list of clearers.
 */
#include "Registry.h"

#include "ExplorerView.h"
#include "PickLists.h"
#include "WindowNames.h"
#include "WindowOpener.h"
#include "frmMDIMain.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include <cstdlib>
#include <utility>
#include <vector>

namespace tavrin::shell {

namespace {

// A factory together with the rule for reusing its windows. It serves both plain windows and
// record windows, which differ only in the factory's type.
template <typename Factory>
struct WindowKind
{
    Factory make;
    WindowInstance instance = WindowInstance::Shared;
};

struct Registry
{
    QHash<QString, Action> actions;
    QHash<QString, WindowKind<WindowFactory>> windows;
    QHash<QString, WindowKind<RecordWindowFactory>> recordWindows;
    // The last window windowOfKind made of each kind, found again while it lives and keeps the
    // kind's name: one made before the main window opened, or shown outside it, is no child of it.
    QHash<QString, QPointer<QWidget>> made;
    NavigationHandler navigation;
    EditWindowHandler editWindow;
    MasterDeleter masterDeleter;
    StatementOpener statementOpener;
    FirstRunDatabases firstRunDatabases;
    ServerRecovery serverRecovery;
    TransactionViewHandler transactionView;
    VoucherFileImporter voucherImporter;
    VoucherFileExporter voucherExporter;
    SchemeSmsSender smsSender;
    // Whether the user has been told that no SMS sender is registered.
    bool smsMissingTold = false;
    // Not owned, and a plain pointer: unlike the entries of made, it does not turn null when the
    // view is destroyed. setExplorerView(nullptr) resets it.
    ExplorerView *explorer = nullptr;
    std::function<void()> programEnd;
    // Set only by EndProgram's default path; a program-end handler leaves it false.
    bool ending = false;
};

Registry &registry()
{
    // Built on the first call, so registrations made from static initialisers in other source
    // files find it ready.
    static Registry instance;
    return instance;
}

// Held apart from Registry because clearRegistry runs these and must not drop them.
std::vector<std::function<void()>> &registryClearers()
{
    static std::vector<std::function<void()>> clearers;
    return clearers;
}

void sayNothingRegistered(const QString &name)
{
    ui::MsgBox(NothingRegisteredText(name), ui::MsgInformation);
}

// Sets a hook; one already set is never replaced by another.
template <typename Handler>
void setOnce(Handler &slot, Handler handler, const char *name)
{
    // Only a filled slot meeting a filled handler is refused. An empty handler passes and clears
    // the slot, so replacing a hook takes two calls: first an empty one, then the new one. The
    // name serves only the error text.
    if (slot && handler)
        throw DuplicateRegistration(QString::fromLatin1(name));
    slot = std::move(handler);
}

template <typename Table, typename Value>
void insertOnce(Table &table, const QString &name, Value value)
{
    // Clearing comes before the duplicate check, since a name being cleared is normally in the
    // table.
    if (!value) {
        table.remove(name);
        return;
    }
    if (table.contains(name))
        throw DuplicateRegistration(name);
    table.insert(name, std::move(value));
}

// A window name is one kind: taken as a window or as a record window, it is taken for both.
template <typename Factory>
void insertKind(QHash<QString, WindowKind<Factory>> &table, const QString &name, Factory make, WindowInstance instance)
{
    // Removes the name from this table only; an empty record window factory does not unregister a
    // plain window of the same name.
    if (!make) {
        table.remove(name);
        return;
    }
    const Registry &r = registry();
    // Both tables are checked, whichever one is being filled: "frmEditWindow" registered as a
    // window cannot be registered again as a record window. windowInstance relies on this to give
    // one answer for a name.
    if (r.windows.contains(name) || r.recordWindows.contains(name))
        throw DuplicateRegistration(name);
    table.insert(name, {std::move(make), instance});
}

} // namespace

DuplicateRegistration::DuplicateRegistration(const QString &name)
    : std::logic_error(QStringLiteral("\"%1\" is registered twice.").arg(name).toStdString())
{}

QString NothingRegisteredText(const QString &name)
{
    return QStringLiteral("Nothing is registered for \"%1\" in this version of the program.").arg(name);
}

void registerAction(const QString &name, Action action)
{
    insertOnce(registry().actions, name, std::move(action));
}

bool hasAction(const QString &name)
{
    return registry().actions.contains(name);
}

bool runAction(const QString &name, bool quiet)
{
    // A copy, so a routine that registers again while running cannot pull itself away.
    const Action action = registry().actions.value(name);
    // value() gives an empty function for an unknown name, so this one test covers the missing
    // routine.
    if (!action) {
        if (!quiet)
            sayNothingRegistered(name);
        return false;
    }
    action();
    // True means that the routine ran, not that it achieved anything; an exception from it passes
    // to the caller.
    return true;
}

void registerWindow(const QString &name, WindowFactory factory, WindowInstance instance)
{
    insertKind(registry().windows, name, std::move(factory), instance);
}

// Looks at plain windows only; a name registered as a record window gives false here.
bool hasWindow(const QString &name)
{
    return registry().windows.contains(name);
}

QWidget *createRegisteredWindow(const QString &name)
{
    // The window made here is not entered in made, so openWindowOfKind can find it only as a child
    // of the main window.
    const WindowFactory factory = registry().windows.value(name).make;
    if (!factory) {
        sayNothingRegistered(name);
        return nullptr;
    }
    return factory();
}

// The one made last while it keeps the name (an unloaded window loses it), else the main
// window's child of that name.
QWidget *openWindowOfKind(const QString &name)
{
    // The QPointer turns null when its window is destroyed, and value() gives a null one for a
    // kind never made, so both cases go on to the main window.
    if (QWidget *made = registry().made.value(name); made && made->objectName() == name)
        return made;
    if (const frmMDIMain *main = MainWindow())
        return SharedWindow(*main, name);
    return nullptr;
}

KindWindow windowOfKind(const QString &name)
{
    // A copy, so a window whose construction registers again cannot pull the factory away.
    const WindowKind<WindowFactory> kind = registry().windows.value(name);
    if (!kind.make) {
        sayNothingRegistered(name);
        return {};
    }
    // A kind with the New rule skips the search, so windows already open are neither reused nor
    // unloaded.
    if (kind.instance != WindowInstance::New) {
        if (QWidget *open = openWindowOfKind(name)) {
            // Returned with made false: the window was there before this request, so the caller
            // does not become its owner.
            if (kind.instance == WindowInstance::Shared)
                return {open, false};
            // The old window goes before the factory runs, so the new one does not compete with it
            // for the kind's name.
            UnloadWindow(open);
        }
    }
    QWidget *window = kind.make();
    if (!window)
        return {};
    // A name set by the factory is kept. openWindowOfKind compares against the kind's name, so a
    // factory that names its window must use that same name for the window to be found again.
    if (window->objectName().isEmpty())
        window->setObjectName(name);
    // Replaces the earlier entry. With two windows of a New kind open, only the second is
    // remembered here.
    registry().made.insert(name, window);
    return {window, true};
}

void registerRecordWindow(const QString &className, RecordWindowFactory factory, WindowInstance instance)
{
    insertKind(registry().recordWindows, className, std::move(factory), instance);
}

bool hasRecordWindow(const QString &className)
{
    return registry().recordWindows.contains(className);
}

// Gives no message for an unknown class: the caller gets an empty function and must test it before
// calling.
RecordWindowFactory recordWindowFactory(const QString &className)
{
    return registry().recordWindows.value(className).make;
}

std::optional<WindowInstance> windowInstance(const QString &name)
{
    const Registry &r = registry();
    // A name is in at most one of the two tables, so the order of the two lookups does not affect
    // the result.
    if (const auto window = r.windows.constFind(name); window != r.windows.cend())
        return window->instance;
    if (const auto record = r.recordWindows.constFind(name); record != r.recordWindows.cend())
        return record->instance;
    return std::nullopt;
}

QList<RegisteredWindow> registeredWindows()
{
    const Registry &r = registry();
    QList<RegisteredWindow> all;
    for (auto it = r.windows.cbegin(); it != r.windows.cend(); ++it)
        all.append({it.key(), it->instance, false});
    for (auto it = r.recordWindows.cbegin(); it != r.recordWindows.cend(); ++it)
        all.append({it.key(), it->instance, true});
    // QHash iterates in no fixed order, hence the sort. QString compares by character code, so
    // capitals come first: "FrmEndofPeriod" stands before "frmEditWindow". Names are unique across
    // both tables, so there are no ties to settle.
    std::sort(all.begin(), all.end(),
              [](const RegisteredWindow &a, const RegisteredWindow &b) { return a.name < b.name; });
    return all;
}

void setNavigationHandler(NavigationHandler handler)
{
    setOnce(registry().navigation, std::move(handler), "FillListBox");
}

void FillListBox(const NavigationRequest &request)
{
    const NavigationHandler handler = registry().navigation;
    if (!handler) {
        // Names the entry that was asked for, not the dispatcher that would have handled it.
        sayNothingRegistered(request.key);
        return;
    }
    handler(request);
}

void setEditWindowHandler(EditWindowHandler handler)
{
    setOnce(registry().editWindow, std::move(handler), "DisplayEditData");
}

void DisplayEditData(const QString &kind, qint64 vchTypeId, const QString &loginName)
{
    const EditWindowHandler handler = registry().editWindow;
    if (!handler) {
        sayNothingRegistered(
            QString::fromLatin1(WindowEditWindow)); // the window that is missing, not the list asked of it
        return;
    }
    handler(kind, vchTypeId, loginName);
}

void setMasterDeleter(MasterDeleter deleter)
{
    setOnce(registry().masterDeleter, std::move(deleter), "DeleteMasters");
}

// Hands out a copy, empty when none is set, and leaves the message about that to the caller.
MasterDeleter masterDeleter()
{
    return registry().masterDeleter;
}

void setStatementOpener(StatementOpener opener)
{
    setOnce(registry().statementOpener, std::move(opener), "StatementOpener");
}

bool hasStatementOpener()
{
    return bool(registry().statementOpener);
}

bool OpenStatement(const StatementRequest &request)
{
    const StatementOpener opener = registry().statementOpener;
    if (!opener) {
        sayNothingRegistered(QString::fromLatin1(WindowAccDisplay));
        return false;
    }
    opener(request);
    // The opener returns nothing, so true says only that the request was handed on.
    return true;
}

void setVoucherFileImporter(VoucherFileImporter importer)
{
    setOnce(registry().voucherImporter, std::move(importer), "ImportVoucherFile");
}

void setVoucherFileExporter(VoucherFileExporter exporter)
{
    setOnce(registry().voucherExporter, std::move(exporter), "ExportVoucherFile");
}

bool ImportVoucherFile(const VoucherFileImport &request)
{
    const VoucherFileImporter importer = registry().voucherImporter;
    if (!importer) {
        sayNothingRegistered(QStringLiteral("ImportVoucherFile"));
        return false;
    }
    // Passes on the importer's own result, so false can mean either that none is registered or
    // that the importer itself returned false.
    return importer(request);
}

bool ExportVoucherFile(const VoucherFileExport &request)
{
    const VoucherFileExporter exporter = registry().voucherExporter;
    if (!exporter) {
        sayNothingRegistered(QStringLiteral("ExportVoucherFile"));
        return false;
    }
    return exporter(request);
}

void setSchemeSmsSender(SchemeSmsSender sender)
{
    setOnce(registry().smsSender, std::move(sender), "SendSchemeSms");
}

QString SendSchemeSms(SmsValues &values, qint64 studentId, const QString &scenario, SmsSending sending,
                      const QString &messageTemplate, const QString &number)
{
    Registry &r = registry();
    if (!r.smsSender) {
        // exchange sets the flag and returns its old value. The first call gets false and shows
        // the message; the second gets true and stays silent, so a batch of 200 students brings
        // one message. Only clearRegistry resets the flag.
        if (!std::exchange(r.smsMissingTold, true))
            sayNothingRegistered(QStringLiteral("SendSchemeSms"));
        return {};
    }
    // A copy: the sender may open windows whose events clear or replace the registration.
    const SchemeSmsSender sender = r.smsSender;
    return sender(values, studentId, scenario, sending, messageTemplate, number);
}

void OpenOptionsWindow()
{
    const QString name = QString::fromLatin1(WindowApplicationSettings);
    // Asked first because windowOfKind would show a message for an unregistered name, while this
    // function then does nothing.
    if (!hasWindow(name))
        return;
    QWidget *window = windowOfKind(name).window;
    if (!window)
        return;
    // Inside the main window, in front and with the focus, as its menu opens it: a window of
    // its own came up wherever the desktop put it, partly off the screen and hidden behind a
    // maximized main window.
    if (frmMDIMain *main = MainWindow()) {
        main->AddChild(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void setFirstRunDatabases(FirstRunDatabases builder)
{
    setOnce(registry().firstRunDatabases, std::move(builder), "FirstRunDatabases");
}

FirstRunDatabases firstRunDatabases()
{
    return registry().firstRunDatabases;
}

void setServerRecovery(ServerRecovery recovery)
{
    setOnce(registry().serverRecovery, std::move(recovery), "ServerRecovery");
}

ServerRecovery serverRecovery()
{
    return registry().serverRecovery;
}

void setTransactionViewHandler(TransactionViewHandler handler)
{
    setOnce(registry().transactionView, std::move(handler), "ShowTansactionView");
}

void ShowTransactionView(bool show)
{
    // A missing handler is passed over without a message.
    if (const TransactionViewHandler handler = registry().transactionView)
        handler(show);
}

void EndProgram()
{
    // A handler that is set replaces the whole default, the ending flag included.
    const std::function<void()> handler = registry().programEnd;
    if (handler) {
        handler();
        return;
    }
    // QCoreApplication::exit has no effect on an event loop that has not started yet. The flag
    // keeps the request, so start-up can ask ProgramEnding() and not enter the loop.
    registry().ending = true;
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

bool ProgramEnding()
{
    return registry().ending;
}

void setExplorerView(ExplorerView *view)
{
    registry().explorer = view;
}

ExplorerView *explorerView()
{
    return registry().explorer;
}

void setProgramEndHandler(std::function<void()> handler)
{
    // Assigned directly, without setOnce: a new handler replaces the old one and no duplicate
    // error is raised.
    registry().programEnd = std::move(handler);
}

void clearRegistry()
{
    // Reset field by field, so a field added to Registry must be added here too or it outlives the
    // clear.
    Registry &r = registry();
    r.actions.clear();
    r.windows.clear();
    r.recordWindows.clear();
    // Only forgets the windows; those still open are not closed.
    r.made.clear();
    r.navigation = {};
    r.editWindow = {};
    r.masterDeleter = {};
    r.statementOpener = {};
    r.firstRunDatabases = {};
    r.serverRecovery = {};
    r.transactionView = {};
    r.voucherImporter = {};
    r.voucherExporter = {};
    r.smsSender = {};
    r.smsMissingTold = false;
    r.explorer = nullptr;
    r.programEnd = {};
    r.ending = false;
    clearPickLists();
    // A clearer must not call addRegistryClearer: growing the vector during this loop would
    // invalidate the iteration.
    for (const std::function<void()> &clearer : registryClearers())
        clearer();
}

void addRegistryClearer(std::function<void()> clearer)
{
    // No duplicate check: a clearer added twice runs twice. It must not be empty, since calling an
    // empty std::function throws.
    registryClearers().push_back(std::move(clearer));
}

} // namespace tavrin::shell
