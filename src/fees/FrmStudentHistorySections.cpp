/*
 * Fills the form's remaining grids, for bus lines, attendance, messages and fee payments, and
 * opens the windows for editing a joining or the student. Each load resets its grid, runs one
 * query and writes the rows as text. The bus grid is also a working list: it ends in a blank row
 * where cmdAdd_Click puts a new line, and a hidden flag lets addedBusRows tell new lines from
 * loaded ones. The route choice feeds the stop list, and the stop choice sets the fee that a new
 * line takes.
 */
#include "FrmStudentHistory.h"

#include "FrmStudentHistoryShared.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/Money.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>

namespace tavrin::fees {

using namespace studenthistory;
namespace Queries = StudentHistoryQueries;

namespace {

// Nineteen columns, in the order in which LoadBusJoinings and cmdAdd_Click list their cells and
// BusWidths its shares. A column added in one place has to be added in all of them.
const QString BusHeading = QStringLiteral(
    "SlNo|AdmissionNo|StudentName|FromDate|ToDate|Route|Stop|Bus FN|Bus AN|>Fees|RouteID|StopID|FN|AN|StopID|Saved|"
    ">Concession%|>ConcessionAmt|New");
// Per cent of the grid's width; the ids and flags are hidden.
const QList<int> BusWidths = {2, 10, 15, 8, 8, 10, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 8, 8, 0};
// Stands in the last bus column of a line added on the form; loaded lines leave that cell empty.
const QString Added = QStringLiteral("1");

const QString ReceiptHeading = QStringLiteral("<SlNo|<VchNo|<VchDate|<AdmissionNo|<StudentName|<Course|<Division"
                                              "|<Fees Name|>Fine|>Concession|>Discount|>Amount|");
const QList<int> ReceiptWidths = {4, 8, 10, 10, 15, 10, 5, 10, 10, 10, 10, 10, 10};
// Names only the columns that take totals. The numbers run on from RcptFine, so RcptAmount is 11,
// and the thirteenth column, 12, has an empty heading.
enum ReceiptColumn { RcptFeesName = 7, RcptFine = 8, RcptConcession, RcptDiscount, RcptAmount, ReceiptColumns = 13 };

// Grids of a tab not yet shown have no width of their own.
constexpr int LeastGridWidth = 800;

// Shared by the grids here: dropping to the heading row clears old lines, and the second row
// leaves one blank line. Signals are held back during the change, and no cell stays current.
void resetGrid(ui::FlexGrid *grid, const QString &heading, int cols)
{
    const QSignalBlocker quiet(grid);
    grid->setRows(1);
    grid->setRows(2);
    grid->setFormatString(heading);
    grid->setCols(cols);
    grid->setCurrentIndex({});
}

} // namespace

// ---- Bus lines ------------------------------------------------------------------------------

void FrmStudentHistory::resetBusGrid()
{
    resetGrid(msgBusFee, BusHeading, BusColumns);
    // Set after the reset, because the shares apply to the columns it has just laid out.
    ui::SetColumnShares(*msgBusFee, BusWidths, LeastGridWidth);
}

// Loads the chosen student's bus lines for the chosen class. The reset comes first, so lines added
// on the form but not yet stored disappear as well.
void FrmStudentHistory::LoadBusJoinings()
{
    resetBusGrid();
    const QList<Queries::BusLine> lines = Queries::BusLines(shell::CompanyConnection(), studentId(), chosenClassId());
    // Heading, lines and one blank row: three lines give five rows, and row 4 is where
    // cmdAdd_Click writes next.
    msgBusFee->setRows(int(lines.size()) + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const Queries::BusLine &line = lines.at(i);
        const int row = i + 1;
        // The stop's id appears twice because the heading has two StopID columns. The "1" marks
        // the line as saved, and the empty last cell keeps it out of addedBusRows.
        const QStringList cells = {QString::number(row),
                                   line.admissionNo,
                                   line.studentName,
                                   shell::DateText(line.fromDate),
                                   shell::DateText(line.toDate),
                                   line.routeName,
                                   line.stopName,
                                   line.busFn,
                                   line.busAn,
                                   amountText(line.fees),
                                   QString::number(line.routeId),
                                   QString::number(line.busStopId),
                                   QString::number(line.carrierIdFn),
                                   QString::number(line.carrierIdAn),
                                   QString::number(line.busStopId),
                                   QStringLiteral("1"),
                                   QString::number(line.concessionPer),
                                   QString::number(line.concessionAmt),
                                   QString()};
        for (int col = 0; col < cells.size(); ++col)
            msgBusFee->setTextMatrix(row, col, cells.at(col));
        msgBusFee->setRowData(row, line.studentId);
    }
}

void FrmStudentHistory::cboRoute_Click()
{
    shell::RunUserAction(
        [&] {
            // Refilling the list would otherwise signal a change of stop before the user has
            // chosen one.
            const QSignalBlocker quiet(cboBusStop);
            fill(cboBusStop, Queries::RouteStops(shell::CompanyConnection(), shell::ChosenId(cboRoute)));
            // No stop is preselected, so cmdAdd_Click refuses the line until one is picked for
            // this route.
            cboBusStop->setCurrentIndex(-1);
        },
        ui::MsgInformation);
}

void FrmStudentHistory::cboBusStop_Click()
{
    shell::RunUserAction(
        [&] {
            // cmdAdd_Click takes the fee from this text, not from a second query.
            txtFees->setText(
                QString::number(Queries::StopFee(shell::CompanyConnection(), shell::ChosenId(cboBusStop))));
        },
        ui::MsgInformation);
}

// Appends a bus line to the grid only; nothing is written to the database here.
void FrmStudentHistory::cmdAdd_Click()
{
    const struct
    {
        QComboBox *list;
        const char *message;
    } required[] = {{cboRoute, "Please select a bus route."},
                    {cboBusStop, "Please select a bus stop."},
                    {cboBusFN, "Please select a bus."},
                    {cboBusAN, "Please select a bus."}};
    // The lists are checked in order, and the first one without a choice gets the message and the
    // focus. The later ones are not looked at until the next click.
    for (const auto &check : required) {
        if (check.list->currentIndex() < 0) {
            ui::MsgBox(QString::fromLatin1(check.message), ui::MsgInformation);
            check.list->setFocus();
            return;
        }
    }
    if (studentId() <= 0 || m_admissionNo.isEmpty() || chosenClassId() <= 0)
        return;
    // The last row is the blank one left by LoadBusJoinings or by the previous add. With five rows
    // the line goes into row 4, which is also its serial number.
    const int row = msgBusFee->rows() - 1;
    // Same column order as in LoadBusJoinings. A new line starts as not saved, with no concession,
    // and carries the Added flag at the end.
    const QStringList cells = {QString::number(row),
                               m_admissionNo,
                               m_studentName,
                               shell::DateText(dtpFromDate->date()),
                               shell::DateText(dtpToDate->date()),
                               cboRoute->currentText(),
                               cboBusStop->currentText(),
                               cboBusFN->currentText(),
                               cboBusAN->currentText(),
                               amountText(shell::NumberIn(txtFees->text())),
                               QString::number(shell::ChosenId(cboRoute)),
                               QString::number(shell::ChosenId(cboBusStop)),
                               QString::number(shell::ChosenId(cboBusFN)),
                               QString::number(shell::ChosenId(cboBusAN)),
                               QString::number(shell::ChosenId(cboBusStop)),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               Added};
    for (int col = 0; col < cells.size(); ++col)
        msgBusFee->setTextMatrix(row, col, cells.at(col));
    msgBusFee->setRowData(row, studentId());
    // Restores the blank last row: after writing row 4 the grid has six rows, and the next add
    // uses row 5.
    msgBusFee->setRows(row + 2);
}

// Gives grid row numbers, not ids, so they hold only until the grid is reloaded. Loaded lines and
// the blank last row have no flag and are left out.
QList<int> FrmStudentHistory::addedBusRows() const
{
    QList<int> rows;
    for (int row = 1; row < msgBusFee->rows(); ++row) {
        if (msgBusFee->textMatrix(row, BusAdded) == Added)
            rows.append(row);
    }
    return rows;
}

// ---- Attendance, messages, fee payments ------------------------------------------------------

void FrmStudentHistory::LoadAttendanceSummary()
{
    resetGrid(msgAttendance, QStringLiteral("SlNo|<Month|>Working Days|>Days Present"), 4);
    const QList<Queries::AttendanceMonth> months = Queries::AttendanceSummary(shell::CompanyConnection(), studentId(),
                                                                              chosenClassId());
    // Without any months the grid keeps one blank line under the heading.
    msgAttendance->setRows(qMax(2, int(months.size()) + 1));
    for (int i = 0; i < months.size(); ++i) {
        const Queries::AttendanceMonth &month = months.at(i);
        const int row = i + 1;
        msgAttendance->setTextMatrix(row, 0, QString::number(row));
        // Month and year are joined without padding, so June 2024 reads 6/2024.
        msgAttendance->setTextMatrix(row, 1, QString::number(month.month) + u'/' + QString::number(month.year));
        msgAttendance->setTextMatrix(row, 2, QString::number(month.workingDays));
        msgAttendance->setTextMatrix(row, 3, QString::number(month.daysPresent));
    }
}

// Lists the messages for the chosen student and class, and keeps one blank line when there are
// none.
void FrmStudentHistory::LoadSmsHistory()
{
    resetGrid(msgSMS, QStringLiteral("SlNo|<Date|<SMS|<Phone"), 4);
    const QList<Queries::SmsLine> lines = Queries::SmsHistory(shell::CompanyConnection(), studentId(), chosenClassId());
    msgSMS->setRows(qMax(2, int(lines.size()) + 1));
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i + 1;
        msgSMS->setTextMatrix(row, 0, QString::number(row));
        msgSMS->setTextMatrix(row, 1, shell::DateText(lines.at(i).date));
        msgSMS->setTextMatrix(row, 2, lines.at(i).text);
        msgSMS->setTextMatrix(row, 3, lines.at(i).phone);
    }
}

// Period, student and class come in as arguments, so unlike the other loads this one does not read
// the form's own choice.
void FrmStudentHistory::StudentWiseFeesPayment(const QDate &from, const QDate &to, qint64 student, qint64 classId)
{
    resetGrid(msgFeeReceipt, ReceiptHeading, ReceiptColumns);
    ui::SetColumnShares(*msgFeeReceipt, ReceiptWidths, LeastGridWidth);
    const QList<Queries::FeePayment> lines = Queries::StudentWiseFeesPayment(
        shell::CompanyConnection(), {.from = from, .to = to, .studentId = student, .classId = classId});
    // The sums run on the unrounded figures and are rounded once when shown. A total can therefore
    // differ slightly from the sum of the displayed cells.
    double fine = 0, concession = 0, discount = 0, amount = 0;
    // The lines, then an empty row, a rule, the totals, an empty row, a rule and an empty row.
    msgFeeReceipt->setRows(int(lines.size()) + 7);
    int row = 1;
    for (const Queries::FeePayment &line : lines) {
        // Twelve cells for thirteen columns; the last column stays blank on payment lines.
        const QStringList cells = {QString::number(row),
                                   QString::number(line.vchNo),
                                   shell::DateText(line.vchDate),
                                   line.admissionNo,
                                   line.studentName,
                                   line.className,
                                   line.semester,
                                   line.feesName,
                                   amountText(line.fine),
                                   amountText(line.concession),
                                   amountText(line.discount),
                                   amountText(line.amount)};
        for (int col = 0; col < cells.size(); ++col)
            msgFeeReceipt->setTextMatrix(row, col, cells.at(col));
        fine += line.fine;
        concession += line.concession;
        discount += line.discount;
        amount += line.amount;
        ++row;
    }
    const QString rule(12, u'_');
    // The loop ends on the row after the last line, and this step leaves that row empty. With two
    // lines the grid has rows 0 to 8: lines in 1 and 2, rules in 4 and 7, totals in 5. With no
    // lines the rules fall in 2 and 5, around totals of 0 in row 3.
    ++row;
    for (int ruleRow : {row, row + 3}) {
        for (int col = 0; col < ReceiptColumns; ++col)
            msgFeeReceipt->setTextMatrix(ruleRow, col, rule);
        // The multiplication has to come first, since this is whole-number division: a height of
        // 30 gives 7500 / 300 = 25, whereas 250 / 300 alone would be 0.
        msgFeeReceipt->setRowHeight(ruleRow, 250 * msgFeeReceipt->rowHeight(1) / 300);
    }
    const int totals = row + 1;
    msgFeeReceipt->setTextMatrix(totals, RcptFeesName, QStringLiteral("Total : "));
    msgFeeReceipt->setTextMatrix(totals, RcptFine, amountText(shell::roundAmount(fine)));
    msgFeeReceipt->setTextMatrix(totals, RcptConcession, amountText(shell::roundAmount(concession)));
    msgFeeReceipt->setTextMatrix(totals, RcptDiscount, amountText(shell::roundAmount(discount)));
    msgFeeReceipt->setTextMatrix(totals, RcptAmount, amountText(shell::roundAmount(amount)));
}

// ---- Other windows ---------------------------------------------------------------------------

void FrmStudentHistory::cmdEditFeeJoining_Click()
{
    // The current tab can be missing or belong to the new joining. Neither has a voucher to open,
    // so both end without a message.
    const int index = tabMain->currentIndex();
    if (studentId() <= 0 || index < 0 || index >= lblJoiningNo.size())
        return;
    const qint64 vchId = tagOf(lblJoiningNo.at(index));
    if (vchId <= 0)
        return;
    // fillJoiningTab sets this property from the joining's header. On a tab whose header was not
    // found it is absent and reads as 0.
    const qint64 vchTypeId = lblJoiningNo.at(index)->property("VchtypeID").toLongLong();
    shell::RunUserAction(
        [&] {
            const std::optional<QString> name = Queries::ActiveVoucherTypeName(shell::CompanyConnection(), vchTypeId);
            // The entry window opens only if the query gives a name for the voucher type;
            // otherwise nothing happens.
            if (name)
                shell::OpenEntryWindow(QStringLiteral("Edit"), false, vchTypeId, vchId, *name);
        },
        ui::MsgInformation);
}

void FrmStudentHistory::cmdEditStudent_Click()
{
    if (studentId() <= 0)
        return;
    const QString name = QString::fromLatin1(shell::WindowStudent);
    shell::frmMDIMain *main = shell::MainWindow();
    // Checked before the factory is asked for, so a missing student window ends in a message
    // instead of an attempt to open it.
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::RunUserAction([&] {
        // editMode together with refID opens the window on the student shown here.
        shell::OpenRecordWindow(
            *main,
            {.className = name, .make = shell::recordWindowFactory(name), .editMode = true, .refID = studentId()});
    });
}

} // namespace tavrin::fees
