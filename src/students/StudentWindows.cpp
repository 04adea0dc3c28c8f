#include "StudentWindows.h"

#include "frmCourse.h"

namespace tavrin::students {

void registerWindows()
{
    registerCourseWindow();
}

} // namespace tavrin::students
