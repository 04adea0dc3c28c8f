#pragma once

#include "shell/RecordWindow.h"

#include <QPointer>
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
// A window that opens it to add a group for its own lookup sets ObjCtl (and, for a tree,
// IntViewID) after LoadWindow, by these property names, without knowing this class: after the
// save a combo box gets the new group selected, a tree is refilled with the branch it shows
// (0 the whole tree, 1 the suppliers, 2 the customers), and this window closes.
class frmAccountGroup : public shell::RecordWindow
{
    Q_OBJECT
    Q_PROPERTY(QWidget *ObjCtl READ objCtl WRITE setObjCtl)
    Q_PROPERTY(int IntViewID READ intViewId WRITE setIntViewId)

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

    QWidget *objCtl() const { return m_objCtl; }
    void setObjCtl(QWidget *control) { m_objCtl = control; }
    int intViewId() const { return m_intViewId; }
    void setIntViewId(int view) { m_intViewId = view; }

    // The key of the parent node chosen: the tree's tag.
    QString ParentKey() const { return m_parentKey; }

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(bool wasNew) override;
    void afterSave(bool wasNew) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillTree();
    void chooseNode(QTreeWidgetItem *node);
    void fillCallersControl();
    QString selectedNodeText() const;

    QPointer<QWidget> m_objCtl;
    int m_intViewId = 0;
    QString m_parentKey;
    QString m_oldData;
    // Set while the window itself moves the tree's selection, which is no choice of the user's.
    bool m_placing = false;
    // What the last save wrote, for its audit row and the caller's control.
    bool m_savedEdit = false;
    qint64 m_savedId = 0;
    QString m_savedName;
};

// Makes the window reachable by its class name (WindowAccountGroup).
void registerAccountGroupWindow();

} // namespace tavrin::vouchertypes
