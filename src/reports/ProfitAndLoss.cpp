#include "ProfitAndLoss.h"

namespace tavrin::reports {

void registerProfitAndLoss() {}

} // namespace tavrin::reports
