#include "DocumentWindows.h"

#include "Rights.h"
#include "WindowNames.h"

namespace tavrin::shell {

namespace {

using Deletion = DocumentWindow::Deletion;
using Opening = DocumentWindow::Opening;
using Refused = DocumentWindow::Refused;

constexpr WindowInstance New = WindowInstance::New;

} // namespace

const QList<DocumentWindow> &DocumentWindows()
{
    static const QList<DocumentWindow> rows{
        // Several vouchers or receipts may be typed at once: each new one gets a window of its
        // own. A voucher that refuses an edit stays as it is, its own message read.
        {.kinds = {7, 8, 9, 10},
         .className = WindowReceipt,
         .newEntry = New,
         .focusNew = "dtpVchDate",
         .focusEdit = "dtpVchDate",
         .refusedEdit = Refused::Kept},
        // A class is deleted in its own window, its semesters apart from it. The tree holds
        // the class it was opened for.
        {.kinds = {23},
         .className = WindowClass,
         .opening = Opening::Class,
         .focusNew = "trvMain",
         .deletion = Deletion::InItsOwnWindow},
        {.kinds = {24},
         .className = WindowFeesReceipt,
         .newEntry = New,
         .focusNew = "txtRecieptNo",
         .focusEdit = "txtRecieptNo"},
        {.kinds = {25, 37},
         .className = WindowDocumentManage,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
        {.kinds = {26}, .className = WindowBusJoining, .focusNew = "txtVchNo", .focusEdit = "txtVchNo"},
        {.kinds = {27}, .className = WindowFeesJoining, .focusNew = "txtRecieptNo", .focusEdit = "txtRecieptNo"},
        {.kinds = {29}, .className = WindowWorkingDays, .focusNew = "txtVchNo", .focusEdit = "txtVchNo"},
        // A new register starts at its number; an edit at the date it was taken for.
        {.kinds = {30},
         .className = WindowAttendance,
         .focusNew = "txtVchNo",
         .focusEdit = "dtpDate",
         .refusedFromDispatcher = Refused::Kept},
        // A time table is only ever made anew, from the explorer: the edit window lists none,
        // and the window deletes nothing.
        {.kinds = {31},
         .className = WindowTimeTable,
         .fromOpener = false,
         .deletion = Deletion::None,
         .refusedFromDispatcher = Refused::Kept},
        {.kinds = {32}, .className = WindowQuestionPaper, .focusNew = "txtQuestionNo", .focusEdit = "txtQuestionNo"},
        // A template starts at its course, new or stored.
        {.kinds = {33},
         .className = WindowExamTemplate,
         .focusNew = "cboClass",
         .focusEdit = "cboClass",
         .refusedFromDispatcher = Refused::Kept},
        {.kinds = {34},
         .className = WindowMarkList,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
        {.kinds = {35},
         .className = WindowPromotion,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
        {.kinds = {36},
         .className = WindowCertificate,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
        {.kinds = {38},
         .className = WindowOpening,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
        // The class-shifting window takes no LoadWindow: the explorer only shows it, and
        // neither the opener nor the Delete has anything to hand it.
        {.kinds = {39},
         .className = WindowClassShifting,
         .opening = Opening::ShownOnly,
         .focusNew = "dtpShiftingDate",
         .fromOpener = false,
         .deletion = Deletion::None},
        {.kinds = {40},
         .className = WindowExtraFees,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
        // No base voucher type is of kind 45 and the explorer opens none; the opener gives each
        // of its documents an attendance window of its own, which saves nothing of it, so the
        // Delete leaves it alone.
        {.kinds = {45},
         .className = WindowAttendance,
         .newEntry = New,
         .edit = New,
         .focusNew = "dtpDate",
         .focusEdit = "dtpDate",
         .fromDispatcher = false,
         .deletion = Deletion::None},
        {.kinds = {50},
         .className = WindowFeeTransfer,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
        {.kinds = {51},
         .className = WindowSmsSender,
         .focusNew = "txtVchNo",
         .focusEdit = "txtVchNo",
         .refusedFromDispatcher = Refused::Kept},
    };
    return rows;
}

const DocumentWindow *DocumentWindowOf(qint64 kind)
{
    for (const DocumentWindow &row : DocumentWindows())
        if (row.kinds.contains(int(kind)))
            return &row;
    return nullptr;
}

QString DocumentWindow::focusField(bool forEdit) const
{
    return QString::fromLatin1(forEdit ? focusEdit : focusNew);
}

RecordWindow::VoucherLoad DocumentWindow::load(const QString &vchType, qint64 vchTypeId, qint64 kind, bool forEdit,
                                               qint64 refID) const
{
    RecordWindow::VoucherLoad request{.vchType = vchType,
                                      .editMode = forEdit,
                                      .refID = forEdit ? refID : 0,
                                      .vchTypeId = vchTypeId,
                                      .parentVchTypeId = kind};
    if (opening == Opening::Class) {
        request.refID = 0;
        request.classId = forEdit ? refID : 0;
        request.semesterId = 0;
        request.loadType = RecordWindow::SelectClass;
    }
    return request;
}

bool MayOpenDocuments(qint64 vchTypeId)
{
    return CheckRight(RightView, VoucherTypeRightsKey(vchTypeId));
}

bool MayDeleteDocuments(qint64 vchTypeId)
{
    return CheckRight(RightDelete, VoucherTypeRightsKey(vchTypeId));
}

} // namespace tavrin::shell
