#pragma once

namespace tavrin::academics {

// The exam template window (voucher kind 33).
// Registers the window under its class name.
void registerExamTemplateWindow();

} // namespace tavrin::academics
