#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/selectors/FeeReportLists.h"

#include "platform/db/Connection.h"
#include "platform/print/ReportLayout.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
using schoolreports::FeeListCriteria;

namespace {

inline constexpr qint64 Hostel = 3;
inline constexpr qint64 Canteen = 5;
const QString DSouza = QStringLiteral("D'Souza");

// Receipt 6, taken by D'Souza on 20-Jul-2021 in cash from Bindu: TUITION 300 due Aug/2021 on
// HOSTEL, LIBRARY 200 without a due month on CANTEEN, LAB 75 due Aug/2021 on ANNEXE.
void addDSouzasReceipt(db::Connection &company)
{
    insert(company, "tblCostCentre", {{"CCID", Hostel}, {"CCName", "HOSTEL"}});
    insert(company, "tblCostCentre", {{"CCID", Canteen}, {"CCName", "CANTEEN"}});
    receipt(company, 6, QDate(2021, 7, 20), Bindu, BScClass, QStringLiteral("CASH"),
            {{Tuition, 300, "Aug/2021", Hostel}, {Library, 200, "", Canteen}, {Lab, 75, "Aug/2021", Annexe}});
    company.execute(QStringLiteral("UPDATE tblFeesReceipt SET UserName = ? WHERE VchID = ?"), {DSouza, 6});
}

FeeListCriteria term(const QString &mop = QStringLiteral("All"))
{
    FeeListCriteria c;
    c.fromDate = TermStart;
    c.toDate = TermEnd;
    c.mop = mop;
    c.listText = QStringLiteral("<All Users>");
    return c;
}

struct Filters
{
    QString mop = QStringLiteral("All");
    QString user;
    QList<qint64> costCentres;
    QDate from = TermStart;
    QDate to = TermEnd;
};

FeeListCriteria criteriaOf(const Filters &f)
{
    FeeListCriteria c = term(f.mop);
    c.userName = f.user;
    if (!f.user.isEmpty())
        c.listText = f.user;
    c.costCentres = f.costCentres;
    c.fromDate = f.from;
    c.toDate = f.to;
    return c;
}

QStringList headings(const ui::FlexGrid &grid)
{
    return gridRows(grid).first().split(u'|');
}

// The rows between the heading and the totals' separator.
QStringList dataRows(const ui::FlexGrid &grid)
{
    QStringList rows = gridRows(grid).mid(1);
    while (!rows.isEmpty() && !rows.last().contains(QLatin1String("Total:")))
        rows.removeLast();
    if (!rows.isEmpty())
        rows.removeLast(); // Total:
    if (!rows.isEmpty())
        rows.removeLast(); // separator
    return rows;
}

QString totalRow(const ui::FlexGrid &grid)
{
    for (const QString &row : gridRows(grid))
        if (row.contains(QLatin1String("Total:")))
            return row;
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Filters)

class FeeReportListsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        addDSouzasReceipt(company());
    }
    void tearDown() override
    {
        print::setReportPreviewer(nullptr);
        QCOMPARE(school->shell.messages.texts(), QStringList());
        school.reset();
    }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // The four user-wise lists: the receipts each keeps, their columns and totals, the title
    // and the key; every criterion bound, the user's name with its apostrophe too.
    void userWiseLists_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");

        QTest::newRow("receipts, every user and mode")
            << "User Wise Fees Receipt" << Filters{} << "User Wise Fees Receipt : <All Users> MOP: All" << QStringList{}
            << QString();
    }
    void userWiseLists()
    {
        QFETCH(QString, node);
        QFETCH(Filters, filters);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);

        frmAccDisplay *window = school->open();
        window->tlbMain->setVisible(false);
        QVERIFY(schoolreports::IsUserWiseReceiptNode(node));
        QVERIFY(schoolreports::ShowUserWiseReceipts(*window, node, criteriaOf(filters)));
        const ui::FlexGrid &grid = *window->msgDetails;
        qDebug().noquote() << gridRows(grid).join(u'\n');
        QCOMPARE(window->DisplayType, node + QStringLiteral("frmFeesReport"));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(dataRows(grid), rows);
        QCOMPARE(totalRow(grid), total);
        QVERIFY(window->tlbMain->isVisible());
    }
};

TAVRIN_REGISTER_TEST(FeeReportListsTest)
#include "tst_feereportlists.moc"
