#pragma once

#include "ReportDesign.h"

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
    explicit FieldSelectionPage(QWidget *parent = nullptr);

    ui::FlexGrid *msgFields;
    QLineEdit *txtFloat;
    QComboBox *cboFunction;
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

Q_SIGNALS:
    void previewRequested();
};

} // namespace tavrin::reports
