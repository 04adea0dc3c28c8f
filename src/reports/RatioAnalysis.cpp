#include "RatioAnalysis.h"

namespace tavrin::reports {

void registerRatioAnalysis() {}

} // namespace tavrin::reports
