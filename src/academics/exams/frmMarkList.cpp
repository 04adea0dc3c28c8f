#include "frmMarkList.h"

namespace tavrin::academics {

void registerMarkListWindow()
{
    // Not built yet.
}

} // namespace tavrin::academics
