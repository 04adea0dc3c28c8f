#pragma once

#include <QString>

#include <stdexcept>

namespace tavrin::fees {

// A money document edited or removed in place (a joining, an opening, an extra-fees voucher, a
// transfer) that another workstation deleted or changed after this one loaded it: the save
// refuses rather than write it back or remove another document that took its id. Thrown under
// the books' locks before anything is written; the text is what the clerk is told.
class FeeDocumentChanged : public std::runtime_error
{
public:
    explicit FeeDocumentChanged(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace tavrin::fees
