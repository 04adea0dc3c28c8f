/*
 * Drives the certificate template window through real key presses and mouse clicks, then checks
 * what it shows, what reaches tblTemplate and what the audit records. Each test builds a
 * ShellFixture and logs in before it opens a window, as the window works on the fixture's company
 * and under the rights of the user logged in. The free functions on top play the user (type,
 * select, click) or read back a format or a stored record. Tests needing existing templates put
 * them straight into the store, and saved formatting is checked by opening a second window on the
 * stored id.
 */
#include "Audit.h"
#include "Rows.h"
#include "ScopedHandler.h"
#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/CertificateTemplates.h"
#include "students/FrmCertificateTemplate.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;

namespace {

// These three are compared word for word with the messages the window shows, so a reworded message
// there needs the same change here.
const QString Duplicate = QStringLiteral("This Name already exists, enter a new one.");
const QString NoName = QStringLiteral("Enter Certificate Template Name");
const QString NoText = QStringLiteral("Enter Template Values");

// Types at the end of the template text, Enter for each new line.
void typeText(FrmCertificateTemplate &window, const QString &text)
{
    // Ctrl+End drops any selection and puts the caret after the last character, so on an edit the
    // typed text is added to the loaded one: "three" typed into "two" gives "twothree".
    window.TextDoc->setFocus();
    QTest::keyClick(window.TextDoc, Qt::Key_End, Qt::ControlModifier);
    // Empty parts are kept, so "Line\n" gives "Line" and "" and leaves the caret in a new, empty
    // second line. An empty text gives one empty part and types nothing.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(window.TextDoc, Qt::Key_Return);
        QTest::keyClicks(window.TextDoc, lines.at(i));
    }
}

// Selects count characters from position as the user does, with the arrow keys.
void selectText(FrmCertificateTemplate &window, int position, int count)
{
    // The caret starts from the top of the text, so position counts from 0, with the break between
    // two lines as one step. A count of 0 only places the caret.
    window.TextDoc->setFocus();
    QTest::keyClick(window.TextDoc, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < position; ++i)
        QTest::keyClick(window.TextDoc, Qt::Key_Right);
    for (int i = 0; i < count; ++i)
        QTest::keyClick(window.TextDoc, Qt::Key_Right, Qt::ShiftModifier);
}

// Takes the first match, also one inside a longer word, as formatAt and alignmentAt do; the same
// word therefore leads back to the same place after a reload. The search is case-sensitive.
void selectWord(FrmCertificateTemplate &window, const QString &word)
{
    const int at = int(window.TextDoc->toPlainText().indexOf(word));
    // A failed check leaves only this helper, not the test that called it; the failure is recorded
    // and the test runs on to its next check.
    QVERIFY2(at >= 0, qPrintable(word));
    selectText(window, at, int(word.size()));
    // Proves that the arrow keys landed where the search said. A selection across lines would not
    // compare equal, because selectedText gives U+2029 for a line break.
    QCOMPARE(window.TextDoc->textCursor().selectedText(), word);
}

// Clicks the tool button that belongs to the action instead of triggering the action, so a button
// that is missing or hidden, for instance pushed off a narrow toolbar, fails the test.
void clickButton(FrmCertificateTemplate &window, const char *key)
{
    QAction *action = window.toolbarAction(QString::fromLatin1(key));
    QVERIFY2(action, key);
    QWidget *button = window.FormatToolBar->widgetForAction(action);
    QVERIFY2(button && button->isVisible(), key);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Reads the checked state of the action, which the window keeps in step with the selection. The
// key must name an existing action; clickButton checks that, here it is taken as given.
bool buttonPressed(const FrmCertificateTemplate &window, const char *key)
{
    return window.toolbarAction(QString::fromLatin1(key))->isChecked();
}

// The click goes to the left end, half the height in from the edge, where the indicator is: a box
// 20 high is hit at (10, 10). The middle of a wide box with a short label could lie beyond the
// part that reacts to clicks.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Searches all levels for the exact text, so "LocalGuardian" does not find "LocalGuardianAddress".
// No match and several matches both give null, so a label that stops being unique fails in
// doubleClickNode instead of picking one at random.
QTreeWidgetItem *node(const FrmCertificateTemplate &window, const QString &text)
{
    const QList<QTreeWidgetItem *> found = window.trvMain->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

void doubleClickNode(FrmCertificateTemplate &window, const QString &text)
{
    QTreeWidgetItem *item = node(window, text);
    QVERIFY2(item, qPrintable(text));
    // An item in a collapsed group has no rectangle to click. Only the direct parent is opened,
    // which is enough as long as the groups above it are open.
    if (item->parent())
        item->parent()->setExpanded(true);
    // Scrolling comes before the rectangle is read, because visualItemRect gives viewport
    // coordinates that change with the scroll position.
    window.trvMain->scrollToItem(item);
    const QRect rect = window.trvMain->visualItemRect(item);
    // As a user double-clicks: the first click, then the second.
    QTest::mouseClick(window.trvMain->viewport(), Qt::LeftButton, {}, rect.center());
    // The events go to the viewport and not to the tree itself, since an item view takes its mouse
    // input there and the rectangle is measured in it.
    QTest::mouseDClick(window.trvMain->viewport(), Qt::LeftButton, {}, rect.center());
}

// The key is sent to the text editor, so each use also shows that the editor lets F5 through to
// the window's save.
void pressF5(FrmCertificateTemplate &window)
{
    QTest::keyClick(window.TextDoc, Qt::Key_F5);
}

// Prepares a template without the window, and so without its checks and without an audit row:
// tests that call this still expect an audit count of 0, or of 1 after their own save. Returns the
// id the record was stored under.
qint64 storeTemplate(db::Connection &company, const CertificateTemplates::TemplateRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = CertificateTemplates::SaveTemplate(transaction, record);
    transaction.commit();
    return id;
}

// A missing id gives an empty record instead of an error, so a check on the name fails with a
// readable difference. An expected empty field would not tell a missing row from a blank one.
CertificateTemplates::TemplateRecord stored(db::Connection &company, qint64 id)
{
    return CertificateTemplates::ReadTemplate(company, id).value_or(CertificateTemplates::TemplateRecord{});
}

// Stored texts are compared by their words, as the markup that Qt writes around them is of no
// interest here. Escapes are resolved on the way: &lt;StudentName&gt; reads back as <StudentName>.
QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The flags of a stored template as "checkFees student staff tc".
QString flags(const CertificateTemplates::TemplateRecord &record)
{
    // A template with fees, student and tc set but not staff gives "1101"; one with student alone
    // gives "0100". One comparison thus also catches a flag that was set by mistake.
    return QStringLiteral("%1%2%3%4")
        .arg(int(record.checkFees))
        .arg(int(record.student))
        .arg(int(record.staff))
        .arg(int(record.tc));
}

// The character format of the text at a word of the window's text.
QTextCharFormat formatAt(const FrmCertificateTemplate &window, const QString &word)
{
    const int at = int(window.TextDoc->toPlainText().indexOf(word));
    QTextCursor cursor(window.TextDoc->document());
    // charFormat describes the character before the cursor, so the cursor goes one past the word's
    // first letter: for a word at 6 it stands at 7 and reports character 6. Only this first letter
    // is looked at, and the word has to be in the text.
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

QFont fontAt(const FrmCertificateTemplate &window, const QString &word)
{
    // A character format holds only what was set on it explicitly; the rest is filled in from the
    // document's default font. Text never given a font thus reports Times New Roman 12 in a new
    // template. The family is the one asked for, not the one the machine substitutes.
    return formatAt(window, word).font().resolve(window.TextDoc->document()->defaultFont());
}

Qt::Alignment alignmentAt(const FrmCertificateTemplate &window, const QString &word)
{
    const int at = int(window.TextDoc->toPlainText().indexOf(word));
    // A paragraph without an alignment of its own reports left. The mask drops other bits the
    // value may carry, so the result can be compared with a single horizontal flag.
    return window.TextDoc->document()->findBlock(at).blockFormat().alignment()
        & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once for
// each row of it. Every run makes a new fixture, so ids start at 1 again and no test may count on
// what another stored.
class FrmCertificateTemplateTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A template typed as a clerk types it: name, text with a tag from the tree, the flags,
    // F5 in the text. The window is then empty for the next one.
    void aNewTemplateIsTypedAndSaved()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();

        // Without an id the window opens for a new template, with the caret in the name field.
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        QCOMPARE(window->focusWidget(), window->txtTemplateName);
        // A new template starts in Times New Roman 12, whatever the combos show.
        QCOMPARE(window->TextDoc->document()->defaultFont().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(window->TextDoc->document()->defaultFont().pointSize(), 12);
        QCOMPARE(window->ComboFontNames->currentText(), QStringLiteral("Times New Roman"));
        QCOMPARE(window->ComboFontSize->currentText(), QStringLiteral("8"));

        // The apostrophes here and in the text have to come back unchanged from the store and in
        // the audit row.
        test::typeOver(window->txtTemplateName, QStringLiteral("St. Mary's TC"));
        typeText(*window, QStringLiteral("Certified that Mary's guardian lives at "));
        // typeText left the caret at the end, so the tag is added there. The label in the tree and
        // the tag can differ: LocalGuardianAddress inserts <LGAddress>.
        doubleClickNode(*window, QStringLiteral("LocalGuardianAddress"));
        // Student has to be ticked first, because CheckFees is disabled until then and a click on
        // it would do nothing.
        clickBox(window->chkStudent);
        clickBox(window->chkCheckFees);
        clickBox(window->chkTC);
        pressF5(*window);

        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(1));
        // The table was empty, so the first template saved gets id 1.
        const CertificateTemplates::TemplateRecord record = stored(company, 1);
        QCOMPARE(record.name, QStringLiteral("St. Mary's TC"));
        QCOMPARE(plainText(record.html), QStringLiteral("Certified that Mary's guardian lives at <LGAddress>"));
        QCOMPARE(flags(record), QStringLiteral("1101"));
        const QList<test::AuditRow> audit = test::auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).kind, QStringLiteral("New"));
        QCOMPARE(audit.at(0).action, QStringLiteral("Certificate Template Created"));
        // A new template has no earlier state, so the old side of the audit row stays empty.
        QCOMPARE(audit.at(0).oldData, QString());
        QCOMPARE(audit.at(0).newData, QStringLiteral("Template Name : St. Mary's TC"));

        QVERIFY(window->isVisible());
        // After saving a new template the window stays open and is again in its new-entry state,
        // so a second F5 stores another row and does not overwrite the first.
        QVERIFY(window->IsNewEntry());
        QCOMPARE(window->txtTemplateName->text(), QString());
        QCOMPARE(window->TextDoc->toPlainText(), QString());
        for (QCheckBox *flag : {window->chkStudent, window->chkCheckFees, window->chkStaff, window->chkTC})
            QVERIFY2(!flag->isChecked(), qPrintable(flag->objectName()));
        // Clearing Student disables CheckFees along with it, as when the window opened.
        QVERIFY(!window->chkCheckFees->isEnabled());
        QCOMPARE(window->focusWidget(), window->txtTemplateName);

        // The next one takes the next id.
        test::typeOver(window->txtTemplateName, QStringLiteral("Conduct"));
        typeText(*window, QStringLiteral("Good"));
        pressF5(*window);
        QCOMPARE(stored(company, 2).name, QStringLiteral("Conduct"));
        QCOMPARE(test::auditRowCount(company, QStringLiteral("Certificate Template Created")), qint64(2));
    }

    // A leaf inserts its tag over the selection, by double-click or Enter; a group inserts
    // nothing.
    void theFieldTreeInsertsTags()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        // The collapsed Student group is why doubleClickNode opens the parent before it clicks.
        QVERIFY(node(*window, QStringLiteral("Functions"))->isExpanded());
        QVERIFY(!node(*window, QStringLiteral("Student"))->isExpanded());

        typeText(*window, QStringLiteral("Guardian: NAME, born YEAR"));
        // NAME is replaced, not pushed aside: the tag takes the place of these four characters,
        // and the comma after them stays where it was.
        selectWord(*window, QStringLiteral("NAME"));
        doubleClickNode(*window, QStringLiteral("LocalGuardian"));
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Guardian: <LocalGuardian>, born YEAR"));

        // Both are groups. The text is compared after the two double-clicks, so either of them
        // inserting its own name would show.
        doubleClickNode(*window, QStringLiteral("Student"));
        doubleClickNode(*window, QStringLiteral("Functions"));
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Guardian: <LocalGuardian>, born YEAR"));

        selectWord(*window, QStringLiteral("YEAR"));
        // The editor keeps its selection while the tree has the focus, so Enter in the tree still
        // replaces YEAR. The label YEAR() arrives as <YEAR()>, with the brackets around it.
        window->trvMain->setFocus();
        window->trvMain->setCurrentItem(node(*window, QStringLiteral("YEAR()")));
        QTest::keyClick(window->trvMain, Qt::Key_Return);
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Guardian: <LocalGuardian>, born <YEAR()>"));
        window->trvMain->setCurrentItem(node(*window, QStringLiteral("Class")));
        QTest::keyClick(window->trvMain, Qt::Key_Return);
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Guardian: <LocalGuardian>, born <YEAR()>"));
        // Enter in the tree only picks an item and does not close the window.
        QVERIFY(window->isVisible());
    }

    // CheckFees belongs to a student's certificate: it follows Student, in the window and as
    // a stored template is loaded.
    void checkFeesFollowsStudent()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        QVERIFY(!window->chkCheckFees->isEnabled());

        clickBox(window->chkStudent);
        QVERIFY(window->chkCheckFees->isEnabled());
        clickBox(window->chkCheckFees);
        QVERIFY(window->chkCheckFees->isChecked());
        // Unticking Student has to clear CheckFees as well as disable it; a tick left in a
        // disabled box could still be saved.
        clickBox(window->chkStudent);
        QVERIFY(!window->chkCheckFees->isChecked());
        QVERIFY(!window->chkCheckFees->isEnabled());
        // Ticking Student again gives the box back but not its old tick, which the user has to set
        // anew.
        clickBox(window->chkStudent);
        QVERIFY(window->chkCheckFees->isEnabled());
        QVERIFY(!window->chkCheckFees->isChecked());

        // A stored template checking fees without being a student's one loads without the check.
        const qint64 id = storeTemplate(
            company,
            {.name = QStringLiteral("Odd"), .html = QStringLiteral("<p>x</p>"), .checkFees = true, .staff = true});
        // The stored record has checkFees and staff but not student. The window drops the first
        // while loading and keeps the second, so loading follows the same rule as clicking.
        auto edit = test::openRecordWindow<FrmCertificateTemplate>(id);
        QVERIFY(edit);
        QVERIFY(!edit->chkCheckFees->isChecked());
        QVERIFY(!edit->chkCheckFees->isEnabled());
        QVERIFY(edit->chkStaff->isChecked());
    }

    void blanksAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row leaves just one of the two fields blank, so the message and the focus can only
        // come from that field. Blanks alone count as empty for the name and, over several lines,
        // for the text.
        QTest::newRow("no name") << QStringLiteral("   ") << QStringLiteral("Certified") << NoName
                                 << QStringLiteral("txtTemplateName");
        QTest::newRow("no text") << QStringLiteral("Bonafide") << QString() << NoText << QStringLiteral("TextDoc");
        QTest::newRow("text of blanks") << QStringLiteral("Bonafide") << QStringLiteral("  \n \n ") << NoText
                                        << QStringLiteral("TextDoc");
    }
    void blanksAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        test::typeOver(window->txtTemplateName, name);
        typeText(*window, text);
        // F5 is pressed from a check box, away from both fields, so the focus found afterwards was
        // moved there by the refusal.
        window->chkStudent->setFocus();
        QTest::keyClick(window->chkStudent, Qt::Key_F5);

        // Comparing the whole list also rules out a second message after the first.
        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(window->focusWidget()->objectName(), focus);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(0));
        QCOMPARE(test::auditRowCount(company), qint64(0));
    }

    void aNameAnotherTemplateHoldsIsRefused_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void aNameAnotherTemplateHoldsIsRefused()
    {
        QFETCH(bool, editing);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        storeTemplate(company, {.name = QStringLiteral("Bonafide"), .html = QStringLiteral("<p>one</p>")});
        // Conduct is the template being edited in the second row and the one that must stay
        // untouched in both.
        const qint64 conduct = storeTemplate(company,
                                             {.name = QStringLiteral("Conduct"), .html = QStringLiteral("<p>two</p>")});

        // An id of 0 opens a new template, as if none had been given.
        auto window = test::openRecordWindow<FrmCertificateTemplate>(editing ? conduct : 0);
        QVERIFY(window);
        test::typeOver(window->txtTemplateName, QStringLiteral("Bonafide"));
        typeText(*window, QStringLiteral("three"));
        pressF5(*window);

        QCOMPARE(fixture.messages.texts(), QStringList{Duplicate});
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(2));
        // A refused save must leave nothing half written: the old name and the old text are still
        // stored, and no audit row exists.
        QCOMPARE(stored(company, conduct).name, QStringLiteral("Conduct"));
        QCOMPARE(plainText(stored(company, conduct).html), QStringLiteral("two"));
        QCOMPARE(test::auditRowCount(company), qint64(0));
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtTemplateName->text(), QStringLiteral("Bonafide"));
        // The new window holds "three" and the edited one "twothree", so only the end is compared.
        // The refused input stays for the user to correct.
        QVERIFY(window->TextDoc->toPlainText().endsWith(QStringLiteral("three")));
        QCOMPARE(window->focusWidget(), window->txtTemplateName);
    }

    // An edit shows the stored template, writes it back under its id, also when another
    // workstation deleted it meanwhile, and closes.
    void anEditIsSavedUnderItsIdAndCloses_data()
    {
        QTest::addColumn<bool>("deletedMeanwhile");
        QTest::newRow("stored") << false;
        QTest::newRow("deleted meanwhile") << true;
    }
    void anEditIsSavedUnderItsIdAndCloses()
    {
        QFETCH(bool, deletedMeanwhile);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Other and Last put a template on each side of the edited one, so a save under the first,
        // the last or a new id would show up.
        storeTemplate(company, {.name = QStringLiteral("Other"), .html = QStringLiteral("<p>x</p>")});
        const qint64 id = storeTemplate(company,
                                        {.name = QStringLiteral("Bonafide"),
                                         .html = QStringLiteral("<p>Certified that <b>&lt;StudentName&gt;</b></p>"),
                                         .student = true,
                                         .tc = true});
        storeTemplate(company, {.name = QStringLiteral("Last"), .html = QStringLiteral("<p>y</p>")});

        auto window = test::openRecordWindow<FrmCertificateTemplate>(id);
        QVERIFY(window);
        QCOMPARE(window->txtTemplateName->text(), QStringLiteral("Bonafide"));
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Certified that <StudentName>"));
        // The bold part of the stored HTML has to arrive as formatting, not just as words.
        QVERIFY(fontAt(*window, QStringLiteral("StudentName")).bold());
        QVERIFY(window->chkStudent->isChecked());
        QVERIFY(window->chkCheckFees->isEnabled());
        QVERIFY(window->chkTC->isChecked());
        QVERIFY(!window->chkStaff->isChecked());

        // The row goes after the window has loaded it and before the save. The count of 3 further
        // down then holds only if the save puts it back under its old id.
        if (deletedMeanwhile)
            company.execute(QStringLiteral("DELETE FROM tblTemplate WHERE TemplateID = ?"), {id});
        test::typeOver(window->txtTemplateName, QStringLiteral("Bonafide's"));
        typeText(*window, QStringLiteral(" of St. Mary's"));
        clickBox(window->chkTC);
        // Saves with the button here, as the other tests use F5.
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(3));
        const CertificateTemplates::TemplateRecord record = stored(company, id);
        QCOMPARE(record.name, QStringLiteral("Bonafide's"));
        QCOMPARE(plainText(record.html), QStringLiteral("Certified that <StudentName> of St. Mary's"));
        // TC was loaded as set and clicked off, which leaves student alone.
        QCOMPARE(flags(record), QStringLiteral("0100"));
        const QList<test::AuditRow> audit = test::auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).kind, QStringLiteral("Update"));
        QCOMPARE(audit.at(0).action, QStringLiteral("Certificate Template Edited"));
        // The old name is expected also in the row where the record was deleted before the save,
        // when the table can no longer supply it.
        QCOMPARE(audit.at(0).oldData, QStringLiteral("Template Name : Bonafide"));
        QCOMPARE(audit.at(0).newData, QStringLiteral("Template Name : Bonafide's"));
        // An edit closes its window after saving, unlike a new template, whose window stays for
        // the next one.
        QVERIFY(!window->isVisible());
    }

    // A template that is not there (deleted from another workstation) is not opened, and
    // nothing is said; a new one asks the right to create as it is saved.
    void aMissingTemplateIsNotOpened()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // The window is built directly because the return value of LoadWindow is what counts: with
        // an empty table, id 9 gives false.
        FrmCertificateTemplate window;
        QVERIFY(!window.LoadWindow(9, true));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }
    void theRightToCreateIsAskedOnSaving_data()
    {
        QTest::addColumn<qint64>("opened");
        QTest::addColumn<QString>("withheld");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new, creating withheld")
            << qint64(0) << QStringLiteral("N") << QStringLiteral("User Permission denied for Creating New.");
    }
    void theRightToCreateIsAskedOnSaving()
    {
        QFETCH(qint64, opened);
        QFETCH(QString, withheld);
        QFETCH(QString, refusal);
        test::ShellFixture fixture;
        // The withheld letter goes between the bars, so N gives "Certificate Template|N|><".
        test::logInAsClerk(QStringLiteral("Certificate Template|%1|><").arg(withheld));
        db::Connection &company = fixture.company();
        auto window = test::openRecordWindow<FrmCertificateTemplate>(opened);
        QVERIFY(window);
        // The window opens and takes input although creating is withheld; the refusal comes only
        // with F5.
        QCOMPARE(window->txtTemplateName->text(), QString());
        test::typeOver(window->txtTemplateName, QStringLiteral("Bonafide"));
        typeText(*window, QStringLiteral("Certified"));
        pressF5(*window);

        // A refused save gives one message and no row, and the window stays open with what was
        // typed.
        if (!refusal.isEmpty()) {
            QCOMPARE(fixture.messages.texts(), QStringList{refusal});
            QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(0));
            QVERIFY(window->isVisible());
            return;
        }
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(stored(company, 1).name, QStringLiteral("Bonafide"));
        QCOMPARE(test::auditActions(company), QStringList{QStringLiteral("Certificate Template Edited")});
        QVERIFY(!window->isVisible());
    }

    // What the toolbar, the combos and the dialogs do to the selection (and the back colour to
    // the whole text) is kept by the saved text and comes back with it; the buttons and combos
    // follow the selection.
    void formattingSurvivesASaveAndAReload()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        test::typeOver(window->txtTemplateName, QStringLiteral("Formatted"));
        // Three lines, since alignment belongs to a whole paragraph: the first is left alone, the
        // second centred and the third set right, whichever word in it is selected.
        typeText(*window, QStringLiteral("Plain bold italic under\ncentred dialog red\nright sized"));

        selectWord(*window, QStringLiteral("bold"));
        clickButton(*window, "Bold");
        QVERIFY(buttonPressed(*window, "Bold"));
        selectWord(*window, QStringLiteral("italic"));
        // Moving the selection to a plain word has to release the button; otherwise the next click
        // on Bold would work from a wrong state.
        QVERIFY(!buttonPressed(*window, "Bold"));
        clickButton(*window, "Italic");
        selectWord(*window, QStringLiteral("under"));
        clickButton(*window, "UnderLine");
        QVERIFY(buttonPressed(*window, "UnderLine"));
        selectWord(*window, QStringLiteral("centred"));
        clickButton(*window, "MiddleAlignment");
        selectWord(*window, QStringLiteral("right"));
        clickButton(*window, "RightAlignment");
        // The font dialog gives name, size and strike-through; bold in it is taken only while
        // the Bold button is pressed, and it is not here.
        selectWord(*window, QStringLiteral("dialog"));
        QFont chosen(QStringLiteral("DejaVu Sans"), 20);
        chosen.setBold(true);
        chosen.setStrikeOut(true);
        // The answer has to be queued before the click, because the dialog asks for it while the
        // click is still being handled.
        fixture.dialogs.answer(chosen);
        clickButton(*window, "Font");
        QCOMPARE(window->ComboFontNames->currentText(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(window->ComboFontSize->currentText(), QStringLiteral("20"));
        selectWord(*window, QStringLiteral("red"));
        fixture.dialogs.answer(QColor(Qt::red));
        clickButton(*window, "FontColor");
        // The combos set the selection's font and size.
        selectWord(*window, QStringLiteral("sized"));
        // The focus leaves the editor, yet its selection stays and is what the combo acts on.
        // Return confirms the typed name.
        window->ComboFontNames->setFocus();
        QTest::keyClicks(window->ComboFontNames, QStringLiteral("Liberation Mono"));
        QTest::keyClick(window->ComboFontNames, Qt::Key_Return);
        window->ComboFontSize->setFocus();
        // The shown size is selected first so that 16 replaces it and is not typed next to it.
        window->ComboFontSize->lineEdit()->selectAll();
        QTest::keyClicks(window->ComboFontSize, QStringLiteral("16"));
        QTest::keyClick(window->ComboFontSize, Qt::Key_Return);
        // The back colour is the whole text's, whatever is selected.
        fixture.dialogs.answer(QColor(Qt::yellow));
        clickButton(*window, "BackColor");
        // A cancelled dialog changes nothing.
        selectWord(*window, QStringLiteral("sized"));
        // An empty QVariant stands for a cancelled dialog. The word sized is checked after the
        // reload to have no colour of its own.
        fixture.dialogs.answer(QVariant());
        clickButton(*window, "FontColor");
        // Shows that all four queued dialogs were really opened; without it a button that does
        // nothing could pass unnoticed, above all the cancelled one.
        QVERIFY(fixture.dialogs.allAnswersUsed());
        pressF5(*window);
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(1));
        // The next template starts plain again.
        QVERIFY(!window->TextDoc->document()->rootFrame()->frameFormat().hasProperty(QTextFormat::BackgroundBrush));
        // Typing is needed to see this: a font left over at the caret would show only in new text.
        typeText(*window, QStringLiteral("next"));
        QCOMPARE(fontAt(*window, QStringLiteral("next")).family(), QStringLiteral("Times New Roman"));
        QCOMPARE(fontAt(*window, QStringLiteral("next")).pointSize(), 12);

        auto reloaded = test::openRecordWindow<FrmCertificateTemplate>(1);
        QVERIFY(reloaded);
        FrmCertificateTemplate &w = *reloaded;
        QCOMPARE(w.TextDoc->toPlainText(), QStringLiteral("Plain bold italic under\ncentred dialog red\nright sized"));
        const QFont plain = fontAt(w, QStringLiteral("Plain"));
        QCOMPARE(plain.family(), QStringLiteral("Times New Roman"));
        QCOMPARE(plain.pointSize(), 12);
        QVERIFY(!plain.bold() && !plain.italic() && !plain.underline());
        // The property itself must be absent, as black set explicitly would also mean that colour
        // had spread beyond the selection.
        QVERIFY(!formatAt(w, QStringLiteral("Plain")).hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(fontAt(w, QStringLiteral("bold")).bold());
        QVERIFY(!fontAt(w, QStringLiteral("bold")).italic());
        QVERIFY(fontAt(w, QStringLiteral("italic")).italic());
        QVERIFY(fontAt(w, QStringLiteral("under")).underline());
        const QFont dialog = fontAt(w, QStringLiteral("dialog"));
        QCOMPARE(dialog.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(dialog.pointSize(), 20);
        QVERIFY(dialog.strikeOut());
        // The chosen font was bold, but the Bold button was up, so only name, size and
        // strike-through were taken from it.
        QVERIFY(!dialog.bold());
        QCOMPARE(formatAt(w, QStringLiteral("red")).foreground().color(), QColor(Qt::red));
        QCOMPARE(fontAt(w, QStringLiteral("sized")).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(fontAt(w, QStringLiteral("sized")).pointSize(), 16);
        QVERIFY(!formatAt(w, QStringLiteral("sized")).hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(alignmentAt(w, QStringLiteral("Plain")), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(alignmentAt(w, QStringLiteral("centred")), Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(alignmentAt(w, QStringLiteral("right")), Qt::Alignment(Qt::AlignRight));
        // The back colour sits on the root frame of the document and not on characters, so it has
        // to be read there.
        QCOMPARE(w.TextDoc->document()->rootFrame()->frameFormat().background().color(), QColor(Qt::yellow));

        // The controls show what the selection has.
        selectWord(w, QStringLiteral("bold"));
        QVERIFY(buttonPressed(w, "Bold"));
        // The first line never got an alignment, and that shows as left.
        QVERIFY(buttonPressed(w, "LeftAlignment"));
        selectWord(w, QStringLiteral("dialog"));
        QVERIFY(!buttonPressed(w, "Bold"));
        QVERIFY(buttonPressed(w, "MiddleAlignment"));
        QCOMPARE(w.ComboFontNames->currentText(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(w.ComboFontSize->currentText(), QStringLiteral("20"));
        selectWord(w, QStringLiteral("right"));
        QVERIFY(buttonPressed(w, "RightAlignment"));
        // Only the word sized was given another font; the word right beside it still shows the
        // default of the document, so the combos follow the selection and not the line.
        QCOMPARE(w.ComboFontNames->currentText(), QStringLiteral("Times New Roman"));
        QCOMPARE(w.ComboFontSize->currentText(), QStringLiteral("12"));
    }

    // Bold pressed on bold text takes it off; case changes keep the formatting inside the
    // selection; Delete removes the selection.
    void editingButtonsActOnTheSelection()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        typeText(*window, QStringLiteral("Mary Ann of Class X"));
        selectWord(*window, QStringLiteral("Ann"));
        clickButton(*window, "Bold");
        QVERIFY(fontAt(*window, QStringLiteral("Ann")).bold());

        // The selection covers plain and bold letters together. Inserting the changed text in one
        // piece would give it a single format, so the two checks on ANN and MARY tell whether each
        // part kept its own.
        selectWord(*window, QStringLiteral("Mary Ann"));
        clickButton(*window, "Uppercase");
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("MARY ANN of Class X"));
        // The selection survives the change of case, so a further button can act on the same
        // words.
        QCOMPARE(window->TextDoc->textCursor().selectedText(), QStringLiteral("MARY ANN"));
        QVERIFY(fontAt(*window, QStringLiteral("ANN")).bold());
        QVERIFY(!fontAt(*window, QStringLiteral("MARY")).bold());
        selectWord(*window, QStringLiteral("Class X"));
        clickButton(*window, "Lowercase");
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("MARY ANN of class x"));

        selectWord(*window, QStringLiteral("ANN"));
        clickButton(*window, "Bold");
        QVERIFY(!fontAt(*window, QStringLiteral("ANN")).bold());
        QVERIFY(!buttonPressed(*window, "Bold"));

        // The blank before "of" is selected too, so a single blank is left between ANN and class.
        selectWord(*window, QStringLiteral(" of"));
        clickButton(*window, "Delete");
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("MARY ANN class x"));
    }

    // Ctrl+S and Ctrl+W select back to the start of the sentence or word and on over the
    // delimiters after the caret; with Shift they move the caret up to the next delimiter.
    void sentenceAndWordKeys_data()
    {
        // Caret and position count from 0 in the sentence below: Second starts at 11, the blank
        // after it is at 17, the full stop at 9, the exclamation mark at 27, and the text ends at
        // 34.
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("position");
        // "First one. Second part here! Third"
        QTest::newRow("word, mid-word") << 14 << int(Qt::Key_W) << false << QStringLiteral("Sec") << 14;
        // The caret stands before the blank, so the selection runs from 11 over that blank and
        // ends at 18. In mid-word no delimiter follows, and it ends at the caret.
        QTest::newRow("word, at its end") << 17 << int(Qt::Key_W) << false << QStringLiteral("Second ") << 18;
        QTest::newRow("word, first") << 3 << int(Qt::Key_W) << false << QStringLiteral("Fir") << 3;
        // A sentence starts right after the last sentence mark, so the blank at 10 belongs to it
        // and the selection begins with a blank.
        QTest::newRow("sentence, mid") << 22 << int(Qt::Key_S) << false << QStringLiteral(" Second part") << 22;
        QTest::newRow("sentence, at its end")
            << 27 << int(Qt::Key_S) << false << QStringLiteral(" Second part here!") << 28;
        // With Shift the caret stops in front of the delimiter, at 17 and at 9, and nothing is
        // selected.
        QTest::newRow("next word end") << 11 << int(Qt::Key_W) << true << QString() << 17;
        QTest::newRow("next sentence end") << 0 << int(Qt::Key_S) << true << QString() << 9;
        // No mark follows position 30, so the caret goes to the end of the text.
        QTest::newRow("no sentence end left") << 30 << int(Qt::Key_S) << true << QString() << 34;
    }
    void sentenceAndWordKeys()
    {
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QString, selected);
        QFETCH(int, position);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        typeText(*window, QStringLiteral("First one. Second part here! Third"));
        selectText(*window, caret, 0);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QTest::keyClick(window->TextDoc, Qt::Key(key), modifiers);

        QCOMPARE(window->TextDoc->textCursor().selectedText(), selected);
        QCOMPARE(window->TextDoc->textCursor().position(), position);
        // The keys may only move or select; a letter typed by mistake would have replaced the
        // selection.
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("First one. Second part here! Third"));
    }

    // In the text F5 saves (above), F2 lists the templates and Esc closes.
    void keysOfTheWindowReachItFromTheText()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // The handler below writes through a reference, so this list has to live as long as the
        // handler is installed.
        QStringList listed;
        const auto restore = test::installEditWindowHandler(
            [&listed](const QString &kind, qint64 vchTypeId, const QString &) {
                listed << QStringLiteral("%1|%2").arg(kind).arg(vchTypeId);
            });
        auto window = test::openRecordWindow<FrmCertificateTemplate>();
        QVERIFY(window);
        typeText(*window, QStringLiteral("Line\n"));
        // Enter belongs to the text and makes a second line, while F2 and Esc are passed on to the
        // window.
        QCOMPARE(window->TextDoc->document()->blockCount(), 2);
        QTest::keyClick(window->TextDoc, Qt::Key_F2);
        // F2 asks for the list by its kind with an id of 0; the handler notes the request in place
        // of opening a window.
        QCOMPARE(listed, QStringList{QStringLiteral("Certificate Template|0")});
        QTest::keyClick(window->TextDoc, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included in this same file,
// after the class is defined.
TAVRIN_REGISTER_TEST(FrmCertificateTemplateTest)

#include "tst_frmcertificatetemplate.moc"
