#pragma once

#include <QGroupBox>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The formula maker is not a window of its own: it is the "Formula Maker" panel of the
// voucher-type window, hidden until one of the custom-field formula buttons (or the two
// master formula labels) opens it. The voucher-type window makes it as a child of itself,
// NOT of its tab strip, because the strip is disabled while the panel is open, and hands the
// strip over with setTabStrip. The window styles it with the rest of its fields, which gives
// Enter and Shift+Enter between the maker's fields.
//
// The panel holds which formula slot (1 to 4) it edits. On Accept it hides, enables the tab
// strip and emits accepted(slot, formula); the owner then puts the formula into the slot's
// label and moves the focus on (slot 1 to chkCustom(3), slot 2 to chkCustom(4), slot 3 unticks
// "Use as CostFactor" and goes to chkCustom(7), slot 4 selects the default-values page and
// focuses cboMOP when it is enabled and visible). Cancel hides it and emits cancelled(slot). While the test value shows an error, Accept and Cancel only say so.
// While isOpen(), the window's Close and Save refuse with "Please enter Formula ".
namespace tavrin::vouchertypes {

class FormulaMakerPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit FormulaMakerPanel(QWidget *parent = nullptr);

    // The tab strip disabled while the panel is open.
    void setTabStrip(QWidget *tabStrip);

    // The Formula button with index 0 to 3 was pressed; slotCaption is the caption of that
    // slot's label. Loads the caption unless it is the placeholder "Formula", then drops every
    // "Replace" and every blank from the formula text; the focus goes to the value names.
    void openFromButton(int index, const QString &slotCaption);
    // A click on the first (slot 1) or second (slot 2) master formula label: slot 1 loads the
    // caption as the button does but keeps its blanks; slot 2 keeps the formula text as it is.
    void openFromMasterLabel(int slot, const QString &caption);
    // Fills the value names and samples with the item set or the bill set and shows the panel
    // centred over its parent, the tab strip disabled. The formula text stays.
    void showFormulaMaker(bool itemSection);

    bool isOpen() const;
    int slot() const { return m_slot; }
    // The test value shows an error: Accept and Cancel refuse.
    bool testValueFailed() const { return m_failed; }

    QListWidget *lstFormula = nullptr;
    QListWidget *lstValues = nullptr;
    QListWidget *lstOperators = nullptr;
    QLineEdit *txtFORMULA = nullptr;
    QLabel *lblTestValue = nullptr;
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdCancel = nullptr;

Q_SIGNALS:
    void accepted(int slot, const QString &formula);
    void cancelled(int slot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendToFormula(const QString &text);
    void showTestValue();
    bool refuseWhileFailed();
    void closePanel();

    QPointer<QWidget> m_tabStrip;
    int m_slot = 1;
    bool m_failed = false;
};

} // namespace tavrin::vouchertypes
