/*
 * Lets the user enter, change and save a cost centre, and copy base voucher types for one that is
 * already stored. The record window it derives from drives the work through the overridden steps:
 * clearEntry() or loadEntry() fills the boxes, validate() checks them and saveEntry() writes them
 * in the transaction it is given. auditSave() depends on the name and texts that loadEntry() and
 * saveEntry() leave in the members, so it has to run after saveEntry(). The voucher-type creator
 * stands apart from the save: it works on the loaded record and commits a transaction of its own.
 */
#include "frmCostCentre.h"

#include "CostCentres.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ColumnLimits.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::vouchertypes {

namespace {

// One text serves as rights key, recent caption and list kind, so a change here changes all three.
const QString RightsKeyName = QStringLiteral("CostCentre");
const QString VoucherTypesKey = QStringLiteral("VoucherType");
const QString Table = QStringLiteral("tblCostCentre");

// The window's widths: the creator lies beside the fields and is shown only for an edit.
constexpr double NewWidthTwips = 5595;
constexpr double EditWidthTwips = 8580;
constexpr double HeightTwips = 3600;

// Builds the audit text for both the old and the new state, so the two differ only where a value
// does. Name HO with descriptions Main and Branch gives "CostCentre: HO Description1: Main
// Description2: Branch".
QString dataText(const QString &name, const QString &description1, const QString &description2)
{
    return QStringLiteral("CostCentre: ") + name + QStringLiteral(" Description1: ") + description1
        + QStringLiteral(" Description2: ") + description2;
}

} // namespace

// Members are initialised in the order the header declares them. fraVchTypeCreator must stay
// declared before LstVchType and cmdCreateVchTypes, because both take it as their parent.
frmCostCentre::frmCostCentre(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName,
                    .recentCaption = RightsKeyName,
                    .escCloses = true,
                    .listKind = RightsKeyName,
                    .duplicateText = QStringLiteral("This Name already exists, enter a new one.")},
                   parent)
    , txtCCName(shell::Named(new QLineEdit(this), "txtCCName"))
    , txtDescription1(shell::Named(new QLineEdit(this), "txtDescription1"))
    , txtDescription2(shell::Named(new QLineEdit(this), "txtDescription2"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , fraVchTypeCreator(
          shell::Named(new QGroupBox(QStringLiteral("Quick Voucher Type Creator"), this), "fraVchTypeCreator"))
    , LstVchType(shell::Named(new QListWidget(fraVchTypeCreator), "LstVchType"))
    , cmdCreateVchTypes(shell::NamedButton(fraVchTypeCreator, "cmdCreateVchTypes", QStringLiteral("Create VchTypes")))
{
    buildControls();
    shell::StyleForm(this);
    fillVoucherTypes();
}

void frmCostCentre::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowCostCentre));
    setWindowTitle(QStringLiteral("Cost Centre"));
    shell::LimitToColumn(txtCCName, Table, QStringLiteral("CCName"));
    shell::LimitToColumn(txtDescription1, Table, QStringLiteral("Description1"));
    shell::LimitToColumn(txtDescription2, Table, QStringLiteral("Description2"));

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral(" &Name:"), txtCCName), "lblCCName");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Description &1:"), txtDescription1), "lblDescription1");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Description &2:"), txtDescription2), "lblDescription2");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addStretch();
    left->addLayout(buttons);

    // In this mode a plain click switches one row on or off, so several base types can be picked
    // without holding a key.
    LstVchType->setSelectionMode(QAbstractItemView::MultiSelection);
    auto *creator = new QVBoxLayout(fraVchTypeCreator);
    creator->addWidget(LstVchType, 1);
    creator->addWidget(cmdCreateVchTypes);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(fraVchTypeCreator);
    // The window starts narrow, without the creator; loaded() shows it once an edit is under way.
    showCreator(false);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCreateVchTypes, &QPushButton::clicked, this, [this] { cmdCreateVchTypes_Click(); });
}

// The constructor is the only caller, so the list holds the base voucher types as they were when
// the window was made.
void frmCostCentre::fillVoucherTypes()
{
    shell::RunUserAction([this] {
        LstVchType->clear();
        for (const CostCentres::BaseVoucherType &type : CostCentres::BaseVoucherTypes(shell::CompanyConnection())) {
            // Giving the list as parent appends the item and hands it to the list, which deletes
            // it on clear(). The id goes into the user role because cmdCreateVchTypes_Click()
            // needs ids, not names.
            auto *item = new QListWidgetItem(type.name, LstVchType);
            item->setData(Qt::UserRole, type.id);
        }
    });
}

void frmCostCentre::showCreator(bool shown)
{
    fraVchTypeCreator->setVisible(shown);
    // The button state is worked out at the moment of the call, so this has to be called again
    // when the loaded record changes. With shown true and a record id of 0 the frame is visible
    // but the button stays disabled.
    cmdCreateVchTypes->setEnabled(shown && RecordId() != 0);
    // At the usual 15 twips a pixel the window is 373 pixels wide for a new entry, 572 for an
    // edit, and 240 high.
    resize(shell::TwipsToPixels(shown ? EditWidthTwips : NewWidthTwips), shell::TwipsToPixels(HeightTwips));
}

// ---- Steps of the record window ------------------------------------------------------------

void frmCostCentre::clearEntry()
{
    txtCCName->clear();
    txtDescription1->clear();
    txtDescription2->clear();
    // Without this, the text of the record shown before would remain as the old state of the new
    // entry.
    m_oldData.clear();
    showCreator(false);
    txtCCName->setFocus();
}

// Returns false when no record has this id; the boxes and m_oldData then keep what they held. The
// old text is taken from the stored values, not from the boxes.
bool frmCostCentre::loadEntry(qint64 refID)
{
    const std::optional<CostCentres::CostCentreRecord> stored = CostCentres::ReadCostCentre(shell::CompanyConnection(),
                                                                                            refID);
    if (stored) {
        shell::SetTextWhole(txtCCName, stored->name);
        shell::SetTextWhole(txtDescription1, stored->description1);
        shell::SetTextWhole(txtDescription2, stored->description2);
        m_oldData = dataText(stored->name, stored->description1, stored->description2);
    }
    return stored.has_value();
}

void frmCostCentre::loaded()
{
    // Also shown for an edit whose cost centre is gone, though there is nothing to copy for.
    showCreator(EditMode());
    txtCCName->setFocus();
}

bool frmCostCentre::validate()
{
    // A name of nothing but blanks counts as empty.
    if (txtCCName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Enter Cost Center Name"), ui::MsgInformation);
        txtCCName->setFocus();
        return false;
    }
    return true;
}

// Writes through the caller's transaction and leaves the commit to the caller. The boxes go into
// the record as typed, while the log text and the name handed to the base class use the trimmed
// name.
void frmCostCentre::saveEntry(db::Transaction &transaction)
{
    const CostCentres::CostCentreRecord record{RecordId(), txtCCName->text(), txtDescription1->text(),
                                               txtDescription2->text()};
    const shell::GlobalSettings &settings = shell::globalSettings();
    // Service rates are asked for only when item classes and batch codes are both switched on.
    const bool serviceRates = settings.ItemClassEnabled && settings.BatchCodeEnabled;
    // The returned id is the one passed on, since RecordId() is 0 while no stored cost centre is
    // loaded.
    const qint64 id = CostCentres::SaveCostCentre(transaction, record, serviceRates);
    m_savedName = record.name.trimmed();
    m_savedData = dataText(m_savedName, record.description1, record.description2);
    setSavedRecord({id, m_savedName});
}

QWidget *frmCostCentre::keyField() const
{
    return txtCCName;
}

void frmCostCentre::auditSave(db::Transaction &transaction, bool wasNew)
{
    // A cost centre made for a caller's box is the caller's business: no row of its own.
    if (HandsBack())
        return;
    // The row goes through the connection of the save's own transaction, so it is committed or
    // undone together with the cost centre. An update also carries the texts from before and after
    // the change.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("New Costcentre: ") + m_savedName + QStringLiteral(" created"));
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral(" Cost centre ") + m_savedName + QStringLiteral(" Edited "), m_oldData,
                             m_savedData);
}

bool frmCostCentre::cmdCreateVchTypes_Click()
{
    // Both tests come before any database work: the creator needs a stored cost centre to bind to,
    // and the user needs the right to create voucher types, which is separate from the right to
    // cost centres.
    const qint64 costCentreId = RecordId();
    if (costCentreId == 0)
        return false;
    if (!shell::CheckRight(shell::RightCreate, VoucherTypesKey))
        return false;
    // The ids are gathered from top to bottom of the list, whatever order the rows were clicked
    // in.
    QList<qint64> sourceIds;
    for (int row = 0; row < LstVchType->count(); ++row) {
        if (LstVchType->item(row)->isSelected())
            sourceIds.append(LstVchType->item(row)->data(Qt::UserRole).toLongLong());
    }
    // All or none: a failure half way leaves no voucher type behind.
    const bool committed = shell::RunUserAction([&] {
        db::Transaction transaction(shell::CompanyConnection());
        CostCentres::CreateCostCentreVoucherTypes(transaction, costCentreId, sourceIds);
        transaction.commit();
    });
    // The message and the explorer action below follow only a run that was reported as done.
    if (!committed)
        return false;
    ui::MsgBox(QStringLiteral("Created Voucher types."), ui::MsgExclamation);
    shell::runAction(QString::fromLatin1(shell::ActionInitExplorer), true);
    return true;
}

void frmCostCentre::keyPressEvent(QKeyEvent *event)
{
    // The base class sees the key first. The voucher-type shortcut is then tried with the same
    // key, even if the base class has already acted on it.
    RecordWindow::keyPressEvent(event);
    shell::VchTypeShortKey(event->key(), event->modifiers());
}

void registerCostCentreWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowCostCentre), [] { return new frmCostCentre; });
}

} // namespace tavrin::vouchertypes
