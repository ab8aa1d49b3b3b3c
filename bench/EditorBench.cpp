#include "bench/EditorBench.h"
#include "testsupport/EditorProbe.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include "bench/BenchHarness.h"
#include "bench/OpenWindow.h"
#include "core/TesselProcessor.h"
#include "editor/TesselEditor.h"

#include <benchmark/benchmark.h>

#include "toolkit/help/HelpBar.h"
#include "toolkit/vary/VarySlider.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace bench
{
namespace
{
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

void fullRepaint (benchmark::State& state)
{
    OpenWindow open ((float) state.range (0));
    for (auto _ : state)
    {
        open.repaintAll();
        benchmark::ClobberMemory();
    }
    state.SetLabel (std::to_string (open.editor->getWidth()) + " x " + std::to_string (open.editor->getHeight()));
}

// One display frame of the strip while a slice plays: its progress moves, it
// ticks, and what it asks to repaint is painted.
void stripFrame (benchmark::State& state)
{
    OpenWindow open (1.0f);
    EditorProbe::refresh (*open.editor);
    open.repaintDirty();
    auto& engine = ProcessorProbe::engine (open.processor);
    EngineProbe::set (engine.uiCurrentSlice, 2);
    int64_t pixels = 0;
    float progress = 0.0f;
    for (auto _ : state)
    {
        progress = progress >= 1.0f ? 0.0f : progress + 0.01f;
        EngineProbe::set (engine.uiProgress, progress);
        EditorProbe::sliceStrip (*open.editor).tick (1.0 / 60.0);
        pixels += open.repaintDirty();
    }
    const auto windowPixels = (double) open.editor->getWidth() * open.editor->getHeight();
    const auto stripPixels =
        (double) EditorProbe::sliceStrip (*open.editor).getWidth() * EditorProbe::sliceStrip (*open.editor).getHeight();
    state.counters["repainted/window"] = (double) pixels / (double) state.iterations() / windowPixels;
    state.counters["repainted/strip"] = (double) pixels / (double) state.iterations() / stripPixels;
}

// Every component of a type under root, root included.
template <typename Type>
void collect (juce::Component& root, std::vector<Type*>& found)
{
    if (auto* typed = dynamic_cast<Type*> (&root))
        found.push_back (typed);
    for (auto* child : root.getChildren())
        collect (*child, found);
}

// What the message thread does for an open window, on the periods its
// timers run at: the strip's frame (60 Hz), the editor's refresh (33 ms),
// every knob's poll of the vary model (66 ms) and the help strip's look at
// the mouse (50 ms), then a paint of what they asked for, as a window's
// peer paints once per frame. Counts the frames that repainted the whole
// window and those that repainted part of it.
class WindowWork
{
public:
    explicit WindowWork (OpenWindow& openWindow) : open (openWindow)
    {
        collect (*open.editor, varySliders);
        std::vector<qv::HelpBar*> helpBars;
        collect (*open.editor, helpBars);
        helpBar = helpBars.empty() ? nullptr : helpBars.front();
    }

    void frame (double elapsedSeconds)
    {
        EditorProbe::sliceStrip (*open.editor).tick (1.0 / 60.0);
        if (due (elapsedSeconds, nextRefresh, 0.033))
            EditorProbe::refresh (*open.editor);
        if (due (elapsedSeconds, nextVaryPoll, qv::VarySlider::pollIntervalMs * 0.001))
            for (auto* slider : varySliders)
                slider->pollModel();
        if (helpBar != nullptr && due (elapsedSeconds, nextHelpPoll, qv::HelpBar::pollIntervalMs * 0.001))
            helpBar->pollMouse();

        const bool whole = open.dirty->everything || open.dirty->areas.containsRectangle (open.editor->getBounds());
        const auto pixels = open.repaintDirty();
        if (pixels > 0)
            ++(whole ? fullRepaints : partialRepaints);
        repaintedPixels += pixels;
    }

    int fullRepaints = 0, partialRepaints = 0;
    int64_t repaintedPixels = 0;

private:
    static bool due (double now, double& next, double period)
    {
        if (now < next)
            return false;
        next += period;
        if (next < now)
            next = now + period; // a late frame does not make up for lost periods
        return true;
    }

    OpenWindow& open;
    std::vector<qv::VarySlider*> varySliders;
    qv::HelpBar* helpBar = nullptr;
    double nextRefresh = 0.0, nextVaryPoll = 0.0, nextHelpPoll = 0.0;
};

// The message thread's and the audio thread's shares of a core over a span
// of real time while audio plays through the processor in real time on its
// own thread and the message thread wakes once per display frame, doing
// what work is given for each frame.
struct Shares
{
    double message = 0.0, audio = 0.0, seconds = 0.0;
};

Shares playInRealTime (OpenWindow& open, double seconds, const std::function<void (double elapsed)>& frameWork)
{
    using clock = std::chrono::steady_clock;
    std::atomic<bool> stop { false };
    double audioCpu = 0.0;
    std::thread audio (
        [&]
        {
            const auto cpuStart = threadCpuSeconds();
            const auto period = std::chrono::duration<double> (blockSize / sampleRate);
            auto due = clock::now();
            while (! stop.load())
            {
                open.playBlock();
                due += std::chrono::duration_cast<clock::duration> (period);
                std::this_thread::sleep_until (due);
            }
            audioCpu = threadCpuSeconds() - cpuStart;
        });

    const auto start = clock::now();
    const auto cpuStart = threadCpuSeconds();
    const auto frame = std::chrono::microseconds (16667);
    auto due = start;
    for (;;)
    {
        const auto elapsed = std::chrono::duration<double> (clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        frameWork (elapsed);
        due += frame;
        std::this_thread::sleep_until (due);
    }
    const auto cpu = threadCpuSeconds() - cpuStart;
    const auto wall = std::chrono::duration<double> (clock::now() - start).count();
    stop.store (true);
    audio.join();
    return { cpu / wall, audioCpu / wall, wall };
}

// The open window while audio plays in real time on another thread, against
// the same run with the window closed: the message thread then wakes on the
// same frames and does nothing. The window's figure is the difference of the
// message thread's shares, open minus closed.
void openWindowWhilePlaying (benchmark::State& state, double seconds)
{
    OpenWindow open ((float) state.range (0));
    Shares closed, opened;
    int fullRepaints = 0, partialRepaints = 0;
    int64_t repaintedPixels = 0;

    for (auto _ : state)
    {
        // The window's parent goes while it is closed, so nothing of the
        // editor runs.
        open.window.setVisible (false);
        closed = playInRealTime (open, seconds, [] (double) {});
        open.window.setVisible (true);
        open.repaintAll();
        open.dirty->clear();

        WindowWork work (open);
        opened = playInRealTime (open, seconds, [&work] (double elapsed) { work.frame (elapsed); });
        fullRepaints = work.fullRepaints;
        partialRepaints = work.partialRepaints;
        repaintedPixels = work.repaintedPixels;
    }
    state.counters["window_core%"] = (opened.message - closed.message) * 100.0;
    state.counters["open_core%"] = opened.message * 100.0;
    state.counters["closed_core%"] = closed.message * 100.0;
    state.counters["audio_core%"] = opened.audio * 100.0;
    state.counters["full_repaints/s"] = (double) fullRepaints / opened.seconds;
    state.counters["partial_repaints/s"] = (double) partialRepaints / opened.seconds;
    state.counters["Mpx/s"] = (double) repaintedPixels / opened.seconds * 1.0e-6;
    state.SetLabel (std::to_string (open.editor->getWidth()) + " x " + std::to_string (open.editor->getHeight()));
}
} // namespace

void registerEditorBenchmarks (double windowSeconds)
{
    benchmark::RegisterBenchmark ("editor/full_repaint", fullRepaint)
        ->ArgName ("scale")
        ->Arg (1)
        ->Arg (2)
        ->Unit (benchmark::kMillisecond)
        ->MinTime (1.0);
    benchmark::RegisterBenchmark ("editor/strip_frame", stripFrame)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
    benchmark::RegisterBenchmark ("editor/open_window_while_playing", [windowSeconds] (benchmark::State& state)
                                  { openWindowWhilePlaying (state, windowSeconds); })
        ->ArgName ("scale")
        ->Arg (1)
        ->Arg (2)
        ->Iterations (1)
        ->UseRealTime()
        ->Unit (benchmark::kMillisecond);
}
} // namespace bench
