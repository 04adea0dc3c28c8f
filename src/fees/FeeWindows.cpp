#include "FeeWindows.h"

namespace tavrin::fees {

void registerWindows()
{
}

} // namespace tavrin::fees
