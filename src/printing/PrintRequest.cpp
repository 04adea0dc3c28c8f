/*
 * Carries scheme changes from the print windows to the scheme list of the caller that opened them:
 * FollowSchemeChanges hands out an id, and only announcements under that id touch its list.
 */
#include "printing/PrintRequest.h"

#include <QComboBox>

#include <atomic>

namespace tavrin::printing {

SchemeListNotices &SchemeListNotices::instance()
{
    static SchemeListNotices notices;
    return notices;
}

void SchemeListNotices::announce(const SchemeListChange &change)
{
    if (change.callerId != 0)
        Q_EMIT changed(change);
}

quint64 FollowSchemeChanges(QComboBox *list)
{
    // Counting starts at 1, so no list is given 0, the id that announce drops.
    static std::atomic<quint64> last{0};
    const quint64 id = ++last;
    // With the list as context object, Qt drops the connection when the list is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(&SchemeListNotices::instance(), &SchemeListNotices::changed, list,
                     [list, id](const SchemeListChange &change) {
                         if (change.callerId != id)
                             return;
                         if (change.kind == SchemeListChange::Kind::Added) {
                             list->addItem(change.name, int(change.schemeKind));
                             return;
                         }
                         for (int index = 0; index < list->count(); ++index) {
                             if (list->itemText(index).trimmed() == change.name.trimmed()) {
                                 list->removeItem(index);
                                 return;
                             }
                         }
                     });
    return id;
}

} // namespace tavrin::printing
