#pragma once

#include <QString>

namespace tavrin::shell {

// What the dispatcher needs of the explorer pane: which list it shows, which entry is picked,
// and a way to show another list. The pane sets itself as the view while it exists; without
// one, requests that only move between lists do nothing.
class ExplorerView
{
public:
    enum class List {
        Main,
        Settings,
        Masters,
        Bus,
        Fees,
        Student,
        CourseGroup,
        AllMasters,
        Transactions,
        Analysis,
        Accounts,
        Reports,
        UserAdmin,
        Tools,
        Recent,
    };

    virtual ~ExplorerView() = default;

    // Shows the list, its entry of that (trimmed) text picked, or its first entry when the
    // text is empty or not in the list; the list takes the focus when it can.
    virtual void ShowList(List list, const QString &selected = {}) = 0;
    // The picked entry's trimmed text and its key (the id followed by "Key" in a voucher
    // list, the trimmed text elsewhere); both empty when nothing is picked.
    virtual QString SelectedText() const = 0;
    virtual QString SelectedKey() const = 0;
    // True while the Transactions list or the Recent list is shown.
    virtual bool ShowsVoucherList() const = 0;
    // Gives the list the focus when it is enabled and visible.
    virtual void FocusList() = 0;
};

void setExplorerView(ExplorerView *view);
// The pane's view, or nullptr while there is none.
ExplorerView *explorerView();

} // namespace tavrin::shell
