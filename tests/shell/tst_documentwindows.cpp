#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Dispatcher.h"
#include "shell/ExplorerLists.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmEditWindow.h"
#include "shell/frmMDIMain.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::shell;

// A voucher kind reaches one window, with one field focused, whichever road asks for it: the
// dispatcher (the explorer, the menus, the hot keys), the entry-window opener (the edit
// window's New and Edit) and the edit window's Delete. Where a road does not reach a kind's
// window at all, it opens nothing.

namespace {

const QDate Today(2026, 2, 10);
// A working-day entry, listed in the edit window for every kind's Delete to take.
const qint64 ListedEntry = 42;

// What the document windows went through, in order.
QStringList &trace()
{
    static QStringList lines;
    return lines;
}

// Every field a row may focus, after one no row asks for, which takes the focus otherwise.
void addFields(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    for (const char *name : {"txtOther", "txtVchNo", "txtRecieptNo", "txtQuestionNo", "dtpVchDate", "dtpDate",
                             "trvMain", "dtpShiftingDate", "cboClass"}) {
        auto *field = new QLineEdit(window);
        field->setObjectName(QString::fromLatin1(name));
        layout->addWidget(field);
    }
}

// A transaction window of any class: loads whatever it is asked for and deletes it.
class FakeDocumentWindow : public RecordWindow
{
public:
    explicit FakeDocumentWindow(const QString &className) : RecordWindow({.rightsKey = QStringLiteral("0Key")})
    {
        setObjectName(className);
        addFields(this);
    }

protected:
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool loadVoucher(const VoucherLoad &load) override
    {
        trace() << QStringLiteral("load ") + objectName();
        // The class window takes its class in place of the document.
        return LoadWindow(load.refID + load.classId, load.editMode);
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
    void deleteEntry(db::Transaction &) override { trace() << QStringLiteral("delete ") + objectName(); }
};

const QStringList DocumentClasses{
    WindowReceipt,      WindowClass,       WindowFeesReceipt, WindowDocumentManage, WindowBusJoining,
    WindowFeesJoining,  WindowWorkingDays, WindowAttendance,  WindowTimeTable,      WindowQuestionPaper,
    WindowExamTemplate, WindowMarkList,    WindowPromotion,   WindowCertificate,    WindowOpening,
    WindowExtraFees,    WindowFeeTransfer, WindowSmsSender,
};

void registerFakes()
{
    for (const QString &name : DocumentClasses)
        registerRecordWindow(name, [name] { return new FakeDocumentWindow(name); });
    // The class-shifting window is only ever shown.
    registerWindow(QString::fromLatin1(WindowClassShifting), [] {
        auto *window = new QWidget;
        window->setObjectName(QString::fromLatin1(WindowClassShifting));
        addFields(window);
        return window;
    });
}

// The main window's child windows, each with the field holding its focus; they are closed as
// they are read, so the next road starts from none.
QStringList takeOpened(frmMDIMain &main)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList opened;
    for (QWidget *child : main.ChildWindows()) {
        const QWidget *focus = child->focusWidget();
        opened << child->objectName() + QLatin1Char(' ') + (focus ? focus->objectName() : QStringLiteral("(none)"));
        child->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opened;
}

QStringList takeTrace()
{
    const QStringList lines = trace();
    trace().clear();
    return lines;
}

} // namespace

class tst_DocumentWindows : public test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        trace().clear();
        registerDispatcher();
        registerFakes();
    }

private Q_SLOTS:
    // One row per kind: the window and the field focused that each road reaches, and what the
    // edit window's Delete does with a listed entry of the kind: deleted by that window, or
    // not at all (a class is refused with a word of where it is deleted).
    void everyRoadReachesTheKindsWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focusNew");
        QTest::addColumn<QString>("focusEdit");
        QTest::addColumn<bool>("fromDispatcher");
        QTest::addColumn<bool>("fromOpener");
        QTest::addColumn<bool>("deletedByWindow");
        QTest::addColumn<QStringList>("deletionWords");

        const auto row = [](int kind, const char *window, const char *focusNew, const char *focusEdit,
                            bool fromDispatcher = true, bool fromOpener = true, bool deletedByWindow = true,
                            const QStringList &words = {}) {
            QTest::addRow("%d", kind) << kind << QString::fromLatin1(window) << QString::fromLatin1(focusNew)
                                      << QString::fromLatin1(focusEdit) << fromDispatcher << fromOpener
                                      << deletedByWindow << words;
        };
        for (int kind : {7, 8, 9, 10})
            row(kind, WindowReceipt, "dtpVchDate", "dtpVchDate");
        row(23, WindowClass, "trvMain", "txtOther", true, true, false,
            {QStringLiteral("Please open the class and delete semester and class separately.")});
        row(24, WindowFeesReceipt, "txtRecieptNo", "txtRecieptNo");
        for (int kind : {25, 37})
            row(kind, WindowDocumentManage, "txtVchNo", "txtVchNo");
        row(26, WindowBusJoining, "txtVchNo", "txtVchNo");
        row(27, WindowFeesJoining, "txtRecieptNo", "txtRecieptNo");
        row(29, WindowWorkingDays, "txtVchNo", "txtVchNo");
        row(30, WindowAttendance, "txtVchNo", "dtpDate");
        row(31, WindowTimeTable, "txtOther", "", true, false, false);
        row(32, WindowQuestionPaper, "txtQuestionNo", "txtQuestionNo");
        row(33, WindowExamTemplate, "cboClass", "cboClass");
        row(34, WindowMarkList, "txtVchNo", "txtVchNo");
        row(35, WindowPromotion, "txtVchNo", "txtVchNo");
        row(36, WindowCertificate, "txtVchNo", "txtVchNo");
        row(38, WindowOpening, "txtVchNo", "txtVchNo");
        row(39, WindowClassShifting, "dtpShiftingDate", "", true, false, false);
        row(40, WindowExtraFees, "txtVchNo", "txtVchNo");
        row(45, WindowAttendance, "dtpDate", "dtpDate", false, true, false);
        row(50, WindowFeeTransfer, "txtVchNo", "txtVchNo");
        row(51, WindowSmsSender, "txtVchNo", "txtVchNo");
    }

    void everyRoadReachesTheKindsWindow()
    {
        QFETCH(int, kind);
        QFETCH(QString, window);
        QFETCH(QString, focusNew);
        QFETCH(QString, focusEdit);
        QFETCH(bool, fromDispatcher);
        QFETCH(bool, fromOpener);
        QFETCH(bool, deletedByWindow);
        QFETCH(QStringList, deletionWords);

        test::ShellFixture fixture;
        GlobalSettings &settings = globalSettings();
        settings.UserName = QStringLiteral("ADMIN");
        settings.IsAdmin = true;
        settings.WorkingDate = Today;
        const qint64 type = 900 + kind;
        const QString name = QStringLiteral("Type of kind %1").arg(kind);
        db::insertRow(fixture.company(), QStringLiteral("tblVchType"),
                      {{"VchTypeID", type}, {"VchType", name}, {"ParentID", kind}, {"ActiveStatus", 1}});
        frmMDIMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        const QStringList opensNew = QStringList{window + QLatin1Char(' ') + focusNew};
        FillListBox(NavigationRequest{.key = name, .selId = kind, .vchTypeId = type});
        QCOMPARE(takeOpened(main), fromDispatcher ? opensNew : QStringList());

        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, type, 0, name));
        QCOMPARE(takeOpened(main), fromOpener ? opensNew : QStringList());

        QVERIFY(OpenEntryWindow(QStringLiteral("Edit"), false, type, ListedEntry, name));
        QCOMPARE(takeOpened(main), fromOpener ? QStringList{window + QLatin1Char(' ') + focusEdit} : QStringList());
        QCOMPARE(fixture.messages.texts(), QStringList());

        // The Delete goes by the voucher type chosen in the selector, so the entry another
        // type's listing shows serves every kind: the kinds without a listing of their own
        // keep it in the list when chosen.
        db::insertRow(fixture.company(), QStringLiteral("tblWorkingDays"),
                      {{"id", ListedEntry}, {"VchNo", 1}, {"VchDate", Today}, {"VchtypeID", 29}});
        ExplorerLists &lists = explorerLists();
        lists.transactions = {QStringLiteral(" \u2022 Working Days"), QStringLiteral(" \u2022 ") + name};
        lists.transactionIds = {QStringLiteral("29"), QString::number(type)};
        frmEditWindow edit;
        edit.DisplayEditData(QStringLiteral("Working Days"), 29);
        QCOMPARE(edit.lsvMain->topLevelItemCount(), 1);
        edit.lsvMain->setCurrentItem(edit.lsvMain->topLevelItem(0));
        edit.cboVchType->setCurrentIndex(edit.cboVchType->findData(type));
        QTreeWidgetItem *node = edit.trvMain->findItems(name, Qt::MatchRecursive | Qt::MatchStartsWith).value(0);
        QVERIFY(node);
        edit.trvMain->setCurrentItem(node);
        takeTrace();
        fixture.messages.answer(ui::MsgResult::Yes);
        edit.ToolButton(QStringLiteral("Delete"))->trigger();
        QStringList told{QStringLiteral("Are you sure to delete this %1 entry").arg(name)};
        told << deletionWords;
        if (!deletedByWindow)
            told << QStringLiteral("Unable to delete %1 (s). ").arg(name);
        QCOMPARE(fixture.messages.texts(), told);
        QCOMPARE(takeTrace(), deletedByWindow ? (QStringList{"load " + window, "delete " + window}) : QStringList());
        QCOMPARE(edit.lsvMain->topLevelItemCount(), deletedByWindow ? 0 : 1);
    }
};

TAVRIN_REGISTER_TEST(tst_DocumentWindows)
#include "tst_documentwindows.moc"
