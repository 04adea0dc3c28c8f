#pragma once

#include "shell/RecordWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin::students {

// Creates and edits the document types students hand in and get back, each of a university.
// The remarks box is offered but its text is kept nowhere.
class frmDocuments : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmDocuments(QWidget *parent = nullptr);

    QLineEdit *txtDocument;
    QComboBox *cboUniversity;
    QLineEdit *txtRemarks;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // The id of the university chosen in the combo; 0 when its text names none of its items.
    qint64 chosenUniversity() const;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerDocumentsWindow();

} // namespace tavrin::students
