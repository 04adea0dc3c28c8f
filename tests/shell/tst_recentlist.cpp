/*
 * Tests the recent-windows list from both ends: AddRecentWindow appends a line to a text file, and
 * FillRecent reads that file back into the global lists returned by recentLists(). The tests
 * either record entries or write the file by hand, call FillRecent, then compare captions and ids
 * with the expected ones, newest first. An entry is a caption, an id and, in the newer form, a
 * company code, separated by "<|>". Order matters: recording leaves a missing file missing, so
 * FillRecent or writeRecentFile has to create it first.
 */
#include "shell/RecentList.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Passwords.h"
#include "shell/frmPassword.h"
#include "shell/frmUserPasswordChange.h"
#include "shell/frmUserGroups.h"
#include "shell/frmUsers.h"

#include "platform/sys/Paths.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <optional>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The expected file contents below spell this code out as TESTCO, so both have to change together.
const QString ThisCompany = QStringLiteral("TESTCO");

QString recentFile()
{
    return sys::resourcePath(QStringLiteral("MRuLIst.txt"));
}

// Gives an empty string for a missing file as well as for an empty one, so a test that cares about
// the difference checks QFile::exists first. The file is opened without the Text flag, which keeps
// "\r\n" intact for the comparisons.
QString readRecentFile()
{
    QFile file(recentFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The file as the recording leaves it: every entry after a line break, the newest last.
void writeRecentFile(const QStringList &entries)
{
    QFile file(recentFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString &entry : entries)
        file.write((QStringLiteral("\r\n") + entry).toUtf8());
}

// Drops the unused places, which are empty strings, and keeps the order of the rest.
QStringList filled(const QStringList &places)
{
    QStringList taken;
    for (const QString &place : places)
        if (!place.isEmpty())
            taken.append(place);
    return taken;
}

// The lists hold captions with a leading "«", while the test data gives them without it: "Users"
// is expected as "«Users".
QStringList marked(const QStringList &captions)
{
    QStringList result;
    for (const QString &caption : captions)
        result.append(QStringLiteral("«") + caption);
    return result;
}

// Both lists keep the fixed length RecentListSize however few entries there are. Comparing the
// filled places alone would accept a gap before the first entry, hence the last check on the
// leading places.
void checkList(const QStringList &captions, const QStringList &ids)
{
    const RecentLists &lists = recentLists();
    QCOMPARE(lists.captions.size(), RecentListSize);
    QCOMPARE(lists.ids.size(), RecentListSize);
    QCOMPARE(filled(lists.captions), marked(captions));
    QCOMPARE(filled(lists.ids), ids);
    // Filled from the first place on, with nothing after the last entry.
    QCOMPARE(lists.captions.mid(0, captions.size()), marked(captions));
}

} // namespace

class RecentListTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::optional<test::ShellFixture> m_fixture;

protected:
    // A test begins without a recent file and with recording switched on.
    void setUp() override
    {
        m_fixture.emplace(ThisCompany);
        QFile::remove(recentFile());
        globalSettings().ShowRecent = true;
    }

    void tearDown() override
    {
        // QVERIFY returns from the function when it fails, so the cleanup sits in a scope guard
        // that runs either way. The lists are global and would otherwise carry entries into the
        // next test; the fixture has to outlive the check of its messages.
        const auto release = qScopeGuard([this] {
            recentLists() = {};
            m_fixture.reset();
        });
        QVERIFY(m_fixture->messages.shown().isEmpty());
    }

private Q_SLOTS:
    void recordingAppendsEveryOpeningAndTheListShowsItOnce()
    {
        AddRecentWindow(24, QStringLiteral("Fees Receipt"));
        QVERIFY2(!QFile::exists(recentFile()), "recording never creates the file");

        FillRecent();
        QVERIFY(QFile::exists(recentFile()));
        QCOMPARE(readRecentFile(), QString());
        checkList({}, {});

        AddRecentWindow(24, QStringLiteral("Fees Receipt"));
        QCOMPARE(readRecentFile(), QStringLiteral("\r\nFees Receipt<|>24<|>TESTCO"));
        FillRecent();
        checkList({QStringLiteral("Fees Receipt")}, {QStringLiteral("24")});

        AddRecentWindow(24, QStringLiteral("Fees Receipt"));
        AddRecentWindow(0, QStringLiteral("Users"));
        AddRecentWindow(24, QStringLiteral("Fees Receipt"));
        // One entry from the earlier recording plus three new ones: the file keeps repeats, and
        // only reading merges them. Fees Receipt then leads the list because its latest opening is
        // newer than that of Users.
        QCOMPARE(readRecentFile().count(QStringLiteral("\r\n")), 4);
        QVERIFY(readRecentFile().endsWith(QStringLiteral("\r\nFees Receipt<|>24<|>TESTCO")));
        FillRecent();
        checkList({QStringLiteral("Fees Receipt"), QStringLiteral("Users")},
                  {QStringLiteral("24"), QStringLiteral("0")});
    }

    void nothingIsRecordedWhenSwitchedOffOrWithoutCaption()
    {
        writeRecentFile({QStringLiteral("Ledger<|>0")});
        globalSettings().ShowRecent = false;
        AddRecentWindow(0, QStringLiteral("Users"));
        globalSettings().ShowRecent = true;
        AddRecentWindow(0, QString());
        QCOMPARE(readRecentFile(), QStringLiteral("\r\nLedger<|>0"));

        // The setting stops recording only; FillRecent still fills the list from what the file
        // holds.
        globalSettings().ShowRecent = false;
        FillRecent();
        checkList({QStringLiteral("Ledger")}, {QStringLiteral("0")});
    }

    void readingTakesTheNewestDistinctEntries_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("ids");

        QTest::newRow("empty file") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("captions differing in case: the newer")
            << QStringList{"Ledger<|>0", "LEDGER<|>0"} << QStringList{"LEDGER"} << QStringList{"0"};
        QTest::newRow("one id under two captions: the newer")
            << QStringList{"Fees Receipt<|>24<|>TESTCO", "Fee Receipt<|>24<|>TESTCO"} << QStringList{"Fee Receipt"}
            << QStringList{"24"};
        // Id 0 is shared by windows that are not vouchers, so these entries are told apart by
        // caption alone.
        QTest::newRow("id 0 never collides")
            << QStringList{"Users<|>0", "Ledger<|>0"} << QStringList{"Ledger", "Users"} << QStringList{"0", "0"};
        // Ids are compared whole: 1 must not be taken as a match within 12.
        QTest::newRow("ids 1 and 12 both") << QStringList{"Receipt<|>1<|>TESTCO", "Bus Receipt<|>12<|>TESTCO"}
                                           << QStringList{"Bus Receipt", "Receipt"} << QStringList{"12", "1"};
        // An entry without a separator or with a non-numeric id is skipped. A lone "\n" does not
        // end an entry but is dropped, which turns "Cash\nBook" into "CashBook".
        QTest::newRow("lines without a separator, odd ids and extra line breaks")
            << QStringList{"Users<|>0", "no separator", "Hand Edited<|>x1", "", "Cash\nBook<|>0\n"}
            << QStringList{"CashBook", "Users"} << QStringList{"0", "0"};

        QStringList thirty;
        QStringList newest21;
        QStringList newest21Ids;
        for (int i = 1; i <= 30; ++i)
            thirty.append(QStringLiteral("Report %1<|>0").arg(i));
        // Counting from 30 down to 10 gives 21 entries, so Report 9 and older fall off the list.
        for (int i = 30; i >= 10; --i) {
            newest21.append(QStringLiteral("Report %1").arg(i));
            newest21Ids.append(QStringLiteral("0"));
        }
        QTest::newRow("30 entries: the 21 newest") << thirty << newest21 << newest21Ids;
    }

    void readingTakesTheNewestDistinctEntries()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, ids);
        writeRecentFile(file);

        FillRecent();

        checkList(captions, ids);
    }

    // The file serves every company of the installation; a voucher type's id means another
    // voucher type in another company.
    void voucherEntriesOpenOnlyInTheirOwnCompany_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("captions");

        QTest::newRow("another company's voucher") << QStringList{"Fees Receipt<|>24<|>OTHERCO"} << QStringList{};
        QTest::newRow("this company's voucher, code in other case")
            << QStringList{"Fees Receipt<|>24<|>testco"} << QStringList{"Fees Receipt"};
        QTest::newRow("windows other than vouchers serve every company")
            << QStringList{"Users<|>0<|>OTHERCO"} << QStringList{"Users"};
        // Both foreign entries are newer, and one shares the id 24, the other the caption. They
        // must be rejected before duplicates are looked for, or they would push out this company's
        // own entry.
        QTest::newRow("another company's entry hides nothing of this one")
            << QStringList{"Fees Receipt<|>24<|>TESTCO", "Transport Fee<|>24<|>OTHERCO", "FEES RECEIPT<|>7<|>OTHERCO"}
            << QStringList{"Fees Receipt"};
        // An entry without a company code is accepted when its caption matches, ignoring case, the
        // name of the open company's voucher type with that id. The caption is shown as the file
        // spells it.
        QTest::newRow("old entry naming this company's voucher type")
            << QStringList{"FEES RECEIPT<|>24"} << QStringList{"FEES RECEIPT"};
        QTest::newRow("old entry naming another voucher type of that id")
            << QStringList{"Transport Fee<|>24"} << QStringList{};
        QTest::newRow("old entry of a voucher type this company lacks")
            << QStringList{"Fees Receipt<|>987654"} << QStringList{};
    }

    void voucherEntriesOpenOnlyInTheirOwnCompany()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, captions);
        writeRecentFile(file);

        FillRecent();

        QCOMPARE(filled(recentLists().captions), marked(captions));
    }

    // The user administration windows record themselves as they open, and the list offers them.
    void windowsRecordThemselvesWhenTheyOpen_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("users") << "Users";
        QTest::newRow("user groups") << "UserGroups";
        QTest::newRow("password change") << "ChangePassword";
    }

    void windowsRecordThemselvesWhenTheyOpen()
    {
        QFETCH(QString, caption);
        globalSettings().UserName = QStringLiteral("ADMIN");
        globalSettings().IsAdmin = true;
        // Creates the empty file; without it the window's recording would leave nothing to
        // compare.
        FillRecent();

        std::unique_ptr<QWidget> window;
        if (caption == QLatin1String("Users"))
            window = std::make_unique<frmUsers>();
        else if (caption == QLatin1String("UserGroups"))
            window = std::make_unique<frmUserGroups>();
        else
            window = std::make_unique<frmUserPasswordChange>();
        window->show();

        QCOMPARE(readRecentFile(), QStringLiteral("\r\n") + caption + QStringLiteral("<|>0<|>TESTCO"));
        FillRecent();
        checkList({caption}, {QStringLiteral("0")});
    }

    void oldVoucherEntriesNeedAnOpenCompany()
    {
        writeRecentFile({QStringLiteral("Fees Receipt<|>24"), QStringLiteral("Users<|>0")});
        // Moving the connection out leaves app().company null during the first FillRecent, so the
        // voucher type's name cannot be looked up and only the entry with id 0 remains. The second
        // call, with the connection back, shows that the skipped entry was still in the file.
        std::unique_ptr<db::Connection> company = std::move(app().company);

        FillRecent();
        app().company = std::move(company);

        checkList({QStringLiteral("Users")}, {QStringLiteral("0")});
        FillRecent();
        checkList({QStringLiteral("Users"), QStringLiteral("Fees Receipt")},
                  {QStringLiteral("0"), QStringLiteral("24")});
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file
// rather than in a header.
TAVRIN_REGISTER_TEST(RecentListTest)
#include "tst_recentlist.moc"
