/*
 * Paints a check state in two passes with the widget's own style: first the cell without its text
 * and box, then the box alone in the middle.
 */
#include "CheckMarkDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace tavrin::ui {

CheckMarkDelegate::CheckMarkDelegate(QObject *parent, int dimmedRole)
    : QStyledItemDelegate(parent)
    , m_dimmedRole(dimmedRole)
{
}

void CheckMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QVariant state = index.data(Qt::CheckStateRole);
    // Both the box and the text are taken out here, or the style would draw its own box at the
    // cell's side; background and selection are still painted.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (!state.isValid())
        return;

    QStyleOptionViewItem mark(cell);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &cell, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &cell, widget));
    mark.rect = QStyle::alignedRect(cell.direction, Qt::AlignCenter, size, cell.rect);
    mark.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    // Only Qt::Checked turns the box on, so a partially checked state is drawn as unchecked. A
    // negative dimmed role means that no cell is dimmed.
    mark.state |= state.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    if (m_dimmedRole >= 0 && index.data(m_dimmedRole).toBool())
        mark.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &mark, painter, widget);
}

} // namespace tavrin::ui
