#pragma once

#include "bench/BenchHarness.h"

#include <vector>

namespace bench
{
// The cases every run measures, in order: "Init", "Everyday Chop", "Chaos",
// then each effect alone.
std::vector<CaseSetup> standardCases();

// The case the scaling runs use.
CaseSetup scalingCase();

// Registers every benchmark with Google Benchmark, in the order they run:
// the references first (the cases are reported against them), then the
// cases on each signal, the scaling runs and the memory figures. The signals
// must outlive the run.
void registerBenchmarks (const RunLength& run, const std::vector<const StereoSignal*>& signals);
} // namespace bench
