#pragma once

#include "shell/RecordWindow.h"
#include "shell/WindowNames.h"

#include <QList>
#include <QString>

namespace tavrin::test::voucher {

// Stands in for a record window that lists and reports reach by its class name (the accounts
// voucher window unless told otherwise): records what each was opened on, and opens.
class VoucherStandIn : public shell::RecordWindow
{
public:
    explicit VoucherStandIn(const char *className = shell::WindowReceipt) : RecordWindow({}, nullptr, Qt::Window)
    {
        setObjectName(QString::fromLatin1(className));
    }
    struct Opened
    {
        QString className;
        QString vchType;
        qint64 refID;
        qint64 vchTypeId;
        bool editMode;
        bool operator==(const Opened &) const = default;
    };
    static inline QList<Opened> opened;

protected:
    bool loadVoucher(const VoucherLoad &request) override
    {
        opened << Opened{objectName(), request.vchType, request.refID, request.vchTypeId, request.editMode};
        return true;
    }
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

} // namespace tavrin::test::voucher
