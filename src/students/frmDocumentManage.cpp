/*
 * Runs the entry window for a voucher that lists the documents of one student, from opening by
 * voucher type to saving or deleting. Opening reads the type's settings first, because the rights
 * check and the cost centre list depend on them. The admission box finds the student, and the
 * student's documents then fill the grid. Ids travel beside the visible text: as a tag on the
 * boxes and as row data in the grid, where row 0 is the heading and the last row is kept empty for
 * the next line. Validation tidies the grid before the save collects its lines.
 */
#include "frmDocumentManage.h"

#include "DocumentTypes.h"
#include "StudentLookup.h"
#include "StudentPickList.h"
#include "frmStudent.h"
#include "frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CostCentres.h"
#include "vouchertypes/Employees.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::students {

using DocumentVouchers::DocumentLine;
using shell::Named;

namespace {

// The captions stand in the same order as the shares in ColumnWidths and the editors given to the
// FormHelper; a column added here needs an entry in both.
const QString GridHeading = QStringLiteral("SlNo|<DocName|<ID No|<Remark");
// Per cent of the grid's width.
const QList<int> ColumnWidths{5, 40, 30, 20};
// The smallest row height of the grid (300 twips).
constexpr int MinimumRowHeight = 20;

// The fee receipt keeps its print options under the same keys: both windows share them.
const QString OptionsSection = QStringLiteral("FeesReceipt");
// The two check boxes are stored as 1 or 0, the scheme as its position in the combo box.
const QString AutoPrintKey = QStringLiteral("Autoprint");
const QString PreviewKey = QStringLiteral("Preview");
const QString SchemeKey = QStringLiteral("InvScheme");

const QString CorrectEntry = QStringLiteral("Please correct the entry and try again.");
const QString RefillQuestion = QStringLiteral("Are you sure to change and fill documents for this student.");

// A dynamic Qt property that keeps a record's id on the box showing its text, so that text and id
// can be set and cleared side by side.
const char TagProperty[] = "tag";

qint64 tagOf(const QWidget *control)
{
    // A box that was never tagged yields an invalid QVariant, which reads as 0, the same value
    // that setTag writes for no record.
    return control->property(TagProperty).toLongLong();
}

void setTag(QWidget *control, qint64 id)
{
    control->setProperty(TagProperty, id);
}

// The number a box holds, read as far as it is a number ("12a" is 12); 0 for none.
qint64 numberIn(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // Stops at the first character that is not a digit, so "-5" gives 0 because the minus sign
    // ends the run at once. A run too long for 64 bits also converts to 0, which validate refuses
    // as a missing number.
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    return trimmed.left(end).toLongLong();
}

QLabel *caption(QWidget *parent, const char *name, const QString &text, QWidget *buddy = nullptr)
{
    auto *label = Named(new QLabel(text, parent), name);
    // The buddy lets Alt with the marked letter of the caption move the focus to the box. Captions
    // beside plain labels are given none.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// Replaces the entries and chooses the first one, or none when the list is empty. Entries without
// text are left out.
void fillList(QComboBox *combo, const QList<shell::PickEntry> &entries)
{
    // Clearing and adding change the current index. With signals on, cboDocument could pass these
    // changes to documentChosen and overwrite the current grid line.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const shell::PickEntry &entry : entries)
        if (!entry.text.isEmpty())
            combo->addItem(entry.text, entry.id);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace

// The document combo box and the text box are children of the grid's viewport, because they lie
// over its cells as editors. The grid therefore has to exist before they are built.
frmDocumentManage::frmDocumentManage(QWidget *parent)
    : RecordWindow(Options{}, parent, Qt::Window)
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , txtAdmissionNo(Named(new QLineEdit(this), "txtAdmissionNo"))
    , txtStudentName(Named(new QLabel(this), "txtStudentName"))
    , txtClass(Named(new QLabel(this), "txtClass"))
    , txtSemester(Named(new QLabel(this), "txtSemester"))
    , cboStaff(Named(new QComboBox(this), "cboStaff"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , txtNarration(Named(new QLineEdit(this), "txtNarration"))
    , msgDocument(Named(new ui::FlexGrid(this), "msgDocument"))
    , cboDocument(Named(new QComboBox(msgDocument->viewport()), "cboDocument"))
    , txtCount(Named(new QLineEdit(msgDocument->viewport()), "txtCount"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdPrint(shell::NamedButton(this, "cmdPrint", QStringLiteral(" &Print [F6]")))
    , cmdPreview(shell::NamedButton(this, "cmdPreview", QStringLiteral("::")))
    , cmdCancel(shell::NamedButton(this, "cmdCancel", QStringLiteral("Delete [F7]")))
    , cmdRefresh(shell::NamedButton(this, "cmdRefresh", QStringLiteral("Refresh [F8]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
    , cboInvScheme(Named(new QComboBox(this), "cboInvScheme"))
    , chkAutoPrint(Named(new QCheckBox(QStringLiteral("Auto &Print"), this), "chkAutoPrint"))
    , chkPrintPriview(Named(new QCheckBox(QStringLiteral("&Preview"), this), "chkPrintPriview"))
{
    setObjectName(QString::fromLatin1(shell::WindowDocumentManage));
    // The controls are laid out before they are styled, and the grid's editing helper is made
    // last. The first resetGrid runs inside this call, while there is no helper yet.
    buildControls();
    shell::StyleForm(this);
    connectGrid();
    // After the styling's own filter, so that the admission box's keys come here first.
    txtAdmissionNo->installEventFilter(this);
}

void frmDocumentManage::buildControls()
{
    setWindowTitle(QStringLiteral("DocumentReceipt"));
    dtpVchDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtpVchDate->setCalendarPopup(true);
    // The position in this list is what the print options store, so reordering the entries would
    // change the meaning of settings already saved.
    cboInvScheme->addItems({QStringLiteral("WindowsPrint"), QStringLiteral("PrintDesigner")});
    for (QLabel *shown : {txtStudentName, txtClass, txtSemester}) {
        shown->setFrameShape(QFrame::Panel);
        shown->setFrameShadow(QFrame::Sunken);
        shown->setMinimumWidth(160);
    }

    auto *header = new QGridLayout;
    header->addWidget(caption(this, "lblVchNo", QStringLiteral("&Vch No:"), txtVchNo), 0, 0);
    header->addWidget(txtVchNo, 0, 1);
    header->addWidget(caption(this, "lblVchDate", QStringLiteral("&Vch Date:"), dtpVchDate), 0, 2);
    header->addWidget(dtpVchDate, 0, 3);
    header->addWidget(caption(this, "lblAdmissionNo", QStringLiteral("&AdmNo (F12):"), txtAdmissionNo), 1, 0);
    header->addWidget(txtAdmissionNo, 1, 1);
    header->addWidget(caption(this, "lblStudentName", QStringLiteral("StudentName: ")), 1, 2);
    header->addWidget(txtStudentName, 1, 3);
    header->addWidget(caption(this, "lblClass", QStringLiteral("Class:")), 2, 0);
    header->addWidget(txtClass, 2, 1);
    header->addWidget(caption(this, "lblSemester", QStringLiteral("Semester:")), 2, 2);
    header->addWidget(txtSemester, 2, 3);
    header->addWidget(caption(this, "lblStaff", QStringLiteral("&Staff:"), cboStaff), 3, 0);
    header->addWidget(cboStaff, 3, 1);
    header->addWidget(caption(this, "lblCostCentre", QStringLiteral("C&ost Centre:"), cboCostCentre), 3, 2);
    header->addWidget(cboCostCentre, 3, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    auto *narration = new QHBoxLayout;
    narration->addWidget(caption(this, "lblNarration", QStringLiteral("Narration:"), txtNarration));
    narration->addWidget(txtNarration, 1);

    auto *printing = new QHBoxLayout;
    printing->addWidget(cboInvScheme);
    printing->addWidget(cmdPreview);
    printing->addWidget(chkAutoPrint);
    printing->addWidget(chkPrintPriview);
    printing->addStretch();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdPrint, cmdCancel, cmdRefresh, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(msgDocument, 1);
    layout->addLayout(narration);
    layout->addLayout(printing);
    layout->addLayout(buttons);
    resize(760, 520);

    msgDocument->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);
    // As children of the viewport, both editors would appear together with the window, lying over
    // the grid before any cell is being edited.
    cboDocument->hide();
    txtCount->hide();
    resetGrid();

    shell::SetTabOrder({txtVchNo, dtpVchDate, txtAdmissionNo, cboStaff, cboCostCentre, msgDocument, txtNarration,
                        cmdSave, cmdPrint, cmdCancel, cmdRefresh, CmdOptions, cmdClose});

    setSaveButton(cmdSave);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDocumentManage::cmdPrint_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmDocumentManage::cmdPreview_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDocumentManage::cmdCancel_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmDocumentManage::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdOptions, &QPushButton::clicked, this, [this] { openVoucherTypeOptions(); });
    // textEdited is sent for the user's typing only. With textChanged, the setText calls in
    // loadEntry and takePickedStudent would count as typing and clear the student.
    connect(txtAdmissionNo, &QLineEdit::textEdited, this, [this] { admissionTyped(); });
}

void frmDocumentManage::connectGrid()
{
    // One editor for each column in heading order: the serial number has none, the document name
    // uses the combo box, and ID No and Remark share one text box.
    m_editing = new ui::FormHelper(msgDocument, {nullptr, cboDocument, txtCount, txtCount}, this);
    // Connected after the helper, so that the number is written once the editor has moved.
    connect(msgDocument, &ui::FlexGrid::rowColChange, this, [this] {
        // The heading in row 0 is not numbered. Entering row 3 writes 3 in its first column,
        // whatever stood there before.
        if (msgDocument->rows() >= 2 && msgDocument->row() >= 1)
            msgDocument->setTextMatrix(msgDocument->row(), ColSlNo, QString::number(msgDocument->row()));
    });
    // Removing a line may take away the empty one at the end, so it is put back if needed.
    connect(m_editing, &ui::FormHelper::lineRemoved, this, [this] { keepEntryRow(); });
    connect(cboDocument, &QComboBox::activated, this, [this](int index) { documentChosen(index); });
    // Catches changes of the choice made while the box has the focus; the focus test keeps out
    // those made by code, such as the one at the end of FillStudentDocuments. One pick may arrive
    // through both signals, which does no harm: the second call writes the same values and finds
    // the empty row already there.
    connect(cboDocument, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (cboDocument->hasFocus())
            documentChosen(index);
    });
    connect(txtCount, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = msgDocument->row();
        const int col = msgDocument->col();
        // The text box serves two columns, so the current column decides where the text goes. Text
        // is ignored when the heading or another column is current, or when the box does not have
        // the focus.
        if (!txtCount->hasFocus() || row < 1 || (col != ColIdNo && col != ColRemark))
            return;
        // Each change goes straight into the cell, so the grid holds the text before the editor is
        // closed.
        msgDocument->setTextMatrix(row, col, text);
        keepEntryRow();
    });
    msgDocument->installEventFilter(this);
    msgDocument->viewport()->installEventFilter(this);
}

// ---- Opening -------------------------------------------------------------------------------

bool frmDocumentManage::LoadWindow(const QString &Vchtype, bool blnEditMode, qint64 refID, const QString &AdnlRefNO,
                                   bool blnSupressUserPermission, qint64 VchtypeID, qint64 ParentVchTypeID,
                                   bool blnDisablebegintrans, bool blnFromFile)
{
    return loadVoucher({.vchType = Vchtype,
                        .editMode = blnEditMode,
                        .refID = refID,
                        .adnlRefNo = AdnlRefNO,
                        .suppressUserPermission = blnSupressUserPermission,
                        .vchTypeId = VchtypeID,
                        .parentVchTypeId = ParentVchTypeID,
                        .disableBeginTrans = blnDisablebegintrans,
                        .fromFile = blnFromFile});
}

// Turns an exception while opening into a message and false, so the caller gets the same answer as
// for a refused right or a voucher that could not be loaded.
bool frmDocumentManage::loadVoucher(const VoucherLoad &request)
{
    try {
        return openVoucherType(request);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
}

bool frmDocumentManage::openVoucherType(const VoucherLoad &request)
{
    db::Connection &company = shell::CompanyConnection();
    // Everything from an earlier load is dropped first, so that a setting of the previous voucher
    // type cannot carry over to this one.
    m_settings = {};
    m_settings.VchTypeID = request.vchTypeId;
    m_settings.ParentID = request.parentVchTypeId;
    m_settings.VchType = request.vchType;
    m_settings.EditMode = request.editMode;
    setWindowTitle(request.vchType);
    m_loadedDescription.clear();
    vouchertypes::LoadVoucherTypeSettings(company, m_settings.VchTypeID, m_settings);
    // The name written to the rows and shown is the voucher type's own, whatever the caller
    // called it.
    if (const std::optional<shell::VoucherTypeRow> type = shell::ReadVoucherType(company, m_settings.VchTypeID))
        m_settings.VchType = type->name;
    // The right is asked for after the type's name is settled and before any list is read. A
    // refusal leaves the lists and the entry alone.
    if (!openForVoucherType(m_settings.VchType, shell::VoucherTypeRightsKey(m_settings.VchTypeID), dtpVchDate))
        return false;

    fillLists();
    // Restored on the first load only, so opening another voucher in the same window keeps what
    // the user has ticked since.
    if (!m_optionsRestored)
        restorePrintOptions();

    if (!request.editMode) {
        startNewEntry();
        return true;
    }
    // loadEntry raises this flag as its last step. If it gives up early, the flag stays false and
    // the caller learns that the voucher did not open.
    m_loadOutcome = false;
    RecordWindow::LoadWindow(request.refID, true);
    return m_loadOutcome;
}

void frmDocumentManage::fillLists()
{
    db::Connection &company = shell::CompanyConnection();
    shell::FillControl(cboDocument, company, &DocumentTypes::DocumentTypeList);
    // No document is preselected: the box is an editor for grid lines, and its choice belongs to a
    // line only once the user makes it.
    cboDocument->setCurrentIndex(-1);
    // The voucher type's own cost centres, where it names them.
    const vouchertypes::IdLimit allowed = m_settings.PrimaryCCIDs;
    // The limit is captured by value, so the reader works on its own copy and does not depend on
    // m_settings.
    shell::FillControl(cboCostCentre, company, [allowed](db::Connection &connection) {
        return vouchertypes::CostCentres::CostCentreList(connection, {.only = allowed});
    });
    shell::FillControl(cboStaff, company, &vouchertypes::Employees::StaffCodeList);
}

void frmDocumentManage::cmdRefresh_Click()
{
    // A list that cannot be read stays as it was; the user may refresh again.
    try {
        db::Connection &company = shell::CompanyConnection();
        // The list is read in full, as an argument, before fillList empties the box. A failed read
        // therefore leaves this box and the ones after it unchanged, while boxes already refilled
        // keep their new entries.
        fillList(cboDocument, DocumentTypes::DocumentTypeList(company));
        cboDocument->setCurrentIndex(-1);
        fillList(cboCostCentre, vouchertypes::CostCentres::CostCentreList(company, {.only = m_settings.PrimaryCCIDs}));
        fillList(cboStaff, vouchertypes::Employees::StaffCodeList(company));
    } catch (const std::exception &) {
    }
}

void frmDocumentManage::restorePrintOptions()
{
    const QString app = shell::globalSettings().SettingsAppName;
    const auto stored = [&](const QString &key) {
        // A missing key is read as "0", and text that is not a number also converts to 0, so both
        // leave a check box unticked and choose the first scheme.
        return sys::GetSetting(app, OptionsSection, key, QStringLiteral("0")).trimmed().toInt();
    };
    chkAutoPrint->setChecked(stored(AutoPrintKey) != 0);
    chkPrintPriview->setChecked(stored(PreviewKey) != 0);
    // The fee receipt offers more kinds: an index this list has not leaves no kind chosen.
    const int scheme = stored(SchemeKey);
    // With the two kinds offered here, a stored 1 chooses PrintDesigner, while a stored 4 gives -1
    // and shows no kind.
    cboInvScheme->setCurrentIndex(scheme >= 0 && scheme < cboInvScheme->count() ? scheme : -1);
    m_optionsRestored = true;
}

void frmDocumentManage::storePrintOptions()
{
    QList<std::pair<QString, QString>> options{
        {AutoPrintKey, chkAutoPrint->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {PreviewKey, chkPrintPriview->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}};
    // No kind chosen here leaves the fee receipt's own choice, which this list may not have,
    // as it was.
    if (cboInvScheme->currentIndex() >= 0)
        options.append({SchemeKey, QString::number(cboInvScheme->currentIndex())});
    sys::SaveSettings(shell::globalSettings().SettingsAppName, OptionsSection, options);
}

void frmDocumentManage::clearEntry()
{
    // The number is fetched before any box changes, so if the database read throws, the entry on
    // screen is still whole.
    const qint64 number = DocumentVouchers::ProposedVoucherNumber(shell::CompanyConnection(), m_settings.VchTypeID);
    txtVchNo->setText(QString::number(number));
    // Tag 0 means that no stored voucher stands behind the number shown.
    setTag(txtVchNo, 0);
    // Clearing the admission box from code does not send textEdited, so what was found for the
    // last student has to be cleared by a call of its own.
    clearStudent();
    txtAdmissionNo->clear();
    resetGrid();
    dtpVchDate->setDate(shell::globalSettings().WorkingDate);
}

// Fills the window from a stored voucher. It returns true, and sets m_loadOutcome, only when the
// voucher exists and its cost centre is in the list.
bool frmDocumentManage::loadEntry(qint64 refID)
{
    const std::optional<DocumentVouchers::StoredDocumentVoucher> voucher = DocumentVouchers::ReadDocumentVoucher(
        shell::CompanyConnection(), refID);
    if (!voucher) {
        ui::MsgBox(QStringLiteral("Specified document could not be opened."), ui::MsgExclamation);
        return false;
    }
    resetGrid();
    txtVchNo->setText(QString::number(voucher->vchNo));
    // The box shows the voucher's number and the tag holds its id. Saving and deleting address the
    // voucher by the tag, so the user may change the number without reaching another voucher.
    setTag(txtVchNo, voucher->vchId);
    dtpVchDate->setDate(voucher->vchDate);
    txtNarration->setText(voucher->narration);
    // Removes the address, class and semester of the previous student, because the lines below set
    // the class only when the voucher has one.
    clearStudent();
    txtAdmissionNo->setText(voucher->admissionNo);
    setTag(txtAdmissionNo, voucher->studentId);
    txtStudentName->setText(voucher->studentName);
    // The list holds only the cost centres the voucher type allows.
    if (!shell::SelectByItemData(cboCostCentre, voucher->costCentreId)) {
        // Loading stops here because saveEntry writes whatever cost centre the box has selected,
        // which would not be the one stored with this voucher.
        ui::MsgBox(QStringLiteral("You may not have permission to use this cost centre."), ui::MsgExclamation);
        return false;
    }
    shell::SelectByItemData(cboStaff, voucher->staffId);
    if (voucher->classId > 0) {
        txtClass->setText(voucher->className);
        setTag(txtClass, voucher->classId);
        StudentClassID = voucher->classId;
    }
    txtSemester->setText(voucher->semester);
    setTag(txtSemester, voucher->semesterId);

    // Each line goes into the last, empty row, and a new empty row is added after it. Two stored
    // lines thus end with four rows: the heading, the two lines and the entry row.
    for (const DocumentLine &line : voucher->lines) {
        const int row = msgDocument->rows() - 1;
        msgDocument->setTextMatrix(row, ColSlNo, QString::number(line.slNo));
        msgDocument->setTextMatrix(row, ColDocName, line.documentName);
        msgDocument->setTextMatrix(row, ColIdNo, line.idNo);
        msgDocument->setTextMatrix(row, ColRemark, line.remarks);
        msgDocument->setRowData(row, line.documentId);
        msgDocument->setRows(msgDocument->rows() + 1);
    }
    // Taken once every box is filled, since the text is read from the boxes. auditSave later logs
    // it as the state before the edit.
    m_loadedDescription = description();
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
    m_loadOutcome = true;
    return true;
}

QWidget *frmDocumentManage::keyField() const
{
    return txtVchNo;
}

// ---- The grid -------------------------------------------------------------------------------

// The heading and one empty line, with no cell current: nothing opens an editor until the
// user enters the grid.
void frmDocumentManage::resetGrid()
{
    // buildControls resets the grid before the helper exists, hence the test. Later an open editor
    // has to go first, because the row it belongs to is about to disappear.
    if (m_editing)
        m_editing->cancelEditor();
    ui::ResetEntryGrid(*msgDocument, GridHeading, ColumnWidths);
}

// Adds an empty row when the last one is in use or only the heading is left. The serial number
// does not count as use, because merely entering a row writes it. A repeated call adds nothing
// more.
void frmDocumentManage::keepEntryRow()
{
    const int last = msgDocument->rows() - 1;
    if (last < 1 || msgDocument->rowData(last) > 0 || !msgDocument->textMatrix(last, ColDocName).isEmpty()
        || !msgDocument->textMatrix(last, ColIdNo).isEmpty() || !msgDocument->textMatrix(last, ColRemark).isEmpty())
        msgDocument->setRows(msgDocument->rows() + 1);
}

void frmDocumentManage::documentChosen(int index)
{
    const int row = msgDocument->row();
    // Index -1 comes from clearing the choice, and row 0 or less is the heading or no cell at all.
    // Neither names a line to write to.
    if (index < 0 || row < 1)
        return;
    // The id and the name are written together, as checkGrid refuses a line that has one without
    // the other.
    msgDocument->setRowData(row, cboDocument->itemData(index).toLongLong());
    msgDocument->setTextMatrix(row, ColDocName, cboDocument->itemText(index));
    keepEntryRow();
}

void frmDocumentManage::enterGrid()
{
    if (msgDocument->rows() < 2)
        return;
    // Entry starts at the first line's document, since the serial number column has no editor.
    msgDocument->setRowCol(1, ColDocName);
    m_editing->openEditor();
}

// Copies every row below the heading, including the empty entry row, whose document id is 0.
// saveEntry sorts such rows out.
QList<DocumentLine> frmDocumentManage::gridLines() const
{
    QList<DocumentLine> lines;
    for (int row = 1; row < msgDocument->rows(); ++row) {
        DocumentLine line;
        line.slNo = msgDocument->textMatrix(row, ColSlNo).trimmed().toDouble();
        line.documentId = msgDocument->rowData(row);
        line.documentName = msgDocument->textMatrix(row, ColDocName);
        line.idNo = msgDocument->textMatrix(row, ColIdNo);
        line.remarks = msgDocument->textMatrix(row, ColRemark);
        lines << line;
    }
    return lines;
}

// ---- The student ----------------------------------------------------------------------------

qint64 frmDocumentManage::studentId() const
{
    // The id sits on the admission box and is cleared when the user types there, so a typed number
    // counts as no student until a search or a pick has set it again.
    return tagOf(txtAdmissionNo);
}

// Forgets the student but leaves the admission number itself alone, because this also runs while
// the user is typing it.
void frmDocumentManage::clearStudent()
{
    setTag(txtAdmissionNo, 0);
    txtStudentName->clear();
    m_studentAddress.clear();
    txtClass->clear();
    setTag(txtClass, 0);
    m_classDivision.clear();
    txtSemester->clear();
    setTag(txtSemester, 0);
}

// A number typed is another student: what was found for the last one goes.
void frmDocumentManage::admissionTyped()
{
    clearStudent();
}

void frmDocumentManage::takePickedStudent()
{
    // The pick list hands its choice over in a shared record, taken here by reference so that it
    // can be emptied afterwards.
    vouchertypes::PickedRecord &picked = StudentPickList::PickedStudent();
    if (picked.isEmpty())
        return;
    txtAdmissionNo->setText(picked.value(QStringLiteral("AdmissionNo")).toString());
    // With the id set, the next SearchStudent looks for this very student instead of going by the
    // admission number alone.
    setTag(txtAdmissionNo, picked.value(QStringLiteral("StudentID")).toLongLong());
    txtStudentName->setText(picked.value(QStringLiteral("StudentName")).toString());
    txtClass->setText(picked.value(QStringLiteral("ClassName")).toString());
    setTag(txtClass, numberIn(picked.value(QStringLiteral("ClassID")).toString()));
    txtSemester->setText(picked.value(QStringLiteral("Semester")).toString());
    setTag(txtSemester, numberIn(picked.value(QStringLiteral("SemesterID")).toString()));
    // Without this, each later return to the admission box would put the same student back, even
    // over a number typed since.
    picked.clear();
}

void frmDocumentManage::SearchStudent()
{
    if (txtAdmissionNo->text().trimmed().isEmpty())
        return;
    StudentLookup::StudentSearch search;
    search.admissionNo = txtAdmissionNo->text();
    // A new voucher is limited to current students. An edited one is not, so its student can still
    // be found after ceasing to be current.
    search.currentOnly = !EditMode();
    // A student already known from a pick or a stored voucher is searched for by id and class as
    // well as by number.
    if (const qint64 student = studentId(); student > 0) {
        StudentClassID = tagOf(txtClass);
        search.studentId = student;
        search.classId = StudentClassID;
    }
    std::optional<StudentLookup::FoundStudent> found;
    if (!shell::RunUserAction([&] { found = StudentLookup::FindStudent(shell::CompanyConnection(), search); },
                              ui::MsgInformation))
        return;
    // Cleared only after the lookup has run, so a failed read keeps the student shown. When nobody
    // is found, the id stays 0 and FillStudentDocuments does nothing.
    clearStudent();
    if (!found) {
        ui::MsgBox(QString::fromLatin1(StudentLookup::NotJoinedText), ui::MsgExclamation);
        return;
    }
    setTag(txtAdmissionNo, found->studentId);
    txtStudentName->setText(found->studentName);
    m_studentAddress = found->address;
    txtClass->setText(found->className);
    setTag(txtClass, found->classId);
    m_classDivision = found->division;
    txtSemester->setText(found->semester);
    setTag(txtSemester, found->semesterId);
    StudentClassID = found->classId;
}

// Replaces the grid's lines with the documents read for the student. A new voucher is refilled at
// once; an edited one only after the user has agreed.
void frmDocumentManage::FillStudentDocuments()
{
    // Without a student there is nothing to offer, and the lines typed stay.
    const qint64 student = studentId();
    if (student <= 0)
        return;
    // The answer is kept in m_refill, so the question is not put again while an answer stands. No
    // is the default button, which protects the stored lines from an Enter pressed too often.
    if (EditMode() && m_refill == Refill::NotAsked)
        m_refill = ui::MsgBox(RefillQuestion, ui::MsgYesNo | ui::MsgQuestion | ui::MsgDefaultButton2)
                == ui::MsgResult::Yes
            ? Refill::Accepted
            : Refill::Refused;
    if (EditMode() && m_refill == Refill::Refused)
        return;

    // processEvents below handles waiting input. With the window disabled, a second key press or
    // click cannot start another action in the middle of this one.
    setEnabled(false);
    const QPointer<frmDocumentManage> self(this);
    // Enables the window on every way out, exceptions included. It goes through the QPointer
    // because the window may have been destroyed by the time the guard runs.
    const auto enableAgain = qScopeGuard([self] {
        if (self)
            self->setEnabled(true);
    });
    shell::WaitCursor wait;
    // Lets the disabled window and the wait cursor appear before the database read holds up the
    // event loop.
    QCoreApplication::processEvents();
    resetGrid();
    shell::RunUserAction(
        [&] {
            const QList<DocumentLine> lines = DocumentVouchers::StudentDocuments(shell::CompanyConnection(), student,
                                                                                 m_settings.ParentID);
            for (const DocumentLine &line : lines) {
                const int row = msgDocument->rows() - 1;
                // The lines are numbered afresh from 1 by their row, unlike loadEntry, which shows
                // the serial numbers stored with the voucher.
                msgDocument->setTextMatrix(row, ColSlNo, QString::number(row));
                msgDocument->setTextMatrix(row, ColDocName, line.documentName);
                msgDocument->setTextMatrix(row, ColIdNo, line.idNo);
                msgDocument->setTextMatrix(row, ColRemark, line.remarks);
                msgDocument->setRowData(row, line.documentId);
                msgDocument->setRows(msgDocument->rows() + 1);
            }
            // Only the combo box is set to the first document. While it does not have the focus,
            // the change does not reach documentChosen and no line is rewritten.
            if (!lines.isEmpty())
                shell::SelectByItemData(cboDocument, lines.first().documentId);
        },
        ui::MsgInformation);
}

// Handles the keys of the admission box. True means the key is used up and the box does not see
// it; false lets it through as ordinary input.
bool frmDocumentManage::admissionKey(QKeyEvent *event)
{
    // Qt marks keys of the numeric pad with a modifier of their own. Without masking it, Enter on
    // that pad would not count as a plain Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (modifiers != Qt::NoModifier)
            return false;
        // The search can show messages and the filling runs the event loop, so the window may be
        // gone after either step. The pointer is asked before each further use.
        const QPointer<frmDocumentManage> self(this);
        SearchStudent();
        if (self)
            FillStudentDocuments();
        // The tab is sent only while the focus is still here, so a focus that has moved meanwhile
        // is not pushed on from some other field.
        if (self && txtAdmissionNo->hasFocus())
            shell::SendTab(txtAdmissionNo);
        return true;
    }
    case Qt::Key_F12:
        // False means that no pick list window is registered. A student picked there arrives
        // through takePickedStudent when this box gets the focus again.
        if (!ShowStudentPickList(txtAdmissionNo))
            ui::MsgBox(shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow)),
                       ui::MsgInformation);
        return true;
    case Qt::Key_F3:
        if (modifiers != Qt::NoModifier)
            return false;
        openAdmissionWindow();
        return true;
    default: return false;
    }
}

void frmDocumentManage::openAdmissionWindow()
{
    shell::OpenRegisteredWindow(
        {.className = QString::fromLatin1(shell::WindowStudent), .handBack = AdmissionNumberHandBack(txtAdmissionNo)});
}

void frmDocumentManage::openVoucherTypeOptions()
{
    // Opens a window of its own on the voucher type that this voucher was opened with, ready for
    // editing.
    shell::OpenRegisteredWindow({.className = QString::fromLatin1(shell::WindowVoucherType),
                                 .instance = shell::WindowInstance::New,
                                 .editMode = true,
                                 .refID = m_settings.VchTypeID});
}

// ---- Keys -----------------------------------------------------------------------------------

void frmDocumentManage::keyPressEvent(QKeyEvent *event)
{
    // Escape is used up here even when the Close button is disabled, so it does not reach the base
    // class's handling. With Shift, Ctrl or Alt it is passed on like other keys.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (cmdClose->isEnabled())
            close();
        return;
    }
    RecordWindow::keyPressEvent(event);
}

bool frmDocumentManage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtAdmissionNo) {
        if (event->type() == QEvent::KeyPress)
            return admissionKey(static_cast<QKeyEvent *>(event));
        // The pick is taken as the focus arrives, and the event still goes on to the box, which
        // needs it to show its cursor.
        if (event->type() == QEvent::FocusIn)
            takePickedStudent();
        return false;
    }
    if (watched == msgDocument && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only focus that comes by keyboard jumps to the first line. A mouse click chooses its own
        // cell, and a return from another window keeps the current one.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            enterGrid();
        return false;
    }
    // The viewport is watched rather than the grid, because its width also shrinks when a scroll
    // bar appears. The columns are then shared out anew.
    if (watched == msgDocument->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msgDocument, ColumnWidths);
    return RecordWindow::eventFilter(watched, event);
}

void frmDocumentManage::closeEvent(QCloseEvent *event)
{
    // A window that never restored the options holds only the defaults of its boxes. Storing those
    // would overwrite the choices shared with the fee receipt.
    if (m_optionsRestored)
        storePrintOptions();
    RecordWindow::closeEvent(event);
}

// ---- Save ------------------------------------------------------------------------------------

bool frmDocumentManage::validate()
{
    // Always returns false, so a check can report and leave in one statement. A null focus stands
    // for problems that no single box can mend.
    const auto refuse = [](const QString &text, QWidget *focus) {
        ui::MsgBox(text, ui::MsgExclamation);
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
        return false;
    };
    if (numberIn(txtVchNo->text()) == 0)
        return refuse(QStringLiteral("Please enter a Rec No."), txtVchNo);
    if (studentId() <= 0)
        return refuse(QStringLiteral("Please select a student."), txtAdmissionNo);
    if (m_settings.VchType.trimmed().isEmpty() || m_settings.VchTypeID < 1 || m_settings.ParentID < 1)
        return refuse(QStringLiteral("Vchtype not identified. Please re-open the voucher."), nullptr);
    if (cboCostCentre->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a costcentre."), cboCostCentre);
    if (cboStaff->currentIndex() < 0) {
        // Only an empty staff list is refused. When there are names but none is chosen, the first
        // is taken without asking.
        if (cboStaff->count() == 0)
            return refuse(QStringLiteral("Please select a staff."), cboStaff);
        cboStaff->setCurrentIndex(0);
    }
    // A grid with nothing entered has two rows, the heading and the empty entry row, so at least
    // three are needed for one line.
    if (msgDocument->rows() < 3)
        return refuse(CorrectEntry, nullptr);
    return checkGrid();
}

void frmDocumentManage::refuseLine(int row, int col)
{
    ui::MsgBox(CorrectEntry, ui::MsgExclamation);
    msgDocument->setRowCol(row, col);
}

// The lines from the top: a name without a document and a document without its name or
// number are sent back, and so is a number or remark typed on a line where no document was
// chosen (dropped, it would be lost without a word); a line with nothing goes. A grid left without a line is refused, or an
// edited voucher would be saved without its lines.
bool frmDocumentManage::checkGrid()
{
    // The editor is closed before rows are checked and removed, so that it is not left open over a
    // row that goes or moves.
    m_editing->closeEditor();
    bool refused = false;
    // The row advances only past a line that is kept, since removing one moves the next into its
    // place. With A, an empty line, B and the entry row, A stays in row 1, the empty line goes, B
    // is checked as the new row 2, and the entry row goes last.
    for (int row = 1; row < msgDocument->rows();) {
        const bool named = !msgDocument->textMatrix(row, ColDocName).trimmed().isEmpty();
        const bool chosen = msgDocument->rowData(row) > 0;
        const bool typed = !msgDocument->textMatrix(row, ColIdNo).trimmed().isEmpty()
            || !msgDocument->textMatrix(row, ColRemark).trimmed().isEmpty();
        if (!chosen && (named || typed)) {
            refuseLine(row, ColDocName);
            refused = true;
            break;
        }
        if (chosen && (!named || msgDocument->textMatrix(row, ColIdNo).trimmed().isEmpty())) {
            refuseLine(row, ColIdNo);
            refused = true;
            break;
        }
        if (!named && !chosen) {
            // Keeps rowColChange silent, whose handler would otherwise write a serial number while
            // rows are being removed.
            const QSignalBlocker quiet(msgDocument);
            msgDocument->removeItem(row);
            continue;
        }
        ++row;
    }
    // Read before the entry row is added back: more than one row means that a line is left below
    // the heading.
    const bool anyLine = msgDocument->rows() > 1;
    {
        const QSignalBlocker quiet(msgDocument);
        // The loop removes the entry row along with the other empty lines. It is needed again
        // whenever the window stays open, also after a refusal.
        msgDocument->setRows(msgDocument->rows() + 1);
    }
    if (refused)
        return false;
    if (!anyLine) {
        ui::MsgBox(CorrectEntry, ui::MsgExclamation);
        return false;
    }
    return true;
}

void frmDocumentManage::saveEntry(db::Transaction &transaction)
{
    const shell::GlobalSettings &global = shell::globalSettings();
    DocumentVouchers::DocumentVoucher voucher;
    // Id 0 marks a new voucher; an edited one is saved under the id that loadEntry put on the
    // number box.
    voucher.vchId = EditMode() ? tagOf(txtVchNo) : 0;
    voucher.vchNo = numberIn(txtVchNo->text());
    voucher.vchDate = dtpVchDate->date();
    voucher.vchTypeId = m_settings.VchTypeID;
    voucher.parentKind = m_settings.ParentID;
    voucher.vchType = m_settings.VchType;
    voucher.studentId = studentId();
    voucher.classId = tagOf(txtClass);
    voucher.semesterId = tagOf(txtSemester);
    voucher.narration = txtNarration->text();
    voucher.costCentreId = cboCostCentre->currentData().toLongLong();
    voucher.staffId = cboStaff->currentData().toLongLong();
    voucher.userName = global.UserName;
    voucher.userId = global.UserID.trimmed().toLongLong();
    // Lines without a document id are left out, which drops the empty entry row that checkGrid has
    // just put back.
    for (const DocumentLine &line : gridLines())
        if (line.documentId > 0)
            voucher.lines << line;
    const qint64 vchId = DocumentVouchers::SaveDocumentVoucher(transaction, voucher);
    // The id returned by the save goes onto the number box, where it belongs to the voucher now
    // shown, and to the base class together with the number as text.
    setTag(txtVchNo, vchId);
    setSavedRecord({vchId, QString::number(voucher.vchNo)});
}

// Built from what the boxes show at the moment of the call, so the same method gives the text
// before an edit, after a save and at deletion.
QString frmDocumentManage::description() const
{
    return QStringLiteral("VchNo ") + txtVchNo->text() + QStringLiteral(" VchDate ")
        + shell::DateText(dtpVchDate->date()) + QStringLiteral(" Adm No ") + txtAdmissionNo->text()
        + QStringLiteral(" Class ") + txtClass->text() + QStringLiteral(" Cost Centre ") + cboCostCentre->currentText()
        + QStringLiteral(" Narration ") + txtNarration->text();
}

// With the verb Edited, the title Receipt, type id 7 and type name Receipt, this gives "Edited
// Receipt Of VchtypeID 7 and Vchtype Receipt".
QString frmDocumentManage::auditAction(const QString &verb) const
{
    return verb + u' ' + windowTitle() + QStringLiteral(" Of VchtypeID ") + QString::number(m_settings.VchTypeID)
        + QStringLiteral(" and Vchtype ") + m_settings.VchType;
}

// The log goes through the transaction's own connection, so it stands or falls with the voucher. A
// new voucher is logged without an earlier text, an edited one with the text kept by loadEntry.
void frmDocumentManage::auditSave(db::Transaction &transaction, bool wasNew)
{
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew, auditAction(QStringLiteral("Created")), {},
                             description());
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate, auditAction(QStringLiteral("Edited")),
                             m_loadedDescription, description());
}

void frmDocumentManage::afterSave(bool wasNew)
{
    m_loadedDescription.clear();
    const QPointer<frmDocumentManage> self(this);
    // Either box asks for printing after a save. The choice is kept because it is needed again
    // once the next entry has started.
    const bool printing = chkPrintPriview->isChecked() || chkAutoPrint->isChecked();
    // The print right refused has closed the window.
    if (printing && (!printOrClose() || !self))
        return;
    // An edited voucher is finished once saved, and so is one opened to hand its result back. Only
    // plain new entry goes on with the next voucher.
    if (!wasNew || HandsBack()) {
        close();
        return;
    }
    shell::RunUserAction([this] { startNewEntry(); });
    if (txtVchNo->isEnabled() && txtVchNo->isVisible())
        txtVchNo->setFocus();
    // Done last, because putting the focus into the number box could otherwise bring this window
    // back in front of the preview.
    if (printing && chkPrintPriview->isChecked())
        bringPreviewToFront();
}

// ---- Delete ----------------------------------------------------------------------------------

void frmDocumentManage::cmdCancel_Click()
{
    // The right to delete is checked first, before asking whether there is a stored voucher. A new
    // entry has nothing to delete and simply returns.
    if (!shell::CheckRight(shell::RightDelete, shell::VoucherTypeRightsKey(m_settings.VchTypeID)))
        return;
    if (!EditMode())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure to delete ") + m_settings.VchType + u'?',
                   ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes) {
        close();
        return;
    }
    // The capital letter matters: this is not the deleteEntry below, which needs a transaction
    // handed to it.
    DeleteEntry();
}

void frmDocumentManage::deleteEntry(db::Transaction &transaction)
{
    // Deletes by the id on the number box, not by the number in it, which the user may have
    // changed since loading.
    DocumentVouchers::DeleteDocumentVoucher(transaction, tagOf(txtVchNo));
}

void frmDocumentManage::auditDelete(db::Transaction &transaction)
{
    // The description comes from the boxes, which still show the voucher, so its details can be
    // logged although its rows are being deleted.
    shell::InsertUserLog(transaction.connection(), shell::UserLogDelete, auditAction(QStringLiteral("Deleted")), {},
                         description());
}

// ---- Registration ----------------------------------------------------------------------------

void registerDocumentManageWindow()
{
    // Registers a factory rather than a window: each call builds a new one, and nothing is created
    // until then.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowDocumentManage), [] { return new frmDocumentManage; });
}

} // namespace tavrin::students
