/*
 * Turns the per-effect chances and intensities into one voice's settings, drawing from the
 * generator in the order of the code below, so the same generator state always gives the same
 * roll.
 */
#include "core/EffectRoll.h"

#include <cmath>

namespace slicer
{
FxFlags rollEffects (SliceVoice& voice, const std::array<float, numFx>& chance, const std::array<float, numFx>& amount,
                     double sampleRate, juce::Random& random) noexcept
{
    FxFlags flags = 0;

    // A chance of 0 or below draws nothing; any other chance draws once.
    const auto rolled = [&] (int effect)
    {
        const auto c = chance[(size_t) effect];
        if (! (c > 0.0f))
            return false;
        if (! (c > random.nextFloat()))
            return false;
        flags |= fxFlag (effect);
        return true;
    };

    const auto a = [&] (int effect) { return amount[(size_t) effect]; };

    // Intensity picks the repeat count: below 0.34 gives 2, below 0.67 gives 4, otherwise 8; an
    // intensity of 0.5 gives 4.
    if (rolled (fxDouble))
        voice.repeats = a (fxDouble) < 0.34f ? 2 : (a (fxDouble) < 0.67f ? 4 : 8);

    // Stretch slows playback down to half rate at full intensity: 0.4 gives a rate of 0.8.
    if (rolled (fxStretch))
        voice.rate = 1.0 - 0.5 * (double) a (fxStretch);

    if (rolled (fxReverse))
        voice.reverse = true;

    float pan = 0.0f;
    if (rolled (fxPan))
        pan = (2.0f * random.nextFloat() - 1.0f) * a (fxPan);

    if (rolled (fxReverb))
        voice.reverbSend = a (fxReverb);

    if (rolled (fxFilter))
    {
        const auto intensity = (double) a (fxFilter);
        const bool lowPass = random.nextBool();
        // Low-pass falls from 20 kHz toward 200 Hz and high-pass rises from 20 Hz toward 3 kHz as
        // intensity goes from 0 to 1; the cutoff is then held below 0.45 of the sample rate, which
        // keeps the tan below its pole.
        auto cutoff = lowPass ? 20000.0 * std::pow (0.01, intensity) : 20.0 * std::pow (150.0, intensity);
        cutoff = juce::jmin (cutoff, 0.45 * sampleRate);
        voice.filterMode = lowPass ? 1 : 2;
        voice.filterG = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        voice.filterK = 2.0f - 1.4f * a (fxFilter);
    }

    if (rolled (fxFlutter))
    {
        voice.flutterDepth = a (fxFlutter);
        const auto d1 = random.nextDouble();
        const auto d2 = random.nextDouble();
        voice.flutterPhase1 = d1 * juce::MathConstants<double>::twoPi;
        voice.flutterPhase2 = d2 * juce::MathConstants<double>::twoPi;
    }

    if (rolled (fxTape))
    {
        voice.tapeDrive = 1.0f + 4.0f * a (fxTape);
        // The norm divides out the drive's gain, so at intensity 0 (drive 1) it is 1 / tanh (1).
        voice.tapeNorm = 1.0f / (std::tanh (voice.tapeDrive) * (1.0f + (voice.tapeDrive - 1.0f) * 0.25f));
    }

    if (rolled (fxCrush))
    {
        voice.crushHold = 1 + (int) (15.0f * a (fxCrush));
        voice.crushLevels = std::pow (2.0f, 16.0f - 12.0f * a (fxCrush));
    }

    // Equal-power pan law scaled so that hard left or right gives sqrt (2).
    const auto angle = (1.0f + pan) * juce::MathConstants<float>::pi / 4.0f;
    voice.panLeft = std::cos (angle) * std::sqrt (2.0f);
    voice.panRight = std::sin (angle) * std::sqrt (2.0f);

    return flags;
}
} // namespace slicer
