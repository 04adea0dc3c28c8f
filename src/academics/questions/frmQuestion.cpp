/*
 * Edits one question of the bank, with its selections in combo boxes and its text in a rich text
 * editor, and exports a selection of questions from a panel in the same window. The base
 * RecordWindow calls the overridden steps for loading, checking and saving. saveEntry writes the
 * row in the transaction and keeps record and text in m_saved and m_savedText; afterSave then
 * writes the text file from them. The subject list depends on the chosen course, so code that sets
 * both must set the course first. The export reads the same selections through typed() and hands
 * the files to the desktop.
 */
#include "frmQuestion.h"

#include "Classifications.h"

#include "students/Courses.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowOpener.h"
#include "shell/frmInitialize.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/Transaction.h"
#include "platform/office/Outputs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QImage>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTableFormat>
#include <QVBoxLayout>

namespace tavrin::academics {

using namespace shell;
namespace Q = academics::Questions;

namespace {

// Names the right for the window itself and for the print check in cmdPrint_Click.
const QString RightsKeyName = QStringLiteral("Question");

// In twips, 1440 to the inch: 600 by 500 pixels at 96 dots an inch.
constexpr double WidthTwips = 9000;
constexpr double HeightTwips = 7500;

} // namespace

// Members are initialised in the order the class declares them, not in the order listed here.
// fraPrint must therefore be declared before the controls that take it as their parent, from
// optPrintAll to lblDescription.
frmQuestion::frmQuestion(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName, .escCloses = true, .refusesMissingRecord = true}, parent)
    , cboClass(Named(new QComboBox(this), "cboClass"))
    , cboSubject(Named(new QComboBox(this), "cboSubject"))
    , cboChapter(Named(new QComboBox(this), "cboChapter"))
    , cboClassification(Named(new QComboBox(this), "cboClassification"))
    , txtSlNo(Named(new QLineEdit(this), "txtSlNo"))
    , lblID(Named(new QLabel(this), "lblID"))
    , lblNotes(Named(new QLabel(this), "lblNotes"))
    , TextDoc(Named(new QTextEdit(this), "TextDoc"))
    , cmdBold(NamedButton(this, "cmdBold", QStringLiteral("B")))
    , cboFontSize(Named(new QComboBox(this), "cboFontSize"))
    , cmdAlignLeft(NamedButton(this, "cmdAlignLeft", QStringLiteral("Left")))
    , cmdAlignCentre(NamedButton(this, "cmdAlignCentre", QStringLiteral("Centre")))
    , cmdAlignRight(NamedButton(this, "cmdAlignRight", QStringLiteral("Right")))
    , cmdTable(NamedButton(this, "cmdTable", QStringLiteral("Table")))
    , cmdPicture(NamedButton(this, "cmdPicture", QStringLiteral("Picture")))
    , cmdNew(NamedButton(this, "cmdNew", QStringLiteral("New")))
    , cmdSave(NamedButton(this, "cmdSave", QStringLiteral("Save")))
    , cmdPrint(NamedButton(this, "cmdPrint", QStringLiteral("Print")))
    , CmdClose(NamedButton(this, "CmdClose", QStringLiteral("Close")))
    , fraPrint(Named(new QFrame(this), "fraPrint"))
    , optPrintAll(Named(new QRadioButton(QStringLiteral("Print All"), fraPrint), "optPrintAll"))
    , optPrintRange(Named(new QRadioButton(QStringLiteral("Print Range (slno):"), fraPrint), "optPrintRange"))
    , txtPrintRange(Named(new QLineEdit(fraPrint), "txtPrintRange"))
    , cmdOk(NamedButton(fraPrint, "cmdOk", QStringLiteral("&Print")))
    , cmdCancel(NamedButton(fraPrint, "cmdCancel", QStringLiteral("&Cancel")))
    , Command1(NamedButton(fraPrint, "Command1", QStringLiteral("X")))
    , lblDescription(Named(new QLabel(fraPrint), "lblDescription"))
{
    // The connections are made before the lists are filled, so that a course selected during the
    // filling already loads its subjects.
    buildControls();
    StyleForm(this);
    fillLists();
}

void frmQuestion::buildControls()
{
    setObjectName(QString::fromLatin1(WindowQuestion));
    setWindowTitle(QStringLiteral("Question"));
    cboChapter->setEditable(true);
    // Allows digits up to 999999999. The box can still be left empty, and typed() then reads it as
    // 0.
    txtSlNo->setValidator(new QIntValidator(0, 999999999, txtSlNo));
    lblID->setVisible(false);
    lblNotes->setText(QStringLiteral("Type the question in the white space below."));
    TextDoc->setAcceptRichText(true);
    for (int size : {8, 10, 12, 14, 16, 18, 24})
        cboFontSize->addItem(QString::number(size), size);
    // No size is shown until the user picks one, since the box does not follow the size at the
    // cursor.
    cboFontSize->setCurrentIndex(-1);

    auto *form = new QFormLayout;
    AddFormRow(form, QStringLiteral("Course:"), cboClass);
    AddFormRow(form, QStringLiteral("Subject:"), cboSubject);
    AddFormRow(form, QStringLiteral("Chapter:"), cboChapter);
    AddFormRow(form, QStringLiteral("Classification:"), cboClassification);
    AddFormRow(form, QStringLiteral("SlNo:"), txtSlNo);
    auto *editing = new QHBoxLayout;
    for (QWidget *tool : std::initializer_list<QWidget *>{cmdBold, cboFontSize, cmdAlignLeft, cmdAlignCentre,
                                                          cmdAlignRight, cmdTable, cmdPicture})
        editing->addWidget(tool);
    editing->addStretch();

    auto *panel = new QVBoxLayout(fraPrint);
    panel->addWidget(Named(new QLabel(QStringLiteral("Export"), fraPrint), "Label8"));
    panel->addWidget(Named(
        new QLabel(QStringLiteral("Please select class,subject,chapter(optional) & classification for print"), fraPrint),
        "Label7"));
    panel->addWidget(optPrintAll);
    auto *range = new QHBoxLayout;
    range->addWidget(optPrintRange);
    range->addWidget(txtPrintRange);
    panel->addLayout(range);
    panel->addWidget(lblDescription);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(cmdOk);
    panelButtons->addWidget(cmdCancel);
    panelButtons->addWidget(Command1);
    panel->addLayout(panelButtons);
    // The panel stays hidden until Print is pressed. Its two radio buttons share it as parent,
    // which makes them exclude each other.
    fraPrint->setVisible(false);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdNew, cmdSave, cmdPrint, CmdClose})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fraPrint);
    layout->addWidget(lblNotes);
    layout->addLayout(editing);
    layout->addWidget(TextDoc, 1);
    layout->addLayout(buttons);
    resize(TwipsToPixels(WidthTwips), TwipsToPixels(HeightTwips));
    SetTabOrder({cboClass, cboSubject, cboChapter, cboClassification, txtSlNo, TextDoc});

    setSaveButton(cmdSave);
    // These two lists answer F3 in eventFilter by opening the window that adds to them.
    for (QComboBox *list : {cboClass, cboClassification})
        list->installEventFilter(this);
    connect(CmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Cancel and X only hide the panel; the chosen option and the typed range are still there when
    // it is shown again.
    for (QPushButton *hide : {cmdCancel, Command1})
        connect(hide, &QPushButton::clicked, fraPrint, &QWidget::hide);
    connect(optPrintAll, &QRadioButton::toggled, this, [this] { choosePrintMode(); });
    connect(optPrintRange, &QRadioButton::toggled, this, [this] { choosePrintMode(); });
    // Reacts to every change of index, including those made by code, because the subject list has
    // to match the course in loadEntry and afterSave too.
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] { fillSubjects(); });
    // Picking an item (not a change made by the window itself) proposes the serial number.
    for (QComboBox *list : {cboSubject, cboClassification, cboChapter})
        connect(list, &QComboBox::activated, this, [this] { proposeSerialNo(); });

    connect(cmdBold, &QPushButton::clicked, this, [this] {
        // The format carries the weight alone, so merging it leaves size, colour and other
        // properties as they are. It applies to the selected text, or to what is typed next when
        // nothing is selected.
        QTextCharFormat format;
        format.setFontWeight(TextDoc->fontWeight() == QFont::Bold ? QFont::Normal : QFont::Bold);
        TextDoc->mergeCurrentCharFormat(format);
    });
    connect(cboFontSize, &QComboBox::activated, this, [this] {
        QTextCharFormat format;
        format.setFontPointSize(cboFontSize->currentData().toInt());
        TextDoc->mergeCurrentCharFormat(format);
    });
    connect(cmdAlignLeft, &QPushButton::clicked, this, [this] { TextDoc->setAlignment(Qt::AlignLeft); });
    connect(cmdAlignCentre, &QPushButton::clicked, this, [this] { TextDoc->setAlignment(Qt::AlignHCenter); });
    connect(cmdAlignRight, &QPushButton::clicked, this, [this] { TextDoc->setAlignment(Qt::AlignRight); });
    connect(cmdTable, &QPushButton::clicked, this, [this] {
        QTextTableFormat format;
        format.setBorder(1);
        format.setCellPadding(2);
        TextDoc->textCursor().insertTable(2, 2, format);
    });
    connect(cmdPicture, &QPushButton::clicked, this, [this] { insertPicture(); });
}

// Refills the classifications, courses and chapters from the database and drops the chosen
// chapter. The chapters are those of all subjects. Callers that want to keep the selections must
// restore them afterwards, as afterSave does.
void frmQuestion::fillLists()
{
    RunUserAction([this] {
        db::Connection &company = CompanyConnection();
        FillPickBox(cboClassification, Classifications::ClassificationNames(company));
        FillPickBox(cboClass, students::Courses::CourseList(company));
        cboChapter->clear();
        cboChapter->addItems(Q::ChapterList(company));
        cboChapter->setCurrentIndex(-1);
    });
}

void frmQuestion::fillSubjects()
{
    // Emptied before the course is looked at, so a subject of the former course cannot stay behind
    // when no course is chosen or the query fails.
    cboSubject->clear();
    const qint64 course = ChosenId(cboClass);
    if (course == 0)
        return;
    RunUserAction([&] { FillPickBox(cboSubject, Q::SubjectsOfCourse(CompanyConnection(), course)); });
}

// The picture goes into the text itself, so the question's file holds all of it.
void frmQuestion::insertPicture()
{
    const std::optional<QString> file = ui::dialogs().openFileName(
        QStringLiteral("Picture"), QString(), QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (!file)
        return;
    QFile picture(*file);
    if (!picture.open(QIODevice::ReadOnly)) {
        ui::MsgBox(picture.errorString(), ui::MsgInformation);
        return;
    }
    const QByteArray bytes = picture.readAll();
    // The bytes are decoded once as a test, so a file that merely bears a picture's extension is
    // turned down before it reaches the text.
    if (QImage::fromData(bytes).isNull()) {
        ui::MsgBox(QStringLiteral("The file is not a picture."), ui::MsgInformation);
        return;
    }
    // The extension becomes the image type in the data address: "Map.PNG" gives image/png. Base64
    // makes the picture about a third larger inside the HTML than it is on disk.
    const QString suffix = QFileInfo(*file).suffix().toLower();
    TextDoc->textCursor().insertHtml(QStringLiteral("<img src=\"data:image/") + suffix + QStringLiteral(";base64,")
                                     + QString::fromLatin1(bytes.toBase64()) + QStringLiteral("\" />"));
}

void frmQuestion::proposeSerialNo()
{
    const Q::QuestionRecord question = typed();
    // Does nothing until course, subject and classification are all chosen, since the number is
    // counted within the three together. Otherwise it writes over whatever the box holds.
    if (Q::MissingSelection(question) != Q::Missing::None)
        return;
    RunUserAction([&] {
        txtSlNo->setText(QString::number(Q::ProposedSerialNo(CompanyConnection(), question.courseId,
                                                             question.subjectId, question.classificationId)));
    });
}

// Looked up on each call. It creates the folder when missing and can throw, so callers use it
// inside RunUserAction or a try block.
QString frmQuestion::folder() const
{
    return Q::QuestionFolder(globalSettings().CompanyCode);
}

// Takes a snapshot of the selections; a list without a choice counts as id 0, which
// MissingSelection reports. The chapter is taken as text, so a name not yet in the list is
// accepted.
Q::QuestionRecord frmQuestion::typed() const
{
    return {.id = RecordId(),
            .courseId = ChosenId(cboClass),
            .subjectId = ChosenId(cboSubject),
            .classificationId = ChosenId(cboClassification),
            .chapter = cboChapter->currentText(),
            .serialNo = txtSlNo->text().toLongLong()};
}

void frmQuestion::cmdNew_Click()
{
    startNewEntry();
}

// ---- Steps of the record window ------------------------------------------------------------

// The selections stay: the next question is mostly of the same course, subject and kind.
void frmQuestion::clearEntry()
{
    lblID->clear();
    TextDoc->clear();
    cmdNew->setEnabled(true);
    // The selections are still in place, so the following number is offered at once: after saving
    // 7 as the highest, 8. With a selection missing the box keeps its former number.
    proposeSerialNo();
}

// A question whose text file is gone is not opened: the user is told why.
bool frmQuestion::loadEntry(qint64 refID)
{
    const std::optional<Q::QuestionRecord> stored = Q::ReadQuestion(CompanyConnection(), refID);
    if (!stored)
        return false;
    // Row and text are both read before any control changes, so a failure leaves the window's
    // contents as they were.
    QString html;
    try {
        html = Q::ReadQuestionText(folder(), refID);
    } catch (const std::exception &error) {
        ShowUserError(error);
        return false;
    }
    lblID->setText(QString::number(stored->id));
    txtSlNo->setText(QString::number(stored->serialNo));
    cboChapter->setEditText(stored->chapter);
    SelectByItemData(cboClassification, stored->classificationId);
    // The course comes before the subject: selecting it makes fillSubjects rebuild the subject
    // list, which would wipe out a subject chosen earlier.
    SelectByItemData(cboClass, stored->courseId);
    SelectByItemData(cboSubject, stored->subjectId);
    TextDoc->setHtml(html);
    // New is switched off while an existing question is open; clearEntry switches it on again.
    cmdNew->setEnabled(false);
    return true;
}

bool frmQuestion::validate()
{
    const Q::Missing missing = Q::MissingSelection(typed());
    if (missing == Q::Missing::None)
        return true;
    // The message and the focus both follow the first gap found, so the user mends one selection
    // at a time.
    ui::MsgBox(Q::MissingSelectionText(missing), ui::MsgInformation);
    switch (missing) {
    case Q::Missing::Course: cboClass->setFocus(); break;
    case Q::Missing::Classification: cboClassification->setFocus(); break;
    case Q::Missing::Subject: cboSubject->setFocus(); break;
    case Q::Missing::None: break;
    }
    return false;
}

void frmQuestion::saveEntry(db::Transaction &transaction)
{
    // Record and text are captured together here, and afterSave writes the file from this copy
    // instead of reading the editor again.
    m_saved = typed();
    // Kept in the form the editor gives back when it reads the file, so that a question opened
    // and saved again writes the same text.
    QTextDocument settled;
    // The HTML that Qt writes names the document's default font, so the temporary document needs
    // the editor's font to give back the same text.
    settled.setDefaultFont(TextDoc->document()->defaultFont());
    settled.setHtml(TextDoc->toHtml());
    m_savedText = settled.toHtml();
    // A new question gets its id here; afterSave needs it in m_saved to name the text file.
    m_saved.id = Q::SaveQuestion(transaction, m_saved);
    setSavedRecord({m_saved.id, QString::number(m_saved.serialNo)});
}

QWidget *frmQuestion::keyField() const
{
    return cboClass;
}

void frmQuestion::auditSave(db::Transaction &transaction, bool wasNew)
{
    InsertUserLog(transaction.connection(), wasNew ? UserLogNew : UserLogUpdate,
                  wasNew ? QStringLiteral("Certificate Template Created") : QStringLiteral("Certificate Template Edited"),
                  QString(),
                  Q::AuditText(cboClass->currentText(), cboSubject->currentText(), cboChapter->currentText(),
                               cboClassification->currentText()));
}

// The text is written once the row stands: a failed save leaves no file behind. A new question
// always writes its own, an empty text included, over whatever a deleted question of the same
// id left.
void frmQuestion::afterSave(bool wasNew)
{
    // Uses the id and text kept by saveEntry. The folder is worked out inside the action as well,
    // so a folder that cannot be created is handled the same way as a failed write.
    RunUserAction([this] { Q::WriteQuestionText(folder(), m_saved.id, m_savedText); });
    if (!wasNew) {
        close();
        return;
    }
    // fillLists empties the chapter box, so the text is kept here and put back below. The lists
    // are read again so that a chapter typed for the first time shows up in them.
    const QString chapter = cboChapter->currentText();
    fillLists();
    SelectByItemData(cboClassification, m_saved.classificationId);
    // Course before subject again, because the course change rebuilds the subject list.
    SelectByItemData(cboClass, m_saved.courseId);
    SelectByItemData(cboSubject, m_saved.subjectId);
    cboChapter->setEditText(chapter);
    // Comes after the selections are restored, since the next serial number is worked out from
    // them.
    startNewEntry();
    if (CanTakeFocus(TextDoc))
        TextDoc->setFocus();
}

// The popup is closed first so that it does not stay open over the new window. The list goes along
// as handBack, the place where the new entry is to be returned.
void frmQuestion::openMasterWindow(QComboBox *list, const char *className)
{
    list->hidePopup();
    OpenRegisteredWindow({.className = QString::fromLatin1(className), .handBack = list});
}

bool frmQuestion::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain F3 counts; with Shift or Ctrl the key goes on to the base class. Returning
        // true consumes the key, so the combo box does not handle it too.
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            if (watched == cboClassification) {
                openMasterWindow(cboClassification, WindowClassification);
                return true;
            }
            if (watched == cboClass) {
                openMasterWindow(cboClass, WindowCourse);
                return true;
            }
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- The print panel -----------------------------------------------------------------------

void frmQuestion::cmdPrint_Click()
{
    // The right is checked on every press, also on the one that hides the panel. Without it the
    // panel stays as it is.
    if (!CheckRight(RightPrint, RightsKeyName))
        return;
    fraPrint->setVisible(!fraPrint->isVisible());
}

void frmQuestion::choosePrintMode()
{
    // Switching options fires toggled on both buttons, so this runs twice. It looks at
    // optPrintRange alone and gives the same result each time.
    const bool range = optPrintRange->isChecked();
    txtPrintRange->setEnabled(range);
    lblDescription->setText(range ? QStringLiteral("Prints the questions of the selected range and criteria.")
                                  : QStringLiteral("Prints all the questions of the selected criteria."));
}

void frmQuestion::cmdOk_Click()
{
    // One snapshot serves the checks and the request, so both speak of the same selection. The
    // order here is course, subject, classification, which differs from the order validate
    // follows.
    const Q::QuestionRecord chosen = typed();
    if (chosen.courseId == 0) {
        ui::MsgBox(QStringLiteral("Please select course."), ui::MsgInformation);
        return;
    }
    if (chosen.subjectId == 0) {
        ui::MsgBox(QStringLiteral("Please select subject."), ui::MsgInformation);
        return;
    }
    if (chosen.classificationId == 0) {
        ui::MsgBox(QStringLiteral("Please select classification."), ui::MsgInformation);
        return;
    }
    // With neither option chosen this is false and the range box decides, just as for a chosen
    // range.
    const bool all = optPrintAll->isChecked();
    if (optPrintRange->isChecked() && txtPrintRange->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please specify print range."), ui::MsgInformation);
        return;
    }
    RunUserAction([&] {
        Q::ExportRequest request{.courseId = chosen.courseId,
                                 .subjectId = chosen.subjectId,
                                 .classificationId = chosen.classificationId,
                                 .courseName = cboClass->currentText(),
                                 .subjectName = cboSubject->currentText(),
                                 .chapterText = cboChapter->currentText(),
                                 .classificationName = cboClassification->currentText()};
        if (!all) {
            request.range = Q::ParsePrintRange(txtPrintRange->text());
            // A text without "-", such as "5", ends the export quietly before any window is shown.
            // A malformed one such as "5-" throws and is reported by RunUserAction.
            if (!request.range)
                return;
        }
        QTextDocument document;
        frmInitialize progress;
        progress.blnNoClose = true;
        progress.lblCAption->setText(QStringLiteral("Loading questions Please wait..."));
        progress.prg->setValue(0);
        progress.show();
        // Locked while the questions load, so the user cannot start a second export or change the
        // entry meanwhile.
        setEnabled(false);
        // Runs on every way out, exceptions included, so a question with an unreadable text does
        // not leave the window locked. It is declared after progress and therefore runs before
        // progress is destroyed.
        const auto enableAgain = qScopeGuard([&] {
            progress.hide();
            setEnabled(true);
        });
        Q::BuildExportDocument(CompanyConnection(), request, folder(), document, [&](int done, int total) {
            // The total is known only once the questions have been read, so the maximum is set
            // with each report, ahead of the value.
            progress.prg->setMaximum(total);
            progress.ShowProgress(QStringLiteral("Loading questions %1 of %2").arg(done).arg(total), done);
        });
        // The desktop shows the files after this window is done with them: they stay, and
        // where no program shows them they are kept where the clerk finds them.
        QTemporaryDir out(QDir::temp().filePath(QStringLiteral("tavrin-questions-XXXXXX")));
        out.setAutoRemove(false);
        const QStringList files = Q::WriteDocumentFiles(document, out.path(), QStringLiteral("Questions"));
        // WriteDocumentFiles returns the .odt first, so that is the file shown and the PDF goes
        // along as its companion.
        office::ShowOutput({.file = files.first(),
                            .companions = files.mid(1),
                            .name = QStringLiteral("Questions"),
                            .kind = QStringLiteral("document"),
                            .temporary = true});
        // rmdir removes a folder only when it is empty: if the files are still inside, the call
        // fails without harm and they stay.
        QDir().rmdir(out.path());
    });
}

// Must run before the window can be opened by its name; each opening gets a fresh window without a
// parent.
void registerQuestionWindow()
{
    registerRecordWindow(QString::fromLatin1(WindowQuestion), [] { return new frmQuestion; });
}

} // namespace tavrin::academics
