#pragma once

namespace tavrin::academics {

void registerEmployeeWindow();

} // namespace tavrin::academics
