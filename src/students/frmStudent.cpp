/*
 * Runs the admission window: it builds four tabbed pages, fills their lists from the company
 * database and moves one student between the controls and a StudentRecord. showRecord and record
 * are the two directions; both walk the table from fieldBoxes and treat ids, subjects, documents
 * and the photo beside it. m_kept holds the record as loaded, and record() starts from a copy of
 * it, so values without a control survive a save. m_loading marks a course picked by the code
 * rather than the clerk. An event filter adds the lookup of existing students, the check of a
 * typed admission number and the shortcut keys.
 */
#include "frmStudent.h"

#include "AdmissionWindowQueries.h"
#include "Admissions.h"
#include "Courses.h"
#include "FeeLink.h"
#include "frmJoinStudentToClass.h"
#include "StudentCategories.h"

#include "shell/helpers/FieldFocus.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/frmPassword.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <variant>
#include <vector>

namespace tavrin::students {

namespace {

// One key for the rights of the base window, of printing and of changing the admission date.
const QString RightsKeyName = QStringLiteral("Admission");
// Sits at row 0 of both course lists with id 0. Code elsewhere relies on that place: validate
// reads a course index of 0 as "nothing chosen", and showRecord falls back to row 0 when the
// stored course is not in the list.
const QString SelectOne = QStringLiteral("-Select one-");
// Row 0 of the SMS scheme list, with id 0. An index above 0 therefore means a real scheme, which
// is how validate decides whether a phone number is needed.
const QString NoScheme = QStringLiteral("<None>");

// The values are page indexes of SSTab1, so they must follow the order of the addTab calls in
// buildControls.
enum Tab { GeneralTab = 0, AdvancedTab = 1, MiscellaneousTab = 2, RemarksTab = 3 };

// The existing-students list: its place on the "General" page and its columns.
constexpr double ListTopTwips = 2000;
// Positions and widths here are in twips, 1440 to the inch, and go through TwipsToPixels before
// use.
constexpr double ListLeftTwips = 6800;
constexpr double ListWidthTwips = 6500;
constexpr double ListHeightTwips = 2600;
// Width of one column of the list: five columns take 5 x 1000 = 5000 twips of the 6500 the list is
// wide.
constexpr double ColumnTwips = 1000;
// Milliseconds without a further change to the names before the lookup runs.
constexpr int ExistingStudentsInterval = 2000;
// A second admission window opened from the list sits this far right of and below this one.
constexpr double SecondWindowOffsetTwips = 200;

// The free-text boxes whose stored values are offered again, and their longest texts.
constexpr int ShortValueLength = 49;
// The qualification may be far longer than the other remembered texts, so it has its own limit in
// connectControls.
constexpr int QualificationLength = 500;
constexpr int MultiLineLimit = 10;

const QStringList Genders{QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Transgender"),
                          QStringLiteral("Others")};
// "General" is also the entry that validate puts back if the list has nothing chosen, so the two
// spellings must stay the same.
const QStringList ReservationClasses{QStringLiteral("General"), QStringLiteral("OBC"),  QStringLiteral("OEC"),
                                     QStringLiteral("SC/ST"),   QStringLiteral("SEBC"), QStringLiteral("Others")};
const QStringList Ratings{QStringLiteral("-Select One-"), QStringLiteral("Good"), QStringLiteral("Fair"),
                          QStringLiteral("Average"), QStringLiteral("Poor")};

// An editable list: the clerk may pick a stored value or type a new one. NoInsert keeps Enter from
// adding the typed text as a row; the text is still read back through currentText.
QComboBox *freeTextCombo(QWidget *parent, const char *name)
{
    auto *combo = shell::Named(new QComboBox(parent), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Not editable, so the value is one of the rows. showField depends on this difference: it searches
// such a list for the stored text instead of writing the text into it.
QComboBox *listCombo(QWidget *parent, const char *name)
{
    return shell::Named(new QComboBox(parent), name);
}

// A date edit has no empty state: it holds some date from the moment it is made. That is why
// resetFields gives the pickers the working date before a record is shown.
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = shell::Named(new ui::DateBox(parent), name);
    picker->setCalendarPopup(true);
    return picker;
}

// Without setTabChangesFocus, Tab would put a tab character into the text instead of moving to the
// next control.
QPlainTextEdit *multiLineBox(QWidget *parent, const char *name)
{
    auto *box = shell::Named(new QPlainTextEdit(parent), name);
    box->setTabChangesFocus(true);
    return box;
}

// A caption and its control at one place of a page's grid; each page holds two such columns.
QLabel *place(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control)
{
    // The label has no parent yet; it gets one when its grid becomes part of a window's layout. As
    // buddy of the control it also gives the caption its shortcut: Alt+F on "&FirstName:" moves to
    // that box.
    auto *label = new QLabel(caption);
    label->setBuddy(control);
    // One logical column is two grid columns, caption then control: column 0 uses 0 and 1, column
    // 1 uses 2 and 3, column 2 uses 4 and 5.
    grid->addWidget(label, row, column * 2);
    grid->addWidget(control, row, column * 2 + 1);
    return label;
}

void fillTexts(QComboBox *combo, const QStringList &texts)
{
    combo->clear();
    combo->addItems(texts);
}

// Shows a stored text in a list of fixed entries: the entry it names, whatever blanks surround
// either; a text the list lacks leaves the list as it was.
void chooseText(QComboBox *combo, const QString &text)
{
    // The first match wins, ignoring case and outer blanks: a stored "sc/st " selects "SC/ST".
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// An invalid date leaves the picker as it was. In a load that is the working date, because
// resetFields has run before showRecord.
void showDate(QDateEdit *picker, const QDate &date)
{
    if (date.isValid())
        picker->setDate(date);
}

// Fills a list with unticked rows, each carrying its id in UserRole, where tickIds and tickedIds
// look for it. An entry whose text is null is left out, one with an empty text is not. Setting
// flags and check state makes the list emit itemChanged, so a list with a handler on that signal
// must be blocked by the caller.
void fillChecked(QListWidget *list, const QList<shell::PickEntry> &entries)
{
    list->clear();
    for (const shell::PickEntry &entry : entries) {
        if (entry.text.isNull())
            continue;
        auto *item = new QListWidgetItem(entry.text, list);
        item->setData(Qt::UserRole, entry.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The check state has to be set even though it is "unchecked": a row without one shows no
        // box.
        item->setCheckState(Qt::Unchecked);
    }
}

// Sets all rows, not just the named ones, so an empty id list unticks everything. Ids without a
// row in the list are passed over silently. Rows that change emit itemChanged, which is why the
// callers block lstOptionalSubjects first.
void tickIds(QListWidget *list, const QList<qint64> &ids)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setCheckState(ids.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Returns the ids in the order of the rows. It can report only what the list shows; ids of entries
// no longer offered have to be kept elsewhere, as m_optionalIds does.
QList<qint64> tickedIds(const QListWidget *list)
{
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ids.append(list->item(i)->data(Qt::UserRole).toLongLong());
    }
    return ids;
}

// Whether the master of that name is part of this program and can be opened; says so when not.
bool masterAvailable(const QString &name)
{
    // The main window is tested as well because the callers dereference shell::MainWindow() right
    // after a true result.
    if (shell::MainWindow() && shell::hasRecordWindow(name))
        return true;
    ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
    return false;
}

using Admissions::StudentRecord;

// A field of the student and the box that shows it; the kind of box says how it is shown and
// read back. The fields that need more than their box (the lists of ids, the numbers the
// window keeps, the lists chosen by id) are shown and gathered beside the table.
template <typename Value, typename Box>
struct FieldBox
{
    // A pointer to member, not a value: the same table row can read the field from one record and
    // write it into another.
    Value StudentRecord::*member;
    Box *box;
};
using AnyFieldBox = std::variant<FieldBox<QString, QLineEdit>, FieldBox<QString, QPlainTextEdit>,
                                 FieldBox<QString, QComboBox>, FieldBox<QDate, QDateEdit>, FieldBox<bool, QCheckBox>>;

// Pairs the fields of the record with their boxes. The table is built anew on each call and holds
// plain pointers to the window's controls, so it must not outlive the window. The four build
// functions for the pages have to run before it is used, since most of these boxes are made there.
std::vector<AnyFieldBox> fieldBoxes(const frmStudent &w)
{
    using R = StudentRecord;
    // One row here serves both showing and gathering, so a new plain field needs no further code
    // in showRecord or record. The types are deduced from the pair and must be one of the
    // variant's kinds; a bool with a line edit, for example, does not compile. A field without a
    // row keeps the value from m_kept when the student is saved.
    return {
        FieldBox{&R::regNo, w.txtRegNo},
        FieldBox{&R::title, w.txtTitle},
        FieldBox{&R::studentName, w.txtStudentName},
        FieldBox{&R::middleName, w.txtMiddleName},
        FieldBox{&R::lastName, w.txtLastName},
        FieldBox{&R::admissionDate, w.dtpAdmission},
        FieldBox{&R::programme, w.cboProgramme},
        FieldBox{&R::courseLevel, w.cbolevel},
        FieldBox{&R::classNo, w.txtClassNo},
        FieldBox{&R::rankNumber, w.txtRankNumber},
        FieldBox{&R::blnLateralEntry, w.chkLateralEntry},
        FieldBox{&R::subscriptionDate, w.dtpSubscriptionDate},
        FieldBox{&R::validDate, w.dtpValidTill},
        FieldBox{&R::reserved, w.chkReserve},
        FieldBox{&R::reservationClass, w.cboReservationClass},
        FieldBox{&R::ph, w.chkPH},
        FieldBox{&R::econba, w.chkECONBA},
        FieldBox{&R::hostel, w.chkHostel},
        FieldBox{&R::studentRating, w.cboStudentRating},
        FieldBox{&R::deactive, w.chkDeactive},
        FieldBox{&R::studentTransferred, w.chkTransfer},
        FieldBox{&R::transferNo, w.txtTransferNo},
        FieldBox{&R::transferDate, w.dtpTransferDate},
        FieldBox{&R::transferDetails, w.txtTrasferDetails},
        FieldBox{&R::leavesToSchool, w.txtLeavesToSchool},

        FieldBox{&R::dob, w.dtpDob},
        FieldBox{&R::sex, w.cboSex},
        FieldBox{&R::placeOfBirth, w.cboPlaceOfBirth},
        FieldBox{&R::nationality, w.txtNationality},
        FieldBox{&R::religion, w.txtReligion},
        FieldBox{&R::cast, w.txtCast},
        FieldBox{&R::motherTounge, w.txtMotherTounge},
        FieldBox{&R::bloodGroup, w.txtBloodGroup},
        FieldBox{&R::identificationMarks, w.txtIdentificationMarks},
        FieldBox{&R::admissionTo, w.txtAdmission},
        FieldBox{&R::dobProof, w.txtDOBProof},
        FieldBox{&R::aadhaarNo, w.txtAadhaar},
        FieldBox{&R::vaccinationDate, w.dtpVaccinationDate},
        FieldBox{&R::location, w.txtLocation},

        FieldBox{&R::nameOfFather, w.txtNameOfFather},
        FieldBox{&R::occupation, w.txtOccupation},
        FieldBox{&R::motherName, w.txtMotherName},
        FieldBox{&R::localGuardian, w.txtLocalGuardian},
        FieldBox{&R::relationWithGuardian, w.txtRelationWithGuardian},
        FieldBox{&R::guardianOccupation, w.txtGuardianOccupation},
        FieldBox{&R::lgAddress, w.txtLgAddress},

        FieldBox{&R::addressPemanent, w.txtPermanentAddress},
        FieldBox{&R::address, w.txtAddress},
        FieldBox{&R::phoneNo, w.txtPhoneNo},
        FieldBox{&R::phoneNo1, w.txtPhoneNo1},
        FieldBox{&R::phoneNo2, w.txtPhoneNo2},
        FieldBox{&R::mobile, w.txtMobile},
        FieldBox{&R::email, w.txtEmail},

        FieldBox{&R::passportDetails, w.txtPassport},
        FieldBox{&R::passportExpiry, w.dtpPassportExpiry},
        FieldBox{&R::visaDetails, w.txtVisaDetails},
        FieldBox{&R::visaExpiry, w.dtpVisaExpiry},

        FieldBox{&R::previousSchools, w.txtpreviousSchools},
        FieldBox{&R::tcDetails, w.txtTCDetails},
        FieldBox{&R::qualification, w.cboQualification},
        FieldBox{&R::qualBoard, w.cboQualBoard},
        FieldBox{&R::qualPassDate, w.dtpQualPassDate},
        FieldBox{&R::sslcSchool, w.cboSSLCSchool},
        FieldBox{&R::sslcCertRegNo, w.txtSSLCCertRegNo},
        FieldBox{&R::sslcBoard, w.cboSSLCBoard},
        FieldBox{&R::sslcPassDate, w.dtpSSLCPass},
        FieldBox{&R::medium, w.cboMedium},
        FieldBox{&R::firstLanguage, w.cboFirstLanguage},
        FieldBox{&R::secondLanguage, w.cboSecondLanguage},
        FieldBox{&R::documentSubmitted, w.txtDetailsSubmitted},
        FieldBox{&R::extraCaricularActivities, w.txtExtraActivities},

        FieldBox{&R::awards, w.txtAwards},
        FieldBox{&R::teacherRemark, w.txtTeacherRemark},
        FieldBox{&R::parentRemark, w.txtParentRemark},
        FieldBox{&R::notes, w.txtNotes},
    };
}

// setText clears the box's modified mark but still emits textChanged, so showing the student's or
// father's name also runs namesChanged.
void showField(const FieldBox<QString, QLineEdit> &field, const StudentRecord &student)
{
    field.box->setText(student.*field.member);
}
void showField(const FieldBox<QString, QPlainTextEdit> &field, const StudentRecord &student)
{
    field.box->setPlainText(student.*field.member);
}
// For a fixed list the text is looked up, and a text without a row leaves the choice made by
// resetFields standing.
void showField(const FieldBox<QString, QComboBox> &field, const StudentRecord &student)
{
    // A list typed into shows the text as stored; a list of fixed entries the entry it names.
    if (field.box->isEditable())
        field.box->setEditText(student.*field.member);
    else
        chooseText(field.box, student.*field.member);
}
void showField(const FieldBox<QDate, QDateEdit> &field, const StudentRecord &student)
{
    showDate(field.box, student.*field.member);
}
// Ticking from code emits toggled when the state changes, so showing a transferred student also
// runs showTransferState.
void showField(const FieldBox<bool, QCheckBox> &field, const StudentRecord &student)
{
    field.box->setChecked(student.*field.member);
}

// Texts are gathered exactly as typed, outer blanks included; record() trims just the admission
// number and the photo path, which are not in the table.
void gatherField(const FieldBox<QString, QLineEdit> &field, StudentRecord &student)
{
    student.*field.member = field.box->text();
}
void gatherField(const FieldBox<QString, QPlainTextEdit> &field, StudentRecord &student)
{
    student.*field.member = field.box->toPlainText();
}
// For an editable list this is the text in its edit line, whether or not a row matches it.
void gatherField(const FieldBox<QString, QComboBox> &field, StudentRecord &student)
{
    student.*field.member = field.box->currentText();
}
void gatherField(const FieldBox<QDate, QDateEdit> &field, StudentRecord &student)
{
    student.*field.member = field.box->date();
}
void gatherField(const FieldBox<bool, QCheckBox> &field, StudentRecord &student)
{
    student.*field.member = field.box->isChecked();
}

} // namespace

// Makes the controls that stand outside the tabs; those on the pages are made by the build
// functions called from buildControls. All of them have this window or a page as parent, so Qt
// deletes them with it.
frmStudent::frmStudent(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName, .duplicateText = QStringLiteral("The Student already exists.")}, parent)
    , txtAdmissionNo(shell::Named(new QLineEdit(this), "txtAdmissionNo"))
    , dtpAdmission(datePicker(this, "dtpAdmission"))
    , txtRegNo(shell::Named(new QLineEdit(this), "txtRegNo"))
    , cboStudentCategory(listCombo(this, "cboStudentCategory"))
    , chkLateralEntry(shell::Named(new QCheckBox(QStringLiteral("Lateral Entry"), this), "chkLateralEntry"))
    , chkDeactive(shell::Named(new QCheckBox(QStringLiteral("Deactive"), this), "chkDeactive"))
    , chkFees(shell::Named(new QCheckBox(QStringLiteral("Fees"), this), "chkFees"))
    , dtpSubscriptionDate(datePicker(this, "dtpSubscriptionDate"))
    , dtpValidTill(datePicker(this, "dtpValidTill"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdPrint(shell::NamedButton(this, "cmdPrint", QStringLiteral("Print[F6]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("Close")))
    , cboInvScheme(listCombo(this, "cboInvScheme"))
    , cmdPreview(shell::NamedButton(this, "cmdPreview", QStringLiteral("::")))
    , SSTab1(shell::Named(new QTabWidget(this), "SSTab1"))
    , Timer1(shell::Named(new QTimer(this), "Timer1"))
    , m_kept(std::make_unique<Admissions::StudentRecord>())
{
    // The order matters. buildControls makes the page controls that the other steps use. StyleForm
    // comes before connectControls, which looks for the form's field filter to take it off some
    // boxes and installs the window's own filter after it. fillLists is last and blocks the
    // signals that are connected by then.
    buildControls();
    shell::StyleForm(this);
    connectControls();
    fillLists();
}

// Defined here, where StudentRecord is a complete type: destroying m_kept needs to know it.
frmStudent::~frmStudent() = default;

// ---- Controls ------------------------------------------------------------------------------

void frmStudent::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowStudent));
    setWindowTitle(QStringLiteral("Admission"));

    auto *top = new QGridLayout;
    place(top, 0, 0, QStringLiteral("Admission No:"), txtAdmissionNo);
    place(top, 0, 1, QStringLiteral("Admission Date:"), dtpAdmission);
    place(top, 0, 2, QStringLiteral("RegNo:"), txtRegNo);
    place(top, 1, 0, QStringLiteral("Student Category:"), cboStudentCategory);
    place(top, 1, 1, QStringLiteral("Subscription Date:"), dtpSubscriptionDate);
    place(top, 1, 2, QStringLiteral("Valid Till:"), dtpValidTill);
    auto *ticks = new QHBoxLayout;
    ticks->addWidget(chkLateralEntry);
    ticks->addWidget(chkDeactive);
    ticks->addWidget(chkFees);
    ticks->addWidget(shell::Named(new QLabel(QStringLiteral("Shift+F5"), this), "lblShiftF5"));
    ticks->addStretch();
    top->addLayout(ticks, 2, 0, 1, 6);
    cboInvScheme->addItems({QStringLiteral("ID CARD FRONT"), QStringLiteral("ID CARD BACK")});

    // The pages are made without a parent, and addTab hands them to SSTab1. Their order gives the
    // page numbers in the Tab enum.
    SSTab1->addTab(buildGeneralTab(), QStringLiteral("General"));
    SSTab1->addTab(buildAdvancedTab(), QStringLiteral("Advanced"));
    SSTab1->addTab(buildMiscellaneousTab(), QStringLiteral("Miscellaneous"));
    SSTab1->addTab(buildRemarksTab(), QStringLiteral("Remarks"));
    SSTab1->setCurrentIndex(GeneralTab);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cboInvScheme);
    buttons->addWidget(cmdPreview);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);

    // Takes over the grid and the button row; only with this do the parentless labels made by
    // place() become children of the window.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(14500), shell::TwipsToPixels(9000));

    setSaveButton(cmdSave);
    // Each start() of a single-shot timer begins the wait again, so a run of keystrokes gives one
    // lookup: changes at 0, 500 and 900 ms lead to one tick at about 2900 ms.
    Timer1->setSingleShot(true);
    Timer1->setInterval(ExistingStudentsInterval);
}

// Builds the first page and, on top of it, the list of existing students. The boxes are made
// before they are placed; a control that is made but not placed in the grid would lie loose in the
// page's corner.
QWidget *frmStudent::buildGeneralTab()
{
    auto *page = shell::Named(new QWidget, "fraGeneral");
    txtTitle = shell::Named(new QLineEdit(page), "txtTitle");
    txtStudentName = shell::Named(new QLineEdit(page), "txtStudentName");
    txtMiddleName = shell::Named(new QLineEdit(page), "txtMiddleName");
    txtLastName = shell::Named(new QLineEdit(page), "txtLastName");
    cboSex = listCombo(page, "cboSex");
    dtpDob = datePicker(page, "dtpDob");
    dtpVaccinationDate = datePicker(page, "dtpVaccinationDate");
    txtNameOfFather = shell::Named(new QLineEdit(page), "txtNameOfFather");
    txtOccupation = shell::Named(new QLineEdit(page), "txtOccupation");
    txtMotherName = shell::Named(new QLineEdit(page), "txtMotherName");
    txtAddress = multiLineBox(page, "txtAddress");
    txtPermanentAddress = multiLineBox(page, "txtPermanentAddress");
    txtLocalGuardian = shell::Named(new QLineEdit(page), "txtLocalGuardian");
    txtRelationWithGuardian = shell::Named(new QLineEdit(page), "txtRelationWithGuardian");
    txtGuardianOccupation = shell::Named(new QLineEdit(page), "txtGuardianOccupation");
    txtLgAddress = multiLineBox(page, "txtLgAddress");
    txtPhoneNo = shell::Named(new QLineEdit(page), "txtPhoneNo");
    txtPhoneNo1 = shell::Named(new QLineEdit(page), "txtPhoneNo1");
    txtPhoneNo2 = shell::Named(new QLineEdit(page), "txtPhoneNo2");
    txtMobile = shell::Named(new QLineEdit(page), "txtMobile");
    txtEmail = shell::Named(new QLineEdit(page), "txtEmail");
    txtAadhaar = shell::Named(new QLineEdit(page), "txtAadhaar");
    cboSMSScheme = listCombo(page, "cboSMSScheme");
    txtLocation = freeTextCombo(page, "txtLocation");
    cboPlaceOfBirth = freeTextCombo(page, "cboPlaceOfBirth");
    txtNationality = freeTextCombo(page, "txtNationality");
    txtMotherTounge = freeTextCombo(page, "txtMotherTounge");
    cboFirstLanguage = freeTextCombo(page, "cboFirstLanguage");
    cboSecondLanguage = freeTextCombo(page, "cboSecondLanguage");
    txtAnnualIncome = shell::Named(new QLineEdit(page), "txtAnnualIncome");
    txtTCDetails = shell::Named(new QLineEdit(page), "txtTCDetails");
    cboUniversity = listCombo(page, "cboUniversity");
    txtClassNo = shell::Named(new QLineEdit(page), "txtClassNo");
    txtRankNumber = shell::Named(new QLineEdit(page), "txtRankNumber");

    auto *grid = new QGridLayout(page);
    // The left control uses row and the right one row++, so a pair shares a line: Title and
    // FirstName are row 0, MiddleName and LastName row 1. A new pair must keep this pattern, or
    // two controls land in the same cell.
    int row = 0;
    place(grid, row, 0, QStringLiteral("Title:"), txtTitle);
    place(grid, row++, 1, QStringLiteral("&FirstName:"), txtStudentName);
    place(grid, row, 0, QStringLiteral("MiddleName:"), txtMiddleName);
    place(grid, row++, 1, QStringLiteral("LastName:"), txtLastName);
    place(grid, row, 0, QStringLiteral("Gender:"), cboSex);
    place(grid, row++, 1, QStringLiteral("DOB:"), dtpDob);
    place(grid, row, 0, QStringLiteral("Father's Name"), txtNameOfFather);
    place(grid, row++, 1, QStringLiteral("Father's Occupation:"), txtOccupation);
    place(grid, row, 0, QStringLiteral("Mother's Name:"), txtMotherName);
    place(grid, row++, 1, QStringLiteral("Vaccination Date:"), dtpVaccinationDate);
    place(grid, row, 0, QStringLiteral("Present Address:"), txtAddress);
    place(grid, row++, 1, QStringLiteral("Permanent Address:"), txtPermanentAddress);
    place(grid, row, 0, QStringLiteral("Local Guardian:"), txtLocalGuardian);
    place(grid, row++, 1, QStringLiteral("Relationship  with Guardian: "), txtRelationWithGuardian);
    place(grid, row, 0, QStringLiteral("Guardian Occupation:"), txtGuardianOccupation);
    place(grid, row++, 1, QStringLiteral("Address of Local Guardian:"), txtLgAddress);
    place(grid, row, 0, QStringLiteral("PhoneNo:"), txtPhoneNo);
    place(grid, row++, 1, QStringLiteral("Mobile1:"), txtPhoneNo1);
    place(grid, row, 0, QStringLiteral("Mobile2:"), txtPhoneNo2);
    place(grid, row++, 1, QStringLiteral("Mobile:"), txtMobile);
    place(grid, row, 0, QStringLiteral("Email:"), txtEmail);
    place(grid, row++, 1, QStringLiteral("Aadhaar:"), txtAadhaar);
    // This caption is kept in a member because it has to be shown and hidden together with its
    // list, depending on whether SMS is enabled.
    lblSMSScheme = shell::Named(place(grid, row, 0, QStringLiteral("&SMS Scheme:"), cboSMSScheme), "lblSMSScheme");
    place(grid, row++, 1, QStringLiteral("Location:"), txtLocation);
    place(grid, row, 0, QStringLiteral("Place Of Birth:"), cboPlaceOfBirth);
    place(grid, row++, 1, QStringLiteral("Nationality:"), txtNationality);
    place(grid, row, 0, QStringLiteral("MotherTounge:"), txtMotherTounge);
    place(grid, row++, 1, QStringLiteral("First Language:"), cboFirstLanguage);
    place(grid, row, 0, QStringLiteral("Second Language:"), cboSecondLanguage);
    place(grid, row++, 1, QStringLiteral("Annual Income"), txtAnnualIncome);
    // The doubled "&&" shows as a single "&"; one alone would mark a shortcut key.
    place(grid, row, 0, QStringLiteral("No && Date of TC produced on Admission:"), txtTCDetails);
    place(grid, row++, 1, QStringLiteral("Previous University:"), cboUniversity);
    place(grid, row, 0, QStringLiteral("ClassNo:"), txtClassNo);
    place(grid, row++, 1, QStringLiteral("Rank No:"), txtRankNumber);

    // In front of the fields, shown only while the names are typed.
    lsvStudent = shell::Named(new QTreeWidget(page), "lsvStudent");
    lsvStudent->setRootIsDecorated(false);
    lsvStudent->setHeaderLabels({QStringLiteral("AdmissionNo"), QStringLiteral("StudentName"), QStringLiteral("Father"),
                                 QStringLiteral("Mother"), QStringLiteral("Address")});
    for (int column = 0; column < lsvStudent->columnCount(); ++column)
        lsvStudent->setColumnWidth(column, shell::TwipsToPixels(ColumnTwips));
    // Placed by hand and not through the grid, so that it can lie over the fields. It reaches from
    // 6800 to 13300 twips across, within the 14500 the window starts with, and from 2000 to 4600
    // down the page.
    lsvStudent->setGeometry(shell::TwipsToPixels(ListLeftTwips), shell::TwipsToPixels(ListTopTwips),
                            shell::TwipsToPixels(ListWidthTwips), shell::TwipsToPixels(ListHeightTwips));
    lsvStudent->hide();
    return page;
}

// Builds the page for course, category, certificates and transfer. The course list is made here
// but filled in fillLists, and the semester list is filled only when a course is chosen.
QWidget *frmStudent::buildAdvancedTab()
{
    auto *page = shell::Named(new QWidget, "fraAdvanced");
    // Typed into: the course is completed from the list as the clerk types.
    cboCourseName = freeTextCombo(page, "cboCourseName");
    cboSemester = listCombo(page, "cboSemester");
    cboProgramme = freeTextCombo(page, "cboProgramme");
    // Kept as free text: level and programme are saved as typed and, unlike the course, carry no
    // id.
    cbolevel = freeTextCombo(page, "cbolevel");
    chkPH = shell::Named(new QCheckBox(QStringLiteral("Physically Handicapped"), page), "chkPH");
    chkECONBA = shell::Named(new QCheckBox(QStringLiteral("EC ON BA"), page), "chkECONBA");
    chkHostel = shell::Named(new QCheckBox(QStringLiteral("Hostel"), page), "chkHostel");
    chkReserve = shell::Named(new QCheckBox(QStringLiteral("Reserved"), page), "chkReserve");
    txtReligion = freeTextCombo(page, "txtReligion");
    txtCast = freeTextCombo(page, "txtCast");
    cboReservationClass = listCombo(page, "cboReservationClass");
    cboQualification = freeTextCombo(page, "cboQualification");
    cboQualBoard = freeTextCombo(page, "cboQualBoard");
    dtpQualPassDate = datePicker(page, "dtpQualPassDate");
    cboMedium = freeTextCombo(page, "cboMedium");
    txtIdentificationMarks = shell::Named(new QLineEdit(page), "txtIdentificationMarks");
    txtAdmission = shell::Named(new QLineEdit(page), "txtAdmission");
    txtDOBProof = shell::Named(new QLineEdit(page), "txtDOBProof");
    txtBloodGroup = shell::Named(new QLineEdit(page), "txtBloodGroup");
    txtPassport = shell::Named(new QLineEdit(page), "txtPassport");
    dtpPassportExpiry = datePicker(page, "dtpPassportExpiry");
    txtVisaDetails = shell::Named(new QLineEdit(page), "txtVisaDetails");
    dtpVisaExpiry = datePicker(page, "dtpVisaExpiry");
    cboStudentRating = listCombo(page, "cboStudentRating");
    txtExtraActivities = multiLineBox(page, "txtExtraActivities");
    txtDetailsSubmitted = multiLineBox(page, "txtDetailsSubmitted");
    txtpreviousSchools = shell::Named(new QLineEdit(page), "txtpreviousSchools");
    chkTransfer = shell::Named(new QCheckBox(QStringLiteral("TC  -  Student is given TC from the school"), page),
                               "chkTransfer");
    // The transfer fields are children of this frame, so enabling or disabling the frame switches
    // all five at once.
    fraTransfer = shell::Named(new QWidget(page), "fraTransfer");
    txtTransferNo = shell::Named(new QLineEdit(fraTransfer), "txtTransferNo");
    dtpTransferDate = datePicker(fraTransfer, "dtpTransferDate");
    txtTrasferDetails = shell::Named(new QLineEdit(fraTransfer), "txtTrasferDetails");
    cboTransferCourse = listCombo(fraTransfer, "cboTransferCourse");
    txtLeavesToSchool = shell::Named(new QLineEdit(fraTransfer), "txtLeavesToSchool");

    auto *grid = new QGridLayout(page);
    int row = 0;
    place(grid, row, 0, QStringLiteral("Course Name:"), cboCourseName);
    place(grid, row++, 1, QStringLiteral("Semester:"), cboSemester);
    place(grid, row, 0, QStringLiteral("Programme:"), cboProgramme);
    place(grid, row++, 1, QStringLiteral("Level:"), cbolevel);
    auto *ticks = new QHBoxLayout;
    for (QCheckBox *box : {chkPH, chkECONBA, chkHostel, chkReserve})
        ticks->addWidget(box);
    grid->addLayout(ticks, row++, 0, 1, 4);
    place(grid, row, 0, QStringLiteral("Religion:"), txtReligion);
    place(grid, row++, 1, QStringLiteral("Caste:"), txtCast);
    place(grid, row, 0, QStringLiteral("Reservation Class:"), cboReservationClass);
    place(grid, row++, 1, QStringLiteral("Qualification:"), cboQualification);
    place(grid, row, 0, QStringLiteral("Board Of Issue:"), cboQualBoard);
    place(grid, row++, 1, QStringLiteral("Pass Date:"), dtpQualPassDate);
    place(grid, row, 0, QStringLiteral("Medium Of Study:"), cboMedium);
    place(grid, row++, 1, QStringLiteral("Student Rating:"), cboStudentRating);
    place(grid, row, 0, QStringLiteral("Identification Marks I:"), txtIdentificationMarks);
    // The box txtAdmission carries the second identification mark on screen, and its text is
    // stored in the record's admissionTo field.
    place(grid, row++, 1, QStringLiteral("Identification Marks II:"), txtAdmission);
    place(grid, row, 0, QStringLiteral("Proof in support of DOB:"), txtDOBProof);
    place(grid, row++, 1, QStringLiteral("Blood Group:"), txtBloodGroup);
    place(grid, row, 0, QStringLiteral("Passport Details:"), txtPassport);
    place(grid, row++, 1, QStringLiteral("Passport Expiry:"), dtpPassportExpiry);
    place(grid, row, 0, QStringLiteral("Visa Details:"), txtVisaDetails);
    place(grid, row++, 1, QStringLiteral("Visa Expiry:"), dtpVisaExpiry);
    place(grid, row, 0, QStringLiteral("Extra Curricular Activities:"), txtExtraActivities);
    place(grid, row++, 1, QStringLiteral("Details Submitted:"), txtDetailsSubmitted);
    place(grid, row++, 0, QStringLiteral("School Attended Previously:"), txtpreviousSchools);
    grid->addWidget(chkTransfer, row++, 0, 1, 4);

    auto *transfer = new QGridLayout(fraTransfer);
    place(transfer, 0, 0, QStringLiteral("TC No:"), txtTransferNo);
    place(transfer, 0, 1, QStringLiteral("TC Date:"), dtpTransferDate);
    place(transfer, 1, 0, QStringLiteral("Details:"), txtTrasferDetails);
    place(transfer, 1, 1, QStringLiteral("Course Name:"), cboTransferCourse);
    place(transfer, 2, 0, QStringLiteral("Leave To School:"), txtLeavesToSchool);
    grid->addWidget(fraTransfer, row++, 0, 1, 4);
    // After the last row++, row names the first empty line; giving it the stretch pushes the
    // fields to the top when the window grows.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget *frmStudent::buildMiscellaneousTab()
{
    auto *page = shell::Named(new QWidget, "fraMiscellaneous");
    photo = shell::Named(new QLabel(page), "photo");
    photo->setFixedSize(shell::TwipsToPixels(2000), shell::TwipsToPixels(2200));
    // The picture is stretched to the fixed size of the label, whatever its own proportions are.
    photo->setScaledContents(true);
    photo->setFrameShape(QFrame::Box);
    lblphotopath = shell::Named(new QLabel(page), "lblphotopath");
    cmdbrowse = shell::NamedButton(page, "cmdbrowse", QStringLiteral(">>"));
    // Works as a "tick all" box for the documents below it, not as a field of the student:
    // record() does not read it.
    chkInverse = shell::Named(new QCheckBox(QStringLiteral("Documents:"), page), "chkInverse");
    lstDocuments = shell::Named(new QListWidget(page), "lstDocuments");
    chkOptionalSubjects = shell::Named(new QCheckBox(QStringLiteral("Optional Subjects:"), page),
                                       "chkOptionalSubjects");
    lstOptionalSubjects = shell::Named(new QListWidget(page), "lstOptionalSubjects");
    cboSSLCSchool = freeTextCombo(page, "cboSSLCSchool");
    txtSSLCCertRegNo = shell::Named(new QLineEdit(page), "txtSSLCCertRegNo");
    cboSSLCBoard = freeTextCombo(page, "cboSSLCBoard");
    dtpSSLCPass = datePicker(page, "dtpSSLCPass");

    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Photo:")), 0, 0);
    // The photo spans rows 0 to 2, leaving row 3 to the path label under it.
    grid->addWidget(photo, 0, 1, 3, 1);
    grid->addWidget(cmdbrowse, 0, 2);
    grid->addWidget(lblphotopath, 3, 0, 1, 3);
    grid->addWidget(chkInverse, 0, 3);
    grid->addWidget(lstDocuments, 1, 3, 3, 1);
    grid->addWidget(chkOptionalSubjects, 0, 4);
    grid->addWidget(lstOptionalSubjects, 1, 4, 3, 1);
    auto *sslc = new QGridLayout;
    place(sslc, 0, 0, QStringLiteral("SSLC School:"), cboSSLCSchool);
    place(sslc, 0, 1, QStringLiteral("SSLC Cert Reg No:"), txtSSLCCertRegNo);
    place(sslc, 1, 0, QStringLiteral("Board Of SSLC"), cboSSLCBoard);
    place(sslc, 1, 1, QStringLiteral("SSLC Pass Date:"), dtpSSLCPass);
    grid->addLayout(sslc, 4, 0, 1, 5);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget *frmStudent::buildRemarksTab()
{
    auto *page = shell::Named(new QWidget, "fraRemarks");
    txtAwards = shell::Named(new QLineEdit(page), "txtAwards");
    txtTeacherRemark = shell::Named(new QLineEdit(page), "txtTeacherRemark");
    txtParentRemark = shell::Named(new QLineEdit(page), "txtParentRemark");
    txtNotes = multiLineBox(page, "txtNotes");
    auto *grid = new QGridLayout(page);
    place(grid, 0, 0, QStringLiteral("Awards:"), txtAwards);
    place(grid, 1, 0, QStringLiteral("Teachers Remarks:"), txtTeacherRemark);
    place(grid, 2, 0, QStringLiteral("Parents Remark:"), txtParentRemark);
    place(grid, 3, 0, QStringLiteral("Notes"), txtNotes);
    grid->setRowStretch(4, 1);
    return page;
}

void frmStudent::connectControls()
{
    shell::InstallNumericFilter(txtAdmissionNo, false);
    shell::InstallNumericFilter(txtAnnualIncome, false);
    shell::InstallComboTypeAhead(cboCourseName);
    // lineEdit() exists because these lists were made by freeTextCombo; for one made by listCombo
    // it is null, so such a list cannot be added here.
    for (QComboBox *combo : {txtReligion, txtCast, txtNationality, txtMotherTounge})
        combo->lineEdit()->setMaxLength(ShortValueLength);
    cboQualification->lineEdit()->setMaxLength(QualificationLength);
    for (QPlainTextEdit *box :
         {txtAddress, txtPermanentAddress, txtLgAddress, txtExtraActivities, txtDetailsSubmitted, txtNotes})
        shell::SetMultiLineLimit(box, MultiLineLimit);

    // These fields neither move on with Enter nor take the focus colour: the form's filter
    // is taken off them again.
    if (QObject *fieldFilter = findChild<QObject *>(QStringLiteral("tavrinFieldFilter"), Qt::FindDirectChildrenOnly)) {
        // The exceptions are listed by name, so a newly added field keeps the form's filter unless
        // it is entered here. Taking the filter off a widget that never had it does nothing.
        const QList<QWidget *> plain{txtMobile,
                                     cboSSLCSchool,
                                     txtSSLCCertRegNo,
                                     cboSSLCBoard,
                                     dtpSSLCPass,
                                     chkPH,
                                     chkECONBA,
                                     chkHostel,
                                     chkReserve,
                                     cboProgramme,
                                     cbolevel,
                                     cboQualBoard,
                                     dtpQualPassDate,
                                     cboSemester,
                                     txtRankNumber,
                                     txtClassNo,
                                     cboMedium,
                                     txtGuardianOccupation,
                                     txtAwards,
                                     txtTeacherRemark,
                                     txtParentRemark,
                                     chkOptionalSubjects,
                                     lstOptionalSubjects,
                                     txtVisaDetails,
                                     dtpVisaExpiry,
                                     dtpPassportExpiry,
                                     dtpVaccinationDate,
                                     cboPlaceOfBirth,
                                     txtTransferNo,
                                     dtpTransferDate,
                                     txtTrasferDetails,
                                     cboTransferCourse,
                                     txtLeavesToSchool,
                                     cboStudentCategory,
                                     chkLateralEntry,
                                     chkDeactive,
                                     chkFees,
                                     dtpSubscriptionDate,
                                     dtpValidTill,
                                     cboInvScheme};
        for (QWidget *field : plain)
            field->removeEventFilter(fieldFilter);
    }

    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStudent::cmdPrint_Click);
    connect(cmdbrowse, &QPushButton::clicked, this, &frmStudent::cmdbrowse_Click);
    // currentIndexChanged answers changes made by code as well as by the clerk. showRecord counts
    // on that: selecting the student's course is what fills the semester list.
    connect(cboCourseName, &QComboBox::currentIndexChanged, this, [this] { courseChosen(); });
    // clicked and not toggled: only the clerk's own click ticks or unticks the whole document
    // list.
    connect(chkInverse, &QCheckBox::clicked, this, [this](bool ticked) { tickAllDocuments(ticked); });
    connect(chkOptionalSubjects, &QCheckBox::toggled, lstOptionalSubjects, &QWidget::setEnabled);
    // Comes for each row that changes, from code too; whoever ticks rows in this list from code
    // blocks its signals, so that m_optionalIds is not rebuilt from a half-ticked list.
    connect(lstOptionalSubjects, &QListWidget::itemChanged, this, [this] { optionalSubjectsTicked(); });
    connect(chkTransfer, &QCheckBox::toggled, this, [this] { showTransferState(); });
    connect(txtStudentName, &QLineEdit::textChanged, this, [this] { namesChanged(); });
    connect(txtNameOfFather, &QLineEdit::textChanged, this, [this] { namesChanged(); });
    connect(Timer1, &QTimer::timeout, this, [this] { timerTick(); });
    connect(lsvStudent, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openExistingStudent(item->data(0, Qt::UserRole).toLongLong()); });

    // Qt asks the filter installed last first. As the form's filter was installed by StyleForm,
    // this window sees the keys before it, and a key that editorKey consumes goes no further.
    for (QWidget *watched :
         std::initializer_list<QWidget *>{txtAdmissionNo, txtStudentName, txtNameOfFather, lsvStudent, cboUniversity,
                                          chkTransfer, cboCourseName, cboSMSScheme})
        watched->installEventFilter(this);
    // Mouse presses on a tree arrive at its viewport and not at the tree itself, so the viewport
    // needs the filter too.
    lsvStudent->viewport()->installEventFilter(this);
}

// Fills the lists once, when the window is made. What comes from the database runs inside
// RunUserAction; the fixed texts below need no database and stand outside it. resetFields later
// picks the starting rows.
void frmStudent::fillLists()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    shell::RunUserAction(
        [&] {
            db::Connection &company = shell::CompanyConnection();
            using AdmissionLists::UsedValues;
            const std::pair<QComboBox *, UsedValues> usedBefore[] = {
                {txtReligion, UsedValues::Religion},           {txtCast, UsedValues::Caste},
                {txtNationality, UsedValues::Nationality},     {txtMotherTounge, UsedValues::MotherTongue},
                {cboFirstLanguage, UsedValues::FirstLanguage}, {cboSecondLanguage, UsedValues::SecondLanguage},
                {cboQualification, UsedValues::Qualification}, {cboMedium, UsedValues::Medium},
                {txtLocation, UsedValues::Location},
            };
            // Offers the values already stored in the matching column, so that clerks reuse a
            // spelling instead of typing a new one.
            for (const auto &[combo, column] : usedBefore)
                fillTexts(combo, AdmissionLists::ValuesUsedBefore(company, column));
            // Filling an empty combo makes Qt choose its first row; these four are to begin with
            // nothing chosen.
            for (QComboBox *combo : {txtReligion, txtCast, cboQualification, txtLocation})
                combo->setCurrentIndex(-1);

            {
                // Without the block, filling the list would run courseChosen, which would query
                // semesters and tick documents while the list is still incomplete.
                const QSignalBlocker quiet(cboCourseName);
                shell::FillControl(cboCourseName, company, &Courses::CourseList);
                // The prompt takes row 0 and the real courses start at row 1. A count of 1
                // therefore means that there are no courses at all, which validate tests for.
                cboCourseName->insertItem(0, SelectOne, qint64(0));
            }
            shell::FillControl(cboTransferCourse, company, &Courses::CourseList);
            cboTransferCourse->insertItem(0, SelectOne, qint64(0));
            shell::FillControl(cboUniversity, company, &AdmissionLists::ActiveUniversities);
            cboUniversity->setCurrentIndex(cboUniversity->count() > 0 ? 0 : -1);
            shell::FillControl(cboStudentCategory, company, &StudentCategories::CategoryList);
            cboSMSScheme->clear();
            if (settings.SmsEnabled)
                shell::FillControl(cboSMSScheme, company, &AdmissionLists::SmsSchemes);
            // Added whether or not SMS is enabled, so the list has a row with id 0 to fall back on
            // even while it is hidden.
            cboSMSScheme->insertItem(0, NoScheme, qint64(0));
            cboSMSScheme->setCurrentIndex(0);
            fillChecked(lstDocuments, AdmissionLists::RequiredDocuments(company));
            {
                // Each new row changes its flags and check state and would otherwise call
                // optionalSubjectsTicked.
                const QSignalBlocker quiet(lstOptionalSubjects);
                fillChecked(lstOptionalSubjects, AdmissionLists::OptionalSubjects(company));
            }
            // toggled is not emitted for a box's initial state, so the list is switched off here
            // to agree with the unticked chkOptionalSubjects.
            lstOptionalSubjects->setEnabled(false);
        },
        ui::MsgInformation);

    fillTexts(cboSex, Genders);
    fillTexts(cboReservationClass, ReservationClasses);
    fillTexts(cboStudentRating, Ratings);
    cboStudentRating->setCurrentText(QStringLiteral("Good"));
    cboReservationClass->setCurrentText(QStringLiteral("General"));
    // Called directly for the same reason: chkTransfer has not been toggled yet, and the frame
    // would stay enabled.
    showTransferState();
    lblSMSScheme->setVisible(settings.SmsEnabled);
    cboSMSScheme->setVisible(settings.SmsEnabled);
}

// ---- Course, documents, subjects, transfer ---------------------------------------------------

void frmStudent::courseChosen()
{
    if (cboCourseName->count() == 0) {
        cboSemester->clear();
        return;
    }
    if (cboCourseName->currentIndex() < 0) {
        // Choosing row 0 emits the signal again and runs this method a second time with a valid
        // index; the outer call therefore has nothing left to do and returns.
        cboCourseName->setCurrentIndex(0);
        return;
    }
    const qint64 courseId = cboCourseName->currentData().toLongLong();
    shell::RunUserAction(
        [&] {
            fillSemesters(courseId);
            // A loaded student shows the documents he handed in, not the ones his course asks for.
            if (!m_loading)
                tickCourseDocuments(courseId);
        },
        ui::MsgOkOnly);
}

// Id 0, the "-Select one-" row, leaves the list empty. So does a course without semesters, and
// validate then refuses the save because no semester is chosen.
void frmStudent::fillSemesters(qint64 courseId)
{
    cboSemester->clear();
    if (courseId > 0)
        shell::FillControl(cboSemester, shell::CompanyConnection(), [courseId](db::Connection &company) {
            return AdmissionLists::CourseSemesters(company, courseId);
        });
}

// Replaces the ticks instead of adding to them: documents ticked by hand are lost when another
// course is chosen, and id 0 unticks the whole list.
void frmStudent::tickCourseDocuments(qint64 courseId)
{
    const QList<qint64> required = courseId > 0
        ? AdmissionLists::CourseDocumentIds(shell::CompanyConnection(), courseId)
        : QList<qint64>();
    tickIds(lstDocuments, required);
}

void frmStudent::tickAllDocuments(bool ticked)
{
    for (int i = 0; i < lstDocuments->count(); ++i)
        lstDocuments->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QList<qint64> frmStudent::TickedDocuments() const
{
    return tickedIds(lstDocuments);
}

// Rebuilds the ids from the rows on screen. Say a student was loaded with 3, 7 and 12, and 12 is
// no longer offered: untouched, all three are saved; after the clerk also ticks 5, the list gives
// 3, 5 and 7 and 12 is gone.
void frmStudent::optionalSubjectsTicked()
{
    m_optionalIds = tickedIds(lstOptionalSubjects);
}

// Brings the transfer frame in line with its box. The two text boxes also change colour, white for
// use and the button colour otherwise, so the state shows at a glance.
void frmStudent::showTransferState()
{
    const bool transferred = chkTransfer->isChecked();
    fraTransfer->setEnabled(transferred);
    const QColor back = transferred ? QColor(Qt::white) : palette().color(QPalette::Button);
    for (QLineEdit *box : {txtTransferNo, txtTrasferDetails}) {
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, back);
        box->setPalette(colours);
    }
}

// ---- The admission number and the existing students ------------------------------------------

void frmStudent::checkAdmissionNumber()
{
    // Only a number the user typed: the window's own proposals and loads ask nothing.
    if (!txtAdmissionNo->isModified() || !isVisible())
        return;
    // Cleared before the lookup and the question, so leaving the box again without a new edit does
    // not ask a second time. Further typing sets the mark again.
    txtAdmissionNo->setModified(false);
    const QString typed = txtAdmissionNo->text().trimmed();
    if (typed.isEmpty())
        return;
    qint64 other = 0;
    if (!shell::RunUserAction([&] {
            // The typed text is first brought into the form in which numbers are stored, and
            // RecordId() tells the lookup which student this window holds. A result of 0 means
            // there is nobody to offer.
            other = Admissions::StudentWithAdmissionNo(shell::CompanyConnection(), Admissions::StoredAdmissionNo(typed),
                                                       RecordId());
        }))
        return;
    if (other == 0)
        return;
    if (ui::MsgBox(QStringLiteral("Admission Do you want to load the student with admission No ") + typed,
                   ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    // Loading puts the other student's fields over the current ones, so anything entered for the
    // present admission is dropped.
    LoadWindow(other, true);
    if (shell::CanTakeFocus(txtStudentName))
        txtStudentName->setFocus();
}

// Marks the list as out of date and starts the wait anew. It also runs when code sets the names,
// as in a load or a reset; timerTick sorts out those cases by asking for the focus.
void frmStudent::namesChanged()
{
    m_existingLoaded = false;
    Timer1->start();
}

// Looks up existing students once typing has paused. It gives up unless the setting is on, the
// list is out of date, the focus is in one of the two name boxes with some text in it, and the
// list is showing.
void frmStudent::timerTick()
{
    if (!shell::globalSettings().ShowExistingStudents || m_existingLoaded)
        return;
    QLineEdit *focused = txtStudentName->hasFocus() ? txtStudentName
        : txtNameOfFather->hasFocus()               ? txtNameOfFather
                                                    : nullptr;
    if (!focused || focused->text().trimmed().isEmpty())
        return;
    // Emptied before the query, so rows belonging to an earlier name do not stay visible if the
    // query fails.
    lsvStudent->clear();
    if (!lsvStudent->isVisible())
        return;
    // Whichever name is typed, brothers and sisters share the father's name.
    QList<Admissions::ExistingStudent> students;
    // The search uses the father's name even when the focus is in the student's own name, so that
    // text may still be empty at this point.
    if (!shell::RunUserAction(
            [&] { students = Admissions::ExistingStudents(shell::CompanyConnection(), txtNameOfFather->text()); }))
        return;
    for (const Admissions::ExistingStudent &student : students) {
        auto *item = new QTreeWidgetItem(
            lsvStudent,
            {student.admissionNo, student.studentName, student.nameOfFather, student.motherName, student.address});
        item->setData(0, Qt::UserRole, student.studentId);
    }
    // Set only after a successful query; after a failed one, the next focus or change of a name
    // tries again.
    m_existingLoaded = true;
}

// The list lies over the address, phone and e-mail boxes: with the lookup turned off it would
// only swallow the clicks meant for them, so it is never shown.
void frmStudent::showExistingStudents(bool show)
{
    // The setting matters only for showing; a call with false hides the list in any case.
    lsvStudent->setVisible(show && shell::globalSettings().ShowExistingStudents);
    if (show)
        lsvStudent->raise();
}

// Opens the chosen student in a second admission window, leaving the admission being typed here
// untouched. Nothing happens for an id of 0 or without a main window.
void frmStudent::openExistingStudent(qint64 studentId)
{
    shell::frmMDIMain *main = shell::MainWindow();
    if (studentId <= 0 || !main)
        return;
    // The factory below stores the new window here through the captured reference. Being a
    // QPointer, it turns null by itself if the window is destroyed while it is being opened, which
    // the test after the call relies on.
    QPointer<frmStudent> opened;
    const QString name = QString::fromLatin1(shell::WindowStudent);
    shell::OpenRecordWindow(*main,
                            {.className = name,
                             .make =
                                 [&opened] {
                                     opened = new frmStudent;
                                     return opened.data();
                                 },
                             .instance = shell::WindowInstance::New,
                             .editMode = true,
                             .refID = studentId});
    if (!opened || !opened->isVisible())
        return;
    const int offset = shell::TwipsToPixels(SecondWindowOffsetTwips);
    // In the MDI area the frame that can be moved is the sub-window around the form; outside it,
    // the form itself is moved. The same choice is made for this window, so both positions are
    // measured alike. With this frame at (40, 30) and an offset of 13 pixels, the new one goes to
    // (53, 43).
    QWidget *frame = qobject_cast<QMdiSubWindow *>(opened->parentWidget()) ? opened->parentWidget() : opened.data();
    QWidget *ownFrame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    frame->move(ownFrame->pos() + QPoint(offset, offset));
    opened->activateWindow();
    opened->setFocus();
}

// ---- Photo -----------------------------------------------------------------------------------

void frmStudent::showPhoto(const QByteArray &bytes)
{
    const QImage image = QImage::fromData(bytes);
    photo->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

// Shows the picture file named on the record. An empty path or a file that cannot be opened is
// passed over without a message, and m_photo is left alone, so a picture shown this way is not
// stored by the next save.
void frmStudent::showStoredPhotoFile(const QString &path)
{
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        showPhoto(file.readAll());
}

// Takes a new picture from a file. A cancelled dialog or a file that cannot be opened leaves the
// present picture, its bytes and its path as they were.
void frmStudent::cmdbrowse_Click()
{
    const std::optional<QString> chosen = ui::dialogs().openFileName(
        QStringLiteral("Photo"), QString(), QStringLiteral("All Picturs Formats (*.bmp *.gif *.jpg)"));
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    QFile file(*chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::MsgBox(file.errorString(), ui::MsgInformation);
        return;
    }
    const QByteArray bytes = file.readAll();
    // These bytes are what record() saves where pictures are kept for masters. The path set below
    // is saved in either case, so the two are changed together.
    m_photo = bytes;
    showPhoto(bytes);
    lblphotopath->setText(*chosen);
}

void frmStudent::cmdPrint_Click()
{
    shell::CheckRight(shell::RightPrint, RightsKeyName);
}

// ---- Keys ------------------------------------------------------------------------------------

void frmStudent::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        if (shell::CanTakeFocus(chkFees))
            chkFees->setChecked(true);
        return;
    }
    RecordWindow::keyPressEvent(event);
}

// Watches the boxes listed in connectControls. Except for keys that editorKey consumes it returns
// false, so the controls still get their events and behave as usual.
bool frmStudent::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: return editorKey(watched, *static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        if (watched == txtStudentName || watched == txtNameOfFather || watched == lsvStudent) {
            showExistingStudents(true);
            // Entering a name box asks for a lookup only while the list is out of date. Moving
            // into the list itself never does, as that would empty the rows the clerk is about to
            // choose from.
            if (!m_existingLoaded && watched != lsvStudent)
                Timer1->start();
        }
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box or another window taking the focus is not the user leaving the box.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        if (watched == txtAdmissionNo)
            checkAdmissionNumber();
        else if (watched == txtStudentName || watched == txtNameOfFather) {
            // Qt has already set the new focus widget when FocusOut arrives. If it is the list,
            // the clerk is moving there to pick a row, and hiding the list would take it away from
            // him.
            if (QApplication::focusWidget() != lsvStudent)
                showExistingStudents(false);
        } else if (watched == lsvStudent)
            showExistingStudents(false);
        break;
    }
    case QEvent::MouseButtonPress:
        // A press in the list keeps it in front even though the same click made a name box lose
        // the focus.
        if (watched == lsvStudent->viewport())
            showExistingStudents(true);
        break;
    default: break;
    }
    return false;
}

// Handles the special keys of the watched controls and returns true when the key is used up.
// Anything else returns false and goes on to the control.
bool frmStudent::editorKey(QObject *watched, const QKeyEvent &key)
{
    // Keys of the number pad carry a modifier of their own; without dropping it, Enter on the pad
    // would not count as plain Enter.
    const Qt::KeyboardModifiers shift = key.modifiers() & ~Qt::KeypadModifier;
    const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && shift == Qt::NoModifier;
    // Enter is consumed even when no row is current, so it does not go on to the form's own
    // handling.
    if (watched == lsvStudent && enter) {
        if (QTreeWidgetItem *item = lsvStudent->currentItem())
            openExistingStudent(item->data(0, Qt::UserRole).toLongLong());
        return true;
    }
    if (watched == cboUniversity && enter) {
        // The page is turned first, because a control on a hidden page cannot take the focus.
        // Enter on the university thus leads on to the Advanced page.
        SSTab1->setCurrentIndex(AdvancedTab);
        if (shell::CanTakeFocus(cboReservationClass))
            cboReservationClass->setFocus();
        return true;
    }
    if (watched == chkTransfer && enter) {
        // The same step from the Advanced page to the Miscellaneous page.
        SSTab1->setCurrentIndex(MiscellaneousTab);
        if (shell::CanTakeFocus(chkInverse))
            chkInverse->setFocus();
        return true;
    }
    if (key.key() == Qt::Key_F3 && watched == cboCourseName && shift == Qt::NoModifier) {
        openCourseWindow();
        return true;
    }
    if (key.key() == Qt::Key_F3 && watched == cboUniversity) {
        openUniversityWindow();
        return true;
    }
    // F3 asks for a new scheme, F4 for the one chosen in the list.
    if ((key.key() == Qt::Key_F3 || key.key() == Qt::Key_F4) && watched == cboSMSScheme) {
        openSmsScheme(key.key() == Qt::Key_F4);
        return true;
    }
    return false;
}

// Opens the course window with cboCourseName as its hand-back, so that a course saved there comes
// back into this list. masterAvailable has already made sure that there is a main window to
// dereference and a factory registered under the name.
void frmStudent::openCourseWindow()
{
    const QString name = QString::fromLatin1(shell::WindowCourse);
    if (!masterAvailable(name))
        return;
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(
            *shell::MainWindow(),
            {.className = name, .make = shell::recordWindowFactory(name), .handBack = cboCourseName});
    });
}

// Works like openCourseWindow, with the university list receiving the saved entry.
void frmStudent::openUniversityWindow()
{
    const QString name = QString::fromLatin1(shell::WindowUniversity);
    if (!masterAvailable(name))
        return;
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(
            *shell::MainWindow(),
            {.className = name, .make = shell::recordWindowFactory(name), .handBack = cboUniversity});
    });
}

// Opens the scheme window for a new scheme or for the chosen one. With "<None>" chosen the id is
// 0, and there is nothing to edit.
void frmStudent::openSmsScheme(bool edit)
{
    const qint64 schemeId = cboSMSScheme->currentData().toLongLong();
    if (edit && schemeId <= 0)
        return;
    const bool opened = shell::OpenEntryWindow(edit ? QStringLiteral("Edit") : QStringLiteral("New"), false, 0,
                                               edit ? schemeId : 0, QStringLiteral("SmsScheme"));
    // OpenEntryWindow tells only whether it opened something, so the window is then looked up by
    // its name to set the hand-back on it.
    shell::frmMDIMain *main = shell::MainWindow();
    if (!opened || !main)
        return;
    // The scheme window hands a scheme it saves back into this list.
    if (auto *scheme = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(*main, QString::fromLatin1(shell::WindowSmsScheme))))
        scheme->setHandBack(cboSMSScheme);
}

// ---- Steps of the record window ------------------------------------------------------------

void frmStudent::clearEntry()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    SSTab1->setCurrentIndex(GeneralTab);
    // Only a proposal, which the clerk may overtype. setText leaves the box unmodified, so
    // checkAdmissionNumber does not question the number, and resetFields with KeepCarried does not
    // clear it again.
    txtAdmissionNo->setText(QString::number(Admissions::NextAdmissionNumber(shell::CompanyConnection())));
    resetFields(Carry::KeepCarried);
    *m_kept = Admissions::StudentRecord{};
    // The transport data has no control in this window; record() takes it from m_kept, so a new
    // student needs a fresh snapshot here.
    m_kept->transport = Admissions::NewTransportSnapshot(settings.WorkingDate);
    m_loadedDescription.clear();
}

// Brings the controls back to their starting state. With KeepCarried, the admission number,
// qualification, university, deactive mark, transfer fields and subscription date stay; with
// Nothing, used before a load, these are reset too. A new control belongs in one of these groups,
// or its value runs on into the next student.
void frmStudent::resetFields(Carry carry)
{
    const QDate today = shell::globalSettings().WorkingDate;
    const bool keep = carry == Carry::KeepCarried;
    for (QLineEdit *box : {txtRegNo,
                           txtTitle,
                           txtStudentName,
                           txtMiddleName,
                           txtLastName,
                           txtNameOfFather,
                           txtOccupation,
                           txtMotherName,
                           txtLocalGuardian,
                           txtRelationWithGuardian,
                           txtGuardianOccupation,
                           txtPhoneNo,
                           txtPhoneNo1,
                           txtPhoneNo2,
                           txtMobile,
                           txtEmail,
                           txtAadhaar,
                           txtTCDetails,
                           txtClassNo,
                           txtRankNumber,
                           txtIdentificationMarks,
                           txtAdmission,
                           txtDOBProof,
                           txtBloodGroup,
                           txtPassport,
                           txtVisaDetails,
                           txtpreviousSchools,
                           txtLeavesToSchool,
                           txtSSLCCertRegNo,
                           txtAwards,
                           txtTeacherRemark,
                           txtParentRemark})
        box->clear();
    for (QPlainTextEdit *box :
         {txtAddress, txtPermanentAddress, txtLgAddress, txtExtraActivities, txtDetailsSubmitted, txtNotes})
        box->clear();
    for (QComboBox *combo :
         {txtLocation, cboPlaceOfBirth, txtNationality, txtMotherTounge, cboFirstLanguage, cboSecondLanguage,
          cboProgramme, cbolevel, txtReligion, txtCast, cboQualBoard, cboMedium, cboSSLCSchool, cboSSLCBoard}) {
        // An editable list has both a chosen row and a text of its own; both are emptied, as the
        // text is what gatherField reads.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    if (!keep) {
        txtAdmissionNo->clear();
        cboQualification->setCurrentIndex(-1);
        cboQualification->setEditText(QString());
        cboUniversity->setCurrentIndex(-1);
        chkDeactive->setChecked(false);
        chkTransfer->setChecked(false);
        txtTransferNo->clear();
        txtTrasferDetails->clear();
        for (QDateEdit *picker : {dtpSubscriptionDate, dtpTransferDate})
            picker->setDate(today);
    }
    chooseText(cboSex, QStringLiteral("Male"));
    txtAnnualIncome->setText(QStringLiteral("0"));
    // The company's working date serves as the start value, not the date of the computer.
    for (QDateEdit *picker : {dtpPassportExpiry, dtpVisaExpiry, dtpVaccinationDate, dtpDob, dtpAdmission, dtpValidTill,
                              dtpQualPassDate, dtpSSLCPass})
        picker->setDate(today);
    // cboMedium was emptied with the free-text lists above and ends on its first stored value
    // here. A list without rows is set to -1.
    for (QComboBox *combo : {cboMedium, cboReservationClass, cboStudentCategory, cboStudentRating, cboTransferCourse})
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    if (cboSMSScheme->count() > 0)
        cboSMSScheme->setCurrentIndex(0);
    // "-Select one-": no semesters, and no document handed in yet.
    if (cboCourseName->count() > 0)
        cboCourseName->setCurrentIndex(0);
    // Done by hand, because choosing row 0 emits nothing when the course list already stood there,
    // and courseChosen would then not have cleared the semesters.
    cboSemester->clear();
    tickAllDocuments(false);
    {
        // Blocked so that unticking the rows does not run optionalSubjectsTicked for each change;
        // m_optionalIds is emptied once, right after.
        const QSignalBlocker quiet(lstOptionalSubjects);
        tickIds(lstOptionalSubjects, {});
    }
    m_optionalIds.clear();
    chkOptionalSubjects->setChecked(false);
    for (QCheckBox *box : {chkReserve, chkPH, chkECONBA, chkHostel, chkLateralEntry})
        box->setChecked(false);
    // Bytes, picture and path go together; bytes left behind would be saved with the next student.
    m_photo.clear();
    photo->clear();
    lblphotopath->clear();
    lsvStudent->clear();
    m_existingLoaded = false;
    // The next admission starts without the last one's list over its fields.
    showExistingStudents(false);
}

// Loads a stored student. False means that there is no such student or that his category id is 0;
// the window then holds reset fields and a blank m_kept, nothing of the earlier student.
bool frmStudent::loadEntry(qint64 refID)
{
    m_loading = true;
    // The guard puts the flag back on all the ways out, the early returns and an exception from
    // the database included. A flag left on would stop the course list from ticking documents.
    const auto loadingDone = qScopeGuard([this] { m_loading = false; });
    // Must come before showRecord, which passes over what it cannot show, such as an invalid date
    // or a text missing from a list; the earlier student's value would otherwise remain in that
    // control.
    resetFields(Carry::Nothing);
    *m_kept = Admissions::StudentRecord{};
    m_loadedDescription.clear();
    const std::optional<Admissions::StudentRecord> student = Admissions::ReadStudent(shell::CompanyConnection(), refID);
    if (!student)
        return false;
    if (student->studentCategoryId == 0) {
        ui::MsgBox(QStringLiteral("Invalid student categoryid"), ui::MsgInformation);
        return false;
    }
    showRecord(*student);
    *m_kept = *student;
    // Taken last: auditDescription goes through record(), which copies m_kept and then reads the
    // controls, so both must already hold the student. The text is kept as the "before" side of
    // the log entry that auditSave writes.
    m_loadedDescription = auditDescription();
    return true;
}

// Puts a record into the controls. It expects freshly reset fields and m_loading set, as loadEntry
// arranges; without the flag, choosing the course would tick the documents that course asks for.
void frmStudent::showRecord(const Admissions::StudentRecord &student)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    txtAdmissionNo->setText(student.admissionNo);
    shell::SelectByItemData(cboStudentCategory, student.studentCategoryId);
    // The course first: choosing it fills the semesters the student's semester is one of.
    if (!shell::SelectByItemData(cboCourseName, student.courseId))
        cboCourseName->setCurrentIndex(0);
    shell::SelectByItemData(cboSemester, student.semesterId);
    // There is no fallback row here as there is for the course: a university no longer on the list
    // leaves the box empty, and validate then asks for one.
    cboUniversity->setCurrentIndex(-1);
    shell::SelectByItemData(cboUniversity, student.universityId);
    for (const AnyFieldBox &field : fieldBoxes(*this))
        std::visit([&](const auto &bound) { showField(bound, student); }, field);
    if (student.optionalSubjects && !student.optionalSubjectIds.isEmpty()) {
        // The ids are set from the record below; without the block, the ticking itself would
        // overwrite m_optionalIds with the ids that have a row.
        const QSignalBlocker quiet(lstOptionalSubjects);
        tickIds(lstOptionalSubjects, student.optionalSubjectIds);
        chkOptionalSubjects->setChecked(true);
    }
    // The ids as stored, those of subjects no longer offered too: saved unchanged they stay.
    m_optionalIds = student.optionalSubjectIds;
    // Comes after the course was selected, and shows what this student handed in.
    tickIds(lstDocuments, student.documentIds);
    if (!shell::SelectByItemData(cboTransferCourse, student.transferCourseId))
        cboTransferCourse->setCurrentIndex(0);
    if (!shell::SelectByItemData(cboSMSScheme, student.smsSchId))
        cboSMSScheme->setCurrentIndex(0);
    // Fifteen significant digits keep large incomes out of exponent form: 1234567 is shown as
    // "1234567", where the default of six digits would give "1.23457e+06".
    txtAnnualIncome->setText(QString::number(student.annualIncome, 'g', 15));

    // The picture file named on the row shows while it is there; the stored picture, where
    // masters keep pictures, takes its place, and only that one is saved again.
    lblphotopath->setText(student.photoPath);
    showStoredPhotoFile(student.photoPath);
    // Where pictures are stored for masters, the bytes from the record replace the file's picture
    // even when they are empty, which blanks the label. Elsewhere m_photo stays empty and record()
    // saves no picture.
    if (settings.ImagesForMasters) {
        m_photo = student.photo;
        showPhoto(m_photo);
    }
}

// Sets what depends on the record now in the window: whether the date may be changed, whether the
// transfer can be taken back, and where the typing starts. A new entry starts at the admission
// number, an existing student at his name.
void frmStudent::loaded()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    dtpAdmission->setEnabled(shell::CheckRight(shell::RightChangeDate, RightsKeyName, true));
    // A transfer is recorded by the certificate window; here it can only be taken back.
    const bool transferred = chkTransfer->isChecked();
    chkTransfer->setEnabled(transferred);
    fraTransfer->setEnabled(transferred);
    lblSMSScheme->setVisible(settings.SmsEnabled);
    cboSMSScheme->setVisible(settings.SmsEnabled);
    QLineEdit *first = IsNewEntry() ? txtAdmissionNo : txtStudentName;
    if (first->isEnabled())
        first->setFocus();
}

// Adds one condition to the base window's own: changing an existing student needs the password,
// while a new admission does not.
bool frmStudent::maySave()
{
    if (!RecordWindow::maySave())
        return false;
    if (IsNewEntry())
        return true;
    if (shell::frmPassword::Confirm(this, false))
        return true;
    ui::MsgBox(QStringLiteral("Incorrect password"), ui::MsgExclamation);
    return false;
}

// Checks the entries in turn and stops at the first one refused. Some gaps are filled instead of
// refused: the course, the reservation class, the rating and the SMS scheme get a default choice.
// It therefore changes controls, and record() must be read after it.
bool frmStudent::validate()
{
    // Shows the message, turns to the page and sets the focus, in that order, since a field on a
    // hidden page cannot take it. A tab of -1 leaves the page as it is.
    const auto refuse = [this](const QString &message, int tab, QWidget *field) {
        ui::MsgBox(message, ui::MsgInformation);
        if (tab >= 0)
            SSTab1->setCurrentIndex(tab);
        if (shell::CanTakeFocus(field))
            field->setFocus();
        return false;
    };
    const QString admissionNo = txtAdmissionNo->text().trimmed();
    // The text has to have a number other than zero, so "0" is refused like an empty box.
    if (admissionNo.isEmpty() || shell::NumberIn(admissionNo) == 0)
        return refuse(QStringLiteral("Enter a valid Admission Number."), GeneralTab, txtAdmissionNo);
    if (txtStudentName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Enter the name of Student."), GeneralTab, txtStudentName);
    if (cboCourseName->currentIndex() <= 0) {
        // One row is the "-Select one-" prompt alone, so there is no course that could be taken.
        if (cboCourseName->count() <= 1)
            return refuse(QStringLiteral("Please select Course Name from the list"), AdvancedTab, cboCourseName);
        // The first course is taken without a word; what the student handed in stays as ticked.
        m_loading = true;
        // courseChosen runs inside this call and fills the semesters of that course; with
        // m_loading set it leaves the document ticks alone. The semester check further down then
        // works on the new list.
        cboCourseName->setCurrentIndex(1);
        m_loading = false;
    }
    if (cboReservationClass->currentIndex() < 0) {
        if (cboReservationClass->count() == 0)
            cboReservationClass->insertItem(0, QStringLiteral("General"));
        cboReservationClass->setCurrentIndex(0);
    }
    if (cboStudentRating->currentIndex() < 0) {
        if (cboStudentRating->count() == 0)
            cboStudentRating->insertItem(0, QStringLiteral("-Select One-"));
        cboStudentRating->setCurrentIndex(0);
    }
    if (cboUniversity->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a university."), -1, cboUniversity);
    // With a scheme chosen, one of these two numbers must be filled in. The other two phone boxes,
    // captioned "Mobile2:" and "Mobile:", do not count.
    if (txtPhoneNo->text().trimmed().isEmpty() && txtPhoneNo1->text().trimmed().isEmpty()
        && cboSMSScheme->currentIndex() > 0)
        return refuse(QStringLiteral("Please enter phone number as you have Selected an SMS Scheme."), -1, txtPhoneNo);
    // Makes sure that a row is chosen, so that record() reads a definite scheme id, 0 standing for
    // none.
    if (cboSMSScheme->count() == 0)
        cboSMSScheme->addItem(QStringLiteral("NONE"), qint64(0));
    if (cboSMSScheme->currentIndex() < 0)
        cboSMSScheme->setCurrentIndex(0);
    // A student saved without a category could never be opened again, and one without a
    // semester joins no class: without a choice in either list the save stops, writing nothing.
    if (cboStudentCategory->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a Student Category."), -1, cboStudentCategory);
    if (cboSemester->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a Semester."), AdvancedTab, cboSemester);
    return true;
}

// Builds the record from the controls without changing anything, so it can be called as often as
// needed: saving and both audit texts use it. A list with nothing chosen gives id 0.
Admissions::StudentRecord frmStudent::record() const
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    // What the window carries without showing it (ids, the transport snapshot) goes back as loaded.
    Admissions::StudentRecord student = *m_kept;
    student.studentId = RecordId();
    student.admissionNo = txtAdmissionNo->text().trimmed();
    student.studentCategoryId = cboStudentCategory->currentData().toLongLong();
    student.courseId = cboCourseName->currentData().toLongLong();
    student.semesterId = cboSemester->currentData().toLongLong();
    student.universityId = cboUniversity->currentData().toLongLong();
    for (const AnyFieldBox &field : fieldBoxes(*this))
        std::visit([&](const auto &bound) { gatherField(bound, student); }, field);
    student.optionalSubjects = chkOptionalSubjects->isChecked();
    // Taken from m_optionalIds and not from the ticked rows, because the list cannot show ids of
    // subjects no longer offered. The flag above is gathered on its own, so unticking the box does
    // not empty the ids.
    student.optionalSubjectIds = m_optionalIds;
    student.documentIds = TickedDocuments();
    student.transferCourseId = cboTransferCourse->currentData().toLongLong();
    student.smsSchId = cboSMSScheme->currentData().toLongLong();
    student.annualIncome = shell::NumberIn(txtAnnualIncome->text());
    student.photoPath = lblphotopath->text().trimmed();
    student.userName = settings.UserName;
    // Pictures are kept for masters only where the company says so.
    student.photo = settings.ImagesForMasters ? m_photo : QByteArray();
    return student;
}

// The record holds just ids for category, course and semester; their names are taken from the
// lists, so the lists must show this student when it is called.
QString frmStudent::auditDescription() const
{
    return Admissions::AuditDescription(record(), cboStudentCategory->currentText(), cboCourseName->currentText(),
                                        cboSemester->currentText());
}

// Writes the admission within the transaction handed in. The new id is kept in m_savedStudentId,
// because the offer to join a class needs it after the save.
void frmStudent::saveEntry(db::Transaction &transaction)
{
    const Admissions::SaveResult saved = Admissions::SaveAdmission(transaction, record());
    m_savedStudentId = saved.studentId;
    // A combo box takes the first name; a caller's admission-number box takes the number.
    setSavedRecord({saved.studentId, handBack().callback() ? saved.admissionNo : txtStudentName->text()});
}

// Logs the save on the connection of the same transaction, so the entry stands or falls with the
// student. It reads the controls again and has to run before they are cleared. A new student has
// no "before" text; a changed one gets the text taken when he was loaded.
void frmStudent::auditSave(db::Transaction &transaction, bool wasNew)
{
    shell::InsertUserLog(transaction.connection(), wasNew ? shell::UserLogNew : shell::UserLogUpdate,
                         Admissions::AuditAction(record(), wasNew), wasNew ? QString() : m_loadedDescription,
                         auditDescription());
}

void frmStudent::afterSave(bool wasNew)
{
    // The number is his own now: leaving the box as the window closes or clears asks nothing.
    txtAdmissionNo->setModified(false);
    // Read before the window clears for the next admission.
    const QString admissionNo = txtAdmissionNo->text();
    // Asked before the base step, since the joining window takes the number, name and admission
    // date from the controls, which that step clears for the next admission.
    const bool joined = wasNew && offerClassJoining();
    RecordWindow::afterSave(wasNew);
    // A window opened to hand its student back to another one does not go on to a next admission,
    // so the focus is set only without a hand-back.
    if (wasNew && !HandsBack() && shell::CanTakeFocus(txtAdmissionNo))
        txtAdmissionNo->setFocus();
    // The student is stored whatever happens here: a fee receipt that cannot open is only told.
    if (joined && shell::globalSettings().OpenFeesReceiptAfterAdmission)
        shell::RunUserAction([&] { FeeLink::openFeesReceipt(admissionNo); }, ui::MsgInformation);
}

// Returns true only when the class window was opened and saved; a No, or closing that window
// without saving, gives false and no fee receipt follows.
bool frmStudent::offerClassJoining()
{
    if (ui::MsgBox(QStringLiteral("Do you wish to join the student to a class?"), ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return false;
    frmJoinStudentToClass join(this);
    // Uses the id that saveEntry stored, so it is valid only after a save.
    join.setStudent(txtAdmissionNo->text(), txtStudentName->text(), m_savedStudentId, dtpAdmission->date());
    join.exec();
    return join.saved();
}

QWidget *frmStudent::keyField() const
{
    return txtAdmissionNo;
}

// Makes a hand-back that writes a newly saved student into a plain text box: the number as its
// text, the id in its "tag" property. Because it is a callback, saveEntry fills the name with the
// admission number instead of the student's name.
shell::HandBack AdmissionNumberHandBack(QLineEdit *box)
{
    // The caller's box may be gone by the time the student is saved; the QPointer is then null and
    // the callback does nothing.
    const QPointer<QLineEdit> target(box);
    return shell::HandBack([target](const shell::NewRecord &student) {
        if (!target)
            return;
        target->setText(student.name);
        target->setProperty("tag", student.id);
        if (target->isVisible() && target->isEnabled())
            target->setFocus(Qt::OtherFocusReason);
    });
}

// The factory makes a new window on each call; whether an open one is reused is left to the code
// that opens it.
void registerStudentWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowStudent), [] { return new frmStudent; });
}

} // namespace tavrin::students
