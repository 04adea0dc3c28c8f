#pragma once

#include <QTableWidget>

namespace tavrin::ui {

} // namespace tavrin::ui
