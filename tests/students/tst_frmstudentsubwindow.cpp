#include "Controls.h"
#include "PickListSchool.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/StudentPickList.h"
#include "students/frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::students::StudentPickList;

namespace {

const QString PickListName = QString::fromLatin1(shell::WindowStudentSubWindow);

// The admission window as the pick list reaches it by class name: records what it was asked
// to load instead of loading it.
class FakeAdmissionWindow : public shell::RecordWindow
{
public:
    FakeAdmissionWindow() : RecordWindow({}) { setObjectName(QString::fromLatin1(shell::WindowStudent)); }
    static inline QList<std::pair<bool, qint64>> loads;

protected:
    void clearEntry() override { loads.append({false, 0}); }
    bool loadEntry(qint64 refID) override
    {
        loads.append({true, refID});
        return true;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

QStringList admissionNumbers(const frmStudentSubWindow &pickList)
{
    QStringList numbers;
    for (int r = 0; r < pickList.RowCount(); ++r)
        numbers << pickList.RowText(r, ColAdmissionNo);
    return numbers;
}

// The selected row as "admission/class/semester"; empty for none.
QString selected(const frmStudentSubWindow &pickList)
{
    const int row = pickList.SelectedRow();
    if (row < 0)
        return {};
    return pickList.RowText(row, ColAdmissionNo) + u'/' + pickList.RowText(row, ColClassName) + u'/'
        + pickList.RowText(row, ColSemester);
}

void click(QWidget *label)
{
    QTest::mouseClick(label, Qt::LeftButton);
}

// The main window after a login: the pick list made hidden among its children, and a caller's
// window with its admission box, which shows the pick list as F12 does.
struct OnScreen
{
    shell::frmMDIMain main;
    QWidget *caller = new QWidget;
    QLineEdit *field = new QLineEdit(caller);
    frmStudentSubWindow *pickList = nullptr;

    OnScreen()
    {
        shell::runAction(QString::fromLatin1(shell::ActionReloadStudentPickList), true);
        pickList = qobject_cast<frmStudentSubWindow *>(shell::SharedWindow(main, PickListName));
        field->setObjectName(QStringLiteral("txtAdmissionNo"));
        (new QVBoxLayout(caller))->addWidget(field);
        main.resize(1200, 900);
        main.show();
        main.AddChild(caller);
        main.activateWindow();
        (void)QTest::qWaitForWindowActive(&main);
    }

    void showPickList()
    {
        pickList->FocusControl = field;
        main.AddChild(pickList);
    }

    // Chosen as the user does, from the box's list while it has the focus: the box tells the
    // choice even when the entry was chosen already.
    void chooseClass(const QString &text)
    {
        QComboBox *combo = pickList->cboCourse;
        combo->setFocus();
        const int index = combo->findText(text);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    void showRows(const QString &classText, const QString &semesterText = QStringLiteral("<ALL>"))
    {
        showPickList();
        chooseClass(classText);
        pickList->cboSemester->setCurrentIndex(pickList->cboSemester->findText(semesterText));
        QTest::mouseClick(pickList->cmdShow, Qt::LeftButton);
    }

    void typeInto(QLineEdit *box, const QString &text)
    {
        // Typed over the whole text, as a user does: the box never goes through empty.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

} // namespace

class frmStudentSubWindowTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::pickschool::fill(m_fixture->company());
        test::logInAsAdmin();
        registerStudentSubWindow();
        PickedStudent().clear();
        FakeAdmissionWindow::loads.clear();
    }
    void tearDown() override { m_fixture.reset(); }

    std::unique_ptr<test::ShellFixture> m_fixture;

private Q_SLOTS:
    // The login makes the one pick list, hidden, with its filters loaded; the dispatcher's
    // road finds that one. A close (Alt+F4) is refused and leaves it on screen; the main
    // window's closing lets it go.
    void oneHiddenPickListThatOnlyTheMainWindowCloses()
    {
        OnScreen screen;
        frmStudentSubWindow *pickList = screen.pickList;
        QVERIFY(pickList);
        QVERIFY(!pickList->isVisible());
        QCOMPARE(tavrin::test::entries(*pickList->cboCourse), (QStringList{"<ALL>", "CLASS A", "CLASS B", "CLASS C"}));
        QCOMPARE(pickList->cboCourse->currentText(), QStringLiteral("CLASS A"));
        QCOMPARE(tavrin::test::entries(*pickList->cboSemester), QStringList{"<ALL>"});

        QVERIFY(shell::runAction(QString::fromLatin1(shell::ActionReloadStudentPickList), true));
        QCOMPARE(shell::SharedWindow(screen.main, PickListName), pickList);
        const shell::KindWindow kind = shell::windowOfKind(PickListName);
        QCOMPARE(kind.window, pickList);
        QVERIFY(!kind.made);

        screen.showPickList();
        auto *frame = qobject_cast<QMdiSubWindow *>(pickList->parentWidget());
        QVERIFY(frame);
        QVERIFY(!frame->close());
        QVERIFY(!pickList->close());
        QVERIFY(pickList->isVisible());

        // The user asked to leave and then stayed: the pick list may go from now on.
        m_fixture->messages.answer(ui::MsgResult::No);
        QVERIFY(!screen.main.close());
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QPointer<frmStudentSubWindow> gone = pickList;
        QVERIFY(frame->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);
    }

    // Choosing a class offers the semesters it has members in, the first one chosen with
    // "<ALL>" before it; "Show" lists the choice.
    void showListsTheChoice_data()
    {
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QStringList>("semesters");
        QTest::addColumn<QString>("semesterChosen");
        QTest::addColumn<QString>("semesterText");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("<ALL> in both") << "<ALL>" << QStringList{"<ALL>"} << "<ALL>"
                                       << "<ALL>" << QStringList{"10", "11", "2", "1", "1"};
        QTest::newRow("a class, <ALL> semesters") << "CLASS A" << QStringList{"<ALL>", "SEM 1", "SEM 2"} << "SEM 1"
                                                  << "<ALL>" << QStringList{"10", "2", "1"};
        QTest::newRow("a class semester") << "CLASS B" << QStringList{"<ALL>", "SEM 1", "SEM 2"} << "SEM 1"
                                          << "SEM 2" << QStringList{"1"};
        QTest::newRow("a class without students") << "CLASS C" << QStringList{"<ALL>"} << "<ALL>"
                                                  << "<ALL>" << QStringList{};
    }
    void showListsTheChoice()
    {
        QFETCH(QString, classText);
        QFETCH(QStringList, semesters);
        QFETCH(QString, semesterChosen);
        QFETCH(QString, semesterText);
        QFETCH(QStringList, rows);
        OnScreen screen;
        screen.showPickList();
        screen.chooseClass(classText);
        QCOMPARE(tavrin::test::entries(*screen.pickList->cboSemester), semesters);
        QCOMPARE(screen.pickList->cboSemester->currentText(), semesterChosen);
        screen.showRows(classText, semesterText);
        QCOMPARE(admissionNumbers(*screen.pickList), rows);
        QCOMPARE(screen.pickList->lsvGlobalList->textMatrix(0, ColStudentName), QStringLiteral("StudentName"));
        QVERIFY(screen.pickList->txtName->hasFocus());
    }

    // This computer's BLNSUBWINDOWORDERBYNAME orders the list: 0 (the default, stored for the
    // computer on the first read) by name, another number by admission number. The company-wide
    // option of the same name is not read.
    void orderFollowsThisComputersSetting_data()
    {
        QTest::addColumn<QString>("computerValue");
        QTest::addColumn<QString>("companyValue");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("never stored") << ""
                                      << "" << QStringList{"10", "11", "2", "1", "1"};
        QTest::newRow("0, the company's tick on") << "0"
                                                  << "1" << QStringList{"10", "11", "2", "1", "1"};
        QTest::newRow("1") << "1"
                           << "0" << QStringList{"1", "1", "10", "11", "2"};
    }
    void orderFollowsThisComputersSetting()
    {
        QFETCH(QString, computerValue);
        QFETCH(QString, companyValue);
        QFETCH(QStringList, rows);
        const QString key = QString::fromLatin1(OrderSettingKey);
        if (!computerValue.isEmpty())
            shell::SystemSetting(key, true, computerValue);
        if (!companyValue.isEmpty())
            shell::AppSetting(key, true, companyValue);
        OnScreen screen;
        screen.showRows(QStringLiteral("<ALL>"));
        QCOMPARE(admissionNumbers(*screen.pickList), rows);
        QCOMPARE(shell::SystemSetting(key, false, QStringLiteral("x")), computerValue.isEmpty() ? "0" : computerValue);
    }

    // With a class text that is no entry of the list, "Show" leaves the rows as they were.
    void showWithoutAClassLeavesTheList()
    {
        OnScreen screen;
        screen.showRows(QStringLiteral("CLASS A"));
        screen.pickList->cboCourse->setEditText(QStringLiteral("CLASS Z"));
        QTest::mouseClick(screen.pickList->cmdShow, Qt::LeftButton);
        QCOMPARE(admissionNumbers(*screen.pickList), (QStringList{"10", "2", "1"}));
    }

    // Leaving the class box with a text not in its list is refused.
    void aClassNotInTheListIsRefused()
    {
        OnScreen screen;
        screen.showPickList();
        screen.pickList->cboCourse->setFocus();
        screen.pickList->cboCourse->setEditText(QStringLiteral("CLASS Z"));
        QTest::keyClick(screen.pickList->cboCourse, Qt::Key_Tab);
        QCOMPARE(m_fixture->messages.texts(), QStringList{"Select from the list"});
        QVERIFY(screen.pickList->cboCourse->hasFocus());
    }

    // Typing an admission number sorts the list by its texts and selects the first row that
    // begins with the text; a text no row begins with leaves the selection.
    void admissionNumberSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 among 1, 10 and 2") << "1"
                                             << "1/CLASS A/SEM 1";
        QTest::newRow("11") << "11"
                            << "11/CLASS B/SEM 1";
        QTest::newRow("2") << "2"
                           << "2/CLASS A/SEM 2";
        QTest::newRow("3 finds nothing") << "3"
                                         << "2/CLASS A/SEM 2";
    }
    void admissionNumberSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        OnScreen screen;
        screen.showRows(QStringLiteral("<ALL>"));
        screen.typeInto(screen.pickList->txtadmissionNo, QStringLiteral("2"));
        screen.typeInto(screen.pickList->txtadmissionNo, typed);
        QCOMPARE(admissionNumbers(*screen.pickList), (QStringList{"1", "1", "10", "11", "2"}));
        QCOMPARE(selected(*screen.pickList), expected);
    }

    // Typing a name sorts the list by name and selects the first row whose name holds the text,
    // anywhere and in any case, drawn dimmed, and writes its admission number. That number
    // selects nothing else: "1" must not move the choice to "10", which sorts before "Zara".
    void nameSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("admissionNo");
        QTest::newRow("part of a surname") << "rahm"
                                           << "10/CLASS A/SEM 1"
                                           << "10";
        // "K" first finds "Abdul K Rahman" and writes "10"; "KH" then finds Zara and writes "1".
        QTest::newRow("another case, the number written changing") << "KH"
                                                                   << "1/CLASS A/SEM 1"
                                                                   << "1";
        QTest::newRow("an apostrophe") << "o'b"
                                       << "11/CLASS B/SEM 1"
                                       << "11";
        QTest::newRow("nothing holds it") << "xyz"
                                          << "2/CLASS A/SEM 2"
                                          << "2";
    }
    void nameSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, admissionNo);
        OnScreen screen;
        screen.showRows(QStringLiteral("<ALL>"), QStringLiteral("<ALL>"));
        screen.typeInto(screen.pickList->txtadmissionNo, QStringLiteral("2"));
        screen.typeInto(screen.pickList->txtName, typed);
        QCOMPARE(selected(*screen.pickList), expected);
        QCOMPARE(screen.pickList->txtadmissionNo->text(), admissionNo);
        const bool found = typed != QLatin1String("xyz");
        QCOMPARE(screen.pickList->RowGhosted(screen.pickList->SelectedRow()), found);
    }

    // OK hands the selected row over, with that row's own class and semester, gives the focus
    // back to the caller's box and hides; Enter in either box does the same.
    void pickHandsTheRowOver_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("picked");
        QTest::newRow("a student's first class semester")
            << 3 << false << QStringList{"1", "1", "Zara  Khan", "CLASS A", "1", "SEM 1", "1"};
        QTest::newRow("his second one") << 4 << false
                                        << QStringList{"1", "1", "Zara  Khan", "CLASS B", "2", "SEM 2", "2"};
        QTest::newRow("Enter, a name with its last part missing")
            << 2 << true << QStringList{"3", "2", "Meera S", "CLASS A", "1", "SEM 2", "2"};
    }
    void pickHandsTheRowOver()
    {
        QFETCH(int, row);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, picked);
        OnScreen screen;
        screen.showRows(QStringLiteral("<ALL>"));
        screen.pickList->lsvGlobalList->setRow(1 + row);
        if (byEnter)
            QTest::keyClick(screen.pickList->txtName, Qt::Key_Return);
        else
            click(screen.pickList->cmdOK);

        QStringList values;
        for (const char *key :
             {"StudentID", "AdmissionNo", "StudentName", "ClassName", "ClassID", "Semester", "SemesterID"})
            values << PickedStudent().value(QString::fromLatin1(key)).toString();
        QCOMPARE(values, picked);
        QCOMPARE(PickedStudent().value(QStringLiteral("StudentID")).typeId(), QMetaType::LongLong);
        QVERIFY(!screen.pickList->isVisible());
        QVERIFY(screen.field->hasFocus());

        // The next F12 finds the list as it was left.
        screen.showPickList();
        QCOMPARE(screen.pickList->RowCount(), 5);
        QCOMPARE(screen.pickList->SelectedRow(), row);
    }

    // OK on an empty list keeps the window open and hands nothing; Cancel then leaves the
    // caller's record empty. Cancel never touches an earlier pick.
    void okOnAnEmptyListAndCancel()
    {
        OnScreen screen;
        PickedStudent().set(QStringLiteral("AdmissionNo"), QStringLiteral("earlier"));
        screen.showRows(QStringLiteral("CLASS C"));
        click(screen.pickList->cmdOK);
        QVERIFY(screen.pickList->isVisible());
        QVERIFY(PickedStudent().isEmpty());
        click(screen.pickList->cmdCancel);
        QVERIFY(!screen.pickList->isVisible());
        QVERIFY(screen.field->hasFocus());
        QVERIFY(PickedStudent().isEmpty());

        PickedStudent().set(QStringLiteral("AdmissionNo"), QStringLiteral("earlier"));
        screen.showPickList();
        click(screen.pickList->lblClose);
        QVERIFY(!screen.pickList->isVisible());
        QCOMPARE(PickedStudent().value(QStringLiteral("AdmissionNo")).toString(), QStringLiteral("earlier"));
    }

    // The moving keys of the boxes walk the list and write the row into both boxes; the row
    // stays chosen though another row holds the same name or begins with the same number.
    void movingKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("name");
        using K = QList<int>;
        QTest::newRow("down") << K{Qt::Key_Down} << "11/CLASS B/SEM 1"
                              << "Bobby  O'Brien";
        QTest::newRow("page down twice") << K{Qt::Key_PageDown, Qt::Key_PageDown} << "2/CLASS A/SEM 2"
                                         << "Meera S ";
        QTest::newRow("up at the first row") << K{Qt::Key_Up} << "10/CLASS A/SEM 1"
                                             << "Abdul K Rahman";
        QTest::newRow("end") << K{Qt::Key_End} << "1/CLASS B/SEM 2"
                             << "Zara  Khan";
        QTest::newRow("down at the last row") << K{Qt::Key_End, Qt::Key_Down} << "1/CLASS B/SEM 2"
                                              << "Zara  Khan";
        QTest::newRow("onto a student's second row") << K{Qt::Key_End, Qt::Key_Up, Qt::Key_Down} << "1/CLASS B/SEM 2"
                                                     << "Zara  Khan";
        QTest::newRow("home") << K{Qt::Key_End, Qt::Key_Home} << "10/CLASS A/SEM 1"
                              << "Abdul K Rahman";
    }
    void movingKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        QFETCH(QString, name);
        OnScreen screen;
        screen.showRows(QStringLiteral("<ALL>"));
        screen.pickList->txtadmissionNo->setFocus();
        for (int key : keys)
            QTest::keyClick(screen.pickList->txtadmissionNo, Qt::Key(key));
        QCOMPARE(selected(*screen.pickList), expected);
        QCOMPARE(screen.pickList->txtName->text(), name);
        QCOMPARE(screen.pickList->txtadmissionNo->text(), expected.section(u'/', 0, 0));
    }

    // A click on a column header sorts by its texts, ascending each time; the selected row
    // stays selected.
    void headerClickSorts()
    {
        OnScreen screen;
        screen.showRows(QStringLiteral("<ALL>"));
        screen.pickList->lsvGlobalList->setRow(1 + 2); // Meera
        QHeaderView *header = screen.pickList->lsvGlobalList->horizontalHeader();
        for (int twice = 0; twice < 2; ++twice) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(ColAdmissionNo) + 5, header->height() / 2));
            QCOMPARE(admissionNumbers(*screen.pickList), (QStringList{"1", "1", "10", "11", "2"}));
            QCOMPARE(selected(*screen.pickList), QStringLiteral("2/CLASS A/SEM 2"));
        }
    }

    // Edit opens the admission window on the selected row's student in edit mode; the
    // advanced search and the fees history are opened by name. What is not part of the
    // program is told.
    void windowsReachedFromTheList()
    {
        OnScreen screen;
        screen.showRows(QStringLiteral("<ALL>"));
        screen.pickList->lsvGlobalList->setRow(1 + 1); // Bobby
        click(screen.pickList->cmdEdit);
        click(screen.pickList->cmdSearchAdv);
        click(screen.pickList->cmdFeesHistory);
        QCOMPARE(m_fixture->messages.texts(),
                 (QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudent)),
                              shell::NothingRegisteredText(QString::fromLatin1(shell::WindowSearchStudent)),
                              shell::NothingRegisteredText(QString::fromLatin1(shell::WindowFeesHistory))}));
        m_fixture->messages.clear();

        const auto admission = test::installRecordWindow(QString::fromLatin1(shell::WindowStudent),
                                                         [] { return new FakeAdmissionWindow; });
        const auto search = test::installWindow(QString::fromLatin1(shell::WindowSearchStudent), [] {
            auto *window = new QWidget;
            window->setObjectName(QString::fromLatin1(shell::WindowSearchStudent));
            return window;
        });
        click(screen.pickList->cmdEdit);
        QCOMPARE(FakeAdmissionWindow::loads, (QList<std::pair<bool, qint64>>{{true, 7}}));
        QVERIFY(shell::SharedWindow(screen.main, QString::fromLatin1(shell::WindowStudent)));
        click(screen.pickList->cmdSearchAdv);
        QWidget *found = shell::SharedWindow(screen.main, QString::fromLatin1(shell::WindowSearchStudent));
        QVERIFY(found && found->isVisible());
        QCOMPARE(m_fixture->messages.texts(), QStringList());
    }

    // The column widths the user left are stored for this computer on OK and come back on the
    // next showing, in another session too.
    void columnWidthsAreKept()
    {
        {
            OnScreen screen;
            screen.showRows(QStringLiteral("<ALL>"));
            screen.pickList->lsvGlobalList->setColWidth(ColAddress, 37);
            click(screen.pickList->cmdOK);
        }
        OnScreen screen;
        screen.showPickList();
        QCOMPARE(screen.pickList->lsvGlobalList->colWidth(ColAddress), 37);
        QCOMPARE(screen.pickList->lsvGlobalList->colWidth(ColClassId), 0);
    }

    // A list that cannot be read is told with the database's text, and leaves the rows shown.
    void aFailedFillIsTold()
    {
        OnScreen screen;
        screen.showRows(QStringLiteral("CLASS A"));
        m_fixture->company().execute(QStringLiteral("ALTER TABLE tblSemester RENAME TO tblSemesterAway"));
        QTest::mouseClick(screen.pickList->cmdShow, Qt::LeftButton);
        m_fixture->company().execute(QStringLiteral("ALTER TABLE tblSemesterAway RENAME TO tblSemester"));
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.shown().constFirst().icon(), int(ui::MsgExclamation));
        QCOMPARE(admissionNumbers(*screen.pickList), (QStringList{"10", "2", "1"}));
    }
};

TAVRIN_REGISTER_TEST(frmStudentSubWindowTest)
#include "tst_frmstudentsubwindow.moc"
