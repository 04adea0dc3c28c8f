/*
 * Builds the staff lists in SQL: one narrowed step by step from a choice, the other taken over the
 * whole table.
 */
#include "Employees.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

namespace tavrin::vouchertypes::Employees {

namespace {

constexpr int Active = 1;
constexpr int SalesStaff = 1;

} // namespace

QList<shell::PickEntry> StaffList(db::Connection &company, const StaffChoice &choice)
{
    // A limit naming nobody must offer nobody; going on would build an IN list without
    // placeholders.
    if (choice.only.limits && choice.only.ids.isEmpty())
        return {};
    QString sql = QStringLiteral("SELECT EmpID, Name FROM tblEmployee WHERE Active = ?");
    QVariantList params{Active};
    if (choice.who == StaffChoice::Who::SalesStaff) {
        sql += QStringLiteral(" AND blnSalesstaff = ?");
        params.append(SalesStaff);
    }
    if (choice.only.limits) {
        // Each condition adds its values along with its question marks, so both stay in the same
        // order.
        sql += QStringLiteral(" AND EmpID IN (%1)").arg(db::placeholders(choice.only.ids.size()));
        params += choice.only.values();
    }
    return shell::PickEntries(company.query(sql + QStringLiteral(" ORDER BY Name, EmpID"), params));
}

QList<shell::PickEntry> StaffCodeList(db::Connection &company)
{
    // Without COALESCE a null code or name would make the whole joined text null.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT EmpID, COALESCE(EmpCode, '') || '-' || COALESCE(Name, '') AS CodeName "
                       "FROM tblEmployee ORDER BY CodeName, EmpID")));
}

} // namespace tavrin::vouchertypes::Employees
