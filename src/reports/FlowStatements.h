#pragma once

// The receipts and payments account and the cash and fund flow statements: what came in and went out through cash and bank.
namespace tavrin::reports {

// The report window's refresh keys and statement methods of these statements.
void registerFlowStatements();

} // namespace tavrin::reports
