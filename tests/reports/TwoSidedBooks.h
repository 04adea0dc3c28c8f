#pragma once

// What the tests of the two-sided statements share: filters with barred cost centres, ledgers
// carrying a group name of their own, and a side of a two-sided sheet as text to compare.

#include "StatementBooks.h"
#include "TrialBalanceBooks.h"

#include "reports/LedgerSums.h"
#include "reports/TwoSidedLayout.h"

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolBar>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::test::reports {

inline tavrin::reports::StatementFilter twoSidedFilter(const QDate &from, const QDate &to,
                                                       const QList<qint64> &selected = {},
                                                       const QList<qint64> &barred = {})
{
    return {.from = from,
            .to = to,
            .costCentres = {.selected = selected, .barred = barred},
            .finYearStart = SchoolYearStart};
}

// A ledger whose GroupName text is given apart from its group, as an older ledger window or an
// import may have left it.
inline void addLedgerNamed(db::Connection &company, qint64 id, const QString &name, qint64 groupId,
                           const QString &groupName)
{
    addLedger(company, {.id = id, .name = name, .groupId = groupId});
    company.execute(QStringLiteral("UPDATE tblLedger SET GroupName = ? WHERE LID = ?"), {groupName, id});
}

// The entries of one side, from row 1: "row|name|inner|outer|id|kind", the name marked with a
// leading "*" when it is bold. first is the side's first column.
inline QStringList sideEntries(const ui::GridRows &rows, int first)
{
    namespace col = tavrin::reports::TwoSidedColumn;
    QStringList entries;
    for (int row = 1; row < rows.count(); ++row) {
        const QString name = rows.text(row, first + col::Name);
        const QString inner = rows.text(row, first + col::Inner);
        const QString outer = rows.text(row, first + col::Outer);
        if (name.trimmed().isEmpty() && inner.trimmed().isEmpty() && outer.trimmed().isEmpty())
            continue;
        entries << QStringLiteral("%1|%2%3|%4|%5|%6|%7")
                       .arg(row)
                       .arg(rows.bold(row, first + col::Name) ? QStringLiteral("*") : QString(), name, inner, outer,
                            rows.text(row, first + col::Id), rows.text(row, first + col::Kind));
    }
    return entries;
}

inline bool isBlankRow(const ui::GridRows &rows, int row)
{
    for (int column = 0; column < rows.cols(); ++column)
        if (!rows.text(row, column).trimmed().isEmpty())
            return false;
    return true;
}

// A click on a toolbar button, as the user gives it.
inline void pressButton(tavrin::reports::frmAccDisplay &window, tavrin::reports::frmAccDisplay::Button button)
{
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A click on a cost centre of the window's list, which ticks or unticks it.
inline void clickCostCentreOf(tavrin::reports::frmAccDisplay &window, qint64 id)
{
    for (int i = 0; i < window.cboCostCentre->count(); ++i) {
        QListWidgetItem *item = window.cboCostCentre->item(i);
        if (item->data(Qt::UserRole).toLongLong() == id) {
            QTest::mouseClick(window.cboCostCentre->viewport(), Qt::LeftButton, {},
                              window.cboCostCentre->visualItemRect(item).center());
            return;
        }
    }
    QFAIL("no such cost centre in the list");
}

} // namespace tavrin::test::reports
