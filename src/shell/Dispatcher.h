#pragma once

#include "Registry.h"

#include <QList>
#include <QString>

namespace tavrin::shell {

// The navigation dispatcher behind FillListBox: the one road from an explorer entry, a menu
// caption or a voucher type to what it opens. It shows one of the explorer's lists, opens a
// record window or a registered window, asks the report subsystem for a statement, runs a
// command of the main window, starts a companion program, or closes the main window; a right
// is checked before anything opens.

// What a request settled into: the key with its blanks removed, the voucher kind and the
// voucher type it was resolved to. Nothing reads them today; they say what was dispatched.
struct NavigationResult
{
    QString key;
    qint64 selId = 0;
    qint64 vchTypeId = 0;
};

// Does what the request asks. Any error is caught here, once for the whole request: its text
// is shown with the information icon and the explorer goes back to the main list at
// Transactions.
NavigationResult Dispatch(const NavigationRequest &request);

// Makes Dispatch the navigation handler; the start-up wiring calls it once.
void registerDispatcher();

// What each row of the dispatcher reaches, so a check can see that every target is
// registered, or known not to be built yet, and that every rights key can be granted.
struct DispatchTarget
{
    enum class Kind {
        // One of the explorer's lists: always there.
        List,
        // A record window registered under its class name.
        RecordWindow,
        // A window registered by name.
        Window,
        // An accounting statement, through the statement opener.
        Statement,
        // A command of the main window: always there.
        Command,
        // A program of the program folder.
        Companion,
    };
    QString key;
    Kind kind;
    QString target;
    // Empty where the row asks no right.
    QString rightsKey;
};
QList<DispatchTarget> DispatchTargets();

// The voucher kinds that open a window, each with that window's class name.
struct VoucherTarget
{
    int kind;
    QString className;
    // Registered as a record window (true) or, for a window only shown, as a window.
    bool recordWindow;
};
QList<VoucherTarget> VoucherTargets();

// What a user who is not an administrator is told when asking for the all-companies backup or
// restore.
QString AdministratorsOnlyText();

} // namespace tavrin::shell
