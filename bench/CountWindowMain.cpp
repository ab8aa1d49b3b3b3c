#include "bench/OpenWindow.h"
#include "testsupport/EditorProbe.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ondrel_count_window: frames of the slice strip in the open window, as the
// bench's editor cases paint them, for callgrind to count. Only
// countedFrame() is meant to be collected (bench/count-window-frames.sh
// passes --toggle-collect for it), so the audio, the window's making and its
// first paint stay out of the figure.
//   ondrel_count_window [scale] [frames] [steady | playing]
// steady: slice 2 plays and only its progress moves, as in editor/strip_frame.
// playing: "Everyday Chop" plays between the frames, 1/60 s of audio each, so
// that the counted frames include new slices and new captures at the rate
// the song brings them. It prints the number of frames counted.
namespace
{
[[gnu::noinline]] void countedFrame (bench::OpenWindow& open)
{
    EditorProbe::sliceStrip (*open.editor).tick (1.0 / 60.0);
    open.repaintDirty();
}
} // namespace

int main (int argc, char** argv)
{
    const auto scale = argc > 1 ? std::atof (argv[1]) : 1.0;
    const auto frames = argc > 2 ? std::atoi (argv[2]) : 600;
    const std::string mode = argc > 3 ? argv[3] : "steady";
    if (! (scale >= 0.5 && scale <= 3.0) || frames < 1 || (mode != "steady" && mode != "playing"))
    {
        std::fprintf (stderr, "usage: ondrel_count_window [scale 0.5..3] [frames] [steady | playing]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    bench::OpenWindow open ((float) scale);
    EditorProbe::refresh (*open.editor);
    open.repaintDirty();

    auto& engine = ProcessorProbe::engine (open.processor);
    const bool playing = mode == "playing";
    if (! playing)
        EngineProbe::set (engine.uiCurrentSlice, 2);

    float progress = 0.0f;
    double samplesDue = 0.0;
    const auto frame = [&]
    {
        if (playing)
        {
            for (samplesDue += bench::sampleRate / 60.0; samplesDue >= bench::blockSize; samplesDue -= bench::blockSize)
                open.playBlock();
        }
        else
        {
            progress = progress >= 1.0f ? 0.0f : progress + 0.01f;
            EngineProbe::set (engine.uiProgress, progress);
        }
    };

    // The first frames make what the strip keeps between frames.
    for (int i = 0; i < 10; ++i)
    {
        frame();
        countedFrame (open);
    }
    for (int i = 0; i < frames; ++i)
    {
        frame();
        countedFrame (open);
    }
    std::printf ("frames %d\n", frames);
    return 0;
}
