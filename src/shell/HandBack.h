#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <utility>

namespace tavrin::shell {

// The record a window saved for the window that opened it.
struct NewRecord
{
    qint64 id = 0;
    // As the caller's list shows it: a ledger's alias, a cost centre's name.
    QString name;
};

// Where a window opened from another's lookup (F3 or F4 on a box, a list or a tree) hands the
// record it saves. The caller names its own control, and the record window does the rest once
// the save is committed: a combo box or a list gets the record added with its id and chosen; a
// tree is filled again by the window with its kind's tree, shown, focused, its first node
// chosen; a function is called with the record. The controls are watched: one that is gone
// by the time of the save takes nothing, as if nobody had asked.
class HandBack
{
public:
    using Callback = std::function<void(const NewRecord &)>;

    // Nobody waits for the record.
    HandBack() = default;
    // Not explicit: the caller's control is the whole of what it says.
    HandBack(QComboBox *combo) : m_combo(combo) {}
    HandBack(QListWidget *list) : m_list(list) {}
    // branch: the part of its tree the window fills, where its kind has parts (the account
    // groups: 0 the whole tree, 1 the suppliers', 2 the customers').
    HandBack(QTreeWidget *tree, int branch = 0) : m_tree(tree), m_branch(branch) {}
    HandBack(Callback callback) : m_callback(std::move(callback)) {}

    // True while somebody still waits: a function, or a control that is still there.
    bool waiting() const { return m_combo || m_list || m_tree || m_callback; }

    QComboBox *combo() const { return m_combo; }
    QListWidget *list() const { return m_list; }
    QTreeWidget *tree() const { return m_tree; }
    int branch() const { return m_branch; }
    const Callback &callback() const { return m_callback; }

private:
    QPointer<QComboBox> m_combo;
    QPointer<QListWidget> m_list;
    QPointer<QTreeWidget> m_tree;
    int m_branch = 0;
    Callback m_callback;
};

} // namespace tavrin::shell
