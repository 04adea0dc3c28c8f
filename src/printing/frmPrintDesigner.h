#pragma once

#include "printing/RawText.h"
#include "printing/TextModeDocument.h"
#include "printing/TextTemplate.h"
#include "shell/ReportWindow.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::printing {

// "Bill Preview": the designer of text-mode templates and, in the same window, the preview
// and raw printer of a document filled into one. TextModePrint.h prepares it for a document
// (setFormType: the tag tree, the scheme, the preview) and owns it until it closes; a print
// without a preview makes no window. The template lives in the window's controls while it is
// open; only the store buttons write it to the company.
class frmPrintDesigner : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmPrintDesigner(QWidget *parent = nullptr);
    ~frmPrintDesigner() override;

    // --- "Design" / "Preview" and the toolbar ---
    QTabBar *tabMain;
    QPushButton *cmdSaveScheme;     // "S": shows or hides the scheme frame
    QPushButton *cmdExportSettings; // "E"
    QPushButton *cmdImportSettings; // "I"
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QCheckBox *chkDotted; // "Show/Hide Spaces"
    QPushButton *cmdClose;
    QPushButton *cmdRestore;

    // --- The scheme frame ---
    QFrame *fraScheme;
    QLineEdit *txtSchemeName;
    QPushButton *cmdSaveas; // "Sa&ve as"
    QPushButton *cmdDelete;

    // --- The settings pane: "Tags" and "Settings" ---
    QTabWidget *tabPrint;
    // Section nodes carry their group key in Qt::UserRole; tag nodes their key.
    QTreeWidget *trvPrint;
    QGroupBox *fraDetails;
    QLineEdit *txtWidth;
    QRadioButton *optCondensed;
    QRadioButton *Option1; // "Normal"
    QLineEdit *txtLeft;
    QLineEdit *txtNoOfLines;
    QLineEdit *txtPaperFeeder;
    QLineEdit *txtReverseFeed;
    QComboBox *cboPrinters; // editable: a stored name need not be installed here
    QComboBox *cboFont;
    QComboBox *cboFontSize;
    QLineEdit *txtfooterLines;
    QComboBox *cboPrinterType; // 0 "Dot Matrix", 1 "Thermal Printer"
    QLineEdit *txtPrintCopies;
    QLabel *lblPrintFolder;
    QLineEdit *txtPrintFolder;
    QPushButton *cmdBrowseFolder; // "::"
    QLineEdit *txtDescCharWidth;
    QCheckBox *chkShowSLNoOnBottom;
    QCheckBox *chkShowDescription;

    // --- The design and preview boxes with the column ruler ---
    QLabel *lblRuler;
    QLabel *lblRulerCover; // green, up to CharWidth
    QPlainTextEdit *txtDesign;
    QPlainTextEdit *txtPreview;

    // Whose scheme list "Sa&ve as" and "Delete" are announced to (SchemeListNotices).
    quint64 callerId = 0;
    // Kept for the callers that set it; nothing reads it.
    bool MblnTestPrint = false;

    // The template the boxes show: its voucher type, parent kind and the scheme loaded last
    // (Save writes under that name). The boxes are read into it before every operation and
    // written back from it after.
    TextTemplate tpl;
    qint64 vchTypeId() const { return tpl.vchTypeId; }
    int parentVchTypeId() const { return tpl.parentVchTypeId; }
    QString schemeName() const { return tpl.schemeName; }
    // The scheme handed to setFormType: names the export file and the scheme an import loads.
    QString PrintSchemeName;

    // The document the preview shows and Print prints, lines ended by CR LF.
    QString previewText() const { return m_preview; }
    // The design as stored: lines ended by CR LF, visible blanks as blanks.
    QString designText() const;
    // Puts a stored design (CR LF lines) into the design box.
    void setDesignText(const QString &design);
    // The document kind's tag tree, as setFormType built it.
    const QVector<TextTagGroup> &tagTree() const { return m_tree; }
    // The caret position inserted tags go to.
    int rememberedCaret() const { return m_caret; }

    // --- Preparing and loading ---
    void setFormType(const QString &StrFormtype, const QString &PrintSchemeName, qint64 VchtypeID, int ParentVchTypeID,
                     bool BlnService = false);
    void loadPrintTemplate(const QString &SchemeName, int ParentVchTypeID, bool BlnRestore,
                           const QString &REstorefilename, qint64 VchtypeID);
    void AddPRinterNames();
    void cboPrinters_Change();
    void tabMain_Click(int index);
    void BuildPreview();

    // --- Store buttons ---
    // Stores the window's template under SchemeName and, with a path, writes it to that file
    // too. The template text; empty when nothing was stored (told to the user).
    QString SavePrintTemplate(const QString &path = {});
    void cmdSave_Click();
    void cmdSaveas_Click();
    void cmdDelete_Click();
    enum class RestoreAsk { Password, Nothing };
    // The Restore button asks the password again; the preview's restore does not.
    void cmdRestore_Click(RestoreAsk ask = RestoreAsk::Password);
    void cmdExportSettings_Click();
    void cmdImportSettings_Click();
    void cmdSaveScheme_Click();
    void cmdBrowseFolder_Click();
    void cmdClose_Click();

    // --- Editing the design ---
    // Inserts a leaf node's tag at the remembered caret, over the blanks that follow it.
    void trvPrint_DblClick(QTreeWidgetItem *node);
    void chkDotted_Click();
    void txtWidth_Change();

    // --- Printing ---
    // Prints the previewed document once per copy.
    void cmdPrint_Click();
    // How Print sends the previewed document, as the boxes stand.
    RawPrintSettings printSettings() const { return rawSettings(); }
    void PrintPreviewText(bool blnThermal);

protected:
    // Esc, F6 and the voucher hot keys from any control; Enter as Tab and the focus colour in
    // the settings fields and the scheme name box.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void layOutControls();
    void connectControls();
    void installKeyFilters();
    void buildTagTree(const QString &formType);
    // The boxes into the model, and the model back into the boxes.
    void readBoxes();
    void showTemplate();
    void showSettings(const TextTemplateSettings &settings);
    // What the raw print takes of the boxes.
    RawPrintSettings rawSettings() const;
    void showDesignView(bool design);
    void rememberCaret();
    // Resources/<PrintSchemeName><VchTypeID>Dosprint.dps, what the file dialogs propose.
    QString proposedDpsPath() const;
    void showVisibleBlanks();

    QString m_preview;
    QString m_formType;
    QVector<TextTagGroup> m_tree;
    int m_caret = 0;
    bool m_settingBlanks = false;
    QList<QWidget *> m_enterFields;
};

// The window's caption and the texts it shows, for its callers and tests.
QString printDesignerCaption();
QString incorrectPasswordText();
QString actionAbortedText();

} // namespace tavrin::printing
