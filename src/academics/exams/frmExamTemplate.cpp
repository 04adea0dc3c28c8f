#include "frmExamTemplate.h"

namespace tavrin::academics {

void registerExamTemplateWindow()
{
    // Not built yet.
}

} // namespace tavrin::academics
