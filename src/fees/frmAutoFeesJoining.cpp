/*
 * Shows one class semester in three grids and joins its members to fees structures in one
 * transaction. Choosing a class fills the semester list and default dates, and choosing a semester
 * loads the grids; saving then reads the run back out of the grids, the pickers and the check box,
 * not from the loaded record. Ids travel in hidden columns and row data beside the visible text,
 * so whatever changes a structure's name must keep its id in step. Programmatic fills block the
 * grids' signals for that reason.
 */
#include "frmAutoFeesJoining.h"

#include "students/ClassSemesterFrame.h"

#include "AutoFeesJoining.h"

#include "students/AdmissionWindowQueries.h"
#include "students/ClassSemesterQueries.h"
#include "students/ClassSemesters.h"
#include "students/Classes.h"
#include "students/FeeSaveFailure.h"

#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace tavrin::fees {

namespace {

// Opening a class semester is guarded as in the class window.
const QString ClassRightsKey = QStringLiteral("Class");
const QString BackupAdvice = QStringLiteral("It is strongly recommended to take a backup before continuing.");
const QString NotOpened = QStringLiteral("The class you tried to edit could not be opened. Please try again.");

// The parts must stay in the order of StudentColumn, with one width for each. The last two widths
// are 0, which hides the student id and the joining id that the save reads and writes.
const QString StudentHeading = QStringLiteral(
    ">Sl No  |>RollNumber     |<AdmissionNo              |<  StudentName                                            "
    "|>StudentID|>FJID");
const QList<double> StudentWidths{600, 1100, 1500, 4200, 0, 0};
const QString SubjectHeading = QStringLiteral("SlNo|<Subject|<Period|<Teacher|");
const QList<double> SubjectWidths{600, 2200, 600, 2600, 0};
// The two empty parts at the end make columns 3 and 4, the spare one and ColStructureId, both
// given width 0. Dropping a bar would shift the headings against StructureColumn.
const QString StructureHeading = QStringLiteral("SlNo|<Category|<Fees Structure||");
const QList<double> StructureWidths{600, 2000, 3000, 0, 0};

// The C locale keeps the month names English on any machine, as in 05-Mar-2024.
void setDatePicker(QDateEdit *picker)
{
    picker->setCalendarPopup(true);
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
}

QLabel *caption(QWidget *parent, const QString &text, QWidget *buddy, const char *name)
{
    auto *label = shell::Named(new QLabel(text, parent), name);
    label->setBuddy(buddy);
    return label;
}

// A grid back to its heading and one empty row, no cell current.
void emptyGrid(ui::FlexGrid *grid, const QString &heading, const QList<double> &widths)
{
    // Clearing must not look like an edit: a change in the structure column would otherwise run
    // structureNameChanged while the grid is half reset.
    const QSignalBlocker quiet(grid);
    // Cutting down to the heading first discards the old rows; going straight to two rows would
    // let the text of the old row 1 survive.
    grid->setRows(1);
    grid->setRows(2);
    grid->setRowData(1, 0);
    grid->setFormatString(heading);
    // A heading's empty last part is a column too: the hidden one holding an id.
    grid->setCols(int(widths.size()));
    // The widths are in twips, and the column number is the position in the list.
    for (int col = 0; col < widths.size(); ++col)
        grid->setColWidth(col, shell::TwipsToPixels(widths.at(col)));
    grid->setCurrentIndex({});
}

} // namespace

// The order matters: connectControls needs the widgets, and Form_Load resets the grids through
// m_structureEditing, which connectControls creates.
frmAutoFeesJoining::frmAutoFeesJoining(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(shell::WindowAutoFeesJoining));
    setWindowTitle(QStringLiteral("Auto Fees Joining"));
    buildControls();
    connectControls();
    Form_Load();
}

void frmAutoFeesJoining::buildControls()
{
    cboClassName = shell::Named(new QComboBox(this), "cboClassName");
    cboSemesterName = shell::Named(new QComboBox(this), "cboSemesterName");
    lblClassStart = shell::Named(new QLabel(QStringLiteral("Class Start Date"), this), "lblClassStart");
    lblClassEnd = shell::Named(new QLabel(QStringLiteral("Class End Date"), this), "lblClassEnd");
    dtpSemStart = shell::Named(new ui::DateBox(this), "dtpSemStart");
    dtpSemEnd = shell::Named(new ui::DateBox(this), "dtpSemEnd");
    chkDeactiveSemester = shell::Named(new QCheckBox(QStringLiteral("Deactive"), this), "chkDeactiveSemester");
    chkCategoryFeesJoining = shell::Named(new QCheckBox(QStringLiteral("AutoCreate Fee Joining Category Wise"), this),
                                          "chkCategoryFeesJoining");
    cmdSaveSemester = shell::NamedButton(this, "cmdSaveSemester", QStringLiteral("Save [F5]"));
    cmdCloseSemester = shell::NamedButton(this, "cmdCloseSemester", QStringLiteral("&Close"));
    // The grids are made without a parent; adding them to the group boxes' layouts below gives
    // them one, and with it their owner.
    msgStudents = shell::Named(new ui::FlexGrid, "msgStudents");
    msgSubjects = shell::Named(new ui::FlexGrid, "msgSubjects");
    msgFeesStructure = shell::Named(new ui::FlexGrid, "msgFeesStructure");
    cboFeesStructure = shell::Named(new QComboBox, "cboFeesStructure");

    for (QDateEdit *picker : {dtpSemStart, dtpSemEnd}) {
        setDatePicker(picker);
        picker->setDate(sys::today());
    }
    // Shown only: the run reads the grids, the user never edits the students or subjects.
    for (ui::FlexGrid *grid : {msgStudents, msgSubjects})
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *fields = new QGridLayout;
    fields->addWidget(caption(this, QStringLiteral("Class :"), cboClassName, "lblClassName"), 0, 0);
    fields->addWidget(cboClassName, 0, 1);
    fields->addWidget(caption(this, QStringLiteral("Semester:"), cboSemesterName, "lblSemesterName"), 0, 2);
    fields->addWidget(cboSemesterName, 0, 3);
    fields->addWidget(lblClassStart, 0, 4);
    fields->addWidget(lblClassEnd, 0, 5);
    fields->addWidget(caption(this, QStringLiteral("StartDate:"), dtpSemStart, "lblSemStart"), 1, 0);
    fields->addWidget(dtpSemStart, 1, 1);
    fields->addWidget(caption(this, QStringLiteral("EndDate:"), dtpSemEnd, "lblSemEnd"), 1, 2);
    fields->addWidget(dtpSemEnd, 1, 3);
    fields->addWidget(chkDeactiveSemester, 1, 4);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto *students = shell::Named(new QGroupBox(QStringLiteral("Students"), this), "fraStudents");
    (new QVBoxLayout(students))->addWidget(msgStudents);
    auto *subjects = shell::Named(new QGroupBox(QStringLiteral("Subjects"), this), "fraSubjects");
    (new QVBoxLayout(subjects))->addWidget(msgSubjects);
    auto *structures = shell::Named(new QGroupBox(QStringLiteral("Fees Structure"), this), "fraFeesStructure");
    auto *structureLayout = new QVBoxLayout(structures);
    structureLayout->addWidget(chkCategoryFeesJoining);
    structureLayout->addWidget(msgFeesStructure, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(subjects, 1);
    right->addWidget(structures, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(students, 1);
    middle->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveSemester);
    buttons->addWidget(cmdCloseSemester);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(14000), shell::TwipsToPixels(8000));

    shell::SetTabOrder({cboClassName, cboSemesterName, dtpSemStart, dtpSemEnd, chkDeactiveSemester, msgStudents,
                        msgSubjects, chkCategoryFeesJoining, msgFeesStructure, cmdSaveSemester, cmdCloseSemester});
}

void frmAutoFeesJoining::connectControls()
{
    // The position in the list is the grid column, so the combo edits column 2, ColStructure, and
    // the two columns before it get no editor.
    m_structureEditing = new ui::FormHelper(msgFeesStructure, {nullptr, nullptr, cboFeesStructure}, this);
    connect(cboFeesStructure, &QComboBox::activated, this, &frmAutoFeesJoining::cboFeesStructure_Click);
    // Only the name column is followed. structureNameChanged writes to ColStructureId, and that
    // change is ignored here, so it cannot call itself again.
    connect(msgFeesStructure, &ui::FlexGrid::cellChanged, this, [this](int row, int col) {
        if (col == ColStructure)
            structureNameChanged(row);
    });
    // The activated signal comes from the user's choice, not from setCurrentIndex, so filling or
    // clearing a combo in code does not start a load.
    connect(cboClassName, &QComboBox::activated, this, &frmAutoFeesJoining::cboClassName_Click);
    connect(cboSemesterName, &QComboBox::activated, this, &frmAutoFeesJoining::cboSemesterName_Click);
    connect(cmdSaveSemester, &QPushButton::clicked, this, [this] { cmdSaveSemester_Click(); });
    connect(cmdCloseSemester, &QPushButton::clicked, this, [this] { close(); });
}

// The open right is the dispatcher's to check; this window's own guard is on the class semester.
void frmAutoFeesJoining::Form_Load()
{
    // This runs from the constructor, so the backup advice is given before any list is read and
    // before the caller has the window to show.
    shell::StyleForm(this);
    ui::MsgBox(BackupAdvice, ui::MsgInformation);
    resetGrids();
    shell::RunUserAction(
        [this] {
            db::Connection &company = shell::CompanyConnection();
            shell::FillControl(cboClassName, company, &AutoFeesJoining::ActiveClasses);
            shell::FillControl(cboFeesStructure, company, [](db::Connection &connection) {
                return students::ClassSemesterQueries::StructureList(
                    connection, students::ClassSemesterQueries::Structures::Active);
            });
        },
        ui::MsgInformation);
    // Filling a combo can leave its first entry selected; -1 makes the user choose, so no class is
    // taken by default.
    cboClassName->setCurrentIndex(-1);
    cboFeesStructure->setCurrentIndex(-1);
}

// Brings all three grids back to empty. The editor is cancelled first, so a half-typed structure
// name is dropped and not written into a row that is being cleared; the save closes the editor
// instead, because there the text is wanted.
void frmAutoFeesJoining::resetGrids()
{
    m_structureEditing->cancelEditor();
    emptyGrid(msgStudents, StudentHeading, StudentWidths);
    emptyGrid(msgSubjects, SubjectHeading, SubjectWidths);
    emptyGrid(msgFeesStructure, StructureHeading, StructureWidths);
}

// Prepares the window for another class: the grids are emptied at once, so members of the previous
// class cannot stay on show, and the semesters are read through the class's course. The grids stay
// empty until a semester is chosen.
void frmAutoFeesJoining::cboClassName_Click()
{
    resetGrids();
    const qint64 classId = shell::ChosenId(cboClassName);
    if (classId == 0)
        return;
    shell::RunUserAction(
        [&] {
            db::Connection &company = shell::CompanyConnection();
            const std::optional<students::Classes::ClassRecord> chosen = students::Classes::ReadClass(company, classId);
            if (!chosen)
                return;
            shell::FillControl(cboSemesterName, company, [course = chosen->courseId](db::Connection &connection) {
                return students::AdmissionLists::CourseSemesters(connection, course);
            });
            lblClassStart->setText(shell::DateText(chosen->startDate));
            lblClassEnd->setText(shell::DateText(chosen->endDate));
            // Without a valid start date the pickers keep what they held.
            if (chosen->startDate.isValid()) {
                // The minimum moves before the date. If the previous class began on 1 June 2024
                // and this one on 1 June 2023, setting the date first would hold it at the old
                // minimum.
                dtpSemStart->setMinimumDate(chosen->startDate);
                dtpSemStart->setDate(chosen->startDate);
                // A proposal of six months, replaced when the stored semester has its own end
                // date: 1 June gives 1 December, and 31 August 2023 gives 29 February 2024, since
                // addMonths stops at the month's last day.
                dtpSemEnd->setDate(chosen->startDate.addMonths(6));
            }
            cboSemesterName->setCurrentIndex(-1);
        },
        ui::MsgInformation);
}

// A semester the user chooses, not one the class choice set.
void frmAutoFeesJoining::cboSemesterName_Click()
{
    if (!cboSemesterName->hasFocus())
        return;
    resetGrids();
    // Checked after the reset, so a user without the view right is left with empty grids and not
    // with the previous semester's students.
    if (!shell::CheckRight(shell::RightView, ClassRightsKey))
        return;
    loadClassSemester(shell::ChosenId(cboClassName), shell::ChosenId(cboSemesterName));
}

// Reads the class semester in full before touching a control, then fills the dates and the grids
// from it. A failed read ends the method quietly here, while a read that finds no record shows
// NotOpened; both leave the grids as the caller reset them.
void frmAutoFeesJoining::loadClassSemester(qint64 classId, qint64 semesterId)
{
    std::optional<students::ClassSemesters::ClassSemester> stored;
    if (!shell::RunUserAction(
            [&] {
                stored = students::ClassSemesters::ReadClassSemester(shell::CompanyConnection(), classId, semesterId);
            },
            ui::MsgInformation))
        return;
    if (!stored) {
        ui::MsgBox(NotOpened, ui::MsgCritical);
        return;
    }
    // A missing stored date leaves the picker on the default that the class choice set; the same
    // holds for the end date.
    if (stored->semStartDate.isValid())
        dtpSemStart->setDate(stored->semStartDate);
    if (stored->semEndDate.isValid())
        dtpSemEnd->setDate(stored->semEndDate);
    chkDeactiveSemester->setChecked(stored->deactive);

    {
        const QSignalBlocker quiet(msgStudents);
        // One row more for the heading and one for an empty row at the end: 30 members make 32
        // rows, with the members in rows 1 to 30 and row 31 blank.
        msgStudents->setRows(int(stored->members.size()) + 2);
        for (int i = 0; i < stored->members.size(); ++i) {
            const students::ClassSemesters::Member &member = stored->members.at(i);
            const int row = i + 1;
            msgStudents->setTextMatrix(row, ColSlNo, QString::number(row));
            // The roll number shown is the member's position in the list, the same number as the
            // serial.
            msgStudents->setTextMatrix(row, ColRollNumber, QString::number(row));
            msgStudents->setTextMatrix(row, ColAdmissionNo, member.admissionNo);
            msgStudents->setTextMatrix(row, ColStudentName, member.studentName);
            msgStudents->setTextMatrix(row, ColStudentId, QString::number(member.studentId));
            // The joining the member already has; a committed run overwrites this cell where it
            // returns an id.
            msgStudents->setTextMatrix(row, ColFjId, QString::number(member.feesJoiningId));
        }
    }
    {
        const QSignalBlocker quiet(msgSubjects);
        msgSubjects->setRows(int(stored->subjects.size()) + 2);
        for (int i = 0; i < stored->subjects.size(); ++i) {
            const students::ClassSemesters::Subject &subject = stored->subjects.at(i);
            const int row = i + 1;
            msgSubjects->setTextMatrix(row, ColSubjectSlNo, QString::number(row));
            msgSubjects->setTextMatrix(row, ColSubject, subject.subjectName);
            // Up to 15 significant digits without trailing zeros, so 5 shows as "5" and 2.5 as
            // "2.5".
            msgSubjects->setTextMatrix(row, ColPeriod, QString::number(subject.periodsInAweek, 'g', 15));
            msgSubjects->setTextMatrix(row, ColTeacher, subject.teacherName);
            msgSubjects->setTextMatrix(row, ColTeacherId, QString::number(subject.teacherId));
            // The hidden column is taken by the teacher's id, so the subject's id is kept as the
            // row's data.
            msgSubjects->setRowData(row, subject.subjectId);
        }
    }
    {
        // The block protects the stored ids. The combo lists active structures only, so looking up
        // the name of one that is no longer active would find nothing and blank its id.
        const QSignalBlocker quiet(msgFeesStructure);
        msgFeesStructure->setRows(int(stored->structures.size()) + 2);
        for (int i = 0; i < stored->structures.size(); ++i) {
            const students::ClassSemesters::CategoryStructure &structure = stored->structures.at(i);
            const int row = i + 1;
            msgFeesStructure->setTextMatrix(row, ColStructureSlNo, QString::number(row));
            msgFeesStructure->setTextMatrix(row, ColCategory, structure.category);
            // A category without a structure keeps both cells empty, so the name and the id agree
            // that there is none.
            if (structure.fsId != 0) {
                msgFeesStructure->setTextMatrix(row, ColStructure, structure.fsName);
                msgFeesStructure->setTextMatrix(row, ColStructureId, QString::number(structure.fsId));
            }
            // The category has no column for its id; the save reads it back from the row data.
            msgFeesStructure->setRowData(row, structure.categoryId);
        }
    }
}

// Puts the picked structure into the grid's current row. The focus test lets through a choice made
// in the combo itself, and the row test keeps the heading from being overwritten.
void frmAutoFeesJoining::cboFeesStructure_Click(int index)
{
    const int row = msgFeesStructure->row();
    if (!cboFeesStructure->hasFocus() || index < 0 || row < 1)
        return;
    msgFeesStructure->setTextMatrix(row, ColStructure, cboFeesStructure->itemText(index));
    // Written after the name on purpose. A change of the name cell sets the id by looking the name
    // up, and this line then puts in the id of the very entry picked, which matters if two
    // structures share a name.
    msgFeesStructure->setTextMatrix(row, ColStructureId,
                                    QString::number(cboFeesStructure->itemData(index).toLongLong()));
}

// The name reaches its cell as the editor is left: the FSID beside it follows, so the run joins
// the structure the row shows. A name typed that the list does not hold names no structure.
void frmAutoFeesJoining::structureNameChanged(int row)
{
    // Row 0 is the heading.
    if (row < 1)
        return;
    const qint64 fsId = students::StructureNamedIn(cboFeesStructure, msgFeesStructure->textMatrix(row, ColStructure));
    // An unknown or emptied name clears the cell, so the id of the structure that stood there
    // before cannot go into the run under another name.
    msgFeesStructure->setTextMatrix(row, ColStructureId, fsId > 0 ? QString::number(fsId) : QString());
}

// Collects the run from the window, carries it out in one transaction and shows the outcome. The
// new joining ids reach the grid only after the commit, so a failed run leaves the grid's ids as
// they were.
bool frmAutoFeesJoining::cmdSaveSemester_Click()
{
    // Must come before the grid is read: a name still in the editor has to reach its cell, and its
    // id the hidden column, or the run would use the previous structure.
    m_structureEditing->closeEditor();
    AutoFeesJoining::Run run{.classId = shell::ChosenId(cboClassName),
                             .semesterId = shell::ChosenId(cboSemesterName),
                             .semStartDate = dtpSemStart->date(),
                             .semEndDate = dtpSemEnd->date(),
                             .categoryFeesJoining = chkCategoryFeesJoining->isChecked(),
                             .userName = shell::globalSettings().UserName};
    // Every row below the heading is passed on, the blank one at the end included; unlike the
    // members below, no row is filtered out.
    for (int row = 1; row < msgFeesStructure->rows(); ++row)
        run.structures.append({.categoryId = msgFeesStructure->rowData(row),
                               .fsId = shell::IdInCell(msgFeesStructure, row, ColStructureId),
                               .fsName = msgFeesStructure->textMatrix(row, ColStructure)});
    // Remembers the grid row of each member added to the run, because skipped rows make the two
    // counts differ. With students in rows 1 and 3 it holds 1 and 3, and the second result belongs
    // to row 3.
    QList<int> memberRows;
    for (int row = 1; row < msgStudents->rows(); ++row) {
        const qint64 studentId = shell::IdInCell(msgStudents, row, ColStudentId);
        // Passes over the blank last row and any other row without a student id.
        if (studentId <= 0)
            continue;
        memberRows.append(row);
        run.members.append({.studentId = studentId, .admissionNo = msgStudents->textMatrix(row, ColAdmissionNo)});
    }

    // Keeps clicks and keys away from the window during the run, so a second save cannot start
    // from it. Both ways out must enable it again.
    setEnabled(false);
    AutoFeesJoining::RunResult result;
    // The transaction lives inside the try block, so it is already destroyed when the handler runs
    // and no failure message waits on an open one.
    try {
        db::Transaction transaction(shell::CompanyConnection());
        result = AutoFeesJoining::RunJoining(transaction, run);
        transaction.commit();
    } catch (const std::exception &error) {
        setEnabled(true);
        students::ShowFeeSaveFailure(error);
        return false;
    }
    setEnabled(true);

    // Results are matched by position, so RunJoining must keep the members' order. The second
    // bound covers a shorter result list, and a member whose returned id is 0 keeps the id his row
    // already shows.
    for (int i = 0; i < memberRows.size() && i < result.feesJoiningIds.size(); ++i)
        if (result.feesJoiningIds.at(i) > 0)
            msgStudents->setTextMatrix(memberRows.at(i), ColFjId, QString::number(result.feesJoiningIds.at(i)));
    // Told after the commit, in the members' order: no message stands inside the run's work.
    for (const QString &message : std::as_const(result.alreadyJoined))
        ui::MsgBox(message, ui::MsgCritical);
    // The summary follows the messages for single members and is shown even when there were none.
    ui::MsgBox(AutoFeesJoining::SummaryText(result), ui::MsgInformation);
    return true;
}

// Hands the shell a factory and not a window, so nothing is built, and no backup advice appears,
// until the factory is called.
void registerAutoFeesJoiningWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowAutoFeesJoining), [] { return new frmAutoFeesJoining; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::fees
