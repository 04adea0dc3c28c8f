#pragma once

#include <QString>
#include <QStringList>

namespace tavrin::shell {

// How many entries the recent list holds.
inline constexpr int RecentListSize = 21;

// The recent list as the explorer shows it, newest first: captions with the mark "«" in front,
// and the ids as text, position by position; places not filled are empty.
struct RecentLists
{
    QStringList captions;
    QStringList ids;
};
RecentLists &recentLists();

// Records that a window opened (Resources/MRuLIst.txt), when ShowRecent is on.
void AddRecentWindow(qint64 vchTypeId, const QString &vchtype);
// Rebuilds the in-memory lists from the file, creating it empty when missing.
void FillRecent();

} // namespace tavrin::shell
