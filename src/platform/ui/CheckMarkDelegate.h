#pragma once

#include <QStyledItemDelegate>

namespace tavrin::ui {

// Draws a cell's check state as the style's own check box, centred, and nothing for a cell
// without one: a symbol font would leave letters on a desktop that lacks it. The box changes
// only through the window's own toggling (a click or Space it handles); the view's toggling
// stays out of it. A cell whose dimmedRole data is true draws its box disabled.
class CheckMarkDelegate : public QStyledItemDelegate
{
public:
    explicit CheckMarkDelegate(QObject *parent = nullptr, int dimmedRole = -1);

    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_dimmedRole;
};

} // namespace tavrin::ui
