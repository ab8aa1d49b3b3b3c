#include "bench/PaintBench.h"

#include "testsupport/AllocationCounter.h"
#include "testsupport/sheet/ToolkitSheet.h"
#include "toolkit/knob/KnobBody.h"
#include "toolkit/knob/KnobPainter.h"
#include "toolkit/theme/Palette.h"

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

// What one benchmark run measured: each iteration's times, and the heap use
// of one more paint of the subject.
struct Measurement
{
    std::vector<int64_t> subject, fill, ellipse;
    ondrel::test::AllocationTally tally;
};

// The references a subject is timed against in the same loop: the same area
// filled with one colour, and (for the knob) a path ellipse of its size.
struct References
{
    std::function<void()> fill;
    std::function<void()> ellipse; // empty where there is none
};

// Paints the subject once, then each iteration times the references and
// (after the knob-body cache is emptied, for a cold run) the subject, each
// alone; the subject's time is the iteration's. Last, one paint of the
// subject from the same cache state, for its allocations.
Measurement timePaint (benchmark::State& state, const References& references, const std::function<void()>& subject,
                       bool warm)
{
    auto& cache = qv::sharedKnobBodyCache();
    Measurement measured;

    subject();
    for (auto _ : state)
    {
        measured.fill.push_back (timeOf (references.fill));
        if (references.ellipse)
            measured.ellipse.push_back (timeOf (references.ellipse));
        if (! warm)
            cache.clear();
        const auto ns = timeOf (subject);
        measured.subject.push_back (ns);
        state.SetIterationTime ((double) ns * 1.0e-9);
    }

    if (! warm)
        cache.clear();
    measured.tally = tallyOf (subject);
    return measured;
}

// The figures are the medians.
void finish (benchmark::State& state, PaintResult result, const Measurement& measured)
{
    result.medianNs = median (measured.subject);
    result.fillNs = median (measured.fill);
    result.ellipseNs = median (measured.ellipse);
    result.allocations = measured.tally.allocations();
    result.bytes = measured.tally.bytes();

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

    // Warm runs start with this knob's body alone in the cache.
    qv::sharedKnobBodyCache().clear();
    const auto measured = timePaint (state, { .fill = fill, .ellipse = ellipse }, knob, warm);

    PaintResult result;
    result.subject = "large knob";
    result.scale = k;
    result.warm = warm;
    result.pixels = result.height = juce::roundToInt (side * (float) k);
    finish (state, result, measured);
}

// The whole sheet at scale k into an image made beforehand; the reference
// fills an image of the same size.
void runSheet (benchmark::State& state, int k, bool warm)
{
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

    const auto measured = timePaint (state, { .fill = fill }, sheetPaint, warm);

    PaintResult result;
    result.subject = "sheet";
    result.scale = k;
    result.warm = warm;
    result.pixels = size.getWidth();
    result.height = size.getHeight();
    finish (state, result, measured);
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
