#pragma once

#include "VoucherTypeSettings.h"
#include "shell/PickLists.h"

#include <QList>

namespace tavrin::db {
class Connection;
}

// The staff (tblEmployee) as the account masters, the voucher types and the vouchers offer
// them. The staff window is a later part of the program; its lists live here, below every
// window that offers staff, so that each is read once.
namespace tavrin::vouchertypes::Employees {

// Which staff a list offers; only active staff, always.
struct StaffChoice
{
    enum class Who {
        // Those marked as sales staff: a ledger's, a voucher type's or a voucher's salesman.
        SalesStaff,
        // Everybody: the staff a voucher type may limit its vouchers to.
        Everyone,
    };
    Who who = Who::SalesStaff;
    // The voucher type's own staff, where it names them.
    IdLimit only;
};

// The staff of the choice by name: id EmpID, text Name. Throws DbError.
QList<shell::PickEntry> StaffList(db::Connection &company, const StaffChoice &choice = {});

// Every staff member, active or not, as the student windows name the one who handled a
// document or a certificate: id EmpID, text EmpCode-Name, by that text. Throws DbError.
QList<shell::PickEntry> StaffCodeList(db::Connection &company);

} // namespace tavrin::vouchertypes::Employees
