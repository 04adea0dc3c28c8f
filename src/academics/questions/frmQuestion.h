#pragma once

#include "Questions.h"

#include "shell/RecordWindow.h"

#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace tavrin::academics {

// Enters the questions of the bank one after another, each filed under a course, subject,
// chapter and classification with a serial number; the text is typed in the rich-text editor
// and kept as the question's own HTML file. Opened new, each save files the question and
// prepares the next, keeping the selections; opened for an edit, the save closes it. The print
// panel exports the questions of one course, subject and classification as a document.
class frmQuestion : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmQuestion(QWidget *parent = nullptr);

    QComboBox *cboClass;
    QComboBox *cboSubject;
    QComboBox *cboChapter;
    QComboBox *cboClassification;
    QLineEdit *txtSlNo;
    QLabel *lblID;
    QLabel *lblNotes;
    // The question's text.
    QTextEdit *TextDoc;
    QPushButton *cmdBold;
    QComboBox *cboFontSize;
    QPushButton *cmdAlignLeft;
    QPushButton *cmdAlignCentre;
    QPushButton *cmdAlignRight;
    QPushButton *cmdTable;
    QPushButton *cmdPicture;
    QPushButton *cmdNew;
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QPushButton *CmdClose;
    // The print panel.
    QFrame *fraPrint;
    QRadioButton *optPrintAll;
    QRadioButton *optPrintRange;
    QLineEdit *txtPrintRange;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;
    QPushButton *Command1;
    QLabel *lblDescription;

    void cmdNew_Click();
    void cmdPrint_Click();
    void cmdOk_Click();

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillLists();
    void fillSubjects();
    void proposeSerialNo();
    void insertPicture();
    void choosePrintMode();
    // F3 on the list: a new entry of its master, handed back into the list, chosen.
    void openMasterWindow(QComboBox *list, const char *className);
    QString folder() const;
    academics::Questions::QuestionRecord typed() const;

    // What the last save wrote: its text goes to the file after the commit.
    academics::Questions::QuestionRecord m_saved;
    QString m_savedText;
};

// Makes the window reachable by its class name (WindowQuestion).
void registerQuestionWindow();

} // namespace tavrin::academics
