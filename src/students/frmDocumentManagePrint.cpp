/*
 * Prints and previews the document voucher as it stands in the window, taking the header from the
 * controls and the lines from the grid rather than from the stored voucher. The print button, the
 * preview button and the front-bringing step all go by the scheme kind chosen in cboInvScheme;
 * with none chosen they print and raise nothing. The buttons check the print right first, while
 * printVoucher itself checks no right, so a new caller has to do that.
 */
#include "frmDocumentManage.h"

#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "printing/PrintDocument.h"
#include "printing/PrintRequest.h"
#include "printing/TextModePrint.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"
#include "shell/AppContext.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>

#include <optional>

namespace tavrin::students {

namespace {

// Both kinds of voucher print on the receipt's form.
const QString DocumentForm = QStringLiteral("DocumentReceipt");

// The list's two kinds by position: its text is also the name of the voucher type's scheme.
std::optional<printing::SchemeKind> schemeKind(const QComboBox *list)
{
    // The positions are the contract with the list: reordering its entries means reordering these
    // cases. An empty choice has index -1 and yields no kind.
    switch (list->currentIndex()) {
    case 0: return printing::SchemeKind::Windows;
    case 1: return printing::SchemeKind::TextMode;
    default: return std::nullopt;
    }
}

} // namespace

DocumentVouchers::DocumentPrintHeader frmDocumentManage::printHeader() const
{
    DocumentVouchers::DocumentPrintHeader header;
    header.vchNo = txtVchNo->text();
    header.vchDate = dtpVchDate->date();
    header.printedAt = sys::timeOfDay();
    header.caption = windowTitle();
    header.vchType = m_settings.VchType;
    header.studentId = studentId();
    header.studentName = txtStudentName->text();
    header.admissionNo = txtAdmissionNo->text();
    header.className = txtClass->text();
    header.semester = txtSemester->text();
    header.staff = cboStaff->currentText();
    header.narration = txtNarration->text();
    return header;
}

void frmDocumentManage::printVoucher(bool print, bool preview)
{
    const std::optional<printing::SchemeKind> kind = schemeKind(cboInvScheme);
    if (!kind)
        return;
    // The window takes no input while the print runs, so the voucher cannot change under it. The
    // guard enables it again on every way out, and the QPointer turns null if the window is
    // deleted meanwhile, so no dead object is touched.
    setEnabled(false);
    const QPointer<frmDocumentManage> self(this);
    const auto enableAgain = qScopeGuard([self] {
        if (self)
            self->setEnabled(true);
    });
    shell::RunUserAction([&] {
        // The print data is filled first, because the request below carries only the form, the
        // scheme and the voucher type, not the voucher's contents.
        DocumentVouchers::FillDocumentPrintData(shell::CompanyConnection(), printHeader(), gridLines());
        printing::PrintRequest request;
        request.formType = DocumentForm;
        request.schemeName = cboInvScheme->currentText();
        request.schemeKind = *kind;
        request.vchTypeId = m_settings.VchTypeID;
        request.parentVchTypeId = int(m_settings.ParentID);
        printing::PrintOnScheme(request, {.print = print, .preview = preview});
    });
}

bool frmDocumentManage::printOrClose()
{
    if (!shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(m_settings.VchTypeID))) {
        close();
        return false;
    }
    // The two ticks alone decide what happens; the result is true even when both are off.
    printVoucher(chkAutoPrint->isChecked(), chkPrintPriview->isChecked());
    return true;
}

void frmDocumentManage::bringPreviewToFront()
{
    QWidget *preview = nullptr;
    if (const std::optional<printing::SchemeKind> kind = schemeKind(cboInvScheme))
        preview = *kind == printing::SchemeKind::Windows ? static_cast<QWidget *>(printing::WindowsPrintWindow())
                                                         : static_cast<QWidget *>(printing::TextModePrintWindow());
    // A preview window that is not on screen is left alone rather than shown.
    if (!preview || !preview->isVisible())
        return;
    preview->raise();
    preview->activateWindow();
}

void frmDocumentManage::cmdPrint_Click()
{
    printOrClose();
}

void frmDocumentManage::cmdPreview_Click()
{
    if (!shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return;
    printVoucher(false, true);
}

} // namespace tavrin::students
