#pragma once

namespace tavrin::academics {

void registerEmployeeCategoryWindow();

} // namespace tavrin::academics
