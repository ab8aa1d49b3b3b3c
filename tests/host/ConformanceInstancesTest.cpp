/*
 * Plays several plug-in instances at the same time, each one a track of a session. A Track row
 * fixes the rate, block size, layout and program. PlayingTrack owns one instance: setUp runs on
 * the message thread, then play drives it through a Rig on its own std::thread, stores the
 * AssertionResult and raises the atomic finished flag. makeTracks creates and sets up the
 * instances, cycling through the eight session rows. One test plays eight tracks at once. The
 * other plays three while the message thread keeps creating, playing and releasing short-lived
 * instances, and saves state and changes programs on the playing ones until every track has
 * finished.
 */
#include "tests/host/ConformanceRig.h"

#include <atomic>
#include <thread>

using namespace conformance;

namespace
{
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();

// One instance as a track of a session has it: its own rate, layout and
// program, played on its own audio thread with its knobs moving.
struct Track
{
    double rate;
    int blockSize;
    juce::AudioChannelSet layout;
    int program;
};

struct PlayingTrack
{
    // seed is the 1-based index makeTracks passes; it seeds the Rig and the knob picker and
    // chooses the vary range, vary rate and tempo.
    PlayingTrack (std::unique_ptr<juce::AudioPluginInstance> instanceToPlay, const Track& trackToPlay, int index) :
        instance (std::move (instanceToPlay)), track (trackToPlay), seed (index)
    {
    }

    // Set up on the message thread.
    void setUp()
    {
        // The same set goes on input and output, the only kind of pair the plug-in accepts; the
        // return value is not checked.
        instance->setBusesLayout (layoutOf (track.layout, track.layout));
        // Even seeds vary by 0.5 and odd seeds by 0.0, with rate index seed mod 17; for example,
        // seed 3 gives range 0.0 and rate index 3.
        hosttest::load (*instance, stateWithVary (*instance, track.program, seed % 2 == 0 ? 0.5 : 0.0, seed % 17));
        // Preparing here, on the message thread, means play never prepares; the Rig built in play
        // only attaches its play head.
        instance->prepareToPlay (track.rate, track.blockSize);
    }

    // The audio thread's part.
    void play (int seconds)
    {
        Rig rig (*instance, seed);
        // Set directly rather than through prepare, so the transport advances at the track's rate
        // without a second prepareToPlay on the audio thread.
        rig.sampleRate = track.rate;
        // Each track gets its own tempo: seed 1 plays at 100 bpm and seed 8 at 170.
        rig.playHead.bpm = 90.0 + 10.0 * seed;

        juce::Random random (seed);
        const auto parameters = hostedParameters (*instance);
        rig.beforeBlock = [&] (int)
        {
            // A few knobs per block, never the program: that is the message
            // thread's to choose here.
            for (int n = 0; n < 4; ++n)
            {
                // The index runs from 0 to size minus 3, so the last two hosted parameters are
                // never moved from this thread.
                auto* parameter = parameters[(size_t) random.nextInt ((int) parameters.size() - 2)];
                parameter->setValue (random.nextFloat());
            }
        };

        // Plays rate times seconds samples, alternating full blocks with blocks of a third plus
        // one; 512 alternates with 171 and 64 with 22.
        result = rig.play ((int) track.rate * seconds, { track.blockSize, track.blockSize / 3 + 1 });
        // The churn test polls this flag to stop; result itself is read only after the thread is
        // joined.
        finished.store (true);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    Track track;
    int seed;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    std::atomic<bool> finished { false };
};

// Eight rows mixing rates from 22050 to 192000 Hz, four block sizes below 512 and three above, and
// both layouts.
const Track session[] = {
    { 44100.0, 512, stereo, 1 }, { 48000.0, 256, stereo, 8 },  { 96000.0, 1024, mono, 7 }, { 44100.0, 64, mono, 4 },
    { 88200.0, 480, stereo, 2 }, { 48000.0, 2048, stereo, 5 }, { 22050.0, 128, mono, 3 },  { 192000.0, 512, stereo, 6 },
};

std::vector<std::unique_ptr<PlayingTrack>> makeTracks (size_t count)
{
    std::vector<std::unique_ptr<PlayingTrack>> tracks;
    for (size_t i = 0; i < count; ++i)
    {
        const auto& track = session[i % std::size (session)];
        auto instance = newInstance (track.rate, track.blockSize);
        // Stops at the first failed instance; newInstance has already reported it, and the callers
        // check the count that came back.
        if (instance == nullptr)
            break;
        tracks.push_back (std::make_unique<PlayingTrack> (std::move (instance), track, (int) i + 1));
        tracks.back()->setUp();
    }
    return tracks;
}
} // namespace

TEST (ConformanceInstances, EightInstancesEachOnItsOwnAudioThread)
{
    auto tracks = makeTracks (8);
    ASSERT_EQ (tracks.size(), 8u);

    std::vector<std::thread> threads;
    for (auto& track : tracks)
        threads.emplace_back ([&track] { track->play (1); });
    for (auto& thread : threads)
        thread.join();

    for (auto& track : tracks)
    {
        EXPECT_TRUE (track->result) << "track " << track->seed;
        track->instance->releaseResources();
    }
}

TEST (ConformanceInstances, InstancesComeAndGoWhileOthersPlay)
{
    auto tracks = makeTracks (3);
    ASSERT_EQ (tracks.size(), 3u);

    std::vector<std::thread> threads;
    for (auto& track : tracks)
        threads.emplace_back ([&track] { track->play (2); });

    const auto allFinished = [&]
    {
        for (auto& track : tracks)
            if (! track->finished.load())
                return false;
        return true;
    };

    // Meanwhile the message thread adds and removes tracks, saves the playing
    // ones as an autosave does and picks programs on them.
    int churned = 0;
    juce::Random random (8);
    while (! allFinished())
    {
        // Short-lived instances cycle through the session rows, one per pass.
        const auto& slot = session[(size_t) churned % std::size (session)];
        {
            // The inner scope destroys the passing instance and its Rig before the playing tracks
            // are touched.
            auto passing = newInstance (slot.rate, slot.blockSize);
            ASSERT_NE (passing, nullptr);
            Rig rig (*passing, 100 + churned);
            rig.prepare (slot.rate, slot.blockSize);
            EXPECT_TRUE (rig.play (slot.blockSize * 8, { slot.blockSize }));
            passing->releaseResources();
        }

        // This runs on the message thread while the chosen track plays on its audio thread, which
        // is what the test is for.
        auto& playing = *tracks[(size_t) random.nextInt ((int) tracks.size())]->instance;
        hosttest::stateOf (playing);
        playing.setCurrentProgram (random.nextInt (playing.getNumPrograms()));
        ++churned;
    }

    for (auto& thread : threads)
        thread.join();

    // Fails only if every track finished before the first pass of the loop could start.
    EXPECT_GT (churned, 0);
    for (auto& track : tracks)
    {
        EXPECT_TRUE (track->result) << "track " << track->seed;
        track->instance->releaseResources();
    }
}
