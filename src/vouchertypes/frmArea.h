#pragma once

#include "Areas.h"

#include "shell/RecordWindow.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::vouchertypes {

// Creates and edits areas (or, in its category mode, item categories) under a chosen parent.
// After a new area the window stays open, cleared, with the next id shown; after an edit, or
// once it has filled its caller's control, it closes. Moving an area takes its branch along,
// and an area is never put under itself or anything beneath it.
//
// The ledger window opens it by its class name for a new area and hands it its area tree (or a
// caller its area box) to take the saved area: the box then gets the new area selected, or the
// tree is refilled, and this window closes.
class frmArea : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmArea(Areas::MasterType masterType = Areas::MasterType::Area, QWidget *parent = nullptr);

    QLabel *lblCategory = nullptr;
    QLineEdit *txtCategory;
    QLineEdit *txtRemarks;
    QLabel *lblParent = nullptr;
    QTreeWidget *trvMain;
    // The record's id, or "id" while none is set.
    QLabel *lblCategoryID;
    // Names already taken, shown under the name box while it has the focus.
    QComboBox *cboFind;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    // The key of the parent node chosen: the tree's tag.
    QString ParentKey() const { return m_parentKey; }
    const Areas::TreeKind &Kind() const { return m_kind; }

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
    void fillTree(QTreeWidget &tree);
    void fillFindList();
    void followName();
    QString selectedNodeText() const;
    QString description(const QString &name) const;

    const Areas::TreeKind &m_kind;
    QString m_parentKey;
    QString m_oldData;
    bool m_savedEdit = false;
    QString m_savedName;
};

// Makes the area window reachable by its class name (WindowArea).
void registerAreaWindow();

} // namespace tavrin::vouchertypes
