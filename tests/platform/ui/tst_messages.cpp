/*
 * Checks message boxes from two sides: the desktop box, answered by simulated clicks and keys, and
 * the scripted service, which answers MsgBox() from prepared results and records each call. The
 * desktop call returns only once its box is answered, so whenBoxShows() has to queue the answer
 * beforehand.
 */
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"

#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::ui;

namespace {

// Acts on the message box once it is up, as a user at the keyboard would.
void whenBoxShows(const std::function<void(QMessageBox *)> &act)
{
    // The zero timer fires once an event loop runs, which here is the box's own loop. The function
    // is copied into the lambda because the caller's temporary is gone by then.
    QTimer::singleShot(0, [act] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                act(box);
                return;
            }
        }
        QFAIL("no message box was shown");
    });
}

QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        // text() returns a copy, so stripping the shortcut mark leaves the button alone: "&No"
        // matches "No".
        if (button->text().remove(u'&') == text)
            return button;
    }
    return nullptr;
}

} // namespace

class MessagesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void desktopBoxShowsTheStyleAndAnswers()
    {
        DesktopMessages desktop;
        QString seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        int buttonCount = 0;
        whenBoxShows([&](QMessageBox *box) {
            seenText = box->text();
            seenIcon = box->icon();
            buttonCount = int(box->buttons().size());
            // The click ends the box, so its text, icon and buttons are read first.
            buttonWithText(box, QStringLiteral("No"))->click();
        });
        QCOMPARE(desktop.msgBox(QStringLiteral("Save changes?"), MsgYesNoCancel + MsgQuestion, QStringLiteral("t")),
                 MsgResult::No);
        QCOMPARE(seenText, QStringLiteral("Save changes?"));
        QCOMPARE(seenIcon, QMessageBox::Question);
        QCOMPARE(buttonCount, 3);

        // Escape gives Cancel because this style has a Cancel button.
        whenBoxShows([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(desktop.msgBox(QStringLiteral("Quit?"), MsgYesNoCancel, QStringLiteral("t")), MsgResult::Cancel);

        // Return presses the default button; MsgDefaultButton2 makes that the second of Yes and
        // No.
        whenBoxShows([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        QCOMPARE(desktop.msgBox(QStringLiteral("Delete?"), MsgYesNo + MsgDefaultButton2 + MsgExclamation,
                                QStringLiteral("t")),
                 MsgResult::No);
    }

    void scriptedServiceAnswersAndRecords()
    {
        test::ScriptedMessages scripted;
        // The single answer is kept for the Yes/No question; the OK-only box before it returns Ok
        // without using it up.
        scripted.answer(MsgResult::Yes);
        QCOMPARE(MsgBox(QStringLiteral("Saved."), MsgInformation), MsgResult::Ok); // nothing to answer
        QCOMPARE(MsgBox(QStringLiteral("Delete this entry?"), MsgYesNo + MsgQuestion, QStringLiteral("Delete")),
                 MsgResult::Yes);
        QVERIFY(scripted.allAnswersUsed());
        QCOMPARE(scripted.texts(), (QStringList{QStringLiteral("Saved."), QStringLiteral("Delete this entry?")}));
        // No title was passed, so the application's title is filled in.
        QCOMPARE(scripted.shown().at(0).title, applicationTitle());
        QCOMPARE(scripted.shown().at(0).icon(), int(MsgInformation));
        QCOMPARE(scripted.shown().at(1).buttons(), int(MsgYesNo));
        QCOMPARE(scripted.shown().at(1).title, QStringLiteral("Delete"));

        // Covers only the next check that runs, so it must stand directly before the call;
        // Continue lets the test go on afterwards.
        QEXPECT_FAIL("", "a question nobody scripted an answer for fails the test", Continue);
        QCOMPARE(MsgBox(QStringLiteral("Overwrite?"), MsgYesNo), MsgResult::Cancel);
    }
};

TAVRIN_REGISTER_TEST(MessagesTest)
#include "tst_messages.moc"
