#include "FeeWindows.h"

#include "frmConcessionTemplate.h"

namespace tavrin::fees {

void registerWindows()
{
    registerConcessionTemplateWindow();
}

} // namespace tavrin::fees
