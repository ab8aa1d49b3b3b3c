#pragma once

// The slice export as the slice strip's drag runs it on the message thread:
// the longest possible slice (half the ring) copied out of the capture ring
// and written as a WAV file, at 48 and 96 kHz, against a plain copy of the
// same number of samples timed in the same run.
namespace bench
{
void registerExportBenchmarks();
} // namespace bench
