/*
 * Keeps the transport position in two forms, samples and quarter notes, which advance and jumpTo
 * move together. getPosition derives bar information from ppq and the time signature.
 * samplesUntilLoopEnd and advance work as a pair: the renderer ends a block at the loop end, and
 * advance then wraps to the loop start.
 */
#include "tools/host/TransportPlayHead.h"

#include <cmath>
#include <limits>

TransportPlayHead::TransportPlayHead (double rate, double bpm) :
    sampleRate (rate > 0.0 && std::isfinite (rate) ? rate : 44100.0),
    tempo (bpm > 0.0 && std::isfinite (bpm) ? bpm : 120.0)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TransportPlayHead::getPosition() const
{
    // With reporting off, the processor gets an empty position, as from a host without a
    // transport.
    if (! reportsPosition)
        return {};

    PositionInfo info;
    info.setBpm (tempo);
    info.setTimeSignature (timeSignature);
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    info.setPpqPosition (ppq);

    // Example: 6/8 gives 3 quarters per bar, so ppq 10 is in bar 3, which starts at 9.
    const auto quartersPerBar = 4.0 * timeSignature.numerator / timeSignature.denominator;
    const auto bar = std::floor (ppq / quartersPerBar);
    info.setPpqPositionOfLastBarStart (bar * quartersPerBar);
    info.setBarCount ((juce::int64) bar);

    info.setIsPlaying (playing);
    info.setIsLooping (looping);
    if (looping)
        info.setLoopPoints (LoopPoints { loopStart, loopEnd });

    return info;
}

void TransportPlayHead::setTempo (double bpm)
{
    if (bpm > 0.0 && std::isfinite (bpm))
        tempo = bpm;
}

void TransportPlayHead::setTimeSignature (int numerator, int denominator)
{
    if (numerator > 0 && denominator > 0)
        timeSignature = { numerator, denominator };
}

void TransportPlayHead::setLoop (double startPpq, double endPpq)
{
    // An invalid or empty loop is ignored and leaves the previous loop as it was.
    if (! (std::isfinite (startPpq) && std::isfinite (endPpq) && endPpq > startPpq))
        return;

    looping = true;
    loopStart = startPpq;
    loopEnd = endPpq;
}

void TransportPlayHead::jumpTo (double newPpq)
{
    if (! std::isfinite (newPpq))
        return;

    ppq = newPpq;
    // The sample position is recomputed from ppq at the current tempo, rounded to the nearest
    // sample.
    timeInSamples = (juce::int64) std::llround (newPpq * samplesPerQuarter());
}

void TransportPlayHead::advance (int numSamples)
{
    if (! playing || numSamples <= 0)
        return;

    timeInSamples += numSamples;
    // Example: at 48000 Hz and 120 bpm a quarter is 24000 samples, so 12000 samples add 0.5.
    ppq += numSamples / samplesPerQuarter();

    // Blocks split at samplesUntilLoopEnd() land on the end exactly; a block
    // that overshoots keeps its overshoot past the loop start.
    if (looping && ppq >= loopEnd - 1.0e-9)
    {
        const auto overshoot = ppq - loopEnd;
        jumpTo (loopStart + (overshoot > 1.0e-9 ? overshoot : 0.0));
    }
}

int TransportPlayHead::samplesUntilLoopEnd() const
{
    constexpr int noLimit = std::numeric_limits<int>::max();
    // A position already at or past the loop end, for example after jumpTo, has no jump ahead.
    if (! looping || ! playing || ppq >= loopEnd)
        return noLimit;

    // The small subtraction keeps a rounding error just above a whole number from adding a sample.
    // The minimum of 1 makes sure every block moves forward.
    const auto samples = std::ceil ((loopEnd - ppq) * samplesPerQuarter() - 1.0e-6);
    return samples >= (double) noLimit ? noLimit : juce::jmax (1, (int) samples);
}
