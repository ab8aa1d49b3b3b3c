#pragma once

namespace bench
{
// Registers the window's figures: one full repaint at scale 1 and 2, one frame
// of the slice strip, and the message thread's share of a core over
// windowSeconds of an open window while audio plays.
void registerEditorBenchmarks (double windowSeconds);
} // namespace bench
