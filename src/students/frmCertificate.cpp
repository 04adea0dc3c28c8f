/*
 * The window that issues, edits, prints and deletes certificates for students or staff. A chosen
 * template is copied into TextTemplate, and rebuildCertificate fills a fresh copy of it into
 * TextDoc from the student, staff, dates and number on screen, then reads the pending fees where
 * the template asks for that. RecordWindow drives opening, saving and deleting through the
 * overrides below. m_filling marks changes made by the code itself and stops the certificate from
 * being rebuilt meanwhile. In edit mode nothing is refilled, so a stored certificate keeps its
 * text.
 */
#include "frmCertificate.h"

#include "CertificateFill.h"
#include "CertificateTemplates.h"
#include "Certificates.h"
#include "Classes.h"
#include "Semesters.h"
#include "StudentLookup.h"
#include "StudentPickList.h"
#include "frmStudent.h"
#include "frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/CostCentres.h"
#include "vouchertypes/Employees.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin::students {

namespace {

const QString NotLoadedText = QStringLiteral("The voucher could not be loaded correctly. Please try again.");
const QString FeesPendingText = QStringLiteral(
    "The student has fee pending. Please close the pending fees and try tc processing again.");
const QString InvalidFeesText = QStringLiteral("Invalid Fees Details.");

// Names sixteen columns, 0 to 15: Amount falls on 6, which is ColAmount, then Fees on 7, five
// without a heading, and FinePaid on 13. Moving a heading means moving its Col constant and its
// entry in FeeGridWidths.
const QString FeeGridFormat = QStringLiteral(
    "SlNo|<FeesCategory|<Period|<DueDate|>Fine|>Disc|>Amount|>Fees||||||>FinePaid|>FeesPaid|>Total");
// More than the sixteen columns the format names, so the count is set again after the format
// string is applied.
constexpr int FeeGridColumns = 21;
constexpr int ColSlNo = 0;
constexpr int ColFeesCategory = 1;
constexpr int ColPeriod = 2;
constexpr int ColDueDate = 3;
constexpr int ColAmount = 6;

// The fee grid's visible columns in twips; the others are hidden. The amount still due is the
// column the total and the save read, so it stays in view.
const QList<QPair<int, double>> FeeGridWidths{
    {ColSlNo, 500}, {ColFeesCategory, 3765}, {ColPeriod, 1000}, {ColDueDate, 1600}, {4, 930},
    {5, 930},       {ColAmount, 1500},
};

// Printed with half an inch all round.
constexpr double PrintMarginTwips = 720;

// At the usual 15 twips to a pixel, the window starts at 1000 by 600 pixels.
constexpr double DesignedWidthTwips = 15000;
constexpr double DesignedHeightTwips = 9000;

// Sets a date without the dateChanged signal, which would otherwise start rebuildCertificate while
// the window is only being filled.
void setDateQuietly(QDateEdit *picker, const QDate &date)
{
    const QSignalBlocker quiet(picker);
    picker->setDate(date);
}

} // namespace

frmCertificate::frmCertificate(QWidget *parent)
    : RecordWindow(Options{.escCloses = true}, parent)
    , txtVchNo(shell::Named(new QLineEdit(this), "txtVchNo"))
    , dtpIssueDate(shell::Named(new ui::DateBox(this), "dtpIssueDate"))
    , dtpApplyDate(shell::Named(new ui::DateBox(this), "dtpApplyDate"))
    , txtAdmissionNo(shell::Named(new QLineEdit(this), "txtAdmissionNo"))
    , txtStudentName(shell::Named(new QLabel(this), "txtStudentName"))
    , txtClass(shell::Named(new QLabel(this), "txtClass"))
    , txtSemester(shell::Named(new QLabel(this), "txtSemester"))
    , cboDocument(shell::Named(new QComboBox(this), "cboDocument"))
    , cboStaff(shell::Named(new QComboBox(this), "cboStaff"))
    , cboCostCentre(shell::Named(new QComboBox(this), "cboCostCentre"))
    , SSTab1(shell::Named(new QTabWidget(this), "SSTab1"))
    , TabStrip1(shell::Named(new QTabBar(this), "TabStrip1"))
    , TextTemplate(shell::Named(new QTextEdit(this), "TextTemplate"))
    , TextDoc(shell::Named(new QTextEdit(this), "TextDoc"))
    , msg(shell::Named(new ui::FlexGrid(this), "msg"))
    , lblDescription(shell::Named(new QLabel(this), "lblDescription"))
    , txtBillAmt(shell::Named(new QLabel(QStringLiteral("0"), this), "txtBillAmt"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdPrint(shell::NamedButton(this, "cmdPrint", QStringLiteral(" &Print [F6]")))
    , cmdCancel(shell::NamedButton(this, "cmdCancel", QStringLiteral("Delete [F7]")))
    , cmdRefresh(shell::NamedButton(this, "cmdRefresh", QStringLiteral("Refresh [F8]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowCertificate));
    // Starting values, so that the window has a voucher type before one is opened; openVoucherType
    // replaces them.
    m_settings.VchTypeID = Certificates::CertificateKind;
    m_settings.ParentID = Certificates::CertificateKind;
    buildControls();
    shell::StyleForm(this);
    // The window's look is for its fields; a certificate keeps a document font of its own.
    for (QTextEdit *box : {TextTemplate, TextDoc})
        box->setFont(CertificateTemplates::DocumentFont());
    // Connected last: building the tab strip and lists already emits signals, and no handler
    // should answer them before all the controls are in place.
    connectControls();
}

// ---- Building ------------------------------------------------------------------------------

void frmCertificate::buildControls()
{
    setWindowTitle(QStringLiteral("Certificate"));
    txtVchNo->setMaxLength(50);
    shell::InstallNumericFilter(txtVchNo, true);
    for (QDateEdit *picker : {dtpIssueDate, dtpApplyDate}) {
        picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        picker->setCalendarPopup(true);
    }

    auto *fields = new QGridLayout;
    auto *left = new QFormLayout;
    shell::Named(shell::AddFormRow(left, QStringLiteral("&TC No:"), txtVchNo), "lblVchNo");
    shell::Named(shell::AddFormRow(left, QStringLiteral("&IssueDate:"), dtpIssueDate), "lblIssueDate");
    shell::Named(shell::AddFormRow(left, QStringLiteral("Apply Date:"), dtpApplyDate), "lblApplyDate");
    shell::Named(shell::AddFormRow(left, QStringLiteral("Certificate&Template:"), cboDocument), "lblDocument");
    shell::Named(shell::AddFormRow(left, QStringLiteral("Staff:"), cboStaff), "lblStaff");
    auto *right = new QFormLayout;
    shell::Named(shell::AddFormRow(right, QStringLiteral("&Admission No: (F12 Select)"), txtAdmissionNo),
                 "lblAdmissionNo");
    shell::Named(shell::AddFormRow(right, QStringLiteral("StudentName: "), txtStudentName), "lblStudentName");
    shell::Named(shell::AddFormRow(right, QStringLiteral("Class:"), txtClass), "lblClass");
    shell::Named(shell::AddFormRow(right, QStringLiteral("Semester:"), txtSemester), "lblSemester");
    shell::Named(shell::AddFormRow(right, QStringLiteral("C&ost Centre:"), cboCostCentre), "lblCostCentre");
    fields->addLayout(left, 0, 0);
    fields->addLayout(right, 0, 1);

    // The certificate tab: the template and the filled certificate, one shown at a time.
    TabStrip1->addTab(QStringLiteral("Template"));
    TabStrip1->addTab(QStringLiteral("Preview"));
    TextDoc->setReadOnly(true);
    TextDoc->setAcceptRichText(true);
    TextTemplate->setAcceptRichText(true);
    auto *certificatePage = shell::Named(new QWidget(SSTab1), "fraCertificate");
    auto *certificateLayout = new QVBoxLayout(certificatePage);
    certificateLayout->addWidget(TabStrip1);
    certificateLayout->addWidget(TextTemplate, 1);
    certificateLayout->addWidget(TextDoc, 1);

    auto *feesPage = shell::Named(new QWidget(SSTab1), "fraFees");
    auto *feesLayout = new QVBoxLayout(feesPage);
    feesLayout->addWidget(msg, 1);
    auto *feesFooter = new QHBoxLayout;
    feesFooter->addWidget(lblDescription, 1);
    feesFooter->addWidget(txtBillAmt);
    feesLayout->addLayout(feesFooter);

    SSTab1->addTab(certificatePage, QStringLiteral("Certificate"));
    SSTab1->addTab(feesPage, QStringLiteral("Fees"));
    // The page exists but is hidden at once; it keeps index 2, so indexes 0 and 1 stand for the
    // certificate and the fees.
    SSTab1->addTab(shell::Named(new QWidget(SSTab1), "fraLibrary"), QStringLiteral("Library"));
    SSTab1->setTabVisible(2, false);
    SSTab1->setCurrentIndex(0);

    // The column count comes first, because clearFeeGrid blanks as many cells as the grid has
    // columns.
    msg->setCols(FeeGridColumns);
    clearFeeGrid();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {cmdSave, cmdPrint, cmdCancel, cmdRefresh, cmdClose})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(DesignedWidthTwips), shell::TwipsToPixels(DesignedHeightTwips));

    shell::SetTabOrder({txtVchNo, dtpIssueDate, dtpApplyDate, cboDocument, txtAdmissionNo, cboStaff, cboCostCentre,
                        SSTab1, cmdSave, cmdPrint, cmdCancel, cmdRefresh, cmdClose});
    // cmdSave gets no click connection in connectControls; the base class is given the button
    // instead and saves through validate and saveEntry.
    setSaveButton(cmdSave);
    // Called by hand, since the tab strip is not connected yet; without it the template and the
    // preview would both be visible.
    showTab(0);
}

void frmCertificate::connectControls()
{
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    // Typing a number drops the student found for the one before.
    connect(txtAdmissionNo, &QLineEdit::textChanged, this, [this] {
        // textChanged also comes when the code sets the text. Whoever fills the box must therefore
        // set the text first and the id, labels and m_searched after it, as loadEntry and
        // takePickedStudent do.
        m_searched = false;
        txtAdmissionNo->setProperty("tag", QVariant());
        clearStudentLabels();
    });
    // activated is sent for a choice by the user, not for an index set by the code, so loading a
    // record does not copy the template over the stored text.
    connect(cboDocument, &QComboBox::activated, this, [this] { cboDocument_Click(); });
    connect(cboStaff, &QComboBox::activated, this, [this] { rebuildCertificate(); });
    for (QDateEdit *picker : {dtpIssueDate, dtpApplyDate})
        connect(picker, &QDateEdit::dateChanged, this, [this] { rebuildCertificate(); });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });

    for (QWidget *control : std::initializer_list<QWidget *>{txtVchNo, dtpIssueDate, dtpApplyDate, txtAdmissionNo,
                                                             cboDocument, cboStaff, cboCostCentre, msg, SSTab1})
        control->installEventFilter(this);
}

// Reads the templates and staff afresh and leaves both boxes without a choice. Filling drops the
// earlier selection, so a record's template and staff must be selected after this, which is the
// order openVoucherType keeps.
void frmCertificate::fillLists()
{
    db::Connection &company = shell::CompanyConnection();
    const QSignalBlocker quietTemplates(cboDocument);
    const QSignalBlocker quietStaff(cboStaff);
    shell::FillControl(cboDocument, company, &CertificateTemplates::TemplateList);
    cboDocument->setCurrentIndex(-1);
    shell::FillControl(cboStaff, company, &vouchertypes::Employees::StaffCodeList);
    cboStaff->setCurrentIndex(-1);
}

// ---- Loading -------------------------------------------------------------------------------

bool frmCertificate::loadVoucher(const VoucherLoad &request)
{
    // Nothing thrown while opening gets past this point: the user sees the error and the caller
    // gets false, the same answer as for a refused or missing record.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

bool frmCertificate::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    // Emptied first, so that nothing of the voucher type opened before stays behind where the new
    // type has no setting.
    m_settings = {};
    m_settings.VchTypeID = request.vchTypeId;
    // A request without a parent type falls back to the certificate kind itself.
    m_settings.ParentID = request.parentVchTypeId > 0 ? request.parentVchTypeId : Certificates::CertificateKind;
    const std::optional<shell::VoucherTypeRow> type = shell::ReadVoucherType(company, request.vchTypeId);
    // The stored name wins over the one in the request, which serves only when the type has no
    // row.
    m_settings.VchType = type ? type->name : request.vchType;
    m_settings.EditMode = request.editMode;
    m_loadedDescription.clear();
    vouchertypes::LoadVoucherTypeSettings(company, m_settings.VchTypeID, m_settings);
    // Comes after the settings are read, because it needs the type's name and rights key, and
    // before the lists are filled, so a refusal ends the opening early.
    if (!openForVoucherType(m_settings.VchType, shell::VoucherTypeRightsKey(m_settings.VchTypeID), dtpIssueDate))
        return false;

    fillLists();
    {
        // Only the voucher type's own cost centres, where it names them; the audit text shows it.
        const vouchertypes::CostCentres::CostCentreChoice choice{.only = m_settings.PrimaryCCIDs};
        shell::FillControl(cboCostCentre, company, [choice](db::Connection &connection) {
            return vouchertypes::CostCentres::CostCentreList(connection, choice);
        });
    }
    setDateQuietly(dtpApplyDate, shell::globalSettings().WorkingDate);

    if (!request.editMode) {
        newEntry();
        return true;
    }
    // LoadWindow's outcome is learned through this flag: it is lowered here and raised by
    // loadEntry at its very end, so a record that is not found or fails halfway makes the opening
    // return false.
    m_loadFound = false;
    RecordWindow::LoadWindow(request.refID, true);
    return m_loadFound;
}

void frmCertificate::newEntry()
{
    startNewEntry();
}

void frmCertificate::clearEntry()
{
    // Held until the end of the method; the rollback puts the old value back on each way out, an
    // exception included.
    const QScopedValueRollback filling(m_filling, true);
    // A window that was editing goes back to a new entry here, and with that the certificate may
    // be rebuilt again.
    m_settings.EditMode = false;
    clearFeeGrid();
    txtVchNo->setText(
        QString::number(Certificates::ProposedCertificateNumber(shell::CompanyConnection(), m_settings.VchTypeID)));
    setDateQuietly(dtpIssueDate, shell::globalSettings().WorkingDate);
    setDateQuietly(dtpApplyDate, shell::globalSettings().WorkingDate);
    txtAdmissionNo->clear();
    // Cleared explicitly although the text handler does it too: clearing a box that is already
    // empty sends no textChanged, and an old id could stay.
    txtAdmissionNo->setProperty("tag", QVariant());
    clearStudentLabels();
    txtBillAmt->setText(QStringLiteral("0"));
    lblDescription->clear();
    TextDoc->clear();
    TextTemplate->clear();
    {
        const QSignalBlocker quiet(cboDocument);
        cboDocument->setCurrentIndex(-1);
    }
    m_checkFees = m_forStudent = m_forStaff = m_transfer = false;
    // Both stay open until a template is chosen; cboDocument_Click then leaves enabled those its
    // flags ask for.
    txtAdmissionNo->setEnabled(true);
    cboStaff->setEnabled(true);
    if (shell::CanTakeFocus(txtVchNo))
        txtVchNo->setFocus();
}

// Puts a stored certificate on the screen. The controls are filled under m_filling and the dates
// set quietly, so the stored text is not replaced by a new fill. The order matters twice: the
// student's id and labels follow the admission number, and the description for the audit log is
// taken when all fields are in place.
bool frmCertificate::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    const std::optional<Certificates::StoredCertificate> stored = Certificates::ReadCertificate(company, refID);
    if (!stored) {
        ui::MsgBox(NotLoadedText, ui::MsgCritical);
        return false;
    }
    const Certificates::CertificateRecord &record = stored->record;
    const QScopedValueRollback filling(m_filling, true);
    clearFeeGrid();
    txtVchNo->setText(QString::number(record.vchNo));
    setDateQuietly(dtpIssueDate, record.issueDate);
    setDateQuietly(dtpApplyDate, record.applyDate);
    {
        const QSignalBlocker quiet(cboDocument);
        // A template that is no longer in the list leaves the box without a choice instead of
        // showing a wrong one.
        if (!shell::SelectByItemData(cboDocument, record.templateId))
            cboDocument->setCurrentIndex(-1);
    }
    // The box clears the student as its text changes: his id and labels come after it.
    txtAdmissionNo->setText(stored->admissionNo);
    // Marks the stored student as already looked up, so that leaving the box does not search for
    // him again.
    m_searched = true;
    setStudentId(record.studentId);
    txtStudentName->setText(stored->studentName);
    // An id of 0 means no class and is not read. A class that has an id but can no longer be read
    // shows a blank name, while its id is kept and saved again.
    const std::optional<Classes::ClassRecord> classRecord = record.classId > 0
        ? Classes::ReadClass(company, record.classId)
        : std::nullopt;
    const std::optional<Semesters::SemesterRecord> semester = record.semesterId > 0
        ? Semesters::ReadSemester(company, record.semesterId)
        : std::nullopt;
    showClass(record.classId, classRecord ? classRecord->className : QString(), record.semesterId,
              semester ? semester->name : QString());
    m_forStaff = record.forStaff;
    m_forStudent = record.forStudent;
    m_checkFees = record.checksFees;
    m_transfer = record.transfer;
    txtAdmissionNo->setEnabled(true);
    cboStaff->setEnabled(true);
    {
        const QSignalBlocker quiet(cboStaff);
        if (!shell::SelectByItemData(cboStaff, record.staffId))
            cboStaff->setCurrentIndex(-1);
    }
    TextDoc->setHtml(record.certificateHtml);
    TextTemplate->setHtml(record.templateHtml);
    // A saved certificate's dues are not listed again: it was issued when none was pending.
    lblDescription->clear();
    txtBillAmt->setText(m_checkFees ? amountText(0) : QStringLiteral("0"));
    // The state before the user's changes, which auditSave and auditDelete log as the old text.
    m_loadedDescription = description();
    m_loadFound = true;
    return true;
}

// ---- The student ---------------------------------------------------------------------------

qint64 frmCertificate::studentId() const
{
    // A tag that was never set, or was cleared, is an empty QVariant and reads as 0, so callers
    // test for an id above 0.
    return txtAdmissionNo->property("tag").toLongLong();
}

void frmCertificate::setStudentId(const QVariant &id)
{
    txtAdmissionNo->setProperty("tag", id);
}

void frmCertificate::clearStudentLabels()
{
    txtStudentName->clear();
    showClass(0, QString(), 0, QString());
}

// The one place that changes class and semester, so that the ids and the texts on the labels stay
// together. The ids are held in two pairs of variables, both set here; all zeros and blanks mean
// no class.
void frmCertificate::showClass(qint64 classId, const QString &className, qint64 semesterId, const QString &semester)
{
    m_classId = classId;
    m_semesterId = semesterId;
    txtClass->setText(className);
    txtSemester->setText(semester);
    StudentClassID = classId;
    StudentSemID = semesterId;
}

// Looks the student up by what the window knows of him. After typing, the id and class are 0, so
// the admission number alone tells who is meant. It fills the labels but does not rebuild the
// certificate; that happens at the next preview, change of date, staff or template, or save.
void frmCertificate::SearchStudent()
{
    if (txtAdmissionNo->text().trimmed().isEmpty())
        return;
    // Set before the lookup: the message box below takes the focus from the field, and its
    // FocusOut would otherwise start the same search again.
    m_searched = true;
    shell::RunUserAction([this] {
        const std::optional<StudentLookup::FoundStudent> found = StudentLookup::FindStudent(
            shell::CompanyConnection(),
            {.studentId = studentId() > 0 ? studentId() : 0,
             .classId = m_classId,
             .admissionNo = txtAdmissionNo->text(),
             .currentOnly = !EditMode()});
        if (!found) {
            // A failed search leaves neither labels nor id, so validate will refuse a certificate
            // that needs a student.
            clearStudentLabels();
            setStudentId(qint64(0));
            ui::MsgBox(QString::fromLatin1(StudentLookup::NotJoinedText), ui::MsgInformation);
            return;
        }
        setStudentId(found->studentId);
        txtStudentName->setText(found->studentName);
        showClass(found->classId, found->className, found->semesterId, found->semester);
    });
}

// The pick list leaves its student behind as it gives the box the focus back.
void frmCertificate::takePickedStudent()
{
    vouchertypes::PickedRecord &picked = StudentPickList::PickedStudent();
    // The normal case: the box gets the focus without a pick waiting, and its contents stay
    // untouched.
    if (picked.isEmpty())
        return;
    {
        const QScopedValueRollback filling(m_filling, true);
        txtAdmissionNo->setText(picked.value(QStringLiteral("AdmissionNo")).toString());
        m_searched = true;
        setStudentId(picked.value(QStringLiteral("StudentID")).toLongLong());
        txtStudentName->setText(picked.value(QStringLiteral("StudentName")).toString());
        // The record carries the class and semester ids as texts, hence the detour through
        // toString; a text that is no number becomes 0.
        showClass(picked.value(QStringLiteral("ClassID")).toString().toLongLong(),
                  picked.value(QStringLiteral("ClassName")).toString(),
                  picked.value(QStringLiteral("SemesterID")).toString().toLongLong(),
                  picked.value(QStringLiteral("Semester")).toString());
        // The record is shared with other fields that ask for a student. Left full, it would be
        // taken again at the next focus, over whatever was typed meanwhile.
        picked.clear();
    }
    // Stands outside the block on purpose: while m_filling is still raised, rebuildCertificate
    // returns without doing anything.
    rebuildCertificate();
}

void frmCertificate::openAdmissionWindow()
{
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowStudent);
    // Asked before the factory is fetched, so that an unregistered window ends in a message
    // instead of an attempt to open it.
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::OpenRecordWindow(*main,
                            {.className = name,
                             .make = shell::recordWindowFactory(name),
                             .handBack = AdmissionNumberHandBack(txtAdmissionNo)});
}

// ---- The template and the certificate ------------------------------------------------------

void frmCertificate::cboDocument_Click()
{
    // A stored certificate keeps its template text and flags, whatever is chosen in the box while
    // editing.
    if (EditMode() || cboDocument->currentIndex() < 0)
        return;
    shell::RunUserAction([this] {
        // Lowered before the read, so that a template that cannot be found or read does not leave
        // the rules of the one before in force.
        m_checkFees = m_forStudent = m_forStaff = m_transfer = false;
        const std::optional<CertificateTemplates::TemplateRecord> chosen = CertificateTemplates::ReadTemplate(
            shell::CompanyConnection(), shell::ChosenId(cboDocument));
        if (chosen) {
            m_checkFees = chosen->checkFees;
            m_forStudent = chosen->student;
            m_forStaff = chosen->staff;
            m_transfer = chosen->tc;
            TextTemplate->setHtml(chosen->html);
            TextDoc->setHtml(chosen->html);
        }
        // Closes the field the template has no use for: with a staff template the admission number
        // is locked, with a student template the staff box.
        txtAdmissionNo->setEnabled(m_forStudent);
        cboStaff->setEnabled(m_forStaff);
    });
    rebuildCertificate();
    if (shell::CanTakeFocus(cboDocument))
        cboDocument->setFocus();
}

// Fills the certificate from the template again. A saved certificate keeps the text it was
// issued with.
bool frmCertificate::rebuildCertificate()
{
    // Returning true means there is nothing to object to, so validate and the signal handlers go
    // on. The m_filling test also stops a second run when filling itself changes a control.
    if (m_filling || EditMode())
        return true;
    const QScopedValueRollback filling(m_filling, true);
    bool filled = true;
    const bool ran = shell::RunUserAction([this, &filled] {
        // Starts from the template each time, not from the last result: once filled in, the fields
        // are gone from TextDoc and could not take a new student or date.
        TextDoc->setHtml(TextTemplate->toHtml());
        const CertificateFill::FillRequest request{.studentId = studentId(),
                                                   .classId = m_classId,
                                                   .semesterId = m_semesterId,
                                                   .admissionNo = txtAdmissionNo->text(),
                                                   .staffId = shell::ChosenId(cboStaff),
                                                   .templateId = shell::ChosenId(cboDocument),
                                                   .studentTemplate = m_forStudent,
                                                   .staffTemplate = m_forStaff,
                                                   .subWindow = m_settings.SubWindow,
                                                   .editing = false,
                                                   .certificate = {.certificateNo = txtVchNo->text(),
                                                                   .issueDate = dtpIssueDate->date(),
                                                                   .applyDate = dtpApplyDate->date()}};
        // Writes straight into the document of TextDoc and reports separately which student and
        // class it used. Cleared and Found are carried over to the window below; with another
        // outcome the window keeps what it shows.
        const CertificateFill::FillResult result = CertificateFill::FillCertificate(shell::CompanyConnection(),
                                                                                    *TextDoc->document(), request);
        if (result.student == CertificateFill::Shown::Cleared) {
            txtStudentName->clear();
            setStudentId(qint64(0));
        } else if (result.student == CertificateFill::Shown::Found) {
            setStudentId(result.studentId);
            txtStudentName->setText(result.studentName);
        }
        if (result.classShown == CertificateFill::Shown::Cleared)
            showClass(0, QString(), 0, QString());
        else if (result.classShown == CertificateFill::Shown::Found)
            showClass(result.classId, result.className, result.semesterId, result.semesterName);
        for (const QString &error : result.errors)
            ui::MsgBox(error, ui::MsgInformation);
        // Errors in the fill do not throw: they are shown one by one and turn the result to false,
        // by which validate refuses the save.
        filled = result.errors.isEmpty();
    });
    // A fee-checking certificate whose dues could not be read is no certificate to issue.
    const bool duesRead = !m_checkFees || showPendingFees();
    return ran && filled && duesRead;
}

// Empties the grid down to one blank row under the heading and drops m_dues with it. validate
// judges by m_dues, not by the grid, so the two are always cleared together here.
void frmCertificate::clearFeeGrid()
{
    msg->setRows(2);
    for (int col = 0; col < msg->cols(); ++col)
        msg->setTextMatrix(1, col, QString());
    msg->setRowCol(1, 1);
    m_dues.clear();
}

// Lists what the student still owes at the issue date and keeps it in m_dues for validate. Returns
// false only when the reading failed; no student, or a student without dues, counts as read.
bool frmCertificate::showPendingFees()
{
    clearFeeGrid();
    lblDescription->clear();
    if (studentId() <= 0) {
        // The fee routines tell what the list waits for.
        if (FeeLink::hasPendingDues())
            shell::RunUserAction([this] {
                lblDescription->setText(
                    FeeLink::pendingDues(shell::CompanyConnection(), 0, dtpIssueDate->date()).message);
            });
        return true;
    }
    const bool issueDateEnabled = dtpIssueDate->isEnabled();
    // Disabling the whole window keeps input out while the dues are read and the notice is open.
    // It also takes the focus away, which is why the focus is set to the issue date at the end.
    setEnabled(false);
    const bool read = shell::RunUserAction([this] {
        msg->setFormatString(FeeGridFormat);
        msg->setCols(FeeGridColumns);
        // All 21 columns are hidden first, then those listed in FeeGridWidths get their width
        // back, so a column missing from that list stays hidden.
        for (int col = 0; col < FeeGridColumns; ++col)
            msg->setColWidth(col, 0);
        for (const auto &[col, twips] : FeeGridWidths)
            msg->setColWidth(col, shell::TwipsToPixels(twips));
        // A failure leaves the list empty and reaches the save as a refusal, never as no dues.
        const PendingDueList listed = FeeLink::pendingDues(shell::CompanyConnection(), studentId(),
                                                           dtpIssueDate->date());
        const QList<PendingDue> &dues = listed.dues;
        const int decimals = vouchertypes::amountDecimals();
        double total = 0;
        // One heading row and at least one row below it: no dues give 2 rows, the second blank,
        // and three dues give 4.
        msg->setRows(1 + std::max(1, int(dues.size())));
        for (qsizetype i = 0; i < dues.size(); ++i) {
            const int row = int(i) + 1;
            const PendingDue &due = dues.at(i);
            msg->setTextMatrix(row, ColSlNo, QString::number(row));
            msg->setTextMatrix(row, ColFeesCategory, due.feesName);
            msg->setTextMatrix(row, ColPeriod, due.period);
            msg->setTextMatrix(row, ColDueDate, due.dueDate);
            msg->setTextMatrix(row, ColAmount, amountText(due.amountDue));
            msg->setRowData(row, due.feesId);
            // Rounded after each addition, so that the small errors of binary fractions do not
            // pile up. With two decimals 0.10 and 0.20 make 0.30, not 0.30000000000000004.
            total = shell::roundAmount(total + due.amountDue, decimals);
        }
        // Set after the loop: if something throws before this, m_dues is still empty from
        // clearFeeGrid and the false result is what stops the save.
        m_dues = dues;
        txtBillAmt->setText(amountText(total));
        lblDescription->setText(listed.message);
        if (!listed.notice.isEmpty())
            ui::MsgBox(listed.notice, ui::MsgInformation);
    });
    setEnabled(true);
    // Put back explicitly, so that an issue date that was locked before the reading is locked
    // again.
    dtpIssueDate->setEnabled(issueDateEnabled);
    if (shell::CanTakeFocus(dtpIssueDate))
        dtpIssueDate->setFocus();
    return read;
}

// Index 1 is the preview, any other the template. Both boxes share one place in the layout, so one
// must be hidden for the other to fill it. Each change to the preview rebuilds it, which brings in
// edits made to the template text.
void frmCertificate::showTab(int index)
{
    const bool preview = index == 1;
    TextTemplate->setVisible(!preview);
    TextTemplate->setEnabled(!preview);
    TextDoc->setVisible(preview);
    TextDoc->setEnabled(preview);
    if (preview)
        rebuildCertificate();
}

// ---- Saving --------------------------------------------------------------------------------

bool frmCertificate::validate()
{
    // toLongLong gives 0 for a text that is no number and also for one too large: the box takes 50
    // characters, but a number of 20 digits no longer fits 64 bits and is refused here like an
    // empty one.
    if (txtVchNo->text().trimmed().isEmpty() || txtVchNo->text().toLongLong() == 0) {
        ui::MsgBox(QStringLiteral("Please enter Voucher No."), ui::MsgExclamation);
        if (shell::CanTakeFocus(txtVchNo))
            txtVchNo->setFocus();
        return false;
    }
    // What is saved is the certificate of what the window shows now: the student found after
    // the last fill, and his dues at the issue date.
    // A certificate its template could not be filled for is not issued: the user has been told why.
    if (!EditMode() && !rebuildCertificate())
        return false;
    // Tested after the rebuild, because filling the certificate may itself find or clear the
    // student.
    if (studentId() <= 0 && (m_settings.SubWindow || m_forStudent)) {
        ui::MsgBox(QStringLiteral("Please Select Student to Continue"), ui::MsgExclamation);
        return false;
    }
    if (m_forStaff && shell::ChosenId(cboStaff) <= 0) {
        ui::MsgBox(QStringLiteral("Please Select Staff to Continue"), ui::MsgExclamation);
        return false;
    }
    const int decimals = vouchertypes::amountDecimals();
    // Each due is looked at by itself, not their sum: 50 owed and a credit of 50 add up to 0, yet
    // the 50 is still pending. When editing, the list was emptied by loadEntry, so dues do not
    // block a certificate already issued.
    const bool pending = std::any_of(m_dues.cbegin(), m_dues.cend(), [decimals](const PendingDue &due) {
        return shell::compareAmount(due.amountDue, 0, decimals) > 0;
    });
    if (pending) {
        ui::MsgBox(FeesPendingText, ui::MsgExclamation);
        return false;
    }
    return true;
}

// Gathers the record from the window and writes it in the transaction it is given; committing is
// left to the caller. The flags are stored with the certificate, so that loadEntry can restore the
// rules it was issued under without reading the template again.
void frmCertificate::saveEntry(db::Transaction &transaction)
{
    Certificates::CertificateRecord record;
    record.vchId = RecordId();
    record.vchNo = txtVchNo->text().toLongLong();
    // The number is kept in both forms: 0012 is stored as the number 12 and as the text 0012.
    record.numberText = txtVchNo->text();
    record.issueDate = dtpIssueDate->date();
    record.applyDate = dtpApplyDate->date();
    record.vchTypeId = m_settings.VchTypeID;
    record.studentId = std::max<qint64>(0, studentId());
    record.classId = m_classId;
    record.semesterId = m_semesterId;
    record.templateId = shell::ChosenId(cboDocument);
    record.staffId = shell::ChosenId(cboStaff);
    record.forStudent = m_forStudent;
    record.forStaff = m_forStaff;
    record.checksFees = m_checkFees;
    record.transfer = m_transfer;
    // The filled text and the template text are both stored; loadEntry shows them again as they
    // were.
    record.certificateHtml = TextDoc->toHtml();
    record.templateHtml = TextTemplate->toHtml();
    Certificates::SaveCertificate(transaction, record);
}

// Logged over the connection of the save's own transaction, so the entry stands or falls with the
// certificate. A new one has no old text; an edited one is logged with the description taken at
// loading beside the present one.
void frmCertificate::auditSave(db::Transaction &transaction, bool wasNew)
{
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created Certificate ") + txtVchNo->text(), QString(), description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited Certificate ") + txtVchNo->text(), m_loadedDescription,
                             description());
}

void frmCertificate::afterSave(bool wasNew)
{
    m_loadedDescription.clear();
    // Asked before newEntry, because printing takes the text from TextDoc and a new entry empties
    // it.
    if (ui::MsgBox(QStringLiteral("Do you want to print?"), ui::MsgYesNo + ui::MsgQuestion) == ui::MsgResult::Yes) {
        // Printing refused closes the window.
        if (!printCertificate())
            return;
    }
    // An edited certificate is finished with the save and its window closes; after a new one the
    // window stays open with the next number proposed.
    if (!wasNew) {
        close();
        return;
    }
    newEntry();
}

void frmCertificate::showSaveError(const std::exception &error)
{
    // The cast gives null for an exception that is not a DbError; such errors go straight to the
    // general message below.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    // A refusal to write at all has nothing to do with what was entered, so the base class reports
    // it.
    if (dbError && dbError->kind() == db::ErrorKind::ReadOnly) {
        RecordWindow::showSaveError(error);
        return;
    }
    ui::MsgBox(shell::ErrorText(error) + u'\n' + InvalidFeesText, ui::MsgCritical);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation)
        ui::MsgBox(InvalidFeesText, ui::MsgCritical);
}

QWidget *frmCertificate::keyField() const
{
    return txtVchNo;
}

// The wording for the audit log, read from the controls as they stand. It must be taken while the
// record is still on screen, since clearing the window would leave it nearly blank.
QString frmCertificate::description() const
{
    return QStringLiteral("Vchno ") + txtVchNo->text() + QStringLiteral(" ApplyDate ") + shell::DateText(dtpApplyDate->date())
        + QStringLiteral(" IssueDate ") + shell::DateText(dtpIssueDate->date()) + QStringLiteral(" Student ")
        + txtAdmissionNo->text() + QStringLiteral(" - ") + txtStudentName->text() + QStringLiteral(" Class ")
        + txtClass->text() + QStringLiteral(" Semeter ") + txtSemester->text() + QStringLiteral(" Template ")
        + shell::ChosenText(cboDocument) + QStringLiteral(" CostCentre ") + shell::ChosenText(cboCostCentre)
        + QStringLiteral(" Staff ") + shell::ChosenText(cboStaff);
}

QString frmCertificate::amountText(double amount) const
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// ---- Printing, deleting, refreshing --------------------------------------------------------

void frmCertificate::cmdPrint_Click()
{
    printCertificate();
}

// The print right is tested here and not in the button's handler, because afterSave prints this
// way too. Without the right the window closes and the result is false; a printer dialog that was
// cancelled still counts as true, so afterSave carries on as usual.
bool frmCertificate::printCertificate()
{
    if (!shell::CheckRight(shell::RightPrint, shell::VoucherTypeRightsKey(m_settings.VchTypeID))) {
        close();
        return false;
    }
    QPrinter printer;
    if (ui::dialogs().printer(printer))
        shell::PrintRichText(TextDoc, printer, PrintMarginTwips, PrintMarginTwips, PrintMarginTwips, PrintMarginTwips);
    return true;
}

// Only asks for confirmation. DeleteEntry belongs to the base class; deleteEntry and auditDelete
// below are the steps that remove the record and log it.
void frmCertificate::cmdCancel_Click()
{
    if (ui::MsgBox(QStringLiteral("Are You Sure to Delete this TC."), ui::MsgYesNo + ui::MsgQuestion)
        == ui::MsgResult::Yes)
        DeleteEntry();
}

void frmCertificate::cmdRefresh_Click()
{
    shell::RunUserAction([this] {
        // The lists come first, so that the new entry starts with templates and staff added since
        // the window was opened.
        fillLists();
        newEntry();
    });
}

void frmCertificate::deleteEntry(db::Transaction &transaction)
{
    Certificates::DeleteCertificate(transaction, RecordId());
}

// The new text is read from the window, which still shows the certificate being deleted, and the
// entry goes through the same transaction as the deletion.
void frmCertificate::auditDelete(db::Transaction &transaction)
{
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                         QStringLiteral("Deleted Certificate ") + txtVchNo->text(), m_loadedDescription, description());
}

// ---- Keys ----------------------------------------------------------------------------------

void frmCertificate::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F8:
            // Tested by hand because a key, unlike a click, would get through to a disabled
            // button's action.
            if (cmdRefresh->isEnabled())
                cmdRefresh_Click();
            return;
        // Print and delete answer their buttons only.
        case Qt::Key_F6:
        // Returning without passing the key on uses it up, so the base class does not see F6 or
        // F7. Other keys, F5 among them, go on to it.
        case Qt::Key_F7: return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

// Handles focus and keys for the controls listed in connectControls. The admission number has a
// branch of its own for picking, searching and opening the student window; the others share
// highlighting and moving on with Enter. Returning true swallows the event, and what is not
// handled goes on to the base class.
bool frmCertificate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtAdmissionNo) {
        switch (event->type()) {
        case QEvent::FocusIn:
            shell::HighlightFocus(txtAdmissionNo, true, false);
            // The pick list gives the focus back here, which makes this the moment its student is
            // taken over.
            takePickedStudent();
            break;
        case QEvent::FocusOut:
            shell::HighlightFocus(txtAdmissionNo, false, false);
            // Enter has searched already for what the box holds.
            if (!m_searched)
                SearchStudent();
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F12) {
                ShowStudentPickList(txtAdmissionNo);
                return true;
            }
            if (key->key() == Qt::Key_F3 && !(key->modifiers() & Qt::ShiftModifier)) {
                openAdmissionWindow();
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & Qt::ShiftModifier)) {
                // Searches even when m_searched is set, so Enter can repeat a lookup. The move to
                // the next field then causes a FocusOut, which does not search again because
                // SearchStudent has set the flag.
                SearchStudent();
                shell::SendTab(txtAdmissionNo);
                return true;
            }
            break;
        }
        default: break;
        }
        return RecordWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (watched == txtVchNo || watched == dtpIssueDate || watched == cboDocument || watched == cboCostCentre)
            shell::HighlightFocus(static_cast<QWidget *>(watched), event->type() == QEvent::FocusIn, false);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the tab control does not move on to the next field but goes into the page on
        // show: the template or preview text on the certificate page, the grid on the fees page.
        if (watched == SSTab1) {
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                QWidget *target = SSTab1->currentIndex() == 0
                    ? (TabStrip1->currentIndex() == 1 ? TextDoc : TextTemplate)
                    : static_cast<QWidget *>(msg);
                if (shell::CanTakeFocus(target))
                    target->setFocus();
                return true;
            }
        } else if (shell::EnterAsTab(static_cast<QWidget *>(watched), *key)) {
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- Registration --------------------------------------------------------------------------

void registerCertificateWindow()
{
    // The factory makes a window without a parent, so whoever calls it takes over the new window.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowCertificate), [] { return new frmCertificate; });
}

} // namespace tavrin::students
