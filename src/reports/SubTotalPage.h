#pragma once

#include "ReportDesign.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::reports {

// The "Sub Total" page of the report designer: the mode strip ("Simple", "Advanced"), the
// sub-total grid and, in Simple mode, the two lists and their apply button.
class SubTotalPage : public QWidget
{
    Q_OBJECT

public:
    explicit SubTotalPage(QWidget *parent = nullptr);

    QTabBar *tabMode;
    ui::FlexGrid *msgSubTotal;
    QGroupBox *fraSimple;
    QListWidget *lstConditionValues;
    QListWidget *lstSubTotalValue;
    QPushButton *cmdSubTotalValue;
    QPushButton *cmdCloseSubTotal;
    QLineEdit *txtFloatSubTotal;

    // The page rebuilt from a stored SUBTOTAL text and mode over the viewed fields.
    void LoadSubTotalGrid(const QString &subTotal, SubTotalMode mode, const FieldRows &fields);
    // What the mode strip keeps between loading a definition and preparing the page.
    QString KeptSubTotal() const;
    // Keeps the text and selects the mode.
    void SetKeptSubTotal(const QString &subTotal, SubTotalMode mode);
    SubTotalMode Mode() const;
    void SetMode(SubTotalMode mode);
    // The grid's rows with a filled cell.
    QList<SubTotalRow> Rows() const;
    // Whether either list has a selection (Back asks before losing it).
    bool HasListSelection() const;
    // The finish in Simple mode: one row, filled from the two lists.
    void ReduceToSimpleRow();
    // Both lists emptied.
    void ClearLists();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void resetGrid();
    void modeChanged();
    void apply();
    void writeRow(int row);
    void showFrameFor(int row, int col);
    void askSelectAll();

    ui::FormHelper *m_editing;
    QString m_keptSubTotal;
};

} // namespace tavrin::reports
