#include "frmConcessionTemplate.h"

#include "ConcessionTemplates.h"
#include "FeeHeads.h"

#include "shell/helpers/FieldValues.h"
#include "shell/AppContext.h"
#include "shell/ColumnLimits.h"
#include "shell/ErrorText.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/GridShares.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::fees {

namespace {

namespace Templates = ConcessionTemplates;

const QString RightsKeyName = QStringLiteral("Concession Template");

enum Column { ColSlNo = 0, ColHead = 1, ColPercent = 2, ColAmount = 3, ColId = 4 };
const QString Heading = QStringLiteral("SlNo|<FeesName|>Concession%|>ConcessionAmt|ID");
// Per cent of the grid's width; the line's key is hidden.
const QList<int> Widths{5, 45, 20, 20, 0};
constexpr double MinimumRowTwips = 300;

const QString NotInList = QStringLiteral("Select from the list");
const QString NotOpened = QStringLiteral("Specified concession template could not be opened. Please try again.");

// A figure of a cell or an editor: its number, 0 for an empty or unreadable text. Cells show
// the company's amount format, whose group separators are no part of the number.
QString shownFigure(double value)
{
    return shell::formatWithMask(value, vouchertypes::companyAmountMask());
}

} // namespace

frmConcessionTemplate::frmConcessionTemplate(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName, .escCloses = true, .refusesMissingRecord = true}, parent)
    , txtConcessionName(shell::Named(new QLineEdit(this), "txtConcessionName"))
    , msg(shell::Named(new ui::FlexGrid, "msg"))
    , cbofloat(shell::Named(new QComboBox(msg->viewport()), "cbofloat"))
    , txtfloat(shell::Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    connectEditors();
    shell::StyleForm(this);
    fillHeads();
}

void frmConcessionTemplate::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowConcessionTemplate));
    setWindowTitle(QStringLiteral("ConcessionTemplate"));
    shell::LimitToColumn(txtConcessionName, QStringLiteral("tblConcessionTemplate"), QStringLiteral("ConcessionName"));

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Template Name:"), txtConcessionName), "lblConcessionName");

    const int minimumRow = shell::TwipsToPixels(MinimumRowTwips);
    msg->verticalHeader()->setMinimumSectionSize(minimumRow);
    msg->verticalHeader()->setDefaultSectionSize(qMax(minimumRow, msg->verticalHeader()->defaultSectionSize()));
    msg->installEventFilter(this);
    // The columns follow the width of the viewport, which is sized after the grid itself.
    msg->viewport()->installEventFilter(this);

    cbofloat->setEditable(true);
    cbofloat->setInsertPolicy(QComboBox::NoInsert);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msg, 1);
    layout->addLayout(buttons);
    resize(shell::TwipsToPixels(7500), shell::TwipsToPixels(6000));

    QWidget::setTabOrder(txtConcessionName, msg);
    QWidget::setTabOrder(msg, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdClose);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmConcessionTemplate::connectEditors()
{
    m_editing = new ui::FormHelper(msg, {nullptr, cbofloat, txtfloat, txtfloat}, this);
    // Enter past the last cell opens a new line; the save passes over lines left empty.
    m_editing->setAddRowAtEnd(true);
    resetGrid();

    // Connected after the helper, so that the number is written once the editor has moved.
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] {
        if (msg->rows() >= 2 && msg->row() >= 1)
            msg->setTextMatrix(msg->row(), ColSlNo, QString::number(msg->row()));
    });
    // Alt+Delete closes the lines up, and the serial numbers follow.
    connect(m_editing, &ui::FormHelper::lineRemoved, this, [this] {
        for (int row = 1; row < msg->rows(); ++row) {
            if (!msg->textMatrix(row, ColSlNo).isEmpty())
                msg->setTextMatrix(row, ColSlNo, QString::number(row));
        }
    });
    connect(msg, &ui::FlexGrid::cellChanged, this, [this](int row, int col) {
        if (col == ColHead)
            headCellChanged(row);
    });

    shell::InstallNumericFilter(txtfloat, false);
    connect(txtfloat, &QLineEdit::textEdited, this, &frmConcessionTemplate::figureTyped);
    connect(cbofloat, &QComboBox::activated, this, [this](int index) {
        if (msg->row() >= 1)
            msg->setTextMatrix(msg->row(), ColHead, cbofloat->itemText(index));
    });
    // After the helper's filter, so that a head not in the list is refused before the helper
    // writes it into the cell and moves on.
    cbofloat->installEventFilter(this);
}

void frmConcessionTemplate::fillHeads()
{
    shell::RunUserAction([this] {
        shell::FillControl(cbofloat, shell::CompanyConnection(), [](db::Connection &company) {
            return FeeHeads::FeeHeadList(company, {.order = FeeHeads::HeadChoice::Order::ByName});
        });
        cbofloat->setCurrentIndex(-1);
    });
}

// ---- The grid ------------------------------------------------------------------------------

// The heading and one empty line to type into, with no cell current and no editor showing.
void frmConcessionTemplate::resetGrid()
{
    m_editing->cancelEditor();
    ui::ResetEntryGrid(*msg, Heading, Widths);
}

// A line's head is the listed one its name cell names, whether chosen or typed; a name the
// list does not hold names none.
void frmConcessionTemplate::headCellChanged(int row)
{
    const int index = cbofloat->findText(msg->textMatrix(row, ColHead).trimmed(), Qt::MatchFixedString);
    msg->setRowData(
        row,
        index >= 0 && !msg->textMatrix(row, ColHead).trimmed().isEmpty() ? cbofloat->itemData(index).toLongLong() : 0);
}

// A line holds a per cent or an amount: typing one clears the other, and a per cent above
// 100 is held at 100, in the editor as in the cell.
void frmConcessionTemplate::figureTyped(const QString &text)
{
    const int row = msg->row();
    const int col = msg->col();
    if (row < 1 || (col != ColPercent && col != ColAmount))
        return;
    const bool percent = col == ColPercent;
    Templates::Concession line{shell::NumberIn(msg->textMatrix(row, ColPercent)),
                               shell::NumberIn(msg->textMatrix(row, ColAmount))};
    (percent ? line.percent : line.amount) = shell::NumberIn(text);
    const Templates::Concession settled = Templates::SettleConcession(
        line, percent ? Templates::ConcessionField::Percent : Templates::ConcessionField::Amount);
    if (percent && settled.percent != line.percent)
        txtfloat->setText(QString::number(settled.percent));
    msg->setTextMatrix(row, col, txtfloat->text());
    const double other = percent ? settled.amount : settled.percent;
    const double before = percent ? line.amount : line.percent;
    if (other != before)
        msg->setTextMatrix(row, percent ? ColAmount : ColPercent, shownFigure(other));
}

// Leaving the head editor with a name the list does not hold keeps the user there. An empty
// one may be left: the line then names no head.
bool frmConcessionTemplate::headLeft(QEvent *event)
{
    if (!cbofloat->isVisible())
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        const bool leaves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
            || (!alt
                && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Up
                    || key->key() == Qt::Key_Down));
        if (!leaves)
            return false;
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
            return false;
    } else {
        return false;
    }
    if (cbofloat->currentText().trimmed().isEmpty())
        return false;
    return !ui::ValidateComboText(cbofloat, NotInList);
}

// Tabbing into the grid while no editor is open starts on the first line's head; an editor
// that closes gives the grid the focus for another reason and moves nothing.
bool frmConcessionTemplate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbofloat)
        return headLeft(event);
    if (watched == msg && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            && msg->rows() >= 2) {
            msg->setRowCol(1, ColHead);
            m_editing->openEditor();
        }
        return false;
    }
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        ui::SetColumnShares(*msg, Widths);
    return false;
}

// ---- Steps of the record window ------------------------------------------------------------

void frmConcessionTemplate::clearEntry()
{
    txtConcessionName->clear();
    resetGrid();
    cbofloat->setCurrentIndex(-1);
    m_loadedLineIds.clear();
    txtConcessionName->setFocus();
}

bool frmConcessionTemplate::loadEntry(qint64 refID)
{
    resetGrid();
    m_loadedLineIds.clear();
    const std::optional<Templates::TemplateRecord> stored = Templates::ReadTemplate(shell::CompanyConnection(), refID);
    if (!stored) {
        ui::MsgBox(NotOpened, ui::MsgInformation);
        return false;
    }
    txtConcessionName->setText(stored->name);
    const QSignalBlocker quiet(msg);
    msg->setRows(int(stored->lines.size()) + 2);
    for (int i = 0; i < stored->lines.size(); ++i) {
        const Templates::TemplateLine &line = stored->lines.at(i);
        const int row = i + 1;
        msg->setTextMatrix(row, ColSlNo, QString::number(row));
        msg->setTextMatrix(row, ColHead, line.feesName);
        msg->setTextMatrix(row, ColPercent, shownFigure(line.percent));
        msg->setTextMatrix(row, ColAmount, shownFigure(line.amount));
        msg->setTextMatrix(row, ColId, QString::number(line.id));
        msg->setRowData(row, line.feesId);
        m_loadedLineIds.append(line.id);
    }
    cbofloat->setCurrentIndex(cbofloat->findData(stored->lines.first().feesId));
    return true;
}

void frmConcessionTemplate::loaded()
{
    if (txtConcessionName->isEnabled())
        txtConcessionName->setFocus();
}

void frmConcessionTemplate::putCursorOn(int row, const QString &message)
{
    ui::MsgBox(message, ui::MsgInformation);
    msg->setRowCol(row, ColHead);
    m_editing->openEditor();
}

bool frmConcessionTemplate::validate()
{
    // What the open editor holds is part of the line.
    m_editing->closeEditor();
    if (txtConcessionName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a template name."), ui::MsgInformation);
        txtConcessionName->setFocus();
        return false;
    }
    bool anyHead = false;
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) != 0) {
            anyHead = true;
            continue;
        }
        if (!shell::isZeroAmount(shell::NumberIn(msg->textMatrix(row, ColPercent)))
            || !shell::isZeroAmount(shell::NumberIn(msg->textMatrix(row, ColAmount)))) {
            putCursorOn(row, QStringLiteral("Please correct the fees details and try again."));
            return false;
        }
    }
    if (!anyHead) {
        ui::MsgBox(QStringLiteral("Please enter concession details to save."), ui::MsgInformation);
        return false;
    }
    for (int row = 2; row < msg->rows(); ++row) {
        const qint64 head = msg->rowData(row);
        if (head == 0)
            continue;
        for (int earlier = 1; earlier < row; ++earlier) {
            if (msg->rowData(earlier) == head) {
                putCursorOn(row, QStringLiteral("Please correct the duplicate entries."));
                return false;
            }
        }
    }
    return true;
}

void frmConcessionTemplate::saveEntry(db::Transaction &transaction)
{
    Templates::TemplateRecord record{.id = RecordId(), .name = txtConcessionName->text()};
    for (int row = 1; row < msg->rows(); ++row) {
        if (msg->rowData(row) == 0)
            continue;
        record.lines.append({.id = msg->textMatrix(row, ColId).toLongLong(),
                             .slNo = row,
                             .feesId = msg->rowData(row),
                             .percent = shell::NumberIn(msg->textMatrix(row, ColPercent)),
                             .amount = shell::NumberIn(msg->textMatrix(row, ColAmount))});
    }
    Templates::SaveTemplate(transaction, record, m_loadedLineIds);
}

QWidget *frmConcessionTemplate::keyField() const
{
    return txtConcessionName;
}

// The failure in the database's words with the window's own after them; a row the database
// refuses as a second one of its key is also told as a fault of the fee lines.
void frmConcessionTemplate::showSaveError(const std::exception &error)
{
    ui::MsgBox(shell::ErrorText(error) + u'\n' + QStringLiteral("Invalid Concession Details."), ui::MsgCritical);
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation)
        ui::MsgBox(QStringLiteral("Invalid Fees Details."), ui::MsgCritical);
}

void registerConcessionTemplateWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowConcessionTemplate),
                                [] { return new frmConcessionTemplate; });
}

} // namespace tavrin::fees
