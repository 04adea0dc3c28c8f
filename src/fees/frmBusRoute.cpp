/*
 * Edits one bus route as a header of name, distance and time above a grid with one row per stop.
 * The grid is the working copy: loadEntry fills it from the stored route, the floating stop list
 * and time picker write into its cells, and validate and saveEntry read it back. A cell shows only
 * the stop's name, while the StopID sits in the row data, so code that changes one has to keep the
 * other in step. The row IDs remembered at loading go to the save beside the rows still in the
 * grid.
 */
#include "frmBusRoute.h"

#include "BusRoutes.h"
#include "BusStops.h"

#include "shell/AppContext.h"
#include "shell/ColumnLimits.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin::fees {

namespace {

const QString Table = QStringLiteral("tblBusRoute");
const QString GridHeading = QStringLiteral("SlNo|<Bus Stop|<Arrival Time|<Departure Time||<ID");
// One width per heading, in the order of frmBusRoute::Column. The last two, ColUnused and ColId,
// get no share of the width; ColId still carries each row's stored ID from loading to saving.
const QList<int> ColumnWidths{5, 50, 20, 20, 0, 0};
const QColor StopListColour(0xFF, 0xC0, 0xC0);

double numberIn(const QLineEdit *box)
{
    bool ok = false;
    const double value = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString numberText(double value)
{
    // With the default six digits 1234.567 would show as 1234.57, and the next save would store
    // the rounded figure. Fifteen digits keep it whole and still show 0.1 as 0.1.
    return QString::number(value, 'g', 15);
}

} // namespace

// Members are initialised in the header's order, so msg has to stay declared ahead of cboFloat and
// dtp, which are children of its viewport. connectGrid needs buildControls first: the combo has a
// line edit to connect to only once it is editable.
frmBusRoute::frmBusRoute(QWidget *parent)
    : RecordWindow({.rightsKey = QStringLiteral("Bus Route"), .escCloses = true, .refusesMissingRecord = true}, parent)
    , txtRouteName(shell::Named(new QLineEdit(this), "txtRouteName"))
    , txtTotalDistance(shell::Named(new QLineEdit(this), "txtTotalDistance"))
    , txtTotalKMS(shell::Named(new QLineEdit(this), "txtTotalKMS"))
    , msg(shell::Named(new ui::FlexGrid(this), "msg"))
    , cboFloat(shell::Named(new QComboBox(msg->viewport()), "cboFloat"))
    , dtp(shell::Named(new QTimeEdit(msg->viewport()), "dtp"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowBusRoute));
    buildControls();
    shell::StyleForm(this);
    connectGrid();
    fillStops();
}

void frmBusRoute::buildControls()
{
    setWindowTitle(QStringLiteral("Bus Route"));
    shell::LimitToColumn(txtRouteName, Table, QStringLiteral("RouteName"));
    for (QLineEdit *box : {txtTotalDistance, txtTotalKMS})
        shell::InstallNumericFilter(box, false);
    cboFloat->setEditable(true);
    // A name typed that is not in the list stays in the cell with no stop behind it.
    cboFloat->setInsertPolicy(QComboBox::NoInsert);
    QPalette palette = cboFloat->palette();
    palette.setColor(QPalette::Base, StopListColour);
    cboFloat->setPalette(palette);
    dtp->setDisplayFormat(QStringLiteral("HH:mm"));
    cboFloat->hide();
    dtp->hide();
    // A row is never lower than the time picker laid over its cells, which would otherwise be cut
    // off.
    msg->verticalHeader()->setMinimumSectionSize(dtp->sizeHint().height());

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Route Name:"), txtRouteName), "lblRouteName");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Total &Distance (KMS):"), txtTotalDistance),
                 "lblTotalDistance");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Total &Time (Hrs):"), txtTotalKMS), "lblTotalKMS");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmBusRoute::connectGrid()
{
    // The position in this list is the column: the stop list serves ColStop, the one time picker
    // serves both arrival and departure, and a null leaves the column without an editor.
    m_editing = new ui::FormHelper(msg, {nullptr, cboFloat, dtp, dtp, nullptr, nullptr}, this);
    m_editing->setAddRowAtEnd(true);
    cboFloat->installEventFilter(this);
    dtp->installEventFilter(this);
    txtTotalKMS->installEventFilter(this);
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
    // activated comes even when the entry picked is already the current one, where
    // currentIndexChanged stays silent. The focus test on the second keeps changes made by code
    // from being written into the current cell.
    connect(cboFloat, &QComboBox::activated, this, [this] { stopChosen(); });
    connect(cboFloat, &QComboBox::currentIndexChanged, this, [this] {
        if (cboFloat->hasFocus())
            stopChosen();
    });
    // A stop typed over a chosen one is no longer that stop.
    connect(cboFloat->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // A name with 0 behind it is what validate refuses, so typed text has to be chosen from
        // the list before a save. Row 0 is the heading.
        if (msg->row() >= 1 && msg->col() == ColStop)
            msg->setRowData(msg->row(), 0);
    });
    // The picker serves two columns, so the current cell decides where the time goes. Without the
    // focus test, setting the picker from code would write into the grid as well.
    connect(dtp, &QTimeEdit::timeChanged, this, [this](const QTime &time) {
        const int row = msg->row();
        const int col = msg->col();
        if (dtp->hasFocus() && row >= 1 && (col == ColArrival || col == ColDeparture))
            msg->setTextMatrix(row, col, time.toString(QStringLiteral("hh:mm")));
    });
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] {
        // A row gets its number when the cursor reaches it, which covers rows added at the end.
        // The number alone does not make it a stop.
        if (msg->row() >= 1)
            msg->setTextMatrix(msg->row(), ColSlNo, QString::number(msg->row()));
    });
}

void frmBusRoute::fillStops()
{
    // Emptying and refilling the list moves its current index; with the combo focused, that signal
    // would put a stop nobody chose into the current cell.
    const QSignalBlocker quiet(cboFloat);
    cboFloat->clear();
    shell::FillControl(cboFloat, shell::CompanyConnection(), BusStops::BusStopList);
    cboFloat->setCurrentIndex(-1);
}

void frmBusRoute::resetGrid()
{
    // An open editor belongs to a row that is about to go, so it is dropped before the grid is
    // reset.
    m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, GridHeading, ColumnWidths);
}

void frmBusRoute::stopChosen()
{
    const int row = msg->row();
    if (row < 1 || msg->col() != ColStop || cboFloat->currentIndex() < 0)
        return;
    // Name and StopID are written together, since saveEntry skips a row that lacks either. Typed
    // text without a current list entry never gets this far.
    msg->setTextMatrix(row, ColStop, cboFloat->currentText());
    msg->setRowData(row, cboFloat->currentData().toLongLong());
}

// ---- Steps of the record window ------------------------------------------------------------

void frmBusRoute::clearEntry()
{
    // IDs left from the route shown before would reach the next save as rows taken out of the
    // grid.
    m_loadedRowIds.clear();
    txtRouteName->clear();
    txtTotalDistance->clear();
    txtTotalKMS->clear();
    fillStops();
    resetGrid();
    txtRouteName->setFocus();
}

// The old IDs and rows go before the read, so a route that cannot be opened leaves none of them
// behind for a later save.
bool frmBusRoute::loadEntry(qint64 refID)
{
    m_loadedRowIds.clear();
    resetGrid();
    const std::optional<BusRoutes::BusRouteRecord> stored = BusRoutes::ReadBusRoute(shell::CompanyConnection(), refID);
    if (!stored) {
        ui::MsgBox(QStringLiteral("Specified bus route could not be opened."), ui::MsgInformation);
        return false;
    }
    fillStops();
    txtRouteName->setText(stored->name);
    txtTotalDistance->setText(numberText(stored->totalKms));
    txtTotalKMS->setText(numberText(stored->totalTime));
    const QSignalBlocker quiet(msg);
    // One row for the heading and one empty row for the next stop: three stops make five rows,
    // with the stops in 1 to 3 and row 4 empty.
    msg->setRows(int(stored->stops.size()) + 2);
    int row = 0;
    for (const BusRoutes::RouteStop &stop : stored->stops) {
        ++row;
        msg->setRowData(row, stop.stopId);
        msg->setTextMatrix(row, ColSlNo, QString::number(row));
        msg->setTextMatrix(row, ColStop, stop.stopName);
        // A time that is not valid gives an empty text here, and validate then asks for it before
        // the route can be saved again.
        msg->setTextMatrix(row, ColArrival, stop.arrival.toString(QStringLiteral("hh:mm")));
        msg->setTextMatrix(row, ColDeparture, stop.departure.toString(QStringLiteral("hh:mm")));
        msg->setTextMatrix(row, ColId, QString::number(stop.rowId));
        m_loadedRowIds.append(stop.rowId);
    }
    msg->setRowData(msg->rows() - 1, 0);
    txtRouteName->setFocus();
    return true;
}

// Returns false in every case, so a check in validate can report, move the cursor and end in one
// statement. This setFocus does not carry a Tab reason, so eventFilter's jump to the first stop is
// not triggered.
bool frmBusRoute::refuseAt(const QString &message, int row, int col)
{
    ui::MsgBox(message, ui::MsgInformation);
    msg->setFocus();
    msg->setRowCol(row, col);
    return false;
}

bool frmBusRoute::validate()
{
    // The checks read the grid, so the cell being edited has to be finished first.
    m_editing->closeEditor();
    if (txtRouteName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a route name."), ui::MsgInformation);
        txtRouteName->setFocus();
        return false;
    }
    bool anyStop = false;
    for (int row = 1; row < msg->rows(); ++row) {
        const bool named = !msg->textMatrix(row, ColStop).trimmed().isEmpty();
        if (named && msg->rowData(row) <= 0)
            return refuseAt(QStringLiteral("Some stop names seems to be invalid please select the stops correctly"),
                            row, ColStop);
        const QTime arrival = BusRoutes::TimeFromText(msg->textMatrix(row, ColArrival));
        const QTime departure = BusRoutes::TimeFromText(msg->textMatrix(row, ColDeparture));
        if (named && (!arrival.isValid() || !departure.isValid()))
            return refuseAt(QStringLiteral("Please select dates correctly"), row, ColArrival);
        // Only the two times of one row are compared, and equal ones pass: 08:10 to 08:10 is
        // accepted, 08:15 to 08:10 is refused.
        if (arrival.isValid() && departure.isValid() && arrival > departure)
            return refuseAt(
                QStringLiteral("Arrival date is greater than departure date. Please select Dates correctly"), row,
                ColArrival);
        anyStop = anyStop || named;
    }
    // Rows without a name are passed over above, the empty last one among them, so a grid of
    // nothing but such rows ends here.
    if (!anyStop)
        return refuseAt(QStringLiteral("Please Enter Stop Details to Save"), 1, ColStop);
    return true;
}

void frmBusRoute::saveEntry(db::Transaction &transaction)
{
    BusRoutes::BusRouteRecord record;
    record.id = RecordId();
    record.name = txtRouteName->text();
    record.totalKms = numberIn(txtTotalDistance);
    record.totalTime = numberIn(txtTotalKMS);
    for (int row = 1; row < msg->rows(); ++row) {
        const QTime arrival = BusRoutes::TimeFromText(msg->textMatrix(row, ColArrival));
        const QTime departure = BusRoutes::TimeFromText(msg->textMatrix(row, ColDeparture));
        // A row without a stop, or without both times, is no stop of the route.
        if (msg->rowData(row) < 1 || msg->textMatrix(row, ColStop).trimmed().isEmpty() || !arrival.isValid()
            || !departure.isValid())
            continue;
        // A row added in the window has an empty ID cell, which becomes 0; a loaded row keeps its
        // stored ID. The name is left empty because the StopID identifies the stop.
        record.stops.append(
            {msg->textMatrix(row, ColId).toLongLong(), msg->rowData(row), QString(), arrival, departure});
    }
    // The loaded IDs let the save tell which rows have gone: with 11, 12 and 13 loaded and 12
    // taken out of the grid, the record still names 11 and 13.
    const qint64 id = BusRoutes::SaveBusRoute(transaction, record, m_loadedRowIds);
    setSavedRecord({id, record.name.trimmed()});
}

QWidget *frmBusRoute::keyField() const
{
    return txtRouteName;
}

void frmBusRoute::showSaveError(const std::exception &error)
{
    // A taken name is something the user can correct, so the cursor goes back to it. The pointer
    // cast gives null for other errors, which take the base window's way.
    if (dynamic_cast<const BusRoutes::RouteNameTaken *>(&error)) {
        shell::ShowUserError(error, ui::MsgInformation);
        txtRouteName->setFocus();
        return;
    }
    RecordWindow::showSaveError(error);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool frmBusRoute::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == cboFloat || watched == dtp) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Shift rules F3 out; with Ctrl or Alt it still opens the stop window.
        if (key->key() == Qt::Key_F3 && !(key->modifiers() & Qt::ShiftModifier)) {
            openStopWindow();
            return true;
        }
        // Other keys go on to the editor without passing through the base window's filter.
        return false;
    }
    if (watched == txtTotalKMS && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries the keypad modifier, so that one is masked out
        // before asking for no modifiers.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            msg->setTextMatrix(0, ColSlNo, QStringLiteral("SlNo "));
            msg->setFocus();
            msg->setRowCol(1, ColStop);
            m_editing->openEditor();
            return true;
        }
        return false;
    }
    if (watched == msg && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only tabbing in starts at the first stop. A mouse click or a setFocus from code keeps
        // its own cell.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && msg->rows() > 1) {
            msg->setRowCol(1, ColStop);
            m_editing->openEditor();
        }
        return false;
    }
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, ColumnWidths);
    return RecordWindow::eventFilter(watched, event);
}

void frmBusRoute::openStopWindow()
{
    // The row is fixed now, because the grid's cursor may have moved by the time the new stop
    // comes back.
    const int row = msg->row();
    shell::OpenRegisteredWindow(
        {.className = QString::fromLatin1(shell::WindowBusStop),
         .handBack = shell::HandBack(shell::HandBack::Callback([this, row](const shell::NewRecord &stop) {
             // The new stop joins the list, chosen, and goes into the cell F3 was pressed in.
             const QSignalBlocker quiet(cboFloat);
             // With the combo's signals blocked stopChosen does not run, so the cell and its row
             // data are set by hand below.
             cboFloat->addItem(stop.name, stop.id);
             cboFloat->setCurrentIndex(cboFloat->count() - 1);
             // The grid may have been refilled with fewer rows in the meantime; the stop then
             // joins the list only.
             if (row >= 1 && row < msg->rows()) {
                 msg->setTextMatrix(row, ColStop, stop.name);
                 msg->setRowData(row, stop.id);
             }
             if (cboFloat->isVisible())
                 cboFloat->setFocus();
         }))});
}

// Only a factory is handed over here. The window it makes has no parent, so it belongs to whoever
// calls the factory.
void registerBusRouteWindow()
{
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowBusRoute), [] { return new frmBusRoute; }, shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::fees
