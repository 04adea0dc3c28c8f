#include "IncomeExpenditure.h"

namespace tavrin::reports {

void registerIncomeExpenditure() {}

} // namespace tavrin::reports
