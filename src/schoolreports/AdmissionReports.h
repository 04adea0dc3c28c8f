#pragma once

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

// The students admitted in a period, and the documents the office holds for its students: what
// each student handed in less what was given back, by document, number and remarks.
namespace tavrin::schoolreports {

struct AdmissionCriteria
{
    // Admitted in the period, both days included.
    QDate from;
    QDate to;
    // The course of admission; below 1 for every course.
    qint64 courseId = 0;
};

// Columns of the admission list: serial number, admission number, name, date of birth, father,
// mother, phone, local guardian, course, division, religion, caste, nationality, location.
namespace AdmissionColumn {
inline constexpr int Count = 14;
inline constexpr int Name = 2;
inline constexpr int Course = 8;
} // namespace AdmissionColumn

struct DocumentStockCriteria
{
    // One kind of document; 0 for every kind.
    qint64 documentId = 0;
    // Its name, for the caption.
    QString document;
    // The cost centres of the document lines; empty for all.
    QList<qint64> costCentres;
};

// Columns of the stock of every student: serial number, admission number, name, document,
// number, remarks, stock.
namespace DocumentStockColumn {
inline constexpr int Count = 7;
inline constexpr int Stock = 6;
} // namespace DocumentStockColumn

struct StudentDocumentCriteria
{
    qint64 studentId = 0;
    // The cost centres of the document lines; empty for all.
    QList<qint64> costCentres;
};

// Columns of one student's stock: serial number, document, number, remarks, stock.
namespace StudentDocumentColumn {
inline constexpr int Count = 5;
inline constexpr int Stock = 4;
} // namespace StudentDocumentColumn

// The active students admitted in the period to a course that exists, by name; numbered from
// 1, with the empty row after the last.
ui::GridRows AdmissionSummaryRows(db::Connection &connection, const AdmissionCriteria &criteria);

// A line per student, document, number and remarks: received less delivered, for the active
// students only, by student name, document and number. Each row keeps its student's id; no
// empty row follows the last.
ui::GridRows DocumentStockRows(db::Connection &connection, const DocumentStockCriteria &criteria);

// The same for one student, active or not, by number. Each row keeps its document's id.
ui::GridRows StudentDocumentStockRows(db::Connection &connection, const StudentDocumentCriteria &criteria);

// The report methods: each sets its window up, draws its rows and totals, and tells a failure.
// The heading starts the caption.
void AdmissionSummary(reports::frmAccDisplay &window, const AdmissionCriteria &criteria, const QString &heading);
// The two stock reports may be drawn before their window is shown.
void DocumentWiseStock(reports::frmAccDisplay &window, const DocumentStockCriteria &criteria);
void StudentWiseCertificateStock(reports::frmAccDisplay &window, const StudentDocumentCriteria &criteria);

} // namespace tavrin::schoolreports
