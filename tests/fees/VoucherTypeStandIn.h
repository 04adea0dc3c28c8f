#pragma once

#include "shell/RecordWindow.h"
#include "shell/WindowNames.h"

#include <QList>

namespace tavrin::test {

// Stands in for the voucher-type options window, which a fee document window reaches only by
// its name: records what it was opened on. Register it under shell::WindowVoucherType.
class VoucherTypeStandIn : public shell::RecordWindow
{
public:
    VoucherTypeStandIn() : RecordWindow({.rightsKey = QStringLiteral("VoucherType")}, nullptr, Qt::Window)
    {
        setObjectName(QString::fromLatin1(shell::WindowVoucherType));
    }
    static inline QList<qint64> opened;

protected:
    void clearEntry() override {}
    bool loadEntry(qint64 refID) override
    {
        opened << refID;
        return true;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

} // namespace tavrin::test
