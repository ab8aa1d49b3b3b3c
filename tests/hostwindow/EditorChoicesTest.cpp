#include "tests/ExpectedEditorLayout.h"
#include "tests/ExpectedPresets.h"
#include "tests/hostwindow/HostWindowSupport.h"
#include "tests/window/ShownPopups.h"
#include "tests/window/WakeWindow.h"
#include "tests/window/WindowTestSupport.h"
#include "tools/host/HostState.h"

#include <X11/Xlib.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

// The musician's choices in the header of the bundle's editor, made with the
// mouse in a real window while audio plays and the effect badges change: the
// preset stepper, and an item picked from the preset popup and from the
// vary-rate popup. Each choice is taken, and once: the program or the vary
// rate the plug-in then holds is the one chosen, and a parameter edited before
// a choice that does not change the program keeps its value.
namespace
{
using messageloop::pumpUntil;

// Where windows are, as the X server has them now: the window manager
// reparents and moves a top-level window after it maps, so the host's own
// idea of its position may be behind.
class Screen
{
public:
    Screen() : display (XOpenDisplay (nullptr)) {}
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* connection() const noexcept { return display; }

    // The window's origin on the screen; empty while it or a window around
    // it is unmapped.
    std::optional<juce::Point<int>> originOf (Window window) const
    {
        XSync (display, False);
        XWindowAttributes attributes {};
        if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0
            || attributes.map_state != IsViewable)
            return {};

        int x = 0, y = 0;
        Window child = 0;
        if (XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
            return {};
        return juce::Point<int> { x, y };
    }

    // The popup windows on the screen: mapped top-level windows that the
    // window manager leaves alone.
    std::vector<juce::Rectangle<int>> popups() const
    {
        std::vector<juce::Rectangle<int>> found;
        for (const auto& popup : windowtest::shownPopups (display))
            found.push_back ({ popup.x, popup.y, popup.width, popup.height });
        return found;
    }

    // Makes the plug-in read the X events that wait in its Xlib's queue.
    void wake (Window window) const { windowtest::wakeWindow (display, window); }

private:
    Display* display;
};

// The X server takes the move and the click in this order, so the click
// lands where the pointer went. (A move with --sync would wait for ever when
// the pointer is already there.)
bool clickAt (juce::Point<int> onScreen)
{
    return windowtest::xdotool ({ "mousemove", juce::String (onScreen.x), juce::String (onScreen.y), "click", "1" })
           == 0;
}

juce::Point<int> centreOf (const expectedlayout::Box& box) { return { box.x + box.width / 2, box.y + box.height / 2 }; }

// What the plug-in holds, from the state it saves: the vary rate and the
// "random" parameter's value.
struct Held
{
    int rateIndex = -1;
    double random = -1.0;
};

Held heldBy (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    Held held;
    if (const auto xml = hoststate::pluginXml (block))
    {
        const auto* vary = xml->getChildByName ("VARY");
        held.rateIndex = vary != nullptr ? vary->getIntAttribute ("qv_rate", 13) : 13;
        if (const auto* random = xml->getChildByAttribute ("id", "random"))
            held.random = random->getDoubleAttribute ("value", -1.0);
    }
    return held;
}

// Waits, the message loop turning, until the condition holds; it is asked
// every 20 ms, since asking may cost a state save of the plug-in, and the
// editor's own timers must keep running meanwhile. Once half a second has
// gone by without it, wake (when given) is called every quarter second.
bool waitFor (const std::function<bool()>& condition, int timeoutMs = 10000, const std::function<void()>& wake = {})
{
    const auto start = juce::Time::getMillisecondCounter();
    auto nextAsk = start, nextWake = start + 500;
    return pumpUntil (
        [&]
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (wake && now >= nextWake)
            {
                wake();
                nextWake = now + 250;
            }
            if (now < nextAsk)
                return false;
            nextAsk = now + 20;
            return condition();
        },
        timeoutMs);
}

class EditorChoices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = hostwindow::newInstance();
        ASSERT_NE (instance, nullptr);
        random = hostedparams::find (*instance, "random");
        ASSERT_NE (random, nullptr);

        window = std::make_unique<EditorWindow> (*instance);
        ASSERT_TRUE (window->isOpen());
        ASSERT_TRUE (window->waitUntilPainted());
        ASSERT_EQ (window->getEditor()->getLocalBounds(), juce::Rectangle<int> (824, 456));
        ASSERT_NE (screen.connection(), nullptr);
        pluginWindow = hostwindow::pluginWindowOf (*window->getEditor(), screen.connection());
        ASSERT_NE (pluginWindow, 0u);
    }

    // The screen point of a point of the editor, once the window stands
    // still: the same place on two reads with the message loop turned between.
    std::optional<juce::Point<int>> onScreen (juce::Point<int> inEditor)
    {
        std::optional<juce::Point<int>> previous, now;
        const auto settled = pumpUntil (
            [&]
            {
                previous = now;
                now = screen.originOf (pluginWindow);
                return now.has_value() && previous == now;
            },
            5000);
        if (! settled)
            return {};
        return *now + inEditor;
    }

    // A fresh value of "random", set as the host sets it, and held by the plug-in.
    bool editRandom (double value)
    {
        random->setValueNotifyingHost ((float) value);
        return waitFor ([&] { return std::abs (heldBy (*instance).random - value) < 1e-4; });
    }

    // Waits for what a click of the plug-in's should bring, waking the
    // plug-in as it goes.
    bool waitAfterClick (const std::function<bool()>& condition)
    {
        return waitFor (condition, 10000, [this] { screen.wake ((Window) pluginWindow); });
    }

    // Opens a box's popup with a click and picks the item at index of count
    // with another; succeeds once the popup has closed on the pick, and
    // otherwise says which step failed.
    ::testing::AssertionResult pickFromPopup (const expectedlayout::Box& box, int index, int count)
    {
        const auto boxCentre = onScreen (centreOf (box));
        if (! boxCentre)
            return ::testing::AssertionFailure() << "the editor's window did not stand still";
        if (! screen.popups().empty())
            return ::testing::AssertionFailure() << "a popup was open before the click";
        if (! clickAt (*boxCentre))
            return ::testing::AssertionFailure() << "xdotool could not click the box";
        if (! waitAfterClick ([&] { return screen.popups().size() == 1; }))
            return ::testing::AssertionFailure() << "no popup opened (" << screen.popups().size() << " shown)";

        // JUCE's menu takes no pick within 250 ms of its making, which comes
        // before its window maps.
        const auto mapped = juce::Time::getMillisecondCounter();
        pumpUntil ([mapped] { return juce::Time::getMillisecondCounter() > mapped + 260; }, 1000);

        // Items of one height fill the menu, less a border of a few pixels.
        const auto menu = screen.popups().front();
        const auto item = juce::Point<int> (menu.getCentreX(),
                                            menu.getY() + juce::roundToInt ((index + 0.5) * menu.getHeight() / count));
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (! clickAt (item))
                return ::testing::AssertionFailure() << "xdotool could not click the item";
            if (waitAfterClick ([&] { return screen.popups().empty(); }))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the popup stayed open after three clicks on its item";
    }

    // The badge chips of the effect matrix as the window shows them now.
    juce::Image badges()
    {
        juce::String error;
        const auto picture = window->capture (error);
        const auto& b = expectedlayout::fxBadges;
        return picture.isValid() ? picture.getClippedImage ({ b.x, b.y, b.width, b.height }).createCopy()
                                 : juce::Image();
    }

    Screen screen;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::HostedAudioProcessorParameter* random = nullptr;
    std::unique_ptr<EditorWindow> window;
    unsigned long pluginWindow = 0;
};

TEST_F (EditorChoices, EveryChoiceIsTakenOnceWhileAudioPlays)
{
    constexpr int rounds = ONDREL_CHOICE_ROUNDS, numPrograms = 9, numRates = 17, defaultRate = 13;
    ASSERT_EQ (instance->getNumPrograms(), numPrograms);

    // Audio near real time, a block every 12 ms or so, on a thread started
    // anew for each round that plays the input again from its start until the
    // round ends, however slowly it goes: the host's edits reach the plug-in
    // only with the blocks.
    const auto input = hostwindow::demoInput (3000 * hostwindow::blockSize);

    int lost = 0, reapplied = 0, badgeChanges = 0, blocksPlayed = 0;
    auto lastBadges = badges();
    const auto waitForProgram = [&] (int program)
    { return waitAfterClick ([&] { return instance->getCurrentProgram() == program; }); };
    const auto presetRandom = [] (int program) { return (double) presettest::expectedPresets[program].random; };

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        hostwindow::AudioThread audio (*instance, input, 10, hostwindow::AudioThread::AtTheEnd::repeat);
        audio.startThread();

        // Twice the next chevron, then a preset from the popup: each sets its
        // program and its preset's values, which replace the edited one.
        for (int choice = 0; choice < 3; ++choice)
        {
            const auto current = instance->getCurrentProgram();
            const auto program = choice < 2 ? (current + 1) % numPrograms : (current + 4 + round % 4) % numPrograms;
            const auto edited = 0.03 + 0.02 * choice;
            ASSERT_TRUE (editRandom (edited));

            if (choice < 2)
            {
                const auto& next = expectedlayout::nextPresetButtons[current];
                const auto point = onScreen (centreOf (next));
                ASSERT_TRUE (point.has_value());
                ASSERT_TRUE (clickAt (*point));
            }
            else
            {
                ASSERT_TRUE (pickFromPopup (expectedlayout::presetBox, program, numPrograms));
            }

            if (! waitForProgram (program))
            {
                // Lost, and the program shown applied once more in its place
                // when the edited value went back to the preset's.
                ++lost;
                reapplied += std::abs (heldBy (*instance).random - edited) > 1e-4 ? 1 : 0;
                ADD_FAILURE() << (choice < 2 ? "a click on the next chevron" : "a pick from the preset popup")
                              << " was lost: program " << instance->getCurrentProgram() << ", not " << program;
                continue;
            }
            EXPECT_TRUE (waitFor ([&] { return std::abs (heldBy (*instance).random - presetRandom (program)) < 1e-4; }))
                << "program " << program << " did not bring its preset's values";
        }

        // A vary rate from its popup: it changes nothing else, so the value
        // edited before it stays, and no preset is applied again.
        const auto rate = (round * 5 + 3) % numRates == defaultRate ? 0 : (round * 5 + 3) % numRates;
        const auto edited = 0.11 + 0.02 * round;
        ASSERT_TRUE (editRandom (edited));
        ASSERT_EQ (heldBy (*instance).rateIndex, defaultRate); // the preset set it back
        ASSERT_TRUE (pickFromPopup (expectedlayout::varyRateBox, rate, numRates));
        if (! waitAfterClick ([&] { return heldBy (*instance).rateIndex == rate; }))
        {
            ++lost;
            ADD_FAILURE() << "a pick from the vary-rate popup was lost: rate " << heldBy (*instance).rateIndex
                          << ", not " << rate;
        }
        // The pick took long enough for many refreshes, and for anything still
        // on its way from the preset choices before it.
        if (std::abs (heldBy (*instance).random - edited) > 1e-4)
        {
            ++reapplied;
            ADD_FAILURE() << "the edited value went from " << edited << " to " << heldBy (*instance).random;
        }

        audio.stop();
        blocksPlayed += audio.blocksDone();

        const auto now = badges();
        badgeChanges +=
            now.isValid() && lastBadges.isValid() && hostwindow::compare (now, lastBadges, 8).shareDiffering > 0.0 ? 1
                                                                                                                   : 0;
        lastBadges = now;
    }

    EXPECT_EQ (lost, 0);
    EXPECT_EQ (reapplied, 0);
    EXPECT_GT (blocksPlayed, 10 * rounds) << "the audio hardly played";
    EXPECT_GE (badgeChanges, 2) << "the badges hardly changed while the choices were made";
}
} // namespace
