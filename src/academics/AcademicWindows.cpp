#include "AcademicWindows.h"

#include "attendance/frmAttendance.h"
#include "attendance/frmWorkingDays.h"
#include "exams/frmExamTemplate.h"
#include "questions/frmClassification.h"
#include "exams/frmMarkList.h"
#include "exams/frmPromotion.h"
#include "staff/frmEmployee.h"
#include "staff/frmEmployeeCategory.h"
#include "timetable/frmTimeTable.h"

namespace tavrin::academics {

void registerWindows()
{
    registerExamTemplateWindow();
    registerMarkListWindow();
    registerPromotionWindow();
    registerWorkingDaysWindow();
    registerAttendanceWindow();
    registerEmployeeCategoryWindow();
    registerEmployeeWindow();
    registerTimeTableWindow();
    registerClassificationWindow();
}

} // namespace tavrin::academics
