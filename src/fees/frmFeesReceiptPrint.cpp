#include "frmFeesReceipt.h"

#include "FeesReceiptPrint.h"

#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"
#include "printing/PrintDocument.h"
#include "printing/TextModePrint.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <optional>

namespace tavrin::fees {

namespace {

// The print settings are the clerk's own, per company: one counter prints on a text-mode
// printer, another previews every receipt.
const QString PrintSection = QStringLiteral("FeesReceipt");
const QString SchemeKey = QStringLiteral("InvScheme");
const QString AutoPrintKey = QStringLiteral("Autoprint");
const QString PreviewKey = QStringLiteral("Preview");

QString settingsApp()
{
    return shell::globalSettings().SettingsAppName;
}

bool storedCheck(const QString &key)
{
    return sys::GetSetting(settingsApp(), PrintSection, key, QStringLiteral("0")).trimmed().toInt() != 0;
}

QString checkValue(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Print and "::" print on the printer, so both ask for the print right.
bool mayPrint(const frmFeesReceipt &window)
{
    return shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(window.Settings().VchTypeID));
}

bool namesAFeeHead(const FeesReceiptEntry &entry)
{
    for (const FeesReceiptLine &line : entry.lines)
        if (line.feesId > 0)
            return true;
    return false;
}

// A cancelled receipt is kept for the record only: no copy of it may reach a parent.
bool refusesCancelled(const frmFeesReceipt &window)
{
    if (!window.CancelledShown())
        return false;
    ui::MsgBox(QString::fromLatin1(CancelledReceiptPrintText), ui::MsgCritical);
    return true;
}

bool isWindowsKind(ReceiptScheme scheme)
{
    return scheme == ReceiptScheme::WindowsPrint || scheme == ReceiptScheme::WindowsPrintConsolidated;
}

// The window on top, and active: inside the main window's area its sub-window is the one
// made active.
void bringToFront(QWidget *widget)
{
    if (!widget)
        return;
    QWidget *top = widget;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(widget->parentWidget())) {
        top = sub;
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    top->show();
    top->raise();
    top->activateWindow();
    widget->setFocus();
}

// The print of Print and of the save: true when the receipt went to the print road; false
// when there was nothing to print, it was refused or the print failed (the clerk was told).
bool printReceipt(frmFeesReceipt &window)
{
    if (!mayPrint(window))
        return false;
    std::optional<FeesReceiptPrintSource> source;
    if (!shell::RunUserAction([&] { source = window.printSource(); }))
        return false;
    if (!namesAFeeHead(source->entry))
        return false;
    if (refusesCancelled(window))
        return false;
    const std::optional<ReceiptScheme> scheme = ReceiptSchemeNamed(window.cboInvScheme->currentText());
    if (!scheme)
        return false;

    // The counter waits while the print runs; it is given back however the print ends.
    window.setEnabled(false);
    const QPointer<frmFeesReceipt> self(&window);
    const auto enableAgain = qScopeGuard([self] {
        if (self)
            self->setEnabled(true);
    });
    const printing::PrintOutputs outputs{.print = window.chkAutoPrint->isChecked(),
                                         .preview = window.chkPrintPriview->isChecked()};
    bool printed = false;
    shell::RunUserAction([&] {
        printed = PrintFeesReceipt(shell::CompanyConnection(), *source, *scheme, int(window.Settings().ParentID),
                                   outputs);
    });
    return printed;
}

} // namespace

void frmFeesReceipt::restorePrintSettings()
{
    if (cboInvScheme->count() == 0)
        cboInvScheme->addItems(ReceiptSchemeNames());
    const int index = sys::GetSetting(settingsApp(), PrintSection, SchemeKey, QStringLiteral("0")).trimmed().toInt();
    cboInvScheme->setCurrentIndex(index >= 0 && index < cboInvScheme->count() ? index : 0);
    chkAutoPrint->setChecked(storedCheck(AutoPrintKey));
    chkPrintPriview->setChecked(storedCheck(PreviewKey));
}

void frmFeesReceipt::keepPrintSettings() const
{
    // A store that cannot be written keeps the clerk's last choices; closing the counter is
    // no moment to stop him over it.
    sys::SaveSettings(settingsApp(), PrintSection,
                      {{SchemeKey, QString::number(cboInvScheme->currentIndex())},
                       {AutoPrintKey, checkValue(chkAutoPrint)},
                       {PreviewKey, checkValue(chkPrintPriview)}});
}

void frmFeesReceipt::cmdPrint_Click()
{
    printReceipt(*this);
}

void frmFeesReceipt::cmdPreview_Click()
{
    if (!mayPrint(*this) || refusesCancelled(*this))
        return;
    const std::optional<ReceiptScheme> scheme = ReceiptSchemeNamed(cboInvScheme->currentText());
    if (!scheme)
        return;
    shell::RunUserAction(
        [&] { PreviewFeesReceipt(shell::CompanyConnection(), printSource(), *scheme, int(m_settings.ParentID)); });
}

void frmFeesReceipt::printAfterSave(bool wasNew)
{
    const bool preview = chkPrintPriview->isChecked();
    if (!preview && !chkAutoPrint->isChecked())
        return;
    if (!printReceipt(*this))
        return;
    if (m_trace)
        m_trace(QStringLiteral("Printed receipt\n"));
    if (!wasNew)
        return;
    // The window is made ready for the next receipt once this returns; only then does the
    // parent's copy come to the front, or the counter take the focus for the next student.
    const std::optional<ReceiptScheme> scheme = ReceiptSchemeNamed(cboInvScheme->currentText());
    const bool windowsKind = scheme && isWindowsKind(*scheme);
    QTimer::singleShot(0, this, [this, preview, windowsKind] {
        if (!preview) {
            bringToFront(this);
            return;
        }
        if (windowsKind)
            bringToFront(printing::WindowsPrintWindow());
        else
            bringToFront(printing::TextModePrintWindow());
    });
}

} // namespace tavrin::fees
