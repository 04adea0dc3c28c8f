/*
 * Moves checked students from one class semester to another, with the work staged in a grid before
 * anything is written. Each choice resets what hangs on it: the date refills the source classes,
 * the source class resets the semesters, the student list and the whole destination side, and a
 * destination choice empties the grid. So the destination has to be chosen before ">>" copies
 * checked rows into the grid, or they are lost again. The shift itself reads the list, the grid
 * and the boxes into one request and hands it to ClassShifting inside a single transaction.
 * Handlers are often called by hand, because boxes are filled with their signals blocked.
 */
#include "frmClassShifting.h"

#include "ClassSemesterQueries.h"
#include "ClassShifting.h"
#include "StudentNames.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/FieldValues.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/ErrorText.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::students {

namespace {

// Checked together with the create right at the start of each save, before any other test.
const QString RightsKey = QStringLiteral("ClassShifting");
const QString SelectClass = QStringLiteral("Please select class");
const QString NoStudents = QStringLiteral(
    "There are no students to be transferred. Please select some students to be transferred.");
// The text in the Shifted column is what tells a moved-in row from a present member of the
// destination. Removing rows, the Delete key and the save all compare against it exactly, so the
// cell text must not be reworded in one place alone.
const QString Shifted = QStringLiteral("YES");

// The bars part the columns, and the leading sign of each sets its alignment: ">" right, "<" left.
// The eight columns must stay in the order of the Grid constants and of the tab-joined rows added
// further down.
const QString GridHeading = QStringLiteral(
    ">Sl No  |>RollNumber     |<AdmissionNo              |<  StudentName                                            "
    "|>StudentID|>FJID |<Shifted         |>OldClassID");
// Widths in twips, one for each of the eight grid headings. StudentID, FJID and OldClassID have
// width 0: their cells are still filled and read by the code, but the user has no use for them.
const QList<double> GridWidths = {600, 1500, 1800, 4200, 0, 0, 1200, 0};
// One width in twips for each entry of ListHeadings, in the same order. A column added to one list
// needs its partner in the other and a value in the row built by cboLoadSemester_Click.
const QList<double> ListWidths = {600, 800, 1000, 3000, 0, 500, 1000, 1200, 1000, 1300, 1300};
const QStringList ListHeadings = {
    QStringLiteral("Sl No"),        QStringLiteral("RollNo"),         QStringLiteral("Adm No"),
    QStringLiteral("StudentName"),  QStringLiteral("StudentID"),      QStringLiteral("FJID"),
    QStringLiteral("SemesterID"),   QStringLiteral("ClassTeacherID"), QStringLiteral("DefFeeID"),
    QStringLiteral("SemStartDate"), QStringLiteral("SemEndDate")};

// An empty id shows as 0, as the shift reads it.
QString idText(const QVariant &value)
{
    return QString::number(value.isNull() ? 0 : value.toLongLong());
}

void fill(QComboBox *combo, const QList<shell::PickEntry> &entries)
{
    // Adding the first entry to an empty combo box makes Qt select it and emit
    // currentIndexChanged. Callers therefore block the signals of a connected box around this call
    // and set the index they want afterwards.
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
}

void setDatePicker(QDateEdit *picker)
{
    // The C locale keeps the month names English whatever the system language is, so the first of
    // March 2024 reads 01-Mar-2024 everywhere.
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

// ---- What the lists read -----------------------------------------------------------------------

// The classes running on the date, by name; only those of the course when one is given.
QList<shell::PickEntry> classesRunningOn(db::Connection &company, const QDate &date, qint64 courseId = 0)
{
    // BETWEEN takes in both ends, so a class whose EndDate is the first of June still counts as
    // running on that day. A courseId of 0 means no restriction, which is why a caller that wanted
    // a course but found none must not come here. ClassID settles the order of classes with equal
    // names.
    if (courseId > 0)
        return shell::PickEntries(
            company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster WHERE ? BETWEEN StartDate "
                                         "AND EndDate AND CourseID = ? ORDER BY ClassName, ClassID"),
                          {date, courseId}));
    return shell::PickEntries(company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster WHERE ? "
                                                           "BETWEEN StartDate AND EndDate ORDER BY ClassName, ClassID"),
                                            {date}));
}

// The semesters of the class's course plan, by name.
QList<shell::PickEntry> planSemesters(db::Connection &company, qint64 classId)
{
    // DISTINCT keeps a semester from being offered twice when several rows of the course plan name
    // it.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT s.SemesterID, s.Semester FROM tblSemester s "
                                     "JOIN tblCourseDetail d ON d.SemesterID = s.SemesterID "
                                     "JOIN tblClassMaster m ON m.CourseID = d.CourseID "
                                     "WHERE m.ClassID = ? ORDER BY s.Semester, s.SemesterID"),
                      {classId}));
}

// The current members of a class semester (neither transferred nor deactivated), by name.
db::Recordset currentMembers(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // COALESCE lets a flag that was never set count as 0, so students with a null in either column
    // stay in the result. The source list and the destination grid both read through this query,
    // so a change to its conditions alters who can be shifted as well as who is shown as present.
    return company.query(
        QStringLiteral("SELECT s.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, c.RollNUmber, "
                       "c.FeesJoiningID, c.SemesterID, c.ClassTeacherID, c.DefFeeID, c.SemStartDate, c.SemEndDate "
                       "FROM tblStudent s JOIN tblClassStudents c ON c.StudentID = s.StudentID "
                       "WHERE c.ClassID = ? AND c.SemesterID = ? AND COALESCE(s.StudentTransferred, 0) = 0 "
                       "AND COALESCE(s.Deactive, 0) = 0 ORDER BY s.StudentName, s.StudentID"),
        {classId, semesterId});
}

} // namespace

frmClassShifting::frmClassShifting(QWidget *parent) : QWidget(parent)
{
    // The object name is the same constant the window is registered under.
    setObjectName(QString::fromLatin1(shell::WindowClassShifting));
    setWindowTitle(QStringLiteral("Class Shifting"));
    // The controls must exist before they are connected, and Form_Load comes last because it runs
    // the date handler, which goes on to touch the boxes, the list and the grid.
    buildControls();
    connectControls();
    Form_Load();
}

void frmClassShifting::buildControls()
{
    dtpShiftingDate = shell::Named(new ui::DateBox(this), "dtpShiftingDate");
    lblShiftingDate = caption(this, QStringLiteral("Date of Shifting:"), dtpShiftingDate, "lblShiftingDate");
    // The group box is made before the controls inside it, since they take it as their parent.
    Frame1 = shell::Named(new QGroupBox(QStringLiteral("Search Students for the class"), this), "Frame1");
    cboLoadClass = shell::Named(new QComboBox(Frame1), "cboLoadClass");
    lblLoadClass = caption(Frame1, QStringLiteral("Class:"), cboLoadClass, "lblLoadClass");
    cboLoadSemester = shell::Named(new QComboBox(Frame1), "cboLoadSemester");
    lblLoadSemester = caption(Frame1, QStringLiteral("Semester:"), cboLoadSemester, "lblLoadSemester");
    chkCheckInverse = shell::Named(new QCheckBox(QStringLiteral("Check Inverse"), Frame1), "chkCheckInverse");
    lsvStudents = shell::Named(new QTreeWidget(Frame1), "lsvStudents");
    cmdMoveChecked = shell::NamedButton(this, "cmdMoveChecked", QStringLiteral(">>"));
    cboShiftClass = shell::Named(new QComboBox(this), "cboShiftClass");
    lblShiftClass = caption(this, QStringLiteral("Destination Class:"), cboShiftClass, "lblShiftClass");
    cboShiftSemeseter = shell::Named(new QComboBox(this), "cboShiftSemeseter");
    lblShiftSemester = caption(this, QStringLiteral("Semester:"), cboShiftSemeseter, "lblShiftSemester");
    cboClassTEacher = shell::Named(new QComboBox(this), "cboClassTEacher");
    lblClassTeacher = caption(this, QStringLiteral("Class Teacher :"), cboClassTEacher, "lblClassTeacher");
    dtpSemStart = shell::Named(new ui::DateBox(this), "dtpSemStart");
    lblSemStart = caption(this, QStringLiteral("StartDate:"), dtpSemStart, "lblSemStart");
    dtpSemEnd = shell::Named(new ui::DateBox(this), "dtpSemEnd");
    lblSemEnd = caption(this, QStringLiteral("EndDate:"), dtpSemEnd, "lblSemEnd");
    msgStudents = shell::Named(new ui::FlexGrid(this), "msgStudents");
    cmdSave = shell::NamedButton(this, "cmdSave", QStringLiteral("Shift[F5]"));
    cmdClose = shell::NamedButton(this, "cmdClose", QStringLiteral("&Close"));

    for (QDateEdit *picker : {dtpShiftingDate, dtpSemStart, dtpSemEnd})
        setDatePicker(picker);
    lsvStudents->setRootIsDecorated(false);
    lsvStudents->setUniformRowHeights(true);
    lsvStudents->setAllColumnsShowFocus(true);
    lsvStudents->setHeaderLabels(ListHeadings);
    for (int col = 0; col < ListWidths.size(); ++col)
        lsvStudents->setColumnWidth(col, shell::TwipsToPixels(ListWidths.at(col)));
    // The student id is hidden from the user but stays in the item's text, where moving and saving
    // read it back.
    lsvStudents->setColumnHidden(ListStudentId, true);
    // One whole row is selected at a time, matching msgStudents_Delete, which removes a single
    // row. With editing off, the cells hold only what the code put there, so the ids and the
    // Shifted mark can be relied on when the grid is read back.
    msgStudents->setSelectionMode(QAbstractItemView::SingleSelection);
    msgStudents->setSelectionBehavior(QAbstractItemView::SelectRows);
    msgStudents->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *top = new QHBoxLayout;
    top->addWidget(lblShiftingDate);
    top->addWidget(dtpShiftingDate);
    top->addStretch();

    auto *source = new QGridLayout(Frame1);
    source->addWidget(lblLoadClass, 0, 0);
    source->addWidget(cboLoadClass, 0, 1);
    source->addWidget(lblLoadSemester, 1, 0);
    source->addWidget(cboLoadSemester, 1, 1);
    source->addWidget(chkCheckInverse, 2, 0, 1, 2);
    source->addWidget(lsvStudents, 3, 0, 1, 2);
    source->setColumnStretch(1, 1);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdMoveChecked);
    middle->addStretch();

    auto *destination = new QGridLayout;
    destination->addWidget(lblShiftClass, 0, 0);
    destination->addWidget(cboShiftClass, 0, 1);
    destination->addWidget(lblShiftSemester, 0, 2);
    destination->addWidget(cboShiftSemeseter, 0, 3);
    destination->addWidget(lblClassTeacher, 1, 0);
    destination->addWidget(cboClassTEacher, 1, 1);
    destination->addWidget(lblSemStart, 2, 0);
    destination->addWidget(dtpSemStart, 2, 1);
    destination->addWidget(lblSemEnd, 2, 2);
    destination->addWidget(dtpSemEnd, 2, 3);
    destination->addWidget(msgStudents, 3, 0, 1, 4);
    destination->setColumnStretch(1, 1);
    destination->setColumnStretch(3, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(Frame1, 1);
    body->addLayout(middle);
    body->addLayout(destination, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The order follows the work: date, source, ">>", destination, then the two buttons.
    shell::SetTabOrder({dtpShiftingDate, cboLoadClass, cboLoadSemester, chkCheckInverse, lsvStudents, cmdMoveChecked,
                        cboShiftClass, cboShiftSemeseter, cboClassTEacher, dtpSemStart, dtpSemEnd, msgStudents, cmdSave,
                        cmdClose});
    resize(shell::TwipsToPixels(15000), shell::TwipsToPixels(9100));
}

void frmClassShifting::connectControls()
{
    // Each of these signals also fires when code changes the control, not just the user. Code that
    // changes several of them in a row blocks the signals and then calls the handler once itself.
    connect(dtpShiftingDate, &QDateEdit::dateChanged, this, [this] { dtpShiftingDate_Change(); });
    connect(cboLoadClass, &QComboBox::currentIndexChanged, this, [this] { cboLoadClass_Click(); });
    connect(cboLoadSemester, &QComboBox::currentIndexChanged, this, [this] { cboLoadSemester_Click(); });
    connect(cboShiftClass, &QComboBox::currentIndexChanged, this, [this] { cboShiftClass_Click(); });
    connect(cboShiftSemeseter, &QComboBox::currentIndexChanged, this, [this] { cboShiftSemeseter_Click(); });
    // Unlike toggled, clicked is not emitted by setChecked, so resetting the box in emptyList does
    // not invert the ticks.
    connect(chkCheckInverse, &QCheckBox::clicked, this, [this] { chkCheckInverse_Click(); });
    connect(cmdMoveChecked, &QPushButton::clicked, this, [this] { cmdMoveChecked_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // The filter sees the grid's key presses before the grid does, which is how the Delete key
    // gets to msgStudents_Delete.
    msgStudents->installEventFilter(this);
}

// The open right is the dispatcher's to check, before the window is made.
void frmClassShifting::Form_Load()
{
    shell::StyleForm(this);
    // The grid gets its headings, widths and trailing blank row here, before any handler counts
    // its rows.
    emptyList();
    emptyGrid();
    const QDate working = shell::globalSettings().WorkingDate;
    const QDate first(working.year(), working.month(), 1);
    {
        // The signal is blocked and the handler called by hand below, so it runs exactly once.
        // Relying on the signal would fail when the box already shows that date, as Qt emits
        // dateChanged only on a real change.
        const QSignalBlocker quiet(dtpShiftingDate);
        dtpShiftingDate->setDate(first);
    }
    dtpShiftingDate_Change();
}

// ---- The source class semester -------------------------------------------------------------------

// A shift always starts on the first of a month; the source classes are those running then.
void frmClassShifting::dtpShiftingDate_Change()
{
    // Picking 17 May sets the box to 1 May; that change calls this method again with day 1, and
    // the inner call does the loading while the outer one returns. The inner call must not be
    // blocked, or the classes of the new month would not be read.
    const QDate date = dtpShiftingDate->date();
    if (date.day() != 1) {
        // Setting the first of the month runs this again.
        dtpShiftingDate->setDate(QDate(date.year(), date.month(), 1));
        return;
    }
    shell::RunUserAction(
        [&] {
            {
                const QSignalBlocker quiet(cboLoadClass);
                fill(cboLoadClass, classesRunningOn(shell::CompanyConnection(), date));
                // No class is preselected. The call below then finds no chosen id and clears the
                // semesters, the student list and the destination side, so nothing from the old
                // date remains.
                cboLoadClass->setCurrentIndex(-1);
            }
            cboLoadClass_Click();
        },
        ui::MsgExclamation);
}

void frmClassShifting::cboLoadClass_Click()
{
    shell::RunUserAction(
        [&] {
            {
                // Both boxes are emptied silently so that their handlers do not run while half of
                // the state is still old. The direct call to cboShiftClass_Click then sees no
                // destination class and clears the grid, the destination semesters and the
                // teachers in one pass.
                const QSignalBlocker quietClasses(cboShiftClass);
                const QSignalBlocker quietSemesters(cboLoadSemester);
                cboShiftClass->clear();
                cboLoadSemester->clear();
            }
            cboShiftClass_Click();
            emptyList();
            const qint64 classId = shell::ChosenId(cboLoadClass);
            if (classId <= 0)
                return;
            db::Connection &company = shell::CompanyConnection();
            {
                const QSignalBlocker quiet(cboLoadSemester);
                // The source offers the semesters given by MemberSemesters, while the destination
                // offers those of the course plan. The first one is selected at once and its
                // students are loaded by the call that follows.
                fill(cboLoadSemester, ClassSemesterQueries::MemberSemesters(company, classId));
                if (cboLoadSemester->count() > 0)
                    cboLoadSemester->setCurrentIndex(0);
            }
            cboLoadSemester_Click();
            // The setting on gives the shorter list: only the classes of the source's course.
            qint64 courseId = 0;
            // With the setting on and a source class of course 3, only the running classes of
            // course 3 are offered. With it off, courseId stays 0 and each running class is
            // offered, the source class included.
            if (shell::globalSettings().ShowAllClassesOnShifting)
                courseId =
                    company.scalar(QStringLiteral("SELECT CourseID FROM tblClassMaster WHERE ClassID = ?"), {classId})
                        .toLongLong();
            const QSignalBlocker quiet(cboShiftClass);
            // When the setting is on but the class has no course, the box gets an empty list.
            // Passing the 0 on to classesRunningOn would lift the restriction and offer the
            // classes of other courses too.
            fill(cboShiftClass,
                 shell::globalSettings().ShowAllClassesOnShifting && courseId <= 0
                     ? QList<shell::PickEntry>()
                     : classesRunningOn(company, dtpShiftingDate->date(), courseId));
            // The user has to choose the destination. The blocker above lasts to the end of the
            // action, so neither the filling nor this line runs the destination handler; the grid
            // was already emptied at the top.
            cboShiftClass->setCurrentIndex(-1);
        },
        ui::MsgInformation);
}

// The rows moved in from the list leave the grid with it: each row the shift logs must be a
// member of the source class semester the list shows.
void frmClassShifting::cboLoadSemester_Click()
{
    // Going from the bottom up keeps the numbers of the rows still to be visited valid after a
    // removal. The walk starts at rows() - 2 because the last row is the blank one: with two
    // members, two moved-in rows and the blank, rows() is 6 and rows 4 to 1 are tested.
    for (int row = msgStudents->rows() - 2; row >= 1; --row) {
        if (msgStudents->textMatrix(row, GridShifted) == Shifted)
            msgStudents->removeItem(row);
    }
    emptyList();
    const qint64 classId = shell::ChosenId(cboLoadClass);
    const qint64 semesterId = shell::ChosenId(cboLoadSemester);
    // Without a class or a semester the list simply stays empty, and no query is run.
    if (classId <= 0 || semesterId <= 0)
        return;
    shell::RunUserAction(
        [&] {
            const db::Recordset rows = currentMembers(shell::CompanyConnection(), classId, semesterId);
            for (int r = 0; r < rows.recordCount(); ++r) {
                const QString serial = QString::number(r + 1);
                const qint64 studentId = rows.value(r, QStringLiteral("StudentID")).toLongLong();
                // The texts must follow the order of ListHeadings, because later code reads them
                // by the List column constants. The running number goes into both the Sl No and
                // the RollNo column, and the ids pass through idText so that a null reads as 0.
                auto *item = new QTreeWidgetItem(QStringList{
                    serial, serial, rows.value(r, QStringLiteral("AdmissionNo")).toString(), StudentFullName(rows, r),
                    QString::number(studentId), idText(rows.value(r, QStringLiteral("FeesJoiningID"))),
                    idText(rows.value(r, QStringLiteral("SemesterID"))),
                    idText(rows.value(r, QStringLiteral("ClassTeacherID"))),
                    idText(rows.value(r, QStringLiteral("DefFeeID"))),
                    shell::DateText(rows.value(r, QStringLiteral("SemStartDate")).toDate()),
                    shell::DateText(rows.value(r, QStringLiteral("SemEndDate")).toDate())});
                item->setData(ListSlNo, Qt::UserRole, QString::number(studentId) + QStringLiteral("Key"));
                // Qt draws a check box on an item only once it has been given a check state, so
                // this line makes the row tickable as well as unticked.
                item->setCheckState(ListSlNo, Qt::Unchecked);
                lsvStudents->addTopLevelItem(item);
            }
        },
        ui::MsgExclamation);
}

void frmClassShifting::chkCheckInverse_Click()
{
    // Every click flips each row, whether the box itself ends up ticked or not. With rows 1 and 3
    // of four ticked, a click leaves 2 and 4 ticked, and the next one restores 1 and 3.
    for (int i = 0; i < lsvStudents->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lsvStudents->topLevelItem(i);
        item->setCheckState(ListSlNo, item->checkState(ListSlNo) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void frmClassShifting::emptyList()
{
    lsvStudents->clear();
    const QSignalBlocker quiet(chkCheckInverse);
    // A freshly loaded list has no ticks, so the box starts unticked along with it.
    chkCheckInverse->setChecked(false);
}

// ---- The destination class semester ----------------------------------------------------------------

void frmClassShifting::emptyGrid()
{
    const QSignalBlocker quiet(msgStudents);
    // Cutting the grid down to its heading row drops the old data rows, and the second call adds
    // one blank row. That blank last row is an invariant: new rows are inserted before it, and the
    // loops that look for removable rows stop short of it.
    msgStudents->setRows(1);
    msgStudents->setRows(2);
    msgStudents->setRowData(1, 0);
    msgStudents->setFormatString(GridHeading);
    msgStudents->setCols(int(GridWidths.size()));
    for (int col = 0; col < GridWidths.size(); ++col)
        msgStudents->setColWidth(col, shell::TwipsToPixels(GridWidths.at(col)));
    msgStudents->setCurrentIndex({});
}

void frmClassShifting::setDestinationBoxesEnabled(bool enabled)
{
    // Both boxes are switched off while cboShiftSemeseter_Click reads the destination and back on
    // afterwards, so the destination cannot be changed halfway through.
    cboShiftClass->setEnabled(enabled);
    cboShiftSemeseter->setEnabled(enabled);
}

void frmClassShifting::cboShiftClass_Click()
{
    // Rows already moved in are dropped too, since they were staged for the former destination.
    emptyGrid();
    {
        const QSignalBlocker quiet(cboShiftSemeseter);
        cboShiftSemeseter->clear();
    }
    const qint64 classId = shell::ChosenId(cboShiftClass);
    if (classId <= 0) {
        // The semester box was cleared with its signal blocked, so its handler is called here to
        // clear the teachers as well.
        cboShiftSemeseter_Click();
        return;
    }
    cboShiftSemeseter->setEnabled(false);
    shell::RunUserAction(
        [&] {
            {
                const QSignalBlocker quiet(cboShiftSemeseter);
                fill(cboShiftSemeseter, planSemesters(shell::CompanyConnection(), classId));
                // The first semester is selected with signals blocked, and the handler is then
                // called once by hand. It also runs when the class has no plan semesters, and then
                // leaves the grid empty and the teachers cleared.
                if (cboShiftSemeseter->count() > 0)
                    cboShiftSemeseter->setCurrentIndex(0);
            }
            cboShiftSemeseter->setEnabled(true);
            cboShiftSemeseter_Click();
        },
        ui::MsgExclamation);
    // The enabling inside the action is reached only when the semesters could be read; this one
    // does not depend on that, so the box does not stay locked after an error.
    cboShiftSemeseter->setEnabled(true);
}

// A destination class semester with members has its teacher and dates already; one without
// takes them from the user, preset to the class's dates.
void frmClassShifting::cboShiftSemeseter_Click()
{
    // This comes before the test of the ids, so the grid is emptied on every path, including the
    // one where no semester is chosen.
    emptyGrid();
    const qint64 classId = shell::ChosenId(cboShiftClass);
    const qint64 semesterId = shell::ChosenId(cboShiftSemeseter);
    if (classId <= 0 || semesterId <= 0) {
        cboClassTEacher->clear();
        return;
    }
    setDestinationBoxesEnabled(false);
    shell::RunUserAction(
        [&] {
            db::Connection &company = shell::CompanyConnection();
            fill(cboClassTEacher, ClassSemesterQueries::TeachingStaff(company));
            cboClassTEacher->setCurrentIndex(-1);
            const db::Recordset dates = company.query(
                QStringLiteral("SELECT StartDate, EndDate FROM tblClassMaster WHERE ClassID = ?"), {classId});
            // The fields are opened first because an earlier destination with members may have
            // locked them. They are locked again below if this one has members too.
            cboClassTEacher->setEnabled(true);
            dtpSemStart->setEnabled(true);
            dtpSemEnd->setEnabled(true);
            if (dates.recordCount() > 0) {
                dtpSemStart->setDate(dates.value(0, QStringLiteral("StartDate")).toDate());
                dtpSemEnd->setDate(dates.value(0, QStringLiteral("EndDate")).toDate());
            }
            const db::Recordset members = currentMembers(company, classId, semesterId);
            if (members.recordCount() > 0) {
                cboClassTEacher->setEnabled(false);
                dtpSemStart->setEnabled(false);
                dtpSemEnd->setEnabled(false);
                // The first member stands for the whole class semester. If that teacher is not in
                // the list of teaching staff, findData gives -1 and the box shows nobody.
                cboClassTEacher->setCurrentIndex(
                    cboClassTEacher->findData(members.value(0, QStringLiteral("ClassTeacherID")).toLongLong()));
                dtpSemStart->setDate(members.value(0, QStringLiteral("SemStartDate")).toDate());
                dtpSemEnd->setDate(members.value(0, QStringLiteral("SemEndDate")).toDate());
            }
            for (int r = 0; r < members.recordCount(); ++r) {
                // Inserting at rows() - 1 puts each member before the blank last row. In an empty
                // grid rows() is 2, so the first member lands in row 1, the second in row 2, and
                // the blank moves down to row 3.
                const int row = msgStudents->rows() - 1;
                msgStudents->addItem(
                    QStringList{QString::number(r + 1), idText(members.value(r, QStringLiteral("RollNUmber"))),
                                members.value(r, QStringLiteral("AdmissionNo")).toString(), StudentFullName(members, r),
                                idText(members.value(r, QStringLiteral("StudentID"))),
                                idText(members.value(r, QStringLiteral("FeesJoiningID")))}
                        .join(u'\t'),
                    row);
            }
        },
        ui::MsgExclamation);
    setDestinationBoxesEnabled(true);
}

// ---- Moving into the grid ----------------------------------------------------------------------

// Students already in the grid, present members or moved in before, are passed over, so a
// second ">>" adds nothing.
void frmClassShifting::cmdMoveChecked_Click()
{
    // The set is rebuilt from the grid on each click, so a student whose row was deleted can be
    // moved in again. The blank last row adds nothing because its id is not above 0.
    QSet<qint64> inGrid;
    for (int row = 1; row < msgStudents->rows(); ++row) {
        if (const qint64 id = shell::IdInCell(msgStudents, row, GridStudentId); id > 0)
            inGrid.insert(id);
    }
    // The source class is written into each moved row as its OldClassID. The save counts a row as
    // shiftable only when this is above 0.
    const QString sourceClass = QString::number(shell::ChosenId(cboLoadClass));
    for (int i = 0; i < lsvStudents->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lsvStudents->topLevelItem(i);
        const qint64 id = qint64(shell::NumberIn(item->text(ListStudentId)));
        // With students 101, 102 and 103 ticked and 102 already in the grid, just 101 and 103 are
        // added. The ticks and the list itself are left as they are.
        if (item->checkState(ListSlNo) != Qt::Checked || id <= 0 || inGrid.contains(id))
            continue;
        const int row = msgStudents->rows() - 1;
        msgStudents->addItem(QStringList{item->text(ListSlNo), item->text(ListRollNo), item->text(ListAdmissionNo),
                                         item->text(ListName), QString::number(id), item->text(ListFjId), Shifted,
                                         sourceClass}
                                 .join(u'\t'),
                             row);
        msgStudents->setRowData(row, id);
        // Recording the id at once also stops a student who appears twice in the list from being
        // added twice.
        inGrid.insert(id);
    }
}

// Only a moved-in row leaves the grid; the destination's present members stay.
void frmClassShifting::msgStudents_Delete()
{
    // The bounds leave out the heading row and the blank last row, which must remain for later
    // insertions. Nothing is written to the database; the row is only taken back from the staging.
    const int row = msgStudents->row();
    if (row < 1 || row >= msgStudents->rows() - 1 || msgStudents->textMatrix(row, GridShifted) != Shifted)
        return;
    msgStudents->removeItem(row);
}

// ---- The shift ---------------------------------------------------------------------------------

void frmClassShifting::refuseChoice(QComboBox *box)
{
    // The same message serves for a missing class and a missing semester, and the focus shows
    // which box is meant. A box that is disabled or hidden is not given the focus.
    ui::MsgBox(SelectClass, ui::MsgInformation);
    if (box->isEnabled() && box->isVisible())
        box->setFocus();
}

bool frmClassShifting::cmdSave_Click()
{
    // The checks run from right to contents to choices, and each one ends the save before the
    // database is touched. False means that nothing was shifted.
    if (!shell::CheckRight(shell::RightCreate, RightsKey))
        return false;
    bool anyShifted = false;
    for (int row = 1; row < msgStudents->rows(); ++row) {
        // Both conditions are needed: the mark shows that the row was moved in, and the old class
        // id shows where it came from. A grid holding only present members is refused here.
        if (msgStudents->textMatrix(row, GridShifted) == Shifted
            && shell::IdInCell(msgStudents, row, GridOldClassId) > 0)
            anyShifted = true;
    }
    if (!anyShifted) {
        ui::MsgBox(NoStudents, ui::MsgInformation);
        return false;
    }
    // The order decides which gap is reported first when several boxes are empty: the destination
    // class, its semester, then the source class and its semester.
    for (QComboBox *box : {cboShiftClass, cboShiftSemeseter, cboLoadClass, cboLoadSemester}) {
        if (shell::ChosenId(box) <= 0) {
            refuseChoice(box);
            return false;
        }
    }

    // The whole source list is passed on, ticked or not. The ticks mattered only to ">>"; from
    // here on the grid decides who is shifted, and the source rows supply the FJID and DefFeeID of
    // each student.
    QList<ClassShifting::SourceMember> source;
    for (int i = 0; i < lsvStudents->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lsvStudents->topLevelItem(i);
        source.append({.serial = int(shell::NumberIn(item->text(ListSlNo))),
                       .studentId = qint64(shell::NumberIn(item->text(ListStudentId))),
                       .fjId = qint64(shell::NumberIn(item->text(ListFjId))),
                       .defFeeId = qint64(shell::NumberIn(item->text(ListDefFeeId)))});
    }
    QList<ClassShifting::GridRow> grid;
    // The trailing blank row is read along with the rest, so StudentsToShift also receives an
    // entry without the Shifted mark.
    for (int row = 1; row < msgStudents->rows(); ++row)
        grid.append({.studentId = shell::IdInCell(msgStudents, row, GridStudentId),
                     .shifted = msgStudents->textMatrix(row, GridShifted),
                     .oldClassId = shell::IdInCell(msgStudents, row, GridOldClassId)});
    // The teacher and dates are taken from the boxes in both cases: typed by the user for an empty
    // destination, or copied from its first member when it already has students.
    const ClassShifting::ShiftRequest request{.sourceClassId = shell::ChosenId(cboLoadClass),
                                              .sourceSemesterId = shell::ChosenId(cboLoadSemester),
                                              .destClassId = shell::ChosenId(cboShiftClass),
                                              .destSemesterId = shell::ChosenId(cboShiftSemeseter),
                                              .shiftingDate = dtpShiftingDate->date(),
                                              .classTeacherId = shell::ChosenId(cboClassTEacher),
                                              .semStartDate = dtpSemStart->date(),
                                              .semEndDate = dtpSemEnd->date(),
                                              .students = ClassShifting::StudentsToShift(source, grid)};
    try {
        // The transaction lives inside the try block, so an exception destroys it before a handler
        // opens its message box. The commit comes last, so a failure within Shift never reaches it
        // and the students are shifted together or not at all.
        db::Transaction transaction(shell::CompanyConnection());
        ClassShifting::Shift(transaction, request);
        transaction.commit();
    } catch (const ClassShifting::ShiftRefused &refusal) {
        // A destination equal to the source is the user's choice to mend, not a fault of the data.
        ui::MsgBox(refusal.reason() == ClassShifting::ShiftRefused::Reason::DestinationIsSource
                       ? refusal.text()
                       : ClassShifting::FailureText(refusal.text(), false),
                   ui::MsgInformation);
        return false;
    } catch (const db::DbError &error) {
        // A lost connection or a read-only database says nothing about this shift, so the general
        // error display reports it without the FailureText wording.
        if (error.kind() == db::ErrorKind::ConnectionLost || error.kind() == db::ErrorKind::ReadOnly) {
            shell::ShowUserError(error, ui::MsgInformation);
            return false;
        }
        // The flag tells FailureText whether a unique key was violated, so that it can word that
        // case by itself.
        ui::MsgBox(ClassShifting::FailureText(shell::ErrorText(error), error.kind() == db::ErrorKind::UniqueViolation),
                   ui::MsgInformation);
        return false;
    } catch (const std::exception &error) {
        ui::MsgBox(ClassShifting::FailureText(shell::ErrorText(error), false), ui::MsgInformation);
        return false;
    }
    // The window stays open for the next shift, its lists empty.
    emptyList();
    emptyGrid();
    return true;
}

// ---- Keys --------------------------------------------------------------------------------------

bool frmClassShifting::windowKey(QKeyEvent *event)
{
    // Only the bare keys count, so Shift+F5 or Ctrl+Escape go on to the normal handling.
    if (event->modifiers() != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_F5) {
        // True is returned even when the button is disabled: the key is used up either way and is
        // not passed on to the base class.
        if (cmdSave->isEnabled())
            cmdSave_Click();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        if (cmdClose->isEnabled())
            close();
        return true;
    }
    return false;
}

void frmClassShifting::keyPressEvent(QKeyEvent *event)
{
    // Keys arrive here when the focused control has not used them itself, so F5 and Escape work
    // from most places in the window.
    if (windowKey(event))
        return;
    QWidget::keyPressEvent(event);
}

bool frmClassShifting::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == msgStudents && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning true keeps the grid from handling Delete a second time. Other keys, and Delete
        // with a modifier, pass through to the grid unchanged. The cast is valid because the event
        // type was tested first.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            msgStudents_Delete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void registerClassShiftingWindow()
{
    // The factory creates the window without a parent, so its lifetime is left to the code that
    // asks for it.
    shell::registerWindow(
        QString::fromLatin1(shell::WindowClassShifting), [] { return new frmClassShifting; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::students
