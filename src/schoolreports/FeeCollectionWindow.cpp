/*
 * Draws fee collection reports into a report window's grid. Every report method does its work in a
 * lambda given to RunReport: BeginReport sets the caption, headings and widths, and the row
 * function then reads the lines from the company connection. Most hand those rows to DrawReport
 * with the positions of the columns to total, so headings, widths, total positions and the row
 * function's columns must keep one order. The category report and the fee group report instead
 * fill msgDetails themselves, because their columns or row blocks depend on the data read. The
 * three receipt-line reports share one helper.
 */
#include "FeeCollection.h"

#include "reports/frmAccDisplay.h"

#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QLocale>
#include <QStringList>

namespace tavrin::schoolreports {

namespace {

using Button = reports::frmAccDisplay::Button;

// The label is added even when no mode of payment is chosen; the caption then ends in the bare "
// MOP: ".
QString mopCaption(const QString &mop)
{
    return QStringLiteral(" MOP: ") + mop;
}

// Common body of the three receipt-line reports. The form picks the key, title and widths here and
// is passed on to ReceiptLineRows, which sums to that level. All forms keep the same 13 columns,
// so the ReceiptLineColumn positions hold for each of them.
void receiptLineReport(reports::frmAccDisplay &window, ReceiptLineForm form, const ReceiptLineCriteria &criteria)
{
    RunReport([&] {
        struct Shape
        {
            // Both texts are read with fromLatin1 below, so a character outside Latin-1 would come
            // out garbled.
            const char *key;
            const char *title;
            QList<double> widths;
        };
        // One width for each ReceiptLineColumn entry, in that order. A new column needs an entry
        // here, in the format text and in the enum, and the bare indices set to 0 below must be
        // checked again.
        const QList<double> common{0.04, 0.08, 0.1, 0.1, 0.15, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
        Shape shape{"FeesHeadwiseReceiptDetailed", "Fee Head Wise Fee Payment Detailed From : ", common};
        if (form == ReceiptLineForm::Summary) {
            shape = {"FeesHeadwiseReceiptSummary", "Fee Head Wise Fee Payment Summary From : ", common};
            // Index 8 is DueDate. A summary line joins all due months of a fee head on a receipt,
            // so it has no single month to show.
            shape.widths[8] = 0;
        } else if (form == ReceiptLineForm::StudentSummary) {
            shape = {"StudentwiseReceiptSummary", "Student Wise Fee Payment Summary From : ", common};
            // Indices 1, 2 and 8 are VchNo, VchDate and DueDate. A line here spans several
            // receipts of a student, so none of the three has one value.
            shape.widths[1] = shape.widths[2] = shape.widths[8] = 0;
        }
        BeginReport(window,
                    {.key = QString::fromLatin1(shape.key),
                     .caption = QString::fromLatin1(shape.title) + PeriodText(criteria.from, criteria.to)
                         + mopCaption(criteria.mop),
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {Button::DayBook, Button::Detail},
                     .detailShown = false,
                     .format = QStringLiteral("<SlNo|<VchNo|<VchDate|<AdmissionNo|<StudentName|<Class|<Semester|"
                                              "<Fees Name|<DueDate|>Concession|>FinePaid|>Discount|>Amount"),
                     .cols = ReceiptLineColumn::Count,
                     .widths = shape.widths});
        DrawReport(window,
                   {.rows = ReceiptLineRows(shell::CompanyConnection(), form, criteria),
                    .trailer = Trailer::Totals,
                    .totalColumns = {ReceiptLineColumn::Concession, ReceiptLineColumn::FinePaid,
                                     ReceiptLineColumn::Discount, ReceiptLineColumn::Amount}});
    });
}

} // namespace

void FeesHeadwiseReceiptDetailed(reports::frmAccDisplay &window, const ReceiptLineCriteria &criteria)
{
    receiptLineReport(window, ReceiptLineForm::Detailed, criteria);
}

void FeesHeadwiseReceiptSummary(reports::frmAccDisplay &window, const ReceiptLineCriteria &criteria)
{
    receiptLineReport(window, ReceiptLineForm::Summary, criteria);
}

void StudentwiseReceiptSummary(reports::frmAccDisplay &window, const ReceiptLineCriteria &criteria)
{
    receiptLineReport(window, ReceiptLineForm::StudentSummary, criteria);
}

void FeeHeadWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                            const QString &dateType)
{
    RunReport([&] {
        // The criteria are copied because the date type is replaced by the one parsed from the
        // selector's text; whatever criteria.dateType held is ignored.
        PaymentListCriteria chosen = criteria;
        // Parsed ahead of BeginReport so that an unusable date type ends the report while the grid
        // still holds its former content.
        chosen.dateType = ParseDateType(dateType);
        const QString column = DateColumnName(chosen.dateType);
        // The heading of column 4 follows the date type. There are eight headings for nine
        // columns; the ninth has no heading and width 0. Column 7, totalled below, is Amount.
        BeginReport(window,
                    {.key = {},
                     .caption = QStringLiteral("Course Wise Fee Payment From : ")
                         + PeriodText(criteria.from, criteria.to) + mopCaption(criteria.mop),
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {Button::DayBook},
                     .detailShown = true,
                     .format = QStringLiteral("<SlNo|<AdmissionNo|<StudentName|<VchNo|<") + column
                         + QStringLiteral("|<Course|<Fees Name|>Amount"),
                     .cols = 9,
                     .widths = {0.04, 0.08, 0.2, 0.08, 0.1, 0.08, 0.1, 0.1, 0}});
        DrawReport(window,
                   {.rows = FeeHeadWisePaymentRows(shell::CompanyConnection(), chosen),
                    .trailer = Trailer::Totals,
                    .totalColumns = {7}});
    });
}

void CourseStudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                                  const QString &dateType)
{
    RunReport([&] {
        PaymentListCriteria chosen = criteria;
        // As in FeeHeadWiseFeesPayment, this has to come before BeginReport, and only the copy
        // carries the parsed type to the row function.
        chosen.dateType = ParseDateType(dateType);
        const QString column = DateColumnName(chosen.dateType);
        // Twelve headings stand over 13 columns, the last one without heading and with width 0.
        // Fees Name, column 7, has a width only when there is one line per fee head; it stays in
        // the layout either way, so the totals remain at columns 8 to 11.
        BeginReport(
            window,
            {.key = {},
             .caption = QStringLiteral("Course Wise Fee Payment From : ") + PeriodText(criteria.from, criteria.to)
                 + mopCaption(criteria.mop),
             .from = criteria.from,
             .to = criteria.to,
             .hiddenButtons = {Button::DayBook},
             .detailShown = true,
             .format = QStringLiteral("<SlNo|<AdmissionNo|<StudentName|<VchNo|<") + column
                 + QStringLiteral("|<Course|<Division|<Fees Name|>Concession|>Fine|>Discount|>Amount"),
             .cols = 13,
             .widths = {0.04, 0.08, 0.2, 0.08, 0.1, 0.08, 0.08, criteria.summary ? 0.1 : 0, 0.1, 0.1, 0.1, 0.1, 0}});
        DrawReport(window,
                   {.rows = CourseStudentWisePaymentRows(shell::CompanyConnection(), chosen),
                    .trailer = Trailer::Sumup,
                    .totalColumns = {8, 9, 10, 11}});
    });
}

void ClassStudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                                 const QString &dateType, const QString &className, const QString &feesName)
{
    RunReport([&] {
        const QString column = DateColumnName(ParseDateType(dateType));
        // Only the caption of a chosen class names the fee head. Both texts come from the caller
        // and are not checked against the ids in the criteria.
        const QString caption = criteria.classId > 0
            ? QStringLiteral("Class Wise Fee Payment Of Class : ") + className + QStringLiteral(", FeesHead : ")
                + feesName + QStringLiteral(" From : ") + PeriodText(criteria.from, criteria.to)
            : QStringLiteral("Course Wise Fee Payment Of Class : ") + className + QStringLiteral(" From : ")
                + PeriodText(criteria.from, criteria.to);
        // Shared by Fees Name and DueDate, which have a width only when the lines are split by fee
        // head. With one line per receipt both get 0 but keep their places, so the totals stay at
        // columns 9 to 12.
        const double byHead = criteria.summary ? 0.1 : 0;
        BeginReport(window,
                    {.key = QStringLiteral("ClassStudentWiseFeesPayment"),
                     .caption = caption,
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {Button::DayBook},
                     .detailShown = true,
                     .format = QStringLiteral("<SlNo|<AdmissionNo|<StudentName|<VchNo|<") + column
                         + QStringLiteral("|<Class|<Semester|<Fees Name|<DueDate|>Concession|>Fine|>Discount|>Amount"),
                     .cols = 13,
                     .widths = {0.04, 0.08, 0.2, 0.08, 0.1, 0.08, 0.08, byHead, byHead, 0.1, 0.1, 0.1, 0.1}});
        DrawReport(window,
                   {.rows = ClassStudentWisePaymentRows(shell::CompanyConnection(), criteria),
                    .trailer = Trailer::Totals,
                    .totalColumns = {9, 10, 11, 12}});
    });
}

void StudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria)
{
    RunReport([&] {
        // The same connection serves the name lookup for the caption and, later, the rows.
        db::Connection &company = shell::CompanyConnection();
        const QString caption = criteria.studentId == 0
            ? QStringLiteral("Course Wise Fee Payment From : ") + PeriodText(criteria.from, criteria.to)
                + mopCaption(criteria.mop)
            : QStringLiteral("Student Wise Fee Payment : ") + StudentFullName(company, criteria.studentId)
                + QStringLiteral(" From : ") + PeriodText(criteria.from, criteria.to) + mopCaption(criteria.mop);
        // Fine stands before Concession here, the reverse of the other payment lists. The headings
        // must follow the order in which StudentWisePaymentRows fills its columns; the totals at 8
        // to 11 cover all four amounts.
        BeginReport(window,
                    {.key = QStringLiteral("StudentWiseFeesPayment"),
                     .caption = caption,
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {Button::DayBook, Button::Detail},
                     .detailShown = false,
                     .format = QStringLiteral("<SlNo|<VchNo|<VchDate|<AdmissionNo|<StudentName|<Course|<Semester|"
                                              "<Fees Name|>Fine|>Concession|>Discount|>Amount"),
                     .cols = 13,
                     .widths = {0.04, 0.08, 0.1, 0.1, 0.15, 0.1, 0.08, 0, 0.1, 0.1, 0.1, 0.1, 0.1}});
        DrawReport(window,
                   {.rows = StudentWisePaymentRows(company, criteria),
                    .trailer = Trailer::Totals,
                    .totalColumns = {8, 9, 10, 11}});
    });
}

// A cross table with one row per course category and one column per fee head. The heads are known
// only after the query, so BeginReport sets up just the two leading headings and the rest of the
// grid is shaped here.
void CourseCategoryFeeHeadWiseFeesPayment(reports::frmAccDisplay &window, const CategoryCollectionCriteria &criteria)
{
    RunReport([&] {
        BeginReport(
            window,
            {.key = {},
             .caption = QStringLiteral("Fees Report On Section Wise From  ") + PeriodText(criteria.from, criteria.to),
             .from = criteria.from,
             .to = criteria.to,
             .hiddenButtons = {Button::DayBook},
             .detailShown = true,
             .format = QStringLiteral("<SlNo|<CourseCategory"),
             .cols = 3,
             .widths = {}});
        ui::FlexGrid &grid = *window.msgDetails;
        // The categories' rows follow the heading, no empty row of the set-up.
        grid.setRows(1);
        // The heading is the only row at this point, so no row is fixed while the grid is rebuilt;
        // row 0 is fixed again as the last step.
        grid.setFixedRows(0);

        const CategoryCollection collection = CategoryCollectionRows(shell::CompanyConnection(), criteria);
        // One column per fee head as the heads first appear, then "Total".
        const int firstHead = 2;
        // With three fee heads the heads take columns 2, 3 and 4, Total is column 5 and the grid
        // has 6 columns. With none, Total is column 2.
        const int totalCol = firstHead + int(collection.heads.size());
        grid.setCols(totalCol + 1);
        // In twips; the "Total" column keeps the grid's own width.
        QList<double> widths(totalCol, 1000);
        widths[0] = 600;
        widths[1] = 1500;
        for (int i = 0; i < collection.heads.size(); ++i) {
            const int col = firstHead + i;
            grid.setTextMatrix(0, col, collection.heads.at(i).name);
            // Keeps the fee head's id with its column, as the heading shows only the name.
            grid.setColData(col, collection.heads.at(i).feesId);
            grid.setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        }
        window.MangeColumnWidth(false, widths);
        grid.setTextMatrix(0, totalCol, QStringLiteral("Total"));
        grid.setColAlignment(totalCol, Qt::AlignRight | Qt::AlignVCenter);

        const int decimals = vouchertypes::amountDecimals();
        ui::GridRows rows(totalCol + 1);
        for (const CategoryCollection::Category &category : collection.categories) {
            const int row = rows.append();
            rows.setText(row, 0, QString::number(row + 1));
            rows.setText(row, 1, category.name);
            double total = 0;
            // The hash has no fixed order, which does no harm because the key, not the loop
            // position, gives the column: head index 1 goes to column 3. A head not collected in
            // the category leaves its cell empty.
            for (auto it = category.amounts.constBegin(); it != category.amounts.constEnd(); ++it) {
                rows.setText(row, firstHead + it.key(), QString::number(it.value()));
                total += it.value();
            }
            // The total is rounded once, after adding the unrounded amounts, so rounding
            // differences do not pile up.
            rows.setText(row, totalCol, QString::number(shell::roundAmount(total, decimals)));
        }
        // Row 1 must exist before the rows are laid in from there. Without categories the grid
        // keeps only its heading row at this step. The count is read before the rows are moved
        // away.
        if (rows.count() > 0) {
            grid.setRows(2);
            grid.setRowsFrom(1, std::move(rows));
        }
        QStringList columns;
        // Lists the columns from Total down to the first head, for example "5,4,3,2" for three
        // heads.
        for (int col = totalCol; col >= firstHead; --col)
            columns << QString::number(col);
        // Summing starts at row 1, the first category, so the heading row stays out of it.
        window.SumupColsStr(1, columns.join(u','));
        grid.setFixedRows(1);
    });
}

// Lists fee heads under bold group headings, with a sum per group and a grand total. Throughout
// the loop the grid's last row is the free one to be written next, and each write adds a new free
// row behind it.
void StudentCategoryWiseFeesReceipt(reports::frmAccDisplay &window, const FeeGroupCriteria &criteria)
{
    RunReport([&] {
        db::Connection &company = shell::CompanyConnection();
        const QString period = PeriodText(criteria.from, criteria.to);
        const QString caption = criteria.studentId == 0
            ? QStringLiteral("Category Wise Fee Payment From : ") + period + mopCaption(criteria.mop)
            : QStringLiteral("Student Category Wise Fee Payment : ") + StudentFullName(company, criteria.studentId)
                + QStringLiteral(" From : ") + period;
        BeginReport(window,
                    {.key = {},
                     .caption = caption,
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {Button::DayBook, Button::Detail},
                     .detailShown = false,
                     .format = QStringLiteral("<SlNo|<Fees Name|>Amount"),
                     .cols = 4,
                     .widths = {0.04, 0.2, 0.1, 0}});
        ui::FlexGrid &grid = *window.msgDetails;
        // Rows 1 to 3 hold the title block, row 4 stays empty, the lines start in row 5.
        grid.setRows(6);
        const FeeGroupReceipts receipts = FeeGroupReceiptRows(company, criteria);
        // Without a title rows 1 to 3 stay empty, and the lines still start in row 5.
        if (receipts.title) {
            const QLocale english = QLocale::c();
            // The C locale keeps the month names English whatever the user's settings: a date in
            // April 2024 gives "Apr/2024".
            const auto month = [&](const QDate &date) {
                return english.monthName(date.month(), QLocale::ShortFormat) + u'/' + QString::number(date.year());
            };
            const QStringList texts{QStringLiteral("Fee Details for Admission No.") + receipts.title->admissionNo,
                                    QStringLiteral("Period of report: ") + month(criteria.from) + QStringLiteral(" to ")
                                        + month(criteria.to),
                                    QStringLiteral("Name of Student: ") + receipts.title->studentName
                                        + QStringLiteral(". Class: ") + receipts.title->className};
            grid.setMergeCells(ui::FlexGrid::MergeFree);
            for (int i = 0; i < texts.size(); ++i) {
                // The same text goes into all three columns beside SlNo because a merged row joins
                // neighbouring cells of equal text; with different texts the title would not span
                // the row.
                for (int col = 1; col <= 3; ++col)
                    grid.setTextMatrix(i + 1, col, texts.at(i));
                grid.setMergeRow(i + 1, true);
            }
            window.setWindowTitle(texts.join(u'\r'));
        }

        const QString mask = vouchertypes::companyAmountMask();
        const int decimals = vouchertypes::amountDecimals();
        // Fills a cell twice: the text formatted by the company's mask for display, and the
        // rounded number as the cell's value.
        const auto writeAmount = [&](int row, int col, double amount) {
            grid.setTextMatrix(row, col, shell::formatWithMask(amount, mask));
            grid.setValueMatrix(row, col, shell::roundAmount(amount, decimals));
        };
        QString group;
        // Stays at -1 until a group opens. Heads of no group that come first are therefore in no
        // group sum, though they do count in the grand total.
        int groupStart = -1;
        int serial = 0;
        double total = 0;
        for (const FeeGroupReceipts::Line &line : receipts.lines) {
            // A head of no group stays in the group before it.
            if (!line.noGroup && line.group != group) {
                // Sums the group just ended, from its first line. This must happen before the new
                // heading is written, or the heading would fall inside the summed rows.
                if (groupStart > 0)
                    window.SumupCols(groupStart, {2});
                group = line.group;
                // Read after SumupCols, since the last row may have moved by then.
                const int last = grid.rows() - 1;
                grid.setTextMatrix(last, 1, group);
                grid.setCellFontBold(last, 1, true);
                grid.setRows(grid.rows() + 1);
                // The first line below the heading. With the first group's heading in row 5 this
                // is 6, and two fee heads then fill rows 6 and 7.
                groupStart = grid.rows() - 1;
            }
            const int last = grid.rows() - 1;
            // The numbering runs on across the groups.
            grid.setTextMatrix(last, 0, QString::number(++serial));
            grid.setTextMatrix(last, 1, line.feesName);
            writeAmount(last, 2, line.amount);
            // Kept apart from the grid, so the group sums written there are not counted again in
            // the grand total.
            total += line.amount;
            grid.setRows(grid.rows() + 1);
        }
        // No further line follows to close the last group, so it is summed here.
        if (groupStart > 0)
            window.SumupCols(groupStart, {2});
        // The report's own trailer with the grand total.
        grid.setRows(grid.rows() + 1);
        // The trailer is drawn even when there are no lines; the total is then 0.
        window.DrawLineOnGrid(grid, grid.rows() - 1, 0);
        grid.setRows(grid.rows() + 1);
        grid.setTextMatrix(grid.rows() - 1, 0, QStringLiteral("Total : "));
        writeAmount(grid.rows() - 1, 2, shell::roundAmount(total, decimals));
        grid.setRows(grid.rows() + 1);
        window.DrawLineOnGrid(grid, grid.rows() - 1, 0);
        // Leaves an empty row below the closing line.
        grid.setRows(grid.rows() + 1);
    });
}

} // namespace tavrin::schoolreports
