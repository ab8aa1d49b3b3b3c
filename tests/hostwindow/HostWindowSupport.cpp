/*
 * Loads the built bundle into a prepared stereo instance that plays the same way on each run,
 * builds demo input, and plays that input in blocks. Blocks run either on the calling thread
 * through playBlocks or on an AudioThread, and both go through the shared playBlock step. That
 * step copies one block of input into a scratch buffer, processes it, copies it back at the same
 * offset and advances the transport. AudioThread attaches its own play head to the processor when
 * constructed and detaches it after stopping, so the processor must outlive it. compare and
 * writePng check captured pictures and save them.
 */
#include "tests/hostwindow/HostWindowSupport.h"

#include "common/effects/EffectTable.h"

namespace hostwindow
{
std::unique_ptr<juce::AudioPluginInstance> newInstance (const juce::String& program,
                                                        const juce::StringArray& alwaysRolled)
{
    PluginLoader loader (juce::File (ONDREL_VST3_BUNDLE));
    juce::String error;
    // On failure the loader's message becomes a test failure and null is returned, so callers must
    // check before use.
    auto instance = loader.createInstance (sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << error;
        return nullptr;
    }

    const auto stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (instance->setBusesLayout (layoutOf (stereo, stereo)));

    // If several programs share the name, the last one wins. If none matches, the EXPECT_EQ below
    // reports it and the instance keeps its current program.
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        if (instance->getProgramName (i) == program)
            instance->setCurrentProgram (i);
    EXPECT_EQ (instance->getProgramName (instance->getCurrentProgram()), program);

    const auto setNormalised = [&instance] (const juce::String& id, float value)
    {
        auto* parameter = hostedparams::find (*instance, id);
        if (parameter == nullptr)
            ADD_FAILURE() << "no hosted parameter " << id;
        else
            parameter->setValueNotifyingHost (value);
    };
    setNormalised ("random", 0.0f);
    // Each effect's chance is set to 1 when it is named in alwaysRolled and to 0 otherwise, so
    // with the defaults only "pan" and "reverse" roll.
    for (auto* fx : fxIds)
        setNormalised (juce::String (fx) + "_chance", alwaysRolled.contains (fx) ? 1.0f : 0.0f);

    // Called after the layout and parameters are set, with the same rate and block size the
    // instance was created with.
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::AudioBuffer<float> demoInput (int length)
{
    const auto loop = makeDemoLoop (sampleRate, tempo, 2, 1);
    juce::AudioBuffer<float> input (loop.getNumChannels(), length);
    // Tiles the loop and cuts the last copy short: a loop of 1000 samples at length 2500 copies
    // 1000, 1000 and then 500 samples. A length of 0 copies nothing.
    for (int start = 0; start < length; start += loop.getNumSamples())
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            input.copyFrom (ch, start, loop, ch, 0, juce::jmin (loop.getNumSamples(), length - start));
    return input;
}

namespace
{
// One block of the input through the processor into the output at the same place.
void playBlock (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                juce::AudioBuffer<float>& output, juce::AudioBuffer<float>& work, juce::MidiBuffer& midi,
                TransportPlayHead& playHead, int block)
{
    // Input and output must hold at least (block + 1) * blockSize samples. For example, block 3
    // starts at sample 1536.
    const auto start = block * blockSize;
    for (int ch = 0; ch < work.getNumChannels(); ++ch)
        work.copyFrom (ch, 0, input, ch, start, blockSize);
    // Cleared on every block so that events the processor leaves in the buffer are not fed back
    // into the next block.
    midi.clear();
    processor.processBlock (work, midi);
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        output.copyFrom (ch, start, work, ch, 0, blockSize);
    playHead.advance (blockSize);
}
} // namespace

AudioThread::AudioThread (juce::AudioProcessor& processorToPlay, const juce::AudioBuffer<float>& inputToPlay,
                          int pauseMsBetweenBlocks, AtTheEnd atTheEnd) :
    juce::Thread ("host audio"),
    processor (processorToPlay),
    input (inputToPlay),
    rendered (inputToPlay.getNumChannels(), inputToPlay.getNumSamples()),
    pauseMs (pauseMsBetweenBlocks),
    repeats (atTheEnd == AtTheEnd::repeat)
{
    rendered.clear();
    processor.setPlayHead (&playHead);
}

AudioThread::~AudioThread()
{
    stop();
    processor.setPlayHead (nullptr);
}

void AudioThread::run()
{
    juce::AudioBuffer<float> work (input.getNumChannels(), blockSize);
    juce::MidiBuffer midi;
    // Counts whole blocks only, so a trailing partial block is never played. A total of 0 ends the
    // loop at once.
    const auto total = input.getNumSamples() / blockSize;

    // Without repeat the loop stops after total blocks. With repeat the index wraps: with 4 blocks
    // in total, the fifth pass plays block 0 again while the play head keeps advancing.
    while (! threadShouldExit() && total > 0 && (repeats || blocks.load() < total))
    {
        playBlock (processor, input, rendered, work, midi, playHead, blocks.load() % total);
        // Only this thread writes blocks, so the separate load and store lose no counts.
        blocks.store (blocks.load() + 1);
        if (pauseMs > 0)
            juce::Thread::sleep (pauseMs);
    }
}

// Asks run to exit and waits up to 5 s for it.
void AudioThread::stop() { stopThread (5000); }

juce::AudioBuffer<float> AudioThread::output() const
{
    const auto whole = rendered.getNumSamples() / blockSize;
    // For example, input of 2000 samples gives 3 whole blocks of 512, so after 5 blocks this
    // returns 1536 samples.
    juce::AudioBuffer<float> result (rendered.getNumChannels(), juce::jmin (blocks.load(), whole) * blockSize);
    for (int ch = 0; ch < result.getNumChannels(); ++ch)
        result.copyFrom (ch, 0, rendered, ch, 0, result.getNumSamples());
    return result;
}

juce::AudioBuffer<float> playBlocks (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                     int numBlocks)
{
    TransportPlayHead playHead (sampleRate, tempo);
    processor.setPlayHead (&playHead);
    juce::AudioBuffer<float> output (input.getNumChannels(), numBlocks * blockSize);
    juce::AudioBuffer<float> work (input.getNumChannels(), blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
        playBlock (processor, input, output, work, midi, playHead, block);
    processor.setPlayHead (nullptr);
    return output;
}

PictureDifference compare (const juce::Image& actual, const juce::Image& expected, int channelTolerance)
{
    PictureDifference result;
    // Invalid or mismatched pictures return the defaults: a share of 1.0, a largest difference of
    // 255 and an empty map.
    result.sameSize = actual.isValid() && expected.isValid() && actual.getBounds() == expected.getBounds();
    if (! result.sameSize)
        return result;

    result.map = juce::Image (juce::Image::RGB, actual.getWidth(), actual.getHeight(), false);
    int differing = 0;
    result.largestChannelDifference = 0;

    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            const auto a = actual.getPixelAt (x, y), e = expected.getPixelAt (x, y);
            // The largest absolute difference over red, green and blue, ignoring alpha. For
            // example, (10,20,30) against (12,25,30) gives 5, which differs under a tolerance of
            // 4.
            const auto difference =
                juce::jmax (std::abs (a.getRed() - e.getRed()), std::abs (a.getGreen() - e.getGreen()),
                            std::abs (a.getBlue() - e.getBlue()));
            result.largestChannelDifference = juce::jmax (result.largestChannelDifference, difference);
            const auto differs = difference > channelTolerance;
            differing += differs ? 1 : 0;
            result.map.setPixelAt (x, y, differs ? juce::Colours::red : a.withMultipliedBrightness (0.3f));
        }

    // For example, 3 differing pixels out of 100 give 0.03.
    result.shareDiffering = (double) differing / (double) (actual.getWidth() * actual.getHeight());
    return result;
}

bool writePng (const juce::Image& picture, const juce::File& file)
{
    juce::MemoryOutputStream png;
    // The picture is encoded in memory first, so the file is replaced only if encoding succeeded.
    return juce::PNGImageFormat().writeImageToStream (picture, png)
           && file.replaceWithData (png.getData(), png.getDataSize());
}
} // namespace hostwindow
