#include "frmClass.h"

#include "AdmissionWindowQueries.h"
#include "ClassSemesterFrame.h"
#include "ClassWindowQueries.h"
#include "Classes.h"
#include "Courses.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include "platform/ui/FlexGrid.h"
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tavrin::students {

namespace {

const QString DuplicateClassText = QStringLiteral("The Class with Same Name already Exists.");
// Only administrators pass it: opening a class semester asks it beside the voucher type's key.
const QString ClassSemesterRightsKeyName = QStringLiteral("Class");

// The window's size as designed, before it takes the main window's whole client area.
constexpr double DesignedWidthTwips = 15050;
constexpr double DesignedHeightTwips = 9050;
constexpr double TreeWidthTwips = 3600;

const QString ClassKey = QStringLiteral("ClassKey");
const QString SemesterKey = QStringLiteral("SemKey");

// The toolbar's buttons, in the order they stand, by key with their captions.
const QList<QPair<QString, QString>> &toolbarButtons()
{
    static const QList<QPair<QString, QString>> buttons{
        {QStringLiteral("New"), QStringLiteral("New")},       {QStringLiteral("Edit"), QStringLiteral("Edit")},
        {QStringLiteral("Delete"), QStringLiteral("Delete")}, {QStringLiteral("Refresh"), QStringLiteral("Refresh")},
        {QStringLiteral("Close"), QStringLiteral("Close")},
    };
    return buttons;
}

// The number a node's key starts with: the class of a class node, the semester of a semester
// node.
qint64 leadingNumber(const QString &key)
{
    qsizetype digits = 0;
    while (digits < key.size() && key.at(digits).isDigit())
        ++digits;
    return key.left(digits).toLongLong();
}

QString keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Moves the user made within the window; a refusal or a window going out of sight is no
// leaving of the box.
bool userLeaves(const QFocusEvent &event)
{
    switch (event.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

bool masterAvailable(const QString &name)
{
    if (shell::MainWindow() && shell::hasRecordWindow(name))
        return true;
    ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
    return false;
}

QDate workingDate()
{
    const QDate working = shell::globalSettings().WorkingDate;
    return working.isValid() ? working : sys::today();
}

void setDateQuietly(QDateEdit *picker, const QDate &date)
{
    const QSignalBlocker quiet(picker);
    picker->setDate(date);
}

} // namespace

frmClass::frmClass(QWidget *parent)
    : RecordWindow(
        {.rightsKey = shell::VoucherTypeRightsKey(Classes::ClassVoucherKind), .duplicateText = DuplicateClassText},
        parent)
    , tbToolBar(shell::Named(new QToolBar(this), "tbToolBar"))
    , cboSelectCourse(shell::Named(new QComboBox(this), "cboSelectCourse"))
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , lsvMain(shell::Named(new QTreeWidget(this), "lsvMain"))
    , fraClass(shell::Named(new QGroupBox(QStringLiteral("Class"), this), "fraClass"))
    , txtClassName(shell::Named(new QLineEdit(fraClass), "txtClassName"))
    , cboCourse(shell::Named(new QComboBox(fraClass), "cboCourse"))
    , dtpFrom(shell::Named(new ui::DateBox(fraClass), "dtpFrom"))
    , dtpTo(shell::Named(new ui::DateBox(fraClass), "dtpTo"))
    , chkDeactive(shell::Named(new QCheckBox(QStringLiteral("Deactive"), fraClass), "chkDeactive"))
    , cmdSaveClass(shell::NamedButton(fraClass, "cmdSaveClass", QStringLiteral("Save [F5]")))
    , cmdCloseClass(shell::NamedButton(fraClass, "cmdCloseClass", QStringLiteral("&Close")))
    , fraSemester(new ClassSemesterFrame(this))
{
    setObjectName(QString::fromLatin1(shell::WindowClass));
    // The class voucher type until LoadWindow names the one the window is opened for.
    m_settings.VchTypeID = Classes::ClassVoucherKind;
    m_settings.ParentID = Classes::ClassVoucherKind;
    buildControls();
    shell::StyleForm(this);
    connectControls();
    Form_Load();
}

// ---- Building ------------------------------------------------------------------------------

void frmClass::buildControls()
{
    setWindowTitle(QStringLiteral("Class and Semester"));

    for (const auto &[key, text] : toolbarButtons()) {
        QAction *action = tbToolBar->addAction(text);
        action->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }

    trvMain->setColumnCount(1);
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    lsvMain->setRootIsDecorated(false);
    // Until a node fills it, the list has one column and no caption.
    lsvMain->setHeaderLabels({QString()});
    lsvMain->setAllColumnsShowFocus(true);
    lsvMain->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *navigation = new QVBoxLayout;
    navigation->addWidget(cboSelectCourse);
    navigation->addWidget(trvMain, 1);
    auto *navigationPane = shell::Named(new QWidget(this), "fraNavigation");
    navigationPane->setLayout(navigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    navigationPane->setFixedWidth(shell::TwipsToPixels(TreeWidthTwips));

    cboCourse->setEditable(true);
    cboCourse->setInsertPolicy(QComboBox::NoInsert);
    for (QDateEdit *picker : {dtpFrom, dtpTo}) {
        picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        picker->setCalendarPopup(true);
    }
    auto *classFields = new QFormLayout;
    shell::Named(shell::AddFormRow(classFields, QStringLiteral("ClassName:"), txtClassName), "lblClassName");
    shell::Named(shell::AddFormRow(classFields, QStringLiteral("Course :"), cboCourse), "lblCourse");
    shell::Named(shell::AddFormRow(classFields, QStringLiteral("Class Start Date:"), dtpFrom), "lblFrom");
    shell::Named(shell::AddFormRow(classFields, QStringLiteral("Class Ending Date:"), dtpTo), "lblTo");
    classFields->addRow(chkDeactive);
    auto *classButtons = new QHBoxLayout;
    classButtons->addStretch();
    classButtons->addWidget(cmdSaveClass);
    classButtons->addWidget(cmdCloseClass);
    auto *classLayout = new QVBoxLayout(fraClass);
    classLayout->addLayout(classFields);
    classLayout->addLayout(classButtons);
    txtClassName->setMinimumWidth(shell::TwipsToPixels(3600));

    // Both frames open over the list, on a background of their own so the list does not show
    // through.
    for (QWidget *frame : {static_cast<QWidget *>(fraClass), static_cast<QWidget *>(fraSemester)}) {
        frame->setAutoFillBackground(true);
        frame->hide();
    }
    auto *workPane = shell::Named(new QWidget(this), "fraWork");
    auto *work = new QGridLayout(workPane);
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(lsvMain, 0, 0);
    work->addWidget(fraClass, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    work->addWidget(fraSemester, 0, 0);

    auto *panes = new QHBoxLayout;
    panes->addWidget(navigationPane);
    panes->addWidget(workPane, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbToolBar);
    layout->addLayout(panes, 1);
    resize(shell::TwipsToPixels(DesignedWidthTwips), shell::TwipsToPixels(DesignedHeightTwips));

    shell::SetTabOrder({txtClassName, cboCourse, dtpFrom, dtpTo, chkDeactive, cmdSaveClass, cmdCloseClass});
    setSaveButton(cmdSaveClass);
}

void frmClass::connectControls()
{
    connect(cboSelectCourse, &QComboBox::currentIndexChanged, this, [this] { cboSelectCourse_Click(); });
    connect(trvMain, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { trvMain_NodeClick(current); });
    // A click on the node already selected runs its click again, as choosing another does.
    connect(trvMain, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item == m_currentBeforePress)
            trvMain_NodeClick(item);
    });
    trvMain->viewport()->installEventFilter(this);
    connect(lsvMain, &QTreeWidget::itemDoubleClicked, this, [this] { tbToolBar_ButtonClick(QStringLiteral("Edit")); });

    connect(cboCourse, &QComboBox::currentIndexChanged, this, [this] { cboCourse_Click(); });
    connect(dtpFrom, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(dtpTo, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(cmdCloseClass, &QPushButton::clicked, this, [this] { cmdCloseClass_Click(); });

    connect(fraSemester, &ClassSemesterFrame::closed, this, [this] {
        fraSemester->hide();
        setToolbarEnabled(true);
    });
    connect(fraSemester, &ClassSemesterFrame::savedNew, this, [this] { openNewEntry(); });

    // The window sees the keys of its own controls before they do; the semester frame's keys
    // reach it when the frame leaves them.
    for (QWidget *control :
         std::initializer_list<QWidget *>{cboSelectCourse, trvMain, lsvMain, txtClassName, cboCourse, dtpFrom, dtpTo,
                                          chkDeactive, cmdSaveClass, cmdCloseClass, fraSemester->cmdCloseSemester})
        control->installEventFilter(this);
}

// ---- Loading -------------------------------------------------------------------------------

void frmClass::Form_Load()
{
    shell::RunUserAction([this] {
        db::Connection &company = shell::CompanyConnection();
        {
            const QSignalBlocker quiet(cboCourse);
            shell::FillControl(cboCourse, company, &Courses::CourseList);
        }
        fraSemester->fillLists();
        const QSignalBlocker quiet(cboSelectCourse);
        shell::FillControl(cboSelectCourse, company, &Courses::CourseList);
    });

    // A class usually runs from June of one year to March of the next.
    const QDate today = sys::today();
    const QDate start(today.year() - 1, 6, 1);
    const QDate end(today.year(), 3, 30);
    for (QDateEdit *picker : {dtpFrom, fraSemester->dtpSemStart, fraSemester->dtpAdmFrom})
        setDateQuietly(picker, start);
    for (QDateEdit *picker : {dtpTo, fraSemester->dtpSemEnd, fraSemester->dtpAdmTo})
        setDateQuietly(picker, end);

    cboSelectCourse_Click();
}

bool frmClass::loadVoucher(const VoucherLoad &request)
{
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return false;
    }
}

bool frmClass::openVoucherType(const VoucherLoad &request)
{
    m_settings = {};
    m_settings.VchTypeID = request.vchTypeId > 0 ? request.vchTypeId : Classes::ClassVoucherKind;
    m_settings.ParentID = request.parentVchTypeId > 0 ? request.parentVchTypeId : Classes::ClassVoucherKind;
    m_settings.VchType = request.vchType;
    m_settings.EditMode = request.editMode;
    setWindowTitle(request.vchType);
    m_classDescription.clear();
    m_semesterDescription.clear();
    vouchertypes::LoadVoucherTypeSettings(shell::CompanyConnection(), m_settings.VchTypeID, m_settings);

    setRightsKey(shell::VoucherTypeRightsKey(m_settings.VchTypeID));
    if (!shell::CheckRight(shell::RightView, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return false;
    if (m_opened)
        refillCourseSelector();
    m_opened = true;
    // A stored class semester may name a structure no longer offered for new ones.
    fraSemester->fillStructureList(request.editMode);

    if (!request.editMode) {
        openNewEntry();
        return true;
    }
    switch (request.loadType) {
    case SelectClass: selectClassInTree(request.classId); break;
    case LoadClass: RecordWindow::LoadWindow(request.classId, true); break;
    case LoadClassSemester: {
        if (!shell::CheckRight(shell::RightView, ClassSemesterRightsKeyName))
            return false;
        const Node node = selectedNode();
        fraSemester->setContext({.vchTypeId = m_settings.VchTypeID,
                                 .editMode = true,
                                 .nodeClassId = node.kind == Node::Semester ? node.classId : 0,
                                 .nodeSemesterId = node.kind == Node::Semester ? node.semesterId : 0});
        if (!fraSemester->loadClassSemester(request.classId, request.semesterId))
            return false;
        m_courseChangeConfirmed = false;
        break;
    }
    default: break;
    }
    m_semesterDescription = fraSemester->description();
    m_classDescription = classDescription();
    return true;
}

// An empty class frame and semester frame, for a new class or class semester.
void frmClass::openNewEntry()
{
    m_settings.EditMode = false;
    fraSemester->setContext({.vchTypeId = m_settings.VchTypeID});
    startNewEntry();
}

void frmClass::clearEntry()
{
    m_loadedCourseId = 0;
    m_courseChangeConfirmed = false;
    txtClassName->clear();
    setDateQuietly(dtpFrom, workingDate());
    setDateQuietly(dtpTo, workingDate());
    {
        const QSignalBlocker quiet(cboCourse);
        cboCourse->setCurrentIndex(cboCourse->count() > 0 ? 0 : -1);
    }
    chkDeactive->setChecked(false);
    fraSemester->clearEntry();
    if (shell::CanTakeFocus(cboCourse))
        cboCourse->setFocus();
}

bool frmClass::loadEntry(qint64 refID)
{
    const std::optional<Classes::ClassRecord> stored = Classes::ReadClass(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    {
        const QSignalBlocker quiet(cboCourse);
        if (!shell::SelectByItemData(cboCourse, stored->courseId))
            cboCourse->setCurrentIndex(-1);
    }
    m_loadedCourseId = stored->courseId;
    m_courseChangeConfirmed = false;
    setDateQuietly(dtpFrom, stored->startDate);
    setDateQuietly(dtpTo, stored->endDate);
    chkDeactive->setChecked(stored->deactive);
    txtClassName->setText(stored->className);
    return true;
}

void frmClass::loaded()
{
    if (shell::CanTakeFocus(cboCourse))
        cboCourse->setFocus();
}

// The course of the class, then its node in the tree, clicked so the list shows the class.
void frmClass::selectClassInTree(qint64 classId)
{
    const std::optional<Classes::ClassRecord> stored = Classes::ReadClass(shell::CompanyConnection(), classId);
    if (!stored)
        return;
    {
        const QSignalBlocker quiet(cboSelectCourse);
        shell::SelectByItemData(cboSelectCourse, stored->courseId);
    }
    cboSelectCourse_Click();
    const QString key = QString::number(classId) + ClassKey;
    for (int i = 0; i < trvMain->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = trvMain->topLevelItem(i);
        if (keyOf(node).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        {
            const QSignalBlocker quiet(trvMain);
            trvMain->setCurrentItem(node);
        }
        trvMain_NodeClick(node);
        return;
    }
}

void frmClass::showEvent(QShowEvent *event)
{
    RecordWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The main window frames a window after showing it: the size is set once it has.
    QTimer::singleShot(0, this, [this] { shell::FillClientArea(this, DesignedWidthTwips, DesignedHeightTwips); });
}

// ---- Navigation ----------------------------------------------------------------------------

// The classes of the chosen course, each with every semester of the course's plan under it,
// whether or not the class has members in it.
void frmClass::cboSelectCourse_Click()
{
    buildTree();
    if (QTreeWidgetItem *first = trvMain->topLevelItem(0)) {
        {
            const QSignalBlocker quiet(trvMain);
            trvMain->setCurrentItem(first);
        }
        trvMain_NodeClick(first);
    }
}

// The classes of the chosen course, each with the semesters of its course plan.
void frmClass::buildTree()
{
    {
        const QSignalBlocker quiet(trvMain);
        trvMain->clear();
    }
    m_currentBeforePress = nullptr;
    if (cboSelectCourse->currentIndex() < 0)
        return;
    const qint64 courseId = cboSelectCourse->currentData().toLongLong();
    shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        const QList<shell::PickEntry> classes = ClassWindowQueries::ClassesOfCourse(company, courseId);
        if (classes.isEmpty())
            return;
        const QList<shell::PickEntry> semesters = AdmissionLists::CourseSemesters(company, courseId);
        const QSignalBlocker quiet(trvMain);
        for (const shell::PickEntry &entry : classes) {
            auto *classNode = new QTreeWidgetItem(trvMain, {entry.text});
            classNode->setData(0, Qt::UserRole, QString::number(entry.id) + ClassKey);
            for (const shell::PickEntry &semester : semesters) {
                auto *semesterNode = new QTreeWidgetItem(classNode, {semester.text});
                semesterNode->setData(0, Qt::UserRole,
                                      QString::number(semester.id) + SemesterKey + QString::number(entry.id));
            }
        }
        trvMain->expandAll();
    });
}

// After a class is saved the tree shows it (or its new name) at once, the node that was
// selected staying selected; the frames are left as the save left them.
void frmClass::rebuildTreeKeepingSelection()
{
    const QString selected = keyOf(trvMain->currentItem());
    buildTree();
    QTreeWidgetItemIterator it(trvMain);
    for (; *it; ++it)
        if (keyOf(*it) == selected) {
            const QSignalBlocker quiet(trvMain);
            trvMain->setCurrentItem(*it);
            return;
        }
}

// The course selector of a window that stays open between openings: courses saved since
// it was filled are offered, the chosen course is kept.
void frmClass::refillCourseSelector()
{
    const qint64 chosen = cboSelectCourse->currentIndex() >= 0 ? cboSelectCourse->currentData().toLongLong() : 0;
    {
        const QSignalBlocker quiet(cboSelectCourse);
        shell::FillControl(cboSelectCourse, shell::CompanyConnection(), &Courses::CourseList);
        if (chosen != 0)
            shell::SelectByItemData(cboSelectCourse, chosen);
    }
    const qint64 now = cboSelectCourse->currentIndex() >= 0 ? cboSelectCourse->currentData().toLongLong() : 0;
    if (now != chosen)
        cboSelectCourse_Click();
}

void frmClass::trvMain_NodeClick(QTreeWidgetItem *item)
{
    fraClass->hide();
    fraSemester->hide();
    const Node node = nodeOf(item);
    shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        if (node.kind == Node::Class)
            shell::FillControl(lsvMain, company, ClassWindowQueries::ClassRowSql(), {node.classId});
        else if (node.kind == Node::Semester)
            shell::FillControl(lsvMain, company, ClassWindowQueries::ClassSemesterMembersSql(),
                               {node.classId, node.semesterId});
    });
    setToolbarEnabled(true);
}

frmClass::Node frmClass::nodeOf(const QTreeWidgetItem *item) const
{
    Node node;
    const QString key = keyOf(item);
    if (key.contains(ClassKey, Qt::CaseInsensitive)) {
        node.kind = Node::Class;
        node.classId = leadingNumber(key);
        node.className = item->text(0);
    } else if (key.contains(SemesterKey, Qt::CaseInsensitive)) {
        node.kind = Node::Semester;
        node.semesterId = leadingNumber(key);
        node.classId = leadingNumber(keyOf(item->parent()));
        node.className = item->parent() ? item->parent()->text(0) : QString();
    }
    return node;
}

frmClass::Node frmClass::selectedNode() const
{
    return nodeOf(trvMain->currentItem());
}

void frmClass::setToolbarEnabled(bool enabled)
{
    tbToolBar->setEnabled(enabled);
}

void frmClass::showFrame(QWidget *frame)
{
    frame->show();
    frame->raise();
}

// ---- Toolbar -------------------------------------------------------------------------------

void frmClass::tbToolBar_ButtonClick(const QString &key)
{
    if (key == QLatin1String("New")) {
        if (cboCourse->currentIndex() < 0)
            return;
        const Node node = selectedNode();
        if (node.kind == Node::Semester)
            startNewClassSemester(node);
        else
            startNewClass();
    } else if (key == QLatin1String("Edit")) {
        editSelected();
    } else if (key == QLatin1String("Delete")) {
        deleteSelected();
    } else if (key == QLatin1String("Refresh")) {
        if (QTreeWidgetItem *current = trvMain->currentItem())
            trvMain_NodeClick(current);
    } else if (key == QLatin1String("Close")) {
        close();
    }
}

void frmClass::startNewClass()
{
    fraSemester->hide();
    showFrame(fraClass);
    // Courses added since the window was opened are offered too; the new entry then chooses
    // the first.
    shell::RunUserAction([this] {
        const QSignalBlocker quiet(cboCourse);
        shell::FillControl(cboCourse, shell::CompanyConnection(), &Courses::CourseList);
    });
    LoadWindow(
        {.vchType = m_settings.VchType, .vchTypeId = m_settings.VchTypeID, .parentVchTypeId = m_settings.ParentID});
    setToolbarEnabled(false);
}

void frmClass::startNewClassSemester(const Node &node)
{
    fraClass->hide();
    showFrame(fraSemester);
    LoadWindow(
        {.vchType = m_settings.VchType, .vchTypeId = m_settings.VchTypeID, .parentVchTypeId = m_settings.ParentID});
    fraSemester->setContext(
        {.vchTypeId = m_settings.VchTypeID, .nodeClassId = node.classId, .nodeSemesterId = node.semesterId});
    // The classes offered are read again: one saved in the class frame since is among them.
    fraSemester->fillLists();
    fraSemester->prepareNew(node.classId);
    setToolbarEnabled(false);
}

void frmClass::openNewClassSemester()
{
    startNewClassSemester(Node{});
    // The window was opened from another one: its first box took the focus and dropped its
    // list while the user was still over there. Left dropped, that list holds the mouse, and
    // the first click on the window's Close or its frame's X only folds the list away. The
    // user goes on with the students handed over.
    for (QComboBox *box : findChildren<QComboBox *>())
        box->hidePopup();
    if (shell::CanTakeFocus(fraSemester->msgStudents))
        fraSemester->msgStudents->setFocus(Qt::OtherFocusReason);
}

namespace {

// The frame's student grid and the list beside it, as a hand-over fills them.
enum HandedColumn { HandedSlNo = 0, HandedRollNo = 1, HandedAdmissionNo = 2, HandedName = 3, HandedStudentId = 4 };
const QStringList HandedListHeadings{QStringLiteral("Sl No"),     QStringLiteral("RollNo"),
                                     QStringLiteral("Adm No"),    QStringLiteral("StudentName"),
                                     QStringLiteral("StudentID"), QStringLiteral("FJID")};
// In twips; the ids are kept but not shown.
const QList<double> HandedListWidths{600, 800, 1000, 11000, 0, 0};

} // namespace

bool frmClass::startHandOver()
{
    openNewClassSemester();
    ui::FlexGrid &grid = *fraSemester->msgStudents;
    if (!grid.isVisible())
        return false;
    const QSignalBlocker quiet(&grid);
    grid.setRows(1);
    grid.setRows(2);
    grid.setRowData(1, 0);
    return true;
}

void frmClass::handOver(const QList<HandedStudent> &students)
{
    ClassSemesterFrame &frame = *fraSemester;
    {
        const QSignalBlocker quiet(frame.chkCheckInverse);
        frame.chkCheckInverse->setChecked(false);
    }
    QTreeWidget &list = *frame.lsvStudents;
    list.clear();
    list.setColumnCount(int(HandedListHeadings.size()));
    list.setHeaderLabels(HandedListHeadings);
    for (int col = 0; col < HandedListWidths.size(); ++col) {
        list.setColumnHidden(col, HandedListWidths.at(col) == 0);
        list.setColumnWidth(col, shell::TwipsToPixels(HandedListWidths.at(col)));
    }
    frame.cmdLoadAdmission->setEnabled(false);

    ui::FlexGrid &grid = *frame.msgStudents;
    for (const HandedStudent &student : students) {
        const int gridRow = grid.rows() - 1;
        const QString position = QString::number(gridRow);
        const QString studentId = QString::number(student.studentId);
        grid.setTextMatrix(gridRow, HandedSlNo, position);
        grid.setTextMatrix(gridRow, HandedRollNo, position);
        grid.setTextMatrix(gridRow, HandedAdmissionNo, student.admissionNo);
        grid.setTextMatrix(gridRow, HandedName, student.name);
        grid.setTextMatrix(gridRow, HandedStudentId, studentId);
        grid.setRowData(gridRow, student.studentId);

        auto *item =
            new QTreeWidgetItem(&list, {position, position, student.admissionNo, student.name, studentId, QString()});
        item->setData(HandedSlNo, Qt::UserRole, studentId + QStringLiteral("Key"));
        item->setCheckState(HandedSlNo, Qt::Unchecked);

        grid.addItem(QString());
    }
}

void frmClass::editSelected()
{
    if (lsvMain->topLevelItemCount() == 0 || trvMain->topLevelItemCount() == 0)
        return;
    const Node node = selectedNode();
    // Whatever the frames held is put away first, as for a new entry.
    if (cboCourse->currentIndex() >= 0) {
        if (node.kind == Node::Semester)
            startNewClassSemester(node);
        else
            startNewClass();
    }
    if (node.kind == Node::Class) {
        LoadWindow({.vchType = m_settings.VchType,
                    .editMode = true,
                    .vchTypeId = m_settings.VchTypeID,
                    .parentVchTypeId = m_settings.ParentID,
                    .classId = node.classId,
                    .loadType = LoadClass});
        fraSemester->hide();
        showFrame(fraClass);
        setToolbarEnabled(false);
    } else if (node.kind == Node::Semester) {
        LoadWindow({.vchType = m_settings.VchType,
                    .editMode = true,
                    .vchTypeId = m_settings.VchTypeID,
                    .parentVchTypeId = m_settings.ParentID,
                    .classId = node.classId,
                    .semesterId = node.semesterId,
                    .loadType = LoadClassSemester});
        fraClass->hide();
        showFrame(fraSemester);
        setToolbarEnabled(false);
    }
}

// ---- Deleting ------------------------------------------------------------------------------

// Nothing is deleted without the right to delete the voucher type's documents; what depends
// on a class or class semester is checked before the question and again inside the delete's
// transaction, where a failed lookup refuses the deletion instead of letting it through.
void frmClass::deleteSelected()
{
    const Node node = selectedNode();
    if (node.kind == Node::None)
        return;
    if (!shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return;
    if (node.kind == Node::Class)
        deleteClass(node);
    else
        deleteClassSemester(node);
}

void frmClass::deleteClass(const Node &node)
{
    db::Connection &company = shell::CompanyConnection();
    try {
        if (const std::optional<QString> refusal = Classes::StudentDeleteCheck(company, node.classId, 0, -1,
                                                                               Classes::DeleteCheck::Class)) {
            ui::MsgBox(*refusal, ui::MsgInformation);
            return;
        }
        if (Classes::HasMembers(company, node.classId)) {
            ui::MsgBox(QString::fromLatin1(Classes::DeleteSemestersFirstText), ui::MsgInformation);
            return;
        }
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure to delete the class."), ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    try {
        // What the class was, as an edit of it would have recorded it.
        QString description;
        if (const std::optional<Classes::ClassRecord> stored = Classes::ReadClass(company, node.classId)) {
            const int course = cboSelectCourse->findData(stored->courseId);
            description = Classes::ClassDescription(course >= 0 ? cboSelectCourse->itemText(course) : QString(),
                                                    sys::today(), stored->startDate, stored->endDate);
        }
        db::Transaction transaction(company);
        Classes::DeleteClass(transaction, node.classId);
        shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                             QStringLiteral("Deleted Class ") + node.className, description);
        transaction.commit();
    } catch (const Classes::DeleteRefused &refused) {
        ui::MsgBox(refused.text(), ui::MsgInformation);
        return;
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return;
    }
    refreshAfterDelete(node);
}

// The members go; the class semester's subjects and fee structures stay, and a new class
// semester of the class and semester replaces them when it is saved.
void frmClass::deleteClassSemester(const Node &node)
{
    db::Connection &company = shell::CompanyConnection();
    try {
        if (const std::optional<QString> refusal = Classes::StudentDeleteCheck(company, node.classId, node.semesterId,
                                                                               -1, Classes::DeleteCheck::Semester)) {
            ui::MsgBox(*refusal, ui::MsgInformation);
            return;
        }
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure to delete the semester details. Whole semester details will be "
                                  "deleted now. Press Yes to continue."),
                   ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    try {
        db::Transaction transaction(company);
        Classes::DeleteClassSemester(transaction, node.classId, node.semesterId);
        shell::InsertUserLog(transaction.connection(), shell::UserLogDelete,
                             QStringLiteral("Deleted Semester/Division ") + node.className, m_semesterDescription,
                             fraSemester->description());
        transaction.commit();
    } catch (const Classes::DeleteRefused &refused) {
        ui::MsgBox(refused.text(), ui::MsgInformation);
        return;
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
        return;
    }
    refreshAfterDelete(node);
}

// The user sees what is left: the tree without the class, or the class semester's empty list.
void frmClass::refreshAfterDelete(const Node &node)
{
    if (node.kind == Node::Class)
        cboSelectCourse_Click();
    else if (QTreeWidgetItem *current = trvMain->currentItem())
        trvMain_NodeClick(current);
}

// ---- Class frame ---------------------------------------------------------------------------

qint64 frmClass::chosenCourse() const
{
    const int index = cboCourse->currentIndex();
    return index >= 0 ? cboCourse->itemData(index).toLongLong() : 0;
}

// A choice the user makes in the box (or a course handed back into it): the window fills and
// loads the box with its signals held, so its own changes never ask.
void frmClass::cboCourse_Click()
{
    if (!IsNewEntry() && !m_courseChangeConfirmed) {
        if (ui::MsgBox(QStringLiteral("Are you sure to change the course."),
                       ui::MsgYesNo + ui::MsgCritical + ui::MsgDefaultButton2)
            != ui::MsgResult::Yes) {
            const QSignalBlocker quiet(cboCourse);
            shell::SelectByItemData(cboCourse, m_loadedCourseId);
            // The list the choice came from shows the saved course too, so that taking its
            // highlighted item as the list closes chooses nothing again.
            shell::HighlightChosenItem(*cboCourse);
            return;
        }
    }
    m_courseChangeConfirmed = true;
    proposeClassName();
}

void frmClass::dateChanged()
{
    proposeClassName();
}

// A class of another course than the one it was saved with (any new class) is named after
// its course and years; a stored class keeps its name while its course does.
void frmClass::proposeClassName()
{
    if (!IsNewEntry() && chosenCourse() == m_loadedCourseId)
        return;
    txtClassName->setText(
        Classes::ProposedClassName(cboCourse->itemText(cboCourse->currentIndex()), dtpFrom->date(), dtpTo->date()));
}

QString frmClass::classDescription() const
{
    return Classes::ClassDescription(cboCourse->itemText(cboCourse->currentIndex()), sys::today(), dtpFrom->date(),
                                     dtpTo->date());
}

void frmClass::cmdCloseClass_Click()
{
    fraClass->hide();
    setToolbarEnabled(true);
}

void frmClass::closeSemesterFrame()
{
    fraSemester->cmdCloseSemester->click();
}

void frmClass::openCourseWindow()
{
    const QString name = QString::fromLatin1(shell::WindowCourse);
    if (!masterAvailable(name))
        return;
    shell::RunUserAction([&] {
        shell::OpenRecordWindow(*shell::MainWindow(),
                                {.className = name, .make = shell::recordWindowFactory(name), .handBack = cboCourse});
    });
}

// ---- Class save ----------------------------------------------------------------------------

bool frmClass::validate()
{
    if (chosenCourse() <= 0) {
        ui::MsgBox(QStringLiteral("Select the course"), ui::MsgInformation);
        if (cboCourse->isEnabled())
            cboCourse->setFocus();
        return false;
    }
    return true;
}

void frmClass::saveEntry(db::Transaction &transaction)
{
    const Classes::ClassRecord record{.classId = RecordId(),
                                      .className = txtClassName->text(),
                                      .courseId = chosenCourse(),
                                      .startDate = dtpFrom->date(),
                                      .endDate = dtpTo->date(),
                                      .deactive = chkDeactive->isChecked(),
                                      .vchTypeId = m_settings.VchTypeID};
    setSavedRecord({Classes::SaveClass(transaction, record), record.className});
}

void frmClass::auditSave(db::Transaction &transaction, bool wasNew)
{
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created Class ") + txtClassName->text(), QString(), classDescription());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Edited Class ") + txtClassName->text(), m_classDescription,
                             classDescription());
}

// An edited class is done with; after a new one the frame is ready for the next.
void frmClass::afterSave(bool wasNew)
{
    rebuildTreeKeepingSelection();
    if (!wasNew) {
        cmdCloseClass_Click();
        if (QTreeWidgetItem *node = trvMain->currentItem())
            trvMain_NodeClick(node);
        return;
    }
    LoadWindow(
        {.vchType = m_settings.VchType, .vchTypeId = m_settings.VchTypeID, .parentVchTypeId = m_settings.ParentID});
}

QWidget *frmClass::keyField() const
{
    return txtClassName;
}

void frmClass::showSaveError(const std::exception &error)
{
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && (dbError->kind() == db::ErrorKind::UniqueViolation || dbError->kind() == db::ErrorKind::ReadOnly)) {
        RecordWindow::showSaveError(error);
        return;
    }
    ui::MsgBox(QStringLiteral("Invalid Class Details. ") + shell::ErrorText(error), ui::MsgExclamation);
}

// ---- Keys ----------------------------------------------------------------------------------

// The window's own keys, whichever of its controls has the focus. True when the key was
// taken.
bool frmClass::windowKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::ControlModifier && key == Qt::Key_N) {
        tbToolBar_ButtonClick(QStringLiteral("New"));
        return true;
    }
    if (modifiers == Qt::AltModifier && key == Qt::Key_C) {
        tbToolBar_ButtonClick(QStringLiteral("Close"));
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_F2: tbToolBar_ButtonClick(QStringLiteral("Edit")); return true;
    case Qt::Key_F8: tbToolBar_ButtonClick(QStringLiteral("Refresh")); return true;
    case Qt::Key_Delete:
        // Inside a frame the key is the field's (or the students grid's) own.
        if (fraClass->isVisible() || fraSemester->isVisible())
            return false;
        if (!event->isAutoRepeat())
            tbToolBar_ButtonClick(QStringLiteral("Delete"));
        return true;
    case Qt::Key_F5:
        if (shell::CanTakeFocus(fraClass) && shell::CanTakeFocus(cmdSaveClass))
            cmdSaveClass_Click();
        else if (shell::CanTakeFocus(fraSemester) && shell::CanTakeFocus(fraSemester->cmdSaveSemester))
            fraSemester->cmdSaveSemester_Click();
        return true;
    case Qt::Key_Escape:
        if (shell::CanTakeFocus(fraClass))
            cmdCloseClass_Click();
        else if (shell::CanTakeFocus(fraSemester))
            closeSemesterFrame();
        else
            close();
        return true;
    default: return false;
    }
}

void frmClass::keyPressEvent(QKeyEvent *event)
{
    if (windowKey(event))
        return;
    RecordWindow::keyPressEvent(event);
}

bool frmClass::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == lsvMain && enter && modifiers == Qt::NoModifier) {
            tbToolBar_ButtonClick(QStringLiteral("Edit"));
            return true;
        }
        if (watched == cboCourse && key->key() == Qt::Key_F3 && modifiers == Qt::NoModifier) {
            openCourseWindow();
            return true;
        }
        return windowKey(key);
    }
    // Alt+C closes the window, even while a frame's "&Close" shows the same letter.
    case QEvent::Shortcut:
        if ((watched == cmdCloseClass || watched == fraSemester->cmdCloseSemester)
            && static_cast<QShortcutEvent *>(event)->key() == QKeySequence(Qt::ALT | Qt::Key_C)) {
            tbToolBar_ButtonClick(QStringLiteral("Close"));
            return true;
        }
        break;
    case QEvent::FocusOut:
        if (watched == cboCourse && userLeaves(*static_cast<QFocusEvent *>(event)) && isVisible()
            && cboCourse->isEnabled())
            ui::ValidateComboText(cboCourse, QStringLiteral("Select Course from the List"));
        break;
    case QEvent::MouseButtonPress:
        if (watched == trvMain->viewport())
            m_currentBeforePress = trvMain->currentItem();
        break;
    default: break;
    }
    return RecordWindow::eventFilter(watched, event);
}

void registerClassWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowClass), [] { return new frmClass; });
}

} // namespace tavrin::students
