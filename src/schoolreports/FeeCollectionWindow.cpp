#include "FeeCollection.h"

#include "reports/frmAccDisplay.h"

#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QStringList>

namespace tavrin::schoolreports {

namespace {

using Button = reports::frmAccDisplay::Button;

QString mopCaption(const QString &mop)
{
    return QStringLiteral(" MOP: ") + mop;
}

void receiptLineReport(reports::frmAccDisplay &window, ReceiptLineForm form, const ReceiptLineCriteria &criteria)
{
    RunReport([&] {
        struct Shape
        {
            const char *key;
            const char *title;
            QList<double> widths;
        };
        const QList<double> common{0.04, 0.08, 0.1, 0.1, 0.15, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
        Shape shape{"FeesHeadwiseReceiptDetailed", "Fee Head Wise Fee Payment Detailed From : ", common};
        if (form == ReceiptLineForm::Summary) {
            shape = {"FeesHeadwiseReceiptSummary", "Fee Head Wise Fee Payment Summary From : ", common};
            shape.widths[8] = 0;
        } else if (form == ReceiptLineForm::StudentSummary) {
            shape = {"StudentwiseReceiptSummary", "Student Wise Fee Payment Summary From : ", common};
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
        DrawReport(window, {.rows = ReceiptLineRows(shell::CompanyConnection(), form, criteria),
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
        PaymentListCriteria chosen = criteria;
        chosen.dateType = ParseDateType(dateType);
        const QString column = DateColumnName(chosen.dateType);
        BeginReport(window,
                    {.key = {},
                     .caption = QStringLiteral("Course Wise Fee Payment From : ") + PeriodText(criteria.from, criteria.to)
                         + mopCaption(criteria.mop),
                     .from = criteria.from,
                     .to = criteria.to,
                     .hiddenButtons = {Button::DayBook},
                     .detailShown = true,
                     .format = QStringLiteral("<SlNo|<AdmissionNo|<StudentName|<VchNo|<") + column
                         + QStringLiteral("|<Course|<Fees Name|>Amount"),
                     .cols = 9,
                     .widths = {0.04, 0.08, 0.2, 0.08, 0.1, 0.08, 0.1, 0.1, 0}});
        DrawReport(window, {.rows = FeeHeadWisePaymentRows(shell::CompanyConnection(), chosen),
                            .trailer = Trailer::Totals,
                            .totalColumns = {7}});
    });
}

void CourseStudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                                  const QString &dateType)
{
    RunReport([&] {
        PaymentListCriteria chosen = criteria;
        chosen.dateType = ParseDateType(dateType);
        const QString column = DateColumnName(chosen.dateType);
        BeginReport(window,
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
                     .widths = {0.04, 0.08, 0.2, 0.08, 0.1, 0.08, 0.08, criteria.summary ? 0.1 : 0, 0.1, 0.1, 0.1,
                                0.1, 0}});
        DrawReport(window, {.rows = CourseStudentWisePaymentRows(shell::CompanyConnection(), chosen),
                            .trailer = Trailer::Sumup,
                            .totalColumns = {8, 9, 10, 11}});
    });
}

void ClassStudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                                 const QString &dateType, const QString &className, const QString &feesName)
{
    RunReport([&] {
        const QString column = DateColumnName(ParseDateType(dateType));
        const QString caption = criteria.classId > 0
            ? QStringLiteral("Class Wise Fee Payment Of Class : ") + className + QStringLiteral(", FeesHead : ")
                + feesName + QStringLiteral(" From : ") + PeriodText(criteria.from, criteria.to)
            : QStringLiteral("Course Wise Fee Payment Of Class : ") + className + QStringLiteral(" From : ")
                + PeriodText(criteria.from, criteria.to);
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
        DrawReport(window, {.rows = ClassStudentWisePaymentRows(shell::CompanyConnection(), criteria),
                            .trailer = Trailer::Totals,
                            .totalColumns = {9, 10, 11, 12}});
    });
}

void StudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria)
{
    RunReport([&] {
        db::Connection &company = shell::CompanyConnection();
        const QString caption = criteria.studentId == 0
            ? QStringLiteral("Course Wise Fee Payment From : ") + PeriodText(criteria.from, criteria.to)
                + mopCaption(criteria.mop)
            : QStringLiteral("Student Wise Fee Payment : ") + StudentFullName(company, criteria.studentId)
                + QStringLiteral(" From : ") + PeriodText(criteria.from, criteria.to) + mopCaption(criteria.mop);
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
        DrawReport(window, {.rows = StudentWisePaymentRows(company, criteria),
                            .trailer = Trailer::Totals,
                            .totalColumns = {8, 9, 10, 11}});
    });
}

void CourseCategoryFeeHeadWiseFeesPayment(reports::frmAccDisplay &window, const CategoryCollectionCriteria &criteria)
{
    RunReport([&] {
        BeginReport(window, {.key = {},
                             .caption = QStringLiteral("Fees Report On Section Wise From  ")
                                 + PeriodText(criteria.from, criteria.to),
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
        grid.setFixedRows(0);
        window.MangeColumnWidth(false, {600, 1500});

        const CategoryCollection collection = CategoryCollectionRows(shell::CompanyConnection(), criteria);
        // One column per fee head as the heads first appear, then "Total".
        const int firstHead = 2;
        const int totalCol = firstHead + int(collection.heads.size());
        grid.setCols(totalCol + 1);
        for (int i = 0; i < collection.heads.size(); ++i) {
            const int col = firstHead + i;
            grid.setTextMatrix(0, col, collection.heads.at(i).name);
            grid.setColData(col, collection.heads.at(i).feesId);
            grid.setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
            window.MangeColumnWidth(false, [&] {
                QList<double> widths(col + 1, -1);
                widths[col] = 1000;
                return widths;
            }());
        }
        grid.setTextMatrix(0, totalCol, QStringLiteral("Total"));
        grid.setColAlignment(totalCol, Qt::AlignRight | Qt::AlignVCenter);

        const int decimals = vouchertypes::amountDecimals();
        ui::GridRows rows(totalCol + 1);
        for (const CategoryCollection::Category &category : collection.categories) {
            const int row = rows.append();
            rows.setText(row, 0, QString::number(row + 1));
            rows.setText(row, 1, category.name);
            double total = 0;
            for (auto it = category.amounts.constBegin(); it != category.amounts.constEnd(); ++it) {
                rows.setText(row, firstHead + it.key(), QString::number(it.value()));
                total += it.value();
            }
            rows.setText(row, totalCol, QString::number(shell::roundAmount(total, decimals)));
        }
        if (rows.count() > 0) {
            grid.setRows(2);
            grid.setRowsFrom(1, std::move(rows));
        }
        QStringList columns;
        for (int col = totalCol; col >= firstHead; --col)
            columns << QString::number(col);
        window.SumupColsStr(1, columns.join(u','));
        grid.setFixedRows(1);
    });
}

} // namespace tavrin::schoolreports
