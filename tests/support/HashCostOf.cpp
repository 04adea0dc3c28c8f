/*
 * Reads the cost parameters back out of an encoded hash.
 */
#include "HashCostOf.h"

#include <QRegularExpression>

namespace tavrin::test {

sys::HashCost HashCostOf(const QString &hash)
{
    static const QRegularExpression parameters(QStringLiteral(R"(^\$argon2id\$v=\d+\$m=(\d+),t=(\d+),p=\d+\$)"));
    const QRegularExpressionMatch match = parameters.match(hash);
    if (!match.hasMatch())
        return {};
    // The text has m before t, the result t first: "m=65536,t=3" gives {3, 65536}.
    return {match.captured(2).toULongLong(), match.captured(1).toULongLong()};
}

} // namespace tavrin::test
