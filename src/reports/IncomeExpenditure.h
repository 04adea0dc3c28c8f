#pragma once

// The income and expenditure account: the groups of each nature, expenses on the left and incomes on the right, balanced by the excess of one over the other.
namespace tavrin::reports {

// The report window's refresh keys and statement methods of these statements.
void registerIncomeExpenditure();

} // namespace tavrin::reports
