#include "StudentWindows.h"

#include "FrmCertificateTemplate.h"
#include "frmClass.h"
#include "frmClassShifting.h"
#include "frmCourse.h"
#include "frmCourseCategory.h"
#include "frmDepartment.h"
#include "frmDocuments.h"
#include "frmSearchStudent.h"
#include "frmSemester.h"
#include "frmStudent.h"
#include "frmStudentCategory.h"
#include "frmStudentSubWindow.h"
#include "frmSubject.h"
#include "frmUniversity.h"

namespace tavrin::students {

void registerWindows()
{
    registerCourseCategoryWindow();
    registerDepartmentWindow();
    registerSubjectWindow();
    registerUniversityWindow();
    registerSemesterWindow();
    registerDocumentsWindow();
    registerStudentCategoryWindow();
    registerCourseWindow();
    registerStudentWindow();
    registerSearchStudentWindow();
    registerStudentSubWindow();
    registerClassWindow();
    registerClassShiftingWindow();
    registerCertificateTemplateWindow();
}

} // namespace tavrin::students
