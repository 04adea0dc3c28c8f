#pragma once

#include "RecordWindow.h"
#include "WindowOpener.h"

#include <QList>
#include <QString>

// The one table of document windows: for each voucher kind (the ParentID of a voucher type),
// the transaction window that takes its documents, which window a request gets, where the
// focus goes once it is shown, and which of the three roads reach it. The dispatcher (the
// explorer, the menus, the hot keys), the entry-window opener (the edit window's New and Edit,
// the reports' drill-down) and the edit window's Delete all read it, so a kind cannot open one
// window from the explorer and another from the edit window.
namespace tavrin::shell {

struct DocumentWindow
{
    // How the window takes a request.
    enum class Opening {
        // LoadWindow of the voucher shape, the document as refID.
        Voucher,
        // The class window's LoadWindow: the class in place of the document, selected in its
        // tree (LoadType 3).
        Class,
        // No LoadWindow at all: the window is only shown. It is registered as a plain window.
        ShownOnly,
    };

    // What the edit window's Delete does with documents of the kind.
    enum class Deletion {
        // Each is loaded silently into one window of the kind and deleted by its DeleteEntry.
        ByWindow,
        // Refused with a word: they are deleted in their own window, part by part.
        InItsOwnWindow,
        // Nothing: the window deletes no documents.
        None,
    };

    // What becomes of a window whose LoadWindow refused (it has said why): closed, or kept
    // loaded (out of sight when it was made for the request).
    enum class Refused { Closed, Kept };

    QList<int> kinds;
    const char *className;
    Opening opening = Opening::Voucher;
    WindowInstance newEntry = WindowInstance::Shared;
    WindowInstance edit = WindowInstance::Shared;
    // The field that takes the focus once the window is shown, when it is enabled and visible;
    // none leaves the focus where the window put it.
    const char *focusNew = nullptr;
    const char *focusEdit = nullptr;

    // The roads that reach the window.
    bool fromDispatcher = true;
    bool fromOpener = true;
    Deletion deletion = Deletion::ByWindow;

    // A new entry the dispatcher asked for and the window refused. The opener closes a window
    // that refused a new entry, whatever the kind.
    Refused refusedFromDispatcher = Refused::Closed;
    // An edit the opener asked for and the window refused.
    Refused refusedEdit = Refused::Closed;

    // The field focused for a new entry or an edit, empty for none.
    QString focusField(bool forEdit) const;

    // What the window's LoadWindow receives for a new entry or for document refID of the
    // voucher type; the flags a window has no use for stay false.
    RecordWindow::VoucherLoad load(const QString &vchType, qint64 vchTypeId, qint64 kind, bool forEdit,
                                   qint64 refID) const;
};

// Every kind with a window, each kind in one row.
const QList<DocumentWindow> &DocumentWindows();

// The row of a voucher kind; nullptr for a kind no road opens (1005, the inventory kinds, 0).
const DocumentWindow *DocumentWindowOf(qint64 kind);

// The rights of every row: a voucher type's documents are guarded by the type's own key
// ("24Key"; "0Key", granted to all, when there is no type). Opening needs the right to view,
// deleting the right to delete; a refusal tells the rights check's own message.
bool MayOpenDocuments(qint64 vchTypeId);
bool MayDeleteDocuments(qint64 vchTypeId);

} // namespace tavrin::shell
