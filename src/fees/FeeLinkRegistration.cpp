#include "FeeLinkRegistration.h"

#include "FeesHistory.h"

namespace tavrin::fees {

void registerFeeLink()
{
    students::FeeLink::setPostFeesHistory(&mdlFees::PostFeesHistory);
}

} // namespace tavrin::fees
