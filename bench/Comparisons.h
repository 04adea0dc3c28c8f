#pragma once

namespace tavrin::bench {

// Each comparison is one benchmark that does the same work through our layer and the plain
// way (the bare Qt driver, the sqlite3 library, psql), the two taking turns. The report
// divides the one time by the other and sets it against the target, where there is one.
struct Comparison
{
    const char *label;
    const char *name;        // the benchmark's name
    double sqliteTarget = 0; // the highest layer/raw we accept; 0 for none
    double postgresTarget = 0;
};

inline constexpr Comparison InsertWithNextId{"insert rows numbered by NextId, 1000 a transaction", "InsertWithNextId",
                                             1.2, 1.2};
inline constexpr Comparison GroupedSum{"grouped sum over 1000000 rows", "GroupedSum"};
inline constexpr Comparison FirstRun{"first run (system, model and demo databases)", "FirstRun", 4, 2};
inline constexpr Comparison CompanyFromModel{"new company from the model", "MakeCompanyFromModel"};

inline constexpr Comparison SaveVoucher{"new 20-line accounts vouchers through the save module", "SaveVoucher20Lines"};

inline constexpr Comparison StockByInwardAverage{"stock valued by the inward average, 300000 movements",
                                                 "ValueStockInwardAverage"};
inline constexpr Comparison StockByLayers{"stock valued by its layers rebuilt first in, first out, 300000 movements",
                                          "ValueStockLayers"};

inline constexpr Comparison AllComparisons[] = {InsertWithNextId, GroupedSum,           FirstRun,     CompanyFromModel,
                                                SaveVoucher,      StockByInwardAverage, StockByLayers};

} // namespace tavrin::bench
