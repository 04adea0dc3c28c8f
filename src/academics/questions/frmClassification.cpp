/*
 * Lets the user enter or change one question classification with its name, description and two
 * marks. The base RecordWindow drives the work through the overridden steps: an entry is cleared
 * or loaded, validated, saved and audited inside a transaction, and then the window closes or
 * starts afresh. typed() is the one place where the boxes become a record. Loading keeps an audit
 * text of the old values in m_oldData, and saving keeps the written record in m_saved, so
 * auditSave can log both sides of a change.
 */
#include "frmClassification.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::academics {

using namespace shell;

namespace {

const QString RightsKeyName = QStringLiteral("Question Classification");
const QString NameRequired = QStringLiteral("Please enter the Classification of Question.");
const QString NameTaken = QStringLiteral("Classification already exists Please enter a new name");

// Sizes are in twips, 1440 to the inch: at 96 dots an inch the window measures 400 by 280 pixels.
constexpr double WidthTwips = 6000;
constexpr double HeightTwips = 4200;
// Enter in the description starts a new line up to this many.
constexpr int DescriptionLines = 10;

} // namespace

frmClassification::frmClassification(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName, .refusesMissingRecord = true}, parent)
    , txtClassification(Named(new QLineEdit(this), "txtClassification"))
    , txtDescription(Named(new QPlainTextEdit(this), "txtDescription"))
    , txtmark(Named(new QLineEdit(this), "txtmark"))
    , txtnegativeMark(Named(new QLineEdit(this), "txtnegativeMark"))
    , cmdSave(NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    centre();
}

void frmClassification::buildControls()
{
    setObjectName(QString::fromLatin1(WindowClassification));
    setWindowTitle(QStringLiteral("Question Classification"));
    // Without this a Tab in the description would be typed as text and the keyboard could not
    // leave the box.
    txtDescription->setTabChangesFocus(true);
    InstallNumericFilter(txtmark, false);
    InstallNumericFilter(txtnegativeMark, false);

    auto *form = new QFormLayout;
    Named(AddFormRow(form, QStringLiteral("Classification Name:"), txtClassification), "lblClassification");
    Named(AddFormRow(form, QStringLiteral("Description:"), txtDescription), "lblDescription");
    Named(AddFormRow(form, QStringLiteral("Mark:"), txtmark), "lblMark");
    Named(AddFormRow(form, QStringLiteral("NegativeMark:"), txtnegativeMark), "lblNegativeMark");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(TwipsToPixels(WidthTwips), TwipsToPixels(HeightTwips));
    SetTabOrder({txtClassification, txtDescription, txtmark, txtnegativeMark, cmdSave, cmdClose});

    // The base window is given the save button, so no click handler is connected for it here; only
    // Close is wired directly.
    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// Across the screen and down the room the main window leaves its children.
void frmClassification::centre()
{
    const int areaWidth = TwipsToPixels(ScreenWidthTwips());
    const int areaHeight = TwipsToPixels(AvailableClientHeight());
    // A measure of 0 or less leaves the window where it is. In an area 1200 pixels wide a window
    // of 400 goes to x = 400; one of 1600 would land at -200 and is held at 0, so its left and top
    // edges stay reachable.
    if (areaWidth > 0 && areaHeight > 0)
        move(qMax(0, (areaWidth - width()) / 2), qMax(0, (areaHeight - height()) / 2));
}

void frmClassification::focusName()
{
    if (CanTakeFocus(txtClassification))
        txtClassification->setFocus();
}

// Reads the boxes as they stand, without trimming the name. loadEntry and saveEntry both go
// through here, so the old and new audit texts are built alike and differ only where the values
// do.
Classifications::ClassificationRecord frmClassification::typed() const
{
    return {.id = RecordId(),
            .name = txtClassification->text(),
            .description = txtDescription->toPlainText(),
            .mark = NumberIn(txtmark->text()),
            .negativeMark = NumberIn(txtnegativeMark->text())};
}

// ---- Steps of the record window ------------------------------------------------------------

void frmClassification::clearEntry()
{
    // Forgets the audit text of a classification loaded earlier, so it cannot pass for the old
    // data of another record.
    m_oldData.clear();
    txtClassification->clear();
    txtDescription->clear();
    txtmark->setText(QStringLiteral("0"));
    txtnegativeMark->setText(QStringLiteral("0"));
    txtClassification->setFocus();
}

bool frmClassification::loadEntry(qint64 refID)
{
    const std::optional<Classifications::ClassificationRecord> stored = Classifications::ReadClassification(
        CompanyConnection(), refID);
    // Returning false before a box is touched leaves the entry unchanged when the record no longer
    // exists.
    if (!stored)
        return false;
    txtClassification->setText(stored->name);
    txtDescription->setPlainText(stored->description);
    // Fifteen significant digits keep the mark as it was stored: 1234.5678 stays whole, where the
    // default of six digits would show 1234.57 and the next save would write that back.
    txtmark->setText(QString::number(stored->mark, 'g', 15));
    txtnegativeMark->setText(QString::number(stored->negativeMark, 'g', 15));
    // Taken after the boxes are filled, because typed() reads them; moved up, it would record the
    // previous contents.
    m_oldData = Classifications::AuditText(typed());
    return true;
}

// The description's size is told here, before the transaction; the module refuses it as well.
bool frmClassification::validate()
{
    // Trimming serves this test alone: a name of blanks is refused, but blanks around a real name
    // are passed on.
    if (txtClassification->text().trimmed().isEmpty()) {
        ui::MsgBox(NameRequired, ui::MsgInformation);
        focusName();
        return false;
    }
    // A length of 0 or less switches this check off. The size counts UTF-16 units, so a character
    // outside the basic plane counts as two.
    const int longest = Classifications::DescriptionLength();
    if (longest > 0 && txtDescription->toPlainText().size() > longest) {
        ShowUserError(Classifications::DescriptionTooLong());
        if (CanTakeFocus(txtDescription))
            txtDescription->setFocus();
        return false;
    }
    return true;
}

void frmClassification::saveEntry(db::Transaction &transaction)
{
    m_saved = typed();
    const qint64 id = Classifications::SaveClassification(transaction, m_saved);
    // A new classification has its id only now. m_saved must carry it before auditSave, which logs
    // this record after the row is written.
    m_saved.id = id;
    setSavedRecord({id, m_saved.name});
}

QWidget *frmClassification::keyField() const
{
    return txtClassification;
}

// Written with the row, and gone with it when the save fails.
void frmClassification::auditSave(db::Transaction &transaction, bool wasNew)
{
    // A new classification is logged with empty old data; an edit pairs the text kept by loadEntry
    // with the record just written.
    if (wasNew)
        InsertUserLog(transaction.connection(), UserLogNew, QStringLiteral("Created classification"), QString(),
                      Classifications::AuditText(m_saved));
    else
        InsertUserLog(transaction.connection(), UserLogUpdate, QStringLiteral("Edited classification"), m_oldData,
                      Classifications::AuditText(m_saved));
}

void frmClassification::afterSave(bool wasNew)
{
    // An edit, or a window opened to hand a name back to a caller, is finished after one save.
    // Otherwise the window goes on to the next entry with the cursor in the name.
    if (!wasNew || HandsBack()) {
        close();
        return;
    }
    startNewEntry();
    focusName();
}

void frmClassification::loaded()
{
    StyleForm(this);
    SetMultiLineLimit(txtDescription, DescriptionLines);
    // Placed again after the styling, so that the position suits the size the window has by then.
    centre();
}

void frmClassification::showSaveError(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for errors of other types, which then go to the
    // base class. A unique violation is read as a name already in use, so a further unique index
    // on this table would bring up the same message.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(NameTaken, ui::MsgInformation);
        focusName();
        return;
    }
    RecordWindow::showSaveError(error);
}

// The factory creates the window without a parent. It has to be registered before anything opens
// the window by name, as the question window does on F3.
void registerClassificationWindow()
{
    registerRecordWindow(QString::fromLatin1(WindowClassification), [] { return new frmClassification; });
}

} // namespace tavrin::academics
