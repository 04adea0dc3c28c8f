/*
 * Builds the fee counter window and drives entry into it: layout, signals, the grid of dues, the
 * payment fields and the keys. A student reported by the lookup leads to his dues being written
 * into the grid, and the totals are then worked out from the grid's cell texts, which are the
 * working store for amounts. Typing in the floating editor writes into the current cell and runs
 * the same recalculation. Date changes repeat the search and the fill, while flags for loading,
 * refilling and edit mode hold back fills that would overwrite lines or run twice. Controls must
 * exist before the lookup, and the lookup before the signals are connected.
 */
#include "frmFeesReceipt.h"

#include "FeeStudentLookup.h"
#include "FeeVoucherType.h"
#include "FeesReceiptAmounts.h"
#include "PendingDues.h"

#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/helpers/FieldValues.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherLines.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin::fees {

using shell::Named;

namespace {

// What the amount editor takes: an amount of the counter, at most eight characters.
constexpr int EditorWidth = 8;
constexpr int MinimumRowHeight = 20;

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = Named(new ui::DateBox(parent), name);
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

QLabel *shownValue(QWidget *parent, const char *name)
{
    auto *label = Named(new QLabel(parent), name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(140);
    return label;
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order written here.
// Since txtfloat takes msg->viewport() as its parent, msg has to stay declared before txtfloat;
// swapping the two in the header would read an unset pointer.
frmFeesReceipt::frmFeesReceipt(QWidget *parent)
    : RecordWindow(Options{.refusesMissingRecord = true}, parent, Qt::Window)
    , txtRecieptNo(Named(new QLineEdit(this), "txtRecieptNo"))
    , dtpdate(datePicker(this, "dtpdate"))
    , dtpVchDate(datePicker(this, "dtpVchDate"))
    , txtAdmissionNo(Named(new QLineEdit(this), "txtAdmissionNo"))
    , txtStudentName(shownValue(this, "txtStudentName"))
    , txtClass(shownValue(this, "txtClass"))
    , txtSemester(shownValue(this, "txtSemester"))
    , txtAddress(shownValue(this, "txtAddress"))
    , cboStaff(Named(new QComboBox(this), "cboStaff"))
    , cboMOP(Named(new QComboBox(this), "cboMOP"))
    , cboLedger(Named(new QComboBox(this), "cboLedger"))
    , lblBalance(shownValue(this, "lblBalance"))
    , tabMain(Named(new QTabWidget(this), "tabMain"))
    , txtChequeNo(Named(new QLineEdit(this), "txtChequeNo"))
    , cboBank(Named(new QComboBox(this), "cboBank"))
    , dtpChequeDate(datePicker(this, "dtpChequeDate"))
    , cboStatus(Named(new QComboBox(this), "cboStatus"))
    , dtpCollectedDate(datePicker(this, "dtpCollectedDate"))
    , cboCollectedBank(Named(new QComboBox(this), "cboCollectedBank"))
    , txtNotes(Named(new QLineEdit(this), "txtNotes"))
    , lblhelp(Named(new QLabel(this), "lblhelp"))
    , txtNarration(Named(new QLineEdit(this), "txtNarration"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , txtfloat(Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , txtBillAmt(shownValue(this, "txtBillAmt"))
    , lblDiscount(shownValue(this, "lblDiscount"))
    , cboInvScheme(Named(new QComboBox(this), "cboInvScheme"))
    , chkAutoPrint(Named(new QCheckBox(QStringLiteral("Auto &Print"), this), "chkAutoPrint"))
    , chkPrintPriview(Named(new QCheckBox(QStringLiteral("&Preview"), this), "chkPrintPriview"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdPrint(shell::NamedButton(this, "cmdPrint", QStringLiteral("Print [F6]")))
    , cmdPreview(shell::NamedButton(this, "cmdPreview", QStringLiteral("::")))
    , cmdCancel(shell::NamedButton(this, "cmdCancel", QStringLiteral("Cancel [F7]")))
    , cmdREfresh(shell::NamedButton(this, "cmdREfresh", QStringLiteral("Refresh [F8]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , CmdOptions(shell::NamedButton(this, "CmdOptions", QStringLiteral("&Options")))
    , m_trace(ReceiptHistoryTrace())
{
    setObjectName(QString::fromLatin1(shell::WindowFeesReceipt));
    buildControls();
    shell::StyleForm(this);
    // The lookup works directly on these four fields, so they are handed over once and not copied
    // back later. It has to be made before connectControls(), which connects its studentChanged
    // signal. The address label is not among them.
    m_lookup = new FeeStudentLookup({txtAdmissionNo, txtStudentName, txtClass, txtSemester},
                                    {.name = students::StudentLookup::StudentSearch::Name::FullName,
                                     .order = students::StudentLookup::StudentSearch::Order::BySemesterStart},
                                    this);
    connectControls();
    resetGrid();
    restorePrintSettings();
    // Print and Cancel start disabled because a new window holds no stored receipt. The F6 key
    // tests the same enabled state, so disabling the button also switches off its key.
    cmdPrint->setEnabled(false);
    cmdCancel->setEnabled(false);
}

frmFeesReceipt::~frmFeesReceipt() = default;

void frmFeesReceipt::buildControls()
{
    setWindowTitle(QStringLiteral("Fees Receipt"));
    shell::InstallNumericFilter(txtRecieptNo, true);
    txtRecieptNo->setMaxLength(50);
    txtfloat->setMaxLength(EditorWidth);
    // Only an amount is typed into the amount cells: a key that would make the editor's text no
    // number is refused as it is typed, so a cell never holds "abc" beside an amount worked out
    // from the number it held before. An empty text, a lone sign or point stay possible on the
    // way to a number; grouping commas stay for the cells the amount format writes them into.
    txtfloat->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9,]*\\.?[0-9]*")), txtfloat));
    txtfloat->hide();
    cboMOP->addItems({QString::fromLatin1(MopCash), QString::fromLatin1(MopCheque), QString::fromLatin1(MopOthers)});
    // The issuing bank may be free text, but the collecting bank must be an entry of its list:
    // showDebitLedger() reads the chosen entry's id to find the ledger to debit, and typed text
    // would carry no id.
    cboBank->setEditable(true);
    cboCollectedBank->setEditable(false);
    cboLedger->setEditable(true);
    // Without NoInsert, Enter on typed text would add it to the list as a new entry that has no
    // ledger id behind it. The text can be typed to find a ledger, but the list itself stays as it
    // was filled.
    cboLedger->setInsertPolicy(QComboBox::NoInsert);
    cboInvScheme->addItems(ReceiptSchemeNames());
    lblhelp->setText(QStringLiteral("Cheques with Collected status will only appear in the books of accounts."));
    lblhelp->setWordWrap(true);

    // Captions of fields that take input pass the field as buddy, so that the letter marked with &
    // leads to it. Captions of values that are only shown pass none.
    const auto caption = [this](const char *name, const QString &text, QWidget *buddy = nullptr) {
        return shell::CaptionLabel(this, name, text, buddy);
    };
    auto *header = new QGridLayout;
    header->addWidget(caption("lblRecieptNo", QStringLiteral("&Reciept No:"), txtRecieptNo), 0, 0);
    header->addWidget(txtRecieptNo, 0, 1);
    header->addWidget(caption("lbldate", QStringLiteral("Fees &Date:"), dtpdate), 0, 2);
    header->addWidget(dtpdate, 0, 3);
    header->addWidget(caption("lblVchDate", QStringLiteral("&VchDate:"), dtpVchDate), 0, 4);
    header->addWidget(dtpVchDate, 0, 5);
    header->addWidget(caption("lblAdmissionNo", QStringLiteral("&Admission No: F12 Select:"), txtAdmissionNo), 1, 0);
    header->addWidget(txtAdmissionNo, 1, 1);
    header->addWidget(caption("lblStudentName", QStringLiteral("Name:")), 1, 2);
    header->addWidget(txtStudentName, 1, 3, 1, 3);
    header->addWidget(caption("lblClass", QStringLiteral("Class:")), 2, 0);
    header->addWidget(txtClass, 2, 1);
    header->addWidget(caption("lblSemester", QStringLiteral("Semester:")), 2, 2);
    header->addWidget(txtSemester, 2, 3);
    header->addWidget(caption("lblStaff", QStringLiteral("S&taff:"), cboStaff), 2, 4);
    header->addWidget(cboStaff, 2, 5);
    header->addWidget(caption("lblAddress", QStringLiteral("Address:")), 3, 0);
    header->addWidget(txtAddress, 3, 1, 1, 5);
    header->addWidget(caption("lblMOP", QStringLiteral("&MOP:"), cboMOP), 4, 0);
    header->addWidget(cboMOP, 4, 1);
    header->addWidget(caption("lblLedger", QStringLiteral("&Ledger:"), cboLedger), 4, 2);
    header->addWidget(cboLedger, 4, 3);
    header->addWidget(lblBalance, 4, 4, 1, 2);
    for (int col : {1, 3, 5})
        header->setColumnStretch(col, 1);

    auto *fees = Named(new QWidget(this), "fraFees");
    auto *feesLayout = new QVBoxLayout(fees);
    feesLayout->setContentsMargins(0, 0, 0, 0);
    // The layout moves the grid from the window into this page. The amount editor is a child of
    // the grid's viewport, so it moves along and keeps its cell coordinates.
    feesLayout->addWidget(msg);
    auto *cheque = Named(new QWidget(this), "fraCheque");
    auto *chequeLayout = new QGridLayout(cheque);
    chequeLayout->addWidget(caption("lblChequeNo", QStringLiteral("Cheque No:"), txtChequeNo), 0, 0);
    chequeLayout->addWidget(txtChequeNo, 0, 1);
    chequeLayout->addWidget(caption("lblBank", QStringLiteral("Issuing Bank:"), cboBank), 0, 2);
    chequeLayout->addWidget(cboBank, 0, 3);
    chequeLayout->addWidget(caption("lblChequeDate", QStringLiteral("Cheque Date:"), dtpChequeDate), 1, 0);
    chequeLayout->addWidget(dtpChequeDate, 1, 1);
    chequeLayout->addWidget(caption("lblStatus", QStringLiteral("Cheque Status:"), cboStatus), 1, 2);
    chequeLayout->addWidget(cboStatus, 1, 3);
    chequeLayout->addWidget(caption("lblCollectedDate", QStringLiteral("Collected Date:"), dtpCollectedDate), 2, 0);
    chequeLayout->addWidget(dtpCollectedDate, 2, 1);
    chequeLayout->addWidget(caption("lblCollectedBank", QStringLiteral("Collected Bank:"), cboCollectedBank), 2, 2);
    chequeLayout->addWidget(cboCollectedBank, 2, 3);
    chequeLayout->addWidget(caption("lblNotes", QStringLiteral("Notes:"), txtNotes), 3, 0);
    chequeLayout->addWidget(txtNotes, 3, 1, 1, 3);
    chequeLayout->addWidget(lblhelp, 4, 0, 1, 4);
    // Row 5 holds nothing and takes all spare height, which keeps the cheque fields together at
    // the top of the page.
    chequeLayout->setRowStretch(5, 1);
    tabMain->addTab(fees, QStringLiteral("Fees Details"));
    tabMain->addTab(cheque, QStringLiteral("Cheque Details"));

    auto *footer = new QGridLayout;
    footer->addWidget(caption("lblNarration", QStringLiteral("Narration:"), txtNarration), 0, 0);
    footer->addWidget(txtNarration, 0, 1, 1, 3);
    footer->addWidget(caption("lblDiscountCaption", QStringLiteral("Discount:")), 0, 4);
    footer->addWidget(lblDiscount, 0, 5);
    footer->addWidget(caption("lblBillAmt", QStringLiteral("Total:")), 0, 6);
    footer->addWidget(txtBillAmt, 0, 7);
    footer->addWidget(caption("lblInvScheme", QStringLiteral("Print Scheme:"), cboInvScheme), 1, 0);
    footer->addWidget(cboInvScheme, 1, 1);
    footer->addWidget(chkAutoPrint, 1, 2);
    footer->addWidget(chkPrintPriview, 1, 3);
    footer->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdPrint, cmdPreview, cmdCancel, cmdREfresh, CmdOptions, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(tabMain, 1);
    layout->addLayout(footer);
    layout->addLayout(buttons);
    resize(980, 640);
    msg->verticalHeader()->setMinimumSectionSize(MinimumRowHeight);

    shell::SetTabOrder(
        {txtRecieptNo, dtpdate,      dtpVchDate,   txtAdmissionNo, cboStaff,        cboMOP,           cboLedger,
         msg,          txtChequeNo,  cboBank,      dtpChequeDate,  cboStatus,       dtpCollectedDate, cboCollectedBank,
         txtNotes,     txtNarration, cboInvScheme, chkAutoPrint,   chkPrintPriview, cmdSave,          cmdPrint,
         cmdPreview,   cmdCancel,    cmdREfresh,   CmdOptions,     cmdClose});
}

void frmFeesReceipt::connectControls()
{
    setSaveButton(cmdSave);
    // One slot for each grid column; a null slot means the column has no editor. Discount, fees
    // and fine paid share the one txtfloat, so at most one amount is being edited at a time, and
    // the current cell tells which one it is.
    ui::CellEditorSet editors(ColumnCount, nullptr);
    for (int col : {ColDiscount, ColFees, ColFinePaid})
        editors[col] = txtfloat;
    m_editing = new ui::FormHelper(msg, editors, this);
    // After the helper's own filter, so this one sees the editor's keys first.
    txtfloat->installEventFilter(this);
    msg->installEventFilter(this);
    msg->viewport()->installEventFilter(this);
    cboLedger->installEventFilter(this);
    txtAdmissionNo->installEventFilter(this);
    // A removed line shifts the numbers of those below it and takes its amount out of the sums, so
    // both are worked out again.
    connect(m_editing, &ui::FormHelper::lineRemoved, this, [this] { RecalcReceiptTotals(); });
    connect(txtfloat, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Text put into the editor while it has no focus was not typed by the clerk. Without this
        // test it would be written into whichever cell is current at that moment.
        if (!txtfloat->hasFocus())
            return;
        const int row = msg->row();
        const int col = msg->col();
        // Row 0 is the header and must never receive an amount. The column test matters as well,
        // because the editor is shared and the current cell can be on a column that holds a name
        // or a date.
        if (row < 1 || (col != ColFine && col != ColDiscount && col != ColFees && col != ColFinePaid))
            return;
        // A cell erased, or left at a lone sign or point, counts as nothing received: the totals
        // would otherwise skip the row and keep the amount worked out from the number before it,
        // beside a fee stored as 0.
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        // The cell takes the raw text, not a formatted amount, so the typing is not disturbed. For
        // example "12." is stored as typed because it holds a digit, while "-" is stored as 0.
        msg->setTextMatrix(row, col, text.contains(digit) ? text : QStringLiteral("0"));
        RecalcReceiptTotals();
    });

    connect(m_lookup, &FeeStudentLookup::studentChanged, this, [this] { studentFound(); });
    // A date typed section by section refills once, when it is typed through (Enter, Tab or
    // leaving the picker), not at every digit: the refill disables the window and would swallow
    // the keys that follow. The calendar and the arrow keys still refill at once.
    dtpdate->setKeyboardTracking(false);
    dtpVchDate->setKeyboardTracking(false);
    connect(dtpdate, &QDateEdit::dateChanged, this, [this] { datesChanged(); });
    connect(dtpVchDate, &QDateEdit::dateChanged, this, [this] { datesChanged(); });
    connect(cboMOP, &QComboBox::currentIndexChanged, this, [this] { mopChosen(); });
    connect(cboStatus, &QComboBox::currentIndexChanged, this, [this] { statusChosen(); });
    // The collecting bank decides the debited ledger only outside "OTHERS". Index 2 is the third
    // entry added to cboMOP; with it chosen, the ledger is the clerk's own choice and a change of
    // bank must not replace it.
    connect(cboCollectedBank, &QComboBox::currentIndexChanged, this, [this] {
        if (cboMOP->currentIndex() != 2)
            showDebitLedger();
    });

    connect(cmdCancel, &QPushButton::clicked, this, &frmFeesReceipt::cmdCancel_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmFeesReceipt::cmdPrint_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmFeesReceipt::cmdPreview_Click);
    connect(cmdREfresh, &QPushButton::clicked, this, [this] { startNewEntry(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdOptions, &QPushButton::clicked, this, [this] { openVoucherTypeOptions(); });
    // The signals report later changes only, so both handlers are run once by hand. Otherwise the
    // ledger box and the collected date would keep their default enabled state until the clerk
    // first touched the lists.
    mopChosen();
    statusChosen();
}

// ---- The grid ------------------------------------------------------------------------------------

void frmFeesReceipt::resetGrid()
{
    // An editor left open would stay over a line that is about to be thrown away. The pointer is
    // tested because the helper exists only after connectControls() has run.
    if (m_editing)
        m_editing->cancelEditor();
    const QSignalBlocker quiet(msg);
    msg->setCols(ColumnCount);
    msg->setFixedRows(1);
    msg->setRows(1);
    msg->setRows(2);
    msg->setRowData(1, 0);
    // The loop below reads this array for every column up to ColAmount, using the column number as
    // index. A column added before or at ColAmount therefore needs its caption in the same
    // position, or the array is read beyond its end. Later columns get an empty header.
    static const char *const captions[] = {"SlNo",       "FeesCategory", "Period",      "DueDate",  "Fine",  "Disc",
                                           "Concession", "Fees",         "FeesPayable", "FinePaid", "Amount"};
    for (int col = 0; col < ColumnCount; ++col)
        msg->setTextMatrix(0, col, col <= ColAmount ? QString::fromLatin1(captions[col]) : QString());
    // The current cell rests on the header row, where the editor's text handler writes nothing,
    // until the clerk enters a line.
    msg->setRowCol(0, ColFeesName);
    layOutGrid();
}

// Widths are percentages of the visible area: 3 for the number, 20 for the fee name, 10 each up to
// the due date and 8 each up to the amount. With the eleven captioned columns that makes 3 + 20 +
// 20 + 56 = 99, and each width is rounded down, so the sum never exceeds the viewport. At 900
// pixels the columns take 27 + 180 + 180 + 504 = 891.
void frmFeesReceipt::layOutGrid()
{
    // The line number takes what the shares leave, so the amount column stays in view without
    // scrolling; the columns after it are the save's and stay hidden.
    const int width = msg->viewport()->width();
    for (int col = 0; col < ColumnCount; ++col) {
        const int share = col == ColSlNo ? 3
            : col == ColFeesName         ? 20
            : col <= ColDueDate          ? 10
            : col <= ColAmount           ? 8
                                         : 0;
        // The multiplication has to come first: share / 100 in whole numbers would be 0 for every
        // column.
        msg->setColWidth(col, width * share / 100);
    }
}

// Works in two passes: all lines are collected as text and handed to ReceiptRowTotals(), then the
// results are written back. Nothing is added up from earlier totals, so it may be called after any
// change and as often as needed, and repeated calls do not accumulate.
void frmFeesReceipt::RecalcReceiptTotals()
{
    const QString mask = vouchertypes::companyAmountMask();
    std::vector<ReceiptRowCells> cells;
    cells.reserve(size_t(msg->rows()));
    for (int row = 1; row < msg->rows(); ++row)
        cells.push_back({.concession = msg->textMatrix(row, ColConcession),
                         .discount = msg->textMatrix(row, ColDiscount),
                         .fees = msg->textMatrix(row, ColFees),
                         .finePaid = msg->textMatrix(row, ColFinePaid),
                         .amount = msg->textMatrix(row, ColAmount),
                         .showInPrint = msg->textMatrix(row, ColShowInPrint),
                         .actualFee = msg->textMatrix(row, ColActualFee)});
    const ReceiptTotals totals = ReceiptRowTotals(cells, vouchertypes::amountDecimals());
    // The grid's signals are silenced while its own results are written, so nothing that listens
    // to the grid reacts to a half-updated set of lines.
    const QSignalBlocker quiet(msg);
    for (int row = 1; row < msg->rows(); ++row) {
        const ReceiptRowResult &result = totals.rows.at(size_t(row - 1));
        msg->setTextMatrix(row, ColSlNo, QString::number(row));
        // A line that could not be worked out gets its new number but keeps the payable and amount
        // texts it had before.
        if (!result.computed)
            continue;
        msg->setTextMatrix(row, ColFeesPayable, shell::formatWithMask(result.payable, mask));
        msg->setTextMatrix(row, ColAmount, shell::formatWithMask(result.amount, mask));
    }
    // The outstanding sum is not displayed. It travels with the label as an unformatted number, so
    // that reading it does not mean parsing a text with grouping commas.
    lblDiscount->setProperty("outstanding", totals.outstanding);
    lblDiscount->setText(shell::formatWithMask(totals.discount, mask));
    txtBillAmt->setText(shell::formatWithMask(totals.amount, mask));
    txtBillAmt->setToolTip(shell::formatWithMask(totals.printed, mask));
}

// Entry starts in the discount cell of the first line. With only the header left there is no line
// to edit, and the editor stays closed.
void frmFeesReceipt::enterGrid()
{
    if (msg->rows() < 2)
        return;
    msg->setRowCol(1, ColDiscount);
    m_editing->openEditor();
}

// The keys of the amount editor: each one the helper moves on with is followed by the totals.
bool frmFeesReceipt::editorKey(QKeyEvent *event)
{
    const int key = event->key();
    // Function keys are left alone so that they can travel on to the window, where F6, F8 and F12
    // are handled. Returning true here would swallow them while an amount is being edited.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return false;
    const bool taken = ui::CellEditorKeyDown(msg, key, event->modifiers(), m_editing->editors());
    if (taken)
        RecalcReceiptTotals();
    return taken;
}

// ---- The student and his dues ------------------------------------------------------------------

void frmFeesReceipt::SearchStudent()
{
    // The class is first taken from the student identified so far. If the search then reports
    // another one, studentFound() replaces it with the new student's class, except while loading,
    // refilling or editing, where that method returns early.
    if (m_lookup->identified())
        StudentClassID = m_lookup->student().classId;
    m_lookup->SearchStudent();
}

// The totals come last because they read the cells that the fill has just written. The fees date
// and the voucher date both go into the fill, which is why a change of either one runs it again.
void frmFeesReceipt::fillDues()
{
    mdlFees::FillPendingFeesFromHistory(EditMode(), m_primaryCostCentres, *msg, m_lookup->student().studentId,
                                        dtpdate->date(), dtpVchDate->date());
    layOutGrid();
    RecalcReceiptTotals();
}

// A student identified in a new receipt is billed at once: the grid never shows another
// student's dues under his name.
void frmFeesReceipt::studentFound()
{
    // During a load or an edit the grid holds stored lines that must not be replaced. During a
    // date refill the caller fills the grid itself after the search, so reacting here too would
    // fetch the dues twice.
    if (m_loading || m_refilling || EditMode() || !m_lookup->identified())
        return;
    StudentClassID = m_lookup->student().classId;
    fillDues();
}

void frmFeesReceipt::datesChanged()
{
    if (m_loading)
        return;
    // The focus is noted before the editor closes and the window is disabled, since both can take
    // it away. The guarded pointer turns null if the widget is destroyed in the meantime.
    const QPointer<QWidget> active = QApplication::focusWidget();
    m_editing->closeEditor();
    // An edited receipt shows what was received; its lines are never the dues of another day.
    if (!EditMode() && m_lookup->identified()) {
        // The flag must be up before SearchStudent(), whose signal could otherwise start a fill of
        // its own. The student is tested again after the search, because it may leave nobody
        // identified, and then the grid is not filled.
        m_refilling = true;
        setEnabled(false);
        shell::RunUserAction([this] {
            SearchStudent();
            if (m_lookup->identified())
                fillDues();
        });
        setEnabled(true);
        m_refilling = false;
    }
    // The voucher date can be changed only with the right to change dates for this voucher type.
    // This is settled before the focus goes back, so a picker that has just been disabled does not
    // receive it.
    dtpVchDate->setEnabled(
        shell::CheckRight(shell::RightChangeDate, shell::VoucherTypeRightsKey(m_settings.VchTypeID), true));
    // An amount editor that was closed above is hidden by now and fails the visibility test, so it
    // does not get the focus back over a refilled line.
    if (active && active->isEnabled() && active->isVisible())
        active->setFocus();
}

// ---- Payment -------------------------------------------------------------------------------------

void frmFeesReceipt::mopChosen()
{
    // Compares the position, not the text, so the order in which buildControls() adds the three
    // modes must not change. Cash and cheque lock the ledger box and fill it in; "OTHERS" unlocks
    // it and leaves the ledger last shown as the starting choice.
    const bool others = cboMOP->currentIndex() == 2;
    cboLedger->setEnabled(others);
    if (!others)
        showDebitLedger();
}

// Outside "OTHERS" the ledger box shows the ledger the receipt will be debited to (the cash
// ledger, or the bank collecting the cheque), never a ledger the clerk cannot choose and the
// receipt does not touch.
void frmFeesReceipt::showDebitLedger()
{
    // A throwaway entry with only the mode and the collecting bank set is asked for its ledger, so
    // the window shows the result of the same rule the receipt entry applies. If the ledger is not
    // in the list, the box is left without a choice instead of keeping a wrong one.
    FeesReceiptEntry debit;
    debit.mop = cboMOP->currentText();
    debit.collectedBank = shell::ChosenId(cboCollectedBank);
    if (!shell::SelectByItemData(cboLedger, debit.debitLedger()))
        cboLedger->setCurrentIndex(-1);
}

// The collected date can be entered only for a collected cheque. Letter case and spaces around the
// shown status make no difference to the comparison.
void frmFeesReceipt::statusChosen()
{
    dtpCollectedDate->setEnabled(cboStatus->currentText().trimmed().toUpper()
                                 == QString::fromLatin1(ChequeCollected).toUpper());
}

bool frmFeesReceipt::ledgerKey(QKeyEvent *event)
{
    // Keys of the number pad carry an extra modifier; removing it makes the pad's Enter count as a
    // plain Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Ctrl shows the balance of the chosen ledger as on the working date, not the receipt's date,
    // and clears it when no ledger is chosen. The key itself is tested too, as its own press need
    // not carry the modifier yet. Only the bare Ctrl is swallowed; a combination such as Ctrl+C
    // still reaches the box.
    if (modifiers == Qt::ControlModifier || key == Qt::Key_Control) {
        const qint64 ledger = shell::ChosenId(cboLedger);
        shell::RunUserAction([&] {
            lblBalance->setText(ledger > 0 ? vouchertypes::mdlAccounts::LedgerBalanceAsOn(
                                    shell::CompanyConnection(), ledger, shell::globalSettings().WorkingDate)
                                           : QString());
        });
        return key == Qt::Key_Control;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    if (key == Qt::Key_F3) {
        openLedgerWindow(0, false);
        return true;
    }
    // The key is taken even when no ledger is chosen, because a combo box opens its list on F4 by
    // itself.
    if (key == Qt::Key_F4) {
        if (cboLedger->currentIndex() >= 0)
            openLedgerWindow(cboLedger->currentData().toLongLong(), true);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        shell::ListNavKeyDown(*cboLedger, key, event->modifiers());
        return true;
    }
    return false;
}

// F3 passes id 0 without edit mode for a new ledger; F4 passes the chosen ledger's id with edit
// mode on.
void frmFeesReceipt::openLedgerWindow(qint64 ledgerId, bool editMode)
{
    // A ledger made there comes back into the other-ledger list, chosen.
    shell::OpenRegisteredWindow({.className = QString::fromLatin1(shell::WindowLedger),
                                 .instance = shell::WindowInstance::UnloadFirst,
                                 .editMode = editMode,
                                 .refID = ledgerId,
                                 .handBack = cboLedger});
}

void frmFeesReceipt::openVoucherTypeOptions()
{
    OpenVoucherTypeOptions(m_settings.VchTypeID);
}

// ---- Keys ----------------------------------------------------------------------------------------

void frmFeesReceipt::keyPressEvent(QKeyEvent *event)
{
    // The four plain keys end here even when their button is disabled, so F6 does nothing while
    // printing is not possible. F5 and F7, which the button captions also name, go on to
    // RecordWindow together with every key pressed with Shift, Ctrl or Alt.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            if (cmdClose->isEnabled())
                close();
            return;
        case Qt::Key_F6:
            if (cmdPrint->isEnabled())
                cmdPrint_Click();
            return;
        case Qt::Key_F8:
            if (cmdREfresh->isEnabled())
                startNewEntry();
            return;
        case Qt::Key_F12:
            if (txtAdmissionNo->isEnabled() && txtAdmissionNo->isVisible())
                txtAdmissionNo->setFocus(Qt::ShortcutFocusReason);
            return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

// Returning true swallows an event; false lets it go on to filters installed earlier and then to
// the control. The branches for the editor, the ledger and the admission box return directly, so
// those events do not reach RecordWindow's filter.
bool frmFeesReceipt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtfloat && event->type() == QEvent::KeyPress)
        return editorKey(static_cast<QKeyEvent *>(event));
    if (watched == cboLedger && event->type() == QEvent::KeyPress)
        return ledgerKey(static_cast<QKeyEvent *>(event));
    if (watched == cboLedger && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The focus moving into the list's own text box is not leaving it.
        const QWidget *to = QApplication::focusWidget();
        const bool within = to && (to == cboLedger || cboLedger->isAncestorOf(to));
        // The text is checked only when the clerk really leaves the box. Opening its list or
        // switching to another window also takes the focus, and a message then would interrupt him
        // in the middle of a choice. A locked box is filled by showDebitLedger() and needs no
        // check.
        if (!within && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && cboLedger->isEnabled()
            && cboLedger->isVisible())
            ui::ValidateComboText(cboLedger, QStringLiteral("Select The ledger from the list"));
        return false;
    }
    if (watched == txtAdmissionNo && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Enter looks the student up (which lists his dues) and moves on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            SearchStudent();
            // The search may have moved the focus elsewhere; a Tab sent then would skip a field.
            // Shift+Enter goes backwards.
            if (txtAdmissionNo->hasFocus())
                shell::SendTab(txtAdmissionNo, modifiers == Qt::ShiftModifier);
            return true;
        }
        return false;
    }
    if (watched == msg && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only arrival by keyboard jumps to the first line. A mouse click has picked its own cell,
        // and an editor that is already open must not be moved away from the line being edited.
        if (!txtfloat->isVisible()
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason))
            enterGrid();
        return false;
    }
    // The widths depend on the viewport, so they are shared out again at each new size. The event
    // is not taken and continues below.
    if (watched == msg->viewport() && event->type() == QEvent::Resize)
        layOutGrid();
    return RecordWindow::eventFilter(watched, event);
}

// The print settings are written before the base class decides about closing, so they are kept
// even if the window then stays open.
void frmFeesReceipt::closeEvent(QCloseEvent *event)
{
    keepPrintSettings();
    RecordWindow::closeEvent(event);
}

// ---- Reaching the window -------------------------------------------------------------------------

namespace {

// The admission window's road: a new receipt of the base voucher type with the new student's
// number in its box, looked up at once.
void openNewReceiptFor(const QString &admissionNo)
{
    constexpr qint64 ReceiptKind = 24;
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowFeesReceipt);
    if (!main)
        return;
    // A voucher type that cannot be found does not stop the opening: the name is then left empty
    // and the kind's id is still passed.
    const std::optional<shell::VoucherTypeRow> type = shell::ReadVoucherType(shell::CompanyConnection(), ReceiptKind);
    // The pointer stays null if no window was made and becomes null if the window was destroyed
    // during the opening, so the test after the call covers both. The maker holds a reference to
    // this local variable and must therefore run within the call.
    QPointer<frmFeesReceipt> made;
    shell::OpenRecordWindow(*main,
                            {.className = name,
                             .make =
                                 [&made] {
                                     made = new frmFeesReceipt;
                                     return made.data();
                                 },
                             .instance = shell::WindowInstance::New,
                             .rightsKey = shell::VoucherTypeRightsKey(ReceiptKind),
                             .voucher = shell::RecordWindow::VoucherLoad{.vchType = type ? type->name : QString(),
                                                                         .vchTypeId = ReceiptKind,
                                                                         .parentVchTypeId = ReceiptKind}});
    if (!made || !made->isVisible())
        return;
    // The number is only placed in the box; the explicit search is what identifies the student,
    // and its signal then brings in his dues. This has to wait until the window is open, since
    // fills are held back while it loads.
    made->txtAdmissionNo->setText(admissionNo);
    made->SearchStudent();
    if (made->txtAdmissionNo->isEnabled())
        made->txtAdmissionNo->setFocus();
}

} // namespace

void OpenNewFeesReceipt(const QString &admissionNo)
{
    openNewReceiptFor(admissionNo);
}

// Registers a maker, not a window: each call of it creates a separate window without a parent,
// which the caller then has to look after.
void registerFeesReceiptWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowFeesReceipt), [] { return new frmFeesReceipt; });
}

} // namespace tavrin::fees
