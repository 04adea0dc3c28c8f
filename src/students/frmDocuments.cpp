#include "frmDocuments.h"

#include "AcademicMasters.h"
#include "DocumentTypes.h"
#include "MasterWindowSize.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"

#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::students {

namespace {

// Typing in the university box stops at this length.
constexpr int UniversityTextLength = 4000;

const QString UniversityNotInList = QStringLiteral("Please select a university.");

// The user moves on from the box, by key or by mouse. Where the window itself moves the focus
// (a refusal sending the user to the name, the next entry, closing) the box is not checked:
// the user has not finished with it, and one refusal is told at a time.
bool userLeaves(const QFocusEvent &event)
{
    switch (event.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

} // namespace

frmDocuments::frmDocuments(QWidget *parent)
    : RecordWindow({.rightsKey = QStringLiteral("Document")}, parent)
    , txtDocument(shell::Named(new QLineEdit(this), "txtDocument"))
    , cboUniversity(shell::Named(new QComboBox(this), "cboUniversity"))
    , txtRemarks(shell::Named(new QLineEdit(this), "txtRemarks"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    shell::StyleForm(this);
    SizeSmallMaster(this);
    shell::FillControl(cboUniversity, shell::CompanyConnection(), &AcademicMasters::UniversityList);
    // The list offers the universities without proposing one until the window is prepared.
    cboUniversity->setCurrentIndex(-1);
    txtDocument->setFocus();
}

void frmDocuments::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowDocuments));
    setWindowTitle(QStringLiteral("Document"));
    cboUniversity->setEditable(true);
    cboUniversity->lineEdit()->setMaxLength(UniversityTextLength);
    shell::InstallComboTypeAhead(cboUniversity);
    cboUniversity->installEventFilter(this);

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Document:"), txtDocument), "lblDocument");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&University:"), cboUniversity), "lblUniversity");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Remarks:"), txtRemarks), "lblRemarks");
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
}

qint64 frmDocuments::chosenUniversity() const
{
    // Typing keeps the chosen item to the one the text names exactly, none for any other text.
    const int index = cboUniversity->currentIndex();
    return index < 0 ? 0 : cboUniversity->itemData(index).toLongLong();
}

void frmDocuments::clearEntry()
{
    txtDocument->clear();
    txtRemarks->clear();
    if (cboUniversity->count() > 0)
        cboUniversity->setCurrentIndex(0);
    txtDocument->setFocus();
}

bool frmDocuments::loadEntry(qint64 refID)
{
    const std::optional<DocumentTypes::DocumentTypeRecord> stored = DocumentTypes::ReadDocumentType(
        shell::CompanyConnection(), refID);
    if (stored) {
        txtDocument->setText(stored->name);
        // A university that is gone leaves the box without one, to be chosen again.
        cboUniversity->setCurrentIndex(-1);
        shell::SelectByItemData(cboUniversity, stored->universityId);
    }
    return stored.has_value();
}

bool frmDocuments::validate()
{
    if (txtDocument->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a Document Name"), ui::MsgInformation);
        txtDocument->setFocus();
        return false;
    }
    if (chosenUniversity() == 0) {
        ui::MsgBox(QStringLiteral("Please select University."), ui::MsgInformation);
        cboUniversity->setFocus();
        return false;
    }
    return true;
}

void frmDocuments::saveEntry(db::Transaction &transaction)
{
    // The remarks are not part of a document type.
    const DocumentTypes::DocumentTypeRecord record{RecordId(), txtDocument->text(), chosenUniversity()};
    setSavedRecord({DocumentTypes::SaveDocumentType(transaction, record), record.name});
}

QWidget *frmDocuments::keyField() const
{
    return txtDocument;
}

bool frmDocuments::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboUniversity && event->type() == QEvent::FocusOut && userLeaves(*static_cast<QFocusEvent *>(event))
        && isVisible() && cboUniversity->isEnabled())
        ui::ValidateComboText(cboUniversity, UniversityNotInList);
    return RecordWindow::eventFilter(watched, event);
}

void registerDocumentsWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowDocuments), [] { return new frmDocuments; });
}

} // namespace tavrin::students
