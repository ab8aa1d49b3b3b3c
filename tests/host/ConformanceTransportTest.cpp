#include "tests/host/ConformanceRig.h"

#include <cmath>
#include <limits>

using namespace conformance;

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// What the host's transport does before each block.
struct TransportCase
{
    const char* name;
    std::function<void (Rig&, int block, juce::Random&)> step;
    bool loops = false; // every pass must sound, once the capture holds loop audio
};

const TransportCase transportCases[] = {
    { "playing at 120", [] (Rig&, int, juce::Random&) {} },
    { "stopped", [] (Rig& r, int, juce::Random&) { r.playHead.playing = false; } },
    { "stopped far into the song",
      [] (Rig& r, int, juce::Random&)
      {
          r.playHead.playing = false;
          r.playHead.ppq = 1.0e6;
      } },
    { "start and stop every few blocks",
      [] (Rig& r, int block, juce::Random&) { r.playHead.playing = (block / 3) % 2 == 0; } },
    // Half a beat: one "1/8" step of "Everyday Chop", which the loop never leaves.
    { "a short loop",
      [] (Rig& r, int, juce::Random&)
      {
          r.playHead.looping = true;
          r.playHead.loopStart = 1.0;
          r.playHead.loopEnd = 1.5;
      },
      true },
    { "a loop jump on every block",
      [] (Rig& r, int block, juce::Random&) { r.playHead.ppq = 8.0 + 0.01 * (block % 2); } },
    { "locates anywhere",
      [] (Rig& r, int, juce::Random& random) { r.playHead.ppq = random.nextDouble() * 2000.0 - 100.0; } },
    { "pre-roll from a negative position",
      [] (Rig& r, int block, juce::Random&)
      {
          if (block == 0)
              r.playHead.ppq = -8.0;
      } },
    { "a tempo ramp from 40 to 300",
      [] (Rig& r, int block, juce::Random&) { r.playHead.bpm = 40.0 + 260.0 * std::fmod (block / 200.0, 1.0); } },
    { "a tempo that jumps on every block",
      [] (Rig& r, int, juce::Random& random) { r.playHead.bpm = 1.0 + random.nextDouble() * 999.0; } },
    { "tempo 0", [] (Rig& r, int, juce::Random&) { r.playHead.bpm = 0.0; } },
    { "tempo 1", [] (Rig& r, int, juce::Random&) { r.playHead.bpm = 1.0; } },
    { "tempo 1000", [] (Rig& r, int, juce::Random&) { r.playHead.bpm = 1000.0; } },
    { "a negative tempo", [] (Rig& r, int, juce::Random&) { r.playHead.bpm = -120.0; } },
    { "a tempo that is not a number", [] (Rig& r, int, juce::Random&) { r.playHead.bpm = nan; } },
    { "an infinite tempo", [] (Rig& r, int, juce::Random&) { r.playHead.bpm = infinity; } },
    { "a position that is not a number", [] (Rig& r, int, juce::Random&) { r.playHead.ppq = nan; } },
    { "an infinite position", [] (Rig& r, int, juce::Random&) { r.playHead.ppq = -infinity; } },
    { "a huge position", [] (Rig& r, int, juce::Random&) { r.playHead.ppq = 1.0e300; } },
    { "no tempo", [] (Rig& r, int, juce::Random&) { r.playHead.reportsTempo = false; } },
    { "no position in quarter notes", [] (Rig& r, int, juce::Random&) { r.playHead.reportsPpq = false; } },
    { "a play head with no position", [] (Rig& r, int, juce::Random&) { r.playHead.reportsPosition = false; } },
    { "no play head", [] (Rig& r, int, juce::Random&) { r.usePlayHead (false); } },
    { "a play head that comes and goes", [] (Rig& r, int block, juce::Random&) { r.usePlayHead (block % 2 == 0); } },
};
} // namespace

TEST (ConformanceTransport, EveryKindOfTransport)
{
    auto instance = newInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr);

    // Once on a plain program, once with every knob varied on the shortest
    // vary step, where the vary clock reads the transport too.
    const auto plain = stateWithVary (*instance, 1, 0.0, 13);
    const auto varied = stateWithVary (*instance, 8, 0.5, 0);

    for (const auto* state : { &plain, &varied })
    {
        for (const auto& c : transportCases)
        {
            SCOPED_TRACE (juce::String (c.name) + (state == &varied ? ", varied" : ""));
            hosttest::load (*instance, *state);

            // A loop plays steady noise, so that a silent pass is the
            // slicer's doing, and for long enough to hear several passes.
            Rig rig (*instance, 3, c.loops ? SignalSource::Mix::noiseOnly : SignalSource::Mix::everything);
            rig.prepare (48000.0, 480);
            juce::Random random (41);
            rig.beforeBlock = [&] (int block) { c.step (rig, block, random); };

            ASSERT_TRUE (rig.play (c.loops ? 4 * 48000 : 48000, { 480, 480, 97 }));
            EXPECT_GT (rig.blocksAltered, rig.blocksProcessed / 2) << "the slicer played";

            if (c.loops)
            {
                // The first pass runs from the song's start (0.75 s), each
                // further one a quarter of a second. The longest capture
                // window here, "Everyday Chop"'s eight slices of half a beat,
                // holds loop audio only from the ninth pass on. The noise is
                // about 0.5 RMS, a slice of it as loud, a filtered one about
                // 0.16; a pass in which only the slice of the next step
                // sounds, entered in the block that overshoots the loop's end,
                // stays below 0.1.
                constexpr size_t firstPassHeard = 9;
                ASSERT_GT (rig.loopPassRms.size(), firstPassHeard + 3);
                for (auto pass = firstPassHeard; pass < rig.loopPassRms.size(); ++pass)
                    EXPECT_GT (rig.loopPassRms[pass], 0.1f) << "pass " << pass;
            }
        }
    }

    instance->releaseResources();
}
