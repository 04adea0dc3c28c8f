#include "StudentWindows.h"

#include "frmCourseCategory.h"
#include "frmDepartment.h"
#include "frmSubject.h"
#include "frmUniversity.h"

namespace tavrin::students {

void registerWindows()
{
    registerCourseCategoryWindow();
    registerDepartmentWindow();
    registerSubjectWindow();
    registerUniversityWindow();
}

} // namespace tavrin::students
