/*
 * Creates and edits areas or item categories with one window, where the TreeKind behind m_kind
 * supplies the table, captions, rights key and messages. clearEntry or loadEntry fills the
 * controls, validate checks the name and the parent, saveEntry writes the record, and auditSave
 * and afterSave act on what it remembered. Selecting a node in the tree sets m_parentKey at once,
 * even when the window itself moves the selection, so code that refills or places the tree has to
 * set the key afterwards.
 */
#include "frmArea.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/HotKeys.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::vouchertypes {

using namespace shell;

namespace {

const QString RootColor = QStringLiteral("12583104");
const QString NoId = QStringLiteral("id");

// Sets no text for duplicates, since validate tests the name and shows the message itself.
RecordWindow::Options optionsFor(const Areas::TreeKind &kind)
{
    const QString &rightsKey = kind.rightsKey;
    return {.rightsKey = rightsKey, .recentCaption = kind.caption};
}

} // namespace

// The base class is built before m_kind is bound, so its options need their own KindOf call.
// m_kind is a reference, so the object KindOf refers to has to outlive the window.
frmArea::frmArea(Areas::MasterType masterType, QWidget *parent)
    : RecordWindow(optionsFor(Areas::KindOf(masterType)), parent, Qt::Window)
    , txtCategory(Named(new QLineEdit(this), "txtCategory"))
    , txtRemarks(Named(new QLineEdit(this), "txtRemarks"))
    , trvMain(Named(new QTreeWidget(this), "trvMain"))
    , lblCategoryID(Named(new QLabel(NoId, this), "lblCategoryID"))
    , cboFind(Named(new QComboBox(this), "cboFind"))
    , cmdSave(NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]")))
    , cmdClose(NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , m_kind(Areas::KindOf(masterType))
{
    buildControls();
    StyleForm(this);
    fillFindList();
    // Nothing can be saved until clearEntry or loadEntry has prepared an entry and enabled the
    // button; the tree, too, is first filled there.
    cmdSave->setEnabled(false);
}

void frmArea::buildControls()
{
    setObjectName(QString::fromLatin1(WindowArea));
    setWindowTitle(m_kind.caption);
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    trvMain->installEventFilter(this);
    // A node reached by the keys is chosen as one clicked is; the root may be chosen (the top).
    connect(trvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // A null node arrives when the tree loses its current item, and the last key is then kept.
        // Clearing the key is therefore left to clearEntry and loadEntry.
        if (node)
            m_parentKey = mdlCategory::CategoryNodeKey(node);
    });
    cboFind->setEditable(true);
    // Hidden until the name box gets the focus; eventFilter shows and hides it.
    cboFind->setVisible(false);
    txtCategory->installEventFilter(this);

    auto *form = new QFormLayout;
    const bool areas = m_kind.type == Areas::MasterType::Area;
    lblCategory = Named(AddFormRow(form, areas ? QStringLiteral("Area:") : QStringLiteral("Category:"), txtCategory),
                        "lblCategory");
    form->addRow(QString(), cboFind);
    AddFormRow(form, QStringLiteral("&Remarks:"), txtRemarks);
    lblParent = Named(
        AddFormRow(form, areas ? QStringLiteral("Parent Area:") : QStringLiteral("Parent Category:"), trvMain),
        "lblParent");
    form->addRow(QString(), lblCategoryID);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(TwipsToPixels(6000), TwipsToPixels(6500));

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// Takes the tree as an argument so that one routine serves both this window's tree and the one a
// caller hands over. An empty tree has no top item, hence the test before expanding.
void frmArea::fillTree(QTreeWidget &tree)
{
    mdlCategory::FillCategoryTree(tree, CompanyConnection(), m_kind.tree.table, m_kind.tree.idColumn,
                                  m_kind.tree.nameColumn, QStringLiteral("HID"), m_kind.rootCaption, RootColor,
                                  TreeMasters::RootKey, QString(), nullptr, false);
    if (QTreeWidgetItem *root = tree.topLevelItem(0))
        root->setExpanded(true);
}

// The list has always offered the item categories, in either mode.
void frmArea::fillFindList()
{
    RunUserAction([this] { FillControl(cboFind, CompanyConnection(), &Areas::CategoryList); });
}

// Moves the find box to the first entry that starts with the typed name, ignoring case: "nor"
// lands on "North". With no match findText gives -1, and the typed text is shown as it is.
void frmArea::followName()
{
    const int match = cboFind->findText(txtCategory->text(), Qt::MatchStartsWith);
    if (match >= 0)
        cboFind->setCurrentIndex(match);
    else
        cboFind->setEditText(txtCategory->text());
}

QString frmArea::selectedNodeText() const
{
    const QTreeWidgetItem *node = trvMain->currentItem();
    return node ? node->text(0) : QString();
}

// Builds the audit text for both the old and the new state, for example "Area: North Under:
// Europe" where the caption is "Area". It reads the parent from the tree's current item, so the
// right node has to be selected before the call.
QString frmArea::description(const QString &name) const
{
    return m_kind.caption + QStringLiteral(": ") + name + QStringLiteral(" Under: ") + selectedNodeText();
}

// ---- Loading -------------------------------------------------------------------------------

void frmArea::clearEntry()
{
    fillTree(*trvMain);
    // Cleared after the fill, because a selection change during it would have set the key through
    // the handler.
    m_parentKey.clear();
    m_oldData.clear();
    // The number shown is only a proposal; saveEntry replaces it with the id the save returns.
    lblCategoryID->setText(QString::number(Areas::ProposedId(CompanyConnection(), m_kind)));
    txtCategory->clear();
    txtRemarks->clear();
    cmdSave->setEnabled(true);
    txtCategory->setFocus();
}

// Empties the controls before reading, so a record that is not found leaves blank boxes and the
// "id" label, not the previous area's values.
bool frmArea::loadEntry(qint64 refID)
{
    fillTree(*trvMain);
    m_parentKey.clear();
    lblCategoryID->setText(NoId);
    txtCategory->clear();
    txtRemarks->clear();
    cmdSave->setEnabled(true);
    const std::optional<Areas::StoredArea> area = Areas::ReadArea(CompanyConnection(), m_kind, refID);
    if (!area)
        return false;
    txtCategory->setText(area->name);
    txtRemarks->setText(area->remarks);
    lblCategoryID->setText(QString::number(area->id));
    // An area without a stored path is shown under the root node.
    const QString parentKey = area->hid.isEmpty() ? TreeMasters::RootKey : area->hid;
    // The wildcard matches every caption at every depth, which gives a flat list of all nodes to
    // compare by key.
    const QList<QTreeWidgetItem *> nodes = trvMain->findItems(QStringLiteral("*"),
                                                              Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *node : nodes) {
        if (mdlCategory::CategoryNodeKey(node) == parentKey) {
            trvMain->setCurrentItem(node);
            trvMain->scrollToItem(node);
            break;
        }
    }
    // Selecting the node has already set the key through the handler. This puts back the stored
    // path, which stays empty for an area shown under the root, and also covers a parent that is
    // not in the tree.
    m_parentKey = area->hid;
    // Has to come after the selection, as the description includes the selected parent's caption.
    m_oldData = description(area->name);
    return true;
}

// ---- Saving --------------------------------------------------------------------------------

bool frmArea::maySave()
{
    // An edit whose record was not found stays an edit.
    return CheckRight(EditMode() ? RightUpdate : RightCreate, m_kind.rightsKey);
}

// Checks the name first, then the parent, and queries for duplicates last. Choosing a parent is
// not demanded: with no node picked, m_parentKey is simply empty.
bool frmArea::validate()
{
    if (txtCategory->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Required fields are not filled properly,Can't save"), ui::MsgInformation);
        txtCategory->setFocus();
        return false;
    }
    const qint64 parentId = TreeMasters::IdOfKey(m_parentKey);
    const QString shownId = lblCategoryID->text();
    // Compares with the id on the label, not RecordId, so a new area is tested by its proposed
    // number as well: label 41 with parent 41 is refused.
    if (!shownId.isEmpty() && parentId == shownId.toLongLong()) {
        ui::MsgBox(m_kind.underItself, ui::MsgExclamation);
        return false;
    }
    // Only an existing area can have others beneath it. If area 5 holds area 8, putting 5 under 8
    // would close a loop.
    if (EditMode() && TreeMasters::IsInBranch(m_parentKey, RecordId())) {
        ui::MsgBox(m_kind.ownBranch, ui::MsgExclamation);
        return false;
    }
    // A new area's name is tested before any id is taken; an area's edit keeps its name untested.
    const bool testName = !EditMode() || m_kind.type == Areas::MasterType::Category;
    const QString name = txtCategory->text();
    if (testName && Areas::NameTaken(CompanyConnection(), m_kind, name.trimmed(), EditMode() ? RecordId() : 0)) {
        ui::MsgBox(Areas::DuplicateText(m_kind, name), ui::MsgInformation);
        txtCategory->setFocus();
        return false;
    }
    return true;
}

void frmArea::saveEntry(db::Transaction &transaction)
{
    Areas::AreaRecord area;
    area.id = RecordId();
    area.name = txtCategory->text();
    area.remarks = txtRemarks->text();
    area.parentId = TreeMasters::IdOfKey(m_parentKey);
    m_savedEdit = EditMode();
    // This copy serves the audit text and the saved record handed to the base: an edit typed as "
    // North " is reported as "North", a new name just as typed. area.name itself is passed on
    // untrimmed.
    m_savedName = m_savedEdit ? area.name.trimmed() : area.name;
    const qint64 id = Areas::SaveArea(transaction, m_kind, area, m_savedEdit);
    if (!m_savedEdit)
        lblCategoryID->setText(QString::number(id));
    setSavedRecord({id, m_savedName});
}

QWidget *frmArea::keyField() const
{
    return txtCategory;
}

// Written with the row, and gone with it when the save fails.
void frmArea::auditSave(db::Transaction &transaction, bool)
{
    // Reads the new parent from the tree, so it has to run before the window is cleared for the
    // next entry.
    if (m_savedEdit)
        InsertUserLog(transaction.connection(), UserLogUpdate,
                      m_kind.caption + QLatin1Char(' ') + m_savedName + QStringLiteral(" Updated"), m_oldData,
                      description(m_savedName));
    else
        InsertUserLog(transaction.connection(), UserLogNew,
                      QStringLiteral("New ") + m_kind.caption + QLatin1Char(' ') + m_savedName
                          + QStringLiteral(" Created"));
}

void frmArea::afterSave(bool)
{
    // Closes after any edit, and after a new record made for a caller; otherwise the window stays
    // open for another one.
    if (m_savedEdit || HandsBack()) {
        close();
        return;
    }
    startNewEntry();
    // Refilled so that a category just added is offered for the next entry.
    fillFindList();
}

// The branch number is ignored: the caller's tree gets the whole tree of this window's kind.
void frmArea::fillCallersTree(QTreeWidget &tree, int)
{
    fillTree(tree);
}

// ---- Keys ----------------------------------------------------------------------------------

void frmArea::keyPressEvent(QKeyEvent *event)
{
    // Only a plain F2 opens the list of records to edit. It returns at once, so neither the base
    // class nor the shared shortcuts see the key.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        cboFind->setVisible(true);
        cboFind->setFocus();
        DisplayEditData(m_kind.listKind, 0);
        return;
    }
    RecordWindow::keyPressEvent(event);
    VchTypeShortKey(event->key(), event->modifiers());
}

bool frmArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCategory) {
        switch (event->type()) {
        case QEvent::FocusIn: cboFind->setVisible(true); break;
        case QEvent::FocusOut: cboFind->setVisible(false); break;
        // Uses the release, not the press, because by then the name box already holds the typed
        // character. The event is not consumed, so the box goes on handling its keys and focus
        // itself.
        case QEvent::KeyRelease: followName(); break;
        default: break;
        }
    } else if (watched == trvMain && event->type() == QEvent::KeyPress
               && mdlCategory::ParentTreeKey(*trvMain, *static_cast<QKeyEvent *>(event))) {
        // The key has been handled as a move in the parent tree, so it must not reach the tree
        // widget a second time.
        return true;
    }
    return RecordWindow::eventFilter(watched, event);
}

void registerAreaWindow()
{
    // Built with the default argument, so the window opened by name works on areas; category mode
    // needs the master type passed to the constructor.
    registerRecordWindow(QString::fromLatin1(WindowArea), [] { return new frmArea; });
}

} // namespace tavrin::vouchertypes
