#pragma once

#include "shell/RecordWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin::students {

// Creates and edits subjects: a name, a code and a priority that orders them in other lists.
// A caller that opened it from its own combo box for a new subject (the course window's code
// editor) gets the saved subject's code added there and chosen, and the window closes.
class frmSubject : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmSubject(QWidget *parent = nullptr);

    QLineEdit *txtSubjectName;
    QLineEdit *txtSubjectCode;
    // The priorities in use are offered; any text may be typed, and its leading number is kept.
    QComboBox *cboPriority;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerSubjectWindow();

} // namespace tavrin::students
