#include "FlowStatements.h"

namespace tavrin::reports {

void registerFlowStatements() {}

} // namespace tavrin::reports
