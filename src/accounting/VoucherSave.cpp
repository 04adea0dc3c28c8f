#include "VoucherSave.h"

#include <stdexcept>

namespace tavrin::accounting {

VoucherRefused::VoucherRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

QList<SharedReferenceQuestion> SharedReferenceQuestions(db::Connection &, const VoucherEntry &)
{
    return {};
}

SavedVoucher SaveVoucher(db::Transaction &, const VoucherEntry &)
{
    throw std::logic_error("not built yet");
}

void RemoveVoucher(db::Transaction &, VoucherRemoval, qint64, const QString &, qint64, qint64, const QString &)
{
    throw std::logic_error("not built yet");
}

} // namespace tavrin::accounting
