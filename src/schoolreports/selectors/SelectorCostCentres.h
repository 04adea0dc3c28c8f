#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QListWidget;

namespace tavrin::db {
class Connection;
}
namespace tavrin::shell {
struct GlobalSettings;
}

// The cost-centre check list the fee and student report selectors share: it lists only the
// cost centres the user may see, keeps the ticked ones per user under "Settings\StockReport",
// key "CostCenter" ("3,7,0": each id followed by a comma, then 0; "-1" with nothing ticked),
// and says which cost centres a report is to read.
namespace tavrin::schoolreports {

// Where the ticked cost centres are kept: section "Settings\" + this, and the key.
inline constexpr char CostCentreSettingsWindow[] = "StockReport";
inline constexpr char CostCentreSettingsKey[] = "CostCenter";
// What a selector tells a user kept from every cost centre instead of running a report.
inline constexpr char NoCostCentreToReport[] = "There is no cost centre you may report on.";

// The stored value for the ticked ids: "3,7,0", or "-1" for none.
QString CostCentreSettingValue(const QList<qint64> &ticked);
// The ids a stored value names; the closing 0 and the "-1" of an empty selection name none.
QList<qint64> CostCentreSettingIds(const QString &stored);

// The cost centres a report reads. What is ticked; with nothing ticked, a user kept from some
// cost centres gets every one listed for him (an empty filter would read the barred ones too),
// anyone else an empty list, which reads every cost centre.
QList<qint64> ReportCostCentres(const QList<qint64> &ticked, const QList<qint64> &listed, bool restricted);

// A selector's check list (a QListWidget whose selected items are the ticked ones). It fills
// the list, restores and saves the ticks, ticks every entry on a right-button press, and gives
// the ids a report gets.
class SelectorCostCentres : public QObject
{
    Q_OBJECT

public:
    explicit SelectorCostCentres(QListWidget &list);

    // Lists the cost centres the login may see, by name, and ticks the stored ones. Throws
    // DbError.
    void Fill(db::Connection &company, const shell::GlobalSettings &settings);

    QList<qint64> Ticked() const;
    QList<qint64> Listed() const;
    // What a report is given now (ReportCostCentres).
    QList<qint64> ReportIds() const;
    // A user kept from every cost centre has none to report on: an empty list would read them
    // all, so the selector runs nothing.
    bool NothingToReport() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ticksChanged();

    QListWidget &m_list;
    bool m_restricted = false;
    // Set while the list is filled or restored: nothing is saved then.
    bool m_filling = false;
};

} // namespace tavrin::schoolreports
