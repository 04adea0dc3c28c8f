#pragma once

#include "shell/RecordWindow.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::fees {

// Creates and edits one concession template: its name and its lines (msg), one per fee head,
// each a per cent or an amount, typed through the floating editors cbofloat (the head) and
// txtfloat (the figures). Opening a template without lines is refused.
class frmConcessionTemplate : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmConcessionTemplate(QWidget *parent = nullptr);

    QLineEdit *txtConcessionName;
    ui::FlexGrid *msg;
    QComboBox *cbofloat;
    QLineEdit *txtfloat;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void showSaveError(const std::exception &error) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectEditors();
    void fillHeads();
    void resetGrid();
    void headCellChanged(int row);
    void figureTyped(const QString &text);
    bool headLeft(QEvent *event);
    void putCursorOn(int row, const QString &message);

    ui::FormHelper *m_editing = nullptr;
    // The keys of the lines as loaded: those no longer in the grid are deleted on save.
    QList<qint64> m_loadedLineIds;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerConcessionTemplateWindow();

} // namespace tavrin::fees
