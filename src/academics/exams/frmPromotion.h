#pragma once

namespace tavrin::academics {

// The promotion result window (voucher kind 35).
// Registers the window under its class name.
void registerPromotionWindow();

} // namespace tavrin::academics
