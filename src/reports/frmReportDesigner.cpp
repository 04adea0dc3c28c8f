/*
 * Runs a tabbed window in which stored report definitions are chosen, given conditions, run,
 * designed, exported, imported and deleted. A click on a tree node goes through LoadDefinition,
 * which fills the design pages, builds the query boxes from them and then rebuilds the condition
 * grid, so those steps must keep that order. The wizard goes from the type through the fields to
 * the sub totals, and finish builds the query, saves it and reads the result back. Show and
 * Preview both hand a query to showReport, which fills the shared report window. CurrentReportID
 * and IsEditing decide whether a save replaces a definition or adds one.
 */
#include "frmReportDesigner.h"

#include "DefinitionTransfer.h"
#include "DesignedReport.h"
#include "FieldSelectionPage.h"
#include "ReportDefinitions.h"
#include "ReportFields.h"
#include "SubTotalPage.h"
#include "frmAccDisplay.h"

#include "platform/archive/ZipFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Paths.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/LoginAccounts.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/ZipArchive.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CostCentres.h"
#include "shell/helpers/FieldValues.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace tavrin::reports {

namespace {

// Both the window itself and the create, update and delete checks below ask for rights under this
// one key.
const QString RightsKey = QStringLiteral("Report Designer");
const QString NextCaption = QStringLiteral("Next>>");
const QString FinishCaption = QStringLiteral("Finish");
// The dialogs' filter, in the form Qt's dialogs take it.
const QString ReportFileFilter = QStringLiteral("Report Data file (*.rdf);;All Files (*.*)");
// The pickers display dates in this form and dateOf parses the grid's cells with it, so
// shell::DateText, which writes those cells, has to produce the same form.
const QString DateFormat = QStringLiteral("dd-MMM-yyyy");

// The values are the tab indexes: they must follow the order of the addTab calls in the
// constructor, and the wizard steps by adding or subtracting 1. A page inserted in between shifts
// every page after it.
enum Page { PageReport = 0, PageArea = 1, PageFields = 2, PageSubTotal = 3, PageQuery = 4 };

// The condition grid's columns.
enum ConditionColumn { ColField = 0, ColInput1 = 1, ColInput2 = 2, ColDataType = 3, ColumnCount = 8 };

// These texts are values as well as captions: pickSelections hands the ticked ones to the query by
// name, so rewording an entry changes what is filtered on.
const QStringList ItemClasses = {QStringLiteral("STOCK ITEM"),       QStringLiteral("NON-STOCK ITEM"),
                                 QStringLiteral("LABOUR"),           QStringLiteral("SERVICE"),
                                 QStringLiteral("DESCRIPTION ONLY"), QStringLiteral("FINISHED GOODS"),
                                 QStringLiteral("RAW MATERIAL")};

// The node's id is kept in its data, never read back from its text.
constexpr int ReportIdRole = Qt::UserRole;

// The C locale keeps the month names English whatever the system language is: "07-Mar-2024" gives
// 7 March 2024. Text that does not fit the format gives an invalid date, which the callers receive
// unchanged.
QDate dateOf(const QString &text)
{
    return QLocale::c().toDate(text.trimmed(), DateFormat);
}

// Replaces the whole list, so ticks made before are lost and every entry starts unticked. The id
// travels in the item's data, while the query's selection is taken from the text by checkedNames.
void fillPickList(QListWidget *list, const QList<shell::PickEntry> &entries)
{
    list->clear();
    for (const shell::PickEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.text, list);
        item->setData(Qt::UserRole, entry.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList checkedNames(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    }
    return names;
}

// Rich text is refused so that a pasted fragment arrives as bare characters and toPlainText gives
// back just the query.
QTextEdit *queryBox(QWidget *parent, const char *name)
{
    auto *box = shell::Named(new QTextEdit(parent), name);
    box->setAcceptRichText(false);
    return box;
}

} // namespace

// The widgets are created first and then moved to their tab pages in the body, where setParent
// also hands over their ownership. The three condition editors start with no parent at all and get
// the grid's viewport as theirs. The signals are connected last, so that filling the controls here
// does not set off the handlers.
frmReportDesigner::frmReportDesigner(QWidget *parent)
    : shell::ReportWindow({.rightsKey = RightsKey, .escCloses = true, .passesHotKeys = true}, parent)
    , tabMain(shell::Named(new QTabWidget(this), "tabMain"))
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , cmdNew(shell::NamedButton(this, "cmdNew", QStringLiteral("&New")))
    , cmdEdit(shell::NamedButton(this, "cmdEdit", QStringLiteral("&Edit")))
    , lblFilters(shell::Named(new QLabel(QStringLiteral("Filters:"), this), "lblFilters"))
    , msgwhere(shell::Named(new ui::FlexGrid(this), "msgwhere"))
    , cboValue(shell::Named(new QComboBox, "cboValue"))
    , dtpFrom(shell::Named(new ui::DateBox, "dtpFrom"))
    , dtpTo(shell::Named(new ui::DateBox, "dtpTo"))
    , lblVchType(shell::Named(new QLabel(QStringLiteral("Voucher Type:"), this), "lblVchType"))
    , lstVchType(shell::Named(new QListWidget(this), "lstVchType"))
    , lblCostCentre(shell::Named(new QLabel(QStringLiteral("Cost Centre:"), this), "lblCostCentre"))
    , lstCostCentre(shell::Named(new QListWidget(this), "lstCostCentre"))
    , lblItemClass(shell::Named(new QLabel(QStringLiteral("Item Class:"), this), "lblItemClass"))
    , lstItemClass(shell::Named(new QListWidget(this), "lstItemClass"))
    , lblInputcaption(shell::Named(new QLabel(this), "lblInputcaption"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("Show[F6]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("Close")))
    , cmdExport(shell::NamedButton(this, "cmdExport", QStringLiteral("Export")))
    , cmdImport(shell::NamedButton(this, "cmdImport", QStringLiteral("Import")))
    , cmdWeb(shell::NamedButton(this, "cmdWeb", QStringLiteral("Web")))
    , cboreportType(shell::Named(new QComboBox(this), "cboreportType"))
    , txtReportName(shell::Named(new QLineEdit(this), "txtReportName"))
    , txtHeading(shell::Named(new QLineEdit(this), "txtHeading"))
    , fieldPage(shell::Named(new FieldSelectionPage(this), "fieldPage"))
    , subTotalPage(shell::Named(new SubTotalPage(this), "subTotalPage"))
    , txtQuery(queryBox(this, "txtQuery"))
    , txtSubQuery(queryBox(this, "txtSubQuery"))
    , txtTable(queryBox(this, "txtTable"))
    , txtGroupBy(queryBox(this, "txtGroupBy"))
    , txtOrderBy(queryBox(this, "txtOrderBy"))
    , cmdBack(shell::NamedButton(this, "cmdBack", QStringLiteral("<<Back")))
    , cmdNext(shell::NamedButton(this, "cmdNext", NextCaption))
    , m_rememberedType(QStringLiteral("Sales"))
{
    setObjectName(QString::fromLatin1(shell::WindowReportDesigner));
    setWindowTitle(QStringLiteral("Report Designer"));
    // Closing destroys the window, and with it any design not saved yet; closeEvent asks first
    // when a wizard page is open.
    setAttribute(Qt::WA_DeleteOnClose);

    // Page 0: the definitions and what a run of one asks for.
    auto *reportPage = shell::Named(new QWidget, "pageReport");
    trvMain->setHeaderHidden(true);
    trvMain->setColumnCount(1);
    msgwhere->setParent(reportPage);
    // The editors float over the grid's cells. As children of the viewport they share the
    // coordinates that visualRect returns, so enterConditionCell can use a cell's rectangle as
    // their geometry without converting it.
    for (QWidget *editor : std::initializer_list<QWidget *>{cboValue, dtpFrom, dtpTo}) {
        editor->setParent(msgwhere->viewport());
        editor->hide();
    }
    // A value may be typed that the list does not offer. NoInsert keeps Enter from adding such a
    // text to the list.
    cboValue->setEditable(true);
    cboValue->setInsertPolicy(QComboBox::NoInsert);
    for (QDateEdit *picker : {dtpFrom, dtpTo}) {
        picker->setDisplayFormat(DateFormat);
        picker->setCalendarPopup(true);
    }
    lstItemClass->addItems(ItemClasses);
    for (int i = 0; i < lstItemClass->count(); ++i) {
        lstItemClass->item(i)->setFlags(lstItemClass->item(i)->flags() | Qt::ItemIsUserCheckable);
        lstItemClass->item(i)->setCheckState(Qt::Unchecked);
    }
    cmdWeb->hide();

    auto *treeButtons = new QHBoxLayout;
    treeButtons->addWidget(cmdNew);
    treeButtons->addWidget(cmdEdit);
    auto *treeColumn = new QVBoxLayout;
    treeColumn->addWidget(trvMain, 1);
    treeColumn->addLayout(treeButtons);

    auto *picks = new QGridLayout;
    // The three pick lists stand side by side, each label in row 0 above its list in row 1. They
    // share the grid's columns in the order given here; buildConditionGrid later hides those the
    // report does not use.
    const std::pair<QLabel *, QListWidget *> pickLists[] = {
        {lblVchType, lstVchType}, {lblCostCentre, lstCostCentre}, {lblItemClass, lstItemClass}};
    int pickColumn = 0;
    for (const auto &[label, list] : pickLists) {
        label->setParent(reportPage);
        list->setParent(reportPage);
        label->setBuddy(list);
        picks->addWidget(label, 0, pickColumn);
        picks->addWidget(list, 1, pickColumn++);
    }
    auto *runButtons = new QHBoxLayout;
    for (QPushButton *button : {cmdShow, cmdExport, cmdImport, cmdWeb, cmdClose}) {
        button->setParent(reportPage);
        runButtons->addWidget(button);
    }
    auto *runColumn = new QVBoxLayout;
    lblFilters->setParent(reportPage);
    lblInputcaption->setParent(reportPage);
    runColumn->addWidget(lblFilters);
    runColumn->addWidget(msgwhere, 2);
    runColumn->addLayout(picks, 1);
    runColumn->addWidget(lblInputcaption);
    runColumn->addLayout(runButtons);
    trvMain->setParent(reportPage);
    cmdNew->setParent(reportPage);
    cmdEdit->setParent(reportPage);
    auto *reportLayout = new QHBoxLayout(reportPage);
    reportLayout->addLayout(treeColumn, 1);
    reportLayout->addLayout(runColumn, 2);

    // Page 1: the type, the name and the heading.
    auto *areaPage = shell::Named(new QWidget, "pageArea");
    auto *areaLayout = new QGridLayout(areaPage);
    const std::pair<const char *, QWidget *> areaRows[] = {
        {"Report Type:", cboreportType}, {"Report Name:", txtReportName}, {"Heading:", txtHeading}};
    int areaRow = 0;
    for (const auto &[caption, field] : areaRows) {
        auto *label = new QLabel(QString::fromLatin1(caption), areaPage);
        label->setBuddy(field);
        field->setParent(areaPage);
        areaLayout->addWidget(label, areaRow, 0);
        areaLayout->addWidget(field, areaRow++, 1);
    }
    areaLayout->setRowStretch(areaRow, 1);
    cboreportType->addItems(OfferedReportTypes());
    // No type is chosen at the start, so chosenType returns an empty text and checkPage keeps the
    // wizard on the area page until the user picks one.
    cboreportType->setCurrentIndex(-1);
    // Names and headings are letters, digits and spaces: anything else typed is dropped.
    const QRegularExpression plain(QStringLiteral("[A-Za-z0-9 ]*"));
    txtReportName->setValidator(new QRegularExpressionValidator(plain, txtReportName));
    txtHeading->setValidator(new QRegularExpressionValidator(plain, txtHeading));

    // Page 4: the query parts. An administrator may edit them before a Show; anyone else reads
    // what the field grid builds, and a Show runs exactly that: text typed there would reach
    // every table of the company (salaries, the users' password hashes), past what the designer
    // offers and the rights of the user.
    for (QTextEdit *box : {txtQuery, txtSubQuery, txtTable, txtGroupBy, txtOrderBy})
        box->setReadOnly(!shell::globalSettings().IsAdmin);
    auto *queryPage = shell::Named(new QWidget, "pageQuery");
    auto *queryLayout = new QVBoxLayout(queryPage);
    const std::pair<const char *, QTextEdit *> queryRows[] = {{"Select Fields Query:", txtQuery},
                                                              {"Select Fields SubQuery:", txtSubQuery},
                                                              {"Select Fields Table:", txtTable},
                                                              {"Group By Fields:", txtGroupBy},
                                                              {"Order By Fields:", txtOrderBy}};
    for (const auto &[caption, box] : queryRows) {
        auto *label = new QLabel(QString::fromLatin1(caption), queryPage);
        label->setBuddy(box);
        box->setParent(queryPage);
        queryLayout->addWidget(label);
        queryLayout->addWidget(box, 1);
    }

    // The order of these calls fixes the indexes that the Page values name.
    tabMain->addTab(reportPage, QStringLiteral("Report"));
    tabMain->addTab(areaPage, QStringLiteral("Report Area"));
    tabMain->addTab(fieldPage, QStringLiteral("Field Selection"));
    tabMain->addTab(subTotalPage, QStringLiteral("Sub Total"));
    tabMain->addTab(queryPage, QStringLiteral("Report Heading"));

    auto *wizard = new QHBoxLayout;
    wizard->addStretch(1);
    wizard->addWidget(cmdBack);
    wizard->addWidget(cmdNext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabMain, 1);
    layout->addLayout(wizard);
    // The tabs were added before currentChanged is connected, so pageChanged has not run for the
    // first page and the wizard buttons are hidden by hand.
    cmdBack->hide();
    cmdNext->hide();

    connect(tabMain, &QTabWidget::currentChanged, this, [this](int page) { pageChanged(page); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(fieldPage, &FieldSelectionPage::previewRequested, this, [this] { cmdPreview_Click(); });
    connect(cboreportType, &QComboBox::currentIndexChanged, this, [this] { reportTypeChosen(); });
    // A type node carries the id 0, so a click on it finds no definition under a report's id and
    // LoadDefinition gets 0.
    connect(trvMain, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { LoadDefinition(NodeReportId(node)); });
    connect(msgwhere, &ui::FlexGrid::cellClicked, this, [this](int row, int col) { enterConditionCell(row, col); });
    connect(cboValue, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // The choice is the row's value: both inputs take it.
        const int row = m_editedConditionRow;
        // Row 0 means that no condition is being edited, and the visibility test ignores changes
        // made while the combo is hidden. Without these tests a late signal could write into the
        // header row or into a row of the previous report.
        if (row <= 0 || row >= msgwhere->rows() || !cboValue->isVisible())
            return;
        msgwhere->setTextMatrix(row, ColInput1, text);
        msgwhere->setTextMatrix(row, ColInput2, text);
    });
    // Unlike the combo, each picker writes its own column only: dtpFrom the first input and dtpTo
    // the second, so a date row holds a range.
    for (QDateEdit *picker : {dtpFrom, dtpTo}) {
        const int column = picker == dtpFrom ? ColInput1 : ColInput2;
        connect(picker, &QDateEdit::dateChanged, this, [this, picker, column](const QDate &date) {
            const int row = m_editedConditionRow;
            if (row > 0 && row < msgwhere->rows() && picker->isVisible())
                msgwhere->setTextMatrix(row, column, shell::DateText(date));
        });
    }

    for (QWidget *watched : std::initializer_list<QWidget *>{trvMain, txtReportName, txtHeading, msgwhere, txtQuery,
                                                             txtSubQuery, txtTable, txtGroupBy, txtOrderBy})
        watched->installEventFilter(this);
    // Mouse presses reach a list's viewport and key presses the list itself. The filter for the
    // right click therefore sits on the viewport here, and loadReport puts another on the lists
    // for Enter.
    for (QListWidget *list : {lstVchType, lstCostCentre, lstItemClass})
        list->viewport()->installEventFilter(this);
    for (QWidget *editor : std::initializer_list<QWidget *>{cboValue, dtpFrom, dtpTo})
        editor->installEventFilter(this);

    // With no type chosen yet this gives an empty setup, which hides the grid, its label and the
    // pick lists.
    buildConditionGrid();
}

frmReportDesigner::~frmReportDesigner() = default;

// Sets the values that depend on the session. The cost centres are read only here, so their ticks
// stay when another report is chosen, whereas the voucher types are filled again with each
// condition grid.
void frmReportDesigner::loadReport()
{
    shell::StyleForm(this);
    // Enter in a pick list ticks nothing and goes nowhere.
    for (QListWidget *list : {lstVchType, lstCostCentre, lstItemClass})
        list->installEventFilter(this);
    const shell::GlobalSettings &settings = shell::globalSettings();
    const QDate working = settings.WorkingDate;
    // The pickers start on the working month up to the working date: with 17 March as the working
    // date they show 1 March to 17 March. A condition row with a valid date of its own replaces
    // this in enterConditionCell.
    dtpFrom->setDate(QDate(working.year(), working.month(), 1));
    dtpTo->setDate(working);
    fillPickList(lstCostCentre,
                 vouchertypes::CostCentres::CostCentreList(
                     shell::CompanyConnection(), {.barred = shell::BarredCostCentres(settings.CostCentreFilter)}));
}

// Only the AllReports purpose fills the tree; for another purpose the window is left as it is.
void frmReportDesigner::PrepareFor(Purpose purpose)
{
    if (purpose == Purpose::AllReports)
        LoadReports(QString(), nullptr, false);
}

// Gives 0 both for no node and for a type node, so callers can test for a real report with one
// comparison against 0.
qint64 frmReportDesigner::NodeReportId(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ReportIdRole).toLongLong() : 0;
}

QTreeWidgetItem *frmReportDesigner::selectedNode() const
{
    return trvMain->currentItem();
}

// Looks two levels deep, as LoadReports builds the tree, and does nothing when the id is not
// there. Setting the current item does not emit itemClicked, so a caller that wants the definition
// loaded has to call LoadDefinition itself.
void frmReportDesigner::selectNode(qint64 reportId)
{
    for (int t = 0; t < trvMain->topLevelItemCount(); ++t) {
        QTreeWidgetItem *type = trvMain->topLevelItem(t);
        for (int d = 0; d < type->childCount(); ++d) {
            if (NodeReportId(type->child(d)) == reportId) {
                type->setExpanded(true);
                trvMain->setCurrentItem(type->child(d));
                return;
            }
        }
    }
}

// Fills the given tree, or the window's own when ctlTree is null, with one node per type and its
// definitions below. With blnAdToExisting the new nodes go after those present; otherwise the tree
// is emptied first, which also drops the selection. The jump to the design page is made for the
// window's own tree only.
void frmReportDesigner::LoadReports(const QString &reportType, QTreeWidget *ctlTree, bool blnAdToExisting)
{
    QTreeWidget *tree = ctlTree ? ctlTree : trvMain;
    if (!blnAdToExisting)
        tree->clear();
    shell::RunUserAction([&] {
        for (const DefinitionType &type : ListDefinitions(shell::CompanyConnection(), reportType.trimmed())) {
            auto *typeNode = new QTreeWidgetItem(tree, {type.reportType});
            typeNode->setData(0, ReportIdRole, qint64(0));
            for (const DefinitionEntry &entry : type.definitions) {
                auto *node = new QTreeWidgetItem(typeNode, {entry.reportName});
                node->setData(0, ReportIdRole, entry.reportId);
            }
        }
    });
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
    if (tree == trvMain && tree->topLevelItemCount() == 0) {
        // Nothing to run yet: the user starts on a new design.
        goToPage(PageArea);
    }
}

// Empties the design but leaves the chosen type, CurrentReportID and the condition grid alone. A
// caller that drops the current report must therefore call buildConditionGrid as well, as
// LoadDefinition and DeleteSelected do.
void frmReportDesigner::clearData()
{
    fieldPage->Clear();
    fieldPage->SetCustomGrouping(QString());
    txtReportName->clear();
    txtHeading->clear();
    for (QTextEdit *box : {txtQuery, txtSubQuery, txtTable, txtGroupBy, txtOrderBy})
        box->clear();
    hideConditionEditors();
    cmdNext->setText(NextCaption);
    lblInputcaption->clear();
    fieldPage->chkDistinct->setChecked(false);
    subTotalPage->ClearLists();
    subTotalPage->SetKeptSubTotal(QString(), SubTotalMode::Simple);
    m_tables.clear();
    DateColumns.clear();
    NumberColumns.clear();
}

QString frmReportDesigner::chosenType() const
{
    return cboreportType->currentIndex() < 0 ? QString() : cboreportType->currentText();
}

// Keeps the columns of the last type asked for, so Sales, Sales, Purchase reads the database
// twice. The type is noted only after the read, so a read that throws is tried again next time.
// The returned reference shows other columns once another type is asked for.
const QStringList &frmReportDesigner::viewColumns(const QString &reportType)
{
    if (m_columnsType != reportType) {
        m_columns = ViewColumns(shell::CompanyConnection(), reportType);
        m_columnsType = reportType;
    }
    return m_columns;
}

// Compares with the remembered type so that choosing the same one again keeps the fields.
// LoadDefinition updates m_rememberedType itself, because it blocks the combo's signal while it
// sets the type.
void frmReportDesigner::reportTypeChosen()
{
    const QString type = chosenType();
    if (type.isEmpty() || type == m_rememberedType)
        return;
    // Another view: the fields of the one before mean nothing there.
    m_rememberedType = type;
    fieldPage->Clear();
    fieldPage->SetCustomGrouping(QString());
}

// The tab widget emits currentChanged only when the index really changes, so pageChanged is also
// called directly. That matters when the page is already open but its buttons were hidden, as
// LoadDefinition does. When the page does change, the second call sets the same state again.
void frmReportDesigner::goToPage(int page)
{
    tabMain->setCurrentIndex(page);
    pageChanged(page);
}

void frmReportDesigner::pageChanged(int page)
{
    cmdBack->setVisible(page != PageReport);
    cmdNext->setVisible(page != PageReport);
    cmdNext->setText(page == PageSubTotal ? FinishCaption : NextCaption);
}

// Clearing IsEditing is what makes the next save add a definition: CurrentReportID may still hold
// the report that was loaded before. The type chosen earlier stays in the combo.
void frmReportDesigner::cmdNew_Click()
{
    IsEditing = false;
    clearData();
    goToPage(PageArea);
    subTotalPage->SetMode(SubTotalMode::Simple);
    cboreportType->setFocus(Qt::OtherFocusReason);
    shell::DropDownCombo(*cboreportType);
}

// Clears nothing, so the wizard opens on the definition that is loaded. Whether the save then
// replaces it depends on CurrentReportID being above 0.
void frmReportDesigner::cmdEdit_Click()
{
    IsEditing = true;
    goToPage(PageArea);
    cboreportType->setFocus(Qt::OtherFocusReason);
    shell::DropDownCombo(*cboreportType);
}

// Tells whether the wizard may leave the page. The area page needs a type and a name no other
// report has; the fields page does its own validation; other pages let the user pass.
bool frmReportDesigner::checkPage(int page)
{
    if (page == PageArea) {
        if (chosenType().isEmpty())
            return false;
        // A report being edited is left out of the name check, otherwise keeping its own name
        // would be refused. For a new report no id is passed and every stored name counts.
        const std::optional<qint64> edited = IsEditing && CurrentReportID > 0 ? std::optional<qint64>(CurrentReportID)
                                                                              : std::nullopt;
        if (ReportNameTaken(shell::CompanyConnection(), txtReportName->text(), edited)) {
            ui::MsgBox(QStringLiteral("This reportname already exists. Please use another reportname."),
                       ui::MsgExclamation);
            txtReportName->setFocus(Qt::OtherFocusReason);
            return false;
        }
        return true;
    }
    if (page == PageFields)
        return fieldPage->Validate();
    return true;
}

// Fills the page about to be opened. Fields already there are kept, so going back and forth loses
// no choices; a change of type has emptied them through reportTypeChosen, and then the fields of
// the new view are read. The sub total grid is loaded anew each time, since the fields it is built
// from may have changed.
void frmReportDesigner::preparePage(int page)
{
    const QString type = chosenType();
    if (page == PageFields) {
        if (!fieldPage->HasFields()) {
            fieldPage->SetCustomGrouping(QString());
            fieldPage->SetRows(ReadViewFields(shell::CompanyConnection(), type, shell::globalSettings().AmountFormat));
        } else {
            fieldPage->ApplyShowSelected();
        }
    } else if (page == PageSubTotal) {
        subTotalPage->LoadSubTotalGrid(subTotalPage->KeptSubTotal(), subTotalPage->Mode(), fieldPage->Rows());
    }
}

void frmReportDesigner::cmdNext_Click()
{
    // The button stays disabled while the step runs, so a second click cannot start the step again
    // or save twice. It is enabled again outside the action, whether the step ended early, failed
    // or finished.
    cmdNext->setEnabled(false);
    const int page = tabMain->currentIndex();
    const bool ran = shell::RunUserAction([&] {
        if (page == PageReport || page == PageQuery)
            return;
        if (page == PageSubTotal) {
            finish();
            return;
        }
        if (!checkPage(page))
            return;
        const int next = page + 1;
        // The page is prepared before it is shown: if reading the fields fails, goToPage is not
        // reached and the user stays on the page before.
        preparePage(next);
        goToPage(next);
    });
    cmdNext->setEnabled(true);
    // A step that failed leaves the wizard where it was, the focus back on the tree.
    if (!ran)
        trvMain->setFocus(Qt::OtherFocusReason);
}

void frmReportDesigner::cmdBack_Click()
{
    const int page = tabMain->currentIndex();
    if (page == PageReport)
        return;
    // The question is asked only when the sub total lists have a selection, because preparePage
    // reloads that grid from the kept sub total on the way forward.
    if (page == PageSubTotal && subTotalPage->HasListSelection()
        && ui::MsgBox(QStringLiteral("Are you sure to navigate back. The changes made in this section will be lost."),
                      ui::MsgYesNo | ui::MsgQuestion)
            != ui::MsgResult::Yes)
        return;
    goToPage(page - 1);
    cmdNext->setText(NextCaption);
}

// Builds the query from the field page and writes its parts into the five boxes, overwriting
// whatever was typed there. The tables have no box of their own, so they are kept in m_tables for
// partsAsTyped.
QueryParts frmReportDesigner::buildQuery()
{
    const QString type = chosenType();
    FieldRows rows = fieldPage->Rows();
    const QueryParts parts = BuildReportQuery(rows, type, fieldPage->chkDistinct->isChecked(),
                                              fieldPage->CustomGrouping(), viewColumns(type));
    txtQuery->setPlainText(parts.select);
    txtSubQuery->setPlainText(parts.subQuery);
    txtTable->setPlainText(parts.from);
    txtGroupBy->setPlainText(parts.groupBy);
    txtOrderBy->setPlainText(parts.orderBy);
    m_tables = parts.tables;
    return parts;
}

// Reads the boxes instead of the field page. The tables are still those of the last buildQuery,
// because the text of the boxes is not parsed for them.
QueryParts frmReportDesigner::partsAsTyped() const
{
    QueryParts parts;
    parts.select = txtQuery->toPlainText();
    parts.subQuery = txtSubQuery->toPlainText();
    parts.from = txtTable->toPlainText();
    parts.groupBy = txtGroupBy->toPlainText();
    parts.orderBy = txtOrderBy->toPlainText();
    parts.tables = m_tables;
    return parts;
}

// Builds the query again before saving, so the stored text follows the field page. An empty select
// part sends the user back to the fields with nothing saved. In simple mode the sub total rows are
// reduced first, because saveDefinition takes them as they then stand.
void frmReportDesigner::finish()
{
    const QueryParts parts = buildQuery();
    if (parts.select.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please check the view fields"), ui::MsgCritical);
        goToPage(PageFields);
        return;
    }
    if (subTotalPage->Mode() == SubTotalMode::Simple)
        subTotalPage->ReduceToSimpleRow();
    saveDefinition();
}

void frmReportDesigner::saveDefinition()
{
    const QString queryText = txtQuery->toPlainText();
    // The first empty entry shows its message and ends the save, so with both the name and the
    // heading missing only "Enter Report Name" appears.
    for (const auto &[empty, message] : {std::pair{txtReportName->text().isEmpty(), "Enter Report Name"},
                                         {txtHeading->text().isEmpty(), "Enter Report Heading"},
                                         {queryText.trimmed().isEmpty(), "Select fields to proceed"}}) {
        if (empty) {
            ui::MsgBox(QString::fromLatin1(message), ui::MsgExclamation);
            return;
        }
    }
    // Both conditions are needed to replace a definition; in any other case a new one is created.
    // The same flag picks the right to check and the id passed to SaveDefinition, so the two
    // cannot disagree.
    const bool edited = IsEditing && CurrentReportID > 0;
    if (!shell::CheckRight(edited ? shell::RightUpdate : shell::RightCreate, RightsKey))
        return;

    DefinitionDraft draft{.name = txtReportName->text(),
                          .heading = txtHeading->text(),
                          .reportType = chosenType(),
                          .fields = fieldPage->Rows(),
                          .subTotals = subTotalPage->Rows(),
                          .subTotalMode = subTotalPage->Mode(),
                          .customGrouping = fieldPage->CustomGrouping(),
                          .distinct = fieldPage->chkDistinct->isChecked(),
                          .queryText = queryText};
    const ReportDefinition definition = EncodeDefinition(draft);
    qint64 id = 0;
    {
        // The commit comes right after the write, and the block ends the transaction before the
        // tree and the definition are read again below.
        db::Transaction transaction(shell::CompanyConnection());
        id = SaveDefinition(transaction, definition, edited ? std::optional<qint64>(CurrentReportID) : std::nullopt);
        transaction.commit();
    }
    subTotalPage->SetKeptSubTotal(definition.subTotal, SubTotalMode(definition.subGroupingMode));
    goToPage(PageReport);
    // Reloading empties the tree, so the saved node has to be found again by its id.
    LoadReports(QString(), nullptr, false);
    selectNode(id);
    // The saved definition is read back as a click on its node would, so that what the window
    // runs is what was stored.
    CurrentReportID = id;
    LoadDefinition(id);
    cmdNext->setText(NextCaption);
    trvMain->setFocus(Qt::OtherFocusReason);
}

// Makes the given report the current one. The old design is cleared only when the id differs;
// saveDefinition sets CurrentReportID beforehand, so its reload goes without clearing. An id with
// no stored definition leaves the design and the conditions empty.
void frmReportDesigner::LoadDefinition(qint64 reportId)
{
    if (reportId != CurrentReportID)
        clearData();
    // The tree takes no clicks while a definition is loading, so one load cannot begin inside
    // another. It is enabled again outside the action.
    trvMain->setEnabled(false);
    CurrentReportID = reportId;
    shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        const std::optional<ReportDefinition> stored = ReadDefinition(company, reportId);
        if (!stored) {
            clearData();
            buildConditionGrid();
            return;
        }
        {
            // Loading sets the type it was designed on; that empties nothing.
            const QSignalBlocker quiet(cboreportType);
            // A stored type that the combo does not offer gives the index -1. chosenType is then
            // empty, and buildConditionGrid shows no conditions.
            cboreportType->setCurrentIndex(cboreportType->findText(stored->reportType, Qt::MatchFixedString));
        }
        m_rememberedType = chosenType();
        const QString type = chosenType();
        const LoadedDefinition loaded = DecodeDefinition(
            *stored, ReadViewFields(company, type, shell::globalSettings().AmountFormat));
        txtReportName->setText(stored->reportName);
        txtHeading->setText(stored->reportHeading);
        fieldPage->SetRows(loaded.fields);
        fieldPage->SetCustomGrouping(loaded.customGrouping);
        fieldPage->chkDistinct->setChecked(loaded.distinct);
        DateColumns = loaded.dateColumns;
        NumberColumns = loaded.numberColumns;
        subTotalPage->SetKeptSubTotal(stored->subTotal, loaded.subTotalMode);
        subTotalPage->LoadSubTotalGrid(stored->subTotal, loaded.subTotalMode, loaded.fields);
        fieldPage->ApplyShowSelected();
        // buildQuery reads the type, the field rows, the custom grouping and the distinct box, so
        // it has to come after all of them are set.
        buildQuery();
        cmdBack->hide();
        cmdNext->hide();
        buildConditionGrid();
    });
    trvMain->setEnabled(true);
    trvMain->setFocus(Qt::OtherFocusReason);
}

// Resetting the row to 0 together with hiding makes the editors' change handlers ignore anything
// that arrives afterwards.
void frmReportDesigner::hideConditionEditors()
{
    m_editedConditionRow = 0;
    for (QWidget *editor : std::initializer_list<QWidget *>{cboValue, dtpFrom, dtpTo})
        editor->hide();
}

// Rebuilds the grid and the pick lists for the current report, or empties them when no report or
// no type is set. The inputs go back to the values BuildConditionGrid gives, so anything typed
// before is lost. m_conditions and the grid must stay in step: condition i stands in row i + 1.
void frmReportDesigner::buildConditionGrid()
{
    hideConditionEditors();
    const shell::GlobalSettings &settings = shell::globalSettings();
    const ConditionSetup setup = CurrentReportID > 0 && !chosenType().isEmpty()
        ? BuildConditionGrid(fieldPage->Rows(), chosenType(),
                             {.workingDate = settings.WorkingDate,
                              .costCentreEnabled = settings.CostCentreEnabled,
                              .itemClassEnabled = settings.ItemClassEnabled})
        : ConditionSetup{};
    m_conditions = setup.rows;
    m_pickFilters = setup.pickLists;

    msgwhere->clear();
    msgwhere->setCols(ColumnCount);
    msgwhere->setRows(2);
    msgwhere->setFixedRows(1);
    msgwhere->setFormatString(QStringLiteral("<Fields          |<Input          |<Input          |<DataType   "
                                             "|<GroupSelection|<|<Table|<View"));
    // The columns from 4 on carry data for the program and get no width, so the user sees only the
    // field, the two inputs and the data type.
    for (int col = 4; col < ColumnCount; ++col)
        msgwhere->setColWidth(col, 0);
    // The inputs take a whole date or a value as the combo shows it.
    const int inputWidth = msgwhere->fontMetrics().horizontalAdvance(QStringLiteral("00-MMM-00000")) + 24;
    msgwhere->setColWidth(ColInput1, inputWidth);
    msgwhere->setColWidth(ColInput2, inputWidth);
    msgwhere->setMergeCells(ui::FlexGrid::MergeRestrictRows);
    for (const ConditionRow &condition : m_conditions) {
        const int row = msgwhere->rows() - 1;
        msgwhere->setTextMatrix(row, ColField, condition.field);
        msgwhere->setTextMatrix(row, ColDataType, condition.dataType);
        msgwhere->setTextMatrix(row, 6, condition.alias);
        msgwhere->setTextMatrix(row, 7, condition.view);
        if (condition.dataType == QLatin1String("Date")) {
            msgwhere->setTextMatrix(row, ColInput1, shell::DateText(condition.from));
            msgwhere->setTextMatrix(row, ColInput2, shell::DateText(condition.to));
        } else {
            msgwhere->setTextMatrix(row, ColInput1, condition.input1);
            msgwhere->setTextMatrix(row, ColInput2, condition.input2);
            // A row that is not a date has one value, written to both inputs by the combo's
            // handler. Merging shows the two cells as one, and the combo is laid over both.
            msgwhere->setMergeRow(row, true);
        }
        // One row is added after each condition, so a blank row always ends the grid. Two
        // conditions give 4 rows: the header in row 0, the conditions in rows 1 and 2, and the
        // blank row 3 that leads on to Show.
        msgwhere->setRows(row + 2);
    }
    const bool anyCondition = !m_conditions.isEmpty();
    msgwhere->setVisible(anyCondition);
    lblFilters->setVisible(anyCondition);

    // The order of this array is what the index below relies on: 0 for the cost centres, 1 for the
    // voucher types and 2 for the item classes. Every list is hidden first, so only those the
    // report asks for are shown again.
    const std::pair<QLabel *, QListWidget *> lists[] = {
        {lblCostCentre, lstCostCentre}, {lblVchType, lstVchType}, {lblItemClass, lstItemClass}};
    for (const auto &[label, list] : lists) {
        label->hide();
        list->hide();
    }
    for (const PickFilter &filter : m_pickFilters) {
        const auto &[label, list] = lists[int(filter.list) == int(PickList::CostCentre) ? 0
                                              : filter.list == PickList::VoucherType    ? 1
                                                                                        : 2];
        if (filter.list == PickList::VoucherType)
            fillPickList(list, ViewVoucherTypes(shell::CompanyConnection(), chosenType()));
        label->setText(filter.field);
        label->show();
        list->show();
    }
}

// Opens the editor that suits the row: both date pickers for a date, the combo for anything else.
// With two conditions, rows 1 and 2 open an editor, while row 3 moves the focus to the Show
// button.
void frmReportDesigner::enterConditionCell(int row, int col)
{
    hideConditionEditors();
    if (row <= 0 || row > m_conditions.size()) {
        // The blank row asks nothing: on to Show.
        cmdShow->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_editedConditionRow = row;
    const ConditionRow &condition = m_conditions.at(row - 1);
    // The grid counts its header as row 0 and the model does not, so grid row 1 is model row 0.
    const auto cellRect = [this, row](int column) {
        return msgwhere->visualRect(msgwhere->model()->index(row - 1, column));
    };
    if (condition.dataType == QLatin1String("Date")) {
        for (QDateEdit *picker : {dtpFrom, dtpTo}) {
            const int column = picker == dtpFrom ? ColInput1 : ColInput2;
            // Loading the cell's date must not count as a choice by the user, or the cell would be
            // written back at once. If the cell holds no valid date, the picker keeps the date it
            // had.
            const QSignalBlocker quiet(picker);
            const QDate date = dateOf(msgwhere->textMatrix(row, column));
            if (date.isValid())
                picker->setDate(date);
            picker->setGeometry(cellRect(column));
            picker->show();
            picker->raise();
        }
        (col == ColInput2 ? dtpTo : dtpFrom)->setFocus(Qt::OtherFocusReason);
        return;
    }
    QStringList values;
    // The values offered may depend on the other conditions, so the rows are passed with their
    // present input rather than the defaults. If the read fails, the list stays empty and a value
    // can still be typed.
    shell::RunUserAction(
        [&] { values = ConditionValues(shell::CompanyConnection(), condition, conditionsAsEntered()); });
    {
        const QSignalBlocker quiet(cboValue);
        cboValue->clear();
        cboValue->addItems(values);
        cboValue->setEditText(msgwhere->textMatrix(row, ColInput1));
    }
    cboValue->setGeometry(cellRect(ColInput1).united(cellRect(ColInput2)));
    cboValue->show();
    cboValue->raise();
    cboValue->setFocus(Qt::OtherFocusReason);
    cboValue->lineEdit()->selectAll();
}

// Returns a copy of the conditions with the grid's present text in place of the defaults;
// m_conditions itself is not changed. For a date row the texts are parsed too, and text that is no
// date gives an invalid date.
QList<ConditionRow> frmReportDesigner::conditionsAsEntered() const
{
    QList<ConditionRow> conditions = m_conditions;
    for (int i = 0; i < conditions.size(); ++i) {
        ConditionRow &condition = conditions[i];
        const int row = i + 1;
        condition.input1 = msgwhere->textMatrix(row, ColInput1);
        condition.input2 = msgwhere->textMatrix(row, ColInput2);
        if (condition.dataType == QLatin1String("Date")) {
            condition.from = dateOf(condition.input1);
            condition.to = dateOf(condition.input2);
        }
    }
    return conditions;
}

// Only lists the current report uses are read, so ticks left in a hidden list from another report
// have no effect. A list with nothing ticked adds no selection at all.
QList<PickSelection> frmReportDesigner::pickSelections() const
{
    QList<PickSelection> picks;
    for (const PickFilter &filter : m_pickFilters) {
        const QListWidget *list = filter.list == PickList::CostCentre ? lstCostCentre
            : filter.list == PickList::VoucherType                    ? lstVchType
                                                                      : lstItemClass;
        const QStringList names = checkedNames(list);
        if (!names.isEmpty())
            picks.append({filter.list, filter.field, names});
    }
    return picks;
}

void frmReportDesigner::cmdShow_Click()
{
    shell::RunUserAction([this] {
        const QTreeWidgetItem *node = selectedNode();
        // Stops for no node and for a type node alike, since both give the id 0.
        if (NodeReportId(node) <= 0) {
            ui::MsgBox(QStringLiteral("Please select a report to display."), ui::MsgExclamation);
            return;
        }
        const shell::WaitCursor wait;
        const shell::GlobalSettings &settings = shell::globalSettings();
        // Parts edited by hand run for an administrator only; anyone else runs the grid's.
        const bool asTyped = settings.IsAdmin && !txtQuery->toPlainText().trimmed().isEmpty();
        // For an administrator the boxes are run as they stand, unless the select part is blank.
        // For anyone else buildQuery writes them afresh first, so the query always comes from the
        // field page.
        const QueryParts parts = asTyped ? partsAsTyped() : buildQuery();
        const QString type = chosenType();
        ShowRequest request{
            .parts = parts,
            .reportType = type,
            .heading = txtHeading->text(),
            .conditions = conditionsAsEntered(),
            .picks = pickSelections(),
            .barredCostCentres = shell::BarredCostCentres(settings.CostCentreFilter),
            .costCentreColumn = CostCentreNameColumn(viewColumns(type))};
        const DesignedQuery query = ShowQuery(request);
        if (type == QLatin1String("Sales") || type == QLatin1String("Purchase"))
            HiddenColumns = QStringLiteral("InvID,VchtypeID");
        // The caption is whatever follows the first " :- " in the title, and 4 is the length of
        // that separator. In "Stock :- May" it is found at 5, so the text from position 9, "May",
        // is shown. A title without it clears the label.
        const qsizetype caption = query.title.indexOf(QStringLiteral(" :- "));
        lblInputcaption->setText(caption < 0 ? QString() : query.title.mid(caption + 4));
        showReport({.query = query,
                    .subTotals = SubTotalDefinitions(subTotalPage->Rows()),
                    .dateColumns = DateColumns,
                    .numberColumns = NumberColumns,
                    .hiddenColumns = HiddenColumns,
                    .reportName = node->text(0)});
    });
}

// Fills the shared report window and brings it forward, inside the main window if there is one and
// on its own otherwise. The QPointer turns null when the window is destroyed during the fill, so
// it has to be tested before any further use.
void frmReportDesigner::showReport(const DesignedReport &report)
{
    // Closing the progress window abandons the report and takes the report window with it.
    const QPointer<frmAccDisplay> display = frmAccDisplay::Shared();
    FillQueryReport(*display, report);
    if (!display)
        return;
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(display);
    else
        display->show();
    if (display->isEnabled() && display->isVisible()) {
        display->activateWindow();
        display->setFocus(Qt::OtherFocusReason);
    }
}

// Shows the design as it stands on the field page, without the conditions, pick lists and sub
// totals that Show applies. The barred cost centres are still passed. A new design has no node in
// the tree yet, so the report name may be empty.
void frmReportDesigner::cmdPreview_Click()
{
    shell::RunUserAction([this] {
        const QString type = chosenType();
        if (type.isEmpty() || buildQuery().select.trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Select fields to proceed"), ui::MsgExclamation);
            return;
        }
        const shell::GlobalSettings &settings = shell::globalSettings();
        const DesignedQuery query = PreviewQuery(
            {.parts = buildQuery(),
             .reportType = type,
             .heading = txtHeading->text(),
             .barredCostCentres = shell::BarredCostCentres(settings.CostCentreFilter),
             .costCentreColumn = CostCentreNameColumn(viewColumns(type))});
        const QTreeWidgetItem *node = selectedNode();
        showReport({.query = query,
                    .dateColumns = DateColumns,
                    .numberColumns = NumberColumns,
                    .reportName = node ? node->text(0) : QString()});
    });
}

// Checks the right before asking, so a user without it does not see the question. The node is
// removed only once DeleteDefinition reports success, which keeps the tree equal to what is
// stored.
void frmReportDesigner::DeleteSelected()
{
    QTreeWidgetItem *node = selectedNode();
    const qint64 id = NodeReportId(node);
    if (id <= 0)
        return;
    if (!shell::CheckRight(shell::RightDelete, RightsKey))
        return;
    if (ui::MsgBox(QStringLiteral("Do you want to Delete this report"), ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    shell::RunUserAction([&] {
        if (!DeleteDefinition(shell::CompanyConnection(), id))
            return;
        delete node;
        if (id == CurrentReportID) {
            clearData();
            // The id is set to 0 before the grid is rebuilt, because buildConditionGrid would
            // otherwise still build conditions for the deleted report.
            CurrentReportID = 0;
            buildConditionGrid();
        }
    });
}

namespace {

// An export or an import tells its refusals in their own boxes, an archive's failure as the
// archive routine tells it, and any other failure with the information icon.
void runTransfer(const std::function<void()> &transfer)
{
    // Handlers are tried in the order written, so the one for std::exception has to stay last;
    // placed first, it would take any more specific exception derived from it.
    try {
        transfer();
    } catch (const TransferRefused &refusal) {
        ui::MsgBox(refusal.text(),
                   refusal.box() == TransferRefused::Box::Warning ? ui::MsgExclamation : ui::MsgInformation);
    } catch (const archive::ArchiveError &failure) {
        shell::ShowArchiveFailure(failure);
    } catch (const std::exception &error) {
        shell::ShowUserError(error, ui::MsgInformation);
    }
}

} // namespace

// Creates the ImportExport folder under the program folder if needed and suggests the node's text
// as the file name. Cancelling the dialog ends the export without a message.
void frmReportDesigner::cmdExport_Click()
{
    runTransfer([this] {
        const QTreeWidgetItem *node = selectedNode();
        const QString folder = QDir(sys::programFolder()).filePath(QStringLiteral("ImportExport"));
        QDir().mkpath(folder);
        const QString suggested = QDir(folder).filePath(node ? node->text(0) : QString());
        const std::optional<QString> chosen = ui::dialogs().saveFileName(QStringLiteral("Export"), suggested,
                                                                         ReportFileFilter);
        if (!chosen || chosen->isEmpty())
            return;
        const shell::GlobalSettings &settings = shell::globalSettings();
        // Set only after the file dialog has closed, so the user does not choose a file under a
        // wait cursor.
        const shell::WaitCursor wait;
        ExportDefinition(shell::CompanyConnection(),
                         {.reportId = NodeReportId(node),
                          .chosenFile = *chosen,
                          .companyCode = settings.CompanyCode,
                          .computerName = settings.ComputerName,
                          .userName = settings.UserName});
    });
}

// Asks before it opens the file dialog, and stops quietly when nothing is chosen or the path is
// not an existing file. Only the import itself runs inside runTransfer, so the reload after it is
// reached even when the import fails.
void frmReportDesigner::cmdImport_Click()
{
    if (ui::MsgBox(QStringLiteral("Do you want to import a report."), ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    const QString folder = QDir(sys::programFolder()).filePath(QStringLiteral("ImportExport"));
    const std::optional<QString> chosen = ui::dialogs().openFileName(QStringLiteral("Import"), folder,
                                                                     ReportFileFilter);
    if (!chosen || !QFileInfo(*chosen).isFile())
        return;
    runTransfer([&] {
        const shell::WaitCursor wait;
        ImportDefinitions(shell::CompanyConnection(), *chosen);
    });
    // Whatever came of it, the tree shows what is stored now.
    LoadReports(QString(), nullptr, false);
}

// Returning true consumes the event, so neither the watched widget nor the base window handles it.
// The focus events only fill in a default text and then go on as usual.
bool frmReportDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // An empty name starts as the type, an empty heading as the name.
        if (watched == txtReportName && txtReportName->text().isEmpty())
            txtReportName->setText(chosenType());
        else if (watched == txtHeading && txtHeading->text().isEmpty())
            txtHeading->setText(txtReportName->text());
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == trvMain && key->modifiers() == Qt::NoModifier) {
            if (enter) {
                // A grid without conditions still has 2 rows, the header and the blank one, so
                // more than 2 means there is a condition to edit. Enter on the tree is consumed
                // either way.
                if (msgwhere->isVisible() && msgwhere->rows() > 2) {
                    msgwhere->setRowCol(1, ColInput1);
                    enterConditionCell(1, ColInput1);
                }
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                DeleteSelected();
                return true;
            }
        }
        // A query part is one long line: Enter goes on to the next part, as in any field.
        for (QTextEdit *box : {txtQuery, txtSubQuery, txtTable, txtGroupBy, txtOrderBy}) {
            if (watched == box && enter)
                return shell::EnterAsTab(box, *key);
        }
        // Esc in a condition's editor leaves the editor, not the window.
        if ((watched == cboValue || watched == dtpFrom || watched == dtpTo) && key->key() == Qt::Key_Escape) {
            // The event must be consumed here, because the window is set up to close on Esc. The
            // text already chosen stays in the cell, since the editors write each change at once.
            hideConditionEditors();
            msgwhere->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (watched == msgwhere && enter) {
            enterConditionCell(msgwhere->row(), msgwhere->col());
            return true;
        }
        for (QListWidget *list : {lstVchType, lstCostCentre, lstItemClass}) {
            if (watched == list && enter)
                return true;
        }
    }
    // A right click in a pick list copies the tick of the current entry to all: if the current one
    // is ticked, all become ticked, otherwise all are cleared. The press is consumed even when
    // there is no current entry, so it does not move the selection.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        for (QListWidget *list : {lstVchType, lstCostCentre, lstItemClass}) {
            if (watched != list->viewport())
                continue;
            // Every entry takes the tick of the current one.
            if (const QListWidgetItem *current = list->currentItem()) {
                const Qt::CheckState state = current->checkState();
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setCheckState(state);
            }
            return true;
        }
    }
    return ReportWindow::eventFilter(watched, event);
}

// F6 counts only without modifiers; combinations such as Ctrl+F6 go on to the base window.
void frmReportDesigner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier) {
        cmdShow_Click();
        return;
    }
    ReportWindow::keyPressEvent(event);
}

// Any page other than the first counts as an unfinished design, whether or not something was
// changed. Refusing ignores the event and the window stays open; from the first page it closes
// without this question.
void frmReportDesigner::closeEvent(QCloseEvent *event)
{
    if (tabMain->currentIndex() != PageReport
        && ui::MsgBox(QStringLiteral("You are in the middle of a report creation, Do you want to close it now"),
                      ui::MsgYesNo | ui::MsgQuestion)
            != ui::MsgResult::Yes) {
        event->ignore();
        return;
    }
    ReportWindow::closeEvent(event);
}

void registerReportDesigner()
{
    // The window is registered as shared, with a function that creates it on demand. Nothing is
    // built at registration, so this can run before a company is open.
    shell::registerWindow(
        QString::fromLatin1(shell::WindowReportDesigner), [] { return new frmReportDesigner; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::reports
