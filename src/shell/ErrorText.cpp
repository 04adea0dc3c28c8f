/*
 * Turns a caught exception into display text, preferring a DbError's own message to what().
 */
#include "ErrorText.h"

#include "platform/db/DbError.h"

namespace tavrin::shell {

QString ErrorText(const std::exception &error)
{
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

} // namespace tavrin::shell
