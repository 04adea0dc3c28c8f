/*
 * Runs an entry window that moves an amount a student has paid on one due onto another of his
 * dues. A chosen student fills the semester lists of both sides, and from there each choice is
 * pushed down by direct calls: semester, fee head, due month, then the due itself. What was chosen
 * ends up in m_source and m_destination with their two amounts, while the rest stays in the
 * controls. transfer() gathers all of it into one value, which the balance label, the checks, the
 * save and the deletion work from. The base window drives opening and saving through the
 * overridden methods.
 */
#include "frmFeeTransfer.h"

#include "FeeDocumentHeader.h"
#include "FeeStudentLookup.h"
#include "FeeVoucherType.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/Employees.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::fees {

using FeeTransferLists::Side;
using FeeTransfers::FeeTransfer;
using FeeTransfers::FeeTransferRefused;
using FeeTransfers::FeeTransferSide;
using shell::Named;

namespace {

// Stands in the due month list when a fee head yields no months. dueMonthChosen compares the list
// text with this same constant to skip the query, so the entry and the test must not drift apart.
const QString None = QStringLiteral("<None>");
// Appended to the error text by showSaveError, and shown once more by itself when the voucher
// number is already taken.
const QString InvalidFees = QStringLiteral("Invalid Fees Details.");
const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this Fee Transfer.");

// Asked afresh on every call, so rounding, the zero test and the comparisons in validate work at
// the same company precision.
int decimals()
{
    return vouchertypes::amountDecimals();
}

// For labels only. Text that goes back into the amount box is made by plainNumber instead, because
// transfer() has to read it again as a number.
QString amountText(double amount)
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// Rounds first, then writes up to 15 significant digits without trailing zeros: with two decimals,
// 1500.50 becomes "1500.5". The 'g' format changes to exponent notation once a value reaches 1e15.
QString plainNumber(double value)
{
    return QString::number(shell::roundAmount(value, decimals()), 'g', 15);
}

// Replaces the list and picks its first item without telling anyone. A caller that wants the next
// list refilled has to call the next step itself, as fillSemesters, semesterChosen and
// feeHeadChosen do.
void fillCombo(QComboBox *combo, const QList<shell::PickEntry> &entries)
{
    // Both clear() and the first addItem() on an empty list change the current index. Unblocked,
    // either would start the cascade while the list is still half filled.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
    // An empty list is left at -1, the value the three handlers test for before they read the
    // current item.
    combo->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

// Blocked for the same reason as in fillCombo: emptying a list moves its index to -1, which would
// otherwise call the handler of that list.
void clearCombo(QComboBox *combo)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
}

QLabel *shownValue(QLabel *label)
{
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(120);
    return label;
}

} // namespace

// Members are built in the order the header declares them, so the control pointers exist by the
// time the two SideControls copy them. m_source and m_destination are built later still. Only
// their addresses are taken here, and nothing may be read through held until the constructor body
// runs.
frmFeeTransfer::frmFeeTransfer(QWidget *parent)
    : RecordWindow(Options{.refusesMissingRecord = true}, parent, Qt::Window)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , txtAdmissionNo(Named(new QLineEdit(this), "txtAdmissionNo"))
    , txtStudentName(Named(new QLabel(this), "txtStudentName"))
    , txtClass(Named(new QLabel(this), "txtClass"))
    , txtSemester(Named(new QLabel(this), "txtSemester"))
    , cboStaff(Named(new QComboBox(this), "cboStaff"))
    , cboSourceSem(Named(new QComboBox(this), "cboSourceSem"))
    , cboSourceFeeHead(Named(new QComboBox(this), "cboSourceFeeHead"))
    , cboSourceDueDate(Named(new QComboBox(this), "cboSourceDueDate"))
    , lblSourcePeriod(Named(new QLabel(this), "lblSourcePeriod"))
    , lblSourceBalance(Named(new QLabel(this), "lblSourceBalance"))
    , cboDestSem(Named(new QComboBox(this), "cboDestSem"))
    , cboDestFeeHead(Named(new QComboBox(this), "cboDestFeeHead"))
    , cboDestDueDate(Named(new QComboBox(this), "cboDestDueDate"))
    , lblDestPeriod(Named(new QLabel(this), "lblDestPeriod"))
    , lblDestDue(Named(new QLabel(this), "lblDestDue"))
    , txtDestTransfer(Named(new QLineEdit(this), "txtDestTransfer"))
    , lblDestBalance(Named(new QLabel(this), "lblDestBalance"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , m_sourceControls{Side::Source,    cboSourceSem,     cboSourceFeeHead, cboSourceDueDate,
                       lblSourcePeriod, lblSourceBalance, &m_source}
    , m_destControls{Side::Destination, cboDestSem, cboDestFeeHead, cboDestDueDate,
                     lblDestPeriod,     lblDestDue, &m_destination}
{
    setObjectName(QString::fromLatin1(shell::WindowFeeTransfer));
    buildControls();
    shell::StyleForm(this);
    m_lookup = new FeeStudentLookup({txtAdmissionNo, txtStudentName, txtClass, txtSemester}, {}, this);
    // m_loading is set while clearEntry and loadEntry drive the lookup themselves. Without the
    // test, a student shown for a saved transfer would wipe both sides and fill them with fresh
    // lists.
    connect(m_lookup, &FeeStudentLookup::studentChanged, this, [this] {
        if (!m_loading)
            fillSemesters();
    });
    connectSide(m_sourceControls);
    connectSide(m_destControls);
}

// Lays out controls the constructor has already created and wires the buttons and the amount box.
// It reads m_sourceControls and m_destControls, so both must be set up before it is called.
void frmFeeTransfer::buildControls()
{
    setWindowTitle(QStringLiteral("Fee Transfer"));
    dtpVchDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpVchDate->setCalendarPopup(true);
    // A new transfer keeps the date of the one before it.
    dtpVchDate->setDate(shell::globalSettings().WorkingDate);
    shell::InstallNumericFilter(txtVchNo, true);
    shell::InstallNumericFilter(txtDestTransfer, false);
    for (QLabel *shown : {txtStudentName, txtClass, txtSemester, lblSourcePeriod, lblSourceBalance, lblDestPeriod,
                          lblDestDue, lblDestBalance})
        shownValue(shown);

    const auto caption = [this](const char *name, const QString &text, QWidget *buddy = nullptr) {
        return shell::CaptionLabel(this, name, text, buddy);
    };
    QGridLayout *header = LayOutFeeDocumentHeader(this,
                                                  {.number = txtVchNo,
                                                   .date = dtpVchDate,
                                                   .admissionNo = txtAdmissionNo,
                                                   .studentName = txtStudentName,
                                                   .className = txtClass,
                                                   .semester = txtSemester,
                                                   .staff = cboStaff,
                                                   .dateCaption = QStringLiteral("&Vch Date:"),
                                                   .admissionCaption = QStringLiteral("&AdmissionNo [F12]:"),
                                                   .nameCaption = QStringLiteral("Name:"),
                                                   .staffCaption = QStringLiteral("&Staff:")});

    // Builds the five rows both sides share and returns the grid instead of the box, so that the
    // destination can add rows 5 and 6 of its own. Adding a control to the grid also makes the
    // group box its parent in place of the window.
    const auto sideBox = [&](const char *name, const QString &title, const SideControls &side,
                             const QString &semesterCaption, const QString &amountCaption) {
        auto *box = Named(new QGroupBox(title, this), name);
        auto *grid = new QGridLayout(box);
        grid->addWidget(new QLabel(semesterCaption, box), 0, 0);
        grid->addWidget(side.semester, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Fee Head:"), box), 1, 0);
        grid->addWidget(side.feeHead, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Due Date:"), box), 2, 0);
        grid->addWidget(side.dueDate, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Period"), box), 3, 0);
        grid->addWidget(side.period, 3, 1);
        grid->addWidget(new QLabel(amountCaption, box), 4, 0);
        grid->addWidget(side.amount, 4, 1);
        grid->setColumnStretch(1, 1);
        return grid;
    };
    QGridLayout *source = sideBox("fraSource", QStringLiteral("Source Fees Details"), m_sourceControls,
                                  QStringLiteral("Source Semester:"), QStringLiteral("Amount Paid:"));
    QGridLayout *destination = sideBox("fraDest", QStringLiteral("Dest Fees Details"), m_destControls,
                                       QStringLiteral("Dest Semester:"), QStringLiteral("Amount Due:"));
    destination->addWidget(caption("lblTransferred", QStringLiteral("&Transferred:"), txtDestTransfer), 5, 0);
    destination->addWidget(txtDestTransfer, 5, 1);
    destination->addWidget(new QLabel(QStringLiteral("Amount Balance:"), this), 6, 0);
    destination->addWidget(lblDestBalance, 6, 1);
    auto *sides = new QHBoxLayout;
    // The grid was installed on its group box, so parentWidget() gives that box back.
    sides->addWidget(source->parentWidget());
    sides->addWidget(destination->parentWidget());

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdREfresh, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(sides);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(760, 420);

    shell::SetTabOrder({txtVchNo, dtpVchDate, txtAdmissionNo, cboStaff, cboSourceSem, cboSourceFeeHead,
                        cboSourceDueDate, cboDestSem, cboDestFeeHead, cboDestDueDate, txtDestTransfer, cmdSave,
                        cmdREfresh, CmdOptions, cmdClose});

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The voucher type is read at the moment of the click, because m_settings is not filled until
    // openVoucherType has run, well after this connection is made.
    connect(CmdOptions, &QPushButton::clicked, this, [this] { OpenVoucherTypeOptions(m_settings.VchTypeID); });
    // Fires for text set by code as well as for typing. loadEntry relies on that to show the
    // balance, and clearEntry blocks it.
    connect(txtDestTransfer, &QLineEdit::textChanged, this, [this] { amountTyped(); });
}

// The struct is captured by copy, but it holds only pointers and the side, so both copies act on
// the same controls and the same held due. One set of handlers thereby serves both sides.
void frmFeeTransfer::connectSide(const SideControls &controls)
{
    // Only a user's choice arrives here: the window fills every list with its signals blocked
    // and runs the next step itself.
    connect(controls.semester, &QComboBox::currentIndexChanged, this, [this, controls] { semesterChosen(controls); });
    connect(controls.feeHead, &QComboBox::currentIndexChanged, this, [this, controls] { feeHeadChosen(controls); });
    connect(controls.dueDate, &QComboBox::currentIndexChanged, this, [this, controls] { dueMonthChosen(controls); });
}

// ---- Opening ---------------------------------------------------------------------------------

bool frmFeeTransfer::loadVoucher(const VoucherLoad &request)
{
    // Any standard exception raised while the voucher type or the entry is opened ends here as a
    // message, and the caller sees a plain false.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

// The order matters: TakeVoucherType comes first, because the rights key and the title are read
// from m_settings, and the staff list is filled before the entry is cleared or loaded, since both
// of those select an item in it.
bool frmFeeTransfer::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    m_loadedDescription.clear();
    TakeVoucherType(company, request, m_settings);
    // Opening and deleting ask the voucher type's own key; saving asks its own (maySave).
    setRightsKey(shell::VoucherTypeRightsKey(m_settings.VchTypeID));
    setWindowTitle(m_settings.VchType);
    m_lookup->setEditMode(request.editMode);
    fillCombo(cboStaff, vouchertypes::Employees::StaffCodeList(company));
    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    return RecordWindow::LoadWindow(request.refID, true);
}

// Empties the window for a new transfer and proposes the next number. The voucher date is left
// alone, and the choices a saved transfer had locked are opened again.
void frmFeeTransfer::clearEntry()
{
    // Keeps txtDestTransfer->clear() from calling amountTyped through its signal. The direct call
    // that forgetDue makes while the destination is cleared is not held back by this.
    const QSignalBlocker quiet(txtDestTransfer);
    txtVchNo->setText(QString::number(FeeTransferLists::ProposedNumber(shell::CompanyConnection())));
    m_loading = true;
    m_lookup->clear();
    m_loading = false;
    // With no staff in the list there is no item 0 to select; transfer() then reports staff 0,
    // which validate refuses.
    if (cboStaff->count() > 0)
        cboStaff->setCurrentIndex(0);
    clearSide(m_sourceControls);
    clearSide(m_destControls);
    txtDestTransfer->clear();
    // Has to follow clearSide: forgetDue runs amountTyped while the old amount is still in the
    // box, and that can write a balance into this label.
    lblDestBalance->clear();
    m_loadedDescription.clear();
    m_loadedStudentId = 0;
    m_loadedRows.clear();
    lockChoices(false);
}

bool frmFeeTransfer::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    // Read before any control is touched, so a transfer that is not found returns false with the
    // window as it was.
    const std::optional<FeeTransfer> stored = FeeTransfers::ReadFeeTransfer(company, refID);
    if (!stored)
        return false;
    // Kept as they were read and handed back by transfer(), so the save and the deletion receive
    // the state the document was loaded in, whatever the controls show by then.
    m_loadedStudentId = stored->loadedStudentId;
    m_loadedRows = stored->loadedRows;
    m_loading = true;
    // Clears the flag on every way out, an exception included. Left set, it would stop later
    // student choices from filling the semester lists.
    const auto loadingDone = qScopeGuard([this] { m_loading = false; });

    txtVchNo->setText(QString::number(stored->vchNo));
    dtpVchDate->setDate(stored->vchDate);
    m_lookup->show({.studentId = stored->studentId,
                    .admissionNo = stored->admissionNo,
                    .studentName = stored->studentName,
                    .classId = stored->classId,
                    .className = stored->className,
                    .semesterId = stored->semesterId,
                    .semester = stored->semester});
    // A stored staff id of 0 or less selects the entry whose data is 1; a positive id is looked up
    // as it stands.
    shell::SelectByItemData(cboStaff, stored->staffId > 0 ? stored->staffId : 1);

    // The lists are locked on a saved transfer: each shows the stored choice, and each side
    // holds the due the transfer was saved with.
    for (const SideControls *controls : {&m_sourceControls, &m_destControls}) {
        // The side read from the database goes straight into held, and the three lists get one
        // item each. As fillCombo sends no signals, no query runs that could replace the stored
        // due with a current one.
        const FeeTransferSide &side = controls->side == Side::Source ? stored->source : stored->destination;
        *controls->held = side;
        fillCombo(controls->semester, {{side.semesterId, side.semester}});
        fillCombo(controls->feeHead, {{side.feesId, side.feesName}});
        // Due months have no id of their own, so the item data is 0 and the text alone carries the
        // month, as in feeHeadChosen.
        fillCombo(controls->dueDate, {{0, side.dueDate}});
        controls->period->setText(side.period);
    }
    // Both amounts must be in place before the amount box is filled below, because its signal
    // makes amountTyped work out the balance from them.
    m_sourceBalance = stored->sourceBalance;
    m_destinationDue = stored->destinationDue;
    lblSourceBalance->setText(amountText(m_sourceBalance));
    lblDestDue->setText(amountText(m_destinationDue));
    txtDestTransfer->setText(plainNumber(stored->amount));
    lockChoices(true);
    // Comes last because transfer() reads the controls: any field set after this point would be
    // missing from the description of the loaded state.
    m_loadedDescription = FeeTransfers::FeeTransferDescription(transfer());
    return true;
}

void frmFeeTransfer::loaded()
{
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

// Called with true after a saved transfer is shown and with false from clearEntry, so the same
// window can go from one to the other.
void frmFeeTransfer::lockChoices(bool locked)
{
    txtAdmissionNo->setEnabled(!locked);
    for (QComboBox *list :
         {cboSourceSem, cboSourceFeeHead, cboSourceDueDate, cboDestSem, cboDestFeeHead, cboDestDueDate})
        list->setEnabled(!locked);
}

// ---- The lists ---------------------------------------------------------------------------------

void frmFeeTransfer::SearchStudent()
{
    // Touches no list itself; the semesters follow when the lookup reports studentChanged.
    m_lookup->SearchStudent();
}

// Student and class come from the lookup, but the semester is the one chosen on the given side,
// not the student's own, as the two sides may lie in different semesters. With nothing selected it
// is 0.
FeeTransferLists::Membership frmFeeTransfer::membership(const SideControls &controls) const
{
    const FeeStudent &student = m_lookup->student();
    return {.studentId = student.studentId,
            .classId = student.classId,
            .semesterId = controls.semester->currentIndex() >= 0 ? controls.semester->currentData().toLongLong() : 0};
}

void frmFeeTransfer::fillSemesters()
{
    // Cleared before the student is tested, so a number that finds nobody, or a student without a
    // class, leaves both sides empty instead of showing the lists of the student before.
    clearSide(m_sourceControls);
    clearSide(m_destControls);
    const FeeStudent &student = m_lookup->student();
    if (!m_lookup->identified() || student.classId <= 0)
        return;
    shell::RunUserAction([&] {
        const QList<shell::PickEntry> semesters = FeeTransferLists::ClassSemesters(shell::CompanyConnection(),
                                                                                   student.classId, student.studentId);
        // Both sides get the same semesters and start on the first one, yet from there each runs
        // its own cascade, because the queries for heads, months and dues are told which side they
        // serve.
        for (const SideControls *controls : {&m_sourceControls, &m_destControls}) {
            fillCombo(controls->semester, semesters);
            // fillCombo has selected the first semester silently, so the next step has to be
            // called by hand.
            if (!semesters.isEmpty())
                semesterChosen(*controls);
        }
    });
}

// Held is emptied before forgetDue is called, because forgetDue carries the semester, fee head and
// ledger of held over into the new value.
void frmFeeTransfer::clearSide(const SideControls &controls)
{
    clearCombo(controls.semester);
    clearCombo(controls.feeHead);
    clearCombo(controls.dueDate);
    *controls.held = {};
    controls.period->clear();
    forgetDue(controls);
}

// A month with no due to take leaves nothing of an earlier choice behind for the save.
void frmFeeTransfer::forgetDue(const SideControls &controls)
{
    // Keeps what was settled by the semester and the fee head and drops the rest: the members not
    // named in the initializer, such as fsId, fjId and the concession values, return to their
    // defaults. The new value is complete before it is assigned, so reading held inside it still
    // gives the old choice.
    FeeTransferSide &held = *controls.held;
    held = FeeTransferSide{.semesterId = held.semesterId,
                           .semester = held.semester,
                           .feesId = held.feesId,
                           .feesName = held.feesName,
                           .dueDate = {},
                           .period = held.period,
                           .ccId = held.ccId,
                           .ledgerId = held.ledgerId};
    (controls.side == Side::Source ? m_sourceBalance : m_destinationDue) = 0;
    // The label goes blank before amountTyped runs, since that method takes an empty due label
    // together with an empty amount box as the sign to show no balance.
    controls.amount->clear();
    if (controls.side == Side::Destination)
        amountTyped();
}

void frmFeeTransfer::semesterChosen(const SideControls &controls)
{
    if (controls.semester->currentIndex() < 0)
        return;
    shell::RunUserAction([&] {
        // Read after the index has changed, so it carries the new semester. The assignment that
        // follows names just the semester, which drops the fee head, ledger and due of the
        // previous one.
        const FeeTransferLists::Membership in = membership(controls);
        *controls.held = {.semesterId = in.semesterId, .semester = controls.semester->currentText()};
        // The heads are those given for the voucher date in the box at this moment.
        fillCombo(controls.feeHead,
                  FeeTransferLists::FeeHeads(shell::CompanyConnection(), controls.side, in, dtpVchDate->date()));
        // Needed for a semester without fee heads: feeHeadChosen is then not called, and the
        // months and period of the former head would stay on show.
        clearCombo(controls.dueDate);
        controls.period->clear();
        forgetDue(controls);
        if (controls.feeHead->count() > 0)
            feeHeadChosen(controls);
    });
}

void frmFeeTransfer::feeHeadChosen(const SideControls &controls)
{
    if (controls.feeHead->currentIndex() < 0)
        return;
    shell::RunUserAction([&] {
        FeeTransferSide &held = *controls.held;
        // Again only the semester survives from the former value. Cost centre, ledger and period
        // are filled from the query below, and the due itself from dueMonthChosen.
        held = {.semesterId = held.semesterId,
                .semester = held.semester,
                .feesId = controls.feeHead->currentData().toLongLong(),
                .feesName = controls.feeHead->currentText()};
        const std::optional<FeeTransferLists::HeadMonths> months = FeeTransferLists::DueMonths(
            shell::CompanyConnection(), controls.side, membership(controls), held.feesId);
        if (months) {
            held.ccId = months->ccId;
            held.period = months->period;
            held.ledgerId = months->ledgerId;
            controls.period->setText(months->period);
            // This only informs, and the months are still listed. The refusal for a side without a
            // ledger is dealt with in validate, through RefuseUnsafe.
            if (months->ledgerId <= 0)
                ui::MsgBox(QString::fromLatin1(FeeTransfers::NoLedgerText), ui::MsgInformation);
        } else {
            controls.period->clear();
        }
        QList<shell::PickEntry> entries;
        // A head for which the query returns nothing gets the single entry None, so the list is
        // not blank and dueMonthChosen still runs to forget the earlier due.
        for (const QString &month : months ? months->months : QStringList{None})
            entries.append({0, month});
        fillCombo(controls.dueDate, entries);
        dueMonthChosen(controls);
    });
}

void frmFeeTransfer::dueMonthChosen(const SideControls &controls)
{
    if (controls.dueDate->currentIndex() < 0)
        return;
    shell::RunUserAction([&] {
        const QString month = controls.dueDate->currentText().trimmed();
        // None is a placeholder, not a month, so it gives no due without a query and takes the
        // same path as a month for which FirstDue finds nothing.
        const std::optional<FeeTransferLists::Due> due = month == None
            ? std::nullopt
            : FeeTransferLists::FirstDue(shell::CompanyConnection(), controls.side, membership(controls),
                                         controls.held->feesId, month);
        // Runs before the due is tested, so a month without one leaves the side with no amount and
        // no due ids. The fee head, ledger and period set by feeHeadChosen remain.
        forgetDue(controls);
        if (!due)
            return;
        // Copied field by field because a held side also carries the semester and fee head, which
        // the due does not replace. The amount is not part of it and goes to m_sourceBalance or
        // m_destinationDue.
        FeeTransferSide &held = *controls.held;
        held.dueDate = due->dueDate;
        held.fsId = due->fsId;
        held.fjId = due->fjId;
        held.fjVchtypeId = due->fjVchtypeId;
        held.feesDate = due->feesDate;
        held.feesDueDate = due->feesDueDate;
        held.concessionId = due->concessionId;
        held.concessionPer = due->concessionPer;
        held.concessionAmt = due->concession;
        held.concessionPaid = due->concessionPaid;
        (controls.side == Side::Source ? m_sourceBalance : m_destinationDue) = due->amount;
        controls.amount->setText(amountText(due->amount));
        // The balance label belongs to the destination, so a new source due does not need it
        // worked out again.
        if (controls.side == Side::Destination)
            amountTyped();
    });
}

// Shows nothing while both the due and the amount are blank; as soon as either has text, a balance
// is written. It goes through transfer(), so the amount is rounded here just as it is for the
// save.
void frmFeeTransfer::amountTyped()
{
    if (lblDestDue->text().isEmpty() && txtDestTransfer->text().trimmed().isEmpty()) {
        lblDestBalance->clear();
        return;
    }
    lblDestBalance->setText(plainNumber(transfer().destinationBalance()));
}

// ---- Save and delete -----------------------------------------------------------------------------

bool frmFeeTransfer::maySave()
{
    // A new entry needs the create right and a loaded one the update right, both under this fixed
    // key and not the key of the voucher type.
    return shell::CheckRight(IsNewEntry() ? shell::RightCreate : shell::RightUpdate, QStringLiteral("FeesJoining"));
}

// Takes a fresh snapshot on each call and changes nothing. Number text that cannot be read gives
// 0, and the amount is rounded on the way in: with two decimals, 100.456 becomes 100.46. The
// student and rows remembered from loading are passed on only when RecordId() is not 0, so a new
// transfer carries neither.
FeeTransfer frmFeeTransfer::transfer() const
{
    const FeeStudent &student = m_lookup->student();
    return FeeTransfer{.vchId = RecordId(),
                       .vchNo = txtVchNo->text().trimmed().toLongLong(),
                       .vchDate = dtpVchDate->date(),
                       .vchTypeId = m_settings.VchTypeID,
                       .vchType = m_settings.VchType,
                       .studentId = student.studentId,
                       .admissionNo = txtAdmissionNo->text(),
                       .studentName = txtStudentName->text(),
                       .classId = student.classId,
                       .className = txtClass->text(),
                       .semesterId = student.semesterId,
                       .semester = txtSemester->text(),
                       .staffId = cboStaff->currentIndex() >= 0 ? cboStaff->currentData().toLongLong() : 0,
                       .staff = cboStaff->currentText(),
                       .userName = shell::globalSettings().UserName,
                       .source = m_source,
                       .destination = m_destination,
                       .sourceBalance = m_sourceBalance,
                       .destinationDue = m_destinationDue,
                       .amount = shell::roundAmount(shell::NumberIn(txtDestTransfer->text()), decimals()),
                       .loadedDescription = m_loadedDescription,
                       .loadedStudentId = RecordId() != 0 ? m_loadedStudentId : 0,
                       .loadedRows = RecordId() != 0 ? m_loadedRows : QStringList()};
}

// Stops at the first failure, so the user gets one message at a time. The dues are tested before
// the amounts, because without a due the balances are 0 and the message about the amount would
// mislead.
bool frmFeeTransfer::validate()
{
    // Returns false so that a check can show its message and leave in one statement. Focus moves
    // only to a control that can take it; on a saved transfer the month lists are locked and the
    // focus stays where it is.
    const auto refuse = [](const QString &text, QWidget *focus) {
        ui::MsgBox(text, ui::MsgInformation);
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
        return false;
    };
    const FeeTransfer entry = transfer();
    if (shell::NumberIn(txtVchNo->text().trimmed()) == 0)
        return refuse(QStringLiteral("Please enter Voucher No."), txtVchNo);
    // As a sub window any id of 0 or below is refused; otherwise only 0 is, so a negative student
    // id gets past this check.
    if (m_settings.SubWindow ? entry.studentId <= 0 : entry.studentId == 0)
        return refuse(QStringLiteral("Please Select Student to Continue"), txtAdmissionNo);
    if (entry.classId == 0)
        return refuse(QStringLiteral("Selected class invalid. Please select the student properly."), nullptr);
    // A month that gave no due leaves nothing to move: the amount checks would only read a blank.
    if (!entry.source.dueChosen())
        return refuse(QString::fromLatin1(FeeTransfers::NoSourceDueText), cboSourceDueDate);
    if (!entry.destination.dueChosen())
        return refuse(QString::fromLatin1(FeeTransfers::NoDestinationDueText), cboDestDueDate);
    // Tested at company precision on the rounded amount: with two decimals, 0.004 has already
    // become 0 and is refused as no amount.
    if (shell::isZeroAmount(entry.amount, decimals()))
        return refuse(QStringLiteral("Please enter an amount to continue."), txtDestTransfer);
    if (shell::compareAmount(entry.amount, 0, decimals()) < 0)
        return refuse(QString::fromLatin1(FeeTransfers::NegativeAmountText), txtDestTransfer);
    // Equal is allowed: with 500 paid on the source and two decimals, 500 passes and 500.01 is
    // refused. The limit in the message is the label text, so it reads exactly as the user sees
    // it.
    if (shell::compareAmount(entry.sourceBalance, entry.amount, decimals()) < 0)
        return refuse(QStringLiteral("Please enter amount less than or equal to ") + lblSourceBalance->text(),
                      txtDestTransfer);
    if (entry.staffId <= 0)
        return refuse(QStringLiteral("Selected staff invalid. Please select the staff correctly."), cboStaff);
    // The checks of the save code itself, run here so that a refusal appears before the save
    // starts and can point to a control. They partly repeat the tests above, but a side without a
    // ledger is caught only here.
    try {
        FeeTransfers::RefuseUnsafe(entry);
    } catch (const FeeTransferRefused &refused) {
        using Reason = FeeTransferRefused::Reason;
        // Serves the negative amount, whose case leaves it unchanged; the other reasons point to
        // the month list of the side at fault.
        QWidget *focus = txtDestTransfer;
        switch (refused.reason()) {
        case Reason::NegativeAmount: break;
        case Reason::NoSourceDue:
        case Reason::SourceWithoutLedger: focus = cboSourceDueDate; break;
        case Reason::NoDestinationDue:
        case Reason::DestinationWithoutLedger: focus = cboDestDueDate; break;
        }
        return refuse(refused.text(), focus);
    }
    return true;
}

// Builds the transfer again from the controls and works inside the transaction it is given, which
// it does not commit.
void frmFeeTransfer::saveEntry(db::Transaction &transaction)
{
    FeeTransfers::SaveFeeTransfer(transaction, transfer());
}

// An edited transfer closes its window, while a new one makes way for the next entry with the
// cursor back on the voucher number.
void frmFeeTransfer::afterSave(bool wasNew)
{
    if (!wasNew) {
        m_loadedDescription.clear();
        close();
        return;
    }
    startNewEntry();
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
}

bool frmFeeTransfer::DeleteEntry()
{
    // There is nothing to delete unless a stored transfer is open, so a new entry returns false
    // without a question or message.
    if (!EditMode() || RecordId() == 0)
        return false;
    // Checked before the question is asked. Without the right the window is closed as well, unlike
    // the other ways of returning false here.
    if (!shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID))) {
        close();
        return false;
    }
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo | ui::MsgQuestion) != ui::MsgResult::Yes)
        return false;
    try {
        // The commit is reached only if deleteEntry returns. An exception skips it, is shown as a
        // message and makes the result false.
        db::Transaction transaction(shell::CompanyConnection());
        deleteEntry(transaction);
        transaction.commit();
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return false;
    }
    return true;
}

// Passes the whole transfer and not just its id, so the rows remembered from loading go along with
// it.
void frmFeeTransfer::deleteEntry(db::Transaction &transaction)
{
    FeeTransfers::DeleteFeeTransfer(transaction, transfer());
}

QWidget *frmFeeTransfer::keyField() const
{
    return txtVchNo;
}

// The known refusals are tried first, since each brings its own text and a milder icon. Whatever
// is left falls through to the critical message at the end.
void frmFeeTransfer::showSaveError(const std::exception &error)
{
    if (const auto *changed = dynamic_cast<const FeeDocumentChanged *>(&error)) {
        ui::MsgBox(changed->text(), ui::MsgExclamation);
        return;
    }
    if (const auto *refused = dynamic_cast<const FeeTransferRefused *>(&error)) {
        ui::MsgBox(refused->text(), ui::MsgInformation);
        return;
    }
    if (const auto *refused = dynamic_cast<const students::FeesPostingRefused *>(&error)) {
        // A posting refusal may come without text. The general message follows in either case, so
        // the user is told that the save was given up.
        if (!refused->text().isEmpty())
            ui::MsgBox(refused->text(), ui::MsgInformation);
        ui::MsgBox(QStringLiteral("Unspecified error. Save aborted."), ui::MsgInformation);
        return;
    }
    ui::MsgBox(shell::ErrorText(error) + InvalidFees, ui::MsgCritical);
    // A voucher number another transfer holds.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    // Comes in addition to the message above, so a voucher number already in use shows two boxes
    // in a row.
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation)
        ui::MsgBox(InvalidFees, ui::MsgCritical);
}

// ---- Keys ----------------------------------------------------------------------------------------

void frmFeeTransfer::keyPressEvent(QKeyEvent *event)
{
    // Keys on the number pad carry this modifier; removing it lets them count as pressed without
    // any.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        // Consumed even while the close button is disabled, so the base window does not get to act
        // on Escape in that state.
        case Qt::Key_Escape:
            if (cmdClose->isEnabled())
                close();
            return;
        case Qt::Key_F8: return;
        case Qt::Key_F12:
            // The focus test also ends a loop: an F12 the box does not accept travels up to this
            // window again, and by then the box has the focus, so it is not sent a second time.
            if (!txtAdmissionNo->hasFocus() && txtAdmissionNo->isEnabled() && txtAdmissionNo->isVisible()) {
                txtAdmissionNo->setFocus(Qt::ShortcutFocusReason);
                // The box's own F12 opens the pick list (or says why it cannot).
                QKeyEvent pick(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
                // sendEvent delivers before it returns, which is why the event can live on the
                // stack.
                QCoreApplication::sendEvent(txtAdmissionNo, &pick);
            }
            return;
        default: break;
        }
    }
    // Keys not handled above, F5 among them, and any combination with a modifier are left to the
    // base window.
    RecordWindow::keyPressEvent(event);
}

// Registers a function and not a window: every call of it creates a new one without a parent. The
// name is the same constant the constructor sets as the object name.
void registerFeeTransferWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowFeeTransfer), [] { return new frmFeeTransfer; });
}

} // namespace tavrin::fees
