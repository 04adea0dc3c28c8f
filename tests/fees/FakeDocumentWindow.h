#pragma once

#include "shell/RecordWindow.h"

#include <QString>
#include <QStringList>

namespace tavrin::test {

// A document window (the fees joining, the fee receipt, the class ...) as far as the windows
// that open one reach it: what it was asked to load, as "<type name> <type id> <document or
// class> <edit flag>", and which window of the kind it was.
class FakeDocumentWindow : public shell::RecordWindow
{
public:
    explicit FakeDocumentWindow(const char *className) : RecordWindow({.rightsKey = QStringLiteral("0Key")})
    {
        setObjectName(QString::fromLatin1(className));
    }
    static QStringList &opened()
    {
        static QStringList loads;
        return loads;
    }
    // The object name of the window each load of opened() went to.
    static QStringList &openedIn()
    {
        static QStringList windows;
        return windows;
    }
    static void forget()
    {
        opened().clear();
        openedIn().clear();
    }

protected:
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool loadVoucher(const VoucherLoad &load) override
    {
        opened() << QStringLiteral("%1 %2 %3 %4")
                        .arg(load.vchType)
                        .arg(load.vchTypeId)
                        .arg(load.refID + load.classId)
                        .arg(load.editMode);
        openedIn() << objectName();
        return LoadWindow(load.refID, load.editMode);
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

} // namespace tavrin::test
