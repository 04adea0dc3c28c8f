#pragma once

#include "QuestionPapers.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QRandomGenerator>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::academics {

// The question-paper voucher kind: a paper's course, subject and chapters, and one grid line
// per section (a classification, a chapter or none, the mark of each question, the questions
// to answer and those offered for choice). Saving draws every line's questions at random from
// the question bank, stores them with the line, and offers the printed paper.
class frmQuestionPaper : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmQuestionPaper(QWidget *parent = nullptr);

    // Preview [F6]: the paper as a document, handed to the desktop. The lines must be drawn.
    void cmdPrint_Click();
    // Delete [F7]: the paper loaded for editing, without asking.
    using RecordWindow::DeleteEntry;
    // Refresh [F8]: the course, classification and cost-centre lists read again.
    void cmdRefresh_Click();

    // One generator serves every draw of the window; a test makes the draws repeatable.
    void seedDraw(quint32 seed) { m_random.seed(seed); }

    const vouchertypes::VoucherTypeSettings &settings() const { return m_settings; }

    QComboBox *cboCourse;
    QComboBox *cboSemester;
    QComboBox *cboSubject;
    QListWidget *lstChapter;
    QComboBox *cboCostCentre;
    QDateEdit *dtpDate;
    QLineEdit *txtQuestionNo;
    QLineEdit *txtExamName;
    QLineEdit *txtDuration;
    QLineEdit *txtNarration;
    QLabel *lblTotal;
    ui::FlexGrid *msg;
    QComboBox *cbofloat;
    QComboBox *cboChapters;
    QLineEdit *txtfloat;
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QPushButton *cmdcancel;
    QPushButton *cmdREfresh;
    QPushButton *cmdClose;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    QWidget *keyField() const override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);

    void fillSemesters();
    void fillSubjects();
    void fillChapters();
    void resetGrid();

    // The line's classification cell now names another classification: its draw no longer
    // fits, and it takes that classification's description.
    void classificationChanged(int row);
    // Questions or Choice typed: the line is drawn again at the next save.
    void markForDraw(int row);
    void showTotal();

    // The paper as the window holds it; forDraw reads a line's draw as fitting only when it was
    // loaded and not changed since, forPreview when it was drawn at all.
    enum class Reading { ForDraw, ForPreview };
    QuestionPapers::Paper paper(Reading reading) const;
    bool drawLines();
    void writeDraws(const QuestionPapers::Paper &drawn, const QList<bool> &redrawn);
    void preview();

    QString auditText() const;

    vouchertypes::VoucherTypeSettings m_settings;
    ui::FormHelper *m_editing = nullptr;
    QRandomGenerator m_random;
    // The audit text of the paper as loaded: the old data of an edit or a delete.
    QString m_loadedText;
    // What the last save stored, for its audit rows and the print offered after it.
    QuestionPapers::Paper m_saved;
    bool m_costCentreRefused = false;
};

// Registers the window under its class name for the dispatcher, the opener and the edit window.
void registerQuestionPaperWindow();

} // namespace tavrin::academics
