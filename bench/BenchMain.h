// The entry of the benchmark programs: the benchmarks the command line selects, run on engine and
// game services of the program's own (BENCHMARK_MAIN with them), with the program's reporter or
// the console's.
#pragma once

#include <benchmark/benchmark.h>

#include "app/GameServices.h"
#include "engine/director/Director.h"
#include "engine/services/EngineServices.h"

namespace gxbench {

// Runs the selected benchmarks; 1 for an argument that neither the library nor the program takes.
// The services go in their order: the scenes a benchmark left first, as their nodes use the
// game's objects while going; then the game's objects; then the engine's.
inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    gx::EngineServices engine;
    GameServices game;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    gx::Director::getInstance()->reset();
    return 0;
}

}  // namespace gxbench
