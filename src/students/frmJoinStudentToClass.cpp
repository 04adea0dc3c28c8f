/*
 * Joins one student to a class semester, together with a fee structure, concession templates and,
 * if ticked, a bus. The choices cascade: the class fills the semesters, the semester proposes
 * dates and a structure, the structure proposes the closing date, and the route and stop propose
 * the bus fee. Dependent lists are filled with signals blocked and the next handler is then called
 * by hand, so it sees the finished list. Saving goes through the right, the choices, the semester
 * dates and one transaction, in that order. setStudent has to run before a save, which is refused
 * without a student id.
 */
#include "frmJoinStudentToClass.h"

#include "ClassJoining.h"
#include "FeeLink.h"
#include "FeeSaveFailure.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::students {

namespace {

// cmdSave_Click checks the create right under this key, so a user without it cannot save a
// joining.
const QString AdmissionRightsKey = QStringLiteral("Admission");

// Blocks only what the picker emits; its display still follows the new date. The earlier blocking
// state returns when the function ends.
void setDateQuietly(QDateEdit *picker, const QDate &date)
{
    const QSignalBlocker quiet(picker);
    picker->setDate(date);
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = shell::Named(new ui::DateBox(parent), name);
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// Fills a combo from the query and leaves it without a choice, quietly: what a choice runs
// is the caller's to run.
void fillUnchosen(QComboBox *combo, const QString &sql, const QVariantList &params = {})
{
    // Both the fill and the reset would emit currentIndexChanged, since a combo selects the first
    // item added to it while empty. The blocker ends with the function, so a later
    // setCurrentIndex(0) is a real change from -1 and does run the connected handler.
    const QSignalBlocker quiet(combo);
    shell::FillControl(combo, shell::CompanyConnection(), sql, params);
    combo->setCurrentIndex(-1);
}

} // namespace

// The semester and bus frames are the parents of the controls created after them, so they must
// exist first. C++ initialises members in the order the class declares them, not in the order of
// this list, so the declarations have to keep each frame before its children.
frmJoinStudentToClass::frmJoinStudentToClass(QWidget *parent)
    : QDialog(parent)
    , lblAdmNo(shell::Named(new QLabel(this), "lblAdmNo"))
    , lblStudentName(shell::Named(new QLabel(this), "lblStudentName"))
    , cboClass(shell::Named(new QComboBox(this), "cboClass"))
    , cboDivision(shell::Named(new QComboBox(this), "cboDivision"))
    , cboSemester(shell::Named(new QComboBox(this), "cboSemester"))
    , dtpDate(datePicker(this, "dtpDate"))
    , cboDefaultFee(shell::Named(new QComboBox(this), "cboDefaultFee"))
    , dtpClosingDate(datePicker(this, "dtpClosingDate"))
    , cboFeeConcessionTemplate(shell::Named(new QComboBox(this), "cboFeeConcessionTemplate"))
    , cboBusConcessionTemplate(shell::Named(new QComboBox(this), "cboBusConcessionTemplate"))
    , fraSemester(shell::Named(new QGroupBox(QStringLiteral("Semester Dates"), this), "fraSemester"))
    , dtpSemStartDate(datePicker(fraSemester, "dtpSemStartDate"))
    , dtpSemEndDate(datePicker(fraSemester, "dtpSemEndDate"))
    , chkBus(shell::Named(new QCheckBox(QStringLiteral("Join Student To Bus"), this), "chkBus"))
    , fraBus(shell::Named(new QGroupBox(this), "fraBus"))
    , cboRoute(shell::Named(new QComboBox(fraBus), "cboRoute"))
    , cboBusStop(shell::Named(new QComboBox(fraBus), "cboBusStop"))
    , txtFees(shell::Named(new QLineEdit(fraBus), "txtFees"))
    , cboBus(shell::Named(new QComboBox(fraBus), "cboBus"))
    , dtpFromDate(datePicker(fraBus, "dtpFromDate"))
    , dtpToDate(datePicker(fraBus, "dtpToDate"))
    , lsvGlobalList(shell::Named(new QTreeWidget(this), "lsvGlobalList"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdCancel(shell::NamedButton(this, "cmdCancel", QStringLiteral("&Cancel")))
{
    setObjectName(QStringLiteral("frmJoinStudentToClass"));
    buildControls();
    shell::StyleForm(this);
    // The signals are connected before Form_Load, because the first class it chooses must run
    // cboClass_Click to fill the semesters and what hangs on them. The layout comes earlier still,
    // as it sets the minimum of the closing date picker that Form_Load relies on.
    connectControls();
    Form_Load();
}

// The date that stands for having no closing date. It is the picker's minimum, shown as a blank,
// and the save compares against it, so a real closing date must be later than 1 January 1900.
QDate frmJoinStudentToClass::noClosingDate()
{
    return QDate(1900, 1, 1);
}

void frmJoinStudentToClass::buildControls()
{
    setWindowTitle(QStringLiteral("Join Student To Class"));
    setModal(true);

    // Qt shows the special text only while the picker is at its minimum, so the minimum and
    // noClosingDate() must remain the same date.
    dtpClosingDate->setMinimumDate(noClosingDate());
    // Shown while the picker holds its minimum: no closing date.
    dtpClosingDate->setSpecialValueText(QStringLiteral(" "));
    txtFees->setAlignment(Qt::AlignRight);

    auto *student = new QFormLayout;
    shell::AddFormRow(student, QStringLiteral("Admission No:"), lblAdmNo);
    shell::AddFormRow(student, QStringLiteral("Student Name:"), lblStudentName);

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Class:"), cboClass), "lblClass");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Division:"), cboDivision), "lblDivision");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Semester:"), cboSemester), "lblSemester");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Joining Date:"), dtpDate), "lblDate");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Default Fee Structure:"), cboDefaultFee), "lblDefaultFee");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Closing Date:"), dtpClosingDate), "lblClosingDate");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Fee Concession Template:"), cboFeeConcessionTemplate),
                 "lblFeeConcessionTemplate");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Bus Concession Template:"), cboBusConcessionTemplate),
                 "lblBusConcessionTemplate");

    // The pickers live inside the frame, so hiding the frame hides them together; the bus frame
    // below likewise enables and disables its controls as one.
    auto *semester = new QFormLayout(fraSemester);
    shell::AddFormRow(semester, QStringLiteral("Sem Start Date"), dtpSemStartDate);
    shell::AddFormRow(semester, QStringLiteral("Sem End Date"), dtpSemEndDate);

    auto *bus = new QFormLayout(fraBus);
    shell::AddFormRow(bus, QStringLiteral("BusRoute:"), cboRoute);
    shell::AddFormRow(bus, QStringLiteral("BusStop:"), cboBusStop);
    shell::AddFormRow(bus, QStringLiteral("Fees:"), txtFees);
    shell::AddFormRow(bus, QStringLiteral("Bus:"), cboBus);
    shell::AddFormRow(bus, QStringLiteral("From:"), dtpFromDate);
    shell::AddFormRow(bus, QStringLiteral("To:"), dtpToDate);

    lsvGlobalList->setRootIsDecorated(false);
    lsvGlobalList->setAllColumnsShowFocus(true);
    lsvGlobalList->setHeaderLabels({QStringLiteral("AdmissionNo"), QStringLiteral("StudentName"),
                                    QStringLiteral("Address"), QStringLiteral("ParentName")});
    // The rows keep the order in which cmdShow_Click adds them, which is the query's order by
    // admission number.
    lsvGlobalList->setSortingEnabled(false);

    auto *left = new QVBoxLayout;
    left->addLayout(student);
    left->addLayout(fields);
    left->addWidget(fraSemester);
    left->addWidget(chkBus);
    left->addWidget(fraBus);
    left->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(lsvGlobalList, 1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(buttons);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
    // then press one. Enter is handled in keyPressEvent instead.
    cmdSave->setAutoDefault(false);
    cmdShow->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
}

void frmJoinStudentToClass::connectControls()
{
    // currentIndexChanged also fires when code changes the index, not just when the user does.
    // Code that must not start the cascade therefore blocks the combo's signals first; choosing
    // the index that is already current emits nothing.
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] { cboClass_Click(); });
    connect(cboSemester, &QComboBox::currentIndexChanged, this, [this] { cboSemester_Click(); });
    connect(cboDefaultFee, &QComboBox::currentIndexChanged, this, [this] { cboDefaultFee_Click(); });
    connect(cboRoute, &QComboBox::currentIndexChanged, this, [this] { cboRoute_Click(); });
    connect(cboBusStop, &QComboBox::currentIndexChanged, this, [this] { cboBusStop_Click(); });
    connect(chkBus, &QCheckBox::toggled, this, [this] { chkBus_Click(); });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lsvGlobalList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lsvGlobalList->sortItems(column, Qt::AscendingOrder); });
}

// Fills the independent lists without a choice, then makes the first choices with signals on so
// that the cascade fills the rest. The lists share one action, so a failing query also leaves the
// lists after it unfilled.
void frmJoinStudentToClass::Form_Load()
{
    // A list that cannot be read stays empty; the window still opens.
    shell::RunUserAction(
        [this] {
            const QString templates = QStringLiteral(
                "SELECT DISTINCT ConcessionID, ConcessionName FROM tblConcessionTemplate ORDER BY ConcessionName");
            fillUnchosen(cboFeeConcessionTemplate, templates);
            fillUnchosen(cboBusConcessionTemplate, templates);
            fillUnchosen(cboDefaultFee,
                         QStringLiteral("SELECT FSID, FSName FROM tblFeesStructure"
                                        " WHERE COALESCE(Deactivate, 0) = 0 ORDER BY FSName"));
            fillUnchosen(cboRoute,
                         QStringLiteral("SELECT DISTINCT RouteID, RouteName FROM tblBusRoute ORDER BY RouteName"));
            fillUnchosen(cboBus,
                         QStringLiteral("SELECT DISTINCT CarrierID, CarrierName FROM tblCarrier ORDER BY CarrierName"));
            // Deactivated classes are not offered, and a NULL flag counts as active; the fee
            // structures above are filtered the same way.
            fillUnchosen(cboClass,
                         QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster"
                                        " WHERE COALESCE(Deactive, 0) = 0 ORDER BY ClassName"));
        },
        ui::MsgInformation);
    // The class first: choosing one clears the default structure, which then takes the first.
    if (cboClass->count() > 0)
        cboClass->setCurrentIndex(0);
    if (cboDefaultFee->count() > 0)
        cboDefaultFee->setCurrentIndex(0);
    // Comes after the choices above, because choosing a structure may have put its end date here.
    // The window opens without a closing date.
    setDateQuietly(dtpClosingDate, noClosingDate());
    chkBus->setChecked(false);
    fraBus->setEnabled(false);
    fraSemester->hide();
}

// Hands the window its student and proposes dates from the admission date. An admission on 15
// August 2024 gives a joining date of 1 August 2024 and a bus period from 1 June 2024 to 31 March
// 2025. It runs after the constructor, so it replaces the dates proposed for the first class, and
// a later choice of class or semester may replace them again.
void frmJoinStudentToClass::setStudent(const QString &admissionNo, const QString &name, qint64 studentId,
                                       const QDate &admissionDate)
{
    lblAdmNo->setText(admissionNo);
    lblStudentName->setText(name);
    // The save reads the student id from this property, not from StudentID, so the two have to be
    // set together.
    lblStudentName->setProperty("tag", studentId);
    StudentID = studentId;
    AdmissionDate = admissionDate;
    const QDate firstOfMonth(admissionDate.year(), admissionDate.month(), 1);
    dtpDate->setDate(firstOfMonth);
    dtpFromDate->setDate(QDate(admissionDate.year(), 6, 1));
    dtpToDate->setDate(QDate(admissionDate.year() + 1, 3, 31));
}

// ---- Choices -------------------------------------------------------------------------------

void frmJoinStudentToClass::cboClass_Click()
{
    cboDivision->clear();
    const qint64 classId = shell::ChosenId(cboClass);
    if (classId == 0)
        return;
    shell::RunUserAction(
        [&] {
            {
                // The fill would otherwise run cboSemester_Click for an item selected while the
                // list is still being filled. The inner block ends the silence before the handler
                // is called once by hand.
                const QSignalBlocker quiet(cboSemester);
                shell::FillControl(cboSemester, shell::CompanyConnection(),
                                   QStringLiteral("SELECT DISTINCT tblSemester.SemesterID, tblSemester.Semester"
                                                  " FROM tblSemester, tblCourseDetail, tblClassMaster"
                                                  " WHERE tblSemester.SemesterID = tblCourseDetail.SemesterID"
                                                  " AND tblCourseDetail.CourseID = tblClassMaster.CourseID"
                                                  " AND tblClassMaster.ClassID = ? ORDER BY tblSemester.SemesterID"),
                                   {classId});
            }
            cboSemester_Click();
            {
                const QSignalBlocker quiet(cboDefaultFee);
                // Drops the structure that cboSemester_Click may just have chosen, so after a
                // change of class the one from tblClassFeesStructure decides. Being silent, this
                // leaves the closing date stale, which is why the branch without a structure calls
                // cboDefaultFee_Click by hand.
                cboDefaultFee->setCurrentIndex(-1);
            }
            db::Connection &company = shell::CompanyConnection();
            const qint64 semesterId = shell::ChosenId(cboSemester);
            // The terms are read here only to learn whether the class semester has any. If it has,
            // the joining date moves to the start of the class period; if not, it stays as it is.
            if (ClassJoining::ReadSemesterTerms(company, classId, semesterId)) {
                if (const auto period = ClassJoining::ReadClassPeriod(company, classId))
                    dtpDate->setDate(period->start);
            }
            const db::Recordset structures = company.query(
                QStringLiteral("SELECT FSID FROM tblClassFeesStructure WHERE ClassID = ?"
                               " AND SemesterID = ? ORDER BY CategoryID"),
                {classId, semesterId});
            // A class semester may have one structure per category; the row with the lowest
            // CategoryID is proposed.
            if (structures.recordCount() > 0)
                shell::SelectByItemData(cboDefaultFee, structures.value(0, QStringLiteral("FSID")).toLongLong());
            else
                cboDefaultFee_Click();
        },
        ui::MsgInformation);
}

// Proposes 1 June to 31 December of the joining date's year, then replaces this with the stored
// terms if the class semester has them. With a joining date in August 2024 the proposal is 1 June
// 2024 to 31 December 2024. The proposal is what the user finds in the semester frame when
// takeClassSemester has no class period to offer.
void frmJoinStudentToClass::cboSemester_Click()
{
    const int year = dtpDate->date().year();
    setDateQuietly(dtpSemStartDate, QDate(year, 6, 1));
    setDateQuietly(dtpSemEndDate, QDate(year, 12, 31));
    const qint64 classId = shell::ChosenId(cboClass);
    const qint64 semesterId = shell::ChosenId(cboSemester);
    if (classId == 0 || semesterId == 0)
        return;
    try {
        const auto terms = ClassJoining::ReadSemesterTerms(shell::CompanyConnection(), classId, semesterId);
        if (!terms)
            return;
        // Signals are on here, so a change of structure also runs cboDefaultFee_Click and brings
        // the closing date along.
        shell::SelectByItemData(cboDefaultFee, terms->defFeeId);
        dtpFromDate->setDate(terms->semStartDate);
        dtpToDate->setDate(terms->semEndDate);
        setDateQuietly(dtpSemStartDate, terms->semStartDate);
        setDateQuietly(dtpSemEndDate, terms->semEndDate);
    } catch (const std::exception &) {
        // The dates only help the user: a class semester that cannot be read leaves the
        // proposed ones.
    }
}

// Takes the closing date from the end date of the chosen structure. No structure, an empty end
// date or a failed query all end in a blank closing date, because the picker is set after the
// action whatever its outcome. An end date of 31 March 2025 is shown as such; one of 1 January
// 1900 counts as none.
void frmJoinStudentToClass::cboDefaultFee_Click()
{
    const qint64 structureId = shell::ChosenId(cboDefaultFee);
    QDate closing = noClosingDate();
    shell::RunUserAction(
        [&] {
            if (structureId == 0)
                return;
            const db::Recordset rows = shell::CompanyConnection().query(
                QStringLiteral("SELECT ToDate FROM tblFeesStructure WHERE FSID = ?"), {structureId});
            if (rows.recordCount() > 0) {
                const QDate to = rows.value(0, QStringLiteral("ToDate")).toDate();
                if (to.isValid() && to > noClosingDate())
                    closing = to;
            }
        },
        ui::MsgInformation);
    setDateQuietly(dtpClosingDate, closing);
}

void frmJoinStudentToClass::chkBus_Click()
{
    // Unticking only disables the frame and keeps its entries; writeJoining leaves them out of the
    // request while the box is unticked.
    fraBus->setEnabled(chkBus->isChecked());
}

// Refills the stops of the route and then proposes the fee of the stop that ends up chosen. Unlike
// the class handler it also runs without a choice, querying for route 0.
void frmJoinStudentToClass::cboRoute_Click()
{
    const qint64 routeId = shell::ChosenId(cboRoute);
    shell::RunUserAction(
        [&] {
            {
                const QSignalBlocker quiet(cboBusStop);
                shell::FillControl(cboBusStop, shell::CompanyConnection(),
                                   QStringLiteral("SELECT DISTINCT tblBusStop.StopID, tblBusStop.StopName"
                                                  " FROM tblBusStop, tblBusRoute"
                                                  " WHERE tblBusStop.StopID = tblBusRoute.StopID"
                                                  " AND tblBusRoute.RouteID = ? ORDER BY tblBusStop.StopName"),
                                   {routeId});
            }
            // The fill was silent, so the handler is called here; otherwise the fee would still be
            // that of the previous route's stop.
            cboBusStop_Click();
        },
        ui::MsgInformation);
}

void frmJoinStudentToClass::cboBusStop_Click()
{
    const qint64 stopId = shell::ChosenId(cboBusStop);
    // Without a stop the fee box keeps what it holds. Choosing a stop whose fee can be read
    // overwrites an amount typed before.
    if (stopId == 0)
        return;
    try {
        const db::Recordset rows = shell::CompanyConnection().query(
            QStringLiteral("SELECT Fees FROM tblBusStop WHERE StopID = ?"), {stopId});
        if (rows.recordCount() > 0)
            txtFees->setText(QString::number(rows.value(0, QStringLiteral("Fees")).toDouble()));
    } catch (const std::exception &) {
        // The fee is a proposal: the user types it when it cannot be read.
    }
}

// Lists the students already in the chosen class, for the user to look at; the save takes nothing
// from this list. Without a chosen class the list stays as it is.
void frmJoinStudentToClass::cmdShow_Click()
{
    const qint64 classId = shell::ChosenId(cboClass);
    if (classId == 0)
        return;
    const qint64 semesterId = shell::ChosenId(cboSemester);
    shell::RunUserAction(
        [&] {
            // The semester id is bound twice: a value of 0 makes the first test true and lists all
            // semesters of the class, another value limits the rows to that semester. Transferred
            // and deactivated students are left out, with a NULL flag counting as not set.
            const db::Recordset rows = shell::CompanyConnection().query(
                QStringLiteral("SELECT DISTINCT tblStudent.StudentID, tblStudent.AdmissionNo, tblStudent.StudentName,"
                               " tblStudent.MiddleName, tblStudent.LastName, tblStudent.AddressPemanent,"
                               " tblStudent.NameOfFather"
                               " FROM tblStudent, tblClassStudents, tblClassMaster"
                               " WHERE tblStudent.StudentID = tblClassStudents.StudentID"
                               " AND tblClassStudents.ClassID = tblClassMaster.ClassID"
                               " AND tblClassStudents.ClassID = ? AND (? = 0 OR tblClassStudents.SemesterID = ?)"
                               " AND COALESCE(tblStudent.StudentTransferred, 0) = 0"
                               " AND COALESCE(tblStudent.Deactive, 0) = 0"
                               " ORDER BY tblStudent.AdmissionNo"),
                {classId, semesterId, semesterId});
            // Cleared only once the query has succeeded, so a failed read leaves the previous list
            // standing.
            lsvGlobalList->clear();
            for (int r = 0; r < rows.recordCount(); ++r) {
                // Empty name parts are skipped so that no double spaces appear: "Asha", an empty
                // middle name and "Rao" become "Asha Rao".
                QStringList name;
                for (const char *part : {"StudentName", "MiddleName", "LastName"}) {
                    const QString text = rows.value(r, QString::fromLatin1(part)).toString().trimmed();
                    if (!text.isEmpty())
                        name.append(text);
                }
                auto *item = new QTreeWidgetItem(lsvGlobalList,
                                                 {rows.value(r, QStringLiteral("AdmissionNo")).toString(),
                                                  name.join(u' '),
                                                  rows.value(r, QStringLiteral("AddressPemanent")).toString(),
                                                  rows.value(r, QStringLiteral("NameOfFather")).toString()});
                // The id is stored as text with a suffix, so student 42 becomes "42Key"; code
                // reading it back has to strip the suffix before converting it to a number.
                item->setData(0, Qt::UserRole,
                              QString::number(rows.value(r, QStringLiteral("StudentID")).toLongLong())
                                  + QStringLiteral("Key"));
            }
        },
        ui::MsgInformation);
    cboDefaultFee->setFocus();
}

// ---- Save ------------------------------------------------------------------------------------

void frmJoinStudentToClass::refuse(const QString &text, QWidget *focus, int style)
{
    ui::MsgBox(text, style);
    if (focus && focus->isEnabled() && focus->isVisible())
        focus->setFocus();
}

// Checks the entries in a fixed order and stops at the first refusal, so the user sees one message
// at a time. It changes no data; a false result ends the save.
bool frmJoinStudentToClass::checkChoices()
{
    if (shell::ChosenId(cboClass) == 0) {
        refuse(QStringLiteral("Please select a class."), cboClass, ui::MsgInformation);
        return false;
    }
    if (shell::ChosenId(cboSemester) == 0) {
        refuse(QStringLiteral("Please select a semester."), cboSemester, ui::MsgInformation);
        return false;
    }
    // An empty structure list is no reason to refuse, as there is nothing to choose; writeJoining
    // passes that fact on in structureListHasItems.
    if (cboDefaultFee->count() > 0 && shell::ChosenId(cboDefaultFee) == 0) {
        refuse(QStringLiteral("Please select a default fee."), cboDefaultFee, ui::MsgCritical);
        return false;
    }
    // The user cannot mend a missing student id or admission number in this window, so it closes
    // instead of moving the focus.
    if (lblStudentName->property("tag").toLongLong() <= 0 || lblAdmNo->text().isEmpty()) {
        refuse(QStringLiteral("Student informations cannot be retreived correctly."), nullptr, ui::MsgInformation);
        reject();
        return false;
    }
    if (chkBus->isChecked()) {
        if (shell::ChosenId(cboRoute) == 0) {
            refuse(QStringLiteral("Please select a route for the student if bus is chosen."), cboRoute,
                   ui::MsgInformation);
            return false;
        }
        if (shell::ChosenId(cboBusStop) == 0) {
            refuse(QStringLiteral("Please select a bus stop for the student if bus is chosen."), cboBusStop,
                   ui::MsgInformation);
            return false;
        }
        if (shell::ChosenId(cboBus) == 0) {
            refuse(QStringLiteral("Please select a bus for the student if bus is chosen."), cboBus, ui::MsgInformation);
            return false;
        }
        // The amount is compared with zero at the company's number of decimals. Text that is not a
        // number converts to 0 and is refused by the same test.
        if (shell::isZeroAmount(txtFees->text().toDouble(), vouchertypes::amountDecimals())) {
            refuse(QStringLiteral("Please enter fee amount for bus if bus is chosen."), txtFees, ui::MsgInformation);
            return false;
        }
    }
    return true;
}

// Returns true when the save may go on with the class semester. If terms are stored, nothing is
// asked. If not, the first call shows the semester frame and returns false, which ends that save;
// the next save finds the frame visible, takes its dates as the user's answer and goes on. The
// frame's visibility is the only record that the dates were asked for.
bool frmJoinStudentToClass::takeClassSemester()
{
    const qint64 classId = shell::ChosenId(cboClass);
    std::optional<ClassJoining::SemesterTerms> terms;
    if (!shell::RunUserAction(
            [&] {
                terms = ClassJoining::ReadSemesterTerms(shell::CompanyConnection(), classId,
                                                        shell::ChosenId(cboSemester));
            },
            ui::MsgInformation))
        return false;
    if (terms)
        return true;
    if (!fraSemester->isVisible()) {
        ui::MsgBox(QString::fromLatin1(ClassJoining::SemesterDatesText), ui::MsgInformation);
        fraSemester->show();
        std::optional<ClassJoining::ClassPeriod> period;
        shell::RunUserAction([&] { period = ClassJoining::ReadClassPeriod(shell::CompanyConnection(), classId); },
                             ui::MsgInformation);
        // Without a readable class period the pickers keep their dates and ranges, and the user is
        // asked all the same.
        if (period && period->start.isValid() && period->end.isValid()) {
            for (QDateEdit *picker : {dtpSemStartDate, dtpSemEndDate}) {
                // The range comes before the dates, because a picker forces a new date into the
                // range it has at that moment. It also keeps the user's semester inside the class
                // period.
                picker->setDateRange(period->start, period->end);
            }
            dtpSemStartDate->setDate(period->start);
            dtpSemEndDate->setDate(period->end);
        }
        dtpSemStartDate->setFocus();
        return false;
    }
    // The bus runs within the semester the user has just given.
    const QDate start = dtpSemStartDate->date();
    // A bus date outside the semester moves to the nearer role's end: the start date to the
    // semester's start, the end date to its end. For a semester from 1 June to 31 December 2024, a
    // bus period from 1 June 2024 to 31 March 2025 keeps its start and now ends on 31 December
    // 2024.
    const QDate end = dtpSemEndDate->date();
    if (dtpFromDate->date() < start || dtpFromDate->date() > end)
        dtpFromDate->setDate(start);
    if (dtpToDate->date() < start || dtpToDate->date() > end)
        dtpToDate->setDate(end);
    return true;
}

// Runs the steps of a save, from the cheapest to the one that writes, and stops at the first that
// fails. True means the joining is committed and the dialog accepted; after false nothing was
// joined, and the window stays open unless the check of the student closed it.
bool frmJoinStudentToClass::cmdSave_Click()
{
    if (!shell::CheckRight(shell::RightCreate, AdmissionRightsKey))
        return false;
    if (!checkChoices())
        return false;
    if (!takeClassSemester())
        return false;
    if (!writeJoining())
        return false;
    m_saved = true;
    accept();
    return true;
}

// Gathers the request from the controls and writes it in one transaction. It relies on
// checkChoices and takeClassSemester having passed, and does not repeat their checks.
bool frmJoinStudentToClass::writeJoining()
{
    ClassJoining::JoinRequest request;
    request.studentId = lblStudentName->property("tag").toLongLong();
    request.admissionNo = lblAdmNo->text();
    request.studentName = lblStudentName->text();
    request.admissionDate = AdmissionDate;
    request.classId = shell::ChosenId(cboClass);
    request.className = shell::ChosenText(cboClass);
    request.semesterId = shell::ChosenId(cboSemester);
    request.semesterName = shell::ChosenText(cboSemester);
    request.joiningDate = dtpDate->date();
    // The picker's minimum means no closing date, so the request's field is then left as
    // constructed instead of receiving 1 January 1900.
    if (dtpClosingDate->date() > noClosingDate())
        request.closingDate = dtpClosingDate->date();
    request.defaultFsId = shell::ChosenId(cboDefaultFee);
    request.defaultFsName = shell::ChosenText(cboDefaultFee);
    request.structureListHasItems = cboDefaultFee->count() > 0;
    request.feeConcessionId = shell::ChosenId(cboFeeConcessionTemplate);
    request.feeConcessionName = shell::ChosenText(cboFeeConcessionTemplate);
    request.busConcessionId = shell::ChosenId(cboBusConcessionTemplate);
    request.busConcessionName = shell::ChosenText(cboBusConcessionTemplate);
    // Semester dates are sent only if the user was shown the frame; otherwise the class semester
    // has stored terms and the hidden pickers are mere proposals.
    if (fraSemester->isVisible()) {
        request.semStartDate = dtpSemStartDate->date();
        request.semEndDate = dtpSemEndDate->date();
    }
    request.bus = chkBus->isChecked();
    if (request.bus) {
        request.routeId = shell::ChosenId(cboRoute);
        request.busStopId = shell::ChosenId(cboBusStop);
        request.carrierId = shell::ChosenId(cboBus);
        request.busFee = txtFees->text().toDouble();
        request.busFromDate = dtpFromDate->date();
        request.busToDate = dtpToDate->date();
    }
    request.userName = shell::globalSettings().UserName;

    try {
        db::Transaction transaction(shell::CompanyConnection());
        const ClassJoining::JoinResult result = ClassJoining::JoinStudent(transaction, request);
        if (result.needsSemesterDates) {
            // Another workstation emptied the class semester meanwhile: ask for its dates.
            transaction.rollback();
            // takeClassSemester takes a visible frame for an answered question, so it is hidden to
            // have the question asked anew. If the terms are still absent, that call shows the
            // frame and returns false, and the user saves again; if they have come back meanwhile,
            // the joining is tried again at once in a new transaction. The rollback comes first so
            // that no transaction stays open while a message waits for the user.
            fraSemester->hide();
            return takeClassSemester() && writeJoining();
        }
        transaction.commit();
    } catch (const std::exception &error) {
        // The window stays open with its entries, so the user can correct them or try again.
        ShowFeeSaveFailure(error);
        return false;
    }
    return true;
}

void frmJoinStudentToClass::keyPressEvent(QKeyEvent *event)
{
    // F5 counts only without a modifier, so Ctrl+F5 and the like go on to QDialog.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        cmdSave_Click();
        return;
    }
    // Enter in the division box shows the students while the list is empty; once it has rows,
    // Enter goes on to QDialog like the other keys. Both Enter keys count, the main one and the
    // one on the number pad.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cboDivision->hasFocus()
        && lsvGlobalList->topLevelItemCount() == 0) {
        cmdShow_Click();
        return;
    }
    // Passing the rest on keeps the dialog's own keys working, such as Escape, which rejects it.
    QDialog::keyPressEvent(event);
}

} // namespace tavrin::students
