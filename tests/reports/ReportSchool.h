#pragma once

// What the report window's tests share: a school's company with cost centres, the settings the
// window reads as it opens, a clerk kept from some cost centres, and a small statement drawn
// into a grid as a statement would draw it.

#include "TestInstall.h"
#include "Users.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>

namespace tavrin::test::reports {

inline constexpr char SchoolName[] = "Tavrin Public School";
inline const QDate SchoolWorkingDate(2026, 9, 15);
inline const QDate SchoolYearStart(2026, 4, 1);

// The company's cost centres: the model company's own "<main>" and three of the school's.
inline constexpr qint64 MainCentre = 1;
inline constexpr qint64 Annexe = 2;
inline constexpr qint64 Hostel = 3;
inline constexpr qint64 Transport = 4;

struct SchoolCostCentre
{
    qint64 id = 0;
    const char *name = "";
};
inline constexpr SchoolCostCentre SchoolCostCentres[] = {
    {MainCentre, "<main>"}, {Annexe, "ANNEXE"}, {Hostel, "HOSTEL"}, {Transport, "TRANSPORT"}};

// A fresh company on a fresh install (messages and dialogs scripted through the fixture), its
// administrator logged in, cost centres in use, the working date and financial year set.
class ReportSchool
{
public:
    explicit ReportSchool(bool costCentresInUse = true)
    {
        for (const SchoolCostCentre &centre : SchoolCostCentres) {
            if (centre.id == MainCentre)
                continue;
            db::insertRow(
                company(), QStringLiteral("tblCostCentre"),
                {{QStringLiteral("CCID"), centre.id}, {QStringLiteral("CCName"), QString::fromLatin1(centre.name)}});
        }
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.CompanyName = QString::fromLatin1(SchoolName);
        settings.WorkingDate = SchoolWorkingDate;
        settings.FinYearStart = SchoolYearStart;
        settings.CostCentreEnabled = costCentresInUse;
        settings.AmountFormat = QStringLiteral("#0.00");
        logInAsAdmin();
    }

    db::Connection &company() { return fixture.company(); }

    // A clerk holding every action on the given rights keys, kept from the given cost centres
    // as the login keeps a user from them.
    static void logInBarredFrom(const QList<qint64> &barred, const QStringList &rightsKeys = {})
    {
        QStringList ids;
        for (const qint64 id : barred)
            ids << QString::number(id);
        logIn({.name = QStringLiteral("CLERK"),
               .rights = everyActionOn(rightsKeys),
               .costCentreFilter = barred.isEmpty() ? QString()
                                                    : QStringLiteral(" where CCID not in (") + ids.join(u',') + u')'});
    }

    // The names of the cost centres a user kept from the barred ones may see, in id order.
    static QStringList costCentresSeenWithout(const QList<qint64> &barred)
    {
        QStringList names;
        for (const SchoolCostCentre &centre : SchoolCostCentres)
            if (!barred.contains(centre.id))
                names << QString::fromLatin1(centre.name);
        return names;
    }

    // The install, the company connection, and the scripted messages and dialogs.
    ShellFixture fixture;
};

// A small trial balance as a statement draws it: a heading row, ledgers with their amounts in
// the amount format (one a text that looks like a formula), and a "Total:" row.
inline void fillSmallStatement(ui::FlexGrid &grid)
{
    const QStringList rows[] = {
        {QStringLiteral("Particulars"), QStringLiteral("Debit"), QStringLiteral("Credit")},
        {QStringLiteral("Cash"), QStringLiteral("1250.50"), QString()},
        {QStringLiteral("=SUM(B2:B3)"), QString(), QStringLiteral("300.00")},
        {QStringLiteral("Tuition Fees"), QString(), QStringLiteral("950.50")},
        {QStringLiteral("Total:"), QStringLiteral("1250.50"), QStringLiteral("1250.50")},
    };
    grid.setCols(3);
    grid.setRows(int(std::size(rows)));
    grid.setFixedRows(1);
    for (int row = 0; row < grid.rows(); ++row)
        for (int col = 0; col < 3; ++col)
            grid.setTextMatrix(row, col, rows[row].value(col));
    grid.setColWidth(0, 200);
    grid.setColWidth(1, 100);
    grid.setColWidth(2, 100);
}

} // namespace tavrin::test::reports
