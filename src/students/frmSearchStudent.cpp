/*
 * Builds the student search window, turns its ticked criteria into a StudentSearch query and opens
 * a found student in the admission window. The constructor pairs tick boxes with fields and wires
 * the signals; loadReport() then greys the fields and fills the lists. A search starts from
 * cmdSearch or F5: cmdSearch_Click() checks the right, has criteria() read the ticked fields and
 * rebuilds lsvSearch. Each result row carries its student id in a key under Qt::UserRole, which
 * OpenStudent() reads back on a double click or Enter. Course and Class exclude each other and
 * share one semester list.
 */
#include "frmSearchStudent.h"

#include "Courses.h"
#include "StudentPickList.h"
#include "StudentSearch.h"

#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::students {

namespace {

using StudentSearch::ValueColumn;

const QString RightsKey = QStringLiteral("Search Student");
const QString NotFound = QStringLiteral(" Search Result Not Found");
const QString ExportTitle = QStringLiteral("Student Search");
// The export's period: the zero date at both ends, as the search has no period.
const QDate ZeroDate(1899, 12, 30);
// The result columns' width: 2000 twips.
constexpr int ColumnWidth = 2000 / 15;

QLineEdit *textField(QWidget *parent, const char *name)
{
    return shell::Named(new QLineEdit(parent), name);
}

// A part of a value may be typed as well as a value chosen.
QComboBox *valueCombo(QWidget *parent, const char *name)
{
    auto *combo = shell::Named(new QComboBox(parent), name);
    combo->setEditable(true);
    // Text typed to search by must not join the choices when Enter is pressed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Not editable, unlike valueCombo(): the search needs the id stored with an entry, and typed text
// has none.
QComboBox *listCombo(QWidget *parent, const char *name)
{
    return shell::Named(new QComboBox(parent), name);
}

// Without a selection every later lookup of the chosen item starts from the first one, as a
// filled list leaves it.
void fill(QComboBox *combo, const QList<shell::PickEntry> &entries)
{
    // On cboClass, clearing and filling can change the current index and so run classChosen().
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

// A ticked box with an empty field still gives a value, the empty string; only an unticked box
// gives nullopt, which leaves the criterion out.
std::optional<QString> textIf(const QCheckBox *box, const QString &text)
{
    return box->isChecked() ? std::optional<QString>(text) : std::nullopt;
}

// Takes the id back out of a row key made in cmdSearch_Click(): "57Key3" gives 57. Text that does
// not start with a number before "Key" gives 0.
qint64 studentOfKey(const QString &key)
{
    return key.section(QStringLiteral("Key"), 0, 0).toLongLong();
}

// The C locale keeps the month names English whatever the system language, as in 05-Mar-2010. An
// invalid date, such as a missing date of birth, shows as an empty cell.
QString shownDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")) : QString();
}

} // namespace

frmSearchStudent::frmSearchStudent(QWidget *parent)
    : ReportWindow({.escCloses = true, .area = Area::Whole}, parent)
    , chkAdmissionNo(shell::Named(new QCheckBox(QStringLiteral("AdmissionNo"), this), "chkAdmissionNo"))
    , txtAdmissionNo(textField(this, "txtAdmissionNo"))
    , chkStudentName(shell::Named(new QCheckBox(QStringLiteral("StudentName"), this), "chkStudentName"))
    , txtStudentName(textField(this, "txtStudentName"))
    , chkAddress(shell::Named(new QCheckBox(QStringLiteral("Address"), this), "chkAddress"))
    , txtAddress(textField(this, "txtAddress"))
    , chkPhoneNo(shell::Named(new QCheckBox(QStringLiteral("PhoneNo"), this), "chkPhoneNo"))
    , txtPhoneNo(textField(this, "txtPhoneNo"))
    , chkArea(shell::Named(new QCheckBox(QStringLiteral("Area"), this), "chkArea"))
    , cboArea(valueCombo(this, "cboArea"))
    , chkReservationClass(shell::Named(new QCheckBox(QStringLiteral("ReservationClass"), this), "chkReservationClass"))
    , cboReservationClass(valueCombo(this, "cboReservationClass"))
    , chkCast(shell::Named(new QCheckBox(QStringLiteral("Cast"), this), "chkCast"))
    , cboCast(valueCombo(this, "cboCast"))
    , chkReligion(shell::Named(new QCheckBox(QStringLiteral("Religion"), this), "chkReligion"))
    , cboReligion(valueCombo(this, "cboReligion"))
    , chkFirstLanguage(shell::Named(new QCheckBox(QStringLiteral("FirstLanguage"), this), "chkFirstLanguage"))
    , cboFirstLanguage(valueCombo(this, "cboFirstLanguage"))
    , chkSecondLanguage(shell::Named(new QCheckBox(QStringLiteral("SecondLanguage"), this), "chkSecondLanguage"))
    , cboSecondLanguage(valueCombo(this, "cboSecondLanguage"))
    , chkCourse(shell::Named(new QCheckBox(QStringLiteral("Course"), this), "chkCourse"))
    , cboCourse(listCombo(this, "cboCourse"))
    , chkClass(shell::Named(new QCheckBox(QStringLiteral("Class"), this), "chkClass"))
    , cboClass(listCombo(this, "cboClass"))
    , chkDivision(shell::Named(new QCheckBox(QStringLiteral("Semester"), this), "chkDivision"))
    , cboDivision(listCombo(this, "cboDivision"))
    , chkNationality(shell::Named(new QCheckBox(QStringLiteral("Nationality"), this), "chkNationality"))
    , cboNationality(valueCombo(this, "cboNationality"))
    , lsvSearch(shell::Named(new QTreeWidget(this), "lsvSearch"))
    , cmdSearch(shell::NamedButton(this, "cmdSearch", QStringLiteral("Search [F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , cmdExcel(shell::NamedButton(this, "cmdExcel", QStringLiteral("Excel")))
{
    setObjectName(QString::fromLatin1(shell::WindowSearchStudent));
    setWindowTitle(QStringLiteral("Tavrin Search Window"));
    // Closing the window deletes it together with its child controls, so no pointer to it may be
    // kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);

    // The order here is the order on the grid, two pairs to a row. The course must stay ahead of
    // the class, because the class list takes over the cell remembered from the course; the other
    // way round it would land in cell 0,0 on top of the first tick box.
    const std::pair<QCheckBox *, QWidget *> criteria[] = {
        {chkAdmissionNo, txtAdmissionNo},
        {chkStudentName, txtStudentName},
        {chkAddress, txtAddress},
        {chkPhoneNo, txtPhoneNo},
        {chkArea, cboArea},
        {chkReservationClass, cboReservationClass},
        {chkCast, cboCast},
        {chkReligion, cboReligion},
        {chkFirstLanguage, cboFirstLanguage},
        {chkSecondLanguage, cboSecondLanguage},
        {chkCourse, cboCourse},
        {chkClass, cboClass},
        {chkDivision, cboDivision},
        {chkNationality, cboNationality},
    };
    auto *fields = new QGridLayout;
    int place = 0;
    QPoint courseCell;
    for (const auto &[box, field] : criteria) {
        // Box and field take two grid columns. The sixth pair has place 5: row 5 / 2 = 2 and
        // column (5 % 2) * 2 = 2, so its box is in column 2 and its field in column 3.
        const int row = place / 2;
        const int column = (place % 2) * 2;
        ++place;
        fields->addWidget(box, row, column);
        // The course and the class share one place: only the ticked one's list is shown.
        const QPoint cell = field == cboClass ? courseCell : QPoint(column + 1, row);
        if (field == cboCourse)
            courseCell = cell;
        fields->addWidget(field, cell.y(), cell.x());
        field->setEnabled(false);
        // toggled also fires when code changes a box, and courseOrClassTicked() counts on that
        // when it unticks the other box.
        connect(box, &QCheckBox::toggled, this, [this, box, field](bool on) {
            if (box == chkCourse || box == chkClass)
                courseOrClassTicked(box, on);
            else
                switchField(field, on);
        });
    }
    // With neither box ticked the shared place shows the course list, greyed.
    cboClass->hide();
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearch);
    buttons->addWidget(cmdExcel);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    lsvSearch->setRootIsDecorated(false);
    lsvSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvSearch->setAllColumnsShowFocus(true);
    const QStringList headings = StudentSearch::ResultHeadings();
    lsvSearch->setColumnCount(int(headings.size()));
    lsvSearch->setHeaderLabels(headings);
    for (int c = 0; c < headings.size(); ++c) {
        // The kind of each column lets the export write the dates of birth as dates.
        const QString kind = headings.at(c) == QLatin1String("DOB") ? QStringLiteral("Date") : QStringLiteral("Text");
        // The header item keeps the column number from 1 followed by the kind: at c = 7 a DOB
        // heading stores "8Date", another heading "8Text".
        lsvSearch->headerItem()->setData(c, Qt::UserRole, QString::number(c + 1) + kind);
        lsvSearch->setColumnWidth(c, ColumnWidth);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(lsvSearch, 1);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setExportButton(cmdExcel);
    setReportList(lsvSearch);
    connect(lsvSearch, &QTreeWidget::itemDoubleClicked, this, [this] { OpenStudent(); });
    lsvSearch->installEventFilter(this);
    // Only the user's choice: the list's own fill selects its first course unasked.
    connect(cboCourse, &QComboBox::activated, this, [this] { courseChosen(); });
    // Unlike activated, this signal also comes from code. The fill of cboClass in loadReport()
    // therefore loads the semesters too, before the user has chosen anything.
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] { classChosen(); });
}

// Styling has to come first, since switchField() then overwrites the background it gave the
// fields. The lists are filled even though their fields are off, so ticking a box needs no further
// query.
void frmSearchStudent::loadReport()
{
    shell::StyleForm(this);
    // The style coloured every field: an unticked one takes the colour of a field that is off.
    for (QWidget *field : std::initializer_list<QWidget *>{
             txtAdmissionNo, txtStudentName, txtAddress, txtPhoneNo, cboArea, cboReservationClass, cboCast, cboReligion,
             cboFirstLanguage, cboSecondLanguage, cboCourse, cboClass, cboDivision, cboNationality})
        switchField(field, false);

    // A list that fails leaves the lists after it empty.
    shell::RunUserAction(
        [this] {
            db::Connection &company = shell::CompanyConnection();
            const std::pair<QComboBox *, ValueColumn> valueLists[] = {
                {cboArea, ValueColumn::Location},
                {cboReservationClass, ValueColumn::ReservationClass},
                {cboCast, ValueColumn::Cast},
                {cboReligion, ValueColumn::Religion},
                {cboFirstLanguage, ValueColumn::FirstLanguage},
                {cboSecondLanguage, ValueColumn::SecondLanguage},
            };
            for (const auto &[combo, column] : valueLists)
                fill(combo, StudentSearch::ValuesOf(company, column));
            fill(cboCourse, Courses::CourseList(company));
            // Selecting the first class runs classChosen(), which fills cboDivision. That method
            // catches its own exceptions, so a semester list that fails does not stop the
            // nationalities below.
            fill(cboClass, StudentPickList::ClassList(company));
            fill(cboNationality, StudentSearch::ValuesOf(company, ValueColumn::Nationality));
        },
        ui::MsgInformation);
}

// The colour comes from the application palette and not from the field's present one, so switching
// on and off repeatedly ends at the same two colours. The other palette colours of the field stay
// as they are.
void frmSearchStudent::switchField(QWidget *field, bool on)
{
    field->setEnabled(on);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    field->setPalette(palette);
}

// Keeps at most one of Course and Class ticked. If Course is on and Class gets ticked, cboClass is
// enabled, then unticking chkCourse re-enters this method with on = false, which greys cboCourse
// and returns early. The outer call goes on to swap the two lists in their shared cell. Unticking
// alone leaves the list visible but greyed.
void frmSearchStudent::courseOrClassTicked(QCheckBox *ticked, bool on)
{
    QCheckBox *other = ticked == chkCourse ? chkClass : chkCourse;
    QComboBox *own = ticked == chkCourse ? cboCourse : cboClass;
    QComboBox *others = ticked == chkCourse ? cboClass : cboCourse;
    switchField(own, on);
    if (!on)
        return;
    other->setChecked(false);
    own->show();
    others->hide();
    switchField(others, false);
}

void frmSearchStudent::courseChosen()
{
    if (cboCourse->currentIndex() < 0)
        return;
    const qint64 courseId = cboCourse->currentData().toLongLong();
    // A list that cannot be read leaves the semesters as they were.
    try {
        // The query runs before fill() is entered, so when it throws the old entries have not been
        // cleared yet.
        fill(cboDivision, StudentSearch::SemestersOfCourse(shell::CompanyConnection(), courseId));
    } catch (const std::exception &) {
    }
}

void frmSearchStudent::classChosen()
{
    // Cleared ahead of the query, unlike in courseChosen(), so a failure cannot leave the
    // semesters of an earlier course choice on offer.
    cboDivision->clear();
    // A list that cannot be read leaves no semester to choose.
    try {
        fill(cboDivision, StudentSearch::SemestersWithMembers(shell::CompanyConnection()));
    } catch (const std::exception &) {
    }
}

// Reads the form into search criteria. nullopt means a ticked list has no entry selected and the
// search must not run; that differs from criteria with nothing set, which is what a form without
// ticks returns. The editable combos go by their text, so a part of a value that matches no entry
// is passed on as typed.
std::optional<StudentSearch::Criteria> frmSearchStudent::criteria() const
{
    StudentSearch::Criteria criteria;
    criteria.admissionNo = textIf(chkAdmissionNo, txtAdmissionNo->text());
    criteria.studentName = textIf(chkStudentName, txtStudentName->text());
    criteria.address = textIf(chkAddress, txtAddress->text());
    criteria.phoneNo = textIf(chkPhoneNo, txtPhoneNo->text());
    criteria.area = textIf(chkArea, cboArea->currentText());
    criteria.reservationClass = textIf(chkReservationClass, cboReservationClass->currentText());
    criteria.cast = textIf(chkCast, cboCast->currentText());
    criteria.religion = textIf(chkReligion, cboReligion->currentText());
    criteria.firstLanguage = textIf(chkFirstLanguage, cboFirstLanguage->currentText());
    criteria.secondLanguage = textIf(chkSecondLanguage, cboSecondLanguage->currentText());
    criteria.nationality = textIf(chkNationality, cboNationality->currentText());
    QComboBox *list = chkCourse->isChecked() ? cboCourse : chkClass->isChecked() ? cboClass : nullptr;
    // The semester is read only together with a course or a class; without either of them its tick
    // has no effect.
    if (!list)
        return criteria;
    // An empty list has index -1. Its missing data would convert to 0 and be searched for as if it
    // were a real id.
    if (list->currentIndex() < 0)
        return std::nullopt;
    (list == cboCourse ? criteria.courseId : criteria.classId) = list->currentData().toLongLong();
    if (chkDivision->isChecked()) {
        if (cboDivision->currentIndex() < 0)
            return std::nullopt;
        criteria.semesterId = cboDivision->currentData().toLongLong();
    }
    return criteria;
}

// The right and the criteria are checked before the list is touched, so a search that does not
// start leaves the previous results standing.
void frmSearchStudent::cmdSearch_Click()
{
    if (!shell::CheckRight(shell::RightCreate, RightsKey))
        return;
    // A ticked list with nothing chosen gives nothing to search for.
    const std::optional<StudentSearch::Criteria> asked = criteria();
    if (!asked)
        return;
    const shell::WaitCursor busy;
    // Emptied before the query, so that rows of an earlier search never stand under the new
    // criteria if the query fails.
    lsvSearch->clear();
    shell::RunUserAction(
        [&] {
            const QList<StudentSearch::FoundStudent> found = StudentSearch::FindStudents(shell::CompanyConnection(),
                                                                                         *asked);
            QList<QTreeWidgetItem *> rows;
            rows.reserve(found.size());
            for (const StudentSearch::FoundStudent &student : found) {
                // The values are placed by position and must keep the order of
                // StudentSearch::ResultHeadings(); a column added there needs its value here.
                auto *row = new QTreeWidgetItem(QStringList{student.studentName, student.className, student.division,
                                                            student.admissionNo, student.address, student.nameOfFather,
                                                            student.localGuardian, shownDate(student.dob),
                                                            student.firstLanguage, student.secondLanguage});
                // The row is not in the list yet, hence the + 1: student 57 in the first row gets
                // "57Key1". The row number keeps keys apart when the same student is found twice,
                // and studentOfKey() ignores it.
                row->setData(0, Qt::UserRole, QStringLiteral("%1Key%2").arg(student.studentId).arg(rows.size() + 1));
                rows.append(row);
            }
            // Added in one go, so the tree updates once instead of for every row. From here on the
            // tree owns the items.
            lsvSearch->addTopLevelItems(rows);
        },
        ui::MsgCritical);
    if (lsvSearch->topLevelItemCount() == 0)
        ui::MsgBox(NotFound, ui::MsgInformation);
}

// Works on the current row, so a double click and Enter share it. Without a row or a main window
// it does nothing.
void frmSearchStudent::OpenStudent()
{
    QTreeWidgetItem *row = lsvSearch->currentItem();
    if (lsvSearch->topLevelItemCount() == 0 || !row)
        return;
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main)
        return;
    const qint64 studentId = studentOfKey(row->data(0, Qt::UserRole).toString());
    const QString className = QString::fromLatin1(shell::WindowStudent);
    const shell::RecordWindowFactory make = shell::recordWindowFactory(className);
    // Checked before opening, so an admission window that is not registered gives the user a
    // message and no attempt to create it.
    if (!make) {
        ui::MsgBox(shell::NothingRegisteredText(className), ui::MsgInformation);
        return;
    }
    shell::OpenRecordWindow(*main, {.className = className, .make = make, .editMode = true, .refID = studentId});
    // A student the admission window would not load leaves the user where he was.
    QWidget *admission = shell::SharedWindow(*main, className);
    // The window is looked up again after the open, since the call may have left none or a hidden
    // one. Focus returns only to a list that is able to take it.
    if ((!admission || !admission->isVisible()) && lsvSearch->isEnabled() && lsvSearch->isVisible())
        lsvSearch->setFocus();
}

void frmSearchStudent::exportReport()
{
    shell::ListViewToExcel(*lsvSearch, ExportTitle, ZeroDate, ZeroDate);
}

void frmSearchStudent::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // Holding F5 down sends repeats; these are swallowed, so one press runs one search. F5
        // with a modifier goes on to the base class like other keys.
        if (!event->isAutoRepeat() && cmdSearch->isEnabled())
            cmdSearch_Click();
        return;
    }
    ReportWindow::keyPressEvent(event);
}

// While the list has the focus it gets the keys before the window does, so Enter is caught here on
// its way to the list.
bool frmSearchStudent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lsvSearch && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            OpenStudent();
            // True ends the event, so the tree does not handle the same key press as well.
            return true;
        }
    }
    return ReportWindow::eventFilter(watched, event);
}

void registerSearchStudentWindow()
{
    // The factory creates the window without a parent; the delete-on-close attribute set in the
    // constructor frees it.
    shell::registerWindow(
        QString::fromLatin1(shell::WindowSearchStudent), [] { return new frmSearchStudent; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::students
