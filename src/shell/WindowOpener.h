#pragma once

#include "RecordWindow.h"
#include "Registry.h"
#include "Rights.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrin::shell {

class frmMDIMain;

// One request to open a record window for a new entry or for editing a record.
struct RecordWindowRequest
{
    // The kind's shared window is the child window of this object name.
    QString className;
    // Makes a fresh window of the kind.
    std::function<RecordWindow *()> make;
    // Which window of the kind; none takes the rule the class is registered with (Shared for
    // a class that is not registered).
    std::optional<WindowInstance> instance;
    bool editMode = false;
    qint64 refID = 0;
    // Asked before any window is touched; an empty key asks nothing.
    RightAction right = RightView;
    QString rightsKey;
    // The window is shown before its LoadWindow, and stays shown whatever LoadWindow says.
    bool showBeforeLoad = false;
    // What happens to a window whose LoadWindow refused (it has told the user why): closed,
    // or left as it is, loaded and not shown.
    bool unloadWhenRefused = true;
    // The window is shown after its LoadWindow whatever LoadWindow says.
    bool showWhenRefused = false;
    // A transaction window is loaded with its voucher type instead of a record id and edit
    // flag (refID and editMode are then not used).
    std::optional<RecordWindow::VoucherLoad> voucher;
    // A window that only fills some of its parts until it is on screen: loaded once more
    // after it is shown, when the first load was allowed.
    bool loadAgainAfterShowing = false;
    // The control (by objectName) that gets the focus once the window is shown, when it is
    // enabled, and visible too when the flag says so.
    QString focusField;
    bool focusFieldMustBeVisible = false;
    // The caller's control (or function) that takes the record the window saves; empty for
    // an opening nobody waits on, which also drops what an earlier caller of a shared window
    // asked for.
    HandBack handBack;
};

// The one road by which the main window opens record windows: the right, the window of the
// kind (shared, fresh or new), its LoadWindow, and its place among the main window's children,
// shown and focused. False when nothing was opened because the right was refused or an error
// occurred (its text shown); true otherwise, also when the window itself refused to load.
bool OpenRecordWindow(frmMDIMain &main, const RecordWindowRequest &request);

// A window's button or key that opens a record window of a registered kind (a master to pick
// from, the voucher type's options): the request opened in the main window as the user's
// action, the factory taken from the registry when the request gives none. Told, and nothing
// opened, when the kind is not part of this program or there is no main window.
void OpenRegisteredWindow(RecordWindowRequest request);

// The entry-window opener of the edit window, the dispatcher and the report windows:
// strAction "New" or "Edit" (or "Delete", which opens nothing) of the master window named
// strWindowName (its name in the opener's table: "Fees Head", "CostCentre" ...), or, for any
// other name, of the transaction window of voucher type VchtypeID. Rights are asked before
// any window is touched. False when nothing was opened because a selection was missing, a
// right was refused or an error occurred (each told to the user); true otherwise, also when
// the window itself refused to load, or the voucher type's kind has no window (nothing opens).
// blnFlag and strExtra are taken for the callers' sake and not used.
bool OpenEntryWindow(const QString &strAction, bool blnFlag, qint64 VchtypeID, qint64 refID,
                     const QString &strWindowName, const QString &strExtra = {});

// The open window of that object name among the main window's children, or nullptr.
QWidget *SharedWindow(const frmMDIMain &main, const QString &className);

// Takes a window out at once, its frame in the main window included: it loses its name first,
// so a fresh window made right after is the only one found under it, and anything typed in it
// is gone. The deletion follows when control is back in the event loop, so a window may be
// discarded from one of its own handlers.
void UnloadWindow(QWidget *window);

} // namespace tavrin::shell
