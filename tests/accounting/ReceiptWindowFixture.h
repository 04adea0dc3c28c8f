#pragma once

// The accounts voucher window as the tests drive it: opened offscreen on a voucher type as
// the dispatcher opens it (a new entry) or as the edit window's opener does (a stored VchID),
// lines typed through its floating editors as a user types them, and the grid read back.
//
// A voucher type without vouchers opens with the warning "Please enter the starting Voucher
// Number": a test reads it from its ScriptedMessages (texts()) like any other warning.

#include "accounting/frmReceipt.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/VoucherTypeRows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

namespace tavrin::test::receipt {

using accounting::frmReceipt;

// The window opened on the voucher type (its name and kind read from tblVchType, as the
// dispatcher hands them over): a new entry, or the stored voucher editVchId. *loaded takes
// what LoadWindow answered; the window is shown and active only when it answered True.
inline std::unique_ptr<frmReceipt> openReceiptWindow(qint64 vchTypeId, qint64 editVchId = 0, bool *loaded = nullptr)
{
    const std::optional<shell::VoucherTypeRow> type = shell::ReadVoucherType(shell::CompanyConnection(), vchTypeId);
    auto window = std::make_unique<frmReceipt>();
    const bool answer = window->LoadWindow(shell::RecordWindow::VoucherLoad{
        .vchType = type ? type->name : QString(),
        .editMode = editVchId != 0,
        .refID = editVchId,
        .vchTypeId = vchTypeId,
        .parentVchTypeId = type ? type->parentId : 0,
    });
    if (loaded)
        *loaded = answer;
    if (answer) {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return window;
    }
    return window;
}

// The first line that holds no ledger (the grid's trailing empty line).
inline int firstEmptyLine(const frmReceipt &window)
{
    for (int row = 1; row < window.msg->rows(); ++row) {
        if (window.msg->rowData(row) == 0 && window.msg->textMatrix(row, frmReceipt::ColLedger).isEmpty())
            return row;
    }
    return window.msg->rows() - 1;
}

// Types a line into the first empty line: a text of the ledger's alias into the ledger editor
// (the search takes the spaces out of the names, not out of the text: type "HALLH" for
// "HALL HIRE"), Enter on the first ledger the search list offers, then the amount and Enter,
// which opens the next line. False when an editor did not open where a user would see it.
inline bool typeLine(frmReceipt &window, const QString &ledgerText, const QString &amount)
{
    const int row = firstEmptyLine(window);
    window.msg->setFocus();
    window.msg->setRow(row);
    window.msg->setCol(frmReceipt::ColLedger);
    // Already on that cell (a fresh entry starts there): Enter on the grid opens its editor.
    if (!window.txtLedger->isVisible())
        QTest::keyClick(window.msg, Qt::Key_Return);
    if (!window.txtLedger->isVisible()) {
        qWarning("typeLine: no ledger editor");
        return false;
    }
    window.txtLedger->selectAll();
    QTest::keyClicks(window.txtLedger, ledgerText);
    QTest::keyClick(window.txtLedger, Qt::Key_Return);
    if (window.msg->row() != row || window.msg->col() != frmReceipt::ColAmount || !window.txtfloat->isVisible()) {
        qWarning("typeLine: no amount editor (row %d col %d list %d)", window.msg->row(), window.msg->col(), int(window.msgItemSub->isVisible()));
        return false;
    }
    window.txtfloat->selectAll();
    QTest::keyClicks(window.txtfloat, amount);
    QTest::keyClick(window.txtfloat, Qt::Key_Return);
    return true;
}

// Chooses the header ledger by its id, as a pick from the list does.
inline bool chooseHeaderLedger(frmReceipt &window, qint64 ledgerId)
{
    const int index = window.cboLedger->findData(ledgerId);
    if (index < 0)
        return false;
    window.cboLedger->setCurrentIndex(index);
    return true;
}

// One line of the grid as the user sees it, with the ledger id the line keeps.
struct ShownLine
{
    QString ledger;
    QString billReference;
    QString amount;
    qint64 ledgerId = 0;
    bool operator==(const ShownLine &) const = default;
};

// The data lines of the grid: every row below the heading that holds a ledger or an amount.
inline QList<ShownLine> shownLines(const frmReceipt &window)
{
    QList<ShownLine> lines;
    for (int row = 1; row < window.msg->rows(); ++row) {
        ShownLine line{window.msg->textMatrix(row, frmReceipt::ColLedger),
                       window.msg->textMatrix(row, frmReceipt::ColBillRef),
                       window.msg->textMatrix(row, frmReceipt::ColAmount), window.msg->rowData(row)};
        if (line.ledgerId == 0 && line.ledger.isEmpty() && line.amount.isEmpty())
            continue;
        lines << line;
    }
    return lines;
}

inline char *toString(const ShownLine &line)
{
    return QTest::toString(QStringLiteral("%1 [%2] %3 (id %4)")
                               .arg(line.ledger, line.billReference, line.amount)
                               .arg(line.ledgerId));
}

} // namespace tavrin::test::receipt
