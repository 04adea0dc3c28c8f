#pragma once

namespace tavrin::academics {

// The mark list window (voucher kind 34).
// Registers the window under its class name.
void registerMarkListWindow();

} // namespace tavrin::academics
