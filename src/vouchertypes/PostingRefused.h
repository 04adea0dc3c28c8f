#pragma once

#include <QString>

#include <stdexcept>

namespace tavrin::vouchertypes {

// A posting the books cannot take (no voucher type, no document, debits and credits apart).
// Thrown inside the saving window's transaction, so the whole save rolls back and the user is
// told why; a refusal that only showed a message would let the document be saved without its
// lines.
class PostingRefused : public std::runtime_error
{
public:
    explicit PostingRefused(const QString &text);

    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace tavrin::vouchertypes
