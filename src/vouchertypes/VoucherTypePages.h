#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

// The controls are the pages' public members, so their classes come with the header.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

namespace tavrin::db {
class Connection;
}
namespace tavrin::ui {
class FlexGrid;
}

// Three pages of the voucher-type window: item classes with the discount, balance and
// round-off rules; the eight custom fields with their formulas; and the posting to accounts
// with the ledgers per tax class. The window inserts them into its tab strip; the pages find
// one another through that strip (a custom field shows its posting ledger on the accounts
// page, Enter goes on from the round-off block to the first custom field), so a page used
// outside a tab strip simply keeps to itself.
namespace tavrin::vouchertypes {

struct VoucherTypeRecord;

class CustomFieldsPage;
class AccountsPage;

// "Item Class[F11]".
class ItemClassPage : public QWidget
{
    Q_OBJECT

public:
    explicit ItemClassPage(QWidget *parent = nullptr);

    // Fills the lists from the company and shows the record's values.
    void load(db::Connection &company, const VoucherTypeRecord &record);
    void store(VoucherTypeRecord &record) const;
    // Nothing on this page refuses a save; the block is put right as it is left.
    bool validate();

    // The extra-accounts tree is shown only while the ticked option keys hold the
    // extra-accounts option; the window calls this on every click of its tab strip.
    void showExtraAccounts(const QStringList &tickedSettingKeys);

    QListWidget *lstItemClass = nullptr;
    QListWidget *lstItemClass2 = nullptr;
    QComboBox *cboDiscountMode = nullptr;
    QComboBox *cboNegativeBalance = nullptr;
    QComboBox *cboCreditLimit = nullptr;
    QSlider *sldRoundOff = nullptr;
    std::array<QLabel *, 5> lblRoundoffType{};
    QLineEdit *txtRoundOffBlock = nullptr;
    QLabel *lblRoundoffHelp = nullptr;
    QLabel *lblExtraAccounts = nullptr;
    QTreeWidget *trvExtraAccounts = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void roundOffChanged(int mode);
    void checkBlock();
};

// "Custom Fields". The Formula buttons ask for the formula maker through formulaRequested;
// a slot's formula is the caption of its label.
class CustomFieldsPage : public QWidget
{
    Q_OBJECT

public:
    explicit CustomFieldsPage(QWidget *parent = nullptr);

    void load(db::Connection &company, const VoucherTypeRecord &record);
    void store(VoucherTypeRecord &record) const;
    bool validate();

    // The formula of a slot (1 and 2 the master section's numeric fields, 3 and 4 the item
    // section's), and the label that holds it.
    QLabel *formulaLabel(int slot) const;
    // An accepted formula of slot 3 unticks "Use as CostFactor".
    void setFormula(int slot, const QString &formula);

    // Ticking or unticking a field: its box, and for a numeric field its posting ledger on
    // the accounts page, follow the tick.
    void customClicked(int index);

    std::array<QCheckBox *, 8> chkCustom{};
    std::array<QLineEdit *, 8> txtCustom{};
    std::array<QComboBox *, 4> cboAddSub{};
    std::array<QPushButton *, 4> cmdFormula{};
    QLabel *lblFormulaMaster1 = nullptr;
    QLabel *lblFormulaMaster2 = nullptr;
    QLabel *lblFormulaItem1 = nullptr;
    QLabel *lblFormulaItem2 = nullptr;
    QCheckBox *chkUseAsCostFactor = nullptr;

Q_SIGNALS:
    // A Formula button (slot 1 to 4): the window opens the formula maker on that slot.
    void formulaRequested(int slot);
    // A click on a master section's formula label (slot 1 or 2), which opens the maker
    // without tidying the formula as a button does.
    void formulaLabelClicked(int slot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void customTextChanged(int index);
    AccountsPage *accountsPage() const;
};

// "Accounts".
class AccountsPage : public QWidget
{
    Q_OBJECT

public:
    explicit AccountsPage(QWidget *parent = nullptr);

    // Fills the ledger lists and the tax-class table from the company and shows the record's
    // posting method and ledgers; a detailed record fills the table from its stored text.
    void load(db::Connection &company, const VoucherTypeRecord &record);
    void store(VoucherTypeRecord &record) const;
    bool validate();

    // Empty text: the table as stored ("id=lid=lid=lid=lid=0?" per row, the empty last row
    // too). Any other text: fills the table from it and gives an empty text. An entry that is
    // not of five pieces is told (information icon) and ends the fill.
    QString getSetTaxClassLedgers(const QString &setStrValues);
    // The tax-class table and its label show for the detailed method, the service and excise
    // ledgers hide.
    void setPostingFieldsVisible();
    // The method chosen: 0 consolidated, 1 detailed, 2 none; -1 when none is chosen.
    int postingMethod() const;

    std::array<QRadioButton *, 3> optAccounts{};
    std::array<QGroupBox *, 2> fraFields{};
    QComboBox *cboLedger = nullptr;
    QComboBox *cboLCess = nullptr;
    QComboBox *cboLRoundOff = nullptr;
    QComboBox *cboLCashDiscount = nullptr;
    QComboBox *cboLOtherExpense = nullptr;
    QComboBox *cboLDetailField1 = nullptr;
    QComboBox *cboLDetailField2 = nullptr;
    QComboBox *cboLItemField1 = nullptr;
    QComboBox *cboLItemField2 = nullptr;
    QComboBox *cboLServiceTax = nullptr;
    QComboBox *cboLServiceAmt = nullptr;
    QComboBox *cboExciseDuty = nullptr;
    QLabel *lblDetailField1 = nullptr;
    QLabel *lblDetailField2 = nullptr;
    QLabel *lblItemField1 = nullptr;
    QLabel *lblItemField2 = nullptr;
    QLabel *lblServiceTax = nullptr;
    QLabel *lblServiceAmt = nullptr;
    QLabel *lblExciseDuty = nullptr;
    QLabel *lblSalesLedgerTaxClass = nullptr;
    ui::FlexGrid *msgTaxClass = nullptr;
    QComboBox *cboLEDFloat = nullptr;
    QPushButton *cmdRestore = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void postingMethodClicked(int index);
    void buildTaxClassTable(db::Connection &company);
    QString taxClassLedgerText() const;
    void floatEditor(int mode);
    void floatChosen(int index);
    QList<QWidget *> floatEditors() const;

    db::Connection *m_company = nullptr;
    int m_lastRow = -1;
    int m_lastCol = -1;
};

} // namespace tavrin::vouchertypes
