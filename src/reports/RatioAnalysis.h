#pragma once

// The ratio analysis: the accounting ratios of a period, from the profit and loss account's figures and the books.
namespace tavrin::reports {

// The report window's refresh keys and statement methods of these statements.
void registerRatioAnalysis();

} // namespace tavrin::reports
