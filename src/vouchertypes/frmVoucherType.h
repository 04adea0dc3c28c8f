#pragma once

#include "VoucherTypeRecord.h"

#include "shell/RecordWindow.h"

#include <QComboBox>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::vouchertypes {

class ItemClassPage;
class CustomFieldsPage;
class AccountsPage;
class FormulaMakerPanel;

// Shapes a voucher type: its name and kind, numbering, hot key, the options its kind offers,
// account groups, default values and item-grid column widths. The pages on show follow the
// kind chosen in the parent list; a kind whose voucher types already have entries keeps it.
// Nothing reaches the database before the save but the restore of column widths, which asks
// the right to edit voucher types first.
class frmVoucherType : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmVoucherType(QWidget *parent = nullptr);

    QTabWidget *tabVoucherType;

    // General.
    QLineEdit *txtVchType;
    QComboBox *cboVoucherType;
    QLineEdit *txtDescription;
    QLineEdit *txtPrefix;
    QLineEdit *txtSortOrder;
    QComboBox *cboShortKey;
    QComboBox *cboNumberMode;
    QCheckBox *chkActiveStatus;
    QLabel *lblCostcentre;
    QListWidget *lstPrimaryCostCentre;
    QLabel *lblSecondaryCostcentre;
    QListWidget *lstSecondaryCostCentre;
    QListWidget *lstSettings; // checkable; each entry's option key in Qt::UserRole
    QPushButton *cmdInherit;

    // Account groups.
    QTreeWidget *treDebitGroupID;
    QTreeWidget *treCreditGroupID;

    // Item class, custom fields and accounts.
    ItemClassPage *pageItemClass;
    CustomFieldsPage *pageCustomFields;
    AccountsPage *pageAccounts;

    // Default values.
    QComboBox *cboPrintScheme;
    QCheckBox *chkLockPrintScheme;
    QComboBox *cboMOP;
    QCheckBox *chkLockMOP;
    QComboBox *cboSalesMan;
    QCheckBox *chklockSalesMan;
    QListWidget *LstSalesStaff;
    QListWidget *lstDeliveryNote;
    QListWidget *lstOrder;
    QListWidget *lstQuotation;
    QComboBox *cboJobCard;
    QLineEdit *txtVehiChkList;
    QLineEdit *txtJobCardType;
    QLineEdit *txtJobCardStatus;
    QLineEdit *txtFuelStatus;

    // Column widths.
    ui::FlexGrid *msgColwidth;
    QPushButton *CMDreSTOREcOLUMNwIDTH;
    QFrame *shogridColor;

    QPushButton *cmdSave;
    QPushButton *cmdClose;
    QPushButton *cmdPreview;
    QPushButton *cmdAppSettings;
    FormulaMakerPanel *fraFormula;

    // The kind chosen in the parent list; 0 when none.
    qint64 selectedKind() const;
    // The option keys ticked in the settings list, in list order.
    QStringList checkedSettingKeys() const;

    // Copies the options of the chosen kind's base voucher type; the name, the kind, the
    // record and whether it is new stay.
    void cmdInherit_Click();
    // Asks, then empties the stored widths of the voucher type on show and loads it again.
    // False when refused or answered No.
    bool CMDreSTOREcOLUMNwIDTH_Click();
    void cmdPreview_Click();

    // The widths of the column-width grid in their stored form, or, given that form, written
    // into the grid (empty result).
    QString getSetColumnWidths(const QString &text);

    // True when no entry of that voucher type is stored under its kind; false when some is,
    // when the kind keeps no entries here, or when the count failed (shown).
    static bool VoucherTypeUnused(qint64 parentId, qint64 vchTypeId);

protected:
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    void loaded() override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildPages();
    void fillLists();
    // The parent list's choice: the pages of the kind, its catalogue and the caption.
    void parentChanged();
    void applyCatalogue(qint64 kind);
    void showStored(const StoredVoucherType &stored, bool inherit);
    VoucherTypeRecord gatherRecord() const;
    void markGroupsInUse();
    void groupChecked(QTreeWidgetItem *node);
    void nextPage(bool backwards);
    void enterPage();
    void settingsEnter();
    bool formulaOpen() const;
    void formulaAccepted(int slot);
    // The lists whose right mouse button gives every entry the current entry's state.
    QList<QListWidget *> selectAllLists() const;
    // Opens the window of that class for a new entry (id 0) or to edit one, handing it the
    // list or box that takes what it saves.
    void openHandingBack(const QString &className, const shell::HandBack &handBack, qint64 id);

    QLabel *m_lblPrintScheme = nullptr;
    QLabel *m_lblMOP = nullptr;
    QLabel *m_lblSalesMan = nullptr;
    QLabel *m_lblSalesStaff = nullptr;
    QLabel *m_lblDeliveryNote = nullptr;
    QLabel *m_lblOrder = nullptr;
    QLabel *m_lblQuotation = nullptr;
    QLabel *m_lblJobCard = nullptr;

    // The voucher type whose row is on show while it loads (the base sets the record id only
    // once the load has succeeded); the print-scheme choices are its.
    qint64 m_shownId = 0;
    qint64 m_jobCardId = 43;
    QString m_oldData;
    QString m_savedName;
    QString m_savedParent;
    bool m_loadingKind = false;
    bool m_inTreeCheck = false;
};

// Registers the window under its class name for the dispatcher and the edit window.
void registerVoucherTypeWindow();

} // namespace tavrin::vouchertypes
