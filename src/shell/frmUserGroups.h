#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QTableWidget;
class QTreeWidget;

namespace tavrin::db {
class DbError;
}

namespace tavrin::shell {

// Creates and edits user groups: a name and the group's rights string, edited in a grid with
// one row per rights key and one column per right. Saving turns the grid back into the string.
class frmUserGroups : public QWidget
{
    Q_OBJECT

public:
    explicit frmUserGroups(QWidget *parent = nullptr);

    // The grid's columns.
    enum Column { ColText = 0, ColView, ColNew, ColEdit, ColCancel, ColDelete, ColPrint, ColDate, ColWait, ColKey, ColumnCount };

    QLabel *lblGroupName;
    QLineEdit *txtGroupName;
    QTableWidget *msg;
    QList<QCheckBox *> chkNED;
    // Holds the key tree the grid was built from; the user never works with it.
    QTreeWidget *tvwForms;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    // False when the user may not open the window; otherwise a new group (refID 0 and not
    // blnEditMode) or group refID loaded into the grid.
    bool LoadWindow(qint64 refID, bool blnEditMode);
    void AddForms();
    QString GetcheckedStr() const;
    void cmdSave_Click();
    // A click on a cell, or the space bar on the grid's current cell.
    void ToggleCell(int row, int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void addGridRow(const QString &text, const QString &key, bool header);
    void setColumnBox(int index, bool checked);
    void applyColumnBox(int index);
    bool isCellFillable(int row, int column) const;
    bool isVoucherRow(int row) const;
    bool isHeaderRow(int row) const;
    // A right's cell holds a check state; a cell never filled has none and cannot be toggled.
    bool isFilled(int row, int column) const;
    bool isChecked(int row, int column) const;
    void setMark(int row, int column, bool checked);
    int rowOfKey(const QString &key) const;
    void loadGroup(qint64 refID);
    void loadRights(const QString &rights);
    void loadEntry(const QString &entry);
    bool isOwnGroup(const QString &groupName);
    bool saveGroup(const QString &name, const QString &rights);
    void showSaveError(const db::DbError &error);
    qint64 groupId() const;

    bool mblnEditMode = false;
    bool mblnOwnGroup = false;
    // The Transactions header and the last voucher-type row; the voucher rows lie between.
    int m_firstVoucherRow = -1;
    int m_lastVoucherRow = -1;
};

} // namespace tavrin::shell
