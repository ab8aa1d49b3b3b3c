#pragma once

#include "bench/BenchHarness.h"

#include <cstdio>

namespace bench
{
// Prints the figures of the run as markdown tables, ending with the targets
// and whether each is met. Returns true when every target that was measured
// is met.
bool printSummary (std::FILE* out, const RunLength& run, bool realtimePriority);
} // namespace bench
