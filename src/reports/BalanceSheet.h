#pragma once

// The balance sheet as on a date, with the year's net profit and the closing stock.
namespace tavrin::reports {

// The report window's refresh keys and statement methods of these statements.
void registerBalanceSheet();

} // namespace tavrin::reports
