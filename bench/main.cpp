// tavrin_bench: our database layer against the same work done the plain way (the bare Qt
// driver; the sqlite3 library or psql loading a dump), on SQLite, or on the PostgreSQL server
// named by TAVRIN_TEST_PG (password in TAVRIN_TEST_PG_PASSWORD). The two sides of each
// comparison take turns within one benchmark; the lines under the table give each ratio and
// its target, also when only aggregates are reported.
// Takes the usual Google Benchmark options (--benchmark_filter=..., --benchmark_repetitions=...,
// --benchmark_report_aggregates_only=true).
// The table always goes to the console, since the ratios are printed under it; for JSON or CSV
// add --benchmark_out=<file> --benchmark_out_format=json|csv.

#include "BenchDatabase.h"
#include "RatioReporter.h"

#include "platform/db/DbError.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include <unistd.h>

namespace tavrin::bench {
void registerInsertBenchmarks();
void registerGroupedSumBenchmarks();
void registerCompanyBenchmarks();
} // namespace tavrin::bench

namespace {

// The library picks colours from --benchmark_color only for a reporter it makes itself; ours
// has to read the option before the library takes it out of argv.
benchmark::ConsoleReporter::OutputOptions consoleOptions(int argc, char **argv)
{
    std::string_view color = "auto";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        constexpr std::string_view option = "--benchmark_color=";
        if (arg.substr(0, option.size()) == option)
            color = arg.substr(option.size());
        constexpr std::string_view format = "--benchmark_format=";
        if (arg.substr(0, format.size()) == format && arg.substr(format.size()) != "console")
            std::cerr << "tavrin_bench: the table goes to the console; write JSON or CSV with "
                         "--benchmark_out=<file> --benchmark_out_format=json|csv\n";
    }
    bool colored = false;
    if (color == "auto") {
        const char *term = std::getenv("TERM");
        colored = isatty(STDOUT_FILENO) && term && std::strcmp(term, "dumb") != 0;
    } else {
        colored = color == "true" || color == "yes" || color == "1";
    }
    return colored ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace tavrin;
    const auto options = consoleOptions(argc, argv);
    // Google Benchmark takes its own options out first, so Qt never sees them.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Some comparisons fill the windows' grid: widgets need an application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    try {
        bench::BenchDatabase database;
        const std::string engine = database.engineName().toStdString();
        benchmark::AddCustomContext("engine", engine);
        bench::registerInsertBenchmarks();
        bench::registerGroupedSumBenchmarks();
        bench::registerCompanyBenchmarks();

        bench::RatioReporter reporter(options);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::cout << '\n';
        reporter.printRatios(std::cout, engine);
    } catch (const db::DbError &error) {
        std::cerr << "tavrin_bench: " << qPrintable(error.message()) << '\n';
        benchmark::Shutdown();
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
