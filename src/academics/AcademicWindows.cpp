#include "AcademicWindows.h"

#include "attendance/frmAttendance.h"
#include "attendance/frmWorkingDays.h"
#include "exams/frmExamTemplate.h"
#include "exams/frmMarkList.h"
#include "exams/frmPromotion.h"
#include "questions/frmClassification.h"
#include "questions/frmQuestion.h"
#include "questions/frmQuestionPaper.h"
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
    registerQuestionWindow();
    registerEmployeeWindow();
    registerTimeTableWindow();
    registerClassificationWindow();
    registerQuestionPaperWindow();
}

} // namespace tavrin::academics
