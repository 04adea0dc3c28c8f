#pragma once

#include "ReportDesign.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::reports {

// The "Field Selection" page of the report designer: the field grid with its tick cells and
// floating editors, Up and Down, "Show Only Distinct Fields In Report", "Show Selected Items"
// and "Preview". It edits a FieldRows; the designer reads and sets them whole.
class FieldSelectionPage : public QWidget
{
    Q_OBJECT

public:
    // The grid's columns.
    enum Column {
        ColView = 0,
        ColInput = 1,
        ColSort = 2,
        ColFieldName = 3,
        ColDisplayName = 4,
        ColDataType = 5,
        ColFormat = 6,
        ColAlignment = 7,
        ColFunction = 8,
        ColConditionField = 9,
        ColTable = 10,
        ColumnCount = 11
    };

    explicit FieldSelectionPage(QWidget *parent = nullptr);

    ui::FlexGrid *msgFields;
    QLineEdit *txtFloat;
    QComboBox *cboFunction;
    // The view a custom field's column reads from (the Table cell), among the views the grid's
    // columns come from.
    QComboBox *cboTable;
    QPushButton *cmdUp;
    QPushButton *cmdDown;
    QCheckBox *chkDistinct;
    QCheckBox *chkShowSelected;
    QPushButton *cmdPreview;

    FieldRows Rows() const;
    // The grid becomes the rows (the blank last row added when missing), tick cells formatted,
    // "Show Selected Items" applied.
    void SetRows(const FieldRows &rows);
    // Header and one blank row.
    void Clear();
    // Whether the grid holds any field (more than the header and the blank row).
    bool HasFields() const;
    // The grid's tag: CustomGroupingFields.
    QString CustomGrouping() const;
    void SetCustomGrouping(const QString &text);
    // ValidateFieldGrid on the grid: a failure is told, its row made current and the cursor
    // put in its column; a pass keeps the custom grouping text.
    bool Validate();
    void ApplyShowSelected();
    // Writes an open cell editor's text into its cell and closes it, as leaving the cell does.
    void CommitEdit();

Q_SIGNALS:
    void previewRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void resetGrid(int rowCount);
    void writeRow(int row, const FieldRow &field);
    FieldRow readRow(int row) const;
    bool isTicked(int row, int col) const;
    void setTick(int row, int col, bool ticked);
    void formatTickCells(int row);
    void toggleTick(int row, int col);
    int lastRow() const;
    QList<QWidget *> editorsOfRow(int row) const;
    QList<QWidget *> allEditors() const;
    void cellEntered();
    void cellWritten(int row, int col);
    void fillTableChoices();
    bool editorKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers);
    void editorLeft(QWidget *editor);
    void moveTo(int row, int col);
    void moveRow(int step);
    void swapRows(int first, int second);
    void addBlankRow();

    QString m_customGrouping;
    // Set while the grid is filled or rows are moved by code: no editor opens and no cell
    // counts as typed.
    bool m_filling = false;
    // The Function cell's text when the list opened on it, restored when a function is chosen
    // for a row that is not numeric.
    QString m_functionBefore;
};

} // namespace tavrin::reports
