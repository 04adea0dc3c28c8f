/*
 * Shows one student's record for a chosen class (details, photo, fee joinings, bus, attendance,
 * SMS and receipts) and saves the additions made to it. A typed or picked admission number puts
 * the student's id in the tag of the admission box and fills the class list; choosing a class
 * fills the semesters and applies the semester's defaults. LoadStudentHistory then reads
 * everything by that tag and class, so both have to be set before it runs. Saving checks the form,
 * gathers it into one HistorySave, writes that in a single transaction and closes the window once
 * it is committed. Special keys and the pick list's return come in through eventFilter.
 */
#include "FrmStudentHistory.h"

#include "FrmStudentHistoryShared.h"
#include "StudentHistorySave.h"

#include "students/StudentLookup.h"
#include "students/StudentPickList.h"
#include "students/frmStudent.h"
#include "students/frmStudentSubWindow.h"
#include "vouchertypes/Employees.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin::fees {

using namespace studenthistory;
namespace Queries = StudentHistoryQueries;

namespace {

// Sits at index 0 of the structure list with id 0. It counts as a choice for checkSave, but the
// tests for an id above 0 treat it as no new joining.
const QString SelectFees = QStringLiteral("<Select Fees>");

} // namespace

// The order matters: connectControls dereferences the controls buildControls makes, and Form_Load
// fills lists whose signals are by then connected.
FrmStudentHistory::FrmStudentHistory(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(shell::WindowStudentHistory));
    setWindowTitle(QStringLiteral("Admission New Window"));
    buildControls();
    connectControls();
    Form_Load();
}

// Stands for "no closing date", since a date editor has no empty value. The closing picker has it
// as its minimum and shows it as blank, and SaveStudentHistory turns it back into a null date.
QDate FrmStudentHistory::noClosingDate()
{
    return QDate(1900, 1, 1);
}

// The id comes from the box's tag, not from its text. LoadStudentClasses and takePickedStudent set
// it, so digits typed since then do not count until Enter has looked them up.
qint64 FrmStudentHistory::studentId() const
{
    return tagOf(txtAdmissionNo);
}

// Callers treat 0 or less as no class chosen.
qint64 FrmStudentHistory::chosenClassId() const
{
    return shell::ChosenId(cboClass);
}

// Makes every control except the two floating cell editors, which Form_Load adds after the
// styling. The pages and grids made here without a parent get one when addTab takes them over.
void FrmStudentHistory::buildControls()
{
    txtAdmissionNo = shell::Named(new QLineEdit(this), "txtAdmissionNo");
    cboClass = shell::Named(new QComboBox(this), "cboClass");
    cboSemester = shell::Named(new QComboBox(this), "cboSemester");
    lblNoOfStudents = shell::Named(new QLabel(QStringLiteral("Students : "), this), "lblNoOfStudents");
    cmdEditStudent = shell::NamedButton(this, "cmdEditStudent", QStringLiteral("Edit Student"));
    cmdFillDetails = shell::NamedButton(this, "cmdFillDetails", QStringLiteral("Fill Details"));
    cboStaff = shell::Named(new QComboBox(this), "cboStaff");
    tblmain = shell::Named(new QToolBar(this), "tblmain");
    saveAction = tblmain->addAction(QStringLiteral("Save"));
    saveAction->setObjectName(QStringLiteral("Save"));
    Timer1 = shell::Named(new QTimer(this), "Timer1");
    // Fires once per start. The short delay lets the first load run from the event loop after
    // showEvent has returned, instead of inside it.
    Timer1->setSingleShot(true);
    Timer1->setInterval(10);

    QFont bold = lblNoOfStudents->font();
    bold.setBold(true);
    lblNoOfStudents->setFont(bold);
    lblNoOfStudents->setAutoFillBackground(true);
    QPalette back = lblNoOfStudents->palette();
    back.setColor(QPalette::Window, QColor(255, 192, 192));
    lblNoOfStudents->setPalette(back);

    sstMain = shell::Named(new QTabWidget(this), "sstMain");
    sstMain->addTab(buildDetailsPage(), QStringLiteral("Student Details"));
    sstMain->addTab(buildJoiningPage(), QStringLiteral("Fees Joining"));
    sstMain->addTab(buildBusPage(), QStringLiteral("Bus"));
    msgAttendance = shell::Named(new ui::FlexGrid, "msgAttendance");
    sstMain->addTab(msgAttendance, QStringLiteral("Attendance"));
    msgSMS = shell::Named(new ui::FlexGrid, "msgSMS");
    sstMain->addTab(msgSMS, QStringLiteral("SMS"));
    msgFeeReceipt = shell::Named(new ui::FlexGrid, "msgFeeReceipt");
    sstMain->addTab(msgFeeReceipt, QStringLiteral("Fee Receipts"));
    // These three grids only display what a load puts in them, so no cell opens for typing.
    for (ui::FlexGrid *grid : {msgAttendance, msgSMS, msgFeeReceipt})
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *top = new QGridLayout;
    auto caption = [this](const QString &text, QWidget *buddy, const char *name) {
        auto *label = shell::Named(new QLabel(text, this), name);
        label->setBuddy(buddy);
        return label;
    };
    top->addWidget(caption(QStringLiteral("Admission No (F12 : Search Student):"), txtAdmissionNo, "lblAdmissionNo"), 0,
                   0);
    top->addWidget(txtAdmissionNo, 0, 1);
    top->addWidget(caption(QStringLiteral("Class [F3]:"), cboClass, "lblClass"), 0, 2);
    top->addWidget(cboClass, 0, 3);
    top->addWidget(caption(QStringLiteral("Semester:"), cboSemester, "lblSemester"), 0, 4);
    top->addWidget(cboSemester, 0, 5);
    top->addWidget(lblNoOfStudents, 0, 6);
    top->addWidget(cmdFillDetails, 0, 7);
    top->addWidget(cmdEditStudent, 0, 8);
    top->addWidget(caption(QStringLiteral("&Staff:"), cboStaff, "lblStaff"), 1, 0);
    top->addWidget(cboStaff, 1, 1, 1, 3);
    top->setColumnStretch(3, 1);
    top->setColumnStretch(5, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tblmain);
    layout->addLayout(top);
    layout->addWidget(sstMain, 1);

    shell::SetTabOrder({txtAdmissionNo, cboClass, cboSemester, cmdFillDetails, cmdEditStudent, cboStaff, sstMain});
    // A twip is 1/1440 inch, so at 96 dots per inch 15000 by 9200 twips come to 1000 by about 613
    // pixels.
    resize(shell::TwipsToPixels(15000), shell::TwipsToPixels(9200));
}

// Returns a page without a parent; the caller's addTab takes ownership. The address and photo
// frames are laid out here but hidden at the end of Form_Load, so they take no room until one is
// shown.
QWidget *FrmStudentHistory::buildDetailsPage()
{
    auto *page = new QWidget;
    msgStudentDetails = shell::Named(new ui::FlexGrid(page), "msgStudentDetails");
    msgStudentDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);

    fraDetails = shell::Named(new QGroupBox(page), "fraDetails");
    txtDetails = shell::Named(new QPlainTextEdit(fraDetails), "txtDetails");
    cmdUpdate = shell::NamedButton(fraDetails, "cmdUpdate", QStringLiteral("Update"));
    cmdClose = shell::NamedButton(fraDetails, "cmdClose", QStringLiteral("Close"));
    auto *details = new QVBoxLayout(fraDetails);
    details->addWidget(txtDetails);
    auto *detailButtons = new QHBoxLayout;
    detailButtons->addStretch();
    detailButtons->addWidget(cmdUpdate);
    detailButtons->addWidget(cmdClose);
    details->addLayout(detailButtons);

    fraPhoto = shell::Named(new QGroupBox(QStringLiteral("Photo"), page), "fraPhoto");
    photo = shell::Named(new QLabel(fraPhoto), "photo");
    photo->setMinimumSize(shell::TwipsToPixels(1500), shell::TwipsToPixels(1800));
    // The picture is stretched to the label's size, whatever its own proportions are.
    photo->setScaledContents(true);
    txtPhotoPath = shell::Named(new QLineEdit(fraPhoto), "txtPhotoPath");
    txtPhotoPath->setReadOnly(true);
    cmdbrowse = shell::NamedButton(fraPhoto, "cmdbrowse", QStringLiteral(">>"));
    cmdUpdatePhoto = shell::NamedButton(fraPhoto, "cmdUpdatePhoto", QStringLiteral("Update"));
    cmdClosePhoto = shell::NamedButton(fraPhoto, "cmdClosePhoto", QStringLiteral("Close"));
    auto *photoLayout = new QGridLayout(fraPhoto);
    photoLayout->addWidget(photo, 0, 0, 1, 3);
    photoLayout->addWidget(txtPhotoPath, 1, 0, 1, 2);
    photoLayout->addWidget(cmdbrowse, 1, 2);
    photoLayout->addWidget(cmdUpdatePhoto, 2, 1);
    photoLayout->addWidget(cmdClosePhoto, 2, 2);

    txtAwards = shell::Named(new QLineEdit(page), "txtAwards");
    txtTeacherRemark = shell::Named(new QLineEdit(page), "txtTeacherRemark");
    txtParentRemark = shell::Named(new QLineEdit(page), "txtParentRemark");
    auto *remarks = new QFormLayout;
    shell::Named(shell::AddFormRow(remarks, QStringLiteral("Awards:"), txtAwards), "lblAwards");
    shell::Named(shell::AddFormRow(remarks, QStringLiteral("Teachers Remarks:"), txtTeacherRemark), "lblTeacherRemark");
    shell::Named(shell::AddFormRow(remarks, QStringLiteral("Parents Remark:"), txtParentRemark), "lblParentRemark");

    auto *side = new QVBoxLayout;
    side->addWidget(fraDetails);
    side->addWidget(fraPhoto);
    side->addLayout(remarks);
    side->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(msgStudentDetails, 2);
    layout->addLayout(side, 1);
    return page;
}

// Builds the choices for a new joining above tabMain. That inner tab widget starts empty:
// LoadStudentHistory adds one tab per stored joining and a last one for the new joining.
QWidget *FrmStudentHistory::buildJoiningPage()
{
    auto *page = new QWidget;
    tabMain = shell::Named(new QTabWidget(page), "tabMain");
    cboFeesStructures = shell::Named(new QComboBox(page), "cboFeesStructures");
    cboConcessionTemplate = shell::Named(new QComboBox(page), "cboConcessionTemplate");
    dtpFjDate = shell::Named(new ui::DateBox(page), "dtpFjDate");
    dtpClosingDate = shell::Named(new ui::DateBox(page), "dtpClosingDate");
    cmdEditFeeJoining = shell::NamedButton(page, "cmdEditFeeJoining", QStringLiteral("Edit"));
    for (QDateEdit *picker : {dtpFjDate, dtpClosingDate})
        setDatePicker(picker);
    // A date editor shows its special text only while it stands at its minimum, so the minimum has
    // to be the same date that means "no closing date". The text is one space because an empty
    // string would switch the feature off.
    dtpClosingDate->setMinimumDate(noClosingDate());
    dtpClosingDate->setSpecialValueText(QStringLiteral(" "));

    auto *choices = new QGridLayout;
    auto caption = [page](const QString &text, QWidget *buddy, const char *name) {
        auto *label = shell::Named(new QLabel(text, page), name);
        label->setBuddy(buddy);
        return label;
    };
    choices->addWidget(caption(QStringLiteral("Fees Structure [F3]:"), cboFeesStructures, "lblFeesStructures"), 0, 0);
    choices->addWidget(cboFeesStructures, 0, 1);
    choices->addWidget(
        caption(QStringLiteral("Concession Template [F3]:"), cboConcessionTemplate, "lblConcessionTemplates"), 0, 2);
    choices->addWidget(cboConcessionTemplate, 0, 3);
    choices->addWidget(caption(QStringLiteral("FJ Date:"), dtpFjDate, "lblFjDate"), 1, 0);
    choices->addWidget(dtpFjDate, 1, 1);
    choices->addWidget(caption(QStringLiteral("Closing Date:"), dtpClosingDate, "lblClosingDate"), 1, 2);
    choices->addWidget(dtpClosingDate, 1, 3);
    choices->addWidget(cmdEditFeeJoining, 1, 4);
    choices->setColumnStretch(1, 1);
    choices->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(choices);
    layout->addWidget(tabMain, 1);
    return page;
}

// Builds the entry row for a bus joining above the grid that lists them. As with the other pages,
// the caller's addTab becomes its owner.
QWidget *FrmStudentHistory::buildBusPage()
{
    auto *page = new QWidget;
    cboRoute = shell::Named(new QComboBox(page), "cboRoute");
    cboBusStop = shell::Named(new QComboBox(page), "cboBusStop");
    cboBusFN = shell::Named(new QComboBox(page), "cboBusFN");
    cboBusAN = shell::Named(new QComboBox(page), "cboBusAN");
    txtFees = shell::Named(new QLineEdit(page), "txtFees");
    dtpFromDate = shell::Named(new ui::DateBox(page), "dtpFromDate");
    dtpToDate = shell::Named(new ui::DateBox(page), "dtpToDate");
    cmdAdd = shell::NamedButton(page, "cmdAdd", QStringLiteral("Add"));
    msgBusFee = shell::Named(new ui::FlexGrid(page), "msgBusFee");
    msgBusFee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QDateEdit *picker : {dtpFromDate, dtpToDate})
        setDatePicker(picker);
    shell::InstallNumericFilter(txtFees, false);

    auto *entry = new QGridLayout;
    const struct
    {
        const char *caption;
        QWidget *control;
        const char *name;
    } boxes[] = {{"BusRoute [F3]:", cboRoute, "lblRoute"},
                 {"BusStop:", cboBusStop, "lblBusStop"},
                 {"Bus FN:", cboBusFN, "lblBusFN"},
                 {"Bus AN:", cboBusAN, "lblBusAN"},
                 {"Fees:", txtFees, "lblFees"},
                 {"From:", dtpFromDate, "lblFromDate"},
                 {"To:", dtpToDate, "lblToDate"}};
    // Each box takes one column, its caption in row 0 and its control in row 1. The seven boxes
    // use columns 0 to 6, which leaves col at 7.
    int col = 0;
    for (const auto &box : boxes) {
        auto *label = shell::Named(new QLabel(QString::fromLatin1(box.caption), page), box.name);
        label->setBuddy(box.control);
        entry->addWidget(label, 0, col);
        entry->addWidget(box.control, 1, col);
        ++col;
    }
    // Column 7 after the loop, in the row of the controls, so a box added to the table moves the
    // button along by itself.
    entry->addWidget(cmdAdd, 1, col);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(entry);
    layout->addWidget(msgBusFee, 1);
    shell::SetTabOrder({cboRoute, cboBusStop, cboBusFN, cboBusAN, txtFees, dtpFromDate, dtpToDate, cmdAdd});
    return page;
}

// The choice of signal matters here. currentIndexChanged also fires when code changes the list,
// while activated fires only for the user's choice, so code that selects an entry in one of those
// lists has to call the handler itself.
void FrmStudentHistory::connectControls()
{
    shell::InstallNumericFilter(txtAdmissionNo, true);
    connect(Timer1, &QTimer::timeout, this, [this] { LoadStudentHistory(); });
    // Stopping the timer drops a first load still waiting, which would otherwise repeat the one
    // just made.
    connect(cmdFillDetails, &QPushButton::clicked, this, [this] {
        LoadStudentHistory();
        Timer1->stop();
    });
    connect(cmdEditStudent, &QPushButton::clicked, this, [this] { cmdEditStudent_Click(); });
    // LoadStudentClasses relies on this firing for a selection made by code: that is how the
    // semesters and defaults of the class it selects get loaded.
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] { cboClass_Click(); });
    connect(cboSemester, &QComboBox::activated, this, [this] { cboSemester_Click(); });
    connect(msgStudentDetails, &ui::FlexGrid::cellDoubleClicked, this,
            [this](int row, int) { msgStudentDetails_DblClick(row); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdClose, &QPushButton::clicked, fraDetails, &QWidget::hide);
    connect(cmdbrowse, &QPushButton::clicked, this, [this] { cmdbrowse_Click(); });
    connect(cmdUpdatePhoto, &QPushButton::clicked, this, [this] { cmdUpdatePhoto_Click(); });
    connect(cmdClosePhoto, &QPushButton::clicked, fraPhoto, &QWidget::hide);
    // This also fires while tabs are added or selected by code, so tabMain_Click has to cope with
    // being called in the middle of a load.
    connect(tabMain, &QTabWidget::currentChanged, this, [this] { tabMain_Click(); });
    connect(cboFeesStructures, &QComboBox::activated, this, [this] { cboFeesStructures_Click(); });
    connect(cboConcessionTemplate, &QComboBox::activated, this, [this] { cboConcessionTemplate_Click(); });
    connect(cmdEditFeeJoining, &QPushButton::clicked, this, [this] { cmdEditFeeJoining_Click(); });
    connect(cboRoute, &QComboBox::activated, this, [this] { cboRoute_Click(); });
    connect(cboBusStop, &QComboBox::activated, this, [this] { cboBusStop_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(saveAction, &QAction::triggered, this, [this] { SaveStudentHistory(); });
}

// The open right is the dispatcher's to check, before the window is made.
void FrmStudentHistory::Form_Load()
{
    // Qt runs the event filter installed last before the earlier ones. This call therefore has to
    // come before the installEventFilter calls below, or the style's filter would see the keys
    // first.
    shell::StyleForm(this);
    // Ahead of the style's Enter-as-Tab: Enter in the admission box loads the student, and the
    // details box takes Enter only for the address, with no limit of lines, as typed.
    txtAdmissionNo->installEventFilter(this);
    txtDetails->installEventFilter(this);
    // These lists answer F3, and the class list F4 too, through listKey.
    for (QComboBox *list : {cboClass, cboFeesStructures, cboConcessionTemplate})
        list->installEventFilter(this);
    shell::SetMultiLineLimit(txtDetails, -1);
    shell::SetCasingOnLeave(txtDetails, false);
    // The cell editors are made after the styling: they belong to the grid they float over,
    // whose editing keys the style's field filter would otherwise take.
    txtfloat = shell::Named(new QLineEdit(tabMain->parentWidget()), "txtfloat");
    cbofloat = shell::Named(new QComboBox(tabMain->parentWidget()), "cbofloat");
    cbofloat->setEditable(true);
    // Typed text is not added to the list, which stays at YES and NO; checkNewJoining counts only
    // YES as joined.
    cbofloat->setInsertPolicy(QComboBox::NoInsert);
    cbofloat->addItems({QStringLiteral("YES"), QStringLiteral("NO")});
    txtfloat->hide();
    cbofloat->hide();
    connect(txtfloat, &QLineEdit::textEdited, this, [this](const QString &text) { txtfloat_Change(text); });
    connect(cbofloat, &QComboBox::activated, this, [this](int index) { cbofloat_Click(index); });
    // All lists are filled in one action, so a query that throws leaves the lists after it
    // unfilled.
    shell::RunUserAction(
        [this] {
            db::Connection &company = shell::CompanyConnection();
            fill(cboFeesStructures, Queries::StructureList(company));
            // Goes in after the fill, so that it stands above the stored structures whatever their
            // order.
            cboFeesStructures->insertItem(0, SelectFees, 0);
            cboFeesStructures->setCurrentIndex(0);
            fill(cboConcessionTemplate, Queries::TemplateList(company));
            // A combo box selects its first entry by itself when an empty list is filled. Without
            // this reset, and the same one on the lists below, the first template, staff member,
            // route or bus would look chosen and could be saved without anyone picking it.
            cboConcessionTemplate->setCurrentIndex(-1);
            fill(cboStaff, vouchertypes::Employees::StaffCodeList(company));
            cboStaff->setCurrentIndex(-1);
            fill(cboRoute, Queries::RouteList(company));
            cboRoute->setCurrentIndex(-1);
            fill(cboBusFN, Queries::CarrierList(company));
            fill(cboBusAN, Queries::CarrierList(company));
            cboBusFN->setCurrentIndex(-1);
            cboBusAN->setCurrentIndex(-1);
        },
        ui::MsgInformation);
    fraDetails->hide();
    fraPhoto->hide();
    resetDetailsGrid();
    clearTabs();
    // The pickers start on the working date from the settings, not on the computer's date. The bus
    // dates give way to the semester's own dates once defaults are found.
    dtpFjDate->setDate(shell::globalSettings().WorkingDate);
    dtpClosingDate->setDate(noClosingDate());
    dtpFromDate->setDate(shell::globalSettings().WorkingDate);
    dtpToDate->setDate(shell::globalSettings().WorkingDate);
    resetBusGrid();
    sstMain->setCurrentIndex(0);
}

// A window can be shown more than once, for example after being hidden, but the timed load is
// wanted only the first time. With an empty admission box that load clears the details grid and
// stops.
void FrmStudentHistory::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A property that was never set reads as an invalid variant, which toBool turns into false, so
    // the first show passes without any setup.
    if (!property("loadedOnce").toBool()) {
        setProperty("loadedOnce", true);
        Timer1->start();
    }
}

// ---- The student and his classes ------------------------------------------------------------

void FrmStudentHistory::LoadStudentClasses(qint64 classId)
{
    // Looks the typed number up, stores the student's id in the tag and rebuilds the class list.
    // With classId 0 and a student in classes 7 and 9, in that order, class 7 is selected; a pick
    // from the list passes its own class instead.
    shell::RunUserAction(
        [&] {
            const QList<Queries::StudentClass> classes = Queries::StudentClasses(
                shell::CompanyConnection(), students::StudentLookup::TypedAdmissionNo(txtAdmissionNo->text()));
            {
                // Takes the choice away without running cboClass_Click. A number with no classes
                // thus leaves no class chosen.
                const QSignalBlocker quiet(cboClass);
                cboClass->setCurrentIndex(-1);
            }
            if (classes.isEmpty())
                return;
            // The rows all belong to the one student, so the first gives the id. It has to be set
            // before the class is selected, because applySemesterDefaults reads it through
            // studentId().
            setTag(txtAdmissionNo, classes.first().studentId);
            if (classId <= 0)
                classId = classes.first().classId;
            {
                const QSignalBlocker quiet(cboClass);
                cboClass->clear();
                for (const Queries::StudentClass &entry : classes)
                    cboClass->addItem(entry.className, entry.classId);
                // Adding the first entry has silently selected it. Without this reset, choosing
                // the first class below would not change the index, no signal would fire, and its
                // semesters and defaults would not be loaded.
                cboClass->setCurrentIndex(-1);
            }
            // Outside the blocked scope on purpose: the change of index runs cboClass_Click, which
            // fills the semesters, the head count and the defaults before this method returns.
            shell::SelectByItemData(cboClass, classId);
        },
        ui::MsgInformation);
}

// Runs on a change of class by the user or by code, including the change to no class at all.
void FrmStudentHistory::cboClass_Click()
{
    // Emptied before anything else, so that a class without defaults, or one whose queries fail,
    // is not saved with the division of the class chosen before it.
    m_division.clear();
    const qint64 classId = chosenClassId();
    if (classId <= 0)
        return;
    // Errors of a choice are the next action's to tell: nothing is written here.
    try {
        db::Connection &company = shell::CompanyConnection();
        {
            const QSignalBlocker quiet(cboSemester);
            fill(cboSemester, Queries::ClassSemesters(company, classId));
            // The first semester is taken when there is one. With an empty list the index is -1.
            cboSemester->setCurrentIndex(cboSemester->count() > 0 ? 0 : -1);
        }
        lblNoOfStudents->setText(QStringLiteral("Students : ")
                                 + QString::number(Queries::ClassMemberCount(company, classId)));
        // Called directly because the semester list reports only choices made by the user, not the
        // index set above.
        applySemesterDefaults(classId, shell::ChosenId(cboSemester));
    } catch (const std::exception &) {
    }
}

// A semester chosen stays chosen: its own defaults apply, the list is not refilled.
void FrmStudentHistory::cboSemester_Click()
{
    try {
        applySemesterDefaults(chosenClassId(), shell::ChosenId(cboSemester));
    } catch (const std::exception &) {
        // As for the class choice: nothing is written.
    }
}

// Applies what the semester prescribes for this student: fee structure, bus dates and division.
// Each one that is missing leaves the form's present value alone, except the division, which is
// copied as it is.
void FrmStudentHistory::applySemesterDefaults(qint64 classId, qint64 semesterId)
{
    const std::optional<Queries::SemesterDefaults> defaults = Queries::ReadSemesterDefaults(
        shell::CompanyConnection(), classId, semesterId, studentId());
    // With no defaults nothing changes, m_division included. After a change of class it is already
    // empty; after a change of semester alone it keeps its value.
    if (!defaults)
        return;
    if (tabMain->count() > 0)
        tabMain->setCurrentIndex(0);
    // Selecting by code does not fire activated, so the handler is called here. A structure that
    // is not in the list is skipped and the handler does not run.
    if (shell::SelectByItemData(cboFeesStructures, defaults->defFeeId))
        cboFeesStructures_Click();
    // A semester without a start or end date leaves that picker on the date it shows.
    if (defaults->semStartDate.isValid())
        dtpFromDate->setDate(defaults->semStartDate);
    if (defaults->semEndDate.isValid())
        dtpToDate->setDate(defaults->semEndDate);
    m_division = defaults->division;
}

// Reloads the whole window for the tagged student and the chosen class. The frame and details grid
// are cleared before the first early return, so an emptied admission box also empties the details.
void FrmStudentHistory::LoadStudentHistory()
{
    fraDetails->hide();
    resetDetailsGrid();
    const qint64 classId = chosenClassId();
    if (txtAdmissionNo->text().trimmed().isEmpty())
        return;
    shell::RunUserAction(
        [&] {
            db::Connection &company = shell::CompanyConnection();
            const std::optional<Queries::StudentDetails> student = Queries::ReadStudent(company, studentId());
            if (!student)
                return;
            showDetails(*student);
            showPhoto(Queries::StudentPhoto(company, student->studentId), student->photoPath);
            // Taken from the stored record, not from the box. checkSave refuses while it is empty,
            // so nothing can be saved before a student has been loaded.
            m_admissionNo = student->admissionNo;
            m_studentName = student->studentName;
            txtAwards->setText(student->awards);
            txtTeacherRemark->setText(student->teacherRemark);
            txtParentRemark->setText(student->parentRemark);

            // The old tabs go before the new ones are added; otherwise a second load would append
            // its joinings to those of the first.
            clearTabs();
            // One tab per stored joining, captioned with its number and date: joining 12 gives "12
            // / " followed by the date. The tab keeps the voucher id for the later fill.
            for (const Queries::JoiningTab &tab : Queries::JoiningTabs(company, student->studentId, classId))
                addTab(QString::number(tab.vchNo) + QStringLiteral(" / ") + shell::DateText(tab.date), tab.vchId);
            // Added last and with id 0, as nothing is stored for it yet. A student without
            // joinings has this tab alone.
            addTab(QStringLiteral("New Joining"), 0);
            // Filled only once all tabs exist, the new joining's included.
            for (int index = 0; index < tabMain->count(); ++index)
                fillJoiningTab(index);
            tabMain->setCurrentIndex(0);
            // Called by hand because the first tab is often current already, and then
            // setCurrentIndex changes nothing and sends no signal.
            tabMain_Click();

            resetBusGrid();
            // Bus joinings, attendance and SMS are loaded only with a class chosen. The bus grid
            // is reset before this test, so without a class it does not keep another student's
            // rows.
            if (classId > 0) {
                LoadBusJoinings();
                LoadAttendanceSummary();
                LoadSmsHistory();
            }
            // The early start date works as no lower limit, so the period is everything up to the
            // working date. Unlike the three loads above, this one runs without a class too.
            StudentWiseFeesPayment(QDate(1899, 1, 1), shell::globalSettings().WorkingDate, student->studentId, classId);
        },
        ui::MsgInformation);
}

// ---- Keys ------------------------------------------------------------------------------------

bool FrmStudentHistory::admissionKey(QKeyEvent *event)
{
    // Keys of the numeric keypad carry a modifier of their own. Were it not removed, the keypad's
    // Enter would count as a modified key and not load the student.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Loading can show a message box, whose event loop lets the window be closed and deleted
        // meanwhile. The guarded pointer is then null and is tested before any member is touched.
        const QPointer<FrmStudentHistory> self(this);
        admissionEntered();
        // Moves on only if the focus is still in the box, so a load that sent it elsewhere is not
        // overridden.
        if (self && txtAdmissionNo->hasFocus())
            shell::SendTab(txtAdmissionNo);
        return true;
    }
    case Qt::Key_F12:
        // The choice is not returned here: it is left with the pick list, and takePickedStudent
        // collects it when the box gets the focus back.
        if (!students::ShowStudentPickList(txtAdmissionNo))
            ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                       ui::MsgInformation);
        return true;
    case Qt::Key_F3:
    case Qt::Key_F4: {
        const QString name = QString::fromLatin1(shell::WindowStudent);
        shell::frmMDIMain *main = shell::MainWindow();
        if (!main || !shell::hasRecordWindow(name)) {
            ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
            return true;
        }
        const bool edit = event->key() == Qt::Key_F4;
        // F4 with no student loaded has nothing to edit. The key is still taken, so nothing else
        // acts on it.
        if (edit && studentId() <= 0)
            return true;
        // F3 opens an empty record with id 0, F4 the tagged student. The hand-back is tied to the
        // admission box, so the student window can return its number there.
        shell::RunUserAction([&] {
            shell::OpenRecordWindow(*main,
                                    {.className = name,
                                     .make = shell::recordWindowFactory(name),
                                     .instance = shell::WindowInstance::New,
                                     .editMode = edit,
                                     .refID = edit ? studentId() : 0,
                                     .handBack = students::AdmissionNumberHandBack(txtAdmissionNo)});
        });
        return true;
    }
    default: return false;
    }
}

// F3 opens a new class, structure or template from its list, F4 the chosen class; a new
// structure or template comes back into its list.
bool FrmStudentHistory::listKey(QComboBox *list, QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->key() != Qt::Key_F3 && event->key() != Qt::Key_F4)
        return false;
    // Both keys are taken here even when F4 finds no class chosen; otherwise the combo box would
    // answer F4 itself by dropping its list.
    if (list == cboClass) {
        constexpr qint64 ClassKind = 23;
        if (event->key() == Qt::Key_F3)
            shell::OpenEntryWindow(QStringLiteral("New"), false, ClassKind, 0, QStringLiteral("Class"));
        else if (chosenClassId() > 0)
            shell::OpenEntryWindow(QStringLiteral("Edit"), false, ClassKind, chosenClassId(), QStringLiteral("Class"));
        return true;
    }
    // F4 on the structure and template lists is passed on, and the combo box then opens its
    // drop-down as usual.
    if (event->key() != Qt::Key_F3)
        return false;
    // Of the lists that reach this method only the structures and the templates are left here, so
    // one test tells them apart.
    const QString name = QString::fromLatin1(list == cboFeesStructures ? shell::WindowFeeStructure
                                                                       : shell::WindowConcessionTemplate);
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return true;
    }
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(*main,
                                {.className = name,
                                 .make = shell::recordWindowFactory(name),
                                 .instance = shell::WindowInstance::New,
                                 .handBack = list});
    });
    return true;
}

// The classes have to come first: they set the student id and the chosen class that
// LoadStudentHistory reads. Passing 0 asks for the student's first class.
void FrmStudentHistory::admissionEntered()
{
    Timer1->stop();
    LoadStudentClasses(0);
    LoadStudentHistory();
}

// The pick list hands its student over as the box gets the focus back.
void FrmStudentHistory::takePickedStudent()
{
    // A reference to the pick list's own record, not a copy, so clearing it below clears it for
    // everyone. An empty one means the focus came back without a pick.
    vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
    if (picked.isEmpty())
        return;
    txtAdmissionNo->setText(picked.value(QStringLiteral("AdmissionNo")).toString());
    setTag(txtAdmissionNo, picked.value(QStringLiteral("StudentID")).toLongLong());
    // Read as text and then as a number, so a missing or non-numeric value becomes 0, which
    // LoadStudentClasses takes as the first class.
    const qint64 classId = picked.value(QStringLiteral("ClassID")).toString().toLongLong();
    const qint64 semesterId = picked.value(QStringLiteral("SemesterID")).toString().toLongLong();
    // Cleared before loading, not after: a message box during the load gives the focus back to the
    // admission box, and a record still there would start the same load again from inside this
    // one.
    picked.clear();
    LoadStudentClasses(classId);
    // Selecting the class has already chosen its first semester and applied those defaults. The
    // picked semester replaces them if the class has it; otherwise the first one stays.
    if (shell::SelectByItemData(cboSemester, semesterId))
        cboSemester_Click();
    LoadStudentHistory();
}

// Returning without passing F5 on leaves the event accepted, so it does not travel to the parent
// widgets either.
void FrmStudentHistory::keyPressEvent(QKeyEvent *event)
{
    // F5 saves nothing here: the toolbar's Save does.
    if (event->key() == Qt::Key_F5)
        return;
    QWidget::keyPressEvent(event);
}

// Sends the watched controls' events to their handlers. Returning true consumes an event; false
// lets the control and the filters installed earlier still see it.
bool FrmStudentHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtAdmissionNo) {
        if (event->type() == QEvent::KeyPress)
            return admissionKey(static_cast<QKeyEvent *>(event));
        // The pick is taken up first, then false is returned, so the box still handles its own
        // focus event.
        if (event->type() == QEvent::FocusIn)
            takePickedStudent();
        return false;
    }
    if ((watched == cboClass || watched == cboFeesStructures || watched == cboConcessionTemplate)
        && event->type() == QEvent::KeyPress)
        return listKey(static_cast<QComboBox *>(watched), static_cast<QKeyEvent *>(event));
    if (watched == txtDetails && event->type() == QEvent::KeyPress)
        return detailsKey(static_cast<QKeyEvent *>(event));
    if ((watched == txtfloat || watched == cbofloat) && event->type() == QEvent::KeyPress)
        return editorKey(watched, static_cast<QKeyEvent *>(event));
    if (watched == cbofloat && event->type() == QEvent::FocusOut)
        return joinedEditorLeft(static_cast<QFocusEvent *>(event));
    // Tabbing into the new joining's grid starts on its first line.
    const int newTab = newJoiningTab();
    if (event->type() == QEvent::FocusIn && m_editing && newTab >= 0 && watched == msg.at(newTab)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only the Tab keys move to the first line; a mouse click keeps the cell it hit. At least
        // two rows are needed because the move goes to row 1.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && msg.at(newTab)->rows() >= 2) {
            msg.at(newTab)->setRowCol(1, ColFeesName);
            m_editing->openEditor();
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Save -----------------------------------------------------------------------------------

bool FrmStudentHistory::checkSave()
{
    // Closed before anything is checked, so no cell is still being edited when the grid's lines
    // are read.
    if (m_editing)
        m_editing->closeEditor();
    if (chosenClassId() <= 0) {
        ui::MsgBox(QStringLiteral("Please select a class."), ui::MsgInformation);
        cboClass->setFocus();
        return false;
    }
    // The placeholder at index 0 passes and means a save without a new joining. Only a filled list
    // with nothing chosen is refused; an empty list is let through, as there is nothing to choose.
    if (cboFeesStructures->count() > 0 && cboFeesStructures->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("Please select a default fee."), ui::MsgCritical);
        cboFeesStructures->setFocus();
        return false;
    }
    // Both are needed: the id tells that the number was looked up, the admission number that the
    // student's record was then loaded.
    if (studentId() <= 0 || m_admissionNo.isEmpty()) {
        ui::MsgBox(QStringLiteral("Student informations cannot be retreived correctly."), ui::MsgInformation);
        txtAdmissionNo->setFocus();
        return false;
    }
    // Staff and dates matter only for a new joining, so without a structure they are not asked
    // for.
    if (shell::ChosenId(cboFeesStructures) > 0 && !checkNewJoining())
        return false;
    // The cost centre is looked up only when there are bus rows to save. Asking here tells the
    // user before the transaction is opened.
    if (!addedBusRows().isEmpty() && StudentHistorySave::BusFeesCostCentre(shell::CompanyConnection()) <= 0) {
        ui::MsgBox(QString::fromLatin1(StudentHistorySave::NoBusCostCentreText), ui::MsgInformation);
        return false;
    }
    return true;
}

// A new joining with joined heads names the staff member who made it, and each joined head the
// date its dues run from, as the fees-joining window asks them.
bool FrmStudentHistory::checkNewJoining()
{
    const QList<FeesJoinings::JoinedHead> heads = newJoiningHeads();
    // Spaces and case do not matter: " yes " counts as joined, while "Y", "NO" and an empty cell
    // do not.
    const auto joined = [](const FeesJoinings::JoinedHead &head) {
        return head.joined.trimmed().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    };
    // With no head joined, neither a staff member nor dates are required. The save still carries
    // the joining, as it goes by the chosen structure and not by the heads.
    if (std::none_of(heads.begin(), heads.end(), joined))
        return true;
    if (shell::ChosenId(cboStaff) <= 0) {
        ui::MsgBox(QStringLiteral("Please Select a staff to continue."), ui::MsgInformation);
        cboStaff->setFocus();
        return false;
    }
    // Heads that are not joined may have an empty date; the first joined one without a valid date
    // stops the save.
    for (const FeesJoinings::JoinedHead &head : heads) {
        if (joined(head) && !head.fromDate.isValid()) {
            ui::MsgBox(QStringLiteral("The joining date seems to be invalid. Please correct the entry and try again."),
                       ui::MsgInformation);
            return false;
        }
    }
    return true;
}

// Returns true only after the commit. A failed check or an exception on the way leaves saved false
// and the window open with what was entered.
bool FrmStudentHistory::SaveStudentHistory()
{
    bool saved = false;
    shell::RunUserAction(
        [&] {
            // Inside the action because the check itself queries the database, so an error there
            // is handled like one from the save.
            if (!checkSave())
                return;
            const shell::GlobalSettings &settings = shell::globalSettings();
            StudentHistorySave::HistorySave save{.studentId = studentId(),
                                                 .classId = chosenClassId(),
                                                 .semesterId = shell::ChosenId(cboSemester),
                                                 .division = m_division,
                                                 .awards = txtAwards->text(),
                                                 .teacherRemark = txtTeacherRemark->text(),
                                                 .parentRemark = txtParentRemark->text(),
                                                 .concessionId = shell::ChosenId(cboConcessionTemplate),
                                                 .workingDate = settings.WorkingDate,
                                                 .userName = settings.UserName};
            const int newTab = newJoiningTab();
            // Without a structure, or without a new joining tab, newJoining stays empty, and only
            // the remarks, the class data and the bus rows are passed on.
            if (shell::ChosenId(cboFeesStructures) > 0 && newTab >= 0) {
                // A picker left on 1 January 1900 is passed as a null date, which means no closing
                // date; 31 May 2024, for instance, is passed as it is.
                const QDate closing = dtpClosingDate->date();
                save.newJoining = FeesJoinings::Joining{.vchDate = dtpFjDate->date(),
                                                        .studentId = save.studentId,
                                                        .fsId = shell::ChosenId(cboFeesStructures),
                                                        .classId = save.classId,
                                                        .semesterId = save.semesterId,
                                                        .division = m_division,
                                                        .staffId = shell::ChosenId(cboStaff),
                                                        .concessionId = save.concessionId,
                                                        .closingDate = closing <= noClosingDate() ? QDate() : closing,
                                                        .userName = settings.UserName,
                                                        .heads = newJoiningHeads()};
            }
            // Takes the same rows checkSave looked at for the cost centre. The ids come from the
            // grid's id columns, not from the names shown.
            for (int row : addedBusRows()) {
                save.busLines.append({.fromDate = dateIn(msgBusFee, row, BusFromDate),
                                      .toDate = dateIn(msgBusFee, row, BusToDate),
                                      .fees = shell::NumberIn(msgBusFee->textMatrix(row, BusFees)),
                                      .routeId = shell::IdInCell(msgBusFee, row, BusRouteId),
                                      .busStopId = shell::IdInCell(msgBusFee, row, BusStopId),
                                      .carrierIdFn = shell::IdInCell(msgBusFee, row, BusCarrierFn),
                                      .carrierIdAn = shell::IdInCell(msgBusFee, row, BusCarrierAn)});
            }
            // Opened only after the whole form has been read, so it is not held while controls are
            // gathered. An exception in the save skips the commit, and then neither the joining
            // nor the bus rows are kept.
            db::Transaction transaction(shell::CompanyConnection());
            StudentHistorySave::SaveStudentHistory(transaction, save);
            transaction.commit();
            // The number was not set above; it is read back from the structure that was handed to
            // the save. The bounds are tested because the label list is kept apart from the tabs.
            if (save.newJoining && newTab >= 0 && newTab < lblJoiningNo.size())
                lblJoiningNo.at(newTab)->setText(QString::number(save.newJoining->vchNo));
            saved = true;
        },
        ui::MsgInformation);
    // Closing waits until the action has ended, so the window does not go away while its own
    // lambda is still running.
    if (saved)
        close();
    return saved;
}

// Hands over a factory and not a window, so each form is built only when the factory is called.
void registerStudentHistoryWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowStudentHistory), [] { return new FrmStudentHistory; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::fees
