#pragma once

#include "Classifications.h"

#include "shell/RecordWindow.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrin::academics {

// Creates and edits question classifications. Opened new it takes one classification after
// another, each save emptying the boxes for the next; opened for an edit, or by a caller's
// list waiting for the new name (F3 on the question window's classification box), it closes
// after the save. Classifications are deleted from the edit window, never here.
class frmClassification : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmClassification(QWidget *parent = nullptr);

    QLineEdit *txtClassification;
    QPlainTextEdit *txtDescription;
    QLineEdit *txtmark;
    QLineEdit *txtnegativeMark;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void loaded() override;
    void showSaveError(const std::exception &error) override;

private:
    void buildControls();
    void centre();
    void focusName();
    Classifications::ClassificationRecord typed() const;

    // The audit text of the classification as loaded: the old data of an edit's audit row.
    QString m_oldData;
    // What the last save wrote, for its audit row.
    Classifications::ClassificationRecord m_saved;
};

// Makes the window reachable by its class name (WindowClassification).
void registerClassificationWindow();

} // namespace tavrin::academics
