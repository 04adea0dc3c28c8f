/*
 * Checks the formula maker panel, and the text functions for substitution, evaluation and operand
 * lookup, against fixed bill and item samples. The function tests pass text in and compare the
 * result. The panel tests build a Host, open the maker through a Formula button or a master label,
 * change the formula by setText, clicks or keys, and read the outcome from the test label's text
 * and colour. That colour also decides whether the maker may close, so the accept and cancel tests
 * first bring the formula into a red or green state. Focus checks depend on Host having shown and
 * activated its window.
 */
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"

#include "vouchertypes/FormulaMaker.h"
#include "vouchertypes/frmFormulaMaker.h"

#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

// Compared character by character with the message box text, so a change of wording in the panel
// has to be made here too.
const QString NotCorrect = QStringLiteral("The formula entered is not correct. Please correct and click accept");
// Both colours are compared exactly with the label's palette; a slightly different shade fails the
// tests.
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

// The voucher-type window as far as the maker sees it: a tab strip beside the panel, both
// children of a styled window.
struct Host
{
    // The strip and the panel exist before StyleForm is given the window. Showing and activating
    // come last, because QApplication::focusWidget() reports nothing until a window of the
    // application is active.
    Host()
    {
        window.resize(900, 700);
        tabs = new QTabWidget(&window);
        tabs->addTab(new QWidget, QStringLiteral("General"));
        maker = new FormulaMakerPanel(&window);
        maker->setTabStrip(tabs);
        shell::StyleForm(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Reads the palette's Window role, which a label paints only while autoFillBackground is on;
    // formulaShownOnSamples therefore checks that flag as well.
    QColor testColour() const { return maker->lblTestValue->palette().color(QPalette::Window); }

    // Owns the tab strip and the panel through Qt's parent relation, so the two raw pointers below
    // die with it and must not be deleted.
    QWidget window;
    QTabWidget *tabs = nullptr;
    FormulaMakerPanel *maker = nullptr;
};

// Matches the whole text, not a part of it, so iTAX does not find iTAXABLE. Gives null when there
// is no such entry and the first one when there are several.
QListWidgetItem *entry(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// The QVERIFY2 inside leaves only this helper: the test is marked as failed, but its next lines
// still run.
void clickEntry(QListWidget *list, const QString &text)
{
    QListWidgetItem *item = entry(list, text);
    QVERIFY2(item, qPrintable(text));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Keeps the row order, so comparing the result checks the order of the entries as well as their
// texts.
QStringList names(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

// Tests that use the panel build their own Host, so the open state, slot and formula text of one
// data row do not reach the next.
class FormulaMakerTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The names are replaced as plain text and the result goes to our evaluator: what the
    // maker shows for each formula, on the bill samples (slots 1 and 2) or the item samples.
    void formulaShownOnSamples_data()
    {
        QTest::addColumn<bool>("itemSection");
        QTest::addColumn<QString>("formula");
        // The formula after the names are replaced and before anything is evaluated.
        QTest::addColumn<QString>("substituted");
        QTest::addColumn<QString>("shown"); // empty: an error, in red

        QTest::newRow("bill names") << false << "GROSSAMT-BDISC" << "100-5" << "95";
        QTest::newRow("item names") << true << "iQTY*iRATE" << "1*100" << "100";
        QTest::newRow("case of a name") << false << "grossamt*2" << "100*2" << "200";
        // 85+3.4 is 88.4. The longer name stands first and is gone before iTAX is replaced, so the
        // shorter name finds nothing to damage.
        QTest::newRow("longer name first") << true << "iTAXABLE+iTAX" << "85+3.4" << "88.4";
        // A name that is not in the samples is replaced by nothing; the plus that remains is read
        // as a sign, giving 1.
        QTest::newRow("unknown name vanishes") << false << "ABC+1" << "+1" << "1";
        // The blank belongs to the operand, and names are looked up untrimmed, so "GROSSAMT " is
        // unknown and vanishes like ABC above.
        QTest::newRow("blank inside an operand") << false << "GROSSAMT +1" << "+1" << "1";
        QTest::newRow("parentheses and decimals") << false << "(GROSSAMT-CDISC)/2" << "(100-8.4)/2" << "45.8";
        // The lookup ignores case but the replacement does not: itax finds 3.4, yet only the text
        // itax is replaced and iTAXABLE stays whole for its own turn.
        QTest::newRow("replacement keeps case") << true << "itax+iTAXABLE" << "3.4+85" << "88.4";
        // Here iTAX is replaced everywhere it occurs, also inside iTAXABLE, and the evaluator
        // cannot read the 3.4ABLE that is left.
        QTest::newRow("shorter name eats longer") << true << "iTAX+iTAXABLE" << "3.4+3.4ABLE" << "";
        QTest::newRow("number with two points") << false << "1.2.3" << "1.2.3" << "";
        // The percent sign ends the name, so GROSSAMT still becomes 100, but the evaluator has no
        // such operation.
        QTest::newRow("percent separates but is no operator") << false << "GROSSAMT%3" << "100%3" << "";
        // The function name vanishes as an unknown operand, leaving a number in parentheses.
        QTest::newRow("code left after substitution") << false << "CreateObject(1)" << "(1)" << "1";
        // Name and quoted text form one unknown operand, so nothing remains, and an empty text is
        // an error.
        QTest::newRow("call left after substitution") << false << "Msgbox\"x\"" << "" << "";
        // BDISC is 5 in the samples, so the divisor becomes 5-5.
        QTest::newRow("division by zero") << false << "GROSSAMT/(BDISC-5)" << "100/(5-5)" << "";
    }
    void formulaShownOnSamples()
    {
        QFETCH(bool, itemSection);
        QFETCH(QString, formula);
        QFETCH(QString, substituted);
        QFETCH(QString, shown);

        const QString samples = FormulaValueList(itemSection ? ItemFormulaSamples() : BillFormulaSamples());
        QCOMPARE(ApplyFormulaValues(formula, samples), substituted);

        Host host;
        // Buttons 0 and 2 stand for the two sample sets, bill and item. The caption is the
        // placeholder, so opening brings no formula of its own.
        host.maker->openFromButton(itemSection ? 2 : 0, QStringLiteral("Formula"));
        // No click or key follows, so the label has to react to the change of text itself.
        host.maker->txtFORMULA->setText(formula);
        QVERIFY(host.maker->lblTestValue->autoFillBackground());
        QVERIFY(host.maker->lblTestValue->font().bold());
        // For an error the wording is left open: the label must be red and not empty, and the
        // panel must report the failure.
        if (shown.isEmpty()) {
            QCOMPARE(host.testColour(), Red);
            QVERIFY(host.maker->testValueFailed());
            QVERIFY(!host.maker->lblTestValue->text().isEmpty());
        } else {
            QCOMPARE(host.maker->lblTestValue->text(), shown);
            QCOMPARE(host.testColour(), Green);
            QVERIFY(!host.maker->testValueFailed());
        }
    }

    // The evaluator takes numbers, blanks, signs, the four operations and parentheses, and
    // nothing else: a formula is never run as code.
    void evaluatorArithmeticOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Compared only where ok is true; the 0.0 in the failing rows is just a filler.
        QTest::addColumn<double>("value");

        QTest::newRow("precedence") << "2+3*4" << true << 14.0;
        QTest::newRow("parentheses") << "(2+3)*4" << true << 20.0;
        // 8/4 is 2, 2/2 is 1, then 0 and -1. Grouping from the right would start with 4/2 and end
        // elsewhere.
        QTest::newRow("left to right") << "8/4/2-1-1" << true << -1.0;
        // The minus applies to the parenthesis, giving -3; the two minuses before the 2 cancel
        // out, so -3*2+1 is -5.
        QTest::newRow("signs") << "-(1+2)*--2+ +1" << true << -5.0;
        QTest::newRow("blanks") << " 7 / 2 " << true << 3.5;
        QTest::newRow("point forms") << ".5+5." << true << 5.5;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "   " << false << 0.0;
        // Blanks are skipped between tokens but do not join two numbers or multiply them.
        QTest::newRow("two numbers") << "1 2" << false << 0.0;
        QTest::newRow("open parenthesis") << "(1+2" << false << 0.0;
        QTest::newRow("close parenthesis") << "1+2)" << false << 0.0;
        QTest::newRow("operator at the end") << "1+" << false << 0.0;
        QTest::newRow("power") << "2^3" << false << 0.0;
        // A general text-to-number conversion would take this as 1000; the evaluator must not.
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("statement separator") << "1:1" << false << 0.0;
        QTest::newRow("a name") << "x+1" << false << 0.0;
        QTest::newRow("a call") << "Eval(\"1\")" << false << 0.0;
        QTest::newRow("division by zero") << "1/(2-2)" << false << 0.0;
        // Must come back as an error. An evaluator that calls itself for each parenthesis needs a
        // depth limit, or this text would exhaust the stack.
        QTest::newRow("deep nesting") << QString(100000, QLatin1Char('(')) + "1" << false << 0.0;
    }
    void evaluatorArithmeticOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);

        const FormulaResult result = EvaluateFormulaText(text);
        QCOMPARE(result.ok, ok);
        if (ok)
            QCOMPARE(result.value, value);
        else
            QVERIFY(!result.error.isEmpty());
    }

    // A value list is a run of NAME=value entries, each closed by a semicolon. An operand that is
    // not found gives an empty text, which is what makes unknown names vanish from a formula.
    void operandValueFromList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("valueList");
        QTest::addColumn<QString>("value");

        QTest::newRow("case ignored") << "netamount" << "GROSSAMT=100;NETAMOUNT=88.4;" << "88.4";
        QTest::newRow("first of two wins") << "A" << "A=1;a=2;" << "1";
        QTest::newRow("names not trimmed") << "A" << "A =1;" << "";
        QTest::newRow("absent") << "B" << "A=1;" << "";
        // An empty name finds nothing, even though the list has an entry with nothing before its
        // equals sign.
        QTest::newRow("empty name") << "" << "=5;" << "";
        // The entry without an equals sign is passed over rather than taken as an empty value, so
        // the search reaches A=3.
        QTest::newRow("entry without value") << "A" << "A;A=3;" << "3";
        // Leading blanks are skipped, reading stops at the k, and the number is written anew,
        // which drops the trailing zero.
        QTest::newRow("number the value begins with") << "A" << "A=  8.40kg;" << "8.4";
        // The name is found but its value holds no number, so the result is 0 and not the empty
        // text of an absent name.
        QTest::newRow("value with no number") << "A" << "A=x;" << "0";
        QTest::newRow("signed value") << "A" << "A=-2.5;" << "-2.5";
    }
    void operandValueFromList()
    {
        QFETCH(QString, name);
        QFETCH(QString, valueList);
        QFETCH(QString, value);
        QCOMPARE(FormulaOperandValue(name, valueList), value);
    }

    // Values go into the formula and onto the screen with a point, whatever the desktop's
    // locale, or the evaluator would read "88,4" as no number at all.
    void pointWhateverTheLocale()
    {
        // A default-constructed QLocale takes the current default, which is kept here to be put
        // back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Host host;
        host.maker->openFromButton(0, QStringLiteral("Formula"));
        host.maker->txtFORMULA->setText(QStringLiteral("NETAMOUNT/4"));
        const QString shown = host.maker->lblTestValue->text();
        const QString substituted = ApplyFormulaValues(QStringLiteral("NETAMOUNT*1"),
                                                       QStringLiteral("NETAMOUNT=88.4;"));
        // Restored before the comparisons: a failing QCOMPARE returns at once and would leave the
        // German locale to the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(shown, QStringLiteral("22.1"));
        QCOMPARE(substituted, QStringLiteral("88.4*1"));
    }

    // Each way in: which slot, which samples, what the formula text becomes, the tab strip
    // disabled and the panel centred a little below the middle of the window.
    void openingTheMaker_data()
    {
        QTest::addColumn<int>("way"); // 0 to 3 the Formula buttons, 11 and 12 the master labels
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("before");
        // One more than the button's index, or the number of the master label.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("after");

        QTest::newRow("button loads the slot's formula") << 0 << "GROSSAMT - BDISC" << "1+1" << 1 << "GROSSAMT"
                                                         << "GROSSAMT-BDISC";
        // The word Replace at the front of the caption is dropped along with the blanks.
        QTest::newRow("button drops Replace") << 3 << "ReplaceiQTY * iRATE" << "" << 4 << "iMRP" << "iQTY*iRATE";
        // The placeholder is recognised whatever its case and surrounding blanks. The field then
        // keeps its own text, but still loses the blanks in it.
        QTest::newRow("placeholder keeps the text") << 2 << " formula " << "1+ 1" << 3 << "iMRP" << "1+1";
        QTest::newRow("second button, bill samples") << 1 << "Formula" << "TAXABLE" << 2 << "GROSSAMT"
                                                     << "TAXABLE";
        QTest::newRow("first label keeps blanks") << 11 << "GROSSAMT + 1" << "" << 1 << "GROSSAMT"
                                                  << "GROSSAMT + 1";
        // The caption CDISC is ignored here; only the first label's caption is taken over.
        QTest::newRow("second label keeps the text") << 12 << "CDISC" << "BDISC" << 2 << "GROSSAMT" << "BDISC";
    }
    void openingTheMaker()
    {
        QFETCH(int, way);
        QFETCH(QString, caption);
        QFETCH(QString, before);
        QFETCH(int, slot);
        QFETCH(QString, firstName);
        QFETCH(QString, after);

        Host host;
        host.maker->txtFORMULA->setText(before);
        QVERIFY(!host.maker->isOpen());
        // Ways 11 and 12 become labels 1 and 2.
        if (way < 10)
            host.maker->openFromButton(way, caption);
        else
            host.maker->openFromMasterLabel(way - 10, caption);

        QVERIFY(host.maker->isOpen());
        QVERIFY(!host.tabs->isEnabled());
        QCOMPARE(host.maker->slot(), slot);
        QCOMPARE(host.maker->txtFORMULA->text(), after);
        QCOMPARE(host.maker->lstFormula->item(0)->text(), firstName);
        // Names and values belong together by row, so the two lists must be equally long.
        QCOMPARE(host.maker->lstFormula->count(), host.maker->lstValues->count());
        QCOMPARE(names(host.maker->lstOperators), (QStringList{"+", "-", "*", "/"}));
        if (way < 10)
            QCOMPARE(QApplication::focusWidget(), host.maker->lstFormula);
        const QRect panel = host.maker->geometry();
        QCOMPARE(panel.x(), (host.window.width() - panel.width()) / 2);
        QCOMPARE(panel.y(), (host.window.height() - panel.height()) / 2 + shell::TwipsToPixels(500));
    }

    // Row by row these are the numbers the other tests count on: GROSSAMT 100 less BDISC 5 gives
    // their 95, iTAXABLE 85 plus iTAX 3.4 their 88.4. A changed sample changes those expectations
    // too.
    void samplesRowByRow()
    {
        Host host;
        host.maker->showFormulaMaker(false);
        QCOMPARE(names(host.maker->lstFormula), (QStringList{"GROSSAMT", "ITDISTOT", "BDISC", "TAXABLE", "CDISC",
                                                             "NETAMOUNT", "TOTAMOUNT"}));
        QCOMPARE(names(host.maker->lstValues), (QStringList{"100", "10", "5", "85", "8.4", "88.4", "80"}));
        // Opening again with the other set replaces the lists rather than adding to them.
        host.maker->showFormulaMaker(true);
        QCOMPARE(names(host.maker->lstFormula),
                 (QStringList{"iMRP", "iWEIGHT", "iFREE", "iQTY", "iRATE", "iGROSS", "iDISC", "iBDISC", "iTAXABLE",
                              "iTAX", "iNETAMOUNT"}));
        QCOMPARE(names(host.maker->lstValues),
                 (QStringList{"200", "10", "1", "1", "100", "100", "10", "5", "85", "3.4", "88.4"}));
    }

    // Clicks on the names and operators build the formula, and its value follows every click.
    void clicksBuildTheFormula()
    {
        Host host;
        host.maker->openFromButton(0, QStringLiteral("Formula"));
        clickEntry(host.maker->lstFormula, QStringLiteral("GROSSAMT"));
        QCOMPARE(host.maker->lblTestValue->text(), QStringLiteral("100"));
        clickEntry(host.maker->lstOperators, QStringLiteral("-"));
        // At this point the formula is GROSSAMT-, and an operator with nothing after it is an
        // error.
        QCOMPARE(host.testColour(), Red);
        clickEntry(host.maker->lstFormula, QStringLiteral("BDISC"));
        QCOMPARE(host.maker->txtFORMULA->text(), QStringLiteral("GROSSAMT-BDISC"));
        QCOMPARE(host.maker->lblTestValue->text(), QStringLiteral("95"));
        QCOMPARE(host.testColour(), Green);
    }

    // While the value is an error neither Accept nor Cancel closes the maker; once the formula
    // is right again they do, Accept handing the formula and its slot to the window.
    void acceptAndCancelRefusedWhileRed()
    {
        tavrin::test::ScriptedMessages messages;
        Host host;
        QSignalSpy accepted(host.maker, &FormulaMakerPanel::accepted);
        QSignalSpy cancelled(host.maker, &FormulaMakerPanel::cancelled);
        host.maker->openFromButton(2, QStringLiteral("Formula"));
        // Becomes 3.4+3.4ABLE, which keeps the value red for both buttons.
        host.maker->txtFORMULA->setText(QStringLiteral("iTAX+iTAXABLE"));

        for (QPushButton *button : {host.maker->cmdCancel, host.maker->cmdAccept}) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(messages.texts(), QStringList{NotCorrect});
            QCOMPARE(messages.shown().first().icon(), int(ui::MsgCritical));
            // Emptied so that the second button is judged by its own message alone.
            messages.clear();
            QVERIFY(host.maker->isOpen());
            QVERIFY(!host.tabs->isEnabled());
        }
        // Neither count can be negative, so a sum of zero shows that neither signal was sent.
        QCOMPARE(accepted.count() + cancelled.count(), 0);

        host.maker->txtFORMULA->setText(QStringLiteral("iTAXABLE+iTAX"));
        QTest::mouseClick(host.maker->cmdCancel, Qt::LeftButton);
        QVERIFY(!host.maker->isOpen());
        QVERIFY(host.tabs->isEnabled());
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(cancelled.first().at(0).toInt(), 3);

        // The placeholder caption leaves the field alone, so the formula from before the Cancel is
        // still there for Accept to hand over, now for slot 4.
        host.maker->openFromButton(3, QStringLiteral("Formula"));
        QTest::mouseClick(host.maker->cmdAccept, Qt::LeftButton);
        QVERIFY(!host.maker->isOpen());
        QVERIFY(host.tabs->isEnabled());
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.first().at(0).toInt(), 4);
        QCOMPARE(accepted.first().at(1).toString(), QStringLiteral("iTAXABLE+iTAX"));
        QVERIFY(messages.texts().isEmpty());
    }

    // The desktop's text casing leaves a formula alone: names are replaced case-sensitively,
    // so upper-casing itax+iTAXABLE would turn its 88.4 into an error.
    void formulaKeepsItsCase()
    {
        // Set before Host is built, so the casing is in force when the window is styled and typed
        // into.
        shell::globalSettings().TextCasing = 2;
        Host host;
        host.maker->openFromButton(2, QStringLiteral("Formula"));
        host.maker->txtFORMULA->setFocus();
        // Typed key by key, because setText would not pass through the keyboard handling where
        // casing could act. Return then leaves the field, which covers a change made on leaving
        // it.
        QTest::keyClicks(host.maker->txtFORMULA, QStringLiteral("itax+iTAXABLE"));
        QTest::keyClick(host.maker->txtFORMULA, Qt::Key_Return);
        QVERIFY(!host.maker->txtFORMULA->hasFocus());
        QCOMPARE(host.maker->txtFORMULA->text(), QStringLiteral("itax+iTAXABLE"));
        QCOMPARE(host.maker->lblTestValue->text(), QStringLiteral("88.4"));
    }

    // From the keyboard alone: arrows through the names, Space takes one, Enter moves down
    // the maker to the formula and on to Accept.
    void keyboardBuildsAndAccepts()
    {
        Host host;
        QSignalSpy accepted(host.maker, &FormulaMakerPanel::accepted);
        host.maker->openFromButton(0, QStringLiteral("Formula"));
        // Inside this test the variable hides the names() helper above.
        QListWidget *names = host.maker->lstFormula;
        QCOMPARE(QApplication::focusWidget(), names);

        // From row 0 two steps down lead to row 2, which is BDISC.
        names->setCurrentRow(0);
        QTest::keyClick(names, Qt::Key_Down);
        QTest::keyClick(names, Qt::Key_Down);
        // Moving through the list adds nothing; Space takes the entry.
        QVERIFY(host.maker->txtFORMULA->text().isEmpty());
        QTest::keyClick(names, Qt::Key_Space);
        QCOMPARE(host.maker->txtFORMULA->text(), QStringLiteral("BDISC"));

        QTest::keyClick(names, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), host.maker->lstValues);
        QTest::keyClick(host.maker->lstValues, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), host.maker->lstOperators);
        // Row 2 of the operators is the multiplication sign.
        host.maker->lstOperators->setCurrentRow(2);
        QTest::keyClick(host.maker->lstOperators, Qt::Key_Space);
        QTest::keyClick(host.maker->lstOperators, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), host.maker->txtFORMULA);
        // Every field selects its text on entry; End goes past it rather than over it.
        QCOMPARE(host.maker->txtFORMULA->selectedText(), QStringLiteral("BDISC*"));
        QTest::keyClick(host.maker->txtFORMULA, Qt::Key_End);
        // BDISC is 5, so the formula BDISC*3 shows 15.
        QTest::keyClicks(host.maker->txtFORMULA, QStringLiteral("3"));
        QCOMPARE(host.maker->lblTestValue->text(), QStringLiteral("15"));
        // Shift with Enter goes one field back; the plain Enters after it return to the formula
        // and then reach Accept.
        QTest::keyClick(host.maker->txtFORMULA, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), host.maker->lstOperators);
        QTest::keyClick(host.maker->lstOperators, Qt::Key_Return);
        QTest::keyClick(host.maker->txtFORMULA, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), host.maker->cmdAccept);
        QTest::keyClick(host.maker->cmdAccept, Qt::Key_Space);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.first().at(1).toString(), QStringLiteral("BDISC*3"));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
TAVRIN_REGISTER_TEST(FormulaMakerTest)
#include "tst_formulamaker.moc"
