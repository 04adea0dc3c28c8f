#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>

namespace tavrin::bench {

// The usual console table, plus the times it saw, so that each comparison can be summed up
// as one ratio at the end of the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run> &runs) override;
    // One line per comparison whose two sides both ran without error.
    void printRatios(std::ostream &out, const std::string &engine) const;

private:
    struct Timing
    {
        double milliseconds = 0; // summed over repetitions
        int repetitions = 0;
    };
    std::map<std::string, Timing> m_timings;
};

} // namespace tavrin::bench
