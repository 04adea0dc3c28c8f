#pragma once

namespace tavrin::app {

// Registers with the shell what each later subsystem provides: its windows, the routines the
// login calls forward, the first run's databases.
void registerSubsystems();

} // namespace tavrin::app
