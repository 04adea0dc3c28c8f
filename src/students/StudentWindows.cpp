#include "StudentWindows.h"

#include "frmDocuments.h"
#include "frmSemester.h"
#include "frmStudentCategory.h"

namespace tavrin::students {

void registerWindows()
{
    registerSemesterWindow();
    registerDocumentsWindow();
    registerStudentCategoryWindow();
}

} // namespace tavrin::students
