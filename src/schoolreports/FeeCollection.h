#pragma once

#include "SchoolReportFrame.h"

#include "platform/db/Connection.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::reports {
class frmAccDisplay;
}

// What the fee receipts collected in a period: the receipt lines by fee head, the payment lists
// of a class, a course or a student, the course categories by fee heads, and one student's
// receipts by fee group. Each report is a function that reads its rows from the company
// database (every value bound) and a report method that draws them into a report window.
namespace tavrin::schoolreports {

// ---- Receipt lines ------------------------------------------------------------------------

// How far the receipt lines are summed.
enum class ReceiptLineForm {
    // One line per receipt, fee head and due month.
    Detailed,
    // One line per receipt and fee head.
    Summary,
    // One line per student, fee head, class and semester over the period's receipts.
    StudentSummary,
};

struct ReceiptLineCriteria
{
    QDate from;
    QDate to;
    // Each id: 0 or less means all.
    qint64 feesId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    QString mop;
    // Lines chosen by their due month (a line without one by its fees date), not by the
    // receipt date.
    bool byDueMonth = false;
    // "<All>" (blanks around it allowed) means every period; any other text, an empty one too,
    // keeps the lines of that period.
    QString period = QStringLiteral("<All>");
};

// Columns of the receipt-line grid.
namespace ReceiptLineColumn {
enum : int {
    SlNo,
    VchNo,
    VchDate,
    AdmissionNo,
    StudentName,
    Class,
    Semester,
    FeesName,
    DueDate,
    Concession,
    FinePaid,
    Discount,
    Amount,
    Count
};
}

// The lines of valid receipts with a paid amount, an empty row after each.
ui::GridRows ReceiptLineRows(db::Connection &connection, ReceiptLineForm form, const ReceiptLineCriteria &criteria);

void FeesHeadwiseReceiptDetailed(reports::frmAccDisplay &window, const ReceiptLineCriteria &criteria);
void FeesHeadwiseReceiptSummary(reports::frmAccDisplay &window, const ReceiptLineCriteria &criteria);
void StudentwiseReceiptSummary(reports::frmAccDisplay &window, const ReceiptLineCriteria &criteria);

// ---- Payment lists --------------------------------------------------------------------------

struct PaymentListCriteria
{
    QDate from;
    QDate to;
    // 0 or less: all.
    qint64 classId = 0;
    qint64 semesterId = 0;
    qint64 courseId = 0;
    qint64 feesId = 0;
    // Below 1: every student.
    qint64 studentId = 0;
    // One line per receipt and fee head, else one per receipt.
    bool summary = false;
    DateType dateType = DateType::VchDate;
    // A division of the classes; blank means all.
    QString division;
    QList<qint64> costCentres;
    QString mop;
};

// The members of a class (of every class for none) with their receipts in the period on the
// chosen date, one line per receipt (or per receipt and fee head); a member without a receipt
// gets a line with empty receipt columns unless cost centres or a mode of payment are asked
// for. Columns: SlNo, AdmissionNo, StudentName, VchNo, date, Class, Fees Name, Amount.
ui::GridRows FeeHeadWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria);
// The receipts of a course's classes whose receipt date and chosen date both lie in the
// period. Columns: SlNo, AdmissionNo, StudentName, VchNo, date, Course, Division, Fees Name,
// Concession, Fine, Discount, Amount; an empty row only between records.
ui::GridRows CourseStudentWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria);
// The receipts of the members of a class by receipt date, each once, with the receipt's own
// class and semester. Columns: SlNo, AdmissionNo, StudentName, VchNo, VchDate, Class,
// Semester, Fees Name, DueDate, Concession, Fine, Discount, Amount.
ui::GridRows ClassStudentWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria);
// A student's receipts (every student's below 1) by receipt date, one line per receipt and
// fee head. Columns: SlNo, VchNo, VchDate, AdmissionNo, StudentName, Class, Semester, Fees
// Name, Fine, Concession, Discount, Amount.
ui::GridRows StudentWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria);

// The report methods take the date type as the selector's text; a blank or unknown one stops
// them with "Please select a datetype." before the grid is touched.
void FeeHeadWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                            const QString &dateType);
void CourseStudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                                  const QString &dateType);
// className and feesName only caption the report.
void ClassStudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria,
                                 const QString &dateType, const QString &className = {}, const QString &feesName = {});
void StudentWiseFeesPayment(reports::frmAccDisplay &window, const PaymentListCriteria &criteria);

// ---- Course categories by fee heads -------------------------------------------------------

struct CategoryCollectionCriteria
{
    QDate from;
    QDate to;
    // 0 or less: all course categories.
    qint64 categoryId = 0;
    QList<qint64> costCentres;
};

struct CategoryCollection
{
    struct Head
    {
        qint64 feesId = 0;
        QString name;
    };
    struct Category
    {
        qint64 id = 0;
        QString name;
        // By the index of the head in heads; a head not collected in the category is absent.
        QHash<int, double> amounts;
    };
    // In the order they first appear: categories by name, fee heads by name within each.
    QList<Head> heads;
    QList<Category> categories;
};

CategoryCollection CategoryCollectionRows(db::Connection &connection, const CategoryCollectionCriteria &criteria);

void CourseCategoryFeeHeadWiseFeesPayment(reports::frmAccDisplay &window, const CategoryCollectionCriteria &criteria);

// ---- One student's receipts by fee group -------------------------------------------------

struct FeeGroupCriteria
{
    QDate from;
    QDate to;
    // Below 1: every student.
    qint64 studentId = 0;
    QList<qint64> costCentres;
    QString mop;
};

struct FeeGroupReceipts
{
    // The student's class as at the to-date: the class with the latest start on or before it.
    struct Title
    {
        QString admissionNo;
        QString studentName;
        QString className;
    };
    struct Line
    {
        QString group;
        // A fee head of no group (NULL) stays in the group before it.
        bool noGroup = false;
        QString feesName;
        double amount = 0;
    };
    std::optional<Title> title;
    // By student, fee group (heads of no group first) and fee head name.
    QList<Line> lines;
};

FeeGroupReceipts FeeGroupReceiptRows(db::Connection &connection, const FeeGroupCriteria &criteria);

void StudentCategoryWiseFeesReceipt(reports::frmAccDisplay &window, const FeeGroupCriteria &criteria);

// ---- Helpers --------------------------------------------------------------------------------

// The student's full name as the captions show it; empty for no such student.
QString StudentFullName(db::Connection &connection, qint64 studentId);

} // namespace tavrin::schoolreports
