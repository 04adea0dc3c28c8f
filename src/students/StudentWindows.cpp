/*
 * Gathers the registration calls of the student windows in one place, so that a program start
 * needs a single call. It has to run before a window is opened by name: the certificate window,
 * for one, looks the student window up in the registry and shows a message when it is not there.
 */
#include "StudentWindows.h"

#include "FrmCertificateTemplate.h"
#include "frmCertificate.h"
#include "frmClass.h"
#include "frmClassShifting.h"
#include "frmCourse.h"
#include "frmCourseCategory.h"
#include "frmDepartment.h"
#include "frmDocumentManage.h"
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
    // A new window of this library needs its own call in this list, or a lookup by its class name
    // will not find it.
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
    registerDocumentManageWindow();
    registerCertificateTemplateWindow();
    registerCertificateWindow();
}

} // namespace tavrin::students
