#pragma once

#include "OpeningSplit.h"

#include "shell/RecordWindow.h"

#include <QByteArray>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tavrin::ui {
class FlexGrid;
class FormHelper;
} // namespace tavrin::ui

namespace tavrin::vouchertypes {

// Creates and edits one ledger of the chart of accounts, in one of three views chosen by its
// caller: general ledgers (0), suppliers (1) or customers (2), each with its own rights key
// ("Ledger", "Supplier", "Customer"). Its opening balance is entered as lines in the opening
// split panel, and every save posts those lines as the ledger's openings in the same
// transaction as the ledger row and its picture.
class frmLedger : public shell::RecordWindow
{
    Q_OBJECT

public:
    enum View { GeneralView = 0, SupplierView = 1, CustomerView = 2 };

    explicit frmLedger(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // False when the user may not open the view; otherwise prepares a new ledger, or loads
    // ledger LedgerID in edit mode, and returns true. Never shows the window.
    bool LoadWindow(qint64 LedgerID, bool blnEditMode, int IntViewType);

    int ViewType() const { return m_view; }
    // The view the next LoadWindow(refID, editMode) prepares.
    void setViewType(int view);

    // A caller's ledger lookup handed to setHandBack receives the saved ledger: its alias with
    // the id as item data, chosen. The window then closes and writes no audit row.

    // Proposes the next free id in the id box.
    void FillLedgerID();
    // Empties the entry for the next ledger.
    void Clear();
    void ShowOpeningSplit();
    // True when no bill reference of the split occurs twice (ignoring case); otherwise says
    // so and puts the editor on the second one.
    bool CheckDupIngrid();
    // Renumbers the split's lines and puts their net into the opening-balance box and side.
    void SumOpeningSplit();
    bool WideLayout() const { return m_wide; }
    void ToggleLayout();

    QTabBar *tabMain;
    QLineEdit *txtLedgerID;
    QLineEdit *txtLedgerName;
    QLineEdit *txtAliasName;
    QTreeWidget *trvMain;
    QLineEdit *txtOpeningBalance;
    QComboBox *txtDrCr;
    QPushButton *cmdOpeningBalance;
    QPlainTextEdit *txtAddress;
    QLineEdit *txtCrDays;
    QLineEdit *txtPhone;
    QLineEdit *txtMobileNo;
    QLineEdit *txtFax;
    QLineEdit *txtEmailAddress;
    QLineEdit *txtCreditlimit;
    QLineEdit *txtDiscountonRate;
    QComboBox *cboCuurency;
    QLabel *lblArea;
    QLineEdit *cboArea;
    QTreeWidget *trvArea;
    QPlainTextEdit *txtNotes;
    QCheckBox *chkDeactivate;
    QCheckBox *chkBank;
    QCheckBox *chkEnableBillWise;
    QLabel *lblTDSPer;
    QLineEdit *txtTDS;
    QPushButton *cmdSave;
    QPushButton *cmdClose;
    QPushButton *fraSplit;
    QPushButton *imgIcon;
    // The picture panel.
    QWidget *picImageBox;
    QLabel *imgPicture;
    QPushButton *cmdAddImage;
    QPushButton *cmdDeleteImage;
    QPushButton *cmdCloseImage;
    // The opening split panel.
    QGroupBox *fraOpBalance;
    ui::FlexGrid *msgDetails;
    QLabel *txtNetOpAmt;
    QPushButton *cmdExitOpening;
    QLineEdit *txtFloat;
    QComboBox *cboCostCentre;
    QComboBox *cboSalesStaff;

    // The split's grid columns.
    enum SplitColumn {
        ColNo = 0,
        ColRefNo,
        ColCostCentre,
        ColStaff,
        ColDate,
        ColDebit,
        ColCredit,
        ColStaffId,
        ColCcId,
        SplitColumns
    };

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool maySave() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildSplit();
    void buildPicturePanel();
    void connectFields();
    QString viewKey() const;
    void prepareView();
    void fillGroupTree();
    void fillLists();
    void loadSplit(qint64 ledgerId);
    void resetSplit();
    void hideSplit();
    QList<OpeningSplit::OpeningLine> splitLines() const;
    QList<OpeningSplit::OpeningLine> linesToPost() const;
    void askSharedReferences(QList<OpeningSplit::OpeningLine> &lines, qint64 ledgerId);
    qint64 selectedGroupId() const;
    void applyAreaNode(QTreeWidgetItem *node);
    void groupNodeClicked(QTreeWidgetItem *node);
    void showTdsFor(QTreeWidgetItem *node);
    void showPicture(const QByteArray &bytes);
    void addImage();
    void floatTextChanged(const QString &text);
    void costCentreChosen(int index);
    void staffChosen(int index);
    QString describeLedger() const;
    void openAccountGroupWindow();
    void openAreaWindow();

    int m_view = GeneralView;
    bool m_wide = false;
    qint64 m_areaId = 1;
    // The picture to store with the next save; empty for none.
    QByteArray m_picture;
    // The old data of the loaded ledger for the audit row.
    QString m_oldData;
    // The opening-balance box or its side was typed in after the split last set them: the
    // typed opening is what the save posts.
    bool m_openingTyped = false;
    QList<OpeningSplit::OpeningLine> m_linesToPost;
    // What a save hands to the audit row and the caller's lookup.
    QString m_savedName;
    QString m_savedData;
    QString m_pickListEntry;
    ui::FormHelper *m_splitEditing = nullptr;
};

// Registers the ledger window under its class name.
void registerLedgerWindow();

} // namespace tavrin::vouchertypes
