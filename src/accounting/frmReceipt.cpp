#include "frmReceipt.h"

#include "platform/db/Recordset.h"

#include <stdexcept>

namespace tavrin::accounting {

frmReceipt::frmReceipt(QWidget *parent) : RecordWindow(Options{}, parent)
{
    setObjectName(QStringLiteral("frmReceipt"));
}

bool frmReceipt::LoadWindow(const QString &, bool, qint64, const QString &, bool, qint64, qint64, bool,
                            const db::Recordset *, const db::Recordset *, bool)
{
    return false;
}

bool frmReceipt::loadVoucher(const VoucherLoad &)
{
    return false;
}

void frmReceipt::clearEntry() {}

bool frmReceipt::loadEntry(qint64)
{
    return false;
}

QWidget *frmReceipt::keyField() const
{
    return nullptr;
}

void frmReceipt::keyPressEvent(QKeyEvent *event)
{
    RecordWindow::keyPressEvent(event);
}

bool frmReceipt::eventFilter(QObject *watched, QEvent *event)
{
    return RecordWindow::eventFilter(watched, event);
}

QAction *frmReceipt::toolButton(const QString &) const
{
    return nullptr;
}

void frmReceipt::clearItem() {}
void frmReceipt::FillLists() {}

void registerReceiptWindow() {}

} // namespace tavrin::accounting
