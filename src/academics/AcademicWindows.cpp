#include "AcademicWindows.h"

#include "attendance/frmAttendance.h"
#include "attendance/frmWorkingDays.h"
#include "exams/frmExamTemplate.h"
#include "exams/frmMarkList.h"
#include "exams/frmPromotion.h"

namespace tavrin::academics {

void registerWindows()
{
    registerExamTemplateWindow();
    registerMarkListWindow();
    registerPromotionWindow();
    registerWorkingDaysWindow();
    registerAttendanceWindow();
}

} // namespace tavrin::academics
