#pragma once

#include "students/FeeLink.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tavrin::test {

// Stands in for the fee library's poster while it lives: every entry handed to it is recorded
// (with its mode), and a refusal can be scripted. Given the real poster, it hands every entry
// it lets through on to it, so the rows are written as the program writes them. The poster is
// cleared again when it goes out of scope.
class RecordingFeePoster
{
public:
    struct Posting
    {
        students::FeesHistoryEntry entry;
        students::FeesPosting mode = students::FeesPosting::Insert;
    };

    explicit RecordingFeePoster(students::FeeLink::PostFeesHistory passOn = {})
    {
        students::FeeLink::setPostFeesHistory(
            [this, passOn = std::move(passOn)](db::Transaction &transaction, const students::FeesHistoryEntry &entry,
                                               students::FeesPosting mode) {
                if (m_refuse)
                    if (std::optional<QString> text = m_refuse(entry))
                        throw students::FeesPostingRefused(*text);
                m_postings.append({entry, mode});
                if (passOn)
                    passOn(transaction, entry, mode);
            });
    }
    ~RecordingFeePoster() { students::FeeLink::setPostFeesHistory({}); }
    RecordingFeePoster(const RecordingFeePoster &) = delete;
    RecordingFeePoster &operator=(const RecordingFeePoster &) = delete;

    // Refuses an entry with the text returned for it; nothing lets it through.
    void refuseWhen(std::function<std::optional<QString>(const students::FeesHistoryEntry &)> rule)
    {
        m_refuse = std::move(rule);
    }

    // Refuses the Nth entry handed to it from now (1 is the next one), as a poster refusing a
    // due in the middle of a save would.
    void refuseAt(int nth, const QString &text)
    {
        refuseWhen([nth, text, seen = 0](const students::FeesHistoryEntry &) mutable -> std::optional<QString> {
            return ++seen == nth ? std::optional<QString>(text) : std::nullopt;
        });
    }

    const QList<Posting> &postings() const { return m_postings; }
    QList<students::FeesHistoryEntry> entries() const
    {
        QList<students::FeesHistoryEntry> all;
        for (const Posting &posting : m_postings)
            all.append(posting.entry);
        return all;
    }
    void clear() { m_postings.clear(); }

private:
    QList<Posting> m_postings;
    std::function<std::optional<QString>(const students::FeesHistoryEntry &)> m_refuse;
};

} // namespace tavrin::test
