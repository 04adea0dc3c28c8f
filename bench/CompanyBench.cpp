// Making a company: what the company window and every test pay for a new company database,
// a copy of the model; and, once, what a first run pays to build the model itself.

#include "BenchDatabase.h"

#include "companydb/CompanyDatabases.h"
#include "companydb/SystemDatabase.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"

#include <benchmark/benchmark.h>

namespace tavrin::bench {

namespace {

const QString Model = QString::fromLatin1(companydb::ModelCatalog);

void dropCompanies(db::DatabaseServer &server)
{
    for (const char *catalog : {companydb::SystemCatalog, companydb::ModelCatalog, companydb::DemoCatalog}) {
        if (server.exists(QString::fromLatin1(catalog)))
            server.drop(QString::fromLatin1(catalog));
    }
}

void buildFirstRunDatabases(benchmark::State &state)
{
    db::DatabaseServer &server = BenchDatabase::current().server();
    for (auto _ : state) {
        state.PauseTiming();
        dropCompanies(server);
        state.ResumeTiming();
        companydb::createFirstRunDatabases(server, QDate::currentDate());
    }
}

void copyModelCompany(benchmark::State &state)
{
    db::DatabaseServer &server = BenchDatabase::current().server();
    if (!server.exists(Model))
        companydb::createFirstRunDatabases(server, QDate::currentDate());
    int made = 0;
    for (auto _ : state) {
        const QString catalog = QStringLiteral("BenchCompany%1").arg(++made);
        server.copy(Model, catalog);
        benchmark::DoNotOptimize(server.open(catalog));
        state.PauseTiming();
        server.drop(catalog);
        state.ResumeTiming();
    }
    dropCompanies(server); // leave the server as the run found it
}

} // namespace

void registerCompanyBenchmarks()
{
    benchmark::RegisterBenchmark("FirstRunDatabases", buildFirstRunDatabases)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MakeCompanyFromModel", copyModelCompany)->Iterations(10)->Unit(benchmark::kMillisecond);
}

} // namespace tavrin::bench
