#include "PaintBench.h"

#include "AllocationCounter.h"
#include "ToolkitSheet.h"
#include "knob/KnobBody.h"
#include "knob/KnobPainter.h"
#include "theme/Palette.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace bench
{
namespace
{
using PaintClock = std::chrono::steady_clock;

int64_t timeOf (const std::function<void()>& paint)
{
    const auto start = PaintClock::now();
    paint();
    return std::chrono::duration_cast<std::chrono::nanoseconds> (PaintClock::now() - start).count();
}

double median (std::vector<int64_t> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? (double) values[middle] : 0.5 * (double) (values[middle - 1] + values[middle]);
}

// What one paint takes from the heap, on this thread.
ondrel::test::AllocationTally tallyOf (const std::function<void()>& paint)
{
    ondrel::test::AllocationWindow window;
    paint();
    return window.finish();
}

// Each iteration: the references, then (after the cache is emptied, for a
// cold run) the subject, each timed alone; the figures are the medians.
struct Timings
{
    std::vector<int64_t> subject, fill, ellipse;
};

void finish (benchmark::State& state, PaintResult result, const Timings& timings,
             const ondrel::test::AllocationTally& tally)
{
    result.medianNs = median (timings.subject);
    result.fillNs = median (timings.fill);
    result.ellipseNs = median (timings.ellipse);
    result.allocations = tally.allocations();
    result.bytes = tally.bytes();

    state.counters["us"] = result.medianNs / 1000.0;
    if (result.fillNs > 0.0)
        state.counters["x_fill"] = result.medianNs / result.fillNs;
    if (result.ellipseNs > 0.0)
        state.counters["x_ellipse"] = result.medianNs / result.ellipseNs;
    state.counters["allocs"] = (double) result.allocations;
    state.counters["bytes"] = (double) result.bytes;
    paintResults().push_back (result);
}

// A large knob at its natural size (60 design pixels) at scale k, painted as
// the look-and-feel paints it: drawKnob into a context that scales by k.
void runKnob (benchmark::State& state, int k, bool warm)
{
    constexpr float side = 60.0f;
    const auto pixels = juce::roundToInt ((side + 4.0f) * (float) k);
    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) k));
    const juce::Rectangle<float> bounds (2.0f, 2.0f, side, side);

    qv::KnobState st;
    st.position = 0.62f;
    st.startAngle = -2.4f;
    st.endAngle = 2.4f;
    st.defaultPosition = 0.5f;
    st.varyRange = 0.15f;
    st.varyLive = 0.4f;

    auto& cache = qv::sharedKnobBodyCache();
    const auto knob = [&] { qv::drawKnob (g, bounds, st, qv::KnobRole::large); };
    const auto fill = [&]
    {
        g.setColour (qv::theme::panelTop);
        g.fillRect (bounds);
    };
    const auto ellipse = [&]
    {
        juce::Path path;
        path.addEllipse (bounds);
        g.setColour (qv::theme::knobTrack);
        g.fillPath (path);
    };

    cache.clear();
    knob();
    Timings timings;
    for (auto _ : state)
    {
        timings.fill.push_back (timeOf (fill));
        timings.ellipse.push_back (timeOf (ellipse));
        if (! warm)
            cache.clear();
        const auto ns = timeOf (knob);
        timings.subject.push_back (ns);
        state.SetIterationTime ((double) ns * 1.0e-9);
    }

    if (! warm)
        cache.clear();
    const auto tally = tallyOf (knob);

    PaintResult result;
    result.subject = "large knob";
    result.scale = k;
    result.warm = warm;
    result.pixels = result.height = juce::roundToInt (side * (float) k);
    finish (state, result, timings, tally);
}

// The whole sheet at scale k into an image made beforehand; the reference
// fills an image of the same size.
void runSheet (benchmark::State& state, int k, bool warm)
{
    auto& cache = qv::sharedKnobBodyCache();
    const auto size = sheet::sheetBounds ((float) k);
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Image plain (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    const auto sheetPaint = [&] { benchmark::DoNotOptimize (sheet::paintSheetInto (image, (float) k).size()); };
    const auto fill = [&]
    {
        juce::Graphics g (plain);
        g.fillAll (qv::theme::windowBackground);
        benchmark::DoNotOptimize (plain.getPixelData());
    };

    sheetPaint();
    Timings timings;
    for (auto _ : state)
    {
        timings.fill.push_back (timeOf (fill));
        if (! warm)
            cache.clear();
        const auto ns = timeOf (sheetPaint);
        timings.subject.push_back (ns);
        state.SetIterationTime ((double) ns * 1.0e-9);
    }

    if (! warm)
        cache.clear();
    const auto tally = tallyOf (sheetPaint);

    PaintResult result;
    result.subject = "sheet";
    result.scale = k;
    result.warm = warm;
    result.pixels = size.getWidth();
    result.height = size.getHeight();
    finish (state, result, timings, tally);
}

std::string cacheName (bool warm) { return warm ? "warm" : "cold"; }

std::string ratio (double numerator, double denominator)
{
    if (denominator <= 0.0)
        return "-";
    char text[32];
    std::snprintf (text, sizeof (text), "%.1f x", numerator / denominator);
    return text;
}
} // namespace

std::vector<PaintResult>& paintResults()
{
    static std::vector<PaintResult> all;
    return all;
}

void registerPaintBenchmarks()
{
    for (const auto k : { 1, 2 })
        for (const auto warm : { true, false })
            benchmark::RegisterBenchmark (("paint/knob_large/" + std::to_string (k) + "x/" + cacheName (warm)).c_str(),
                                          [k, warm] (benchmark::State& state) { runKnob (state, k, warm); })
                ->UseManualTime()
                ->Iterations (warm ? 400 : 100)
                ->Unit (benchmark::kMicrosecond);

    for (const auto k : { 1, 2 })
        for (const auto warm : { true, false })
            benchmark::RegisterBenchmark (("paint/sheet/" + std::to_string (k) + "x/" + cacheName (warm)).c_str(),
                                          [k, warm] (benchmark::State& state) { runSheet (state, k, warm); })
                ->UseManualTime()
                ->Iterations (7)
                ->Unit (benchmark::kMillisecond);
}

void printPaintSummary (std::FILE* out)
{
    if (paintResults().empty())
        return;

    std::fprintf (out, "\n### Painting (toolkit, JUCE's software renderer)\n\n");
    std::fprintf (out, "Medians of the timed paints; each iteration also times the references in turn: the same area "
                       "filled with one colour, and for the knob a juce::Path ellipse of its size. Cold: the knob-body "
                       "cache emptied before each paint. Allocations and bytes: one paint, on its thread.\n\n");
    std::fprintf (out, "| subject | scale | body cache | pixels | median | x fill | x path ellipse | allocations | "
                       "bytes |\n");
    std::fprintf (out, "| --- | ---: | --- | ---: | ---: | ---: | ---: | ---: | ---: |\n");

    for (const auto& r : paintResults())
        std::fprintf (out, "| %s | %d | %s | %d x %d | %.1f us | %s | %s | %llu | %llu |\n", r.subject.c_str(), r.scale,
                      cacheName (r.warm).c_str(), r.pixels, r.height, r.medianNs / 1000.0,
                      ratio (r.medianNs, r.fillNs).c_str(), ratio (r.medianNs, r.ellipseNs).c_str(),
                      (unsigned long long) r.allocations, (unsigned long long) r.bytes);
}
} // namespace bench
