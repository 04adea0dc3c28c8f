#include "StudentWindows.h"

namespace tavrin::students {

void registerWindows()
{
}

} // namespace tavrin::students
