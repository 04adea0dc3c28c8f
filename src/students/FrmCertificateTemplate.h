#pragma once

#include "shell/RecordWindow.h"

#include <QString>

class QAction;
class QCheckBox;
class QKeyEvent;
class QComboBox;
class QFont;
class QLineEdit;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::students {

// Creates and edits certificate templates: a named rich text (HTML) in which tags in angle
// brackets stand for the values a certificate is filled with, and the flags that say what a
// certificate of the template needs. Tags are inserted from the field tree; the toolbar, the
// font combos and the font and colour dialogs format the selection.
class FrmCertificateTemplate : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit FrmCertificateTemplate(QWidget *parent = nullptr);

    QLineEdit *txtTemplateName;
    QTextEdit *TextDoc;
    QTreeWidget *trvMain;
    QCheckBox *chkCheckFees;
    QCheckBox *chkStudent;
    QCheckBox *chkStaff;
    QCheckBox *chkTC;
    QComboBox *ComboFontNames;
    QComboBox *ComboFontSize;
    QToolBar *FormatToolBar;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    // The toolbar button of that key ("Bold", "LeftAlignment", "Delete" ...); null for none.
    QAction *toolbarAction(const QString &key) const;
    // What the toolbar button of that key does to the selection.
    void FormatToolBar_ButtonClick(const QString &key);
    // Replaces the selection of the text with the tag of the node, when it is a field.
    void InsertField(QTreeWidgetItem *node);

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildToolbar();
    void fillFontLists();
    void fillFieldTree();
    // CheckFees is offered only for a student's certificate.
    void applyStudentRule();
    QFont selectionFont() const;
    void mergeFormat(const QTextCharFormat &format);
    // A font name or size chosen in its combo (index in its list; none for -1).
    void fontChosen(QComboBox *combo, int index);
    void chooseFont();
    void chooseFontColor();
    void chooseBackColor();
    void changeCase(bool upper);
    // The combos and the buttons show the selection's font, styles and alignment.
    void showSelectionFormat();
    void showAlignment();
    // Ctrl+S, Ctrl+W and with Shift: the sentence or word selections and caret moves.
    bool textKey(const QKeyEvent &event);

    QString m_oldData;
    QString m_savedName;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerCertificateTemplateWindow();

} // namespace tavrin::students
