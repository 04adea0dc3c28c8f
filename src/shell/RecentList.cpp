#include "RecentList.h"

namespace tavrin::shell {

// Placeholder: being written.
RecentLists &recentLists()
{
    static RecentLists lists;
    return lists;
}
void AddRecentWindow(qint64, const QString &) {}
void FillRecent() {}

} // namespace tavrin::shell
