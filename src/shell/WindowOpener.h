#pragma once

#include "Rights.h"

#include <QString>

#include <functional>

class QWidget;

namespace tavrin::shell {

class RecordWindow;
class frmMDIMain;

// Which window of a kind a request gets.
enum class WindowInstance {
    // The kind's one window, made when none is open and reused otherwise: opening again
    // prepares a new entry in it, or loads the record asked for, and brings it forward.
    Shared,
    // The shared window is discarded first, with anything typed in it, so the request starts
    // from a fresh window.
    UnloadFirst,
    // A window of its own, so several of the kind can be open at once.
    New,
};

// One request to open a record window for a new entry or for editing a record.
struct RecordWindowRequest
{
    // The kind's shared window is the child window of this object name.
    QString className;
    // Makes a fresh window of the kind.
    std::function<RecordWindow *()> make;
    WindowInstance instance = WindowInstance::Shared;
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
};

// The one road by which the main window opens record windows: the right, the window of the
// kind (shared, fresh or new), its LoadWindow, and its place among the main window's children,
// shown and focused. False when nothing was opened because the right was refused or an error
// occurred (its text shown); true otherwise, also when the window itself refused to load.
bool OpenRecordWindow(frmMDIMain &main, const RecordWindowRequest &request);

// The open window of that object name among the main window's children, or nullptr.
QWidget *SharedWindow(const frmMDIMain &main, const QString &className);

} // namespace tavrin::shell
