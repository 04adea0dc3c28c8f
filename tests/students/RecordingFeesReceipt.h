#pragma once

#include "students/FeeLink.h"

#include <QString>
#include <QStringList>

namespace tavrin::test {

// Stands in for the fee library's receipt window while it lives: records the admission number
// of every receipt asked for. Cleared again when it goes out of scope, since the shell's
// per-test reset does not reach the students library.
class RecordingFeesReceipt
{
public:
    RecordingFeesReceipt()
    {
        students::FeeLink::setOpenFeesReceipt([this](const QString &admissionNo) { m_opened.append(admissionNo); });
    }
    ~RecordingFeesReceipt() { students::FeeLink::setOpenFeesReceipt({}); }
    RecordingFeesReceipt(const RecordingFeesReceipt &) = delete;
    RecordingFeesReceipt &operator=(const RecordingFeesReceipt &) = delete;

    // The admission numbers the receipts were opened for, in order.
    const QStringList &opened() const { return m_opened; }

private:
    QStringList m_opened;
};

} // namespace tavrin::test
