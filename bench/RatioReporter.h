#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>

namespace tavrin::bench {

// The usual console table, plus each comparison's two times as it saw them, so that each
// comparison can be summed up as one ratio at the end of the run, whether the run reported
// every repetition or only their aggregates.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run> &runs) override;
    // One line per comparison that ran without error.
    void printRatios(std::ostream &out, const std::string &engine) const;

private:
    struct Timing
    {
        double layerMs = 0; // summed over repetitions
        double rawMs = 0;
        int repetitions = 0;
    };
    std::map<std::string, Timing> m_repetitions;
    std::map<std::string, Timing> m_means; // from the "mean" aggregate
};

} // namespace tavrin::bench
