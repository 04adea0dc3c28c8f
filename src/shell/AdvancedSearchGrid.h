#pragma once

// The search grid of the edit window's Advanced mode: one row per search field (name, type,
// value) under a heading, one empty row at the end, and a floating text box over the value
// cell that the user types into.
//
// How the edit window uses it:
//
//   msgFields = new AdvancedSearchGrid(this);
//   connect(msgFields, &AdvancedSearchGrid::searchChanged, this, [this] {
//       const SearchFilter f = msgFields->filter(CompanyConnection().dialect());
//       DisplayEditData(kind, vchTypeId, ListingFilter{f.text, f.params});
//   });
//   // Advanced, Refresh, a node clicked in the Advanced mode:
//   msgFields->BuildSearchFields(kind, parentKind, globalSettings().WorkingDate);
//
// Outside the Advanced mode the edit window passes no filter at all.

#include "AdvancedSearch.h"

#include "platform/ui/FlexGrid.h"

#include <QDate>
#include <QString>

class QLineEdit;

namespace tavrin::shell {

// Enter (shift false) and Shift+Enter (shift true) in a flex grid: Enter goes on to the next
// column, from a row's last column to column 1 of the next row, and from the last cell adds a
// row only when addRow is set; Shift+Enter goes one column back, from column 0 to the last
// column of the row above, never into the heading.
void NavigateCtrl(bool shift, ui::FlexGrid &grid, bool addRow);

class AdvancedSearchGrid : public ui::FlexGrid
{
    Q_OBJECT

public:
    explicit AdvancedSearchGrid(QWidget *parent = nullptr);

    // Fills the grid with the kind's search rows, the cursor on the first value; the same
    // kind as last time keeps the grid and what was typed. False when the kind has no search
    // (the grid is then left empty).
    bool BuildSearchFields(const QString &kind, int parentKind, const QDate &workingDate);
    // The kind the grid was built for; empty before the first build.
    QString builtKind() const { return m_tag; }
    // Forgets the kind, so that the next build starts afresh.
    void resetSearch();

    // The grid's rows as they stand, the values as typed.
    std::vector<SearchRow> searchRows() const;
    SearchFilter filter(const db::Dialect &dialect) const { return BuildSearchFilter(searchRows(), dialect); }

    // The floating editor over the value cell (shown while a value cell is current).
    QLineEdit *txtFloat = nullptr;

Q_SIGNALS:
    // A search value changed: the listing is to run again.
    void searchChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void PlaceFloatEditor();
    void floatTextChanged(const QString &text);

    std::vector<SearchField> m_fields; // by grid row - 1
    QString m_tag;
    bool m_placing = false;
};

} // namespace tavrin::shell
