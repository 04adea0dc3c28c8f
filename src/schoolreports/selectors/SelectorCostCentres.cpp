/*
 * Keeps a list widget's selection in step with a stored setting and works out the cost centres for
 * a report. Fill lists the permitted entries, notes whether any are barred, then selects the
 * stored ids; after that, each selection change writes the whole selection back through
 * ticksChanged. The m_filling flag separates the two phases, so that filling does not save over
 * the setting it is about to read. ReportIds combines the selection, the listed ids and the
 * restriction noted by Fill, so Fill has to run first.
 */
#include "SelectorCostCentres.h"

#include "shell/GlobalSettings.h"
#include "shell/LoginAccounts.h"
#include "shell/helpers/ListHelpers.h"
#include "vouchertypes/CostCentres.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStringList>

namespace tavrin::schoolreports {

QString CostCentreSettingValue(const QList<qint64> &ticked)
{
    if (ticked.isEmpty())
        return QStringLiteral("-1");
    QString value;
    for (const qint64 id : ticked)
        value += QString::number(id) + u',';
    return value + u'0';
}

// Parts that are not numbers, ids below 1 and repeats are dropped, so "3,x,3,7,0" gives 3 and 7.
QList<qint64> CostCentreSettingIds(const QString &stored)
{
    QList<qint64> ids;
    for (const QString &part : stored.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok && id > 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QList<qint64> ReportCostCentres(const QList<qint64> &ticked, const QList<qint64> &listed, bool restricted)
{
    // With 3 and 7 listed and nothing ticked, a restricted user gets 3 and 7, while an
    // unrestricted one gets the empty list.
    if (!ticked.isEmpty() || !restricted)
        return ticked;
    return listed;
}

SelectorCostCentres::SelectorCostCentres(QListWidget &list) : QObject(&list), m_list(list)
{
    // An entry is ticked while it is selected; a click ticks or clears it.
    m_list.setSelectionMode(QAbstractItemView::MultiSelection);
    // Mouse presses in an item view arrive at its viewport, so a filter on the list itself would
    // not see them.
    m_list.viewport()->installEventFilter(this);
    connect(&m_list, &QListWidget::itemSelectionChanged, this, &SelectorCostCentres::ticksChanged);
}

void SelectorCostCentres::Fill(db::Connection &company, const shell::GlobalSettings &settings)
{
    const QList<qint64> barred = shell::BarredCostCentres(settings.CostCentreFilter);
    m_restricted = !barred.isEmpty();
    m_filling = true;
    // The guard clears the flag on every way out. Without it, a read that throws would leave
    // saving switched off.
    const auto done = qScopeGuard([this] { m_filling = false; });
    // Clearing a list with selected entries reports a selection change. Unless m_filling were
    // already set, that would store "-1" before the old ticks are read below.
    m_list.clear();
    for (const shell::PickEntry &entry : vouchertypes::CostCentres::CostCentreList(company, {.barred = barred})) {
        if (entry.text.isNull())
            continue;
        auto *item = new QListWidgetItem(entry.text, &m_list);
        // Ticked and Listed read the id back from this role.
        item->setData(Qt::UserRole, entry.id);
    }
    // The helper reads the stored text; the ids are ticked here so that the closing 0 ticks
    // nothing.
    QListWidget scratch;
    QString stored;
    shell::ListSelectionSetting(scratch, QString::fromLatin1(CostCentreSettingsWindow),
                                QString::fromLatin1(CostCentreSettingsKey), false, stored);
    QStringList ids;
    for (const qint64 id : CostCentreSettingIds(stored))
        ids.append(QString::number(id));
    if (!ids.isEmpty())
        shell::ListToCsv(m_list, true, ids.join(u','));
}

QList<qint64> SelectorCostCentres::Ticked() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list.item(i)->isSelected())
            ids.append(m_list.item(i)->data(Qt::UserRole).toLongLong());
    return ids;
}

QList<qint64> SelectorCostCentres::Listed() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_list.count(); ++i)
        ids.append(m_list.item(i)->data(Qt::UserRole).toLongLong());
    return ids;
}

QList<qint64> SelectorCostCentres::ReportIds() const
{
    return ReportCostCentres(Ticked(), Listed(), m_restricted);
}

bool SelectorCostCentres::NothingToReport() const
{
    // The result is true only when nothing is listed either, since ReportIds falls back to the
    // listed ids for a restricted user.
    return m_restricted && ReportIds().isEmpty();
}

void SelectorCostCentres::ticksChanged()
{
    if (m_filling)
        return;
    QString value = CostCentreSettingValue(Ticked());
    shell::ListSelectionSetting(m_list, QString::fromLatin1(CostCentreSettingsWindow),
                                QString::fromLatin1(CostCentreSettingsKey), true, value);
}

bool SelectorCostCentres::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list.viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The right button ticks every entry, and nothing else: the entry under it is not
        // cleared as a click would.
        m_list.selectAll();
        // Returning true keeps the press from the list's own handling. The save still happens,
        // through the selection change that selectAll causes.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin::schoolreports
