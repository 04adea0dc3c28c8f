/*
 * Builds the item-class, custom-field and accounts pages of a voucher type and moves values
 * between their controls and a VoucherTypeRecord: load fills the controls, store writes them back.
 * The pages hold no copy of the record, so what the controls show at store time is what is kept.
 * They reach one another through the tab strip they sit in: custom fields show, hide and caption
 * ledger rows on the accounts page, and Enter at the end of the item classes moves on to the
 * custom fields. Keys are handled in event filters, whose order of installation matters.
 */
#include "vouchertypes/VoucherTypePages.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/ErrorText.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "vouchertypes/Ledgers.h"
#include "vouchertypes/TaxClasses.h"
#include "vouchertypes/VoucherLines.h"
#include "vouchertypes/VoucherTypeRecord.h"
#include "vouchertypes/frmLedger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <initializer_list>
#include <stdexcept>

namespace tavrin::vouchertypes {

using shell::Named;

namespace {

// The number a text begins with, blanks before it skipped; 0 when it begins with none. The
// stored texts and the boxes are read this way, so "235 " and ".50" read as typed.
double LeadingNumber(const QString &text)
{
    // A sign, digits and one decimal point are read and the rest is ignored: "12abc" gives 12,
    // "1,5" gives 1 and "1e5" gives 1, since neither a decimal comma nor an exponent is part of
    // the pattern.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

QString NumberText(double value)
{
    // Fifteen significant digits in the shorter form: 0.5 gives "0.5" and 12 gives "12" with no
    // trailing zeros. Ledger ids pass through here too, and a whole number of up to 15 digits
    // comes out without an exponent.
    return QString::number(value, 'g', 15);
}

// The window's styling puts its own Enter-as-Tab filter on every field once the pages are
// in, and a filter installed later is asked first: the fields whose Enter goes somewhere of
// its own take their filter back to the front whenever their page is shown.
void FilterFirst(QObject *filter, std::initializer_list<QWidget *> fields)
{
    // Installing a filter that is already on the object moves it to the front instead of adding it
    // twice, so this may run at each showing without the filter being called repeatedly for one
    // event.
    for (QWidget *field : fields)
        field->installEventFilter(filter);
}

bool IsEnter(const QKeyEvent &key)
{
    // Return is the main key and Enter the one on the number pad; both have to count.
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

QTabWidget *EnclosingTabs(const QWidget *widget)
{
    // A page's direct parent is the tab widget's inner stack, not the tab widget, so the search
    // climbs until it meets one.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(parent))
            return tabs;
    }
    return nullptr;
}

// The page of that kind in the same tab strip, with its index; nothing outside a strip.
template <typename Page>
Page *SiblingPage(const QWidget *page, int *index = nullptr)
{
    QTabWidget *tabs = EnclosingTabs(page);
    if (!tabs)
        return nullptr;
    // The first page of the kind wins. When there is none, the caller's index is left as it was,
    // so it may be used only after a page came back.
    for (int i = 0; i < tabs->count(); ++i) {
        if (auto *found = qobject_cast<Page *>(tabs->widget(i))) {
            if (index)
                *index = i;
            return found;
        }
    }
    return nullptr;
}

bool Usable(const QWidget *control)
{
    // isHidden rather than isVisible: a control on a tab that is not in front is not visible, yet
    // it can still be a target for focus. Only a control that was itself hidden is refused.
    return control->isEnabled() && !control->isHidden();
}

// Enter from the end of the item-class page goes on to the first custom field, when that
// page is shown and the field can take it; else nothing happens.
bool GoToCustomFields(const QWidget *from)
{
    int index = -1;
    auto *custom = SiblingPage<CustomFieldsPage>(from, &index);
    if (!custom)
        return false;
    // Not null here, because SiblingPage found the page through this same strip.
    QTabWidget *tabs = EnclosingTabs(from);
    if (!tabs->isTabVisible(index) || !Usable(custom->chkCustom[0]))
        return false;
    // The tab comes to the front before the focus is set, as a widget on a page that is not shown
    // cannot take it at once.
    tabs->setCurrentIndex(index);
    custom->chkCustom[0]->setFocus(Qt::TabFocusReason);
    return true;
}

QList<qint64> SelectedIds(const QListWidget *list)
{
    // The ids come out in row order, not in the order in which they were selected.
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            ids.append(list->item(i)->data(Qt::UserRole).toLongLong());
    }
    return ids;
}

void SelectIds(QListWidget *list, const QList<qint64> &ids)
{
    // Each row is set either way, so rows whose id is not in the list lose their selection. An id
    // without a row has no effect.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(ids.contains(list->item(i)->data(Qt::UserRole).toLongLong()));
}

qint64 ChosenId(const QComboBox *combo)
{
    // 0 stands for "nothing chosen" in the record's ledger ids, so an empty box is stored as 0.
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

void Choose(QComboBox *combo, qint64 id)
{
    // The old choice is dropped first, so that a ledger from the record shown before cannot stay
    // on display if the lookup picks nothing.
    combo->setCurrentIndex(-1);
    shell::SelectByItemData(combo, id);
}

void SetPosition(QComboBox *combo, int position)
{
    // A stored position outside the list leaves the box empty instead of choosing a wrong entry.
    // With three entries, 2 is accepted and 3 or -1 gives no choice; the store methods later turn
    // no choice into 0.
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

const QStringList &ItemClasses()
{
    // An entry's position is the id written to the record: "STOCK ITEM" is 0 and "SERVICE-I" is 5.
    // Moving or removing an entry would change what stored voucher types mean; a new one can only
    // go at the end.
    static const QStringList classes{
        QStringLiteral("STOCK ITEM"),      QStringLiteral("STOCK ITEM-II"),  QStringLiteral("STOCK ITEM-III"),
        QStringLiteral("STOCK ITEM-IV"),   QStringLiteral("NON-STOCK ITEM"), QStringLiteral("SERVICE-I"),
        QStringLiteral("SERVICE-II"),      QStringLiteral("SERVICE-III"),    QStringLiteral("SERVICE-IV"),
        QStringLiteral("RETURNABLE PACKING MATERIAL")};
    return classes;
}

void FillItemClasses(QListWidget *list)
{
    // Clearing also drops the selection, so the caller has to select again afterwards. The list
    // owns the items that are created on it.
    list->clear();
    for (int i = 0; i < ItemClasses().size(); ++i) {
        auto *item = new QListWidgetItem(ItemClasses().at(i), list);
        item->setData(Qt::UserRole, i);
    }
}

// The number a node's key starts with: ",7,3,0," is group 7.
qint64 NodeGroupId(const QTreeWidgetItem *node)
{
    // The key begins with a comma, so section 0 is empty and section 1 holds the group's own
    // number. A key without a number there gives 0.
    return shell::NodeKey(node).section(QLatin1Char(','), 1, 1).toLongLong();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Item Class[F11]

ItemClassPage::ItemClassPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemClassPage"));
    lstItemClass = Named(new QListWidget(this), "lstItemClass");
    lstItemClass2 = Named(new QListWidget(this), "lstItemClass2");
    for (QListWidget *list : {lstItemClass, lstItemClass2}) {
        // With this mode a click toggles one row and leaves the others selected, which suits a set
        // of classes.
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        FillItemClasses(list);
    }
    cboDiscountMode = Named(new QComboBox(this), "cboDiscountMode");
    // The record keeps the position of the entry, here and in the two boxes below, so the order of
    // the texts is part of the stored data.
    cboDiscountMode->addItems({QStringLiteral("Invoice/Bill Discount Only"),
                               QStringLiteral("Item Discount Percentage Wise Only"),
                               QStringLiteral("Both Item & Invoice Discount "),
                               QStringLiteral("Item Discount Amount Wise Only")});
    cboNegativeBalance = Named(new QComboBox(this), "cboNegativeBalance");
    cboNegativeBalance->addItems({QStringLiteral("Allow"), QStringLiteral("Warn"), QStringLiteral("Block ")});
    cboCreditLimit = Named(new QComboBox(this), "cboCreditLimit");
    cboCreditLimit->addItems({QStringLiteral("Allow "), QStringLiteral("Warn"), QStringLiteral("Block ")});
    cboDiscountMode->setCurrentIndex(2);

    sldRoundOff = Named(new QSlider(Qt::Horizontal, this), "sldRoundOff");
    // Five positions, 0 to 4, shared by the captions, the help texts and the stored roundOffMode.
    // Adding a mode means changing these together, as well as the loops that count to 5 and the
    // clamp in load().
    sldRoundOff->setRange(0, 4);
    sldRoundOff->setPageStep(1);
    sldRoundOff->setTickPosition(QSlider::TicksBelow);
    const QStringList modes{QStringLiteral("None"), QStringLiteral("Normal"), QStringLiteral("Upward"),
                            QStringLiteral("Downward"), QStringLiteral("Manual")};
    auto *modeRow = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        lblRoundoffType[i] = Named(new QLabel(modes.at(i), this), QStringLiteral("lblRoundoffType_%1").arg(i));
        modeRow->addWidget(lblRoundoffType[i]);
    }
    txtRoundOffBlock = Named(new QLineEdit(QStringLiteral(".50"), this), "txtRoundOffBlock");
    lblRoundoffHelp = Named(new QLabel(this), "lblRoundoffHelp");
    lblRoundoffHelp->setWordWrap(true);
    trvExtraAccounts = Named(new QTreeWidget(this), "trvExtraAccounts");
    trvExtraAccounts->setHeaderHidden(true);

    auto *form = new QFormLayout;
    shell::AddFormRow(form, QStringLiteral("ItemClass :"), lstItemClass);
    shell::AddFormRow(form, QStringLiteral("Item Class 2:"), lstItemClass2);
    shell::AddFormRow(form, QStringLiteral("Discount Mode:"), cboDiscountMode);
    shell::AddFormRow(form, QStringLiteral("Negative Balance:"), cboNegativeBalance);
    shell::AddFormRow(form, QStringLiteral("Credit Limit of Customer:"), cboCreditLimit);
    auto *roundOff = new QGroupBox(QStringLiteral("Round Off Settings"), this);
    auto *roundOffLayout = new QFormLayout(roundOff);
    roundOffLayout->addRow(sldRoundOff);
    roundOffLayout->addRow(modeRow);
    shell::AddFormRow(roundOffLayout, QStringLiteral("RoundOff Block:"), txtRoundOffBlock);
    roundOffLayout->addRow(lblRoundoffHelp);
    form->addRow(roundOff);
    lblExtraAccounts = shell::AddFormRow(form, QStringLiteral("Extra Accounts Posting Ledgers:"), trvExtraAccounts);
    setLayout(form);

    shell::SetTabOrder({lstItemClass, lstItemClass2, cboDiscountMode, cboNegativeBalance, cboCreditLimit,
                        sldRoundOff, txtRoundOffBlock, trvExtraAccounts});

    // Fires for changes made by load() as well as by the user, so the block's state follows the
    // slider in both cases.
    connect(sldRoundOff, &QSlider::valueChanged, this, &ItemClassPage::roundOffChanged);
    for (QWidget *field : {static_cast<QWidget *>(lstItemClass), static_cast<QWidget *>(lstItemClass2),
                           static_cast<QWidget *>(cboDiscountMode), static_cast<QWidget *>(cboNegativeBalance),
                           static_cast<QWidget *>(cboCreditLimit), static_cast<QWidget *>(sldRoundOff),
                           static_cast<QWidget *>(txtRoundOffBlock), static_cast<QWidget *>(trvExtraAccounts)})
        field->installEventFilter(this);

    // The slider already stands at 0 and has sent no signal since it was connected, so the first
    // state of captions, block and help is set by hand.
    roundOffChanged(sldRoundOff->value());
    // No kind this window offers lists the extra-accounts option: hidden until one does.
    showExtraAccounts({});
}

void ItemClassPage::load(db::Connection &company, const VoucherTypeRecord &record)
{
    // Both lists are filled anew before selecting, which clears what an earlier record had
    // selected.
    FillItemClasses(lstItemClass);
    FillItemClasses(lstItemClass2);
    SelectIds(lstItemClass, record.itemClassIds);
    SelectIds(lstItemClass2, record.itemClassIds2);
    // A new voucher type (no id yet) starts with both discounts, allowing both a negative
    // balance and a customer over the limit, and half-unit blocks; a stored one as it is.
    const bool fresh = record.id == 0;
    SetPosition(cboDiscountMode, fresh ? 2 : record.discountMode);
    SetPosition(cboNegativeBalance, fresh ? 0 : record.negativeBalance);
    SetPosition(cboCreditLimit, fresh ? 0 : record.creditLimit);

    shell::mdlCategory::FillCategoryTree(*trvExtraAccounts, company, QStringLiteral("tblAccountGroup"),
                                         QStringLiteral("accountgroupID"), QStringLiteral("accountgroup"),
                                         QStringLiteral("HID"), QStringLiteral("EXTRA ACCOUNT GROUPS"),
                                         QStringLiteral("12583104"), QStringLiteral(",0,"), QString(), nullptr,
                                         true);
    // Setting a state is what gives a node its check box. It comes before the stored groups are
    // ticked, since it would wipe their ticks otherwise.
    for (QTreeWidgetItemIterator it(trvExtraAccounts); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    if (!record.extraAccountsGroupIds.isEmpty()) {
        QStringList ids;
        for (qint64 id : record.extraAccountsGroupIds)
            ids.append(QString::number(id));
        // The ids are joined with a comma at both ends as well: groups 7 and 12 become ",7,12,".
        shell::CheckNodesInList(trvExtraAccounts, QLatin1Char(',') + ids.join(QLatin1Char(',')) + QLatin1Char(','));
        // Run from the root after the ticks are in place, and skipped when the tree has no root to
        // start from.
        if (trvExtraAccounts->topLevelItemCount() > 0)
            shell::SyncParentNodeCheck(trvExtraAccounts->topLevelItem(0), true);
    }
    shell::ExpandAllNodes(trvExtraAccounts, true);

    // The block first, so that the slider's own check of a "Normal" block sees the stored one.
    txtRoundOffBlock->setText(fresh ? QStringLiteral(".50") : NumberText(record.roundOffBlock));
    // A stored mode outside the slider's range is pulled to the nearest end: 7 becomes 4 and -2
    // becomes 0.
    const int mode = fresh ? 0 : qBound(0, record.roundOffMode, 4);
    // The slider sends no signal when its value stays the same, so captions and block are then
    // refreshed directly. Otherwise setValue does it through roundOffChanged.
    if (sldRoundOff->value() == mode)
        roundOffChanged(mode);
    else
        sldRoundOff->setValue(mode);
}

void ItemClassPage::store(VoucherTypeRecord &record) const
{
    record.itemClassIds = SelectedIds(lstItemClass);
    record.itemClassIds2 = SelectedIds(lstItemClass2);
    // An empty box has index -1, which is stored as 0, the first entry.
    record.discountMode = qMax(0, cboDiscountMode->currentIndex());
    record.negativeBalance = qMax(0, cboNegativeBalance->currentIndex());
    record.creditLimit = qMax(0, cboCreditLimit->currentIndex());
    record.roundOffMode = sldRoundOff->value();
    // Read as a leading number: ".50" is stored as 0.5, and a text that starts with no number as
    // 0. The block is stored in each mode, even while its box is disabled.
    record.roundOffBlock = LeadingNumber(txtRoundOffBlock->text());
    // Emptied first because the loop appends; a record that was loaded already holds the old
    // groups.
    record.extraAccountsGroupIds.clear();
    if (trvExtraAccounts->topLevelItemCount() > 0) {
        for (QTreeWidgetItemIterator it(trvExtraAccounts); *it; ++it) {
            // The root is only the heading and is no group. A partly checked parent is left out
            // too, since only the full Checked state counts. Whether the tree is shown plays no
            // part.
            if (*it != trvExtraAccounts->topLevelItem(0) && (*it)->checkState(0) == Qt::Checked)
                record.extraAccountsGroupIds.append(NodeGroupId(*it));
        }
    }
}

bool ItemClassPage::validate()
{
    // There is nothing to refuse: store() turns a missing choice, and a block without a leading
    // number, into 0.
    return true;
}

void ItemClassPage::showExtraAccounts(const QStringList &tickedSettingKeys)
{
    // The key is compared exactly, capitals included. The tree and its caption are switched
    // together so that no caption is left without its field.
    const bool shown = tickedSettingKeys.contains(QStringLiteral("BLNEXTRAACCOUNTS"));
    trvExtraAccounts->setVisible(shown);
    lblExtraAccounts->setVisible(shown);
}

void ItemClassPage::showEvent(QShowEvent *event)
{
    FilterFirst(this, {txtRoundOffBlock, cboCreditLimit});
    QWidget::showEvent(event);
}

void ItemClassPage::roundOffChanged(int mode)
{
    for (int i = 0; i < 5; ++i) {
        QFont font = lblRoundoffType[i]->font();
        // Just the caption of the current mode is bold; the others are reset in the same pass.
        font.setBold(i == mode);
        lblRoundoffType[i]->setFont(font);
    }
    // Normal, Upward and Downward round to a block. None and Manual do not, so the box is closed
    // for them but keeps its text.
    const bool block = mode >= 1 && mode <= 3;
    txtRoundOffBlock->setEnabled(block);
    QPalette palette = txtRoundOffBlock->palette();
    palette.setColor(QPalette::Base, block ? this->palette().color(QPalette::Window)
                                           : this->palette().color(QPalette::Button));
    txtRoundOffBlock->setPalette(palette);
    // Only "Normal" limits the block. A block of 5 stays under Upward, and becomes 0.5 as soon as
    // the slider passes through Normal on its way.
    if (mode == 1)
        checkBlock();

    // Indexed by mode, in the order of the slider's positions.
    static const QStringList help{
        QStringLiteral("Roundoff is disabled"),
        QStringLiteral(" a) RoundOff Block is .5 if >.50 then 1, if =.50 then .50, If <50 then 0. || b) RoundOff "
                       "Block is 1 if BillAmount >.50 then 1 else 0. || C) RoundOff Block is 1 if BillAmount >=.50 "
                       "then 1 else 0."),
        QStringLiteral("if Rblock is 5 and amunt is 53 then It will round to 55 "),
        QStringLiteral("if Rblock is 5 and amunt is 53 then It will round to 50 "),
        QStringLiteral("Round off should be done manually. Field will be open for editing")};
    QFont font = lblRoundoffHelp->font();
    font.setPointSize(7);
    lblRoundoffHelp->setFont(font);
    lblRoundoffHelp->setText(help.value(mode));
}

// "Normal" rounds to half or whole units only: a block of 1 or 2 stays, anything else is
// half a unit.
void ItemClassPage::checkBlock()
{
    // Comparing doubles exactly is sound here, because 0.5, 1 and 2 have exact binary forms. ".50"
    // passes and keeps its spelling; "5" and an empty box are replaced by "0.5".
    const double block = LeadingNumber(txtRoundOffBlock->text());
    if (block == 1.0 || block == 2.0 || block == 0.5)
        return;
    txtRoundOffBlock->setText(QStringLiteral("0.5"));
}

bool ItemClassPage::eventFilter(QObject *watched, QEvent *event)
{
    // Checked when the user leaves the box, not at each key, so that a half-typed number is not
    // replaced. Returning false lets the box handle its own loss of focus.
    if (event->type() == QEvent::FocusOut && watched == txtRoundOffBlock) {
        if (sldRoundOff->value() == 1)
            checkBlock();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == txtRoundOffBlock && IsEnter(*key)) {
        // The key is used up even when the custom fields cannot take the focus; Enter then does
        // nothing.
        GoToCustomFields(this);
        return true;
    }
    if (watched == cboCreditLimit && IsEnter(*key)) {
        // Enter jumps over the slider to the block if the mode uses one, that is for modes 1 to 3.
        // For None and Manual it goes straight on to the custom fields.
        if (txtRoundOffBlock->isEnabled()) {
            if (QTabWidget *tabs = EnclosingTabs(this))
                tabs->setCurrentWidget(this);
            txtRoundOffBlock->setFocus(Qt::TabFocusReason);
        } else {
            GoToCustomFields(this);
        }
        return true;
    }
    // The cast holds because this filter is installed on widgets only. The result decides whether
    // the field still gets the key.
    return shell::EnterAsTab(static_cast<QWidget *>(watched), *key);
}

// ---------------------------------------------------------------------------------------
// Custom Fields

namespace {

// The numeric fields, their slot's place in the arrays and their posting ledger's default
// caption.
struct NumericField
{
    // Index into chkCustom and txtCustom; the entry's place in the table below is the slot.
    int field;
    const char *defaultCaption;
};
// The order here is the order of cboAddSub, cmdFormula, addCharges and the caption array in
// customTextChanged. Custom field 6 is slot 2, so its sign is cboAddSub[2].
constexpr NumericField NumericFields[] = {{2, "Detail Field 1:"},
                                          {3, "Detail Field 2:"},
                                          {6, "Item Field 1:"},
                                          {7, "Item Field 2:"}};

int NumericSlot(int field)
{
    // Field 7 gives 3; a text field such as 4 gives -1, which callers must test before using it as
    // an index.
    for (int i = 0; i < 4; ++i) {
        if (NumericFields[i].field == field)
            return i;
    }
    return -1;
}

} // namespace

CustomFieldsPage::CustomFieldsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomFieldsPage"));
    const QStringList captions{QStringLiteral("String Field 1:"), QStringLiteral("String Field 2:"),
                               QStringLiteral("Num Field 3:"),    QStringLiteral("Num Field 4:"),
                               QStringLiteral("String Field 1:"), QStringLiteral("String Field 2:"),
                               QStringLiteral("I Numfield 3:"),   QStringLiteral("I Numfield 4:")};
    for (int i = 0; i < 8; ++i) {
        chkCustom[i] = Named(new QCheckBox(captions.at(i), this), QStringLiteral("chkCustom_%1").arg(i));
        txtCustom[i] = Named(new QLineEdit(this), QStringLiteral("txtCustom_%1").arg(i));
        // The text box opens when its check box is ticked; see customClicked.
        txtCustom[i]->setEnabled(false);
    }
    for (int i = 0; i < 4; ++i) {
        cboAddSub[i] = Named(new QComboBox(this), QStringLiteral("cboAddSub_%1").arg(i));
        cboAddSub[i]->addItems({QStringLiteral("-"), QStringLiteral("+")});
        cmdFormula[i] = shell::NamedButton(this, "cmdFormula", QStringLiteral("Formula"));
        // The four buttons are created with the same name, so each gets its own numbered one here.
        cmdFormula[i]->setObjectName(QStringLiteral("cmdFormula_%1").arg(i));
    }
    lblFormulaMaster1 = Named(new QLabel(this), "lblFormulaMaster1");
    lblFormulaMaster2 = Named(new QLabel(this), "lblFormulaMaster2");
    lblFormulaItem1 = Named(new QLabel(this), "lblFormulaItem1");
    lblFormulaItem2 = Named(new QLabel(this), "lblFormulaItem2");
    chkUseAsCostFactor = Named(new QCheckBox(QStringLiteral("Use as CostFactor"), this), "chkUseAsCostFactor");

    auto *layout = new QVBoxLayout(this);
    // Lays out four fields starting at the given one, a row each. It captures by reference, which
    // is fine because it is called only within this constructor.
    auto section = [&](const QString &title, int first) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        for (int i = first; i < first + 4; ++i) {
            const int row = i - first;
            grid->addWidget(chkCustom[i], row, 0);
            grid->addWidget(txtCustom[i], row, 1);
            const int slot = NumericSlot(i);
            if (slot >= 0) {
                grid->addWidget(cboAddSub[slot], row, 2);
                grid->addWidget(cmdFormula[slot], row, 3);
                // Slots count from 0 in the arrays but from 1 in formulaLabel and the formula
                // signals. Field 6, for example, stands in row 2 with slot 2 and takes label 3,
                // lblFormulaItem1.
                grid->addWidget(formulaLabel(slot + 1), row, 4);
            }
        }
        // The cost-factor box goes into row 2 of the second section, beside field 6, whose formula
        // it excludes.
        if (first == 4)
            grid->addWidget(chkUseAsCostFactor, 2, 5);
        layout->addWidget(box);
    };
    section(QStringLiteral("Master Section"), 0);
    section(QStringLiteral("Item Detail Section"), 4);
    layout->addWidget(new QLabel(QStringLiteral("Does not affects in Tax calculations"), this));
    auto *help = new QLabel(
        QStringLiteral("This Custom fields enables to Enter User defined values. for Eg: IMEI No, JobCard No, Model No, "
                       "Odometer, Coupon No and any other details  related. It will be displayed in all Printouts & "
                       "Invoice..."),
        this);
    help->setWordWrap(true);
    layout->addWidget(help);
    // Shown as the user is to type it: one ampersand before the access key, two for one.
    auto *keys = new QLabel(QStringLiteral("Access Keys can be set for each Custom field. for eg : Job Card No - Acess "
                                           "key Alt+J -> Enter it as '&JobCard No'.  Enter two  ampersands '&&'  "
                                           "for a single  ampersand"),
                            this);
    keys->setTextFormat(Qt::PlainText);
    keys->setWordWrap(true);
    layout->addWidget(keys);
    layout->addStretch();

    // Down the form: each field's box, then its sign, its formula button.
    QList<QWidget *> order;
    for (int i = 0; i < 8; ++i) {
        order << chkCustom[i] << txtCustom[i];
        const int slot = NumericSlot(i);
        if (slot >= 0)
            order << cboAddSub[slot] << cmdFormula[slot];
        // The cost-factor box comes after field 6's formula button, matching its place on the row.
        if (i == 6)
            order << chkUseAsCostFactor;
    }
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    for (QWidget *field : order)
        field->installEventFilter(this);
    // A QLabel has no click signal, so presses on the two master formulas are caught in
    // eventFilter.
    lblFormulaMaster1->installEventFilter(this);
    lblFormulaMaster2->installEventFilter(this);

    for (int i = 0; i < 8; ++i) {
        // clicked reports the user's own clicks and not setChecked. Code that ticks a box must
        // therefore call customClicked itself, as load and customTextChanged do.
        connect(chkCustom[i], &QCheckBox::clicked, this, [this, i] { customClicked(i); });
        connect(txtCustom[i], &QLineEdit::textChanged, this, [this, i] { customTextChanged(i); });
    }
    for (int i = 0; i < 4; ++i)
        connect(cmdFormula[i], &QPushButton::clicked, this, [this, i] { Q_EMIT formulaRequested(i + 1); });
    // toggled, unlike clicked, also fires when load or setFormula changes the box. Ticking it
    // closes the formula button of custom field 6 and wipes that field's formula; unticking only
    // opens the button again.
    connect(chkUseAsCostFactor, &QCheckBox::toggled, this, [this](bool ticked) {
        cmdFormula[2]->setEnabled(!ticked);
        if (ticked)
            lblFormulaItem1->clear();
    });
}

QLabel *CustomFieldsPage::formulaLabel(int slot) const
{
    // Takes the slot counted from 1, as the formula signals carry it. A number outside 1 to 4
    // gives null, and setFormula then ignores the text.
    switch (slot) {
    case 1:
        return lblFormulaMaster1;
    case 2:
        return lblFormulaMaster2;
    case 3:
        return lblFormulaItem1;
    case 4:
        return lblFormulaItem2;
    default:
        return nullptr;
    }
}

void CustomFieldsPage::setFormula(int slot, const QString &formula)
{
    if (QLabel *label = formulaLabel(slot))
        label->setText(formula);
    // Field 6 has either a formula or the cost factor, so a new formula takes the tick away. That
    // reopens the formula button and leaves the text just set, since only ticking clears the
    // label.
    if (slot == 3)
        chkUseAsCostFactor->setChecked(false);
}

void CustomFieldsPage::load(db::Connection &, const VoucherTypeRecord &record)
{
    // Filling in a text can tick a box but never untick one, so ticks from the record shown before
    // are taken away first.
    for (int i = 0; i < 8; ++i)
        chkCustom[i]->setChecked(false);
    for (int i = 0; i < 8; ++i) {
        txtCustom[i]->setText(record.customFields[i]);
        // Called directly because an empty box that stays empty sends no textChanged; this closes
        // the box and hides its ledger on the accounts page.
        customClicked(i);
    }
    // Must come before the formula labels are filled: ticking this box clears lblFormulaItem1 and
    // would wipe a formula set earlier.
    chkUseAsCostFactor->setChecked(record.useAsCostFactor);
    for (int i = 0; i < 4; ++i)
        SetPosition(cboAddSub[i], record.addCharges[i]);
    lblFormulaItem1->setText(record.itemField1Formula);
    lblFormulaItem2->setText(record.itemField2Formula);
    lblFormulaMaster1->setText(record.detailField1Formula);
    lblFormulaMaster2->setText(record.detailField2Formula);
}

void CustomFieldsPage::store(VoucherTypeRecord &record) const
{
    for (int i = 0; i < 8; ++i)
        record.customFields[i] = chkCustom[i]->isChecked() ? txtCustom[i]->text() : QString();
    for (int i = 0; i < 4; ++i)
        record.addCharges[i] = qMax(0, cboAddSub[i]->currentIndex());
    // A formula is kept only with its field: label Master1 belongs to field 2, Master2 to 3, Item1
    // to 6 and Item2 to 7.
    record.detailField1Formula = chkCustom[2]->isChecked() ? lblFormulaMaster1->text() : QString();
    record.detailField2Formula = chkCustom[3]->isChecked() ? lblFormulaMaster2->text() : QString();
    record.itemField1Formula = chkCustom[6]->isChecked() ? lblFormulaItem1->text() : QString();
    record.itemField2Formula = chkCustom[7]->isChecked() ? lblFormulaItem2->text() : QString();
    record.useAsCostFactor = chkUseAsCostFactor->isChecked();
}

bool CustomFieldsPage::validate()
{
    return true;
}

AccountsPage *CustomFieldsPage::accountsPage() const
{
    // Looked up at each call and not kept, since the pages are built before they are put into the
    // strip. Until then, or without an accounts page, this is null and callers have to test for
    // it.
    return SiblingPage<AccountsPage>(this);
}

void CustomFieldsPage::customClicked(int index)
{
    const bool ticked = chkCustom[index]->isChecked();
    // Done before the accounts page is looked for, so that the text box works without one as well.
    txtCustom[index]->setEnabled(ticked);
    AccountsPage *accounts = accountsPage();
    if (!accounts)
        return;
    QComboBox *ledger = nullptr;
    QLabel *label = nullptr;
    // Only the numeric fields post to a ledger, so the text fields 0, 1, 4 and 5 end here.
    switch (index) {
    case 2:
        ledger = accounts->cboLDetailField1, label = accounts->lblDetailField1;
        break;
    case 3:
        ledger = accounts->cboLDetailField2, label = accounts->lblDetailField2;
        break;
    case 6:
        ledger = accounts->cboLItemField1, label = accounts->lblItemField1;
        break;
    case 7:
        ledger = accounts->cboLItemField2, label = accounts->lblItemField2;
        break;
    default:
        return;
    }
    // This changes visibility only. A ledger chosen earlier stays in the hidden box, and
    // AccountsPage::store still writes it.
    ledger->setVisible(ticked);
    label->setVisible(ticked);
}

void CustomFieldsPage::customTextChanged(int index)
{
    const QString text = txtCustom[index]->text();
    // Typing ticks the field, but emptying the text leaves the tick for the user to remove.
    if (!text.isEmpty())
        chkCustom[index]->setChecked(true);
    // setChecked does not send clicked, so the text box and the ledger row are brought in line
    // here.
    customClicked(index);
    const int slot = NumericSlot(index);
    AccountsPage *accounts = accountsPage();
    if (slot < 0 || !accounts)
        return;
    // In slot order, the same as NumericFields.
    QLabel *labels[] = {accounts->lblDetailField1, accounts->lblDetailField2, accounts->lblItemField1,
                        accounts->lblItemField2};
    // The user's caption also names the posting ledger: "Freight" in field 6 makes lblItemField1
    // read "Freight:", and emptying it brings back "Item Field 1:".
    labels[slot]->setText(text.isEmpty() ? QString::fromLatin1(NumericFields[slot].defaultCaption)
                                         : text + QLatin1Char(':'));
}

bool CustomFieldsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == lblFormulaMaster1)
            Q_EMIT formulaLabelClicked(1);
        else if (watched == lblFormulaMaster2)
            Q_EMIT formulaLabelClicked(2);
        // The press is passed on after the signal, so the label or field still receives it.
        return QWidget::eventFilter(watched, event);
    }
    // The type test guards the cast, because a watched object need not be a widget.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return shell::EnterAsTab(static_cast<QWidget *>(watched), *static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Accounts

namespace {

// Column 0 holds the class name, 1 to 4 the ledger names and 5 to 8 the matching ledger ids. The
// class id is the row's data, 0 on the empty last row.
constexpr int TaxClassColumns = 10;
// A name and its id are four columns apart: the ledger named in column 1 has its id in column 5,
// the one in column 4 has it in column 8.
constexpr int FirstLedgerColumn = 1;
constexpr int FirstIdColumn = 5;

// An entry of the stored table that is not "id=lid=lid=lid=lid".
class TaxClassEntryError : public std::runtime_error
{
public:
    explicit TaxClassEntryError(const QString &entry)
        : std::runtime_error(QStringLiteral("The tax class ledger entry \"%1\" is not complete.").arg(entry).toStdString())
    {
    }
};

// F3 in a posting-ledger list makes a new ledger, F4 edits the one chosen; either way the
// saved ledger comes back into the list, chosen.
void OpenLedgerWindow(QComboBox *box, qint64 ledgerId)
{
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main)
        return;
    shell::RunUserAction([&] {
        // A ledger window that is already open is used again; fresh remembers whether this call
        // made the window and so has to dispose of it.
        auto *ledger = qobject_cast<frmLedger *>(shell::SharedWindow(*main, QString::fromLatin1(shell::WindowLedger)));
        const bool fresh = !ledger;
        if (fresh)
            ledger = new frmLedger;
        if (ledger->LoadWindow(ledgerId, ledgerId > 0, frmLedger::GeneralView)) {
            // Set only after the load succeeded, so a window that could not load is not tied to
            // this list.
            ledger->setHandBack(box);
            main->AddChild(ledger);
        } else if (fresh) {
            // Only a window made here is deleted when loading fails. One that was already open
            // belongs to the main window and stays.
            delete ledger;
        }
    });
}

// The ledger keys of a posting-ledger list; true when the key was one of them.
bool LedgerKey(QComboBox *box, const QKeyEvent &key)
{
    // Combinations with Ctrl or Alt are left alone, so Alt+F4 keeps its usual meaning of closing
    // the window.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key.key() == Qt::Key_F3) {
        OpenLedgerWindow(box, 0);
        return true;
    }
    // With no ledger chosen F4 is not taken here, and the box falls back on its own use of the
    // key.
    if (key.key() == Qt::Key_F4 && box->currentIndex() >= 0 && box->currentData().toLongLong() > 0) {
        box->hidePopup();
        OpenLedgerWindow(box, box->currentData().toLongLong());
        return true;
    }
    return false;
}

} // namespace

AccountsPage::AccountsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountsPage"));
    // The button order is not the stored coding: buttons 0, 1 and 2 stand for the stored values 1,
    // 2 and 0. load() and store() translate.
    const QStringList methods{QStringLiteral("Consolidated"), QStringLiteral("Detailed"), QStringLiteral("None")};
    auto *methodRow = new QHBoxLayout;
    methodRow->addWidget(new QLabel(QStringLiteral("Accounts Posting Method :"), this));
    for (int i = 0; i < 3; ++i) {
        optAccounts[i] = Named(new QRadioButton(methods.at(i), this), QStringLiteral("optAccounts_%1").arg(i));
        methodRow->addWidget(optAccounts[i]);
    }
    methodRow->addStretch();

    fraFields[0] = Named(new QGroupBox(QStringLiteral("Consolidated Fields"), this), "fraFields_0");
    fraFields[1] = Named(new QGroupBox(QStringLiteral("Detailed Fields"), this), "fraFields_1");

    cboLedger = Named(new QComboBox(fraFields[0]), "cboLedger");
    auto *consolidated = new QFormLayout(fraFields[0]);
    shell::AddFormRow(consolidated, QStringLiteral("Transaction Ledger Name :"), cboLedger);
    consolidated->addRow(new QLabel(QStringLiteral("Total bill amount only will be posted to accounts"), fraFields[0]));

    QWidget *detailed = fraFields[1];
    cboLCess = Named(new QComboBox(detailed), "cboLCess");
    cboLRoundOff = Named(new QComboBox(detailed), "cboLRoundOff");
    cboLCashDiscount = Named(new QComboBox(detailed), "cboLCashDiscount");
    cboLOtherExpense = Named(new QComboBox(detailed), "cboLOtherExpense");
    cboLDetailField1 = Named(new QComboBox(detailed), "cboLDetailField1");
    cboLDetailField2 = Named(new QComboBox(detailed), "cboLDetailField2");
    cboLItemField1 = Named(new QComboBox(detailed), "cboLItemField1");
    cboLItemField2 = Named(new QComboBox(detailed), "cboLItemField2");
    cboLServiceTax = Named(new QComboBox(detailed), "cboLServiceTax");
    cboLServiceAmt = Named(new QComboBox(detailed), "cboLServiceAmt");
    cboExciseDuty = Named(new QComboBox(detailed), "cboExciseDuty");
    auto *ledgers = new QFormLayout;
    shell::AddFormRow(ledgers, QStringLiteral("Cess:"), cboLCess);
    shell::AddFormRow(ledgers, QStringLiteral("Round Off:"), cboLRoundOff);
    shell::AddFormRow(ledgers, QStringLiteral("Cash Discount:"), cboLCashDiscount);
    shell::AddFormRow(ledgers, QStringLiteral("Other Expense:"), cboLOtherExpense);
    // The captions of these four rows are placeholders; CustomFieldsPage::customTextChanged
    // replaces them with the user's own field names.
    lblDetailField1 = Named(shell::AddFormRow(ledgers, QStringLiteral("Cust Field 3(Itm):"), cboLDetailField1),
                            "lblDetailField1");
    lblDetailField2 = Named(shell::AddFormRow(ledgers, QStringLiteral("Cust Field 4(Itm):"), cboLDetailField2),
                            "lblDetailField2");
    lblItemField1 = Named(shell::AddFormRow(ledgers, QStringLiteral("Cust Field 3(M):"), cboLItemField1),
                          "lblItemField1");
    lblItemField2 = Named(shell::AddFormRow(ledgers, QStringLiteral("Cust Field 4(M):"), cboLItemField2),
                          "lblItemField2");
    lblServiceTax = Named(shell::AddFormRow(ledgers, QStringLiteral("Service Tax:"), cboLServiceTax), "lblServiceTax");
    lblServiceAmt = Named(shell::AddFormRow(ledgers, QStringLiteral("Service Amt:"), cboLServiceAmt), "lblServiceAmt");
    // The doubled ampersand shows as a single one; a lone one would be taken as an access key.
    lblExciseDuty = Named(shell::AddFormRow(ledgers, QStringLiteral("ExciseDuty&&Cess:"), cboExciseDuty),
                          "lblExciseDuty");
    // The numeric custom fields' ledgers show while their field is ticked.
    for (QWidget *hidden : {static_cast<QWidget *>(cboLDetailField1), static_cast<QWidget *>(lblDetailField1),
                            static_cast<QWidget *>(cboLDetailField2), static_cast<QWidget *>(lblDetailField2),
                            static_cast<QWidget *>(cboLItemField1), static_cast<QWidget *>(lblItemField1),
                            static_cast<QWidget *>(cboLItemField2), static_cast<QWidget *>(lblItemField2)})
        hidden->setVisible(false);

    msgTaxClass = Named(new ui::FlexGrid(detailed), "msgTaxClass");
    msgTaxClass->setCols(TaxClassColumns);
    msgTaxClass->setFormatString(QStringLiteral("TaxClass    |<VAT Taxable              |<VAT Amount                "
                                                "|<CST Taxable                 |<CST Amount                 |||||"));
    // A child of the grid's viewport, so its position is in the grid's own cell coordinates and it
    // is clipped at the grid's edge.
    cboLEDFloat = Named(new QComboBox(msgTaxClass->viewport()), "cboLEDFloat");
    cboLEDFloat->hide();
    lblSalesLedgerTaxClass = Named(new QLabel(QStringLiteral("Sales Ledgers Tax Class Wise:"), detailed),
                                   "lblSalesLedgerTaxClass");
    auto *detailedLayout = new QVBoxLayout(detailed);
    detailedLayout->addLayout(ledgers);
    detailedLayout->addWidget(lblSalesLedgerTaxClass);
    detailedLayout->addWidget(msgTaxClass);

    cmdRestore = shell::NamedButton(this, "cmdRestore", QStringLiteral("Restore Default Ledgers"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(methodRow);
    layout->addWidget(fraFields[0]);
    layout->addWidget(fraFields[1]);
    layout->addWidget(cmdRestore, 0, Qt::AlignLeft);
    layout->addStretch();

    shell::SetTabOrder({optAccounts[0], optAccounts[1], optAccounts[2], cboLedger, cboLCess, cboLRoundOff,
                        cboLCashDiscount, cboLOtherExpense, cboLDetailField1, cboLDetailField2, cboLItemField1,
                        cboLItemField2, cboLServiceTax, cboLServiceAmt, cboExciseDuty, msgTaxClass, cmdRestore});

    // clicked, not toggled: load() sets a button by code and then calls postingMethodClicked
    // itself.
    for (int i = 0; i < 3; ++i)
        connect(optAccounts[i], &QRadioButton::clicked, this, [this, i] { postingMethodClicked(i); });
    for (QWidget *field : {static_cast<QWidget *>(cboLedger), static_cast<QWidget *>(cboLCess),
                           static_cast<QWidget *>(cboLRoundOff), static_cast<QWidget *>(cboLCashDiscount),
                           static_cast<QWidget *>(cboLOtherExpense), static_cast<QWidget *>(cboLDetailField1),
                           static_cast<QWidget *>(cboLDetailField2), static_cast<QWidget *>(cboLItemField1),
                           static_cast<QWidget *>(cboLItemField2), static_cast<QWidget *>(cboLServiceTax),
                           static_cast<QWidget *>(cboLServiceAmt), static_cast<QWidget *>(cboExciseDuty),
                           static_cast<QWidget *>(msgTaxClass), static_cast<QWidget *>(cboLEDFloat),
                           static_cast<QWidget *>(optAccounts[0]), static_cast<QWidget *>(optAccounts[1]),
                           static_cast<QWidget *>(optAccounts[2])})
        field->installEventFilter(this);

    // The grid already stands on the new cell when this runs. The old cell is therefore left by
    // the remembered position first, and only then is the new one remembered and entered; another
    // order would lose the old cell.
    connect(msgTaxClass, &ui::FlexGrid::rowColChange, this, [this] {
        floatEditor(ui::LeaveCell);
        m_lastRow = msgTaxClass->row();
        m_lastCol = msgTaxClass->col();
        floatEditor(ui::EnterCell);
    });
    // activated reports the user's choices only, so moving the selector from code does not write
    // ids into the grid.
    connect(cboLEDFloat, &QComboBox::activated, this, &AccountsPage::floatChosen);

    optAccounts[0]->setChecked(true);
    postingMethodClicked(0);
}

QList<QWidget *> AccountsPage::floatEditors() const
{
    // One entry per column from 0 to 5, null where a cell has no editor. The same selector serves
    // the four ledger columns.
    return {nullptr, cboLEDFloat, cboLEDFloat, cboLEDFloat, cboLEDFloat, nullptr};
}

void AccountsPage::buildTaxClassTable(db::Connection &company)
{
    const QList<shell::PickEntry> classes = TaxClasses::TaxClassList(company);
    // The old position may not exist in the new table; -1 makes floatEditor treat it as no cell.
    m_lastRow = -1;
    m_lastCol = -1;
    // Holds back rowColChange while rows come and go, so the selector is not placed on a table
    // that is half built.
    const QSignalBlocker quiet(msgTaxClass);
    // Shrinking to the heading alone drops the rows of the table before; the next call adds back
    // one empty row.
    msgTaxClass->setRows(1);
    msgTaxClass->setRows(2);
    msgTaxClass->setRowData(1, 0);
    // The id columns stay in the grid as storage, with no width so that the user sees the names
    // only.
    for (int c = FirstIdColumn; c < FirstIdColumn + 4; ++c)
        msgTaxClass->setColWidth(c, 0);
    cboLEDFloat->setCurrentIndex(-1);
    for (const shell::PickEntry &taxClass : classes) {
        // The empty last row takes the class and a new empty one is added behind it. Three classes
        // fill rows 1 to 3 and leave row 4 empty, which makes rows() 5 with the heading.
        const int last = msgTaxClass->rows() - 1;
        msgTaxClass->setTextMatrix(last, 0, taxClass.text);
        msgTaxClass->setRowData(last, taxClass.id);
        msgTaxClass->setRows(last + 2);
        msgTaxClass->setRowData(last + 1, 0);
    }
}

void AccountsPage::load(db::Connection &company, const VoucherTypeRecord &record)
{
    // Kept, not owned: getSetTaxClassLedgers needs it to look up ledger names, so load() has to
    // run before a table text is set, and the connection must last as long as the page is used
    // that way.
    m_company = &company;
    // The floating selector gets the same ledgers as the fixed boxes, as it picks for the cells of
    // the tax-class table.
    const QList<QComboBox *> selectors{cboLedger,        cboLEDFloat,      cboLCashDiscount, cboLCess,
                                       cboLDetailField1, cboLDetailField2, cboLItemField1,   cboLItemField2,
                                       cboLOtherExpense, cboLRoundOff,     cboLServiceTax,   cboLServiceAmt,
                                       cboExciseDuty};
    const QList<shell::PickEntry> ledgers = Ledgers::PostingLedgerList(company);
    for (QComboBox *selector : selectors) {
        const QSignalBlocker quiet(selector);
        selector->clear();
        for (const shell::PickEntry &ledger : ledgers)
            selector->addItem(ledger.text, ledger.id);
        selector->setCurrentIndex(-1);
    }
    buildTaxClassTable(company);

    // The table is read only for the detailed method, stored as 2. "0" replaces an empty text
    // because getSetTaxClassLedgers takes an empty one as a request to read the table out.
    if (record.consolidated == 2)
        getSetTaxClassLedgers(record.taxClassWiseLedgers.isEmpty() ? QStringLiteral("0") : record.taxClassWiseLedgers);

    // A new voucher type posts consolidated until the user says otherwise.
    const int method = record.id == 0 || record.consolidated == 1 ? 0
                       : record.consolidated == 2                 ? 1
                       : record.consolidated == 0                 ? 2
                                                                  : -1;
    if (method >= 0) {
        optAccounts[method]->setChecked(true);
        postingMethodClicked(method);
    }
    // The choices come after the lists are filled, since an id can be found only among existing
    // entries.
    Choose(cboLedger, record.consolidatedLedgerId);
    Choose(cboLCess, record.cessLedgerId);
    Choose(cboLOtherExpense, record.otherExpenseLedgerId);
    Choose(cboLCashDiscount, record.cashDiscountLedgerId);
    Choose(cboLRoundOff, record.roundOffLedgerId);
    Choose(cboLItemField1, record.itemField1LedgerId);
    Choose(cboLItemField2, record.itemField2LedgerId);
    Choose(cboLDetailField1, record.detailField1LedgerId);
    Choose(cboLDetailField2, record.detailField2LedgerId);
    Choose(cboLServiceTax, record.serviceTaxLedgerId);
    Choose(cboLServiceAmt, record.serviceAmtLedgerId);
    // Mind the names: this box is tied to customerPointLedgerId, and store() uses the same pair.
    Choose(cboExciseDuty, record.customerPointLedgerId);
}

int AccountsPage::postingMethod() const
{
    for (int i = 0; i < 3; ++i) {
        if (optAccounts[i]->isChecked())
            return i;
    }
    return -1;
}

void AccountsPage::store(VoucherTypeRecord &record) const
{
    // The reverse of the translation in load(), indexed by button. With no button checked 0 is
    // stored, the same as "None".
    static const int stored[] = {1, 2, 0};
    const int method = postingMethod();
    record.consolidated = method < 0 ? 0 : stored[method];
    // Ledgers are stored whatever the method is, hidden boxes included, so switching the method
    // does not lose them.
    record.consolidatedLedgerId = ChosenId(cboLedger);
    record.cessLedgerId = ChosenId(cboLCess);
    record.otherExpenseLedgerId = ChosenId(cboLOtherExpense);
    record.cashDiscountLedgerId = ChosenId(cboLCashDiscount);
    record.roundOffLedgerId = ChosenId(cboLRoundOff);
    record.itemField1LedgerId = ChosenId(cboLItemField1);
    record.itemField2LedgerId = ChosenId(cboLItemField2);
    record.detailField1LedgerId = ChosenId(cboLDetailField1);
    record.detailField2LedgerId = ChosenId(cboLDetailField2);
    record.serviceTaxLedgerId = ChosenId(cboLServiceTax);
    record.serviceAmtLedgerId = ChosenId(cboLServiceAmt);
    record.customerPointLedgerId = ChosenId(cboExciseDuty);
    record.taxClassWiseLedgers = taxClassLedgerText();
}

bool AccountsPage::validate()
{
    return true;
}

QString AccountsPage::taxClassLedgerText() const
{
    QString text;
    // Writes one entry per row, ended by "?". Class 3 with ledger 12 in its first column and no
    // others gives "3=12=0=0=0=0?"; the empty last row gives an entry with id 0, which is skipped
    // on reading.
    for (int r = 1; r < msgTaxClass->rows(); ++r) {
        text += QString::number(msgTaxClass->rowData(r));
        // Runs to the grid's last column, so an entry carries five values after its id, while the
        // reader uses the first four. Empty cells are written as 0.
        for (int c = FirstIdColumn; c < msgTaxClass->cols(); ++c)
            text += QLatin1Char('=') + NumberText(LeadingNumber(msgTaxClass->textMatrix(r, c)));
        text += QLatin1Char('?');
    }
    return text;
}

QString AccountsPage::getSetTaxClassLedgers(const QString &setStrValues)
{
    for (int c = FirstIdColumn; c < FirstIdColumn + 4; ++c)
        msgTaxClass->setColWidth(c, 0);
    // One method, two directions: an empty argument returns the table as text, any other fills the
    // table from it and returns an empty string.
    if (setStrValues.isEmpty())
        return taxClassLedgerText();

    cboLEDFloat->setCurrentIndex(-1);
    bool floatTaken = false;
    const QSignalBlocker quiet(msgTaxClass);
    try {
        for (const QString &entry : setStrValues.split(QLatin1Char('?'), Qt::SkipEmptyParts)) {
            const QStringList pieces = entry.split(QLatin1Char('='));
            // An entry such as "3=12=0=0=15=0" fills the row of class 3: ids 12, 0, 0 and 15 go
            // into columns 5 to 8 and the names into 1 to 4. An id that matches no row is passed
            // over.
            const double id = LeadingNumber(pieces.at(0));
            for (int r = 1; r < msgTaxClass->rows(); ++r) {
                if (!(id > 0) || id != double(msgTaxClass->rowData(r)))
                    continue;
                // Only a class's own entry is read further: the "0" a type without a stored
                // table is filled from stands for no class and is no fault.
                if (pieces.size() < 5)
                    throw TaxClassEntryError(entry);
                for (int i = 0; i < 4; ++i) {
                    const double ledger = LeadingNumber(pieces.at(i + 1));
                    msgTaxClass->setTextMatrix(r, FirstIdColumn + i, NumberText(ledger));
                    msgTaxClass->setTextMatrix(r, FirstLedgerColumn + i,
                                               mdlAccounts::GetLedgerAliasName(*m_company, qint64(ledger)));
                }
                // The selector takes the first ledger of the first row that is filled. The flag
                // keeps later rows from changing it, even when that name was not found in the
                // list.
                if (!floatTaken && cboLEDFloat->currentText().isEmpty()) {
                    cboLEDFloat->setCurrentIndex(
                        cboLEDFloat->findText(msgTaxClass->textMatrix(r, FirstLedgerColumn), Qt::MatchFixedString));
                    floatTaken = true;
                }
            }
        }
    } catch (const std::exception &error) {
        // Rows filled before the incomplete entry keep their values; the entries after it are not
        // read, and the current cell is not moved.
        ui::MsgBox(shell::ErrorText(error), ui::MsgInformation);
        return {};
    }
    if (msgTaxClass->rows() > 1) {
        // Signals are still blocked here, so the handler that remembers the current cell does not
        // run; the two members are set by hand to match.
        msgTaxClass->setRow(1);
        msgTaxClass->setCol(FirstLedgerColumn);
        m_lastRow = 1;
        m_lastCol = FirstLedgerColumn;
    }
    return {};
}

void AccountsPage::setPostingFieldsVisible()
{
    // The other methods hide the whole frame, so there is nothing to arrange inside it.
    if (!optAccounts[1]->isChecked())
        return;
    lblSalesLedgerTaxClass->setVisible(true);
    msgTaxClass->setVisible(true);
    // These three rows are always hidden under the detailed method, yet load() and store() carry
    // their ledgers, so stored values pass through unchanged.
    for (QWidget *hidden : {static_cast<QWidget *>(lblServiceTax), static_cast<QWidget *>(cboLServiceTax),
                            static_cast<QWidget *>(lblServiceAmt), static_cast<QWidget *>(cboLServiceAmt),
                            static_cast<QWidget *>(cboExciseDuty), static_cast<QWidget *>(lblExciseDuty)})
        hidden->setVisible(false);
}

void AccountsPage::showEvent(QShowEvent *event)
{
    FilterFirst(this, {cboLedger, cboLEDFloat, msgTaxClass});
    QWidget::showEvent(event);
}

void AccountsPage::postingMethodClicked(int index)
{
    // Both frames are hidden first, so at most one shows: index 0 and 1 open their own frame,
    // index 2, "None", opens neither.
    fraFields[0]->setVisible(false);
    fraFields[1]->setVisible(false);
    if (index == 0 || index == 1)
        fraFields[index]->setVisible(true);
    setPostingFieldsVisible();
}

// The ledger selector floats over the ledger cells of the tax-class rows; the empty last row
// takes none.
void AccountsPage::floatEditor(int mode)
{
    // Entering concerns the grid's current cell, leaving the remembered one, because the grid has
    // already moved by then.
    const int row = mode == ui::EnterCell ? msgTaxClass->row() : m_lastRow;
    if (row < 1 || row >= msgTaxClass->rows() || msgTaxClass->rowData(row) == 0) {
        // Leaving a row without a class must still take the selector away, or it would stay
        // floating over the grid.
        if (mode == ui::LeaveCell)
            cboLEDFloat->hide();
        return;
    }
    ui::PlaceCellEditor(msgTaxClass, mode, floatEditors());
}

void AccountsPage::floatChosen(int index)
{
    const int col = msgTaxClass->col();
    const int row = msgTaxClass->row();
    // The row's data of 0 marks the empty last row, which must not receive a ledger.
    if (index < 0 || col < FirstLedgerColumn || col > FirstLedgerColumn + 3 || msgTaxClass->rowData(row) == 0)
        return;
    // Puts the id into the hidden partner column: a choice made in column 2 goes to column 6. That
    // id, not the visible name, is what taxClassLedgerText stores.
    msgTaxClass->setTextMatrix(row, col + 4, QString::number(cboLEDFloat->itemData(index).toLongLong()));
}

bool AccountsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == cboLEDFloat) {
        const int row = msgTaxClass->row();
        // On a row without a class the selector takes no keys, so that nothing can be chosen for
        // it.
        if (row < 1 || row >= msgTaxClass->rows() || msgTaxClass->rowData(row) == 0)
            return true;
        // Swallowed before the grid's key handling sees it.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::AltModifier))
            return true;
        // The grid's own cell keys come first; only what they leave is tried as F3 or F4.
        if (ui::CellEditorKeyDown(msgTaxClass, key->key(), key->modifiers(), floatEditors()))
            return true;
        return LedgerKey(cboLEDFloat, *key);
    }
    if (watched == cboLedger && IsEnter(*key)) {
        // Enter goes on to the "Detailed" button, or to "None" if that one is disabled or hidden.
        // The key is used up even when neither can take the focus.
        if (Usable(optAccounts[1]))
            optAccounts[1]->setFocus(Qt::TabFocusReason);
        else if (Usable(optAccounts[2]))
            optAccounts[2]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (shell::EnterAsTab(static_cast<QWidget *>(watched), *key))
        return true;
    auto *box = qobject_cast<QComboBox *>(watched);
    // Radio buttons and the grid are no ledger lists, and the three named boxes are left without
    // the ledger keys; false lets the control handle the key itself.
    if (!box || box == cboLServiceTax || box == cboLServiceAmt || box == cboExciseDuty)
        return false;
    // The transaction ledger makes a new ledger only; the posting ledgers edit theirs too.
    if (box == cboLedger && key->key() == Qt::Key_F4)
        return false;
    return LedgerKey(box, *key);
}

} // namespace tavrin::vouchertypes
