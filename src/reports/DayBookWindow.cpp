/*
 * Draws the day book on the report window and connects it to refresh and to the statement
 * dispatcher. The request and the window's state are turned into plain values, the rows are
 * computed from them with a progress window showing, and the result is put into the grid below its
 * heading. For a longer grid the user may then have repeated ledgers merged, which draws the rows
 * a second time. Two scope guards take down the progress window and enable the report window
 * again, also when reading the books throws.
 */
#include "DayBook.h"

#include "ReportDrawing.h"
#include "ReportMethods.h"
#include "TrialBalanceWindow.h"
#include "VoucherRows.h"
#include "frmAccDisplay.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/SettingsStores.h"
#include "shell/frmInitialize.h"
#include "shell/helpers/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>

#include <functional>
#include <memory>

namespace tavrin::reports {

namespace col = DayBookColumn;

namespace {

// The C locale gives English month names whatever the user's locale, as in 05/Apr/2024.
QString captionDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd/MMM/yyyy"));
}

// The progress window while the day book is laid out and summarised, painted a few times a
// second however often it is told: painting each of a month's lines would take longer than
// laying them out. It cannot stop the work: half a day book is no day book.
class DayBookProgressWindow
{
public:
    DayBookProgressWindow() = default;
    ~DayBookProgressWindow()
    {
        // The progress window goes first, so that it cannot itself be the active window in the
        // check below. The earlier window is activated only if no other window of the application
        // has become active.
        m_window.reset();
        if (m_previous && !QApplication::activeWindow())
            QApplication::setActiveWindow(m_previous);
    }
    DayBookProgressWindow(const DayBookProgressWindow &) = delete;
    DayBookProgressWindow &operator=(const DayBookProgressWindow &) = delete;

    void start(int maximum, const QString &caption)
    {
        // The window is made on the first call and used again by later ones, so the summarising
        // pass continues in the same window with a new range.
        if (!m_window) {
            m_previous = QApplication::activeWindow();
            m_window = std::make_unique<shell::frmInitialize>(m_previous);
            m_window->blnNoClose = true;
            m_window->setAttribute(Qt::WA_ShowWithoutActivating);
            m_window->show();
        }
        m_window->prg->setRange(0, qMax(0, maximum));
        m_window->ShowProgress(caption, 0);
        m_sincePainted.start();
    }

    // caption is asked only when the window is painted.
    void advance(int value, bool last, const std::function<QString()> &caption)
    {
        // Does nothing before start has been called, as happens when no lines were read. Otherwise
        // it paints at most about twenty times a second, and the last step is painted however soon
        // it comes so that the bar ends full.
        if (!m_window || (!last && m_sincePainted.elapsed() < 50))
            return;
        m_sincePainted.restart();
        m_window->ShowProgress(caption(), qMin(value, m_window->prg->maximum()));
    }

private:
    std::unique_ptr<shell::frmInitialize> m_window;
    // Becomes null if that window is deleted in the meantime, and the destructor then leaves the
    // activation alone.
    QPointer<QWidget> m_previous;
    QElapsedTimer m_sincePainted;
};

// The window takes no input while the day book is drawn, and takes it again however the
// drawing ends.
class DisabledWhileDrawing
{
public:
    explicit DisabledWhileDrawing(QWidget &window) : m_window(&window) { window.setEnabled(false); }
    ~DisabledWhileDrawing()
    {
        if (m_window)
            m_window->setEnabled(true);
    }
    DisabledWhileDrawing(const DisabledWhileDrawing &) = delete;
    DisabledWhileDrawing &operator=(const DisabledWhileDrawing &) = delete;

private:
    // Guards against the window being destroyed while it is drawn; there is then nothing to
    // enable.
    QPointer<QWidget> m_window;
};

// Notes which rows need special treatment before the rows are moved into the grid, then applies it
// there. Grid row 0 is the heading, hence the row + 1. It only ever turns word wrap on, so the
// caller turns it off beforehand.
void drawRows(frmAccDisplay &window, ui::GridRows rows)
{
    ui::FlexGrid &grid = *window.msgDetails;
    QList<int> separators;
    QList<int> longNarrations;
    for (int row = 0; row < rows.count(); ++row) {
        if (rows.text(row, col::Date) == SeparatorText())
            separators.append(row + 1);
        if (rows.text(row, col::Narration).size() > NarrowNarrationLength)
            longNarrations.append(row + 1);
    }
    grid.setRowsFrom(1, std::move(rows));
    for (const int row : std::as_const(separators))
        window.DrawLineOnGrid(grid, row, 0);
    // A long narration is narrowed in its cell, in proportion to its length, and wraps.
    for (const int row : std::as_const(longNarrations)) {
        QFont font = grid.cellFont(row, col::Narration);
        const int length = int(grid.textMatrix(row, col::Narration).size());
        // A narration of 40 characters gets a stretch of 62; from 50 characters on the stretch
        // stays at 50, Qt's narrowest named width, and wrapping has to do the rest. The length is
        // above 25 here, so it is never zero.
        font.setStretch(qMax(int(QFont::UltraCondensed), 100 * NarrowNarrationLength / length));
        grid.setCellFont(row, col::Narration, font);
    }
    if (!longNarrations.isEmpty())
        grid.setWordWrap(true);
}

} // namespace

void FillDayBook(frmAccDisplay &window, const DayBookRequest &request)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    GetVchTypeFilter(window);
    window.ToolButton(frmAccDisplay::CostCentre)->setVisible(settings.CostCentreEnabled);
    window.ToolButton(frmAccDisplay::Detail)->setVisible(true);
    shell::AddRecentWindow(0, QStringLiteral("DayBook"));
    window.dtpFrom->setDate(request.from);
    window.dtpTo->setDate(request.to);
    // The same name under which registerDayBook registers the refresh.
    window.DisplayType = QStringLiteral("FillDayBook");
    // The caller's cost centres are the window's from here on, the opening's too.
    if (request.costCentres && !request.costCentres->isEmpty())
        window.SetCostCentreFilter(*request.costCentres);

    // Built after the caller's cost centres have been set, because it copies the filter the window
    // holds at this moment. The prefixes are on only when the stored setting is exactly 1.
    const DayBookQuery query{
        .from = request.from,
        .to = request.to,
        .costCentres = window.costCentreFilter(),
        .vchTypeIds = request.vchTypeIds,
        .detail = request.detail,
        .toByPrefixes = shell::AppSetting(QStringLiteral("BLNTOBYINDAYBOOK"), false).trimmed() == QLatin1String("1"),
        .finYearStart = settings.FinYearStart,
        .classes = {.receipt = window.ReceiptVchTypes,
                    .kind1 = window.Kind1VchTypes,
                    .opening = window.OpeningVchTypes,
                    .kind4 = window.Kind4VchTypes},
    };

    const shell::WaitCursor busy;
    ui::FlexGrid &grid = *window.msgDetails;
    DayBook book;
    {
        // Declared before the progress window and so destroyed after it: the progress window is
        // gone by the time the report window takes input again.
        const DisabledWhileDrawing disabled(window);
        DayBookProgressWindow progress;
        book = DayBookRows(
            shell::CompanyConnection(), query,
            {.started = [&](int lines) { progress.start(lines, QStringLiteral("Loading DayBook.....")); },
             .advanced =
                 [&](int done, int lines, const QDate &date) {
                     // The caption is built inside the inner function, so the steps that are not
                     // painted spend no time on formatting it.
                     progress.advance(done, done == lines, [&] {
                         return QStringLiteral("%1 / %2 Date %3")
                             .arg(done)
                             .arg(lines)
                             .arg(QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")));
                     });
                 }});

        window.setWindowTitle(request.voucherTypeNames + QStringLiteral(" Day Book from :") + captionDate(request.from)
                              + QStringLiteral("  To   ") + captionDate(request.to) + request.costCentreNames + u' '
                              + request.voucherTypeNames);
        grid.setRows(2);
        grid.setFixedRows(1);
        grid.setFormatString(DayBookFormat);
        // Set after the format, whose text splits into eleven fields at its bars; this holds the
        // grid to the ten columns the code uses.
        grid.setCols(col::Count);
        // Shares of the width, adding up to 1 in the detailed form. The zeros stand for the
        // voucher id and voucher type id columns, and for the running balance in the condensed
        // form.
        QList<double> widths{0.1, 0.3, 0.1, 0.1, 0.1, 0, 0.1, 0.1, request.detail ? 0.1 : 0, 0};
        window.MangeColumnWidth(true, widths);
        for (const int figure : {col::Debit, col::Credit, col::Balance})
            grid.setColAlignment(figure, Qt::AlignRight | Qt::AlignVCenter);
        grid.setWordWrap(false);
        const bool offered = OffersSummary(book.rows);
        // The summary is worked out from book.rows, so they are copied while the offer is open and
        // moved only when they are not needed again.
        drawRows(window, offered ? CopyRows(book.rows) : std::move(book.rows));

        if (offered
            && ui::MsgBox(QStringLiteral("Do you want to Summarise Duplicate Ledger"), ui::MsgQuestion | ui::MsgYesNo)
                == ui::MsgResult::Yes) {
            const int last = book.rows.count();
            progress.start(last, QString());
            ui::GridRows summarised = SummariseDuplicateLedgers(book.rows, [&](int row) {
                // The pass reports every row number in turn, so the step with row + 1 equal to the
                // count is the last and is painted for certain.
                progress.advance(row + 1, row + 1 == last, [&] { return QString::number(row + 1); });
            });
            grid.setWordWrap(false);
            // The merged grid has fewer rows, so the separator and the long narrations are looked
            // up afresh.
            drawRows(window, std::move(summarised));
            // A merged row's running balance is no longer the cash after it.
            widths[col::Balance] = 0;
            window.MangeColumnWidth(true, widths);
        }

        // Equal neighbouring cells of the first columns, such as a day's date, show once.
        grid.setMergeCells(ui::FlexGrid::MergeFree);
        // Stops at the voucher id: equal amounts in neighbouring rows must stay visible one by
        // one.
        for (int column = 0; column <= col::VoucherId; ++column)
            grid.setMergeCol(column, true);
        grid.setColAlignment(col::VchType, Qt::AlignLeft | Qt::AlignVCenter);
        window.FillStyletoFlexGrid(grid);
    }
    // Called once the guards are gone, since a disabled Qt widget cannot take the keyboard focus.
    FocusPeriod(window);
    window.RestoreColumnWidths();
}

void registerDayBook()
{
    // Every voucher type, the window's cost centres, detailed while Detail is pressed.
    registerRefresh(QStringLiteral("FillDayBook"), [](frmAccDisplay &window, const RefreshRequest &request) {
        // Fields left out keep their defaults: no voucher types means all of them, and no cost
        // centres leaves the window's own in force.
        FillDayBook(window, {.from = request.from, .to = request.to, .detail = request.detail});
    });
    // The explorer's day book: the dispatcher gives the working date for both ends.
    registerStatementMethod(QStringLiteral("FillDayBook"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                // Opens in the condensed form, where the running balance has no
                                // width.
                                FillDayBook(window, {.from = request.from, .to = request.to, .detail = false});
                            });
}

} // namespace tavrin::reports
