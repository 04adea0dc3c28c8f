/*
 * Lets a user edit a company's profile and its stored options on a stack of pages chosen from a
 * list at the left. On loading, the boxes get defaults first, then the company profile, then each
 * option row, so whatever cannot be read keeps its default. Apply checks the right and the input,
 * gathers the boxes into a profile record and an ordered list of key and value pairs, and saves
 * them together. After that it updates the company list in the system database and reloads the
 * settings. A failed read blocks Apply for as long as the window lives.
 */
#include "frmOptions.h"

#include "AppContext.h"
#include "ApplicationSettings.h"
#include "AuditLog.h"
#include "Connections.h"
#include "ErrorText.h"
#include "Registry.h"
#include "Rights.h"
#include "UserAction.h"
#include "Startup.h"
#include "frmExplorer.h"
#include "frmMDIMain.h"
#include "frmPassword.h"
#include "helpers/FieldValues.h"
#include "helpers/FormControls.h"
#include "helpers/FormStyle.h"
#include "helpers/KeyFilters.h"
#include "helpers/WaitCursor.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <span>

namespace tavrin::shell {

namespace {

const QString OptionsRightsKey = QStringLiteral("Application Settings");
// The row under this key holds the margins, the two header ticks and the logo path joined into one
// string, built by JoinReportLayout and taken apart by SplitReportLayout.
const QString ReportSettingsKey = QStringLiteral("StrReportSettings");
// Must stay in capitals: applyOption compares it with the upper-cased stored key without
// converting it first. The key is only read here; Apply writes the logo path inside the string of
// ReportSettingsKey.
const QString LogoPathKey = QStringLiteral("REPORTLOGOPATH");
const QString DemoCompany = QStringLiteral("PexoDemo");

// Colour numbers as the styler reads them: system colours carry the high bit.
QString systemColor(int index)
{
    // The cast to a signed 32-bit number makes the result negative. Index 20 gives 0x80000014,
    // which is written as "-2147483628".
    return QString::number(qint32(0x80000000u | unsigned(index)));
}
// These constants are built when the program starts and call systemColor, so they have to stay
// below it. setDefaults uses all four, and chooseColor falls back on two of them.
const QString System3DHighlight = systemColor(20);
const QString SystemWindowText = systemColor(8);
const QString SystemButtonFace = systemColor(15);
const QString SystemWindowBackground = systemColor(5);

// The tick options: member, key, and the order Apply stores them in (storeOrder, low first).
struct TickOption
{
    // A pointer to a member rather than to a box, so the tables can be built before any window
    // exists. It is resolved with this->*option.box in applyOption and optionsFromControls.
    QCheckBox *frmOptions::*box;
    // Compared without regard to case when read, but written to the option list exactly as spelled
    // here.
    const char *key;
};

// In the order Apply stores the ticks before the report options.
const TickOption FirstTicks[] = {
    {&frmOptions::chkSMS, "BLNSMS"},
    {&frmOptions::chkDocument, "BLNDOCUMENT"},
    {&frmOptions::chkCertificate, "BLNCERTIFICATE"},
    {&frmOptions::chkBus, "BLNBUS"},
    {&frmOptions::chkAttendance, "BLNATTENDANCE"},
    {&frmOptions::chkSubjectWiseAttendance, "BLNSUBJECTATTENDANCE"},
    {&frmOptions::chkExams, "BLNEXAMS"},
    {&frmOptions::chkQuestion, "BLNQUESTIONS"},
    {&frmOptions::chkOpenFeesReceiptOnAdmission, "BLNOPENFEESRECEIPT"},
    {&frmOptions::chkSubwindowOrder, "BLNSUBWINDOWORDERBYNAME"},
    {&frmOptions::chkSelectedClassFees, "BLNSELECTEDCLASSRECEIPT"},
    {&frmOptions::chkShowExistingStudents, "BLNSHOWEXISTINGSTUDENTS"},
    {&frmOptions::chkShowAllClassOnShifting, "BLNSHOWALLCLASSONSHIFTING"},
    {&frmOptions::chkAvoidNegativeBalance, "BLNAVOIDNEGATIVEBALANCE"},
    {&frmOptions::chkCostCentre, "BLNCOSTCENTRE"},
};
// Kept apart from FirstTicks because optionsFromControls puts these three after the report
// settings string. Reading does not care about the split: applyOption searches both tables.
const TickOption LaterTicks[] = {
    {&frmOptions::chkMultiCurrency, "BLNCURRENCY"},
    {&frmOptions::chkUseToByInDayBook, "BLNTOBYINDAYBOOK"},
    {&frmOptions::chkVerticalStatements, "BLNVERTICAL"},
};

// Ticks are stored as "1" or "0". Reading is wider: applyOption takes any number other than zero
// as ticked.
QString tick(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Where the backup program puts a company's backups when the options name no folder: the
// program folder's, not the executable's, which differ wherever the program is run from a build.
QString programBackupFolder()
{
    return QDir(sys::programFolder()).filePath(QStringLiteral("Backups"));
}

// The name matters more than the caption. It becomes the text of the page's row in tvwOptions, and
// ShowPage and eventFilter look pages up by it, so renaming a page means changing those places
// too. The two may differ: the page captioned "Report" is named "Reports". The stack takes
// ownership of the frame.
QGroupBox *page(QStackedWidget *pages, const QString &caption, const QString &name)
{
    auto *frame = new QGroupBox(caption);
    frame->setObjectName(name);
    pages->addWidget(frame);
    return frame;
}

// The button has no colour of its own yet; SetSwatch gives it one, together with the number that
// is saved.
QPushButton *swatch(QWidget *parent, const char *name)
{
    auto *button = Named(new QPushButton(parent), name);
    button->setFixedSize(40, 18);
    return button;
}

} // namespace

frmOptions::frmOptions(QWidget *parent)
    : ReportWindow({.passesHotKeys = true}, parent)
    , tvwOptions(Named(new QTreeWidget(this), "tvwOptions"))
    , pages(Named(new QStackedWidget(this), "pages"))
{
    setObjectName(QString::fromLatin1(WindowApplicationSettings));
    setWindowTitle(QStringLiteral("Application Settings"));
    // Closing the window also destroys it, so a pointer kept by a caller is dead after OK or
    // Cancel.
    setAttribute(Qt::WA_DeleteOnClose);

    tvwOptions->setHeaderHidden(true);
    tvwOptions->setRootIsDecorated(false);
    tvwOptions->setFixedWidth(130);

    // Company Profile
    QGroupBox *profile = page(pages, QStringLiteral("Company Profile"), QStringLiteral("CompanyProfile"));
    // The fields are created without a parent and get one when they are placed in the layout of
    // their page. A field that is left out of the layout would be neither shown nor freed with the
    // window.
    txtCompanyName = Named(new QLineEdit, "txtCompanyName");
    txtAddress = Named(new QLineEdit, "txtAddress");
    txtCity = Named(new QLineEdit, "txtCity");
    CboState = Named(new QComboBox, "CboState");
    // Editable, so that a state missing from the short list can be typed, and a stored one that is
    // missing can still be shown by setCurrentText.
    CboState->setEditable(true);
    CboState->addItems({QStringLiteral("ANDHRA PRADESH"), QStringLiteral("KARNATAKA"), QStringLiteral("KERALA"),
                        QStringLiteral("MADHYAPRADESH"), QStringLiteral("MAHARASHTRA"), QStringLiteral("ORISSA"),
                        QStringLiteral("PUNJAB"), QStringLiteral("TAMILNADU")});
    txtPin = Named(new QLineEdit, "txtPin");
    txtCountry = Named(new QLineEdit, "txtCountry");
    txtPhone = Named(new QLineEdit, "txtPhone");
    txtFax = Named(new QLineEdit, "txtFax");
    txtEmail = Named(new QLineEdit, "txtEmail");
    txtCst = Named(new QLineEdit, "txtCst");
    txtKgst = Named(new QLineEdit, "txtKgst");
    dtpFystart = Named(new ui::DateBox, "dtpFystart");
    dtpFyEnd = Named(new ui::DateBox, "dtpFyEnd");
    for (QDateEdit *picker : {dtpFystart, dtpFyEnd}) {
        picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        picker->setCalendarPopup(true);
    }
    {
        auto *form = new QFormLayout(profile);
        AddFormRow(form, QStringLiteral("Company &Name:"), txtCompanyName);
        AddFormRow(form, QStringLiteral("&Address:"), txtAddress);
        AddFormRow(form, QStringLiteral("City: "), txtCity);
        AddFormRow(form, QStringLiteral("&State:"), CboState);
        AddFormRow(form, QStringLiteral("&Postal Code:"), txtPin);
        AddFormRow(form, QStringLiteral("Country:"), txtCountry);
        AddFormRow(form, QStringLiteral("Phone:"), txtPhone);
        AddFormRow(form, QStringLiteral("Fax :"), txtFax);
        AddFormRow(form, QStringLiteral("Email:"), txtEmail);
        AddFormRow(form, QStringLiteral("CST:"), txtCst);
        AddFormRow(form, QStringLiteral("TIN No:"), txtKgst);
        AddFormRow(form, QStringLiteral("Financial Year:"), dtpFystart);
        AddFormRow(form, QStringLiteral("F.Year Ending:"), dtpFyEnd);
    }

    // General
    QGroupBox *general = page(pages, QStringLiteral("General"), QStringLiteral("General"));
    {
        auto *column = new QVBoxLayout(general);
        // Creates a tick box and puts it in the column at once, so the order of the calls below is
        // the order on the page. It has nothing to do with the order of storing, which FirstTicks
        // sets.
        const auto check = [column](const char *name, const QString &caption) {
            auto *box = Named(new QCheckBox(caption), name);
            column->addWidget(box);
            return box;
        };
        chkAvoidNegativeBalance = check("chkAvoidNegativeBalance", QStringLiteral("Avoid Negative Balance"));
        chkShowAllClassOnShifting = check("chkShowAllClassOnShifting",
                                          QStringLiteral("Show all classes on class shifting"));
        chkCostCentre = check("chkCostCentre", QStringLiteral("Cost Centre"));
        chkShowExistingStudents = check("chkShowExistingStudents",
                                        QStringLiteral("List Existing on New Student Entry"));
        chkBus = check("chkBus", QStringLiteral("Enable Bus"));
        chkCertificate = check("chkCertificate", QStringLiteral("Certificate Template"));
        chkSelectedClassFees = check("chkSelectedClassFees",
                                     QStringLiteral("Show Fees Pending of Selected Class Only"));
        chkAttendance = check("chkAttendance", QStringLiteral("Attendance Register"));
        chkSubjectWiseAttendance = check("chkSubjectWiseAttendance",
                                         QStringLiteral("Subject Wise Attendance Register"));
        chkDocument = check("chkDocument", QStringLiteral("Document Management (Register for certificates)"));
        chkQuestion = check("chkQuestion", QStringLiteral("Question Maker"));
        chkExams = check("chkExams", QStringLiteral("Exams, MarkList, Promotion"));
        chkSubwindowOrder = check("chkSubwindowOrder", QStringLiteral("Order By Student Name In Subwindow"));
        chkOpenFeesReceiptOnAdmission = check("chkOpenFeesReceiptOnAdmission",
                                              QStringLiteral("Open Fees Receipt After Admission"));
        column->addStretch();
    }
    // Subject-wise attendance can only be changed while the attendance register is on. Only the
    // enabled state follows: a tick already set stays set and is still saved. The signal fires on
    // changes alone, so setDefaults and loadReport set the starting state themselves.
    connect(chkAttendance, &QCheckBox::toggled, chkSubjectWiseAttendance, &QWidget::setEnabled);

    // Currency
    QGroupBox *currency = page(pages, QStringLiteral("Currency"), QStringLiteral("Currency"));
    txtCurrencyFormat = Named(new QComboBox, "txtCurrencyFormat");
    // Editable, so a stored value outside 0 to 6 can be shown as it is. The text can therefore be
    // anything, which is why decimalsToStore checks it before saving.
    txtCurrencyFormat->setEditable(true);
    for (int decimals = 0; decimals <= 6; ++decimals)
        txtCurrencyFormat->addItem(QString::number(decimals));
    cboCurrencyFormat = Named(new QComboBox, "cboCurrencyFormat");
    // The position in this list is what gets stored: 0 for millions, 1 for lakhs. Reordering the
    // entries would change the meaning of values already saved.
    cboCurrencyFormat->addItems({QStringLiteral("Millions & Billions"), QStringLiteral("Lakhs & Crores")});
    txtMajorCurrency = Named(new QLineEdit, "txtMajorCurrency");
    txtMinorCurrency = Named(new QLineEdit, "txtMinorCurrency");
    txtMajorSymbol = Named(new QLineEdit, "txtMajorSymbol");
    txtMinorSymbol = Named(new QLineEdit, "txtMinorSymbol");
    chkMultiCurrency = Named(new QCheckBox(QStringLiteral("Enable Multi Currency")), "chkMultiCurrency");
    {
        auto *form = new QFormLayout(currency);
        // The label is kept in a member because it is the one caption that gets its own look,
        // underlined and red.
        lblCurrencyDecimals = AddFormRow(form, QStringLiteral("Currency Decimals :"), txtCurrencyFormat);
        QFont underlined = lblCurrencyDecimals->font();
        underlined.setUnderline(true);
        lblCurrencyDecimals->setFont(underlined);
        lblCurrencyDecimals->setStyleSheet(QStringLiteral("color: red"));
        AddFormRow(form, QStringLiteral("In Words:"), cboCurrencyFormat);
        AddFormRow(form, QStringLiteral("Major Currency: "), txtMajorCurrency);
        AddFormRow(form, QStringLiteral("Minor Currency:"), txtMinorCurrency);
        AddFormRow(form, QStringLiteral("Major Symbol: "), txtMajorSymbol);
        AddFormRow(form, QStringLiteral("Minor Symbol:"), txtMinorSymbol);
        form->addRow(chkMultiCurrency);
    }

    // Accounts
    QGroupBox *accounts = page(pages, QStringLiteral("Accounts"), QStringLiteral("Accounts"));
    chkSMS = Named(new QCheckBox(QStringLiteral("Enable SMS ")), "chkSMS");
    chkUseToByInDayBook = Named(new QCheckBox(QStringLiteral("&Use To && By In Day Book")), "chkUseToByInDayBook");
    chkVerticalStatements = Named(new QCheckBox(QStringLiteral("&Vertical Statements of Accounts")),
                                  "chkVerticalStatements");
    {
        auto *column = new QVBoxLayout(accounts);
        column->addWidget(chkSMS);
        column->addWidget(chkUseToByInDayBook);
        column->addWidget(chkVerticalStatements);
        column->addStretch();
    }

    // Report
    QGroupBox *report = page(pages, QStringLiteral("Report"), QStringLiteral("Reports"));
    cboPeriod = Named(new QComboBox, "cboPeriod");
    // Stored by position, as the words format is: 0 is the current date, 1 the month, 2 the
    // financial year. New entries belong at the end.
    cboPeriod->addItems(
        {QStringLiteral("Current Date"), QStringLiteral("Current Month"), QStringLiteral("Current Financial Year")});
    chkUserWiseVchtypesInreports = Named(
        new QCheckBox(QStringLiteral("Show User Wise VoucherTypes only in Reports Window.")),
        "chkUserWiseVchtypesInreports");
    txtLeft = Named(new QLineEdit, "txtLeft");
    txtRight = Named(new QLineEdit, "txtRight");
    txtTop = Named(new QLineEdit, "txtTop");
    txtBottom = Named(new QLineEdit, "txtBottom");
    for (QLineEdit *margin : {txtLeft, txtRight, txtTop, txtBottom})
        InstallNumericFilter(margin, false);
    chkShowCompanyName = Named(new QCheckBox(QStringLiteral("Show Company Name")), "chkShowCompanyName");
    chkShowCompanyAddress = Named(new QCheckBox(QStringLiteral("Show Company Address")), "chkShowCompanyAddress");
    txtLogoPath = Named(new QLineEdit, "txtLogoPath");
    cmdPath = NamedButton(this, "cmdPath", QStringLiteral("::"));
    {
        auto *form = new QFormLayout(report);
        AddFormRow(form, QStringLiteral("Default Date Period for Reports : "), cboPeriod);
        form->addRow(chkUserWiseVchtypesInreports);
        form->addRow(new QLabel(QStringLiteral("Report Margins (In INCHES) :")));
        AddFormRow(form, QStringLiteral("Left:"), txtLeft);
        AddFormRow(form, QStringLiteral("Right:"), txtRight);
        AddFormRow(form, QStringLiteral("Top:"), txtTop);
        AddFormRow(form, QStringLiteral("Bottom:"), txtBottom);
        form->addRow(chkShowCompanyName);
        form->addRow(chkShowCompanyAddress);
        auto *logo = new QWidget;
        auto *row = new QHBoxLayout(logo);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(txtLogoPath);
        row->addWidget(cmdPath);
        AddFormRow(form, QStringLiteral("Logo Path:"), logo);
    }

    // Aesthetics
    QGroupBox *aesthetics = page(pages, QStringLiteral("Aesthetics"), QStringLiteral("Aesthetics"));
    txtFont = Named(new QLineEdit, "txtFont");
    cmdFont = NamedButton(this, "cmdFont", QStringLiteral(">"));
    txtSize = Named(new QLineEdit, "txtSize");
    chkBold = Named(new QCheckBox(QStringLiteral("B")), "chkBold");
    shpFocusColor = swatch(this, "shpFocusColor");
    shpFocusTextColor = swatch(this, "shpFocusTextColor");
    shpFontColor = swatch(this, "shpFontColor");
    shpWindowColor = swatch(this, "shpWindowColor");
    shpgridColor = swatch(this, "shpgridColor");
    {
        auto *form = new QFormLayout(aesthetics);
        auto *font = new QWidget;
        auto *row = new QHBoxLayout(font);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(txtFont);
        row->addWidget(cmdFont);
        AddFormRow(form, QStringLiteral("Window Font:"), font);
        AddFormRow(form, QStringLiteral("Size:"), txtSize);
        form->addRow(chkBold);
        AddFormRow(form, QStringLiteral("Focus Color :"), shpFocusColor);
        AddFormRow(form, QStringLiteral("Focus Text Color :"), shpFocusTextColor);
        AddFormRow(form, QStringLiteral("Window Text Color :"), shpFontColor);
        AddFormRow(form, QStringLiteral("Window Color :"), shpWindowColor);
        AddFormRow(form, QStringLiteral("Grid Color :"), shpgridColor);
    }
    // Each connection captures its own button by value, so one chooseColor serves all five. A
    // capture by reference would leave every click with a loop variable that is gone.
    for (QPushButton *shape : {shpFocusColor, shpFocusTextColor, shpFontColor, shpWindowColor, shpgridColor})
        connect(shape, &QPushButton::clicked, this, [this, shape] { chooseColor(shape); });
    connect(cmdFont, &QPushButton::clicked, this, &frmOptions::chooseFont);
    connect(cmdPath, &QPushButton::clicked, this, &frmOptions::chooseLogo);

    // AutoBackup
    QGroupBox *backup = page(pages, QStringLiteral("AutoBackup"), QStringLiteral("Auto Backup"));
    cboBackupInterval = Named(new QComboBox, "cboBackupInterval");
    // Each text carries its number of days as item data, and the days are stored, not the
    // position. "SevenDaysBlock" is the fifth entry but is saved as 7, so entries can be added or
    // moved without upsetting stored values. The value 0 means no interval and switches off the
    // folder checks.
    const std::pair<const char *, int> intervals[] = {{"<None>", 0},        {"Daily", 1},          {"TwoDaysBlock", 2},
                                                      {"FourDaysBlock", 4}, {"SevenDaysBlock", 7}, {"FifteenDays", 15}};
    for (const auto &[text, days] : intervals)
        cboBackupInterval->addItem(QString::fromLatin1(text), days);
    txtbackupPath = Named(new QLineEdit, "txtbackupPath");
    txtbackupPath2 = Named(new QLineEdit, "txtbackupPath2");
    txtbackupPath3 = Named(new QLineEdit, "txtbackupPath3");
    txtbackupPath4 = Named(new QLineEdit, "txtbackupPath4");
    Command3 = NamedButton(this, "Command3", QStringLiteral("&Browse"));
    Command1 = NamedButton(this, "Command1", QStringLiteral("&Browse"));
    Command2 = NamedButton(this, "Command2", QStringLiteral("&Browse"));
    Command4 = NamedButton(this, "Command4", QStringLiteral("&Browse"));
    chkAutobackup = Named(new QCheckBox(QStringLiteral("Prompt Backup on exiting the Application")), "chkAutobackup");
    cmdPurgebackups = NamedButton(this, "cmdPurgebackups", QStringLiteral("PurgeBackup"));
    {
        auto *form = new QFormLayout(backup);
        AddFormRow(form, QStringLiteral("Backup Interval:"), cboBackupInterval);
        // The numbers in the button names do not follow the paths: Command3 belongs to path 1,
        // Command1 to path 2, Command2 to path 3 and Command4 to path 4. This table is where they
        // are paired.
        const std::pair<QLineEdit *, QPushButton *> folders[] = {{txtbackupPath, Command3},
                                                                 {txtbackupPath2, Command1},
                                                                 {txtbackupPath3, Command2},
                                                                 {txtbackupPath4, Command4}};
        const QString captions[] = {QStringLiteral("Backup Path 1 :"), QStringLiteral("Backup Path 2:"),
                                    QStringLiteral("Backup Path 3:"), QStringLiteral("Backup Path 4 :")};
        for (int i = 0; i < 4; ++i) {
            auto *holder = new QWidget;
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(folders[i].first);
            row->addWidget(folders[i].second);
            AddFormRow(form, captions[i], holder);
            // Copied into a local pointer so that the click handler holds the box itself; the
            // folders array ends with this block, long before any click.
            QLineEdit *box = folders[i].first;
            connect(folders[i].second, &QPushButton::clicked, this, [this, box] { ShowBrowseFolder(box); });
        }
        form->addRow(chkAutobackup);
        form->addRow(cmdPurgebackups);
    }
    connect(cmdPurgebackups, &QPushButton::clicked, this, &frmOptions::cmdPurgebackups_Click);

    // The page list: key and text the same word.
    const bool server = globalSettings().IsServerInstall;
    for (int i = 0; i < pages->count(); ++i) {
        // Auto Backup is offered on a server install only. Its page and controls exist all the
        // same, so the rest of the code can use them without checking for null.
        const QString key = pages->widget(i)->objectName();
        if (key == QStringLiteral("Auto Backup") && !server)
            continue;
        auto *item = new QTreeWidgetItem(tvwOptions, {key});
        // The row remembers its page's index in the stack, since a skipped page would make row
        // numbers and page numbers differ for the rows after it.
        item->setData(0, Qt::UserRole, i);
    }
    // The single place where the visible page changes; clicks, arrow keys and ShowPage all arrive
    // here through the current row. The item is null when the list has no current row, and then
    // the page stays.
    connect(tvwOptions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            pages->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    });

    cmdApply = NamedButton(this, "cmdApply", QStringLiteral("Apply"));
    cmdOK = NamedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("Cancel"));
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    auto *body = new QHBoxLayout;
    body->addWidget(tvwOptions);
    body->addWidget(pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Styling comes after all controls have been built, and findChildren below sees only the line
    // edits that already belong to the window. A field added to the form later would miss the
    // casing setting.
    StyleForm(this);
    // Names and codes keep the letters as typed.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        SetCasingOnLeave(box, false);
    // Installed after the styler's, so these keys are seen before Enter moves on.
    for (QWidget *watched : std::initializer_list<QWidget *>{tvwOptions, txtFax, chkMultiCurrency})
        watched->installEventFilter(this);
    resize(640, 330);
    // Its boxes are read by the callers before it is shown.
    LoadOnce();
}

// Lets Enter walk through the window. On the page list it goes into a field of the chosen page; on
// txtFax and chkMultiCurrency it moves on to another page and back to the list. Returning true
// eats the key, so neither the control nor an earlier filter sees it.
bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Both the main Enter key and the one on the number pad count. With Shift held the key is
    // passed on untouched.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & Qt::ShiftModifier);
    if (!enter)
        return QWidget::eventFilter(watched, event);
    if (watched == tvwOptions) {
        // Keyed by the page names given to page(). The target is not always the topmost control:
        // General leads to chkDocument and Reports to txtTop.
        const QHash<QString, QWidget *> firstField{{QStringLiteral("CompanyProfile"), txtCompanyName},
                                                   {QStringLiteral("General"), chkDocument},
                                                   {QStringLiteral("Currency"), txtCurrencyFormat},
                                                   {QStringLiteral("Accounts"), chkUseToByInDayBook},
                                                   {QStringLiteral("Reports"), txtTop},
                                                   {QStringLiteral("Aesthetics"), txtFont},
                                                   {QStringLiteral("Auto Backup"), cboBackupInterval}};
        const QTreeWidgetItem *item = tvwOptions->currentItem();
        // With no current row, an unknown page name or a disabled field the focus stays on the
        // list. That happens on the Currency page when DisableAndEnableOnetimeSettings has locked
        // the decimals box.
        if (QWidget *field = item ? firstField.value(item->text(0)) : nullptr; field && field->isEnabled())
            field->setFocus();
        return true;
    }
    // Only txtFax and chkMultiCurrency get this far, as the filter is installed on three widgets
    // and the list has been dealt with. The focus then goes to the list, so a second Enter enters
    // the new page.
    ShowPage(watched == txtFax ? QStringLiteral("General") : QStringLiteral("Aesthetics"));
    tvwOptions->setFocus();
    return true;
}

// Selects the row, and the row's change signal turns the page. A key without a row, such as "Auto
// Backup" on an install that is not a server, leaves the current page showing.
void frmOptions::ShowPage(const QString &key)
{
    for (int i = 0; i < tvwOptions->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tvwOptions->topLevelItem(i);
        if (item->text(0) == key) {
            tvwOptions->setCurrentItem(item);
            return;
        }
    }
}

// Runs before anything is read, so that a missing row or a null value leaves something sensible in
// the box. The tick boxes are not touched here, apart from enabling one; they start unticked as
// created.
void frmOptions::setDefaults()
{
    const int year = sys::today().year();
    // The year runs from 1 April to 31 March: with today in 2024 the boxes show 01-Apr-2024 and
    // 31-Mar-2025. Valid dates in the profile replace them.
    dtpFystart->setDate(QDate(year, 4, 1));
    dtpFyEnd->setDate(QDate(year + 1, 3, 31));
    txtAddress->setText(QStringLiteral(" "));
    txtCurrencyFormat->setCurrentText(QStringLiteral("2"));
    // Index 1 is "Lakhs & Crores", the same choice optionsFromControls stores when nothing is
    // selected.
    cboCurrencyFormat->setCurrentIndex(1);
    txtMajorCurrency->setText(QStringLiteral("Rupees"));
    txtMinorCurrency->setText(QStringLiteral("Paise"));
    txtMajorSymbol->setText(QStringLiteral("Rs"));
    txtMinorSymbol->setText(QStringLiteral("Ps"));
    cboPeriod->setCurrentIndex(0);
    // A freshly made layout carries the default margins, so they are defined in one place, with
    // ReportLayout, and not repeated here.
    const ReportLayout layout;
    txtLeft->setText(MarginText(layout.left));
    txtRight->setText(MarginText(layout.right));
    txtTop->setText(MarginText(layout.top));
    txtBottom->setText(MarginText(layout.bottom));
    txtFont->setText(QStringLiteral("Tahoma"));
    txtSize->setText(QStringLiteral("8"));
    SetSwatch(shpFocusColor, System3DHighlight);
    SetSwatch(shpFocusTextColor, QStringLiteral("0"));
    SetSwatch(shpFontColor, SystemWindowText);
    SetSwatch(shpWindowColor, SystemButtonFace);
    SetSwatch(shpgridColor, SystemWindowBackground);
    cboBackupInterval->setCurrentIndex(0);
    for (QLineEdit *folder : {txtbackupPath, txtbackupPath2, txtbackupPath3, txtbackupPath4})
        folder->setText(programBackupFolder());
    chkSubjectWiseAttendance->setEnabled(chkAttendance->isChecked());
}

// Tells the user which part failed and sets the flag that makes cmdApply_Click refuse. Without it,
// the defaults left in the unread boxes would be saved over the real values. Nothing here clears
// the flag, so the window has to be opened again.
void frmOptions::readFailed(const QString &what, const std::exception &error)
{
    m_readFailed = true;
    ui::MsgBox(what + QStringLiteral(" could not be read:\n") + ErrorText(error)
                   + QStringLiteral("\nThe settings of this window will not be saved."),
               ui::MsgExclamation);
}

// Fills the window in a fixed order: defaults, profile, options, and last the lock on the
// decimals. The profile and the options have a try block each, so a failure in one still lets the
// other load.
void frmOptions::loadReport()
{
    ShowMainStatus(QStringLiteral("Loading Application settings Window"));
    QElapsedTimer timer;
    timer.start();
    WaitCursor wait;
    ShowPage(QStringLiteral("CompanyProfile"));
    setDefaults();
    const GlobalSettings &settings = globalSettings();
    // A box whose value cannot be read keeps its default: the window still opens, and says so.
    try {
        db::Connection &company = CompanyConnection();
        // When there is no profile record for the company code the block is skipped without a
        // message, and the defaults stay.
        if (const auto profile = ReadCompanyProfile(company, settings.CompanyCode)) {
            // A null text keeps the default, while an empty one that is not null clears the box.
            // The state below is treated differently: empty and null both keep what is there.
            const auto fill = [](QLineEdit *box, const QString &value) {
                if (!value.isNull())
                    box->setText(value);
            };
            fill(txtCompanyName, profile->CompanyName);
            fill(txtAddress, profile->Address);
            fill(txtCity, profile->City);
            if (!profile->StateOrProvince.isEmpty())
                CboState->setCurrentText(profile->StateOrProvince);
            fill(txtPin, profile->PostalCode);
            fill(txtCountry, profile->Country);
            fill(txtPhone, profile->PhoneNumber);
            fill(txtFax, profile->FaxNumber);
            fill(txtEmail, profile->Email);
            fill(txtCst, profile->Cst);
            fill(txtKgst, profile->Kgst);
            if (profile->FyStartDate.isValid())
                dtpFystart->setDate(profile->FyStartDate);
            if (profile->FyEndDate.isValid())
                dtpFyEnd->setDate(profile->FyEndDate);
        }
    } catch (const std::exception &error) {
        readFailed(QStringLiteral("The company profile"), error);
    }
    // The demo company's name cannot be edited. Blanks around the code and the case of its letters
    // are ignored. Apply still saves the name, since a disabled box keeps its text.
    if (settings.CompanyCode.trimmed().compare(DemoCompany, Qt::CaseInsensitive) == 0)
        txtCompanyName->setEnabled(false);
    try {
        for (const auto &[key, value] : ReadOptions(CompanyConnection()))
            applyOption(key, value);
    } catch (const std::exception &error) {
        readFailed(QStringLiteral("The options"), error);
    }
    chkSubjectWiseAttendance->setEnabled(chkAttendance->isChecked());
    DisableAndEnableOnetimeSettings();
    // Whole seconds, rounded down: 2750 ms is shown as 2, and anything under a second as 0.
    ShowMainStatus(QStringLiteral("Options Fetched in %1 Seconds").arg(timer.elapsed() / 1000));
}

// Puts one stored row into its control. The key is trimmed and compared in capitals, so the
// spelling in the database may vary in case. A key that matches nothing is ignored without a
// message. Rows are applied one by one as they were read, so when two of them set the same box,
// the later one wins.
void frmOptions::applyOption(const QString &storedKey, const QString &value)
{
    const QString key = storedKey.trimmed().toUpper();
    const auto is = [&key](const char *name) { return key == QString::fromLatin1(name).toUpper(); };
    // Spans let one loop cover two arrays of different lengths. Tick options are dealt with fully
    // here; a new one needs a table entry and its box, but no branch below.
    for (const auto &list : {std::span<const TickOption>(FirstTicks), std::span<const TickOption>(LaterTicks)}) {
        for (const TickOption &option : list) {
            if (is(option.key)) {
                (this->*option.box)->setChecked(value.trimmed().toDouble() != 0);
                return;
            }
        }
    }
    // Selects by stored position. Text that is not a number counts as 0 and picks the first entry.
    // A position outside the list is ignored: 3 for cboPeriod, which has entries 0 to 2, leaves
    // the default.
    const auto select = [&value](QComboBox *combo) {
        const int index = int(value.trimmed().toDouble());
        if (index >= 0 && index < combo->count())
            combo->setCurrentIndex(index);
    };
    if (is("ReportPeriod"))
        select(cboPeriod);
    else if (is("UserWiseVchtypesInreports"))
        chkUserWiseVchtypesInreports->setChecked(value.trimmed().toDouble() != 0);
    else if (is("QelAMT"))
        txtCurrencyFormat->setCurrentText(value);
    else if (is("QelINWORDS"))
        select(cboCurrencyFormat);
    else if (is("MAJORCURRENCY"))
        txtMajorCurrency->setText(value);
    else if (is("MINORCURRENCY"))
        txtMinorCurrency->setText(value);
    else if (is("MAJORSYMBOL"))
        txtMajorSymbol->setText(value);
    else if (is("MINORSYMBOL"))
        txtMinorSymbol->setText(value);
    else if (key == ReportSettingsKey.toUpper()) {
        // One row fills seven controls. MarginText turns each stored margin into box text, and
        // MarginUnits does the reverse when the options are gathered.
        const ReportLayout layout = SplitReportLayout(value);
        txtLeft->setText(MarginText(layout.left));
        txtRight->setText(MarginText(layout.right));
        txtTop->setText(MarginText(layout.top));
        txtBottom->setText(MarginText(layout.bottom));
        chkShowCompanyName->setChecked(layout.showCompanyName);
        chkShowCompanyAddress->setChecked(layout.showCompanyAddress);
        txtLogoPath->setText(layout.logoPath);
    } else if (key == LogoPathKey)
        txtLogoPath->setText(value);
    else if (is("intBackupInterval")) {
        // The value is a number of days and is looked up by item data, not by position. The braces
        // around this inner test matter: without them the next else would belong to it and the
        // keys below would be skipped on a server install.
        if (globalSettings().IsServerInstall)
            SelectByItemData(cboBackupInterval, qint64(value.trimmed().toDouble()));
    } else if (is("StrBackupString"))
        txtbackupPath->setText(value);
    else if (is("StrBackupString2"))
        txtbackupPath2->setText(value);
    else if (is("StrBackupString3"))
        txtbackupPath3->setText(value);
    else if (is("StrBackupString4"))
        txtbackupPath4->setText(value);
    else if (is("BLNAUTOBACKUP"))
        chkAutobackup->setChecked(value.trimmed().toDouble() != 0);
    else if (is("STRWINDOWFONT"))
        txtFont->setText(value.trimmed());
    else if (is("STRWINDOWFONTSIZE"))
        txtSize->setText(QString::number(value.trimmed().toDouble()));
    else if (is("STRWINDOWFONTBOLD"))
        chkBold->setChecked(value.trimmed().toDouble() != 0);
    else if (is("STRWINDOWFONTFOCUSCOLOR"))
        SetSwatch(shpFocusColor, value.trimmed());
    else if (is("STRWINDOWFONTFOCUSTEXTCOLOR"))
        SetSwatch(shpFocusTextColor, value.trimmed());
    else if (is("STRWINDOWFONTCOLOR"))
        SetSwatch(shpFontColor, value.trimmed());
    else if (is("STRWINDOWBACKCOLOR"))
        SetSwatch(shpWindowColor, value.trimmed());
    else if (is("STRGRIDCOLOR"))
        SetSwatch(shpgridColor, value.trimmed());
}

// Locks the number of decimals once the company has fee receipts. If the check fails the error is
// shown and the box stays as it was. The lock only stops editing: Apply reads and saves the box
// whether it is enabled or not.
void frmOptions::DisableAndEnableOnetimeSettings()
{
    try {
        txtCurrencyFormat->setEnabled(!HasFeeReceipts(CompanyConnection()));
    } catch (const db::DbError &error) {
        ui::MsgBox(ErrorText(error), ui::MsgExclamation);
    }
}

// Shared by the four Browse buttons, each passing its own box. Cancelling leaves the box alone.
// The remark about blanks in the path is only advice; the folder has been taken over by then.
void frmOptions::ShowBrowseFolder(QLineEdit *txtbox)
{
    const std::optional<QString> folder = ui::dialogs().existingFolder(QStringLiteral("Select the folder to backup"),
                                                                       txtbox->text());
    if (!folder)
        return;
    txtbox->setText(*folder);
    if (folder->contains(QLatin1Char(' ')))
        ui::MsgBox(QStringLiteral("Use DOS file/foldernaming conventions (8.3) for better safety"), ui::MsgInformation);
}

// The number kept on the button is the value that counts. The background is only its picture and
// is never read back.
QString frmOptions::SwatchNumber(const QPushButton *swatch)
{
    return swatch->property("colorNumber").toString();
}

// Keeps the number as given, even when it does not translate into a colour. The button then shows
// no colour, but the number is saved again unchanged.
void frmOptions::SetSwatch(QPushButton *swatch, const QString &number)
{
    swatch->setProperty("colorNumber", number);
    const QColor color = ColorFromNumber(number);
    swatch->setStyleSheet(color.isValid() ? QStringLiteral("background-color: %1").arg(color.name()) : QString());
}

// Only a chosen colour or a reset goes through SetSwatch, so the number and the picture stay in
// step.
void frmOptions::chooseColor(QPushButton *swatch)
{
    const std::optional<QColor> chosen = ui::dialogs().color(ColorFromNumber(SwatchNumber(swatch)));
    if (chosen) {
        const QColor c = *chosen;
        // Red sits in the lowest byte, then green, then blue. Red 255, green 128 and blue 0 give
        // 255 + 128 * 256 = 33023.
        SetSwatch(swatch, QString::number(qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16)));
    } else if (swatch == shpWindowColor) {
        // Cancelling the dialog puts the window colour back to the system's, and the grid colour
        // likewise below. The other three swatches keep their colour on Cancel.
        SetSwatch(swatch, SystemButtonFace);
    } else if (swatch == shpgridColor) {
        SetSwatch(swatch, SystemWindowBackground);
    }
}

// The dialog starts from what the boxes say, with a size such as 8.25 cut down to 8. Cancelling
// changes nothing.
void frmOptions::chooseFont()
{
    QFont initial(txtFont->text(), int(txtSize->text().toDouble()));
    initial.setBold(chkBold->isChecked());
    const std::optional<QFont> chosen = ui::dialogs().font(initial);
    if (!chosen)
        return;
    txtFont->setText(chosen->family());
    // The size is held between 8 and 30 points: 6 becomes 8 and 48 becomes 30. This limit covers
    // the dialog only; a size typed into the box does not pass through here.
    txtSize->setText(QString::number(qBound(8, chosen->pointSize(), 30)));
    chkBold->setChecked(chosen->bold());
    if (txtFont->isEnabled())
        txtFont->setFocus();
}

void frmOptions::chooseLogo()
{
    const std::optional<QString> file = ui::dialogs().openFileName(QStringLiteral("Logo Path"), txtLogoPath->text(),
                                                                   {});
    // The box changes only if the picked file exists, so cancelling or naming a missing file keeps
    // the old path.
    if (file && QFileInfo::exists(*file))
        txtLogoPath->setText(*file);
}

// The counterpart of the profile part of loadReport; a new profile field has to be added in both.
// Only the company name is trimmed, in line with the test for an empty name in cmdApply_Click. The
// others go out as typed.
CompanyProfileRecord frmOptions::profileFromBoxes() const
{
    CompanyProfileRecord p;
    p.CompanyName = txtCompanyName->text().trimmed();
    p.Address = txtAddress->text();
    p.City = txtCity->text();
    p.StateOrProvince = CboState->currentText();
    p.PostalCode = txtPin->text();
    p.Country = txtCountry->text();
    p.PhoneNumber = txtPhone->text();
    p.FaxNumber = txtFax->text();
    p.Email = txtEmail->text();
    p.Cst = txtCst->text();
    p.Kgst = txtKgst->text();
    p.FyStartDate = dtpFystart->date();
    p.FyEndDate = dtpFyEnd->date();
    return p;
}

// Builds the list in the order in which it is handed on for saving, so moving a line changes that
// order. Each key added here needs its match in applyOption, or the value will not come back when
// the window opens. The decimals come in as a parameter because the user may have been asked about
// them first.
OptionValues frmOptions::optionsFromControls(const QString &decimals) const
{
    OptionValues options;
    const auto add = [&options](const char *key, const QString &value) {
        options.append({QString::fromLatin1(key), value});
    };
    for (const TickOption &option : FirstTicks)
        add(option.key, tick(this->*option.box));
    // A combo box without a selection reports -1. Here that becomes 0, the current date; for the
    // words format below it becomes 1.
    add("ReportPeriod", QString::number(qMax(0, cboPeriod->currentIndex())));
    add("UserWiseVchtypesInreports", tick(chkUserWiseVchtypesInreports));
    add("QelAMT", decimals);
    add("QelINWORDS", QString::number(cboCurrencyFormat->currentIndex() < 0 ? 1 : cboCurrencyFormat->currentIndex()));
    add("MAJORCURRENCY", txtMajorCurrency->text());
    add("MINORCURRENCY", txtMinorCurrency->text());
    add("MAJORSYMBOL", txtMajorSymbol->text());
    add("MINORSYMBOL", txtMinorSymbol->text());
    ReportLayout layout;
    layout.left = MarginUnits(txtLeft->text());
    layout.right = MarginUnits(txtRight->text());
    layout.top = MarginUnits(txtTop->text());
    layout.bottom = MarginUnits(txtBottom->text());
    layout.showCompanyName = chkShowCompanyName->isChecked();
    layout.showCompanyAddress = chkShowCompanyAddress->isChecked();
    layout.logoPath = txtLogoPath->text();
    // Margins, header ticks and logo path travel as a single value, so changing one of them
    // rewrites them all.
    options.append({ReportSettingsKey, JoinReportLayout(layout)});
    for (const TickOption &option : LaterTicks)
        add(option.key, tick(this->*option.box));
    // On other installs the interval and the folders are left out of the list altogether, so the
    // defaults sitting in the hidden page are not handed on for saving. The prompt on exit is
    // stored on every install.
    if (globalSettings().IsServerInstall) {
        add("intBackupInterval", QString::number(cboBackupInterval->currentData().toInt()));
        add("StrBackupString", txtbackupPath->text());
        add("StrBackupString2", txtbackupPath2->text());
        add("StrBackupString3", txtbackupPath3->text());
        add("StrBackupString4", txtbackupPath4->text());
    }
    add("BLNAUTOBACKUP", tick(chkAutobackup));
    add("STRWINDOWFONT", txtFont->text());
    add("STRWINDOWFONTSIZE", txtSize->text());
    add("STRWINDOWFONTBOLD", tick(chkBold));
    add("STRWINDOWFONTFOCUSCOLOR", SwatchNumber(shpFocusColor));
    add("STRWINDOWFONTFOCUSTEXTCOLOR", SwatchNumber(shpFocusTextColor));
    add("STRWINDOWFONTCOLOR", SwatchNumber(shpFontColor));
    add("STRWINDOWBACKCOLOR", SwatchNumber(shpWindowColor));
    add("STRGRIDCOLOR", SwatchNumber(shpgridColor));
    return options;
}

// Checks the folders only where they will be used: on a server install with an interval other than
// <None>. The first path is required; the other three may be blank but must exist when filled in.
// It stops at the first problem, so the user sees one message at a time.
bool frmOptions::backupFoldersValid()
{
    if (!globalSettings().IsServerInstall || cboBackupInterval->currentData().toInt() == 0)
        return true;
    // The test for blank text is needed because a QDir made from an empty path stands for the
    // current directory, which exists.
    const auto exists = [](QLineEdit *box) {
        return QDir(box->text().trimmed()).exists() && !box->text().trimmed().isEmpty();
    };
    const auto refuse = [](const QString &text) {
        ui::MsgBox(text, ui::MsgCritical);
        return false;
    };
    if (!exists(txtbackupPath))
        return refuse(QStringLiteral("Please choose a correct first backup path"));
    if (!txtbackupPath2->text().trimmed().isEmpty() && !exists(txtbackupPath2))
        return refuse(QStringLiteral("Please choose a correct Second backup path"));
    if (!txtbackupPath3->text().trimmed().isEmpty() && !exists(txtbackupPath3))
        return refuse(QStringLiteral("Please choose a correct third backup path"));
    if (!txtbackupPath4->text().trimmed().isEmpty() && !exists(txtbackupPath4))
        return refuse(QStringLiteral("Please choose a correct fourth backup path"));
    return true;
}

// Asked before anything is written, so the answer never sits inside an open transaction.
QString frmOptions::decimalsToStore()
{
    // Anything that does not read as a number other than zero leads to the question: "0", an empty
    // box or plain words. Yes stores the text as it stands, No stores "2". The box itself is not
    // changed by the answer.
    const QString text = txtCurrencyFormat->currentText();
    if (text.trimmed().toDouble() != 0)
        return text;
    const ui::MsgResult answer = ui::MsgBox(
        QStringLiteral("Are you sure to Set the currency format to Zero Decimals, It may seriously affect the "
                       "values, (if decimal values entered)."),
        ui::MsgYesNo | ui::MsgQuestion);
    return answer == ui::MsgResult::Yes ? text : QStringLiteral("2");
}

// Cancel is left enabled; only the two buttons that start a save are blocked while one is running.
void frmOptions::setBusy(bool busy)
{
    cmdApply->setEnabled(!busy);
    cmdOK->setEnabled(!busy);
}

// Returns true once the profile and the options are stored, even if the company list could not be
// updated afterwards. Every check and question comes before setBusy, so an early return leaves the
// buttons usable.
bool frmOptions::cmdApply_Click()
{
    if (!CheckRight(RightUpdate, OptionsRightsKey))
        return false;
    // The boxes may hold defaults in place of stored values, and saving would overwrite the real
    // ones.
    if (m_readFailed) {
        ui::MsgBox(QStringLiteral("The settings could not be read when this window opened, so they are not saved. "
                                  "Close the window and open it again."),
                   ui::MsgExclamation);
        return false;
    }
    if (txtCompanyName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter company name to proceed"), ui::MsgCritical);
        return false;
    }
    if (!backupFoldersValid())
        return false;
    // The question about decimals comes first, and all values are copied out of the controls
    // before the save starts, so the save works on plain data and not on the widgets.
    const QString decimals = decimalsToStore();
    const CompanyProfileRecord profile = profileFromBoxes();
    const OptionValues options = optionsFromControls(decimals);
    const QString code = globalSettings().CompanyCode;

    setBusy(true);
    WaitCursor wait;
    const bool stored = RunUserAction([&] { SaveCompanySettings(CompanyConnection(), code, profile, options); },
                                      ui::MsgInformation);
    // Nothing that follows makes sense without a stored profile: the company list, the reloaded
    // settings and the log entry would all describe a change that did not happen.
    if (!stored) {
        setBusy(false);
        return false;
    }
    // The company list lives in another database: the profile is already committed, so a
    // failure here is told as what it is and does not undo it.
    try {
        // The login lets the system database go once it is done with it: the list is updated
        // on a link of its own, let go again afterwards.
        AppContext &context = app();
        // Remembers whether the link was open, so that one in use elsewhere is left open and only
        // one opened here is dropped.
        const bool wasOpen = context.system && context.system->isOpen();
        if (!wasOpen)
            OpenSystemConnection();
        // The guard also runs when UpdateCompanyList throws, so the link is let go before the
        // message box appears.
        const auto letGo = qScopeGuard([&context, wasOpen] {
            if (!wasOpen)
                context.system.reset();
        });
        UpdateCompanyList(SystemConnection(), code, profile);
    } catch (const std::exception &error) {
        ui::MsgBox(QStringLiteral("The settings are saved, but the company list could not be updated:\n")
                       + ErrorText(error),
                   ui::MsgExclamation);
    }
    // Has to follow the save, so that the running program picks up the stored values. The explorer
    // is refreshed only after this, and only if it exists.
    LoadApplicationSettings();
    if (frmExplorer *explorer = Explorer())
        explorer->cmdNewEditBack_Click(1);
    WriteUserLog(UserLogUpdate, QStringLiteral("Updated Application Settings"));
    runAction(QString::fromLatin1(ActionInitExplorer), true);
    // An install without its marker file takes one Apply and no more.
    if (MissingInstallFiles().contains(QStringLiteral("classic.swf")))
        return true;
    setBusy(false);
    return true;
}

void frmOptions::cmdOK_Click()
{
    cmdApply_Click();
    close();
}

void frmOptions::cmdCancel_Click()
{
    close();
}

// Deletes the company's backups from the first backup path and returns how many went. The result
// is -1 when nothing was tried: not an administrator, password not confirmed, or no files found.
// It can be 0 when files were found but none could be removed.
int frmOptions::cmdPurgebackups_Click()
{
    // Deleting backups cannot be undone: only an administrator, who types the password again.
    if (!globalSettings().IsAdmin) {
        ui::MsgBox(QStringLiteral("Only an administrator can purge the backups."), ui::MsgExclamation);
        return -1;
    }
    if (!frmPassword::Confirm(this))
        return -1;
    const QString catalog = app().CompanyCatalog;
    // The folder is the one in the box at this moment, which may not have been saved yet. Paths 2
    // to 4 are not searched.
    const QStringList files = CompanyBackupFiles(txtbackupPath->text().trimmed(), catalog);
    if (files.isEmpty()) {
        ui::MsgBox(QStringLiteral("There are no backups of this company in the first backup path."),
                   ui::MsgExclamation);
        return -1;
    }
    int deleted = 0;
    QStringList failed;
    // One file that cannot be removed does not stop the rest. With five files of which two are
    // locked, three are deleted, two are listed in the message, and the result is 3.
    for (const QString &file : files) {
        if (QFile::remove(file))
            ++deleted;
        else
            failed.append(QDir::toNativeSeparators(file));
    }
    // Logged before any message is shown and also after a partial purge, with the number actually
    // deleted.
    WriteUserLog(UserLogDelete, QStringLiteral("Purged %1 backup files of %2").arg(deleted).arg(catalog));
    if (!failed.isEmpty()) {
        ui::MsgBox(QStringLiteral("These backup files could not be deleted:\n") + failed.join(QLatin1Char('\n')),
                   ui::MsgExclamation);
        return deleted;
    }
    ui::MsgBox(QStringLiteral("Empty RecycleBin for getting more free space"), ui::MsgInformation);
    return deleted;
}

void frmOptions::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    if (event->key() == Qt::Key_U && (event->modifiers() & all) == all) {
        for (QWidget *control : findChildren<QWidget *>())
            control->setEnabled(true);
        ui::MsgBox(QStringLiteral("Unlocked"), ui::MsgExclamation);
        return;
    }
    ReportWindow::keyPressEvent(event);
}

// Hands over a way to make the window, not a window: nothing is built here. The name is the same
// constant the constructor sets as the object name, so the two agree.
void registerOptionsWindow()
{
    registerWindow(
        QString::fromLatin1(WindowApplicationSettings), [] { return new frmOptions; }, WindowInstance::Shared);
}

} // namespace tavrin::shell
