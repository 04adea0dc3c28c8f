#pragma once

#include <QString>

#include <compare>

namespace tavrin::shell {

// A program version as major, minor and revision, ordered as a whole: 6.0.1 comes after 5.4.318.
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;

    auto operator<=>(const ProgramVersion &) const = default;
    QString text() const { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision); }
    // "5.4.318" back into its parts; a part that is missing or not a number counts as 0.
    static ProgramVersion parse(const QString &text);
};

// The version of this program.
ProgramVersion RunningVersion();

// The program's own name: the per-user settings application before a login, the product text
// written with its version.
inline QString ProgramName()
{
    return QStringLiteral("TavrinERP");
}
inline QString ProductName()
{
    return QStringLiteral("Tavrin Mini ERP");
}

} // namespace tavrin::shell
