/*
 * Shows the tree of account groups and stores a new or edited group under the parent picked in it.
 * clearEntry or loadEntry prepares the controls; a save is checked by maySave and validate,
 * written by saveEntry, then logged by auditSave and finished by afterSave. The parent is held
 * twice, and both must agree: the tree's current item supplies its name, m_parentKey its id.
 * saveEntry leaves m_savedEdit and m_savedName behind for the steps that follow it. The same tree
 * filler also refills a calling window's tree, cut down to one branch if asked.
 */
#include "frmAccountGroup.h"

#include "AccountGroups.h"
#include "TreeMasters.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/HotKeys.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/WindowNames.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::vouchertypes {

using namespace shell;

namespace {

const QString RightsKeyName = QStringLiteral("Account Group");
const QString RootColor = QStringLiteral("12583104");

// A branch of the tree a caller's tree may show.
struct TreeView
{
    QString rootText;
    QString rootKey;
    // Rows beneath this path; empty for the whole tree.
    QString branch;
};

// Maps the caller's branch number to a root caption, root key and path filter. Only 1 and 2 narrow
// the tree; 0 and any other number, say 7, give the whole tree.
TreeView viewOf(int intViewId)
{
    switch (intViewId) {
    case 1: return {QStringLiteral("Supplier"), QStringLiteral(",11,3,0,"), QStringLiteral(",11,3,")};
    case 2: return {QStringLiteral("Customer"), QStringLiteral(",10,2,0,"), QStringLiteral(",10,2,")};
    default: return {QStringLiteral("ACCOUNT GROUP"), TreeMasters::RootKey, {}};
    }
}

void fillGroupTree(QTreeWidget &tree, int intViewId)
{
    const TreeView view = viewOf(intViewId);
    // An empty filter leaves the whole table in. For customers the stored path has to contain
    // ",10,2,": a row at ",10,2,57," is kept, while ",10,25," is not, because the closing comma is
    // part of the match.
    db::Where filter;
    if (!view.branch.isEmpty())
        filter.contains(QStringLiteral("HID"), view.branch);
    mdlCategory::FillCategoryTree(tree, CompanyConnection(), QStringLiteral("tblAccountGroup"),
                                  QStringLiteral("AccountGroupID"), QStringLiteral("AccountGroup"),
                                  QStringLiteral("HID"), view.rootText, RootColor, view.rootKey, QString(), nullptr,
                                  false, filter);
}

// The leading whole number of a box, as the sort order box is read: empty or none gives 0.
qint64 leadingNumber(const QString &text)
{
    // Text after the digits is ignored: " 12abc" gives 12, "-5 x" gives -5 and "12.7" gives 12. A
    // lone sign, or a number too large for 64 bits, fails the conversion and also gives 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    return trimmed.left(end).toLongLong();
}

// Searches level by level: nodes are taken from the front of the list and their children added at
// the back, so the match nearest the root wins. Returns null when no node has the key, which
// callers have to test.
QTreeWidgetItem *findNode(QTreeWidget &tree, const QString &key)
{
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        pending << tree.topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeFirst();
        if (mdlCategory::CategoryNodeKey(node) == key)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    return nullptr;
}

} // namespace

frmAccountGroup::frmAccountGroup(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName,
                    .recentCaption = QStringLiteral("Account Group"),
                    .listKind = RightsKeyName,
                    .duplicateText = QStringLiteral(" An Account Group with the same Name already exists. Please "
                                                    "choose a different one to continue")},
                   parent, Qt::Window)
    , txtAccgroup(Named(new QLineEdit(this), "txtAccgroup"))
    , txtSortOrder(Named(new QLineEdit(this), "txtSortOrder"))
    , chkBudget(Named(new QCheckBox(QStringLiteral("Maintain Budget"), this), "chkBudget"))
    , trvMain(Named(new QTreeWidget(this), "trvMain"))
    , cboAccountGroup(Named(new QComboBox(this), "cboAccountGroup"))
    , cmdSave(NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]")))
    , cmdClose(NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    // The controls already exist here, made in the initialiser list, so the layout and the style
    // can reach them. The tree is filled last, once its signal is connected, which is why fillTree
    // has to guard itself with m_placing.
    buildControls();
    StyleForm(this);
    fillTree();
}

void frmAccountGroup::buildControls()
{
    setObjectName(QString::fromLatin1(WindowAccountGroup));
    setWindowTitle(QStringLiteral("AccountGroup"));
    // Editable so that setEditText can show a nature that is not in the box's list; disabled so
    // that the user cannot change it.
    cboAccountGroup->setEditable(true);
    cboAccountGroup->setEnabled(false);
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    trvMain->installEventFilter(this);
    connect(trvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!m_placing)
            chooseNode(current);
    });

    auto *form = new QFormLayout;
    AddFormRow(form, QStringLiteral("Account &Group:"), txtAccgroup);
    AddFormRow(form, QStringLiteral("&Base Group Under:"), trvMain);
    AddFormRow(form, QStringLiteral("Nature:"), cboAccountGroup);
    AddFormRow(form, QStringLiteral("Sort &Order:"), txtSortOrder);
    form->addRow(QString(), chkBudget);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(TwipsToPixels(6500), TwipsToPixels(7000));
    SetTabOrder({txtAccgroup, trvMain, cboAccountGroup, txtSortOrder, chkBudget, cmdSave, cmdClose});

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// Refills the tree and leaves nothing selected, so a new group has no parent until the user picks
// one and validate can refuse a save without it. m_parentKey is not touched here; clearEntry
// empties it separately.
void frmAccountGroup::fillTree()
{
    m_placing = true;
    fillGroupTree(*trvMain, 0);
    trvMain->setCurrentItem(nullptr);
    if (QTreeWidgetItem *root = trvMain->topLevelItem(0))
        root->setExpanded(true);
    m_placing = false;
}

void frmAccountGroup::chooseNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The root is no parent a user can pick: the first group below it is taken instead.
    if (!node->parent() && node->childCount() > 0) {
        // Moving the selection fires currentItemChanged again, and that nested call stores the
        // child's key. The return keeps this outer call from then overwriting it with the root's
        // key.
        trvMain->setCurrentItem(node->child(0));
        return;
    }
    // A root without children also gets here and its key is kept; validate refuses it later.
    m_parentKey = mdlCategory::CategoryNodeKey(node);
}

QString frmAccountGroup::selectedNodeText() const
{
    const QTreeWidgetItem *node = trvMain->currentItem();
    return node ? node->text(0) : QString();
}

// ---- Loading -------------------------------------------------------------------------------

void frmAccountGroup::clearEntry()
{
    fillTree();
    m_parentKey.clear();
    m_oldData.clear();
    txtAccgroup->clear();
    cboAccountGroup->setEditText(QString());
    cmdSave->setEnabled(true);
    txtAccgroup->setFocus();
}

// Resets the window first, so a group that is not found leaves no parent, name or old audit text
// from the one shown before.
bool frmAccountGroup::loadEntry(qint64 refID)
{
    clearEntry();
    const std::optional<AccountGroups::StoredGroup> group = AccountGroups::ReadGroup(CompanyConnection(), refID);
    if (!group)
        return false;
    // clearEntry has just enabled Save, so this line has to come after it. Ids below
    // FirstEditableGroupId turn the button off again.
    cboAccountGroup->setEditText(group->nature);
    // The base groups are shown, never saved.
    cmdSave->setEnabled(group->id >= AccountGroups::FirstEditableGroupId);
    // Without the guard, a group whose parent is the root would be moved by chooseNode to the
    // root's first child, showing and storing a wrong parent. As the handler is silent,
    // m_parentKey is set by hand below.
    m_placing = true;
    if (QTreeWidgetItem *parentNode = findNode(*trvMain, group->hid)) {
        trvMain->setCurrentItem(parentNode);
        trvMain->scrollToItem(parentNode);
    }
    m_placing = false;
    m_parentKey = group->hid;
    if (group->sortOrder)
        txtSortOrder->setText(QString::number(*group->sortOrder));
    txtAccgroup->setText(group->name);
    chkBudget->setChecked(group->maintainBudget);
    // Has to follow the selection above, since selectedNodeText reads the tree's current item.
    // Cash under Assets gives "Account Group: Cash With Base AccGroup: Assets", the old value in
    // the audit row of a later update.
    m_oldData = QStringLiteral("Account Group: ") + group->name + QStringLiteral(" With Base AccGroup: ")
        + selectedNodeText();
    return true;
}

// ---- Saving --------------------------------------------------------------------------------

bool frmAccountGroup::maySave()
{
    // A group opened for editing that was not found stays an edit, as the window shows it.
    return CheckRight(EditMode() ? RightUpdate : RightCreate, RightsKeyName);
}

// Tests run in order, and the first failure shows its message and stops the save. The test for a
// current item has to stay ahead of the last one, which dereferences that item.
bool frmAccountGroup::validate()
{
    const qint64 self = RecordId();
    // F5, a click or a call: a base group's edit is refused however the save is started.
    if (EditMode() && self > 0 && self < AccountGroups::FirstEditableGroupId) {
        ui::MsgBox(AccountGroups::BaseGroupRefusal(), ui::MsgCritical);
        return false;
    }
    if (txtAccgroup->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Enter the New Account group Name"), ui::MsgInformation);
        txtAccgroup->setFocus();
        return false;
    }
    if (!trvMain->currentItem()) {
        ui::MsgBox(QStringLiteral("Please select a Parent Account group to Continue"), ui::MsgExclamation);
        return false;
    }
    if (TreeMasters::IdOfKey(m_parentKey) == self) {
        ui::MsgBox(QStringLiteral("An account group cannot Base Itself."), ui::MsgCritical);
        return false;
    }
    // Catches the deeper loop. If group 25 holds group 31, choosing 31 as the parent of 25 passes
    // the test above, as 31 is not 25, but it would cut the branch off from the root.
    if (TreeMasters::IsInBranch(m_parentKey, self)) {
        ui::MsgBox(AccountGroups::OwnBranchRefusal(), ui::MsgCritical);
        return false;
    }
    // Only the root node has no parent. chooseNode normally steps off it, but it can still be
    // current when it has no children or when loadEntry placed it.
    if (!trvMain->currentItem()->parent()) {
        ui::MsgBox(QStringLiteral("Base account groups can't be Created."), ui::MsgCritical);
        return false;
    }
    return true;
}

void frmAccountGroup::saveEntry(db::Transaction &transaction)
{
    AccountGroups::GroupRecord group;
    group.id = RecordId();
    group.name = txtAccgroup->text();
    // The nature saved is the chosen parent's caption, while the id two lines on comes from
    // m_parentKey, so the tree selection and the key must point at the same node.
    group.nature = selectedNodeText();
    group.parentId = TreeMasters::IdOfKey(m_parentKey);
    group.sortOrder = leadingNumber(txtSortOrder->text());
    group.maintainBudget = chkBudget->isChecked();
    // Both are set before the write because the call below uses them, and auditSave and afterSave
    // rely on them instead of their own bool argument.
    m_savedEdit = EditMode();
    m_savedName = group.name;
    setSavedRecord({AccountGroups::SaveGroup(transaction, group, m_savedEdit), m_savedName});
}

QWidget *frmAccountGroup::keyField() const
{
    return txtAccgroup;
}

void frmAccountGroup::auditSave(db::Transaction &transaction, bool)
{
    // A group made for a caller's lookup is not logged, as the window always did.
    if (HandsBack())
        return;
    // The log row goes through the transaction's own connection, so it belongs to the same unit of
    // work as the group. The new parent's name is read from the tree, which therefore must not be
    // refilled between the save and this step.
    if (m_savedEdit)
        InsertUserLog(transaction.connection(), UserLogUpdate, QStringLiteral("Updated AccountGroup ") + m_savedName,
                      m_oldData,
                      QStringLiteral("Account Group: ") + m_savedName + QStringLiteral(" With Base AccGroup: ")
                          + selectedNodeText());
    else
        InsertUserLog(transaction.connection(), UserLogNew, QStringLiteral("Created AccountGroup ") + m_savedName);
}

void frmAccountGroup::afterSave(bool)
{
    // Tested before the edit flag, so a new group made for a caller closes the window instead of
    // starting another entry.
    if (HandsBack()) {
        // The caller's box takes the user back, where the new group now stands chosen.
        if (QComboBox *combo = handBack().combo(); combo && combo->isVisible() && combo->isEnabled())
            combo->setFocus();
        close();
        return;
    }
    // An edit is finished with its save, whereas new groups can be entered one after another.
    if (m_savedEdit)
        close();
    else
        startNewEntry();
}

void frmAccountGroup::fillCallersTree(QTreeWidget &tree, int branch)
{
    fillGroupTree(tree, branch);
}

// ---- Keys ----------------------------------------------------------------------------------

void frmAccountGroup::keyPressEvent(QKeyEvent *event)
{
    // F5 saves only while Save is enabled (the base), so a base group's F5 does nothing.
    RecordWindow::keyPressEvent(event);
    VchTypeShortKey(event->key(), event->modifiers());
}

bool frmAccountGroup::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, as only a key press may be treated as a QKeyEvent.
    // Returning true stops a key that ParentTreeKey has handled from also reaching the tree; other
    // events go on to the base class.
    if (watched == trvMain && event->type() == QEvent::KeyPress
        && mdlCategory::ParentTreeKey(*trvMain, *static_cast<QKeyEvent *>(event)))
        return true;
    return RecordWindow::eventFilter(watched, event);
}

void registerAccountGroupWindow()
{
    // The function given creates a new window without a parent on each call.
    registerRecordWindow(QString::fromLatin1(WindowAccountGroup), [] { return new frmAccountGroup; });
}

} // namespace tavrin::vouchertypes
