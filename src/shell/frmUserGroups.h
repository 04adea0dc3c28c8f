#pragma once

#include "RecordWindow.h"

#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QTreeWidget;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::shell {

// Creates and edits user groups: a name and the group's rights string, edited in a grid with
// one row per rights key and one column per right. Saving turns the grid back into the string.
// Rows are the grid's rows: row 0 is the heading, the rights keys start at row 1.
class frmUserGroups : public RecordWindow
{
    Q_OBJECT

public:
    explicit frmUserGroups(QWidget *parent = nullptr);

    // The grid's columns.
    enum Column {
        ColText = 0,
        ColView,
        ColNew,
        ColEdit,
        ColCancel,
        ColDelete,
        ColPrint,
        ColDate,
        ColWait,
        ColKey,
        ColumnCount
    };

    QLabel *lblGroupName = nullptr;
    QLineEdit *txtGroupName;
    ui::FlexGrid *msg;
    QList<QCheckBox *> chkNED;
    // Holds the key tree the grid was built from; the user never works with it.
    QTreeWidget *tvwForms;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    void AddForms();
    QString GetcheckedStr() const;
    // A click on a cell, or the space bar on the grid's current cell.
    void ToggleCell(int row, int column);

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    // Unlike other record windows, this one shows itself once loaded.
    void loaded() override { show(); }
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void afterSave(bool wasNew) override;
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
    void loadRights(const QString &rights);
    void loadRightsEntry(const QString &entry);

    bool mblnOwnGroup = false;
    // The rights string as saved, for the logged-in user's own group.
    QString m_savedRights;
    // The Transactions header and the last voucher-type row; the voucher rows lie between.
    int m_firstVoucherRow = -1;
    int m_lastVoucherRow = -1;
};

} // namespace tavrin::shell
