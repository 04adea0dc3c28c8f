#pragma once

#include <QString>
#include <Qt>

namespace tavrin::db {
class Connection;
}

// The voucher types' hot keys: Ctrl or Ctrl+Shift with a letter, a digit of the main keyboard
// or F1 to F12 opens that voucher type for a new entry, as a pick from the explorer's
// Transactions list does.
namespace tavrin::shell {

// Rebuilds the table of hot keys from the active voucher types; the explorer calls it each
// time it is built, so a hot key changed or a type made inactive counts from then on.
void LoadHotKeyTable(db::Connection &company);

// A key pressed in a window that passes its keys on. Returns the hot-key text the key makes
// ("Ctrl+F5"; "Ctrl+" alone for a key that is neither a letter, a digit nor F1 to F12; empty
// when the modifiers are not Ctrl or Ctrl+Shift) and, when a voucher type carries that text,
// hands it to the dispatcher for a new entry. What goes wrong here leaves the key unused.
QString VchTypeShortKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace tavrin::shell
