/*
 * Shows one staff member across six tabs, loads him from the database and writes him back. Every
 * column that Staff::WindowColumns lists is tied to a box through m_boxOfColumn, and loadEntry and
 * saveEntry both walk that list, choosing the conversion by the type of the box and the kind of
 * the column. The constructor builds the boxes first, as the styling, the key handling and the
 * lists all work on them. A save passes through validate, which also fills open choices, then
 * saveEntry inside the caller's transaction, then afterSave, which tells of a photo that could not
 * be copied. The key handling moves Enter from the last field of a tab to the next tab.
 */
#include "frmEmployee.h"

#include "Staff.h"
#include "StaffCategories.h"

#include "students/Courses.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/frmUsers.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace tavrin::academics {

using namespace shell;

namespace {

const QString Caption = QStringLiteral("Employee");
const QString RightsKey = QStringLiteral("Employee");
const QString PictureFilter = QStringLiteral("All Picturs Formats (*.bmp *.gif *.jpg)");
const QString ExpiryFormat = QStringLiteral("dd/MMM/yyyy");
const QString PickerFormat = QStringLiteral("dd-MMM-yyyy");
// A picker at this date shows nothing: the member has no such date.
const QDate NoDate(1900, 1, 1);
constexpr int AddressLines = 10;

// These are the indexes of the tabs, so they must stay in the order in which buildControls adds
// the pages. PersonalII is 4, for example, and validate uses it to bring up the licence expiry.
enum Tab { General, Official, PayTerms, PersonalI, PersonalII, Subjects };

RecordWindow::Options windowOptions()
{
    return {.rightsKey = RightsKey,
            .recentCaption = Caption,
            .escCloses = true,
            .listKind = QStringLiteral("Employee"),
            .refusesMissingRecord = true};
}

// Makes a date picker that can look empty. Qt shows the special text in place of the date when the
// picker stands at its minimum, so the minimum has to be NoDate. The text is one blank, because an
// empty special text switches this feature off.
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = Named(new ui::DateBox(parent), name);
    picker->setDisplayFormat(PickerFormat);
    picker->setCalendarPopup(true);
    picker->setMinimumDate(NoDate);
    picker->setSpecialValueText(QStringLiteral(" "));
    return picker;
}

QComboBox *listBox(QWidget *parent, const char *name, bool editable)
{
    auto *box = Named(new QComboBox(parent), name);
    box->setEditable(editable);
    return box;
}

void setDate(QDateEdit *picker, const QDate &date)
{
    // QDateEdit ignores an invalid date and would go on showing the one before, so a missing date
    // is set as NoDate explicitly.
    picker->setDate(date.isValid() ? date : NoDate);
}

QDate dateIn(const QDateEdit *picker)
{
    // The counterpart of setDate: a picker at 1 January 1900 gives an invalid date, which
    // saveEntry turns into NULL. That day therefore stands for "no date" in both directions.
    return picker->date() == NoDate ? QDate() : picker->date();
}

// An expiry date typed the way it is kept, or as an ISO date; invalid for anything else.
QDate expiryDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The C locale reads English month names whatever the language of the workstation. The second
    // format is for a day typed with one digit, as in "5/Mar/2027".
    for (const QString &format : {ExpiryFormat, QStringLiteral("d/MMM/yyyy")}) {
        const QDate date = QLocale::c().toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    // An ISO date takes ten characters, so a time behind it is cut off: "2027-03-05T00:00:00" is
    // read as 5 March 2027. A text that fits none of the forms ends here as an invalid date.
    return QDate::fromString(trimmed.left(10), Qt::ISODate);
}

QString expiryText(const QDate &date)
{
    // The C locale keeps the month in English, so that expiryDate can read the text back on a
    // workstation of another language: 5 March 2027 becomes "05/Mar/2027".
    return QLocale::c().toString(date, ExpiryFormat);
}

QString numberText(const QVariant &value)
{
    // NULL shows as "0". Fifteen significant digits keep amounts as they were entered and drop the
    // noise of binary fractions: 12500.50 shows as "12500.5", and a sum stored as
    // 0.30000000000000004 as "0.3".
    return QString::number(value.isNull() ? 0.0 : value.toDouble(), 'g', 15);
}

// A list of fixed entries chooses the one whose trimmed text is the value's; none when no
// entry is.
void chooseText(QComboBox *box, const QString &value)
{
    // The search stops at the first match, and letter case counts. If nothing matches, -1 goes to
    // ChooseQuietly and the box is left without a choice.
    int found = -1;
    for (int index = 0; index < box->count() && found < 0; ++index)
        if (box->itemText(index).trimmed() == value.trimmed())
            found = index;
    ChooseQuietly(box, found);
}

// The first entry of a list without a choice, or an entry of its own when it has none.
void chooseFirstOr(QComboBox *box, const QString &text, qint64 id)
{
    // A choice already made, by the user or by a load, is left alone.
    if (box->currentIndex() >= 0)
        return;
    if (box->count() == 0)
        box->addItem(text, id);
    box->setCurrentIndex(0);
}

} // namespace

// The order of the steps matters: buildControls creates the boxes and fills m_nextTabField and
// cmdSave, which the steps after it use. Qt asks the event filter installed last first, so the
// filters installed after StyleForm see a key before those it installed on the same box.
frmEmployee::frmEmployee(QWidget *parent)
    : RecordWindow(windowOptions(), parent, Qt::Window)
{
    buildControls();
    StyleForm(this);
    SetMultiLineLimit(txtAddress, AddressLines);
    for (QLineEdit *box : {txtLICMonthlyPremium, txtCommission, txtCommissionAmt})
        InstallNumericFilter(box, false);
    // After StyleForm: these go to the next tab before the window's Enter moves within one.
    for (QObject *lastField : m_nextTabField.keys())
        lastField->installEventFilter(this);
    txtDrvLicExpiry->installEventFilter(this);
    lblUserAccount->installEventFilter(this);
    fillLists();
    // Years from the working date, the date the user logged in for.
    const QDate working = globalSettings().WorkingDate.isValid() ? globalSettings().WorkingDate : sys::today();
    // With a working date of 1 April 2024 the proposals are 1 April 2034 for retirement and 1
    // April 2026 for promotion. From 29 February, a target year without that day gives 28
    // February. clearEntry carries both dates over instead of setting them anew.
    dtpRetirement->setDate(working.addYears(10));
    dtpPromotion->setDate(working.addYears(2));
}

void frmEmployee::buildControls()
{
    setObjectName(QString::fromLatin1(WindowEmployee));
    setWindowTitle(Caption);
    tabEmployee = Named(new QTabWidget(this), "tabEmployee");

    // Every box is made in the order Enter goes through it.
    QWidget *page = nullptr;
    QFormLayout *left = nullptr;
    QFormLayout *right = nullptr;
    QList<QWidget *> order;
    // The helpers below capture page, left and right by reference, so after this call they build
    // into the new page. The page joins the tab widget at once, which puts its boxes into this
    // window before the tab order is set.
    const auto newPage = [&](const QString &caption) {
        page = new QWidget;
        auto *columns = new QHBoxLayout(page);
        left = new QFormLayout;
        right = new QFormLayout;
        columns->addLayout(left);
        columns->addLayout(right);
        tabEmployee->addTab(page, caption);
    };
    int rows = 0;
    int half = 0;
    // Places a control in the left column until half of the page's fields are used, then in the
    // right one, and notes it in the order Enter and Tab follow. It returns the control with its
    // own type, so that the caller can assign it to its member directly.
    const auto row = [&](const QString &caption, auto *control) {
        QFormLayout *form = rows++ < half ? left : right;
        // A check box carries its own text, so it comes without a caption and takes the whole
        // width of the row.
        if (caption.isEmpty())
            form->addRow(control);
        else
            AddFormRow(form, caption, control);
        order.append(control);
        return control;
    };
    const auto line = [&](const char *name, const QString &caption) {
        return row(caption, Named(new QLineEdit(page), name));
    };
    const auto check = [&](const char *name, const QString &caption) {
        return row(QString(), Named(new QCheckBox(caption, page), name));
    };
    const auto list = [&](const char *name, const QString &caption, bool editable) {
        return row(caption, listBox(page, name, editable));
    };
    const auto date = [&](const char *name, const QString &caption) { return row(caption, datePicker(page, name)); };
    // The number of fields must match the rows added below, or the columns become uneven. General
    // has 22, so half is (22 + 1) / 2 = 11: First Name to STDCode go left, LandLine and the rest
    // go right. An odd count puts the extra field on the left: Personal I, with 23, has 12 there
    // and 11 on the right.
    const auto startPage = [&](const QString &caption, int fields) {
        newPage(caption);
        rows = 0;
        half = (fields + 1) / 2;
    };

    startPage(QStringLiteral("General"), 22);
    txtFirstName = line("txtFirstName", QStringLiteral("&First Name:"));
    txtMiddleName = line("txtMiddleName", QStringLiteral("&Middle Name:"));
    txtLastName = line("txtLastName", QStringLiteral("&Last Name / Surname:"));
    txtEmpCode = line("txtEmpCode", QStringLiteral("&Emp Code:"));
    cboCategory = list("cboCategory", QStringLiteral("Category:"), false);
    txtDesignation = line("txtDesignation", QStringLiteral("Designation:"));
    txtAddress = row(QStringLiteral("Address:"), Named(new QPlainTextEdit(page), "txtAddress"));
    txtCity = line("txtCity", QStringLiteral("&City / Village:"));
    txtState = line("txtState", QStringLiteral("State"));
    txtPostalCode = line("txtPostalCode", QStringLiteral("&Postal Code:"));
    txtSTDCode = line("txtSTDCode", QStringLiteral("STDCode:"));
    txtLandLine = line("txtLandLine", QStringLiteral("&LandLine:"));
    txtMobile = line("txtMobile", QStringLiteral("&Mobile Number:"));
    txtEmail = line("txtEmail", QStringLiteral("&Email:"));
    txtFaxPhone = line("txtFaxPhone", QStringLiteral("&Fax Phone:"));
    txtReligion = line("txtReligion", QStringLiteral("&Religion"));
    txtCaste = line("txtCaste", QStringLiteral("&Caste:"));
    cboSex = list("cboSex", QStringLiteral("Gender:"), false);
    chkblnSalesStaff = check("chkblnSalesStaff", QStringLiteral("SalesMan"));
    chkCreateLedger = check("chkCreateLedger", QStringLiteral("Create staff Ledger"));
    txtMemberID = line("txtMemberID", QStringLiteral("MemberID:"));
    cboSMSScheme = list("cboSMSScheme", QStringLiteral("&SMS Scheme:"), false);

    startPage(QStringLiteral("Official"), 21);
    cboAppType = list("cboAppType", QStringLiteral("&Appointment Type:"), true);
    cboProgramme = list("cboProgramme", QStringLiteral("&Programme:"), true);
    cboCourse = list("cboCourse", QStringLiteral("&Course:"), false);
    dtpDOB = date("dtpDOB", QStringLiteral("DOB:"));
    dtpDOJ = date("dtpDOJ", QStringLiteral("DOJ:"));
    dtpDOI = date("dtpDOI", QStringLiteral("DOI:"));
    dtpPromotion = date("dtpPromotion", QStringLiteral("Date of Promotion:"));
    dtpRetirement = date("dtpRetirement", QStringLiteral("Date of Retirement:"));
    txtLICPolicyNo = line("txtLICPolicyNo", QStringLiteral("Insurance Policy No:"));
    txtLICMonthlyPremium = line("txtLICMonthlyPremium", QStringLiteral("Ins. Monthly Premium:"));
    txtInsCompany = line("txtInsCompany", QStringLiteral("Incurance Company:"));
    dtpLICDateofMaturity = date("dtpLICDateofMaturity", QStringLiteral("Ins. Date of Maturity:"));
    txtGISaccNo = line("txtGISaccNo", QStringLiteral("GroupIns Sche Acc No :"));
    txtGSLIAccNo = line("txtGSLIAccNo", QStringLiteral("GSLI Acc No:"));
    txtGPFAccNo = line("txtGPFAccNo", QStringLiteral("GPF Acc No:"));
    txtPensionAccNo = line("txtPensionAccNo", QStringLiteral("Pension Acc No:"));
    txtPANNo = line("txtPANNo", QStringLiteral("PAN No:"));
    txtBankName = line("txtBankName", QStringLiteral("&Bank Name:"));
    txtBBranchName = line("txtBBranchName", QStringLiteral("&Bank BranchName:"));
    txtBankAccNo = line("txtBankAccNo", QStringLiteral("Bank Acc No :"));
    txtIFSCCode = line("txtIFSCCode", QStringLiteral("&IFSC Code:"));

    startPage(QStringLiteral("Pay Terms"), 12);
    txtDA = line("txtDA", QStringLiteral("DA%:"));
    cboAppFTPT = list("cboAppFTPT", QStringLiteral("&Appointment FT/PT:"), true);
    cboFacultyType = list("cboFacultyType", QStringLiteral("&Faculty Type:"), true);
    cboSalaryMode = list("cboSalaryMode", QStringLiteral("&Salary Mode:"), true);
    txtBasicPay = line("txtBasicPay", QStringLiteral("&BasicPay in Rs ."));
    txtHRAinRs = line("txtHRAinRs", QStringLiteral("&HRA in Rs.:"));
    txtGrosspay = line("txtGrosspay", QStringLiteral("&GrossPay:"));
    cboPayScale = list("cboPayScale", QStringLiteral("&PayScale."), true);
    cboMode = list("cboMode", QStringLiteral("Condition:"), false);
    txtCommission = line("txtCommission", QStringLiteral("Commission%:"));
    txtCommissionAmt = line("txtCommissionAmt", QStringLiteral("Target Amt:"));
    txtOtherAllowance = line("txtOtherAllowance", QStringLiteral("&Other Allowance in Rs."));

    startPage(QStringLiteral("Personal I"), 23);
    txtBloodGroup = line("txtBloodGroup", QStringLiteral("Blood Group:"));
    txtNameOfFather = line("txtNameOfFather", QStringLiteral("Name of Father:"));
    txtMotherName = line("txtMotherName", QStringLiteral("Name of Mother:"));
    cboMaritialStatus = list("cboMaritialStatus", QStringLiteral("Maritial Status:"), false);
    txtSpouse = line("txtSpouse", QStringLiteral("Spouse:"));
    chkSpouseEmployed = check("chkSpouseEmployed", QStringLiteral("Spouse Employed"));
    txtNoOfFamilyMembers = line("txtNoOfFamilyMembers", QStringLiteral("No Of Family Members:"));
    txtNameOFNominee = line("txtNameOFNominee", QStringLiteral("Nominee:"));
    chkOwnerOfResidence = check("chkOwnerOfResidence", QStringLiteral("Owner Of Residence"));
    cboUGDegree = list("cboUGDegree", QStringLiteral("&UG Degree:"), true);
    cboPGDegree = list("cboPGDegree", QStringLiteral("&PG Degree:"), true);
    cboOtherQualifications = list("cboOtherQualifications", QStringLiteral("&Other Qualification's:"), true);
    cboSpecialization = list("cboSpecialization", QStringLiteral("&Areas of Specialization:"), true);
    txtTeachingExp = line("txtTeachingExp", QStringLiteral("&Teaching Experience in Years:"));
    txtResearchExp = line("txtResearchExp", QStringLiteral("&Research Experience in Years:"));
    txttotexp = line("txttotexp", QStringLiteral("&Total work experience in years:"));
    txtNationalPublishs = line("txtNationalPublishs", QStringLiteral("&National Publications:"));
    txtInternationalPubli = line("txtInternationalPubli", QStringLiteral("&International Publications:"));
    txtBooksPublish = line("txtBooksPublish", QStringLiteral("&No.of books Published:"));
    txtPatents = line("txtPatents", QStringLiteral("&Patents:"));
    txtPGProjects = line("txtPGProjects", QStringLiteral("&No.of PG Projects Guided:"));
    chkFYT = check("chkFYT", QStringLiteral("&FY / Teacher"));
    chkDoctrateDgr = check("chkDoctrateDgr", QStringLiteral("&Doctrate Degree"));

    startPage(QStringLiteral("Personal II"), 11);
    txtFYCS = line("txtFYCS", QStringLiteral("&FY / CommonSubjects:"));
    txtFYCST = line("txtFYCST", QStringLiteral("&FY / Common Subjects Teachers:"));
    txtDocProjectGuided = line("txtDocProjectGuided", QStringLiteral("&No.of Doctorate Students Guided:"));
    chkMinority = check("chkMinority", QStringLiteral("&Minority Indicator"));
    chkPhysicallyHandi = check("chkPhysicallyHandi", QStringLiteral("&Is Physically Handicapped"));
    chkExpertMember = check("chkExpertMember",
                            QStringLiteral("&Would you like to work as Expert Member on various committees of AICTE"));
    chkAICTEgrants = check("chkAICTEgrants",
                           QStringLiteral("&Have you ever applied to AICTE for any grants/assistance"));
    txtDrvLicNo = line("txtDrvLicNo", QStringLiteral("Driving Licence No:"));
    txtDrvLicExpiry = line("txtDrvLicExpiry", QStringLiteral("Driv Licene ExpiryDate :"));
    txtPassportNo = line("txtPassportNo", QStringLiteral("Passport No:"));
    txtPassportExpiry = line("txtPassportExpiry", QStringLiteral("Passport Expiry:"));
    // The photo, its button and its path are placed in the right column by hand. They do not pass
    // through row, so they are not among the 11 fields counted for this page.
    photo = Named(new QLabel(page), "photo");
    photo->setFixedSize(TwipsToPixels(1800), TwipsToPixels(2000));
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    lblphotopath = Named(new QLabel(page), "lblphotopath");
    cmdbrowse = NamedButton(page, "cmdbrowse", QStringLiteral(">>"));
    // Without this the button would be missing from the tab order, since row did not note it.
    order.append(cmdbrowse);
    auto *photoRow = new QHBoxLayout;
    photoRow->addWidget(photo);
    photoRow->addWidget(cmdbrowse, 0, Qt::AlignTop);
    photoRow->addStretch();
    right->addRow(photoRow);
    right->addRow(lblphotopath);

    // The two subject lists are placed by hand, one in each column, so this page needs no count of
    // fields.
    newPage(QStringLiteral("Subjects"));
    lstMainSubjects = Named(new QListWidget(page), "lstMainSubjects");
    lstAuxiliary = Named(new QListWidget(page), "lstAuxiliary");
    AddFormRow(left, QStringLiteral("Main Subjects:"), lstMainSubjects);
    AddFormRow(right, QStringLiteral("Auxiliary Subjects:"), lstAuxiliary);
    for (QListWidget *subjects : {lstMainSubjects, lstAuxiliary})
        subjects->setSelectionMode(QAbstractItemView::MultiSelection);

    chkDeactivate = Named(new QCheckBox(QStringLiteral("Deactivate"), this), "chkDeactivate");
    lblUserAccount = Named(new QLabel(QStringLiteral("Create User Account"), this), "lblUserAccount");
    lblUserAccount->setCursor(Qt::PointingHandCursor);
    // Blue, as a link reads: a click on it opens the login of the member.
    lblUserAccount->setStyleSheet(QStringLiteral("color: blue;"));
    cmdSave = NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]"));
    cmdClose = NamedButton(this, "cmdClose", QStringLiteral("&Close"));
    // These stand below the tabs and were made without row, so they are added to the order here,
    // after the fields of all the pages.
    order << chkDeactivate << cmdSave << cmdClose;

    // The boxes a clerk does not step through: Tab and Enter pass them by.
    for (QWidget *aside : std::initializer_list<QWidget *>{txtMemberID, cboSMSScheme, lstMainSubjects, lstAuxiliary}) {
        aside->setFocusPolicy(Qt::ClickFocus);
        order.removeAll(aside);
    }
    // Links each control to the one before it. This has to follow the removals above, so that the
    // chain closes over the boxes taken out, and the last append, so that no control is left off
    // its end.
    for (qsizetype at = 1; at < order.size(); ++at)
        QWidget::setTabOrder(order.at(at - 1), order.at(at));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkDeactivate);
    bottom->addWidget(lblUserAccount);
    bottom->addStretch();
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabEmployee, 1);
    layout->addLayout(bottom);
    resize(TwipsToPixels(11500), TwipsToPixels(8000));

    cboSex->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Not Known")});
    cboMaritialStatus->addItems({QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Not Known"),
                                 QStringLiteral("Widow"), QStringLiteral("Widower")});
    cboMode->addItem(QStringLiteral("On Sales"), 0);
    cboMode->addItem(QStringLiteral("On Sales Above Target"), 1);
    // emptyEveryBox passes this list by, so the choice made here stays until the user changes it.
    cboSMSScheme->addItem(QStringLiteral("<None>"), 0);
    cboSMSScheme->setCurrentIndex(0);

    // Enter on the last field of a tab goes on to the next tab. "SalesMan" is the last of
    // General while "Create staff Ledger" is hidden (an edit).
    m_nextTabField = {{chkCreateLedger, cboAppType},
                      {chkblnSalesStaff, cboAppType},
                      {txtIFSCCode, txtDA},
                      {txtOtherAllowance, txtBloodGroup},
                      {chkDoctrateDgr, txtFYCS}};

    // The one table of columns and boxes that both the load and the save read.
    const std::initializer_list<std::pair<const char *, QWidget *>> boxes{
        {"Name", txtFirstName},
        {"FirstName", txtFirstName},
        {"EmpCode", txtEmpCode},
        {"address", txtAddress},
        {"nameoffather", txtNameOfFather},
        {"maritialstatus", cboMaritialStatus},
        {"NoOfFamilyMembers", txtNoOfFamilyMembers},
        {"nameofnominee", txtNameOFNominee},
        {"spouse", txtSpouse},
        {"spouseemployed", chkSpouseEmployed},
        {"ownerofresidence", chkOwnerOfResidence},
        {"PANNo", txtPANNo},
        {"bloodgroup", txtBloodGroup},
        {"designation", txtDesignation},
        {"qualification", cboOtherQualifications},
        {"sex", cboSex},
        {"dob", dtpDOB},
        {"doj", dtpDOJ},
        {"doi", dtpDOI},
        {"pensionaccno", txtPensionAccNo},
        {"gpfaccno", txtGPFAccNo},
        {"gsliaccno", txtGSLIAccNo},
        {"licpolicyno", txtLICPolicyNo},
        {"licmonthlypremium", txtLICMonthlyPremium},
        {"licdateofmaturity", dtpLICDateofMaturity},
        {"categoryid", cboCategory},
        {"dateofpromotion", dtpPromotion},
        {"dateofretirement", dtpRetirement},
        {"GISAccNo", txtGISaccNo},
        {"BankAccNo", txtBankAccNo},
        {"DrivingLicenseNo", txtDrvLicNo},
        {"DrivingLicenseExpiry", txtDrvLicExpiry},
        {"PassportNo", txtPassportNo},
        {"PassportExpiry", txtPassportExpiry},
        {"PhotoPath", lblphotopath},
        {"InsCompany", txtInsCompany},
        {"MIddleName", txtMiddleName},
        {"LastName", txtLastName},
        {"MotherName", txtMotherName},
        {"City", txtCity},
        {"State", txtState},
        {"Pincode", txtPostalCode},
        {"STDCode", txtSTDCode},
        {"LandLine", txtLandLine},
        {"Mobile", txtMobile},
        {"Email", txtEmail},
        {"Religion", txtReligion},
        {"Caste", txtCaste},
        {"FaxPhone", txtFaxPhone},
        {"AppointmentType", cboAppType},
        {"Programme", cboProgramme},
        {"CourseID", cboCourse},
        {"DA", txtDA},
        {"AppointmentFTPT", cboAppFTPT},
        {"FacultyType", cboFacultyType},
        {"SalaryMode", cboSalaryMode},
        {"Basic", txtBasicPay},
        {"HRA", txtHRAinRs},
        {"GrossPay", txtGrosspay},
        {"OtherAllowance", txtOtherAllowance},
        {"DoctrateDegree", chkDoctrateDgr},
        {"PGDegree", cboPGDegree},
        {"UGDegree", cboUGDegree},
        {"Specialization", cboSpecialization},
        {"TeachingExpYrs", txtTeachingExp},
        {"ResearchExpYrs", txtResearchExp},
        {"BankName", txtBankName},
        {"BankBranch", txtBBranchName},
        {"IFSCCode", txtIFSCCode},
        {"NationalPublis", txtNationalPublishs},
        {"Patents", txtPatents},
        {"NoPGProjects", txtPGProjects},
        {"NoDoctorateStud", txtDocProjectGuided},
        {"InternationalPublis", txtInternationalPubli},
        {"NoBooksPublis", txtBooksPublish},
        {"IsPH", chkPhysicallyHandi},
        {"FYCommSubTeacher", txtFYCST},
        {"FYCommSub", txtFYCS},
        {"ExpertMember", chkExpertMember},
        {"AICTEgrants", chkAICTEgrants},
        {"PayScale", cboPayScale},
        {"Minority", chkMinority},
        {"FYTeacher", chkFYT},
        {"TotExp", txttotexp},
        // Ticked means not active.
        {"Active", chkDeactivate},
        {"blnSalesstaff", chkblnSalesStaff},
    };
    // The keys are in small letters and both lookups lower the column name too, so a difference in
    // case between this table and WindowColumns does no harm: "MIddleName" is found as
    // "middlename". Name and FirstName lead to the same box. A column added to WindowColumns needs
    // an entry in the table above, or loading and saving stop with a logic_error.
    for (const auto &[column, box] : boxes)
        m_boxOfColumn.insert(QString::fromLatin1(column).toLower(), box);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdbrowse, &QPushButton::clicked, this, &frmEmployee::cmdbrowse_Click);
}

void frmEmployee::fillLists()
{
    // Each list on its own: one that cannot be read leaves the others filled.
    RunUserAction([this] {
        // The fallback entry below belongs to the same action, so it serves a category table that
        // was read and found empty. If the reading throws, the fallback is not reached and the
        // list is left to chooseDefaults.
        FillControl(cboCategory, CompanyConnection(), &StaffCategories::CategoryNames);
        if (cboCategory->count() == 0)
            cboCategory->addItem(QStringLiteral("SalesStaff"), 1);
    });
    RunUserAction([this] { FillControl(cboCourse, CompanyConnection(), &students::Courses::CourseList); });
    const std::initializer_list<std::pair<QComboBox *, Staff::UsedList>> used{
        {cboPayScale, Staff::UsedList::PayScale},
        {cboAppType, Staff::UsedList::AppointmentType},
        {cboProgramme, Staff::UsedList::Programme},
        {cboAppFTPT, Staff::UsedList::AppointmentFTPT},
        {cboFacultyType, Staff::UsedList::FacultyType},
        {cboSalaryMode, Staff::UsedList::SalaryMode},
        {cboPGDegree, Staff::UsedList::PGDegree},
        {cboUGDegree, Staff::UsedList::UGDegree},
        {cboOtherQualifications, Staff::UsedList::Qualification},
        {cboSpecialization, Staff::UsedList::Specialization},
    };
    for (const auto &[box, kind] : used) {
        RunUserAction([box, kind] {
            // Emptied before the reading, so that a failed read does not leave older entries
            // behind. The entries carry 0 as their id because these columns are kept as text, and
            // saveEntry takes the text of the box.
            box->clear();
            for (const QString &value : Staff::UsedValues(CompanyConnection(), kind))
                box->addItem(value, 0);
        });
    }
    for (QListWidget *subjects : {lstMainSubjects, lstAuxiliary})
        RunUserAction([subjects] { FillControl(subjects, CompanyConnection(), &Staff::SubjectList); });
    // A combo box chooses its first entry by itself when it is filled. Taking that choice back
    // keeps a value nobody picked from looking like the member's own.
    for (QComboBox *box : {cboCategory, cboCourse, cboPayScale, cboAppType, cboProgramme, cboAppFTPT, cboFacultyType,
                           cboSalaryMode, cboPGDegree, cboUGDegree, cboOtherQualifications, cboSpecialization})
        ChooseQuietly(box, -1);
    for (QListWidget *subjects : {lstMainSubjects, lstAuxiliary})
        subjects->clearSelection();
}

// ---- Loading -------------------------------------------------------------------------------

void frmEmployee::emptyEveryBox()
{
    // The boxes are found by type and not by a list of names, so a box added to buildControls is
    // emptied without a change here.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        // A combo box's own line is emptied with its list.
        if (!qobject_cast<QComboBox *>(box->parentWidget()) && !qobject_cast<QDateEdit *>(box->parentWidget()))
            box->clear();
    }
    txtAddress->clear();
    for (QComboBox *box : findChildren<QComboBox *>()) {
        if (box == cboSMSScheme)
            continue;
        ChooseQuietly(box, -1);
        // An editable box can hold typed text that is no entry of its list, so its line is emptied
        // besides the choice.
        if (box->isEditable())
            box->clearEditText();
    }
    // This clears chkDeactivate as well. An unticked box is saved as Active 1, so a new member
    // starts as active.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setChecked(false);
    for (QDateEdit *picker : findChildren<QDateEdit *>())
        setDate(picker, QDate());
    for (QListWidget *subjects : {lstMainSubjects, lstAuxiliary})
        subjects->clearSelection();
    // An empty path takes away both the picture and the path that saveEntry would hand on as the
    // photo.
    showPhoto(QString());
    // A message left from an earlier save must not be shown for the next member.
    m_photoError.clear();
}

void frmEmployee::clearEntry()
{
    // What a clerk entering several staff of one scheme keeps from the member before.
    const QList<QLineEdit *> keptBoxes{txtBasicPay, txtGISaccNo, txtBankAccNo, txtMemberID, txtCommission,
                                       txtCommissionAmt};
    // All that is to be kept has to be read before emptyEveryBox, which wipes these boxes along
    // with the others.
    QStringList kept;
    for (QLineEdit *box : keptBoxes)
        kept << box->text();
    const bool salesMan = chkblnSalesStaff->isChecked();
    const bool createLedger = chkCreateLedger->isChecked();
    const QDate promotion = dtpPromotion->date();
    const QDate retirement = dtpRetirement->date();
    // Holds the selected rows, the main subjects at 0 and the auxiliary ones at 1. Row numbers are
    // enough, because the lists are not refilled between here and the restoring below.
    QList<QList<int>> subjects;
    for (QListWidget *list : {lstMainSubjects, lstAuxiliary}) {
        QList<int> rows;
        for (int at = 0; at < list->count(); ++at)
            if (list->item(at)->isSelected())
                rows << at;
        subjects << rows;
    }

    emptyEveryBox();

    // The texts come back by position, so kept and keptBoxes must run in the same order.
    for (qsizetype at = 0; at < keptBoxes.size(); ++at)
        keptBoxes.at(at)->setText(kept.at(at));
    chkblnSalesStaff->setChecked(salesMan);
    chkCreateLedger->setChecked(createLedger);
    dtpPromotion->setDate(promotion);
    dtpRetirement->setDate(retirement);
    for (int at : subjects.at(0))
        lstMainSubjects->item(at)->setSelected(true);
    for (int at : subjects.at(1))
        lstAuxiliary->item(at)->setSelected(true);

    // Row 0 is "Single", "Male" and "On Sales" in these three lists, so a change in the order of
    // their entries changes what a new member starts with.
    ChooseQuietly(cboMaritialStatus, 0);
    ChooseQuietly(cboSex, 0);
    ChooseQuietly(cboMode, 0);
    // These dates start from today's date, not from the working date that the constructor uses for
    // promotion and retirement.
    const QDate today = sys::today();
    for (QDateEdit *picker : {dtpDOB, dtpDOI, dtpDOJ, dtpLICDateofMaturity})
        picker->setDate(today);
    // The proposal is 365 days ahead, not the same day next year. From 1 March 2025 it is
    // "01/Mar/2026", but from 1 January 2024 it is "31/Dec/2024", as 2024 is a leap year.
    txtDrvLicExpiry->setText(expiryText(today.addDays(365)));
    txtPassportExpiry->setText(expiryText(today.addDays(365)));
    // loadEntry hides this box, so it must be shown again when a new entry follows an edit.
    chkCreateLedger->setVisible(true);
    // The tab comes first: a box on a page that is not shown cannot take the keyboard.
    tabEmployee->setCurrentIndex(General);
    txtFirstName->setFocus();
}

bool frmEmployee::loadEntry(qint64 refID)
{
    // Every box empty first: a column the member has no value in shows nothing, never what
    // the member shown before had.
    emptyEveryBox();
    chkCreateLedger->setChecked(false);
    // A ledger can be asked for with a new member alone. Hiding the box also makes "SalesMan" the
    // last field of General, which eventFilter tests with isHidden.
    chkCreateLedger->setVisible(false);
    tabEmployee->setCurrentIndex(General);
    // An id with no row gives an empty result, not an exception. The window stays emptied then,
    // and false tells the caller that nothing was loaded.
    const std::optional<Staff::StaffRecord> record = Staff::ReadStaff(CompanyConnection(), refID);
    if (!record) {
        ui::MsgBox(QStringLiteral("This Employee does not exist; nothing was loaded."), ui::MsgInformation);
        return false;
    }
    for (const Staff::Column &column : Staff::WindowColumns()) {
        const QString name = column.name.toLower();
        // The first name is shown from its own column.
        if (name == QLatin1String("name"))
            continue;
        QWidget *box = m_boxOfColumn.value(name);
        // Stops at the first column without a box. Passing it by would hide a stored value from
        // the user with no sign of it.
        if (!box)
            throw std::logic_error("The staff window has no box for the column " + column.name.toStdString());
        const QVariant value = record->values.value(column.name);
        // The two special boxes are tested before the general types. chkDeactivate is a check box
        // as well and would otherwise be filled with the opposite of its meaning.
        if (box == lblphotopath) {
            showPhoto(value.toString().trimmed());
        } else if (box == chkDeactivate) {
            // The column says active and the box says deactivated, so the value is turned round: 1
            // unticks the box, while 0, NULL or another number ticks it.
            chkDeactivate->setChecked(value.isNull() || value.toInt() != 1);
        } else if (auto *check = qobject_cast<QCheckBox *>(box)) {
            // Any number but 0 ticks the box, so a flag stored as -1 counts as set, just like 1.
            check->setChecked(!value.isNull() && value.toDouble() != 0);
        } else if (auto *picker = qobject_cast<QDateEdit *>(box)) {
            // NULL gives an invalid date, and setDate then leaves the picker blank.
            setDate(picker, value.toDate());
        } else if (auto *list = qobject_cast<QComboBox *>(box)) {
            // Number lists hold ids as the data of their entries. NULL is looked up as 0, and an
            // id no entry has gives -1, so nothing is chosen. chooseDefaults then takes the first
            // entry when the member is saved.
            if (column.kind == Staff::Kind::Number)
                ChooseQuietly(list, list->findData(value.isNull() ? 0 : value.toLongLong()));
            else if (list->isEditable())
                list->setEditText(value.toString());
            else
                chooseText(list, value.toString());
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(box)) {
            lines->setPlainText(value.toString());
        } else if (auto *line = qobject_cast<QLineEdit *>(box)) {
            // The kind decides before the text is shown, since a plain toString would leave a NULL
            // number as an empty box where numberText gives "0".
            if (column.kind == Staff::Kind::Number) {
                line->setText(numberText(value));
            } else if (column.kind == Staff::Kind::DayText && !value.isNull()) {
                // An empty expiry shows the working date; one that is no date shows as stored.
                const QString text = value.toString();
                // A text that reads as a date is shown in the one format, so "5/Mar/2027" appears
                // as "05/Mar/2027". A NULL expiry does not come here: it takes the last branch and
                // shows an empty box.
                const QDate date = text.trimmed().isEmpty() ? globalSettings().WorkingDate : expiryDate(text);
                line->setText(date.isValid() ? expiryText(date) : text);
            } else {
                line->setText(value.toString());
            }
        }
    }
    return true;
}

void frmEmployee::showPhoto(const QString &path)
{
    // The label is more than a display: saveEntry reads the photo's path from it. The path is set
    // even when the file is gone or is no picture, so the stored value stays visible while the
    // frame is empty.
    lblphotopath->setText(path);
    QPixmap picture;
    if (!path.isEmpty() && QFileInfo::exists(path))
        picture.load(path);
    // A missing file, an empty path and a file Qt cannot read all leave the picture null, and the
    // frame is cleared so that it does not show the photo of the member before.
    if (picture.isNull())
        photo->clear();
    else
        photo->setPixmap(picture.scaled(photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmEmployee::cmdbrowse_Click()
{
    // A cancelled dialog gives no value, and the present photo then stays. The chosen file is just
    // shown here; its copy is made when the member is saved.
    const std::optional<QString> chosen = ui::dialogs().openFileName(QString(), QString(), PictureFilter);
    if (chosen && !chosen->trimmed().isEmpty())
        showPhoto(*chosen);
}

// ---- Saving --------------------------------------------------------------------------------

bool frmEmployee::licenceExpiryIsValid()
{
    const QString text = txtDrvLicExpiry->text();
    // No expiry at all is no date to refuse.
    if (text.trimmed().isEmpty() || expiryDate(text).isValid())
        return true;
    ui::MsgBox(QStringLiteral("Not a valid Expiry Date"), ui::MsgCritical);
    // Today's date replaces the refused text, so the next check passes. This call still answers
    // false, which makes validate stop the save and lets the user see the new date before it is
    // stored.
    txtDrvLicExpiry->setText(expiryText(sys::today()));
    return false;
}

void frmEmployee::chooseDefaults()
{
    // The entry "<ADMIN>" with id 0 is added when the list is empty, which fillLists leaves so if
    // the categories could not be read. For an empty course list the entry is blank, also with id
    // 0. cboMode has its two entries from buildControls, so for it this just chooses the first.
    chooseFirstOr(cboCategory, QStringLiteral("<ADMIN>"), 0);
    chooseFirstOr(cboMode, QString(), 0);
    chooseFirstOr(cboCourse, QString(), 0);
}

bool frmEmployee::validate()
{
    if (txtFirstName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Enter valid name"), ui::MsgInformation);
        // The box takes the focus only if it can. Its tab is brought up before that, since the
        // message may appear while another tab is shown.
        if (!txtFirstName->isHidden() && txtFirstName->isEnabled()) {
            tabEmployee->setCurrentIndex(General);
            txtFirstName->setFocus();
        }
        return false;
    }
    // The check has already told the user and replaced the text; what is left is to lead him to
    // the box.
    if (!licenceExpiryIsValid()) {
        tabEmployee->setCurrentIndex(PersonalII);
        txtDrvLicExpiry->setFocus();
        return false;
    }
    // Runs last, when nothing can refuse the entry any more, so a refused save leaves the open
    // lists as the user left them.
    chooseDefaults();
    return true;
}

// Gathers the boxes into a request, the reverse of loadEntry, and hands it to Staff::SaveStaff
// inside the caller's transaction. An exception from there leaves before m_photoError and the
// saved record are set, so a failed save leaves both as they were.
void frmEmployee::saveEntry(db::Transaction &transaction)
{
    Staff::SaveRequest request;
    request.record.empId = RecordId();
    for (const Staff::Column &column : Staff::WindowColumns()) {
        QWidget *box = m_boxOfColumn.value(column.name.toLower());
        if (!box)
            throw std::logic_error("The staff window has no box for the column " + column.name.toStdString());
        QVariant value;
        if (box == lblphotopath) {
            value = lblphotopath->text();
        } else if (box == chkDeactivate) {
            // The reverse of what loadEntry does: a ticked box is stored as Active 0, an unticked
            // one as 1.
            value = chkDeactivate->isChecked() ? 0 : 1;
        } else if (auto *check = qobject_cast<QCheckBox *>(box)) {
            value = check->isChecked() ? 1 : 0;
        } else if (auto *picker = qobject_cast<QDateEdit *>(box)) {
            // A blank picker goes through dateIn as an invalid date and is stored as NULL, so
            // NoDate itself does not reach the table.
            value = db::dateOrNull(dateIn(picker));
        } else if (auto *list = qobject_cast<QComboBox *>(box)) {
            // Number lists are saved by the id of the chosen entry, the others by text. For an
            // editable list that is the text in its line, which may be typed and need not be an
            // entry.
            if (column.kind == Staff::Kind::Number)
                value = ChosenId(list);
            else
                value = list->isEditable() ? list->currentText() : ChosenText(list);
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(box)) {
            value = lines->toPlainText();
        } else if (auto *line = qobject_cast<QLineEdit *>(box)) {
            // A number box's text goes as it is: the module takes the number it begins with.
            if (column.kind == Staff::Kind::DayText) {
                // A text that reads as a date goes on as a date, which the save writes as
                // "dd/MMM/yyyy"; other text is kept, trimmed. That second case serves the
                // passport's expiry, which validate does not check, while a licence expiry that is
                // no date is refused there.
                const QDate date = expiryDate(line->text());
                value = date.isValid() ? QVariant(date) : QVariant(line->text().trimmed());
            } else {
                value = line->text();
            }
        }
        // The key is the name as WindowColumns spells it, not the lowered form used to find the
        // box, because StaffRecord::values is keyed by Column::name.
        request.record.values.insert(column.name, value);
    }
    // The tick alone is not enough: the box is hidden while an existing member is edited, and no
    // ledger may be asked for then.
    request.createLedger = IsNewEntry() && chkCreateLedger->isChecked();
    request.photo = lblphotopath->text().trimmed();
    request.imagesFolder = Staff::ImagesFolder();
    const Staff::Saved saved = Staff::SaveStaff(transaction, request);
    // The message is kept for afterSave and not shown here, where the transaction is still open
    // and a message box would hold it open until the user answers.
    m_photoError = saved.photoError;
    // For a new member this is where the window learns the id that the save took.
    setSavedRecord({saved.empId, txtFirstName->text().trimmed()});
}

QWidget *frmEmployee::keyField() const
{
    return txtFirstName;
}

void frmEmployee::afterSave(bool wasNew)
{
    // The member is saved; the photo that could not be copied is told now.
    if (!m_photoError.isEmpty())
        ui::MsgBox(m_photoError, ui::MsgExclamation);
    m_photoError.clear();
    // An edit, or an entry for which HandsBack is true, ends with the window closing. The other
    // new members are followed at once by the next empty entry, so a clerk can enter several in a
    // row.
    if (!wasNew || HandsBack()) {
        close();
        return;
    }
    startNewEntry();
    txtFirstName->setFocus();
}

void frmEmployee::showSaveError(const std::exception &error)
{
    // The cast gives null for an exception that is no DbError, such as the logic_error of a
    // missing box. Those, and database errors of another kind, go to the base class.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(QStringLiteral("The Employee already exists."), ui::MsgCritical);
        return;
    }
    RecordWindow::showSaveError(error);
}

// ---- The login -----------------------------------------------------------------------------

void frmEmployee::lblUserAccount_Click()
{
    // One filled name out of the three is enough to go on.
    if (txtFirstName->text().trimmed().isEmpty() && txtMiddleName->text().trimmed().isEmpty()
        && txtLastName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter Employee Name and Proceed."), ui::MsgExclamation);
        return;
    }
    RunUserAction([this] {
        frmMDIMain *main = MainWindow();
        if (!main)
            return;
        const QString name = txtFirstName->text().trimmed();
        // The login is looked up by the trimmed first name. An id of 0 means there is none, and
        // the users window then opens for a new login instead of an existing one.
        const qint64 userId = Staff::UserNamed(CompanyConnection(), name);
        const QString users = QString::fromLatin1(WindowUsers);
        OpenRecordWindow(*main, {.className = users,
                                 .make = [] { return new frmUsers; },
                                 .editMode = userId > 0,
                                 .refID = userId});
        // A login that was found shows its own stored name. The name is filled in below for a new
        // login, and this has to wait until OpenRecordWindow has opened the window.
        if (userId > 0)
            return;
        // The cast gives null when there is no such window or it is of another class, and nothing
        // is filled in then.
        if (auto *window = qobject_cast<frmUsers *>(SharedWindow(*main, users)))
            window->txtUserName->setText(name);
    });
}

// ---- Keys ----------------------------------------------------------------------------------

bool frmEmployee::eventFilter(QObject *watched, QEvent *event)
{
    // A QLabel has no signal for a click, so the release of the mouse button over it is taken as
    // one. The event ends here.
    if (watched == lblUserAccount && event->type() == QEvent::MouseButtonRelease) {
        lblUserAccount_Click();
        return true;
    }
    // The event is not swallowed: it runs on to the base class at the end, so the box still
    // handles its own loss of focus.
    if (watched == txtDrvLicExpiry && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another field leaves the box: not a message box or a list popping up.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            licenceExpiryIsValid();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // With Shift or Ctrl held, the key is not taken here and goes to the base class.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && key->modifiers() == Qt::NoModifier;
        // Null for a watched object that is no last field, such as the licence expiry box, so its
        // Enter goes on to the base class.
        QWidget *next = m_nextTabField.value(watched);
        // "SalesMan" is in the map for edits. In a new entry the ledger box below it is shown, so
        // Enter on "SalesMan" is left to the base class; in an edit that box is hidden and Enter
        // leads to the appointment type on the next tab.
        const bool lastOfTab = watched != chkblnSalesStaff || chkCreateLedger->isHidden();
        if (enter && next && lastOfTab) {
            // The parent of the next box must be the tab page itself. A box put inside a frame or
            // group on the page would have another parent, and the tab would not change.
            tabEmployee->setCurrentWidget(next->parentWidget());
            next->setFocus(Qt::TabFocusReason);
            // The key ends here; passed on, it could move the focus a second time.
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

void registerEmployeeWindow()
{
    // Nothing is built at this point: the window is created when the registered function is
    // called. It is registered as shared under the same name that buildControls sets as the object
    // name.
    registerRecordWindow(QString::fromLatin1(WindowEmployee), [] { return new frmEmployee; },
                         WindowInstance::Shared);
}

} // namespace tavrin::academics
