#include "BalanceSheet.h"

namespace tavrin::reports {

void registerBalanceSheet() {}

} // namespace tavrin::reports
