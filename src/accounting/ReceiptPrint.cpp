#include "frmReceipt.h"

#include "VoucherPrintData.h"

#include "printing/PrintDocument.h"
#include "printing/TextModePrint.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"
#include "shell/AppContext.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"

#include "platform/sys/Clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>

namespace tavrin::accounting {

namespace {

// The kinds the print scheme list keeps as item data.
constexpr int WindowsScheme = 0;
constexpr int TextModeScheme = 1;

const QString AccountsDocument = QStringLiteral("Accounts");
const QString ChequeDocument = QStringLiteral("ChequePrinting");

// The kind of the chosen scheme; none (-1) when nothing is chosen, which prints nothing.
int schemeKind(const QComboBox *list)
{
    const QVariant kind = list->currentData();
    return kind.isValid() ? kind.toInt() : -1;
}

void takeFirstWhenNoneChosen(QComboBox *list)
{
    if (list->currentIndex() < 0 && list->count() > 0)
        list->setCurrentIndex(0);
}

// The voucher's print on its chosen scheme, whichever kind the scheme is.
printing::PrintRequest voucherRequest(const frmReceipt &window)
{
    printing::PrintRequest request;
    request.formType = AccountsDocument;
    request.schemeName = window.cboInvScheme->currentText();
    request.vchTypeId = window.Settings().VchTypeID;
    request.parentVchTypeId = int(window.Settings().ParentID);
    request.schemeList = window.cboInvScheme;
    return request;
}

void bringForward(QWidget *window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
}

// Every print, preview and design view of the voucher prints on the printer, through its
// Print button or F6, so each asks for the print right first.
bool mayPrint(const frmReceipt &window)
{
    return shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(window.Settings().VchTypeID));
}

} // namespace

void frmReceipt::connectPrinting()
{
    connect(cmdPreview, &QPushButton::clicked, this, &frmReceipt::cmdPreview_Click);
    connect(cmdPreviewCheque, &QPushButton::clicked, this, &frmReceipt::cmdPreviewCheque_Click);
}

bool frmReceipt::fillPrintData()
{
    // An unsaved entry prints as it stands: the print reads the window, not the stored rows.
    return shell::RunUserAction([this] {
        VoucherPrintTexts texts;
        texts.headerLedger = cboLedger->currentText();
        texts.headerLedgerFirstInList = cboLedger->currentIndex() == 0;
        texts.student = cboStudent->currentText();
        texts.costCentre = cboCostCentre->currentText();
        texts.staff = cboSalesMan->currentText();
        texts.collectedOn = txtColDate->text();
        texts.printedAt = sys::timeOfDay();
        FillPrintData(shell::CompanyConnection(), gatherEntry(), texts);
    });
}

void frmReceipt::PrintVoucher()
{
    if (!mayPrint(*this))
        return;

    setEnabled(false);
    const QPointer<frmReceipt> self(this);
    const auto enableAgain = qScopeGuard([self] {
        if (self)
            self->setEnabled(true);
    });
    takeFirstWhenNoneChosen(cboInvScheme);
    // A voucher whose data could not be gathered prints nothing rather than an empty form.
    if (!fillPrintData())
        return;

    const bool printNow = m_settings.PrintImmediately;
    const bool show = m_settings.ShowPreview;
    shell::RunUserAction([&] {
        switch (schemeKind(cboInvScheme)) {
        case WindowsScheme: {
            const printing::AfterDrawing after = printNow ? printing::AfterDrawing::Print
                : show                                    ? printing::AfterDrawing::LeaveOpen
                                                          : printing::AfterDrawing::Close;
            QPointer<printing::frmWindowsPrint> window = printing::PrintOnWindowsTemplate(voucherRequest(*this), after);
            if (!window)
                break;
            if (show)
                bringForward(window);
            else
                window->cmdClose_Click();
            break;
        }
        case TextModeScheme: {
            QPointer<printing::frmPrintDesigner> window = printing::PrintOnTextTemplate(
                voucherRequest(*this), {.print = printNow, .show = show});
            // Never shown, so never placed in the main window: it goes alone.
            if (window && !show)
                delete window.data();
            break;
        }
        default: break;
        }
    });
}

void frmReceipt::cmdPreview_Click()
{
    if (!mayPrint(*this))
        return;
    takeFirstWhenNoneChosen(cboInvScheme);
    if (!fillPrintData())
        return;
    shell::RunUserAction([this] {
        if (schemeKind(cboInvScheme) == TextModeScheme)
            printing::PrintOnTextTemplate(voucherRequest(*this), {.print = false, .show = true});
        else
            printing::DesignWindowsTemplate(voucherRequest(*this));
    });
}

void frmReceipt::cmdPreviewCheque_Click()
{
    if (!mayPrint(*this))
        return;
    takeFirstWhenNoneChosen(cboInvSchemeCheque);
    shell::RunUserAction([this] {
        FillChequePrintData(gatherEntry());
        // Cheque schemes live under the negated voucher type; the window takes the cheque layout
        // for any scheme kept there, so the name goes to it as the list shows it.
        printing::WindowsPrintRequest request;
        request.formType = ChequeDocument;
        request.schemeName = cboInvSchemeCheque->currentText();
        request.vchTypeId = -m_settings.VchTypeID;
        request.parentVchTypeId = -int(m_settings.ParentID);
        request.schemeList = cboInvSchemeCheque;
        printing::DesignWindowsTemplate(request);
    });
}

} // namespace tavrin::accounting
