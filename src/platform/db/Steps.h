#pragma once

#include <QStringView>

#include <functional>

namespace tavrin::db {

// The named points of work that replaces or makes a whole database (a restore, a copy, a new
// company): each is a state the next start of the program must be able to finish or undo.
// A test stops the program at each of them, as a power cut or a kill would; the program
// itself never watches them.
using StepObserver = std::function<void(QStringView step)>;
void setStepObserver(StepObserver observer);
void passStep(QStringView step);

} // namespace tavrin::db
