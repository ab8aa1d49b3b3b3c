/*
 * Adds a synthesised bass into an existing stereo signal. Each root in settings.roots is one bar,
 * and every pattern step becomes one note timed on a sixteenth grid. Each note's samples from
 * noteSample are summed equally into both channels. Note frames wrap modulo the signal length, so
 * tails that run past the end land at its start.
 */
#include "tools/signals/BassLine.h"

#include <cmath>
#include <numbers>

namespace signalgen
{
namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double attackSeconds = 0.004, releaseSeconds = 0.03, decaySeconds = 0.25;

// Equal temperament from MIDI 69 at 440 Hz: note 45 gives 440 * 2^-2 = 110 Hz.
double frequencyOf (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

// A saturated sine, so that the line is heard on small speakers too, with a
// short attack, a decay towards a sustain level and a release after the note.
double noteSample (double t, double heldSeconds, double frequency)
{
    const auto attack = std::min (1.0, t / attackSeconds);
    const auto decay = 0.6 + 0.4 * std::exp (-t / decaySeconds);
    const auto release = t < heldSeconds ? 1.0 : std::max (0.0, 1.0 - (t - heldSeconds) / releaseSeconds);
    // Dividing by tanh(2) brings the saturated peak back to 1.
    const auto tone = std::tanh (2.0 * std::sin (twoPi * frequency * t)) / std::tanh (2.0);
    return attack * decay * release * tone;
}
} // namespace

void addBassLine (const BassLineSettings& settings, StereoSignal& signal)
{
    const auto numFrames = signal.numFrames();
    if (numFrames <= 0 || settings.sampleRate <= 0.0 || settings.bpm <= 0.0)
        return;

    // At 48000 Hz and 120 bpm a sixteenth is 48000 * 60 / 120 / 4 = 6000 frames; at other tempos
    // it may be fractional.
    const auto sixteenthFrames = settings.sampleRate * 60.0 / settings.bpm / 4.0;

    for (size_t bar = 0; bar < settings.roots.size(); ++bar)
    {
        for (const auto& step : settings.pattern)
        {
            const auto onset = (int) std::llround (((double) bar * 16.0 + step.sixteenth) * sixteenthFrames);
            const auto heldSeconds = step.sixteenths * sixteenthFrames / settings.sampleRate;
            // The 30 ms release is added so that the note has faded to zero before its samples
            // stop.
            const auto length = (int) ((heldSeconds + releaseSeconds) * settings.sampleRate);
            const auto frequency = frequencyOf (settings.roots[bar] + step.interval);
            const auto gain = settings.level * step.velocity;

            for (int i = 0; i < length; ++i)
            {
                const auto frame = (size_t) ((onset + i) % numFrames);
                const auto value = gain * (float) noteSample ((double) i / settings.sampleRate, heldSeconds, frequency);
                signal.left[frame] += value;
                signal.right[frame] += value;
            }
        }
    }
}
} // namespace signalgen
