#pragma once

#include "TestInstall.h"
#include "Users.h"

#include "reports/frmAccDisplay.h"

#include "printing/frmprintManager.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QPushButton>
#include <QTimer>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace tavrin::test::reports {

using tavrin::reports::frmAccDisplay;

inline const QDate WorkingDate(2026, 4, 30);
inline const QDate FinYearStart(2026, 4, 1);
inline const QString CompanyName = QStringLiteral("Tavrin Public School");

// Column widths in pixels as the computer's settings keep them: in twips, by the screen's
// density.
inline QString storedWidths(const QList<int> &pixels)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    QString text;
    for (int width : pixels)
        text += u':' + QString::number(qRound(width * 1440.0 / dpi));
    return text;
}

// Cost centres of the school beside the model company's own.
inline constexpr qint64 Hostel = 2;
inline constexpr qint64 Transport = 3;
inline constexpr qint64 Canteen = 4;

// A school with cost centres in use and three of its own, a logged-in administrator, and the
// report windows opened on it; the windows still open go with the fixture.
class ReportWindowSchool
{
public:
    ReportWindowSchool()
    {
        logInAsAdmin();
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.WorkingDate = WorkingDate;
        settings.FinYearStart = FinYearStart;
        settings.CompanyName = CompanyName;
        settings.AmountFormat = QStringLiteral("#0.00");
        settings.CostCentreEnabled = true;
        for (const auto &[id, name] : {std::pair{Hostel, "HOSTEL"}, {Transport, "TRANSPORT"}, {Canteen, "CANTEEN"}})
            db::insertRow(company(), QStringLiteral("tblCostCentre"),
                          {{QStringLiteral("CCID"), id}, {QStringLiteral("CCName"), QString::fromLatin1(name)}});
    }

    ~ReportWindowSchool()
    {
        for (const QPointer<frmAccDisplay> &window : m_windows)
            delete window.data();
    }

    db::Connection &company() { return shell.company(); }

    // Every cost centre of the company, by id.
    QList<qint64> costCentres()
    {
        QList<qint64> ids;
        const db::Recordset rows = company().query(QStringLiteral("SELECT CCID FROM tblCostCentre ORDER BY CCID"));
        for (int i = 0; i < rows.recordCount(); ++i)
            ids << rows.row(i).value(0).toLongLong();
        return ids;
    }

    // A report window as a caller makes it, before any report is drawn; shown unless asked not.
    frmAccDisplay *open(bool show = true)
    {
        auto *window = new frmAccDisplay;
        m_windows << window;
        if (show) {
            window->resize(900, 600);
            window->show();
        }
        return window;
    }

    // The saved widths of a width key, by computer.
    QList<std::pair<QString, QString>> savedWidths(const QString &widthKey)
    {
        QList<std::pair<QString, QString>> saved;
        const db::Recordset rows = company().query(
            QStringLiteral("SELECT SystemName, valueName FROM tblSettings WHERE KeyName = ? ORDER BY SystemName"),
            {shell::globalSettings().SettingsAppName + widthKey + QStringLiteral("msgDetails")});
        for (int i = 0; i < rows.recordCount(); ++i)
            saved.append({rows.row(i).value(0).toString(), rows.row(i).value(1).toString()});
        return saved;
    }

    ShellFixture shell;

private:
    QList<QPointer<frmAccDisplay>> m_windows;
};

// Cancels every print options window shown while it lives, as a user who changes his mind,
// and counts them with the sub-headings each was given.
class PrintOptionsCanceller
{
public:
    PrintOptionsCanceller()
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *options = qobject_cast<printing::frmprintManager *>(widget);
                if (options && options->isVisible()) {
                    subHeadings << options->engine().props.subHeadings;
                    options->cmdCancel->click();
                    if (options->isVisible())
                        options->close();
                }
            }
        });
        m_poll.start();
    }

    QStringList subHeadings;

private:
    QTimer m_poll;
};

// A click on a toolbar button, as the user gives it.
inline void click(frmAccDisplay &window, frmAccDisplay::Button button)
{
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A report grid of three columns and a few rows, as a statement leaves it.
inline void drawSmallReport(frmAccDisplay &window, const QString &displayType)
{
    window.DisplayType = displayType;
    ui::FlexGrid &grid = *window.msgDetails;
    grid.setRows(4);
    grid.setCols(3);
    grid.setFormatString(QStringLiteral("<Particulars|>Debit|>Credit"));
    grid.setTextMatrix(1, 0, QStringLiteral("Cash"));
    grid.setTextMatrix(1, 1, QStringLiteral("100.00"));
}

// The report grid's column widths as the user sees them.
inline QList<int> columnWidths(const frmAccDisplay &window)
{
    QList<int> widths;
    for (int col = 0; col < window.msgDetails->cols(); ++col)
        widths << window.msgDetails->colWidth(col);
    return widths;
}

inline void setColumnWidths(frmAccDisplay &window, const QList<int> &widths)
{
    for (int col = 0; col < widths.size(); ++col)
        window.msgDetails->setColWidth(col, widths.at(col));
}

} // namespace tavrin::test::reports
