#include "AcademicWindows.h"

#include "exams/frmExamTemplate.h"
#include "exams/frmMarkList.h"
#include "exams/frmPromotion.h"

namespace tavrin::academics {

void registerWindows()
{
    registerExamTemplateWindow();
    registerMarkListWindow();
    registerPromotionWindow();
}

} // namespace tavrin::academics
