/*
 * Keeps the refusal text twice: converted for what(), and as the original QString for text().
 */
#include "PostingRefused.h"

namespace tavrin::vouchertypes {

PostingRefused::PostingRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

} // namespace tavrin::vouchertypes
