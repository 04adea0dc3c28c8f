#pragma once

#include "platform/db/Recordset.h"
#include "platform/print/ReportLayout.h"

#include <QString>
#include <QVariantList>

class QWidget;

namespace tavrin::db {
class Connection;
}
namespace tavrin::shell {
struct GlobalSettings;
}

// The fixed layout of fee receipts per student: the company header, the caller's heading, one
// line per receipt row and the total of the amounts.
namespace tavrin::schoolreports {

// The columns the rows must have.
namespace StudentReportField {
inline const QString FeesGroup = QStringLiteral("Feesgroup");
inline const QString StudentName = QStringLiteral("StudentName");
inline const QString TotalAmount = QStringLiteral("TotalAmount");
inline const QString AdmissionNo = QStringLiteral("AdmissionNo");
inline const QString Period = QStringLiteral("Period");
inline const QString DueDate = QStringLiteral("DueDate");
inline const QString VchDate = QStringLiteral("VchDate");
} // namespace StudentReportField

// The amounts, and their total, are shown so whatever the company's amount format.
inline const QString StudentReportAmountFormat = QStringLiteral("#,##0.00");

// The layout, set up with the company's header (ApplyReportSettings), without rows.
print::ReportLayout rptStudentReport(db::Connection &company, const shell::GlobalSettings &settings);

// The layout holding the rows under the heading.
print::ReportLayout StudentReportOf(db::Connection &company, const shell::GlobalSettings &settings,
                                    const db::Recordset &rows, const QString &heading);

// Reads the rows (the caller's query, its values bound) and shows them under the heading in the
// print preview, from which the user prints them. A failed read throws before anything shows.
void ShowStudentReport(db::Connection &company, const shell::GlobalSettings &settings, const QString &sql,
                       const QVariantList &binds, const QString &heading, QWidget *parent = nullptr);

} // namespace tavrin::schoolreports
