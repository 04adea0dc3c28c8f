#include "frmPromotion.h"

namespace tavrin::academics {

void registerPromotionWindow()
{
    // Not built yet.
}

} // namespace tavrin::academics
