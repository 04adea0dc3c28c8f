#pragma once

#include "shell/RecordWindow.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

// Creates and edits bus routes: the stops in order with the bus's arrival and departure time at
// each, and the route's total distance and time. A caller that opened it from its own route
// list (setHandBack) gets the saved route added there and chosen, and the window closes.
class frmBusRoute : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmBusRoute(QWidget *parent = nullptr);

    // Grid columns.
    enum Column { ColSlNo, ColStop, ColArrival, ColDeparture, ColUnused, ColId, ColumnCount };

    QLineEdit *txtRouteName;
    QLineEdit *txtTotalDistance;
    // The route's total time in hours.
    QLineEdit *txtTotalKMS;
    // One row per stop, the stop's StopID as the row's data; always ends with an empty row.
    ui::FlexGrid *msg;
    // The stop list over the stop cell; F3 here or in the picker opens the stop window for a
    // new stop, which comes back into this list.
    QComboBox *cboFloat;
    QTimeEdit *dtp;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectGrid();
    void fillStops();
    void resetGrid();
    void stopChosen();
    void openStopWindow();
    bool refuseAt(const QString &message, int row, int col);

    ui::FormHelper *m_editing = nullptr;
    // The rows' IDs as loaded: those no row holds at the save are deleted.
    QList<qint64> m_loadedRowIds;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerBusRouteWindow();

} // namespace tavrin::fees
