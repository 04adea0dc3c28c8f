#pragma once

#include "shell/Registry.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavrin::test {

// Stands in for the SMS subsystem's sender while it lives: every message handed to it is
// recorded, and a failure can be scripted for a student. Nothing is sent anywhere. The sender
// is cleared again when it goes out of scope.
class RecordingSmsSender
{
public:
    struct Call
    {
        shell::SmsValues values;
        qint64 studentId = 0;
        QString scenario;
        shell::SmsSending sending = shell::SmsSending::BuildOnly;
        QString messageTemplate;
        QString number;
    };

    RecordingSmsSender()
    {
        shell::setSchemeSmsSender([this](shell::SmsValues &values, qint64 studentId, const QString &scenario,
                                         shell::SmsSending sending, const QString &messageTemplate,
                                         const QString &number) {
            m_calls.append({values, studentId, scenario, sending, messageTemplate, number});
            if (m_fail)
                m_fail(studentId);
            return QStringLiteral("message to %1").arg(studentId);
        });
    }
    ~RecordingSmsSender() { shell::setSchemeSmsSender({}); }
    RecordingSmsSender(const RecordingSmsSender &) = delete;
    RecordingSmsSender &operator=(const RecordingSmsSender &) = delete;

    // Runs for every call after it is recorded; a throw stands for a sender that failed.
    void failWith(std::function<void(qint64 studentId)> fail) { m_fail = std::move(fail); }

    const QList<Call> &calls() const { return m_calls; }
    QList<qint64> studentIds() const
    {
        QList<qint64> ids;
        for (const Call &call : m_calls)
            ids << call.studentId;
        return ids;
    }

private:
    QList<Call> m_calls;
    std::function<void(qint64)> m_fail;
};

} // namespace tavrin::test
