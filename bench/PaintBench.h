#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The cost of the toolkit's painting: one large knob and the whole picture
// sheet, at scales 1 and 2, with the knob-body cache warm and cold, each timed
// in turn with references of the same size in the same loop (the same area
// filled with one colour; for the knob also a plain juce::Path ellipse of its
// size), so that their ratios hold on a busy machine.
namespace bench
{
struct PaintResult
{
    std::string subject; // "large knob" or "sheet"
    int scale = 1;
    bool warm = true;
    int pixels = 0; // width of the painted square or sheet, in pixels
    int height = 0;
    double medianNs = 0.0;
    double fillNs = 0.0; // the same area filled
    double ellipseNs = 0.0; // a path ellipse of the knob's size; 0 for the sheet
    uint64_t allocations = 0; // of one paint, as counted on its thread
    uint64_t bytes = 0;
};

std::vector<PaintResult>& paintResults();

// Registers the painting benchmarks ("paint/..."): the knob at both scales
// warm and cold, then the sheet likewise.
void registerPaintBenchmarks();

// The painting table of the summary; nothing when no painting was measured.
void printPaintSummary (std::FILE* out);
} // namespace bench
