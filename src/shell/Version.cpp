/*
 * Turns dotted version text into three comparable numbers, and reports the running program's own
 * version from build macros.
 */
#include "Version.h"

#include <QStringList>

namespace tavrin::shell {

ProgramVersion ProgramVersion::parse(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'.');
    // "5.4" gives 5, 4, 0; a fourth part is ignored.
    auto part = [&parts](int index) { return index < parts.size() ? parts.at(index).toInt() : 0; };
    return {part(0), part(1), part(2)};
}

ProgramVersion RunningVersion()
{
    return {TAVRIN_VERSION_MAJOR, TAVRIN_VERSION_MINOR, TAVRIN_VERSION_PATCH};
}

} // namespace tavrin::shell
