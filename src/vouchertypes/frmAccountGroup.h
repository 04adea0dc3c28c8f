#pragma once

#include "shell/RecordWindow.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::vouchertypes {

// Creates an account group under a chosen parent group, and edits a group's name, parent,
// sort order and budget flag. Moving a group takes its whole branch along; a group is never
// put under itself or anything beneath it, and the base groups (ids below 10) are never saved.
//
// A window that opens it to add a group for its own lookup hands it its combo box or tree
// (setHandBack, with the tree's branch: 0 the whole tree, 1 the suppliers, 2 the customers):
// after the save the box gets the new group selected and the focus, or the tree is refilled
// with its branch, and this window closes.
class frmAccountGroup : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmAccountGroup(QWidget *parent = nullptr);

    QLineEdit *txtAccgroup;
    QLineEdit *txtSortOrder;
    QCheckBox *chkBudget;
    QTreeWidget *trvMain;
    // The loaded group's nature; the save writes the chosen parent's name instead.
    QComboBox *cboAccountGroup;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    // The key of the parent node chosen: the tree's tag.
    QString ParentKey() const { return m_parentKey; }

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void fillCallersTree(QTreeWidget &tree, int branch) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillTree();
    void chooseNode(QTreeWidgetItem *node);
    QString selectedNodeText() const;

    QString m_parentKey;
    QString m_oldData;
    // Set while the window itself moves the tree's selection, which is no choice of the user's.
    bool m_placing = false;
    // What the last save wrote, for its audit row.
    bool m_savedEdit = false;
    QString m_savedName;
};

// Makes the window reachable by its class name (WindowAccountGroup).
void registerAccountGroupWindow();

} // namespace tavrin::vouchertypes
