/*
 * Turns a choice of classes into weekly timetables and shows them by class or by teacher, storing
 * only the choice and its two figures. A change of the selection copies the chosen ids to
 * m_classIds, reads their subjects, runs TimeTable::Generate and redraws both views from that one
 * result. Loading an entry takes the same path, so the class list must be filled and the number
 * boxes set before the selection is acted on. In each view tab and page numbers run in step,
 * number 0 being the summary page.
 */
#include "frmTimeTable.h"

#include "fees/FeeVoucherType.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "students/StudentPickList.h"

#include <QFormLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tavrin::academics {

using fees::TakeVoucherType;
using shell::Named;

namespace {

// The voucher type and parent the window starts with; openVoucherType falls back to it when the
// type taken brings no parent.
constexpr qint64 TimeTableKind = 31;

// The resources: a heading row, then one row per class subject. The ids are kept out of sight.
const QString ResourcesHeading = QStringLiteral("SlNo  |<ClassName |<ClassID |<Teacher      |<TeacherID |<Subject "
                                                "|<SubjectID|<PeriodsInAWeek  |ClassTeacherID|>BalancePeriods ");
// These numbers follow the order of the fields in ResourcesHeading and ResourceWidths. A column
// added or moved there must be renumbered here, as drawResources writes by these numbers alone.
constexpr int ResSlNo = 0;
constexpr int ResClassName = 1;
constexpr int ResClassId = 2;
constexpr int ResTeacher = 3;
constexpr int ResTeacherId = 4;
constexpr int ResSubject = 5;
constexpr int ResSubjectId = 6;
constexpr int ResPeriods = 7;
constexpr int ResClassTeacherId = 8;
constexpr int ResBalance = 9;
// Designed in twips; 0 hides.
const QList<double> ResourceWidths{500, 1500, 0, 1000, 0, 1500, 0, 1000, 0};

// drawTeacherView fills these columns by the plain numbers 0 to 4, so a change of order here needs
// the same change there.
const QString SummaryHeading = QStringLiteral("Sl No  |<TeacherCode   |<Periods   |Maximum |Leisure");

// A week: the period column, then Monday to Sunday; only the days of the week are shown.
const QString WeekHeading = QStringLiteral("Period SLNo   |Monday      |TuesDay     |WednesDay    |Thursday   "
                                           "|Friday    |Saturday      |Sunday      ");
// The number of day columns in WeekHeading; newWeekGrid neither fills nor sizes a column beyond
// it.
constexpr int WeekDays = 7;
constexpr double DayWidthTwips = 1200;

constexpr int MostDays = 7;
const QString UsualDays = QStringLiteral("5");
const QString UsualPeriods = QStringLiteral("7");
constexpr int NumberLength = 2;

// The teacher of a cell, beside its text.
constexpr int TeacherRole = Qt::UserRole;

const QString DeleteQuestion = QStringLiteral("Are You Sure to delete this time table.");
const QString NotLoaded = QStringLiteral("The time table could not be loaded correctly. Please try again.");

// Callers block the tab bar's signals first: removing tabs moves the current one, and each move
// would otherwise turn the page stack too.
void clearTabs(QTabBar *tabs)
{
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
}

// Every page but the first ("General") goes, with its grid.
void dropPages(QStackedWidget *pages, QList<ui::FlexGrid *> &grids)
{
    // The first page is never in this list, which is why it survives.
    for (ui::FlexGrid *grid : grids) {
        // removeWidget only takes the page out of the stack, which stays its parent, so the grid
        // must be deleted as well or old grids would pile up with each generation.
        pages->removeWidget(grid);
        delete grid;
    }
    grids.clear();
}

} // namespace

// Members are built in the order the class declares them, not in the order written here, so
// fraResources must be declared before the boxes, labels and grid that take it as their parent.
frmTimeTable::frmTimeTable(QWidget *parent)
    : RecordWindow(Options{.escCloses = true, .refusesMissingRecord = true}, parent)
    , lstClass(Named(new QListWidget(this), "lstClass"))
    , fraResources(Named(new QGroupBox(QStringLiteral("Resources"), this), "fraResources"))
    , txtDays(Named(new QLineEdit(UsualDays, fraResources), "txtDays"))
    , txtPeriods(Named(new QLineEdit(UsualPeriods, fraResources), "txtPeriods"))
    , lblSubjectPeriods(Named(new QLabel(QStringLiteral("0"), fraResources), "lblSubjectPeriods"))
    , lblTeacher(Named(new QLabel(QStringLiteral("0"), fraResources), "lblTeacher"))
    , msgResources(Named(new ui::FlexGrid(fraResources), "msgResources"))
    , optClassWise(Named(new QRadioButton(QStringLiteral("Class"), this), "optClassWise"))
    , optTeacher(Named(new QRadioButton(QStringLiteral("Teacher"), this), "optTeacher"))
    , sstMain(Named(new QTabBar(this), "sstMain"))
    , sstTeacher(Named(new QTabBar(this), "sstTeacher"))
    , msgTeacher(Named(new ui::FlexGrid(this), "msgTeacher"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdcancel(shell::NamedButton(this, "cmdcancel", QStringLiteral("Delete [F7]")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
    , cmdPrint1(shell::NamedButton(this, "cmdPrint1", QStringLiteral(" &Print [F6]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
{
    setObjectName(QString::fromLatin1(shell::WindowTimeTable));
    // Stands until openVoucherType puts the requested type's settings in its place.
    m_settings.VchTypeID = TimeTableKind;
    m_settings.ParentID = TimeTableKind;
    buildControls();
    shell::StyleForm(this);
    // Connected only after the controls are built, so checking optClassWise in buildControls calls
    // nothing; showView is therefore called by hand at the end.
    connectControls();
    // An empty choice draws empty views with summaries of 0.
    drawResources({}, {});
    drawClassView({});
    drawTeacherView({});
    showView();
}

// ---- Building ------------------------------------------------------------------------------

void frmTimeTable::buildControls()
{
    setWindowTitle(QStringLiteral("Time Table"));
    lstClass->setSelectionMode(QAbstractItemView::MultiSelection);
    // Two digits allow at most 99 in either box; daysChanged holds the days to a lower limit.
    for (QLineEdit *box : {txtDays, txtPeriods}) {
        shell::InstallNumericFilter(box, true);
        box->setMaxLength(NumberLength);
    }

    auto *figures = new QFormLayout;
    Named(shell::AddFormRow(figures, QStringLiteral("Total Days/ Week:"), txtDays), "lblDays");
    Named(shell::AddFormRow(figures, QStringLiteral("Periods / Day:"), txtPeriods), "lblPeriods");
    Named(shell::AddFormRow(figures, QStringLiteral("Periods / Week:"), lblSubjectPeriods), "lblSubjectPeriodsCaption");
    Named(shell::AddFormRow(figures, QStringLiteral("Teacher / Periods:"), lblTeacher), "lblTeacherCaption");
    auto *resources = new QVBoxLayout(fraResources);
    resources->addLayout(figures);
    resources->addWidget(msgResources, 1);
    msgResources->setFormatString(ResourcesHeading);
    // ResourceWidths has nine entries for ten columns, so the loop stops before ResBalance and
    // leaves that column's width alone.
    for (int col = 0; col < ResourceWidths.size(); ++col)
        msgResources->setColWidth(col, shell::TwipsToPixels(ResourceWidths.at(col)));
    msgTeacher->setFormatString(SummaryHeading);

    // The summary goes in first to be page 0, matching the "General" tab. Adding it to the stack
    // also makes the stack its parent in place of the window.
    m_classPages = Named(new QStackedWidget(this), "stkClass");
    m_classPages->addWidget(fraResources);
    m_teacherPages = Named(new QStackedWidget(this), "stkTeacher");
    m_teacherPages->addWidget(msgTeacher);

    m_classView = Named(new QWidget(this), "fraClassView");
    auto *classView = new QVBoxLayout(m_classView);
    classView->setContentsMargins(0, 0, 0, 0);
    classView->addWidget(sstMain);
    classView->addWidget(m_classPages, 1);
    m_teacherView = Named(new QWidget(this), "fraTeacherView");
    auto *teacherView = new QVBoxLayout(m_teacherView);
    teacherView->setContentsMargins(0, 0, 0, 0);
    teacherView->addWidget(sstTeacher);
    teacherView->addWidget(m_teacherPages, 1);

    auto *options = new QHBoxLayout;
    options->addWidget(optClassWise);
    options->addWidget(optTeacher);
    options->addStretch();
    // Both option buttons share the window as parent, so Qt keeps them exclusive: checking one
    // unchecks the other.
    optClassWise->setChecked(true);

    auto *views = new QVBoxLayout;
    views->addLayout(options);
    views->addWidget(m_classView, 1);
    views->addWidget(m_teacherView, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(lstClass);
    body->addLayout(views, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {cmdSave, cmdcancel, cmdREfresh, cmdPrint1, CmdOptions, cmdClose})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    shell::SetTabOrder({lstClass, txtDays, txtPeriods, msgResources, optClassWise, optTeacher, msgTeacher, cmdSave,
                        cmdcancel, cmdREfresh, cmdPrint1, CmdOptions, cmdClose});
    // cmdSave is given to RecordWindow here and gets no connection of its own in connectControls.
    setSaveButton(cmdSave);
}

void frmTimeTable::connectControls()
{
    connect(lstClass, &QListWidget::itemSelectionChanged, this, [this] { classChoiceChanged(); });
    connect(txtDays, &QLineEdit::textChanged, this, [this] { daysChanged(); });
    connect(txtPeriods, &QLineEdit::textChanged, this, [this] { daysChanged(); });
    // One connection serves both buttons, since choosing optTeacher also toggles optClassWise.
    connect(optClassWise, &QRadioButton::toggled, this, [this] { showView(); });
    // The tab number is used directly as the page number. Qt reports -1 when no tab is left, which
    // names no page.
    connect(sstMain, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_classPages->setCurrentIndex(index);
    });
    connect(sstTeacher, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_teacherPages->setCurrentIndex(index);
    });
    connect(cmdcancel, &QPushButton::clicked, this, [this] { cmdcancel_Click(); });
    connect(cmdREfresh, &QPushButton::clicked, this, [this] { cmdREfresh_Click(); });
    // Print has never printed anything here; the button stays for the users who look for it.
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // The type is read at the click, not when connecting, so the options opened are those of the
    // type loaded last.
    connect(CmdOptions, &QPushButton::clicked, this,
            [this] { shell::RunUserAction([this] { fees::OpenVoucherTypeOptions(m_settings.VchTypeID); }); });
}

// ---- Loading -------------------------------------------------------------------------------

bool frmTimeTable::loadVoucher(const VoucherLoad &request)
{
    // A failure while opening, such as a database error, is shown to the user and becomes a plain
    // false; no std::exception from openVoucherType reaches the caller.
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

bool frmTimeTable::openVoucherType(const VoucherLoad &request)
{
    const QString rightsKey = TakeVoucherType(shell::CompanyConnection(), request, m_settings);
    // Must follow TakeVoucherType, which is handed m_settings to fill and may leave the parent at
    // 0.
    if (m_settings.ParentID <= 0)
        m_settings.ParentID = TimeTableKind;
    if (!openForVoucherType(m_settings.VchType, rightsKey, nullptr))
        return false;
    // loadEntry can only select rows that are already in the list, so the classes are read before
    // LoadWindow.
    refreshClasses();
    if (!request.editMode)
        return RecordWindow::LoadWindow(0, false);
    return RecordWindow::LoadWindow(request.refID, true);
}

// A new entry keeps its periods and days and the grids of the last generation: the user goes
// on with the next choice of classes.
void frmTimeTable::clearEntry()
{
    // Rebuilding the list also drops the selection and empties m_classIds, so the next entry
    // starts with no class chosen.
    refreshClasses();
    if (shell::CanTakeFocus(lstClass))
        lstClass->setFocus();
}

bool frmTimeTable::loadEntry(qint64 refID)
{
    // Looked up by type and number together, since the same number can exist under another type.
    const std::optional<TimeTable::Stored> stored = TimeTable::ReadTimeTable(shell::CompanyConnection(),
                                                                             m_settings.VchTypeID, refID);
    // Delete is offered only for a timetable that was found; F7 tests this same state.
    cmdcancel->setEnabled(stored.has_value());
    if (!stored)
        return false;
    // The boxes come before the selection because generate reads its figures from them. Setting
    // the days also runs daysChanged, so a stored 9 would show, and be used, as 5.
    txtPeriods->setText(QString::number(stored->periodsPerDay));
    txtDays->setText(QString::number(stored->daysPerWeek));
    {
        // One generation for the whole choice, not one per class.
        const QSignalBlocker quiet(lstClass);
        // Every row is set either way, which also clears an earlier selection. A stored id whose
        // class is not in the list selects nothing, and so is missing from m_classIds as well.
        const QSet<qint64> chosen(stored->classIds.cbegin(), stored->classIds.cend());
        for (int i = 0; i < lstClass->count(); ++i) {
            QListWidgetItem *item = lstClass->item(i);
            item->setSelected(chosen.contains(item->data(Qt::UserRole).toLongLong()));
        }
    }
    // The blocked signal did not do this, so it is called by hand, once the whole choice stands.
    classChoiceChanged();
    return true;
}

void frmTimeTable::refreshClasses()
{
    // Read before the list is cleared: if the query throws, the old list and choice are still
    // whole.
    const QList<shell::PickEntry> classes = students::StudentPickList::ClassList(shell::CompanyConnection());
    // Clearing a list with selected rows could otherwise signal a change of choice and generate
    // for no class, wiping the grids that clearEntry means to keep.
    const QSignalBlocker quiet(lstClass);
    lstClass->clear();
    for (const shell::PickEntry &entry : classes) {
        auto *item = new QListWidgetItem(entry.text, lstClass);
        item->setData(Qt::UserRole, entry.id);
    }
    // With the signal blocked nothing else would empty this, and validate and saveEntry would go
    // on using classes no longer selected.
    m_classIds.clear();
}

void frmTimeTable::cmdREfresh_Click()
{
    shell::RunUserAction([this] { refreshClasses(); });
}

// ---- Generating and drawing ----------------------------------------------------------------

QList<TimeTable::ChosenClass> frmTimeTable::chosenClasses() const
{
    // Classes come in list order, not in the order they were clicked, and this becomes the order
    // of the class tabs.
    QList<TimeTable::ChosenClass> chosen;
    for (int i = 0; i < lstClass->count(); ++i) {
        const QListWidgetItem *item = lstClass->item(i);
        if (item->isSelected())
            chosen.append({item->data(Qt::UserRole).toLongLong(), item->text()});
    }
    return chosen;
}

void frmTimeTable::classChoiceChanged()
{
    // Kept equal to the selection, as this list is what validate checks and saveEntry writes. It
    // is filled before generate, which reads the subjects by it.
    m_classIds.clear();
    for (const TimeTable::ChosenClass &chosen : chosenClasses())
        m_classIds.append(chosen.classId);
    shell::RunUserAction([this] { generate(); });
}

void frmTimeTable::generate()
{
    const shell::WaitCursor wait;
    const QList<TimeTable::ChosenClass> classes = chosenClasses();
    QList<TimeTable::ClassSubject> subjects;
    // An empty choice asks nothing of the database but still goes through Generate and the
    // drawing, so the views of the previous choice are emptied.
    if (!m_classIds.isEmpty())
        subjects = TimeTable::ReadClassSubjects(shell::CompanyConnection(), m_classIds);
    // Drawing starts only after the read and the generation have succeeded, so an exception from
    // either leaves the previous views as they were.
    const TimeTable::Generation generation = TimeTable::Generate(classes, subjects, periodsPerDay(), daysPerWeek());
    drawResources(subjects, generation);
    drawClassView(generation);
    drawTeacherView(generation);
    showView();
}

void frmTimeTable::drawResources(const QList<TimeTable::ClassSubject> &subjects,
                                 const TimeTable::Generation &generation)
{
    const QSignalBlocker quiet(msgResources);
    // Cut back to the heading before growing again: the loop below sets colours but never removes
    // one, so a reused row could keep the red or green of an earlier choice.
    msgResources->setRows(1);
    msgResources->setRows(1 + int(subjects.size()));
    for (int i = 0; i < subjects.size(); ++i) {
        const TimeTable::ClassSubject &subject = subjects.at(i);
        const int row = 1 + i;
        // Balances stand in the order of the subjects. A class teacher's subject of 7 periods in a
        // 5-day week takes the first period of each day, 5 in all, and shows a balance of 2 in
        // red.
        const int balance = i < generation.balances.size() ? generation.balances.at(i) : subject.periodsInAWeek;
        msgResources->setTextMatrix(row, ResSlNo, QString::number(i + 1));
        msgResources->setTextMatrix(row, ResClassName, subject.className);
        msgResources->setTextMatrix(row, ResClassId, QString::number(subject.classId));
        msgResources->setTextMatrix(row, ResTeacher, subject.teacherCode);
        msgResources->setTextMatrix(row, ResTeacherId, QString::number(subject.teacherId));
        msgResources->setTextMatrix(row, ResSubject, subject.subjectName);
        msgResources->setTextMatrix(row, ResSubjectId, QString::number(subject.subjectId));
        msgResources->setTextMatrix(row, ResPeriods, QString::number(subject.periodsInAWeek));
        msgResources->setTextMatrix(row, ResClassTeacherId,
                                    subject.classTeacherId > 0 ? QString::number(subject.classTeacherId) : QString());
        msgResources->setTextMatrix(row, ResBalance, QString::number(balance));
        // Compares with the teacher of the class rather than with classTeacherId, so each subject
        // he teaches in his own class turns green, not just the one marked as the class teacher's.
        if (subject.teacherOfClass > 0 && subject.teacherOfClass == subject.teacherId)
            msgResources->setCellBackColor(row, ResTeacher, Qt::green);
        if (balance > 0)
            msgResources->setCellBackColor(row, ResBalance, Qt::red);
    }
    lblSubjectPeriods->setText(QString::number(generation.periodsPerWeek));
    // With 4 teachers and 7 periods a day this shows 4 * 6 * 7 = 168.
    lblTeacher->setText(QString::number(generation.teacherPeriods));
}

// Builds one week for either view. The parent passed in is the page stack, and the caller must
// also add the grid to its list, or dropPages will not find it at the next generation.
ui::FlexGrid *frmTimeTable::newWeekGrid(QWidget *parent, const QString &name, const TimeTable::Grid &grid)
{
    auto *week = Named(new ui::FlexGrid(parent), name);
    week->setFormatString(WeekHeading);
    week->setFixedCols(1);
    const int periods = periodsPerDay();
    // Generate takes the days as they come, but the grid has only seven day columns to write to.
    const int days = qMin(daysPerWeek(), WeekDays);
    week->setRows(1 + qMax(periods, 0));
    // Unused days stay as columns of width 0, so a day keeps its column number whatever the length
    // of the week: for 5 days, columns 6 and 7 are hidden.
    for (int day = 1; day <= WeekDays; ++day)
        week->setColWidth(day, day <= days ? shell::TwipsToPixels(DayWidthTwips) : 0);
    for (int period = 0; period < periods; ++period) {
        const int row = 1 + period;
        week->setTextMatrix(row, 0, QStringLiteral("Period ") + QString::number(period + 1));
        if (period >= grid.cells.size())
            continue;
        // Row 0 and column 0 hold the headings, so cells[2][4] lands in row 3, column 5: "Period
        // 3" on Friday.
        const QList<TimeTable::Cell> &cells = grid.cells.at(period);
        for (int day = 0; day < qMin(days, int(cells.size())); ++day) {
            const TimeTable::Cell &cell = cells.at(day);
            if (cell.isEmpty())
                continue;
            week->setTextMatrix(row, 1 + day, cell.text);
            // The text holds only the first five characters of the teacher code, too little to
            // tell teachers apart for certain, so the id goes along with it.
            week->setCellData(row, 1 + day, TeacherRole, cell.teacherId);
        }
    }
    return week;
}

void frmTimeTable::drawClassView(const TimeTable::Generation &generation)
{
    const QSignalBlocker quietTabs(sstMain);
    clearTabs(sstMain);
    // The old grids go before new ones are added; otherwise the new pages would land behind them
    // and no longer match their tabs.
    dropPages(m_classPages, m_classGrids);
    sstMain->addTab(QStringLiteral("General"));
    for (int k = 0; k < generation.classGrids.size(); ++k) {
        const TimeTable::Grid &grid = generation.classGrids.at(k);
        sstMain->addTab(grid.caption);
        // Numbered from 1, so msgClass1 is the grid of tab 1 and page 1.
        ui::FlexGrid *week = newWeekGrid(m_classPages, QStringLiteral("msgClass%1").arg(k + 1), grid);
        m_classPages->addWidget(week);
        m_classGrids.append(week);
    }
    // The tab bar is still blocked here, so the page has to be set as well; the tab change alone
    // would not turn it.
    sstMain->setCurrentIndex(0);
    m_classPages->setCurrentIndex(0);
}

void frmTimeTable::drawTeacherView(const TimeTable::Generation &generation)
{
    {
        const QSignalBlocker quiet(msgTeacher);
        // Emptied to the heading first so that nothing of the previous teachers remains in the
        // rows.
        msgTeacher->setRows(1);
        msgTeacher->setRows(1 + int(generation.teachers.size()));
        for (int i = 0; i < generation.teachers.size(); ++i) {
            const TimeTable::TeacherLoad &teacher = generation.teachers.at(i);
            const int row = 1 + i;
            msgTeacher->setTextMatrix(row, 0, QString::number(i + 1));
            msgTeacher->setTextMatrix(row, 1, teacher.teacherCode);
            msgTeacher->setTextMatrix(row, 2, QString::number(teacher.periods));
            msgTeacher->setTextMatrix(row, 3, QString::number(teacher.maximum));
            // Can be negative: 40 periods against a maximum of 7 * 5 = 35 shows -5.
            msgTeacher->setTextMatrix(row, 4, QString::number(teacher.leisure));
            // The teacher's id stays with the row, since the summary has no column for it.
            msgTeacher->setRowData(row, teacher.teacherId);
        }
    }
    const QSignalBlocker quietTabs(sstTeacher);
    clearTabs(sstTeacher);
    // Each view has its own list of grids, so dropping these leaves the class pages alone.
    dropPages(m_teacherPages, m_teacherGrids);
    sstTeacher->addTab(QStringLiteral("General"));
    for (int k = 0; k < generation.teacherGrids.size(); ++k) {
        const TimeTable::Grid &grid = generation.teacherGrids.at(k);
        sstTeacher->addTab(grid.caption);
        ui::FlexGrid *week = newWeekGrid(m_teacherPages, QStringLiteral("msgTeacher%1").arg(k + 1), grid);
        m_teacherPages->addWidget(week);
        m_teacherGrids.append(week);
    }
    sstTeacher->setCurrentIndex(0);
    m_teacherPages->setCurrentIndex(0);
}

void frmTimeTable::showView()
{
    const bool byClass = optClassWise->isChecked();
    m_classView->setVisible(byClass);
    m_teacherView->setVisible(!byClass);
    // The teacher view opens on its summary whenever it is shown. The signal is not blocked here,
    // so the connected handler turns the page along with the tab.
    if (!byClass)
        sstTeacher->setCurrentIndex(0);
}

void frmTimeTable::daysChanged()
{
    // An 8 is replaced by 5, the usual week, not by 7. Setting the text calls this method again,
    // and that call ends at once because 5 is within the limit. Nothing is redrawn here; the new
    // figures are used by the next generation.
    if (txtDays->text().toInt() > MostDays)
        txtDays->setText(UsualDays);
}

int frmTimeTable::periodsPerDay() const
{
    // An empty box gives 0, for which Generate makes grids without cells and validate refuses the
    // save.
    return txtPeriods->text().trimmed().toInt();
}

int frmTimeTable::daysPerWeek() const
{
    return txtDays->text().trimmed().toInt();
}

// ---- Saving --------------------------------------------------------------------------------

bool frmTimeTable::validate()
{
    // Returns false in every case, so a check can show its message, move the focus and refuse in a
    // single return.
    const auto refuse = [](const QString &message, QWidget *field) {
        ui::MsgBox(message, ui::MsgExclamation);
        if (shell::CanTakeFocus(field))
            field->setFocus();
        return false;
    };
    if (periodsPerDay() <= 0)
        return refuse(QStringLiteral("Please enetr periods to continue."), txtPeriods);
    if (daysPerWeek() <= 0)
        return refuse(QStringLiteral("Please enter days per week."), txtDays);
    // Tests the ids rather than the list; after a refresh they are empty, so the classes must be
    // chosen again before a save.
    if (m_classIds.isEmpty())
        return refuse(QStringLiteral("Please select a class to continue."), lstClass);
    return true;
}

void frmTimeTable::saveEntry(db::Transaction &transaction)
{
    TimeTable::Stored timeTable;
    timeTable.vchtypeId = m_settings.VchTypeID;
    // An id of 0 makes SaveTimeTable take the type's next number; one above 0 replaces the
    // timetable stored under it.
    timeTable.timeTableId = RecordId();
    // The ids and the two figures below are enough to generate the grids again, so no cell is
    // written.
    timeTable.classIds = m_classIds;
    timeTable.periodsPerDay = periodsPerDay();
    timeTable.daysPerWeek = daysPerWeek();
    TimeTable::SaveTimeTable(transaction, timeTable);
}

void frmTimeTable::afterSave(bool wasNew)
{
    // A new timetable leaves the window open for the next one; an edited one ends with its save.
    if (wasNew)
        startNewEntry();
    else
        close();
}

QWidget *frmTimeTable::keyField() const
{
    return lstClass;
}

// ---- Deleting ------------------------------------------------------------------------------

void frmTimeTable::cmdcancel_Click()
{
    // This is the Delete button, also reached by F7. The right is checked before the question is
    // asked, and a user without it has the window closed.
    if (!shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID))) {
        close();
        return;
    }
    if (ui::MsgBox(DeleteQuestion, ui::MsgYesNo + ui::MsgQuestion) != ui::MsgResult::Yes)
        return;
    // Only a loaded timetable has a row to delete, so a new entry stops here with a message even
    // after a Yes.
    if (!EditMode() || RecordId() == 0) {
        ui::MsgBox(NotLoaded, ui::MsgInformation);
        close();
        return;
    }
    RecordWindow::DeleteEntry();
}

void frmTimeTable::deleteEntry(db::Transaction &transaction)
{
    // Type and number together name the row: deleting number 3 of this type leaves number 3 of
    // another in place.
    TimeTable::DeleteTimeTable(transaction, m_settings.VchTypeID, RecordId());
}

// ---- Events --------------------------------------------------------------------------------

void frmTimeTable::keyPressEvent(QKeyEvent *event)
{
    // Only the bare keys are taken here; F7 or F8 with Shift, Ctrl or Alt goes on to RecordWindow.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F7:
            if (cmdcancel->isEnabled())
                cmdcancel_Click();
            // Returns even when the button is disabled, so RecordWindow never sees a bare F7; F8
            // below works the same way.
            return;
        case Qt::Key_F8:
            if (cmdREfresh->isEnabled())
                cmdREfresh_Click();
            return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

// ---- Registration --------------------------------------------------------------------------

void registerTimeTableWindow()
{
    // Registered under the same name that the constructor gives the window as its object name, so
    // the two must change together.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowTimeTable), [] { return new frmTimeTable; }, shell::WindowInstance::Shared);
}

} // namespace tavrin::academics
