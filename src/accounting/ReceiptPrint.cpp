#include "frmReceipt.h"

#include "VoucherPrintData.h"

#include "printing/PrintDocument.h"
#include "printing/PrintRequest.h"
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

#include <optional>

namespace tavrin::accounting {

namespace {

const QString AccountsDocument = QStringLiteral("Accounts");
const QString ChequeDocument = QStringLiteral("ChequePrinting");

// The kind of the chosen scheme, as the list keeps it in its item data; none when nothing is
// chosen, which prints nothing.
std::optional<printing::SchemeKind> schemeKind(const QComboBox *list)
{
    const QVariant kind = list->currentData();
    if (!kind.isValid())
        return std::nullopt;
    switch (kind.toInt()) {
    case int(printing::SchemeKind::Windows): return printing::SchemeKind::Windows;
    case int(printing::SchemeKind::TextMode): return printing::SchemeKind::TextMode;
    default: return std::nullopt;
    }
}

void takeFirstWhenNoneChosen(QComboBox *list)
{
    if (list->currentIndex() < 0 && list->count() > 0)
        list->setCurrentIndex(0);
}

// The voucher's print on its chosen scheme, whichever kind the scheme is.
printing::PrintRequest voucherRequest(const frmReceipt &window, quint64 callerId)
{
    printing::PrintRequest request;
    request.formType = AccountsDocument;
    request.schemeName = window.cboInvScheme->currentText();
    request.schemeKind = schemeKind(window.cboInvScheme).value_or(printing::SchemeKind::Windows);
    request.vchTypeId = window.Settings().VchTypeID;
    request.parentVchTypeId = int(window.Settings().ParentID);
    request.callerId = callerId;
    return request;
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
    m_schemeListCaller = printing::FollowSchemeChanges(cboInvScheme);
    m_chequeListCaller = printing::FollowSchemeChanges(cboInvSchemeCheque);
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

    if (!schemeKind(cboInvScheme))
        return;
    const printing::PrintOutputs outputs{.print = m_settings.PrintImmediately, .preview = m_settings.ShowPreview};
    shell::RunUserAction([&] { printing::PrintOnScheme(voucherRequest(*this, m_schemeListCaller), outputs); });
}

void frmReceipt::cmdPreview_Click()
{
    if (!mayPrint(*this))
        return;
    takeFirstWhenNoneChosen(cboInvScheme);
    if (!fillPrintData())
        return;
    shell::RunUserAction([this] { printing::DesignScheme(voucherRequest(*this, m_schemeListCaller)); });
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
        printing::PrintRequest request;
        request.formType = ChequeDocument;
        request.schemeName = cboInvSchemeCheque->currentText();
        request.vchTypeId = -m_settings.VchTypeID;
        request.parentVchTypeId = -int(m_settings.ParentID);
        request.callerId = m_chequeListCaller;
        printing::DesignWindowsTemplate(request);
    });
}

} // namespace tavrin::accounting
