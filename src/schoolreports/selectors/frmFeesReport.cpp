/*
 * Turns a node chosen in a tree of fee reports, plus the boxes beside it, into one
 * FeeReportRequest and hands it to a replaceable runner. loadReport builds the tree; a change of
 * node goes to chooseNode, which resets shared controls, and on to setUpNode, which shows and
 * fills the boxes for that key. Show goes to run, which checks the boxes and sends the request.
 * The same boxes hold students, fee heads, classes, users or carriers depending on the node, so
 * setUpNode and run must agree for each key. Picked students arrive through a shared record.
 */
#include "frmFeesReport.h"

#include "FeeReportSources.h"

#include "platform/sys/UserSettings.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "students/StudentPickList.h"
#include "students/frmStudentSubWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::schoolreports {

namespace sources = feereportsources;

namespace {

const QString RightsKey = QStringLiteral("Fees Reports");
// These four texts stand in front of a list with the id 0. They are more than decoration: headings
// take the text of the box, as in "Class Wise Fees Joined <All>", so a changed spelling shows up
// in the reports.
const QString All = QStringLiteral("<All>");
const QString AllUpper = QStringLiteral("<ALL>");
const QString AllUsers = QStringLiteral("<All Users>");
const QString AllCategory = QStringLiteral("<All Category>");
// Used when the label is created and again in chooseNode, because nodes that keep fee heads or
// classes in the student box replace the text.
const QString AdmissionCaption = QStringLiteral("&Admission No. F12 Select:");

// A null caption means that the key is shown as the caption. loadReport makes that substitution
// for child nodes.
struct TreeNode
{
    const char *key;
    const char *caption;
};

// The root needs a caption of its own: loadReport uses it as it stands, without falling back to
// the key.
struct TreeRoot
{
    TreeNode root;
    QList<TreeNode> children;
};

// Built on the first call and kept for the life of the program. The keys are compared letter by
// letter in isStudentNode, setUpNode and run, so a key changed here must change there too, or its
// node loses its boxes and its report. Captions can change freely.
const QList<TreeRoot> &ReportTree()
{
    static const QList<TreeRoot> tree{
        {{"FeesJoining", "FeesJoining"},
         {{"Student Wise Fees Joined", nullptr},
          {"Course Wise Fees Joined", nullptr},
          {"Class Wise Fees Joined", nullptr},
          {"Fee Head Wise Fees Joined", nullptr},
          {"Fee Concession Students", nullptr}}},
        {{"FeesPayment", "FeesReceipt"},
         {{"Consolidated User Wise Fees Receipt", nullptr},
          {"User Wise Fees Receipt", nullptr},
          {"User Wise Fees Receipt Due Date", nullptr},
          {"User Wise Fees Receipt Cancelled", nullptr},
          {"Student Wise Fees Receipt", nullptr},
          {"Student Wise Fees Receipt Summary", nullptr},
          {"Student Category Wise Fees Receipt", nullptr},
          {"Fees Head wise Receipt", nullptr},
          {"Course Category wise Receipt", nullptr},
          {"Fees Head wise Receipt User Wise", nullptr},
          {"Fees Head wise Receipt Detailed", nullptr},
          {"Fees Head wise Receipt Summary", nullptr},
          {"Fees Head wise Receipt Detailed Due Date", nullptr},
          {"Class Student Wise Fees Receipt", "Fees Paid Students list class head wise"},
          {"Course Student Wise Fees Receipt", "Fees Paid Students list Couse wise"},
          {"Bus Fee Payment Month Wise", nullptr},
          {"Bus No Wise Fee Report", nullptr}}},
        {{"FeesPending", "FeesPending"},
         {{"Student Wise Pending", nullptr},
          {"Bus Fee Pending Month Wise", nullptr},
          {"FeesPendingReportDueDate", "Fees Pending Report DueDate"},
          {"NewPendingReportFeesHistoryWise", nullptr},
          {"NewPendingReportClassWise", nullptr}}},
    };
    return tree;
}

// The comparison is exact and respects case. An empty key matches none of the keys passed in this
// code.
bool isOneOf(const QString &key, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

// The nodes whose student box holds students, where typing searches nothing.
bool isStudentNode(const QString &key)
{
    // A node that gets the student list in setUpNode must be named here as well. Otherwise its box
    // would be given type-ahead, and takePickedStudent would drop the student picked for it.
    return isOneOf(key,
                   {"Student Wise Fees Joined", "Student Wise Fees Receipt", "Student Category Wise Fees Receipt",
                    "Student Wise Pending"});
}

// A list filled from the database, its first entry chosen (none when it is empty). A failed
// read is told and leaves the list empty.
void fill(QComboBox *box, const shell::PickListReader &read)
{
    // Emptied before the read, so that a failure cannot leave the entries of the node before,
    // whose ids mean something else.
    box->clear();
    shell::FillControl(box, shell::CompanyConnection(), read);
}

// An entry put in front with the id 0; the entry chosen before stays chosen unless told.
void putInFront(QComboBox *box, const QString &text, bool choose)
{
    // The index is read before the insertion, which shifts it. With the first of five classes
    // chosen, 0 becomes 1 and the same class stays chosen; with choose set it becomes 0. For an
    // empty box the index is put back to -1, since Qt chooses the first entry added to an empty
    // box by itself; the new entry is then offered but not chosen, and run asks for a choice.
    const int chosen = box->currentIndex();
    box->insertItem(0, text, qint64(0));
    box->setCurrentIndex(choose ? 0 : (chosen < 0 ? -1 : chosen + 1));
}

// Gives 0 both for the entry put in front and for no choice at all, so callers that need a choice
// test the index first. It follows the index and not the text typed in the box.
qint64 idOf(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

// Reads the entry's own text, because currentText() of an editable box is whatever has been typed
// there.
QString entryText(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
}

// Returns the ids in the order of the list, and an empty list when nothing is ticked.
QList<qint64> selectedIds(const QListWidget &list)
{
    QList<qint64> ids;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            ids << list.item(i)->data(Qt::UserRole).toLongLong();
    return ids;
}

} // namespace

// The controls belong to the window as Qt children. The runner starts as RunFeeReport, so the
// window can show reports without a call to setReportRunner.
frmFeesReport::frmFeesReport(QWidget *parent)
    : shell::ReportWindow({.rightsKey = RightsKey,
                           .recentCaption = QStringLiteral("FeesReport"),
                           .area = Area::Designed,
                           .designedWidthTwips = 10800,
                           .designedHeightTwips = 7200},
                          parent)
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , LBLfrom(shell::Named(new QLabel(QStringLiteral("From:"), this), "LBLfrom"))
    , dtpFrom(shell::Named(new ui::DateBox(this), "dtpFrom"))
    , lblTO(shell::Named(new QLabel(QStringLiteral("To:"), this), "lblTO"))
    , dtpTo(shell::Named(new ui::DateBox(this), "dtpTo"))
    , lblDueDateFrom(shell::Named(new QLabel(QStringLiteral("DueDate From:"), this), "lblDueDateFrom"))
    , dtpDueDateFrom(shell::Named(new ui::DateBox(this), "dtpDueDateFrom"))
    , lblDueDateTo(shell::Named(new QLabel(QStringLiteral("DueDate To:"), this), "lblDueDateTo"))
    , dtpDueDateTo(shell::Named(new ui::DateBox(this), "dtpDueDateTo"))
    , lblCourse(shell::Named(new QLabel(QStringLiteral("Course:"), this), "lblCourse"))
    , cboCourse(shell::Named(new QComboBox(this), "cboCourse"))
    , lblDivision(shell::Named(new QLabel(QStringLiteral("&Division:"), this), "lblDivision"))
    , cboDivision(shell::Named(new QComboBox(this), "cboDivision"))
    , lblAdmissionNo(shell::Named(new QLabel(AdmissionCaption, this), "lblAdmissionNo"))
    , cboStudent(shell::Named(new QComboBox(this), "cboStudent"))
    , lblCategory(shell::Named(new QLabel(QStringLiteral("&Category:"), this), "lblCategory"))
    , cboCategory(shell::Named(new QComboBox(this), "cboCategory"))
    , lblMOP(shell::Named(new QLabel(QStringLiteral("MOP:"), this), "lblMOP"))
    , cboMOP(shell::Named(new QComboBox(this), "cboMOP"))
    , lblFeeHead(shell::Named(new QLabel(QStringLiteral("Fee Head:"), this), "lblFeeHead"))
    , lstFeeHead(shell::Named(new QListWidget(this), "lstFeeHead"))
    , lblCostCenter(shell::Named(new QLabel(QStringLiteral("&CostCenter:"), this), "lblCostCenter"))
    , cboCostCenter(shell::Named(new QListWidget(this), "cboCostCenter"))
    , lblDateType(shell::Named(new QLabel(QStringLiteral("DateType"), this), "lblDateType"))
    , cboDateType(shell::Named(new QComboBox(this), "cboDateType"))
    , chkDosPrint(shell::Named(new QCheckBox(QStringLiteral("DOS Print"), this), "chkDosPrint"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , m_runner(&RunFeeReport)
{
    setObjectName(QString::fromLatin1(shell::WindowFeesReport));
    setWindowTitle(QStringLiteral("FeesReport"));
    // Closing deletes the window, so anything that may outlive it must not keep a plain pointer to
    // one of its controls.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

// Replaces the function that receives the finished request. run calls it without testing it, so it
// must hold something callable.
void frmFeesReport::setReportRunner(FeeReportRunner runner)
{
    m_runner = std::move(runner);
}

void frmFeesReport::buildControls()
{
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    for (QDateEdit *date : {dtpFrom, dtpTo, dtpDueDateFrom, dtpDueDateTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    // The lists take a typed text, which type-ahead completes to an entry; the mode of payment
    // may be typed as it is.
    for (QComboBox *box : {cboCourse, cboDivision, cboStudent, cboCategory, cboMOP}) {
        // The box must be editable before the completer is removed, since the completer belongs to
        // its line edit.
        box->setEditable(true);
        // Keeps Enter from adding the typed text as an entry. Such an entry would have no id and
        // would read as 0, the same as "<All>".
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
    }
    // The student box is left out: studentKey decides by node whether typing there searches the
    // list. The mode of payment box gets no type-ahead either.
    for (QComboBox *box : {cboCourse, cboDivision, cboCategory})
        shell::InstallComboTypeAhead(box);
    // closeEvent saves the index and not the text, so the order of these two entries is part of
    // the saved setting. Swapping them would change what a stored 0 or 1 means.
    cboDateType->addItems({QStringLiteral("VchDate"), QStringLiteral("FeesDate")});
    // Ticked entries are the selected ones: a click ticks or clears one.
    lstFeeHead->setSelectionMode(QAbstractItemView::MultiSelection);
    LBLfrom->setBuddy(dtpFrom);
    lblTO->setBuddy(dtpTo);
    lblDueDateFrom->setBuddy(dtpDueDateFrom);
    lblDueDateTo->setBuddy(dtpDueDateTo);
    lblCourse->setBuddy(cboCourse);
    lblDivision->setBuddy(cboDivision);
    lblAdmissionNo->setBuddy(cboStudent);
    lblCategory->setBuddy(cboCategory);
    lblMOP->setBuddy(cboMOP);
    lblFeeHead->setBuddy(lstFeeHead);
    lblCostCenter->setBuddy(cboCostCenter);
    lblDateType->setBuddy(cboDateType);

    auto *criteria = new QGridLayout;
    int row = 0;
    // Puts the label in column 0 and lets the field span columns 1 to 3, matching the two date
    // rows that use all four columns. It advances the shared row counter, so the order of the
    // calls is the order on screen.
    const auto addRow = [&](QWidget *label, QWidget *field) {
        criteria->addWidget(label, row, 0);
        criteria->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    criteria->addWidget(LBLfrom, row, 0);
    criteria->addWidget(dtpFrom, row, 1);
    criteria->addWidget(lblTO, row, 2);
    criteria->addWidget(dtpTo, row, 3);
    ++row;
    criteria->addWidget(lblDueDateFrom, row, 0);
    criteria->addWidget(dtpDueDateFrom, row, 1);
    criteria->addWidget(lblDueDateTo, row, 2);
    criteria->addWidget(dtpDueDateTo, row, 3);
    ++row;
    addRow(lblCourse, cboCourse);
    addRow(lblDivision, cboDivision);
    addRow(lblAdmissionNo, cboStudent);
    addRow(lblCategory, cboCategory);
    addRow(lblMOP, cboMOP);
    addRow(lblDateType, cboDateType);
    // The check box carries its own text, so column 0 stays empty and the box lines up with the
    // fields.
    criteria->addWidget(chkDosPrint, row++, 1, 1, 3);
    criteria->addWidget(lblFeeHead, row++, 0, 1, 4);
    criteria->addWidget(lstFeeHead, row, 0, 1, 4);
    // row was not advanced after the list was added, so it still names the list's row: two date
    // rows, six label rows, the check box at 8, the label at 9 and the list at 10. That row takes
    // the spare height.
    criteria->setRowStretch(row, 1);

    auto *costCentres = new QVBoxLayout;
    costCentres->addWidget(lblCostCenter);
    costCentres->addWidget(cboCostCenter, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(trvMain, 3);
    body->addLayout(criteria, 3);
    body->addLayout(costCentres, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Keyboard moves in the tree arrive here as well as clicks. The node is null when the tree has
    // no current item, which chooseNode ignores.
    connect(trvMain, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { shell::RunUserAction([&] { chooseNode(node); }); });
    // Only the user's own pick of an entry fills the division list, never a fill by the window.
    connect(cboCourse, &QComboBox::activated, this, [this] { cboCourse_Click(); });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setReportList(trvMain);

    // eventFilter sees the events of the controls listed here. A control added to the window needs
    // an entry too, or F9 will not lead from it back to the tree.
    for (QWidget *control : std::initializer_list<QWidget *>{
             trvMain, dtpFrom, dtpTo, dtpDueDateFrom, dtpDueDateTo, cboCourse, cboDivision, cboStudent, cboCategory,
             cboMOP, lstFeeHead, cboCostCenter, cboDateType, chkDosPrint, cmdShow, cmdClose})
        control->installEventFilter(this);
    // Wraps the cost centre list. It must exist before loadReport fills it and before run asks it
    // for ids.
    m_costCentres = new SelectorCostCentres(*cboCostCenter);

    ShowFeeCriteria(false, false, false, false, false, false, false);
    // ShowFeeCriteria does not cover the division, the date type and the check box, so they are
    // hidden one by one, here and again in chooseNode.
    lblDivision->hide();
    cboDivision->hide();
    lblDateType->hide();
    cboDateType->hide();
    chkDosPrint->hide();
}

// Brings the window to its starting state: both date ranges run from the start of the financial
// year to the working date, the saved date type is restored, and the cost centres and the tree are
// filled. The criteria stay hidden until a node is chosen.
void frmFeesReport::loadReport()
{
    shell::StyleForm(this);
    // The lists colour themselves as the focus comes and goes, and keep their texts as they are.
    for (QComboBox *box : {cboCategory, cboCourse, cboDivision, cboStudent})
        shell::SetCasingOnLeave(box, false);
    const shell::GlobalSettings &settings = shell::globalSettings();
    dtpFrom->setDate(settings.FinYearStart);
    dtpDueDateFrom->setDate(settings.FinYearStart);
    dtpTo->setDate(settings.WorkingDate);
    dtpDueDateTo->setDate(settings.WorkingDate);

    // The saved value is used only if it is a number that fits the list. "1" gives FeesDate, while
    // an empty text, a word or "7" falls back to 0, VchDate.
    bool isNumber = false;
    const int dateType =
        sys::GetSetting(settings.SettingsAppName, sources::DateTypeSection, sources::DateTypeKey).toInt(&isNumber);
    cboDateType->setCurrentIndex(isNumber && dateType >= 0 && dateType < cboDateType->count() ? dateType : 0);

    m_costCentres->Fill(shell::CompanyConnection(), settings);

    trvMain->clear();
    for (const TreeRoot &root : ReportTree()) {
        auto *rootNode = new QTreeWidgetItem(trvMain, {QString::fromLatin1(root.root.caption)});
        // The key travels with the item in UserRole, where chooseNode reads it, so the logic does
        // not depend on the visible text.
        rootNode->setData(0, Qt::UserRole, QString::fromLatin1(root.root.key));
        for (const TreeNode &child : root.children) {
            // "Student Wise Pending" has no caption and shows its key, while "Class Student Wise
            // Fees Receipt" shows "Fees Paid Students list class head wise".
            const char *caption = child.caption ? child.caption : child.key;
            auto *node = new QTreeWidgetItem(rootNode, {QString::fromLatin1(caption)});
            node->setData(0, Qt::UserRole, QString::fromLatin1(child.key));
        }
    }
    trvMain->expandAll();
}

QString frmFeesReport::CurrentNodeKey() const
{
    return shell::CurrentNodeKey(trvMain);
}

// Chooses a node from code. The callback leads to the same chooseNode as a click, so the boxes are
// set up in the same way.
bool frmFeesReport::SelectNode(const QString &key)
{
    return shell::SelectNodeByKey(trvMain, key,
                                  [this](QTreeWidgetItem *node) { shell::RunUserAction([&] { chooseNode(node); }); });
}

// The seven flags are positional and easily mixed up: (false, true, true, false, true, false,
// false) shows the dates, the student box and the mode of payment. Hiding a field does not change
// its value, and run reads the dates and the mode of payment whether they are visible or not.
void frmFeesReport::ShowFeeCriteria(bool category, bool dates, bool student, bool course, bool mop, bool dueDates,
                                    bool feeHeads)
{
    const auto show = [](std::initializer_list<QWidget *> controls, bool visible) {
        for (QWidget *control : controls)
            control->setVisible(visible);
    };
    show({lblCategory, cboCategory}, category);
    show({LBLfrom, dtpFrom, lblTO, dtpTo}, dates);
    show({lblAdmissionNo, cboStudent}, student);
    show({lblCourse, cboCourse}, course);
    show({lblMOP, cboMOP}, mop);
    show({lblDueDateFrom, dtpDueDateFrom, lblDueDateTo, dtpDueDateTo}, dueDates);
    show({lblFeeHead, lstFeeHead}, feeHeads);
}

// Undoes what the node before may have changed in the division, check box, date type, payment list
// and the labels set below, then lets setUpNode apply what the new node needs. The reset must come
// first, or it would wipe out that setup.
void frmFeesReport::chooseNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    dtpFrom->setEnabled(true);
    lblDivision->hide();
    cboDivision->hide();
    // A division picked for the class chosen before belongs to that class alone.
    cboDivision->clear();
    chkDosPrint->hide();
    // The box has a different meaning at each node that shows it, so a tick must not carry over
    // from one to the next.
    chkDosPrint->setChecked(false);
    chkDosPrint->setText(QStringLiteral("DOS Print"));
    lblCourse->setText(QStringLiteral("Course:"));
    lblDateType->hide();
    cboDateType->hide();
    lblAdmissionNo->setText(AdmissionCaption);
    lblMOP->setText(QStringLiteral("MOP:"));
    // Rebuilt with "All" chosen, which also drops a mode typed for the node before. A node that
    // hides this box, such as "Class Student Wise Fees Receipt", therefore sends "All".
    cboMOP->clear();
    cboMOP->addItems({QStringLiteral("All"), QStringLiteral("CASH"), QStringLiteral("CHEQUE")});
    cboMOP->setCurrentIndex(0);
    LBLfrom->setText(QStringLiteral("From:"));
    lblTO->setText(QStringLiteral("To:"));
    setUpNode(node->data(0, Qt::UserRole).toString());
}

// Shows and fills the boxes for one key; at most one branch runs. The names of the boxes do not
// tell what they hold: cboCourse may list courses, classes, users, course categories or carriers,
// and cboStudent may list students, fee heads or classes. The matching branch of run must read
// them in the same sense.
void frmFeesReport::setUpNode(const QString &key)
{
    const auto showDivision = [this] {
        lblDivision->show();
        cboDivision->show();
    };
    const auto showCheckBox = [this](const QString &caption) {
        chkDosPrint->setText(caption);
        chkDosPrint->setChecked(false);
        chkDosPrint->show();
    };
    // The list is filled before the entry is put in front, since fill empties the box. With three
    // classes, choose = true leaves "<All>" chosen at index 0, while choose = false leaves the
    // first class chosen at index 1.
    const auto classes = [this](const QString &all, bool choose) {
        fill(cboCourse, sources::ActiveClasses);
        lblCourse->setText(QStringLiteral("Class:"));
        putInFront(cboCourse, all, choose);
    };
    // Turns the student box into a fee head box. With withAll the "<All>" entry is chosen; without
    // it the first fee head stays chosen and the report covers a single one.
    const auto monthlyFeeHeads = [this](bool withAll) {
        fill(cboStudent, sources::MonthlyFeeHeads);
        lblAdmissionNo->setText(QStringLiteral("Fee Head:"));
        if (withAll)
            putInFront(cboStudent, All, true);
    };
    // Turns the course box into a carrier box, with "<All>" chosen.
    const auto carriers = [this] {
        fill(cboCourse, sources::Carriers);
        lblCourse->setText(QStringLiteral("Carrier:"));
        putInFront(cboCourse, All, true);
    };

    if (isOneOf(key, {"Student Wise Fees Joined", "Student Wise Fees Receipt", "Student Category Wise Fees Receipt"})) {
        ShowFeeCriteria(false, true, true, false, true, false, false);
        fill(cboStudent, sources::Students);
        // Starts on the last student of the list. For an empty list count() - 1 is -1, so nothing
        // is chosen and run asks for a student.
        cboStudent->setCurrentIndex(cboStudent->count() - 1);
    } else if (key == QLatin1String("Course Wise Fees Joined")) {
        ShowFeeCriteria(false, true, false, true, false, false, false);
        fill(cboCourse, sources::Courses);
        putInFront(cboCourse, All, true);
    } else if (key == QLatin1String("Class Wise Fees Joined")) {
        ShowFeeCriteria(false, true, false, true, false, false, false);
        showDivision();
        classes(All, true);
    } else if (key == QLatin1String("Fee Head Wise Fees Joined")) {
        ShowFeeCriteria(true, true, true, true, true, false, false);
        showDivision();
        monthlyFeeHeads(true);
        // Here the first class is chosen and "<All>" merely offered, unlike the class wise node
        // above, which starts on "<All>".
        classes(All, false);
    } else if (key == QLatin1String("Fee Concession Students")) {
        ShowFeeCriteria(true, true, true, true, false, false, false);
        showDivision();
        fill(cboCategory, sources::ConcessionTemplates);
        putInFront(cboCategory, All, true);
        lblCategory->setText(QStringLiteral("Concession Template:"));
        monthlyFeeHeads(false);
        // No "<All>" is put in front, so this report is drawn for one class.
        fill(cboCourse, sources::ActiveClasses);
        lblCourse->setText(QStringLiteral("Class:"));
    } else if (isOneOf(key,
                       {"Consolidated User Wise Fees Receipt", "User Wise Fees Receipt",
                        "User Wise Fees Receipt Cancelled", "User Wise Fees Receipt Due Date",
                        "Fees Head wise Receipt User Wise"})) {
        ShowFeeCriteria(false, true, false, true, true, false, false);
        fill(cboCourse, sources::ReceiptUsers);
        // The first user stays chosen and "<All Users>" sits at index 0. run relies on that
        // position: index 0 sends an empty user name.
        putInFront(cboCourse, AllUsers, false);
        lblCourse->setText(QStringLiteral("Users:"));
    } else if (isOneOf(key,
                       {"Student Wise Fees Receipt Summary", "Fees Head wise Receipt Detailed",
                        "Fees Head wise Receipt Summary", "Fees Head wise Receipt Detailed Due Date"})) {
        ShowFeeCriteria(true, true, true, true, true, false, false);
        showDivision();
        monthlyFeeHeads(true);
        classes(All, false);
        // The category box holds receipt periods for these four nodes. run passes on the text of
        // the chosen period and not its id.
        fill(cboCategory, sources::ReceiptPeriods);
        putInFront(cboCategory, All, true);
    } else if (key == QLatin1String("Fees Head wise Receipt")) {
        ShowFeeCriteria(false, true, false, false, true, false, false);
    } else if (key == QLatin1String("Course Category wise Receipt")) {
        ShowFeeCriteria(false, true, false, true, true, false, false);
        fill(cboCourse, sources::CourseCategories);
        // "<All Category>" has the id 0 and is offered without being chosen.
        putInFront(cboCourse, AllCategory, false);
        lblCourse->setText(QStringLiteral("Course Category:"));
    } else if (key == QLatin1String("Class Student Wise Fees Receipt")) {
        ShowFeeCriteria(false, true, true, true, false, false, false);
        showDivision();
        lblDateType->show();
        cboDateType->show();
        classes(All, true);
        // This node lists sources::FeeHeads, while the other fee head boxes above are filled from
        // sources::MonthlyFeeHeads.
        fill(cboStudent, sources::FeeHeads);
        putInFront(cboStudent, All, true);
        lblAdmissionNo->setText(QStringLiteral("Fee Head:"));
        showCheckBox(QStringLiteral("Detailed"));
    } else if (key == QLatin1String("Course Student Wise Fees Receipt")) {
        ShowFeeCriteria(false, true, false, true, true, false, false);
        lblDateType->show();
        cboDateType->show();
        fill(cboCourse, sources::Courses);
        putInFront(cboCourse, All, true);
        showCheckBox(QStringLiteral("Detailed"));
    } else if (isOneOf(key, {"Bus Fee Payment Month Wise", "Bus No Wise Fee Report"})) {
        ShowFeeCriteria(false, true, false, true, true, false, false);
        carriers();
    } else if (key == QLatin1String("Student Wise Pending")) {
        ShowFeeCriteria(false, true, true, false, false, false, false);
        fill(cboStudent, sources::Students);
        // Unlike the receipt nodes, this one starts with no student chosen, so Show asks for one
        // until the user picks.
        cboStudent->setCurrentIndex(-1);
    } else if (key == QLatin1String("Bus Fee Pending Month Wise")) {
        ShowFeeCriteria(false, true, true, true, false, false, false);
        // The carriers take the course box at this node, so the classes go into the student box.
        fill(cboStudent, sources::ActiveClasses);
        lblAdmissionNo->setText(QStringLiteral("Class:"));
        putInFront(cboStudent, All, true);
        carriers();
    } else if (key == QLatin1String(PendingByDueDateNode)) {
        ShowFeeCriteria(false, true, false, true, false, true, true);
        showDivision();
        showCheckBox(QStringLiteral("Show zeor and negative"));
        lstFeeHead->clear();
        shell::FillControl(lstFeeHead, shell::CompanyConnection(), sources::FeeHeads);
        // The report starts with no fee head ticked, whatever the fill has left selected. The
        // ticks made afterwards are collected by selectedIds.
        lstFeeHead->clearSelection();
        // The first class is chosen here and "<ALL>" waits at index 0, which run reads as class id
        // 0.
        classes(AllUpper, false);
    } else if (isOneOf(key, {"NewPendingReportFeesHistoryWise", "NewPendingReportClassWise"})) {
        ShowFeeCriteria(false, true, false, true, false, false, false);
        showDivision();
        classes(AllUpper, false);
    }
}

// Lists the divisions of the class just picked, with "<All>" in front and chosen. The old
// divisions are cleared first because their ids belong to another class. If the read brings
// nothing, "<All>" alone remains and the report can still be run.
void frmFeesReport::cboCourse_Click()
{
    cboDivision->clear();
    // Read once and captured by value, so the reader below does not depend on the box. For "<All>"
    // the id passed on is 0.
    const qint64 classId = idOf(cboCourse);
    shell::FillControl(cboDivision, shell::CompanyConnection(),
                       [classId](db::Connection &company) { return sources::SemestersWithMembers(company, classId); });
    putInFront(cboDivision, All, true);
}

void frmFeesReport::cmdShow_Click()
{
    // The key is read at the moment of the click, so the report always follows the node current
    // then.
    shell::RunUserAction([this] { run(CurrentNodeKey()); }, ui::MsgOkOnly);
}

// Works in a fixed order: the node, the cost centres, the boxes of that node, then one request to
// the runner. Each failed check tells the user what is missing and returns, so the runner is not
// called with half a choice.
void frmFeesReport::run(const QString &key)
{
    // The three group nodes and an empty key have no report of their own; Show does nothing for
    // them.
    if (key.isEmpty() || isOneOf(key, {"FeesJoining", "FeesPayment", "FeesPending"}))
        return;

    // A list read with nothing chosen stops the report before any window opens.
    const auto chosen = [](QComboBox *box, const QString &name) {
        // Tests the index alone, so "<All>" at index 0 counts as a choice and typed text is not
        // looked at.
        if (box->currentIndex() >= 0)
            return true;
        ui::MsgBox(QStringLiteral("Please select the %1.").arg(name), ui::MsgInformation);
        // The focus moves to the box only where it can take it; the message is shown in either
        // case.
        if (shell::CanTakeFocus(box))
            box->setFocus(Qt::OtherFocusReason);
        return false;
    };

    // Asked before any branch, so it also stops the reports whose criteria carry no cost centres,
    // such as the bus fee ones.
    if (m_costCentres->NothingToReport()) {
        ui::MsgBox(QString::fromLatin1(NoCostCentreToReport), ui::MsgInformation);
        return;
    }
    const QList<qint64> costCentres = m_costCentres->ReportIds();

    const QDate from = dtpFrom->date();
    const QDate to = dtpTo->date();
    // The text is taken as typed, so a mode outside the three listed entries goes to the report
    // unchanged.
    const QString mop = cboMOP->currentText();
    FeeReportRequest request{.nodeKey = key};
    // Completes the one request of this call and runs it at once. Fields that send does not set,
    // such as dateType, className or onClosed, must be filled in by the branch before it calls
    // send.
    const auto send = [&](FeeReport report, FeeReportCriteria criteria, const QString &heading = {}) {
        request.report = report;
        request.criteria = std::move(criteria);
        request.heading = heading;
        m_runner(request);
    };

    if (key == QLatin1String("Student Wise Fees Joined")) {
        if (!chosen(cboStudent, QStringLiteral("student")))
            return;
        send(FeeReport::StudentWiseFeesJoined,
             FeesJoinedCriteria{.from = from, .to = to, .studentId = idOf(cboStudent), .costCentres = costCentres});
    } else if (key == QLatin1String("Course Wise Fees Joined")) {
        if (!chosen(cboCourse, QStringLiteral("course")))
            return;
        send(FeeReport::CourseWiseFeesJoined,
             FeesJoinedCriteria{.from = from, .to = to, .courseId = idOf(cboCourse), .costCentres = costCentres});
    } else if (key == QLatin1String("Class Wise Fees Joined")) {
        // The division is tested before the class because it is empty until the user picks a
        // class. Picking one fills it with "<All>" chosen, which passes.
        if (cboDivision->currentIndex() < 0) {
            ui::MsgBox(QStringLiteral("Please select the division properly."), ui::MsgInformation);
            return;
        }
        if (!chosen(cboCourse, QStringLiteral("class")))
            return;
        // This node shares its report with "Fee Head Wise Fees Joined" below, and feesId tells
        // them apart: 0 here, and there either -1 for "<All>" or the id of one fee head.
        send(FeeReport::ClassWiseFeesJoined,
             FeesJoinedCriteria{.from = from,
                                .to = to,
                                .classId = idOf(cboCourse),
                                .semesterId = idOf(cboDivision),
                                .feesId = 0,
                                .costCentres = costCentres},
             QStringLiteral("Class Wise Fees Joined ") + cboCourse->currentText());
    } else if (key == QLatin1String("Fee Head Wise Fees Joined")) {
        if (!chosen(cboCourse, QStringLiteral("class")) || !chosen(cboDivision, QStringLiteral("division"))
            || !chosen(cboStudent, QStringLiteral("fee head")))
            return;
        // Index 0 is "<All>", so a real fee head starts at 1. The head is named in the heading
        // only when one is chosen, as in "Fee Head Wise Fees Joined, Class : 5A Fees Head :
        // Tuition".
        const bool oneHead = cboStudent->currentIndex() >= 1;
        QString heading = QStringLiteral("Fee Head Wise Fees Joined, Class : ") + cboCourse->currentText();
        if (oneHead)
            heading += QStringLiteral(" Fees Head : ") + cboStudent->currentText();
        send(FeeReport::ClassWiseFeesJoined,
             FeesJoinedCriteria{.from = from,
                                .to = to,
                                .classId = idOf(cboCourse),
                                .semesterId = idOf(cboDivision),
                                .feesId = oneHead ? idOf(cboStudent) : -1,
                                .costCentres = costCentres},
             heading);
    } else if (key == QLatin1String("Fee Concession Students")) {
        if (!chosen(cboCourse, QStringLiteral("class")) || !chosen(cboStudent, QStringLiteral("fee head"))
            || !chosen(cboCategory, QStringLiteral("concession template")))
            return;
        // The two years in the heading come from the From and To dates: 01-Apr-2023 to 31-Mar-2024
        // gives "For the A.Y 2023 2024". If both dates fall in one year, that year appears twice.
        send(FeeReport::FeeConcessionStudents,
             FeesJoinedCriteria{.from = from,
                                .to = to,
                                .classId = idOf(cboCourse),
                                .feesId = idOf(cboStudent),
                                .concessionId = idOf(cboCategory),
                                .costCentres = costCentres},
             QStringLiteral("LIST OF THE STUDENTS APPLIED FOR FEE CONCESSION, Class : ") + cboCourse->currentText()
                 + QStringLiteral(" Fees Head : ") + cboStudent->currentText() + QStringLiteral(" For the A.Y ")
                 + QString::number(from.year()) + u' ' + QString::number(to.year()));
    } else if (key == QLatin1String("Student Wise Fees Receipt")) {
        if (!chosen(cboStudent, QStringLiteral("student")))
            return;
        send(FeeReport::StudentWiseFeesPayment,
             PaymentListCriteria{
                 .from = from, .to = to, .studentId = idOf(cboStudent), .costCentres = costCentres, .mop = mop});
    } else if (key == QLatin1String("Student Category Wise Fees Receipt")) {
        if (!chosen(cboStudent, QStringLiteral("student")))
            return;
        send(FeeReport::StudentCategoryWiseFeesReceipt,
             FeeGroupCriteria{
                 .from = from, .to = to, .studentId = idOf(cboStudent), .costCentres = costCentres, .mop = mop});
    } else if (isOneOf(key,
                       {"Student Wise Fees Receipt Summary", "Fees Head wise Receipt Summary",
                        "Fees Head wise Receipt Detailed", "Fees Head wise Receipt Detailed Due Date"})) {
        // A period box that has entries but no choice falls back to its first one, "<All>". The
        // check for a period below then fails only for an empty box.
        if (cboCategory->currentIndex() < 0 && cboCategory->count() > 0)
            cboCategory->setCurrentIndex(0);
        if (!chosen(cboStudent, QStringLiteral("fee head")) || !chosen(cboCourse, QStringLiteral("class"))
            || !chosen(cboDivision, QStringLiteral("division")) || !chosen(cboCategory, QStringLiteral("period")))
            return;
        // Four nodes lead to three reports. "Fees Head wise Receipt Detailed" and its "Due Date"
        // form share one and differ in byDueMonth, which is true for the latter alone.
        const FeeReport report = key == QLatin1String("Student Wise Fees Receipt Summary")
            ? FeeReport::StudentwiseReceiptSummary
            : key == QLatin1String("Fees Head wise Receipt Summary") ? FeeReport::FeesHeadwiseReceiptSummary
                                                                     : FeeReport::FeesHeadwiseReceiptDetailed;
        send(report,
             ReceiptLineCriteria{.from = from,
                                 .to = to,
                                 .feesId = idOf(cboStudent),
                                 .classId = idOf(cboCourse),
                                 .semesterId = idOf(cboDivision),
                                 .mop = mop,
                                 .byDueMonth = key == QLatin1String("Fees Head wise Receipt Detailed Due Date"),
                                 .period = entryText(cboCategory)});
    } else if (key == QLatin1String("Course Category wise Receipt")) {
        if (!chosen(cboCourse, QStringLiteral("course category")))
            return;
        send(FeeReport::CourseCategoryFeeHeadWiseFeesPayment,
             CategoryCollectionCriteria{
                 .from = from, .to = to, .categoryId = idOf(cboCourse), .costCentres = costCentres});
    } else if (key == QLatin1String("Class Student Wise Fees Receipt")) {
        if (!chosen(cboCourse, QStringLiteral("class")) || !chosen(cboDivision, QStringLiteral("division"))
            || !chosen(cboStudent, QStringLiteral("fee head")))
            return;
        // These names must be in the request before send, which runs the report immediately.
        request.dateType = cboDateType->currentText();
        request.className = cboCourse->currentText();
        request.feesName = cboStudent->currentText();
        send(FeeReport::ClassStudentWiseFeesPayment,
             PaymentListCriteria{.from = from,
                                 .to = to,
                                 .classId = idOf(cboCourse),
                                 .semesterId = idOf(cboDivision),
                                 .feesId = idOf(cboStudent),
                                 .summary = chkDosPrint->isChecked(),
                                 .costCentres = costCentres,
                                 .mop = mop});
    } else if (key == QLatin1String("Course Student Wise Fees Receipt")) {
        if (!chosen(cboCourse, QStringLiteral("course")))
            return;
        request.dateType = cboDateType->currentText();
        // The division list is hidden for this node: no division is asked for.
        send(FeeReport::CourseStudentWiseFeesPayment,
             PaymentListCriteria{.from = from,
                                 .to = to,
                                 .courseId = idOf(cboCourse),
                                 .summary = chkDosPrint->isChecked(),
                                 .division = QString(),
                                 .costCentres = costCentres,
                                 .mop = mop});
    } else if (key == QLatin1String("Bus Fee Payment Month Wise")) {
        if (!chosen(cboCourse, QStringLiteral("carrier")))
            return;
        send(FeeReport::BusFeePaymentMonthWise,
             BusFeeCriteria{.from = from, .to = to, .busId = idOf(cboCourse), .mop = mop},
             QStringLiteral("Bus Fee Payment Month Wise  - Carrier :") + cboCourse->currentText()
                 + QStringLiteral(" MOP: ") + mop);
    } else if (key == QLatin1String("Bus No Wise Fee Report")) {
        if (!chosen(cboCourse, QStringLiteral("carrier")))
            return;
        send(FeeReport::BusNoWiseFeeReport,
             BusFeeCriteria{.from = from, .to = to, .busId = idOf(cboCourse), .mop = mop},
             QStringLiteral("Bus No Wise Fee Report"));
    } else if (key == QLatin1String("Bus Fee Pending Month Wise")) {
        // cboStudent holds the classes at this node, so the message speaks of a class and classId
        // is read from that box.
        if (!chosen(cboCourse, QStringLiteral("carrier")) || !chosen(cboStudent, QStringLiteral("class")))
            return;
        send(FeeReport::BusFeePendingMonthWise,
             BusFeeCriteria{.from = from, .to = to, .busId = idOf(cboCourse), .classId = idOf(cboStudent)},
             QStringLiteral("Bus Fee Pending Month Wise - Carrier :") + cboCourse->currentText());
    } else if (key == QLatin1String("Student Wise Pending")) {
        // The same test as chosen(), kept apart for its different wording.
        if (cboStudent->currentIndex() < 0) {
            ui::MsgBox(QStringLiteral("Please select student properly."), ui::MsgInformation);
            if (shell::CanTakeFocus(cboStudent))
                cboStudent->setFocus(Qt::OtherFocusReason);
            return;
        }
        send(FeeReport::StudentWisePending,
             StudentPendingCriteria{.from = from, .to = to, .studentId = idOf(cboStudent), .costCentres = costCentres});
    } else if (isOneOf(key, {"NewPendingReportFeesHistoryWise", "NewPendingReportClassWise"})) {
        // Both nodes send the same criteria and differ only in the report asked for. As with the
        // other class reports, the division is empty until the user has picked a class.
        if (!chosen(cboCourse, QStringLiteral("class")) || !chosen(cboDivision, QStringLiteral("division")))
            return;
        send(key == QLatin1String("NewPendingReportFeesHistoryWise") ? FeeReport::NewFeesPendingReportFeesHistoryWise
                                                                     : FeeReport::NewFeesPendingReportClassWise,
             PendingCriteria{.from = from,
                             .to = to,
                             .classId = idOf(cboCourse),
                             .courseId = 0,
                             .semesterId = idOf(cboDivision),
                             .caption = QStringLiteral("Fees Pending Report - Class :") + cboCourse->currentText(),
                             .summary = false,
                             .feesId = 0,
                             .removeZeroRows = true,
                             .costCentres = costCentres});
    } else if (isOneOf(key,
                       {"Consolidated User Wise Fees Receipt", "User Wise Fees Receipt",
                        "User Wise Fees Receipt Due Date", "User Wise Fees Receipt Cancelled"})) {
        if (!chosen(cboCourse, QStringLiteral("user")))
            return;
        // All four nodes send the same report and the same kind of criteria, so what tells them
        // apart in the request is nodeKey. "<All Users>" at index 0 gives an empty userName, while
        // listText still carries the words shown in the box.
        send(FeeReport::UserWiseReceipts,
             FeeListCriteria{.fromDate = from,
                             .toDate = to,
                             .mop = mop,
                             .costCentres = costCentres,
                             .userName = cboCourse->currentIndex() >= 1 ? cboCourse->currentText() : QString(),
                             .listText = entryText(cboCourse)});
    } else if (isOneOf(key, {"Fees Head wise Receipt", "Fees Head wise Receipt User Wise"})) {
        if (cboMOP->currentIndex() < 0) {
            ui::MsgBox(QStringLiteral("Please select an mop."), ui::MsgInformation);
            return;
        }
        // Without userWise the course box is hidden but may still hold entries from an earlier
        // node, so it is read for the user wise node alone.
        const bool userWise = key == QLatin1String("Fees Head wise Receipt User Wise");
        if (userWise && !chosen(cboCourse, QStringLiteral("user")))
            return;
        const FeeListCriteria criteria{.fromDate = from,
                                       .toDate = to,
                                       .mop = mop,
                                       .costCentres = costCentres,
                                       .userName = userWise && cboCourse->currentIndex() >= 1 ? cboCourse->currentText()
                                                                                              : QString(),
                                       .listText = userWise ? entryText(cboCourse) : QString()};
        // Asked after the checks, so the user is not questioned about a report that cannot run.
        // Any answer other than Yes takes the second form.
        const bool onPaper = ui::MsgBox(QStringLiteral("Press Yes for Plain Paper and No for excel."),
                                        ui::MsgYesNo | ui::MsgInformation)
            == ui::MsgResult::Yes;
        if (onPaper) {
            // The tree takes the focus back when the layout's preview closes.
            QPointer<QTreeWidget> tree = trvMain;
            // The callback may run after this window has been closed and deleted. The QPointer is
            // null by then, so the tree is not touched.
            request.onClosed = [tree] {
                if (tree)
                    tree->setFocus(Qt::OtherFocusReason);
            };
        }
        send(onPaper ? FeeReport::FeeHeadTotalsOnPaper : FeeReport::FeeHeadTotals, criteria);
    } else if (key == QLatin1String(PendingByDueDateNode)) {
        // No choice is demanded here. With "<ALL>" or nothing chosen the index is 0 or -1, and the
        // class or division id is sent as 0; from index 1 on the real id is sent. The mode of
        // payment is hidden at this node and goes out as "All" from chooseNode.
        send(FeeReport::PendingByDueDate,
             FeeListCriteria{.fromDate = from,
                             .toDate = to,
                             .mop = mop,
                             .costCentres = costCentres,
                             .listText = entryText(cboCourse),
                             .dueFrom = dtpDueDateFrom->date(),
                             .dueTo = dtpDueDateTo->date(),
                             .classId = cboCourse->currentIndex() >= 1 ? idOf(cboCourse) : 0,
                             .semesterId = cboDivision->currentIndex() >= 1 ? idOf(cboDivision) : 0,
                             .feeHeads = selectedIds(*lstFeeHead),
                             .showZeroAndNegative = chkDosPrint->isChecked()});
    }
}

// The second half of a pick: studentKey opens the list, the chosen student is left in a shared
// record, and the focus coming back to the box leads here. An empty record means an ordinary focus
// change.
void frmFeesReport::takePickedStudent()
{
    vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
    if (picked.isEmpty())
        return;
    const qint64 studentId = picked.value(QStringLiteral("StudentID")).toLongLong();
    // Cleared before the node is tested, so a student picked while the box holds fee heads or
    // classes is dropped and does not turn up later at a student node.
    picked.clear();
    // A box of fee heads or classes has no student to choose.
    if (!isStudentNode(CurrentNodeKey()))
        return;
    const int index = cboStudent->findData(studentId);
    // A student the box does not list leaves the present choice as it is; no entry is made for
    // him.
    if (index >= 0)
        cboStudent->setCurrentIndex(index);
}

bool frmFeesReport::studentKey(QKeyEvent *event)
{
    // On an empty box a printable character opens the list too. Tab gives a control character and
    // is let through, as are combinations with Alt or Ctrl, so moving on and the shortcuts still
    // work. The test for empty text must come before at(0).
    if (event->key() == Qt::Key_F12
        || (cboStudent->count() == 0 && !event->text().isEmpty() && event->text().at(0).isPrint()
            && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))) {
        if (!students::ShowStudentPickList(cboStudent))
            ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                       ui::MsgInformation);
        // The key is used up whether the list opened or the message was shown, so it does not end
        // up in the box as text.
        return true;
    }
    // Boxes of fee heads or classes search as the user types. At a student node the key goes on to
    // the box's normal handling.
    if (!isStudentNode(CurrentNodeKey()))
        return shell::ComboTypeAhead(cboStudent, *event);
    return false;
}

bool frmFeesReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // F9 without modifiers returns to the tree from any watched control and goes no further.
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::NoModifier) {
            trvMain->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        if (watched == cboStudent && studentKey(key))
            return true;
    } else if (event->type() == QEvent::FocusIn && watched == cboStudent) {
        // The focus event is passed on afterwards, so the base class can still act on it.
        takePickedStudent();
    }
    return ReportWindow::eventFilter(watched, event);
}

void frmFeesReport::closeEvent(QCloseEvent *event)
{
    // Saved under the same section and key that loadReport reads, as an index into the two date
    // types. It is written before the base class handles the close, and also when the user has not
    // changed it.
    sys::SaveSetting(shell::globalSettings().SettingsAppName, sources::DateTypeSection, sources::DateTypeKey,
                     QString::number(cboDateType->currentIndex()));
    ReportWindow::closeEvent(event);
}

// Registers a creator that makes the window without a parent. As the window deletes itself when
// closed, nothing here has to release it.
void registerFeesReportWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowFeesReport), [] { return new frmFeesReport; }, shell::WindowInstance::Shared);
}

} // namespace tavrin::schoolreports
